#include "QuorlinCore/Checks/ActionCheck.hpp"

#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <utility>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/AssignmentResolver.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "QuorlinCore/Settings/SettingsKeyHold.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"

namespace quorlin::ActionCheck {

namespace {

const std::string prefix = "すること: ";

std::optional<AssignmentAction> decoded(const std::string& text)
{
    try {
        const JSONValue tree = JSONValue::parse(text);
        return AssignmentAction::fromJSON(root(tree));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The eight samples: every kind, with the forms the settings file uses.
struct Sample {
    std::string json;
    AssignmentAction value;
};

std::vector<Sample> samples()
{
    using Step = KeySequence::Step;
    return {
        { R"({"type":"key","key":"w","modifiers":["command"]})", Shortcut("w", { Modifier::command }) },
        { R"({"type":"text","text":"Best regards,\nTaro","method":"paste"})",
            TextAction { "Best regards,\nTaro", TextAction::Method::paste } },
        { R"({"type":"text","text":"こんにちは","method":"type"})",
            TextAction { "こんにちは", TextAction::Method::type } },
        { R"({"type":"keys","steps":[{"key":"c","modifiers":["command"]},{"wait":300},{"key":"v","modifiers":["command"]}]})",
            KeySequence { { Step::press(Shortcut("c", { Modifier::command })), Step::wait(300),
                Step::press(Shortcut("v", { Modifier::command })) } } },
        { R"({"type":"openApp","bundleID":"com.apple.Notes"})", AppTarget { "com.apple.Notes" } },
        { R"({"type":"openURL","url":"https://example.com/a?b=c"})", LinkTarget { "https://example.com/a?b=c" } },
        { R"({"type":"openFile","path":"~/Documents/notes.md"})", FileTarget { "~/Documents/notes.md" } },
        { R"({"type":"runShortcut","name":"Start Focus"})", ShortcutRun { "Start Focus" } },
    };
}

// A new random id, enabled, every application, no note, no flags.
Assignment testAssignment(const Gesture& gesture, AssignmentAction action)
{
    return Assignment(UUID::random(), true, gesture, std::move(action), AppScope(), "", false, false);
}

bool noneRead(const std::vector<std::string>& texts)
{
    for (const std::string& text : eachRow(texts)) {
        if (action(text))
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Decoding paths

std::optional<AssignmentAction> action(std::string_view fromJSON)
{
    std::string written;
    try {
        written = JSONValue::parse(fromJSON).serialized();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return decoded(written);
}

std::optional<AssignmentAction> action(std::string_view type, std::string_view member, std::string_view value)
{
    JSONValue::Object object;
    object["type"] = JSONValue::string(std::string(type));
    object[std::string(member)] = JSONValue::string(std::string(value));
    return decoded(JSONValue::object(std::move(object)).serialized());
}

std::optional<AssignmentAction> textAction(std::string_view text)
{
    return action("text", "text", text);
}

std::optional<AssignmentAction> keysAction(std::string_view steps)
{
    return action(R"({"type":"keys","steps":[)" + std::string(steps) + "]}");
}

std::string json(const AssignmentAction& action)
{
    try {
        return action.toJSON().serialized();
    } catch (const std::exception&) {
        return {};
    }
}

// The text through the program's JSON reader, written back, and read as an
// assignment by the settings file's rules; none on any error.
std::optional<Assignment> assignment(std::string_view fromJSON)
{
    try {
        const JSONValue tree = JSONValue::parse(JSONValue::parse(fromJSON).serialized());
        return Assignment::fromJSON(root(tree));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Defined beside the settings-file cases.
std::optional<SettingsFile> settingsFile(std::string_view fromJSON);

// The blank action of the kind is not filled in, comes back the same and
// still blank from writing and reading, and an assignment that carries it is
// passed over when its gesture is made.
bool blankStaysUnused(AssignmentAction::Kind kind)
{
    const AssignmentAction blank = AssignmentAction::empty(kind);
    if (blank.isFilledIn())
        return false;
    const std::optional<AssignmentAction> reread = action(json(blank));
    if (!reread || *reread != blank || reread->isFilledIn())
        return false;
    const Gesture tap3 = Gesture::tap(3);
    return !AssignmentResolver::resolve(tap3, std::nullopt, { testAssignment(tap3, blank) }, {});
}

// ---------------------------------------------------------------------------
// Action JSON cases

CheckResults jsonCases()
{
    CheckList list;
    list.add("どの種類も、設定ファイルの書き方から読める（キー・テキスト・キーの連続・アプリ・リンク・ファイル・ショー"
             "トカット）",
        [] {
            std::set<AssignmentAction::Kind> kinds;
            for (const Sample& sample : eachRow(samples())) {
                if (action(sample.json) != std::optional<AssignmentAction>(sample.value))
                    return false;
                kinds.insert(sample.value.kind());
            }
            const auto all = allCases<AssignmentAction::Kind>();
            return kinds == std::set<AssignmentAction::Kind>(all.begin(), all.end());
        });
    list.add("どの種類も、書いて読み直すと同じになる", [] {
        for (const Sample& sample : eachRow(samples())) {
            // Written, read by the program's own reader, written again: the
            // path an action takes through a save and the next start.
            std::string text;
            try {
                text = JSONValue::parse(json(sample.value)).serialized();
            } catch (const std::exception&) {
                text.clear();
            }
            if (action(text) != std::optional<AssignmentAction>(sample.value))
                return false;
        }
        return true;
    });
    list.add("テキストの送り方は、書かなければ「貼る」", [] {
        return action(R"({"type":"text","text":"a"})")
            == std::optional<AssignmentAction>(TextAction { "a", TextAction::Method::paste });
    });
    list.add("知らない種類・知らない送り方・種類の無いものは読まない", [] {
        return noneRead({
            R"({"type":"shell","command":"ls"})",
            R"({"type":"text","text":"a","method":"speak"})",
            R"({"text":"a"})",
            R"({"type":"open","target":"x"})",
        });
    });
    list.add("値の種類が違うものは読まない（文字のはずの所の数・手順のはずの所の文字）", [] {
        return noneRead({
            R"({"type":"text","text":5})",
            R"({"type":"keys","steps":"c"})",
            R"({"type":"openApp","bundleID":["a"]})",
            R"({"type":"keys","steps":[{"wait":"300"}]})",
            R"({"type":"openURL"})",
            R"({"type":"runShortcut","name":null})",
        });
    });
    list.add("種類ごとの項目の名前がそろっている（画面の変更は、その全部を 1 組として書き換える）", [] {
        std::set<std::string> joined;
        for (const auto kind : allCases<AssignmentAction::Kind>()) {
            for (const std::string_view name : jsonKeys(kind))
                joined.insert(std::string(name));
        }
        const std::set<std::string> expected { "type", "key", "modifiers", "keyCode", "text", "method", "steps",
            "bundleID", "url", "path", "name" };
        const auto& owned = SettingsMerge::ownedNames();
        const auto entry = owned.find("action");
        return joined == expected && entry != owned.end()
            && std::set<std::string>(entry->second.begin(), entry->second.end()) == expected;
    });
    list.add(
        "中身がまだ無いもの（空のテキスト・キーの無い連続・空のアプリ／リンク／ファイル／名前）は読めるが、使わない",
        [] {
            using Kind = AssignmentAction::Kind;
            for (const Kind kind :
                { Kind::text, Kind::keys, Kind::openApp, Kind::openURL, Kind::openFile, Kind::runShortcut }) {
                if (!blankStaysUnused(kind))
                    return false;
            }
            const KeySequence waitOnly { { KeySequence::Step::wait(100) } };
            return waitOnly.keys().empty() && AssignmentAction(Shortcut("a", { Modifier::command })).isFilledIn();
        });
    list.add("中身のあるものは、オンなら使う", [] {
        for (const Sample& sample : eachRow(samples())) {
            if (!testAssignment(Gesture::tap(3), sample.value).isActive())
                return false;
        }
        return true;
    });
    list.add("「触れている間」はキーだけ: ほかの種類を書いた割り当ては読まず、ファイルに残して知らせる", [] {
        if (assignment(R"({"gesture":"hold5","action":{"type":"text","text":"a"}})"))
            return false;
        if (!assignment(R"({"gesture":"hold5","action":{"type":"key","key":"leftoption"}})"))
            return false;
        const auto file = settingsFile(
            R"({"assignments":[{"gesture":"hold4","action":{"type":"openApp","bundleID":"com.apple.Notes"}},)"
            R"({"gesture":"hold5","action":{"type":"key","key":"leftoption"}}]})");
        return file && file->settings().assignments.size() == 1
            && file->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::kept(1) }
        && !file->details().empty() && file->details().front().find("hold gesture") != std::string::npos
            && file->settings().holdFingers() == std::set<std::int64_t> { 5 };
    });
    list.add("押したままにするのはキーだけ: キーでない割り当てでは、何も押さない", [] {
        KeyHold hold;
        hold.limits = KeyHold::Limits { 300, 10 };
        const KeyHold::Steps steps
            = hold.begin(testAssignment(Gesture::hold(5), TextAction { "a", TextAction::Method::paste }), 1.0);
        return steps.empty() && !hold.isHolding();
    });
    list.add(
        "空の形: キーは ⌘A で中身があり、ほかは中身が無い（待ちだけの連続も）・種類の名前は書いたとおりのものだけ", [] {
            for (const auto kind : eachRow(allCases<AssignmentAction::Kind>())) {
                const AssignmentAction blank = AssignmentAction::empty(kind);
                if (blank.kind() != kind || blank.isFilledIn() != (kind == AssignmentAction::Kind::key))
                    return false;
            }
            const AssignmentAction commandA = Shortcut("a", { Modifier::command });
            const KeySequence waitsOnly { { KeySequence::Step::wait(100) } };
            return AssignmentAction::empty(AssignmentAction::Kind::key) == commandA
                && !AssignmentAction(waitsOnly).isFilledIn() && waitsOnly.keys().empty()
                && AssignmentAction(TextAction { " ", TextAction::Method::paste }).isFilledIn()
                && AssignmentAction(Shortcut("a", { Modifier::command }, 0)) != commandA
                && AssignmentAction(TextAction { "a", TextAction::Method::paste })
                != AssignmentAction(TextAction { "a", TextAction::Method::type })
                && !fromString<AssignmentAction::Kind>("Key") && !fromString<AssignmentAction::Kind>("open")
                && !fromString<AssignmentAction::Kind>(" key");
        });

    list.add("読めない値は、その項目の名前と決まった英語で知らせる", [] {
        struct Refusal {
            std::string json;
            std::string path;
            std::string problem;
        };
        const std::string fiftyLetters(50, 'x');
        const std::vector<Refusal> refusals {
            { R"({"type":"shell","command":"ls"})", "type", R"(unknown action type "shell")" },
            { R"({"type":")" + fiftyLetters + R"("})", "type", "unknown action type \"" + std::string(40, 'x') + "\"" },
            { R"({"type":"text","text":"a","method":"speak"})", "method", R"(unknown method "speak")" },
            { R"({"type":"text","text":"a\u001Bb"})", "text",
                "the text has a control character (only line breaks and tabs can be sent)" },
            { R"({"type":"keys","steps":[{"wait":5000},{"wait":5000},{"wait":1}]})", "steps",
                "the waits add up to more than 10000 milliseconds" },
            { R"({"type":"keys","steps":[{"key":"a","wait":100}]})", "steps[0].wait",
                "a step is a key or a wait, not both" },
            { R"({"type":"keys","steps":[{"wait":0}]})", "steps[0].wait", "a wait is 1 to 5000 milliseconds" },
            { R"({"type":"openApp","bundleID":"com example"})", "bundleID",
                R"(not a bundle identifier (letters, digits, ".", "-" and "_"))" },
            { R"({"type":"openURL","url":"https://example.com/\n"})", "url",
                "the link is longer than 2000 characters or has a control character" },
        };
        for (const Refusal& refusal : eachRow(refusals)) {
            try {
                AssignmentAction::fromJSON(root(JSONValue::parse(refusal.json)));
                return false;
            } catch (const JSONDecodeError& error) {
                if (error.path != refusal.path || error.problem != refusal.problem)
                    return false;
            }
        }
        std::string steps;
        for (int i = 0; i < 21; ++i)
            steps += std::string(i > 0 ? "," : "") + R"({"key":"a"})";
        try {
            AssignmentAction::fromJSON(root(JSONValue::parse(R"({"type":"keys","steps":[)" + steps + "]}")));
            return false;
        } catch (const JSONDecodeError& error) {
            return error.path == "steps" && error.problem == "more than 20 steps (21)";
        }
    });

    return list.take();
}

// ---------------------------------------------------------------------------
// The group

CheckResults run()
{
    CheckList list;
    list.appendGroup("JSON", jsonCases, prefix);
    list.appendGroup("上限", limitCases, prefix);
    list.appendGroup("設定ファイル", settingsFileCases, prefix);
    list.appendGroup("開くもの", openRuleCases, prefix);
    list.appendGroup("手順", planCases, prefix);
    list.appendGroup("確かめの答え", approvalCases, prefix);
    return list.take();
}

} // namespace quorlin::ActionCheck
