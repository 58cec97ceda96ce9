/*
 * Checks how the program deals with gestures that the desktop already uses. The card cases turn a
 * made-up reading of GNOME, KDE Plasma or Xfce into overlaps and compare their names, choices,
 * places and Open buttons. The engine cases feed such readings to a real engine through pretend
 * system preferences and look at its first assignments, its settings file, its change signal and
 * its way into the touchpad settings. The wording functions depend on one shared reading, so a
 * case has to put its reading in use before it asks for words, and it must be forgotten
 * afterwards.
 */
#include "quorlin/app/checks/DesktopOverlapCheck.hpp"

#include <QPushButton>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/app/ProgramPageServices.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/DesktopGestures.hpp"
#include "quorlin/platform/Pasteboard.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/pretend/MemoryPasteboard.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendSystemPreferences.hpp"
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/settings/cards/MacUsesCard.hpp"

namespace quorlin::DesktopOverlapCheck {

namespace {

using K = TextKey;
using Overlap = SystemGestures::Overlap;

// The words follow this reading while the case runs, and none after it.
class ReadingInUse {
public:
    // The reading is shared by the whole program. The destructor forgets it and does not bring
    // back an earlier one, so two of these must not be nested: the end of the inner one would
    // leave the outer without a reading.
    explicit ReadingInUse(const SystemReading& reading) { useSystemReading(reading); }
    ~ReadingInUse() { forgetSystemReading(); }
    // A copy would forget the reading when it is destroyed, while the first object still counts on
    // it.
    ReadingInUse(const ReadingInUse&) = delete;
    ReadingInUse& operator=(const ReadingInUse&) = delete;
};

// Tapping is the one thing that varies, because it decides whether taps belong to the desktop:
// tap3 is a middle click with it, and without it doubleTap3 is free for the program.
SystemReading gnome(bool tapping)
{
    SystemReading reading;
    reading.desktop = Desktop::gnome;
    reading.version = 43;
    reading.wayland = true;
    reading.touchpad.tapToClick = tapping;
    return reading;
}

// The session type decides the result: under Wayland the three-finger swipe left switches
// desktops, while on X11 the same swipe has no overlap.
SystemReading kde(bool wayland)
{
    SystemReading reading;
    reading.desktop = Desktop::kde;
    reading.version = 5;
    reading.wayland = wayland;
    return reading;
}

// Only the desktop is named; the other fields keep the defaults of an empty reading.
SystemReading xfce()
{
    SystemReading reading;
    reading.desktop = Desktop::xfce;
    return reading;
}

// The overlaps the window shows for a gesture under the reading in use.
std::vector<Overlap> shown(const std::string& code, const SystemReading& reading)
{
    // The code must be one that fromCode knows, since its result is used without a test. The
    // overlaps come from the reading passed in, but their words come from the reading in use, so a
    // caller that wants both has to give the same one to each.
    return systemOverlaps(*Gesture::fromCode(code), DesktopGestures::preferences(reading));
}

// What the card shows for the one overlap of a gesture: its name, the choice,
// the place, and whether its row has an Open button; pressing the button
// adds to `opened`.
struct CardRow {
    std::string name;
    std::string choice;
    std::string place;
    bool button = false;
};

// Name, choice and place are taken from the wording functions, and the card itself is asked only
// for its button. A ReadingInUse has to be alive in the caller.
CardRow cardRow(const std::string& code, const SystemReading& reading, int& opened)
{
    const std::vector<Overlap> overlaps = shown(code, reading);
    // The row can describe just one overlap. Any other number is put into the name, for example
    // "(2 overlaps)", so the caller's comparison fails with the count in its message, and front()
    // is never called on an empty list.
    if (overlaps.size() != 1)
        return { "(" + std::to_string(overlaps.size()) + " overlaps)", {}, {}, false };
    LinkOpening links;
    // Counts presses instead of opening anything, which shows that the button is really wired to
    // this link.
    links.openSettings = [&opened] { ++opened; };
    MacUsesCard card(overlaps, std::nullopt, links);
    QPushButton* button = card.rows().front()->openButton();
    // A row without a button has a null pointer here; `opened` then stays as it was, and the
    // caller expects 0.
    if (button != nullptr)
        button->click();
    return { label(overlaps.front()), choiceLabel(overlaps.front()), desktopPlace(overlaps.front()).value_or("-"),
        button != nullptr };
}

// Keeps the order of the assignments, so comparisons with this list also check their order.
std::vector<std::string> codes(const std::vector<Assignment>& assignments)
{
    std::vector<std::string> list;
    for (const Assignment& assignment : assignments)
        list.push_back(assignment.gesture.code());
    return list;
}

void cardCases(CheckList& list)
{
    list.add("デスクトップの身ぶり: カードの名前・選び方・場所・開くボタン（GNOME、KDE Plasma）", [] {
        struct Case {
            std::string name;
            SystemReading reading;
            std::string code;
            K title;
            K choice;
            K place;
            bool button;
        };
        // The tapping flag is chosen to suit the gesture: the tap rows need gnome(true) to have an
        // overlap at all, while swipes, scrolling and the edge swipe overlap with gnome(false)
        // too. Rows placed at placeAlwaysOn expect no button, as do those for the KDE effects.
        const Case cases[] {
            { "GNOME three-finger swipe left", gnome(true), "swipe3-left", K::overlapSwitchWorkspace, K::choicePointer,
                K::placeAlwaysOn, false },
            { "GNOME three-finger swipe up", gnome(false), "swipe3-up", K::overlapActivitiesOverview, K::choicePointer,
                K::placeAlwaysOn, false },
            { "GNOME three-finger swipe down", gnome(false), "swipe3-down", K::overlapActivitiesOverview,
                K::choicePointer, K::placeAlwaysOn, false },
            { "GNOME one-finger tap in a corner", gnome(true), "corner-topLeft", K::overlapTapToClick,
                K::choiceTapToClick, K::placeGnomeTouchpad, true },
            { "GNOME two-finger tap", gnome(true), "tap2", K::overlapSecondaryClick, K::choiceTapToClick,
                K::placeGnomeTouchpad, true },
            { "GNOME three-finger tap", gnome(true), "tap3", K::overlapMiddleClick, K::choiceTapToClick,
                K::placeGnomeTouchpad, true },
            { "GNOME two-finger swipe", gnome(false), "swipe2-up", K::overlapScroll, K::choiceScrollMethod,
                K::placeGnomeTouchpad, true },
            { "GNOME one-finger edge swipe", gnome(false), "edge1-left", K::overlapPointer, K::choicePointer,
                K::placeAlwaysOn, false },
            { "KDE three-finger swipe right", kde(true), "swipe3-right", K::overlapSwitchDesktop, K::choicePointer,
                K::placeAlwaysOn, false },
            { "KDE four-finger swipe left", kde(true), "swipe4-left", K::overlapSwitchDesktop, K::choicePointer,
                K::placeAlwaysOn, false },
            { "KDE four-finger swipe up", kde(true), "swipe4-up", K::overlapDesktopOverview, K::choiceDesktopEffect,
                K::placeKdeEffects, false },
            { "KDE four-finger swipe down", kde(true), "swipe4-down", K::overlapWindowView, K::choiceDesktopEffect,
                K::placeKdeEffects, false },
            { "KDE two-finger swipe", kde(true), "swipe2-left", K::overlapScroll, K::choiceScrollMethod,
                K::placeKdeTouchpad, true },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases)) {
            // Stays alive to the end of the pass, so the card and the tr() calls below see the
            // words of the same desktop.
            const ReadingInUse words(each.reading);
            int opened = 0;
            const CardRow row = cardRow(each.code, each.reading, opened);
            // `passed` stands last in the chain, so a row is still examined after an earlier one
            // has failed. One press must give exactly one opening, and a row without a button
            // none.
            passed = expectEqual("name", tr(each.title), row.name) && expectEqual("choice", tr(each.choice), row.choice)
                && expectEqual("place", tr(each.place), row.place) && expectEqual("button", each.button, row.button)
                && expectEqual("opened", each.button ? 1 : 0, opened) && passed;
        }
        return passed;
    });
    list.add("デスクトップの身ぶり: デスクトップが使わない身ぶりには重なりが無い", [] {
        struct Case {
            std::string name;
            SystemReading reading;
            std::string code;
        };
        // Near misses of the rows above: the same kind of gesture with one thing changed, such as
        // tapping switched off, X11 in place of Wayland, or one finger more. Three fingers down is
        // free on KDE although three fingers to the side are not.
        const Case cases[] {
            { "GNOME four-finger swipe", gnome(true), "swipe4-left" },
            { "GNOME three-finger pinch", gnome(true), "pinch3-close" },
            { "GNOME two-finger double tap without tapping", gnome(false), "doubleTap2" },
            { "GNOME one-finger tap without tapping", gnome(false), "corner-bottomRight" },
            { "KDE on X11, three fingers", kde(false), "swipe3-left" },
            { "KDE on X11, four fingers", kde(false), "swipe4-up" },
            { "KDE three-finger swipe down", kde(true), "swipe3-down" },
            { "Xfce three-finger swipe", xfce(), "swipe3-left" },
            { "Xfce two-finger pinch", xfce(), "pinch2-open" },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases)) {
            const ReadingInUse words(each.reading);
            passed = expectEqual("overlaps", std::size_t { 0 }, shown(each.code, each.reading).size()) && passed;
        }
        return passed;
    });
    list.add("デスクトップの身ぶり: どのデスクトップでも、出る重なりはそのデスクトップの言葉と場所を持つ", [] {
        // Goes through all gestures under each desktop, so an overlap added later without a place
        // of its desktop fails here even if no row above names it. A gesture without overlaps adds
        // nothing to test.
        const SystemReading readings[] { gnome(true), kde(true), kde(false), xfce() };
        bool passed = true;
        for (const SystemReading& reading : readings) {
            const ReadingInUse words(reading);
            for (const Gesture& gesture : Gesture::all()) {
                for (const Overlap overlap : shown(gesture.code(), reading)) {
                    passed = expect(desktopPlace(overlap).has_value(),
                                 std::string(toString(reading.desktop)) + " " + gesture.code() + " "
                                     + std::string(toString(overlap)) + " has no place of the desktop")
                        && passed;
                }
            }
        }
        return passed;
    });
    list.add("デスクトップの身ぶり: 読みが無ければ言葉はこれまでどおり", [] {
        // Makes sure that no reading is in use, whatever ran before. Names then fall back to the
        // general ones, places are absent, and with empty preferences a two-finger swipe up still
        // overlaps with scrolling.
        forgetSystemReading();
        return expectEqual("name", tr(K::overlapSpaces), label(Overlap::fullScreenAppsThree))
            && expect(!desktopPlace(Overlap::tapToClick), "a place without a reading")
            && expectEqual("overlaps", std::vector<Overlap> { Overlap::twoFingerScroll },
                systemOverlaps(Gesture::swipe(2, SwipeDirection::up), {}));
    });
}

void engineCases(CheckList& list)
{
    list.add("デスクトップの身ぶり: 初めての起動の割り当てはデスクトップの身ぶりを避ける", [] {
        struct Case {
            std::string name;
            SystemReading reading;
            std::vector<std::string> codes;
        };
        // The expected codes follow from the overlaps above. GNOME uses three fingers to the left,
        // right and down, so all three swipes move to four; with tapping on, the double tap moves
        // from three fingers to four as well. KDE on Wayland uses three and four fingers sideways,
        // so those move to five, while swipe3-down is free and stays. On X11 and Xfce nothing has
        // to move.
        const Case cases[] {
            { "GNOME", gnome(false), { "swipe4-left", "swipe4-right", "swipe4-down", "doubleTap3" } },
            { "GNOME with tapping", gnome(true), { "swipe4-left", "swipe4-right", "swipe4-down", "doubleTap4" } },
            { "KDE Plasma on Wayland", kde(true), { "swipe5-left", "swipe5-right", "swipe3-down", "doubleTap3" } },
            { "KDE Plasma on X11", kde(false), { "swipe3-left", "swipe3-right", "swipe3-down", "doubleTap3" } },
            { "Xfce", xfce(), { "swipe3-left", "swipe3-right", "swipe3-down", "doubleTap3" } },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases)) {
            PretendClock clock(100);
            // An empty value stands for a settings file that does not exist yet, which is what
            // makes this a first start.
            auto file = std::make_shared<std::optional<std::string>>();
            Engine::Parts parts = EngineRig::quietParts(
                [](const KeySender::Posted&) {}, [] { return true; }, file, [] { return 100.0; });
            // The reading has to be in place before the engine is built, because the parts are
            // moved into it.
            auto system = std::make_unique<PretendSystemPreferences>();
            system->reading = each.reading;
            parts.system = std::move(system);
            Engine engine(std::move(parts), clock);
            engine.start();
            engine.stop();
            // The choice must be in the file as well as in memory, or the next start would not
            // find it. The file is looked at after stop(), and the first code is searched for in
            // its text.
            passed = expectEqual("assignments", each.codes, codes(engine.store().settings().assignments))
                && expect(file->has_value(), "no file written")
                && expect(!file->has_value() || file->value().find(each.codes.front()) != std::string::npos,
                    "the file does not hold the first assignment")
                && passed;
        }
        return passed;
    });
    list.add("デスクトップの身ぶり: ある設定ファイルは GNOME でも書き直さない", [] {
        PretendClock clock(100);
        Settings mine = Settings::defaults();
        mine.onboardingDone = true;
        // Written by the program's own serializer, so the comparison below can be made byte for
        // byte: a file merely rearranged would count as rewritten.
        const std::string bytes = SettingsFile(mine).tree().serialized();
        auto file = std::make_shared<std::optional<std::string>>(bytes);
        Engine::Parts parts
            = EngineRig::quietParts([](const KeySender::Posted&) {}, [] { return true; }, file, [] { return 100.0; });
        auto system = std::make_unique<PretendSystemPreferences>();
        system->reading = gnome(true);
        parts.system = std::move(system);
        Engine engine(std::move(parts), clock);
        engine.start();
        engine.stop();
        // The assignments must be those of the file, although the reading is a GNOME one that
        // moves them on a first start.
        return expect(file->has_value() && **file == bytes, "the file was rewritten")
            && expectEqual("assignments", codes(mine.assignments), codes(engine.store().settings().assignments));
    });
    list.add("デスクトップの身ぶり: タッチパッドの設定が変わるとエンジンの値と言葉が変わり、画面に知らせる", [] {
        PretendClock clock(100);
        auto file = std::make_shared<std::optional<std::string>>();
        Engine::Parts parts
            = EngineRig::quietParts([](const KeySender::Posted&) {}, [] { return true; }, file, [] { return 100.0; });
        auto owned = std::make_unique<PretendSystemPreferences>();
        // Taken before the move below; the object belongs to the engine afterwards, and this
        // pointer is how the case plays a change of the desktop's settings.
        PretendSystemPreferences* system = owned.get();
        system->reading = gnome(false);
        parts.system = std::move(owned);
        Engine engine(std::move(parts), clock);
        engine.start();
        int changes = 0;
        // Connected after start(), so signals sent while starting are not counted.
        QObject::connect(&engine, &Engine::changed, &engine, [&changes] { ++changes; });
        const bool before = expect(!engine.systemPreferences().contains("Clicking"), "tapping before");
        system->change(gnome(true));
        // The change must reach three places: the preference value, the stored reading, and the
        // signal, sent once and not once for each value.
        const bool after = expectEqual("Clicking", 1, engine.systemPreferences().at("Clicking"))
            && expect(engine.systemReading() == gnome(true), "reading") && expectEqual("changes", 1, changes);
        // The same reading a second time is no change, so the count must stay at 1; otherwise the
        // windows would be told to redraw for nothing.
        system->change(gnome(true));
        const bool same = expectEqual("changes after the same reading", 1, changes);
        engine.stop();
        // The three results were gathered separately, so a failure in an early stage does not keep
        // the later ones from being examined.
        return before && after && same;
    });
    list.add("デスクトップの身ぶり: 開くボタンはデスクトップの設定があるときだけ、押すとその設定が起動する", [] {
        bool passed = true;
        for (const bool installed : { true, false }) {
            PretendClock clock(100);
            auto file = std::make_shared<std::optional<std::string>>();
            Engine::Parts parts = EngineRig::quietParts(
                [](const KeySender::Posted&) {}, [] { return true; }, file, [] { return 100.0; });
            auto owned = std::make_unique<PretendSystemPreferences>();
            PretendSystemPreferences* system = owned.get();
            system->reading = gnome(true);
            // Without a settings program named here, neither the card nor the General page may
            // offer its opener.
            if (installed)
                system->app = "gnome-mouse-panel";
            parts.system = std::move(owned);
            Engine engine(std::move(parts), clock);
            RecordingAppLauncher apps;
            MemoryPasteboard clipboard;
            const std::unique_ptr<WindowEngine> window = windowEngine(engine, { apps, clipboard });
            GeneralServices& general = window->pages().general();
            passed = expectEqual("card's opener", installed, window->hasTouchpadSettings())
                && expectEqual("General page's opener", installed, general.canOpenAccessibilitySettings()) && passed;
            if (installed) {
                // Two ways into the same settings program: each must start it once, so its name is
                // expected twice in the list that the pretend preferences keep.
                window->openTouchpadSettings();
                general.openAccessibilitySettings();
                passed = expectEqual("started", std::vector<std::string> { "gnome-mouse-panel", "gnome-mouse-panel" },
                             system->opened)
                    && passed;
            }
        }
        return passed;
    });
}

} // namespace

CheckResults run()
{
    CheckList list;
    cardCases(list);
    engineCases(list);
    // The engine cases hold no ReadingInUse of their own, so the shared reading is cleared here,
    // and checks that run later start without a desktop's words.
    forgetSystemReading();
    return list.take();
}

} // namespace quorlin::DesktopOverlapCheck
