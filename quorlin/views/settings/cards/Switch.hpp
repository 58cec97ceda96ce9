// A small on/off switch: one painted checkable button, a track with a knob
// that sits on the right when on, filled with the theme's amber.
#pragma once

#include <QAbstractButton>

namespace quorlin {

class Switch : public QAbstractButton {
    Q_OBJECT

public:
    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorlin
