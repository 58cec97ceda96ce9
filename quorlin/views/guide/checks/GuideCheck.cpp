/*
 * Exercises the first-run guide at three depths: the motion functions sampled at chosen times,
 * rendered pictures read pixel by pixel, and an OnboardingView driven without being shown. The
 * view cases share one arrangement: pretend input, power, posting access and clock feed a
 * TouchSource, a SourceGuide hands that source's access and changes to the view, and the case then
 * sends keys, moves steps or advances the clock. Source and view keep to the order of their
 * locals, so the view goes before the source and clock it refers to. Time passes for the guide's
 * waits only through the pretend clock, which keeps the results independent of real time. run()
 * gathers the named cases, while demosStayOnThePad returns a result of its own.
 */
#include "quorlin/views/guide/checks/GuideCheck.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/PowerEvents.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendPostingAccess.hpp"
#include "quorlin/platform/pretend/PretendPowerEvents.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/TrackpadSlab.hpp"
#include "quorlin/views/guide/GuideMotion.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"

namespace quorlin::GuideCheck {

namespace {

using namespace GuideMotion;

// Puts a line break between entries and none at the ends: "a" and "b" give "a\nb", and an empty
// list gives an empty string. The break depends on the text so far being non-empty, so empty
// entries at the start leave no trace.
std::string joined(const std::vector<QString>& lines)
{
    std::string text;
    for (const QString& line : lines)
        text += (text.empty() ? "" : "\n") + line.toStdString();
    return text;
}

// The guide over a touch source: what keeps the program from its work and
// its changes, and the host's handover; the rest is what a case sets, read
// when a step shows.
class SourceGuide final : public GuideEngine {
public:
    // Holds the source by reference, so the source must outlive the guide and the view that owns
    // it. `finished` may be left empty when a case does not care about the handover.
    SourceGuide(TouchSource& source, std::function<void(bool)> finished)
        : source_(source)
        , finished_(std::move(finished))
    {
    }

    // These public fields are the knobs of a case. The view reads them through the overrides when
    // a step shows, so a value set after that takes effect only at the next step shown.
    std::optional<Workspace::Gap> gap;
    // Whether the extension can be installed; installing it succeeds.
    bool installs = false;
    // None: the defaults.
    std::optional<Settings> shown;

    // Passed through at the moment of asking, never stored here, so a case changes it by changing
    // the pretend parts and refreshing the source.
    AccessState access() const override { return source_.access(); }
    void follow(QObject* context, std::function<void()> changed) override
    {
        // Tying the connection to `context` makes Qt drop it when that object is destroyed, so a
        // later change of the source cannot call into a view that is gone.
        QObject::connect(&source_, &TouchSource::changed, context, std::move(changed));
    }
    std::optional<Workspace::Gap> frontGap() const override { return gap; }
    bool canInstallExtension() const override { return installs; }
    // The optional carries the problem, so an empty one means success.
    std::optional<std::string> installExtension() override { return std::nullopt; }
    // Gives a copy, so the caller keeps its own settings even if the case later changes `shown`.
    Settings settings() const override { return shown ? *shown : SettingsStore::localizedDefaults(); }
    // What the computer has none of: a scope of those alone reaches nothing.
    std::function<bool(const AppScope&)> missing;
    // An unset `missing` means that no scope is out of reach. It has to be tested first, because
    // calling an empty std::function throws.
    bool reachesNoApp(const AppScope& scope) const override { return missing && missing(scope); }
    bool trayShown() const override { return true; }
    bool canOpenPrivacySettings() const override { return false; }
    void openPrivacySettings() override { }
    void finish(bool openSettings) override
    {
        // Without a callback the handover is dropped; calling the empty function would throw.
        if (finished_)
            finished_(openSettings);
    }
    // The checks copy nothing.
    void copyText(const std::string&) override { }

private:
    TouchSource& source_;
    std::function<void(bool)> finished_;
};

// Returns the concrete type instead of GuideEngine, so a case can still set `gap`, `installs`,
// `shown` or `missing` before moving the pointer into a view.
std::unique_ptr<SourceGuide> over(TouchSource& source, std::function<void(bool)> finish = {})
{
    return std::make_unique<SourceGuide>(source, std::move(finish));
}

// The limit itself counts as near. A NaN on either side makes the comparison false, so it fails a
// check instead of slipping through.
bool near(double a, double b, double within = 1e-3)
{
    return std::abs(a - b) <= within;
}

// std::to_string writes six decimals, so two phases that differ by less than that can print alike
// in a message although the 1e-9 comparison told them apart.
std::string text(double value)
{
    return std::to_string(value);
}

// Each demonstration owns the moment it starts: at 2.6 s the answer is already the tap at phase 0,
// not the swipe at its end.
bool showingEdges()
{
    struct Row {
        double t;
        Demo demo;
        double phase;
    };
    // The phase is the share of the demonstration's own span. The hold runs from 11.2 to 14.4 s,
    // so 13.0 s gives 1.8 / 3.2 = 0.5625. At 14.4 s the cycle wraps round to the swipe at phase 0.
    const Row rows[] = {
        { 0, Demo::swipe, 0 },
        { 2.6, Demo::tap, 0 },
        { 11.2, Demo::hold, 0 },
        { 13.0, Demo::hold, 0.5625 },
        { 14.4, Demo::swipe, 0 },
    };
    for (const Row& row : eachRow(rows)) {
        const auto [demo, phase] = showing(row.t);
        if (!expectEqual("demo", std::string(toString(row.demo)), std::string(toString(demo)))
            || !expect(near(phase, row.phase, 1e-9), "phase " + text(phase) + ", expected " + text(row.phase)))
            return false;
    }
    // A time that is not a number must still choose a demonstration; here the cycle falls back on
    // its first.
    return expectEqual("not a number", std::string("swipe"), std::string(toString(showing(std::nan("")).first)));
}

// Samples each demonstration where its parts can be told apart. Values that must be exactly hidden
// or at rest are compared with ==, those that come out of easing with a tolerance.
bool demoFrames()
{
    const FingerFrame swipe0 = frame(Demo::swipe, 0);
    const FingerFrame swipeMid = frame(Demo::swipe, 0.38);
    const FingerFrame tap1 = frame(Demo::tap, 0.1);
    const FingerFrame tap22 = frame(Demo::tap, 0.22);
    const FingerFrame between = frame(Demo::doubleTap, 0.33);
    const FingerFrame draw = frame(Demo::draw, 0.5);
    const FingerFrame hold = frame(Demo::hold, 0.8);
    // The swipe's trail already has its 25 points at phase 0 and is hidden by opacity alone.
    // Between the two taps the fingers are gone while the first ripple is still spreading, at
    // 0.906 of its way. A lone finger asked for at y 0.5 is placed at 0.54, so fingers() shifts it
    // from the point given.
    return expect(near(swipe0.points[1].x, 0.66) && swipe0.opacity == 0 && near(swipe0.scale, 0.75), "swipe at 0")
        && expect(
            swipe0.trails.size() == 1 && swipe0.trails[0].size() == 25 && swipe0.trailOpacity == 0, "swipe trail at 0")
        && expect(near(swipeMid.points[1].x, 0.49) && near(swipeMid.points[1].y, 0.45) && near(swipeMid.opacity, 1)
                && near(swipeMid.scale, 1) && near(swipeMid.trailOpacity, 0.55),
            "swipe half way")
        && expect(tap1.opacity == 0 && tap1.scale == 1 && tap1.ripples.empty(), "tap at 0.1")
        && expect(near(tap22.opacity, 0.875) && near(tap22.scale, 1.031), "tap at 0.22: " + text(tap22.scale))
        && expect(between.opacity == 0 && between.scale == 1 && !between.ripples.empty()
                && near(between.ripples[0].progress, 0.906),
            "double tap between the taps")
        && expect(draw.trails.size() == 2 && draw.trails[0].size() == 41 && draw.trails[1].size() == 2, "draw at 0.5")
        && expect(near(hold.opacity, 0.4) && near(hold.scale, 1.072) && hold.trails.size() == 1
                && near(hold.trails[0][0].x, 0.26) && near(hold.trails[0][1].x, 0.74),
            "hold at 0.8")
        && expect(fingers(0, 0.5, 0.5).empty(), "no fingers")
        && expectEqual("one finger", std::vector<Point> { { 0.3, 0.54 } }, fingers(1, 0.3, 0.5));
}

// Looks at the edges of each step's picture, where a wrong comparison or easing would show as a
// flash or a jump.
bool stepPictures()
{
    const Look early = welcomeKey(0.6);
    const Look full = welcomeKey(0.74);
    const Done start = donePicture(0);
    const Done late = donePicture(1.4);
    // The welcome key is still hidden at 0.6, full at 0.74 and gone from 0.99; that last edge gets
    // a tolerance, while 0.995 must be exactly 0. The ring on the last step grows from 130 to 250
    // as it fades from 0.7 to nothing. The highlight on the Mac uses step lies 0.30 above its
    // starting 0.55 at 0.5 s and 0.30 below it at 1.5 s. On the assign step the highlight is full
    // before the keys come on.
    return expect(early.opacity == 0 && near(early.scale, 0.6), "welcome key hidden up to 0.6")
        && expect(near(full.scale, 1) && near(full.opacity, 1), "welcome key at 0.74")
        && expect(
            near(welcomeKey(0.99).opacity, 0, 1e-9) && welcomeKey(0.995).opacity == 0, "welcome key gone from 0.99")
        && expect(near(start.icon.scale, 0.8) && start.icon.opacity == 0 && start.ringSide == 130
                && near(start.ringOpacity, 0.7),
            "done at 0")
        && expect(near(late.ringSide, 250) && near(late.ringOpacity, 0), "done at 1.4")
        && expect(permissionPulse(true, 0.6) == 1, "no pulse once granted")
        && expect(
            near(macUsesHighlight(0), 0.55) && near(macUsesHighlight(0.5), 0.85) && near(macUsesHighlight(1.5), 0.25),
            "mac uses ring")
        && expect(assignPicture(0.1).highlight == 0 && near(assignPicture(0.5).highlight, 1)
                && !assignPicture(0.5).keysOn && assignPicture(0.6).keysOn && !assignPicture(0.95).keysOn,
            "assign picture");
}

// The index is the number of whole 1.6 s spans passed, wrapped at four: 4.9 s holds three, giving
// 3, and 6.5 s holds four, giving 0 again.
bool menuBarSteps()
{
    // Away from the boundaries, which are not exact in doubles.
    const std::pair<double, int> rows[] = { { 0, 0 }, { 1.5, 0 }, { 1.7, 1 }, { 3.3, 2 }, { 4.9, 3 }, { 6.5, 0 },
        { 1e300, 0 }, { std::nan(""), 0 }, { INFINITY, 0 } };
    // The last three rows guard the conversion to int: turning a double that is not finite, or
    // beyond int's range, into an int is undefined in C++, so such times must be caught first and
    // give 0.
    for (const auto& row : eachRow(rows))
        if (!expectEqual("index", row.second, menuBarIndex(row.first)))
            return false;
    return true;
}

// Return walks the guide to its last step and then finishes it, asking for
// the settings window; Skip finishes without. Neither changes the step.
bool guideWalk()
{
    PretendTouchInput input;
    PretendPowerEvents power;
    PretendPostingAccess posting;
    PretendClock clock;
    TouchSource source(input, power, posting, clock);
    std::vector<bool> finished;
    // The frozen time keeps the stage from animating, which the last expectation relies on.
    OnboardingView view(over(source, [&](bool open) { finished.push_back(open); }), clock, 0.6);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack. Going straight to the view also spares the case from needing a window with
    // keyboard focus.
    const auto pressReturn = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
    };
    // The view is never shown, so isVisible() would be false throughout; isVisibleTo(&view) asks
    // whether the button would appear if the view did. The result is kept because the walk below
    // changes these buttons.
    const bool first = expect(
        !view.backButton()->isVisibleTo(&view) && view.skipButton()->isVisibleTo(&view), "welcome shows Skip, no Back");
    // Seven steps make six moves from the first to the last; the seventh Return, further down, is
    // the one that finishes.
    for (int i = 0; i < 6; ++i)
        pressReturn();
    const bool last = expect(view.step() == OnboardingStep::done, "Return six times reaches the last step")
        && expect(
            view.backButton()->isVisibleTo(&view) && !view.skipButton()->isVisibleTo(&view), "done shows Back, no Skip")
        && expect(finished.empty(), "not finished yet");
    pressReturn();
    // The last step has index 6, so going back four lands on index 2, the gestures step, which the
    // dots count from one as "3 / 7". Skip is visible again there and can be clicked.
    view.move(-4);
    const bool dots = expectEqual("dots", QString("3 / 7"), view.dotsText());
    view.skipButton()->click();
    // The order matters: true came from the seventh Return, false from Skip.
    return first && last && dots && expectEqual("finished", std::vector<bool> { true, false }, finished)
        && expect(view.step() == OnboardingStep::gestures, "skip keeps the step")
        && expect(!view.stage()->animating(), "a frozen stage never animates");
}

// Granting on the permission step (nothing else in the way: a touchpad is
// read) moves on 0.9 s later; leaving the step by hand meanwhile leaves the
// wait with nothing to do.
bool grantMovesOn()
{
    PretendTouchInput input;
    PretendPowerEvents power;
    PretendPostingAccess posting;
    PretendClock clock;
    // A touchpad must be there before the source is read, otherwise its absence would remain as a
    // trouble and granting the keys would not make the access ready.
    input.plug({ "/dev/input/event5", "Pad", 100, 70 });
    posting.answer = false;
    TouchSource source(input, power, posting, clock);
    // Refreshed before the view is made, so that the view starts out blocked and the later grant
    // reaches it as a change.
    source.refreshPermissions(false);
    OnboardingView view(over(source), clock, 0.6, OnboardingStep::permission);
    posting.answer = true;
    source.refreshPermissions(false);
    // 0.8 s falls short of the 0.9 s wait and the next 0.2 s carries the clock to 1.0 s, so both
    // sides of the limit are seen with a margin of 0.1 s.
    clock.advance(0.8);
    const bool waits = expect(view.step() == OnboardingStep::permission, "still waiting at 0.8 s");
    clock.advance(0.2);
    const bool moved = expect(view.step() == OnboardingStep::gestures, "moved on at 0.9 s");

    // Second round: the right is withdrawn while the gestures step shows, the view goes back to
    // the permission step, and the new grant starts another wait. The step is then left for
    // welcome, and a full second passes. A wait that still moved the guide would take it off
    // welcome.
    posting.answer = false;
    source.refreshPermissions(false);
    view.move(-1);
    posting.answer = true;
    source.refreshPermissions(false);
    view.move(-1);
    clock.advance(1);
    return waits && moved && expect(view.step() == OnboardingStep::welcome, "a step left by hand stays left");
}

// The permission step's words follow the troubles there are, in every
// language: no touchpad and no uinput module are remedied neither by the
// input group nor by the udev rule, so neither is named; a locked device is.
bool permissionWordsFitTheTroubles()
{
    struct Row {
        const char* name;
        bool touchpad;
        bool allowed;
        bool missing;
        bool namesRights;
    };
    const Row rows[] = {
        { "no touchpad and no uinput module", false, false, true, false },
        { "no touchpad, keys allowed", false, true, false, false },
        { "a touchpad, the uinput device locked", true, false, false, true },
    };
    // The chosen language is shared by the whole process, so it is remembered here and put back
    // after the loops. Leaving the loops early would hand the last language tried to the checks
    // that follow.
    const std::optional<std::string> before = InterfaceLanguage::shared().currentPreference();
    bool passed = true;
    for (const std::string& language : InterfaceLanguage::available()) {
        // Chosen before the view is made, because the view's words are the ones this language has
        // to supply.
        InterfaceLanguage::shared().choose(language);
        for (const Row& row : eachRow(rows)) {
            PretendTouchInput input;
            PretendPowerEvents power;
            PretendPostingAccess posting;
            PretendClock clock;
            if (row.touchpad)
                input.plug({ "/dev/input/event5", "Pad", 100, 70 });
            posting.answer = row.allowed;
            posting.missing = row.missing;
            TouchSource source(input, power, posting, clock);
            source.refreshPermissions(false);
            OnboardingView view(over(source), clock, 0.6, OnboardingStep::permission);
            // The commands are shown apart from the access words, under them, so both have to be
            // searched along with the title and the body.
            const std::string words = view.titleText()->text().toStdString() + "\n"
                + view.bodyText()->text().toStdString() + "\n" + view.accessWords().toStdString() + "\n"
                + joined(view.commandsShown());
            // The name udev is not translated, so a single search serves in whatever language is
            // chosen.
            const bool namesRights = words.find("udev") != std::string::npos;
            // Collected with &= instead of returning, so one failing language does not hide the
            // next and the restoring of the preference is still reached.
            passed &= expectEqual(
                language + ", " + row.name + ": names the rule or the group", row.namesRights, namesRights);
        }
    }
    InterfaceLanguage::shared().choose(before);
    return passed;
}

// The permission step says when the application in front cannot be known and
// what would make it known; only GNOME's gap has a button, and only where
// there is an extension to install.
bool frontGapStep()
{
    using Gap = Workspace::Gap;
    struct Row {
        const char* name;
        std::optional<Gap> gap;
        bool installer;
        std::string words;
        bool button;
    };
    // GNOME's two messages pair a statement with a tip, and the label shows them joined by one
    // space; the other gaps have a single text.
    const std::string gnome = tr(TextKey::bannerFrontGnome) + " " + tr(TextKey::bannerFrontGnomeTip);
    const std::string gnomeOff = tr(TextKey::bannerFrontGnomeOff) + " " + tr(TextKey::bannerFrontGnomeOffTip);
    // An empty text means that the label must stay hidden. All rows but one allow installing, so
    // where the button is absent it is the gap that rules it out; the two rows without the
    // extension differ only in the installer.
    const Row rows[] = {
        { "known", std::nullopt, true, "", false },
        { "a compositor without a window list", Gap::noToplevelList, true, tr(TextKey::bannerFrontNoList), false },
        { "KWin refused the script", Gap::kwinRefusedScript, true, tr(TextKey::bannerFrontKWin), false },
        { "GNOME without a session bus", Gap::noSessionBus, true, tr(TextKey::bannerFrontNoBus), false },
        { "GNOME without the extension", Gap::extensionMissing, true, gnome, true },
        { "GNOME, nothing to install from", Gap::extensionMissing, false, gnome, false },
        { "GNOME with the extension switched off", Gap::extensionOff, true, gnomeOff, false },
    };
    for (const Row& row : eachRow(rows)) {
        PretendTouchInput input;
        PretendPowerEvents power;
        PretendPostingAccess posting;
        PretendClock clock;
        TouchSource source(input, power, posting, clock);
        std::unique_ptr<SourceGuide> guide = over(source);
        // Set before the guide is moved into the view, since the view reads the gap as its steps
        // show.
        guide->gap = row.gap;
        guide->installs = row.installer;
        OnboardingView view(std::move(guide), clock, 0.6);
        // A move by 0 stays on the welcome step, which must keep silent about the very gap that
        // the next step reports.
        view.move(0);
        const bool welcomeQuiet
            = expect(!view.frontText()->isVisibleTo(&view) && !view.frontButton()->isVisibleTo(&view),
                "the welcome step speaks of the front application");
        view.move(1);
        const bool shown = view.frontText()->isVisibleTo(&view);
        // The words are compared only when the label is visible, as a hidden label may hold any
        // text. The first test already covers a label that shows when it should not, or the
        // reverse.
        if (!welcomeQuiet || !expectEqual("words shown", !row.words.empty(), shown)
            || (shown && !expectEqual("words", row.words, view.frontText()->text().toStdString()))
            || !expectEqual("install button", row.button, view.frontButton()->isVisibleTo(&view)))
            return false;
    }
    return true;
}

// A row of one channel (0 red … 3 alpha) read for bands between `from` and
// `to`. A gradient rounded to the nearest level changes once per level and
// holds each level in one stretch, a band; dithered, it flickers between
// neighbouring levels, changing far more often than it has levels, and
// breaks every level's pixels into several stretches. Says what it found when
// it finds a band, or the row crosses too few levels to tell.
std::optional<std::string> bandsIn(const QImage& picture, int y, int from, int to, int channel)
{
    const auto level = [&](int x) {
        const QRgb pixel = picture.pixel(x, y);
        const int levels[] { qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel) };
        return levels[channel];
    };
    // Both tallies are indexed by level: how many pixels have it, and in how many separate runs
    // they lie. A band is a level with many pixels and a single run.
    int pixels[256] {};
    int stretches[256] {};
    int lowest = 255, highest = 0, changes = 0, jump = 0;
    for (int x = from; x <= to; ++x) {
        const int here = level(x);
        // The first pixel has no neighbour, so it gets 256, more than two levels can differ by.
        // That opens its run in `stretches`, while the test below keeps it out of `jump` and
        // `changes`.
        const int step = x == from ? 256 : std::abs(here - level(x - 1));
        ++pixels[here];
        stretches[here] += step != 0;
        lowest = std::min(lowest, here);
        highest = std::max(highest, here);
        if (x > from) {
            jump = std::max(jump, step);
            changes += step != 0;
        }
    }
    // The row may start or end partway through a level's stretch.
    std::optional<int> band;
    // The levels at both ends are passed over because their runs may be cut off by the limits of
    // the row. Fewer than four pixels in one run is too short to count as a band.
    for (int l = lowest; l <= highest && !band; ++l) {
        if (l != level(from) && l != level(to) && pixels[l] >= 4 && stretches[l] == 1)
            band = l;
    }
    const int span = highest - lowest;
    // A plain gradient over 40 levels changes 40 times; this asks for at least 80, which takes
    // flicker between neighbours. A jump above 1 would be an edge rather than shading, and a span
    // under 8 levels is too little to judge by.
    if (span >= 8 && jump <= 1 && changes >= 2 * span && !band)
        return std::nullopt;
    // The figures are given even when no single band was found, since the row can also fail by its
    // span, its jumps or its number of changes.
    return "levels " + std::to_string(lowest) + "–" + std::to_string(highest) + ", " + std::to_string(changes)
        + " changes, largest jump " + std::to_string(jump)
        + (band ? ", level " + std::to_string(*band) + " in one band of " + std::to_string(pixels[*band]) + " pixels"
                : std::string());
}

bool slabWithoutBands()
{
    // The row and columns read below follow from this rectangle: 30 + 214 / 2 = 137 is its middle
    // row, and 55 to 425 stays 15 pixels inside its sides at 40 and 440. Move the pad and they
    // must move too.
    const MapRect pad { 40, 30, 400, 214 };
    for (const bool dark : { false, true }) {
        const QImage slab = TrackpadSlab::render({ pad, MapAngle::flat(), 26, 9, dark }, QSizeF(480, 300), 1);
        // Across the middle of the face, clear of its bevel and inner line.
        if (const auto bands = bandsIn(slab, 137, 55, 425, 0))
            return expect(false, std::string(dark ? "dark" : "light") + " face: " + *bands);
    }
    return true;
}

bool glowWithoutBands()
{
    // Out from the centre along the middle row, past the still focal spot.
    const QImage glow = GuideStage::glow(QSizeF(760, 270), QColor(10, 132, 255), 1);
    // The picture is 760 by 270, so its centre is at 380, 135. The row runs from 30 to 300 pixels
    // right of it and is read in the alpha channel, which carries the fading.
    if (const auto bands = bandsIn(glow, 135, 380 + 30, 380 + 300, 3))
        return expect(false, "glow: " + *bands);
    // QImage::size() counts device pixels whatever the ratio, so 760 by 270 points at a ratio of 2
    // must give 1520 by 540.
    return expect(GuideStage::glow(QSizeF(760, 270), QColor(10, 132, 255), 2).size() == QSize(1520, 540),
        "the glow at twice the pixels is not twice as large");
}

} // namespace

// Samples each demonstration at 200 phases, from 0 to 0.995, and wants its fingers, trail points
// and ripple centres between 0.05 and 0.95 in both directions. It then walks the 14.4 s cycle to
// see that all five demonstrations get their turn.
CheckResult demosStayOnThePad()
{
    std::string failed;
    for (const Demo demo : allDemos) {
        for (int k = 0; k < 200; ++k) {
            const FingerFrame f = frame(demo, k / 200.0);
            std::vector<Point> points = f.points;
            for (const auto& trail : f.trails)
                points.insert(points.end(), trail.begin(), trail.end());
            for (const Ripple& ripple : f.ripples)
                points.push_back(ripple.center);
            // Written as "not inside" rather than "below or above", so that a NaN coordinate
            // counts as off the pad.
            const auto off = [](double v) { return !(v >= 0.05 && v <= 0.95); };
            if (std::any_of(points.begin(), points.end(), [&](const Point& p) { return off(p.x) || off(p.y); })) {
                failed += (failed.empty() ? "" : ", ") + std::string(toString(demo));
                // One stray point is enough, and stopping here lists each demonstration at most
                // once in the message.
                break;
            }
        }
    }
    std::set<Demo> shown;
    // Steps of 0.072 s, starting at 0 and ending just short of the wrap, so a demonstration is
    // found if its turn lasts longer than one step.
    for (int i = 0; i < 200; ++i)
        shown.insert(showing(14.4 * i / 200).first);
    const bool passed = failed.empty() && shown.size() == 5;
    return { "はじめの案内: 指の点と線がいつも板の中にあり、ジェスチャーの段が全部の動きを見せる", passed,
        passed ? std::string() : "demos shown: " + std::to_string(shown.size()) + ", off the pad: " + failed };
}

// The defaults with their swipes on `fingers` fingers, as a desktop that
// keeps the three-finger ones moves them.
Settings swipesOn(int fingers)
{
    Settings settings = Settings::defaults();
    // With three fingers the settings come back unchanged. An assignment already moved to four or
    // five no longer equals a three-finger swipe, so the remaining directions leave it alone.
    for (Assignment& assignment : settings.assignments) {
        for (const SwipeDirection direction : { SwipeDirection::left, SwipeDirection::right, SwipeDirection::down })
            if (assignment.gesture == Gesture::swipe(3, direction))
                assignment.gesture = Gesture::swipe(fingers, direction);
    }
    return settings;
}

// The last step names the assignments the user has, never the three-finger
// swipes of the defaults where the desktop moved them, and leaves out what
// does nothing (switched off, still without its key).
bool lastStepNamesTheAssignments()
{
    const auto has = [](const std::string& body, const Gesture& gesture) {
        return body.find(label(gesture)) != std::string::npos;
    };
    // The ready and the blocked wording are built from the same assignments, so both have to obey
    // the same rules.
    for (const bool ready : { true, false }) {
        for (const int fingers : { 3, 4, 5 }) {
            const Settings settings = swipesOn(fingers);
            const std::string body = doneBody(ready, settings);
            // Looks for each direction on 3, 4 and 5 fingers and expects only the count in use:
            // with swipes on 4, the texts for 3 and 5 must be absent. This catches wording that
            // repeats the defaults instead of reading the settings.
            for (const SwipeDirection direction : { SwipeDirection::left, SwipeDirection::right, SwipeDirection::down })
                for (const int other : { 3, 4, 5 })
                    if (!expectEqual(label(Gesture::swipe(other, direction)) + " named with swipes on "
                                + std::to_string(fingers) + " fingers",
                            other == fingers, has(body, Gesture::swipe(other, direction))))
                        return false;
            if (!expect(has(body, Gesture::doubleTap(3)), "the double tap is not named: " + body))
                return false;
        }
        Settings quiet = swipesOn(4);
        quiet.assignments[0].enabled = false;
        quiet.assignments[1].needsKey = true;
        const std::string body = doneBody(ready, quiet);
        if (!expect(!has(body, quiet.assignments[0].gesture) && !has(body, quiet.assignments[1].gesture)
                    && has(body, quiet.assignments[2].gesture),
                "what does nothing is named, or what works is not: " + body))
            return false;
        // An assignment only for applications none of which is installed
        // runs nowhere here: the step leaves it out.
        Settings gone = quiet;
        // Built on `quiet`, so the first two assignments are already out; scoping the third to the
        // absent application leaves the fourth as the one that must still be named.
        gone.assignments[2].apps = AppScope(AppScope::Mode::only, { "gone.desktop" }, {});
        const std::function<bool(const AppScope&)> onlyGone
            = [](const AppScope& scope) { return scope.bundleIDs == std::vector<std::string> { "gone.desktop" }; };
        const std::string missing = doneBody(ready, gone, onlyGone);
        if (!expect(!has(missing, gone.assignments[2].gesture) && has(missing, gone.assignments[3].gesture),
                "an assignment for no installed application is named: " + missing))
            return false;
        Settings many = swipesOn(4);
        // The two taps are appended to the four defaults, so they are the fifth and sixth: past
        // the four that get named, and counted in the closing "2 more" text instead.
        for (const int fingers : { 2, 3 })
            many.assignments.push_back(Assignment(UUID::random(), true, Gesture::tap(fingers),
                many.assignments.front().action, AppScope(), "", false, false));
        const std::string more = doneBody(ready, many);
        if (!expect(more.find(tr(TextKey::scopeAndMore, "", 2)) != std::string::npos && !has(more, Gesture::tap(2))
                    && !has(more, Gesture::tap(3)),
                "six assignments name more than four: " + more))
            return false;
        Settings none = Settings::defaults();
        // With nothing assigned the body is one fixed text, chosen by readiness, with no list in
        // it.
        none.assignments.clear();
        if (!expectEqual("no assignment", tr(ready ? TextKey::onbDoneNothing : TextKey::onbDoneTroubleNothing),
                doneBody(ready, none)))
            return false;
    }
    // The view shows the settings it is given, read when the step shows.
    PretendTouchInput input;
    PretendPowerEvents power;
    PretendPostingAccess posting;
    PretendClock clock;
    TouchSource source(input, power, posting, clock);
    std::unique_ptr<SourceGuide> guide = over(source);
    // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
    // reference stays usable for as long as the view keeps its engine.
    SourceGuide& read = *guide;
    // Starts one step before the last, so the settings given below arrive after the view is made
    // but before the last step shows.
    OnboardingView view(std::move(guide), clock, 2.0, OnboardingStep::menuBar);
    const Settings shown = swipesOn(5);
    read.shown = shown;
    // The view asks the engine what is installed.
    read.missing = [&shown](const AppScope& scope) { return scope == shown.assignments[0].apps; };
    view.move(1);
    // Asked of the source rather than assumed, so the expected body uses the same wording the view
    // had to choose.
    const bool ready = source.access().ready();
    // The first comparison builds its expectation with doneBody itself, so it proves only that the
    // view passes on the right settings and predicate. The two after it look for particular
    // gestures in the label.
    return expectEqual(
               "the last step's body", doneBody(ready, shown, read.missing), view.bodyText()->text().toStdString())
        && expect(has(view.bodyText()->text().toStdString(), Gesture::swipe(5, SwipeDirection::down)),
            "the view does not name the five-finger swipe")
        && expect(!has(view.bodyText()->text().toStdString(), shown.assignments[0].gesture),
            "the view names an assignment for no installed application");
}

CheckResults run()
{
    CheckList checks;
    checks.add("the demo cycle at its edges", showingEdges);
    checks.add("demonstration frames at their telling phases", demoFrames);
    checks.add("step pictures at their telling times", stepPictures);
    checks.add("the menu-bar picture moves on every 1.6 s", menuBarSteps);
    checks.add("granting the permission moves on after 0.9 s", grantMovesOn);
    checks.add("Return walks the guide to its end and finishes it; Skip finishes without", guideWalk);
    checks.add("the permission step says when the application in front cannot be known, with GNOME's install button",
        frontGapStep);
    checks.add(
        "the last step names the assignments in use, wherever the desktop moved them", lastStepNamesTheAssignments);
    checks.add("the permission step names only the remedies of the troubles there are, in every language",
        permissionWordsFitTheTroubles);
    checks.add("the pad's face shades without bands in both looks", slabWithoutBands);
    checks.add("the glow behind the stage fades without bands", glowWithoutBands);
    return checks.take();
}

} // namespace quorlin::GuideCheck
