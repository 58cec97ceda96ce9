// Every number and switch of the gesture recognizer, with its default. A plain
// value: nothing here is checked or clamped, whatever the builder puts in is
// used as it stands. The recognizer's owner may replace it at any time; the
// next frame or tick uses the new values while the contact in progress is kept.
//
// Units: durations in seconds, lengths in millimetres on the pad (origin at
// its lower-left corner, x to the right, y upwards), angles in degrees.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "QuorlinCore/Gestures/Shape.hpp"

namespace quorlin {

class JSONValue;
struct JSONField;

struct RecognizerConfig {
    // Seconds. Longest contact that still counts as a tap; longest stay of a
    // tip tap's tapping finger; the pending-tap guard; a hold starts no
    // earlier than this after the finger count settled; palm parking waits at
    // least this plus 0.1 s.
    double tapMaxDuration = 0.3;
    // Millimetres. Largest movement of any finger from its landing point for
    // a tap, for both fingers of a tip tap and for the pending-tap guard; in
    // the drawing triggers the most the resting finger may move and the least
    // the drawing finger must move.
    double tapMaxMovementMM = 6;
    // Seconds from the end of a tap to the start of the next contact for the
    // two to form a double tap; a waiting tap is given up this long after it ended.
    double doubleTapInterval = 0.4;
    // Millimetres the fingers' mean point must travel along the main axis for
    // a swipe, and inwards for an edge swipe; also the unit of the swipe score.
    double swipeMinDistanceMM = 15;
    // Ratio: main-axis travel at least this times the cross-axis travel
    // (swipe), inward travel at least this times the sideways travel (edge swipe).
    double swipeAxisRatio = 1.5;
    // Fingers: fewest for a tap or double tap.
    std::int64_t minTapFingers = 2;
    // Fingers: fewest for a swipe, pinch or rotation (edge swipes are exempt).
    std::int64_t minSwipeFingers = 2;
    // Finger counts whose taps wait for a possible second tap. None: every
    // count waits; a set: taps of other counts are reported at once.
    std::optional<std::set<std::int64_t>> waitForDoubleTapFingers;
    // Millimetres of change in the fingers' mean distance from their mean
    // point that scores 1 for a pinch.
    double pinchMinMM = 10;
    // Degrees of turn that score 1 for a rotation.
    double rotateMinDegrees = 25;
    // Millimetres: least arc (mean distance from the mean point times the turn
    // in radians) for a rotation to be considered at all.
    double rotateMinArcMM = 8;
    // Ratio: a motion wins only when its score is at least this times each
    // competing score.
    double motionLead = 1.3;
    // Millimetres: a finger landing within this of an edge marks the contact
    // as starting at that edge.
    double edgeWidthMM = 6;
    // Millimetres: side of the square corner zones of corner taps and of the
    // corner-start drawing trigger.
    double cornerSizeMM = 15;
    // Seconds the resting finger must have been down, and still, before the
    // tapping finger lands; also the least time between the landings of the
    // resting and the drawing finger for the resting-finger drawing trigger.
    double tipTapRestTime = 0.2;
    // Millimetres: width of the pad.
    double padWidthMM = 160;
    // Millimetres: height of the pad.
    double padHeightMM = 114;
    // Which optional kinds are on, by the names "edgeSwipe", "pinch", "rotate",
    // "cornerTap" and "tipTap". None: all are on; a set turns off every
    // optional kind not in it. Taps, double taps, swipes, holds and shapes are
    // not optional.
    std::optional<std::set<std::string>> extraKinds;
    // What starts the capture of a drawn shape.
    DrawTrigger drawTrigger;
    // Seconds drawing stays armed after the trigger gesture or a traced circle.
    double drawArmSeconds = 2;
    // Millimetres: width of the edge bands of palm parking, palm-only
    // contacts, the tip-tap landing rule, the resting-finger drawing rule and
    // the edge-landed swipe guard. -1 (with anchorCheckMM +infinity) switches
    // every palm rule off.
    double palmEdgeMM = 10;
    // Seconds a still touch in an edge band waits before it is parked (at
    // least tapMaxDuration + 0.1 s). +infinity switches parking off.
    double palmParkSeconds = 0.5;
    // Millimetres: a touch that moves more than this from where it last
    // settled counts as moved and settles anew; also the floor of the anchor threshold.
    double palmStillMM = 3;
    // Seconds of settling required of the resting finger, instead of
    // tipTapRestTime, when it had moved before.
    double tipTapSettleSeconds = 0.6;
    // Seconds: the tapping finger must land at least this long after the last click press.
    double tipTapAfterPressSeconds = 0.3;
    // Seconds a recognised tip tap waits for a click press that cancels it.
    double tipTapConfirmSeconds = 0.015;
    // Millimetres: during a swipe, once the most-moved finger has moved this
    // far, fingers that barely moved are taken for resting anchors.
    // +infinity switches the still-finger rule off.
    double anchorCheckMM = 12;
    // Share: an anchor moved at most this share of the largest movement (but
    // never less than palmStillMM counts).
    double anchorShare = 0.25;
    // Finger counts that may become holds; empty means no holds.
    std::set<std::int64_t> holdFingers;
    // Seconds after the finger count settled before a hold starts (never less
    // than tapMaxDuration).
    double holdDelaySeconds = 0.3;
    // Millimetres each finger of a hold must stay within of where it was when
    // the count settled.
    double holdStillMM = 5;

    // One object keyed by the field names, in declared order;
    // waitForDoubleTapFingers and extraKinds are left out when none. Throws
    // std::invalid_argument for a number that is not finite, which JSON
    // cannot hold.
    JSONValue toJSON() const;
    // Every key is required except waitForDoubleTapFingers and extraKinds
    // (missing: none). A missing key or a value of the wrong type fails the
    // whole read; values are not range-checked; other keys are not read.
    static RecognizerConfig fromJSON(const JSONField& field);
    static RecognizerConfig fromJSON(const JSONValue& document);

    // Field by field in declared order: plain equality for numbers (a NaN
    // never equals), sets as sets, none only equals none.
    friend bool operator==(const RecognizerConfig&, const RecognizerConfig&) = default;
};

} // namespace quorlin
