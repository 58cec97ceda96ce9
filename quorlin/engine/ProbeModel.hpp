// The touch check's model: while the touch-check window is open the engine
// hands it every touch-source event, and it keeps the figures the window
// shows, the last fifteen seconds of frames for a recording, and writes the
// touch check's lines into the probe log. Fast-changing figures are kept in
// live copies that the engine's probe timer publishes, so views repaint at
// most twenty times a second and only for what changed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "QuorlinCore/Gestures/TouchRecording.hpp"
#include "quorlin/platform/SystemPreferences.hpp"
#include "quorlin/settings/ProbeLog.hpp"

namespace quorlin {

class TouchSource;

class ProbeModel final : public QObject {
    Q_OBJECT

public:
    using Date = std::chrono::system_clock::time_point;

    struct RecentGesture {
        Date date;
        Gesture gesture;
        friend bool operator==(const RecentGesture&, const RecentGesture&) = default;
    };

    // Frames older than this behind the newest are dropped from the buffer.
    static constexpr double bufferSeconds = 15;
    static constexpr std::size_t maxPresses = 2000;
    static constexpr std::size_t maxRecent = 20;

    explicit ProbeModel(TouchSource& source, QObject* parent = nullptr);
    ~ProbeModel() override;

    // The outside world, replaceable by the checks: the wall clock, the
    // probe log's maker, the recordings folder, the front application's name
    // and the system's name for the header.
    std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
    std::function<std::unique_ptr<ProbeLog>()> makeLog = [] { return std::make_unique<ProbeLog>(); };
    std::function<std::string()> recordingsFolder;
    std::function<std::optional<std::string>()> frontAppName = [] { return std::optional<std::string>(); };
    // The line on the GNOME Shell extension's state; none elsewhere.
    std::function<std::optional<std::string>()> frontSourceText = [] { return std::optional<std::string>(); };
    std::string systemVersion;
    // What saveError() says when there was nothing to save; the window gives
    // the interface text.
    std::function<std::string()> emptySaveText = [] { return std::string("nothing to save"); };

    TouchSource& source() const { return source_; }
    const std::optional<Date>& buildDate() const { return buildDate_; }

    // Observed state; `changed` is emitted once per operation that really
    // changed one of these.
    bool isActive() const { return isActive_; }
    const std::vector<TouchPoint>& liveTouches() const { return liveTouches_; }
    // The touches on a pad the desktop has switched off, and why it is off.
    const std::vector<TouchPoint>& ignoredTouches() const { return ignoredTouches_; }
    const std::optional<PadSwitchedOff>& ignoredBecause() const { return ignoredBecause_; }
    std::int64_t eventsReceived() const { return eventsReceived_; }
    const std::set<std::int64_t>& fingerCountsSeen() const { return fingerCountsSeen_; }
    const std::optional<Date>& lastTouchAt() const { return lastTouchAt_; }
    std::int64_t gestureCount(const Gesture& gesture) const;
    const std::vector<RecentGesture>& recent() const { return recent_; }
    const std::optional<ContactSummary>& lastContact() const { return lastContact_; }
    const std::optional<Date>& lastSleepAt() const { return lastSleepAt_; }
    const std::optional<Date>& lastWakeAt() const { return lastWakeAt_; }
    const std::optional<Date>& firstTouchAfterWake() const { return firstTouchAfterWake_; }
    std::int64_t twoFingerContacts() const { return twoFingerContacts_; }
    double maxSpreadChangeMM() const { return maxSpreadChangeMM_; }
    double maxAngleChangeDeg() const { return maxAngleChangeDeg_; }
    const std::map<std::string, std::int64_t>& systemEventCounts() const { return systemEventCounts_; }
    std::int64_t scrollsWhileThreePlus() const { return scrollsWhileThreePlus_; }
    std::int64_t scrollsWhileTwo() const { return scrollsWhileTwo_; }
    const std::optional<std::string>& lastLeakApp() const { return lastLeakApp_; }
    const std::optional<std::string>& logFailure() const { return logFailure_; }
    const std::optional<std::string>& lastSavedRecording() const { return lastSavedRecording_; }
    const std::optional<std::string>& saveError() const { return saveError_; }

    // Unobserved: what a recording would hold now.
    const std::vector<TouchFrame>& buffer() const { return buffer_; }
    const std::vector<TouchPress>& pressBuffer() const { return pressBuffer_; }
    std::int64_t activeCount() const { return activeCount_; }

    void setActive(bool active);
    void noteFrame(const TouchFrame& frame, const std::set<std::int64_t>& parked);
    void noteContact(const ContactSummary& summary);
    void noteScroll(bool dropped);
    void noteSystemGesture(const std::string& name);
    void notePressure(int stage, double t);
    void notePower(const std::string& note);
    void noteGesture(const std::vector<RecognizedGesture>& gestures);
    void noteEmptyTouches();
    // The touches of a pad the desktop has switched off: shown, never
    // counted or recorded.
    void noteIgnored(const TouchFrame& frame, PadSwitchedOff off);
    // A pad with fingers on it was switched off: they no longer count.
    void noteSwitchedOff();
    void publishLive();
    void fillPreviewState();
    void saveRecording();
    // The window's counts reset: gesture counts, recent gestures and the last
    // contact go, and "counts reset" is logged.
    void resetCounts();
    // A line of the engine's own (the touch source's notes) into the log.
    void writeLog(const std::string& line);

    // The lines, as written after the log's time stamp.
    std::string headerLine() const;
    std::string contactLine(const ContactSummary& summary) const;
    static std::string restingLine(const TouchPoint& touch);
    // What saveRecording() would write, given the pad size; none when the
    // buffer is empty.
    std::optional<TouchRecording> recording(double widthMM, double heightMM) const;
    // "touches-yyyyMMdd-HHmmss.json" in local time.
    static std::string recordingName(Date date);
    // The system's name for people, from os-release's PRETTY_NAME.
    static std::string osPrettyName();

signals:
    void changed();

private:
    void beginContact();
    void trackTwoFingers(const std::vector<TouchPoint>& active);
    void write(const std::string& line);
    template <class Value> void set(Value& field, const Value& value);

    TouchSource& source_;
    std::optional<Date> buildDate_;

    bool isActive_ = false;
    std::vector<TouchPoint> liveTouches_;
    std::vector<TouchPoint> ignoredTouches_;
    std::optional<PadSwitchedOff> ignoredBecause_;
    std::int64_t eventsReceived_ = 0;
    std::set<std::int64_t> fingerCountsSeen_;
    std::optional<Date> lastTouchAt_;
    std::vector<std::pair<Gesture, std::int64_t>> gestureCounts_;
    std::vector<RecentGesture> recent_;
    std::optional<ContactSummary> lastContact_;
    std::optional<Date> lastSleepAt_;
    std::optional<Date> lastWakeAt_;
    std::optional<Date> firstTouchAfterWake_;
    std::int64_t twoFingerContacts_ = 0;
    double maxSpreadChangeMM_ = 0;
    double maxAngleChangeDeg_ = 0;
    std::map<std::string, std::int64_t> systemEventCounts_;
    std::int64_t scrollsWhileThreePlus_ = 0;
    std::int64_t scrollsWhileTwo_ = 0;
    std::optional<std::string> lastLeakApp_;
    std::unique_ptr<ProbeLog> log_;
    std::optional<std::string> logFailure_;
    std::optional<std::string> lastSavedRecording_;
    std::optional<std::string> saveError_;

    std::int64_t liveEvents_ = 0;
    std::vector<TouchPoint> liveLatestTouches_;
    std::vector<TouchPoint> liveIgnoredTouches_;
    std::optional<Date> liveLastTouchAt_;
    std::map<std::string, std::int64_t> liveSystemCounts_;
    std::int64_t liveScrollsTwo_ = 0;
    std::int64_t liveScrollsThreePlus_ = 0;
    std::vector<TouchFrame> buffer_;
    std::int64_t activeCount_ = 0;
    std::map<std::string, std::int64_t> contactSystemEvents_;
    std::int64_t contactScrolls_ = 0;
    std::int64_t contactEmptyEvents_ = 0;
    std::int64_t contactDroppedScrolls_ = 0;
    struct TwoFinger {
        double distance = 0;
        double angle = 0;
    };
    std::optional<TwoFinger> twoFinger_;
    double contactSpread_ = 0;
    double contactAngle_ = 0;
    bool contactHadTwo_ = false;
    std::set<std::int64_t> parkedLogged_;
    std::vector<TouchPress> pressBuffer_;
    bool contactPressed_ = false;

    // Set by set() when an observed property changed during one operation.
    bool dirty_ = false;
};

} // namespace quorlin
