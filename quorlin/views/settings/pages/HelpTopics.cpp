/*
 * Turns the help enums into text keys, finished texts and fixed lists. Tips go through one table:
 * allTips() takes its order from it, key() searches it and text() translates the key found. Topics
 * and menu states go through switches instead, with facts() building translated rows and look()
 * pairing flags with a key. The lists are built once and shared by reference, and they hold enum
 * values, not words, so a change of language leaves them valid.
 */
#include "quorlin/views/settings/pages/HelpTopics.hpp"

#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin::Help {

namespace {

using K = TextKey;

// One row for each HelpTip, in the enum's order. A tip without a row would get the first tip's
// text from key(), and a tip with two rows would use the earlier one.
constexpr std::pair<HelpTip, TextKey> tipKeys[] = {
    { HelpTip::assign, K::helpTipAssign },
    { HelpTip::target, K::helpTipTarget },
    { HelpTip::keys, K::helpTipKeys },
    { HelpTip::hold, K::helpTipHold },
    { HelpTip::sensitivity, K::meterZoneHint },
    { HelpTip::overlap, K::helpTipOverlap },
    { HelpTip::shapes, K::helpTipShapes },
    { HelpTip::history, K::helpTipHistory },
    { HelpTip::holdClicks, K::helpTipHoldClicks },
    { HelpTip::accessibility, K::helpTipAccessibility },
    { HelpTip::language, K::generalLanguageDetail },
    { HelpTip::theme, K::generalAppearanceDetail },
    { HelpTip::autoCheck, K::generalAutoCheckDetail },
    { HelpTip::file, K::statusFileHelp },
    { HelpTip::aiGuide, K::helpTipAIGuide },
    { HelpTip::kinds, K::helpTipKinds },
    { HelpTip::text, K::helpTipText },
    { HelpTip::keyList, K::helpTipKeyList },
    { HelpTip::open, K::helpTipOpen },
    { HelpTip::runShortcut, K::helpTipRunShortcut },
    { HelpTip::tryMode, K::helpTipTryMode },
    { HelpTip::onScreen, K::helpTipOnScreen },
    { HelpTip::haptic, K::helpTipHaptic },
    { HelpTip::sound, K::helpTipSound },
    { HelpTip::groups, K::helpTipGroups },
    { HelpTip::contact, K::helpTipContact },
};

// The texts are translated here, so a row that is kept holds the language of the moment it was
// built. It fits only texts without arguments.
HelpFact fact(std::string symbol, TextKey title, TextKey text)
{
    return { std::move(symbol), tr(title), tr(text) };
}

} // namespace

const std::array<HelpTip, 26>& allTips()
{
    static const std::array<HelpTip, 26> tips = [] {
        std::array<HelpTip, 26> list {};
        // The loop is bounded by the array, not the table, so the 26 must change together with the
        // rows of tipKeys: a shorter table would be read past its end, a longer one cut off.
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = tipKeys[i].first;
        return list;
    }();
    return tips;
}

const std::array<HelpTopic, 5>& allTopics()
{
    static const std::array<HelpTopic, 5> topics { HelpTopic::start, HelpTopic::gestures, HelpTopic::menuBar,
        HelpTopic::trouble, HelpTopic::privacy };
    return topics;
}

const std::array<HelpMenuState, 4>& allMenuStates()
{
    static const std::array<HelpMenuState, 4> states { HelpMenuState::running, HelpMenuState::paused,
        HelpMenuState::trying, HelpMenuState::attention };
    return states;
}

// Searches row by row; sensitivity, for example, matches the fifth row and gives K::meterZoneHint.
TextKey key(HelpTip tip)
{
    for (const auto& [each, key] : tipKeys)
        if (each == tip)
            return key;
    return K::helpTipAssign;
}

std::string text(HelpTip tip)
{
    return tr(key(tip));
}

TextKey title(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::start:
        return K::helpStartTitle;
    case HelpTopic::gestures:
        return K::helpGesturesTitle;
    case HelpTopic::menuBar:
        return K::helpMenuTitle;
    case HelpTopic::trouble:
        return K::helpTroubleTitle;
    case HelpTopic::privacy:
        return K::helpPrivacyTitle;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return K::helpStartTitle;
}

std::vector<HelpFact> facts(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::start:
        return {
            fact("lock.shield", K::helpStepAllowTitle, K::helpStepAllowBody),
            fact("hand.tap", K::helpStepAssignTitle, K::helpStepAssignBody),
            fact("keyboard", K::helpStepUseTitle, K::helpStepUseBody),
        };
    // Empty is a normal answer here, not a failure; the menu bar's looks come from allMenuStates()
    // and look().
    case HelpTopic::gestures:
    case HelpTopic::menuBar:
        return {};
    case HelpTopic::trouble: {
        // Two rows need these words put into their texts, so they call tr() with an argument
        // instead of going through fact(). The gesture's name is quoted first, then placed in the
        // body.
        const std::string drag = tr(K::quoted, label(SystemGestures::Overlap::threeFingerDrag));
        const std::string screens = tr(K::overlapMissionControl);
        return {
            fact("hand.raised", K::helpTroubleNothingTitle, K::helpTroubleNothingBody),
            { "hand.tap", tr(K::helpTroubleThreeTitle), tr(K::helpTroubleThreeBody, drag) },
            fact("arrow.up.and.down", K::helpTroubleScrollTitle, K::helpTroubleScrollBody),
            fact("rectangle.dashed", K::helpTroubleEdgeTitle, K::helpTroubleEdgeBody),
            { "rectangle.3.group", tr(K::helpTroubleMacScreenTitle, screens),
                tr(K::helpTroubleMacScreenBody, screens) },
            fact("macwindow.on.rectangle", K::helpTroubleOtherAppTitle, K::helpTroubleOtherAppBody),
            fact("app.dashed", K::helpTroubleBlankTitle, K::helpTroubleBlankBody),
            fact("envelope", K::helpTroubleContactTitle, K::helpTroubleContactBody),
        };
    }
    case HelpTopic::privacy:
        return {
            fact("arrow.triangle.2.circlepath", K::helpPrivacyUpdatesTitle, K::helpPrivacyUpdatesBody),
            fact("doc.on.clipboard", K::helpPrivacyClipboardTitle, K::helpPrivacyClipboardBody),
            fact("link", K::helpPrivacyOpenTitle, K::helpPrivacyOpenBody),
            fact("hand.raised.slash", K::helpPrivacyNeverTitle, K::helpPrivacyNeverBody),
        };
    }
    return {};
}

// At most one flag is set: paused gives true, false, false, and running leaves the three false.
// The words stay a key, so the caller translates them.
MenuLook look(HelpMenuState state)
{
    switch (state) {
    case HelpMenuState::running:
        return { false, false, false, K::menuRunning };
    case HelpMenuState::paused:
        return { true, false, false, K::menuPaused };
    case HelpMenuState::trying:
        return { false, true, false, K::menuTryMode };
    case HelpMenuState::attention:
        return { false, false, true, K::onbMenuAttention };
    }
    return { false, false, false, K::menuRunning };
}

} // namespace quorlin::Help
