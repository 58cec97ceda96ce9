// The front application as a Wayland desktop's shell reports it to the
// program's own D-Bus object. Neither KWin nor GNOME Shell tells other
// programs which window has the focus, but both run code of ours that does:
// KWin a script the program hands it at start (and takes back at quit),
// GNOME Shell an extension the user installs once and switches on.
//
// The object's method WindowActivated(ss) takes the focused window's
// desktop-file name (with or without ".desktop"; empty when the shell knows
// none) and its window class (empty when the shell knows none); both empty
// say no window has the focus. KWin says that between any two windows, just
// before the next one's activation, so it counts only when no other report
// follows soon: a key held down across a switch between two windows of one
// application stays down. WindowsOpen(avav) takes the open windows' two
// texts as two lists of the same length, in the shell's order. Only the
// shell itself may call the methods: a call from any other connection than
// the owner of the shell's bus name is refused, as is one whose texts no
// desktop-file name or window class has.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"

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
// The name every form's metadata gives the extension.
inline constexpr const char* extensionName = "Quorlin Front Application";

// The application a report names: the desktop file of that name (letter
// case aside), else the one the window class finds by the rules of X11's
// windows (appForWindow), else the class itself; the program itself for its
// own id, letter case aside, as the name or, without a name, as the class.
// None when both are empty.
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
// folder beside it first, which then takes the place of an earlier copy of
// the program's own in one step. Anything else at that place (a file, a
// link, another extension, an earlier copy holding files of the user's) is
// left as it is, and the problem names it. Gives the problem in words, or
// none.
std::optional<std::string> installExtension(
    const std::filesystem::path& resources, const std::filesystem::path& extensions, const std::string& shellVersion);
// The same for the GNOME Shell on `bus`, asked its version now.
std::optional<std::string> installForRunningShell(
    const QDBusConnection& bus, const std::filesystem::path& resources, const std::filesystem::path& extensions);

// What decides the state of the extension in a GNOME Shell session.
struct ExtensionFacts {
    // Whether the program has a form of the extension made for the running
    // shell; taken to hold while the shell does not say its version.
    bool formFits = true;
    // Whether a copy of the program's extension made for the running shell
    // lies where the shell looks for extensions.
    bool copyFits = false;
    // The state GNOME Shell gives the extension (1 on, 2 off, 3 failed, 4
    // out of date, 6 read but never switched on, 7 and 8 on their way off
    // and on, 99 gone); none when the shell holds no such extension or does
    // not answer.
    std::optional<int> shellState;
    // Whether the extension has reported since the program started.
    bool heard = false;
};
// Why the extension gives no front application; none while it does.
std::optional<Workspace::Gap> extensionGap(const ExtensionFacts& facts);
// Whether the copy of the program's extension GNOME Shell loads from
// `folders` (the first that holds one) is the program's own and whole: the
// form under `resources` made for that GNOME Shell version (any form when
// the version is empty), file for file, byte for byte, and nothing else. A
// copy missing a file, cut short, of the other form or holding more is
// none the shell could run.
bool hasFittingCopy(const std::vector<std::filesystem::path>& folders, const std::filesystem::path& resources,
    const std::string& shellVersion);
// The folders GNOME Shell looks for extensions in: the user's, then the
// system's data folders'.
std::vector<std::filesystem::path> extensionsFolders();
// The state GNOME Shell on `bus` gives the extension; none as in
// ExtensionFacts.
std::optional<int> extensionShellState(const QDBusConnection& bus);
} // namespace ShellReport

class ShellReportWorkspace final : public Workspace, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.example.Quorlin.FrontApp")

public:
    enum class Shell { kwin, gnomeShell };

    // How long a report of no focused window waits for another report.
    static constexpr std::chrono::milliseconds noFocusSettle { 300 };

    // Registers the object on `bus`; for KWin also loads and starts the
    // script at `kwinScriptFile` (none when the resources lack it); for
    // GNOME Shell asks the shell about the extension, whose forms are in
    // `resources` (none: the resources are missing).
    ShellReportWorkspace(Shell shell, const QDBusConnection& bus,
        const std::optional<std::filesystem::path>& kwinScriptFile, std::chrono::milliseconds settle = noFocusSettle,
        const std::optional<std::filesystem::path>& resources = std::nullopt);
    // Both take the script back from KWin.
    ~ShellReportWorkspace() override;
    void stop() override;
    ShellReportWorkspace(const ShellReportWorkspace&) = delete;
    ShellReportWorkspace& operator=(const ShellReportWorkspace&) = delete;

    FrontApp frontApp() const override;
    std::vector<FrontApp> openApps() const override;
    std::optional<Gap> gap() const override;
    bool throughExtension() const override;
    std::string sourceLine() const override;
    void lookAgain() override;

public slots:
    Q_SCRIPTABLE void WindowActivated(const QString& desktopFileName, const QString& windowClass);
    Q_SCRIPTABLE void WindowsOpen(const QVariantList& desktopFileNames, const QVariantList& windowClasses);

private slots:
    void extensionStateChanged(const QString& uuid);

private:
    bool fromShell();
    // Reads the extension's state again; says when its gap changed.
    void readExtension();
    void loadKWinScript(const std::optional<std::filesystem::path>& file);
    // A window as the shell reports it: its desktop-file name and its class.
    using Report = std::pair<std::string, std::string>;
    void bringToFront(Report window);
    FrontApp appOf(const Report& window) const;

    Shell shell_;
    QDBusConnection bus_;
    // No session bus answered at the start: the shell was never asked.
    bool noBus_ = false;
    bool registered_ = false;
    bool scriptLoaded_ = false;
    bool scriptTakenBack_ = false;
    bool heard_ = false;
    std::optional<std::filesystem::path> resources_;
    // The extension's state as last read.
    std::optional<Gap> extensionGap_ = Gap::extensionMissing;
    // Why the object or the script could not be set up, for the start's line.
    std::string problem_;
    // The unique name that owned the shell's bus name when last asked.
    QString shellOwner_;
    // The window in front and the open windows as last reported; matched to
    // desktop entries when asked, so that they follow the entries as they
    // are then. Both texts empty: none in front.
    Report front_;
    std::vector<Report> open_;
    mutable WindowAppMatches<Report> matches_;
    // Runs while a report of no focused window waits for another.
    QTimer noFocus_;
};

} // namespace quorlin
