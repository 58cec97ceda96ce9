/*
 * Builds touch sequences and tables of expected values in memory, runs them through the
 * recognizer, the settings, the shape matcher, the key-code table and the open rules, and compares
 * what comes out. The helpers at the top make the touch frames and reduce a recognition to its
 * gesture codes. Five functions then add their checks to one shared list, which is handed out as
 * results at the end. Inside a check the first mismatch returns false, and looping with eachRow
 * lets the failure reason name the row it stopped at. The last group turns this machinery on
 * itself by running a list of checks that mostly fail on purpose.
 */
#include "QuorlinCore/Checks/TableChecks.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Gestures/ShapeMatcher.hpp"
#include "QuorlinCore/SelfTest/RecognizerDriver.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/SelfTest/ShapeSamples.hpp"
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

namespace {

using Codes = std::vector<std::string>;

// Runs the frames through the recognizer under the given configuration and keeps just the gesture
// codes, so an expectation can be a short list such as "swipe3-left". An empty list means that
// nothing was recognized.
Codes codesOf(const std::vector<TouchFrame>& frames, const RecognizerConfig& config)
{
    return SelfTest::codes(SelfTest::recognize(frames, config));
}

// Three fingers 18 mm apart around (80, 55).
std::vector<TouchPoint> threeFingers(std::int64_t firstID)
{
    // The identifiers count up from firstID, one per finger, so a caller that adds another touch
    // has to pick one outside those three.
    std::vector<TouchPoint> touches;
    for (const auto& [x, y] : SelfTest::fingerRow(3, 80, 55))
        touches.push_back(TouchPoint { firstID++, x, y, false });
    return touches;
}

// A tap of three still fingers from `down` to the empty frame at `up`.
void addTap(std::vector<TouchFrame>& frames, double down, double up)
{
    // The identifiers come from the number of frames already in the list: a tap that starts an
    // empty list gets 1, 2 and 3, and a second tap after three frames gets 31, 32 and 33. The
    // later tap is therefore made of new touches, not of the earlier ones coming back.
    frames.push_back({ down, threeFingers(frames.size() * 10 + 1) });
    // The middle frame repeats the touches of the frame just added, same identifiers and same
    // places, so the fingers do not move at all. For a tap from 0.15 to 0.25 it falls at 0.2.
    frames.push_back({ down + (up - down) / 2, frames.back().touches });
    frames.push_back({ up, {} });
}

void tuningChecks(CheckList& checks)
{
    checks.add("調整: 設定の調整の 8 項目がどれも認識の設定に届く", [] {
        struct Row {
            std::string_view name;
            double Tuning::*tuning;
            double RecognizerConfig::*config;
            double value; // inside the member's range, unlike any default or other row
        };
        // Each row ties one tuning member to the configuration member it must arrive in, through
        // pointers to members, so a single loop can write and read them all. As the eight values
        // differ, two members wired crosswise would show up as well.
        const std::vector<Row> rows {
            { "swipeMinDistanceMM", &Tuning::swipeMinDistanceMM, &RecognizerConfig::swipeMinDistanceMM, 9.5 },
            { "doubleTapInterval", &Tuning::doubleTapInterval, &RecognizerConfig::doubleTapInterval, 0.25 },
            { "tapMaxDuration", &Tuning::tapMaxDuration, &RecognizerConfig::tapMaxDuration, 0.15 },
            { "tapMaxMovementMM", &Tuning::tapMaxMovementMM, &RecognizerConfig::tapMaxMovementMM, 1.5 },
            { "pinchMinMM", &Tuning::pinchMinMM, &RecognizerConfig::pinchMinMM, 4.5 },
            { "rotateMinDegrees", &Tuning::rotateMinDegrees, &RecognizerConfig::rotateMinDegrees, 11 },
            { "edgeWidthMM", &Tuning::edgeWidthMM, &RecognizerConfig::edgeWidthMM, 2.5 },
            { "cornerSizeMM", &Tuning::cornerSizeMM, &RecognizerConfig::cornerSizeMM, 5.5 },
        };
        // The table covers every member, in the members' order.
        std::vector<std::string_view> names;
        // Comparing the names first makes a member added to the tuning, or moved within it, fail
        // here until the table has a matching row.
        for (const auto& member : Tuning::members())
            names.push_back(member.name);
        std::vector<std::string_view> rowNames;
        for (const auto& row : rows)
            rowNames.push_back(row.name);
        if (!expectEqual("the tuning members", names, rowNames))
            return false;
        // All eight values are set before the configuration is made once, so a member that
        // overwrites another's value is caught too.
        Settings settings;
        for (const auto& row : rows)
            settings.tuning.*row.tuning = row.value;
        const RecognizerConfig config = settings.recognizerConfig();
        const RecognizerConfig defaults;
        for (const auto& row : eachRow(rows)) {
            // A value equal to a default would prove nothing, since the configuration would hold
            // it even if the setting were never passed on. This stops the check if a default is
            // later changed to one of the row values.
            if (!expect(row.value != defaults.*row.config && row.value != Tuning {}.*row.tuning,
                    "the row's value is a default"))
                return false;
            if (!expectEqual("the recognizer's value", row.value, config.*row.config))
                return false;
        }
        return true;
    });

    // The same 12 mm movement to the left is recognized twice, with the distance setting as the
    // one difference. The first run must give nothing, which shows that the swipe in the second
    // run comes from lowering the distance to 10 mm.
    checks.add("調整: スワイプの距離を 10 mm にすると 12 mm の 3 本指の動きがスワイプになる", [] {
        TouchSequenceBuilder builder;
        builder.swipe({ .fingers = 3, .dx = -12 });
        Settings settings;
        const Codes before = codesOf(builder.frames(), settings.recognizerConfig());
        settings.tuning.swipeMinDistanceMM = 10;
        const Codes after = codesOf(builder.frames(), settings.recognizerConfig());
        return expectEqual("with the default distance", Codes {}, before)
            && expectEqual("with 10 mm", Codes { "swipe3-left" }, after);
    });
}

void shapeChecks(CheckList& checks)
{
    checks.add("形: 見本が幾つもある形は、いちばん合う見本で点がつく（どの位置の見本でも）", [] {
        // The result of normalize is dereferenced without a test, so each sample named here has to
        // be a drawing that can be normalized.
        const auto sample = [](std::string_view name) { return *ShapeMatcher::normalize(SelfTest::sampleShape(name)); };
        struct Row {
            std::string name;
            std::vector<std::string_view> samples; // of the shape "a"; only "V" is like the drawing
        };
        const std::vector<Row> rows {
            { "V first", { "V", "line", "circle" } },
            { "V second", { "line", "V", "circle" } },
            { "V third", { "line", "circle", "V" } },
        };
        for (const auto& row : eachRow(rows)) {
            Shape a { "a", "A", {} };
            // The samples are added in the row's order, which puts the matching "V" first, second
            // and third in turn. A matcher that looked at just the first or the last sample would
            // fail in at least one row.
            for (const auto name : row.samples)
                a.samples.push_back(sample(name));
            const Shape b { "b", "B", { sample("Z") } };
            // Shape "b" stands before "a" in the list, so simply taking the first shape would give
            // the wrong answer.
            const auto recognition = ShapeMatcher::recognize(SelfTest::sampleShape("V"), { b, a }, 0.8);
            if (!expectEqual("the shape", std::optional<std::string>("a"), recognition.shapeID))
                return false;
            // The right shape could still win with a blended score. Averaging "V" with the line
            // and the circle would pull the score down, so a value above 0.99 shows that the best
            // sample counts alone.
            if (!expect(recognition.candidates.front().score > 0.99, "the best score is the matching sample's"))
                return false;
        }
        return true;
    });
}

void dataTableChecks(CheckList& checks)
{
    // The numbers have gaps: 10, 36, 48 and 49 have no row, so a code cannot be worked out from a
    // row's position.
    checks.add("キー番号: US 配列の表は 47 の文字とその番号そのもの", [] {
        const std::vector<std::pair<std::string, int>> rows {
            { "a", 0 },
            { "s", 1 },
            { "d", 2 },
            { "f", 3 },
            { "h", 4 },
            { "g", 5 },
            { "z", 6 },
            { "x", 7 },
            { "c", 8 },
            { "v", 9 },
            { "b", 11 },
            { "q", 12 },
            { "w", 13 },
            { "e", 14 },
            { "r", 15 },
            { "y", 16 },
            { "t", 17 },
            { "1", 18 },
            { "2", 19 },
            { "3", 20 },
            { "4", 21 },
            { "6", 22 },
            { "5", 23 },
            { "=", 24 },
            { "9", 25 },
            { "7", 26 },
            { "-", 27 },
            { "8", 28 },
            { "0", 29 },
            { "]", 30 },
            { "o", 31 },
            { "u", 32 },
            { "[", 33 },
            { "i", 34 },
            { "p", 35 },
            { "l", 37 },
            { "j", 38 },
            { "'", 39 },
            { "k", 40 },
            { ";", 41 },
            { "\\", 42 },
            { ",", 43 },
            { "/", 44 },
            { "n", 45 },
            { "m", 46 },
            { ".", 47 },
            { "`", 50 },
        };
        const auto& table = KeyCodes::ansi();
        // With equal sizes and every one of the 47 different characters found below, the table can
        // hold no further entry. Without this comparison an extra character would go unnoticed.
        if (!expectEqual("entries", rows.size(), table.size()))
            return false;
        for (const auto& [character, code] : eachRow(rows)) {
            const auto found = table.find(character);
            // The order matters: when the character is missing, the first half already ends the
            // check, and the end iterator is never dereferenced.
            if (!expect(found != table.end(), "“" + character + "” is missing")
                || !expectEqual("“" + character + "”", code, found->second))
                return false;
        }
        return true;
    });

    checks.add("開く決まり: 断る拡張子と種類は、Linux で足したものも含めて一つ残らず断られる", [] {
        // The kind decides which rule a row is put to, as extensions and types are refused by
        // separate functions.
        enum class Kind { extension, type };
        struct Row {
            Kind kind;
            std::string_view name;
        };
        std::vector<Row> rows;
        // The rows keep views, not copies, of the names. That holds because the names are string
        // literals, which outlive the list in the loop.
        for (const std::string_view extension :
            { "app", "command", "tool", "terminal", "sh", "bash", "zsh", "csh", "tcsh", "ksh", "fish", "py", "rb", "pl",
                "php", "js", "scpt", "scptd", "applescript", "workflow", "action", "wflow", "shortcut", "pkg", "mpkg",
                "jar", "jnlp", "inetloc", "webloc", "fileloc", "afploc", "ftploc", "mailloc", "url", "mobileconfig",
                "prefpane", "saver", "plugin", "bundle", "kext", "osax", "appex", "qlgenerator", "service", "dmg",
                "exe", "bat", "configprofile", "provisionprofile", "mobileprovision", "networkconnect",
                "internetconnect", "crx", "watchface", "playground", "playgroundbook", "xcodeproj", "xcworkspace",
                "swiftpm", "m3u", "m3u8", "pls", "asx", "wax", "wvx", "ram",
                // Added for Linux.
                "desktop", "appimage", "run", "com", "scr", "msi", "lnk", "deb", "udeb", "rpm", "snap", "flatpak",
                "flatpakref", "flatpakrepo", "apk", "dash", "pyw", "pyc", "pyz", "mjs", "cjs", "lua", "tcl", "awk",
                "ps1", "vbs", "wsf", "cmd" })
            rows.push_back({ Kind::extension, extension });
        for (const std::string_view type :
            { "com.apple.shortcut", "com.apple.shortcuts.workflow-file", "com.apple.mobileconfig",
                "com.apple.terminal.settings", "com.apple.terminal.shell-script", "com.apple.applescript.script",
                "com.apple.applescript.text", "com.apple.applescript.script-bundle", "com.apple.automator-workflow",
                "com.apple.installer-package-archive", "com.sun.java-archive", "com.microsoft.internet-shortcut",
                // Added for Linux.
                "application/x-desktop", "application/vnd.appimage", "application/x-iso9660-appimage",
                "application/x-executable", "application/x-pie-executable", "application/x-sharedlib",
                "application/x-shellscript", "application/x-ms-dos-executable", "application/x-msdownload",
                "application/x-msi", "application/vnd.debian.binary-package", "application/x-rpm",
                "application/vnd.snap", "application/vnd.flatpak", "application/vnd.flatpak.ref",
                "application/vnd.flatpak.repo", "application/x-java-jnlp-file", "application/x-mswinurl",
                "application/x-ms-shortcut" })
            rows.push_back({ Kind::type, type });
        // Each name is asked for through the public question and not looked up in a table, so a
        // Linux addition that the rule does not consult fails here.
        for (const auto& row : eachRow(rows)) {
            const bool refused = row.kind == Kind::extension ? OpenRules::isRefusedExtension(row.name)
                                                             : OpenRules::isRefusedType(row.name);
            if (!expect(refused, "“" + std::string(row.name) + "” is let through"))
                return false;
        }
        // Nothing the tables hold is missing from the rows above.
        const std::size_t extensions
            = OpenRules::refusedExtensions().size() + OpenRules::linuxRefusedExtensions().size();
        // The sizes of the four tables are added up to be compared with the number of rows. A name
        // put into a table without a row here makes the sum one too large. The comparison relies
        // on no name being listed twice, so an addition belongs in one table and in one row.
        const std::size_t types = OpenRules::refusedTypes().size() + OpenRules::linuxRefusedTypes().size();
        // The second half guards the other direction: a rule that refused everything would pass
        // all the rows above, but not "pdf" and "public.content".
        return expectEqual("refused entries in the tables", rows.size(), extensions + types)
            && expect(!OpenRules::isRefusedExtension("pdf") && !OpenRules::isRefusedType("public.content"),
                "a document is refused");
    });
}

void limitChecks(CheckList& checks)
{
    checks.add("限界: ちょうど最長のタップ・ちょうど間隔どおりの 2 度目のタップ・ちょうど縁の帯の端の手のひら", [] {
        struct Row {
            std::string name;
            std::vector<TouchFrame> frames;
            Codes expect;
        };
        std::vector<Row> rows;
        // The limits are read from the default configuration and not written out as numbers, so
        // the duration and palm rows move along when a default changes.
        const RecognizerConfig config;

        // Tap durations: the limit itself still counts, a little over does not.
        for (const auto& [name, up, expect] : std::vector<std::tuple<std::string, double, Codes>> {
                 { "a tap of exactly the longest duration", config.tapMaxDuration, { "tap3" } },
                 { "a tap just over the longest duration", config.tapMaxDuration + 0.001, {} },
             }) {
            // The tap starts at 0, so its duration is exactly the time it ends, with no rounding
            // from a subtraction. In these loops "expect" is the row's list of codes and hides the
            // function of that name.
            Row row { name, {}, expect };
            addTap(row.frames, 0, up);
            rows.push_back(row);
        }

        // Double taps: the first tap ends at 0.25 s, the second lands the
        // interval later (0.65 - 0.25 is exactly 0.4 in binary), or a little more.
        for (const auto& [name, gap, expect] : std::vector<std::tuple<std::string, double, Codes>> {
                 { "a second tap exactly at the interval", config.doubleTapInterval, { "doubleTap3" } },
                 { "a second tap just after the interval", config.doubleTapInterval + 0.001, { "tap3", "tap3" } },
             }) {
            // With an interval of 0.4 the first tap runs from 0.15 to 0.25 and the second from
            // 0.65 to 0.75. Landing 0.001 s later, the same two taps must come out as two single
            // ones.
            Row row { name, {}, expect };
            addTap(row.frames, 0.15, 0.25);
            addTap(row.frames, 0.25 + gap, 0.25 + gap + 0.1);
            // Frame 2 is the empty frame that ends the first tap and frame 3 is the landing of the
            // second. Their distance is checked because adding to 0.25 and subtracting again can
            // round, and a gap slightly off would no longer test the limit itself.
            if (!expectEqual("the gap of " + name, gap, row.frames[3].t - row.frames[2].t))
                return false;
            rows.push_back(row);
        }

        // A palm lying still at the left edge, exactly the band's width in, is
        // set aside; half a millimetre further in it is one more finger.
        for (const auto& [name, x, expect] : std::vector<std::tuple<std::string, double, Codes>> {
                 { "a palm exactly on the band's edge", config.palmEdgeMM, { "tap3" } },
                 { "a palm just inside the pad", config.palmEdgeMM + 0.5, {} },
             }) {
            Row row { name, {}, expect };
            // The identifier 99 stays clear of the fingers' 1 to 3, and every frame with the palm
            // reuses this one touch, so it neither moves nor lifts until the end.
            const TouchPoint palm { 99, x, 57, false };
            // The palm lies alone for 51 frames, from 0 to 1.0 s, before any finger lands.
            for (int i = 0; i <= 50; ++i)
                row.frames.push_back({ i * 0.02, { palm } });
            // The fingers are down from 1.04 to 1.1 with the palm beside them, four touches in
            // all. The tap counts as one of three fingers only if the palm is left out; otherwise
            // no gesture is expected.
            std::vector<TouchPoint> withTap = threeFingers(1);
            withTap.push_back(palm);
            row.frames.push_back({ 1.04, withTap });
            row.frames.push_back({ 1.1, withTap });
            // The palm stays from 1.14 to 1.54 after the fingers have gone, so the tap has to be
            // told from the fingers lifting and not from an empty pad.
            for (int i = 0; i <= 20; ++i)
                row.frames.push_back({ 1.14 + i * 0.02, { palm } });
            row.frames.push_back({ 1.6, {} });
            rows.push_back(row);
        }

        // The six rows are judged together under the same default configuration, so a failure
        // names the limit that moved.
        for (const auto& row : eachRow(rows)) {
            if (!expectEqual("gestures", row.expect, codesOf(row.frames, config)))
                return false;
        }
        return true;
    });
}

void mechanismChecks(CheckList& checks)
{
    checks.add("点検の仕組み: 失敗した点検は最初の食い違いと、表の何行目で落ちたかを理由に残す", [] {
        struct Row {
            std::string name;
            int value;
        };
        // A check started early and judged when the results are read.
        struct Later final : LaterCheck {
            explicit Later(std::function<bool()> verdict)
                : verdict(std::move(verdict))
            {
            }
            // The call is counted before the verdict runs, so a verdict that throws is counted as
            // well. The comparison at the end needs this for the second later check.
            bool finish() override
            {
                ++finished;
                return verdict();
            }
            std::function<bool()> verdict;
            int finished = 0;
        };
        const std::vector<Row> rows { { "one", 1 }, { "two", 2 }, { "three", 3 } };
        CheckList inner;
        // Row one holds and row two does not, so the reason must name row 2 and never get to row
        // 3.
        inner.add("a", [&rows] {
            for (const auto& row : eachRow(rows)) {
                if (!expectEqual("value", 1, row.value))
                    return false;
            }
            return true;
        });
        // Returns false without any expectation having failed, which must still give a reason: the
        // row and a general sentence.
        inner.add("b", [&rows] {
            for (const auto& row : eachRow(rows)) {
                if (row.value == 3)
                    return false;
            }
            return true;
        });
        // An exception has to become a failed result with its message, and the checks after it
        // must still run.
        inner.add("c", []() -> bool { throw std::runtime_error("broken fixture"); });
        inner.add("d", [] { return expectEqual("", 1, 1); });
        // These pointers are kept here so that the counters can be read after the lists have been
        // taken apart. The three cover a mismatch, an exception and a success.
        const std::vector<std::shared_ptr<Later>> later {
            std::make_shared<Later>([] { return expectEqual("late value", 1, 2); }),
            std::make_shared<Later>([]() -> bool { throw std::runtime_error("lost timer"); }),
            std::make_shared<Later>([] { return true; }),
        };
        // The later checks are mixed with an ordinary one, "g", to show that each result keeps the
        // place where it was added.
        inner.addLater("e", later[0]);
        inner.addLater("f", later[1]);
        inner.add("g", [] { return true; });
        inner.addLater("h", later[2]);
        // Later places travel with their group into the whole list.
        CheckList whole;
        whole.append(inner.take(), "x: ");
        CheckResults results = whole.take();
        // This has to be worked out before settling, while the later checks are still open. None
        // of them may look passed by then, or a check never judged would count as a success.
        const bool unsettledFail = std::none_of(results.begin(), results.end(),
            [](const CheckResult& result) { return result.later != nullptr && result.passed; });
        // Settling twice is deliberate: the second call must leave the judged results alone, so
        // each counter ends at 1 and not at 2.
        settleLater(results);
        settleLater(results);
        const CheckResults expected {
            { "x: a", false, "row 2 of 3 (“two”): value: expected 1, got 2" },
            { "x: b", false, "row 3 of 3 (“three”): the check did not hold" },
            { "x: c", false, "threw: broken fixture" },
            { "x: d", true, "" },
            { "x: e", false, "late value: expected 1, got 2" },
            { "x: f", false, "threw: lost timer" },
            { "x: g", true, "" },
            { "x: h", true, "" },
        };
        // The sizes are compared first because the next line indexes up to results[4] to build its
        // message, even when the comparison holds.
        return expectEqual("the inner results", expected.size(), results.size())
            && expect(results == expected, results[0].reason + " | " + results[1].reason + " | " + results[4].reason)
            && expect(unsettledFail, "a later check's place passed before it was judged")
            && expectEqual("judgements of each later check", std::vector<int> { 1, 1, 1 },
                std::vector<int> { later[0]->finished, later[1]->finished, later[2]->finished });
    });
}

} // namespace

CheckResults SelfTest::tableChecks()
{
    // The groups share this one list, and their results come out in the order of the calls below,
    // so a new group takes its place in the report from where it is called.
    CheckList checks;
    tuningChecks(checks);
    shapeChecks(checks);
    dataTableChecks(checks);
    limitChecks(checks);
    mechanismChecks(checks);
    return checks.take();
}

} // namespace quorlin
