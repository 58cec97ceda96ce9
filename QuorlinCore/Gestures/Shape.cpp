/*
 * Reads and writes drawn shapes, the trigger that starts a drawing, and the settings section that
 * holds both. Reading grows more forgiving towards the outside: a bad point fails its stroke, a
 * bad stroke is dropped from its shape, a bad shape is dropped from the settings, and a bad
 * trigger or score falls back to a default. This works by catching JSONDecodeError at the level
 * that can do without the broken part. The limits on counts, name length and ids are applied while
 * reading; writing does not check them.
 */
#include "QuorlinCore/Gestures/Shape.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <system_error>

#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

// A function-local static, so the reference stays valid for fields that outlive this call.
const JSONValue& absentValue()
{
    static const JSONValue null;
    return null;
}

// Three decimals, halves away from zero. Values this large already have no
// fraction to round, and multiplying them could overflow.
double roundedToThousandths(double value)
{
    // Negated so that NaN takes this exit too, as the infinities do. They reach JSONValue::number
    // unchanged, which refuses them.
    if (!(std::abs(value) < 1e15))
        return value;
    // For example 0.0625 becomes 62.5, rounds to 63 and comes back as 0.063; -0.0625 gives -0.063.
    return std::round(value * 1000) / 1000;
}

// A coordinate as the platform's decoders read it: a number too large for a
// double becomes an infinity (which the point then refuses), one too small
// becomes zero.
double coordinate(const JSONField& field)
{
    const std::string* text = field.missing ? nullptr : field.value.numberText();
    // The code below dereferences text, so it relies on expected not returning.
    if (text == nullptr)
        field.expected("a number");
    try {
        return field.number();
    } catch (const JSONDecodeError&) {
        // Rescues just the two range cases: 1e999 becomes an infinity and 1e-999 becomes zero. A
        // finite value other than zero means the number was refused for another reason, so the
        // first error goes on.
        const std::optional<double> saturated = saturatedDouble(*text);
        if (!saturated || (std::isfinite(*saturated) && *saturated != 0))
            throw;
        return *saturated;
    }
}

// One unreadable point fails the whole stroke. The number of points is not checked here but by
// Shape::fromJSON.
Stroke readStroke(const JSONField& field)
{
    Stroke stroke;
    for (const auto& point : field.elements())
        stroke.push_back(StrokePoint::fromJSON(point));
    return stroke;
}

} // namespace

// ---------------------------------------------------------------------------
// StrokePoint

JSONValue StrokePoint::toJSON() const
{
    return JSONValue::array({ JSONValue::number(roundedToThousandths(x)), JSONValue::number(roundedToThousandths(y)) });
}

StrokePoint StrokePoint::fromJSON(const JSONField& field)
{
    const std::vector<JSONField> items = field.elements();
    const auto element = [&](std::size_t index) {
        if (index < items.size())
            return items[index];
        // A short array yields a field marked missing that carries the path the element would have
        // had, so [5] is reported at index 1 rather than at the point as a whole.
        return JSONField { absentValue(), field.path + "[" + std::to_string(index) + "]", true };
    };
    // Both coordinates are read before either is tested for being finite, so a second element of
    // the wrong type is reported even when the first is too large.
    const double x = coordinate(element(0));
    const double y = coordinate(element(1));
    if (!std::isfinite(x) || !std::isfinite(y))
        field.fail("point is not finite");
    return { x, y };
}

// ---------------------------------------------------------------------------
// Shape

std::string Shape::newID()
{
    // The first eight hexadecimal digits of a random UUID are 32 random bits.
    std::random_device source;
    const std::uint32_t bits = static_cast<std::uint32_t>(source());
    // Thirty-two bits need at most eight hexadecimal digits, so to_chars cannot run out of room
    // and its error code need not be looked at.
    char digits[8];
    char* end = std::to_chars(digits, digits + sizeof digits, bits, 16).ptr;
    std::string id = "s";
    // to_chars writes no leading zeros, so they are added here: the bits 0x1f give "1f", six zeros
    // go in front, and the id is "s0000001f".
    id.append(static_cast<std::size_t>(digits + sizeof digits - end), '0');
    id.append(digits, static_cast<std::size_t>(end - digits));
    return id;
}

bool Shape::isValidID(std::string_view id)
{
    if (id.empty() || id.size() > maxIDLength)
        return false;
    // Explicit ranges, because std::isalnum depends on the locale. The bytes of a non-ASCII
    // character fall outside them and fail the id.
    return std::all_of(id.begin(), id.end(),
        [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

JSONValue Shape::toJSON() const
{
    JSONValue::Array sampleValues;
    for (const auto& sample : samples) {
        JSONValue::Array points;
        for (const auto& point : sample)
            points.push_back(point.toJSON());
        sampleValues.push_back(JSONValue::array(std::move(points)));
    }
    return JSONValue::object({
        { "id", JSONValue::string(id) },
        { "name", JSONValue::string(name) },
        { "samples", JSONValue::array(std::move(sampleValues)) },
    });
}

Shape Shape::fromJSON(const JSONField& field)
{
    Shape shape;
    const JSONField idField = field.member("id");
    shape.id = idField.string();
    if (!isValidID(shape.id))
        idField.fail("bad shape id \"" + shape.id + "\"");

    const auto nameField = field.optionalMember("name");
    // The cut counts whole user-perceived characters, so it does not split an accented letter or
    // an emoji. A name that is present but not a string fails the shape instead of falling back to
    // the id.
    shape.name = Unicode::graphemePrefix(nameField ? nameField->string() : shape.id, maxNameLength);

    if (const auto samplesField = field.optionalMember("samples")) {
        for (const auto& element : samplesField->elements()) {
            // Counts accepted samples, so dropped ones use up no place: of twelve samples with two
            // bad ones, all ten good ones are kept.
            if (shape.samples.size() == maxSamples)
                break;
            // One unreadable sample costs only itself; the user keeps the rest of the shape.
            Stroke stroke;
            try {
                stroke = readStroke(element);
            } catch (const JSONDecodeError&) {
                continue;
            }
            // The matcher compares strokes point by point and scores unequal counts as 0, so a
            // sample of another length could not match.
            if (stroke.size() == samplePointCount)
                shape.samples.push_back(std::move(stroke));
        }
    }
    return shape;
}

bool operator==(const Shape& a, const Shape& b)
{
    // Byte equality is the quick case; canonical equivalence then also accepts an accented letter
    // written as one code point or as a letter plus a combining mark. The samples compare by exact
    // coordinates, so a shape can differ from its own copy read back after the rounding in toJSON.
    const auto sameText
        = [](const std::string& x, const std::string& y) { return x == y || Unicode::canonicallyEqual(x, y); };
    return sameText(a.id, b.id) && sameText(a.name, b.name) && a.samples == b.samples;
}

// ---------------------------------------------------------------------------
// DrawTrigger

JSONValue DrawTrigger::toJSON() const
{
    JSONValue::Object members { { "mode", JSONValue::string(std::string(toString(mode))) } };
    if (gesture)
        members.emplace("gesture", gesture->toJSON());
    return JSONValue::object(std::move(members));
}

DrawTrigger DrawTrigger::fromJSON(const JSONField& field)
{
    field.object();
    DrawTrigger trigger;

    // Looked up on the raw value rather than through field.member, so that a missing mode or one
    // that is not text means off instead of an error.
    const JSONValue* modeValue = field.value.member("mode");
    const std::string* modeText = modeValue ? modeValue->text() : nullptr;
    trigger.mode = modeText ? fromString<Mode>(*modeText).value_or(Mode::off) : Mode::off;

    if (const auto gestureField = field.optionalMember("gesture")) {
        try {
            trigger.gesture = Gesture::fromJSON(*gestureField);
        } catch (const JSONDecodeError&) {
            trigger.gesture.reset();
        }
    }

    if (trigger.mode == Mode::afterGesture) {
        // A shape or a hold as the trigger could never be told apart from the
        // drawing or the holding that should follow it.
        const bool usable = trigger.gesture && trigger.gesture->kind() != Gesture::Kind::shape
            && trigger.gesture->kind() != Gesture::Kind::hold;
        // Only the mode changes. A readable gesture stays in the trigger, even one that cannot be
        // used here, and is written out again.
        if (!usable)
            trigger.mode = Mode::off;
    }
    return trigger;
}

// ---------------------------------------------------------------------------
// DrawingSettings

std::optional<Shape> DrawingSettings::shape(std::string_view id) const
{
    for (const auto& candidate : shapes) {
        if (candidate.id == id || Unicode::canonicallyEqual(candidate.id, id))
            return candidate;
    }
    return std::nullopt;
}

JSONValue DrawingSettings::toJSON() const
{
    JSONValue::Array shapeValues;
    for (const auto& item : shapes)
        shapeValues.push_back(item.toJSON());
    return JSONValue::object({
        { "trigger", trigger.toJSON() },
        { "minScore", JSONValue::number(minScore) },
        { "shapes", JSONValue::array(std::move(shapeValues)) },
    });
}

DrawingSettings DrawingSettings::fromJSON(const JSONField& field)
{
    field.object();
    DrawingSettings settings;

    try {
        settings.trigger = DrawTrigger::fromJSON(field.member("trigger"));
    } catch (const JSONDecodeError&) {
        settings.trigger = DrawTrigger::off();
    }

    try {
        // A number outside the range moves to the nearer end, so 0.3 becomes 0.6 and 0.99 becomes
        // 0.95. A missing or unreadable one gives 0.8 instead.
        settings.minScore = std::clamp(field.member("minScore").number(), minScoreRange.lowest, minScoreRange.highest);
    } catch (const JSONDecodeError&) {
        settings.minScore = defaultMinScore;
    }

    const JSONValue* shapesValue = field.value.member("shapes");
    // Tested by hand because the loop's own lookups stand outside any try: a missing list or one
    // that is not an array must mean no shapes, not a failed read.
    if (shapesValue != nullptr && shapesValue->items() != nullptr) {
        for (const auto& element : field.member("shapes").elements()) {
            if (settings.shapes.size() == maxShapes)
                break;
            Shape shape;
            try {
                shape = Shape::fromJSON(element);
            } catch (const JSONDecodeError&) {
                continue;
            }
            // The first shape with an id keeps its place; a repeat would make
            // the gesture "shape-<id>" ambiguous.
            const bool repeated = std::any_of(
                settings.shapes.begin(), settings.shapes.end(), [&](const Shape& kept) { return kept.id == shape.id; });
            // Plain equality was enough for the test above, since Shape::fromJSON lets through
            // only ASCII ids, which have no second spelling under canonical equivalence.
            if (!repeated)
                settings.shapes.push_back(std::move(shape));
        }
    }
    return settings;
}

} // namespace quorlin
