// One choice of a row of choices, on the same capsule as the target strip's
// pills: a word, for the finger picker after the finger count as dots and
// before how many active assignments it has, in a small capsule of its own.
#pragma once

#include <QPushButton>

#include <vector>

#include "quorlin/views/common/LookAudit.hpp"

namespace quorlin {

class ChoicePill : public QPushButton, public LookAudit::DrawnTexts {
    Q_OBJECT

public:
    // With no fingers, no dots.
    explicit ChoicePill(int fingers = 0, QWidget* parent = nullptr);

    int fingers() const { return fingers_; }
    // The word and the count drawn; the button's text carries both.
    void display(const QString& word, int assigned, bool on);
    // As one segment of a segmented control: only the chosen one has a face.
    void setSegment(bool segment);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    const std::vector<LookAudit::FittedText>& fittedTexts() const override { return drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont countFont() const;
    QSize countSize() const;

    int fingers_;
    QString word_;
    int assigned_ = 0;
    bool displayed_ = false;
    bool segment_ = false;
    std::vector<LookAudit::FittedText> drawn_;
};

// One choice of a few, as the desktop shows it: the choices side by side in
// one trough, the chosen one raised on the accent.
class Segments : public QWidget {
    Q_OBJECT

public:
    explicit Segments(QWidget* parent = nullptr);
    // Takes the segment into the trough, after the others.
    void add(ChoicePill* segment);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorlin
