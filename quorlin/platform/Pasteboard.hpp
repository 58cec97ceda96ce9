// The clipboard as the paste actions see it: a list of items, each holding
// its data under one or more types in the order it offers them, and a change
// count that moves whenever the contents are replaced. The running program
// uses the desktop's clipboard (QtPasteboard); the checks use a pasteboard in
// memory that nothing else can see.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

class Pasteboard {
public:
    // One representation of an item: its MIME type and its bytes. A type
    // offered without any data has none.
    struct Entry {
        std::string type;
        std::optional<std::string> bytes;

        friend bool operator==(const Entry&, const Entry&) = default;
    };
    using Item = std::vector<Entry>;

    // The type under which plain text travels.
    static constexpr std::string_view plainTextType = "text/plain";

    virtual ~Pasteboard() = default;

    // Moves on every change of the contents, ours or anyone else's.
    virtual std::int64_t changeCount() const = 0;
    // Every item with every type in order; none when the clipboard cannot be read.
    virtual std::optional<std::vector<Item>> items() const = 0;
    // Empties the pasteboard.
    virtual void clear() = 0;
    // Replaces the contents with these items; false when it was refused.
    virtual bool write(const std::vector<Item>& items) = 0;

    // The first item's plain text; none when there is none.
    std::optional<std::string> plainText() const;
};

} // namespace quorlin
