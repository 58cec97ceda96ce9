// The one-pixel line between two rows of a card. It begins where the rows'
// titles begin, so the symbols stand free of it.
#pragma once

#include <QWidget>

namespace quorlin {

class RowDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr int indent = 48;

    explicit RowDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorlin
