// What a floating panel asks of the window system: whether windows can be
// translucent, and to be shown on every desktop.
#pragma once

class QWidget;

namespace quorlin {

class PanelWindows {
public:
    virtual ~PanelWindows() = default;

    // Whether windows can be translucent.
    virtual bool composited() const = 0;
    // Asks the window manager to show the window on every desktop.
    virtual void showOnEveryDesktop(QWidget& window) const = 0;
};

} // namespace quorlin
