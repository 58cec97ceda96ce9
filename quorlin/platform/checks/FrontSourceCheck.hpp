// Self-checks of the choice of the front application's source from what the
// login session says of itself, and of the code of ours the Wayland desktops'
// shells run, as the program finds it in its resource folder.
#pragma once

#include <filesystem>
#include <optional>

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::FrontSourceCheck {

CheckResults run(const std::optional<std::filesystem::path>& resources);

} // namespace quorlin::FrontSourceCheck
