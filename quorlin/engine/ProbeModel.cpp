/*
 * Turns touch events into two kinds of state: observed fields that a view reads, and live copies
 * that change with nearly every event. Slow facts go straight into observed fields through set(),
 * and changed() follows once per call; fast ones wait in the live copies until publishLive()
 * compares and copies them. A contact begins when noteFrame() sees the active finger count leave
 * zero, gathers scrolls, clicks and two-finger movement in the contact fields, and is summed up by
 * noteContact(). noteFrame() and notePressure() also fill the two buffers a recording is made
 * from. Log lines go through write(), which needs the log that setActive() makes.
 */
#include "quorlin/engine/ProbeModel.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include <sys/stat.h>

#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/AppFiles.hpp"

namespace quorlin {

namespace {

// The build is the executable file itself: its last write time tells which
// build a log came from.
std::optional<ProbeModel::Date> executableDate()
{
    struct stat status { };
    // stat() follows the /proc link to the running executable, so the time is that of the file
    // itself and not of the link.
    if (::stat("/proc/self/exe", &status) != 0)
        return std::nullopt;
    const auto since = std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    // The sum is in nanoseconds; the cast fits it to whatever tick the system clock uses, cutting
    // off any finer part.
    return ProbeModel::Date(std::chrono::duration_cast<ProbeModel::Date::duration>(since));
}

} // namespace

// The system name and the build date are read once here and stay the same for the model's life,
// even if the files behind them change.
ProbeModel::ProbeModel(TouchSource& source, QObject* parent)
    : QObject(parent)
    , recordingsFolder([] { return AppFiles::recordingsFolder(); })
    , systemVersion(osPrettyName())
    , source_(source)
    , buildDate_(executableDate())
{
}

ProbeModel::~ProbeModel() = default;

// Compares before assigning, so equal values leave dirty_ alone and cause no repaint. It never
// emits: the calling method clears dirty_ first and emits changed() once at its end, however many
// fields it set. Fields assigned without set() need their own emit.
template <class Value> void ProbeModel::set(Value& field, const Value& value)
{
    if (field == value)
        return;
    field = value;
    dirty_ = true;
}

// A linear search by equality over the few gestures seen so far; a gesture never counted gives 0.
std::int64_t ProbeModel::gestureCount(const Gesture& gesture) const
{
    for (const auto& [seen, count] : gestureCounts_)
        if (seen == gesture)
            return count;
    return 0;
}

// Lines are lost until the touch check has been opened once. Closing it keeps log_, so later lines
// still reach the log.
void ProbeModel::write(const std::string& line)
{
    if (log_)
        log_->write(line);
}

void ProbeModel::writeLog(const std::string& line)
{
    write(line);
}

// Closing drops the frames, presses and live touches but keeps the counts, so they are still there
// at the next opening. A repeated call with the same state does nothing, which keeps the opened
// and closed lines in pairs.
void ProbeModel::setActive(bool active)
{
    if (active == isActive_)
        return;
    isActive_ = active;
    if (!active) {
        write("--- touch check closed");
        buffer_.clear();
        liveLatestTouches_.clear();
        liveIgnoredTouches_.clear();
        parkedLogged_.clear();
        pressBuffer_.clear();
        activeCount_ = 0;
    } else {
        // The log is made at the first opening only and reused afterwards; a log that failed to
        // open is kept too, with its failure for the window, and is not tried again.
        if (!log_) {
            log_ = makeLog();
            logFailure_ = log_->isOpen() ? std::nullopt : log_->failure();
        }
        write(headerLine());
    }
    emit changed();
}

// Parked touches are marked resting in a copy and left out of the active count, while the buffer
// gets the frame as it came, so a recording holds the source's data and not this judgement.
void ProbeModel::noteFrame(const TouchFrame& frame, const std::set<std::int64_t>& parked)
{
    dirty_ = false;
    ++liveEvents_;
    std::vector<TouchPoint> marked = frame.touches;
    for (TouchPoint& touch : marked)
        if (parked.contains(touch.id))
            touch.resting = true;
    // A touch is logged when it becomes parked, not on each frame. Since parkedLogged_ then takes
    // over the whole parked set, a touch that leaves the set and comes back is logged again.
    for (const TouchPoint& touch : frame.touches)
        if (parked.contains(touch.id) && !parkedLogged_.contains(touch.id))
            write(restingLine(touch));
    parkedLogged_ = parked;
    liveLatestTouches_ = marked;

    std::vector<TouchPoint> active;
    for (const TouchPoint& touch : marked)
        if (!touch.resting)
            active.push_back(touch);
    const auto n = static_cast<std::int64_t>(active.size());
    // Must run before activeCount_ is updated: the step from zero to some fingers is the only sign
    // of a new contact, and its counters have to be cleared before this frame adds to them.
    if (activeCount_ == 0 && n > 0)
        beginContact();
    activeCount_ = n;
    if (n > 0) {
        const Date at = now();
        liveLastTouchAt_ = at;
        // notePower() empties firstTouchAfterWake_ at each wake, so this fires once per wake, on
        // the first frame with an active finger.
        if (lastWakeAt_ && !firstTouchAfterWake_) {
            set(firstTouchAfterWake_, std::optional<Date>(at));
            write("first touch after wake (fingers=" + std::to_string(n) + ")");
        }
        if (!fingerCountsSeen_.contains(n)) {
            fingerCountsSeen_.insert(n);
            dirty_ = true;
            write("first time " + std::to_string(n) + " finger(s) seen");
        }
        trackTwoFingers(active);
    }
    buffer_.push_back(frame);
    const double newest = buffer_.back().t;
    // With the newest frame at 40.0 s, frames before 25.0 s go and one at exactly 25.0 s stays.
    // The newest is 0 s behind itself, so the buffer keeps at least that frame.
    const auto firstKept = std::find_if(
        buffer_.begin(), buffer_.end(), [&](const TouchFrame& f) { return newest - f.t <= bufferSeconds; });
    buffer_.erase(buffer_.begin(), firstKept);
    if (dirty_)
        emit changed();
}

// Clears what contactLine() prints. The values of the last contact stay until the next one begins,
// so noteContact() can still read them after the fingers have lifted.
void ProbeModel::beginContact()
{
    contactSystemEvents_.clear();
    contactScrolls_ = 0;
    contactEmptyEvents_ = 0;
    contactDroppedScrolls_ = 0;
    contactPressed_ = false;
    twoFinger_.reset();
    contactSpread_ = 0;
    contactAngle_ = 0;
    contactHadTwo_ = false;
}

// Measures pinch and rotation against the first frame of a two-finger stretch and keeps the
// largest change, so fingers that spread by 12 mm and come back still count as 12. The touches
// must keep their order between frames, since swapping them would turn the angle by 180 degrees.
void ProbeModel::trackTwoFingers(const std::vector<TouchPoint>& active)
{
    if (active.size() != 2) {
        // A later stretch of two fingers takes a new reference.
        twoFinger_.reset();
        return;
    }
    contactHadTwo_ = true;
    const double dx = active[1].x - active[0].x;
    const double dy = active[1].y - active[0].y;
    const double distance = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
    if (!twoFinger_) {
        twoFinger_ = TwoFinger { distance, angle };
        return;
    }
    // Angles jump at 180 degrees: from 170 to -170 the plain difference is -340, and adding 360
    // gives the real turn of 20.
    double turn = angle - twoFinger_->angle;
    while (turn > 180)
        turn -= 360;
    while (turn < -180)
        turn += 360;
    contactSpread_ = std::max(contactSpread_, std::abs(distance - twoFinger_->distance));
    contactAngle_ = std::max(contactAngle_, std::abs(turn));
}

// Adds the finished contact to the two-finger figures and logs it when it had two fingers or more.
// The active count goes to zero here, so the next frame with a finger begins a new contact.
void ProbeModel::noteContact(const ContactSummary& summary)
{
    dirty_ = false;
    activeCount_ = 0;
    if (contactHadTwo_) {
        set(twoFingerContacts_, twoFingerContacts_ + 1);
        set(maxSpreadChangeMM_, std::max(maxSpreadChangeMM_, contactSpread_));
        set(maxAngleChangeDeg_, std::max(maxAngleChangeDeg_, contactAngle_));
    }
    if (summary.maxFingers >= 2) {
        set(lastContact_, std::optional<ContactSummary>(summary));
        write(contactLine(summary));
    }
    if (dirty_)
        emit changed();
}

// Scrolls with fewer than two active fingers count only as events and, if dropped, as held back. A
// dropped scroll still goes on to the counts below.
void ProbeModel::noteScroll(bool dropped)
{
    dirty_ = false;
    ++liveEvents_;
    if (dropped)
        ++contactDroppedScrolls_;
    if (activeCount_ < 2)
        return;
    if (activeCount_ == 2) {
        ++liveScrollsTwo_;
        return;
    }
    ++liveScrollsThreePlus_;
    ++contactScrolls_;
    // Only the first scroll of a contact with three or more fingers asks for the front
    // application, so the lookup does not run for every scroll event.
    if (contactScrolls_ == 1) {
        set(lastLeakApp_, frontAppName ? frontAppName() : std::nullopt);
        if (dirty_)
            emit changed();
    }
}

// Counts the name twice: in the running total that publishLive() shows, and for the current
// contact's log line.
void ProbeModel::noteSystemGesture(const std::string& name)
{
    ++liveEvents_;
    ++liveSystemCounts_[name];
    ++contactSystemEvents_[name];
}

// Keeps only changes of stage, so repeated reports of a held click take no room. A click marks the
// contact as pressed only while fingers are active.
void ProbeModel::notePressure(int stage, double t)
{
    if (stage > 0 && activeCount_ > 0)
        contactPressed_ = true;
    if (!pressBuffer_.empty() && pressBuffer_.back().stage == stage)
        return;
    pressBuffer_.push_back(TouchPress { t, stage });
    if (!buffer_.empty()) {
        const double oldest = buffer_.front().t;
        const auto recent = std::find_if(
            pressBuffer_.begin(), pressBuffer_.end(), [&](const TouchPress& p) { return p.t >= oldest; });
        // The latest press before the oldest frame stays: it is the stage in
        // force when the frames begin.
        const auto i = recent - pressBuffer_.begin();
        // With the oldest frame at 10 s and presses at 3, 5 and 12 s, i is 2 and only the press at
        // 3 s goes. When no press is as late as the oldest frame, nothing is dropped here.
        if (recent != pressBuffer_.end() && i >= 2)
            pressBuffer_.erase(pressBuffer_.begin(), pressBuffer_.begin() + (i - 1));
    }
    // Bounds the list even when no frames arrive to age the presses out; the oldest go first.
    if (pressBuffer_.size() > maxPresses)
        pressBuffer_.erase(pressBuffer_.begin(), pressBuffer_.begin() + (pressBuffer_.size() - maxPresses));
}

// A wake clears firstTouchAfterWake_, which arms noteFrame() to record the next touch. Several
// wake notes in a row each move the time and arm it again.
void ProbeModel::notePower(const std::string& note)
{
    dirty_ = false;
    if (note == "will sleep" || note == "screens did sleep") {
        set(lastSleepAt_, std::optional<Date>(now()));
    } else if (note == "did wake" || note == "screens did wake" || note == "session became active") {
        set(lastWakeAt_, std::optional<Date>(now()));
        set(firstTouchAfterWake_, std::optional<Date>());
    }
    // Any power note ends the touch state, whichever it is, so fingers from before it cannot carry
    // a contact over to the frames after it.
    activeCount_ = 0;
    twoFinger_.reset();
    liveLatestTouches_.clear();
    liveIgnoredTouches_.clear();
    if (dirty_)
        emit changed();
}

// Emits without checking dirty_, since a list that is not empty always changes the counts.
void ProbeModel::noteGesture(const std::vector<RecognizedGesture>& gestures)
{
    if (gestures.empty())
        return;
    for (const RecognizedGesture& recognized : gestures) {
        const Gesture& g = recognized.gesture;
        auto counted = std::find_if(
            gestureCounts_.begin(), gestureCounts_.end(), [&](const auto& entry) { return entry.first == g; });
        if (counted == gestureCounts_.end())
            gestureCounts_.emplace_back(g, 1);
        else
            ++counted->second;
        // Newest first, so cutting the list to maxRecent drops the oldest.
        recent_.insert(recent_.begin(), RecentGesture { now(), g });
        if (recent_.size() > maxRecent)
            recent_.resize(maxRecent);
        write("gesture " + g.code());
    }
    emit changed();
}

void ProbeModel::noteEmptyTouches()
{
    ++liveEvents_;
    if (activeCount_ > 0)
        ++contactEmptyEvents_;
}

void ProbeModel::noteIgnored(const TouchFrame& frame, PadSwitchedOff off)
{
    dirty_ = false;
    ++liveEvents_;
    // Logged only when ignored touches appear after none were shown, so once per stretch of
    // contact and not per frame. An empty frame ends the stretch; ignoredBecause_ keeps the last
    // reason.
    if (liveIgnoredTouches_.empty() && !frame.touches.empty())
        write(std::string("touches ignored: the touchpad is ")
            + (off == PadSwitchedOff::always ? "switched off in the desktop's settings"
                                             : "switched off while a mouse is plugged in"));
    liveIgnoredTouches_ = frame.touches;
    if (!frame.touches.empty())
        set(ignoredBecause_, std::optional<PadSwitchedOff>(off));
    if (dirty_)
        emit changed();
}

// Emits nothing: the emptied touches reach the view with the next publishLive(). Leaving the
// active count standing would stop the next touch from beginning a new contact.
void ProbeModel::noteSwitchedOff()
{
    activeCount_ = 0;
    twoFinger_.reset();
    liveLatestTouches_.clear();
}

// The only place where the live copies become visible. It emits at most once, and not at all when
// nothing differs from the last time.
void ProbeModel::publishLive()
{
    dirty_ = false;
    set(eventsReceived_, liveEvents_);
    set(liveTouches_, liveLatestTouches_);
    set(ignoredTouches_, liveIgnoredTouches_);
    set(lastTouchAt_, liveLastTouchAt_);
    set(systemEventCounts_, liveSystemCounts_);
    set(scrollsWhileTwo_, liveScrollsTwo_);
    set(scrollsWhileThreePlus_, liveScrollsThreePlus_);
    if (dirty_)
        emit changed();
}

void ProbeModel::resetCounts()
{
    gestureCounts_.clear();
    recent_.clear();
    lastContact_.reset();
    write("counts reset");
    emit changed();
}

// Fills the observed fields directly and leaves the live copies alone, so a later publishLive()
// would replace the touches, event count and other published figures with the live ones.
void ProbeModel::fillPreviewState()
{
    const Date at = now();
    liveTouches_
        = { TouchPoint { 1, 62, 58, false }, TouchPoint { 2, 80, 63, false }, TouchPoint { 3, 98, 57, false } };
    fingerCountsSeen_ = { 1, 2, 3, 4, 5 };
    eventsReceived_ = 1284;
    lastTouchAt_ = at;
    gestureCounts_ = { { Gesture::doubleTap(3), 10 }, { Gesture::tap(3), 1 } };
    recent_ = {
        RecentGesture { at, Gesture::swipe(3, SwipeDirection::left) },
        RecentGesture { at, Gesture::doubleTap(3) },
        RecentGesture { at, Gesture::swipe(3, SwipeDirection::down) },
    };
    lastWakeAt_ = at;
    firstTouchAfterWake_ = at;
    lastSleepAt_ = at;
    twoFingerContacts_ = 6;
    maxSpreadChangeMM_ = 35;
    maxAngleChangeDeg_ = 100;
    systemEventCounts_ = { { "magnify", 55 }, { "rotate", 42 } };
    ContactSummary contact;
    contact.start = 0;
    contact.end = 0.09;
    contact.maxFingers = 3;
    contact.maxMovementMM = 0.2;
    contact.gapFromPrevious = 0.15;
    contact.wasTap = true;
    lastContact_ = contact;
    emit changed();
}

} // namespace quorlin
