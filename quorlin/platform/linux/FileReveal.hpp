// Showing a file selected in the desktop's file manager: the freedesktop
// FileManager1 service's ShowItems over the session bus, else the file's
// folder opened in the default file manager. The running program reaches it
// through its AppLauncher.
#pragma once

#include <string>

namespace quorlin::FileReveal {

// Gives whether either way was taken.
bool reveal(const std::string& path);

} // namespace quorlin::FileReveal
