#include "quorlin/engine/AccessState.hpp"

namespace quorlin {

AccessState touchpadAccess(const TouchInput::Probe& pads, bool reading)
{
    if (reading)
        return AccessState::ready;
    if (pads.found == 0)
        return AccessState::noTouchpad;
    if (pads.readable < pads.found)
        return AccessState::touchpadLocked;
    return AccessState::notReading;
}

AccessState accessState(bool canSendKeys, const TouchInput::Probe& pads, bool reading)
{
    return canSendKeys ? touchpadAccess(pads, reading) : AccessState::cannotSendKeys;
}

std::optional<TextKey> accessStatusKey(AccessState state)
{
    switch (state) {
    case AccessState::ready:
        break;
    case AccessState::cannotSendKeys:
        return TextKey::menuCannotSendKeys;
    case AccessState::noTouchpad:
        return TextKey::menuNoTouchpad;
    case AccessState::touchpadLocked:
        return TextKey::menuNeedsPermission;
    case AccessState::notReading:
        return TextKey::menuCannotRead;
    }
    return std::nullopt;
}

std::optional<TextKey> accessBannerKey(AccessState state)
{
    switch (state) {
    case AccessState::ready:
        break;
    case AccessState::cannotSendKeys:
        return TextKey::bannerCannotSendKeys;
    case AccessState::noTouchpad:
        return TextKey::bannerNoTouchpad;
    case AccessState::touchpadLocked:
        return TextKey::bannerNeedsPermission;
    case AccessState::notReading:
        return TextKey::bannerCannotRead;
    }
    return std::nullopt;
}

std::string accessCode(AccessState state)
{
    switch (state) {
    case AccessState::ready:
        break;
    case AccessState::cannotSendKeys:
        return "cannotSendKeys";
    case AccessState::noTouchpad:
        return "noTouchpad";
    case AccessState::touchpadLocked:
        return "touchpadLocked";
    case AccessState::notReading:
        return "notReading";
    }
    return "ready";
}

} // namespace quorlin
