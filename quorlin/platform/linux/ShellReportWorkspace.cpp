#include "quorlin/platform/linux/ShellReportWorkspace.hpp"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"

namespace quorlin {

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString kwinScripting = QStringLiteral("/Scripting");
const QString kwinScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString gnomeShellService = QStringLiteral("org.gnome.Shell");

// Longer than any desktop-file id or window class a real program has.
constexpr qsizetype longestText = 255;
// KWin answers its scripting calls at once, as GNOME Shell its version;
// this only bounds how long a stuck shell can hold up the start, the quit or
// the extension's install.
constexpr int shellPatienceMS = 10000;
// The extension's files: small, and never more than these.
constexpr std::size_t largestFile = 256 * 1024;

QDBusMessage scripting(const QDBusConnection& bus, const char* method, const QVariantList& arguments = {})
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(kwinService, kwinScripting, kwinScriptingInterface, QString::fromUtf8(method));
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, shellPatienceMS);
}

std::string withoutDesktopSuffix(std::string id)
{
    constexpr std::string_view suffix = ".desktop";
    if (id.size() > suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
        id.resize(id.size() - suffix.size());
    return id;
}

// The shell versions a form's metadata.json names; none when it cannot be read.
std::optional<std::vector<std::string>> formVersions(const std::filesystem::path& form)
{
    const std::optional<std::string> bytes = AtomicFile::read((form / "metadata.json").string(), largestFile);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument metadata = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    const QJsonValue listed = metadata.object().value(QStringLiteral("shell-version"));
    if (!listed.isArray())
        return std::nullopt;
    std::vector<std::string> versions;
    for (const QJsonValue& version : listed.toArray())
        versions.push_back(version.toString().toStdString());
    return versions;
}

} // namespace

Workspace::FrontApp ShellReport::appForReport(const std::string& desktopFileName, const std::string& windowClass)
{
    const std::string id = withoutDesktopSuffix(desktopFileName);
    if (id == Workspace::ownAppID)
        return ownFrontApp();
    if (!id.empty()) {
        // Asked at every change of the front application: answered from the
        // entries read once, never by reading the folders again.
        DesktopEntryIndex& index = DesktopEntryIndex::shared();
        if (const DesktopEntry* entry = index.current()->withID(id)) {
            const std::string& name = entry->nameIn(index.language());
            return { id, name.empty() ? id : name };
        }
    }
    if (!windowClass.empty())
        return appForWindowClass(windowClass, windowClass);
    if (!id.empty())
        return { id, id };
    return {};
}

bool ShellReport::isWellFormed(const QString& desktopFileName, const QString& windowClass)
{
    if (desktopFileName.size() > longestText || windowClass.size() > longestText)
        return false;
    for (const QChar c : desktopFileName) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
            || u == '-' || u == '_';
        if (!allowed)
            return false;
    }
    for (const QChar c : windowClass) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

std::filesystem::path ShellReport::userExtensionsFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (data != nullptr && data[0] == '/')
        base = data;
    else
        base = std::filesystem::path(g_get_home_dir()) / ".local" / "share";
    return base / "gnome-shell" / "extensions";
}

std::optional<std::string> ShellReport::gnomeShellVersion(const QDBusConnection& bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(gnomeShellService, QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call.setArguments({ gnomeShellService, QStringLiteral("ShellVersion") });
    call.setAutoStartService(false);
    const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, shellPatienceMS);
    if (!reply.isValid())
        return std::nullopt;
    const QString version = reply.value().variant().toString();
    if (version.isEmpty())
        return std::nullopt;
    return version.toStdString();
}

std::variant<std::filesystem::path, std::string> ShellReport::extensionForm(
    const std::filesystem::path& resources, const std::string& shellVersion)
{
    namespace fs = std::filesystem;
    // GNOME Shell 40 and later look for their major version alone in an
    // extension's list.
    const std::string major = shellVersion.substr(0, shellVersion.find_first_not_of("0123456789"));
    if (major.empty())
        return "GNOME Shell gave no version number (\"" + shellVersion + "\")";
    const fs::path forms = resources / extensionForms;
    std::error_code error;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(forms, error)) {
        std::error_code unreadable;
        if (entry.is_directory(unreadable))
            folders.push_back(entry.path() / extensionUUID);
    }
    if (error)
        return forms.string() + ": " + error.message();
    std::sort(folders.begin(), folders.end());
    std::set<int> madeFor;
    for (const fs::path& form : folders) {
        const std::optional<std::vector<std::string>> versions = formVersions(form);
        if (!versions)
            return (form / "metadata.json").string() + ": no list of shell versions";
        for (const std::string& version : *versions) {
            if (version == major)
                return form;
            madeFor.insert(std::atoi(version.c_str()));
        }
    }
    if (madeFor.empty())
        return forms.string() + ": no form of the extension";
    std::string list;
    for (const int version : madeFor)
        list += (list.empty() ? "" : ", ") + std::to_string(version);
    return "Quorlin's extension is made for GNOME Shell " + list + ", not for " + shellVersion;
}

std::optional<std::string> ShellReport::installForRunningShell(
    const QDBusConnection& bus, const std::filesystem::path& resources, const std::filesystem::path& extensions)
{
    const std::optional<std::string> version = gnomeShellVersion(bus);
    if (!version)
        return "GNOME Shell did not say its version, and the form of the extension it loads depends on it";
    return installExtension(resources, extensions, *version);
}

std::optional<std::string> ShellReport::installExtension(
    const std::filesystem::path& resources, const std::filesystem::path& extensions, const std::string& shellVersion)
{
    namespace fs = std::filesystem;
    const std::variant<fs::path, std::string> form = extensionForm(resources, shellVersion);
    if (const std::string* problem = std::get_if<std::string>(&form))
        return *problem;
    const fs::path& source = std::get<fs::path>(form);
    const fs::path target = extensions / extensionUUID;
    std::error_code error;
    fs::create_directories(extensions, error);
    if (error)
        return extensions.string() + ": " + error.message();
    std::string pattern = (extensions / ("." + std::string(extensionUUID) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return extensions.string() + ": " + std::strerror(errno);
    const fs::path fresh = pattern;
    const auto fail = [&fresh](std::string problem) {
        std::error_code ignored;
        fs::remove_all(fresh, ignored);
        return std::optional(std::move(problem));
    };
    fs::directory_iterator files(source, error);
    if (error)
        return fail(source.string() + ": " + error.message());
    int copied = 0;
    for (const fs::directory_entry& file : files) {
        if (!file.is_regular_file(error))
            continue;
        const std::optional<std::string> bytes = AtomicFile::read(file.path().string(), largestFile);
        if (!bytes)
            return fail(file.path().string() + ": cannot be read");
        try {
            // The shell reads the extension as the user; nothing in it is secret.
            AtomicFile::write((fresh / file.path().filename()).string(), *bytes, 0644);
        } catch (const AtomicFile::WriteError& problem) {
            return fail(problem.path + ": " + problem.reason);
        }
        ++copied;
    }
    if (copied == 0)
        return fail(source.string() + ": no files");
    ::chmod(fresh.c_str(), 0755);
    // An earlier copy changes places with the new one in one step, then goes.
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(fresh, error);
        return std::nullopt;
    }
    if (errno != ENOENT)
        return fail(target.string() + ": " + std::strerror(errno));
    if (::rename(fresh.c_str(), target.c_str()) != 0)
        return fail(target.string() + ": " + std::strerror(errno));
    return std::nullopt;
}

ShellReportWorkspace::ShellReportWorkspace(Shell shell, const QDBusConnection& bus,
    const std::optional<std::filesystem::path>& kwinScriptFile, std::chrono::milliseconds settle)
    : shell_(shell)
    , bus_(bus)
{
    noFocus_.setSingleShot(true);
    noFocus_.setInterval(settle);
    QObject::connect(&noFocus_, &QTimer::timeout, this, [this] { bringToFront({}); });
    if (!bus_.isConnected()) {
        problem_ = "no session bus answered";
        return;
    }
    if (!bus_.registerObject(QString::fromUtf8(ShellReport::path), this, QDBusConnection::ExportScriptableSlots)
        || !bus_.registerService(QString::fromUtf8(ShellReport::service))) {
        bus_.unregisterObject(QString::fromUtf8(ShellReport::path));
        problem_ = std::string("the session bus name ") + ShellReport::service + " is taken";
        return;
    }
    registered_ = true;
    if (shell_ == Shell::kwin)
        loadKWinScript(kwinScriptFile);
    // The program's own windows come to the front without the shell's
    // report reaching a decision of ours first.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::focusWindowChanged, this, &Workspace::frontAppChanged);
}

ShellReportWorkspace::~ShellReportWorkspace()
{
    stop();
    if (registered_) {
        bus_.unregisterService(QString::fromUtf8(ShellReport::service));
        bus_.unregisterObject(QString::fromUtf8(ShellReport::path));
    }
}

void ShellReportWorkspace::stop()
{
    if (!scriptLoaded_ || scriptTakenBack_)
        return;
    scripting(bus_, "unloadScript", { QString::fromUtf8(ShellReport::kwinPlugin) });
    scriptTakenBack_ = true;
}

void ShellReportWorkspace::loadKWinScript(const std::optional<std::filesystem::path>& file)
{
    if (!file) {
        problem_ = "the KWin script is missing from Quorlin's resources";
        return;
    }
    const QString plugin = QString::fromUtf8(ShellReport::kwinPlugin);
    // A script left loaded by an earlier run that ended without its quit.
    const QDBusReply<bool> loaded = scripting(bus_, "isScriptLoaded", { plugin });
    if (loaded.isValid() && loaded.value())
        scripting(bus_, "unloadScript", { plugin });
    const QDBusReply<int> id = scripting(bus_, "loadScript", { QString::fromStdString(file->string()), plugin });
    if (!id.isValid() || id.value() < 0) {
        problem_ = "KWin did not load Quorlin's script"
            + (id.isValid() ? std::string() : " (" + id.error().message().toStdString() + ")");
        return;
    }
    scriptLoaded_ = true;
    const QDBusMessage started = scripting(bus_, "start");
    if (started.type() == QDBusMessage::ErrorMessage) {
        problem_ = "KWin did not start Quorlin's script (" + started.errorMessage().toStdString() + ")";
        return;
    }
}

bool ShellReportWorkspace::fromShell()
{
    const QString sender = message().service();
    if (sender.isEmpty())
        return false;
    if (sender != shellOwner_) {
        // The shell may have restarted under a new unique name since.
        const QDBusReply<QString> owner
            = bus_.interface()->serviceOwner(shell_ == Shell::kwin ? kwinService : gnomeShellService);
        shellOwner_ = owner.isValid() ? owner.value() : QString();
    }
    return sender == shellOwner_;
}

void ShellReportWorkspace::WindowActivated(const QString& desktopFileName, const QString& windowClass)
{
    if (!fromShell()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the desktop's shell reports the front window."));
        return;
    }
    if (!ShellReport::isWellFormed(desktopFileName, windowClass)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not a desktop-file name and a window class."));
        return;
    }
    const bool gapMoved = !heard_ && gap().has_value();
    heard_ = true;
    if (gapMoved)
        emit gapChanged();
    if (desktopFileName.isEmpty() && windowClass.isEmpty()) {
        if (!noFocus_.isActive())
            noFocus_.start();
        return;
    }
    noFocus_.stop();
    bringToFront(ShellReport::appForReport(desktopFileName.toStdString(), windowClass.toStdString()));
}

void ShellReportWorkspace::bringToFront(FrontApp app)
{
    const FrontApp before = frontApp();
    front_ = std::move(app);
    if (frontApp().bundleID != before.bundleID)
        emit frontAppChanged();
}

Workspace::FrontApp ShellReportWorkspace::frontApp() const
{
    if (ownWindowHasFocus())
        return ownFrontApp();
    return front_;
}

std::optional<Workspace::Gap> ShellReportWorkspace::gap() const
{
    if (shell_ == Shell::kwin)
        return registered_ && scriptLoaded_ && problem_.empty() ? std::nullopt : std::optional(Gap::kwinRefusedScript);
    return registered_ && heard_ ? std::nullopt : std::optional(Gap::extensionSilent);
}

std::string ShellReportWorkspace::sourceLine() const
{
    if (shell_ == Shell::kwin) {
        if (!gap())
            return "the application in front comes from KWin, through Quorlin's KWin script";
        return problem_.empty() ? gapLine(Gap::kwinRefusedScript) : problem_ + "; " + gapLine(Gap::kwinRefusedScript);
    }
    if (!registered_)
        return problem_ + "; " + gapLine(Gap::extensionSilent);
    return "the application in front comes from GNOME Shell, through Quorlin's extension once it is switched on";
}

} // namespace quorlin
