// The names the desktop files of the XDG data folders give, in the
// interface language where they have it (DesktopEntryIndex).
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
