// The windows over the running engine, each through its own narrow view of
// it: the settings window (what it reads of the settings store and the
// engine, its saves through the engine, and the signals that keep it in
// step), the guide, the touch check, the threshold meters and the approval
// prompt.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/settings/WindowModel.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "quorlin/views/settings/cards/ApprovalPrompt.hpp"
#include "quorlin/views/settings/cards/ThresholdMeter.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"

namespace quorlin {

class AppCatalog;
class AppLauncher;
class Engine;
class Pasteboard;

// What the windows reach of the user's desktop: its applications (starting
// one, opening a link, showing a file) and its clipboard. The running program
// gives the desktop's own; the checks, the snapshots and the tests give ones
// that record and keep to memory, so a window they build reaches nothing.
struct DesktopServices {
    AppLauncher& apps;
    Pasteboard& clipboard;
};

// The desktop's applications, one for the program's life.
const AppCatalog& desktopApps();

// The approval prompt's view of the engine; an answer after the engine is
// gone goes nowhere.
std::unique_ptr<ApprovalEngine> approvalEngine(Engine& engine);

// A threshold meter's view of the engine; it reads nothing once the engine
// is gone.
std::unique_ptr<MeterEngine> meterEngine(Engine& engine);

// What the program's shell adds to the guide's view of the engine; the
// previews show the guide without it. Unset, the guide knows no gap in the
// front application, cannot install the extension, names the assignments
// of the default settings, takes the tray icon as shown and hands over to
// no one.
struct GuideShell {
    std::function<std::optional<Workspace::Gap>()> frontGap;
    std::function<std::optional<std::string>()> installExtension;
    std::function<Settings()> settings;
    std::function<bool()> trayShown;
    std::function<void(bool openSettings)> finish;
    std::function<void(const std::string& text)> copyText;
};

// The guide's view of the engine: what keeps the program from its work, as
// it changes, and what `shell` adds. It reads nothing once the engine is
// gone.
std::unique_ptr<GuideEngine> guideEngine(Engine& engine, GuideShell shell = {});

// The touch check's view of the engine, which must outlive the window;
// `revealLog` shows the probe log (none: no file manager to show it with);
// `copyText` puts a remedy's command on the clipboard.
std::unique_ptr<ProbeEngine> probeEngine(
    Engine& engine, std::function<void()> revealLog = {}, std::function<void(const std::string&)> copyText = {});

// Installs the program's GNOME Shell extension for this user, has the
// engine's source look again at the extension's state and opens Extensions
// through `apps`; gives the problem when it could not. None where the
// program has no resources to install from.
std::function<std::optional<std::string>()> extensionInstaller(AppLauncher& apps, Engine& engine);

// What the window's pages ask of the shell around it.
struct ShellActions {
    std::function<void()> openTouchCheck;
    std::function<void()> openOnboarding;
    std::function<void(ContactLink::Kind)> contact;
    // Opens one of the program's own https links.
    std::function<void(const std::string&)> openLink;
    // None while the tray icon shows; else why it cannot.
    std::function<std::optional<TrayGap>()> trayMissing;
    std::function<void()> quit;
    // Shows a file in the file manager; none: the desktop's apps alone.
    std::function<void(const std::string&)> reveal;
};

// The settings window's view of the engine, with the shell's actions and
// the running program's pages; it reads the engine afresh at every call. The
// engine and the desktop's services must outlive it.
std::unique_ptr<WindowEngine> windowEngine(Engine& engine, DesktopServices desktop, ShellActions actions = {});

// The settings window's content over `engine`. The engine and the desktop's
// services must outlive it.
SettingsWindow* engineSettingsWindow(Engine& engine, Scheduler& scheduler, DesktopServices desktop,
    ShellActions actions = {}, QWidget* parent = nullptr);

} // namespace quorlin
