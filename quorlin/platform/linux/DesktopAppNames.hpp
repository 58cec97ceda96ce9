// The desktop files of the XDG data folders, read through GIO.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quorlin/platform/AppNames.hpp"

namespace quorlin {

class DesktopAppNames final : public AppNames {
public:
    std::optional<std::string> installedName(std::string_view bundleID) const override;
};

} // namespace quorlin
