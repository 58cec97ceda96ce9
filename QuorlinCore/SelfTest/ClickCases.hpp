// Physical clicks and taps beside a resting finger, written in the
// touch-sequence text: one line per frame ("0.016 30:84.5,79 31:56.7,72.5",
// a trailing "r" marks a resting touch) or per pressure stage ("P 0.076 1").
// Recorded trackpad input is pasted straight into the cases in this form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Gestures/Touch.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"

namespace quorlin::SelfTest {

// What a touch-sequence text holds, in the order of its lines.
struct TouchText {
    std::vector<TouchFrame> frames;
    std::vector<TouchPress> presses;
    // Unreadable lines plus unreadable touch items of otherwise good lines.
    std::int64_t unreadable = 0;

    friend bool operator==(const TouchText&, const TouchText&) = default;
};

// Reads a touch-sequence text; never fails. Numbers are read with
// std::from_chars, whole and independent of the locale.
TouchText frames(std::string_view text);

// The gesture-code list a case or check gets when its text has anything
// unreadable: no recognizer gives this code, so a mistyped case always fails.
std::vector<std::string> unreadableMark();

// The 26 click cases, on a 156 × 110 mm pad.
std::vector<Case> clickCases();

// The 16 click checks, in output order.
CheckResults clickChecks();

// Further checks of the text form: blank and empty texts, swapped
// separators, the resting mark, and every kind of unreadable line and item.
CheckResults touchTextChecks();

} // namespace quorlin::SelfTest
