/*
 * Lends texts to a pasteboard in memory, takes them back and compares the contents byte for byte
 * with a snapshot from before. fill() lays down the sample, Clipboard::lend() and takeBack() do
 * the work under test, and snapshot() turns either state into lists of strings that == can
 * compare. The record of a loan is asked of Clipboard, not of a pasteboard, so each case ends its
 * loan before the next one starts. Four cases share one pasteboard; the last has its own, to count
 * how often it is emptied.
 */
#include "quorlin/engine/checks/ClipboardCheck.hpp"

#include <algorithm>
#include <iostream>
#include <optional>

#include "quorlin/engine/Clipboard.hpp"
#include "quorlin/platform/pretend/MemoryPasteboard.hpp"

namespace quorlin::ClipboardCheck {

namespace {

std::string plainText(const char* text)
{
    return text;
}

// A failing case says on standard error what it saw.
bool holds(bool condition, const std::string& what)
{
    if (!condition)
        std::cerr << "ClipboardCheck: " << what << '\n';
    // Handing the condition back lets calls chain with &&: the first failure stops the chain, so a
    // case prints one message at most.
    return condition;
}

} // namespace

void fill(Pasteboard& pasteboard, const std::string& type)
{
    const std::string plain(Pasteboard::plainTextType);
    pasteboard.clear();
    // The first item pairs text with bytes that are not text, and the second has one type fewer. A
    // restore that kept just the front item, or just the plain text, would therefore differ.
    pasteboard.write({
        { { plain, plainText("first") }, { type, std::string { '\x01', '\x02', '\x03' } } },
        { { plain, plainText("second") } },
    });
}

// The order of items and of types counts in a comparison. The first item of fill() gives two
// texts: the plain type with "=[102, 105, 114, 115, 116]" and `type` with "=[1, 2, 3]".
std::vector<std::vector<std::string>> snapshot(const Pasteboard& pasteboard)
{
    std::vector<std::vector<std::string>> shot;
    // A pasteboard that cannot be read gives the same empty list as one with no items; a case that
    // must tell them apart asks items() itself.
    for (const Pasteboard::Item& item : pasteboard.items().value_or(std::vector<Pasteboard::Item> {})) {
        std::vector<std::string> types;
        for (const Pasteboard::Entry& entry : item) {
            std::string text = entry.type + "=[";
            const std::string bytes = entry.bytes.value_or(std::string());
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (i > 0)
                    text += ", ";
                // Without the cast a byte such as 0xE3 would print as -29 where char is signed,
                // and as 227 elsewhere.
                text += std::to_string(static_cast<unsigned char>(bytes[i]));
            }
            types.push_back(text + "]");
        }
        shot.push_back(std::move(types));
    }
    return shot;
}

CheckResults run()
{
    // Never the desktop's clipboard: a pasteboard that only this run sees.
    MemoryPasteboard pasteboard;
    const std::string type = customType;
    fill(pasteboard, type);
    const auto before = snapshot(pasteboard);
    CheckList checks;

    checks.add("クリップボード: "
               "テキストを入れている間はそのテキストだけ（すぐ消える印つき）で、戻すと前の中身が全部そのまま戻る（複数"
               "の項目・種類も）",
        [&] {
            // All that concerns the loan is read before takeBack(), which changes the pasteboard;
            // the judging waits until the loan is over, so a failed check cannot skip the return.
            const bool lent = Clipboard::lend("snippet", pasteboard);
            const std::optional<std::string> text = pasteboard.plainText();
            const std::optional<std::vector<Pasteboard::Item>> items = pasteboard.items();
            bool marked = false;
            // front() needs at least one item, so a failed read or an empty list leaves `marked`
            // false.
            if (items && !items->empty()) {
                marked = std::any_of(items->front().begin(), items->front().end(),
                    [](const Pasteboard::Entry& entry) { return entry.type == Clipboard::transientType; });
            }
            Clipboard::takeBack(pasteboard);
            return holds(lent, "the loan was refused")
                && holds(text == "snippet", "the lent text was not on the pasteboard")
                && holds(items && items->size() == 1, "the lent pasteboard did not hold one item")
                && holds(marked, "the lent item had no transient marker")
                && holds(snapshot(pasteboard) == before, "the contents did not come back as they were")
                && holds(before.size() == 2, "the sample contents were not two items")
                && holds(!Clipboard::isLent(), "a loan was left on record");
        });

    checks.add("クリップボード: 戻す前にほかの何かがコピーされていたら、そちらを残す（前の中身で上書きしない）", [&] {
        fill(pasteboard, type);
        Clipboard::lend("snippet", pasteboard);
        pasteboard.clear();
        pasteboard.write({ { { std::string(Pasteboard::plainTextType), plainText("copied meanwhile") } } });
        Clipboard::takeBack(pasteboard);
        return holds(pasteboard.plainText() == "copied meanwhile", "the copy made meanwhile was overwritten")
            && holds(!Clipboard::isLent(), "a loan was left on record");
    });

    checks.add("クリップボード: 続けて 2 回入れても、戻るのは最初より前の中身", [&] {
        fill(pasteboard, type);
        Clipboard::lend("one", pasteboard);
        // Lent over the first loan without a return between them. Saving the contents afresh here
        // would make "one" the text that comes back.
        Clipboard::lend("two", pasteboard);
        const std::optional<std::string> text = pasteboard.plainText();
        Clipboard::takeBack(pasteboard);
        return holds(text == "two", "the second text was not on the pasteboard")
            && holds(snapshot(pasteboard) == before, "the contents from before the first loan did not come back");
    });

    checks.add("クリップボード: 空だったら空に戻す。2 回戻しても何も起きない", [&] {
        pasteboard.clear();
        Clipboard::lend("snippet", pasteboard);
        Clipboard::takeBack(pasteboard);
        Clipboard::takeBack(pasteboard);
        const auto items = pasteboard.items();
        // A failed read is not taken for an empty pasteboard: the list must be there and have no
        // items.
        return holds(items && items->empty(), "the empty pasteboard was not given back empty")
            && holds(!Clipboard::isLent(), "a loan was left on record");
    });

    checks.add(
        "クリップボード: 貸すときも戻すときも空にしない（空になると Klipper などが前のコピーを戻してしまう）", [&] {
            MemoryPasteboard replacing;
            fill(replacing, type);
            const auto contents = snapshot(replacing);
            // fill() empties the pasteboard itself, so the count starts again here and covers just
            // the loan and its return.
            replacing.clears = 0;
            const bool lent = Clipboard::lend("snippet", replacing);
            const std::optional<std::string> text = replacing.plainText();
            Clipboard::takeBack(replacing);
            return holds(lent && text == "snippet", "the text was not lent")
                && holds(replacing.clears == 0,
                    "emptied " + std::to_string(replacing.clears) + " times between the user's contents and the text")
                && holds(snapshot(replacing) == contents, "the contents did not come back as they were");
        });

    // A case that failed half-way must not leave its loan to the next run.
    Clipboard::takeBack(pasteboard);
    return checks.take();
}

} // namespace quorlin::ClipboardCheck
