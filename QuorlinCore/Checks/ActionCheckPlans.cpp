// The step plans that the action runner works through, compared step by step
// with the exact lists they must give, waits in seconds included.
#include <string>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/ActionPlan.hpp"
#include "QuorlinCore/Checks/ActionCheck.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::ActionCheck {

namespace {

using Steps = std::vector<ActionStep>;
using Step = KeySequence::Step;

Shortcut commandC()
{
    return Shortcut("c", { Modifier::command });
}

Shortcut commandV()
{
    return Shortcut("v", { Modifier::command });
}

ActionStep returnKey()
{
    return ActionStep::key(Shortcut("return"));
}

ActionStep tabKey()
{
    return ActionStep::key(Shortcut("tab"));
}

ActionStep gap()
{
    return ActionStep::wait(0.004);
}

Steps typed(const std::string& text)
{
    return ActionPlan::steps(TextAction { text, TextAction::Method::type });
}

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out.append(piece);
    return out;
}

} // namespace

CheckResults planCases()
{
    CheckList list;

    list.add(
        "キー: 1 回押すだけ", [] { return ActionPlan::steps(commandC()) == Steps { ActionStep::key(commandC()) }; });

    list.add("テキストを貼る: クリップボードを借りる → 少し待つ → ⌘V → あとで返す、の順", [] {
        const std::string text = "hi\nthere";
        const std::string long2000(2000, 'x');
        return ActionPlan::steps(TextAction { text, TextAction::Method::paste })
            == Steps { ActionStep::lendClipboard(text), ActionStep::wait(0.03), ActionStep::key(commandV()),
                   ActionStep::returnClipboard(0.6) }
        && ActionPlan::steps(TextAction { long2000, TextAction::Method::paste })
            == Steps { ActionStep::lendClipboard(long2000), ActionStep::wait(0.03), ActionStep::key(commandV()),
                   ActionStep::returnClipboard(0.6) };
    });

    list.add(
        "テキストを打つ: 1 文字ずつ、間を空けて送る（改行は Return、タブは Tab のキー・絵文字は 1 つのまとまりで）",
        [] {
            return typed("aあ\n\t👍🏽")
                == Steps { ActionStep::type("a"), gap(), ActionStep::type("あ"), gap(), returnKey(), gap(), tabKey(),
                       gap(), ActionStep::type("👍🏽") }
            && typed("\t") == Steps { tabKey() }
            && typed("a\rb") == Steps { ActionStep::type("a"), gap(), returnKey(), gap(), ActionStep::type("b") };
        });

    list.add("テキストを打つ: Windows の形の改行（CR LF）も Return 1 回", [] {
        return typed("a\r\nb") == Steps { ActionStep::type("a"), gap(), returnKey(), gap(), ActionStep::type("b") };
    });

    list.add("テキストを打つ: 1 回のイベントに載らない長さの 1 文字は、載る長さに分ける（合わせると元の文字）", [] {
        const std::string text = "e" + repeated("\u0301", 45);
        const Steps plan = typed(text);
        std::string joinedText;
        int pieces = 0;
        for (const ActionStep& step : eachRow(plan)) {
            if (const auto* type = step.get<ActionStep::Type>()) {
                if (Unicode::utf16Count(type->text) > 20)
                    return false;
                joinedText += type->text;
                ++pieces;
            } else if (step != gap()) {
                return false;
            }
        }
        return pieces == 3 && joinedText == text;
    });

    list.add("空のテキストには手順が無い", [] {
        return ActionPlan::steps(TextAction { "", TextAction::Method::paste }).empty() && typed("").empty();
    });

    list.add("キーの連続: 順に押す（続くキーの間は少し空ける・書いた待ちはその長さ・最後の待ちは要らない）", [] {
        const KeySequence sequence { { Step::press(commandC()), Step::press(commandV()), Step::wait(300),
            Step::press(commandC()), Step::wait(50) } };
        const KeySequence waitsOnly { { Step::wait(100), Step::wait(200) } };
        const KeySequence leading { { Step::wait(100), Step::press(commandC()), Step::wait(200) } };
        return ActionPlan::steps(sequence)
            == Steps { ActionStep::key(commandC()), ActionStep::wait(0.03), ActionStep::key(commandV()),
                   ActionStep::wait(0.3), ActionStep::key(commandC()) }
        && ActionPlan::steps(waitsOnly).empty() && ActionPlan::steps(KeySequence {}).empty()
            && ActionPlan::steps(leading) == Steps { ActionStep::wait(0.1), ActionStep::key(commandC()) };
    });

    list.add("開く種類は、頼むことが 1 つ", [] {
        return ActionPlan::steps(AppTarget { "com.apple.Notes" })
            == Steps { ActionStep::open(OpenRequest::app("com.apple.Notes")) }
        && ActionPlan::steps(LinkTarget { "https://example.com/a" })
            == Steps { ActionStep::open(OpenRequest::link("https://example.com/a")) }
        && ActionPlan::steps(FileTarget { "~/a.txt" }) == Steps { ActionStep::open(OpenRequest::file("~/a.txt")) }
        && ActionPlan::steps(ShortcutRun { "X" }) == Steps { ActionStep::open(OpenRequest::shortcut("X")) }
        && ActionPlan::steps(AppTarget { "" }) == Steps { ActionStep::open(OpenRequest::app("")) };
    });

    list.add("テキストは、始めたアプリに送るもの（途中でアプリが替わったら残りを送らない）。キーの連続はアプリをまたい"
             "でよい",
        [] {
            for (const auto kind : eachRow(allCases<AssignmentAction::Kind>())) {
                const bool expected = kind == AssignmentAction::Kind::text;
                if (ActionPlan::staysInApp(AssignmentAction::empty(kind)) != expected)
                    return false;
            }
            return ActionPlan::staysInApp(TextAction { "a", TextAction::Method::type })
                && !ActionPlan::staysInApp(KeySequence { { Step::press(commandC()) } });
        });

    list.add("送る手順はキーと文字だけ（待ち・クリップボード・開くは、前面のアプリに何も送らない）", [] {
        return ActionStep::key(commandC()).sendsInput() && ActionStep::type("a").sendsInput()
            && !ActionStep::wait(0.1).sendsInput() && !ActionStep::lendClipboard("a").sendsInput()
            && !ActionStep::returnClipboard(0.6).sendsInput()
            && !ActionStep::open(OpenRequest::link("https://example.com")).sendsInput();
    });

    return list.take();
}

} // namespace quorlin::ActionCheck
