// The "feedback" member: how the three ways of telling the person that a
// gesture fired are read, defaulted, reported, merged on save, compared and
// described by the guide.
#include <algorithm>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckGroups.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckSaving.hpp"
#include "QuorlinCore/Settings/SettingsGuide.hpp"
#include "QuorlinCore/Settings/SettingsReport.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

using namespace Saving;

// One readable assignment, put into the samples so that a count of 1 shows that the rest of the
// file was read whatever its "feedback" holds.
const std::string tapSample = R"({"gesture": "tap3", "action": {"type": "key", "key": "a"}})";

// Compares all three switches at once, in the order on screen, haptic, sound; a file that was not
// read is false for every combination.
bool feedbackIs(const std::optional<SettingsFile>& file, bool onScreen, bool haptic, bool sound)
{
    return file && file->settings().feedback == Feedback(onScreen, haptic, sound);
}

// The whole line must match, with its "- " and its ending, so callers write out the full text.
bool hasLine(const SettingsReport& report, std::string_view line)
{
    return std::find(report.lines.begin(), report.lines.end(), line) != report.lines.end();
}

// An unread file counts as 0, so a test for 1 also proves that the file was read.
std::size_t assignmentCount(const std::optional<SettingsFile>& file)
{
    return file ? file->settings().assignments.size() : 0;
}

} // namespace

// The language codes go to the reports and the guide. The saving cases pass optional files from
// step to step, so a step that fails shows up as an empty file at the end and not as an exception.
CheckResults feedbackChecks(const std::vector<std::string>& languages)
{
    CheckList list;

    list.add(
        "知らせ方（feedback）: 書いていないファイルは、画面の表示だけオン（触覚と音はオフ）。書いた分だけ変わる", [] {
            const auto none = readText(R"({"assignments": [)" + tapSample + "]}");
            // Only "haptic" is written, so the result must be its value together with the defaults
            // of the other two: true, true, false.
            const auto hapticOnly = readText(R"({"feedback": {"haptic": true}})");
            const auto allThree = readText(R"({"feedback": {"onScreen": false, "haptic": true, "sound": true}})");
            std::vector<std::string_view> names;
            std::vector<bool> standards;
            // Names and defaults are gathered in the order of the enumeration and compared with
            // lists written out below, so a renamed, reordered or added kind fails here.
            for (const Feedback::Kind kind : allCases<Feedback::Kind>()) {
                names.push_back(toString(kind));
                standards.push_back(Feedback::standard(kind));
            }
            return assignmentCount(none) == 1 && feedbackIs(none, true, false, false)
                && feedbackIs(hapticOnly, true, true, false) && feedbackIs(allThree, false, true, true)
                && names == std::vector<std::string_view> { "onScreen", "haptic", "sound" }
            && standards == std::vector<bool> { true, false, false };
        });

    list.add(
        "知らせ方: true・false でない値や、物でない feedback "
        "は、書いていないものとして読む（ファイルのほかの所は読む）。確かめのコマンドは、その値と知らない名前を言う",
        [&] {
            // Two bad values, one good one and one unknown name: the text "no" falls back to true
            // and the number 1 to false, while "sound" keeps its true. That gives true, false,
            // true, and shows that 1 does not count as true.
            const std::string badText
                = R"({"feedback": {"onScreen": "no", "haptic": 1, "sound": true, "vibrate": true}, "assignments": [)"
                + tapSample + "]}";
            const auto bad = readText(badText);
            const auto notObject = readText(
                R"({"feedback": true, "assignments": [{"gesture": "tap3", "action": {"type": "key", "key": "a"}}]})");
            const SettingsReport badReport = SettingsReport::report(badText, languages);
            const SettingsReport notObjectReport = SettingsReport::report(R"({"feedback": true})", languages);
            // The one rightly written value must not be mentioned, so no line may hold its quoted
            // name.
            const bool silentOnSound = std::none_of(badReport.lines.begin(), badReport.lines.end(),
                [](const std::string& line) { return line.find(R"("sound")") != std::string::npos; });
            return feedbackIs(bad, true, false, true) && assignmentCount(bad) == 1
                && feedbackIs(notObject, true, false, false) && assignmentCount(notObject) == 1
                && SettingsReport::raw(badReport.verdict) == 1
                && hasLine(badReport, R"(- feedback: "onScreen" is not true or false: it is read as true)")
                && hasLine(badReport, R"(- feedback: "haptic" is not true or false: it is read as false)")
                && hasLine(badReport,
                    R"(- feedback: "vibrate" is not a name Quorlin knows (it stays in the file and is not used))")
                && silentOnSound
                && hasLine(notObjectReport, R"(- "feedback" is not an object: it is read as if it were left out)");
        });

    list.add("知らせ方: 画面で 1 つ切り替えると、その値だけが変わる。feedback "
             "の中の知らない項目も、書いていなかった値も、そのまま（既定に戻しても feedback は消さない）",
        [] {
            // "onScreen" is left out on purpose and two unknown members are put in, one at the top
            // and one inside "feedback", to see what each save leaves alone.
            const auto start = readText(
                R"({"myNote": 1, "feedback": {"haptic": true, "future": [1, 2]}, "assignments": [)" + tapSample + "]}");
            // Each save starts from the file the last one gave, so the expected objects add up
            // along the chain.
            const auto soundOn = saved(start, [](Settings& draft) { draft.feedback.sound = true; });
            const auto hapticOff = saved(soundOn, [](Settings& draft) { draft.feedback.haptic = false; });
            const auto standard = saved(hapticOff, [](Settings& draft) { draft.feedback = Feedback(); });
            // The trees are looked into through these optionals, so all three must hold a file
            // first.
            if (!soundOn || !hapticOff || !standard)
                return false;
            // "onScreen" is never written, since its value stays at the default through all three
            // saves. Going back to the defaults changes just the sound, from true to false; the
            // object and its unknown member stay.
            return equalsJSON(
                       soundOn->tree().member("feedback"), R"({"haptic": true, "future": [1, 2], "sound": true})")
                && isNumber(soundOn->tree().member("myNote"), "1")
                && equalsJSON(
                    hapticOff->tree().member("feedback"), R"({"haptic": false, "future": [1, 2], "sound": true})")
                && equalsJSON(
                    standard->tree().member("feedback"), R"({"haptic": false, "future": [1, 2], "sound": false})")
                && feedbackIs(standard, true, false, false);
        });

    list.add("知らせ方: feedback の無いファイルは、ほかの所を変えただけでは feedback を足さない。切り替えたら 3 "
             "つとも書く。新しいファイルには初めから 3 つとも書く",
        [] {
            const auto none = readText(R"({"assignments": [)" + tapSample + "]}");
            // A change somewhere else in the settings, to see that a save does not add "feedback"
            // by itself.
            const auto switchedOff = saved(none, [](Settings& draft) { at(draft, 0).enabled = false; });
            const auto hapticOn = saved(switchedOff, [](Settings& draft) { draft.feedback.haptic = true; });
            std::optional<SettingsFile> fresh;
            try {
                fresh = SettingsFile(Settings::defaults());
            } catch (...) {
            }
            // The member must be missing altogether after the first save. The haptic switch then
            // writes all three values, unlike the case above, where the object was there already
            // and gained only the changed one.
            return switchedOff && switchedOff->tree().member("feedback") == nullptr
                && !switchedOff->settings().assignments.empty() && !switchedOff->settings().assignments[0].enabled
                && hapticOn
                && equalsJSON(
                    hapticOn->tree().member("feedback"), R"({"onScreen": true, "haptic": true, "sound": false})")
                && fresh
                && equalsJSON(
                    fresh->tree().member("feedback"), R"({"onScreen": true, "haptic": false, "sound": false})");
        });

    list.add("知らせ方: 外で触覚がオンになり、画面で音をオンにしたら、両方とも残る", [] {
        const auto base = readText(R"({"feedback": {"onScreen": true, "haptic": false, "sound": false}})");
        const auto outside = readText(R"({"feedback": {"onScreen": true, "haptic": true, "sound": false}})");
        const Settings shown = base ? base->settings() : Settings(Tuning(), {});
        // The window starts as a copy of what was shown, so the sound is the only difference that
        // the save can find between the two.
        Settings window = shown;
        window.feedback.sound = true;
        // The change from shown to window is put on top of the outside file: haptic was not
        // touched in the window, so its outside value true stays, and the sound is added.
        const auto file = savedOver(outside, shown, window);
        return outside && feedbackIs(file, true, true, true);
    });

    list.add("知らせ方: 設定を比べるときに、知らせ方の違いも違いとして数える（画面で切り替えたら保存される）", [] {
        Settings first(Tuning(), {});
        Settings second(Tuning(), {});
        second.feedback.onScreen = false;
        // Taken before the second change: one differing switch must make the settings unequal, and
        // the same switch set in both must make them equal again.
        const bool differ = !(first == second);
        first.feedback.onScreen = false;
        return differ && first == second;
    });

    list.add("設定の説明: feedback の 3 つの名前と既定の値が載っていて、試しモードはファイルに無いと書いてある", [&] {
        const std::string guide = SettingsGuide::text(SettingsGuide::standardPath, languages);
        const auto has = [&](std::string_view part) { return guide.find(part) != std::string::npos; };
        for (const Feedback::Kind kind : allCases<Feedback::Kind>()) {
            const std::string name(toString(kind));
            // The expected default comes from the code and not from a fixed text, so a changed
            // default fails until the guide says the same.
            const std::string standard = Feedback::standard(kind) ? "true" : "false";
            if (!has("    " + name + ": ") || !has("(left out: " + standard + ")"))
                return false;
        }
        return has(R"("feedback")") && has("Practice Mode") && has("is not in this file");
    });

    return list.take();
}

} // namespace quorlin::SettingsFileCheck
