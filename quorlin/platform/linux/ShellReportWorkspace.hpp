// The front application as a Wayland desktop's shell reports it to the
// program's own D-Bus object. Neither KWin nor GNOME Shell tells other
// programs which window has the focus, but both run code of ours that does:
// KWin a script the program hands it at start (and takes back at quit),
// GNOME Shell an extension the user installs once and switches on.
//
// The object's one method, WindowActivated(ss), takes the focused window's
// desktop-file name (with or without ".desktop"; empty when the shell knows
// none) and its window class (empty when the shell knows none); both empty
// say no window has the focus. KWin says that between any two windows, just
// before the next one's activation, so it counts only when no other report
// follows soon: a key held down across a switch between two windows of one
// application stays down. Only the shell itself may call the method: a call
// from any other connection than the owner of the shell's bus name is
// refused, as is one whose texts no desktop-file name or window class has.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "quorlin/platform/Workspace.hpp"

namespace quorlin {

namespace ShellReport {
// Where the shell reports; the KWin script and the GNOME Shell extension
// in the resources name the same.
inline constexpr const char* service = "com.example.Quorlin.FrontApp";
inline constexpr const char* path = "/com/example/Quorlin/FrontApp";
inline constexpr const char* interface = "com.example.Quorlin.FrontApp";
inline constexpr const char* method = "WindowActivated";
// The name KWin keeps the script under.
inline constexpr const char* kwinPlugin = "quorlin-front-app";
// The script's file under the resource folder.
inline constexpr const char* kwinScript = "kwin/quorlin-front-app.js";
// The extension's id, and the folder under the resource folder that holds
// it in each of its forms: <forms>/<versions>/<uuid>, whose metadata.json
// names the GNOME Shell versions that form is made for.
inline constexpr const char* extensionUUID = "front-app@quorlin.example.com";
inline constexpr const char* extensionForms = "gnome-shell";

// The application a report names: the desktop file of that name, else the
// one matching the window class as on X11, else the class itself; the
// program itself for its own id. None when both are empty.
Workspace::FrontApp appForReport(const std::string& desktopFileName, const std::string& windowClass);
// Whether a report's texts are of the shapes a desktop-file name and a
// window class have: short, printable, and for the name only the letters,
// digits and marks of desktop-file ids.
bool isWellFormed(const QString& desktopFileName, const QString& windowClass);

// The user's GNOME Shell extensions folder: $XDG_DATA_HOME/gnome-shell/extensions,
// by default ~/.local/share/gnome-shell/extensions.
std::filesystem::path userExtensionsFolder();
// The version the GNOME Shell on `bus` reports of itself ("47.2"); none
// when no shell answers.
std::optional<std::string> gnomeShellVersion(const QDBusConnection& bus);
// The folder of the extension's form under `resources` made for that GNOME
// Shell version, or the problem in words.
std::variant<std::filesystem::path, std::string> extensionForm(
    const std::filesystem::path& resources, const std::string& shellVersion);
// Copies the extension's form made for that GNOME Shell version from the
// resource folder into `extensions`/<uuid>, whole or not at all: into a new
// folder beside it first, which then takes the place of any earlier copy in
// one step. Gives the problem in words, or none.
std::optional<std::string> installExtension(
    const std::filesystem::path& resources, const std::filesystem::path& extensions, const std::string& shellVersion);
// The same for the GNOME Shell on `bus`, asked its version now.
std::optional<std::string> installForRunningShell(
    const QDBusConnection& bus, const std::filesystem::path& resources, const std::filesystem::path& extensions);
} // namespace ShellReport

class ShellReportWorkspace final : public Workspace, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.example.Quorlin.FrontApp")

public:
    enum class Shell { kwin, gnomeShell };

    // How long a report of no focused window waits for another report.
    static constexpr std::chrono::milliseconds noFocusSettle { 300 };

    // Registers the object on `bus`; for KWin also loads and starts the
    // script at `kwinScriptFile` (none when the resources lack it).
    ShellReportWorkspace(Shell shell, const QDBusConnection& bus,
        const std::optional<std::filesystem::path>& kwinScriptFile, std::chrono::milliseconds settle = noFocusSettle);
    // Both take the script back from KWin.
    ~ShellReportWorkspace() override;
    void stop() override;
    ShellReportWorkspace(const ShellReportWorkspace&) = delete;
    ShellReportWorkspace& operator=(const ShellReportWorkspace&) = delete;

    FrontApp frontApp() const override;
    std::optional<Gap> gap() const override;
    std::string sourceLine() const override;

public slots:
    Q_SCRIPTABLE void WindowActivated(const QString& desktopFileName, const QString& windowClass);

private:
    bool fromShell();
    void loadKWinScript(const std::optional<std::filesystem::path>& file);
    void bringToFront(FrontApp app);

    Shell shell_;
    QDBusConnection bus_;
    bool registered_ = false;
    bool scriptLoaded_ = false;
    bool scriptTakenBack_ = false;
    bool heard_ = false;
    // Why the object or the script could not be set up, for the start's line.
    std::string problem_;
    // The unique name that owned the shell's bus name when last asked.
    QString shellOwner_;
    FrontApp front_;
    // Runs while a report of no focused window waits for another.
    QTimer noFocus_;
};

} // namespace quorlin
