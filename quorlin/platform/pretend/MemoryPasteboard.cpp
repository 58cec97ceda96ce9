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
    if (!ignoresWrites && replacesOnWrite)
        items_ = items;
    else if (!ignoresWrites)
        items_.insert(items_.end(), items.begin(), items.end());
    return true;
}

} // namespace quorlin
