/*
 * Turns a fired gesture's record into a tap, a sound and an on-screen notice. Tap and sound come
 * first and have their own conditions, so a notice held back does not silence them. First-time and
 * repeated notices are built the same way: the outcome picks the words and tone, and the store's
 * current shapes supply the gesture's name and drawing. The store is kept by reference and must
 * outlive the giver.
 */
#include "quorlin/engine/NoticeGiver.hpp"

#include <algorithm>
#include <utility>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

// Asked only for tried outcomes; for the others the kind of outcome alone decides about the note.
bool showsItsNote(const AssignmentAction& action)
{
    return std::holds_alternative<Shortcut>(action.payload) || std::holds_alternative<TextAction>(action.payload)
        || std::holds_alternative<KeySequence>(action.payload);
}

bool isTwoFingerSwipe(const Gesture& gesture)
{
    const auto* swipe = gesture.as<Gesture::Swipe>();
    return swipe && swipe->fingers == 2;
}

} // namespace

Notice makeNotice(const FiredGesture& fired, const std::string& note, const std::string& gestureName, bool trying)
{
    using Outcome = GestureOutcome;
    using Showing = Notice::Showing;
    const Outcome& outcome = fired.outcome;
    std::string base = outcome.text();
    // An outcome that matches no branch below keeps this value and its own text. In try mode
    // Notice::make then words it as a try instead of a failure.
    Showing showing = Showing::notDone;
    if (const auto* sent = outcome.as<Outcome::Sent>()) {
        base = label(sent->shortcut);
        showing = Showing::doneWithNote;
    } else if (outcome.as<Outcome::Holding>()) {
        showing = Showing::doneWithNote;
    } else if (const auto* did = outcome.as<Outcome::Did>()) {
        if (const auto* keys = std::get_if<KeySequence>(&did->action.payload))
            base = keysText(*keys, 6);
        showing = Showing::doneWithNote;
    } else if (outcome.as<Outcome::Opened>() || outcome.as<Outcome::Ran>()) {
        showing = Showing::doneWithoutNote;
    } else if (const auto* tried = outcome.as<Outcome::Tried>()) {
        showing = showsItsNote(tried->action) ? Showing::triedWithNote : Showing::triedWithoutNote;
    }
    return Notice::make(fired.gesture, showing, base, note, gestureName, fired.appName, trying);
}

Stroke noticeDrawing(const Gesture& gesture, const std::vector<Shape>& shapes)
{
    const auto* drawn = gesture.as<Gesture::DrawnShape>();
    if (!drawn)
        return {};
    const auto shape
        = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& each) { return each.id == drawn->id; });
    // The gesture carries only an id, so its shape may be gone from the list or have no samples;
    // the notice then has no drawing.
    if (shape == shapes.end() || shape->samples.empty())
        return {};
    return shape->samples.front();
}

NoticeGiver::NoticeGiver(FeedbackOutput output, const SettingsStore& store)
    : output_(std::move(output))
    , store_(store)
{
}

void NoticeGiver::give(const FiredGesture& fired, const std::string& note, bool hasAssignment, bool trying) const
{
    const Feedback& switches = store_.settings().feedback;
    if (fired.outcome.tapsAndSounds()) {
        // Calling an empty std::function throws, so each output is tested before use.
        if (switches.haptic && output_.tap)
            output_.tap();
        if (switches.sound && output_.sound)
            output_.sound();
    }
    if (!fired.outcome.mayShow())
        return;
    // Outside try mode a notice needs the on-screen switch and an assignment, though an unknown
    // shape does without the assignment. Try mode ignores the switch and leaves out only
    // two-finger swipes without an assignment: a three-finger swipe without one can show there,
    // but not outside it.
    if (!trying) {
        if (!switches.onScreen)
            return;
        if (!fired.outcome.as<GestureOutcome::UnknownShape>() && !hasAssignment)
            return;
    } else if (isTwoFingerSwipe(fired.gesture) && !hasAssignment) {
        return;
    }
    if (output_.show)
        output_.show(notice(fired, note, trying));
}

void NoticeGiver::showAgain(const FiredGesture& fired, std::optional<HoldEnd> reason, bool paused) const
{
    // An absent reason is not equal to touchesUnknown, so it does not hold the notice back.
    if (!store_.settings().feedback.onScreen || paused || reason == HoldEnd::touchesUnknown)
        return;
    // The empty note leaves the notice's name empty, even for an outcome that would otherwise show
    // one.
    if (output_.show)
        output_.show(notice(fired, {}, false));
}

Notice NoticeGiver::notice(const FiredGesture& fired, const std::string& note, bool trying) const
{
    Notice made = makeNotice(fired, note, gestureName(fired), trying);
    // Notice::make leaves the drawing empty, so it is filled in afterwards.
    made.drawing = noticeDrawing(fired.gesture, store_.settings().drawing.shapes);
    return made;
}

std::string NoticeGiver::gestureName(const FiredGesture& fired) const
{
    // An unknown shape matched none of the user's shapes, so the general word for the kind stands
    // in for a label.
    if (fired.outcome.as<GestureOutcome::UnknownShape>())
        return InterfaceLanguage::shared().text(TextKey::kindShape);
    return label(fired.gesture, store_.settings().drawing.shapes);
}

} // namespace quorlin
