// Names from a table, recording every identifier asked about.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorlin/platform/AppNames.hpp"

namespace quorlin {

class PretendAppNames final : public AppNames {
public:
    std::map<std::string, std::string, std::less<>> names;
    mutable std::vector<std::string> asked;

    std::optional<std::string> installedName(std::string_view bundleID) const override;
};

} // namespace quorlin
