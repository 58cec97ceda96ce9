/*
 * Tests whether a saved file still holds what the sample contains beyond the known settings, and
 * offers a round trip through text. The saved tree is compared with a fresh parse of the sample:
 * first the top level, tuning and drawing, then the unreadable elements, and last two assignments
 * found by id. The first mismatch ends the test with false, as does an empty file. Two flags leave
 * out parts that a caller's own edit has changed. The lookup helper passes null on, so a missing
 * parent reads as a missing member.
 */
#include <algorithm>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckGroups.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

// Compares the number's text, so 5 and 5.0 differ and a value rewritten on saving does not pass.
bool isNumber(const JSONValue* value, std::string_view text)
{
    return value != nullptr && value->numberText() != nullptr && *value->numberText() == text;
}

// Both missing counts as equal; one missing does not.
bool sameOrBothMissing(const JSONValue* a, const JSONValue* b)
{
    if (a == nullptr || b == nullptr)
        return a == nullptr && b == nullptr;
    return *a == *b;
}

const JSONValue* member(const JSONValue* value, std::string_view name)
{
    return value != nullptr ? value->member(name) : nullptr;
}

// Ids are compared as written, and the first match wins if one occurs twice.
const JSONValue* firstWithID(const JSONValue::Array& items, std::string_view id)
{
    for (const JSONValue& item : items) {
        const JSONValue* written = item.member("id");
        if (written != nullptr && written->text() != nullptr && *written->text() == id)
            return &item;
    }
    return nullptr;
}

} // namespace

// Pass items as false when the edit deletes an assignment that is looked up at the end, and
// language as false when it sets another language.
bool keepsSampleUnknowns(const std::optional<SettingsFile>& file, bool items, bool language)
{
    if (!file)
        return false;
    const auto reference = parseText(mixedSample());
    const JSONValue* written = reference ? reference->member("assignments") : nullptr;
    if (written == nullptr)
        return false;
    const JSONValue& tree = file->tree();

    const JSONValue* assignments = tree.member("assignments");
    const JSONValue::Array none;
    // Both branches are lvalues of one type, so this binds without a copy, and a missing array
    // reads as empty.
    const JSONValue::Array& saved
        = assignments != nullptr && assignments->items() != nullptr ? *assignments->items() : none;

    if (!sameOrBothMissing(tree.member("futureTop"), reference->member("futureTop")))
        return false;
    if (language && !isNumber(tree.member("language"), "5"))
        return false;

    const JSONValue* futureTuning = member(tree.member("tuning"), "futureTuning");
    if (futureTuning == nullptr || futureTuning->boolValue() != std::optional<bool>(true))
        return false;
    const JSONValue* futureDrawing = member(tree.member("drawing"), "futureDrawing");
    if (futureDrawing == nullptr || futureDrawing->text() == nullptr || *futureDrawing->text() != "x")
        return false;

    const JSONValue* shapes = member(tree.member("drawing"), "shapes");
    const JSONValue::Array& shapeList = shapes != nullptr && shapes->items() != nullptr ? *shapes->items() : none;
    // The size of 1 means that the save added nothing to this shape, not even a name.
    const bool numberedShape = std::any_of(shapeList.begin(), shapeList.end(), [](const JSONValue& shape) {
        return shape.members() != nullptr && shape.members()->size() == 1 && isNumber(shape.member("id"), "7");
    });
    if (!numberedShape)
        return false;

    // The three unreadable items, each once, unchanged and in their order.
    std::vector<JSONValue> unreadable;
    for (const std::size_t index : { 1, 2, 3 }) {
        if (const JSONValue* item = written->element(index))
            unreadable.push_back(*item);
    }
    // Matches are collected in file order, so one comparison covers loss, repetition and order: an
    // element written twice gives four entries against three.
    std::vector<JSONValue> found;
    for (const JSONValue& item : saved) {
        if (std::find(unreadable.begin(), unreadable.end(), item) != unreadable.end())
            found.push_back(item);
    }
    if (found != unreadable)
        return false;

    if (!items)
        return true;

    const JSONValue* first = firstWithID(saved, "11111111-1111-1111-1111-111111111111");
    const JSONValue* fifth = firstWithID(saved, "33333333-3333-3333-3333-333333333333");
    const JSONValue* referenceFirst = written->element(0);
    if (!sameOrBothMissing(member(first, "futureItem"), member(referenceFirst, "futureItem")))
        return false;
    const JSONValue* futureApps = member(member(first, "apps"), "futureApps");
    const auto expectedApps = parseText("[1]");
    if (futureApps == nullptr || futureApps->items() == nullptr || !expectedApps || !(*futureApps == *expectedApps))
        return false;
    if (!isNumber(member(member(first, "shortcut"), "futureKey"), "1"))
        return false;
    const JSONValue* futureAction = member(member(fifth, "action"), "futureAction");
    return futureAction != nullptr && futureAction->text() != nullptr && *futureAction->text() == "kept";
}

std::optional<SettingsFile> readBack(const std::optional<SettingsFile>& file)
{
    if (!file)
        return std::nullopt;
    // Passing through the text means that the result has been both written and parsed again.
    return readText(file->tree().serialized());
}

} // namespace quorlin::SettingsFileCheck
