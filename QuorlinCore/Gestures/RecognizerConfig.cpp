/*
 * Converts the recognizer's settings to and from one JSON object through a single table that pairs
 * a JSON key with a pointer to the member it belongs to. Writing and reading walk the same table
 * and let std::visit pick the conversion from the pointer's type, so both directions share keys
 * and order. Reading fills a fresh value and returns it after the last entry, so a failure leaves
 * no half-filled settings with the caller.
 */
#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Foundation/Overloaded.hpp"

#include <array>
#include <string_view>
#include <utility>
#include <variant>

#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"

namespace quorlin {

namespace {

using Config = RecognizerConfig;
using Numbers = std::set<std::int64_t>;
using Names = std::set<std::string>;

// One entry per field, in declared order: the JSON names are the field names,
// and reading goes in this order so that the first missing key is the one reported.
struct Entry {
    std::string_view name;
    // The type of the member pointer decides which alternative is held, and with it the
    // conversion. A field of a new type needs an alternative here and a handler in both visits, or
    // the code does not compile.
    std::variant<double Config::*, std::int64_t Config::*, std::optional<Numbers> Config::*,
        std::optional<Names> Config::*, DrawTrigger Config::*, Numbers Config::*>
        member;
};

// The size is written out by hand. An entry too many does not compile, but one too few leaves a
// last entry with an empty name and a null member pointer, so change the number together with the
// list. A field left out of the table is neither written nor read.
const std::array<Entry, 31> entries { {
    { "tapMaxDuration", &Config::tapMaxDuration },
    { "tapMaxMovementMM", &Config::tapMaxMovementMM },
    { "doubleTapInterval", &Config::doubleTapInterval },
    { "swipeMinDistanceMM", &Config::swipeMinDistanceMM },
    { "swipeAxisRatio", &Config::swipeAxisRatio },
    { "minTapFingers", &Config::minTapFingers },
    { "minSwipeFingers", &Config::minSwipeFingers },
    { "waitForDoubleTapFingers", &Config::waitForDoubleTapFingers },
    { "pinchMinMM", &Config::pinchMinMM },
    { "rotateMinDegrees", &Config::rotateMinDegrees },
    { "rotateMinArcMM", &Config::rotateMinArcMM },
    { "motionLead", &Config::motionLead },
    { "edgeWidthMM", &Config::edgeWidthMM },
    { "cornerSizeMM", &Config::cornerSizeMM },
    { "tipTapRestTime", &Config::tipTapRestTime },
    { "padWidthMM", &Config::padWidthMM },
    { "padHeightMM", &Config::padHeightMM },
    { "extraKinds", &Config::extraKinds },
    { "drawTrigger", &Config::drawTrigger },
    { "drawArmSeconds", &Config::drawArmSeconds },
    { "palmEdgeMM", &Config::palmEdgeMM },
    { "palmParkSeconds", &Config::palmParkSeconds },
    { "palmStillMM", &Config::palmStillMM },
    { "tipTapSettleSeconds", &Config::tipTapSettleSeconds },
    { "tipTapAfterPressSeconds", &Config::tipTapAfterPressSeconds },
    { "tipTapConfirmSeconds", &Config::tipTapConfirmSeconds },
    { "anchorCheckMM", &Config::anchorCheckMM },
    { "anchorShare", &Config::anchorShare },
    { "holdFingers", &Config::holdFingers },
    { "holdDelaySeconds", &Config::holdDelaySeconds },
    { "holdStillMM", &Config::holdStillMM },
} };

// A std::set iterates in ascending order, so the array comes out sorted whatever order the numbers
// were added in: 4 then 3 is written as [3, 4].
JSONValue numbersJSON(const Numbers& numbers)
{
    JSONValue::Array items;
    for (const auto number : numbers)
        items.push_back(JSONValue::number(static_cast<long long>(number)));
    return JSONValue::array(std::move(items));
}

JSONValue namesJSON(const Names& names)
{
    JSONValue::Array items;
    for (const auto& name : names)
        items.push_back(JSONValue::string(name));
    return JSONValue::array(std::move(items));
}

// Repeats collapse in the set, so [3, 3, 4] reads as 3 and 4. An empty array gives an empty set,
// which is not the same as none.
Numbers readNumbers(const JSONField& field)
{
    Numbers numbers;
    for (const auto& element : field.elements())
        numbers.insert(element.integer());
    return numbers;
}

Names readNames(const JSONField& field)
{
    Names names;
    for (const auto& element : field.elements())
        names.insert(element.string());
    return names;
}

} // namespace

JSONValue RecognizerConfig::toJSON() const
{
    JSONValue::Object members;
    for (const auto& entry : entries) {
        const std::string name(entry.name);
        std::visit(Overloaded {
                       [&](double Config::*field) { members.emplace(name, JSONValue::number(this->*field)); },
                       [&](std::int64_t Config::*field) {
                           members.emplace(name, JSONValue::number(static_cast<long long>(this->*field)));
                       },
                       [&](std::optional<Numbers> Config::*field) {
                           // None writes no key, while an empty set writes []. The two must stay
                           // apart: none makes every finger count wait for a second tap, an empty
                           // set makes no count wait.
                           if (this->*field)
                               members.emplace(name, numbersJSON(*(this->*field)));
                       },
                       [&](std::optional<Names> Config::*field) {
                           // The same distinction as above with the opposite effect: none leaves
                           // all optional kinds on, an empty set turns them all off.
                           if (this->*field)
                               members.emplace(name, namesJSON(*(this->*field)));
                       },
                       [&](DrawTrigger Config::*field) { members.emplace(name, (this->*field).toJSON()); },
                       [&](Numbers Config::*field) { members.emplace(name, numbersJSON(this->*field)); },
                   },
            entry.member);
    }
    return JSONValue::object(std::move(members));
}

RecognizerConfig RecognizerConfig::fromJSON(const JSONField& field)
{
    // Called for its check alone: a value that is not an object fails here, before any key is
    // looked up.
    field.object();
    // The defaults do not show through after a successful read, because each table entry either
    // overwrites its field or throws.
    RecognizerConfig config;
    for (const auto& entry : entries) {
        std::visit(
            Overloaded {
                [&](double Config::*member) { config.*member = field.member(entry.name).number(); },
                [&](std::int64_t Config::*member) { config.*member = field.member(entry.name).integer(); },
                [&](std::optional<Numbers> Config::*member) {
                    // Only absence gives none. A key that is present with the wrong type still
                    // fails the whole read, inside readNumbers.
                    const auto present = field.optionalMember(entry.name);
                    config.*member = present ? std::optional(readNumbers(*present)) : std::nullopt;
                },
                [&](std::optional<Names> Config::*member) {
                    const auto present = field.optionalMember(entry.name);
                    config.*member = present ? std::optional(readNames(*present)) : std::nullopt;
                },
                [&](DrawTrigger Config::*member) { config.*member = DrawTrigger::fromJSON(field.member(entry.name)); },
                [&](Numbers Config::*member) { config.*member = readNumbers(field.member(entry.name)); },
            },
            entry.member);
    }
    return config;
}

RecognizerConfig RecognizerConfig::fromJSON(const JSONValue& document)
{
    return fromJSON(root(document));
}

} // namespace quorlin
