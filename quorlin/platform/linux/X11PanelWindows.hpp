// X11 through the Qt application's own connection; without X11 the window
// system composites and places the window on every desktop itself.
#pragma once

#include "quorlin/platform/PanelWindows.hpp"

namespace quorlin {

class X11PanelWindows final : public PanelWindows {
public:
    bool composited() const override;
    void showOnEveryDesktop(QWidget& window) const override;
};

} // namespace quorlin
