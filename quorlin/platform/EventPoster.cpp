/*
 * Turns key events and typing plans into the list of uinput events that a virtual keyboard has to
 * write; nothing is sent from here. Single events yield nothing when they cannot be expressed as
 * Linux keys, while a plan already holds such keys and is simply unrolled stroke by stroke.
 */
#include "quorlin/platform/EventPoster.hpp"

#include <linux/input-event-codes.h>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "quorlin/platform/LinuxKeyCodes.hpp"

namespace quorlin {

namespace {

void press(std::vector<UinputEvent>& events, int key, bool down)
{
    events.push_back({ EV_KEY, static_cast<std::uint16_t>(key), down ? 1 : 0 });
    // The report closes the frame, so each key change arrives as a separate step and modifiers are
    // seen before the key they modify.
    events.push_back({ EV_SYN, SYN_REPORT, 0 });
}

} // namespace

std::optional<std::vector<UinputEvent>> EventPoster::translate(const PostedKey& event)
{
    if (event.text)
        return std::nullopt;
    const std::optional<int> key = LinuxKeyCodes::fromMac(event.code);
    if (!key)
        return std::nullopt;
    std::vector<UinputEvent> events;
    if (event.type == PostedKey::flagsChanged) {
        // Only the eight modifier keys change the flags by themselves.
        if (!modifierKeyWithCode(event.code))
            return std::nullopt;
        press(events, *key, event.down);
        return events;
    }
    if (event.type != PostedKey::keyDown && event.type != PostedKey::keyUp)
        return std::nullopt;
    std::vector<int> modifiers;
    for (const Modifier modifier : allCases<Modifier>()) {
        if (event.flags & mask(modifier))
            modifiers.push_back(LinuxKeyCodes::key(modifier));
    }
    // Press and release are separate calls that must be paired: keyDown leaves the modifiers held,
    // and the keyUp with the same flags lets them go in reverse order, after the key.
    if (event.type == PostedKey::keyDown) {
        for (const int modifier : modifiers)
            press(events, modifier, true);
        press(events, *key, true);
    } else {
        press(events, *key, false);
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
            press(events, *modifier, false);
    }
    return events;
}

std::vector<UinputEvent> EventPoster::translate(const TypingPlan& plan)
{
    std::vector<UinputEvent> events;
    for (const KeyStroke& stroke : plan) {
        for (const int modifier : stroke.modifiers)
            press(events, modifier, true);
        press(events, stroke.key, true);
        press(events, stroke.key, false);
        for (auto modifier = stroke.modifiers.rbegin(); modifier != stroke.modifiers.rend(); ++modifier)
            press(events, *modifier, false);
    }
    return events;
}

} // namespace quorlin
