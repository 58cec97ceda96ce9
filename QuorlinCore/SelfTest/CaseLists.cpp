// The joined lists the runner works through. Their order is part of what the
// self-test prints, so groups are appended in one fixed place each.
#include "QuorlinCore/Checks/FilterChecks.hpp"
#include "QuorlinCore/Checks/KeyCodeChecks.hpp"
#include "QuorlinCore/Checks/KeyHoldChecks.hpp"
#include "QuorlinCore/Checks/RecognizerChecks.hpp"
#include "QuorlinCore/Checks/ShapeChecks.hpp"
#include "QuorlinCore/Checks/SuggestionChecks.hpp"
#include "QuorlinCore/Checks/SystemGestureChecks.hpp"
#include "QuorlinCore/Checks/ValueChecks.hpp"
#include "QuorlinCore/JSONDecoding.hpp"
#include "QuorlinCore/JSONValue.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"

namespace quorlin {

namespace {

// The assignments of a settings text in their first form ("gesture" and
// "shortcut"): an item whose gesture or shortcut cannot be read is dropped,
// not the file.
std::vector<SelfTest::ReadAssignment> firstFormAssignments(std::string_view text)
{
    const JSONValue tree = JSONValue::parse(text);
    std::vector<SelfTest::ReadAssignment> assignments;
    const JSONValue* items = tree.member("assignments");
    if (items == nullptr || items->items() == nullptr)
        return assignments;
    for (const auto& item : *items->items()) {
        try {
            const JSONField field = root(item);
            const Gesture gesture = Gesture::fromJSON(field.member("gesture"));
            assignments.push_back({gesture.code(), Shortcut::fromJSON(field.member("shortcut"))});
        } catch (const JSONDecodeError&) {
        }
    }
    return assignments;
}

} // namespace

std::vector<SelfTest::Case> SelfTest::builtInCases()
{
    return stage2Cases();
}

CheckResults SelfTest::logicChecks()
{
    CheckList checks;
    checks.appendGroup("recognizerTimingChecks", recognizerTimingChecks);
    checks.appendGroup("shapeChecks", shapeChecks);
    checks.appendGroup("recognizerMeasureChecks", recognizerMeasureChecks);
    checks.appendGroup("filterChecks", filterChecks);
    checks.appendGroup("keyCodeChecks", [] { return keyCodeChecks(firstFormAssignments); });
    checks.appendGroup("systemGestureChecks", systemGestureChecks);
    checks.appendGroup("systemGestureMergeChecks", systemGestureMergeChecks);
    checks.appendGroup("suggestionChecks", suggestionChecks);
    // Checks of the values and rules that the groups above rest on.
    checks.appendGroup("recognizerRuleChecks", recognizerRuleChecks);
    checks.appendGroup("valueChecks", valueChecks);
    checks.appendGroup("shortcutChecks", shortcutChecks);
    checks.appendGroup("keyHoldChecks", keyHoldChecks);
    checks.appendGroup("systemGestureRuleChecks", systemGestureRuleChecks);
    checks.appendGroup("suggestionRuleChecks", suggestionRuleChecks);
    return checks.take();
}

} // namespace quorlin
