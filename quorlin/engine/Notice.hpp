// What the user sees, feels and hears when a gesture fires: the notice near
// the bottom of the screen, and the outputs the engine sends it through.
#pragma once

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace quorlin {

struct Notice {
    enum class Tone { done, notDone, tried };

    // How an outcome is shown: the tone it gives outside try mode, and
    // whether the assignment's note may stand beside it.
    enum class Showing {
        doneWithNote, // sent, holding, did
        doneWithoutNote, // opened, ran
        triedWithNote, // tried: key, text and key-sequence actions
        triedWithoutNote, // tried: open and run-shortcut actions
        notDone, // every other outcome
    };

    Gesture gesture;
    // What happened, one line of at most 160 characters.
    std::string title;
    // The assignment's note in quotation marks, or empty.
    std::string name;
    // The gesture in words and the front application's name, one line of at
    // most 100 characters, or empty.
    std::string detail;
    Tone tone = Tone::notDone;
    // A drawn shape's first recorded drawing, which its glyph shows; empty
    // for every other gesture and for a shape never drawn.
    Stroke drawing;

    // The non-empty texts among title, name and detail joined with ", ": what
    // a screen reader says for the whole notice.
    std::string summary() const;

    // The notice of one fired gesture. `baseText` is the outcome's words (the
    // shortcut's label alone for a sent shortcut, the first keys for a key
    // sequence that ran); an `appName` of "?" counts as none. Characters are
    // counted as the user sees them.
    static Notice make(const Gesture& gesture, Showing showing, std::string_view baseText, std::string_view note,
        std::string_view gestureName, std::string_view appName, bool trying);

    friend bool operator==(const Notice&, const Notice&) = default;
};

// The engine's three outputs of feedback, all called on the main thread.
struct FeedbackOutput {
    std::function<void(const Notice&)> show;
    std::function<void()> tap;
    std::function<void()> sound;

    // The running program's outputs: the notice panel, no tap (the system
    // has no haptic feedback), the sound theme's feedback sound.
    static FeedbackOutput live();
    // Shows, taps and plays nothing: the outputs of the checks' engines.
    static FeedbackOutput silent();
};

} // namespace quorlin
