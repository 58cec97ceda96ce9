/*
 * Replays recorded events against a pretend clock, so that gestures depend on the recorded times
 * and not on how fast the machine runs. Each event first moves the clock to its own time, then
 * goes through the decoder; a finished report is delivered to the pretend input, from where the
 * touch source hands frames to the recognizer. Gestures come out on two paths, from a fed frame or
 * from a deadline's tick, and both end in the same result. The handler must be set before the
 * source starts, and the pad plugged in under the id its reports carry.
 */
#include "tests/tools/TouchReplay.hpp"

#include <charconv>
#include <optional>

#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/PowerEvents.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendPostingAccess.hpp"
#include "quorlin/platform/pretend/PretendPowerEvents.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"

namespace quorlin {

namespace {

// After the last event the clock runs on this long, so the deadlines of a
// final tap or double tap come.
constexpr double runOutSeconds = 2;
constexpr const char* padID = "recording";

std::string seconds3(double value)
{
    char digits[64];
    // to_chars writes no terminating zero, so the string is built up to the returned end. The
    // digits do not depend on the locale: 1.2344 becomes "1.234".
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3);
    return std::string(digits, result.ptr);
}

} // namespace

std::variant<TouchReplay::Result, std::string> TouchReplay::run(const EvemuRecording& recording)
{
    if (const auto refusal = refusalOf(recording.pad))
        return refusalText(*refusal);

    MultitouchDecoder decoder(recording.pad);
    // The clock starts at the first event's time, so deadlines and event times share one scale;
    // only the printed lines count from zero.
    const double start = recording.events.empty() ? 0 : recording.events.front().t;
    PretendClock clock(start);
    PretendTouchInput input;
    PretendPowerEvents power;
    PretendPostingAccess posting;
    input.plug({ padID, recording.pad.name, decoder.widthMM(), decoder.heightMM(), decoder.sizeGuessed() });

    Result result;
    GestureRecognizer recognizer;
    Timer deadline;
    TouchSource source(input, power, posting, clock);

    auto heard = [&](const std::vector<RecognizedGesture>& gestures) {
        for (const RecognizedGesture& gesture : gestures) {
            result.gestures.push_back(gesture);
            result.lines.push_back(seconds3(gesture.t - start) + " " + gesture.gesture.code());
        }
    };
    // As the engine does: one timer for the recognizer's next deadline, a
    // hundredth of a second after it (the recognizer's deadlines are strict).
    std::optional<double> scheduled;
    // A std::function and not auto, because the timer's callback calls it again by name.
    std::function<void()> rearm = [&] {
        const std::optional<double> due = recognizer.nextDeadline();
        // The timer already waits for this very deadline, so it is left alone.
        if (deadline.isScheduled() && due && due == scheduled)
            return;
        deadline.cancel();
        scheduled = due;
        if (!due)
            return;
        // A deadline of 5.18 seen at 5.00 waits 0.19; one already reached waits 0.05, so the wait
        // is never zero or negative.
        const double wait = *due - clock.now() > 0 ? *due - clock.now() + 0.01 : 0.05;
        deadline = Timer(clock, clock.once(wait, 0.01, [&] {
            heard(recognizer.tick(clock.now()));
            rearm();
        }));
    };
    source.onEvent = [&](const TouchSource::Event& event) {
        result.events.push_back(event);
        switch (event.kind) {
        case TouchSource::Event::Kind::note:
            result.lines.push_back("note: " + event.text);
            break;
        case TouchSource::Event::Kind::frame:
            ++result.frames;
            // Set before the feed, so the recognizer judges this frame by the pad's present size.
            recognizer.config.padWidthMM = source.padSizeMM().width;
            recognizer.config.padHeightMM = source.padSizeMM().height;
            heard(recognizer.feed(event.frame));
            break;
        case TouchSource::Event::Kind::pressure:
            recognizer.pressure(event.stage, event.t);
            break;
        case TouchSource::Event::Kind::interrupted:
            recognizer.dropHold();
            recognizer.dropWaitingTipTap();
            break;
        case TouchSource::Event::Kind::power:
            recognizer.reset();
            break;
        default:
            break;
        }
        // Any of these events may have moved or removed the next deadline.
        rearm();
    };
    source.start();

    for (const InputEvent& event : recording.events) {
        // Moved before the event is decoded, so deadlines that fall between two events tick before
        // the later one is heard.
        clock.advance(event.t - clock.now());
        if (const auto report = decoder.feed(event))
            input.deliver(padID, *report);
    }
    clock.advance(runOutSeconds);
    return result;
}

} // namespace quorlin
