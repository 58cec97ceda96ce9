/*
 * Plays made-up finger frames into an Engine while switching the log's macScreen flag, and checks
 * that a gesture's shortcut is held back when the flag was on as its touch began. Rig sends the
 * frames and moves the clock; the cases then read the posted events from the log and the newest
 * outcome from the engine's history. Log and history last as long as the rig, so key counts add up
 * within a case. Where the flag changes between frames is what most cases turn on. The last case
 * feeds a GestureRecognizer directly and checks the touch numbers its gestures carry.
 */
#include "quorlin/engine/checks/MacScreenCheck.hpp"

#include <memory>
#include <string>
#include <vector>

#include "QuorlinCore/Gestures/ShapeMatcher.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"

namespace quorlin::MacScreenCheck {

namespace {

using Outcome = Engine::Outcome;
using Posted = KeySender::Posted;

// The shift of the whole row of fingers from one frame to the next. A positive dy means up, as
// stepOf shows.
struct Step {
    double dx = 0;
    double dy = 0;
};

// down leaves the switch and shares the final return, so the function also returns a value when no
// case matches.
Step stepOf(SwipeDirection direction)
{
    switch (direction) {
    case SwipeDirection::left:
        return { -3, 0 };
    case SwipeDirection::right:
        return { 3, 0 };
    case SwipeDirection::up:
        return { 0, 3 };
    case SwipeDirection::down:
        break;
    }
    return { 0, -3 };
}

// Fingers get ids from 1 and stand 18 apart: row(3) puts ids 1, 2 and 3 at x 44, 62 and 80, with y
// 60. The ids are the same in every call, so frames in a row read as the same fingers, moved
// together by dx and dy.
std::vector<TouchPoint> row(int fingers, double dx = 0, double dy = 0)
{
    std::vector<TouchPoint> touches;
    for (int k = 0; k < fingers; ++k)
        touches.push_back({ k + 1, 44.0 + 18.0 * k + dx, 60 + dy, false });
    return touches;
}

// The engine rig with a browser in front and this group's gestures: its
// fingers stand 5 mm lower and its frames come every 0.01 s.
class Rig : public EngineRig::Rig {
public:
    explicit Rig(const Settings& settings)
        : EngineRig::Rig(settings, false, { "com.example.browser", "Browser" })
    {
    }

    // Sends one frame and leaves the fingers down. Cases call it apart from move when they need to
    // change the flag, pause or interrupt between landing and moving.
    void place(int fingers)
    {
        frame(row(fingers));
        skip(0.01);
    }
    // Offsets count from where place put the fingers, not from the frame before, so ten steps of 3
    // end 30 away. The loop starts at 1 because place has already sent offset 0; call place first
    // with the same number of fingers.
    void move(int fingers, SwipeDirection direction)
    {
        const Step step = stepOf(direction);
        for (int i = 1; i <= 10; ++i) {
            frame(row(fingers, step.dx * i, step.dy * i));
            skip(0.01);
        }
    }
    // A frame without fingers ends the touch. Until it is sent, further frames belong to the touch
    // under way.
    void lift()
    {
        frame({});
        skip(0.01);
    }
    void swipe(int fingers, SwipeDirection direction)
    {
        place(fingers);
        move(fingers, direction);
        lift();
    }
    // Six still frames make a touch of about 0.06 s. Two calls in a row play a double tap.
    void tap(int fingers)
    {
        for (int i = 0; i < 6; ++i) {
            frame(row(fingers));
            skip(0.01);
        }
        lift();
    }
    void rest(int fingers, double seconds)
    {
        // The tiny amount taken off absorbs rounding in the summed steps of 0.01. A rest of 0.5 s
        // should give 50 frames; a sum that ends just under 0.5 would otherwise let a 51st
        // through.
        const double end = now() + seconds - 0.000000001;
        while (now() < end) {
            frame(row(fingers));
            skip(0.01);
        }
        lift();
    }
    void wait(double seconds)
    {
        skip(seconds);
        // tick lets the engine act on the time that has passed without a new touch frame.
        engine->tick();
    }
    // Five frames of one finger moving right, without a lift.
    void stroke()
    {
        // Id 9 differs from the ids row gives the fingers in these cases. The finger stays down
        // afterwards, so a second stroke goes on with the same touch, and the caller must lift
        // before starting a fresh one.
        for (int x = 80; x <= 84; ++x) {
            frame({ { 9, static_cast<double>(x), 50, false } });
            skip(0.01);
        }
    }
    // Keeps the down state of events that are a modifier key alone, in posting order. A key held
    // once reads {true, false}; a lost release or a second press gives a different list.
    std::vector<bool> flagDowns() const
    {
        std::vector<bool> downs;
        for (const Posted& event : log->posted) {
            if (EngineRig::modifierAlone(event))
                downs.push_back(event.down);
        }
        return downs;
    }
    // The front entry is the newest. With no history the result is empty and equals no Outcome, so
    // a comparison in a case fails instead of reading from an empty list.
    std::optional<Outcome> newest() const
    {
        if (engine->recent().empty())
            return std::nullopt;
        return engine->recent().front().outcome;
    }
    std::string newestText() const
    {
        const auto outcome = newest();
        return outcome ? outcome->debugText() : "none";
    }
};

Assignment keyed(Gesture gesture, std::string_view key, std::vector<Modifier> modifiers)
{
    return EngineRig::sample(std::move(gesture), Shortcut(key, modifiers));
}

// The assignments the cases choose from. leftoption stands without modifiers on a hold, so it
// shows up as a modifier key alone and not as a shortcut. The shape id "tri" must equal the id of
// the Shape that the drawing case puts into its settings.
struct Samples {
    Assignment downW = keyed(Gesture::swipe(3, SwipeDirection::down), "w", { Modifier::command });
    Assignment left = keyed(Gesture::swipe(3, SwipeDirection::left), "[", { Modifier::command });
    Assignment right = keyed(Gesture::swipe(3, SwipeDirection::right), "]", { Modifier::command });
    Assignment upT = keyed(Gesture::swipe(3, SwipeDirection::up), "t", { Modifier::command });
    Assignment doubleR = keyed(Gesture::doubleTap(3), "r", { Modifier::shift, Modifier::command });
    Assignment tapL = keyed(Gesture::tap(3), "l", { Modifier::command });
    Assignment hold = keyed(Gesture::hold(5), "leftoption", {});
    Assignment shape = keyed(Gesture::shape("tri"), "t", { Modifier::shift, Modifier::command });
};

// Builds the outcome expected after a successful send. The assignment's action must hold a
// Shortcut, because the result of get is dereferenced unchecked; every entry of Samples is made
// with one.
Outcome sent(const Assignment& assignment)
{
    return Outcome::sent(*assignment.action.get<Shortcut>());
}

// Walks the three sides with 20 points each, 60 in all. j stops at 19, so no corner appears twice,
// and the path ends one step before its start, at (61, 41.75) against (60, 40).
Stroke trianglePath()
{
    const StrokePoint corners[] = { { 60, 40 }, { 100, 40 }, { 80, 75 } };
    Stroke path;
    for (int side = 0; side < 3; ++side) {
        const StrokePoint a = corners[side];
        const StrokePoint b = corners[(side + 1) % 3];
        for (int j = 0; j < 20; ++j)
            path.push_back({ a.x + (b.x - a.x) * j / 20.0, a.y + (b.y - a.y) * j / 20.0 });
    }
    return path;
}

// Joins the gesture codes for failure messages; an empty list gives "[]".
std::string listed(const std::vector<Gesture>& gestures)
{
    std::string text;
    for (const Gesture& gesture : gestures)
        text += (text.empty() ? "" : ", ") + gesture.code();
    return "[" + text + "]";
}

} // namespace

CheckResults run()
{
    const Samples s;
    CheckList checks;
    using D = SwipeDirection;

    {
        const std::string name = "Mac の画面: Mission Control などが開いている間に始めた 3 本指の下スワイプは、"
                                 "キーを送らない（履歴に理由が残る）。閉じた後の同じスワイプは今までどおり ⌘W を送る";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.downW, s.left, s.right }));
            rig.log->macScreen = true;
            rig.swipe(3, D::down);
            // &= does not short-circuit, so the later steps and checks of a case still run after
            // one has failed.
            passed &= expect(rig.shortcutKeyDowns() == 0 && rig.log->posted.empty(),
                "open: posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.newest() == Outcome::macScreen(), "open: " + rig.newestText());
            rig.log->macScreen = false;
            rig.swipe(3, D::down);
            // The count covers the whole life of the rig. It can be exactly 1 here only if the
            // first swipe added nothing.
            passed
                &= expect(rig.shortcutKeyDowns() == 1, "closed: key-downs " + std::to_string(rig.shortcutKeyDowns()));
            passed &= expect(rig.newest() == sent(s.downW), "closed: " + rig.newestText());
            return passed;
        });
    }
    {
        const std::string name
            = "Mac の画面: 指を置いた時点で開いていれば、見分ける前に Mac が閉じ終えていても送らない";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.downW }));
            rig.log->macScreen = true;
            rig.place(3);
            // The flag goes off after the fingers have landed but before they move. A decision
            // taken when the swipe is recognized would see a closed screen and send ⌘W.
            rig.log->macScreen = false;
            rig.move(3, D::down);
            rig.lift();
            passed &= expect(rig.log->posted.empty(), "posted " + EngineRig::describe(rig.log->posted));
            passed &= expect(rig.newest() == Outcome::macScreen(), rig.newestText());
            return passed;
        });
    }
    {
        const std::string name = "Mac の画面: 開く前に始めたジェスチャーは今までどおり（指を置いた後で Mac "
                                 "の画面が開いても、そのジェスチャーは送る）";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.upT }));
            rig.place(3);
            // The reverse order: the fingers land with the flag off and it goes on before they
            // move, so the swipe must still be sent.
            rig.log->macScreen = true;
            rig.move(3, D::up);
            rig.lift();
            passed &= expect(rig.shortcutKeyDowns() == 1, "key-downs " + std::to_string(rig.shortcutKeyDowns()));
            passed &= expect(rig.newest() == sent(s.upT), rig.newestText());
            return passed;
        });
    }
    {
        const std::string name = "Mac の画面: 開いていなければ、3 本指の左右・下・ダブルタップと 5 "
                                 "本指の「触れている間」は今までどおり効く";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.downW, s.left, s.right, s.doubleR, s.hold }));
            rig.swipe(3, D::left);
            rig.swipe(3, D::right);
            rig.swipe(3, D::down);
            rig.tap(3);
            rig.tap(3);
            // Read before the five-finger rest, so only the shortcuts can be in it: left, right,
            // down and one double tap make 4. The hold is judged by its modifier events instead.
            const int k = rig.shortcutKeyDowns();
            rig.rest(5, 0.5);
            passed &= expect(k == 4, "key-downs " + std::to_string(k));
            passed &= expect(rig.flagDowns() == std::vector<bool> { true, false },
                "modifier events " + EngineRig::describe(rig.log->posted));
            return passed;
        });
    }
    {
        const std::string name
            = "Mac の画面: "
              "開いている間は、ダブルタップも左右のスワイプも送らず、「触れている間」のキーも押さない。"
              "閉じた後に置き直せば押して離す";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.doubleR, s.hold, s.left }));
            rig.log->macScreen = true;
            rig.tap(3);
            rig.tap(3);
            passed &= expect(
                rig.log->posted.empty() && rig.newest() == Outcome::macScreen(), "double tap: " + rig.newestText());
            rig.rest(5, 0.5);
            passed
                &= expect(rig.log->posted.empty() && rig.newest() == Outcome::macScreen(), "hold: " + rig.newestText());
            // One open period covers all three kinds of gesture, and nothing may have been posted
            // up to here. That leaves the log empty, so the press and release checked after
            // closing can come only from the last rest.
            rig.swipe(3, D::left);
            passed &= expect(rig.log->posted.empty(), "swipe: posted " + EngineRig::describe(rig.log->posted));
            rig.log->macScreen = false;
            rig.rest(5, 0.5);
            passed &= expect(rig.flagDowns() == std::vector<bool> { true, false },
                "after closing: " + EngineRig::describe(rig.log->posted));
            return passed;
        });
    }
    {
        const std::string name = "Mac の画面: 後から報告される 1 回のタップは、そのタップを始めた時点の画面で決める"
                                 "（次のタッチの時点ではない）";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.tapL, s.doubleR }));
            rig.log->macScreen = true;
            rig.tap(3);
            // The tap is over but not yet reported, since a double tap is assigned as well. The
            // flag goes off before the next touch, so the expected outcome can come only from the
            // state stored for the tap's own touch.
            rig.log->macScreen = false;
            rig.stroke();
            rig.wait(0.5);
            rig.stroke();
            passed &= expect(rig.log->posted.empty() && rig.newest() == Outcome::macScreen(),
                "tap begun open: " + rig.newestText() + " " + EngineRig::describe(rig.log->posted));
            // Ends the touch of finger 9, which both strokes shared, so that the tap below starts
            // as a new touch.
            rig.lift();
            rig.tap(3);
            // The mirrored order: the tap began closed and the stroke begins open. The tap must be
            // sent although the screen is open when it is reported.
            rig.log->macScreen = true;
            rig.stroke();
            rig.wait(0.5);
            rig.stroke();
            passed &= expect(rig.shortcutKeyDowns() == 1, "key-downs " + std::to_string(rig.shortcutKeyDowns()));
            passed &= expect(rig.newest() == sent(s.tapL), "tap begun closed: " + rig.newestText());
            return passed;
        });
    }
    {
        const std::string name
            = "Mac の画面: "
              "待っていたタップを次のスワイプが押し出したときも、タップは送らず（開いている間に始めた）"
              "、スワイプは送る（閉じた後に始めた）";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.tapL, s.doubleR, s.downW }));
            rig.log->macScreen = true;
            rig.tap(3);
            rig.log->macScreen = false;
            rig.swipe(3, D::down);
            passed &= expect(rig.shortcutKeyDowns() == 1, "key-downs " + std::to_string(rig.shortcutKeyDowns()));
            const auto& recent = rig.engine->recent();
            // The size is tested first because both entries are read by index. The newest entry is
            // the swipe and the one behind it the tap, so the waiting tap was settled before the
            // swipe that pushed it out.
            passed &= expect(
                recent.size() >= 2 && recent[0].outcome == sent(s.downW) && recent[1].outcome == Outcome::macScreen(),
                "newest " + rig.newestText());
            return passed;
        });
    }
    {
        const std::string name = "Mac の画面: ダブルタップは、1 回目か 2 "
                                 "回目のどちらかを開いている間に始めていれば送らない。どちらも閉じた後なら送る";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.doubleR }));
            rig.log->macScreen = true;
            rig.tap(3);
            rig.log->macScreen = false;
            rig.tap(3);
            passed &= expect(
                rig.log->posted.empty() && rig.newest() == Outcome::macScreen(), "first open: " + rig.newestText());
            // The pause keeps the next tap from being paired with the taps before it.
            rig.wait(1);
            rig.tap(3);
            rig.log->macScreen = true;
            rig.tap(3);
            // Two entries for four taps: each pair is reported once as a double tap, even though
            // it is not sent.
            passed &= expect(rig.log->posted.empty() && rig.engine->recent().size() == 2,
                "second open: " + std::to_string(rig.engine->recent().size()) + " entries");
            rig.log->macScreen = false;
            rig.wait(1);
            rig.tap(3);
            rig.tap(3);
            passed &= expect(rig.shortcutKeyDowns() == 1, "key-downs " + std::to_string(rig.shortcutKeyDowns()));
            passed &= expect(rig.newest() == sent(s.doubleR), "both closed: " + rig.newestText());
            return passed;
        });
    }
    {
        const std::string name = "Mac の画面: 描いた形も、描き始めた時点で開いていれば送らない。閉じた後に描けば送る";
        checks.add(name, [&] {
            bool passed = true;
            Settings settings = EngineRig::settingsWith({ s.shape });
            // Drawing starts only after a four-finger tap, so each draw call below needs a tap(4)
            // before it.
            settings.drawing.trigger = DrawTrigger { DrawTrigger::Mode::afterGesture, Gesture::tap(4) };
            Shape triangle { "tri", "Triangle", {} };
            // The sample comes from the same path that is drawn later, so the drawing is compared
            // with its own shape. normalize may give no result, and the shape then stays without a
            // sample.
            if (const auto sample = ShapeMatcher::normalize(trianglePath()))
                triangle.samples.push_back(*sample);
            settings.drawing.shapes = { triangle };
            Rig rig(settings);
            const auto draw = [&rig] {
                for (const StrokePoint& point : trianglePath()) {
                    rig.frame({ { 1, point.x, point.y, false } });
                    rig.skip(0.01);
                }
                rig.lift();
            };
            rig.tap(4);
            // The flag goes on between the four-finger tap and the drawing. The touch that draws
            // therefore decides, not the tap that made drawing possible.
            rig.log->macScreen = true;
            draw();
            passed
                &= expect(rig.log->posted.empty() && rig.newest() == Outcome::macScreen(), "open: " + rig.newestText());
            rig.log->macScreen = false;
            rig.tap(4);
            draw();
            passed &= expect(rig.shortcutKeyDowns() == 1, "key-downs " + std::to_string(rig.shortcutKeyDowns()));
            passed &= expect(rig.newest() == sent(s.shape), "closed: " + rig.newestText());
            return passed;
        });
    }
    {
        const std::string name = "Mac の画面: 見るのはタッチ 1 回につき 1 回だけ（指を置いたとき）";
        checks.add(name, [&] {
            Rig rig(EngineRig::settingsWith({ s.downW }));
            rig.swipe(3, D::down);
            rig.swipe(3, D::down);
            rig.tap(3);
            // Two swipes of 12 frames and a tap of 7 make 31 frames, counting the empty ones.
            // Three looks therefore mean one for each touch; a look for each frame would give a
            // far higher number.
            return expect(rig.log->macScreenLooks == 3, "asked " + std::to_string(rig.log->macScreenLooks) + " times");
        });
    }
    {
        const std::string name
            = "Mac の画面: "
              "一時停止中は見ない（送らないので）。指を置いたまま再開したら、その時点で見て、開いていれ"
              "ば送らない";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.downW }));
            rig.log->macScreen = true;
            rig.engine->setPaused(true);
            rig.swipe(3, D::down);
            passed &= expect(
                rig.log->macScreenLooks == 0, "asked while paused " + std::to_string(rig.log->macScreenLooks));
            passed
                &= expect(rig.log->posted.empty() && rig.newest() == Outcome::paused(), "paused: " + rig.newestText());
            // These fingers land while the engine is still paused, so no look has been made for
            // them yet. Resuming in the middle of the touch has to bring the one look that the
            // check below expects.
            rig.place(3);
            rig.engine->setPaused(false);
            rig.move(3, D::down);
            rig.lift();
            passed &= expect(rig.log->macScreenLooks == 1, "asked " + std::to_string(rig.log->macScreenLooks));
            passed &= expect(
                rig.log->posted.empty() && rig.newest() == Outcome::macScreen(), "resumed: " + rig.newestText());
            return passed;
        });
    }
    {
        const std::string name
            = "Mac の画面: "
              "タッチの知らせが途切れた後は、続いているタッチを見直す（その間に開いていれば送らず、閉じ"
              "ていれば送る）";
        checks.add(name, [&] {
            bool passed = true;
            Rig rig(EngineRig::settingsWith({ s.downW }));
            rig.place(3);
            // The interruption comes between landing and moving, so the touch has already been
            // looked at once, with the flag off. Holding the swipe back takes a second look at the
            // frames that follow.
            rig.engine->handle(TouchSource::Event::makeInterrupted());
            rig.log->macScreen = true;
            rig.move(3, D::down);
            rig.lift();
            passed &= expect(
                rig.log->posted.empty() && rig.newest() == Outcome::macScreen(), "part 1: " + rig.newestText());
            rig.place(3);
            rig.engine->handle(TouchSource::Event::makeInterrupted());
            rig.log->macScreen = false;
            rig.move(3, D::down);
            rig.lift();
            // An interruption with no finger down, followed by an empty frame, must not cause a
            // look. The total stays at 4: one at each of the two landings and one after each
            // interruption within a touch.
            rig.engine->handle(TouchSource::Event::makeInterrupted());
            rig.lift();
            passed &= expect(rig.shortcutKeyDowns() == 1, "key-downs " + std::to_string(rig.shortcutKeyDowns()));
            passed &= expect(rig.newest() == sent(s.downW), "part 2: " + rig.newestText());
            passed &= expect(rig.log->macScreenLooks == 4, "asked " + std::to_string(rig.log->macScreenLooks));
            return passed;
        });
    }
    {
        const std::string name = "Mac の画面: 割り当ての無いジェスチャーは、今までどおりの理由を出す";
        checks.add(name, [&] {
            Rig rig(EngineRig::settingsWith({ s.left }));
            rig.log->macScreen = true;
            rig.swipe(3, D::down);
            // The swipe has no assignment, and that reason must win over the open screen in the
            // history. Otherwise the entry would suggest that a shortcut had been held back.
            return expect((rig.log->posted.empty() && rig.newest() == Outcome::noAssignment()), rig.newestText());
        });
    }
    {
        const std::string name = "見分け: ジェスチャーは出どころのタッチの番号を持つ（遅れて報告されるタップは"
                                 "自分のタッチ・ダブルタップは 2 回とも・スワイプは今のタッチ）";
        checks.add(name, [&] {
            bool passed = true;
            // One recognizer serves all three parts, so its touch numbers run on from 1 to 5.
            // Clearing found drops only the collected gestures, not the numbering.
            GestureRecognizer recognizer { RecognizerConfig() };
            double t = 10;
            std::vector<RecognizedGesture> found;
            const auto add = [&found](const std::vector<RecognizedGesture>& more) {
                found.insert(found.end(), more.begin(), more.end());
            };
            // Plays the same touch as Rig::tap, six still frames and an empty one, but collects
            // what each feed returns, since a gesture may be reported by any of them.
            const auto tapInto = [&](int fingers) {
                for (int i = 0; i < 6; ++i) {
                    add(recognizer.feed({ t, row(fingers) }));
                    t += 0.01;
                }
                add(recognizer.feed({ t, {} }));
                t += 0.01;
            };
            const auto gestures = [&found] {
                std::vector<Gesture> list;
                for (const RecognizedGesture& recognized : found)
                    list.push_back(recognized.gesture);
                return list;
            };

            tapInto(3);
            // The finger moves for 80 frames, 0.8 s, from x 60 to 99.5, long enough for the
            // waiting tap to be reported during this second touch. The tap must still carry number
            // 1, while contactCount is already 2.
            for (int k = 0; k < 80; ++k) {
                add(recognizer.feed({ t, { { 9, 60 + 0.5 * k, 50, false } } }));
                t += 0.01;
            }
            passed &= expect(gestures() == std::vector { Gesture::tap(3) }, "part 1 " + listed(gestures()));
            passed &= expect(!found.empty() && found.front().contact == 1
                    && found.front().contacts() == std::vector<std::int64_t> { 1 },
                "part 1 contacts");
            passed
                &= expect(recognizer.contactCount() == 2, "contact count " + std::to_string(recognizer.contactCount()));
            add(recognizer.feed({ t, {} }));
            t += 0.01;

            found.clear();
            tapInto(3);
            tapInto(3);
            passed &= expect(gestures() == std::vector { Gesture::doubleTap(3) }, "part 2 " + listed(gestures()));
            // A double tap belongs to two touches: contact gives the later one, 4, and contacts()
            // gives both in order. This is what lets either tap hold the shortcut back.
            passed &= expect(!found.empty() && found.front().contact == 4
                    && found.front().contacts() == std::vector<std::int64_t> { 3, 4 },
                "part 2 contacts");

            found.clear();
            // The fifth touch. A swipe carries only the number of the touch it was made with, so
            // contacts() holds just 5.
            add(recognizer.feed({ t, row(3) }));
            t += 0.01;
            for (int i = 1; i <= 10; ++i) {
                add(recognizer.feed({ t, row(3, 0, -3.0 * i) }));
                t += 0.01;
            }
            add(recognizer.feed({ t, {} }));
            passed &= expect(
                gestures() == std::vector { Gesture::swipe(3, SwipeDirection::down) }, "part 3 " + listed(gestures()));
            passed &= expect(
                !found.empty() && found.front().contacts() == std::vector<std::int64_t> { 5 }, "part 3 contacts");
            return passed;
        });
    }
    return checks.take();
}

} // namespace quorlin::MacScreenCheck
