// The touch check's log lines and its recordings. Numbers are written with
// std::to_chars: the application sets the C locale from the environment, and
// printf would write "0,250" under a German locale.
#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/AppFiles.hpp"

namespace quorlin {

namespace {

// Always writes a point as the decimal mark: 0.25 with three decimals gives "0.250". A number too
// long for the 64 characters comes out as "nan".
std::string fixed(double value, int decimals)
{
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "nan";
    return std::string(text, result.ptr);
}

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string trueFalse(bool value)
{
    return value ? "true" : "false";
}

// Millisecond steps from the first frame, halves away from zero.
double relative(double t, double t0)
{
    return std::round((t - t0) * 1000) / 1000;
}

// Any failure of stat() counts as absent, including a folder that may not be searched.
bool exists(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0;
}

} // namespace

// Tries the two standard places in order and goes on to the second when the first cannot be read
// or has no such line; without either the answer is "Linux".
std::string ProbeModel::osPrettyName()
{
    for (const char* path : { "/etc/os-release", "/usr/lib/os-release" }) {
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            if (!line.starts_with("PRETTY_NAME="))
                continue;
            // 12 is the length of "PRETTY_NAME=". One pair of matching quotes is taken off;
            // escapes inside them stay as written.
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return "Linux";
}

// Reads the permissions and the tap from the source at the moment of writing. uinputAccess and
// keyPosting come from the same flag, so the two always agree.
std::string ProbeModel::headerLine() const
{
    const PermissionState& permissions = source_.permissions();
    std::string tap = "none";
    if (const auto& kind = source_.tapKind())
        tap = *kind == TouchTap::Kind::filtering ? "filtering" : "listenOnly";
    // Appended piece by piece: GCC 14 takes the chained concatenation, once
    // inlined, for a copy out of bounds.
    std::string line = "--- touch check opened: Quorlin ";
    line += QuorlinInfo::version;
    line += " / Linux " + systemVersion;
    line += " / uinputAccess=" + trueFalse(permissions.uinputWritable);
    line += " touchpadAccess=" + trueFalse(permissions.touchpadsReadable);
    line += " keyPosting=" + trueFalse(permissions.uinputWritable);
    line += " / tap=" + tap;
    return line;
}

// Joins the recognizer's summary with the counters this model gathered during the same contact. It
// must run before the next beginContact(), which clears them. Optional parts appear only when they
// say something, so a plain tap gives a short line: a contact from 0 to 0.09 s with 0.2 mm of
// movement reads "dur=0.090s move=0.2mm".
std::string ProbeModel::contactLine(const ContactSummary& summary) const
{
    std::string line = "contact fingers=" + std::to_string(summary.maxFingers)
        + " dur=" + fixed(summary.end - summary.start, 3) + "s move=" + fixed(summary.maxMovementMM, 1) + "mm";
    if (summary.gapFromPrevious)
        line += " gap=" + fixed(*summary.gapFromPrevious, 3) + "s";
    line += " tap=" + yesNo(summary.wasTap);
    if (summary.edgeOnly)
        line += " edgeOnly=yes";
    if (contactPressed_)
        line += " pressed=yes";
    if (summary.motion)
        line += " motion=" + summary.motion->code();
    // Both figures are the largest change from the first two-finger frame, not the change at the
    // end of the contact.
    if (contactHadTwo_)
        line += " pinch=" + fixed(contactSpread_, 1) + "mm rotate=" + fixed(contactAngle_, 0) + "deg";
    if (!contactSystemEvents_.empty()) {
        line += " system=[";
        bool first = true;
        // std::map keeps names in ascending byte order.
        for (const auto& [name, count] : contactSystemEvents_) {
            if (!first)
                line += ' ';
            first = false;
            line += name + ":" + std::to_string(count);
        }
        line += "]";
    }
    if (contactScrolls_ > 0)
        line += " scrolls(3+ fingers)=" + std::to_string(contactScrolls_);
    if (contactDroppedScrolls_ > 0)
        line += " heldBack=" + std::to_string(contactDroppedScrolls_);
    if (contactEmptyEvents_ > 0)
        line += " emptyEvents=" + std::to_string(contactEmptyEvents_);
    return line;
}

std::string ProbeModel::restingLine(const TouchPoint& touch)
{
    return "treated as resting: touch " + std::to_string(touch.id) + " at " + fixed(touch.x, 0) + ","
        + fixed(touch.y, 0) + " mm";
}

// Works on copies, so saving leaves the buffers as they are and a second save can hold the same
// frames again. Times are counted from the first buffered frame: one at 100.0126 s, with the first
// at 100 s, is saved as 0.013.
std::optional<TouchRecording> ProbeModel::recording(double widthMM, double heightMM) const
{
    if (buffer_.empty())
        return std::nullopt;
    const double t0 = buffer_.front().t;
    std::vector<TouchFrame> frames = buffer_;
    for (TouchFrame& frame : frames)
        frame.t = relative(frame.t, t0);
    // Presses from before the first frame would get negative times, so they are left out here; the
    // loop below adds back the one that still matters.
    std::vector<TouchPress> presses;
    for (const TouchPress& press : pressBuffer_)
        if (press.t >= t0)
            presses.push_back(TouchPress { relative(press.t, t0), press.stage });
    // A click held since before the first frame is saved as pressed from the start.
    for (auto press = pressBuffer_.rbegin(); press != pressBuffer_.rend(); ++press) {
        // Going backwards, the first press found before t0 is the stage in force when the frames
        // begin. With presses of stage 1 at 3 s and stage 0 at 5 s and frames from 10 s, the click
        // was already let go and nothing is added.
        if (press->t < t0) {
            if (press->stage >= 1)
                presses.insert(presses.begin(), TouchPress { 0, press->stage });
            break;
        }
    }
    // A recording without presses carries none at all rather than an empty list.
    return TouchRecording(widthMM, heightMM, std::string("saved from the touch check window"), std::nullopt,
        std::move(frames), presses.empty() ? std::nullopt : std::optional(std::move(presses)));
}

// The name is exact only to the second, so two saves can ask for the same one; saveRecording()
// settles that.
std::string ProbeModel::recordingName(Date date)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm local {};
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return "touches-" + std::string(text, length) + ".json";
}

// Every way out emits changed() and leaves either a saved path or an error text. The path of an
// earlier save stays when a later one fails, so saveError_ tells how the last attempt went.
void ProbeModel::saveRecording()
{
    // The pad size is the one the source knows now; it is stored once for the whole recording, not
    // per frame.
    const TouchSource::PadSize pad = source_.padSizeMM();
    const std::optional<TouchRecording> made = recording(pad.width, pad.height);
    if (!made) {
        saveError_ = emptySaveText();
        emit changed();
        return;
    }
    try {
        const std::string folder = recordingsFolder();
        AppFiles::makeFolder(folder);
        // A second save within the same second keeps the first file.
        const std::string base = recordingName(now());
        // Takes off the five characters of ".json", so the number goes before the ending: the
        // second file of one second ends in "-2.json", the third in "-3.json".
        const std::string stem = base.substr(0, base.size() - 5);
        std::string name = base;
        for (int n = 2; exists(folder + "/" + name); ++n)
            name = stem + "-" + std::to_string(n) + ".json";
        const std::string path = folder + "/" + name;
        AppFiles::write(made->toJSON().compactSerialized(), path);
        // Set only after the write returned, so a failed write never shows up as a saved
        // recording.
        lastSavedRecording_ = path;
        saveError_.reset();
        write("saved recording " + name + " frames=" + std::to_string(made->frames.size()));
    } catch (const std::exception& error) {
        // Trouble with the folder, the file or the conversion that is thrown as a standard
        // exception becomes text for the window instead of leaving the slot that asked for the
        // save.
        saveError_ = error.what();
    }
    emit changed();
}

} // namespace quorlin
