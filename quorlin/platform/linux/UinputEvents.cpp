/*
 * Turns single key events and whole typing plans into flat lists of input events, keeping no state
 * between calls. Both translations append through one helper, so list order is the order of
 * writing.
 */
#include "quorlin/platform/linux/UinputEvents.hpp"

#include <algorithm>

#include <linux/input-event-codes.h>

namespace quorlin::UinputEvents {

namespace {

void press(std::vector<UinputEvent>& events, int key, bool down)
{
    // The report closes the frame, so a modifier's change is delivered before the key that follows
    // it.
    events.push_back({ EV_KEY, static_cast<std::uint16_t>(key), down ? 1 : 0 });
    events.push_back({ EV_SYN, SYN_REPORT, 0 });
}

// Code 0 is reserved in the input protocol, so the range starts at 1.
bool onKeyboard(int key)
{
    return key >= 1 && key <= EventPoster::lastKey;
}

} // namespace

std::optional<std::vector<UinputEvent>> translate(const PostedKey& event)
{
    // One bad modifier refuses the whole event, before anything is built.
    if (event.text || !onKeyboard(event.key)
        || !std::all_of(event.modifiers.begin(), event.modifiers.end(), onKeyboard))
        return std::nullopt;
    std::vector<UinputEvent> events;
    if (event.down) {
        for (const int modifier : event.modifiers)
            press(events, modifier, true);
        press(events, event.key, true);
    } else {
        press(events, event.key, false);
        // Steps back before reading: modifiers 42, 29 go up as 29, 42.
        for (auto modifier = event.modifiers.end(); modifier != event.modifiers.begin();)
            press(events, *--modifier, false);
    }
    return events;
}

std::vector<UinputEvent> translate(const TypingPlan& plan)
{
    std::vector<UinputEvent> events;
    for (const KeyStroke& stroke : plan) {
        for (const int modifier : stroke.modifiers)
            press(events, modifier, true);
        press(events, stroke.key, true);
        // Released within its own stroke, so a doubled letter gives two presses.
        press(events, stroke.key, false);
        for (auto modifier = stroke.modifiers.rbegin(); modifier != stroke.modifiers.rend(); ++modifier)
            press(events, *modifier, false);
    }
    return events;
}

} // namespace quorlin::UinputEvents
