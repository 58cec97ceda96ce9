// The one list of the core's check groups, in the order the self-test prints
// them. A group is a function giving CheckResults: `<subject>Checks()` in
// Checks/<Subject>Checks.cpp, or, for the groups that print among the
// application's, `<Subject>Check::run()` in Checks/<Subject>Check.cpp. The
// groups that travel with a case list (clicks, presses, palms, holds) live
// beside it in SelfTest/. A new core group is one line here.
#include "QuorlinCore/Checks/CoreChecks.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/Approvals/Suggestions.hpp"
#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Checks/ActionCheck.hpp"
#include "QuorlinCore/Checks/AppGroupCheck.hpp"
#include "QuorlinCore/Checks/ContactLinkCheck.hpp"
#include "QuorlinCore/Checks/FilterChecks.hpp"
#include "QuorlinCore/Checks/HeldKeyChecks.hpp"
#include "QuorlinCore/Checks/KeyCodeChecks.hpp"
#include "QuorlinCore/Checks/KeyHoldChecks.hpp"
#include "QuorlinCore/Checks/MacScreenChecks.hpp"
#include "QuorlinCore/Checks/RecognizerChecks.hpp"
#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsHoldChecks.hpp"
#include "QuorlinCore/Checks/SettingsRuleChecks.hpp"
#include "QuorlinCore/Checks/ShapeChecks.hpp"
#include "QuorlinCore/Checks/SuggestionChecks.hpp"
#include "QuorlinCore/Checks/SystemGestureChecks.hpp"
#include "QuorlinCore/Checks/TableChecks.hpp"
#include "QuorlinCore/Checks/TargetAppCheck.hpp"
#include "QuorlinCore/Checks/ValueChecks.hpp"
#include "QuorlinCore/SelfTest/ClickCases.hpp"
#include "QuorlinCore/SelfTest/HoldCases.hpp"
#include "QuorlinCore/SelfTest/PalmCases.hpp"
#include "QuorlinCore/SelfTest/PressCases.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"

namespace quorlin {

namespace {

// The hold group: the recognizer's holds, the held key, then the settings
// side of holds and modifier-only keys. Always 38 results in a fixed order.
CheckResults holdGroup()
{
    CheckList list;
    list.append(SelfTest::holdChecks());
    list.appendGroup("heldKeyChecks", SelfTest::heldKeyChecks);
    list.appendGroup("settingsHoldChecks", SelfTest::settingsHoldChecks);
    // The overlap with the system's three-finger drag closes the group; it is
    // added here unless the settings side already ends with it.
    const std::string dragName
        = "触れている間: 3 本指のドラッグがオンなら 3 本指の「触れている間」は重なる（4・5 本は重ならない）";
    const auto& sofar = list.results();
    if (std::none_of(
            sofar.begin(), sofar.end(), [&dragName](const CheckResult& result) { return result.name == dragName; }))
        list.add(dragName, [] {
            const SystemGestures::Preferences drag { { "TrackpadThreeFingerDrag", 1 } };
            using SystemGestures::Overlap;
            return SystemGestures::overlaps(Gesture::hold(3), drag) == std::vector<Overlap> { Overlap::threeFingerDrag }
            && SystemGestures::overlaps(Gesture::hold(4), drag).empty()
                && SystemGestures::overlaps(Gesture::hold(5), drag).empty()
                && SystemGestures::overlaps(Gesture::hold(3), {}).empty()
                && SystemGestures::fourFingerAlternative(Gesture::hold(3), drag) == Gesture::hold(4)
                && Suggestions::picks(Gesture::hold(5)).empty();
        });
    return list.take();
}

} // namespace

CheckResults SelfTest::logicChecks()
{
    CheckList checks;
    checks.appendGroup("recognizerTimingChecks", recognizerTimingChecks);
    checks.appendGroup("shapeChecks", shapeChecks);
    checks.appendGroup("palmChecks", palmChecks);
    checks.appendGroup("pressChecks", pressChecks);
    checks.appendGroup("clickChecks", clickChecks);
    checks.appendGroup("holdChecks", holdGroup);
    checks.appendGroup("recognizerMeasureChecks", recognizerMeasureChecks);
    checks.appendGroup("filterChecks", filterChecks);
    checks.appendGroup("settingsReadingChecks", settingsReadingChecks);
    checks.appendGroup("languageThemeOnboardingChecks", languageThemeOnboardingChecks);
    checks.appendGroup("appAssignmentChecks", appAssignmentChecks);
    checks.appendGroup("keyCodeChecks", [] { return keyCodeChecks(settingsAssignments); });
    checks.appendGroup("systemGestureChecks", systemGestureChecks);
    checks.appendGroup("macScreenHistoryChecks", macScreenHistoryChecks);
    checks.appendGroup("systemGestureMergeChecks", systemGestureMergeChecks);
    checks.appendGroup("suggestionChecks", suggestionChecks);
    // Checks of the values and rules that the groups above rest on.
    checks.appendGroup("recognizerRuleChecks", recognizerRuleChecks);
    checks.appendGroup("palmRuleChecks", palmRuleChecks);
    checks.appendGroup("touchTextChecks", touchTextChecks);
    checks.appendGroup("valueChecks", valueChecks);
    checks.appendGroup("settingsModelChecks", settingsModelChecks);
    checks.appendGroup("shortcutChecks", shortcutChecks);
    checks.appendGroup("keyHoldChecks", keyHoldChecks);
    checks.appendGroup("systemGestureRuleChecks", systemGestureRuleChecks);
    checks.appendGroup("suggestionRuleChecks", suggestionRuleChecks);
    checks.appendGroup("tableChecks", tableChecks);
    return checks.take();
}

void SelfTest::placeCoreGroups(std::vector<Group>& groups, const std::vector<std::string>& languages)
{
    // Each after the group named first, in this order.
    const std::vector<std::pair<std::string, Group>> placed {
        { "AccessWordsCheck", { "TargetAppCheck", TargetAppCheck::run } },
        { "ClickCheck", { "SettingsFileCheck", [languages] { return SettingsFileCheck::run(languages); } } },
        { "SettingsStoreCheck", { "ActionCheck", ActionCheck::run } },
        { "ActionCheck", { "AppGroupCheck", AppGroupCheck::run } },
        { "NoticeCheck", { "ContactLinkCheck", ContactLinkCheck::run } },
    };
    for (const auto& [after, group] : placed) {
        const auto at
            = std::find_if(groups.begin(), groups.end(), [&after](const Group& other) { return other.name == after; });
        if (at == groups.end())
            throw std::logic_error("no check group " + after + " to place " + group.name + " after");
        groups.insert(at + 1, group);
    }
}

} // namespace quorlin
