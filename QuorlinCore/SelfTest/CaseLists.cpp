// The joined lists the runner works through. Their order is part of what the
// self-test prints, so groups are appended in one fixed place each.
#include "QuorlinCore/Checks/FilterChecks.hpp"
#include "QuorlinCore/Checks/KeyCodeChecks.hpp"
#include "QuorlinCore/Checks/KeyHoldChecks.hpp"
#include "QuorlinCore/Checks/MacScreenChecks.hpp"
#include "QuorlinCore/Checks/RecognizerChecks.hpp"
#include "QuorlinCore/Checks/SettingsHoldChecks.hpp"
#include "QuorlinCore/Checks/SettingsRuleChecks.hpp"
#include "QuorlinCore/Checks/ShapeChecks.hpp"
#include "QuorlinCore/Checks/SuggestionChecks.hpp"
#include "QuorlinCore/Checks/SystemGestureChecks.hpp"
#include "QuorlinCore/Checks/ValueChecks.hpp"
#include "QuorlinCore/SelfTest/ClickCases.hpp"
#include "QuorlinCore/SelfTest/HoldCases.hpp"
#include "QuorlinCore/SelfTest/PalmCases.hpp"
#include "QuorlinCore/SelfTest/PressCases.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"

namespace quorlin {

std::vector<SelfTest::Case> SelfTest::builtInCases()
{
    std::vector<Case> cases;
    auto append = [&cases](std::vector<Case> list) {
        for (auto& testCase : list)
            cases.push_back(std::move(testCase));
    };
    append(stage2Cases());
    append(stage3Cases());
    append(palmCases("外付けの大きさ", 160, 114));
    append(palmCases("内蔵の大きさの目安", 130, 81));
    append(pressCases());
    append(holdCases());
    append(clickCases());
    return cases;
}

CheckResults SelfTest::logicChecks()
{
    CheckList checks;
    checks.appendGroup("recognizerTimingChecks", recognizerTimingChecks);
    checks.appendGroup("shapeChecks", shapeChecks);
    checks.appendGroup("palmChecks", palmChecks);
    checks.appendGroup("pressChecks", pressChecks);
    checks.appendGroup("clickChecks", clickChecks);
    checks.appendGroup("holdChecks", holdChecks);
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
    return checks.take();
}

} // namespace quorlin
