// The parts the engine works through that are built beside it: the touch
// source with the touch input it reads, the key sender, the action runner
// with its clipboard loan, the front application, the notice outputs and the
// touch-check model. Each is declared here in the smallest form the engine
// and its checks call, with a silent or recording form, until its own file
// takes its place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <QObject>

#include "QuorlinCore/Actions/ActionPlan.hpp"
#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "quorlin/platform/Scheduler.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------
// Touch input

// The touchpads as the system offers them. The running program reads them
// through evdev; the checks use one that has no pad.
class TouchInput {
public:
    virtual ~TouchInput() = default;
    // Plain lines naming what cannot be used (no touchpad, a touchpad that
    // cannot be read and why); empty when the pads are read.
    virtual std::vector<std::string> problems() const = 0;
};

// A touch input without any pad: the checks' and the snapshots' form.
class SilentTouchInput final : public TouchInput {
public:
    std::vector<std::string> problems() const override { return {}; }
};

// The input permissions: reading the touchpads, posting keys (and, as the
// system names it, the accessibility right to act for the user).
struct PermissionState {
    bool accessibility = false;
    bool inputMonitoring = false;
    bool postEvents = false;
    friend bool operator==(const PermissionState&, const PermissionState&) = default;
};

// How the running touch reader relates to the other readers of the pad.
enum class TapKind { filtering, listenOnly };

struct PadSize {
    double widthMM = 0;
    double heightMM = 0;
    friend bool operator==(const PadSize&, const PadSize&) = default;
};

// A scroll event as the scroll decision reads it.
struct ScrollEvent {
    int phase = 0;
    int momentum = 0;
    bool continuous = false;
};

// The one source of everything the touchpad and the system report.
class TouchSource final : public QObject {
    Q_OBJECT

public:
    struct Event {
        struct Frame {
            TouchFrame frame;
        };
        struct Scroll {
            bool dropped = false;
        };
        struct SystemGesture {
            std::string name;
        };
        struct Pressure {
            int stage = 0;
            double t = 0;
        };
        struct Power {
            std::string text;
        };
        struct Note {
            std::string text;
        };
        struct EmptyTouches { };
        struct Interrupted { };
        std::variant<Frame, Scroll, SystemGesture, Pressure, Power, Note, EmptyTouches, Interrupted> value;
    };

    explicit TouchSource(TouchInput& input, QObject* parent = nullptr);

    std::function<void(const Event&)> onEvent;
    std::function<bool(const ScrollEvent&)> shouldDropScroll;
    std::function<bool(int stage)> shouldDropPressure;

    void start();
    void checkTap();
    bool watchClicks(bool on);
    void usePreviewState();

    const PermissionState& permissions() const { return permissions_; }
    std::optional<TapKind> tapKind() const { return tapKind_; }
    PadSize padSizeMM() const { return padSize_; }
    TouchInput& input() const { return input_; }

signals:
    void changed();

private:
    TouchInput& input_;
    PermissionState permissions_;
    std::optional<TapKind> tapKind_;
    PadSize padSize_ { 160, 114 };
};

// ---------------------------------------------------------------------------
// Keys

// Posts keyboard input, or records what it would post.
class KeySender {
public:
    struct Posted {
        std::uint32_t type = 0; // 10 key down, 11 key up, 12 modifier change
        int code = 0;
        bool down = false;
        std::uint64_t flags = 0;
        std::optional<std::string> text;
        friend bool operator==(const Posted&, const Posted&) = default;
    };
    struct Result {
        enum class Kind { sent, unknownKey, noPermission };
        Kind kind = Kind::sent;
        std::string text;
        static Result sent(std::string text) { return { Kind::sent, std::move(text) }; }
        static Result unknownKey(std::string name) { return { Kind::unknownKey, std::move(name) }; }
        static Result noPermission() { return { Kind::noPermission, {} }; }
        friend bool operator==(const Result&, const Result&) = default;
    };

    virtual ~KeySender() = default;

    // When set, events go here instead of to the system.
    std::function<void(const Posted&)> record;
    std::function<bool()> recordingAllowed = [] { return true; };

    Result send(const Shortcut& shortcut);
    Result type(const std::string& text);
    Result hold(const Shortcut& shortcut);
    bool release();
    bool isHolding() const { return held_.has_value(); }

private:
    std::optional<Result> gate();
    std::optional<Posted> stroke(const Shortcut& shortcut, bool down) const;
    void post(const Posted& event);
    std::optional<Shortcut> held_;
};

// ---------------------------------------------------------------------------
// Action runner

struct ClipboardLoan {
    std::function<bool(const std::string&)> lend;
    std::function<void()> takeBack;
    // Refuses every loan: for engines that have no clipboard.
    static ClipboardLoan none();
};

using OpenOperation = std::function<OpenResult(const OpenRequest&)>;

class ActionRunner {
public:
    struct Stop {
        std::variant<HoldEnd, KeySender::Result> value;
        friend bool operator==(const Stop&, const Stop&) = default;
    };
    struct Report {
        enum class Kind { quiet, clipboardRefused, key, open };
        Kind kind = Kind::quiet;
        std::optional<KeySender::Result> key;
        std::optional<OpenResult> open;
    };
    using Later = std::function<std::function<void()>(double seconds, std::function<void()> block)>;

    ActionRunner(KeySender& keys, ClipboardLoan clipboard, OpenOperation open, Scheduler& scheduler);
    ~ActionRunner();

    Later later;
    std::function<std::optional<HoldEnd>()> stopReason = [] { return std::nullopt; };
    std::function<void(const Stop&)> onStopped = [](const Stop&) {};
    std::function<void()> onFinished = [] {};
    std::vector<ActionStep> remaining;

    Report run();
    void stop();
    void stopAndReturn();

private:
    void continueAfterWait();
    void returnClipboardNow();

    KeySender& keys_;
    ClipboardLoan clipboard_;
    OpenOperation open_;
    std::function<void()> cancelWait_;
    std::function<void()> cancelReturn_;
    bool lentWithoutReturn_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---------------------------------------------------------------------------
// Front application

struct FrontApp {
    std::optional<std::string> bundleID;
    std::optional<std::string> name;
};

// The application in front and news of its changes.
class Workspace {
public:
    virtual ~Workspace() = default;
    virtual FrontApp frontApplication() = 0;
    // Calls `changed` on the main thread whenever another application comes
    // to the front; gives false when changes cannot be followed.
    virtual bool observeActivation(std::function<void()> changed) = 0;
    // A plain line when the front application cannot be known; empty otherwise.
    virtual std::string problem() const = 0;
};

// Knows no application: where there is no window system to ask.
class UnknownWorkspace final : public Workspace {
public:
    FrontApp frontApplication() override { return {}; }
    bool observeActivation(std::function<void()>) override { return false; }
    std::string problem() const override { return {}; }
};

// ---------------------------------------------------------------------------
// Notices

struct Notice {
    enum class Tone { done, notDone, tried };
    std::string gesture;
    std::string title;
    std::string name;
    std::string detail;
    Tone tone = Tone::notDone;
};

struct FeedbackOutput {
    std::function<void(const Notice&)> show;
    std::function<void()> tap;
    std::function<void()> sound;
    static FeedbackOutput silent();
};

// ---------------------------------------------------------------------------
// Touch-check model

// The touch check's model; the engine passes it events only while the touch
// check is open, which it never is before the touch-check window exists.
class ProbeModel {
public:
    explicit ProbeModel(TouchSource& source)
        : source(source)
    {
    }
    TouchSource& source;
    bool isActive() const { return false; }
    void noteFrame(const TouchFrame&, const std::set<std::int64_t>&) { }
    void noteContact(const ContactSummary&) { }
    void noteGesture(const std::vector<RecognizedGesture>&) { }
    void noteScroll(bool) { }
    void noteSystemGesture(const std::string&) { }
    void notePressure(int, double) { }
    void notePower(const std::string&) { }
    void writeLog(const std::string&) { }
    std::int64_t liveEvents = 0;
    std::int64_t activeCount = 0;
    std::int64_t contactEmptyEvents = 0;
};

} // namespace quorlin

// ---------------------------------------------------------------------------
// Words

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"

namespace quorlin::Wording {

std::string gestureLabel(const Gesture& gesture, const std::vector<Shape>& shapes);
std::string shortcutLabel(const Shortcut& shortcut);
std::string keysText(const KeySequence& keys, std::size_t first);
std::string percentText(double fraction);
std::optional<std::string> holdEndLabel(HoldEnd end);
std::string heldText(const Shortcut& key, double seconds, HoldEnd why);
std::string notOpenedText(OpenRefusal refusal);
std::string notDoneText(const AssignmentAction& action);

} // namespace quorlin::Wording
