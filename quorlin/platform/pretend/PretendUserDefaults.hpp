// A domain held in memory, for the checks.
#pragma once

#include <optional>
#include <string_view>

#include "quorlin/platform/UserDefaults.hpp"

namespace quorlin {

class PretendUserDefaults final : public UserDefaults {
public:
    std::optional<Domain> stored;

    std::optional<Domain> domain() const override { return stored; }
    bool set(std::string_view key, JSONValue value) override;
};

} // namespace quorlin
