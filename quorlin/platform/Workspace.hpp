// Which application is in front, and a notice each time another one comes to
// the front. Applications are named by their desktop-file id, like every
// application the settings name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QObject>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"

namespace quorlin {

class Workspace : public QObject {
    Q_OBJECT

public:
    struct FrontApp {
        // The desktop-file id without ".desktop"; none when unknown.
        std::optional<std::string> bundleID;
        // The name to show; none when unknown.
        std::optional<std::string> name;

        friend bool operator==(const FrontApp&, const FrontApp&) = default;
    };

    // The program's own desktop-file id: what its own windows count as.
    static constexpr std::string_view ownAppID = QuorlinInfo::appID;

    // Why the application in front cannot be known in this session, each
    // naming what would make it known.
    enum class Gap {
        // An X11 session whose X server did not answer.
        noXServer,
        // A Wayland compositor that neither lists its windows to clients
        // (wlroots' foreign-toplevel list) nor is KWin or GNOME Shell.
        noToplevelList,
        // KWin did not take the program's script.
        kwinRefusedScript,
        // GNOME Shell: the program's extension has not reported, being
        // not installed or not switched on.
        extensionSilent,
    };

    ~Workspace() override = default;

    virtual FrontApp frontApp() const = 0;
    // The applications of the windows the source lists, in its order, one
    // entry per window; empty where it lists none (the X11 source leaves the
    // window manager's list to AppCatalog; KWin and GNOME Shell report only
    // the window in front).
    virtual std::vector<FrontApp> openApps() const { return {}; }
    std::string ownBundleID() const { return std::string(ownAppID); }
    // None while the session's source of the front application answers.
    virtual std::optional<Gap> gap() const { return std::nullopt; }
    // The line for standard error at start: where the front application
    // comes from, or why it cannot be known.
    virtual std::string sourceLine() const = 0;

    // Takes back what the source set up outside the program, at the quit:
    // an end by a quit signal runs no destructor.
    virtual void stop() { }

signals:
    // On the main thread, once each time another application comes to the front.
    void frontAppChanged();
    // On the main thread, when gap() changed.
    void gapChanged();
};

// The program itself in front: one of its windows has the focus. Qt knows
// it without asking any server, so it holds in every session.
bool ownWindowHasFocus();
Workspace::FrontApp ownFrontApp();
// The standard-error line for a gap: the application in front is unknown, why,
// and that assignments limited to applications do not apply.
std::string gapLine(Workspace::Gap gap);

// A front application set by hand, for the checks.
class PretendWorkspace final : public Workspace {
public:
    FrontApp frontApp() const override { return front; }
    std::optional<Gap> gap() const override { return missing; }
    std::string sourceLine() const override { return "the application in front is set by hand"; }
    // Brings another application to the front, with its notice.
    void activate(FrontApp app)
    {
        const bool changed = app != front;
        front = std::move(app);
        if (changed)
            Q_EMIT frontAppChanged();
    }

    FrontApp front;
    std::optional<Gap> missing;
};

// The front application from X11: the root window's _NET_ACTIVE_WINDOW and
// that window's WM_CLASS, matched to a desktop file by its StartupWMClass,
// else by its id; read over an X connection of its own whose property
// notices arrive through Qt's event loop. Without X11 only the program's own
// windows are known.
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
