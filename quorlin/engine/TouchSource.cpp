/*
 * Turns raw touchpad reports into one stream of events for onEvent, and keeps the tap that
 * delivers them running as permissions, the session and the pads change. refreshPermissions()
 * picks and starts the tap; its input arrives in inputEvent(), which tracks each pad and hands
 * reports to report(). There a pad that the desktop has switched off is split off to
 * ignoredReport(), while the others become numbered frames in millimetres through makeFrame(). The
 * last frame with fingers is repeated on a timer until something ends it. Code that ends a contact
 * therefore has to cancel the timer and clear lastFrame_ as well, or lifted fingers would seem to
 * stay down.
 */
#include "quorlin/engine/TouchSource.hpp"

#include <algorithm>
#include <charconv>

#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/PowerEvents.hpp"
#include "quorlin/platform/TouchInput.hpp"

namespace quorlin {

namespace {

// The kernel sends nothing for fingers that rest perfectly still; repeating
// the last frame this often lets holds, deadlines and the silence rule see
// that they are still there.
constexpr double repeatSeconds = 0.1;
// Slack handed to the scheduler with the delay, a fifth of the interval.
constexpr double repeatToleranceSeconds = 0.02;

// The event type number the engine's log knows a click pressure report by.
constexpr const char* pressureEventName = "type34";

const char* word(bool value)
{
    return value ? "true" : "false";
}

const char* offWords(PadSwitchedOff off)
{
    return off == PadSwitchedOff::always ? "switched off in the desktop's settings"
                                         : "switched off by the desktop while a mouse is plugged in";
}

std::string wholeMM(double value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 0);
    return std::string(digits, result.ptr);
}

} // namespace

// Each maker sets the kind and only the fields that belong to it, so a receiver has to look at
// kind before reading the rest.
TouchSource::Event TouchSource::Event::makeFrame(TouchFrame frame)
{
    Event event;
    event.kind = Kind::frame;
    event.frame = std::move(frame);
    return event;
}

TouchSource::Event TouchSource::Event::makeIgnored(TouchFrame frame, PadSwitchedOff off)
{
    Event event;
    event.kind = Kind::ignored;
    event.frame = std::move(frame);
    event.off = off;
    return event;
}

TouchSource::Event TouchSource::Event::makeSwitchedOff()
{
    Event event;
    event.kind = Kind::switchedOff;
    return event;
}

TouchSource::Event TouchSource::Event::makeSystemGesture(std::string name)
{
    Event event;
    event.kind = Kind::systemGesture;
    event.text = std::move(name);
    return event;
}

TouchSource::Event TouchSource::Event::makePressure(int stage, double t)
{
    Event event;
    event.kind = Kind::pressure;
    event.stage = stage;
    event.t = t;
    return event;
}

TouchSource::Event TouchSource::Event::makePower(std::string name)
{
    Event event;
    event.kind = Kind::power;
    event.text = std::move(name);
    return event;
}

TouchSource::Event TouchSource::Event::makeNote(std::string text)
{
    Event event;
    event.kind = Kind::note;
    event.text = std::move(text);
    return event;
}

TouchSource::Event TouchSource::Event::makeEmptyTouches()
{
    Event event;
    event.kind = Kind::emptyTouches;
    return event;
}

TouchSource::Event TouchSource::Event::makeInterrupted()
{
    Event event;
    event.kind = Kind::interrupted;
    return event;
}

TouchSource::TouchSource(
    TouchInput& input, PowerEvents& power, PostingAccess& posting, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , input_(input)
    , power_(power)
    , posting_(posting)
    , scheduler_(scheduler)
    , tap_(input)
{
    // Gives the getters real values before start(). No tap is started yet, and nothing can be
    // connected to changed() at this point.
    permissions_ = readPermissions();
}

// The timer and the callbacks hold a pointer to this source. onInput is cleared before the tap
// stops, so stopping cannot call back into an object that is being destroyed; the power events
// live outside it and must let go too.
TouchSource::~TouchSource()
{
    repeatTimer_.cancel();
    tap_.onInput = nullptr;
    tap_.stop();
    power_.onEvent = nullptr;
    power_.onNote = nullptr;
}

// Emits at once for each field that changes, so a method that sets several can signal several
// times, and a directly connected slot may see the first new value beside old ones.
template <class Value> void TouchSource::set(Value& field, const Value& value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

// Without a listener the event is dropped; nothing is queued for later.
void TouchSource::send(Event event)
{
    if (onEvent)
        onEvent(event);
}

void TouchSource::note(std::string text)
{
    send(Event::makeNote(std::move(text)));
}

// The callbacks are set before refreshPermissions(), since that can start the tap and its first
// events have to find them in place.
void TouchSource::start()
{
    // The callbacks die with this source: its destructor clears them.
    tap_.onInput = [this](const TouchInput::Event& event) { inputEvent(event); };
    // dropClick is looked up at each click, so it may be set or replaced after start(). Without it
    // no click is held back.
    clicks_.holdBack = [this](ClickFilter::Phase phase, std::int64_t button, bool fromTrackpad) {
        return dropClick ? dropClick(phase, button, fromTrackpad) : false;
    };
    clicks_.onMissed = [this] {
        if (clicksMissed)
            clicksMissed();
    };
    clicks_.onNote = [this](const std::string& text) { note(text); };
    power_.onEvent = [this](const std::string& name) { systemNotification(name); };
    power_.onNote = [this](const std::string& text) { note(text); };
    refreshPermissions(true);
    power_.start();
}

// Updates the pad and device figures itself but returns the permissions unstored, so that
// refreshPermissions() can compare them with the old ones. Reading counts as allowed only when
// every pad found is readable: two found and one readable gives false.
PermissionState TouchSource::readPermissions()
{
    const TouchInput::Probe probe = input_.probe();
    set(touchpads_, probe);
    const bool posting = posting_.allowed();
    set(uinputMissing_, !posting && posting_.deviceMissing());
    set(ruleInstalled_, posting_.ruleInstalled());
    // With no touchpad there is nothing this user may read: the log says so
    // rather than that reading is allowed.
    return { .touchpadsReadable = probe.found > 0 && probe.readable == probe.found, .uinputWritable = posting };
}

// Can be called again at any time. It looks at the permissions afresh, starts or upgrades the tap
// when that has become possible, and logs the state when the permissions changed or `log` asks for
// it.
void TouchSource::refreshPermissions(bool log)
{
    const PermissionState now = readPermissions();
    // Compared before the set() below, which would make both sides equal.
    const bool permissionsChanged = now != permissions_;
    set(permissions_, now);

    // A filtering tap is the best there is, so nothing more is tried once it runs. With only a
    // listening tap the check goes on, and it is replaced as soon as filtering is allowed.
    if (tapKind_ != TouchTap::Kind::filtering) {
        set(filteringAllowed_, tap_.canCreate(TouchTap::Kind::filtering));
        set(listenOnlyAllowed_, tap_.canCreate(TouchTap::Kind::listenOnly));
        std::optional<TouchTap::Kind> wanted;
        if (filteringAllowed_)
            wanted = TouchTap::Kind::filtering;
        else if (listenOnlyAllowed_)
            wanted = TouchTap::Kind::listenOnly;
        // While another user has the seat, the pads are theirs: nothing is
        // read until this session is in front again.
        if (!power_.sessionActive())
            wanted.reset();
        // Wanting the kind that already runs starts nothing, so a listening tap is not restarted
        // at every check.
        if (wanted && wanted != tapKind_ && tap_.start(*wanted)) {
            const std::string logName = *wanted == TouchTap::Kind::filtering ? "defaultTap" : "listenOnly";
            if (tap_.isEnabled()) {
                set(tapKind_, wanted);
                tapsKeptOff_.erase(logName);
                note("tap started: " + logName);
            } else {
                // A tap that starts but is not enabled delivers nothing. It is stopped and the
                // kind left empty, so that the next refresh tries again.
                tap_.stop();
                set(tapKind_, std::optional<TouchTap::Kind>());
                // insert() tells whether the name is new, so repeated failures log one line. A
                // successful start erases the name, and a later failure is logged again.
                if (tapsKeptOff_.insert(logName).second)
                    note("tap created but macOS keeps it off: " + logName);
            }
        }
    }

    if (permissionsChanged || log) {
        note(std::string("permissions: uinputAccess=") + word(permissions_.uinputWritable)
            + " touchpadAccess=" + word(permissions_.touchpadsReadable)
            + " keyPosting=" + word(permissions_.uinputWritable) + " | can create defaultTap=" + word(filteringAllowed_)
            + " listenOnly=" + word(listenOnlyAllowed_) + " | touchpads found=" + std::to_string(touchpads_.found)
            + " readable=" + std::to_string(touchpads_.readable) + " | " + accessCode(access()));
    }
}

// Refreshes the permissions first, which may itself start a tap, and then deals with one that runs
// but is switched off: it is switched on again, and dropped if that did not help.
void TouchSource::checkTap()
{
    refreshPermissions(false);
    if (!tap_.isRunning() || tap_.isEnabled())
        return;
    tap_.reenable();
    set(tapReenabledCount_, tapReenabledCount_ + 1);
    note("tap was off; switched back on");
    // Reports may have been missed while the tap was off, so the listener is told that the contact
    // it knows can no longer be relied on.
    send(Event::makeInterrupted());
    dropTapIfOff();
}

// An emptied tapKind_ is what lets the next refreshPermissions() make a new tap. Also called after
// a pad is removed, in case the tap is no longer enabled then.
void TouchSource::dropTapIfOff()
{
    if (!tapKind_ || tap_.isEnabled())
        return;
    stopTap();
    note("tap stays off; dropped it and will create a new one when allowed");
}

// Forgets the pads along with the tap; a later tap has to announce them again as added before they
// are judged.
void TouchSource::stopTap()
{
    tap_.stop();
    pads_.clear();
    repeatTimer_.cancel();
    lastFrame_.reset();
    set(tapKind_, std::optional<TouchTap::Kind>());
}

// Gives whether clicks are watched after the call, which can be false although `on` was true.
// Asking again while they are watched changes nothing and logs nothing.
bool TouchSource::watchClicks(bool on)
{
    if (on) {
        if (clicks_.isRunning())
            return true;
        if (const auto place = clicks_.start())
            note("click tap started: " + std::string(toString(*place)));
        else
            note("click tap: macOS did not allow it");
    } else if (clicks_.isRunning()) {
        clicks_.stop();
        note("click tap stopped");
    }
    return clicks_.isRunning();
}

void TouchSource::usePreviewState()
{
    set(permissions_, PermissionState { .touchpadsReadable = false, .uinputWritable = true });
    set(touchpads_, TouchInput::Probe { 1, 1 });
    set(tapKind_, std::optional<TouchTap::Kind>(TouchTap::Kind::filtering));
    set(padSizeMM_, PadSize { 156, 110 });
}

// Starts from the plain preview and then overrides what the troubles touch. A locked pad is shown
// as one found and none readable, a missing one as none found; in both cases there is no tap
// either.
void TouchSource::usePreviewState(const AccessState& troubles)
{
    usePreviewState();
    const bool keys = troubles.keys == KeysAccess::ready;
    set(uinputMissing_, troubles.keys == KeysAccess::noModule);
    set(ruleInstalled_, troubles.ruleInstalled);
    const TouchInput::Probe pads = troubles.touchpad == TouchpadAccess::none ? TouchInput::Probe { 0, 0 }
        : troubles.touchpad == TouchpadAccess::locked                        ? TouchInput::Probe { 1, 0 }
                                                                             : TouchInput::Probe { 1, 1 };
    set(permissions_,
        PermissionState { .touchpadsReadable = pads.found > 0 && pads.readable == pads.found, .uinputWritable = keys });
    set(touchpads_, pads);
    if (troubles.touchpad != TouchpadAccess::ready)
        set(tapKind_, std::optional<TouchTap::Kind>());
}

void TouchSource::openPrivacySettings(bool /*inputMonitoring*/) { }

// Any system notice ends the touches known so far: their numbers are forgotten and the last frame
// is no longer repeated, since the fingers may have lifted unseen. The listener gets the power
// event before the tap is stopped or started for the session change.
void TouchSource::systemNotification(const std::string& name)
{
    note("system: " + name + " | tap enabled=" + word(tap_.isEnabled()));
    identities_.clear();
    repeatTimer_.cancel();
    lastFrame_.reset();
    send(Event::makePower(name));
    // Closes the pads when another session comes to the front. refreshPermissions() starts no tap
    // while the session is inactive, so they stay closed until the notice below.
    if (name == "session resigned" && tap_.isRunning()) {
        stopTap();
        note("session in the background: touchpads closed until it is active again");
    } else if (name == "session became active") {
        // The session is active again, so this call may start the tap that was stopped when it was
        // resigned.
        refreshPermissions(false);
    }
}

void TouchSource::inputEvent(const TouchInput::Event& event)
{
    switch (event.kind) {
    case TouchInput::Event::Kind::note:
        note(event.text);
        break;
    case TouchInput::Event::Kind::added: {
        note("touchpad opened: " + event.name + " (" + event.pad + "), " + wholeMM(event.widthMM) + "x"
            + wholeMM(event.heightMM) + " mm");
        // Logged once for each pad name, however often the pad is plugged in again.
        if (event.sizeGuessed && sizesGuessed_.insert(event.name).second)
            note("touchpad " + event.name + " gives no resolution; taking it as about " + wholeMM(event.widthMM)
                + " mm wide with square units");
        // Replaces whatever was kept under this node, so a new device on an old node starts
        // without the old one's state. It is judged at once, before its first report, so a
        // switched-off pad fires nothing from the start.
        Pad& pad = pads_[event.pad] = Pad { { event.vendor, event.product, event.name } };
        judge(event.pad, pad);
        break;
    }
    case TouchInput::Event::Kind::mice:
        note("external mice plugged in: " + std::to_string(input_.externalMice()));
        // Plugging in or removing a mouse can switch pads off or on, depending on the desktop's
        // settings, so each pad is judged again.
        judgePads();
        break;
    case TouchInput::Event::Kind::removed: {
        note("touchpad removed: " + event.name + " (" + event.pad + ")");
        const auto known = pads_.find(event.pad);
        // Read before the pad is erased, since the branch below needs both. Only a pad that is
        // known can be ignored; one that is not goes the ordinary way.
        const bool ignored = known != pads_.end() && (known->second.off || known->second.untilLifted);
        const PadSwitchedOff reason = known != pads_.end() ? known->second.reason : PadSwitchedOff::always;
        if (known != pads_.end())
            pads_.erase(known);
        if (ignored) {
            // Its fingers go with it from the touch check; the engine never had them.
            if (event.midContact)
                send(Event::makeIgnored(TouchFrame {}, reason));
            dropTapIfOff();
            break;
        }
        forgetTouches(event.pad);
        // A finger on a pad that is pulled out never sends its lift, so the repeat is stopped and
        // the listener told that the contact was cut short.
        if (event.midContact) {
            repeatTimer_.cancel();
            lastFrame_.reset();
            send(Event::makeInterrupted());
        }
        dropTapIfOff();
        break;
    }
    case TouchInput::Event::Kind::report:
        report(event);
        break;
    }
}

void TouchSource::useDesktopTouchpad(const TouchpadSettings& settings)
{
    if (settings == desktopTouchpad_)
        return;
    desktopTouchpad_ = settings;
    judgePads();
}

void TouchSource::judgePads()
{
    for (auto& [node, pad] : pads_)
        judge(node, pad);
}

// Acts only when the verdict changes. If a pad goes off under a finger, the engine is told and the
// touches are forgotten; if it comes on again with the finger still down, untilLifted keeps the
// pad ignored, so that half a movement cannot fire a gesture. A change from one reason to the
// other only updates the reason and the log.
void TouchSource::judge(const std::string& node, Pad& pad)
{
    const std::optional<PadSwitchedOff> off = switchedOff(desktopTouchpad_, pad.device, input_.externalMice() > 0);
    if (off == pad.off)
        return;
    const bool wasOff = pad.off.has_value();
    pad.off = off;
    const std::string named = "touchpad " + pad.device.name + " (" + node + ")";
    if (off) {
        // Kept apart from `off` because it outlives it: while untilLifted holds, `off` is empty
        // but ignored touches still have to carry a reason.
        pad.reason = *off;
        note(named + " is " + offWords(*off) + ": its touches fire no gesture");
        // Only when the engine really had these fingers. A pad that was already off, or was
        // waiting for its fingers to lift, had sent none.
        if (!wasOff && !pad.untilLifted && pad.touching) {
            forgetTouches(node);
            repeatTimer_.cancel();
            lastFrame_.reset();
            send(Event::makeSwitchedOff());
        }
        // The pad is off as a whole now, so the wait for the lift is over; switching it on again
        // decides afresh from the fingers on it.
        pad.untilLifted = false;
        return;
    }
    pad.untilLifted = pad.touching;
    note(named + " is switched on again: its touches fire gestures"
        + std::string(pad.untilLifted ? " once the fingers on it lift" : ""));
}

// Removes the numbers of one pad only; fingers on other pads keep theirs.
void TouchSource::forgetTouches(const std::string& node)
{
    const auto gone = std::remove_if(
        identities_.begin(), identities_.end(), [&](const auto& entry) { return entry.first.pad == node; });
    identities_.erase(gone, identities_.end());
}

// The touch check shows the fingers on a pad the desktop ignores, with
// their ids as the pad gives them; nothing reaches the recognizer, not even
// the pad's clicks, which the desktop ignores as well.
void TouchSource::ignoredReport(const TouchInput::Event& event, Pad& pad)
{
    const PadReport& report = event.report;
    // The fingers are unknown until the next report, so neither an empty frame nor a lift may be
    // concluded from this one.
    if (report.kind == PadReport::Kind::dropped)
        return;
    if (onEvent) {
        TouchFrame frame;
        frame.t = report.t;
        // Falls back to the last known size when the report has none, but does not store its own,
        // so padSizeMM_ stays that of a pad whose touches count.
        const PadSize size
            = event.widthMM > 1 && event.heightMM > 1 ? PadSize { event.widthMM, event.heightMM } : padSizeMM_;
        for (const PadReport::Touch& touch : report.touches) {
            if (!touch.ended)
                frame.touches.push_back(
                    { touch.trackingID, size.width * touch.x, size.height * touch.y, touch.resting });
        }
        send(Event::makeIgnored(std::move(frame), pad.reason));
    }
    // Comes after sending, so the report that lifts the last finger is still ignored and gestures
    // start with the one after it.
    if (pad.untilLifted && !pad.touching) {
        pad.untilLifted = false;
        note("touchpad " + pad.device.name + " (" + event.pad + "): the fingers lifted; its touches fire gestures");
    }
}

// Updates the pad's touching flag first, for ignored pads too, because judge() and the wait for
// the lift both depend on it. A dropped report ends here without a click; the other kinds go on to
// the click stage at the end.
void TouchSource::report(const TouchInput::Event& event)
{
    const PadReport& report = event.report;
    if (const auto known = pads_.find(event.pad); known != pads_.end()) {
        Pad& pad = known->second;
        // After a drop the touches are unknown until the resync's report.
        if (report.kind != PadReport::Kind::dropped)
            pad.touching = std::any_of(report.touches.begin(), report.touches.end(),
                [](const PadReport::Touch& touch) { return !touch.ended; });
        if (pad.off || pad.untilLifted) {
            ignoredReport(event, pad);
            return;
        }
    }
    switch (report.kind) {
    case PadReport::Kind::dropped:
        // Events were lost; libevdev's resync follows as the next report.
        repeatTimer_.cancel();
        // Without this the timer would go on repeating fingers that may have lifted among the lost
        // events.
        lastFrame_.reset();
        note("touchpad " + event.name + " dropped events; resynchronising");
        send(Event::makeInterrupted());
        return;
    case PadReport::Kind::empty:
        repeatTimer_.cancel();
        lastFrame_.reset();
        send(Event::makeEmptyTouches());
        break;
    case PadReport::Kind::touches:
        // Without a listener makeFrame() is not run either, so no touch numbers are handed out.
        if (onEvent) {
            if (std::optional<TouchFrame> frame = makeFrame(event)) {
                if (frame->touches.empty()) {
                    repeatTimer_.cancel();
                    lastFrame_.reset();
                } else {
                    // Stored and armed before sending, so that a listener whose reaction cancels
                    // the repeat has the last word.
                    lastFrame_ = *frame;
                    armRepeat();
                }
                send(Event::makeFrame(std::move(*frame)));
            }
        }
        break;
    }
    // Sent after the frame, so the touches of the same report are known first. In the touch check
    // the other order would lose the click: the frame that begins a contact clears its pressed
    // mark.
    if (report.clickStage) {
        // A clickpad's click is its pressure: stage 1 pressed, 0 let go.
        send(Event::makePressure(*report.clickStage, report.t));
        if (dropPressure)
            dropPressure(*report.clickStage); // a listening tap swallows nothing
        send(Event::makeSystemGesture(pressureEventName));
    }
}

// Gives each finger a number that stays the same while it is down and turns its place on the pad
// into millimetres: 0.5 across a pad 156 mm wide is 78. Ended touches give up their number and are
// left out, so the lift of the last finger becomes an empty frame.
std::optional<TouchFrame> TouchSource::makeFrame(const TouchInput::Event& event)
{
    PadSize working = padSizeMM_;
    TouchFrame frame;
    frame.t = event.report.t;
    for (const PadReport::Touch& touch : event.report.touches) {
        const Identity identity { event.pad, touch.trackingID };
        if (touch.ended) {
            const auto gone = std::remove_if(
                identities_.begin(), identities_.end(), [&](const auto& entry) { return entry.first == identity; });
            identities_.erase(gone, identities_.end());
            continue;
        }
        // The size is taken over only together with a touch that is still down, and only if both
        // sides are over 1 mm; otherwise the size known before stays.
        if (event.widthMM > 1 && event.heightMM > 1)
            working = { event.widthMM, event.heightMM };
        frame.touches.push_back(
            { touchNumber(identity), working.width * touch.x, working.height * touch.y, touch.resting });
    }
    if (frame.touches.empty())
        identities_.clear();
    if (working != padSizeMM_) {
        set(padSizeMM_, working);
        const std::string text = wholeMM(working.width) + "x" + wholeMM(working.height) + " mm";
        // One line for each distinct size in whole millimetres, even when two pads take turns.
        if (devicesSeen_.insert(text).second)
            note("trackpad seen: " + text);
    }
    // Orders by number and not by the pad's report, so a finger keeps its place from frame to
    // frame. The two-finger angle in the touch check is taken from the first touch to the second
    // and would flip by half a turn otherwise.
    std::stable_sort(frame.touches.begin(), frame.touches.end(),
        [](const TouchPoint& a, const TouchPoint& b) { return a.id < b.id; });
    return frame;
}

// The pad is part of the identity because two pads can give the same tracking id. A finger not
// known yet gets a number chosen in view of those in use and keeps it until its entry is removed.
std::int64_t TouchSource::touchNumber(const Identity& identity)
{
    for (const auto& [known, id] : identities_) {
        if (known == identity)
            return id;
    }
    std::vector<std::int64_t> inUse;
    inUse.reserve(identities_.size());
    for (const auto& entry : identities_)
        inUse.push_back(entry.second);
    const std::int64_t id = numbers_.take(inUse);
    identities_.emplace_back(identity, id);
    return id;
}

// A one-shot timer, set again by each frame with fingers and by each repeat. After a report at
// 2.00 s the repeats come at about 2.10 and 2.20; a real one at 2.13 moves the next to about 2.23.
void TouchSource::armRepeat()
{
    repeatTimer_ = Timer(scheduler_, scheduler_.once(repeatSeconds, repeatToleranceSeconds, [this] { repeatFrame(); }));
}

void TouchSource::repeatFrame()
{
    if (!lastFrame_ || !onEvent)
        return;
    TouchFrame frame = *lastFrame_;
    // Only the copy gets the current time, so a finger that rests still is seen to last longer
    // while its position stays the same.
    frame.t = scheduler_.now();
    // Armed before sending: if the listener's reaction ends the contact and cancels the timer,
    // arming afterwards would bring the repeat back.
    armRepeat();
    Event event = Event::makeFrame(std::move(frame));
    // Lets a listener tell a repeat from a real report of the pad.
    event.repeated = true;
    send(std::move(event));
}

} // namespace quorlin
