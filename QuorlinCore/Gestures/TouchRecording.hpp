// A recorded stretch of what the trackpad reported: touch frames, click
// pressure stages, the pad's size, a note and optionally the gesture codes a
// correct recognizer must produce from it. The touch check saves these as
// "quorlin.touches" version 1 files; the self-test replays them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Gestures/Touch.hpp"

namespace quorlin {

class JSONValue;
struct JSONField;

struct TouchRecording {
    static constexpr std::string_view formatName = "quorlin.touches";
    static constexpr std::int64_t currentVersion = 1;

    // formatName for every recording the program makes.
    std::string format { formatName };
    std::int64_t version = currentVersion;
    // Millimetres: the pad's size when recorded.
    double widthMM = 0;
    double heightMM = 0;
    std::optional<std::string> note;
    // Gesture codes the frames must produce, in order. Kept as plain texts
    // here: a recording with an unknown code still reads, and then fails its
    // comparison instead.
    std::optional<std::vector<std::string>> expect;
    std::vector<TouchFrame> frames;
    std::optional<std::vector<TouchPress>> presses;

    TouchRecording() = default;
    // A recording the program makes: format "quorlin.touches", version 1.
    TouchRecording(double widthMM, double heightMM, std::optional<std::string> note = std::nullopt,
        std::optional<std::vector<std::string>> expect = std::nullopt, std::vector<TouchFrame> frames = {},
        std::optional<std::vector<TouchPress>> presses = std::nullopt);

    // One object keyed by the field names; "note", "expect" and "presses" only
    // when present. Throws std::invalid_argument for a number that is not
    // finite, which JSON cannot hold.
    JSONValue toJSON() const;

    // Reads in field order and stops at the first failure, with a
    // JSONDecodeError naming the member and what was expected there. A null
    // "note", "expect" or "presses" counts as missing. Neither the format
    // name nor the version is judged here: the caller decides what it accepts.
    static TouchRecording fromJSON(const JSONValue& document);
    static TouchRecording fromJSON(const JSONField& field);

    friend bool operator==(const TouchRecording&, const TouchRecording&) = default;
};

} // namespace quorlin
