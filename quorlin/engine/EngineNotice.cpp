/*
 * Turns one fired gesture's outcome into what Notice::make needs: a base text and a way of showing
 * it. Both start at defaults, the outcome's own text and notDone, and the branches override them
 * for the kinds they name. An outcome without a branch is therefore shown as not done, in its own
 * words.
 */
#include "quorlin/engine/EngineNotice.hpp"

#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

bool showsItsNote(const AssignmentAction& action)
{
    return std::holds_alternative<Shortcut>(action.payload) || std::holds_alternative<TextAction>(action.payload)
        || std::holds_alternative<KeySequence>(action.payload);
}

} // namespace

Notice makeNotice(const Engine::Fired& fired, const std::string& note, const std::string& gestureName, bool trying)
{
    using Outcome = Engine::Outcome;
    using Showing = Notice::Showing;
    const Outcome& outcome = fired.outcome;
    std::string base = outcome.text();
    Showing showing = Showing::notDone;
    if (const auto* sent = outcome.as<Outcome::Sent>()) {
        base = label(sent->shortcut);
        showing = Showing::doneWithNote;
    } else if (outcome.as<Outcome::Holding>()) {
        showing = Showing::doneWithNote;
    } else if (const auto* did = outcome.as<Outcome::Did>()) {
        // Only a key sequence replaces the text here; other finished actions keep the outcome's
        // own words.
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

} // namespace quorlin
