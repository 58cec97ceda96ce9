// A pasteboard in memory: for the checks, and for anything that must never
// reach the desktop's clipboard. Clearing and writing each move the count.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "quorlin/platform/Pasteboard.hpp"

namespace quorlin {

class MemoryPasteboard final : public Pasteboard {
public:
    std::int64_t changeCount() const override { return changeCount_; }
    std::optional<std::vector<Item>> items() const override { return items_; }
    void clear() override;
    bool write(const std::vector<Item>& items) override;

    // A pasteboard that silently keeps its contents whatever is written, as
    // the desktop's clipboard does for a program that may not set it.
    bool ignoresWrites = false;
    // How often it was emptied.
    int clears = 0;

private:
    std::int64_t changeCount_ = 0;
    std::vector<Item> items_;
};

} // namespace quorlin
