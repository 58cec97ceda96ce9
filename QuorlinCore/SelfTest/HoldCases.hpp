// The hold gesture in the self-test: the recognition cases of fingers resting
// on the pad (and of everything that must not change because holds exist),
// and the check group of holds and of the key held down while one lasts.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin::SelfTest {

// The 23 hold recognition cases, built anew at each call; they follow the
// press cases among the built-in cases.
std::vector<Case> holdCases();

// The recognizer's hold checks: the first part of the hold group, which
// the core's check list completes with the held key and the settings side.
CheckResults holdChecks();

// One touch per number, at y 55 mm: numbers 1 to 5 at x 44 to 116 mm, 18 mm
// apart; every number above 5 at x 118 mm.
std::vector<TouchPoint> holdTouches(const std::vector<std::int64_t>& numbers, bool resting);

// When a contact of these tracks held, and how often it gave `counting`.
struct HoldTimes {
    std::optional<double> firstHeld;
    std::optional<double> lastHeld;
    int count = 0;

    friend bool operator==(const HoldTimes&, const HoldTimes&) = default;
};

// Runs one contact of `tracks` through a fresh recognizer, ticking to each
// frame's time before feeding the frame.
HoldTimes holdTimes(
    const std::vector<TouchSequenceBuilder::Track>& tracks, const RecognizerConfig& config, const Gesture& counting);

// A case whose result changed, with the gesture codes it gave.
struct ChangedCase {
    std::string name;
    std::vector<std::string> got;

    friend bool operator==(const ChangedCase&, const ChangedCase&) = default;
};

// The cases that give something other than they expect once their own
// configuration recognises holds for `holdFingers`, in case order.
std::vector<ChangedCase> changedCases(const std::vector<Case>& cases, const std::set<std::int64_t>& holdFingers);

// A key hold of `holding`, ended for `reason`: exactly one release for that
// reason, nothing held afterwards, and a second end gives nothing.
bool releasesOnce(HoldEnd reason, const Assignment& holding);

// Why the key of `holding` was let go when the settings came back with
// `assignments`; none while it is still held.
std::optional<HoldEnd> reasonAfterSettings(const std::vector<Assignment>& assignments, const Assignment& holding);

// Why the key of `holding` was let go when `frontApp` came to the front;
// none while it is still held.
std::optional<HoldEnd> reasonAfterAppChange(
    const Assignment& holding, const std::vector<Assignment>& assignments, const std::optional<std::string>& frontApp);

} // namespace quorlin::SelfTest
