/*
 * Drives the engine through tapped gestures and checks what comes of the assigned action: pasting,
 * typing, key sequences, opening things and running shortcuts. A case builds its own rig, taps,
 * moves the rig's time on with advance(), then compares the rig's log (posted keys, lent texts,
 * take-backs, open requests) and the outcomes with what is expected. The order inside a case
 * matters, because a pause, a lost permission or another app in front has to arrive between two
 * steps of the action. run() joins these cases with the approval, group, clipboard, opening and
 * window text checks and gives them one common prefix.
 */
#include "quorlin/engine/checks/ActionRunCheck.hpp"
#include "quorlin/engine/checks/ApprovalRunCheck.hpp"
#include "quorlin/engine/checks/CarryOverCheck.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/Actions/ActionPlan.hpp"
#include "quorlin/engine/Clipboard.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/Opener.hpp"
#include "quorlin/engine/checks/ClipboardCheck.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/engine/checks/OpenPlaceCheck.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/linux/LinuxFileSystem.hpp"
#include "quorlin/platform/pretend/MemoryPasteboard.hpp"
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"
#include "quorlin/text/Localization.hpp"

namespace quorlin::ActionRunCheck {

namespace {

using Outcome = Engine::Outcome;
using Posted = KeySender::Posted;
using Events = std::vector<Posted>;

// The action-run rig: the engine rig with the settings' groups, every
// assignment agreed to when the case says so.
class Rig : public EngineRig::Rig {
public:
    // Builds the settings first and hands them to the engine rig. The cases in runnerChecks() pass
    // true and no groups, so a missing approval is never what stops an action there.
    Rig(const std::vector<Assignment>& assignments, bool approved, const std::vector<AppGroup>& groups)
        : EngineRig::Rig(EngineRig::settingsWith(assignments, groups), approved)
    {
    }

    // Steps the runner has still queued. Zero after a stop shows that the rest was dropped and not
    // merely delayed, which the posted events alone can't tell. A pending return of the clipboard
    // doesn't count as a step.
    std::size_t remaining() const { return engine->runner().remaining.size(); }
};

// Collects what did not hold, and says it on standard error at the end.

std::string describe(const std::vector<Outcome>& outcomes)
{
    // The text starts with one character, so a size above 1 means an outcome is already in it and
    // a comma is due: none gives "[]", two give "[a, b]".
    std::string text = "[";
    for (const Outcome& outcome : outcomes)
        text += (text.size() > 1 ? ", " : "") + outcome.debugText();
    return text + "]";
}

// Keeps the order of the lists and of the events in them, since the result is compared with the
// log event by event.
Events joined(std::initializer_list<Events> lists)
{
    Events all;
    for (const Events& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Used for the samples and for the expected events alike, so both sides of a comparison come from
// the same shortcut.
Shortcut command(std::string_view key)
{
    return Shortcut(key, { Modifier::command });
}

// The assignments the cases share. Several sit on the three-finger tap, so a rig takes at most one
// of those; the cases that need more add samples on other gestures, such as typing on three
// fingers with key on four.
struct Samples {
    // The line break shows the difference between the two methods: a paste lends the text whole,
    // with the break in it, while typing turns the break into the Return key.
    Assignment paste = EngineRig::sample(Gesture::tap(3), TextAction { "Hello\nworld", TextAction::Method::paste });
    // Five characters with the break, so typing it to the end posts 5 x 2 = 10 events, a press and
    // a release for each.
    Assignment typing = EngineRig::sample(Gesture::tap(3), TextAction { "ab\ncd", TextAction::Method::type });
    Assignment key = EngineRig::sample(Gesture::tap(4), command("w"));
    // The wait is in milliseconds. It leaves a gap of 0.4 s between the second and the third key,
    // long enough for a case to change something in between.
    Assignment sequence = EngineRig::sample(Gesture::tap(3),
        KeySequence { { KeySequence::Step::press(command("c")), KeySequence::Step::press(command("tab")),
            KeySequence::Step::wait(400), KeySequence::Step::press(command("v")) } });
    // The key that can't be sent comes last, behind a key that can and a wait, so the failure
    // meets a sequence that is already under way.
    Assignment broken = EngineRig::sample(Gesture::tap(3),
        KeySequence { { KeySequence::Step::press(command("c")), KeySequence::Step::wait(100),
            KeySequence::Step::press(Shortcut("☃", {}, 200)) } });
    Assignment app = EngineRig::sample(Gesture::tap(3), AppTarget { "com.apple.Notes" });
    Assignment link = EngineRig::sample(Gesture::tap(4), LinkTarget { "https://www.example.com/x" });
    Assignment file = EngineRig::sample(Gesture::tap(5), FileTarget { "~/Documents/a.pdf" });
    // Sits in the rig of the opening case without being performed there, so a request for it would
    // show up as one too many.
    Assignment pinchShortcut
        = EngineRig::sample(Gesture::pinch(3, PinchDirection::open), ShortcutRun { "Start Focus" });
    Assignment shortcut = EngineRig::sample(Gesture::tap(3), ShortcutRun { "Start Focus" });
};

// The words depend on the interface language, so the cases look them up when they run and don't
// spell them out.
std::string text(TextKey key)
{
    return InterfaceLanguage::shared().text(key);
}

} // namespace

// The cases hold the samples and the expected paste events by reference, so they must have run
// before this function returns. Rigs, pasteboards and launchers are made inside the cases, which
// keeps one case's log and time out of the next.
CheckResults runnerChecks()
{
    const Samples s;
    // The paste key is the one the runner posts; the events are what a fresh
    // sender makes of it, so no case depends on the layout's codes.
    const Events paste = EngineRig::expected(ActionRunner::pasteKey());
    CheckList checks;

    {
        const std::string name = "アプリ: テキストを貼る割り当ては、クリップボードにテキストを入れ、⌘V を 1 "
                                 "回送り、少しあとに前の中身を戻す";
        checks.add(name, [&] {
            // Results are gathered with &=, which doesn't stop at the first false as && would: the
            // later expectations still run and can give their own messages.
            bool passed = true;
            Rig rig({ s.paste }, true, {});
            rig.tap(3);
            // The loan is made within the tap itself, before any time passes; the paste key
            // follows after a short wait that is over by 0.03 s.
            passed &= expect(rig.log->lent == std::vector<std::string> { "Hello\nworld" }, "lent after the tap");
            passed
                &= expect(rig.log->posted.empty(), "posted before the wait: " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.log->takenBack == 0, "taken back at once");
            rig.advance(0.03);
            passed &= expect(rig.log->posted == paste, "after 0.03 s posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.log->takenBack == 0, "taken back after 0.03 s");
            // The runner is done here although the clipboard is still lent: giving it back runs on
            // its own time and not as a step of the action.
            passed &= expect(rig.remaining() == 0, "steps remain");
            // This makes 0.03 + 0.5 = 0.53 s since the tap, too early for the return, as the app
            // in front may still be reading the text. The next 0.2 s lead to 0.73 s, so the return
            // must fall between the two.
            rig.advance(0.5);
            passed &= expect(rig.log->takenBack == 0, "taken back after 0.53 s");
            rig.advance(0.2);
            passed &= expect(rig.log->takenBack == 1, "taken back " + std::to_string(rig.log->takenBack) + " times");
            passed &= expect(rig.log->posted == paste, "posted at the end " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.outcomes() == std::vector { Outcome::did(s.paste.action) }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: 作ったばかりのキーボードが受け取られるまでは、クリップボードに入れるのも ⌘V "
                                 "も戻すのも待ち、受け取られたらそこから同じ間隔で続ける";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.paste }, true, {});
            // Must be set before the tap, so that the very first step already meets a keyboard
            // that isn't ready.
            rig.poster->adopting = true;
            rig.tap(3);
            // Far longer than the 0.73 s a whole paste takes otherwise, so a step that merely ran
            // late would have shown itself by now.
            rig.advance(3.0);
            passed &= expect(rig.log->posted.empty(),
                "posted before the keyboard was taken: " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.log->lent.empty(), "the clipboard lent before the keyboard was taken");
            // The loan is expected right after this call, with no advance() between: taking the
            // keyboard is what sets the waiting action going. From here the same 0.03, 0.5 and 0.2
            // s apply as in an ordinary paste, counted from this moment and not from the tap.
            rig.poster->adopt();
            passed &= expect(rig.log->lent == std::vector<std::string> { "Hello\nworld" }, "not lent once taken");
            rig.advance(0.03);
            passed &= expect(rig.log->posted == paste, "once taken, posted " + EngineRig::describe(rig.log->posted));
            rig.advance(0.5);
            passed &= expect(rig.log->takenBack == 0, "given back 0.5 s after the paste key");
            rig.advance(0.2);
            passed &= expect(rig.log->takenBack == 1, "taken back " + std::to_string(rig.log->takenBack) + " times");
            passed &= expect(rig.outcomes() == std::vector { Outcome::did(s.paste.action) }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name = "履歴には、送ったテキストの中身を出さない";
        checks.add(name, [&] {
            // The line is looked up without handing over any text, so what was sent has no way
            // into it. The test for empty words matters because an empty line would pass the
            // search for "Hello" too.
            const std::string words = text(TextKey::resultSentText);
            return expect((!words.empty() && words.find("Hello") == std::string::npos), "\"" + words + "\"");
        });
    }
    {
        const std::string name
            = "アプリ: ⌘V を送れないとき（許可が無い）は、クリップボードをすぐ元に戻し、履歴にそう出す";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.paste }, true, {});
            rig.tap(3);
            // Taken away after the tap on purpose: the text is lent by then, so the failure comes
            // at the paste key and there is a loan to undo.
            rig.log->allowed = false;
            rig.advance(0.03);
            passed &= expect(rig.log->posted.empty(), "posted " + EngineRig::describe(rig.log->posted));
            // One return at 0.03 s already, not after the usual half second and more, because no
            // app was asked to read the text. The 2 s that follow go past the usual time and show
            // that no second return was left waiting.
            passed &= expect(rig.log->takenBack == 1, "not taken back at once");
            rig.advance(2);
            passed &= expect(rig.log->takenBack == 1, "taken back " + std::to_string(rig.log->takenBack) + " times");
            passed &= expect(rig.outcomes() == std::vector { Outcome::noPermission() }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: "
              "クリップボードの中身が大きすぎて覚えられないときは、貼らない（何も送らず、クリップボード"
              "にも触らない）";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.paste }, true, {});
            // Set before the tap, since the loan is made within it. With no loan there is nothing
            // to give back either, so the count of returns must stay at 0.
            rig.log->clipboardHasRoom = false;
            rig.tap(3);
            rig.advance(2);
            passed &= expect(rig.log->lent.empty(), "lent");
            passed &= expect(rig.log->posted.empty(), "posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.log->takenBack == 0, "taken back");
            passed &= expect(rig.outcomes() == std::vector { Outcome::clipboardFull() }, describe(rig.outcomes()));
            passed &= expect(rig.remaining() == 0, "steps remain");
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: クリップボードがテキストを受け取らないときは、⌘V を送らず、履歴に貼れなかったと出す"
              "（「した」とは出さない）";
        checks.add(name, [&] {
            bool passed = true;
            // A desktop that ignores the program's clipboard writes, as Wayland
            // does for a program that is not in front.
            MemoryPasteboard pasteboard;
            // Written while the pasteboard still accepts writes; with the next two lines the other
            // way round it would hold nothing that could be lost.
            pasteboard.write({ { { std::string(Pasteboard::plainTextType), "kept" } } });
            pasteboard.ignoresWrites = true;
            Rig rig({ s.paste }, true, {});
            rig.log->pasteboard = &pasteboard;
            rig.tap(3);
            rig.advance(2);
            // The log only borrows the local pasteboard, so the pointer is cleared as soon as the
            // action has run its course.
            rig.log->pasteboard = nullptr;
            passed &= expect(rig.log->lent.empty(), "lent");
            passed &= expect(rig.log->posted.empty(), "posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(pasteboard.plainText() == "kept", "the pasteboard lost what it held");
            // The question goes to Clipboard and not to the rig: a loan on record isn't tied to
            // one rig and could reach into the next case.
            passed &= expect(!Clipboard::isLent(), "a loan was left on record");
            // A write that didn't take and contents too large to remember end in the same outcome.
            passed &= expect(rig.outcomes() == std::vector { Outcome::clipboardFull() }, describe(rig.outcomes()));
            // Should the loan check above have failed, this clears the record, so that the failure
            // stays within this case.
            Clipboard::takeBack(pasteboard);
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 貼る道がデスクトップで選ばれる。クリップボードを貸せない Wayland "
              "では打ち、貸したテキストをデスクトップが認めないときも打つ（前の中身は決して貼らない）。打てない文字が"
              "あれば何も送らず、理由を履歴と知らせに出す。X11 では今までどおり";
        checks.add(name, [&] {
            // One row: how the desktop behaves, and what must come of it. `typed` is compared only
            // where `pastes` is false, so the empty text in the "loan confirmed" row isn't a claim
            // about what was typed.
            struct Case {
                const char* what;
                PasteWay way;
                // The desktop keeps its contents whatever is written.
                bool ignoresWrites;
                std::string text;
                bool lends;
                // What the key-downs spell; the paste key where it is pressed.
                std::string typed;
                bool pastes;
                Outcome outcome;
            };
            // Stands for any character the keyboard can't make; the rig's poster is told below to
            // refuse it.
            const std::string snowman = "\u2603";
            const auto pasted = [](const std::string& text) { return TextAction { text, TextAction::Method::paste }; };
            // The same refused write ends differently by way: clipboardElseTyping falls back to
            // typing, so "Hello\nworld" is spelled "Hello⏎world", while clipboard alone gives
            // clipboardFull and sends nothing. The rows with the snowman expect "" and not "Hi ",
            // so the whole text has to be judged before its first character goes out.
            const std::vector<Case> cases = {
                { "no data control", PasteWay::typing, false, "Hello\nworld", false, "Hello⏎world", false,
                    Outcome::did(pasted("Hello\nworld")) },
                { "loan not confirmed", PasteWay::clipboardElseTyping, true, "Hello\nworld", false, "Hello⏎world",
                    false, Outcome::did(pasted("Hello\nworld")) },
                { "loan confirmed", PasteWay::clipboardElseTyping, false, "Hello\nworld", true, "", true,
                    Outcome::did(pasted("Hello\nworld")) },
                { "X11, clipboard refused", PasteWay::clipboard, true, "Hello\nworld", false, "", false,
                    Outcome::clipboardFull() },
                { "no data control, untypeable", PasteWay::typing, false, "Hi " + snowman + "!", false, "", false,
                    Outcome::notTyped(snowman) },
                { "loan not confirmed, untypeable", PasteWay::clipboardElseTyping, true, "Hi " + snowman + "!", false,
                    "", false, Outcome::notTyped(snowman) },
            };
            bool passed = true;
            for (const Case& c : cases) {
                const std::string what = std::string(c.what) + ": ";
                MemoryPasteboard pasteboard;
                pasteboard.write({ { { std::string(Pasteboard::plainTextType), "kept" } } });
                Rig rig({ EngineRig::sample(Gesture::tap(3), pasted(c.text)) }, true, {});
                // Chosen before the tap, because the tap already takes the first step of the
                // paste.
                rig.engine->runner().setPasteWay(c.way);
                // Events without text, such as Return or the paste key, always pass; only an event
                // whose text holds the snowman is refused.
                rig.poster->makes = [&snowman](const KeySender::Posted& event) {
                    return !event.text || event.text->find(snowman) == std::string::npos;
                };
                pasteboard.ignoresWrites = c.ignoresWrites;
                rig.log->pasteboard = &pasteboard;
                rig.tap(3);
                rig.advance(2);
                rig.log->pasteboard = nullptr;
                // Holds when exactly one side is true: an empty list where no loan is expected, or
                // a filled one where it is.
                passed
                    &= expect(rig.log->lent.empty() != c.lends, what + "lent " + std::to_string(rig.log->lent.size()));
                if (c.pastes)
                    passed &= expect(rig.log->posted == paste, what + "posted " + EngineRig::describe(rig.log->posted));
                else
                    passed &= expect(rig.typed() == c.typed, what + "typed \"" + rig.typed() + "\"");
                // In the row that lends, this shows that the old contents came back within the 2
                // s; in the rows that ignore writes, that they never went away.
                passed &= expect(pasteboard.plainText() == "kept", what + "the clipboard lost what it held");
                passed &= expect(!Clipboard::isLent(), what + "a loan was left on record");
                passed &= expect(rig.outcomes() == std::vector { c.outcome }, what + describe(rig.outcomes()));
                passed &= expect(rig.remaining() == 0, what + "steps remain");
                // Only the two rows with the snowman get here. The history must name the character
                // that stopped the text, and the notice must carry the same words as its title.
                if (c.outcome.as<Outcome::NotTyped>()) {
                    const std::string said = c.outcome.text();
                    passed &= expect(said.find(snowman) != std::string::npos
                            && said == InterfaceLanguage::shared().text(TextKey::resultPasteNotTyped, { snowman }),
                        what + "the history says \"" + said + "\"");
                    // The failure message is put together even when the check holds, so it has to
                    // ask for an empty list itself before it calls back().
                    passed &= expect(!rig.log->notices.empty() && rig.log->notices.back().title == said,
                        what + "the notice says \"" + (rig.log->notices.empty() ? "" : rig.log->notices.back().title)
                            + "\"");
                }
            }
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 続けて 2 回貼っても、クリップボードを戻すのは最後の 1 回（1 回目の戻しは取り消す）";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.paste }, true, {});
            rig.tap(3);
            // The second tap comes 0.13 s after the first: its paste key is out, but its return of
            // the clipboard, due after 0.53 s at the earliest, is still waiting.
            rig.advance(0.13);
            rig.tap(3);
            rig.advance(0.03);
            passed &= expect(rig.log->lent.size() == 2, "lent " + std::to_string(rig.log->lent.size()) + " texts");
            passed
                &= expect(rig.log->posted.size() == 2 * paste.size(), "posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.log->takenBack == 0, "taken back early");
            // Now 0.86 s have passed since the first tap and 0.73 s since the second, so both
            // returns would be over. A count of 1 therefore means that the first was cancelled,
            // not that it is still to come.
            rig.advance(0.7);
            passed &= expect(rig.log->takenBack == 1, "taken back " + std::to_string(rig.log->takenBack) + " times");
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 貼ったあと、戻す前に終了するときは、その場でクリップボードを戻す（あとからもう一度は戻さない）";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.paste }, true, {});
            rig.tap(3);
            rig.advance(0.03);
            // At 0.03 s the paste key is out and the return still waits. Stopping must carry it
            // out at once, or the user's own contents would be lost with the program; the 5 s
            // after it show that the waiting return was dropped.
            rig.engine->stop();
            passed &= expect(rig.log->takenBack == 1, "not taken back at the stop");
            rig.advance(5);
            passed &= expect(rig.log->takenBack == 1, "taken back " + std::to_string(rig.log->takenBack) + " times");
            return passed;
        });
    }
    {
        const std::string name = "アプリ: 貼る前（⌘V の前）に一時停止したら、⌘V を送らず、クリップボードをすぐ戻す";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.paste }, true, {});
            rig.tap(3);
            // No time passes between the tap and the pause, so it falls after the loan and before
            // the paste key. That is why one loan and one return are expected, but no key.
            rig.engine->setPaused(true);
            rig.advance(2);
            passed &= expect(rig.log->posted.empty(), "posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.log->lent.size() == 1, "lent " + std::to_string(rig.log->lent.size()));
            passed &= expect(rig.log->takenBack == 1, "taken back " + std::to_string(rig.log->takenBack) + " times");
            passed &= expect(
                rig.outcomes() == std::vector { Outcome::stopped(HoldEnd::paused) }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: テキストを打つ割り当ては、1 文字ずつ間を空けて送る（改行は Return "
                                 "キー）。貼る道具（クリップボード）は使わない";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.typing }, true, {});
            rig.tap(3);
            // The first character leaves within the tap, the others after pauses. The cases that
            // interrupt typing rely on this: "a" is out and "b" is not.
            passed &= expect(rig.typed() == "a", "typed at once \"" + rig.typed() + "\"");
            rig.advance(1);
            passed &= expect(rig.typed() == "ab⏎cd", "typed \"" + rig.typed() + "\"");
            passed &= expect(rig.log->lent.empty() && rig.log->takenBack == 0, "the clipboard was used");
            // Characters travel as events with text, so the events without any are the keys
            // pressed as such. Here that must be one press and one release of Return, in this
            // order.
            std::vector<int> textless;
            for (const Posted& event : rig.log->posted) {
                if (!event.text)
                    textless.push_back(event.key);
            }
            const std::vector<int> returnKey = { EngineRig::expected(Shortcut("return")).front().key,
                EngineRig::expected(Shortcut("return")).back().key };
            passed &= expect(textless == returnKey, "events without text " + EngineRig::describe(rig.log->posted));
            passed
                &= expect(rig.log->posted.size() == 10, "posted " + std::to_string(rig.log->posted.size()) + " events");
            passed &= expect(rig.remaining() == 0, "steps remain");
            passed &= expect(rig.outcomes() == std::vector { Outcome::did(s.typing.action) }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 打っている途中で前面のアプリが替わったら、残りを送らない（履歴に「途中で止めた」）";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.typing }, true, {});
            rig.tap(3);
            // Changed after the "a" has gone out, so what stops the typing is the look at the
            // front app before a later character.
            rig.front = "com.example.other";
            rig.advance(1);
            passed &= expect(rig.typed() == "a", "typed \"" + rig.typed() + "\"");
            passed &= expect(rig.remaining() == 0, "steps remain");
            passed &= expect(
                rig.outcomes() == std::vector { Outcome::stopped(HoldEnd::appChanged) }, describe(rig.outcomes()));
            const std::string app = text(TextKey::holdEndApp);
            // The reason is put into the sentence as an argument; finding it there shows that the
            // wording has a place for it.
            const std::string stopped = InterfaceLanguage::shared().text(TextKey::resultStopped, { app });
            passed &= expect(stopped.find(app) != std::string::npos, "\"" + stopped + "\"");
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: "
              "打っている途中に別のジェスチャーをしても、何も割り込ませない（「前の操作の途中」）。一時"
              "停止で残りをやめ、再開後は今までどおり";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.typing, s.key }, true, {});
            rig.tap(3);
            rig.tap(4);
            // Kept before the pause, since the log goes on growing. At this point the second tap
            // must have added nothing to the "a".
            const std::string typed = rig.typed();
            // The newest entry stands first in recent(). The list may be empty if nothing was
            // recorded, and front() must not be called then.
            const std::optional<Outcome> newest
                = rig.engine->recent().empty() ? std::nullopt : std::optional(rig.engine->recent().front().outcome);
            rig.engine->setPaused(true);
            rig.advance(1);
            rig.engine->setPaused(false);
            rig.tap(4);
            passed &= expect(typed == "a", "typed while busy \"" + typed + "\"");
            passed &= expect(newest == Outcome::busy(), "newest " + (newest ? newest->debugText() : "none"));
            // The shortcut sent after the pause may add to what typed() spells, so only the start
            // and the absence of "b" are tested, not the whole text.
            const std::string now = rig.typed();
            passed &= expect(now.starts_with("a") && now.find('b') == std::string::npos, "typed \"" + now + "\"");
            // Oldest first, by the time of the tap: the typing keeps its first place although it
            // was stopped only after the second tap had been turned away as busy.
            const std::vector<Outcome> wanted
                = { Outcome::stopped(HoldEnd::paused), Outcome::busy(), Outcome::sent(*s.key.action.get<Shortcut>()) };
            passed &= expect(rig.outcomes() == wanted, describe(rig.outcomes()));
            const Events w = EngineRig::expected(command("w"));
            const Events& posted = rig.log->posted;
            // The sizes are tested first, so the indexes behind them are never reached on a log or
            // an expectation that is too short.
            passed
                &= expect(posted.size() >= 2 && w.size() == 2 && posted[posted.size() - 2].modifiers == w[0].modifiers
                        && posted.back().modifiers == w[1].modifiers,
                    "last events " + EngineRig::describe(posted));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: 途中で割り当てが消えたら、残りを送らない";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.typing }, true, {});
            rig.tap(3);
            // Replaces the settings while the typing is under way. The text was known when it
            // began, yet the rest must not be sent once its assignment is gone.
            EngineRig::useSettings(*rig.engine, EngineRig::settingsWith({}));
            rig.advance(1);
            passed &= expect(rig.typed() == "a", "typed \"" + rig.typed() + "\"");
            passed &= expect(rig.outcomes() == std::vector { Outcome::stopped(HoldEnd::assignmentChanged) },
                describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: 途中でスリープやロックに入ったら、残りを送らない";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.typing }, true, {});
            rig.tap(3);
            // Handed straight to the engine, in the form in which TouchSource reports it. The run
            // ends as touchesUnknown, the same reason whatever the fingers were doing.
            rig.engine->handle(TouchSource::Event::makePower("will sleep"));
            rig.advance(1);
            passed &= expect(rig.typed() == "a", "typed \"" + rig.typed() + "\"");
            passed &= expect(
                rig.outcomes() == std::vector { Outcome::stopped(HoldEnd::touchesUnknown) }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: キーの連続は、順に送り、書いた待ちのぶん待つ。途中で前面のアプリが替わっても続ける";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.sequence }, true, {});
            rig.tap(3);
            // A copy and not a reference, because the log grows with each step and the stages are
            // compared with one another below.
            const Events p0 = rig.log->posted;
            rig.advance(0.03);
            const Events p1 = rig.log->posted;
            rig.front = "com.example.other";
            // 0.33 s since the tap, still inside the 0.4 s wait, so nothing new may be posted, but
            // a step must be left. The next 0.2 s lead to 0.53 s and past its end.
            rig.advance(0.3);
            const Events p2 = rig.log->posted;
            const std::size_t left = rig.remaining();
            rig.advance(0.2);
            const Events c = EngineRig::expected(command("c"));
            passed &= expect(p0 == c, "first " + EngineRig::describe(p0));
            passed
                &= expect(p1 == joined({ c, EngineRig::expected(command("tab")) }), "then " + EngineRig::describe(p1));
            passed &= expect(p2 == p1, "during the wait " + EngineRig::describe(p2));
            passed &= expect(left > 0, "no steps left during the wait");
            passed &= expect(rig.log->posted == joined({ p1, EngineRig::expected(command("v")) }),
                "at the end " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.remaining() == 0, "steps remain");
            passed
                &= expect(rig.outcomes() == std::vector { Outcome::did(s.sequence.action) }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: キーの連続の途中で Quorlin のウィンドウが前に来たら、残りを送らない";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.sequence }, true, {});
            rig.tap(3);
            rig.advance(0.03);
            // Unlike a change to some other app, which a sequence outlives, Quorlin's own window
            // ends it. The full second goes well past the 0.4 s wait, so the third key would have
            // been seen.
            rig.front = EngineRig::ownApp;
            rig.advance(1);
            passed &= expect(
                rig.log->posted == joined({ EngineRig::expected(command("c")), EngineRig::expected(command("tab")) }),
                "posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(
                rig.outcomes() == std::vector { Outcome::stopped(HoldEnd::appChanged) }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: キーの連続の途中に送れないキーがあれば、そこでやめて履歴に出す";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.broken }, true, {});
            rig.tap(3);
            rig.advance(1);
            // What was sent before the bad key stays sent; the run ends with the one outcome that
            // names the key, not with did() for the part that worked.
            passed &= expect(
                rig.log->posted == EngineRig::expected(command("c")), "posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.remaining() == 0, "steps remain");
            passed &= expect(rig.outcomes() == std::vector { Outcome::unknownKey("☃") }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: "
              "開く割り当ては、頼むことを 1 回だけ「開く」所に渡し、キーは送らない。開かなかったときは"
              "理由を履歴に出す";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.app, s.link, s.file, s.pinchShortcut }, true, {});
            rig.tap(3);
            rig.tap(4);
            rig.tap(5);
            // Changed between two taps with five fingers, so the same request is answered once
            // with an opened thing and once with a refusal. Both must be asked for, and each gets
            // its own entry.
            rig.log->openAnswer = OpenResult::refused(OpenRefusal::fileKind);
            rig.tap(5);
            // The file path is expected with its "~" still in it: the engine passes it on as
            // written. The link is read back from the sample, so the request is compared with the
            // form in which the action holds it.
            const std::vector<OpenRequest> wanted
                = { OpenRequest::app("com.apple.Notes"), OpenRequest::link(s.link.action.get<LinkTarget>()->url),
                      OpenRequest::file("~/Documents/a.pdf"), OpenRequest::file("~/Documents/a.pdf") };
            passed &= expect(rig.log->asked == wanted, std::to_string(rig.log->asked.size()) + " requests");
            passed &= expect(rig.log->posted.empty(), "posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.log->lent.empty(), "lent");
            const std::vector<Outcome> outcomes = { Outcome::opened("Thing"), Outcome::opened("Thing"),
                Outcome::opened("Thing"), Outcome::notOpened(OpenRefusal::fileKind) };
            passed &= expect(rig.outcomes() == outcomes, describe(rig.outcomes()));
            const std::string why = text(TextKey::whyFileKind);
            const std::string notOpened = InterfaceLanguage::shared().text(TextKey::resultNotOpened, { why });
            passed &= expect(notOpened.find(why) != std::string::npos, "\"" + notOpened + "\"");
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 起動に失敗した開く割り当ては「開かなかった（失敗）」と履歴に出し、「開いた」とは出さない";
        checks.add(name, [&] {
            bool passed = true;
            RecordingAppLauncher launcher;
            launcher.apps = { { "com.apple.Notes", "Notes" } };
            // A start that fails is still recorded by the launcher, which is why three starts are
            // expected below while only the last one counts as opened.
            launcher.startsSucceed = false;
            const LinuxFileSystem files;
            Opener opener(launcher, files, "/nonexistent-home");
            Rig rig({ s.app, s.link }, true, {});
            // Puts a real Opener behind the rig in place of its fixed answer, so the refusal comes
            // from the failed start itself. The opener is borrowed and is let go again after the
            // last tap.
            rig.log->opener = &opener;
            rig.tap(3);
            rig.tap(4);
            launcher.startsSucceed = true;
            rig.tap(3);
            rig.log->opener = nullptr;
            const std::vector<std::string> started
                = { "app com.apple.Notes", "link https://www.example.com/x", "app com.apple.Notes" };
            passed &= expect(launcher.started == started, std::to_string(launcher.started.size()) + " starts");
            // The name in the last outcome is "Notes", taken from the launcher's list of apps, not
            // the identifier that the assignment holds.
            const std::vector<Outcome> outcomes = { Outcome::notOpened(OpenRefusal::failed),
                Outcome::notOpened(OpenRefusal::failed), Outcome::opened("Notes") };
            passed &= expect(rig.outcomes() == outcomes, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: ショートカットを実行する割り当ては、名前を渡して「実行した」と履歴に出す";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.shortcut }, true, {});
            // The answer is the same kind that makes an app "opened"; for a shortcut the engine
            // must turn it into ran(), so the wording follows the action and not the answer.
            rig.log->openAnswer = OpenResult::opened("Start Focus");
            rig.tap(3);
            passed &= expect(rig.log->asked == std::vector { OpenRequest::shortcut("Start Focus") },
                std::to_string(rig.log->asked.size()) + " requests");
            passed &= expect(rig.outcomes() == std::vector { Outcome::ran("Start Focus") }, describe(rig.outcomes()));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: Quorlin のウィンドウが前のとき・一時停止中は、キー以外の割り当ても何もしない";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig({ s.app }, true, {});
            rig.front = EngineRig::ownApp;
            rig.tap(3);
            // Another app must be in front again before the pause, or the second tap could be
            // turned away because of Quorlin's window and would say nothing about the pause.
            rig.front = "com.example.editor";
            rig.engine->setPaused(true);
            rig.tap(3);
            passed &= expect(rig.log->asked.empty(), std::to_string(rig.log->asked.size()) + " requests");
            passed &= expect(
                rig.outcomes() == std::vector { Outcome::ownWindow(), Outcome::paused() }, describe(rig.outcomes()));
            return passed;
        });
    }
    return checks.take();
}

// Joins the approval cases and the carry-over cases, in this order, into one list of results.
CheckResults approvalChecks()
{
    CheckList checks;
    checks.append(approvalRigChecks());
    checks.append(carryOverChecks());
    return checks.take();
}

// The text checks are handed in by the caller and called without a test, so the function must not
// be empty: calling an empty std::function throws.
CheckResults groupChecks(const std::function<CheckResults()>& groupTextChecks)
{
    CheckList checks;
    checks.append(groupRigChecks());
    checks.append(groupTextChecks());
    return checks.take();
}

// Runs the groups of checks in a fixed order, with the window's text checks supplied by the
// caller.
CheckResults run(const WindowTextChecks& windowTexts)
{
    CheckList checks;
    checks.append(runnerChecks());
    checks.append(approvalChecks());
    checks.append(groupChecks(windowTexts.groups));
    checks.append(ClipboardCheck::run());
    checks.append(openPlaceChecks());
    checks.append(windowTexts.confirmations());
    CheckResults results = checks.take();
    // Done after everything has been collected, so the results that come from other checks get the
    // prefix as well, once each.
    for (CheckResult& result : results)
        result.name = "すること: " + result.name;
    return results;
}

} // namespace quorlin::ActionRunCheck
