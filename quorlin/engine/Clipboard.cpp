#include "quorlin/engine/Clipboard.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace quorlin {

namespace Clipboard {

namespace {

struct Loan {
    std::vector<Pasteboard::Item> saved;
    std::int64_t changeCount = 0;
};

// The contents to give back; absent when no loan is out.
std::optional<Loan> loan;

// Every item with the types that carry data. None when the pasteboard cannot
// be read, holds more than maxSavedBytes, or offers an item whose types give
// no data at all (it could not be put back).
std::optional<std::vector<Pasteboard::Item>> saveContents(const Pasteboard& pasteboard)
{
    const std::optional<std::vector<Pasteboard::Item>> items = pasteboard.items();
    if (!items)
        return std::nullopt;
    std::vector<Pasteboard::Item> saved;
    std::int64_t total = 0;
    for (const Pasteboard::Item& item : *items) {
        Pasteboard::Item kept;
        for (const Pasteboard::Entry& entry : item) {
            if (!entry.bytes)
                continue;
            total += static_cast<std::int64_t>(entry.bytes->size());
            if (total > maxSavedBytes)
                return std::nullopt;
            kept.push_back(entry);
        }
        if (!item.empty() && kept.empty())
            return std::nullopt;
        saved.push_back(std::move(kept));
    }
    return saved;
}

// A write replaces the contents at once: emptied first, the clipboard could
// be refilled in the gap by a clipboard manager (Klipper puts the last copy
// back), whose contents the paste key would then paste.
void putBack(Pasteboard& pasteboard, const std::vector<Pasteboard::Item>& saved)
{
    if (saved.empty())
        pasteboard.clear();
    else
        pasteboard.write(saved);
}

} // namespace

bool lend(const std::string& text, Pasteboard& pasteboard)
{
    // A second paste before the first one's contents came back keeps the
    // contents from before the first: the first text is no contents of the user's.
    const bool keeping = loan && pasteboard.changeCount() == loan->changeCount;
    std::vector<Pasteboard::Item> saved;
    if (keeping) {
        saved = loan->saved;
    } else {
        std::optional<std::vector<Pasteboard::Item>> contents = saveContents(pasteboard);
        if (!contents)
            return false;
        saved = std::move(*contents);
    }

    const std::int64_t before = pasteboard.changeCount();
    const Pasteboard::Item item {
        { std::string(Pasteboard::plainTextType), text },
        { std::string(transientType), std::string() },
        { std::string(passwordManagerHintType), std::string(passwordManagerHint) },
    };
    const bool written = pasteboard.write({ item });

    // A desktop may ignore a program that is not in front (Wayland does): the
    // text must really be there, or the paste key would paste the old
    // contents as if they were the text.
    if (!written || pasteboard.plainText() != text) {
        if (keeping) {
            loan->changeCount = pasteboard.changeCount();
        } else if (pasteboard.changeCount() != before) {
            putBack(pasteboard, saved);
        }
        return false;
    }
    loan = Loan { std::move(saved), pasteboard.changeCount() };
    return true;
}

void takeBack(Pasteboard& pasteboard)
{
    if (!loan)
        return;
    const Loan over = std::move(*loan);
    loan.reset();
    // Something copied while the text was lent is the user's newer choice.
    if (pasteboard.changeCount() != over.changeCount)
        return;
    putBack(pasteboard, over.saved);
}

bool isLent()
{
    return loan.has_value();
}

} // namespace Clipboard

ClipboardLoan ClipboardLoan::live(Pasteboard& pasteboard)
{
    return {
        [&pasteboard](const std::string& text) { return Clipboard::lend(text, pasteboard); },
        [&pasteboard] { Clipboard::takeBack(pasteboard); },
    };
}

ClipboardLoan ClipboardLoan::confirmed(Pasteboard& pasteboard)
{
    ClipboardLoan loan = live(pasteboard);
    loan.way = PasteWay::clipboardElseTyping;
    return loan;
}

ClipboardLoan ClipboardLoan::typing()
{
    ClipboardLoan loan = none();
    loan.way = PasteWay::typing;
    return loan;
}

ClipboardLoan ClipboardLoan::none()
{
    return { [](const std::string&) { return false; }, [] {}, PasteWay::clipboard };
}

} // namespace quorlin
