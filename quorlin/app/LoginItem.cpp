/*
 * Makes the program start at login, or stops it, through one desktop entry in the user's autostart
 * folder. The file is the only record: set writes or removes it, and status reads it afresh at
 * each call. The program's path passes through two layers of escaping on its way into the entry,
 * and their order matters.
 */
#include "quorlin/app/LoginItem.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include <glib.h>
#include <unistd.h>

#include <QCoreApplication>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/AtomicFile.hpp"

namespace quorlin::LoginItem {

namespace fs = std::filesystem;

std::filesystem::path autostartFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path counts; a relative or empty value falls through to the home folder.
    if (config != nullptr && config[0] == '/')
        return fs::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "") / ".config" / "autostart";
}

std::filesystem::path entryPath(const std::filesystem::path& folder)
{
    return folder / (std::string(desktopID) + ".desktop");
}

// Quotes one argument for an Exec line. An empty argument becomes a pair of quotes, so it still
// counts as an argument.
std::string execArgument(std::string_view argument)
{
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = argument.empty();
    for (char c : argument)
        if (reserved.find(c) != std::string_view::npos)
            quote = true;
    std::string out;
    if (quote)
        out += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        // A single percent sign starts a field code in Exec, so it is doubled even without quotes:
        // /opt/50% becomes /opt/50%%.
        if (c == '%')
            out += '%';
        out += c;
    }
    if (quote)
        out += '"';
    return out;
}

// Escapes a string value for the key file, the outer layer that a reader undoes first.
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
    // Quoting comes first, then the file's escaping: /opt/a$b becomes "/opt/a\$b" and is written
    // as "/opt/a\\$b". The other way round, the reader would not get the quoted form back.
    text += "Exec=" + escapedValue(execArgument(program.string())) + "\n";
    text += "Terminal=false\n";
    text += "NoDisplay=true\n";
    return text;
}

Status status(const fs::path& folder)
{
    const fs::path path = entryPath(folder);
    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), g_key_file_free);
    // A missing file and one that cannot be parsed both count as not registered.
    if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, nullptr))
        return Status::notRegistered;
    GError* error = nullptr;
    const gboolean hidden = g_key_file_get_boolean(file.get(), "Desktop Entry", "Hidden", &error);
    // An error here means that Hidden is absent or no boolean, and the entry then counts as
    // enabled. Entries from entryText carry no such key. Hidden=true is how a desktop marks an
    // entry as deleted.
    if (error != nullptr) {
        g_error_free(error);
        return Status::enabled;
    }
    return hidden ? Status::notRegistered : Status::enabled;
}

void set(bool enabled, const fs::path& program, const fs::path& folder)
{
    const fs::path path = entryPath(folder);
    if (!enabled) {
        // An entry that is already gone is the wanted result, so switching off twice succeeds.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw Error("cannot remove " + path.string() + ": " + std::strerror(errno));
        return;
    }
    std::error_code error;
    // A folder that already exists is no error.
    fs::create_directories(folder, error);
    if (error)
        throw Error("cannot make " + folder.string() + ": " + error.message());
    try {
        AtomicFile::write(path.string(), entryText(program), 0644);
    } catch (const AtomicFile::WriteError& failure) {
        throw Error("cannot write " + failure.path + ": " + failure.reason);
    }
}

fs::path programPath()
{
    const fs::path app = QCoreApplication::applicationFilePath().toStdString();
    const fs::path folder = app.parent_path();
    std::error_code error;
    // For /opt/q/lib/quorlin-app this tries /opt/q/lib/quorlin, then /opt/q/bin/quorlin, and falls
    // back to the running file. The regular-file check is needed because a folder can pass the
    // X_OK test too.
    for (const fs::path& candidate : { folder / "quorlin", folder.parent_path() / "bin" / "quorlin" })
        if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, error))
            return candidate;
    return app;
}

} // namespace quorlin::LoginItem
