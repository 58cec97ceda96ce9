// The limits of action payloads in their JSON form, the questions the action
// editor asks before it adds a step, the fitting of typed text, and the safe
// display of outside text.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Checks/ActionCheck.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::ActionCheck {

namespace {

// Reserves the full byte size first, so appending never reallocates. A count of 0 gives an empty
// string.
std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out.append(piece);
    return out;
}

// Puts the comma before every piece but the first, so no comma trails: three pieces give "p,p,p",
// and a count of 0 gives an empty string.
std::string joined(const std::string& piece, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += ",";
        out += piece;
    }
    return out;
}

// Each item in order: whether it must read, and the result.
struct Item {
    bool reads;
    // Empty when the payload was refused.
    std::optional<AssignmentAction> result;
};

// Compares only whether each result holds a value, not what was read, and stops at the first
// mismatch. An empty list passes.
bool asStated(const std::vector<Item>& items)
{
    for (const Item& item : eachRow(items)) {
        if (item.result.has_value() != item.reads)
            return false;
    }
    return true;
}

// Kept as its own string because a hex escape takes in every hex digit after it: written in one
// literal, "\x1Bb" would be a single escape, not Esc followed by b.
const std::string escape = "\x1B";
const std::string rlo = "\u202E";
const std::string lri = "\u2066";
const std::string rlm = "\u200F";
const std::string lineSeparator = "\u2028";
const std::string paragraphSeparator = "\u2029";
// Three emoji held together by two zero width joiners, which are invisible alone but must stay for
// the group to show as one picture.
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

} // namespace

// Builds one named case per rule; each lambda returns true when the rule holds. The titles take
// their numbers from ActionLimits while the payloads spell theirs out, so changing a limit means
// changing the payloads as well.
CheckResults limitCases()
{
    CheckList list;

    list.add("テキストは " + decimal(ActionLimits::textLength)
            + " 文字まで（超えるものは読まない・絵文字は 2 つ分と数える）",
        [] {
            // The length is not in bytes: 2000 of "あ" take 6000 bytes in UTF-8 and still fit. An
            // emoji costs two, so 1000 of them fill the limit exactly and 1001 come to 2002.
            return asStated({
                { true, textAction(repeated("あ", 2000)) },
                { false, textAction(repeated("あ", 2000) + "a") },
                { true, textAction(repeated("😀", 1000)) },
                { false, textAction(repeated("😀", 1001)) },
            });
        });

    list.add("テキストに入れられる制御文字は、改行とタブだけ（Esc などの入ったものは読まない）", [] {
        // The string with a NUL needs its explicit length, or it would end after "a". U+0085 is a
        // control character that takes two bytes in UTF-8, so testing single bytes for low values
        // would miss it.
        return asStated({
            { true, textAction("a\nb\tc\r\nd") },
            { false, textAction("a" + escape + "[201~b") },
            { false, textAction(std::string("a\0b", 3)) },
            { false, textAction("a\x7F") },
            { false, textAction("a\u0085b") },
            { false, textAction("a\b") },
        });
    });

    list.add("キーの連続は " + decimal(ActionLimits::steps) + " 手順まで", [] {
        return asStated({
            { true, keysAction(joined(R"({"key":"a"})", 20)) },
            { false, keysAction(joined(R"({"key":"a"})", 21)) },
        });
    });

    list.add("待ちは 1 回 1〜" + decimal(ActionLimits::waitMS) + " ミリ秒・合わせて "
            + decimal(ActionLimits::totalWaitMS) + " ミリ秒まで（外れるもの・小数は読まない）",
        [] {
            // The first row adds up to exactly 10000. In the row ending with a wait of 1, every
            // wait is in range but the sum is 10001, so the total alone refuses it.
            return asStated({
                { true, keysAction(R"({"wait":1},{"wait":5000},{"wait":4999})") },
                { false, keysAction(R"({"wait":0})") },
                { false, keysAction(R"({"wait":5001})") },
                { false, keysAction(R"({"wait":-5})") },
                { false, keysAction(R"({"wait":1.5})") },
                { false, keysAction(R"({"wait":5000},{"wait":5000},{"wait":1})") },
                { true, keysAction(R"({"wait":5000},{"wait":5000})") },
            });
        });

    list.add("手順はキーか待ちのどちらか（両方を書いたもの・読めないキーのあるものは、割り当てごと読まない）", [] {
        // A modifier key such as leftoption may be pressed by itself, but not combined with
        // further modifiers. An empty step is refused too, since it is neither a key nor a wait.
        return asStated({
            { false, keysAction(R"({"key":"a","wait":100})") },
            { false, keysAction(R"({"key":"nosuchkey"})") },
            { false, keysAction(R"({})") },
            { false, keysAction(R"({"key":"leftoption","modifiers":["command"]})") },
            { true, keysAction(R"({"key":"leftoption"})") },
        });
    });

    list.add("画面が手順を足せるかを聞く口は、同じ上限で答える", [] {
        KeySequence presses;
        for (int i = 0; i < 19; ++i)
            presses.steps.push_back(KeySequence::Step::press(Shortcut("a")));
        if (!presses.hasRoom())
            return false;
        // A wait takes up a step like a key does: 19 presses leave room for one more, and this
        // wait makes 20.
        presses.steps.push_back(KeySequence::Step::wait(5000));
        if (presses.hasRoom())
            return false;
        // 5000 + 4800 leaves exactly 200, so asking for 200 more still succeeds.
        KeySequence waits { { KeySequence::Step::wait(5000), KeySequence::Step::wait(4800) } };
        if (!waits.hasRoom(200))
            return false;
        // Now the sum is 10000, and even 1 more is refused although only three steps are used.
        waits.steps.push_back(KeySequence::Step::wait(200));
        return !waits.hasRoom(1) && waits.totalWaitMS() == 10000;
    });

    list.add("アプリの識別子は英数字と . - _ だけ（ほかの文字・長すぎるものは読まない）", [] {
        return asStated({
                   { true, action(R"({"type":"openApp","bundleID":"com.example.My-App_2"})") },
                   { false, action(R"({"type":"openApp","bundleID":"com.example/../x"})") },
                   { false, action(R"({"type":"openApp","bundleID":"com example"})") },
                   { false, action(R"({"type":"openApp","bundleID":"メモ"})") },
                   { false, action(R"({"type":"openApp","bundleID":")" + std::string(256, 'a') + R"("})") },
               })
            && OpenRules::isBundleID("com.apple.Notes");
    });

    list.add("リンク・ファイルの場所・ショートカットの名前は、長すぎるものと制御文字の入ったものを読まない", [] {
        // The name of 200 "名" is 600 bytes long and still reads, so names are measured in
        // characters. The path with a NUL passes its length of 8 so that the part after the NUL is
        // kept.
        return asStated({
            { false, action("openURL", "url", "https://example.com/" + std::string(2000, 'a')) },
            { false, action("openURL", "url", "https://example.com/\n") },
            { false, action("openFile", "path", "/" + std::string(1024, 'a')) },
            { false, action("openFile", "path", std::string("/tmp/a\0b", 8)) },
            { false, action("runShortcut", "name", std::string(201, 'a')) },
            { false, action("runShortcut", "name", "a" + escape + "b") },
            { true, action("runShortcut", "name", repeated("名", 200)) },
        });
    });

    list.add("画面で打った文字は、入る形に直す（制御文字を落とす・改行は 1 つの形に・長さは文字の切れ目で切る）", [] {
        const std::string fifty(50, 'x');
        // The last argument tells whether line breaks and tabs stay; with false they are dropped
        // like other control characters. "ab😀" costs 4, so a limit of 3 drops the whole emoji
        // instead of leaving half of it.
        return ActionLimits::fitted("a" + escape + "b\r\nc\rd\te", 100, true) == "ab\nc\nd\te"
            && ActionLimits::fitted("a\nb\tc", 100, false) == "abc" && ActionLimits::fitted("ab😀", 3, false) == "ab"
            && ActionLimits::fitted("ab😀", 4, false) == "ab😀"
            && Unicode::graphemeCount(ActionLimits::fitted(fifty, 10, false)) == 10;
    });

    list.add("見せるときは、文字の向きを変える印と制御文字を、従わずに印として出す", [] {
        if (ActionWords::shown("abc" + rlo + "dne") != "abc⟨U+202E⟩dne")
            return false;
        if (ActionWords::shown("a\nb") != "a\nb")
            return false;
        // The sign ↩ goes in front of a real line break, which stays, while ⇥ takes the place of
        // the tab. CR LF counts as one break.
        if (ActionWords::marked("a\n\n\tb\r\nc\n") != "a↩\n↩\n⇥b↩\nc↩\n")
            return false;
        // Blank lines count, and empty text is still one line.
        if (ActionWords::lines("a\n\nb\r\nc") != 4 || ActionWords::lines("") != 1)
            return false;
        // Here ↩ replaces the break, so the result stays on one line, and the trailing space is
        // trimmed.
        if (ActionWords::oneLine("a\nb\tc ") != "a↩b⇥c")
            return false;
        if (ActionWords::shown("x" + lri + "y" + rlm).find(lri) != std::string::npos)
            return false;
        // Three emoji of 4 bytes and two joiners of 3 bytes make 18, which confirms that the
        // literal is held as UTF-8 with its joiners intact.
        if (family.size() != 18 || ActionWords::shown(family) != family)
            return false;
        // U+2028 and U+2029 also break lines, so they are marked the same way and come out as
        // plain line feeds.
        if (ActionWords::marked("ls" + lineSeparator + "rm" + paragraphSeparator + "x") != "ls↩\nrm↩\nx")
            return false;
        if (ActionWords::oneLine("a" + lineSeparator + "b") != "a↩b")
            return false;
        return ActionWords::lines("ls" + lineSeparator + "rm" + paragraphSeparator + "x") == 3;
    });

    list.add("見せるときは、それだけで見えない書式の文字も印にする（絵文字の中のつなぎは残す）", [] {
        const std::string zeroWidthSpace = "\u200B";
        const std::string byteOrderMark = "\uFEFF";
        const std::string flagOfEngland = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
        // The flag is built from tag characters that are invisible alone, yet it passes unchanged.
        // Marks write the code point in hex without leading zeros, as in U+61C. A lone CR gets a
        // mark in oneLine, but lines counts it as a break.
        return ActionWords::shown("rm" + zeroWidthSpace + " -rf") == "rm⟨U+200B⟩ -rf"
            && ActionWords::shown(byteOrderMark + "a") == "⟨U+FEFF⟩a"
            && ActionWords::shown(flagOfEngland) == flagOfEngland
            && ActionWords::shown("\u061C" + std::string("a\u200Eb")) == "⟨U+61C⟩a⟨U+200E⟩b"
            && ActionWords::shown(std::string("\x1B\0", 2)) == "⟨U+1B⟩⟨U+0⟩"
            && ActionWords::oneLine("a\rb") == "a⟨U+D⟩b" && ActionWords::lines("a\rb") == 2;
    });

    list.add(
        "見せるときは、名前を 1 行の札にする（見えない空白の並びは 1 つ・罫線は - ・長すぎるものは … で切る）", [] {
            const std::string brailleBlank = "\u2800";
            const std::string fortyNine = std::string(49, 'n');
            // The … comes on top of the 40 characters, and a name of exactly 40 gets none. Unlike
            // shown and marked, label also marks the joiners inside an emoji. In the long cases a
            // blank run counts as one: 37 letters, a space, ↩ and z make 40. Each ⟨U+1⟩ is 5
            // characters, so eight marks fill the label.
            return ActionWords::label("  " + brailleBlank + "Mail" + brailleBlank + " \u3164 Group  ", 40)
                == "Mail Group"
                && ActionWords::label(brailleBlank + " \u3164\u115F", 40).empty()
                && ActionWords::label(fortyNine + "x", 40) == std::string(40, 'n') + "…"
                && ActionWords::label(std::string(40, 'n'), 40) == std::string(40, 'n')
                && ActionWords::label("a═══b│c", 40) == "a---b-c"
                && ActionWords::label(family, 40) == "👨⟨U+200D⟩👩⟨U+200D⟩👧" && ActionWords::label("a\nb", 40) == "a↩b"
                && ActionWords::marked(family) == family
                // A long name is read only as far as its label reaches: what
                // lies past the part read must still count (leading blanks, a
                // blank run at the cut, a CR LF split by it, marks).
                && ActionWords::label(std::string(5000, ' ') + "Mail", 40) == "Mail"
                && ActionWords::label(std::string(39, 'n') + std::string(3000, ' ') + "x", 40)
                == std::string(39, 'n') + " …"
                && ActionWords::label(std::string(37, 'a') + std::string(186, ' ') + "\r\n" + std::string(100, 'z'), 40)
                == std::string(37, 'a') + " ↩z…"
                && ActionWords::label(std::string(1000, '\x01'), 40) == "⟨U+1⟩⟨U+1⟩⟨U+1⟩⟨U+1⟩⟨U+1⟩⟨U+1⟩⟨U+1⟩⟨U+1⟩…";
        });

    return list.take();
}

} // namespace quorlin::ActionCheck
