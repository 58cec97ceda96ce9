// What `--check-settings` prints and how it ends: the verdicts, the exact
#include "QuorlinCore/Foundation/Decimal.hpp"
// lines for common writing errors, the limit of 20 lines per list, text from
// the file made safe for one line, and silence for files written as the
// program or the guide writes them.
#include <algorithm>
#include <array>
#include <charconv>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckGroups.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Settings/SettingsHints.hpp"
#include "QuorlinCore/Settings/SettingsReport.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

using Languages = std::optional<std::vector<std::string>>;

// The default list for hintLines. Expected texts quote it in this order ("en", "ja"), so a change
// here changes them too. It is an optional because the hints also take nullopt, and then a
// language such as "jp" gets no hint.
const Languages englishAndJapanese = std::vector<std::string> { "en", "ja" };

// substr cuts the count to what is there, so a text shorter than the beginning compares unequal
// and nothing is thrown.
bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The size test has to come first: for a text shorter than the end, the subtraction would wrap
// round and substr would throw.
bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The hint lines of a text; the one line "(not read)" when it cannot be read.
std::vector<std::string> hintLines(std::string_view text, const Languages& languages = englishAndJapanese)
{
    const auto file = readText(text);
    // An unreadable sample must not look like a file without hints, so it gives one line that no
    // case expects; a check for an empty list then fails.
    if (!file)
        return { "(not read)" };
    return SettingsHints::hints(*file, languages);
}

// Each line begins with its expected beginning, and there are as many.
bool beginEach(const std::vector<std::string>& lines, const std::vector<std::string_view>& beginnings)
{
    // Comparing the counts first makes one index fit both lists, and it also makes an extra hint
    // fail the case, not just a wrong one.
    if (lines.size() != beginnings.size())
        return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], beginnings[i]))
            return false;
    }
    return true;
}

// The separator goes between pieces only: "7" three times with "," gives 7,7,7, which can stand
// inside a JSON array. Zero times gives an empty text.
std::string repeated(std::string_view piece, std::size_t times, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        if (i > 0)
            text += separator;
        text += piece;
    }
    return text;
}

std::optional<std::string> defaultFileText()
{
    // Anything thrown while building or writing the defaults becomes nullopt, so the case that
    // asked for the text fails and the run goes on.
    try {
        return SettingsFile(Settings::defaults()).tree().serialized();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

// The cases look at three depths: the report gives the verdict and the printed lines with their "-
// ", the hints give the same kind of line without it, and the file's details tell about unreadable
// assignments. Expected texts must follow the depth they are taken from.
CheckResults checkerChecks()
{
    CheckList list;

    list.add("確かめのコマンド: 全部使えるファイルは「そのまま使っている」と言い、0 で終わる", [] {
        const auto text = defaultFileText();
        if (!text)
            return false;
        const SettingsReport report = SettingsReport::report(*text, std::nullopt);
        // The default settings hold four assignments, all switched on. Just the first of the two
        // lines is compared word for word.
        return report.verdict == SettingsReport::Verdict::fine && report.lines.size() == 2
            && report.lines[0] == "Read: 4 assignments (4 in use, 0 switched off or not filled in).";
    });

    // Made once and shared by reference with the next two cases; it lives until the list is taken
    // at the end.
    const SettingsReport mixed = SettingsReport::report(mixedSample(), std::nullopt);

    list.add("確かめのコマンド: 使っていないものがあれば、場所と理由を 1 行ずつ言い、1 で終わる", [&] {
        const std::vector<std::string>& lines = mixed.lines;
        // The sample has seven items, and items 1, 2 and 3 cannot be read, which leaves the four
        // counted here. Their reasons follow in file order, so lines[4] is about item 3. The size
        // test stands before the indexing and protects it.
        return mixed.verdict == SettingsReport::Verdict::notes && lines.size() >= 5
            && lines[0] == "Read: 4 assignments (4 in use, 0 switched off or not filled in)."
            && lines[1] == "Not used as written:" && startsWith(lines[2], "- assignments[1] is not used")
            && contains(lines[4], "not an object")
            && std::all_of(
                lines.begin() + 2, lines.end(), [](const std::string& line) { return startsWith(line, "- "); });
    });

    list.add("確かめのコマンド: 知らない名前（書き間違いも同じに見える）と、別の値として読んだ値も言う", [&] {
        std::string joined;
        // The lines are joined so that each expected piece can be looked for anywhere; this case
        // does not depend on their order.
        for (const std::string& line : mixed.lines)
            joined += line + "\n";
        // Each piece carries the "- " and the path, so a right message at a wrong place fails. The
        // pieces stop before the end of their line, which leaves the rest of the wording free. The
        // distance of 100 shows an out-of-range number being read as the limit, 40.
        static constexpr std::array<std::string_view, 11> expected = {
            R"(- "futureTop" is not a name Quorlin knows)",
            R"(- "language" is not a language code)",
            R"(- tuning: "futureTuning" is not a name)",
            R"(- tuning: "swipeMinDistanceMM" is 100, outside what it can be: 40 is used)",
            R"(- drawing: "futureDrawing" is not a name)",
            R"(- drawing.shapes[0]: "futureShape" is not a name)",
            R"(- drawing.shapes[1]: it is not used)",
            R"(- assignments[0]: "futureItem" is not a name)",
            R"(- assignments[0].shortcut: "futureKey" is not a name)",
            R"(- assignments[0].apps: "futureApps" is not a name)",
            R"(- assignments[4].action: "futureAction" is not a name)",
        };
        return std::all_of(
            expected.begin(), expected.end(), [&](std::string_view line) { return contains(joined, line); });
    });

    list.add("確かめのコマンド: 読めないファイルは、行と桁と理由を言い、2 で終わる", [] {
        const SettingsReport report
            = SettingsReport::report("{\n  \"assignments\": [\n    {\"gesture\": \"tap3\",}\n  ]\n}", std::nullopt);
        return report.verdict == SettingsReport::Verdict::unreadable && !report.lines.empty()
            && report.lines[0] == "The file cannot be read: line 3, column 24: remove the comma before this }";
    });

    list.add("書き間違い（assignmnets・modifier・app・enable）・mode の無い apps・どこでも効かない apps・使わない "
             "keyCode・無い形・無い言語を言う",
        [] {
            const std::vector<std::string> lines = hintLines(
                R"({"assignmnets":[],"language":"jp","appearance":"pink","onboardingDone":"yes","assignments":[{"gesture":"tap3","action":{"type":"key","key":"w","modifier":["command"],"keyCode":55},"app":{"mode":"only"},"enable":false,"apps":{"bundleIDs":["com.apple.Safari"]}},{"gesture":"shape-none","action":{"type":"key","key":"a"},"apps":{"mode":"only"}}]})");
            // The order is part of the check: names and values of the whole file come first, then
            // item 0 with its action and apps, then item 1. Eleven beginnings also mean that
            // nothing else in the sample may cause a hint.
            const bool misspellings = beginEach(lines,
                {
                    R"("assignmnets" is not a name)",
                    R"("language" is "jp", which is not one of "en", "ja")",
                    R"("appearance" is not one of)",
                    R"("onboardingDone" is not true or false)",
                    R"(assignments[0]: "app" is not a name)",
                    R"(assignments[0]: "enable" is not a name)",
                    R"(assignments[0].action: "modifier" is not a name)",
                    R"(assignments[0].action: "keyCode" is not used)",
                    R"(assignments[0].apps: there is no "mode")",
                    R"(assignments[1].apps: "mode" is "only" and no app is listed)",
                    R"(assignments[1]: there is no shape with the id "none")",
                });
            // Without a list of languages there is nothing to compare "jp" with, so the same value
            // must stay unmentioned.
            const auto language = readText(R"({"language":"jp"})");
            return misspellings && language && SettingsHints::hints(*language, std::nullopt).empty();
        });

    list.add("知らない名前や読めない形が多いときも、残りの数を正しく言う（形は、見た数を言う）", [] {
        std::string names = "{";
        // The first name goes without a comma, which keeps the object valid JSON; the names run
        // from n0 to n999, all different.
        for (int i = 0; i < 1000; ++i)
            names += (i == 0 ? "\"n" : ",\"n") + decimal(i) + "\": 1";
        names += "}";
        const std::vector<std::string> many = hintLines(names);
        const std::vector<std::string> shapes
            = hintLines(R"({"drawing":{"shapes":[)" + repeated("7", 250, ",") + "]}}");
        // 1000 unknown names give 20 lines and a rest of 980, so 21 lines. For the shapes, one
        // line tells the size of 250 and just 200 shapes are looked at: 201 hints less the 20
        // shown leave 181, not 231.
        return many.size() == 21 && many.back() == "… and 980 more" && shapes.size() >= 2
            && shapes.back() == "… and 181 more" && startsWith(shapes[0], R"(drawing: "shapes" has 250 items)")
            && shapes[1] == "drawing.shapes[0]: it is not used: it has the wrong kind of value";
    });

    list.add("数でない値・範囲の外の値・効かない合図・使わない形と見本を言う", [] {
        const std::vector<std::string> lines = hintLines(
            R"({"tuning":{"pinchMinMM":"wide","rotateMinDegrees":1e999},"drawing":{"minScore":"high","trigger":{"mode":"afterGesture","gesture":"hold3"},"shapes":[{"id":"s1","samples":[[[0,0]]]},{"id":"s1"},{"id":"bad id"}]}})");
        // The seven lines follow the file: two tuning values, the score, the trigger and three
        // shapes. 1e999 is too large for a double, yet the line repeats it as written. The first
        // "s1" loses its only sample but still takes the id, so the second is refused as a repeat;
        // the third id has a space in it.
        return lines.size() == 7 && lines[0] == R"(tuning: "pinchMinMM" is not a number: 10 is used)"
            && startsWith(lines[1], R"(tuning: "rotateMinDegrees" is 1e999, outside)")
            && lines[2] == R"(drawing: "minScore" is not a number: 0.8 is used)"
            && startsWith(lines[3], R"(drawing.trigger: this "mode" needs)")
            && startsWith(lines[4], "drawing.shapes[0]: 1 of its 1 samples are not used")
            && startsWith(lines[5], "drawing.shapes[1]: it is not used: an earlier shape")
            && startsWith(lines[6], "drawing.shapes[2]: it is not used: id: bad shape id");
    });

    list.add("アプリが書いたファイルと、説明のとおりに書いたファイルには、何も言わない（押して記録した return・delete "
             "の keyCode にも）",
        [] {
            // A keyCode alone must not cause a hint: here it fits its named key, unlike the "w"
            // with keyCode 55 in the misspelling case, which is reported.
            const bool recorded = hintLines(
                R"({"assignments":[{"gesture":"swipe5-right","shortcut":{"key":"return","keyCode":36,"modifiers":[]}},{"gesture":"swipe5-left","action":{"type":"key","key":"delete","keyCode":51,"modifiers":[]}},{"gesture":"tap3","action":{"type":"key","key":"¥","keyCode":93}}]})")
                                      .empty();
            std::optional<SettingsFile> defaults;
            // A failure to build the defaults leaves the optional empty, and that makes the
            // "program" part false.
            try {
                defaults = SettingsFile(Settings::defaults());
            } catch (...) {
            }
            const bool program = defaults && SettingsHints::hints(*defaults, std::nullopt).empty();
            // The opposite check: the mixed sample still gets hints after one unknown name is
            // swapped for another, so silence is not the answer to every file.
            const bool renamed
                = !hintLines(TextClasses::replacingAll(mixedSample(), R"("futureTop")", R"("x")")).empty();
            // One file with many members filled in at once, among them a note, an assignment that
            // is switched off and an apps rule that names an app; none of them may cause a hint.
            const bool guideForm = hintLines(
                R"({"version":2,"assignments":[{"gesture":"hold5","action":{"type":"key","key":"leftoption"},"apps":{"mode":"only","bundleIDs":["com.apple.Safari"]},"note":"n","enabled":false}],"tuning":{"pinchMinMM":12},"language":"ja","appearance":"dark","onboardingDone":false})")
                                       .empty();
            return recorded && program && renamed && guideForm;
        });

    list.add("「blockClicks」は、「触れている間」には何も言わず、ほかのジェスチャーで入なら効かないと言う", [] {
        const std::vector<std::string> lines = hintLines(
            R"({"assignments":[{"gesture":"hold5","action":{"type":"key","key":"leftoption"},"blockClicks":true},{"gesture":"tap3","action":{"type":"key","key":"a"},"blockClicks":true},{"gesture":"tap4","action":{"type":"key","key":"b"},"blockClicks":false}]})");
        // Comparing the whole list proves both silences: item 0 is a hold gesture, and item 2 has
        // the value false, which asks for nothing.
        return lines
            == std::vector<std::string> {
                   R"(assignments[1]: "blockClicks" works only with a hold gesture: it does nothing here)"
               };
    });

    list.add("ファイルの文字を繰り返す行は、端末を動かす文字と改行を ? に替え、長すぎる分を切る", [] {
        // In the raw string the escapes reach the JSON reader as written, and the reader turns
        // them into a real escape character and a real line break inside the gesture name. The
        // second item has a name of 5000 letters to reach the length limit.
        const std::string text
            = R"({"assignments":[{"gesture":"tap\u001b[2Jx\nEverything is fine","action":{"type":"key","key":"a"}},{"gesture":")"
            + std::string(5000, 'x') + R"(","action":{"type":"key","key":"a"}}]})";
        const auto file = readText(text);
        if (!file || file->details().size() != 2)
            return false;
        const std::vector<std::string>& details = file->details();
        // The escape character and the line break each become one "?", while the harmless "[2J"
        // stays. The length is counted in graphemes, not bytes, so a cut line is measured as a
        // person sees it.
        return endsWith(details[0], R"(unknown gesture "tap?[2Jx?Everything is fine")")
            && std::all_of(details.begin(), details.end(), [](const std::string& line) {
                   return Unicode::graphemeCount(line) <= 241 && !contains(line, "\n") && !contains(line, "\x1b");
               });
    });

    // The name takes the limit from the constant, but the 21 and 30 below are written out, so a
    // changed limit needs them changed as well.
    list.add("同じ知らせが多いときは " + decimal(static_cast<long long>(SettingsFile::maxDetails))
            + " 行までにして、残りは数で言う",
        [] {
            const auto file = readText(R"({"assignments":[)" + repeated("7", 50, ",") + "]}");
            // The note keeps the full count of 50; only the details are limited, to 20 lines and
            // one for the other 30.
            return file && file->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::kept(50) }
            && file->details().size() == 21 && file->details().back() == "… and 30 more";
        });

    list.add("割り当てが " + decimal(static_cast<long long>(SettingsFile::maxAssignments))
            + " 件を超えるファイルは読まない（読むのに時間のかかるファイルで止まらないように）",
        [] {
            // The two texts stand on either side of the limit: 2001 items refuse the whole file,
            // 2000 are still gone through. An empty object is not a usable assignment, so the file
            // that is read reports all 2000 as kept.
            const std::string tooMany = R"({"assignments":[)" + repeated("{}", 2001, ",") + "]}";
            const std::string most = R"({"assignments":[)" + repeated("{}", 2000, ",") + "]}";
            const auto read = readText(most);
            const SettingsReport report = SettingsReport::report(tooMany, std::nullopt);
            return !readText(tooMany) && read
                && read->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::kept(2000) }
            && !report.lines.empty()
                && report.lines[0]
                == R"(The file cannot be read: "assignments" has 2001 items; more than 2000 are not read)";
        });

    list.add("確かめのコマンド: 形の違う項目・ファイルが無い・大きすぎる・読めないも、2 で終わる", [] {
        const SettingsReport wrongKind = SettingsReport::report(R"({"assignments": {}})", std::nullopt);
        // Sizes go in as bytes and come out in units of 1000, so 3'000'000 is shown as 3000 KB.
        const SettingsReport large = SettingsReport::tooLarge(3'000'000, 2'000'000);
        const SettingsReport failed = SettingsReport::failed("no permission");
        return wrongKind.verdict == SettingsReport::Verdict::unreadable && !wrongKind.lines.empty()
            && contains(wrongKind.lines[0], R"("assignments" has the wrong kind of value)")
            && large.verdict == SettingsReport::Verdict::unreadable && !large.lines.empty()
            && contains(large.lines[0], "3000 KB, limit 2000 KB") && failed.lines.size() >= 1
            && failed.lines[0] == "The file cannot be read: no permission";
    });

    return list.take();
}

} // namespace quorlin::SettingsFileCheck
