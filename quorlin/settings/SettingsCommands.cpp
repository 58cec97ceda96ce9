#include "quorlin/settings/SettingsCommands.hpp"

#include <cstdio>

#include <pwd.h>

#include "QuorlinCore/Settings/SettingsDisk.hpp"
#include "QuorlinCore/Settings/SettingsGuide.hpp"
#include "QuorlinCore/Settings/SettingsReport.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/BaseFolders.hpp"
#include "quorlin/platform/SettingsDiskReader.hpp"

namespace quorlin {

namespace {

void print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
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
        home = BaseFolders::home();
    } else if (const passwd* entry = ::getpwnam(std::string(user).c_str());
               entry != nullptr && entry->pw_dir != nullptr) {
        home = std::string(entry->pw_dir);
    }
    return home ? *home + std::string(rest) : std::string(path);
}

std::string ownSettingsPath()
{
    return AppFiles::settingsURL();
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
    const std::string path = plainArguments.empty() ? SettingsCommands::ownSettingsPath()
                                                    : SettingsCommands::expandedTilde(plainArguments.front());
    const SettingsDisk::Reading reading = SettingsDiskReader::readFile(path);
    const SettingsReport report = SettingsReport::of(reading, languageCodes);
    print(report.printed());
    return SettingsReport::raw(report.verdict);
}

int runSettingsGuide(const std::vector<std::string>& languageCodes)
{
    print(SettingsGuide::text(
        SettingsCommands::abbreviated(SettingsCommands::ownSettingsPath(), BaseFolders::home()), languageCodes));
    return 0;
}

} // namespace quorlin
