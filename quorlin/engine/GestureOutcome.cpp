// Outcomes in words. Names that come from outside the program (a typed
// piece, the name of what was opened, a shape's name) can hold line breaks
// or invisible characters; they are shown on one line with those made
// visible, so a history line or notice never shows a hidden or broken text.
#include "quorlin/engine/GestureOutcome.hpp"

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/Overloaded.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

// Inside GestureOutcome::text the member's own name hides these two helpers, which is why the
// calls there are written quorlin::text.
std::string text(TextKey key)
{
    return InterfaceLanguage::shared().text(key);
}

std::string text(TextKey key, const FormatArguments& arguments)
{
    return InterfaceLanguage::shared().text(key, arguments);
}

// Applied to names and pieces in text() only; debugText puts the same strings in unchanged.
std::string outside(std::string_view words)
{
    return ActionWords::oneLine(words);
}

} // namespace

// Decided by the case alone. A hold reports Holding when the key goes down and Held when it has
// come up, and only the first is listed, so one hold does not signal twice. Stopped, the refusals
// and every Plain case give false as well.
bool GestureOutcome::tapsAndSounds() const
{
    return as<Sent>() || as<Holding>() || as<Did>() || as<Opened>() || as<Ran>() || as<Tried>();
}

bool GestureOutcome::mayShow() const
{
    // is() gives false for a case with a payload, so all of those may show.
    return !is(Plain::paused) && !is(Plain::needsOK);
}

std::string GestureOutcome::text() const
{
    // The visitor has one handler for each case and no catch-all, so a case added to the variant
    // does not compile until it gets its words here and in debugText.
    return std::visit(
        Overloaded {
            [](const Sent& sent) { return quorlin::text(TextKey::resultSent, { label(sent.shortcut) }); },
            [](const Holding& holding) { return quorlin::text(TextKey::resultHolding, { label(holding.shortcut) }); },
            [](const Held& held) { return heldText(held.why, label(held.shortcut), held.seconds); },
            [](const UnknownKey& unknown) {
                return quorlin::text(TextKey::resultUnknownKey, { outside(unknown.name) });
            },
            [](const NotTyped& notTyped) {
                return quorlin::text(TextKey::resultPasteNotTyped, { outside(notTyped.piece) });
            },
            [](const UnknownShape& shape) {
                // No closest shape means there was nothing to compare with, which gets its own
                // sentence; otherwise the name and the score as a percentage fill the other one.
                if (!shape.closest)
                    return quorlin::text(TextKey::resultNoShapes);
                return quorlin::text(
                    TextKey::resultUnknownShapeNear, { outside(*shape.closest), percentText(shape.score) });
            },
            [](const Did& did) {
                // A single shortcut is named by its label and a key sequence by keysText; any
                // other kind of action gets a fixed sentence that does not repeat its content.
                if (const Shortcut* key = did.action.get<Shortcut>())
                    return quorlin::text(TextKey::resultSent, { label(*key) });
                if (const KeySequence* keys = did.action.get<KeySequence>())
                    return quorlin::text(TextKey::resultSent, { keysText(*keys, 6) });
                return quorlin::text(TextKey::resultSentText);
            },
            [](const Opened& opened) { return quorlin::text(TextKey::resultOpened, { outside(opened.name) }); },
            [](const Ran& ran) { return quorlin::text(TextKey::resultRan, { outside(ran.name) }); },
            [](const NotOpened& notOpened) { return notOpenedText(notOpened.refusal); },
            [](const Stopped& stopped) {
                // Not every reason need have a label; without one the sentence is filled with an
                // empty string.
                return quorlin::text(TextKey::resultStopped, { label(stopped.why).value_or("") });
            },
            [](const Tried& tried) { return notDoneText(tried.action); },
            [](Plain plain) {
                switch (plain) {
                case Plain::paused:
                    return quorlin::text(TextKey::resultPaused);
                case Plain::ownWindow:
                    return quorlin::text(TextKey::resultOwnWindow);
                case Plain::macScreen:
                    // The argument is itself looked up by key, so the sentence and the name inside
                    // it come in the same language.
                    return quorlin::text(TextKey::resultMacScreen, { quorlin::text(TextKey::overlapMissionControl) });
                case Plain::noPermission:
                    return quorlin::text(TextKey::resultNoPermission);
                case Plain::noAssignment:
                    return quorlin::text(TextKey::resultNoAssignment);
                case Plain::clipboardFull:
                    return quorlin::text(TextKey::resultClipboardFull);
                case Plain::busy:
                    return quorlin::text(TextKey::resultBusy);
                // Leaves the switch for the return below it, so the function ends in a return on
                // every path.
                case Plain::needsOK:
                    break;
                }
                return quorlin::text(TextKey::resultNeedsOK);
            },
        },
        value);
}

// Built without the interface language, so the result stays the same whichever one is chosen. The
// seconds of Held and the score of UnknownShape are left out: two outcomes that differ only there
// read alike. An UnknownShape without a closest shape gives "unknownShape(none)".
std::string GestureOutcome::debugText() const
{
    return std::visit(
        Overloaded {
            [](const Sent& sent) { return "sent(" + sent.shortcut.display() + ")"; },
            [](const Holding& holding) { return "holding(" + holding.shortcut.display() + ")"; },
            [](const Held& held) {
                return "held(" + held.shortcut.display() + ", " + std::string(toString(held.why)) + ")";
            },
            [](const UnknownKey& unknown) { return "unknownKey(" + unknown.name + ")"; },
            [](const NotTyped& notTyped) { return "notTyped(" + notTyped.piece + ")"; },
            [](const UnknownShape& shape) { return "unknownShape(" + shape.closest.value_or("none") + ")"; },
            [](const Did& did) { return "did(" + std::string(toString(did.action.kind())) + ")"; },
            [](const Opened& opened) { return "opened(" + opened.name + ")"; },
            [](const Ran& ran) { return "ran(" + ran.name + ")"; },
            [](const NotOpened& notOpened) { return "notOpened(" + std::string(toString(notOpened.refusal)) + ")"; },
            [](const Stopped& stopped) { return "stopped(" + std::string(toString(stopped.why)) + ")"; },
            [](const Tried& tried) { return "tried(" + std::string(toString(tried.action.kind())) + ")"; },
            [](Plain plain) -> std::string {
                // Must list the names in the order of the Plain enum, because the value is the
                // index: busy is 6 and names[6] is "busy". A case inserted in the enum needs its
                // name at the same place here, and one added at the end without a name would read
                // past the array.
                static constexpr std::string_view names[] = { "paused", "ownWindow", "macScreen", "noPermission",
                    "noAssignment", "clipboardFull", "busy", "needsOK" };
                return std::string(names[static_cast<int>(plain)]);
            },
        },
        value);
}

} // namespace quorlin
