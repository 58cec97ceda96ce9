// The assignable gesture with its kind, finger count and variant word, the
// direction and place words it uses, its short text code (the gesture's name in
// every file and log), and one result of the recognizer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "QuorlinCore/Foundation/EnumNames.hpp"

namespace quorlin {

class JSONValue;
struct JSONField;

// ---------------------------------------------------------------------------
// Direction and place words. Each is written as its case name; the tables'
// order is the declared order.

enum class SwipeDirection { left, right, up, down };
// open spreads the fingers apart, close draws them together.
enum class PinchDirection { open, close };
// With y upwards, clockwise is right. Right is listed first, unlike the other
// two-sided words.
enum class RotateDirection { right, left };
// The edge an edge swipe comes in from.
enum class PadEdge { left, right, top, bottom };
enum class PadCorner { topLeft, topRight, bottomLeft, bottomRight };
// The side on which the tapping finger lands beside the resting one.
enum class TipSide { left, right };

template <> struct EnumNames<SwipeDirection> {
    static constexpr std::array<std::pair<SwipeDirection, std::string_view>, 4> table { {
        { SwipeDirection::left, "left" },
        { SwipeDirection::right, "right" },
        { SwipeDirection::up, "up" },
        { SwipeDirection::down, "down" },
    } };
};

template <> struct EnumNames<PinchDirection> {
    static constexpr std::array<std::pair<PinchDirection, std::string_view>, 2> table { {
        { PinchDirection::open, "open" },
        { PinchDirection::close, "close" },
    } };
};

template <> struct EnumNames<RotateDirection> {
    static constexpr std::array<std::pair<RotateDirection, std::string_view>, 2> table { {
        { RotateDirection::right, "right" },
        { RotateDirection::left, "left" },
    } };
};

template <> struct EnumNames<PadEdge> {
    static constexpr std::array<std::pair<PadEdge, std::string_view>, 4> table { {
        { PadEdge::left, "left" },
        { PadEdge::right, "right" },
        { PadEdge::top, "top" },
        { PadEdge::bottom, "bottom" },
    } };
};

template <> struct EnumNames<PadCorner> {
    static constexpr std::array<std::pair<PadCorner, std::string_view>, 4> table { {
        { PadCorner::topLeft, "topLeft" },
        { PadCorner::topRight, "topRight" },
        { PadCorner::bottomLeft, "bottomLeft" },
        { PadCorner::bottomRight, "bottomRight" },
    } };
};

template <> struct EnumNames<TipSide> {
    static constexpr std::array<std::pair<TipSide, std::string_view>, 2> table { {
        { TipSide::left, "left" },
        { TipSide::right, "right" },
    } };
};

// A closed range of finger counts.
struct FingerRange {
    int lowest = 0;
    int highest = 0;

    constexpr bool contains(std::int64_t fingers) const { return fingers >= lowest && fingers <= highest; }
    // Below the range gives the lowest count, above it the highest.
    constexpr int clamped(std::int64_t fingers) const
    {
        return fingers < lowest ? lowest : fingers > highest ? highest : static_cast<int>(fingers);
    }

    friend bool operator==(const FingerRange&, const FingerRange&) = default;
};

// ---------------------------------------------------------------------------
// Gesture

// One assignable gesture: a case with its payload. The enumeration itself does
// not forbid finger counts outside a kind's range; everything built by make()
// or read by fromCode() lies inside it.
struct Gesture {
    // The kind without fingers or variant. Swipe is declared first here (tap is
    // first among the payloads); every list of kinds, Gesture::all() included,
    // follows this order.
    enum class Kind { swipe, tap, doubleTap, pinch, rotate, edgeSwipe, cornerTap, tipTap, shape, hold };

    struct Tap {
        int fingers = 2;
        friend bool operator==(const Tap&, const Tap&) = default;
    };
    struct DoubleTap {
        int fingers = 2;
        friend bool operator==(const DoubleTap&, const DoubleTap&) = default;
    };
    struct Swipe {
        int fingers = 2;
        SwipeDirection direction = SwipeDirection::left;
        friend bool operator==(const Swipe&, const Swipe&) = default;
    };
    struct Pinch {
        int fingers = 2;
        PinchDirection direction = PinchDirection::open;
        friend bool operator==(const Pinch&, const Pinch&) = default;
    };
    struct Rotate {
        int fingers = 2;
        RotateDirection direction = RotateDirection::right;
        friend bool operator==(const Rotate&, const Rotate&) = default;
    };
    struct EdgeSwipe {
        int fingers = 1;
        PadEdge edge = PadEdge::left;
        friend bool operator==(const EdgeSwipe&, const EdgeSwipe&) = default;
    };
    struct CornerTap {
        PadCorner corner = PadCorner::topLeft;
        friend bool operator==(const CornerTap&, const CornerTap&) = default;
    };
    struct TipTap {
        TipSide side = TipSide::left;
        friend bool operator==(const TipTap&, const TipTap&) = default;
    };
    // A drawn user shape, named by the shape's id. Ids compare as text, under
    // canonical equivalence like every other text.
    struct DrawnShape {
        std::string id;
        friend bool operator==(const DrawnShape& a, const DrawnShape& b);
    };
    struct Hold {
        int fingers = 3;
        friend bool operator==(const Hold&, const Hold&) = default;
    };

    // The cases in declared order: tap first.
    using Payload = std::variant<Tap, DoubleTap, Swipe, Pinch, Rotate, EdgeSwipe, CornerTap, TipTap, DrawnShape, Hold>;

    // Finger counts of every kind that counts fingers freely.
    static constexpr FingerRange fingerRange { 2, 5 };

    Payload payload;

    // A two-finger tap. Spelled out because clang cannot tell, inside this
    // class, that a nested payload with member initialisers is default-constructible.
    Gesture();

    template <class Case>
    requires(std::is_same_v<std::remove_cvref_t<Case>,
                 Tap> || std::is_same_v<std::remove_cvref_t<Case>, DoubleTap> || std::is_same_v<std::remove_cvref_t<Case>, Swipe> || std::is_same_v<std::remove_cvref_t<Case>, Pinch> || std::is_same_v<std::remove_cvref_t<Case>, Rotate> || std::is_same_v<std::remove_cvref_t<Case>, EdgeSwipe> || std::is_same_v<std::remove_cvref_t<Case>, CornerTap> || std::is_same_v<std::remove_cvref_t<Case>, TipTap> || std::is_same_v<std::remove_cvref_t<Case>, DrawnShape> || std::is_same_v<std::remove_cvref_t<Case>, Hold>)
        Gesture(Case&& value)
        : payload(std::forward<Case>(value))
    {
    }

    // The cases, member-wise; they check nothing.
    static Gesture tap(int fingers) { return Tap { fingers }; }
    static Gesture doubleTap(int fingers) { return DoubleTap { fingers }; }
    static Gesture swipe(int fingers, SwipeDirection direction) { return Swipe { fingers, direction }; }
    static Gesture pinch(int fingers, PinchDirection direction) { return Pinch { fingers, direction }; }
    static Gesture rotate(int fingers, RotateDirection direction) { return Rotate { fingers, direction }; }
    static Gesture edgeSwipe(int fingers, PadEdge edge) { return EdgeSwipe { fingers, edge }; }
    static Gesture cornerTap(PadCorner corner) { return CornerTap { corner }; }
    static Gesture tipTap(TipSide side) { return TipTap { side }; }
    static Gesture shape(std::string id) { return DrawnShape { std::move(id) }; }
    static Gesture hold(int fingers) { return Hold { fingers }; }

    Kind kind() const;
    // The payload's count; 1 for corner taps and shapes, 2 for tip taps.
    int fingers() const;
    // The direction, edge, corner or side word, or the shape's id; none for
    // taps, double taps and holds. With kind() and fingers() it rebuilds the
    // gesture through make().
    std::optional<std::string> variant() const;

    // The payload of one case, or null when the gesture is another case.
    template <class Case> const Case* as() const { return std::get_if<Case>(&payload); }

    // Never fails: the finger count is brought into the kind's range and a
    // missing or unknown word falls back to the first word of the kind (the
    // shape id is taken as given, empty when absent).
    static Gesture make(Kind kind, std::int64_t fingers, std::optional<std::string_view> variant);

    // Every assignable gesture except shapes, 57 in all: kinds in Kind order,
    // finger counts low to high, words in their order.
    static const std::vector<Gesture>& all();

    // The text code: "tap3", "doubleTap2", "swipe3-left", "edge1-top",
    // "corner-topLeft", "tipTap-right", "shape-<id>", "hold4".
    std::string code() const;

    // The strict reader of text codes: the gesture the code names, or none for
    // anything else. Finger counts outside the kind's range, letters in the
    // wrong case, missing or extra words and invalid shape ids are refused
    // rather than guessed.
    static std::optional<Gesture> fromCode(std::string_view code);

    // In JSON a gesture is its code as one string. Reading an unknown code fails
    // with `unknown gesture "<code>"` at the gesture's place.
    JSONValue toJSON() const;
    static Gesture fromJSON(const JSONField& field);

    friend bool operator==(const Gesture&, const Gesture&) = default;
};

template <> struct EnumNames<Gesture::Kind> {
    static constexpr std::array<std::pair<Gesture::Kind, std::string_view>, 10> table { {
        { Gesture::Kind::swipe, "swipe" },
        { Gesture::Kind::tap, "tap" },
        { Gesture::Kind::doubleTap, "doubleTap" },
        { Gesture::Kind::pinch, "pinch" },
        { Gesture::Kind::rotate, "rotate" },
        { Gesture::Kind::edgeSwipe, "edgeSwipe" },
        { Gesture::Kind::cornerTap, "cornerTap" },
        { Gesture::Kind::tipTap, "tipTap" },
        { Gesture::Kind::shape, "shape" },
        { Gesture::Kind::hold, "hold" },
    } };
};

// The finger counts a kind allows: 2...5 for swipes, taps, double taps,
// pinches and rotations, 1...2 for edge swipes, 1 for corner taps and shapes,
// 2 for tip taps, 3...5 for holds.
FingerRange fingerRange(Gesture::Kind kind);

// The kind's variant words in the order of its word type; empty for taps,
// double taps, shapes and holds.
std::vector<std::string_view> variants(Gesture::Kind kind);

// ---------------------------------------------------------------------------
// RecognizedGesture

// One result of the recognizer. Contacts are numbered from 1; a contact runs
// from the first active finger landing until no active finger is left.
struct RecognizedGesture {
    Gesture gesture;
    // Seconds: the moment the recognizer recognised it.
    double t = 0;
    // The contact in which the gesture ended.
    std::int64_t contact = 0;
    // The contact in which it began; earlier than `contact` for a double tap.
    std::int64_t firstContact = 0;

    RecognizedGesture() = default;
    // Without `firstContact` the gesture began in the contact it ended in.
    RecognizedGesture(
        Gesture gesture, double t, std::int64_t contact, std::optional<std::int64_t> firstContact = std::nullopt);

    // firstContact alone when it equals contact, else firstContact then contact.
    std::vector<std::int64_t> contacts() const;

    friend bool operator==(const RecognizedGesture&, const RecognizedGesture&) = default;
};

} // namespace quorlin

// Consistent with equality: shape ids hash by their composed form.
template <> struct std::hash<quorlin::Gesture> {
    std::size_t operator()(const quorlin::Gesture& gesture) const;
};
