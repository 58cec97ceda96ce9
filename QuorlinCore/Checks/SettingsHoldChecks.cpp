/*
 * Checks the hold gestures and the shortcuts made of one modifier key, from the settings text
 * through to recording and resolving. The settings checks decode small JSON texts and look at the
 * assignments, the recognizer configuration and the text written back. The recording checks feed
 * lists of key reports to recordedModifiers and compare the keys it gives. The last ones cover
 * gesture names, the choice of an assignment by app and the overlap with system gestures. Several
 * checks share one decoded sample, which they read by reference and must leave unchanged.
 */
#include "QuorlinCore/Checks/SettingsHoldChecks.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Approvals/Suggestions.hpp"
#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Checks/KeyCodeChecks.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Settings/AssignmentResolver.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin::SelfTest {

namespace {

// Two holds (one a modifier key alone) and a tap.
const std::string holdSettingsText
    = R"({"assignments":[{"gesture":"hold5","shortcut":{"key":"leftOption"},"note":"talk"},)"
      R"({"gesture":"hold4","shortcut":{"key":"f5","modifiers":["ctrl"]}},)"
      R"({"gesture":"tap3","shortcut":{"key":"a"}}]})";

// Turns a decoding exception into an empty optional, so a check fails with its own name instead of
// ending the whole run.
std::optional<Settings> decoded(std::string_view text)
{
    try {
        return Settings::decode(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The counterpart for writing: a failed encoding becomes an empty optional that the check tests
// for.
std::optional<std::string> encodedText(const Settings& settings)
{
    try {
        return settings.encoded();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Builds an enabled five-finger hold. Every call draws a new random id, so a check keeps the value
// it built and compares against that one.
Assignment holdFixture(std::string_view key, AppScope apps, std::string note)
{
    return Assignment(
        UUID::random(), true, Gesture::hold(5), Shortcut(key), std::move(apps), std::move(note), false, false);
}

// The general assignment, with a default AppScope. It shares gesture and key with safariHold, so
// the resolver check turns on the app scope.
Assignment holdTalk()
{
    return holdFixture("leftoption", AppScope(), "talk");
}

Assignment safariHold()
{
    return holdFixture("leftoption", AppScope(AppScope::Mode::only, { "com.apple.Safari" }, {}), "");
}

using Reports = std::vector<ModifierReport>;
using Keys = std::vector<ModifierKey>;

// A report from a modifier key: its key code and the flags after the change. The last member is
// false here and true in anotherKey.
ModifierReport flags(int keyCode, std::uint64_t value)
{
    return { keyCode, value, false };
}

// Stands for a press of some other key; put between a modifier's press and release, it must keep
// that modifier from being recorded.
const ModifierReport anotherKey { 0, 0, true };

// Every list gives its keys.
bool recordsAll(const std::vector<std::pair<Reports, Keys>>& rows)
{
    // Each row is a recording of its own, since recordedModifiers gets only that row's reports.
    return std::all_of(
        rows.begin(), rows.end(), [](const auto& row) { return recordedModifiers(row.first) == row.second; });
}

} // namespace

// Goes from the number to a name such as "hold5", to a gesture and back to the name. A count that
// Gesture::fromCode refuses gives false.
bool holdCodeRoundTrips(int fingers)
{
    char digits[16];
    const std::string code = "hold" + std::string(digits, std::to_chars(digits, digits + sizeof digits, fingers).ptr);
    const auto gesture = Gesture::fromCode(code);
    return gesture && *gesture == Gesture::hold(fingers) && gesture->code() == code;
}

CheckResults settingsHoldChecks()
{
    CheckList list;
    // Decoded once and captured by reference in the checks below, as is refused, so those
    // functions must not outlive this call.
    const std::optional<Settings> holds = decoded(holdSettingsText);

    list.add("設定: 「触れている間」と修飾キーだけ（左右を区別）を読み書きできる", [&] {
        if (!holds || holds->assignments.size() != 3)
            return false;
        const auto& assignments = holds->assignments;
        if (assignments[0].gesture.code() != "hold5" || assignments[1].gesture.code() != "hold4"
            || assignments[2].gesture.code() != "tap3")
            return false;
        // "leftOption" in the sample must read as "leftoption", with no key code and the label
        // "Left Alt"; an ordinary key with a modifier reads as "Ctrl+F5".
        const auto first = assignments[0].shortcut();
        const auto second = assignments[1].shortcut();
        if (!first || !(*first == Shortcut("leftoption")) || first->keyCode
            || fromString<ModifierKey>(first->key) != ModifierKey::leftOption || first->display() != "Left Alt"
            || !second || second->display() != "Ctrl+F5" || holds->skippedAssignments != 0)
            return false;
        // The written text must hold the lower-case key name, and reading it again must give equal
        // settings, so a write and a read lose nothing.
        const auto text = encodedText(*holds);
        if (!text || text->find("\"hold5\"") == std::string::npos || text->find("\"leftoption\"") == std::string::npos)
            return false;
        const auto again = decoded(*text);
        return again && *again == *holds;
    });

    list.add("設定: 割り当てた本数だけ「触れている間」を見分け、その本数の指のスクロールは止める", [&] {
        if (!holds)
            return false;
        // The sample assigns holds to five and four fingers, and its three-finger gesture is a
        // tap. So 3 is absent from the hold set, yet it is expected among the fingers whose
        // scrolling is blocked.
        const std::set<std::int64_t> fourAndFive { 4, 5 };
        return holds->recognizerConfig().holdFingers == fourAndFive && holds->holdFingers() == fourAndFive
            && holds->scrollBlockFingers() == std::set<std::int64_t> { 3, 4, 5 }
        && !holds->extraKinds().contains("hold");
    });

    list.add(
        "設定: 前からの設定（この種類が無い）はそのまま読め、何も足さない。オフ・キー未設定の割り当てでは見分けない",
        [&] {
            const Settings defaults = Settings::defaults();
            if (!defaults.recognizerConfig().holdFingers.empty())
                return false;
            const auto text = encodedText(defaults);
            // The search text starts with the opening quote, so it finds values such as "hold5"
            // but not a longer word that merely contains "hold".
            if (!text || text->find("\"hold") != std::string::npos)
                return false;
            const auto again = decoded(*text);
            if (!again || !(*again == defaults))
                return false;
            // Works on a copy, because the other checks still need the shared sample as decoded.
            Settings changed = holds.value_or(Settings(Tuning(), {}));
            if (changed.assignments.size() == 3) {
                // The two holds are ruled out for different reasons, one switched off and one
                // still lacking a key, so the hold set must shrink from 4 and 5 to empty.
                changed.assignments[0].enabled = false;
                changed.assignments[1].needsKey = true;
            }
            return changed.recognizerConfig().holdFingers.empty() && RecognizerConfig().holdFingers.empty();
        });

    // Each entry departs from a valid hold5 with "leftoption" in one point: an added modifier, a
    // name without a side, Fn, Caps Lock, an inner space, a finger count of 2 or 6 or none, or a
    // direction. A new entry should keep to one fault, or the check no longer shows which rule
    // refused it.
    const std::vector<std::string> refused = {
        R"({"gesture":"hold5","shortcut":{"key":"leftoption","modifiers":["cmd"]}})",
        R"({"gesture":"hold5","shortcut":{"key":"option"}})",
        R"({"gesture":"hold5","shortcut":{"key":"fn"}})",
        R"({"gesture":"hold5","shortcut":{"key":"leftfn"}})",
        R"({"gesture":"hold5","shortcut":{"key":"capslock"}})",
        R"({"gesture":"hold5","shortcut":{"key":"left option"}})",
        R"({"gesture":"hold2","shortcut":{"key":"leftoption"}})",
        R"({"gesture":"hold6","shortcut":{"key":"leftoption"}})",
        R"({"gesture":"hold","shortcut":{"key":"leftoption"}})",
        R"({"gesture":"hold5-left","shortcut":{"key":"leftoption"}})",
    };
    list.add("設定: 修飾キーだけに別の修飾キーを足したもの・左右の無い名前・Fn・Caps Lock・範囲の外の本数は読まない（"
            + decimal(refused.size()) + " 通り）",
        [&] {
            // All entries go into one file. No assignment read and a skipped count equal to the
            // list's size mean that each was refused alone, without making the file unreadable.
            std::string text = R"({"assignments":[)";
            for (std::size_t i = 0; i < refused.size(); ++i)
                text += (i == 0 ? "" : ",") + refused[i];
            text += "]}";
            const auto settings = decoded(text);
            return settings && settings->assignments.empty()
                && settings->skippedAssignments == static_cast<std::int64_t>(refused.size());
        });

    list.add(
        "修飾キーだけ: キーの番号や別の修飾キーを持たない（書いてあっても落とす）。文字のキーとしては送らない", [] {
            const auto settings
                = decoded(R"({"assignments":[{"gesture":"tap3","shortcut":{"key":"RightCommand","keyCode":36}}]})");
            if (!settings || settings->assignments.empty())
                return false;
            const auto read = settings->assignments.front().shortcut();
            if (!read || !(*read == Shortcut("rightcommand")) || read->keyCode)
                return false;
            // The constructor must trim and lower-case the name and drop both the modifiers and
            // key code 5, just as reading drops the 36 above.
            const Shortcut made(" LeftOption ", { Modifier::command, Modifier::shift }, 5);
            if (made.key != "leftoption" || !made.modifiers.empty() || made.keyCode)
                return false;
            // The layout lists "leftoption" on purpose: even with an entry to find, no character
            // key code may come back. The second half is the reverse case, where "l" with Option
            // stays an ordinary key.
            const KeyCodes::LayoutMap layout { { "l", 37 }, { "leftoption", 0 } };
            return !KeyCodes::code(made, layout, std::nullopt)
                && !fromString<ModifierKey>(Shortcut("l", { Modifier::option }).key);
        });

    list.add("修飾キーだけ: 8 つのキーの番号とフラグは、キーボードが知らせる値と同じ（左 Option は "
             "58・0x80120）で、ほかのキーと重ならない",
        [] {
            struct Row {
                ModifierKey key;
                int keyCode;
                std::uint64_t flags;
            };
            // The rows stand in the order of allCases<ModifierKey>(), because the loop compares
            // them by position; a reordered or added enum value needs the same change here.
            const std::vector<Row> table = {
                { ModifierKey::leftControl, 59, 0x40101 },
                { ModifierKey::leftOption, 58, 0x80120 },
                { ModifierKey::leftShift, 56, 0x20102 },
                { ModifierKey::leftCommand, 55, 0x100108 },
                { ModifierKey::rightControl, 62, 0x42100 },
                { ModifierKey::rightOption, 61, 0x80140 },
                { ModifierKey::rightShift, 60, 0x20104 },
                { ModifierKey::rightCommand, 54, 0x100110 },
            };
            const auto keys = allCases<ModifierKey>();
            if (keys.size() != table.size())
                return false;
            std::set<int> codes;
            std::set<int> namedCodes;
            for (const auto& [name, code] : KeyCodes::named())
                namedCodes.insert(code);
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const ModifierKey key = keys[i];
                if (key != table[i].key || keyCode(key) != table[i].keyCode || downFlags(key) != table[i].flags)
                    return false;
                // A modifier's code must be missing from the character keys and the named keys,
                // and its name from the named keys too, or one shortcut could mean two things.
                if (KeyCodes::characterKeyCodes().contains(keyCode(key)) || namedCodes.contains(keyCode(key))
                    || KeyCodes::named().contains(toString(key)))
                    return false;
                codes.insert(keyCode(key));
            }
            // A set drops duplicates, so eight entries mean that no two modifiers share a code.
            return codes.size() == 8;
        });

    list.add("修飾キーだけの記録: 1 つだけ押して離すと、そのキー（左右を区別）を記録する", [] {
        // Each row is one press and its release. The flags fall to 0x100 once the key is up, and
        // left and right are told apart, as 54 gives rightCommand.
        return recordsAll({
            { { flags(58, 0x80120), flags(58, 0x100) }, { ModifierKey::leftOption } },
            { { flags(54, 0x100110), flags(54, 0x100) }, { ModifierKey::rightCommand } },
            { { flags(60, 0x20104), flags(60, 0x100) }, { ModifierKey::rightShift } },
            { { flags(59, 0x40101), flags(59, 0x100) }, { ModifierKey::leftControl } },
        });
    });

    list.add("修飾キーだけの記録: ほかのキーと一緒に押したとき・修飾キーを 2 "
             "つ押したときは、記録しない（ショートカットの一部）",
        [] {
            // Flags of keys held together combine bit by bit: 0x20102 with 0x80120 gives 0xA0122,
            // and both Option keys give 0x80160. The last two rows release the pair in either
            // order. Although one key is left alone at the end, nothing may be recorded.
            return recordsAll({
                { { flags(58, 0x80120), anotherKey, flags(58, 0x100) }, {} },
                { { flags(56, 0x20102), flags(58, 0xA0122), flags(58, 0x20102), flags(56, 0x100) }, {} },
                { { flags(58, 0x80120), flags(61, 0x80160), flags(58, 0x80140), flags(61, 0x100) }, {} },
                { { flags(58, 0x80120), flags(61, 0x80160), flags(61, 0x80120), flags(58, 0x100) }, {} },
            });
        });

    list.add(
        "修飾キーだけの記録: Caps Lock・Fn は記録しない。記録を始めたときに押していたキーを離しただけでも記録しない",
        [] {
            // Codes 57 and 63 are Caps Lock and Fn. The third row adds Fn while Option is down,
            // which spoils the Option press; the last holds only a release, with no press seen
            // since recording began.
            return recordsAll({
                { { flags(57, 0x10100), flags(57, 0x100) }, {} },
                { { flags(63, 0x800100), flags(63, 0x100) }, {} },
                { { flags(58, 0x80120), flags(63, 0x880120), flags(63, 0x80120), flags(58, 0x100) }, {} },
                { { flags(55, 0x100) }, {} },
            });
        });

    list.add("修飾キーだけの記録: "
             "記録しなかったあとでも、全部離してから押し直せば記録する。左右のビットの無い知らせでも分かる",
        [] {
            // The first two rows show a fresh start once all keys are up. The last two have no
            // side bits: 0x80000 with code 58 must still give leftOption, so the code decides the
            // side. When 61 joins, the flags stay 0x80000, and the second key has to be noticed
            // all the same.
            return recordsAll({
                { { flags(58, 0x80120), anotherKey, flags(58, 0x100), flags(58, 0x80120), flags(58, 0x100) },
                    { ModifierKey::leftOption } },
                { { flags(55, 0x100), flags(55, 0x100108), flags(55, 0x100) }, { ModifierKey::leftCommand } },
                { { flags(58, 0x80000), flags(58, 0x0) }, { ModifierKey::leftOption } },
                { { flags(58, 0x80000), flags(61, 0x80000), flags(61, 0x80000), flags(58, 0x0) }, {} },
            });
        });

    list.add("修飾キーだけの記録: 記録を始めたときにほかの修飾キーを押していた・Fn "
             "を押している間は、キーだけとして記録しない",
        [] {
            // The first report already shows a second key: 0xA0122 is Option pressed with Shift
            // held, and 0x20106 is both Shift keys. Fn counts likewise, whether pressed first or
            // held from the start. The last row goes on after all keys are up, and only its
            // second, lone press is recorded.
            return recordsAll({
                { { flags(58, 0xA0122), flags(56, 0x80120), flags(58, 0x100) }, {} },
                { { flags(60, 0x20106), flags(60, 0x20102), flags(56, 0x100) }, {} },
                { { flags(63, 0x800100), flags(58, 0x880120), flags(58, 0x800100), flags(63, 0x100) }, {} },
                { { flags(58, 0x880120), flags(58, 0x800100) }, {} },
                { { flags(58, 0xA0122), flags(56, 0x80120), flags(58, 0x100), flags(58, 0x80120), flags(58, 0x100) },
                    { ModifierKey::leftOption } },
            });
        });

    list.add("修飾キーだけの記録: 仮想キーの番号から 8 つのキーを引ける（ほかの番号は引けない）", [] {
        for (const ModifierKey key : allCases<ModifierKey>()) {
            // Looks each key up by its own code, so keyCode and modifierKeyWithCode must stay
            // inverse to each other.
            if (modifierKeyWithCode(keyCode(key)) != key)
                return false;
        }
        return !modifierKeyWithCode(57) && !modifierKeyWithCode(63) && !modifierKeyWithCode(0);
    });

    list.add("設定: "
             "「触れている間」は描き始めの合図にできない（合図にするとキーを押さないまま飲み込まれるため、オフにする）",
        [] {
            // Such a trigger does not make the file unreadable: decoding succeeds and the mode
            // comes back as off.
            const auto settings = decoded(R"({"drawing":{"trigger":{"mode":"afterGesture","gesture":"hold5"}}})");
            return settings && settings->drawing.trigger.mode == DrawTrigger::Mode::off;
        });

    list.add("触れている間: 名前は hold3〜hold5 だけ", [] {
        if (!holdCodeRoundTrips(3) || !holdCodeRoundTrips(4) || !holdCodeRoundTrips(5))
            return false;
        for (const std::string_view code : { "hold1", "hold2", "hold6", "hold", "hold5-up" }) {
            if (Gesture::fromCode(code))
                return false;
        }
        const auto& all = Gesture::all();
        const auto holdCount = std::count_if(
            all.begin(), all.end(), [](const Gesture& gesture) { return gesture.kind() == Gesture::Kind::hold; });
        // The range includes both ends, so 3 to 5 must match exactly three holds in
        // Gesture::all().
        return fingerRange(Gesture::Kind::hold) == FingerRange { 3, 5 } && holdCount == 3;
    });

    list.add("触れている間: 対象アプリの決まりはほかの種類と同じ", [] {
        const Assignment talk = holdTalk();
        const Assignment inSafari = safariHold();
        const Gesture hold5 = Gesture::hold(5);
        using AssignmentResolver::resolve;
        // An assignment limited to the app wins over the general one, even when listed after it.
        // In another app the general one applies, and with only the limited one there is no
        // result.
        return resolve(hold5, "com.apple.Safari", { inSafari }, {}) == inSafari
            && !resolve(hold5, "com.apple.finder", { inSafari }, {})
            && resolve(hold5, "com.apple.finder", { talk, inSafari }, {}) == talk
            && resolve(hold5, "com.apple.Safari", { talk, inSafari }, {}) == inSafari;
    });

    list.add("触れている間: 3 本指のドラッグがオンなら 3 本指の「触れている間」は重なる（4・5 本は重ならない）", [] {
        const SystemGestures::Preferences dragOn { { "TrackpadThreeFingerDrag", 1 } };
        using SystemGestures::overlaps;
        // Only the three-finger hold collides, and only while the drag preference is set; the
        // alternative offered for it is the same gesture with four fingers. No suggestions are
        // expected for a hold.
        return overlaps(Gesture::hold(3), dragOn)
            == std::vector<SystemGestures::Overlap> { SystemGestures::Overlap::threeFingerDrag }
        && overlaps(Gesture::hold(4), dragOn).empty() && overlaps(Gesture::hold(5), dragOn).empty()
            && overlaps(Gesture::hold(3), {}).empty()
            && SystemGestures::fourFingerAlternative(Gesture::hold(3), dragOn) == Gesture::hold(4)
            && Suggestions::picks(Gesture::hold(5)).empty();
    });

    return list.take();
}

} // namespace quorlin::SelfTest
