#include "QuorlinCore/Checks/ActionCheck.hpp"

#include <exception>
#include <set>
#include <utility>

#include "QuorlinCore/EnumNames.hpp"
#include "QuorlinCore/JSONDecoding.hpp"
#include "QuorlinCore/JSONValue.hpp"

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

bool noneRead(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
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

// ---------------------------------------------------------------------------
// Action JSON cases

CheckResults jsonCases()
{
    CheckList list;
    list.add("どの種類も、設定ファイルの書き方から読める（キー・テキスト・キーの連続・アプリ・リンク・ファイル・ショー"
             "トカット）",
        [] {
            std::set<AssignmentAction::Kind> kinds;
            for (const Sample& sample : samples()) {
                if (action(sample.json) != std::optional<AssignmentAction>(sample.value))
                    return false;
                kinds.insert(sample.value.kind());
            }
            const auto all = allCases<AssignmentAction::Kind>();
            return kinds == std::set<AssignmentAction::Kind>(all.begin(), all.end());
        });
    list.add("どの種類も、書いて読み直すと同じになる", [] {
        for (const Sample& sample : samples()) {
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
    list.add(
        "空の形: キーは ⌘A で中身があり、ほかは中身が無い（待ちだけの連続も）・種類の名前は書いたとおりのものだけ", [] {
            for (const auto kind : allCases<AssignmentAction::Kind>()) {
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
        for (const Refusal& refusal : refusals) {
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
