// Turns touch frames, click pressure stages and ticks into recognised
// gestures. A plain value: no clock, no timers, no I/O. Its only time is the
// time carried by frames, pressure calls and ticks; its owner calls tick() when
// nextDeadline() has come. Copying it copies the whole recognizer state.
//
// The work is split by concern: driving and deadlines (GestureRecognizer.cpp),
// contacts, taps and corner taps (GestureRecognizerTaps.cpp), motions
// (GestureRecognizerMotions.cpp), touch following, palms, anchors and tip taps
// (GestureRecognizerPalms.cpp), holds and drawing capture
// (GestureRecognizerHolds.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"

namespace quorlin {

// What a contact amounted to, left behind by the feed in which it ended; the
// engine, the touch check and the meters read it.
struct ContactSummary {
    double start = 0;
    double end = 0;
    std::int64_t maxFingers = 0;
    double maxMovementMM = 0;
    // Seconds from the previous counted contact's end to this start.
    std::optional<double> gapFromPrevious;
    bool wasTap = false;
    // The contact's motion, or else its hold gesture.
    std::optional<Gesture> motion;
    // Every landing point lay in the palm bands along the sides.
    bool edgeOnly = false;

    double duration() const { return end - start; }

    friend bool operator==(const ContactSummary&, const ContactSummary&) = default;
};

// Live readings of the contact in progress, or of the last one once the
// fingers lifted, for the meters.
struct MotionReading {
    std::int64_t contact = 0;
    // The contact's most fingers at once.
    std::int64_t fingers = 0;
    bool inContact = false;
    // Largest main-axis travel (mm), spread change (mm) and turn (degrees)
    // seen so far in the contact.
    double moveMM = 0;
    double spreadMM = 0;
    double turnDegrees = 0;
    // Where the contact's first finger landed: distance to the nearest edge,
    // and to the nearest corner's two edges (the larger of the two), in mm.
    std::optional<double> edgeMM;
    std::optional<double> cornerMM;
    // Seconds between this tap and the previous one of the same finger count.
    std::optional<double> tapGap;

    friend bool operator==(const MotionReading&, const MotionReading&) = default;
};

class GestureRecognizer {
public:
    // How a finished stroke came about.
    enum class StrokeOrigin {
        capture, // a drawing started by captureNextDrawing
        signal, // a drawing started by the drawing trigger
        direct, // the one-finger path of a contact under the direct trigger
    };

    // A contact's way towards a hold; it only moves forward: open to ruledOut
    // or holding, holding to over.
    enum class HoldPhase {
        open, // may still become a hold
        ruledOut, // cannot become a hold in this contact
        holding, // the hold was reported and lasts
        over, // the hold was dropped while the fingers stay
    };

    // A recognised tip tap waiting a moment for a click press that would
    // cancel it: the tapping finger's lift often comes just before a click.
    struct WaitingTipTap {
        Gesture gesture;
        double lifted = 0;
        std::int64_t contact = 0;
        // The contact's tipTapped before this tip tap, restored when it is dropped.
        bool tappedBefore = false;

        friend bool operator==(const WaitingTipTap&, const WaitingTipTap&) = default;
    };

    explicit GestureRecognizer(RecognizerConfig config = {});

    // Replaceable at any time; the next frame or tick uses the new values
    // while the contact in progress and a waiting tap are kept.
    RecognizerConfig config;
    // The next contact is to be captured as a drawing.
    bool captureNextDrawing = false;

    // The gestures recognised at this frame, in order.
    std::vector<RecognizedGesture> feed(const TouchFrame& frame);
    // The gestures that became due by `now`.
    std::vector<RecognizedGesture> tick(double now);
    // A click pressure stage: 0 let go, 1 click, 2 force click.
    void pressure(int stage, double at);
    // What is still waiting, reported as if time had run on; the contact in
    // progress is left as it is.
    std::vector<RecognizedGesture> finish();
    // Forgets the contact and the waiting results; fingers still down cannot
    // become a hold until they all lift.
    void reset();
    void dropHold();
    void dropWaitingTipTap();
    void cancelCapturedDrawing();

    // The smallest of the three deadlines that are present.
    std::optional<double> nextDeadline() const;
    std::optional<double> pendingTapDeadline() const;
    std::optional<double> holdDeadline() const;
    std::optional<double> tipTapDeadline() const;
    std::optional<Gesture> heldGesture() const;
    bool isInContact() const { return inContact_; }

    // The summary of the contact that ended during the last feed.
    const std::optional<ContactSummary>& endedContact() const { return endedContact_; }
    const MotionReading& reading() const { return reading_; }
    // Active fingers of the latest frame that are not parked.
    std::int64_t countedFingers() const { return countedFingers_; }
    // Ids of the latest frame's active touches that are parked.
    const std::set<std::int64_t>& parkedTouchIDs() const { return parkedTouchIDs_; }
    // A stroke finished during the last feed, with how it came about and how
    // long it took (0 when it finished in the middle of a contact).
    const std::optional<Stroke>& finishedStroke() const { return finishedStroke_; }
    std::optional<StrokeOrigin> finishedStrokeOrigin() const { return finishedStrokeOrigin_; }
    double finishedStrokeDuration() const { return finishedStrokeDuration_; }
    // Number of the latest contact; contacts are numbered from 1.
    std::int64_t contactCount() const { return contactCount_; }
    const std::optional<WaitingTipTap>& waitingTipTap() const { return waitingTipTap_; }

private:
    using TouchID = std::int64_t;

    // A place on the pad in mm, y upwards.
    struct Point {
        double x = 0;
        double y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    // Smallest of the distances to the four edges, never below 0.
    double edgeDistance(Point p) const;
    // Larger of the distances to the two edges that meet at the nearest corner.
    double cornerDistance(Point p) const;
    // The edge within edgeWidthMM, nearest first; ties go left, right, bottom, top.
    std::optional<PadEdge> edgeAt(Point p) const;
    // The corner whose square zone holds the point; none on a pad so narrow
    // that the point lies in both side zones.
    std::optional<PadCorner> cornerAt(Point p) const;

    // A small map keyed by touch id, in insertion order. A contact holds a
    // handful of fingers, so a flat list beats a tree, and clearing keeps the
    // storage: once a contact's lists have grown, frames allocate nothing.
    template <class Value> class IDMap {
    public:
        using Entry = std::pair<TouchID, Value>;

        Value* find(TouchID id)
        {
            for (auto& entry : entries_) {
                if (entry.first == id)
                    return &entry.second;
            }
            return nullptr;
        }
        const Value* find(TouchID id) const
        {
            for (const auto& entry : entries_) {
                if (entry.first == id)
                    return &entry.second;
            }
            return nullptr;
        }
        bool contains(TouchID id) const { return find(id) != nullptr; }
        // Replaces the value of a known id in place, else appends.
        void set(TouchID id, const Value& value)
        {
            if (Value* known = find(id))
                *known = value;
            else
                entries_.emplace_back(id, value);
        }
        // Appends only when the id is new: the first occurrence counts.
        void add(TouchID id, const Value& value)
        {
            if (!contains(id))
                entries_.emplace_back(id, value);
        }
        bool erase(TouchID id)
        {
            const auto it = std::find_if(
                entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.first == id; });
            if (it == entries_.end())
                return false;
            entries_.erase(it);
            return true;
        }
        void clear() { entries_.clear(); }
        void reserve(std::size_t count) { entries_.reserve(count); }
        std::size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }
        auto begin() const { return entries_.begin(); }
        auto end() const { return entries_.end(); }
        auto begin() { return entries_.begin(); }
        auto end() { return entries_.end(); }

    private:
        std::vector<Entry> entries_;
    };

    struct PendingTap {
        std::int64_t fingers = 0;
        double end = 0;
        std::int64_t contact = 0;
    };

    // Bookkeeping of one touch present in the latest frame, over its whole life.
    struct Followed {
        Point landedAt;
        Point settledAt;
        double settledSince = 0;
        bool moved = false;
        bool dragged = false;
        // Ignored until it leaves the pad; never undone for a touch that stays.
        bool parked = false;
    };

    // The finger that was the only other active one when a finger landed.
    struct Rested {
        TouchID finger = 0;
        double since = 0;
        bool unsettled = false;
    };

    struct Contact {
        double start = 0;
        std::int64_t maxFingers = 0;
        IDMap<Point> landedAt;
        IDMap<double> landedTime;
        // Each finger's farthest distance from its landing point.
        IDMap<double> fingerMovement;
        double maxMovement = 0;
        IDMap<Point> lastActive;
        // Taken when the current finger count was reached.
        std::int64_t baselineCount = 0;
        Point baselineCentre;
        IDMap<Point> baselinePositions;
        double baselineRadius = 0;
        std::optional<PadEdge> startEdge;
        std::optional<Gesture> motion;
        bool tipTapped = false;
        // Absent: not drawing; present but empty: drawing with the mean point;
        // present with an id: drawing with that finger.
        std::optional<std::optional<TouchID>> drawingFinger;
        Stroke drawingPoints;
        bool drawingFromCapture = false;
        bool drew = false;
        // The single finger's path, for circles and direct drawing.
        Stroke circlePath;
        bool pathBroken = false;
        IDMap<Rested> restedBeside;
        double countSince = 0;
        HoldPhase hold = HoldPhase::open;
        bool pressed = false;
        std::optional<Gesture> holdGesture;
        std::vector<TouchID> holdFingers;
    };

    using Results = std::vector<RecognizedGesture>;

    // --- Driving and deadlines (GestureRecognizer.cpp) ---
    void frameStep(const TouchFrame& frame, Results& out);
    void expirePendingTap(double now, Results& out);
    void releaseWaitingTipTap(bool force, double now, Results& out);
    void reportPendingTapFirst(double t, Results& out);
    bool isParked(TouchID id) const;
    bool kindOn(std::string_view kind) const;

    // --- Contacts, taps, double taps, corner taps (GestureRecognizerTaps.cpp) ---
    void startContact(double t);
    void updateContact(const TouchFrame& frame, double t, Results& out);
    void takeBaseline(double t);
    // The contact has already been marked as ended; its fields are still read.
    void endContact(double end, Results& out);

    // --- Motions (GestureRecognizerMotions.cpp) ---
    void classifyMotion(double t, Results& out);
    std::optional<Gesture> classify(
        const std::vector<TouchPoint>& points, Point mean, double& spreadChange, double& turn) const;
    bool passesEdgeLandedGuard(const std::vector<TouchPoint>& points) const;
    double turnDegrees(const std::vector<TouchPoint>& points, Point mean) const;

    // --- Touch following, palms, anchors, tip taps (GestureRecognizerPalms.cpp) ---
    // Follows every touch of the frame and parks palm touches, filling
    // parkedNow_ with the touches parked at this frame.
    void followTouches(const TouchFrame& frame, double t);
    // Takes the given touches out of the contact in progress.
    void takeOutOfContact(const std::vector<TouchID>& ids);
    // Every landing point of the contact lies in a side band.
    bool isPalmOnly() const;
    // Fills anchors_ with the fingers that barely moved while others swiped.
    void findAnchors(const std::vector<TouchPoint>& points);
    // Parks the anchors and takes them out of the contact.
    void parkAnchors();
    // A finger landed while exactly two touches are active (active_ holds the
    // frame's active touches, the other one among them).
    void noteRestedBeside(TouchID landed, double t);
    // Exactly one finger lifted and exactly one active touch remains.
    void checkTipTap(TouchID lifted, const TouchPoint& remaining, double t, Results& out);

    // --- Holds and drawing capture (GestureRecognizerHolds.cpp) ---
    // Points kept of a contact's single-finger path: far beyond any shape.
    static constexpr std::size_t maxPathPoints = 2000;
    // Room for a few seconds of drawing at the pad's report rate.
    static constexpr std::size_t drawingPointsReserved = 512;
    // The contact-end steps run with inContact_ already false; contact_ still
    // holds the ended contact.
    void beginDrawingAtContactStart();
    // Single-finger path, drawing start, and the drawing's share of the frame;
    // true when the drawing took the frame.
    bool drawingTakesFrame(Point mean);
    // The drawing triggers that start in the middle of a contact.
    void startDrawingFromCorner();
    void startDrawingBesideRestingFinger();
    // Hands out the stroke (if any) and marks the contact as having drawn.
    void finishDrawing();
    void finishDrawingAtContactEnd(double end);
    void directAndCircleAtContactEnd(double end);
    bool holdCanStart() const;
    void startHoldIfDue(double now, Results& out);
    // Takes the drawing trigger's gesture out of out[from...] and arms drawing.
    void applyDrawTrigger(Results& out, std::size_t from);

    std::optional<ContactSummary> endedContact_;
    MotionReading reading_;
    // The contact's storage outlives the contact, so that its lists keep
    // their capacity from one contact to the next.
    Contact contact_;
    bool inContact_ = false;
    std::optional<PendingTap> pendingTap_;
    std::optional<WaitingTipTap> waitingTipTap_;
    std::optional<double> previousContactEnd_;
    std::optional<std::int64_t> previousQuickFingers_;
    std::int64_t contactCount_ = 0;
    std::optional<double> drawArmedUntil_;
    IDMap<Followed> followed_;
    std::optional<double> edgesOnlySince_;
    bool pressHeld_ = false;
    std::optional<double> lastPressed_;
    bool pressureSeen_ = false;
    bool holdBarredUntilLift_ = false;
    std::int64_t countedFingers_ = 0;
    std::set<std::int64_t> parkedTouchIDs_;
    std::optional<Stroke> finishedStroke_;
    std::optional<StrokeOrigin> finishedStrokeOrigin_;
    double finishedStrokeDuration_ = 0;

    // Per-frame scratch, reused so that a frame allocates nothing.
    std::vector<TouchPoint> active_;
    std::vector<TouchPoint> points_;
    std::vector<TouchID> parkedNow_;
    std::vector<TouchID> anchors_;
};

template <> struct EnumNames<GestureRecognizer::StrokeOrigin> {
    static constexpr std::array<std::pair<GestureRecognizer::StrokeOrigin, std::string_view>, 3> table { {
        { GestureRecognizer::StrokeOrigin::capture, "capture" },
        { GestureRecognizer::StrokeOrigin::signal, "signal" },
        { GestureRecognizer::StrokeOrigin::direct, "direct" },
    } };
};

template <> struct EnumNames<GestureRecognizer::HoldPhase> {
    static constexpr std::array<std::pair<GestureRecognizer::HoldPhase, std::string_view>, 4> table { {
        { GestureRecognizer::HoldPhase::open, "open" },
        { GestureRecognizer::HoldPhase::ruledOut, "ruledOut" },
        { GestureRecognizer::HoldPhase::holding, "holding" },
        { GestureRecognizer::HoldPhase::over, "over" },
    } };
};

} // namespace quorlin
