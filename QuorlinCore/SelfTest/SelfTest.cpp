/*
 * Runs the built-in cases, the checks and any recordings, prints a line for each and sums them up
 * in an exit code. Everything goes through one routine, which leaves out the built-in parts when
 * it gets no extra checks. A case or recording is turned into gesture codes by a fresh recognizer
 * and compared with its expected list, including the order. Errors in single parts are caught
 * there and counted as failures, so the rest still runs and the summary is still printed.
 */
#include "QuorlinCore/SelfTest/SelfTest.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/TouchRecording.hpp"
#include "QuorlinCore/SelfTest/RecognizerDriver.hpp"
#include "QuorlinCore/SelfTest/ShapeSamples.hpp"
#include "QuorlinCore/Settings/SettingsDisk.hpp"

namespace quorlin {

namespace {

// "OK" is padded so that both status words are four characters wide.
std::string statusWord(bool passed)
{
    return passed ? "OK  " : "FAIL";
}

std::string comparisonLine(
    bool passed, const std::string& name, const std::vector<std::string>& expect, const std::vector<std::string>& got)
{
    // Both lists are printed even when they agree, so a line can be read without looking up the
    // case.
    return statusWord(passed) + " " + name + "  expect=" + JSONValue::quotedList(expect)
        + " got=" + JSONValue::quotedList(got);
}

// Reads a whole file; the error names the cause in the system's words.
std::string readWholeFile(const std::filesystem::path& path)
{
    // A pipe would hold the run up in the open, a folder or a device has no
    // recording to give: only a regular file (a link to one included) is opened.
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(path, statusError);
    // A status error, such as a missing file, is passed over here so that the attempt to open the
    // file can name the cause.
    if (!statusError && status.type() != std::filesystem::file_type::regular)
        throw std::runtime_error("the file “" + path.filename().string()
            + "” could not be opened: " + std::string(SettingsDisk::wrongTypeReason));
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Saved at once, because building the message below could change errno. If the stream left
        // it at 0, the file is reported as missing, since an error with code 0 would read as
        // success.
        const int cause = errno;
        throw std::system_error(cause ? cause : ENOENT, std::generic_category(),
            "the file “" + path.filename().string() + "” could not be opened");
    }
    std::ostringstream bytes;
    // An empty file sets only the fail flag of `bytes`, which is not looked at, so it gives an
    // empty string.
    bytes << in.rdbuf();
    if (in.bad())
        throw std::system_error(
            EIO, std::generic_category(), "the file “" + path.filename().string() + "” could not be read");
    return std::move(bytes).str();
}

} // namespace

std::vector<std::string> SelfTest::codes(const std::vector<Gesture>& gestures)
{
    std::vector<std::string> result;
    result.reserve(gestures.size());
    for (const auto& gesture : gestures)
        result.push_back(gesture.code());
    return result;
}

std::vector<Gesture> SelfTest::recognize(
    const std::vector<TouchFrame>& frames, const RecognizerConfig& config, const std::vector<TouchPress>& presses)
{
    std::vector<Gesture> result;
    // Keeps only the gesture of each result, in the order recognized.
    for (const auto& item : RecognizerDriver::run(frames, config, presses))
        result.push_back(item.gesture);
    return result;
}

std::vector<std::filesystem::path> SelfTest::expandPaths(const std::vector<std::string>& paths)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& text : paths) {
        const fs::path path(text);
        std::error_code error;
        // A path that does not exist is no folder either and goes into the list as it stands, so
        // that reading it later produces a visible failure.
        if (!fs::is_directory(path, error)) {
            files.push_back(path);
            continue;
        }
        std::vector<fs::path> entries;
        fs::directory_iterator it(path, error);
        // An unlistable folder contributes nothing: there is no file to blame.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            // Only the folder's direct entries with exactly this extension are taken; subfolders
            // are not searched.
            if (it->path().extension() == ".json")
                entries.push_back(it->path());
        }
        // An error part way through also drops the entries found so far, so a folder is taken
        // whole or not at all.
        if (error)
            continue;
        // Folders are listed in no fixed order, so sorting by name keeps the output the same from
        // run to run. Sorting is done per folder: the order of the given paths stays, and a file
        // named twice is run twice.
        std::sort(entries.begin(), entries.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
        files.insert(files.end(), entries.begin(), entries.end());
    }
    return files;
}

std::int32_t SelfTest::run(const std::vector<std::string>& paths, CheckResults extraChecks,
    const std::function<void(const std::string&)>& output, const std::function<void(const std::string&)>& whyOutput)
{
    // `extraChecks` is this call's own copy, so it can be changed while it is settled and lives
    // until the run ends.
    return runParts(paths, &extraChecks, output, whyOutput);
}

std::int32_t SelfTest::runRecordings(const std::vector<std::string>& paths,
    const std::function<void(const std::string&)>& output, const std::function<void(const std::string&)>& whyOutput)
{
    // The null pointer is what selects the short run.
    return runParts(paths, nullptr, output, whyOutput);
}

// With no `extraChecks`, the built-in cases, the checks and the shape report
// are left out: the header, the recordings and the summary remain.
std::int32_t SelfTest::runParts(const std::vector<std::string>& paths, CheckResults* extraChecks,
    const std::function<void(const std::string&)>& output, const std::function<void(const std::string&)>& whyOutput)
{
    const auto why = [&whyOutput](const std::string& name, const std::string& reason) {
        const std::string line = name + ": " + (reason.empty() ? "failed without a reason given" : reason);
        // Reasons go to the standard error stream when no receiver is given. `output` has no such
        // fallback and must be callable.
        if (whyOutput) {
            whyOutput(line);
        } else {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
    };
    // `counted` covers comparisons and checks only. A recording that cannot be read raises
    // `failed` alone: with 60 comparisons passed and one unreadable file, the summary is "failed:
    // 1 (checked 60)".
    long failed = 0;
    long counted = 0;

    output(std::string(QuorlinInfo::productName) + " " + std::string(QuorlinInfo::version) + " --selftest");

    // A case list that cannot even be built fails the run instead of ending it.
    std::vector<Case> cases;
    try {
        if (extraChecks != nullptr)
            cases = builtInCases();
    } catch (const std::exception& error) {
        output("FAIL builtInCases  " + std::string(error.what()));
        ++failed;
    }
    for (const auto& testCase : cases) {
        std::vector<std::string> got;
        bool passed = false;
        try {
            got = codes(recognize(testCase.frames, testCase.config, testCase.presses));
            // If recognition throws, this is not reached: `got` stays empty and the case fails,
            // even one that expects no gestures.
            passed = got == testCase.expect;
        } catch (...) {
            passed = false;
        }
        output(comparisonLine(passed, testCase.name, testCase.expect, got));
        ++counted;
        if (!passed)
            ++failed;
    }

    auto printChecks = [&](const CheckResults& results) {
        for (const auto& result : results) {
            output(statusWord(result.passed) + " " + result.name);
            ++counted;
            if (!result.passed) {
                ++failed;
                why(result.name, result.reason);
            }
        }
    };
    if (extraChecks != nullptr) {
        printChecks(logicChecks());
        // Settled before printing, because each result is read just once for its line, its count
        // and its reason.
        settleLater(*extraChecks);
        printChecks(*extraChecks);

        try {
            // Report lines are information and raise neither count; only an exception here adds a
            // failure.
            for (const auto& line : shapeReport())
                output(line);
        } catch (const std::exception& error) {
            output("FAIL shapeReport  " + std::string(error.what()));
            ++failed;
        }
    }

    for (const auto& file : expandPaths(paths)) {
        const std::string name = file.filename().string();
        TouchRecording recording;
        try {
            // A file that cannot be opened or parsed fails by itself, and the loop goes on with
            // the next one.
            recording = TouchRecording::fromJSON(JSONValue::parse(readWholeFile(file)));
        } catch (const std::exception& error) {
            output("FAIL " + name + "  cannot read: " + error.what());
            ++failed;
            continue;
        }
        if (recording.format != TouchRecording::formatName) {
            output("FAIL " + name + "  not a touch recording");
            ++failed;
            continue;
        }
        std::vector<std::string> got;
        bool recognized = true;
        try {
            // Recordings are run with the default configuration. One without presses is treated as
            // if no click had happened.
            got = codes(recognize(
                recording.frames, RecognizerConfig(), recording.presses.value_or(std::vector<TouchPress> {})));
        } catch (...) {
            recognized = false;
        }
        // Without an expected list there is nothing to compare, so the result is shown but not
        // counted.
        if (!recording.expect) {
            output("INFO " + name + "  got=" + JSONValue::quotedList(got) + "  (no expect in file)");
            continue;
        }
        ++counted;
        // `recognized` is needed because a failed run leaves `got` empty, which would otherwise
        // match a recording that expects no gestures.
        const bool passed = recognized && got == *recording.expect;
        output(comparisonLine(passed, name, *recording.expect, got));
        if (!passed)
            ++failed;
    }

    // Any failure gives exit code 1. A run of recordings with no paths compares nothing, prints
    // "passed: 0/0" and returns 0.
    if (failed > 0) {
        output("failed: " + std::to_string(failed) + " (checked " + std::to_string(counted) + ")");
        return 1;
    }
    output("passed: " + std::to_string(counted) + "/" + std::to_string(counted));
    return 0;
}

} // namespace quorlin
