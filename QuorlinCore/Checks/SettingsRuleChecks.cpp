/*
 * Checks the settings by decoding small JSON texts, writing settings out again and resolving
 * gestures against lists of assignments, then comparing the outcome with expected values. A text
 * that throws while being decoded becomes an empty optional, so the comparison fails instead of
 * the exception leaving the case. The cases of a group share constant inputs such as the default
 * settings, and a case that needs a variation changes its own copy. No group depends on another
 * having run first. One reader, meant for the key-code checks, lets the exception through instead.
 */
#include "QuorlinCore/Checks/SettingsRuleChecks.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>
#include <set>
#include <utility>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Settings/AssignmentResolver.hpp"

namespace quorlin::SelfTest {

namespace {

const std::string firefox = "firefox-esr";
const std::string files = "org.gnome.Nautilus";
const std::string textEditor = "org.gnome.TextEditor";
const std::string chrome = "google-chrome";
const std::string mail = "thunderbird";

// SettingsRuleChecksModel.cpp has a decoded and a gesture of its own in the same outer namespace;
// the unnamed namespace keeps the two sets of definitions apart at link time.
std::optional<Settings> decoded(std::string_view text)
{
    try {
        return Settings::decode(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Written and read again; none when either step throws.
std::optional<Settings> roundTrip(const Settings& settings)
{
    try {
        return Settings::decode(settings.encoded());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The code must be one that Gesture::fromCode knows, because the optional is dereferenced without
// a test.
Gesture gesture(std::string_view code)
{
    return *Gesture::fromCode(code);
}

// A new assignment: switched on, a key action, every application unless given.
Assignment keyAssignment(std::string_view code, Shortcut shortcut, AppScope apps = {})
{
    // The random id makes two assignments from equal arguments unequal, since the id takes part in
    // the comparison.
    return Assignment(UUID::random(), true, gesture(code), std::move(shortcut), std::move(apps), "", false, false);
}

} // namespace

// Prefix, value and suffix are joined as they are, so the prefix has to open the object and stop
// right after a member name: {"language": and 5 give {"language":5,"assignments":[...]}. The
// results keep the order of the values.
std::vector<std::optional<Settings>> decodeEach(const std::vector<std::string>& values, std::string_view prefix)
{
    static const std::string suffix = R"(,"assignments":[{"gesture":"tap3","shortcut":{"key":"a"}}]})";
    std::vector<std::optional<Settings>> results;
    for (const std::string& value : values)
        results.push_back(decoded(std::string(prefix) + value + suffix));
    return results;
}

// Resolves with an empty group list, so a scope that names groups finds none of them here. An
// assignment that applies but carries a text action gives none too, which a caller cannot tell
// from nothing applying.
std::optional<std::string> keyShown(
    const Gesture& gesture, const std::optional<std::string>& app, const std::vector<Assignment>& assignments)
{
    const auto assignment = AssignmentResolver::resolve(gesture, app, assignments, {});
    if (!assignment || !assignment->shortcut())
        return std::nullopt;
    return assignment->shortcut()->display();
}

// Decodes outside a try, unlike the helpers above, because its callers are to see the exception.
// Assignments the decoder skips are absent from the result, so positions may differ from those in
// the text.
std::vector<ReadAssignment> settingsAssignments(std::string_view text)
{
    const Settings settings = Settings::decode(text);
    std::vector<ReadAssignment> assignments;
    for (const Assignment& assignment : settings.assignments)
        assignments.push_back({ assignment.gesture.code(), assignment.shortcut() });
    return assignments;
}

// ---------------------------------------------------------------------------
// Reading rules

CheckResults settingsReadingChecks()
{
    CheckList list;

    const std::vector<Gesture>& all = Gesture::all();
    list.add("ジェスチャーの名前を読み書きできる（" + decimal(all.size()) + " 種類）", [&all] {
        // Each gesture must survive the way to its code and back. The set then catches a gesture
        // listed twice, which would pass that test but leave fewer codes than gestures.
        std::set<std::string> codes;
        for (const Gesture& gesture : eachRow(all)) {
            const std::string code = gesture.code();
            const auto read = Gesture::fromCode(code);
            if (!read || !(*read == gesture))
                return false;
            codes.insert(code);
        }
        return codes.size() == all.size();
    });

    list.add("知らない名前は読まない", [] {
        // Near misses rather than noise: a direction that does not exist, a missing or superfluous
        // part, a number where the kind takes none. A lenient parser would let one of them
        // through.
        const std::vector<std::string_view> unknown = { "swipe3-sideways", "tap9", "pinch2", "edge3-left",
            "corner1-topLeft", "tipTap-up", "tap3-left", "pinch1-open" };
        return std::none_of(
            unknown.begin(), unknown.end(), [](std::string_view code) { return Gesture::fromCode(code).has_value(); });
    });

    list.add("既定の設定を書いて読み直すと同じ", [] {
        // Kept in one variable because each call to Settings::defaults() makes assignments with
        // new ids, and a comparison with a second call would fail on those.
        const Settings defaults = Settings::defaults();
        // When the round trip throws, the fallback has no assignments and so differs from the
        // defaults, which turns the failure into a false result.
        const Settings read = roundTrip(defaults).value_or(Settings(Tuning(), {}));
        return read == defaults;
    });

    list.add("項目の足りない古い設定を読める", [] {
        const auto settings = decoded(R"({"assignments":[{"gesture":"tap3","shortcut":{"key":"A"}}]})");
        if (!settings || settings->assignments.size() != 1)
            return false;
        const Assignment& only = settings->assignments.front();
        // What the text leaves out gets its default: switched on, every application, standard
        // tuning. The key was written as A and is read as a.
        return only.enabled && only.apps.mode == AppScope::Mode::all && only.shortcut() == Shortcut("a")
            && settings->tuning == Tuning();
    });

    list.add("読めない登録だけを飛ばし、知らない項目は無視する", [] {
        const auto settings = decoded(R"({"assignments":[{"gesture":"nonsense","shortcut":{"key":"a"}},)"
                                      R"({"gesture":"swipe4-up","shortcut":{"key":"f3","modifiers":["cmd","ctrl"]}}],)"
                                      R"("future":1})");
        if (!settings || settings->assignments.size() != 1 || settings->skippedAssignments != 1)
            return false;
        const auto shortcut = settings->assignments.front().shortcut();
        // The file lists cmd before ctrl, the result has control before command: short names are
        // accepted, and the order of the file is not kept.
        return shortcut && shortcut->modifiers == std::vector<Modifier> { Modifier::control, Modifier::command };
    });

    list.add("調整の値は範囲に収める", [] {
        // One value lies above its range and one below: 500 becomes the upper limit 40 and -1 the
        // lower limit 0.2. Both are clamped, and the file stays readable.
        const auto settings = decoded(R"({"tuning":{"swipeMinDistanceMM":500,"doubleTapInterval":-1}})");
        return settings && settings->tuning.swipeMinDistanceMM == 40 && settings->tuning.doubleTapInterval == 0.2;
    });

    list.add("ダブルタップの本数を設定から拾う",
        [] { return Settings::defaults().doubleTapFingers() == std::set<std::int64_t> { 3 }; });

    return list.take();
}

// ---------------------------------------------------------------------------
// Language, appearance and first run

CheckResults languageThemeOnboardingChecks()
{
    CheckList list;

    const Settings defaults = Settings::defaults();
    std::string defaultText;
    try {
        defaultText = defaults.encoded();
    } catch (const std::exception&) {
        // Spoils case 1 on purpose: without a written default there is nothing to judge.
        defaultText = "\"language\"";
    }
    // A file without the language, appearance and first-run items, shared by the cases on all
    // three. The cases capture these locals by reference, so they have to run before this function
    // returns.
    const std::optional<Settings> old = decoded(R"({"assignments":[{"gesture":"tap3","shortcut":{"key":"A"}}]})");

    list.add("言語の無い古い設定は Mac に従い、書くときも言語の項目を足さない",
        [&] { return old && !old->language && !contains(defaultText, "\"language\""); });

    list.add("選んだ言語を書いて読み直すと同じ（言語が違えば別の設定）", [&] {
        Settings chosen = defaults;
        chosen.language = "de";
        const auto read = roundTrip(chosen);
        return read && read->language == std::optional<std::string>("de") && *read == chosen && !(chosen == defaults);
    });

    list.add("言語の値が変・型違いでも設定は読め、言語だけ Mac に従う", [] {
        // Wrong kinds of value, path-like texts, characters outside the accepted form and a text
        // of 36 letters, which is too long. All have to give no language and leave the assignment
        // in place.
        const std::vector<std::string> values = {
            "5",
            "null",
            R"("")",
            R"("../en")",
            R"("en/../ja")",
            R"("ja.lproj")",
            R"("日本語")",
            R"("ja jp")",
            "\"" + std::string(36, 'a') + "\"",
            R"(["ja"])",
            R"({"code":"ja"})",
        };
        const auto results = decodeEach(values, R"({"language":)");
        return std::all_of(results.begin(), results.end(), [](const std::optional<Settings>& settings) {
            return settings && !settings->language && settings->assignments.size() == 1;
        });
    });

    list.add(
        "テーマ: 古い設定はシステムと同じ・書くときも項目を足さない・選んだテーマは残る・変な値はシステムと同じ", [&] {
            // An appearance of system is not written at all, so a missing item and the default
            // mean the same thing when the file is read back.
            if (!old || old->appearance != Appearance::system || contains(defaultText, "\"appearance\""))
                return false;
            Settings dark = defaults;
            dark.appearance = Appearance::dark;
            const auto read = roundTrip(dark);
            if (!read || read->appearance != Appearance::dark || !(*read == dark) || dark == defaults)
                return false;
            const auto light = decoded(R"({"appearance":"light"})");
            if (!light || light->appearance != Appearance::light)
                return false;
            const auto results
                = decodeEach({ "5", "null", R"("sepia")", R"("Dark")", R"(["dark"])" }, R"({"appearance":)");
            return std::all_of(results.begin(), results.end(), [](const std::optional<Settings>& settings) {
                return settings && settings->appearance == Appearance::system && settings->assignments.size() == 1;
            });
        });

    list.add("はじめの案内: 古い設定は済み扱い・未済だけ書く・読み直しても同じ・変な値は済み扱い", [&] {
        // A missing item means done, so only false needs to be written. Were the default the other
        // way, a file without the item would count as not yet done.
        if (!old || !old->onboardingDone || contains(defaultText, "onboardingDone"))
            return false;
        Settings notDone = defaults;
        notDone.onboardingDone = false;
        const auto read = roundTrip(notDone);
        if (!read || read->onboardingDone || !(*read == notDone) || notDone == defaults)
            return false;
        const auto wrong = decoded(R"({"onboardingDone":"no"})");
        return wrong && wrong->onboardingDone;
    });

    list.add("言語の値はそのまま残す（この版に無い言語も）", [] {
        const auto french = decoded(R"({"language":"fr"})");
        const auto chinese = decoded(R"({"language":"zh-Hans"})");
        return french && french->language == std::optional<std::string>("fr") && chinese
            && chinese->language == std::optional<std::string>("zh-Hans");
    });

    return list.take();
}

// ---------------------------------------------------------------------------
// Default and per-application assignments

CheckResults appAssignmentChecks()
{
    CheckList list;
    const std::vector<Assignment> defaults = Settings::defaults().assignments;
    const Gesture swipeLeft = gesture("swipe3-left");
    const Gesture swipeDown = gesture("swipe3-down");
    const Gesture doubleTap = gesture("doubleTap3");
    const Gesture tap4 = gesture("tap4");
    using Shown = std::optional<std::string>;

    list.add("既定の割り当ての表: 戻る Alt+Left・進む Alt+Right（ブラウザとファイルマネージャー）、閉じる Ctrl+W、"
             "読み込み直し Ctrl+Shift+R（ブラウザ）",
        [&] {
            const std::vector<std::string> browsers { "firefox-esr", "firefox", "chromium", "google-chrome",
                "org.mozilla.firefox", "org.chromium.Chromium", "com.google.Chrome" };
            std::vector<std::string> browsersAndFileManagers = browsers;
            for (const char* id : { "org.gnome.Nautilus", "org.kde.dolphin", "thunar", "nemo" })
                browsersAndFileManagers.push_back(id);
            struct Row {
                std::string_view gesture;
                std::string_view shortcut;
                std::string_view shown;
                AppScope apps;
                std::string_view note;
            };
            using Mode = AppScope::Mode;
            const std::vector<Row> rows {
                { "swipe3-left", R"({"key":"left","modifiers":["option"]})", "Alt+Left",
                    AppScope(Mode::only, browsersAndFileManagers, {}), "戻る" },
                { "swipe3-right", R"({"key":"right","modifiers":["option"]})", "Alt+Right",
                    AppScope(Mode::only, browsersAndFileManagers, {}), "進む" },
                { "swipe3-down", R"({"key":"w","modifiers":["control"]})", "Ctrl+W", AppScope(), "閉じる" },
                { "doubleTap3", R"({"key":"r","modifiers":["control","shift"]})", "Ctrl+Shift+R",
                    AppScope(Mode::only, browsers, {}), "読み込み直す" },
            };
            // The sizes are compared first: the loop uses one index for both lists, and a shorter
            // default list would be read past its end.
            if (defaults.size() != rows.size())
                return false;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const Assignment& assignment = defaults[i];
                const Row& row = rows[i];
                const auto shortcut = assignment.shortcut();
                // Compared member by member, as whole assignments would differ by id. The shortcut
                // is compared both as JSON, parsed so that spacing does not matter, and as the
                // text shown.
                if (assignment.gesture.code() != row.gesture || !shortcut
                    || shortcut->toJSON() != JSONValue::parse(row.shortcut) || shortcut->display() != row.shown
                    || !(assignment.apps == row.apps) || assignment.note != row.note || !assignment.enabled
                    || assignment.needsKey || assignment.blocksClicks) {
                    std::cerr << "  default " << i + 1 << " (" << row.gesture << ") differs from the table\n";
                    return false;
                }
            }
            return defaults[0].id != Settings::defaults().assignments[0].id;
        });

    list.add("Firefox で 3 本指の左は Alt+Left（Flatpak の Firefox でも）", [&] {
        return keyShown(swipeLeft, firefox, defaults) == Shown("Alt+Left")
            && keyShown(swipeLeft, std::string("org.mozilla.firefox"), defaults) == Shown("Alt+Left");
    });

    list.add("ファイル（GNOME）と Dolphin で 3 本指の右は Alt+Right", [&] {
        return keyShown(gesture("swipe3-right"), files, defaults) == Shown("Alt+Right")
            && keyShown(gesture("swipe3-right"), std::string("org.kde.dolphin"), defaults) == Shown("Alt+Right");
    });

    list.add("表に無いアプリでは戻る・進むを送らない", [&] { return !keyShown(swipeLeft, textEditor, defaults); });

    list.add("3 本指の下はどのアプリでも Ctrl+W", [&] {
        // An assignment for every application also applies when the application in front is
        // unknown, which the empty optional stands for.
        return keyShown(swipeDown, textEditor, defaults) == Shown("Ctrl+W")
            && keyShown(swipeDown, std::nullopt, defaults) == Shown("Ctrl+W");
    });

    list.add("読み込み直しはブラウザだけ", [&] {
        return keyShown(doubleTap, chrome, defaults) == Shown("Ctrl+Shift+R") && !keyShown(doubleTap, mail, defaults)
            && !keyShown(doubleTap, files, defaults);
    });

    list.add("アプリを指定した登録が全体の登録より先に効く", [&] {
        std::vector<Assignment> assignments = defaults;
        // The assignment for every application goes to the front, where picking by position would
        // choose it. Firefox must still get Alt+Left; the text editor, not named by the default,
        // gets the inserted one, whose command modifier is shown as Super.
        assignments.insert(assignments.begin(), keyAssignment("swipe3-left", Shortcut("left", { Modifier::command })));
        const auto inFirefox = AssignmentResolver::resolve(swipeLeft, firefox, assignments, {});
        const auto inTextEditor = AssignmentResolver::resolve(swipeLeft, textEditor, assignments, {});
        return inFirefox && inFirefox->shortcut() && inFirefox->shortcut()->display() == "Alt+Left" && inTextEditor
            && inTextEditor->shortcut() && inTextEditor->shortcut()->display() == "Super+Left";
    });

    list.add("「このアプリでは止める」が効く", [&] {
        const std::vector<Assignment> assignments
            = { keyAssignment("tap4", Shortcut("a"), AppScope(AppScope::Mode::except, { files }, {})) };
        return !AssignmentResolver::resolve(tap4, files, assignments, {})
            && AssignmentResolver::resolve(tap4, firefox, assignments, {}).has_value();
    });

    list.add("キーを記録していない割り当ては、オンでも送らない", [&] {
        std::vector<Assignment> assignments = defaults;
        // No default uses tap4, so this is the sole candidate and an empty result can come only
        // from needsKey.
        Assignment waiting = keyAssignment("tap4", Shortcut("a", { Modifier::command }));
        waiting.needsKey = true;
        assignments.push_back(waiting);
        return !AssignmentResolver::resolve(tap4, std::nullopt, assignments, {});
    });

    list.add("「キー未設定」を読み書きできる（無い項目は設定済み）", [] {
        const auto flags = [](const Settings& settings) {
            std::vector<bool> needsKey;
            for (const Assignment& assignment : settings.assignments)
                needsKey.push_back(assignment.needsKey);
            return needsKey;
        };
        const auto first = decoded(R"({"assignments":[{"gesture":"tap4","shortcut":{"key":"a"},"needsKey":true},)"
                                   R"({"gesture":"tap3","shortcut":{"key":"b"}}]})");
        if (!first || flags(*first) != std::vector<bool> { true, false })
            return false;
        const auto second = roundTrip(*first);
        return second && flags(*second) == std::vector<bool> { true, false };
    });

    list.add("オフの登録は使わない", [&] {
        std::vector<Assignment> assignments = defaults;
        if (assignments.size() < 3)
            return false;
        // Index 2 is swipe3-down in the table above. It is the one default for this gesture, so
        // nothing else can step in once it is off.
        assignments[2].enabled = false;
        return !AssignmentResolver::resolve(swipeDown, std::nullopt, assignments, {});
    });

    return list.take();
}

} // namespace quorlin::SelfTest
