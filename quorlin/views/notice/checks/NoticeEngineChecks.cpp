// The notice checks that drive the real engine: when a notice shows and what
// it holds, and when the tap and the sound are given.
#include "quorlin/views/notice/checks/NoticeCheckRig.hpp"

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "quorlin/engine/NoticeGiver.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

#include <cctype>
#include <chrono>
#include <set>

#include <algorithm>
#include <string>
#include <vector>

namespace quorlin::NoticeCheck {

namespace {

using Outcome = Engine::Outcome;

// Looks the words up in the language in force at the call, so the cases compare with the program's
// own table and hold whatever language is chosen.
std::string text(TextKey key)
{
    return InterfaceLanguage::shared().text(key);
}
std::string text(TextKey key, FormatArgument argument)
{
    return InterfaceLanguage::shared().text(key, { std::move(argument) });
}

// For cases that only ask whether an outcome occurred. Where order and number matter, the whole
// list is compared.
bool has(const std::vector<Outcome>& list, const Outcome& outcome)
{
    return std::find(list.begin(), list.end(), outcome) != list.end();
}

// Keeps the order in which the notices were recorded, so a comparison with a list also tests their
// order and number.
std::vector<std::string> titles(const Log& log)
{
    std::vector<std::string> list;
    for (const Notice& notice : log.notices)
        list.push_back(notice.title);
    return list;
}

Assignment sample(Gesture gesture, AssignmentAction action, std::string note = {})
{
    Assignment assignment = EngineRig::sample(std::move(gesture), std::move(action));
    assignment.note = std::move(note);
    return assignment;
}

// A key name with an empty modifier list, as the hold cases press it. It lives at file scope, so
// the lambdas can use it without capturing it.
const Shortcut leftOption("leftoption", {});

// Typing goes out piece by piece over pretend time, so right after the tap the text is still
// unfinished. The cases use that gap to send another gesture, change the application or enter try
// mode.
Assignment typing()
{
    return sample(Gesture::tap(5), TextAction { "ab\ncd", TextAction::Method::type });
}

// Every sample of every kind fires once, and each takes effect.
void sweep(Rig& rig)
{
    // Three single taps, three swipes and two double taps make the eight gestures of everyKind, in
    // its order. The 2 s after each let a text or a key sequence finish, since a gesture during a
    // run is answered with busy and would spoil the count.
    for (int fingers : { 3, 4, 5 }) {
        rig.tap(fingers);
        rig.wait(2);
    }
    for (int fingers : { 3, 4, 5 }) {
        rig.swipe(fingers);
        rig.wait(2);
    }
    // The two taps follow each other with no wait, because only then do they make a double tap.
    // The same finger counts also have a single tap assigned, so the engine has to tell the two
    // apart.
    for (int fingers : { 3, 4 }) {
        rig.tap(fingers);
        rig.tap(fingers);
        rig.wait(2);
    }
}

// Unlike rest alone this ends the touch, so two calls in a row are two separate holds.
void holdFive(Rig& rig, double seconds)
{
    rig.rest(5, seconds);
    rig.lift();
}

} // namespace

CheckResults feedbackChecks()
{
    CheckList checks;
    // The expected counts follow the list, so a kind added to everyKind without a gesture in the
    // sweep makes these cases fail.
    const int kinds = static_cast<int>(everyKind().size());

    checks.add("何も設定していなければ、震わせず、鳴らさない（画面の表示だけ）", [&]() -> bool {
        // The three switches are the notice, the tap and the sound, in that order. Notices are
        // counted too, which shows that the gestures did take effect and the zeros do not come
        // from a sweep that missed.
        Rig rig(everyKind(), Feedback(true, false, false));
        sweep(rig);
        return expectEqual("taps", 0, rig.log->taps) & expectEqual("sounds", 0, rig.log->sounds)
            & expectEqual("notices", kinds, static_cast<int>(rig.log->notices.size()));
    });

    checks.add("オンにすると、効いたジェスチャー 1 回につき 1 回ずつ震わせて鳴らす。触覚と音は別々に切り替わる",
        [&]() -> bool {
            // A has both switches on, B only the tap and C only the sound. A fresh rig for each
            // keeps the logs apart, and the zeros in B and C show that neither switch carries the
            // other along.
            Rig a(everyKind(), Feedback(false, true, true));
            sweep(a);
            Rig b(everyKind(), Feedback(false, true, false));
            sweep(b);
            Rig c(everyKind(), Feedback(false, false, true));
            sweep(c);
            return expectEqual("A taps", kinds, a.log->taps) & expectEqual("A sounds", kinds, a.log->sounds)
                & expect(a.log->notices.empty(), "A showed notices") & expectEqual("B taps", kinds, b.log->taps)
                & expectEqual("B sounds", 0, b.log->sounds) & expectEqual("C taps", 0, c.log->taps)
                & expectEqual("C sounds", kinds, c.log->sounds);
        });

    checks.add("送らなかったとき（割り当てなし・スクロール・許可が無い・一時停止中・Quorlin "
               "のウィンドウが前・前の操作の途中・確認待ち）は、震わせず、鳴らさない",
        []() -> bool {
            const Assignment newTab = sample(Gesture::tap(3), newTabKey());
            // One rig goes through the reasons in turn: no assignment, a scroll, no permission,
            // paused, own window in front. Each state is put back before the next is set, so a
            // gesture is held up by one reason at a time.
            Rig a({ newTab, typing() }, Feedback(false, true, true));
            a.tap(4);
            a.swipe(2);
            a.log->allowed = false;
            a.tap(3);
            a.log->allowed = true;
            a.engine->setPaused(true);
            a.tap(3);
            a.engine->setPaused(false);
            a.front = EngineRig::ownApp;
            a.tap(3);
            a.front = "com.example.editor";
            // Read here, before the first gesture that works, so that the zeros belong to the
            // refused ones alone.
            const int taps = a.log->taps;
            const int sounds = a.log->sounds;
            // The five-finger tap starts the typing and is answered with one tap and one sound.
            // The three-finger tap lands in the middle of it and must add nothing, so the totals
            // end at 1.
            a.tap(5);
            a.tap(3);
            a.wait(2);

            // With approveAll off the assignment still needs a yes, so the outcome is a question
            // and not a run.
            Rig b({ typing() }, Feedback(false, true, true), false);
            b.tap(5);
            return expectEqual("taps before the run", 0, taps) & expectEqual("sounds before the run", 0, sounds)
                & expectEqual("A taps", 1, a.log->taps) & expectEqual("A sounds", 1, a.log->sounds)
                & expect(has(a.outcomes(), Outcome::busy()), "A has no busy outcome")
                & expectEqual("B taps", 0, b.log->taps) & expectEqual("B sounds", 0, b.log->sounds)
                & expect(b.outcomes() == std::vector<Outcome> { Outcome::needsOK() }, "B's outcomes are not [needsOK]");
        });

    checks.add("「触れている間」は、押し始めに 1 "
               "回だけ（置いている間も、離したときも、もう一度は出さない）。試しモードでも、見分けたときに 1 回",
        []() -> bool {
            Rig rig({ sample(Gesture::hold(5), leftOption) }, Feedback(false, true, true));
            // Resting for 2 s covers the start of the hold, the time held and the lift, of which
            // only the start may be felt and heard.
            holdFive(rig, 2);
            const int taps = rig.log->taps;
            const int sounds = rig.log->sounds;
            // The second hold is only recognised and presses nothing. Taps and sounds rise from 1
            // to 2 while the key-downs stay at 1.
            rig.engine->setTrying(true);
            holdFive(rig, 2);
            return expectEqual("taps after the real hold", 1, taps)
                & expectEqual("sounds after the real hold", 1, sounds) & expectEqual("taps", 2, rig.log->taps)
                & expectEqual("sounds", 2, rig.log->sounds) & expectEqual("key-downs", 1, rig.keyDowns());
        });
    return checks.take();
}

CheckResults onScreenChecks()
{
    CheckList checks;
    const Feedback noticeOnly(true, false, false);
    const Assignment newTab = sample(Gesture::tap(3), newTabKey(), "New Tab");
    const Assignment signOff
        = sample(Gesture::tap(4), TextAction { sampleText, TextAction::Method::paste }, "Sign-off");
    const Assignment link = sample(Gesture::tap(3), LinkTarget { "https://www.example.com/x" });
    const Assignment talk = sample(Gesture::hold(5), leftOption, "Talk");

    checks.add("割り当てのあるジェスチャーで 1 "
               "回出す（送ったキー・割り当ての名前・ジェスチャーとアプリ）。割り当ての無いジェスチャーとスクロールでは"
               "出さない",
        [&]() -> bool {
            // Three gestures, one notice: the unassigned tap leaves only an outcome behind, and
            // the two-finger swipe is a scroll.
            Rig rig({ newTab }, noticeOnly);
            rig.tap(3);
            rig.tap(4);
            rig.swipe(2);
            // Stops here on a wrong count, since front() on an empty list is undefined.
            if (!expectEqual("notices", std::size_t { 1 }, rig.log->notices.size()))
                return false;
            const Notice& notice = rig.log->notices.front();
            // The title is the key sent, the name is the assignment's note in quotation marks, and
            // the detail joins the gesture and the application with the list dot, ending in
            // Editor.
            return expectEqual("title", label(newTabKey()), notice.title)
                & expectEqual("name", text(TextKey::quoted, "New Tab"), notice.name)
                & expect(notice.tone == Notice::Tone::done, "the tone is not done")
                & expect(notice.gesture == Gesture::tap(3), "the gesture is not a three-finger tap")
                & expectEqual("detail", text(TextKey::gestureTap, 3) + text(TextKey::listDot) + "Editor", notice.detail)
                & expect(has(rig.outcomes(), Outcome::noAssignment()), "no noAssignment outcome");
        });

    checks.add("設定がオフなら出さない（キーは今までどおり送る）。試しモードでは、設定がオフでも出す", [&]() -> bool {
        Rig rig({ newTab }, Feedback(false, false, false));
        rig.tap(3);
        // Taken between the two taps, because the log keeps adding up. The first tap must leave 0
        // notices and one key-down, the second one notice and no further key-down.
        const std::size_t before = rig.log->notices.size();
        rig.engine->setTrying(true);
        rig.tap(3);
        // & binds tighter than &&, so the three comparisons run first and front() is read only
        // when the count of notices was right.
        return expectEqual("notices with the setting off", std::size_t { 0 }, before)
            & expectEqual("key-downs", 1, rig.keyDowns())
            & expectEqual("notices", std::size_t { 1 }, rig.log->notices.size())
            && expect(rig.log->notices.front().tone == Notice::Tone::tried, "the try-mode notice is not tried");
    });

    checks.add("送らなかったときは、その理由を出す（許可が無い・前の操作の途中・開かなかった）。確かめのダイアログを出"
               "すとき（確認待ち）は、表示を重ねない",
        [&]() -> bool {
            Rig a({ newTab, typing() }, noticeOnly);
            // Three taps give three titles: no permission, then the text being sent, then busy
            // because the third tap falls into the typing. The wait lets the typing run out.
            a.log->allowed = false;
            a.tap(3);
            a.log->allowed = true;
            a.tap(5);
            a.tap(3);
            a.wait(2);
            // Nothing is approved in this rig, so the tap leads to a question. A notice at the
            // same moment would lie with the dialog, hence none is expected.
            Rig b({ signOff }, noticeOnly, false);
            b.tap(4);
            Rig c({ link }, noticeOnly);
            // The recording double answers the request to open with a refusal. The title must
            // carry the reason inside the sentence that nothing was opened.
            c.log->openAnswer = OpenResult::refused(OpenRefusal::linkKind);
            c.tap(3);

            std::vector<std::string> seen = titles(*a.log);
            // A's three titles come first and C's one after them, which is the order of the
            // expected list of four.
            for (const std::string& title : titles(*c.log))
                seen.push_back(title);
            const std::vector<std::string> expected { text(TextKey::resultNoPermission), text(TextKey::resultSentText),
                text(TextKey::resultBusy), text(TextKey::resultNotOpened, text(TextKey::whyLinkKind)) };
            std::vector<Notice::Tone> tones;
            for (const Notice& notice : a.log->notices)
                tones.push_back(notice.tone);
            return expectEqual("titles", expected, seen)
                & expect(tones == std::vector { Notice::Tone::notDone, Notice::Tone::done, Notice::Tone::notDone },
                    "A's tones")
                & expect(!c.log->notices.empty() && c.log->notices.front().tone == Notice::Tone::notDone, "C's tone")
                & expect(b.log->notices.empty(), "B showed a notice")
                & expect(b.log->questions.size() == 1 && b.log->questions.front() == signOff, "B's questions")
                & expect(b.outcomes() == std::vector<Outcome> { Outcome::needsOK() }, "B's outcomes");
        });

    checks.add(
        "テキストの中身は、表示にも履歴にも出さない（送ったときも、試しモードでも）。出すのは種類と割り当ての名前",
        [&]() -> bool {
            Rig rig({ signOff, typing() }, noticeOnly);
            // The four gestures fix the indexes used below: 0 is the paste, 1 the typing, 2 the
            // paste in try mode and 3 the typing in try mode. The waits let each real run end, so
            // that the next tap is not answered with busy.
            rig.tap(4);
            rig.wait(2);
            rig.tap(5);
            rig.wait(2);
            rig.engine->setTrying(true);
            rig.tap(4);
            rig.tap(5);
            // Collects what a person could read, the notices as well as the history, into one
            // string, so a single search covers both places.
            std::string words;
            for (const Notice& notice : rig.log->notices)
                words += notice.summary() + "\n";
            for (const Outcome& outcome : rig.outcomes())
                words += "\n" + outcome.text();
            if (!expectEqual("notices", std::size_t { 4 }, rig.log->notices.size()))
                return false;
            bool clean = true;
            // Parts of both lines of each text: the pasted one gives the first two, the typed one
            // the last two. A leak of just one line is therefore found as well.
            for (const char* secret : { "m1ldew", "second line", "ab", "cd" })
                clean &= expect(words.find(secret) == std::string::npos, std::string("the words show ") + secret);
            const std::string name = text(TextKey::quoted, "Sign-off");
            return clean & expectEqual("first name", name, rig.log->notices[0].name)
                & expectEqual("try-mode name", name, rig.log->notices[2].name)
                & expectEqual("try-mode title", text(TextKey::noticeTry, text(TextKey::noticeNotTyped)),
                    rig.log->notices[2].title);
        });

    checks.add("試しモードでは、割り当ての無いジェスチャーも「割り当てなし」と出す（2 本指のスクロールは出さない）",
        [&]() -> bool {
            Rig rig({ newTab }, noticeOnly);
            // Three gestures without an assignment, of which the two-finger swipe is a scroll and
            // must stay silent even here. That leaves two equal titles.
            rig.engine->setTrying(true);
            rig.tap(4);
            rig.swipe(2);
            rig.swipe(3);
            const std::string title = text(TextKey::noticeTry, text(TextKey::resultNoAssignment));
            bool rest = expectEqual("titles", std::vector { title, title }, titles(*rig.log));
            // The indexes are read only when there are two notices. The count itself was already
            // judged by the comparison of titles.
            if (rig.log->notices.size() == 2) {
                rest &= expect(rig.log->notices[0].gesture == Gesture::tap(4)
                        && rig.log->notices[1].gesture == Gesture::swipe(3, SwipeDirection::right),
                    "the gestures");
            }
            for (const Notice& notice : rig.log->notices)
                rest
                    &= expect(notice.tone == Notice::Tone::tried && notice.name.empty(), "a notice not tried or named");
            return rest;
        });

    checks.add("途中で止めたとき（打っている間にアプリが替わった）は、もう一度出して理由を言う。設定がオフなら出さない"
               "。スリープやロックで止めたときも出さない（履歴には残る）",
        [&]() -> bool {
            // The application changes while the text is half typed. A shows the text being sent
            // and then the stop with its reason, B has the notices off and keeps only the outcome.
            Rig a({ typing() }, noticeOnly);
            a.tap(5);
            a.front = "com.example.other";
            a.wait(1);
            Rig b({ typing() }, Feedback(false, false, false));
            b.tap(5);
            b.front = "com.example.other";
            b.wait(1);
            Rig c({ typing() }, noticeOnly);
            c.tap(5);
            // The sleep event ends the run too, but only the first notice may remain. The outcome
            // carries touchesUnknown as its reason, so the history still tells why the text broke
            // off.
            c.engine->handle(TouchSource::Event::makePower("will sleep"));
            c.wait(1);
            // The second title nests two texts: the reason, that the application changed, goes
            // into the sentence for a stopped run.
            const std::vector<std::string> expected { text(TextKey::resultSentText),
                text(TextKey::resultStopped, text(TextKey::holdEndApp)) };
            return expectEqual("A's titles", expected, titles(*a.log))
                & expect(
                    !a.log->notices.empty() && a.log->notices.back().tone == Notice::Tone::notDone, "A's last tone")
                & expect(b.log->notices.empty(), "B showed a notice")
                & expect(b.outcomes() == std::vector { Outcome::stopped(HoldEnd::appChanged) }, "B's outcomes")
                & expectEqual("C's notices", std::size_t { 1 }, c.log->notices.size())
                & expect(c.outcomes() == std::vector { Outcome::stopped(HoldEnd::touchesUnknown) }, "C's outcomes");
        });

    checks.add("「触れている間」は、押し始めに 1 "
               "回出す。指を離したときは出さず、指を置いたまま離したとき（アプリが替わった）は理由を出す",
        [&]() -> bool {
            Rig rig({ talk }, noticeOnly);
            rig.rest(5, 0.6);
            // A copy, not a reference, since the log grows with the second hold.
            const std::vector<Notice> first = rig.log->notices;
            rig.lift();
            const std::size_t afterLift = rig.log->notices.size();
            rig.rest(5, 0.6);
            // The first hold was lifted and stays at one notice. The second starts with another,
            // and the change of application while the fingers still rest adds a third. The engine
            // is told through frontAppChanged, because no frame follows that could bring the news.
            rig.front = EngineRig::ownApp;
            rig.engine->frontAppChanged();
            bool holds = expectEqual("notices while holding", std::size_t { 1 }, first.size());
            if (first.size() == 1) {
                holds &= expectEqual("title", text(TextKey::resultHolding, label(leftOption)), first.front().title)
                    & expectEqual("name", text(TextKey::quoted, "Talk"), first.front().name);
            }
            holds &= expectEqual("notices after the lift", std::size_t { 1 }, afterLift)
                & expectEqual("notices", std::size_t { 3 }, rig.log->notices.size());
            // The third notice is looked at only when there are three, and its title need only
            // contain the reason.
            if (rig.log->notices.size() == 3)
                holds &= expect(rig.log->notices[2].title.find(text(TextKey::holdEndApp)) != std::string::npos,
                    "the third title does not name the application change");
            return holds;
        });
    return checks.take();
}

CheckResults wordingChecks()
{
    CheckList checks;
    const std::string gestureWords = text(TextKey::gestureTap, 3);
    // Makes a history entry by hand, so the wording can be tested without running a gesture. The
    // gesture is a three-finger tap and the application is Editor unless a case names another.
    const auto fired = [](Engine::Outcome outcome, std::string appName = "Editor") {
        return FiredGesture { UUID::random(), std::chrono::system_clock::now(), Gesture::tap(3), std::move(appName),
            std::move(outcome) };
    };
    const auto tryTitle = [](TextKey key, std::string words) { return text(TextKey::noticeTry, text(key, words)); };

    checks.add("試しモードの文は、種類ごとに「何をするはずだったか」と「していない」を言う（キー・連続は送っていない、"
               "開くものは開いていない、ショートカットは実行していない）",
        [&]() -> bool {
            const Shortcut& key = newTabKey();
            const std::string keyWords = label(key);
            struct Row {
                AssignmentAction action;
                std::string expected;
            };
            // The expected words show what is kept of each target: a link gives its host, a file
            // path its last part, an application its display name. The wait in the key sequence
            // leaves no words, so two presses of one key read as the key twice with a space
            // between. Text gives no content at all.
            const Row rows[] = {
                { key, tryTitle(TextKey::noticeNotSent, keyWords) },
                { KeySequence {
                      { KeySequence::Step::press(key), KeySequence::Step::wait(100), KeySequence::Step::press(key) } },
                    tryTitle(TextKey::noticeNotSent, keyWords + " " + keyWords) },
                { TextAction { sampleText, TextAction::Method::paste },
                    text(TextKey::noticeTry, text(TextKey::noticeNotTyped)) },
                { AppTarget { "com.example.notes" },
                    tryTitle(TextKey::noticeNotOpened, appDisplayName("com.example.notes")) },
                { LinkTarget { "https://www.example.com/a/b" }, tryTitle(TextKey::noticeNotOpened, "www.example.com") },
                { FileTarget { "~/Documents/notes.md" }, tryTitle(TextKey::noticeNotOpened, "notes.md") },
                { ShortcutRun { "Start Focus" }, tryTitle(TextKey::noticeNotRun, "Start Focus") },
            };
            // Seven rows must give seven titles. Comparing with the expected words alone would not
            // notice two kinds that read the same.
            std::set<std::string> seen;
            for (const Row& row : rows) {
                const std::string title = notDoneText(row.action);
                if (!expectEqual("title", row.expected, title))
                    return false;
                seen.insert(title);
            }
            return expect(notDoneText(rows[2].action).find("m1ldew") == std::string::npos, "the text shows")
                & expectEqual("different titles", std::size_t { 7 }, seen.size());
        });

    checks.add("表示の組み立て: 題と同じ名前は重ねない・名前は 1 "
               "行にして引用符で囲む・アプリが分からなければジェスチャーだけ・開いたものの名前は題に入っているので割り"
               "当ての名前は添えない",
        [&]() -> bool {
            // Each notice tests one rule: a name equal to the title is dropped, a name on two
            // lines becomes one line in quotes, the application "?" leaves only the gesture in the
            // detail, and an opened thing leaves out the assignment's name because the title
            // already says Notes.
            const Outcome sent = Outcome::sent(newTabKey());
            const Notice same = makeNotice(fired(sent), label(newTabKey()), gestureWords, false);
            const Notice twoLines = makeNotice(fired(sent), "one\ntwo", gestureWords, false);
            const Notice unknownApp = makeNotice(fired(sent, "?"), "", gestureWords, false);
            const Notice opened = makeNotice(fired(Outcome::opened("Notes")), "My notes", gestureWords, false);
            // Joined with &&, so the first wrong text ends the case.
            return expectEqual("name like the title", std::string(), same.name)
                && expectEqual("two-line name", text(TextKey::quoted, ActionWords::oneLine("one\ntwo")), twoLines.name)
                && expect(twoLines.name.find('\n') == std::string::npos, "the name has a line feed")
                && expectEqual("detail without the application", gestureWords, unknownApp.detail)
                && expectEqual("opened name", std::string(), opened.name)
                && expectEqual("opened title", text(TextKey::resultOpened, "Notes"), opened.title)
                && expect(opened.tone == Notice::Tone::done, "the opened notice is not done");
        });

    checks.add("表示の組み立て: "
               "設定ファイルやディスクから来る言葉（割り当ての名前・形やファイルやショートカットの名前・アプリの名前）"
               "は、向きを変える文字や改行を見える印にし、決まった長さで切る。名前は引用符の中に出す（Quorlin "
               "の言葉のふりをさせない）",
        [&]() -> bool {
            std::string huge;
            // Each of the million characters takes three bytes in UTF-8, which gives the 3,000,000
            // reserved.
            huge.reserve(3'000'000);
            for (int i = 0; i < 1'000'000; ++i)
                huge += "あ";
            const Outcome sent = Outcome::sent(newTabKey());
            // A name can read like the program's own words. The quotation marks are what tells it
            // apart from a real result, while the title still names the key sent.
            const Notice five = makeNotice(fired(sent), "(not sent)", gestureWords, false);
            // Control characters are placed in each source of words: the shortcut's name, the
            // application and the gesture. U+202E and U+2066 change the direction of text, U+2028
            // and U+2029 break lines as a plain line feed does.
            const Notice six = makeNotice(
                fired(Outcome::ran("ab\u202Ecd\u2028ef"), "Ap\u202Ep\nx"), "", "shape \u2066x\u2029y", false);
            // Here the opened name, the application, the assignment's name and the gesture words
            // are all a million characters long, so no single field may rely on another being
            // short.
            const Notice seven = makeNotice(fired(Outcome::opened(huge), huge), huge, huge, false);
            const Notice eight = makeNotice(fired(sent), huge, gestureWords, false);
            const std::string summary = six.summary();
            bool clean = true;
            // The summary must hold none of the raw characters. The checks on title and detail
            // then ask for the visible marks, so simply deleting a character would not pass.
            for (const char* raw : { "\u202E", "\u2066", "\u2028", "\u2029", "\n" })
                clean = clean && expect(summary.find(raw) == std::string::npos, "a raw character in the summary");
            const auto contains
                = [](const std::string& in, const char* part) { return in.find(part) != std::string::npos; };
            // Lengths are counted in graphemes, not bytes: a title at the limit of 160 would still
            // be 480 bytes of this character. The title must end in the ellipsis, while the name
            // need only contain it, since a quotation mark closes it.
            return expectEqual("quoted name", text(TextKey::quoted, "(not sent)"), five.name)
                && expect(five.name != "(not sent)", "the name is not quoted")
                && expectEqual("title", label(newTabKey()), five.title) && clean
                && expect(
                    contains(six.title, "⟨U+202E⟩") && contains(six.title, "↩"), "the title's marks: " + six.title)
                && expect(
                    contains(six.detail, "⟨U+2066⟩") && contains(six.detail, "↩"), "the detail's marks: " + six.detail)
                && expect(Unicode::graphemeCount(seven.title) <= 160 && seven.title.ends_with("…"), "the long title")
                && expect(Unicode::graphemeCount(seven.detail) <= 100, "the long detail")
                && expect(Unicode::graphemeCount(eight.name) <= 62 && contains(eight.name, "…"), "the long name");
        });

    checks.add("表示の組み立て: 試しモードの間は、送らなかった理由にも「試し」と付ける", [&]() -> bool {
        // The same outcome is built twice and only the last argument, try mode, differs. With it
        // the reason is wrapped in the words for a trial and the tone is tried, without it the
        // reason stands alone and the tone is notDone.
        const Notice nine = makeNotice(fired(Outcome::macScreen()), "", gestureWords, true);
        const Notice ten = makeNotice(fired(Outcome::macScreen()), "", gestureWords, false);
        const std::string reason = text(TextKey::resultMacScreen, text(TextKey::overlapMissionControl));
        return expectEqual("try-mode title", text(TextKey::noticeTry, reason), nine.title)
            && expect(nine.tone == Notice::Tone::tried, "the try-mode tone") && expectEqual("title", reason, ten.title)
            && expect(ten.tone == Notice::Tone::notDone, "the tone");
    });

    {
        // Each row is held against the engine's rule and against what its
        // feedback step does with every switch on, for a gesture with an
        // assignment outside try mode.
        struct Row {
            Outcome outcome;
            bool shown;
            // One flag covers both the tap and the sound, since the rule gives both or neither
            // when both switches are on.
            bool tapsAndSounds;
        };
        const Shortcut& key = newTabKey();
        const KeySequence oneStep { { KeySequence::Step::press(key) } };
        // Three patterns occur. What took effect or was recognised in a trial is shown and felt, a
        // reason for not acting is shown only, and paused and needsOK give nothing. A hold is felt
        // when it begins, so the row for its end has no tap.
        const Row rows[] = {
            { Outcome::sent(key), true, true },
            { Outcome::holding(key), true, true },
            { Outcome::held(key, 1.0, HoldEnd::timeLimit), true, false },
            { Outcome::paused(), false, false },
            { Outcome::ownWindow(), true, false },
            { Outcome::macScreen(), true, false },
            { Outcome::noPermission(), true, false },
            { Outcome::unknownKey("x"), true, false },
            { Outcome::noAssignment(), true, false },
            { Outcome::unknownShape(std::nullopt, 0), true, false },
            { Outcome::did(oneStep), true, true },
            { Outcome::opened("x"), true, true },
            { Outcome::ran("x"), true, true },
            { Outcome::notOpened(OpenRefusal::failed), true, false },
            { Outcome::clipboardFull(), true, false },
            { Outcome::busy(), true, false },
            { Outcome::needsOK(), false, false },
            { Outcome::stopped(HoldEnd::appChanged), true, false },
            { Outcome::tried(oneStep), true, true },
        };
        const std::string name = "どの結果を画面に出し、どの結果で震わせて鳴らすかの表（震わせて鳴らすのは、送った・押"
                                 "し始めた・開いた・実行"
                                 "した・試しで見分けた、だけ）";
        checks.add(name, [&] {
            // The rig needs no assignments. It lends its log and its settings with all three
            // switches on, and no gesture is made, because the outcomes are handed to the giver
            // directly.
            Rig rig({}, Feedback(true, true, true));
            const NoticeGiver giver(EngineRig::recordingFeedback(rig.log), rig.engine->store());
            bool passed = true;
            for (const Row& row : eachRow(rows)) {
                // The log adds up over the rows, so each row compares with the counts from just
                // before its own call.
                const std::size_t notices = rig.log->notices.size();
                const int taps = rig.log->taps;
                const int sounds = rig.log->sounds;
                giver.give(fired(row.outcome), "", true, false);
                const bool shown = rig.log->notices.size() > notices;
                // Tap and sound must each rise by exactly one. Together with the next line this
                // catches a tap without a sound, which is neither tapped nor silent.
                const bool tapped = rig.log->taps == taps + 1 && rig.log->sounds == sounds + 1;
                const bool silent = rig.log->taps == taps && rig.log->sounds == sounds;
                // Three things must agree for each row: the table, the outcome's own rule and what
                // the giver really did. A change to only one of them fails here.
                const bool agrees = row.outcome.mayShow() == row.shown
                    && row.outcome.tapsAndSounds() == row.tapsAndSounds && shown == row.shown
                    && (row.tapsAndSounds ? tapped : silent);
                // The &= lets the remaining rows run after a mismatch, so one run lists each
                // outcome that disagrees.
                passed &= expect(agrees, row.outcome.debugText() + " disagrees with the engine's feedback rule");
            }
            return passed;
        });
    }
    return checks.take();
}

CheckResults tryModeChecks()
{
    CheckList checks;
    const Feedback noticeOnly(true, false, false);
    const Assignment h = sample(Gesture::hold(5), leftOption);
    const Assignment e = sample(Gesture::tap(3), TextAction { "ab\ncd", TextAction::Method::type });
    const Assignment w = sample(Gesture::tap(4), Shortcut("w", { Modifier::command }));
    const auto tour = [](Rig& rig) { sweep(rig); };
    // One tried outcome for each assignment, in the order of everyKind. It matches a tour only
    // because the sweep makes its gestures in that same order and each leaves exactly one outcome.
    const auto triedAll = [] {
        std::vector<Outcome> list;
        for (const Assignment& assignment : everyKind())
            list.push_back(Outcome::tried(assignment.action));
        return list;
    };

    checks.add("どの種類の割り当て（キー・テキストを貼る／打つ・キーの連続・アプリ／リンク／ファイルを開く・ショートカ"
               "ットの実行）でも、何も送らず、クリップボードに触れず、何も開かない",
        [&]() -> bool {
            // A makes the same gestures outside try mode as a control. Without it, an empty log in
            // B could just mean that the gestures were not recognised.
            Rig a(everyKind(), noticeOnly);
            tour(a);
            Rig b(everyKind(), noticeOnly);
            b.engine->setTrying(true);
            tour(b);
            const std::vector<Outcome> aOutcomes = a.outcomes();
            const bool noneTried = std::none_of(aOutcomes.begin(), aOutcomes.end(),
                [](const Outcome& outcome) { return outcome.as<Outcome::Tried>() != nullptr; });
            // An empty log is not enough, because a step still queued could act later. So the
            // runner must have no steps left and no timer waiting.
            return expect(b.log->nothingDone(), "try mode did something")
                & expect(b.engine->runner().remaining.empty(), "steps remain")
                & expect(!b.engine->runner().isWaiting(), "timers remain")
                & expect(b.outcomes() == triedAll(), "the try-mode outcomes")
                & expect(!a.log->posted.empty(), "nothing was posted outside try mode")
                & expectEqual("lent", std::size_t { 1 }, a.log->lent.size())
                & expectEqual("asked", std::size_t { 4 }, a.log->asked.size())
                & expectEqual("outcomes", std::size_t { 8 }, aOutcomes.size()) & expect(noneTried, "a tried outcome");
        });

    checks.add("外で足された割り当てにも、たずねずに表示だけする（何も送らない）。試しモードを出たら、今までどおり初め"
               "にたずねる",
        [&]() -> bool {
            // With approveAll off, each assignment would first be asked about. Try mode sends
            // nothing, so the tour must pass without a question.
            Rig c(everyKind(), noticeOnly, false);
            c.engine->setTrying(true);
            tour(c);
            // Read before try mode ends, since the next tap is a real one that brings up a
            // question.
            const bool nothing = c.log->nothingDone();
            const std::vector<Outcome> during = c.outcomes();
            c.engine->setTrying(false);
            c.tap(4);
            c.wait(1);
            const std::vector<Outcome> after = c.outcomes();
            return expect(nothing, "try mode did something") & expect(during == triedAll(), "the try-mode outcomes")
                & expect(c.log->questions.size() == 1 && c.log->questions.front() == everyKind()[1], "the questions")
                & expect(c.log->posted.empty() && c.log->lent.empty(), "something was sent")
                & expect(!after.empty() && after.back() == Outcome::needsOK(), "the last outcome is not needsOK");
        });

    checks.add(
        "「触れている間」は、キーを押さない（指を置き続けても押さない）。出たあとは今までどおり押して、離すと離す",
        [&]() -> bool {
            Rig rig({ h }, noticeOnly);
            rig.engine->setTrying(true);
            // No lift stands between this rest and the longer one, so both are one touch. It must
            // be recorded once, however long the fingers stay.
            rig.rest(5, 0.6);
            const bool nonePosted = rig.log->posted.empty();
            const std::vector<Outcome> during = rig.outcomes();
            rig.rest(5, 1.0);
            rig.lift();
            rig.engine->setTrying(false);
            rig.rest(5, 0.6);
            // Read while the fingers still rest: the key is down once. After the lift there must
            // be one key-up and no second key-down.
            const int downs = rig.keyDowns();
            rig.lift();
            return expect(nonePosted, "a key was posted in try mode")
                & expect(during == std::vector { Outcome::tried(h.action) }, "the try-mode outcomes")
                & expectEqual("outcomes", std::size_t { 2 }, rig.outcomes().size()) & expectEqual("downs", 1, downs)
                & expectEqual("key-downs", 1, rig.keyDowns()) & expectEqual("key-ups", 1, rig.keyUps());
        });

    checks.add(
        "入ったときに打っている途中のテキストは、その場で残りをやめる（履歴に理由）。そのあとのジェスチャーも送らない",
        [&]() -> bool {
            Rig rig({ e, w }, noticeOnly);
            // Right after the tap only the first letter of the text is out, and the rest is queued
            // on the pretend clock.
            rig.tap(3);
            const std::string typed = rig.typedText();
            rig.engine->setTrying(true);
            // Read before time moves, so a 0 means that entering try mode dropped the steps itself
            // and they did not merely run out.
            const std::size_t remaining = rig.engine->runner().remaining.size();
            const std::vector<Outcome> stopped = rig.outcomes();
            const std::size_t queued = rig.engine->runner().isWaiting() ? 1 : 0;
            // Two seconds would be enough for a timer left behind to type more. The typed text
            // must still be just "a" afterwards.
            rig.wait(2);
            // The last tap shows that the engine is free again after the stop and answers with
            // tried, not with busy.
            rig.tap(4);
            const std::string words = Outcome::stopped(HoldEnd::tryMode).text();
            return expectEqual("typed", std::string("a"), typed)
                & expectEqual("typed at the end", std::string("a"), rig.typedText())
                & expect(rig.engine->runner().remaining.empty(), "steps remain")
                & expectEqual("remaining", std::size_t { 0 }, remaining)
                & expect(stopped == std::vector { Outcome::stopped(HoldEnd::tryMode) }, "the outcome on entering")
                & expectEqual("queued", std::size_t { 0 }, queued)
                & expect(rig.outcomes() == std::vector { Outcome::stopped(HoldEnd::tryMode), Outcome::tried(w.action) },
                    "the outcomes")
                & expect(words.find(text(TextKey::holdEndTryMode)) != std::string::npos, "the stop's words: " + words);
        });

    checks.add("入ったときに押したままのキーは、その場で離す（指が置かれたままでも押し直さない）", [&]() -> bool {
        Rig rig({ h }, noticeOnly);
        rig.rest(5, 0.6);
        // The counts before and after entering pin the moment of release: one down and no up, then
        // one down and one up with the fingers still resting.
        const int d1 = rig.keyDowns();
        const int u1 = rig.keyUps();
        rig.engine->setTrying(true);
        const int d2 = rig.keyDowns();
        const int u2 = rig.keyUps();
        // The fingers stay for another second without a new touch. A key pressed again in that
        // time would raise the key-downs to 2.
        rig.rest(5, 1.0);
        rig.lift();
        const std::vector<Outcome> list = rig.outcomes();
        // The pointer leads into the list, so the list must outlive it. An empty list gives null,
        // and the test below then fails without reading through it.
        const auto* held = list.empty() ? nullptr : list.front().as<Outcome::Held>();
        return expectEqual("d1", 1, d1) & expectEqual("u1", 0, u1) & expectEqual("d2", 1, d2) & expectEqual("u2", 1, u2)
            & expectEqual("key-downs", 1, rig.keyDowns()) & expectEqual("key-ups", 1, rig.keyUps())
            & expect(held && held->why == HoldEnd::tryMode, "the oldest outcome is not held for try mode");
    });

    checks.add("出たら、今までどおり送る", [&]() -> bool {
        Rig rig({ w }, noticeOnly);
        rig.engine->setTrying(true);
        rig.tap(4);
        rig.engine->setTrying(false);
        rig.tap(4);
        // The assignment was made from a Shortcut, so std::get finds one. With another kind of
        // action it would throw.
        return expect(rig.outcomes()
                       == std::vector { Outcome::tried(w.action), Outcome::sent(std::get<Shortcut>(w.action.payload)) },
                   "the outcomes")
            & expectEqual("key-downs", 1, rig.keyDowns());
    });

    checks.add("一時停止すると試しモードは終わり、再開するとふつうに送る。一時停止中に入ると試しモードになり、出ると一"
               "時停止に戻る（出ただけでは送り始めない。どちらも同時にはオンにならない）",
        [&]() -> bool {
            Rig rig({ w }, noticeOnly);
            Engine& engine = *rig.engine;
            // First direction: pausing ends try mode, and resuming leaves both off. The tap that
            // follows is the only one in this case that sends a key.
            engine.setTrying(true);
            engine.setPaused(true);
            const bool a1 = engine.trying(), b1 = engine.paused();
            engine.setPaused(false);
            const bool a2 = engine.trying(), b2 = engine.paused();
            rig.tap(4);
            const int d = rig.keyDowns();
            // Second direction: entering try mode lifts the pause but remembers it, so leaving
            // brings the pause back. The last tap is answered with paused and the key-downs stay
            // at 1.
            engine.setPaused(true);
            engine.setTrying(true);
            const bool a3 = engine.trying(), b3 = engine.paused();
            rig.tap(4);
            const std::vector<Outcome> afterTry = rig.outcomes();
            engine.setTrying(false);
            const bool a4 = engine.trying(), b4 = engine.paused();
            rig.tap(4);
            const std::vector<Outcome> list = rig.outcomes();
            return expect(!a1 && b1, "pausing left try mode on") & expect(!a2 && !b2, "resuming")
                & expectEqual("key-downs after resuming", 1, d) & expect(a3 && !b3, "try mode while paused")
                & expect(!afterTry.empty() && afterTry.back() == Outcome::tried(w.action), "the try-mode outcome")
                & expect(!a4 && b4, "leaving try mode did not pause again")
                & expectEqual("key-downs", 1, rig.keyDowns())
                & expect(!list.empty() && list.back() == Outcome::paused(), "the last outcome is not paused");
        });

    checks.add("試しモードの間に一時停止して再開したら、ふつうに送る（前の一時停止は持ち越さない）", [&]() -> bool {
        Rig rig({ w }, noticeOnly);
        Engine& engine = *rig.engine;
        // The first pause is remembered when try mode begins. The second pause and the resume must
        // wipe that memory, not only end try mode.
        engine.setPaused(true);
        engine.setTrying(true);
        engine.setPaused(true);
        engine.setPaused(false);
        const bool a = engine.trying(), b = engine.paused();
        // Going in and out once more brings a stale memory to light: the engine would fall back
        // into the pause and the tap would send nothing.
        engine.setTrying(true);
        engine.setTrying(false);
        rig.tap(4);
        const std::vector<Outcome> list = rig.outcomes();
        return expect(!a && !b, "trying or paused after resuming") & expectEqual("key-downs", 1, rig.keyDowns())
            & expect(!list.empty() && list.back() == Outcome::sent(std::get<Shortcut>(w.action.payload)),
                "the last outcome is not sent");
    });

    checks.add("試しモードは設定ファイルに書かない（開き直すとオフから始まる）", [&]() -> bool {
        // Saves the way the settings window does, handing over the edited settings and the ones it
        // started from. The change of sound makes sure there is something to write.
        const auto saveWithSound = [](Rig& rig) {
            const Settings before = rig.engine->store().settings();
            Settings edited = before;
            edited.feedback.sound = true;
            rig.engine->saveFromWindow(edited, before);
        };
        Rig saved({ w }, noticeOnly);
        const bool t0 = saved.engine->trying();
        saved.engine->setTrying(true);
        saveWithSound(saved);
        // The second rig makes the same save without try mode, so its file is the measure for the
        // first.
        Rig plain({ w }, noticeOnly);
        saveWithSound(plain);

        std::vector<std::string> names;
        const std::optional<std::string>& file = *saved.log->file;
        if (file) {
            // A file that does not parse leaves the list of names empty, and the comparison with
            // the expected names then reports it. The exception does not leave the case.
            try {
                const JSONValue tree = JSONValue::parse(*file);
                if (const JSONValue::Object* members = tree.members()) {
                    for (const auto& member : *members)
                        names.push_back(member.first);
                }
            } catch (const std::exception&) {
            }
        }
        // Sorted, so the test does not depend on the order in which the members are written.
        std::sort(names.begin(), names.end());
        std::string lower = file && Unicode::isWellFormedUTF8(*file) ? *file : std::string();
        // tolower is undefined for negative values, and the bytes of UTF-8 text can be negative as
        // plain char, hence the unsigned parameter.
        std::transform(lower.begin(), lower.end(), lower.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::vector<std::string> expected { "appGroups", "assignments", "drawing", "feedback", "tuning",
            "version" };
        return expect(!t0, "trying at the start") & expect(saved.engine->trying(), "the save ended try mode")
            & expectEqual("member names", expected, names)
            & expect(lower.find("try") == std::string::npos && lower.find("practice") == std::string::npos,
                "the file speaks of try mode")
            & expect(file.has_value() && *plain.log->file == file, "the files differ");
    });

    checks.add(
        "Mac の画面（Mission Control など）が開いている間に始めたジェスチャーは、試しモードでもそう言う。Quorlin "
        "のウィンドウが前でも、試しモードなら割り当てを表示する",
        [&]() -> bool {
            Rig rig({ w }, noticeOnly);
            // Three taps with one expected outcome each. A system screen wins over try mode, try
            // mode wins over the program's own window, and once it is left the own window holds
            // the gesture back again. None of them may post a key.
            rig.engine->setTrying(true);
            rig.log->macScreen = true;
            rig.tap(4);
            rig.log->macScreen = false;
            rig.front = EngineRig::ownApp;
            rig.tap(4);
            rig.engine->setTrying(false);
            rig.tap(4);
            return expect(rig.outcomes()
                           == std::vector { Outcome::macScreen(), Outcome::tried(w.action), Outcome::ownWindow() },
                       "the outcomes")
                & expect(rig.log->posted.empty(), "a key was posted");
        });

    // The status line's two cases share one rig, the second going on where the first ended.
    auto status = std::make_shared<Rig>(std::vector { w }, noticeOnly);
    // The slot below keeps its own copy of this pointer, so the counter lives as long as the
    // connection does, even past the case that made it.
    auto statusCalls = std::make_shared<int>(0);
    checks.add("入っている間は、メニューの状態の行がそう言い、出るとアイコンの描き直しを頼む", [&]() -> bool {
        Engine& engine = *status->engine;
        engine.source().usePreviewState();
        const std::string s0 = engine.statusText();
        engine.setTrying(true);
        // Connected only after try mode was entered, so the one signal expected is the one from
        // leaving it.
        QObject::connect(&engine, &Engine::statusChanged, &engine, [statusCalls] { ++*statusCalls; });
        const std::string s1 = engine.statusText();
        engine.setTrying(false);
        return expectEqual("running", text(TextKey::menuRunning), s0)
            & expectEqual("trying", text(TextKey::menuTrying), s1) & expect(s1 != text(TextKey::menuPaused), "paused")
            & expectEqual("redraw requests", 1, *statusCalls)
            & expectEqual("after leaving", text(TextKey::menuRunning), engine.statusText())
            & expect(!engine.needsAttention(), "needs attention");
    });
    checks.add(
        "試しモードの間も、設定ファイルを読めないときは、状態の行がそれを先に言う（直した設定を試している人に要る）",
        [&]() -> bool {
            // The same engine as in the case before, now out of try mode again.
            Engine& engine = *status->engine;
            *status->log->file = std::string("{ not json");
            // Try mode is switched on before the reload, so both messages compete for the status
            // line. The broken file must win, and try mode must survive the failed reload.
            engine.setTrying(true);
            engine.reloadSettings();
            return expect(engine.trying(), "not trying")
                & expect(engine.store().fileIsBroken(), "the file is not broken")
                & expectEqual("status", text(TextKey::menuSettingsBroken), engine.statusText())
                & expect(engine.needsAttention(), "no attention");
        });
    return checks.take();
}

} // namespace quorlin::NoticeCheck
