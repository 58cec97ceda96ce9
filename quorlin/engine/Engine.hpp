// The hub of the running program: takes the touchpad's events from the touch
// source, feeds them to the recognizer, resolves each recognised gesture for
// the front application, runs or stops it under the user's approvals, and
// ends every gesture in an outcome kept in a short history. Views observe it
// through its signals; every outside effect is a replaceable part, so the
// checks drive a real engine with recording doubles and a pretend clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <QObject>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/ActionPlan.hpp"
#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "QuorlinCore/Gestures/ClickFilter.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsKeyHold.hpp"
#include "quorlin/engine/ActionRunner.hpp"
#include "quorlin/engine/ApprovalQuestion.hpp"
#include "quorlin/engine/ApprovalStore.hpp"
#include "quorlin/engine/ClickWatch.hpp"
#include "quorlin/engine/Clipboard.hpp"
#include "quorlin/engine/EngineHistory.hpp"
#include "quorlin/engine/GestureOutcome.hpp"
#include "quorlin/engine/HeldKey.hpp"
#include "quorlin/engine/KeySender.hpp"
#include "quorlin/engine/Notice.hpp"
#include "quorlin/engine/NoticeGiver.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/EventPoster.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"
#include "quorlin/platform/MachineID.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/PowerEvents.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/SystemPreferences.hpp"
#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/settings/SettingsStore.hpp"

namespace quorlin {

using FrontApp = Workspace::FrontApp;
using OpenOperation = ActionRunner::OpenFunction;

class Engine final : public QObject {
    Q_OBJECT

public:
    using Outcome = GestureOutcome;

    // The last gesture fired within the current contact.
    struct FiredInContact {
        std::int64_t contact = 0;
        Gesture gesture;
        friend bool operator==(const FiredInContact&, const FiredInContact&) = default;
    };

    // The action run in progress, the front application it started in, and
    // its history record.
    struct Running {
        Assignment assignment;
        std::optional<std::string> front;
        std::optional<UUID> entry;
    };

    static constexpr std::size_t historyLength = EngineHistory::length;
    static constexpr std::size_t macScreenContacts = 32;
    static constexpr double housekeepingSeconds = 2.0;
    static constexpr double housekeepingTolerance = 0.5;
    // Where the deadline timer waits while the recognizer has no deadline.
    static constexpr double parkedSeconds = 600;

    // The engine's parts: each one without a default is required, but the
    // layouts and the poster. The engine owns them all but the scheduler. The
    // layouts and the poster are what the key sender works on, kept as long
    // as it, when the engine is their only owner.
    struct Parts {
        std::unique_ptr<KeyboardLayouts> layouts;
        std::unique_ptr<EventPoster> poster;
        std::unique_ptr<KeySender> keys;
        ClipboardLoan clipboard;
        OpenOperation open;
        std::unique_ptr<ApprovalStore> approvals;
        std::unique_ptr<SettingsStore> store;
        FeedbackOutput feedback;
        // The touch source's devices.
        std::unique_ptr<TouchInput> input;
        std::unique_ptr<PowerEvents> power;
        std::unique_ptr<PostingAccess> posting;
        std::unique_ptr<Workspace> workspace;
        // The desktop's own gestures and touchpad settings.
        std::unique_ptr<SystemPreferences> system;
        // Whether one of the system's own full-screen views is showing now
        // (none ever is on Linux).
        std::function<bool()> macScreenShowing = [] { return false; };
        // Puts work off until the current touch's handling has returned: the
        // main loop's next turn, dropped if `owner` is gone by then.
        std::function<void(QObject& owner, std::function<void()> work)> afterThisTouch
            = [](QObject& owner, std::function<void()> work) { onNextTurn(&owner, std::move(work)); };
        // Whether a key may be held down: a held key is only let go when the
        // fingers are seen to lift, so keys must be postable and the
        // touchpads read.
        std::function<bool(const TouchSource& source)> canHold = [](const TouchSource& source) {
            return source.permissions().uinputWritable && source.tapKind().has_value();
        };
        // Starts or stops watching the mouse buttons on the touch source;
        // gives whether they are watched afterwards.
        std::function<bool(TouchSource& source, bool on)> watchClicks
            = [](TouchSource& source, bool on) { return source.watchClicks(on); };
        // How long a held key may stay down, and how long the touch reports
        // may stop before it is let go.
        KeyHold::Limits holdLimits;
    };

    // Throws std::invalid_argument naming the first part missing.
    Engine(Parts parts, Scheduler& scheduler, QObject* parent = nullptr);
    ~Engine() override;

    // The open operation for engines that must open nothing: refuses all.
    static OpenResult standByOpen(const OpenRequest& request);

    // The approvals of the running program, in approved.json under the mark
    // of the machine the identifier names; `problems` receives a plain line when there is no mark.
    static std::unique_ptr<ApprovalStore> liveApprovals(const MachineID& machineID, std::vector<std::string>& problems);
    // The running program's engine: the touchpads, a virtual keyboard, the
    // clipboard, the opener and approved.json.
    static std::unique_ptr<Engine> live(Parts parts, Scheduler& scheduler);
    // A given key's value replaces the old one; the other keys stay.
    void mergeSystemPreferences(const std::map<std::string, int>& preferences);

    // Lifecycle.
    void start();
    void stop();
    void setPaused(bool on);
    void setTrying(bool on);

    // Status line.
    std::string statusText() const;
    bool needsAttention() const;
    void refreshStatus();

    // Settings.
    // `before` is what the window showed, for the approvals the edit changes.
    void saveFromWindow(const Settings& edited, const Settings& before);
    void saveFromWindow(const Settings& edited);
    void reloadSettings();
    void applySettings();

    // The road of an event.
    void handle(const TouchSource::Event& event);
    void tick();
    void approvalAnswered(const Assignment& assignment, const std::vector<AppGroup>& groups, bool use);
    // A question not put (another was open): the assignment asks again when it next fires.
    void approvalDropped(const UUID& id) { question_.settled(id); }
    const std::set<UUID>& asking() const { return question_.asking(); }
    bool shouldDropPressure(int stage);
    // The touch source's questions about mouse-button events while clicks
    // may be held back.
    bool shouldDropClick(ClickFilter::Phase phase, std::int64_t button, bool fromTrackpad);
    void clicksMayHaveBeenMissed();
    void housekeeping();

    // Capture and drawings.
    void startCapturing(std::function<void(const Gesture&)> handler);
    void stopCapturing();
    void startCapturingDrawing(std::function<void(const Stroke&)> handler);
    void stopCapturingDrawing();
    void meterShown();
    void meterGone();
    int meters() const { return meters_; }

    // Takes the desktop's reading and makes the preference values the
    // overlap rules read from it; tells the views when either changed.
    void readSystemPreferences();
    // The first start's assignments, each moved off a gesture the desktop
    // takes (see DesktopGestures::freeInstead).
    static Settings clearOfDesktop(Settings settings, const SystemReading& reading);
    void frontAppChanged();

    // Observed state.
    bool paused() const { return paused_; }
    bool trying() const { return trying_; }
    const std::vector<FiredGesture>& recent() const { return history_.recent(); }
    const std::optional<FiredGesture>& latest() const { return history_.latest(); }
    const std::optional<FiredInContact>& lastFired() const { return lastFired_; }
    const MotionReading& reading() const { return reading_; }
    bool isCapturing() const { return isCapturing_; }
    bool isCapturingDrawing() const { return isCapturingDrawing_; }
    const std::map<std::string, int>& systemPreferences() const { return systemPreferences_; }
    // The desktop and touchpad settings the preferences were made from.
    const SystemReading& systemReading() const { return systemReading_; }

    // Parts.
    TouchSource& source() { return *source_; }
    SettingsStore& store() { return *store_; }
    ProbeModel& probe() { return *probe_; }
    KeySender& keys() { return *keys_; }
    ActionRunner& runner() { return *runner_; }
    ApprovalStore& approvals() { return *approvals_; }
    EngineHistory& history() { return history_; }
    ApprovalQuestion& question() { return question_; }
    const GestureRecognizer& recognizer() const { return recognizer_; }
    bool watchingClicks() const { return clicks_.watching(); }
    Workspace& workspace() { return *workspace_; }
    SystemPreferences& system() { return *system_; }
    // For work that may outlive the engine.
    Guard<Engine> guard() const { return lifeline_.guard(); }

signals:
    void changed();
    void historyChanged();
    void statusChanged();

private:
    // The one clock: frames carry their own time, everything else reads the
    // scheduler's, so a pretend scheduler moves the whole engine.
    double clock() const { return scheduler_.now(); }
    FrontApp frontApp() const { return workspace_->frontApp(); }
    void handleGestures(const std::vector<RecognizedGesture>& gestures);
    void handleDrawing(const Stroke& points, GestureRecognizer::StrokeOrigin origin, double duration, double at);
    void armTapTimer();
    void noteContactStart();
    void tapTimerFired();
    // The runner's callbacks.
    std::optional<HoldEnd> runStopReason();
    void runStopped(const ActionRunner::Stop& stop);
    void runFinished();
    Outcome run(const Assignment& assignment, bool isHold, const std::optional<std::string>& front);
    void wireHeldKey();
    // Makes the virtual keyboard ahead of the keys, while the session is in front.
    void prepareKeyboard();
    void checkHoldState();
    void endHoldIfLifted();
    void endClickHoldBack();
    void recordRelease(const KeyHold::Released& released, const std::optional<UUID>& entry);
    void showNoticeAgain(const UUID& entry, std::optional<HoldEnd> reason);
    void stopRunnerFor(HoldEnd reason);
    void setReading(const MotionReading& reading);
    void setLastFired(const FiredInContact& fired);
    void setCapturing(bool on);
    void setCapturingDrawing(bool on);
    void setTryingFlag(bool on);
    void setPausedFlag(bool on);
    void writeProbeLine(const std::string& line);

    Scheduler& scheduler_;
    std::unique_ptr<TouchInput> input_;
    std::unique_ptr<PowerEvents> power_;
    std::unique_ptr<PostingAccess> posting_;
    std::unique_ptr<Workspace> workspace_;
    std::unique_ptr<SystemPreferences> system_;
    std::function<bool()> macScreenShowing_;
    std::function<void(QObject&, std::function<void()>)> afterThisTouch_;
    std::function<bool(const TouchSource&)> canHold_;
    std::function<bool(TouchSource&, bool)> watchClicks_;
    std::unique_ptr<TouchSource> source_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<ProbeModel> probe_;
    std::unique_ptr<KeyboardLayouts> layouts_;
    std::unique_ptr<EventPoster> poster_;
    std::unique_ptr<KeySender> keys_;
    std::unique_ptr<ApprovalStore> approvals_;
    std::unique_ptr<ActionRunner> runner_;
    EngineHistory history_;
    NoticeGiver notices_;
    ApprovalQuestion question_;

    bool paused_ = false;
    bool trying_ = false;
    bool pausedBeforeTrying_ = false;
    std::map<std::string, int> systemPreferences_;
    SystemReading systemReading_;
    MotionReading reading_;
    std::optional<FiredInContact> lastFired_;
    int meters_ = 0;
    bool isCapturing_ = false;
    std::function<void(const Gesture&)> captureHandler_;
    bool isCapturingDrawing_ = false;
    std::function<void(const Stroke&)> drawingHandler_;
    GestureRecognizer recognizer_;
    HeldKey held_;
    ClickWatch clicks_;
    std::optional<Running> running_;
    bool observingFront_ = false;
    std::set<std::int64_t> contactsOnMacScreen_;
    std::int64_t lookedAtContact_ = 0;
    Timer slowTimer_;
    Timer tapTimer_;
    std::optional<double> scheduledTapDeadline_;
    std::string lastStatus_;
    TouchSource::PadSize appliedPadSize_ { 0, 0 };
    Lifeline<Engine> lifeline_ { this };
};

} // namespace quorlin
