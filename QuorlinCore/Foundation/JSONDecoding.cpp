/*
 * Reads typed values out of a parsed JSON tree and reports what does not fit together with the
 * place where it stands. Reading starts at root with an empty path; member and elements hand out
 * further fields whose paths grow by a name or an index. A missing member is not an error until a
 * typed reader asks for its value, and then expected or fail throws a JSONDecodeError. Numbers
 * stay decimal text until that moment, so whole numbers never pass through a double and keep every
 * digit.
 */
#include "QuorlinCore/Foundation/JSONDecoding.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

const JSONValue& absentValue()
{
    // Static, so a field for a missing member can refer to it for as long as the program runs.
    static const JSONValue null;
    return null;
}

std::string joined(const std::string& path, std::string_view problem)
{
    // The document itself has no path, so its message is the bare problem without a leading colon.
    if (path.empty())
        return std::string(problem);
    std::string out = path;
    out += ": ";
    out += problem;
    return out;
}

// What a reader finds where it wanted something else, in the words of the messages.
std::string describe(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::boolean:
        return *value.boolValue() ? "true" : "false";
    case JSONValue::Kind::number: {
        const std::string& text = *value.numberText();
        // A pasted number thousands of digits long would drown the message.
        return Unicode::graphemeCount(text) <= 40 ? text : Unicode::graphemePrefix(text, 40) + "…";
    }
    case JSONValue::Kind::string:
        return "a text";
    case JSONValue::Kind::array:
        return "a list";
    case JSONValue::Kind::object:
        return "an object";
    case JSONValue::Kind::null:
        return "null";
    }
    return "something else";
}

// A number's text split into its parts; the reader has checked the grammar,
// but a tree built in code may hold any text, so every step is checked again.
struct NumberParts {
    bool negative = false;
    std::string digits; // integer and fraction digits together, no leading zeros
    long long exponent = 0; // value = digits × 10^exponent
};

// Brings equal values to one form, whatever way they are written. "12.50e3" collects the digits
// 1250 with two fraction digits, giving the exponent 3 - 2 = 1; moving the final zero over leaves
// 125 and exponent 2, which is 12500. Zero ends with no digits at all, and its exponent then means
// nothing.
std::optional<NumberParts> splitNumber(std::string_view text)
{
    NumberParts parts;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        parts.negative = true;
        ++i;
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t integerStart = i;
    while (i < text.size() && isDigit(text[i]))
        parts.digits.push_back(text[i++]);
    if (i == integerStart)
        return std::nullopt;
    long long fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && isDigit(text[i])) {
            parts.digits.push_back(text[i++]);
            ++fractionDigits;
        }
        if (i == fractionStart)
            return std::nullopt;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        const std::size_t exponentStart = i;
        // Digits past the cap are still consumed, or the check for leftover text below would
        // refuse the number. The exponent stays under ten thousand million, so it cannot overflow.
        while (i < text.size() && isDigit(text[i])) {
            // Beyond this the value is either zero or far out of every range.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == exponentStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    const std::size_t firstNonZero = parts.digits.find_first_not_of('0');
    parts.digits.erase(0, firstNonZero == std::string::npos ? parts.digits.size() : firstNonZero);
    parts.exponent = exponent - fractionDigits;
    // After this a negative exponent means a real fraction: 1.0 ends as digit 1 with exponent 0,
    // while 1.5 ends as 15 with exponent -1. integer() depends on it.
    while (!parts.digits.empty() && parts.digits.back() == '0') {
        parts.digits.pop_back();
        ++parts.exponent;
    }
    return parts;
}

} // namespace

// The base class is initialised first and copies from both texts, so moving them into the members
// afterwards is in order.
JSONDecodeError::JSONDecodeError(std::string path, std::string problem)
    : std::runtime_error(joined(path, problem))
    , path(std::move(path))
    , problem(std::move(problem))
{
}

// For readers that would rather have an infinity or a zero than an error: 1e400 gives infinity and
// -1e-400 gives -0.0. Text that is not wholly a number gives none.
std::optional<double> saturatedDouble(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc())
        return value;
    if (error != std::errc::result_out_of_range)
        return std::nullopt;
    // Overflow or underflow, from the decimal place of the first significant digit.
    const bool negative = text.front() == '-';
    // from_chars reports overflow and underflow with the same error, so the size is worked out
    // from the text. "123e400" has place 3, and 3 + 400 is positive: overflow. "0.001e-400" has
    // place -2, and -2 - 400 is negative: underflow. Only the sign of the sum matters, since a
    // value near 1 would have been read above.
    std::size_t i = negative ? 1 : 0;
    long long place = 0; // the power of ten of the first significant digit, plus 1
    bool significant = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        significant = significant || text[i] != '0';
        if (significant)
            ++place;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (significant)
                continue;
            if (text[i] == '0')
                --place;
            else
                significant = true;
        }
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        // Capped at every step, so a very long exponent cannot overflow.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (place + exponent <= 0)
        return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
}

JSONField root(const JSONValue& value)
{
    return JSONField { value, std::string(), false };
}

void JSONField::fail(std::string problem) const
{
    throw JSONDecodeError(path, std::move(problem));
}

void JSONField::expected(std::string_view what) const
{
    std::string problem(what);
    if (missing)
        problem += " is expected, but this member is missing";
    else
        problem += " is expected, found " + describe(value);
    fail(std::move(problem));
}

JSONField JSONField::member(std::string_view name) const
{
    object(); // only an object has members: anything else fails here, at this path
    std::string memberPath = path.empty() ? std::string(name) : path + "." + std::string(name);
    if (const JSONValue* found = value.member(name))
        return JSONField { *found, std::move(memberPath), false };
    // Not an error yet: the flag lets optionalMember tell absence from a wrong type, and keeps a
    // missing member apart from one written as null.
    return JSONField { absentValue(), std::move(memberPath), true };
}

std::optional<JSONField> JSONField::optionalMember(std::string_view name) const
{
    // Still throws when this field is not an object, since member() insists on one; only the named
    // member may be absent or null.
    JSONField field = member(name);
    if (field.missing || field.value.isNull())
        return std::nullopt;
    return field;
}

std::vector<JSONField> JSONField::elements() const
{
    const JSONValue::Array& items = array();
    std::vector<JSONField> fields;
    fields.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        fields.push_back(JSONField { items[i], path + "[" + decimal(static_cast<long long>(i)) + "]", false });
    return fields;
}

std::string JSONField::string() const
{
    if (missing || value.text() == nullptr)
        expected("a text");
    return *value.text();
}

double JSONField::number() const
{
    if (missing || value.numberText() == nullptr)
        expected("a number");
    const std::string& text = *value.numberText();
    double result = 0;
    // The outcome is judged further down, after the grammar, so that malformed text is reported as
    // no number and not as one out of range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    // Only the JSON grammar is accepted: from_chars alone would also take "inf" and "nan".
    if (!splitNumber(text))
        expected("a number");
    // Underflow is refused as well: 1e-400 fails here instead of quietly becoming 0.
    if (error == std::errc::result_out_of_range || !std::isfinite(result))
        fail("this number is too large or too small to be used: " + describe(value));
    if (error != std::errc() || end != text.data() + text.size())
        expected("a number");
    return result;
}

long long JSONField::integer() const
{
    if (missing || value.numberText() == nullptr)
        expected("a whole number");
    const std::optional<NumberParts> parts = splitNumber(*value.numberText());
    // The test is on the value and not the spelling, so 1.0 and 10e-1 are whole and 1.5 is not.
    if (!parts || (!parts->digits.empty() && parts->exponent < 0))
        expected("a whole number");
    // Decided before the digits are counted, so a zero with a huge exponent is still 0.
    if (parts->digits.empty())
        return 0;
    // 19 digits and more may not fit; longer ones certainly do not.
    const long long totalDigits = static_cast<long long>(parts->digits.size()) + parts->exponent;
    // This also bounds the work below: at most 19 digits means less than 10^19, which fits in 64
    // unsigned bits, and at most 18 rounds of multiplying by ten.
    if (totalDigits > 19)
        fail("a whole number from " + decimal(LLONG_MIN) + " to " + decimal(LLONG_MAX) + " is expected, found "
            + describe(value));
    unsigned long long magnitude = 0;
    for (const char digit : parts->digits)
        magnitude = magnitude * 10 + static_cast<unsigned long long>(digit - '0');
    for (long long k = 0; k < parts->exponent; ++k) {
        if (magnitude > ULLONG_MAX / 10)
            fail("a whole number from " + decimal(LLONG_MIN) + " to " + decimal(LLONG_MAX) + " is expected, found "
                + describe(value));
        magnitude *= 10;
    }
    // The negative side reaches one further: -9223372036854775808 is allowed, while the same
    // number without its sign is not.
    const unsigned long long limit
        = parts->negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : static_cast<unsigned long long>(LLONG_MAX);
    if (magnitude > limit)
        fail("a whole number from " + decimal(LLONG_MIN) + " to " + decimal(LLONG_MAX) + " is expected, found "
            + describe(value));
    if (!parts->negative)
        return static_cast<long long>(magnitude);
    // The magnitude of LLONG_MIN does not fit in a long long, so it is returned directly and not
    // by negating.
    return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
}

int JSONField::int32() const
{
    // A whole number out of the long long range gets the int range in its message too.
    long long result = 0;
    try {
        result = integer();
    } catch (const JSONDecodeError& error) {
        // Range errors from integer() are recognised by how their text begins, so its wording and
        // this prefix must change together. Other errors, such as a fraction or a missing member,
        // pass on unchanged.
        if (error.problem.rfind("a whole number from", 0) == 0)
            fail("a whole number from " + decimal(INT_MIN) + " to " + decimal(INT_MAX) + " is expected, found "
                + describe(value));
        throw;
    }
    if (result < INT_MIN || result > INT_MAX)
        fail("a whole number from " + decimal(INT_MIN) + " to " + decimal(INT_MAX) + " is expected, found "
            + describe(value));
    return static_cast<int>(result);
}

bool JSONField::boolean() const
{
    // Tests whether there is a boolean at all, not which one, so false is read like true.
    if (missing || !value.boolValue())
        expected("a true or false value");
    return *value.boolValue();
}

// Returns a reference, not a copy, so the value it was read from must outlive its use.
const JSONValue::Object& JSONField::object() const
{
    if (missing || value.members() == nullptr)
        expected("an object");
    return *value.members();
}

const JSONValue::Array& JSONField::array() const
{
    if (missing || value.items() == nullptr)
        expected("a list");
    return *value.items();
}

} // namespace quorlin
