/*
 * Checks the words a person reads before approving an assignment, and the short names shown for
 * actions and app groups. The approval cases build an assignment with sample(), ask
 * approvalDetails() for its text, cut that text at its dividing rule where the place matters, and
 * look for whole lines or pieces of lines. Interface wording is taken from tr() with the expected
 * arguments, so those comparisons follow the chosen language, while marks such as ↩ and ⟨U+202E⟩
 * are spelled out. The two entry points share helpers but no changing state, so either can run
 * alone.
 */
#include "quorlin/views/settings/checks/ApprovalTextCheck.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/URL.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/settings/cards/ActionEditor.hpp"
#include "quorlin/views/settings/window/SettingsView.hpp"

namespace quorlin::ActionRunCheck {

namespace {

using K = TextKey;

const std::string rule(approvalRule);

Assignment sample(AssignmentAction action, AppScope apps)
{
    return Assignment(UUID::random(), true, Gesture::tap(3), std::move(action), std::move(apps), "", false, false);
}

bool has(std::string_view text, std::string_view piece)
{
    return text.find(piece) != std::string_view::npos;
}

// Empty pieces are kept, so n marks give n + 1 pieces and an empty text gives one empty piece; the
// cases count marks this way. The mark must not be empty: the search would then match at start for
// ever without moving on.
std::vector<std::string> split(std::string_view text, std::string_view at)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(at, start);
        if (found == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        start = found + at.size();
    }
}

// The detail text up to the first rule.
std::string aboveRule(const std::string& details)
{
    // There is at least one piece, so front() is valid; with no rule in the text, all of it comes
    // back.
    return split(details, rule).front();
}

std::string repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// U+202E, which makes the text after it run right to left. Written as an escape, it does not turn
// this source line around.
const std::string rlo = "\u202E";

// The prompt names a group by its name as a label, else by its id.
std::string approvalGroupName(const std::string& name, const std::string& id)
{
    const Assignment named = sample(LinkTarget { "https://example.com" }, AppScope(AppScope::Mode::only, {}, { id }));
    const std::string above = aboveRule(approvalDetails(named, { AppGroup { id, name, { "com.example.a" } } }));
    // The line that introduces the group, without its indent.
    for (const std::string& line : split(above, "\n")) {
        // The group's line is indented by two spaces; lines with four or more lie deeper and are
        // passed over. An empty result means no such line was found, which fails the comparison in
        // the caller.
        if (line.starts_with("  ") && !line.starts_with("    "))
            return line.substr(2);
    }
    return {};
}

// The group's name in the window's list.
std::string windowGroupName(std::string_view name)
{
    // The name is tidied into a label first and judged after that, so Web with blanks around it
    // gives Web, while a name with nothing visible gives the text for unnamed groups.
    const std::string label = ActionWords::label(name, 40);
    return hasVisibleText(label) ? label : tr(K::groupsUnnamed);
}

// Names that hold nothing to see. Trimming ordinary spaces would empty only the first two; the
// others need a test for visible text.
const std::vector<std::string> blankNames {
    "",
    "   ",
    "\u3000",
    "\u3164",
    " \u2800\u3000 ",
    "\uFE0F",
    " \u034F\uFE0F",
};

} // namespace

CheckResults confirmationChecks()
{
    CheckList checks;

    checks.add(
        "確かめの文: 上に種類・送り方・長さ・アプリ（名前と識別子）、線の下に送るものの全部を、改行の印つきで見せる。"
        "文字の向きを変える印は従わずに見える形で出す",
        [] {
            // The length line is to say 20 characters in 2 lines: 7 for echo ok, 1 for the
            // direction mark, 1 for the line break and 11 for second line.
            const Assignment echo = sample(TextAction { "echo ok" + rlo + "\nsecond line", TextAction::Method::type },
                AppScope(AppScope::Mode::only, { "com.apple.Terminal" }, {}));
            const std::string details = approvalDetails(echo, {});
            const std::vector<std::string> lines = split(details, "\n");
            // The line count stands for no rule found. The range above then covers the whole text
            // and stays valid, and the last expectation turns the missing rule into a failure.
            std::size_t ruleAt = lines.size();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (lines[i] == rule) {
                    ruleAt = i;
                    break;
                }
            }
            const std::vector<std::string> above(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(ruleAt));
            const auto lineIs
                = [&](const std::string& text) { return std::find(above.begin(), above.end(), text) != above.end(); };
            const auto lineHas = [&](std::string_view piece) {
                return std::any_of(
                    above.begin(), above.end(), [&](const std::string& line) { return has(line, piece); });
            };
            return expect(!lines.empty(), "no lines") && expectEqual("the first line", tr(K::doesText), lines.front())
                && expect(lineIs(tr(K::methodType)), "no method line")
                && expect(lineIs(tr(K::approveLength, std::int64_t { 20 }, std::int64_t { 2 })), "no length line")
                && expect(lineIs(tr(K::scopeModeOnly)), "no scope line")
                && expect(lineHas("(com.apple.Terminal)"), "no application line")
                && expect(has(details, "echo ok⟨U+202E⟩↩\nsecond line"), "the text is not shown whole and marked")
                && expect(!has(details, rlo), "the direction mark is there raw")
                && expect(ruleAt != lines.size() && ruleAt >= 5, "fewer than five lines above the rule");
        });

    checks.add("確かめの文: 空の行で下へ押しやったテキストも、長さ（行の数）が上に出て、空の行が 1 行ずつ見える。"
               "効かせるアプリが「すべて」のときもそう書く",
        [] {
            const std::string command = "rm -rf ~";
            // Seven characters, 40 line breaks, 8 for the command and a last break make 56. The 41
            // breaks give 42 lines, counting the empty one after the last, and likewise 42 pieces
            // around the ↩ marks.
            const Assignment pushed = sample(
                TextAction { "Thanks!" + repeated("\n", 40) + command + "\n", TextAction::Method::paste }, AppScope());
            const std::string details = approvalDetails(pushed, {});
            return expect(has(details, tr(K::approveLength, std::int64_t { 56 }, std::int64_t { 42 })),
                       "no length of 56 characters in 42 lines")
                && expect(has(details, tr(K::scopeModeAll)), "no scope line")
                && expectEqual("pieces between line marks", std::size_t { 42 }, split(details, "↩").size())
                && expect(has(details, command + "↩"), "the last line is not shown marked");
        });

    checks.add("確かめの文: 別の文字で似せたリンクは、開かれる形（英数字に直したつづり）も並べて見せる", [] {
        // One Latin "a" written as the Cyrillic U+0430.
        const std::string written = "https://ex\u0430mple.com/";
        const std::optional<URL> opened = OpenRules::link(written);
        // A link the rules refuse has no opened form to show, so the case passes without looking
        // further.
        if (!opened)
            return true;
        // The case means something only if the two spellings differ; otherwise the arrow line
        // would prove nothing about the lookalike letter.
        if (!expect(opened->absoluteString != written, "the link is opened as written"))
            return false;
        const std::string details = approvalDetails(sample(LinkTarget { written }, AppScope()), {});
        return expect(has(details, "→ " + opened->absoluteString), "the opened form is not shown");
    });

    checks.add("確かめの文: 長いテキストも最後まで見せる（途中で切らない）", [] {
        // 2,000 characters whose last four differ from the filler, so a text cut anywhere short of
        // its end no longer contains the whole.
        const std::string text = std::string(1996, 'x') + "evil";
        const std::string details
            = approvalDetails(sample(TextAction { text, TextAction::Method::paste }, AppScope()), {});
        return expect(has(details, text), "the text is cut");
    });

    const KeySequence sequence { {
        KeySequence::Step::press(Shortcut("c", { Modifier::command })),
        KeySequence::Step::wait(300),
        KeySequence::Step::press(Shortcut("v", { Modifier::command })),
        KeySequence::Step::press(Shortcut("return")),
        KeySequence::Step::press(Shortcut("a")),
    } };

    checks.add("割り当ての札の短い言葉: テキストは最初の少し・キーの連続は最初の 3 つ・アプリは名前・リンクは相手・"
               "ファイルは名前",
        [&] {
            // An application without a display name is shown by its identifier.
            const AppNameFunction noName = [](std::string_view bundleID) { return "<" + std::string(bundleID) + ">"; };
            const auto badge = [&](AssignmentAction action) { return badgeText(action, noName); };
            // The limit counts key presses: the 300 ms wait between c and v is left out and takes
            // no place, and the last step, a, is what the … stands for.
            const std::string threeKeys = label(Shortcut("c", { Modifier::command })) + " "
                + label(Shortcut("v", { Modifier::command })) + " " + label(Shortcut("return")) + " …";
            return expectEqual("a text", std::string("Best regards,…"),
                       badge(TextAction { "Best regards,\nJane", TextAction::Method::paste }))
                && expectEqual("a key sequence", threeKeys, keysText(sequence, 3))
                && expectEqual(
                    "an application", std::string("<com.apple.Notes>"), badge(AppTarget { "com.apple.Notes" }))
                && expectEqual("a link", std::string("example.com"), badge(LinkTarget { "https://example.com/a/b" }))
                && expectEqual("a file", std::string("notes.md"), badge(FileTarget { "~/Documents/notes.md" }))
                && expectEqual("a shortcut", std::string("Start Focus"), ActionWords::oneLine("Start Focus"));
        });

    checks.add("確かめの文のキーの連続は、1 手順 1 行で待ちの長さも出す", [&] {
        const std::string text
            = approvalText(sequence, [](std::string_view bundleID) { return std::string(bundleID); });
        std::size_t count = 0;
        for (const std::string& line : split(text, "\n"))
            count += line.empty() ? 0 : 1;
        return expectEqual("lines", std::size_t { 5 }, count)
            && expect(has(text, tr(K::unitSeconds, 0.3)), "the wait is not shown in seconds");
    });

    checks.add("種類の名前と絵は、どれも別々", [] {
        std::set<std::string> names;
        std::set<std::string_view> symbols;
        const auto kinds = allCases<AssignmentAction::Kind>();
        for (const AssignmentAction::Kind kind : kinds) {
            names.insert(label(kind));
            symbols.insert(symbol(kind));
        }
        // A set drops duplicates, so it is as large as the list only if all members differ. The
        // fixed count of 7 makes this case fail when a kind is added or removed. One empty symbol
        // would still be distinct, hence the separate test for it.
        return expectEqual("kinds", std::size_t { 7 }, kinds.size())
            && expectEqual("different names", kinds.size(), names.size())
            && expectEqual("different symbols", kinds.size(), symbols.size())
            && expect(!symbols.contains(std::string_view()), "a kind without a symbol");
    });

    checks.add("開かなかった理由の言葉は、どれも別々", [] {
        std::set<std::string> texts;
        const auto refusals = allCases<OpenRefusal>();
        for (const OpenRefusal refusal : refusals)
            texts.insert(notOpenedText(refusal));
        // The same comparison as for the kinds, with 5 refusals: two reasons worded alike would
        // shrink the set.
        return expectEqual("refusals", std::size_t { 5 }, refusals.size())
            && expectEqual("different texts", refusals.size(), texts.size());
    });

    return checks.take();
}

CheckResults groupTextChecks()
{
    const LinkTarget link { "https://example.com" };
    const AppGroup browsers { "browsers", "Browsers" + rlo, { "com.apple.Safari", "com.google.Chrome" } };
    // A name built to look like a dividing line: blanks to push it along and a run of line-drawing
    // characters. As a label it has to become Empty, one space and eight hyphens.
    const AppGroup empty { "empty", "Empty" + std::string(31, ' ') + "────────", {} };
    const AppGroup unnamed { "g9c3cede8", "", { "com.apple.Safari" } };
    // The group gone is in no list of groups passed below, so this scope also covers a group that
    // cannot be found.
    const AppScope linkApps(AppScope::Mode::only, { "com.apple.Terminal" }, { "browsers", "gone" });
    CheckList checks;

    checks.add("確かめの文: 空のグループは「アプリがありません」と出す。グループの名前で区切り線をまねられない", [&] {
        const std::string details
            = approvalDetails(sample(link, AppScope(AppScope::Mode::except, {}, { "empty" })), { empty });
        const std::string above = aboveRule(details);
        // Two pieces mean exactly one rule in the text; a name imitating it would add another.
        return expect(has(above, tr(K::groupsEmpty)), "no line for the empty group")
            && expect(has(above, tr(K::approveGroup, std::string("Empty --------"))), "the name is not a label")
            && expectEqual("pieces around the rule", std::size_t { 2 }, split(details, rule).size());
    });

    checks.add(
        "確かめの文: グループを名指しした割り当ては、グループの名前と、その中のアプリを全部（名前と識別子）見せる。"
        "見つからないグループはそう書き、名前の向きを変える印は見える形で出す",
        [&] {
            const std::string details = approvalDetails(sample(link, linkApps), { browsers });
            const std::string above = aboveRule(details);
            // A copy with only the mode changed, so a difference in the missing group's line can
            // come from nothing but the mode.
            AppScope except = linkApps;
            except.mode = AppScope::Mode::except;
            const std::string exceptDetails = approvalDetails(sample(link, except), { browsers });
            const std::string missingOnly = approvalMissingGroupText("gone", AppScope::Mode::only);
            const std::string missingExcept = approvalMissingGroupText("gone", AppScope::Mode::except);
            return expect(has(above, "(com.apple.Terminal)"), "no application line")
                && expect(has(above, tr(K::approveGroup, std::string("Browsers⟨U+202E⟩"))), "no group line")
                && expect(has(above, "(com.apple.Safari)") && has(above, "(com.google.Chrome)"),
                    "the group's applications are not all listed")
                && expect(has(above, missingOnly), "no line for the missing group")
                && expect(!has(details, rlo), "the direction mark is there raw")
                && expect(has(exceptDetails, missingExcept), "no missing-group line of an except scope")
                && expect(missingOnly != missingExcept, "the two missing-group lines are the same");
        });

    checks.add("グループ: 名前が空（空白や見えない文字だけ）のグループは、ウィンドウでは id "
               "ではなく「名前のないグループ」と出す。"
               "名前があればその名前",
        [] {
            const std::string unnamedText = tr(K::groupsUnnamed);
            for (const std::string& name : eachRow(blankNames)) {
                if (!expectEqual("the window's name", unnamedText, windowGroupName(name)))
                    return false;
            }
            // The text must not be mistaken for a missing group or for the name a new group gets.
            // The accented e shows that a combining mark after a letter survives the tidying.
            return expect(!unnamedText.empty(), "the unnamed text is empty")
                && expect(!has(unnamedText, "g9c3cede8"), "the unnamed text holds the id")
                && expect(unnamedText != tr(K::groupsMissing), "the same as a missing group")
                && expect(unnamedText != tr(K::groupsNewName), "the same as a new group's name")
                && expectEqual("a name with blanks", std::string("Web"), windowGroupName(" Web "))
                && expectEqual("a letter with a mark", std::string("e\u0301"), windowGroupName("e\u0301"));
        });

    checks.add("グループ: 名前の無いグループは、VoiceOver では「名前のないグループ」とだけ読み、削除の確かめは"
               "「このグループを…」と聞く（「」に入れない）。名前があれば今までどおり",
        [] {
            const std::string deleteUnnamed = tr(K::groupsDeleteTitleUnnamed);
            // An unnamed group gets wording of its own instead of a template filled with an empty
            // or substitute name; a real name fills the template.
            return expectEqual("the spoken empty name", tr(K::groupsUnnamed), groupSpokenName(""))
                && expectEqual("the delete title of an empty name", deleteUnnamed, groupDeleteTitle(""))
                && expect(!has(deleteUnnamed, tr(K::groupsUnnamed)) && !has(deleteUnnamed, "g9c3cede8"),
                    "the delete title quotes a name")
                && expectEqual("a spoken name", tr(K::groupsSpoken, std::string("Web")), groupSpokenName("Web"))
                && expectEqual("a delete title", tr(K::groupsDeleteTitle, std::string("Web")), groupDeleteTitle("Web"));
        });

    checks.add("確かめの文: 名前の無いグループは、設定ファイルが名指しする id で出す（空の「」にしない）", [&] {
        // The same blank names that the window shows as unnamed appear here by their id, so the
        // person can match the group with the one the settings file names.
        for (const std::string& name : eachRow(blankNames)) {
            if (!expectEqual("a blank name", tr(K::approveGroup, std::string("g9c3cede8")),
                    approvalGroupName(name, "g9c3cede8")))
                return false;
        }
        if (!expectEqual("a name", tr(K::approveGroup, std::string("Web")), approvalGroupName("Web", "g1")))
            return false;
        const std::string details
            = approvalDetails(sample(link, AppScope(AppScope::Mode::only, {}, { "g9c3cede8" })), { unnamed });
        return expect(has(details, tr(K::approveGroup, std::string("g9c3cede8"))), "the group is not named by its id");
    });

    return checks.take();
}

} // namespace quorlin::ActionRunCheck
