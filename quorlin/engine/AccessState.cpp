/*
 * Turns what is known about sending keys and reading the touchpad into one state for each, and
 * those states into the texts, remedies and code that report them. accessTroubles is the single
 * place where a state becomes a trouble; the status text, sentences, remedies and code are each
 * built from its list, so they agree in content and order. Nothing is kept between calls.
 */
#include "quorlin/engine/AccessState.hpp"

#include "quorlin/text/Localization.hpp"

namespace quorlin {

// A missing device counts only when access is not allowed; allowed wins over deviceMissing.
KeysAccess keysAccess(bool allowed, bool deviceMissing)
{
    if (allowed)
        return KeysAccess::ready;
    return deviceMissing ? KeysAccess::noModule : KeysAccess::locked;
}

TouchpadAccess touchpadAccess(const TouchInput::Probe& pads, bool reading)
{
    // Reading outranks the counts: with 2 pads found and 1 readable, the result is still ready as
    // long as reading is true.
    if (reading)
        return TouchpadAccess::ready;
    if (pads.found == 0)
        return TouchpadAccess::none;
    // One unreadable pad is enough: 3 found and 2 readable gives locked. notReading is left for
    // pads that are all readable yet not being read.
    if (pads.readable < pads.found)
        return TouchpadAccess::locked;
    return TouchpadAccess::notReading;
}

std::vector<AccessTrouble> accessTroubles(const AccessState& state)
{
    // The remedies' commands, word for word as the sentences give them.
    const std::string loadModule = "sudo modprobe uinput";
    const std::string reloadRules = "sudo udevadm control --reload && sudo udevadm trigger";
    using K = TextKey;
    std::vector<AccessTrouble> troubles;
    // Keys come before the touchpad, so the list holds at most two troubles, in that order.
    switch (state.keys) {
    case KeysAccess::ready:
        break;
    case KeysAccess::noModule:
        troubles.push_back({ K::menuCannotSendKeys, K::bannerNoUinputModule, "noUinputModule", loadModule,
            K::accessNoUinputModuleShort });
        break;
    case KeysAccess::locked:
        // Only an installed rule brings the reload command and the short sentence; otherwise the
        // command stays empty.
        troubles.push_back({ K::menuCannotSendKeys,
            state.ruleInstalled ? K::bannerCannotSendKeysRuleInstalled : K::bannerCannotSendKeys, "cannotSendKeys",
            state.ruleInstalled ? reloadRules : std::string(),
            state.ruleInstalled ? std::optional(K::accessCannotSendKeysRuleInstalledShort) : std::nullopt });
        break;
    }
    switch (state.touchpad) {
    case TouchpadAccess::ready:
        break;
    case TouchpadAccess::none:
        troubles.push_back({ K::menuNoTouchpad, K::bannerNoTouchpad, "noTouchpad" });
        break;
    case TouchpadAccess::locked:
        troubles.push_back({ K::menuNeedsPermission,
            state.ruleInstalled ? K::bannerNeedsPermissionRuleInstalled : K::bannerNeedsPermission, "touchpadLocked",
            state.ruleInstalled ? reloadRules : std::string(),
            state.ruleInstalled ? std::optional(K::accessNeedsPermissionRuleInstalledShort) : std::nullopt });
        break;
    case TouchpadAccess::notReading:
        troubles.push_back({ K::menuCannotRead, K::bannerCannotRead, "notReading" });
        break;
    }
    return troubles;
}

std::string accessStatusText(const AccessState& state)
{
    std::string text;
    for (const AccessTrouble& trouble : accessTroubles(state))
        text += (text.empty() ? "" : tr(TextKey::listDot)) + tr(trouble.status);
    return text;
}

std::vector<std::string> accessSentences(const AccessState& state)
{
    std::vector<std::string> sentences;
    for (const AccessTrouble& trouble : accessTroubles(state))
        sentences.push_back(tr(trouble.sentence));
    return sentences;
}

std::vector<AccessRemedy> accessRemedies(const AccessState& state)
{
    std::vector<AccessRemedy> remedies;
    // Without a short sentence to stand beside the command, the full one is used.
    for (const AccessTrouble& trouble : accessTroubles(state))
        remedies.push_back({ tr(trouble.commandAside.value_or(trouble.sentence)), trouble.command });
    return remedies;
}

std::string accessSentenceLines(const AccessState& state)
{
    std::string text;
    for (const std::string& sentence : accessSentences(state))
        text += (text.empty() ? "" : "\n") + sentence;
    return text;
}

std::string accessCode(const AccessState& state)
{
    std::string code;
    // No module and no touchpad give "noUinputModule+noTouchpad"; an empty list gives "ready".
    for (const AccessTrouble& trouble : accessTroubles(state))
        code += (code.empty() ? "" : "+") + trouble.code;
    return code.empty() ? "ready" : code;
}

} // namespace quorlin
