/*
 * Starts the program at login through a desktop entry in the autostart folder, and tells the user
 * of some compositors which line to add by hand instead. The entry can exist under two names, the
 * current and an earlier one: status accepts either, while set writes only the current and removes
 * the other. The entry's text passes through two layers of escaping, first for the command line
 * and then for the key file. programPath finds the command to start, from the installed desktop
 * entry if possible, and ownStartup builds its line around that.
 */
#include "quorlin/platform/linux/AutostartEntry.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include <glib.h>
#include <unistd.h>

#include <QCoreApplication>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/BaseFolders.hpp"
#include "quorlin/platform/InstalledLayout.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/DesktopEntries.hpp"

namespace quorlin::AutostartEntry {

namespace fs = std::filesystem;
using LoginItem::Error;
using LoginItem::Status;

std::filesystem::path autostartFolder()
{
    return fs::path(BaseFolders::configHome()) / "autostart";
}

std::filesystem::path entryPath(const std::filesystem::path& folder)
{
    return folder / (std::string(desktopID) + ".desktop");
}

std::filesystem::path earlierEntryPath(const std::filesystem::path& folder)
{
    return folder / (std::string(QuorlinInfo::earlierAppID) + ".desktop");
}

// Quotes one argument for an Exec line. A path such as /opt/My App/run gets double quotes because
// of the space, while /usr/bin/run stays bare.
std::string execArgument(std::string_view argument)
{
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument needs quotes too, or it would vanish from the command line.
    bool quote = argument.empty();
    for (char c : argument)
        if (reserved.find(c) != std::string_view::npos)
            quote = true;
    std::string out;
    if (quote)
        out += '"';
    for (char c : argument) {
        // Inside double quotes only these four characters need a backslash; the other reserved
        // ones are covered by the quotes alone.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        // A percent sign begins a field code in Exec, quoted or not, so /opt/50% becomes
        // /opt/50%%.
        if (c == '%')
            out += '%';
        out += c;
    }
    if (quote)
        out += '"';
    return out;
}

// Escapes a value for the key file, where a raw line break would end the value and begin another
// line.
std::string escapedValue(std::string_view value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string entryText(const fs::path& program)
{
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + std::string(QuorlinInfo::productName) + "\n";
    // The order matters: execArgument turns a dollar sign into \$ and escapedValue then makes it
    // \\$, so reading the key file gives back the single backslash that the command line needs.
    text += "Exec=" + escapedValue(execArgument(program.string())) + "\n";
    text += "Icon=" + std::string(QuorlinInfo::appID) + "\n";
    text += "Terminal=false\n";
    text += "NoDisplay=true\n";
    return text;
}

namespace {

// The entry's keys, read as every file of the desktop is: only a regular
// file of a sensible size, never waiting on what is not one.
bool loadEntry(GKeyFile* file, const fs::path& path, RegularFile::Links links)
{
    const std::optional<std::string> bytes = AtomicFile::read(path.string(), DesktopEntries::largestEntry, links);
    return bytes && g_key_file_load_from_data(file, bytes->data(), bytes->size(), G_KEY_FILE_NONE, nullptr);
}

// A missing, unreadable or malformed entry counts as not registered, the same as one that is
// marked hidden.
Status entryStatus(const fs::path& path)
{
    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), g_key_file_free);
    // The entry is the program's own, written whole: a link in its place is not.
    if (!loadEntry(file.get(), path, RegularFile::Links::refuse))
        return Status::notRegistered;
    GError* error = nullptr;
    // An absent key is reported as an error. That is the usual case, as entryText writes no Hidden
    // key, and it means the entry is in force.
    const gboolean hidden = g_key_file_get_boolean(file.get(), "Desktop Entry", "Hidden", &error);
    if (error != nullptr) {
        g_error_free(error);
        return Status::enabled;
    }
    return hidden ? Status::notRegistered : Status::enabled;
}

// A file that is already gone is no error, so switching off twice works.
void removeEntry(const fs::path& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw Error("cannot remove " + path.string() + ": " + std::strerror(errno));
}

} // namespace

// The earlier name is looked at only when the current entry is not enabled, so one enabled entry
// of the two is enough.
Status status(const fs::path& folder)
{
    const Status current = entryStatus(entryPath(folder));
    return current == Status::enabled ? current : entryStatus(earlierEntryPath(folder));
}

void set(bool enabled, const fs::path& program, const fs::path& folder)
{
    const fs::path path = entryPath(folder);
    if (!enabled) {
        // Both names go, since status would still answer enabled if either stayed.
        removeEntry(path);
        removeEntry(earlierEntryPath(folder));
        return;
    }
    try {
        AppFiles::makeFolder(folder.string());
    } catch (const std::system_error& failure) {
        // Failures of the folder and of the write are both turned into Error, the type removeEntry
        // throws as well.
        throw Error("cannot make " + folder.string() + ": " + failure.code().message());
    }
    try {
        // Replaces the whole file, so an entry that was marked hidden is enabled again.
        AtomicFile::write(path.string(), entryText(program), 0644);
    } catch (const AtomicFile::WriteError& failure) {
        throw Error("cannot write " + failure.path + ": " + failure.reason);
    }
    // Written first, so that a failure leaves the earlier entry working; two
    // entries would start the program twice at login.
    removeEntry(earlierEntryPath(folder));
}

namespace {

// Compositors that are started by hand or from a display manager without a
// session manager: none of them reads the autostart folder, each has a place
// of its own for what to start with it.
struct OwnStarter {
    std::string_view desktop; // as XDG_CURRENT_DESKTOP names it, in any case
    std::string_view shown;
    std::string_view before; // the line around the program
    std::string_view after;
    std::string_view file;
};

// For /usr/bin/run the sway row gives exec /usr/bin/run and the labwc row gives /usr/bin/run &,
// which keeps the script from waiting for the program.
constexpr OwnStarter ownStarters[] = {
    { "sway", "Sway", "exec ", "", "~/.config/sway/config" },
    { "hyprland", "Hyprland", "exec-once = ", "", "~/.config/hypr/hyprland.conf" },
    { "river", "river", "riverctl spawn ", "", "~/.config/river/init" },
    { "labwc", "labwc", "", " &", "~/.config/labwc/autostart" },
};

bool sameWord(std::string_view a, std::string_view b)
{
    // The sizes are compared first, so the bounded comparison stays inside both views, which need
    // not end in a null.
    return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The program as a shell reads it: these configurations hand the line to sh.
std::string shellWord(const fs::path& program)
{
    const std::string text = program.string();
    // A path made only of these characters means the same to a shell without quotes and is shown
    // as it is.
    const bool plain = !text.empty()
        && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                  "0123456789/._+-")
            == std::string::npos;
    if (plain)
        return text;
    std::unique_ptr<gchar, decltype(&g_free)> quoted(g_shell_quote(text.c_str()), g_free);
    // The return value copies the text before the GLib buffer is freed.
    return quoted.get();
}

} // namespace

// Goes through the colon-separated names and answers for the first one in the table. With
// foo:sway, foo matches nothing, the rest becomes sway, and that row is used. An empty list or
// only unknown names give none.
std::optional<LoginItem::OwnStartup> ownStartup(std::string_view currentDesktop, const fs::path& program)
{
    while (!currentDesktop.empty()) {
        const std::size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        currentDesktop = colon == std::string_view::npos ? std::string_view() : currentDesktop.substr(colon + 1);
        for (const OwnStarter& starter : ownStarters)
            if (sameWord(name, starter.desktop))
                return LoginItem::OwnStartup { std::string(starter.shown),
                    std::string(starter.before) + shellWord(program) + std::string(starter.after),
                    std::string(starter.file) };
    }
    return std::nullopt;
}

std::optional<LoginItem::OwnStartup> ownStartup()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return ownStartup(desktop != nullptr ? desktop : "", programPath());
}

fs::path programPath()
{
    // Needs the application object to exist, as Qt knows no path before that.
    return programPath(QCoreApplication::applicationFilePath().toStdString());
}

// Tries three answers in turn: the command in the installed desktop entry, the first usable
// candidate of the installed layout, and last the path it was given.
fs::path programPath(const fs::path& qtProgram)
{
    if (const std::optional<fs::path> entry = InstalledLayout::desktopEntry(qtProgram)) {
        std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), g_key_file_free);
        gchar* exec = nullptr;
        if (loadEntry(file.get(), *entry, RegularFile::Links::follow))
            exec = g_key_file_get_string(file.get(), "Desktop Entry", "Exec", nullptr);
        // Both stay null unless the steps below fill them, and the GLib free functions accept
        // null.
        gchar** argv = nullptr;
        gint argc = 0;
        std::optional<fs::path> program;
        // Only an Exec of a single word is taken. One with arguments, such as run %U, parses to
        // two words and is passed over, since the result must be a program and not a command line.
        if (exec != nullptr && g_shell_parse_argv(exec, &argc, &argv, nullptr) && argc == 1)
            program = argv[0];
        g_strfreev(argv);
        g_free(exec);
        if (program)
            return *program;
    }
    std::error_code error;
    for (const fs::path& candidate : InstalledLayout::commandCandidates(qtProgram))
        if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, error))
            return candidate;
    return qtProgram;
}

} // namespace quorlin::AutostartEntry
