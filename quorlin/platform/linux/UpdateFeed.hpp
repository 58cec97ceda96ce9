// Where the program's update feed comes from on this system: the installed
// program's own settings file, and the program's one AppUpdates on it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "QuorlinCore/Foundation/URL.hpp"
#include "quorlin/platform/Updates.hpp"

namespace quorlin::UpdateFeed {

// The program's one instance, on feedURL(), made on first use. No update
// framework exists for this platform: it is given no factory.
AppUpdates& programUpdates();
// The name of the feed key in the installed program's settings file.
inline constexpr std::string_view feedKey = "SUFeedURL";
// The feed address, worked out once: the feed key of `update.ini` in the
// installed program's share/quorlin folder, accepted only as a real https
// address. A program run from its build folder has no such file.
const std::optional<URL>& feedURL();
// The same rule on a given settings folder (none: no folder).
std::optional<URL> feedURL(const std::optional<std::filesystem::path>& installedFolder);
// The installed program's share/quorlin folder, when the program runs
// from an installation (<prefix>/libexec/quorlin beside <prefix>/share/quorlin).
std::optional<std::filesystem::path> installedFolder();

} // namespace quorlin::UpdateFeed
