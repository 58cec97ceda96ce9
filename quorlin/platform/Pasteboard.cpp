/*
 * Finds plain text in the first item alone, passing over a plain text entry that was offered
 * without bytes.
 */
#include "quorlin/platform/Pasteboard.hpp"

namespace quorlin {

std::optional<std::string> Pasteboard::plainText() const
{
    const std::optional<std::vector<Item>> all = items();
    if (!all || all->empty())
        return std::nullopt;
    for (const Entry& entry : all->front()) {
        if (entry.type == plainTextType && entry.bytes)
            return entry.bytes;
    }
    return std::nullopt;
}

} // namespace quorlin
