/*
 * Checks the plain values that gestures and touches are made of, mostly by sending them through
 * their written form and back. Gestures go through their codes, while recordings and recognizer
 * settings go through JSON. Refusals are judged by the path and wording of the JSONDecodeError, so
 * those words are part of what is fixed here. Each case builds its own data and shares no state
 * with the others; the helpers above them only make a sample recording, read one back or catch its
 * error.
 */
#include "QuorlinCore/Checks/ValueChecks.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "QuorlinCore/Gestures/TouchRecording.hpp"

namespace quorlin {

namespace {

// A recording with every optional part present, with numbers that only read
// back equal when they are written in full (fractions, a large touch number, a
// negative coordinate) and a note that is not ASCII.
TouchRecording fullRecording()
{
    // The large touch number is 2^53 + 1, which a double cannot hold: passing through one would
    // turn 9007199254740993 into 9007199254740992. The line break and the quotation marks in the
    // note have to be escaped to survive in JSON. The last frame has no touches, so an empty list
    // is covered too.
    return TouchRecording(130.5, 81.25, std::string("右の親指を置いたまま\n\"引用\""),
        std::vector<std::string> { "tipTap-left", "tap3" },
        {
            TouchFrame { 0.1, { TouchPoint { 1, 12.345678901234, 0.1, false }, TouchPoint { 7, 40, 3.3, true } } },
            TouchFrame { 1234.000001, { TouchPoint { 9007199254740993, -0.5, 80.999, false } } },
            TouchFrame { 1234.5, {} },
        },
        std::vector<TouchPress> { TouchPress { 0.2, 1 }, TouchPress { 0.25, 2 }, TouchPress { 0.3, 0 } });
}

bool readsBack(const TouchRecording& recording)
{
    // Goes through serialized text and not just the tree, so the writer and the parser are both
    // part of the comparison.
    const std::string text = recording.toJSON().serialized();
    return TouchRecording::fromJSON(JSONValue::parse(text)) == recording;
}

// The error of reading `document`, or none when it reads.
std::optional<JSONDecodeError> readError(std::string_view document)
{
    // Only JSONDecodeError is turned into a result; an exception of another type leaves this
    // function.
    try {
        (void)TouchRecording::fromJSON(JSONValue::parse(document));
    } catch (const JSONDecodeError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

CheckResults SelfTest::valueChecks()
{
    CheckList list;

    list.add("身振りの記号: 割り当てられる 57 の身振りは、どれも記号から同じ身振りに戻り、記号は重ならない", [] {
        const auto& all = Gesture::all();
        // A set drops repeats, so finding as many codes in it as there are gestures proves that no
        // two share a code.
        std::set<std::string> codes;
        for (const auto& gesture : eachRow(all)) {
            const auto read = Gesture::fromCode(gesture.code());
            // Shapes are kept out of the list: their codes carry a free id, so they could not be
            // listed in full.
            if (!read || !(*read == gesture) || gesture.kind() == Gesture::Kind::shape)
                return false;
            codes.insert(gesture.code());
        }
        // The first, the seventeenth and the last code pin the order as well as the number. A new
        // gesture shifts these anchors and both counts of 57.
        return all.size() == 57 && codes.size() == 57 && all.front().code() == "swipe2-left" && all[16].code() == "tap2"
            && all.back().code() == "hold5";
    });

    list.add("身振りの記号: "
             "本数が種類の範囲を外れた記号、大文字、空白、言葉の欠けや余り、「hold」「hold2」「hold6」「hold5-"
             "up」は読まない",
        [] {
            // Near misses, each close to a code that does read: a finger count just outside its
            // kind's range, wrong case, stray spaces, a missing or extra word, a count where none
            // belongs, or none where one is needed. The run of twenty nines is larger than any
            // 64-bit integer, so it must be refused as overflow and not wrap into range. The last
            // entry ends in a line break, which must not be trimmed away.
            const std::vector<std::string_view> refused { "", "hold", "hold2", "hold6", "hold5-up", "hold5-", "tap1",
                "tap6", "doubleTap1", "swipe1-left", "swipe6-up", "pinch6-open", "rotate1-right", "edge0-left",
                "edge3-left", "Tap3", "TAP3", "Swipe3-left", "swipe3-Left", "corner-TopLeft", "tap 3", " tap3", "tap3 ",
                "swipe3 -left", "swipe3- left", "swipe3", "swipe3-", "swipe3-left-x", "tap3-", "tap3-x", "tap-3",
                "tap++3", "tap3.0", "tap99999999999999999999", "corner-", "corner-middle", "corner1-topLeft", "corner",
                "tipTap2-left", "tipTap-up", "tipTap", "pinch2-in", "rotate2-clockwise", "edgeSwipe1-left",
                "cornerTap-topLeft", "shape-", "shape-a b", "shape-a_b", "shape-é", "shape3", "tap3\n" };
            for (const auto code : eachRow(refused)) {
                if (Gesture::fromCode(code))
                    return false;
            }
            return true;
        });

    list.add("身振りの記号: 先頭の 0 や + は読んで書き直し、形の id は英数字とハイフンの 40 文字まで読む", [] {
        const std::string forty(40, 'a');
        // Everything after "shape-" is the id, even where it looks like something else: "shape---"
        // has the id "--", and "shape-tap3" is a shape and not a tap.
        const std::vector<std::pair<std::string, Gesture>> accepted {
            { "tap03", Gesture::tap(3) },
            { "tap+3", Gesture::tap(3) },
            { "hold5", Gesture::hold(5) },
            { "doubleTap2", Gesture::doubleTap(2) },
            { "edge2-right", Gesture::edgeSwipe(2, PadEdge::right) },
            { "corner-bottomRight", Gesture::cornerTap(PadCorner::bottomRight) },
            { "tipTap-left", Gesture::tipTap(TipSide::left) },
            { "rotate5-left", Gesture::rotate(5, RotateDirection::left) },
            { "shape-" + forty, Gesture::shape(forty) },
            { "shape---", Gesture::shape("--") },
            { "shape-0123", Gesture::shape("0123") },
            { "shape-tap3", Gesture::shape("tap3") },
        };
        for (const auto& [code, gesture] : eachRow(accepted)) {
            const auto read = Gesture::fromCode(code);
            if (!read || !(*read == gesture))
                return false;
        }
        // Reading is looser than writing: "tap03" is accepted but written back as "tap3", so a
        // code may change its text once on a round trip. The dereference relies on the loop above
        // having read "tap03" already. One character more than forty is refused, not cut off.
        return Gesture::fromCode("tap03")->code() == "tap3" && !Gesture::fromCode("shape-" + forty + "a");
    });

    list.add("身振り: 作るときは本数を種類の範囲に収め、知らない言葉はその種類の最初の言葉にする", [] {
        using Kind = Gesture::Kind;
        // Unlike fromCode, which refuses, make always yields a gesture here. Nine taps become 5, a
        // hold of 2 becomes 3, and edge swipes of 0 and 4 become 1 and 2. The unknown "sideways"
        // falls back to left, and a missing rotate word to right. A shape ignores its finger count
        // and, without a word, gets an empty id. The last line makes sure that kind counts in
        // equality even when the fingers agree.
        return Gesture::make(Kind::tap, 9, std::nullopt) == Gesture::tap(5)
            && Gesture::make(Kind::hold, 2, std::nullopt) == Gesture::hold(3)
            && Gesture::make(Kind::edgeSwipe, 0, "top") == Gesture::edgeSwipe(1, PadEdge::top)
            && Gesture::make(Kind::edgeSwipe, 4, "bottom") == Gesture::edgeSwipe(2, PadEdge::bottom)
            && Gesture::make(Kind::swipe, 3, "sideways") == Gesture::swipe(3, SwipeDirection::left)
            && Gesture::make(Kind::rotate, 2, std::nullopt) == Gesture::rotate(2, RotateDirection::right)
            && Gesture::make(Kind::shape, 4, std::nullopt) == Gesture::shape("")
            && Gesture::cornerTap(PadCorner::bottomLeft).fingers() == 1
            && Gesture::tipTap(TipSide::right).fingers() == 2 && !Gesture::hold(4).variant()
            && Gesture::shape("s1").variant() == std::optional<std::string>("s1")
            && !(Gesture::tap(3) == Gesture::doubleTap(3));
    });

    list.add("身振りの JSON: 記号の文字列で書き、知らない記号は「unknown gesture」とその記号を挙げて読まない", [] {
        if (Gesture::swipe(3, SwipeDirection::up).toJSON() != JSONValue::string("swipe3-up"))
            return false;
        // One document serves both refusals: a text that is no known code, since taps stop at 5,
        // and a member that is not a text at all.
        const JSONValue document = JSONValue::parse(R"({"gesture":"tap9","other":3})");
        const JSONField top = root(document);
        bool unknownRefused = false;
        try {
            (void)Gesture::fromJSON(top.member("gesture"));
        } catch (const JSONDecodeError& error) {
            unknownRefused = error.path == "gesture" && error.problem == "unknown gesture \"tap9\"";
        }
        bool numberRefused = false;
        try {
            (void)Gesture::fromJSON(top.member("other"));
        } catch (const JSONDecodeError& error) {
            // Only the path is compared here, so the wording for a wrong type may change without
            // breaking this case.
            numberRefused = error.path == "other";
        }
        return unknownRefused && numberRefused;
    });

    list.add("触れた記録: 書いた記録を読み戻すと同じ記録になる（押し込みあり・なし）", [] {
        const TouchRecording full = fullRecording();
        // Copied from the full recording, so the two differ in nothing but the three optional
        // parts.
        TouchRecording bare = full;
        bare.note.reset();
        bare.expect.reset();
        bare.presses.reset();
        const JSONValue bareTree = bare.toJSON();
        // An absent part must leave no member behind, not even a null one.
        const bool bareLeavesOut
            = !bareTree.member("note") && !bareTree.member("expect") && !bareTree.member("presses");
        const JSONValue fullTree = full.toJSON();
        // The version has to be written as "1", without a fraction. The format and version were
        // never passed to the constructor, so this also pins the values it fills in.
        const bool madeByProgram = full.format == "quorlin.touches" && full.version == 1
            && fullTree.member("widthMM")->numberText() != nullptr && *fullTree.member("version")->numberText() == "1";
        // Present but empty is not absent: an empty "expect" still asks that nothing be recognised.
        TouchRecording emptyLists = bare;
        emptyLists.expect = std::vector<std::string> {};
        emptyLists.presses = std::vector<TouchPress> {};
        // The two inequalities guard the round trips: if equality overlooked the optional parts,
        // every readsBack could pass while they were being lost.
        return readsBack(full) && readsBack(bare) && readsBack(emptyLists) && bareLeavesOut && madeByProgram
            && !(full == bare) && !(emptyLists == bare);
    });

    list.add("触れた記録: 最小の記録を読み、よその format や version 2 もそのまま読む", [] {
        // A null note and null presses count as absent, just like the expect that is not there,
        // and a member nobody knows is passed over.
        const auto minimal = TouchRecording::fromJSON(JSONValue::parse(
            R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":[{"t":0,"touches":[]}],"note":null,"presses":null,"unknown":[1]})"));
        // The reader does not judge format or version, so code that accepts only its own
        // recordings has to compare those fields after reading. A number with an exponent is an
        // ordinary width: 1.5e2 reads as 150. A height of 0 is let through as well.
        const auto foreign = TouchRecording::fromJSON(
            JSONValue::parse(R"({"format":"other","version":2,"widthMM":1.5e2,"heightMM":0,"frames":[]})"));
        return minimal.frames == std::vector<TouchFrame> { TouchFrame { 0, {} } } && !minimal.note && !minimal.expect
            && !minimal.presses && minimal.widthMM == 160 && foreign.format == "other" && foreign.version == 2
            && foreign.widthMM == 150;
    });

    list.add("触れた記録: 壊れた記録は、読めない名前とその型を挙げて読まない", [] {
        // Each case: the document, the member path the message must name, and
        // a word of what was expected there.
        struct Broken {
            std::string_view document;
            // Exact, with list indexes counted from 0; empty when the document itself is at fault.
            std::string_view path;
            // Searched for anywhere in the problem, so the rest of the sentence is free to change.
            std::string_view expected;
        };
        // Apart from the last, each document breaks one thing only, because reading stops at the
        // first error and a second fault could be the one reported. Both ways of failing appear: a
        // member that is missing and a member of the wrong type. An optional part that is present
        // is held to its type as strictly as a required one.
        const std::vector<Broken> cases {
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":[{"t":0,"touches":[{"id":1,"x":2,"y":3}]}]})",
                "frames[0].touches[0].resting", "true or false" },
            { R"({"format":"quorlin.touches","version":1.5,"widthMM":160,"heightMM":114,"frames":[]})", "version",
                "whole number" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":[{"t":0,"touches":[{"id":"1","x":2,"y":3,"resting":false}]}]})",
                "frames[0].touches[0].id", "whole number" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":[{"t":0}]})",
                "frames[0].touches", "list" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114})", "frames", "list" },
            { R"({"version":1,"widthMM":160,"heightMM":114,"frames":[]})", "format", "text" },
            { R"({"format":7,"version":1,"widthMM":160,"heightMM":114,"frames":[]})", "format", "text" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":"wide","heightMM":114,"frames":[]})", "widthMM",
                "number" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":{}})", "frames",
                "list" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":[],"note":5})", "note",
                "text" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":[],"expect":["tap3",3]})",
                "expect[1]", "text" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":[],"presses":[{"t":0,"stage":true}]})",
                "presses[0].stage", "whole number" },
            { R"({"format":"quorlin.touches","version":1,"widthMM":160,"heightMM":114,"frames":[{"t":0,"touches":[{"id":1,"x":2,"y":3,"resting":"no"}]}]})",
                "frames[0].touches[0].resting", "true or false" },
            { R"([1,2])", "", "object" },
        };
        for (const auto& broken : eachRow(cases)) {
            // A document that reads without an error fails the case too, which is why the missing
            // error is tested before it is used.
            const auto error = readError(broken.document);
            if (!error || error->path != broken.path || error->problem.find(broken.expected) == std::string::npos)
                return false;
            const std::string message = error->what();
            // The full message must start with the path and a colon, as in "expect[1]: ". The case
            // with an empty path is left out because its message has no such prefix.
            if (!broken.path.empty() && message.rfind(std::string(broken.path) + ": ", 0) != 0)
                return false;
        }
        return true;
    });

    list.add("認識の設定: 既定値は表のとおりで、その表の JSON を読むと既定の設定になる", [] {
        // The defaults, written out independently of the type.
        const JSONValue table = JSONValue::parse(R"({
            "tapMaxDuration": 0.3, "tapMaxMovementMM": 6, "doubleTapInterval": 0.4,
            "swipeMinDistanceMM": 15, "swipeAxisRatio": 1.5, "minTapFingers": 2, "minSwipeFingers": 2,
            "pinchMinMM": 10, "rotateMinDegrees": 25, "rotateMinArcMM": 8, "motionLead": 1.3,
            "edgeWidthMM": 6, "cornerSizeMM": 15, "tipTapRestTime": 0.2, "padWidthMM": 160,
            "padHeightMM": 114, "drawTrigger": {"mode": "off"}, "drawArmSeconds": 2, "palmEdgeMM": 10,
            "palmParkSeconds": 0.5, "palmStillMM": 3, "tipTapSettleSeconds": 0.6,
            "tipTapAfterPressSeconds": 0.3, "tipTapConfirmSeconds": 0.015, "anchorCheckMM": 12,
            "anchorShare": 0.25, "holdFingers": [], "holdDelaySeconds": 0.3, "holdStillMM": 5})");
        const RecognizerConfig defaults;
        // Compared in both directions, so a default changed in the type alone shows up whether it
        // is read or written. The 29 members are the required ones; the two optional settings are
        // absent from the table and must stay unset. A new required setting needs a line in the
        // table and a higher count.
        return table.members()->size() == 29 && RecognizerConfig::fromJSON(table) == defaults
            && defaults.toJSON() == table && !defaults.waitForDoubleTapFingers && !defaults.extraKinds
            && defaults.drawTrigger == DrawTrigger::off() && defaults.holdFingers.empty();
    });

    list.add("認識の設定: 書いて読み戻すと同じになり、任意の 2 つ以外の名前が欠けると読まない", [] {
        RecognizerConfig config;
        // Set but empty, which is different from not set: it must be written as an empty list and
        // come back as one.
        config.waitForDoubleTapFingers = std::set<std::int64_t> {};
        config.extraKinds = std::set<std::string> { "pinch", "tipTap" };
        config.holdFingers = { 5, 3 };
        config.drawTrigger = DrawTrigger { DrawTrigger::Mode::afterGesture, Gesture::tap(4) };
        config.padWidthMM = 130.25;
        const JSONValue written = config.toJSON();
        if (!(RecognizerConfig::fromJSON(JSONValue::parse(written.serialized())) == config))
            return false;
        if (written.member("waitForDoubleTapFingers")->items()->size() != 0)
            return false;
        // A copy, so taking a member out does not alter the tree that was written.
        JSONValue::Object members = *written.members();
        members.erase("holdFingers");
        bool missingRefused = false;
        try {
            (void)RecognizerConfig::fromJSON(JSONValue::object(members));
        } catch (const JSONDecodeError& error) {
            // The error must name the very member that was taken out, not just report some
            // failure.
            missingRefused = error.path == "holdFingers";
        }
        members = *RecognizerConfig().toJSON().members();
        members.erase("extraKinds");
        const RecognizerConfig withoutExtra = RecognizerConfig::fromJSON(JSONValue::object(members));
        RecognizerConfig refilled;
        refilled.holdFingers = { 3, 5 };
        // The two configurations list the hold fingers as 3, 5 and 5, 3 and must still be equal,
        // so order does not matter there. The lambda is called on the spot to build the second
        // one.
        return missingRefused && !withoutExtra.extraKinds && refilled == [] {
            RecognizerConfig other;
            other.holdFingers = { 5, 3 };
            return other;
        }();
    });

    list.add("触れた番号: 1 から順に渡し、使っている番号を飛ばし、99 のあとは 1 に戻る", [] {
        TouchNumbers fresh;
        // Each take moves the counter, so the order of the terms matters; && runs them from left
        // to right and reads next after all three.
        const bool counts = fresh.take({}) == 1 && fresh.take({}) == 2 && fresh.take({}) == 3 && fresh.next == 4;

        TouchNumbers skipping;
        skipping.next = 5;
        // With 5 and 6 in use, the counter at 5 steps over both, hands out 7 and stands at 8.
        const bool skips = skipping.take({ 5, 6 }) == 7 && skipping.next == 8;

        TouchNumbers wrapping;
        wrapping.next = 99;
        // The counter itself wraps as soon as 99 is given, so next already reads 1 before the
        // following take.
        const bool wraps = wrapping.take({}) == 99 && wrapping.next == 1 && wrapping.take({}) == 1;

        TouchNumbers pastTheEnd;
        pastTheEnd.next = 98;
        // The skipping has to carry on across the wrap: 98 and 99 are taken, then 1 is taken too,
        // so 2 is given.
        const bool skipsOverTheEnd = pastTheEnd.take({ 98, 99, 1 }) == 2 && pastTheEnd.next == 3;

        std::vector<std::int64_t> everyNumber;
        for (std::int64_t n = 1; n <= 99; ++n)
            everyNumber.push_back(n);
        TouchNumbers full;
        full.next = 42;
        // With all 99 numbers in use there is nothing free to find. The search must still end,
        // handing out the counter's own 42 although it is in use and moving on to 43.
        const bool givesUp = full.take(everyNumber) == 42 && full.next == 43;

        // A freed number is not reused before the counter comes round to it.
        TouchNumbers roundRobin;
        // Hands out 1 to 98 with nothing marked as in use. The next must be 99 and not the
        // long-free 1, which comes only after the wrap.
        for (int i = 0; i < 98; ++i)
            roundRobin.take({});
        const bool notReused = roundRobin.take({}) == 99 && roundRobin.take({}) == 1;

        return counts && skips && wraps && skipsOverTheEnd && givesUp && notReused;
    });

    list.add("触れた値: 休んでいる指は数えず、番号が 2 つの接触を結ぶ", [] {
        const TouchFrame resting { 1, { TouchPoint { 1, 10, 10, true }, TouchPoint { 2, 20, 20, true } } };
        // The resting finger comes first, so the check shows that it is left out while the other
        // two keep their order.
        const TouchFrame mixed { 1,
            { TouchPoint { 3, 1, 1, true }, TouchPoint { 1, 2, 2, false }, TouchPoint { 2, 3, 3, false } } };
        const auto active = mixed.activeTouches();
        const RecognizedGesture single(Gesture::tap(3), 1.5, 4);
        // The last two arguments are the contact that completed the gesture and the one it began
        // with: 6 and 5 give the contacts 5, 6. When the last is left out, as above, the gesture
        // has the single contact 4.
        const RecognizedGesture spanning(Gesture::doubleTap(3), 2.5, 6, 5);
        return resting.activeTouches().empty() && TouchFrame {}.activeTouches().empty() && active.size() == 2
            && active[0].id == 1 && active[1].id == 2 && single.contacts() == std::vector<std::int64_t> { 4 }
        && single.firstContact == 4 && spanning.contacts() == std::vector<std::int64_t> { 5, 6 };
    });

    list.add("描いた点: 小数 3 桁に丸めて書き、大きすぎる座標は「point is not finite」で読まない", [] {
        const JSONValue written = StrokePoint { 1.23456, -2.3456 }.toJSON();
        // 1.23456 becomes 1.235 and -2.3456 becomes -2.346.
        const bool rounded = written == JSONValue::parse("[1.235, -2.346]");
        // 1e400 is beyond the largest double and 1e-400 below the smallest. Only the first may be
        // refused; the second has to read as 0, though JSONField::number would reject both. The
        // extra "x" after the two coordinates is ignored.
        const JSONValue document = JSONValue::parse(R"({"huge":[1e400,0],"tiny":[1e-400,2,"x"],"short":[1]})");
        const JSONField top = root(document);
        bool hugeRefused = false;
        try {
            (void)StrokePoint::fromJSON(top.member("huge"));
        } catch (const JSONDecodeError& error) {
            hugeRefused = error.path == "huge" && error.problem == "point is not finite";
        }
        const StrokePoint tiny = StrokePoint::fromJSON(top.member("tiny"));
        bool shortRefused = false;
        try {
            (void)StrokePoint::fromJSON(top.member("short"));
        } catch (const JSONDecodeError& error) {
            // A missing second coordinate is named by the index it would have had.
            shortRefused = error.path == "short[1]";
        }
        return rounded && hugeRefused && tiny == StrokePoint { 0, 2 } && shortRefused;
    });

    return list.take();
}

} // namespace quorlin
