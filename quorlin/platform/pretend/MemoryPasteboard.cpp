/*
 * Clears and writes move the change count even while ignoresWrites keeps the items, and write
 * still returns true.
 */
#include "quorlin/platform/pretend/MemoryPasteboard.hpp"

namespace quorlin {

void MemoryPasteboard::clear()
{
    ++changeCount_;
    ++clears;
    if (!ignoresWrites)
        items_.clear();
}

bool MemoryPasteboard::write(const std::vector<Item>& items)
{
    ++changeCount_;
    if (!ignoresWrites)
        items_ = items;
    return true;
}

} // namespace quorlin
