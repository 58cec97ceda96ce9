// The front application from X11: the root window's _NET_ACTIVE_WINDOW and
// that window's WM_CLASS, matched to a desktop file by its StartupWMClass,
// else by its id; read over an X connection of its own whose property
// notices arrive through Qt's event loop. Without X11 only the program's own
// windows are known.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quorlin/platform/Workspace.hpp"

namespace quorlin {

class X11Workspace final : public Workspace {
public:
    // `display` as for XOpenDisplay; empty for $DISPLAY.
    explicit X11Workspace(const std::string& display = {});
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    FrontApp frontApp() const override;
    std::optional<Gap> gap() const override;
    std::string sourceLine() const override;
    // Whether an X server answered.
    bool connected() const;

    // Reads the notices that have arrived; the event loop calls it by itself.
    void readNotices();

private:
    FrontApp readFrontApp() const;

    struct Connection;
    std::unique_ptr<Connection> x_;
};

// The desktop-file id and name for an X window class (WM_CLASS's instance and
// class names): the application whose StartupWMClass is either of them, else
// the one whose id is either of them (letter case aside, though an id in the
// same case goes first); its Name, else the class itself.
Workspace::FrontApp appForWindowClass(const std::string& instance, const std::string& windowClass);

} // namespace quorlin
