/*
 * Looks names up in `apps` and appends a line to `started` for every launch, link or reveal,
 * whatever `startsSucceed` then makes it return.
 */
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"

namespace quorlin {

std::optional<std::string> RecordingAppLauncher::appName(const std::string& id) const
{
    const auto found = apps.find(id);
    return found != apps.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

bool RecordingAppLauncher::launch(const std::string& id)
{
    // An id absent from `apps` is recorded and answered just the same; only appName() consults
    // that map.
    started.push_back("app " + id);
    return startsSucceed;
}

bool RecordingAppLauncher::launch(const std::string& id, const std::string& path)
{
    started.push_back("file " + id + " " + path);
    return startsSucceed;
}

bool RecordingAppLauncher::openLink(const std::string& uri)
{
    started.push_back("link " + uri);
    return startsSucceed;
}

bool RecordingAppLauncher::reveal(const std::string& path)
{
    started.push_back("reveal " + path);
    return startsSucceed;
}

} // namespace quorlin
