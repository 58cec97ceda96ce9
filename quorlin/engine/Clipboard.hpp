// Lending the clipboard to a pasted text: everything on it is kept aside, the
// text goes on it alone, marked so that clipboard managers leave it out of
// their history, and the kept contents come back afterwards unless something
// else was copied in the meantime. One loan at a time for the whole process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "quorlin/platform/Pasteboard.hpp"

namespace quorlin {

namespace Clipboard {

// Marks clipboard contents that a clipboard manager should not keep.
inline constexpr std::string_view transientType = "org.nspasteboard.TransientType";
// The mark KDE's and other Linux clipboard managers honour, with its value.
inline constexpr std::string_view passwordManagerHintType = "x-kde-passwordManagerHint";
inline constexpr std::string_view passwordManagerHint = "secret";
// The most bytes of clipboard data a loan keeps aside; more refuses the loan.
inline constexpr std::int64_t maxSavedBytes = 32'000'000;

// Puts the text on the pasteboard in place of its contents; false, with the
// pasteboard as it was, when the contents cannot all be kept or the text did
// not arrive on the pasteboard.
bool lend(const std::string& text, Pasteboard& pasteboard);
// Puts the kept contents back, unless the pasteboard changed meanwhile.
void takeBack(Pasteboard& pasteboard);
// Whether a loan is out.
bool isLent();

} // namespace Clipboard

// Which way a text with the paste method reaches the application in front on
// this desktop.
enum class PasteWay {
    // Lent to the clipboard and pasted; a refused loan pastes nothing (X11).
    clipboard,
    // Lent to the clipboard and pasted where the desktop confirms the loan,
    // typed where it does not (Wayland with data control).
    clipboardElseTyping,
    // Typed: the desktop lets no program in the background set its clipboard
    // (Wayland without data control).
    typing,
};

// The two operations with which the action runner borrows a clipboard, and
// the way a pasted text goes.
struct ClipboardLoan {
    std::function<bool(const std::string&)> lend;
    std::function<void()> takeBack;
    PasteWay way = PasteWay::clipboard;

    // Lends the given pasteboard, which must outlive the loan.
    static ClipboardLoan live(Pasteboard& pasteboard);
    // Lends a pasteboard whose read-back is the desktop's own word on what
    // it holds; a text it does not confirm is typed instead.
    static ClipboardLoan confirmed(Pasteboard& pasteboard);
    // Lends nothing: every pasted text is typed.
    static ClipboardLoan typing();
    // Refuses every loan: for engines that have no clipboard.
    static ClipboardLoan none();
};

} // namespace quorlin
