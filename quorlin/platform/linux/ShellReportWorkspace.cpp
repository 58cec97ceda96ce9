/*
 * Learns the front application and the open windows from the desktop's shell, KWin or GNOME Shell,
 * which calls this process over the session bus. The constructor claims an object path and a
 * service name, then loads a script into KWin or reads how the GNOME Shell extension stands.
 * WindowActivated and WindowsOpen check the sender and the texts before they change the stored
 * reports, and frontApp, openApps and gap answer from what is stored. The installing half picks
 * the form of the extension that fits the running shell, fills a hidden folder beside the target
 * and swaps it into place.
 */
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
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
#include <map>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/BaseFolders.hpp"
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

// Blocks the calling thread until KWin answers or the patience runs out. A failure comes back as
// an error message, not as an exception, so a caller that depends on the result has to look at the
// reply.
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
    // "org.kde.kate.desktop" loses its last eight characters. The id has to be longer than the
    // suffix, so a bare ".desktop" stays whole instead of turning into the empty id that stands
    // for no desktop file.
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
    // Broken JSON gives a null document whose object is empty, so it ends at the same array check
    // as a missing key.
    const QJsonDocument metadata = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    const QJsonValue listed = metadata.object().value(QStringLiteral("shell-version"));
    if (!listed.isArray())
        return std::nullopt;
    std::vector<std::string> versions;
    // An entry that is not a string becomes an empty one, which equals no major version.
    for (const QJsonValue& version : listed.toArray())
        versions.push_back(version.toString().toStdString());
    return versions;
}

} // namespace

Workspace::FrontApp ShellReport::appForReport(const std::string& desktopFileName, const std::string& windowClass)
{
    const std::string id = withoutDesktopSuffix(desktopFileName);
    // The program's windows under KWin's X server (Qt's xcb platform) carry
    // no desktop file, only their class, which is the application id and
    // which KWin spells in lower case: they are still the program's own.
    const std::string own = TextClasses::asciiLowercased(Workspace::ownAppID);
    // The class counts here only when there is no id: a window with another program's id is not
    // taken for our own because of its class.
    if (TextClasses::asciiLowercased(id) == own || (id.empty() && TextClasses::asciiLowercased(windowClass) == own))
        return ownFrontApp();
    // The shell's desktop file first, then its class by the rules of X11's
    // windows: KWin gives no desktop file for many X11 programs, and their
    // class in lower case ("xterm" for "XTerm"). Asked at every change of
    // the front application: answered from the entries read once, never by
    // reading the folders again.
    return appForWindow({ id.empty() ? std::vector<std::string>() : std::vector { id }, windowClass, windowClass });
}

// Empty texts pass, because two empty ones are the report that no window has the focus. Lengths
// are in UTF-16 units: 255 pass, 256 do not.
bool ShellReport::isWellFormed(const QString& desktopFileName, const QString& windowClass)
{
    if (desktopFileName.size() > longestText || windowClass.size() > longestText)
        return false;
    // The id is held to ASCII letters, digits, dot, hyphen and underscore, so it can carry no
    // slash and name no other folder. The class is free text and need only be printable.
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
    return std::filesystem::path(BaseFolders::dataHome()) / "gnome-shell" / "extensions";
}

std::optional<std::string> ShellReport::gnomeShellVersion(const QDBusConnection& bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(gnomeShellService, QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call.setArguments({ gnomeShellService, QStringLiteral("ShellVersion") });
    // Asking must not make the bus start a shell where none runs; the call then fails and the
    // version is unknown.
    call.setAutoStartService(false);
    const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, shellPatienceMS);
    if (!reply.isValid())
        return std::nullopt;
    // The property arrives inside a D-Bus variant, so there are two layers to take off before the
    // text.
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
    // "46.2" gives "46", and "47" gives itself because no other character is found. "beta" and an
    // empty text give nothing and stop here, before any folder is read.
    if (major.empty())
        return "GNOME Shell gave no version number (\"" + shellVersion + "\")";
    const fs::path forms = resources / extensionForms;
    std::error_code error;
    std::vector<fs::path> folders;
    // A folder that cannot be opened makes the loop run zero times and leaves its reason in
    // `error`, which is looked at afterwards. Each entry has an error code of its own, so one
    // unreadable entry is passed over without spoiling that check.
    for (const fs::directory_entry& entry : fs::directory_iterator(forms, error)) {
        std::error_code unreadable;
        if (entry.is_directory(unreadable))
            folders.push_back(entry.path() / extensionUUID);
    }
    if (error)
        return forms.string() + ": " + error.message();
    // Directory order is not defined. Sorting makes the choice the same at each run if two forms
    // should list the same version.
    std::sort(folders.begin(), folders.end());
    // Numbers rather than texts, so the message lists each version once and in numeric order; as
    // text, "100" would come before "46".
    std::set<int> madeFor;
    for (const fs::path& form : folders) {
        const std::optional<std::vector<std::string>> versions = formVersions(form);
        // A form without a readable list ends the search with its path in the message, even if a
        // form after it would have matched.
        if (!versions)
            return (form / "metadata.json").string() + ": no list of shell versions";
        for (const std::string& version : *versions) {
            if (version == major)
                return form;
            madeFor.insert(std::atoi(version.c_str()));
        }
    }
    // Reached with nothing collected when there are no form folders, or when their lists are
    // empty.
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
    // The version is asked of the shell that is running now, so the form chosen is the one this
    // shell can load. As in installExtension, none as the result means success and a text is the
    // reason for failure.
    const std::optional<std::string> version = gnomeShellVersion(bus);
    if (!version)
        return "GNOME Shell did not say its version, and the form of the extension it loads depends on it";
    return installExtension(resources, extensions, *version);
}

namespace {

// The names of the files any form of the extension holds.
std::set<std::string> formFileNames(const std::filesystem::path& resources)
{
    namespace fs = std::filesystem;
    std::set<std::string> names;
    std::error_code error;
    // The names are gathered over all forms, not just the fitting one: after a shell upgrade the
    // copy in place may come from another form and hold a file the new one lacks. Errors are
    // passed over, which only makes the set smaller; inTheWay then finds more strangers and
    // refuses, rather than letting something be deleted.
    for (const fs::directory_entry& range : fs::directory_iterator(resources / ShellReport::extensionForms, error)) {
        std::error_code inner;
        for (const fs::directory_entry& file : fs::directory_iterator(range.path() / ShellReport::extensionUUID, inner))
            names.insert(file.path().filename().string());
    }
    return names;
}

// The metadata of an extension's folder, when it is a plain file of JSON.
std::optional<QJsonObject> folderMetadata(const std::filesystem::path& folder)
{
    struct stat info { };
    const std::filesystem::path file = folder / "metadata.json";
    // lstat does not follow links, so a metadata.json that is a link does not prove the folder to
    // be our own.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::optional<std::string> bytes = AtomicFile::read(file.string(), largestFile);
    if (!bytes)
        return std::nullopt;
    const QJsonDocument metadata = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    if (!metadata.isObject())
        return std::nullopt;
    return metadata.object();
}

bool isOwnMetadata(const QJsonObject& metadata)
{
    // GNOME Shell wants an extension's uuid to equal its folder's name, so a working extension at
    // this place passes the first test whoever made it. The name is what tells them apart.
    return metadata.value(QStringLiteral("uuid")).toString() == QString::fromUtf8(ShellReport::extensionUUID)
        && metadata.value(QStringLiteral("name")).toString() == QString::fromUtf8(ShellReport::extensionName);
}

// What keeps the program from putting its extension at `target`, where
// something other than an earlier copy of its own stands; none when the
// place is free or holds only such a copy.
std::optional<std::string> inTheWay(const std::filesystem::path& target, const std::set<std::string>& ownFiles)
{
    namespace fs = std::filesystem;
    const std::string kept = "; it is left as it is: move it away, then install the extension again";
    struct stat info { };
    // lstat sees a link even when it leads nowhere. Only ENOENT means the place is free, which
    // includes a missing parent folder; another error, such as no permission to look, is reported
    // instead of being taken for an empty place.
    if (::lstat(target.c_str(), &info) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(target.string() + ": " + std::strerror(errno));
    if (S_ISLNK(info.st_mode)) {
        std::error_code error;
        const fs::path to = fs::read_symlink(target, error);
        return target.string() + " is a link to " + (error ? std::string("an unknown place") : to.string())
            + ", not Quorlin's extension" + kept;
    }
    if (!S_ISDIR(info.st_mode))
        return target.string() + " is a file, not Quorlin's extension" + kept;
    std::error_code error;
    // An empty folder holds nothing of anyone's.
    if (fs::is_empty(target, error) && !error)
        return std::nullopt;
    // A folder that is_empty could not read comes here too, and is refused unless its metadata
    // proves it to be ours.
    const std::optional<QJsonObject> metadata = folderMetadata(target);
    if (!metadata || !isOwnMetadata(*metadata))
        return target.string() + " holds another extension than Quorlin's" + kept;
    std::vector<std::string> others;
    // The earlier copy is later removed with everything in it, so one foreign entry is enough to
    // refuse. A subfolder or a link counts as foreign even under one of our own file names,
    // because only regular files pass.
    for (const fs::directory_entry& entry : fs::directory_iterator(target, error)) {
        const std::string name = entry.path().filename().string();
        struct stat each { };
        if (::lstat(entry.path().c_str(), &each) != 0 || !S_ISREG(each.st_mode) || !ownFiles.contains(name))
            others.push_back(name);
    }
    if (error)
        return target.string() + ": " + error.message();
    if (others.empty())
        return std::nullopt;
    std::sort(others.begin(), others.end());
    std::string list;
    for (const std::string& name : others)
        list += (list.empty() ? "" : ", ") + name;
    return target.string() + " holds files that are not Quorlin's (" + list
        + "); they are left as they are: move them away, then install the extension again";
}

// Removes a folder that was an earlier copy of the program's extension,
// which may have been made read-only.
std::error_code removeEarlierCopy(const std::filesystem::path& folder)
{
    ::chmod(folder.c_str(), 0700);
    // Deleting a file takes write permission on its folder, not on the file, so opening up the
    // folder is enough for a flat copy. The result of chmod is not looked at: if it failed,
    // remove_all reports what it could not delete.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return error;
}

} // namespace

std::optional<std::string> ShellReport::installExtension(
    const std::filesystem::path& resources, const std::filesystem::path& extensions, const std::string& shellVersion)
{
    namespace fs = std::filesystem;
    // The checks that can refuse come first, before anything is written: a fitting form must
    // exist, and the target must be free or hold only our own files. The new copy is then filled
    // out of sight, so the shell never finds a half-written one under the extension's name.
    const std::variant<fs::path, std::string> form = extensionForm(resources, shellVersion);
    if (const std::string* problem = std::get_if<std::string>(&form))
        return *problem;
    const fs::path& source = std::get<fs::path>(form);
    const fs::path target = extensions / extensionUUID;
    if (std::optional<std::string> problem = inTheWay(target, formFileNames(resources)))
        return problem;
    try {
        AppFiles::makeFolder(extensions.string());
    } catch (const std::system_error& failure) {
        return failure.what();
    }
    std::error_code error;
    // The hidden folder lies beside the target, which keeps both on one file system in the
    // ordinary case, as a rename needs. mkdtemp writes the random letters over the X's in this
    // very string, so the path is taken from it only after the call.
    std::string pattern = (extensions / ("." + std::string(extensionUUID) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return extensions.string() + ": " + std::strerror(errno);
    const fs::path fresh = pattern;
    // Usable only until the two folders have changed places: from then on `fresh` names the
    // earlier copy, and this would delete that one instead of the new one.
    const auto fail = [&fresh](std::string problem) {
        removeEarlierCopy(fresh);
        return std::optional(std::move(problem));
    };
    // Owner-only as every folder the program makes, whatever the umask took
    // from mkdtemp's 0700: the shell reads it as the user.
    if (::chmod(fresh.c_str(), 0700) != 0)
        return fail(fresh.string() + ": " + std::strerror(errno));
    fs::directory_iterator files(source, error);
    if (error)
        return fail(source.string() + ": " + error.message());
    int copied = 0;
    for (const fs::directory_entry& file : files) {
        // Subfolders are passed over, so a form's files have to lie directly in its folder to
        // reach the copy.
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
    // An empty form must not take the place of a working copy.
    if (copied == 0)
        return fail(source.string() + ": no files");
    // An earlier copy changes places with the new one in one step, then goes;
    // one that cannot go takes its place back, so that nothing is left hidden.
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // After the exchange the hidden path holds the earlier copy, and that is what is removed
        // here.
        const std::error_code kept = removeEarlierCopy(fresh);
        if (!kept)
            return std::nullopt;
        const std::string reason = kept.message();
        // Swapped back, the hidden path holds the new copy again, which can go. If this swap fails
        // as well, nothing more is deleted; either way the caller gets the reason the first
        // removal failed.
        if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
            removeEarlierCopy(fresh);
        return target.string() + ": the earlier copy could not be removed (" + reason + ")";
    }
    // An exchange needs both names to exist, and the new folder was just filled, so ENOENT tells
    // that the target is missing. Other errors end the install, EINVAL from a file system that
    // cannot exchange among them.
    if (errno != ENOENT)
        return fail(target.string() + ": " + std::strerror(errno));
    // Nothing was there: the new copy takes the place, unless something
    // came meanwhile.
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
        return fail(target.string() + ": " + std::strerror(errno));
    return std::nullopt;
}

std::optional<Workspace::Gap> ShellReport::extensionGap(const ExtensionFacts& facts)
{
    using Gap = Workspace::Gap;
    constexpr int on = 1;
    constexpr int off = 2;
    constexpr int readOnly = 6;
    constexpr int goingOff = 7;
    constexpr int goingOn = 8;
    // A state from the shell outweighs `heard`: with state 2 and an earlier report the answer is
    // still extensionOff. Only when the shell gives no state does a report that came in prove that
    // the extension runs.
    if (facts.shellState == on || facts.shellState == goingOn || (!facts.shellState && facts.heard))
        return std::nullopt;
    // Tested before the rest because neither switching on, nor installing, nor a new login helps
    // while no form suits the shell.
    if (!facts.formFits)
        return Gap::extensionUnfit;
    if (facts.shellState == off || facts.shellState == readOnly || facts.shellState == goingOff)
        return Gap::extensionOff;
    // State 3, for instance, is none of those named above: with a fitting copy on disk it leads to
    // extensionAwaitingLogin, without one to extensionMissing.
    if (!facts.copyFits)
        return Gap::extensionMissing;
    // The shell holds none, or a copy it could not run (an older one, say):
    // it reads the one in place at the next login.
    return Gap::extensionAwaitingLogin;
}

std::vector<std::filesystem::path> ShellReport::extensionsFolders()
{
    // The order matters: the user's folder comes first, then the system's in the order GLib gives
    // them, and hasFittingCopy judges the first copy it meets. The array belongs to GLib, ends
    // with a null pointer and is not freed here.
    std::vector<std::filesystem::path> folders { userExtensionsFolder() };
    for (const char* const* data = g_get_system_data_dirs(); data != nullptr && *data != nullptr; ++data)
        folders.push_back(std::filesystem::path(*data) / "gnome-shell" / "extensions");
    return folders;
}

namespace {

// The files of a folder by name with their bytes, when each is a regular
// file within the limit (never read through a link); none otherwise.
std::optional<std::map<std::string, std::string>> folderFiles(const std::filesystem::path& folder)
{
    constexpr std::size_t mostFiles = 64;
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        std::optional<std::string> bytes = AtomicFile::read(entry.path().string(), largestFile);
        // The count is tested before the insert, so 64 files pass and a 65th makes the whole
        // folder count as unreadable. With 256 KiB a file, that bounds what is held in memory to
        // 16 MiB.
        if (!bytes || files.size() == mostFiles)
            return std::nullopt;
        files.emplace(entry.path().filename().string(), std::move(*bytes));
    }
    // A missing folder is none, not an empty map, so the two cannot be mistaken for each other
    // when folders are compared.
    if (error)
        return std::nullopt;
    return files;
}

} // namespace

bool ShellReport::hasFittingCopy(const std::vector<std::filesystem::path>& folders,
    const std::filesystem::path& resources, const std::string& shellVersion)
{
    namespace fs = std::filesystem;
    // Fitting means the same file names with the same bytes as a form, not just the same uuid, so
    // an outdated or altered copy does not count.
    for (const fs::path& folder : folders) {
        const fs::path copy = folder / extensionUUID;
        struct stat info { };
        // The shell loads the first copy of an id and passes over the others.
        if (::lstat(copy.c_str(), &info) != 0)
            continue;
        // A copy that cannot be read whole settles the answer as false. A good copy in a later
        // folder would not help, since the shell does not get to it.
        const std::optional<std::map<std::string, std::string>> held = folderFiles(copy);
        if (!held)
            return false;
        std::vector<fs::path> forms;
        // With a known version only the form for it will do, and if there is none the list stays
        // empty and the answer is false. With the version unknown, a match with any form is
        // accepted.
        if (!shellVersion.empty()) {
            const std::variant<fs::path, std::string> form = extensionForm(resources, shellVersion);
            if (const fs::path* fitting = std::get_if<fs::path>(&form))
                forms.push_back(*fitting);
        } else {
            std::error_code error;
            for (const fs::directory_entry& range : fs::directory_iterator(resources / extensionForms, error))
                forms.push_back(range.path() / extensionUUID);
        }
        // `held` has a value here, so a form that cannot be read, being none, never equals it.
        return std::ranges::any_of(forms, [&held](const fs::path& form) { return folderFiles(form) == held; });
    }
    return false;
}

std::optional<int> ShellReport::extensionShellState(const QDBusConnection& bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(gnomeShellService, QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
    call.setArguments({ QString::fromUtf8(extensionUUID) });
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, shellPatienceMS);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The answer is a map of names to variants that Qt leaves packed, hence the cast. If it is of
    // another type, the map comes out empty and the state is missing.
    const QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().front());
    const QVariant state = info.value(QStringLiteral("state"));
    constexpr int gone = 99;
    // No state and state 99 both mean that the shell holds no copy, which extensionGap keeps apart
    // from a copy that is switched off.
    if (!state.isValid() || state.toInt() == gone)
        return std::nullopt;
    return state.toInt();
}

ShellReportWorkspace::ShellReportWorkspace(Shell shell, const QDBusConnection& bus,
    const std::optional<std::filesystem::path>& kwinScriptFile, std::chrono::milliseconds settle,
    const std::optional<std::filesystem::path>& resources)
    : shell_(shell)
    , bus_(bus)
    , resources_(resources)
{
    // Runs out once after a report of no focus that no window report followed, and only then
    // empties the front.
    noFocus_.setSingleShot(true);
    noFocus_.setInterval(settle);
    QObject::connect(&noFocus_, &QTimer::timeout, this, [this] { bringToFront({}); });
    if (!bus_.isConnected()) {
        noBus_ = true;
        problem_ = "no session bus answered";
        return;
    }
    // The object is put up before the name is claimed, so whoever finds the name finds the object
    // behind it. If another process has the name, the object is taken down again and registered_
    // stays false, which the destructor and gap() go by.
    if (!bus_.registerObject(QString::fromUtf8(ShellReport::path), this, QDBusConnection::ExportScriptableSlots)
        || !bus_.registerService(QString::fromUtf8(ShellReport::service))) {
        bus_.unregisterObject(QString::fromUtf8(ShellReport::path));
        problem_ = std::string("the session bus name ") + ShellReport::service + " is taken";
        return;
    }
    // Set before the steps below: readExtension returns at once without it. The script, too, is
    // loaded only now, when its first call already has a receiver.
    registered_ = true;
    if (shell_ == Shell::kwin)
        loadKWinScript(kwinScriptFile);
    if (shell_ == Shell::gnomeShell) {
        // The user switches the extension on and off in the shell, which says so.
        bus_.connect(gnomeShellService, QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("ExtensionStateChanged"), this,
            SLOT(extensionStateChanged(QString)));
        // The signal tells only of changes, so the present state has to be read once. Subscribing
        // first means that a change during the reading is still heard.
        readExtension();
    }
    // The program's own windows come to the front without the shell's
    // report reaching a decision of ours first.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::focusWindowChanged, this, &Workspace::frontAppChanged);
}

ShellReportWorkspace::~ShellReportWorkspace()
{
    // The script goes first, while its receiver still stands; then the name and the object are
    // given back, in the reverse order of the constructor.
    stop();
    if (registered_) {
        bus_.unregisterService(QString::fromUtf8(ShellReport::service));
        bus_.unregisterObject(QString::fromUtf8(ShellReport::path));
    }
}

void ShellReportWorkspace::stop()
{
    // May be called again, as the destructor does: the script is taken back once. scriptLoaded_
    // stays set, so gap() does not begin to report a refused script after the stop. The call can
    // block for as long as shellPatienceMS.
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
    // The plugin name is the script's identity in KWin, so the old one has to go before the same
    // name is loaded again.
    if (loaded.isValid() && loaded.value())
        scripting(bus_, "unloadScript", { plugin });
    const QDBusReply<int> id = scripting(bus_, "loadScript", { QString::fromStdString(file->string()), plugin });
    // There are two kinds of refusal: an error reply, whose text goes into the message, and a
    // negative id, which brings no text.
    if (!id.isValid() || id.value() < 0) {
        problem_ = "KWin did not load Quorlin's script"
            + (id.isValid() ? std::string() : " (" + id.error().message().toStdString() + ")");
        return;
    }
    // Set before the script is started, so that stop() unloads it even if the start fails. In that
    // case problem_ is what makes gap() report the refusal.
    scriptLoaded_ = true;
    const QDBusMessage started = scripting(bus_, "start");
    if (started.type() == QDBusMessage::ErrorMessage) {
        problem_ = "KWin did not start Quorlin's script (" + started.errorMessage().toStdString() + ")";
        return;
    }
}

bool ShellReportWorkspace::fromShell()
{
    // message() belongs to the D-Bus call being handled, so this works only inside a slot called
    // over the bus. A direct call has no sender and is turned away.
    const QString sender = message().service();
    if (sender.isEmpty())
        return false;
    // The sender is a unique name such as ":1.42", while the shell is known by its service name,
    // so the bus is asked who owns that. The owner is remembered, and further reports from it cost
    // no call. If the lookup fails, the remembered name becomes empty, which no sender equals at
    // this point.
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
    // The first report proves that the extension runs, which can close the gap. heard_ is set
    // first because readExtension copies it into the facts.
    if (!heard_) {
        heard_ = true;
        if (shell_ == Shell::gnomeShell)
            readExtension();
    }
    // Focus often rests on nothing for a moment between two windows. Reports of A, nothing, B
    // within the settle time lead straight from A to B. A timer already running is left alone, so
    // a row of empty reports cannot keep putting off the moment the front is emptied.
    if (desktopFileName.isEmpty() && windowClass.isEmpty()) {
        if (!noFocus_.isActive())
            noFocus_.start();
        return;
    }
    // Without this a pending timer would empty the front shortly after the new window came to it.
    noFocus_.stop();
    bringToFront({ desktopFileName.toStdString(), windowClass.toStdString() });
}

void ShellReportWorkspace::WindowsOpen(const QVariantList& desktopFileNames, const QVariantList& windowClasses)
{
    if (!fromShell()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only the desktop's shell reports the open windows."));
        return;
    }
    // More windows than anyone keeps open.
    constexpr qsizetype mostWindows = 4096;
    // Elements of a list of variants may arrive wrapped in one more D-Bus variant, which is taken
    // off. What is inside must be a string already: a number is refused, not converted to text,
    // and one such element spoils the whole list.
    const auto texts = [](const QVariantList& list) -> std::optional<std::vector<QString>> {
        std::vector<QString> out;
        for (QVariant each : list) {
            if (each.canConvert<QDBusVariant>() && each.metaType() == QMetaType::fromType<QDBusVariant>())
                each = each.value<QDBusVariant>().variant();
            if (each.metaType() != QMetaType::fromType<QString>())
                return std::nullopt;
            out.push_back(each.toString());
        }
        return out;
    };
    const std::optional<std::vector<QString>> names = texts(desktopFileNames);
    const std::optional<std::vector<QString>> classes = texts(windowClasses);
    // The two lists are read in pairs, so they must be equally long, and bounding the first then
    // bounds the second. The order of the tests keeps either optional from being read when it is
    // empty.
    bool wellFormed = names && classes && names->size() == classes->size() && desktopFileNames.size() <= mostWindows;
    for (std::size_t i = 0; wellFormed && i < names->size(); ++i)
        wellFormed = ShellReport::isWellFormed((*names)[i], (*classes)[i]);
    if (!wellFormed) {
        sendErrorReply(
            QDBusError::InvalidArgs, QStringLiteral("Not two lists of desktop-file names and window classes."));
        return;
    }
    // Built aside and moved in whole, so a refused call leaves the earlier list as it was. No
    // signal goes out: openApps gives the new list when it is next asked.
    std::vector<Report> open;
    for (std::size_t i = 0; i < names->size(); ++i)
        open.emplace_back((*names)[i].toStdString(), (*classes)[i].toStdString());
    open_ = std::move(open);
}

void ShellReportWorkspace::extensionStateChanged(const QString& uuid)
{
    // The shell sends this signal for each extension it has, so those of others are passed over
    // before any blocking call is made.
    if (uuid == QString::fromUtf8(ShellReport::extensionUUID))
        readExtension();
}

void ShellReportWorkspace::readExtension()
{
    // Asks the shell twice, for its version and for the extension's state, and compares files on
    // disk between; a stuck shell can hold it up for the full patience at both calls.
    if (shell_ != Shell::gnomeShell || !registered_)
        return;
    ShellReport::ExtensionFacts facts;
    const std::optional<std::string> version = ShellReport::gnomeShellVersion(bus_);
    if (version && resources_)
        facts.formFits
            = std::holds_alternative<std::filesystem::path>(ShellReport::extensionForm(*resources_, *version));
    // An unknown version is handed on as an empty one, for which a copy of any form will do.
    // Without a resource folder there is nothing to compare with, and no copy fits.
    facts.copyFits = resources_
        && ShellReport::hasFittingCopy(ShellReport::extensionsFolders(), *resources_, version.value_or(""));
    facts.shellState = ShellReport::extensionShellState(bus_);
    facts.heard = heard_;
    // Compared through gap(), as listeners see it, so a reading that changes the facts but not the
    // answer sends no signal.
    const std::optional<Gap> before = gap();
    extensionGap_ = ShellReport::extensionGap(facts);
    if (gap() != before)
        emit gapChanged();
}

void ShellReportWorkspace::lookAgain()
{
    // Under KWin this does nothing, since readExtension returns at once there; a refused script is
    // not loaded again.
    readExtension();
}

Workspace::FrontApp ShellReportWorkspace::appOf(const Report& window) const
{
    // No window gives an empty FrontApp without a lookup. openApps leaves such an entry out.
    if (window.first.empty() && window.second.empty())
        return {};
    return matches_(window, [](const Report& each) { return ShellReport::appForReport(each.first, each.second); });
}

void ShellReportWorkspace::bringToFront(Report window)
{
    // Applications are compared, not windows: going from one window to another of the same program
    // updates front_ but sends no signal. While a window of our own has the focus both answers are
    // our own, so the report is stored silently and shows once that focus is gone.
    const FrontApp before = frontApp();
    front_ = std::move(window);
    if (frontApp().bundleID != before.bundleID)
        emit frontAppChanged();
}

Workspace::FrontApp ShellReportWorkspace::frontApp() const
{
    // Our own focus is known at once in this process, while the shell's report comes later over
    // the bus, so it goes first.
    if (ownWindowHasFocus())
        return ownFrontApp();
    return appOf(front_);
}

std::vector<Workspace::FrontApp> ShellReportWorkspace::openApps() const
{
    std::vector<FrontApp> apps;
    // An application appears once for each of its windows, in the order of the report; windows
    // that lead to no id are left out.
    for (const Report& window : open_)
        if (FrontApp app = appOf(window); app.bundleID)
            apps.push_back(std::move(app));
    return apps;
}

std::optional<Workspace::Gap> ShellReportWorkspace::gap() const
{
    // Neither shell can be asked anything: nothing the user installs or
    // switches on in it would help.
    if (noBus_)
        return Gap::noSessionBus;
    // All three are needed: a script that was loaded but not started leaves scriptLoaded_ true and
    // shows only in problem_.
    if (shell_ == Shell::kwin)
        return registered_ && scriptLoaded_ && problem_.empty() ? std::nullopt : std::optional(Gap::kwinRefusedScript);
    // Without the bus name no report can arrive, whatever state the extension is in, so
    // extensionGap_ is not asked.
    return registered_ ? extensionGap_ : std::optional(Gap::extensionMissing);
}

bool ShellReportWorkspace::throughExtension() const
{
    // gap() alone would not do: under KWin it is also none when all is well.
    return shell_ == Shell::gnomeShell && registered_ && !gap();
}

std::string ShellReportWorkspace::sourceLine() const
{
    if (noBus_)
        return gapLine(Gap::noSessionBus);
    if (shell_ == Shell::kwin) {
        if (!gap())
            return "the application in front comes from KWin, through Quorlin's KWin script";
        // What went wrong comes first, then the general line for the gap, so the user reads both
        // the cause and the effect.
        return problem_.empty() ? gapLine(Gap::kwinRefusedScript) : problem_ + "; " + gapLine(Gap::kwinRefusedScript);
    }
    if (!registered_)
        return problem_ + "; " + gapLine(Gap::extensionMissing);
    // Past this point the name is held and no gap is left, so the last line claims the extension
    // as the source only when it is one.
    if (const std::optional<Gap> missing = gap())
        return gapLine(*missing);
    return "the application in front comes from GNOME Shell, through Quorlin's extension";
}

} // namespace quorlin
