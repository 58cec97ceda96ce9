// The ordered steps that carry out one action, for the engine's action runner
// to work through one at a time. A plan is a plain value: nothing here posts
// a key, touches the clipboard, opens anything or keeps time, and the same
// action always gives the same plan.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"

namespace quorlin {

struct ActionStep {
    enum class Kind { key, type, wait, lendClipboard, returnClipboard, open };

    // Posts the shortcut to the front application (key down and key up).
    struct Key {
        Shortcut shortcut;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // Types the text (1 to ActionPlan::typedPiece UTF-16 units) as one
    // key-down and key-up pair that carries it.
    struct Type {
        std::string text;
        friend bool operator==(const Type& a, const Type& b);
    };
    // Pauses before the next step.
    struct Wait {
        double seconds = 0;
        friend bool operator==(const Wait&, const Wait&) = default;
    };
    // Puts the text on the clipboard in place of the user's contents, which it keeps aside.
    struct LendClipboard {
        std::string text;
        friend bool operator==(const LendClipboard& a, const LendClipboard& b);
    };
    // Gives the clipboard its former contents back after this delay.
    struct ReturnClipboard {
        double afterSeconds = 0;
        friend bool operator==(const ReturnClipboard&, const ReturnClipboard&) = default;
    };
    // Asks the opener to open something under the open rules.
    struct Open {
        OpenRequest request;
        friend bool operator==(const Open&, const Open&) = default;
    };

    // In the order of Kind.
    std::variant<Key, Type, Wait, LendClipboard, ReturnClipboard, Open> value;

    static ActionStep key(Shortcut shortcut) { return { Key { std::move(shortcut) } }; }
    static ActionStep type(std::string text) { return { Type { std::move(text) } }; }
    static ActionStep wait(double seconds) { return { Wait { seconds } }; }
    static ActionStep lendClipboard(std::string text) { return { LendClipboard { std::move(text) } }; }
    static ActionStep returnClipboard(double afterSeconds) { return { ReturnClipboard { afterSeconds } }; }
    static ActionStep open(OpenRequest request) { return { Open { std::move(request) } }; }

    Kind kind() const { return static_cast<Kind>(value.index()); }

    template <class T> const T* get() const { return std::get_if<T>(&value); }

    // True for key and type, the steps that send something to the front application.
    bool sendsInput() const { return kind() == Kind::key || kind() == Kind::type; }

    friend bool operator==(const ActionStep&, const ActionStep&) = default;
};

template <> struct EnumNames<ActionStep::Kind> {
    static constexpr std::array<std::pair<ActionStep::Kind, std::string_view>, 6> table { {
        { ActionStep::Kind::key, "key" },
        { ActionStep::Kind::type, "type" },
        { ActionStep::Kind::wait, "wait" },
        { ActionStep::Kind::lendClipboard, "lendClipboard" },
        { ActionStep::Kind::returnClipboard, "returnClipboard" },
        { ActionStep::Kind::open, "open" },
    } };
};

namespace ActionPlan {

// Seconds put between two key presses that follow each other directly in a
// key sequence: applications that act on a key need a moment before the next.
inline constexpr double keyGap = 0.03;
// Seconds between two typed pieces.
inline constexpr double typingGap = 0.004;
// Seconds between lending the clipboard and pressing the paste key.
inline constexpr double beforePaste = 0.03;
// Seconds after the paste key before the clipboard is given back: the
// receiving application reads the clipboard some time after the key.
inline constexpr double clipboardBack = 0.6;
// The most UTF-16 units that one keyboard event carries.
inline constexpr int typedPiece = 20;

// The paste key of a paste plan, command-V in the program's key vocabulary.
// The Linux action runner posts the platform's paste shortcut for the key
// step that follows lendClipboard, not this key mapped by position.
Shortcut pasteShortcut();

// The steps that type the text: its pieces with typingGap between them, a
// line break as Return and a tab as Tab.
std::vector<ActionStep> typingSteps(std::string_view text);

// The steps of the action; an empty list means there is nothing to do.
std::vector<ActionStep> steps(const AssignmentAction& action);

// True for a text action: it goes only to the application that was in front
// when it began, so the runner sends nothing more of it once the front
// application changes. Key sequences and the other kinds may cross applications.
bool staysInApp(const AssignmentAction& action);

} // namespace ActionPlan

} // namespace quorlin
