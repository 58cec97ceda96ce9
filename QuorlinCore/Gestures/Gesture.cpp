/*
 * Converts gestures between their payload form, their parts (kind, finger count, variant word) and
 * their text code. The tables behind fingerRange and variants are the shared rules: make bends its
 * input to fit them, fromCode refuses what breaks them, and all enumerates them. Reading a code
 * ends in make, while writing one goes through kind, fingers and variant, so a change to a word or
 * range reaches both directions. JSON reading and writing and the hash build on the same code
 * text, with shape ids hashed separately.
 */
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Foundation/Overloaded.hpp"

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"

namespace quorlin {

namespace {

// The code word of a kind: its name, except that edge swipes and corner taps
// are written shorter.
std::string_view codeWord(Gesture::Kind kind)
{
    // These two words must match the entries in codeWordsInReadingOrder, or fromCode could not
    // read what code() writes.
    switch (kind) {
    case Gesture::Kind::edgeSwipe:
        return "edge";
    case Gesture::Kind::cornerTap:
        return "corner";
    default:
        return toString(kind);
    }
}

// Collects the words in table order. The views point into the constant tables, so they stay valid
// after the vector is gone.
template <NamedEnum Word> std::vector<std::string_view> wordsOf()
{
    std::vector<std::string_view> words;
    for (const auto& entry : EnumNames<Word>::table)
        words.push_back(entry.second);
    return words;
}

// A missing or unknown word falls back to the word type's first case.
template <NamedEnum Word> Word wordOrFirst(std::optional<std::string_view> text)
{
    if (text) {
        if (const auto word = fromString<Word>(*text))
            return *word;
    }
    // For rotate this is "right", because the table's order decides, not the alphabet or the order
    // used by other two-sided words.
    return EnumNames<Word>::table.front().first;
}

// The prefix is tried in this order so that "doubleTap" and "tipTap" are
// never read as "tap" with a strange finger count.
constexpr std::array<std::pair<std::string_view, Gesture::Kind>, 9> codeWordsInReadingOrder { {
    { "doubleTap", Gesture::Kind::doubleTap },
    { "tipTap", Gesture::Kind::tipTap },
    { "tap", Gesture::Kind::tap },
    { "swipe", Gesture::Kind::swipe },
    { "pinch", Gesture::Kind::pinch },
    { "rotate", Gesture::Kind::rotate },
    { "edge", Gesture::Kind::edgeSwipe },
    { "corner", Gesture::Kind::cornerTap },
    { "hold", Gesture::Kind::hold },
} };

// Must equal what code() puts before a shape's id: the kind's name "shape" and the joining hyphen.
constexpr std::string_view shapePrefix = "shape-";

// An optional leading plus sign, then one or more decimal digits and nothing
// else, within the signed 64-bit range.
std::optional<std::int64_t> decimalCount(std::string_view piece)
{
    // The plus is removed by hand because std::from_chars does not accept one. A lone "+" leaves
    // nothing and is refused by the next test.
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    if (piece.empty())
        return std::nullopt;
    // std::from_chars would accept a leading minus and stop quietly at the first other character,
    // so each character is checked beforehand.
    for (const char c : piece) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // With digits only, the failure left to catch is overflow, such as a number of twenty digits.
    if (error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

} // namespace

Gesture::Gesture()
    : payload(Tap {})
{
}

bool operator==(const Gesture::DrawnShape& a, const Gesture::DrawnShape& b)
{
    // Identical bytes settle the common case without the Unicode comparison. The hash has to
    // follow this equality, which is why it composes shape ids.
    return a.id == b.id || Unicode::canonicallyEqual(a.id, b.id);
}

Gesture::Kind Gesture::kind() const
{
    // There is no catch-all branch here, so a payload case added without its own line fails to
    // compile instead of getting a wrong kind.
    return std::visit(Overloaded {
                          [](const Tap&) { return Kind::tap; },
                          [](const DoubleTap&) { return Kind::doubleTap; },
                          [](const Swipe&) { return Kind::swipe; },
                          [](const Pinch&) { return Kind::pinch; },
                          [](const Rotate&) { return Kind::rotate; },
                          [](const EdgeSwipe&) { return Kind::edgeSwipe; },
                          [](const CornerTap&) { return Kind::cornerTap; },
                          [](const TipTap&) { return Kind::tipTap; },
                          [](const DrawnShape&) { return Kind::shape; },
                          [](const Hold&) { return Kind::hold; },
                      },
        payload);
}

int Gesture::fingers() const
{
    // The generic branch reads the payload's own count. The three cases without a fingers member
    // need their exact overloads, which are preferred over the generic one.
    return std::visit(Overloaded {
                          [](const CornerTap&) { return 1; },
                          [](const DrawnShape&) { return 1; },
                          [](const TipTap&) { return 2; },
                          [](const auto& counted) { return counted.fingers; },
                      },
        payload);
}

std::optional<std::string> Gesture::variant() const
{
    using Word = std::optional<std::string>;
    // Each branch spells out the return type because std::visit needs the same type from all of
    // them, and a bare nullopt and a string would differ.
    return std::visit(Overloaded {
                          [](const Tap&) -> Word { return std::nullopt; },
                          [](const DoubleTap&) -> Word { return std::nullopt; },
                          [](const Hold&) -> Word { return std::nullopt; },
                          [](const Swipe& swipe) -> Word { return std::string(toString(swipe.direction)); },
                          [](const Pinch& pinch) -> Word { return std::string(toString(pinch.direction)); },
                          [](const Rotate& rotate) -> Word { return std::string(toString(rotate.direction)); },
                          [](const EdgeSwipe& edge) -> Word { return std::string(toString(edge.edge)); },
                          [](const CornerTap& corner) -> Word { return std::string(toString(corner.corner)); },
                          [](const TipTap& tip) -> Word { return std::string(toString(tip.side)); },
                          [](const DrawnShape& shape) -> Word { return shape.id; },
                      },
        payload);
}

// Both make and fromCode take their limits from here, so widening a range changes what is clamped,
// what is accepted and how many gestures all() lists.
FingerRange fingerRange(Gesture::Kind kind)
{
    switch (kind) {
    case Gesture::Kind::swipe:
    case Gesture::Kind::tap:
    case Gesture::Kind::doubleTap:
    case Gesture::Kind::pinch:
    case Gesture::Kind::rotate:
        return Gesture::fingerRange;
    case Gesture::Kind::edgeSwipe:
        return { 1, 2 };
    case Gesture::Kind::cornerTap:
    case Gesture::Kind::shape:
        return { 1, 1 };
    case Gesture::Kind::tipTap:
        return { 2, 2 };
    case Gesture::Kind::hold:
        return { 3, 5 };
    }
    return Gesture::fingerRange;
}

// An empty result has a meaning to callers: fromCode then refuses any variant piece, and all()
// adds one gesture per finger count. Shapes return empty too, although they carry an id, because
// ids are not a fixed list.
std::vector<std::string_view> variants(Gesture::Kind kind)
{
    switch (kind) {
    case Gesture::Kind::swipe:
        return wordsOf<SwipeDirection>();
    case Gesture::Kind::pinch:
        return wordsOf<PinchDirection>();
    case Gesture::Kind::rotate:
        return wordsOf<RotateDirection>();
    case Gesture::Kind::edgeSwipe:
        return wordsOf<PadEdge>();
    case Gesture::Kind::cornerTap:
        return wordsOf<PadCorner>();
    case Gesture::Kind::tipTap:
        return wordsOf<TipSide>();
    case Gesture::Kind::tap:
    case Gesture::Kind::doubleTap:
    case Gesture::Kind::shape:
    case Gesture::Kind::hold:
        return {};
    }
    return {};
}

Gesture Gesture::make(Kind kind, std::int64_t fingers, std::optional<std::string_view> variant)
{
    // The qualified name is needed because inside Gesture the constant of the same name hides the
    // free function. A hold asked for with 9 fingers gets 5, and one with 0 gets 3.
    const int count = quorlin::fingerRange(kind).clamped(fingers);
    switch (kind) {
    case Kind::swipe:
        return swipe(count, wordOrFirst<SwipeDirection>(variant));
    case Kind::tap:
        return tap(count);
    case Kind::doubleTap:
        return doubleTap(count);
    case Kind::pinch:
        return pinch(count, wordOrFirst<PinchDirection>(variant));
    case Kind::rotate:
        return rotate(count, wordOrFirst<RotateDirection>(variant));
    case Kind::edgeSwipe:
        return edgeSwipe(count, wordOrFirst<PadEdge>(variant));
    case Kind::cornerTap:
        return cornerTap(wordOrFirst<PadCorner>(variant));
    case Kind::tipTap:
        return tipTap(wordOrFirst<TipSide>(variant));
    case Kind::shape:
        // The id is not checked here; fromCode does that before it builds a shape.
        return shape(std::string(variant.value_or(std::string_view())));
    case Kind::hold:
        return hold(count);
    }
    return tap(count);
}

const std::vector<Gesture>& Gesture::all()
{
    // Built once, on the first call, and shared from then on; callers get a reference to the same
    // list.
    static const std::vector<Gesture> gestures = [] {
        std::vector<Gesture> list;
        for (const Kind kind : allCases<Kind>()) {
            // Shapes are named by free ids, so there is no finite set of them to list.
            if (kind == Kind::shape)
                continue;
            const FingerRange range = quorlin::fingerRange(kind);
            const auto words = quorlin::variants(kind);
            // Swipes give 4 counts times 4 words, 16 entries; holds have no words and give 3, one
            // for each count from 3 to 5.
            for (int count = range.lowest; count <= range.highest; ++count) {
                if (words.empty()) {
                    list.push_back(make(kind, count, std::nullopt));
                    continue;
                }
                for (const auto word : words)
                    list.push_back(make(kind, count, word));
            }
        }
        return list;
    }();
    return gestures;
}

std::string Gesture::code() const
{
    const Kind k = kind();
    std::string text(codeWord(k));
    // The count is left out for kinds that allow just one. An edge swipe with one finger from the
    // top becomes "edge", then "edge1", then "edge1-top".
    switch (k) {
    case Kind::cornerTap:
    case Kind::tipTap:
    case Kind::shape:
        break;
    default:
        text += std::to_string(fingers());
        break;
    }
    if (const auto word = variant())
        text += '-' + *word;
    return text;
}

std::optional<Gesture> Gesture::fromCode(std::string_view code)
{
    // A shape code is never tried as anything else: "shape-tap3" names the
    // shape "tap3" or nothing.
    if (code.starts_with(shapePrefix)) {
        // The whole remainder is the id, so hyphens inside it are not treated as separators here.
        const std::string_view id = code.substr(shapePrefix.size());
        if (!Shape::isValidID(id))
            return std::nullopt;
        return shape(std::string(id));
    }

    std::optional<Kind> kind;
    std::string_view rest;
    for (const auto& [word, wordKind] : codeWordsInReadingOrder) {
        if (code.starts_with(word)) {
            kind = wordKind;
            rest = code.substr(word.size());
            break;
        }
    }
    if (!kind)
        return std::nullopt;

    std::string_view fingerPiece = rest;
    std::optional<std::string_view> variantPiece;
    // Only the first hyphen splits. "swipe3-left" gives "3" and "left", while "edge1-top-left"
    // gives the word "top-left", which is no edge and is refused below.
    if (const auto hyphen = rest.find('-'); hyphen != std::string_view::npos) {
        fingerPiece = rest.substr(0, hyphen);
        variantPiece = rest.substr(hyphen + 1);
    }

    std::int64_t fingers = 0;
    if (*kind == Kind::cornerTap || *kind == Kind::tipTap) {
        // Their counts are fixed, so the code carries none.
        if (!fingerPiece.empty())
            return std::nullopt;
        fingers = quorlin::fingerRange(*kind).lowest;
    } else {
        const auto count = decimalCount(fingerPiece);
        // The range is tested on the 64-bit value, before make narrows it to int, so a huge count
        // cannot wrap into range. "tap6" is refused here, where make alone would have turned it
        // into 5 fingers.
        if (!count || !quorlin::fingerRange(*kind).contains(*count))
            return std::nullopt;
        fingers = *count;
    }

    const auto words = quorlin::variants(*kind);
    if (words.empty()) {
        // Even a bare trailing hyphen is refused: "tap3-" is not "tap3".
        if (variantPiece)
            return std::nullopt;
    } else {
        if (!variantPiece)
            return std::nullopt;
        bool known = false;
        // The comparison is exact, so "Left" does not match "left".
        for (const auto word : words)
            known = known || word == *variantPiece;
        if (!known)
            return std::nullopt;
    }
    // Count and word have been checked by now, so the clamping and first-word fallback in make
    // have nothing to change.
    return make(*kind, fingers, variantPiece);
}

JSONValue Gesture::toJSON() const
{
    return JSONValue::string(code());
}

Gesture Gesture::fromJSON(const JSONField& field)
{
    const std::string text = field.string();
    if (auto gesture = fromCode(text))
        return *std::move(gesture);
    // No return follows this call, so the function relies on fail not coming back.
    field.fail("unknown gesture \"" + text + "\"");
}

RecognizedGesture::RecognizedGesture(
    Gesture gesture, double t, std::int64_t contact, std::optional<std::int64_t> firstContact)
    : gesture(std::move(gesture))
    , t(t)
    , contact(contact)
    , firstContact(firstContact.value_or(contact))
{
}

std::vector<std::int64_t> RecognizedGesture::contacts() const
{
    // A tap in contact 5 gives just 5; a double tap over contacts 4 and 5 gives both, earlier
    // first.
    if (firstContact == contact)
        return { contact };
    return { firstContact, contact };
}

} // namespace quorlin

std::size_t std::hash<quorlin::Gesture>::operator()(const quorlin::Gesture& gesture) const
{
    // The code names the case and the whole payload; shape ids are composed
    // first so that canonically equal ids hash alike.
    std::string key = std::to_string(gesture.payload.index()) + ':';
    // The case index in front keeps a shape apart from a gesture whose code equals its id: shape
    // "tap3" gives the key "8:tap3", the three-finger tap "0:tap3".
    if (const auto* shape = gesture.as<quorlin::Gesture::DrawnShape>())
        key += quorlin::Unicode::nfc(shape->id);
    else
        key += gesture.code();
    return std::hash<std::string> {}(key);
}
