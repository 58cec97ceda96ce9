// One choice of a row of choices, on the same capsule as the target strip's
// pills: a word, for the finger picker after the finger count as dots and
// before how many active assignments it has, in a small capsule of its own.
#pragma once

#include <QPushButton>

namespace quorlin {

class ChoicePill : public QPushButton {
    Q_OBJECT

public:
    // With no fingers, no dots.
    explicit ChoicePill(int fingers = 0, QWidget* parent = nullptr);

    int fingers() const { return fingers_; }
    // The word and the count drawn; the button's text carries both.
    void display(const QString& word, int assigned, bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont countFont() const;
    QSize countSize() const;

    int fingers_;
    QString word_;
    int assigned_ = 0;
    bool displayed_ = false;
};

} // namespace quorlin
