// Where the program's parts lie beside one another, so that each finds the
// others from its own path, in the build folder and installed alike:
//
//   build folder       <build>/quorlin, <build>/quorlin-app, <build>/resources/
//   installed          <prefix>/bin/quorlin, <prefix>/libexec/quorlin/quorlin-app,
//                      <prefix>/share/quorlin/, <prefix>/share/applications/<id>.desktop
//
// No path of the build machine is compiled in: a package installs anywhere.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace quorlin::InstalledLayout {

// The running program's own file (/proc/self/exe); none when it cannot be read.
std::optional<std::filesystem::path> runningProgram();

// Where the command looks for the Qt program, in this order.
std::vector<std::filesystem::path> qtProgramCandidates(const std::filesystem::path& command);
// Where the Qt program looks for the command users start it by, in this order.
std::vector<std::filesystem::path> commandCandidates(const std::filesystem::path& qtProgram);
// The installed Qt program's <prefix>/share/quorlin; none in a build folder.
std::optional<std::filesystem::path> dataFolder(const std::filesystem::path& qtProgram);
// Where the Qt program looks for its texts, in this order.
std::vector<std::filesystem::path> resourceFolderCandidates(const std::filesystem::path& qtProgram);
// The installed desktop entry of the Qt program at this path; none in a build
// folder (whatever lies around it), and none when the entry is not there.
std::optional<std::filesystem::path> desktopEntry(const std::filesystem::path& qtProgram);

} // namespace quorlin::InstalledLayout
