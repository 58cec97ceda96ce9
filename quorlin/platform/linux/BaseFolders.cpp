/*
 * Finds the user's home, configuration and data folders from environment variables, with the
 * account database behind them. Lookups go through the two functions in Sources, so a caller can
 * supply others in place of the process's own. A value counts when it is an absolute path, so an
 * unset variable, read as an empty string, falls through to the next choice.
 */
#include "quorlin/platform/BaseFolders.hpp"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace quorlin::BaseFolders {

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    // The size check keeps the root: "/srv/u//" becomes "/srv/u", while "///" stops at "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

} // namespace

Sources Sources::fromProcess()
{
    return {
        [](const char* name) {
            const char* value = std::getenv(name);
            return value == nullptr ? std::string() : std::string(value);
        },
        [] {
            std::vector<char> buffer(16384);
            passwd entry {};
            passwd* found = nullptr;
            if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr
                || found->pw_dir == nullptr)
                return std::string();
            // pw_dir points into buffer, so the text is copied out before buffer goes.
            return std::string(found->pw_dir);
        },
    };
}

std::string home(const Sources& sources)
{
    if (std::string given = sources.variable("HOME"); isAbsolute(given))
        return withoutTrailingSlashes(std::move(given));
    // A session without HOME (a service, a bare sudo), or with one that names
    // no place: the account's own.
    if (std::string account = sources.accountHome(); isAbsolute(account))
        return withoutTrailingSlashes(std::move(account));
    return "/";
}

std::string folder(Base base, const Sources& sources)
{
    const bool config = base == Base::config;
    if (std::string given = sources.variable(config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME"); isAbsolute(given))
        return withoutTrailingSlashes(std::move(given));
    const std::string under = home(sources);
    // Dropping a home of "/" gives "/.config", not "//.config".
    return (under == "/" ? std::string() : under) + (config ? "/.config" : "/.local/share");
}

} // namespace quorlin::BaseFolders
