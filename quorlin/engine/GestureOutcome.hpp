// How one gesture ended, and the history record that keeps it: what the
// engine's road gives, the history keeps, and the notices and the views show.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

// How one gesture ended.
struct GestureOutcome {
    struct Sent {
        Shortcut shortcut;
        friend bool operator==(const Sent&, const Sent&) = default;
    };
    struct Holding {
        Shortcut shortcut;
        friend bool operator==(const Holding&, const Holding&) = default;
    };
    struct Held {
        Shortcut shortcut;
        double seconds = 0;
        HoldEnd why = HoldEnd::lifted;
        friend bool operator==(const Held&, const Held&) = default;
    };
    struct UnknownKey {
        std::string name;
        friend bool operator==(const UnknownKey&, const UnknownKey&) = default;
    };
    // A pasted text that the desktop would not take onto its clipboard, with
    // the piece of it that cannot be typed instead.
    struct NotTyped {
        std::string piece;
        friend bool operator==(const NotTyped&, const NotTyped&) = default;
    };
    struct UnknownShape {
        std::optional<std::string> closest;
        double score = 0;
        friend bool operator==(const UnknownShape&, const UnknownShape&) = default;
    };
    struct Did {
        AssignmentAction action;
        friend bool operator==(const Did&, const Did&) = default;
    };
    struct Opened {
        std::string name;
        friend bool operator==(const Opened&, const Opened&) = default;
    };
    struct Ran {
        std::string name;
        friend bool operator==(const Ran&, const Ran&) = default;
    };
    struct NotOpened {
        OpenRefusal refusal = OpenRefusal::failed;
        friend bool operator==(const NotOpened&, const NotOpened&) = default;
    };
    struct Stopped {
        HoldEnd why = HoldEnd::lifted;
        friend bool operator==(const Stopped&, const Stopped&) = default;
    };
    struct Tried {
        AssignmentAction action;
        friend bool operator==(const Tried&, const Tried&) = default;
    };
    // The cases without payload.
    enum class Plain { paused, ownWindow, macScreen, noPermission, noAssignment, clipboardFull, busy, needsOK };

    std::variant<Sent, Holding, Held, UnknownKey, NotTyped, UnknownShape, Did, Opened, Ran, NotOpened, Stopped, Tried,
        Plain>
        value;

    static GestureOutcome sent(Shortcut shortcut) { return { Sent { std::move(shortcut) } }; }
    static GestureOutcome holding(Shortcut shortcut) { return { Holding { std::move(shortcut) } }; }
    static GestureOutcome held(Shortcut shortcut, double seconds, HoldEnd why)
    {
        return { Held { std::move(shortcut), seconds, why } };
    }
    static GestureOutcome unknownKey(std::string name) { return { UnknownKey { std::move(name) } }; }
    static GestureOutcome notTyped(std::string piece) { return { NotTyped { std::move(piece) } }; }
    static GestureOutcome unknownShape(std::optional<std::string> closest, double score)
    {
        return { UnknownShape { std::move(closest), score } };
    }
    static GestureOutcome did(AssignmentAction action) { return { Did { std::move(action) } }; }
    static GestureOutcome opened(std::string name) { return { Opened { std::move(name) } }; }
    static GestureOutcome ran(std::string name) { return { Ran { std::move(name) } }; }
    static GestureOutcome notOpened(OpenRefusal refusal) { return { NotOpened { refusal } }; }
    static GestureOutcome stopped(HoldEnd why) { return { Stopped { why } }; }
    static GestureOutcome tried(AssignmentAction action) { return { Tried { std::move(action) } }; }
    static GestureOutcome paused() { return { Plain::paused }; }
    static GestureOutcome ownWindow() { return { Plain::ownWindow }; }
    static GestureOutcome macScreen() { return { Plain::macScreen }; }
    static GestureOutcome noPermission() { return { Plain::noPermission }; }
    static GestureOutcome noAssignment() { return { Plain::noAssignment }; }
    static GestureOutcome clipboardFull() { return { Plain::clipboardFull }; }
    static GestureOutcome busy() { return { Plain::busy }; }
    static GestureOutcome needsOK() { return { Plain::needsOK }; }

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }
    bool is(Plain plain) const
    {
        const Plain* own = std::get_if<Plain>(&value);
        return own && *own == plain;
    }

    // Whether something was carried out (or, in try mode, recognised):
    // only these outcomes tap and sound.
    bool tapsAndSounds() const;
    // Whether a notice may show for it at all: never while paused or
    // while an approval question takes its place.
    bool mayShow() const;

    // The outcome in words, in the interface language, on one line.
    std::string text() const;
    // A short English form for check failures and logs.
    std::string debugText() const;

    friend bool operator==(const GestureOutcome&, const GestureOutcome&) = default;
};

// One history record; only the outcome changes after it is made.
struct FiredGesture {
    UUID id;
    std::chrono::system_clock::time_point date;
    Gesture gesture;
    std::string appName;
    GestureOutcome outcome;
};

} // namespace quorlin
