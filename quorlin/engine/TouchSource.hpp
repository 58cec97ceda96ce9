// The program's one entry point for everything the touchpads and the system
// report: touch frames in millimetres, click pressure, sleep, wake, the lock
// and session changes, and its own log lines, as one stream of events for
// the engine. It keeps the input permissions and the state of the gesture
// tap for the engine, the settings window and the touch check. A pad the
// desktop has switched off gives no frames, only its touches for the touch
// check, marked as ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "QuorlinCore/Gestures/ClickFilter.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "quorlin/engine/AccessState.hpp"
#include "quorlin/engine/EventTaps.hpp"
#include "quorlin/platform/PadReport.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/SystemPreferences.hpp"

namespace quorlin {

class PostingAccess;
class PowerEvents;
class TouchInput;

class TouchSource final : public QObject {
    Q_OBJECT

public:
    struct Event {
        enum class Kind {
            frame,
            scroll,
            systemGesture,
            pressure,
            power,
            note,
            emptyTouches,
            interrupted,
            // The touches of a pad the desktop has switched off, in `frame`,
            // and why in `off`: for the touch check only.
            ignored,
            // The desktop switched off a pad with fingers on it: what they
            // were doing is dropped, as at sleep.
            switchedOff,
        };

        Kind kind = Kind::note;
        TouchFrame frame; // frame
        // frame: the source's own copy of the last frame while the fingers
        // rest still, not a report from the pad.
        bool repeated = false;
        bool dropped = false; // scroll
        // systemGesture: the event type's name; power: the notification's
        // name; note: the log line.
        std::string text;
        int stage = 0; // pressure
        double t = 0; // pressure: seconds of system uptime
        std::optional<PadSwitchedOff> off; // ignored

        static Event makeFrame(TouchFrame frame);
        static Event makeIgnored(TouchFrame frame, PadSwitchedOff off);
        static Event makeSystemGesture(std::string name);
        static Event makePressure(int stage, double t);
        static Event makePower(std::string name);
        static Event makeNote(std::string text);
        static Event makeEmptyTouches();
        static Event makeInterrupted();
        static Event makeSwitchedOff();

        friend bool operator==(const Event&, const Event&) = default;
    };

    struct PadSize {
        double width = 160;
        double height = 114;

        friend bool operator==(const PadSize&, const PadSize&) = default;
    };

    TouchSource(
        TouchInput& input, PowerEvents& power, PostingAccess& posting, Scheduler& scheduler, QObject* parent = nullptr);
    ~TouchSource() override;

    // Observed state; `changed` tells of every real change.
    const PermissionState& permissions() const { return permissions_; }
    const std::optional<TouchTap::Kind>& tapKind() const { return tapKind_; }
    bool listenOnlyAllowed() const { return listenOnlyAllowed_; }
    int tapReenabledCount() const { return tapReenabledCount_; }
    const PadSize& padSizeMM() const { return padSizeMM_; }
    // The touchpads found and those this user may read, at the last look.
    const TouchInput::Probe& touchpads() const { return touchpads_; }
    // Every trouble between the program and its work, and what their
    // remedies depend on.
    AccessState access() const
    {
        return { keysAccess(permissions_.uinputWritable, uinputMissing_),
            touchpadAccess(touchpads_, tapKind_.has_value()), ruleInstalled_ };
    }

    // Set by the engine before start(). A missing callback swallows nothing
    // and hears nothing. Scroll events never come from the touchpads' own
    // reports (the desktop makes them), so dropScroll is never asked here.
    std::function<void(const Event&)> onEvent;
    std::function<bool()> dropScroll;
    std::function<bool(int stage)> dropPressure;
    std::function<bool(ClickFilter::Phase, std::int64_t button, bool fromTrackpad)> dropClick;
    std::function<void()> clicksMissed;

    void start();
    // The desktop's touchpad settings, as it changes them: a pad it switches
    // off, for good or while a mouse is plugged in, fires nothing until it is
    // switched on again and its fingers have lifted.
    void useDesktopTouchpad(const TouchpadSettings& settings);
    void refreshPermissions(bool log);
    // The housekeeping watchdog of the gesture tap.
    void checkTap();
    // Gives whether button events are watched afterwards.
    bool watchClicks(bool on);
    // A fixed state for window snapshots; asks the system nothing.
    void usePreviewState();
    // The same with these troubles, for the snapshots that show their words.
    void usePreviewState(const AccessState& troubles);
    // There is no settings pane to open for these rights: the remedy is the
    // shipped udev rule or the input group, which the guide explains.
    void openPrivacySettings(bool inputMonitoring);

signals:
    void changed();

private:
    struct Identity {
        std::string pad;
        std::int64_t trackingID = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };

    // A pad as the source knows it while it is open.
    struct Pad {
        InputDeviceName device;
        bool touching = false;
        // Why the desktop ignores it now, if it does.
        std::optional<PadSwitchedOff> off;
        // Switched on again with fingers down: still ignored until they
        // lift, so that no gesture is read from its second half; `reason`
        // is the last reason it was off for.
        bool untilLifted = false;
        PadSwitchedOff reason = PadSwitchedOff::always;
    };

    void send(Event event);
    void note(std::string text);
    void judgePads();
    void judge(const std::string& node, Pad& pad);
    void forgetTouches(const std::string& node);
    void ignoredReport(const TouchInput::Event& event, Pad& pad);
    void inputEvent(const TouchInput::Event& event);
    void report(const TouchInput::Event& event);
    void systemNotification(const std::string& name);
    std::optional<TouchFrame> makeFrame(const TouchInput::Event& event);
    std::int64_t touchNumber(const Identity& identity);
    PermissionState readPermissions();
    void dropTapIfOff();
    void stopTap();
    void armRepeat();
    void repeatFrame();
    template <class Value> void set(Value& field, const Value& value);

    TouchInput& input_;
    PowerEvents& power_;
    PostingAccess& posting_;
    Scheduler& scheduler_;

    PermissionState permissions_;
    std::optional<TouchTap::Kind> tapKind_;
    bool filteringAllowed_ = false;
    bool listenOnlyAllowed_ = false;
    int tapReenabledCount_ = 0;
    PadSize padSizeMM_;
    TouchInput::Probe touchpads_;
    // Asked with the permissions: whether there is no uinput device at all,
    // and whether Quorlin's udev rule is installed.
    bool uinputMissing_ = false;
    bool ruleInstalled_ = false;

    TouchTap tap_;
    ClickTap clicks_;
    std::vector<std::pair<Identity, std::int64_t>> identities_;
    TouchNumbers numbers_;
    std::set<std::string> tapsKeptOff_;
    std::set<std::string> devicesSeen_;
    std::map<std::string, Pad> pads_;
    TouchpadSettings desktopTouchpad_;
    // Pads already reported as guessing their size.
    std::set<std::string> sizesGuessed_;
    // The last frame with touches, repeated while the fingers rest still.
    std::optional<TouchFrame> lastFrame_;
    Timer repeatTimer_;
};

} // namespace quorlin
