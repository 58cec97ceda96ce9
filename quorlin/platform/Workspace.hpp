// Which application is in front, and a notice each time another one comes to
// the front. Applications are named by their desktop-file id, like every
// application the settings name.
#pragma once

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
        // KWin or GNOME Shell, which tell the application in front only over
        // the session bus, in a session where no session bus answered.
        noSessionBus,
        // GNOME Shell: no copy of the program's extension made for this
        // shell lies where the shell looks for extensions.
        extensionMissing,
        // GNOME Shell: the extension is installed, but the shell reads its
        // extensions only when the user logs in.
        extensionAwaitingLogin,
        // GNOME Shell: the shell holds the extension, switched off.
        extensionOff,
        // GNOME Shell: the program has no form of its extension made for
        // this version of the shell.
        extensionUnfit,
    };

    ~Workspace() override = default;

    virtual FrontApp frontApp() const = 0;
    // The applications of the windows the source lists, in its order, one
    // entry per window (GNOME Shell: per running application); empty where
    // it lists none (the X11 source leaves the window manager's list to
    // AppCatalog).
    virtual std::vector<FrontApp> openApps() const { return {}; }
    std::string ownBundleID() const { return std::string(ownAppID); }
    // None while the session's source of the front application answers.
    virtual std::optional<Gap> gap() const { return std::nullopt; }
    // Whether the application in front comes through the program's GNOME
    // Shell extension, switched on.
    virtual bool throughExtension() const { return false; }
    // The line for standard error at start: where the front application
    // comes from, or why it cannot be known.
    virtual std::string sourceLine() const = 0;

    // Asks again what only the desktop can say, after the user changed it
    // through the program (installed the GNOME Shell extension).
    virtual void lookAgain() { }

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

} // namespace quorlin
