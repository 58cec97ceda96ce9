// A rounded card that groups settings rows: a column without spacing or
// padding of its own (the rows bring theirs), as wide as it is offered.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quorlin {

class Card : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 12;

    explicit Card(QWidget* parent = nullptr);

    // Appends a row (or a divider) to the card's column; the card takes it.
    void add(QWidget* content);
    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};

} // namespace quorlin
