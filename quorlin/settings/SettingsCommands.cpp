#include "quorlin/settings/SettingsCommands.hpp"

#include <cstdio>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

#include "QuorlinCore/Settings/SettingsDisk.hpp"
#include "QuorlinCore/Settings/SettingsGuide.hpp"
#include "QuorlinCore/Settings/SettingsReport.hpp"
#include "quorlin/platform/SettingsDiskReader.hpp"

namespace quorlin {

namespace {

void print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The home folder: $HOME, else the password database's entry for this user.
std::optional<std::string> homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return std::string(entry->pw_dir);
    return std::nullopt;
}

} // namespace

namespace SettingsCommands {

std::string expandedTilde(std::string_view path)
{
    if (path.empty() || path.front() != '~')
        return std::string(path);
    const std::size_t slash = path.find('/');
    const std::string_view user = path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    std::optional<std::string> home;
    if (user.empty()) {
        home = homeFolder();
    } else if (const passwd* entry = ::getpwnam(std::string(user).c_str());
               entry != nullptr && entry->pw_dir != nullptr) {
        home = std::string(entry->pw_dir);
    }
    return home ? *home + std::string(rest) : std::string(path);
}

std::optional<std::string> ownSettingsPath()
{
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else {
        const auto home = homeFolder();
        if (!home)
            return std::nullopt;
        config = *home + "/.config";
    }
    return config + "/Quorlin/settings.json";
}

std::string abbreviated(std::string_view path, std::string_view home)
{
    while (home.size() > 1 && home.back() == '/')
        home.remove_suffix(1);
    if (home.empty() || home == "/" || !path.starts_with(home))
        return std::string(path);
    const std::string_view rest = path.substr(home.size());
    if (rest.empty())
        return "~";
    if (rest.front() != '/')
        return std::string(path);
    return "~" + std::string(rest);
}

} // namespace SettingsCommands

int runCheckSettings(const std::vector<std::string>& plainArguments, const std::vector<std::string>& languageCodes)
{
    const std::optional<std::string> path = plainArguments.empty()
        ? SettingsCommands::ownSettingsPath()
        : std::optional<std::string>(SettingsCommands::expandedTilde(plainArguments.front()));
    const SettingsDisk::Reading reading = path ? SettingsDiskReader::readFile(*path) : SettingsDisk::Reading::missing();
    const SettingsReport report = SettingsReport::of(reading, languageCodes);
    print(report.printed());
    return SettingsReport::raw(report.verdict);
}

int runSettingsGuide(const std::vector<std::string>& languageCodes)
{
    const std::optional<std::string> path = SettingsCommands::ownSettingsPath();
    const std::optional<std::string> home = homeFolder();
    print(SettingsGuide::text(
        path ? SettingsCommands::abbreviated(*path, home.value_or("")) : std::string(SettingsGuide::standardPath),
        languageCodes));
    return 0;
}

} // namespace quorlin
