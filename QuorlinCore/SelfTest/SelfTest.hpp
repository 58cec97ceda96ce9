// The self-test runner behind `quorlin --selftest`: the built-in recognition
// cases, the core's logic checks, the caller's own check groups and any
// recorded-touch files, one line each, then a summary and an exit status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// One recognition case: a touch sequence and the gesture codes it must yield.
struct Case {
    std::string name;
    std::vector<std::string> expect;
    std::vector<TouchFrame> frames;
    RecognizerConfig config {};
    std::vector<TouchPress> presses {};
};

// Every line goes through `output`, without its line end. Why a check
// failed goes through `whyOutput` (standard error when none is given), one
// line per failed check: its name and its first mismatch. Places kept for
// later checks are settled after the built-in cases and the core's checks.
std::int32_t run(const std::vector<std::string>& paths, CheckResults extraChecks,
    const std::function<void(const std::string&)>& output,
    const std::function<void(const std::string&)>& whyOutput = {});

// Only the recordings that `paths` name, between the header and the summary:
// the smallest run, for tests of the command line itself.
std::int32_t runRecordings(const std::vector<std::string>& paths, const std::function<void(const std::string&)>& output,
    const std::function<void(const std::string&)>& whyOutput = {});

// What run() and runRecordings() share; without extra checks, the latter.
std::int32_t runParts(const std::vector<std::string>& paths, CheckResults* extraChecks,
    const std::function<void(const std::string&)>& output, const std::function<void(const std::string&)>& whyOutput);

std::vector<Case> builtInCases();

// The core's check groups in their order (the list is Checks/CoreChecks.cpp).
CheckResults logicChecks();

// Runs a fresh recognizer over `frames`, giving each press before the tick and
// feed of the first frame that is not earlier than it. There is no tick between
// frames: a deadline after the last frame is met only by finish().
std::vector<Gesture> recognize(
    const std::vector<TouchFrame>& frames, const RecognizerConfig& config, const std::vector<TouchPress>& presses = {});

// A folder stands for its *.json entries in name order; anything else,
// existing or not, is kept as it is so that it gets reported.
std::vector<std::filesystem::path> expandPaths(const std::vector<std::string>& paths);

// The gesture codes of `gestures`, in order.
std::vector<std::string> codes(const std::vector<Gesture>& gestures);

} // namespace quorlin::SelfTest
