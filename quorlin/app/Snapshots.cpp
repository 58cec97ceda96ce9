/*
 * Draws the program's windows, menus, notices and guide as PNG files in one labelled folder,
 * without a screen or a touchpad. run() checks the label, sets up an offscreen Qt application,
 * fills an engine that is never started with sample settings and history, and takes a Catalogue
 * through its pages. Each picture goes through Catalogue::picture(), writeSnapshot() and
 * renderSnapshot(), which lets the event loop settle, grabs the widget and audits the result. The
 * pictures share that one engine, so a step that changes its state for a few of them puts it back
 * afterwards. The return value tells whether all were written.
 */
#include "quorlin/app/Snapshots.hpp"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "QuorlinCore/SelfTest/ShapeSamples.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/app/LiveShellEngine.hpp"
#include "quorlin/app/SnapshotMocks.hpp"
#include "quorlin/app/StatusMenu.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Pasteboard.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/PowerEvents.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/SystemPreferences.hpp"
#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/platform/pretend/MemoryPasteboard.hpp"
#include "quorlin/platform/pretend/PretendAppNames.hpp"
#include "quorlin/platform/pretend/PretendPostingAccess.hpp"
#include "quorlin/platform/pretend/PretendPowerEvents.hpp"
#include "quorlin/platform/pretend/PretendSystemPreferences.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"
#include "quorlin/platform/pretend/PretendWorkspace.hpp"
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/AppStyle.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "quorlin/views/settings/cards/GroupEditor.hpp"
#include "quorlin/views/settings/window/AppLookup.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"

namespace quorlin::Snapshots {

namespace {

// Half a second lets the views lay themselves out, load their images and
// show their models' state before the picture is taken.
constexpr int settleMilliseconds = 500;

// Standard output carries the list of pictures and the failures, while the audit's faults go to
// standard error, so the two can be read apart.
void printLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Runs an event loop of its own for half a second. Layouts, timers and posted events are handled
// while a loop runs, and run() never starts the application's own, so without this a view would be
// grabbed before it has taken shape. Needs the QApplication to exist.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(settleMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QPalette palette(bool dark)
{
    return Theme::lookPalette(dark);
}

// What one settings-window picture shows besides the engine's state.
struct SettingsState {
    WindowModel::Section section = WindowModel::Section::assignments;
    int fingers = 3;
    // A gesture's text code; none keeps the window's first gesture.
    std::optional<std::string> gesture;
    std::optional<TargetScope> scope;
    MapAngle mapAngle;
    bool showsRecording = false;
    bool showsAdvanced = false;
};

// The settings window as the program builds it over the engine, with shell
// actions that do nothing. The pad map never follows the pointer, so the
// pictures do not depend on where it is.
std::unique_ptr<SettingsWindow> settingsWindow(Engine& engine, Scheduler& scheduler, const SettingsState& state)
{
    // The actions get empty bodies, so a window that calls one while it is being drawn opens
    // nothing.
    ShellActions actions;
    actions.openTouchCheck = [] {};
    actions.openOnboarding = [] {};
    actions.contact = [](ContactLink::Kind) {};
    actions.openLink = [](const std::string&) {};
    std::unique_ptr<SettingsWindow> window(
        engineSettingsWindow(engine, scheduler, previewDesktop(), std::move(actions)));
    WindowModel& model = window->model();
    model.setSection(state.section);
    model.setFingers(state.fingers);
    // A code that fromCode() does not know is passed over, and the window keeps the gesture it
    // had.
    if (state.gesture)
        if (const std::optional<Gesture> gesture = Gesture::fromCode(*state.gesture))
            model.setSelected(*gesture);
    model.setScope(state.scope);
    window->setMapAngle(state.mapAngle, false);
    window->setShowsRecording(state.showsRecording);
    window->setShowsAdvanced(state.showsAdvanced);
    return window;
}

// Picture windows delete the pages they replaced later, through the event
// loop; after the last picture no loop would run.
void dropReplacedPages()
{
    // The null receiver stands for all objects, so one call clears the put-off deletions of
    // whatever was closed so far.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The applications by fixed names, with nothing running: the pictures do not
// depend on what the machine has installed. They show what a Debian desktop
// shows: of the defaults' browsers and file managers only Firefox ESR,
// Chromium and Files are installed, the other defaults' ids are not.
const AppNames& sampleAppNames()
{
    // Static because useFixedAppNames() is given its address, which has to stay good until run()
    // takes it back.
    static const PretendAppNames names = [] {
        PretendAppNames table;
        table.names
            = { { "firefox-esr", "Firefox ESR" }, { "chromium", "Chromium" }, { "org.gnome.Nautilus", "Files" } };
        return table;
    }();
    return names;
}

// Builds one sample with a new id. The gesture code must be a valid one, since the result of
// fromCode() is used without a test. The note becomes text here, so a language chosen later does
// not change it.
Assignment sampleAssignment(std::string_view gesture, bool enabled, AssignmentAction action, AppScope apps,
    std::optional<TextKey> note = std::nullopt, bool needsKey = false)
{
    return Assignment(UUID::random(), enabled, *Gesture::fromCode(gesture), std::move(action), std::move(apps),
        note ? quorlin::tr(*note) : std::string(), needsKey, false);
}

// The language the settings file chooses, as the program would show: none
// where there is no file, it cannot be read or it leaves the choice to the
// desktop. The file is only read.
std::optional<std::string> fileLanguage()
{
    const SettingsDisk::Reading reading = FileSettingsDisk(AppFiles::settingsURL()).read();
    if (reading.kind != SettingsDisk::Reading::Kind::data)
        return std::nullopt;
    // Bytes that were read but make no valid settings throw here. They give the same answer as a
    // missing file, so a damaged file does not stop the pictures.
    try {
        return SettingsFile::read(reading.bytes).settings().language;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// One picture of the guide: its file name, the step it shows and the moment the step's motion is
// held at, so that each run draws the same instant.
struct GuidePicture {
    std::string name;
    OnboardingStep step;
    double frozenTime;
};

// One picture for each of the seven steps, then three moments of the welcome step and four of the
// gestures step, 14 in all. The numbers in the names count from 1, as in 11-guide-1-welcome.png.
std::vector<GuidePicture> guidePictures()
{
    using S = OnboardingStep;
    const std::pair<S, std::string_view> steps[]
        = { { S::welcome, "welcome" }, { S::permission, "permission" }, { S::gestures, "gestures" },
              { S::assign, "assign" }, { S::macUses, "macUses" }, { S::menuBar, "menuBar" }, { S::done, "done" } };
    // Read with the same index as `steps`, so a step added there needs its time here, or the loop
    // would read past the end.
    const double frozen[] = { 1.75, 0.6, 0.95, 2.2, 0.6, 0.6, 2.0 };
    std::vector<GuidePicture> pictures;
    for (std::size_t i = 0; i < std::size(steps); ++i)
        pictures.push_back({ "11-guide-" + std::to_string(i + 1) + "-" + std::string(steps[i].second) + ".png",
            steps[i].first, frozen[i] });
    const double welcome[] = { 0.45, 1.15, 1.75 };
    for (std::size_t i = 0; i < std::size(welcome); ++i)
        pictures.push_back({ "12-guide-welcome-motion-" + std::to_string(i + 1) + ".png", S::welcome, welcome[i] });
    const double gestures[] = { 0.95, 5.85, 9.6, 12.9 };
    for (std::size_t i = 0; i < std::size(gestures); ++i)
        pictures.push_back({ "13-guide-gestures-motion-" + std::to_string(i + 1) + ".png", S::gestures, gestures[i] });
    return pictures;
}

} // namespace

std::vector<std::string> sampleBrowsers()
{
    // The Debian browsers of the default assignments standing in for the
    // system's own browser and two others.
    return { std::string(Settings::defaultBrowsers[0]), std::string(Settings::defaultBrowsers[3]),
        std::string(Settings::defaultBrowsers[2]) };
}

// Keeps the given defaults but replaces their shapes, drawing trigger and app groups, and appends
// the samples to their assignments. That the samples come last matters: drawSampleActions() finds
// them by counting from the end.
Settings sampleSettings(Settings defaults)
{
    using K = TextKey;
    using Mode = AppScope::Mode;
    using M = Modifier;
    Settings settings = std::move(defaults);
    settings.drawing.shapes = { SelfTest::previewShape("triangle", "triangle", quorlin::tr(K::snapshotTriangle)),
        SelfTest::previewShape("circle", "circle", quorlin::tr(K::snapshotCircle)) };
    settings.drawing.trigger = DrawTrigger { DrawTrigger::Mode::afterCircle, std::nullopt };
    const std::vector<std::string> browsers = sampleBrowsers();
    const std::string group(sampleGroupID);
    const std::string fileManager(Settings::defaultFileManagers[0]);
    settings.appGroups = { AppGroup { group, quorlin::tr(K::snapshotGroupBrowsers), browsers } };

    // Disabled assignments still waiting for their key hold the editor's
    // own placeholder shortcut.
    const Shortcut selectAll("a", { M::control });
    const AppScope all;
    KeySequence copyPaste;
    copyPaste.steps = { KeySequence::Step::press(Shortcut("c", { M::control })), KeySequence::Step::wait(300),
        KeySequence::Step::press(Shortcut("v", { M::control })) };
    // The order is relied on too. The last six, from the text action to the shortcut run, are the
    // ones drawSampleActions() draws one by one, so a new sample of another sort belongs before
    // them.
    const Assignment samples[] = {
        sampleAssignment("shape-triangle", true, Shortcut("t", { M::shift, M::control }),
            AppScope(Mode::only, browsers, {}), K::snapshotNoteReopenTab),
        sampleAssignment("swipe4-left", false, selectAll, all, std::nullopt, true),
        sampleAssignment("doubleTap3", true, Shortcut("l", { M::control }), AppScope(Mode::only, { browsers[0] }, {}),
            K::snapshotNoteAddressBar),
        sampleAssignment("tap4", false, selectAll, all, std::nullopt, true),
        sampleAssignment("pinch3-close", false, selectAll, all, std::nullopt, true),
        sampleAssignment("swipe3-up", true, Shortcut("t", { M::control }), AppScope(Mode::only, {}, { group }),
            K::snapshotNoteNewTab),
        // "gone" names a group the settings do not hold.
        sampleAssignment("doubleTap4", true, Shortcut("n", { M::shift, M::control }),
            AppScope(Mode::except, { fileManager }, { "gone" })),
        sampleAssignment("hold5", true, Shortcut(toString(ModifierKey::leftOption)), all, K::snapshotNoteTalk),
        sampleAssignment("swipe4-up", true, TextAction { "Best regards,\nMika", TextAction::Method::paste }, all),
        sampleAssignment("swipe4-down", true, copyPaste, all),
        sampleAssignment("swipe4-right", true, LinkTarget { "https://www.debian.org/" }, all),
        sampleAssignment("tap5", true, AppTarget { fileManager }, all),
        sampleAssignment("doubleTap5", true, FileTarget { "~/Documents/Budget.ods" }, all),
        sampleAssignment("swipe5-up", true, ShortcutRun { "Start Focus" }, all),
    };
    // drawSampleActions() counts back by sampleAssignmentCount. A sample added or removed without
    // changing that number would shift its pictures to the wrong assignments, so the build stops
    // here instead.
    static_assert(std::size(samples) == sampleAssignmentCount);
    settings.assignments.insert(settings.assignments.end(), std::begin(samples), std::end(samples));
    return settings;
}

// The stages a hold can show: still holding, ended by lifting the fingers after 6.4, and ended by
// the time limit at 300. Gesture and key are those of the hold5 sample in sampleSettings(), so the
// history fits the assignments page.
std::vector<HistoryEntry> sampleHoldHistory()
{
    const Gesture hold = *Gesture::fromCode("hold5");
    const Shortcut key(toString(ModifierKey::leftOption));
    using Outcome = Engine::Outcome;
    return {
        { hold, "Notes", Outcome::holding(key) },
        { hold, "Notes", Outcome::held(key, 6.4, HoldEnd::lifted) },
        { hold, "Notes", Outcome::held(key, 300.0, HoldEnd::timeLimit) },
    };
}

// Puts together an engine that can be shown but does not act: touch input, power events, posting
// access, workspace and system preferences are pretend ones, the feedback is silent and no
// clipboard is lent. The settings store is built over the user's settings file, and the keyboard
// layouts are the Linux ones. The scheduler must outlive the engine.
std::unique_ptr<Engine> previewEngine(Scheduler& scheduler)
{
    // Static, so the clock outlives any engine whose store was given it.
    static const UptimeClock uptime;
    Engine::Parts parts;
    parts.layouts = std::make_unique<LinuxKeyboardLayouts>();
    // The key sender works on the layouts made just above, so they have to come first. Moving
    // `parts` into the engine later moves the pointers, not the layouts object, which stays at its
    // address.
    parts.keys = std::make_unique<KeySender>(*parts.layouts);
    parts.clipboard = ClipboardLoan::none();
    parts.open = Engine::standByOpen;
    // The callback drops the text it is handed, so nothing from a preview's approvals is kept.
    parts.approvals
        = std::make_unique<ApprovalStore>(std::nullopt, std::optional<std::string>(), [](const std::string&) {});
    parts.store = std::make_unique<SettingsStore>(std::make_unique<FileSettingsDisk>(AppFiles::settingsURL()), uptime);
    parts.feedback = FeedbackOutput::silent();
    parts.input = std::make_unique<PretendTouchInput>();
    parts.power = std::make_unique<PretendPowerEvents>();
    parts.posting = std::make_unique<PretendPostingAccess>();
    parts.workspace = std::make_unique<PretendWorkspace>();
    parts.system = std::make_unique<PretendSystemPreferences>();
    return std::make_unique<Engine>(std::move(parts), scheduler);
}

// The launcher and the clipboard are static, so they outlive the windows they are handed to, and
// all windows share the same two. Both live in memory and leave the desktop's own alone.
DesktopServices previewDesktop()
{
    static RecordingAppLauncher apps;
    static MemoryPasteboard clipboard;
    return { apps, clipboard };
}

// Fixed values under macOS preference names, so the pictures that tell which gestures the system
// uses come out alike on any machine. TrackpadThreeFingerDrag is not among them;
// Catalogue::threeFingerDrag() adds it for the pictures that need it.
std::map<std::string, int> previewSystemPreferences()
{
    return {
        { "TrackpadThreeFingerVertSwipeGesture", 2 },
        { "showAppExposeGestureEnabled", 0 },
        { "AppleEnableSwipeNavigateWithScrolls", 1 },
        { "Clicking", 1 },
        { "TrackpadRightClick", 1 },
        { "TrackpadTwoFingerDoubleTapGesture", 1 },
        { "TrackpadPinch", 1 },
        { "TrackpadRotate", 1 },
        { "TrackpadTwoFingerFromRightEdgeSwipeGesture", 3 },
        { "TrackpadFourFingerHorizSwipeGesture", 2 },
        { "TrackpadFourFingerVertSwipeGesture", 2 },
        { "TrackpadFourFingerPinchGesture", 2 },
    };
}

// Puts settings, language, touch source, probe, preferences and history in place first and sends
// the signal last, so whoever listens to changed() finds the complete state at once.
void fillPreviewState(Engine& engine, const Settings& settings)
{
    engine.store().setSettings(settings);
    InterfaceLanguage::shared().choose(settings.language);
    engine.source().usePreviewState();
    engine.probe().fillPreviewState();
    // A preview engine is never started: it has read no preferences, so
    // these are all it has.
    engine.mergeSystemPreferences(previewSystemPreferences());
    // A caller can put other entries in place of these three with showHistory(), as run() does
    // with the hold samples.
    showHistory(engine,
        {
            { Gesture::swipe(3, SwipeDirection::left), "Firefox ESR",
                GestureOutcome::sent(Shortcut("left", { Modifier::option })) },
            { Gesture::doubleTap(3), "Chromium",
                GestureOutcome::sent(Shortcut("r", { Modifier::control, Modifier::shift })) },
            { Gesture::swipe(3, SwipeDirection::down), "Files",
                GestureOutcome::sent(Shortcut("w", { Modifier::control })) },
        });
    engine.refreshStatus();
    emit engine.changed();
}

// Replaces the whole history rather than adding to it, so an empty list clears it, which
// drawOtherPages() uses. The entries all carry the same time and get new ids.
void showHistory(Engine& engine, const std::vector<HistoryEntry>& entries)
{
    const auto now = std::chrono::system_clock::now();
    std::vector<FiredGesture> records;
    for (const HistoryEntry& entry : entries)
        records.push_back(FiredGesture { UUID::random(), now, entry.gesture, entry.appName, entry.outcome });
    engine.history().replace(std::move(records));
}

// Compares with plain ASCII ranges, so the locale plays no part and the bytes of a letter such as
// é are refused. A dot or a slash is refused as well: "v1.2" is bad, "v1_2" is fine, and a label
// stays one folder name directly below the snapshots folder.
bool hasBadLabelCharacter(std::string_view label)
{
    for (const char c : label) {
        const bool allowed
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed)
            return true;
    }
    return false;
}

bool isBadLabel(std::string_view label)
{
    // The test for an empty label comes first because front() needs a character. A label of 40
    // characters passes and one of 41 does not. A leading hyphen is refused so that "--dark" given
    // without a label is not taken for one.
    return label.empty() || label.size() > 40 || label.front() == '-' || hasBadLabelCharacter(label);
}

// The label is read from index 1 and the options from index 2 on; the argument at index 0 is not
// looked at. Unknown options are passed over silently. The label is taken as it comes, so the
// caller has to test it with isBadLabel() before using it.
Request request(const std::vector<std::string>& arguments)
{
    Request result;
    if (arguments.size() >= 2)
        result.label = arguments[1];
    for (std::size_t i = 2; i < arguments.size(); ++i)
        if (arguments[i] == "--dark")
            result.dark = true;
    return result;
}

// Shows the view, lets it settle, runs `prepare` if there is one and settles again, then grabs the
// view and encodes it as PNG. The result is empty when the grab or the encoding fails. With
// `faults` given the picture is audited too, and grabbed again up to twice while faults remain.
// The waiting alone takes half a second, or two seconds with a prepare step and both repeats.
std::optional<QByteArray> renderSnapshot(
    QWidget& view, QSize size, const std::function<void()>& prepare, std::vector<std::string>* faults)
{
    // Has to be set before show(): the view then counts as shown and is laid out, but no window
    // appears.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setFixedSize(size);
    view.show();
    view.ensurePolished();
    settle();
    // The prepare step runs on a view that has already settled, so the picture shows a change made
    // to an open window rather than a window made that way.
    if (prepare) {
        prepare();
        settle();
    }
    QPixmap picture = view.grab(QRect(QPoint(0, 0), size));
    if (picture.isNull()) {
        view.hide();
        return std::nullopt;
    }
    if (faults) {
        *faults = LookAudit::faults(view, picture.toImage());
        // A busy machine can leave a layout a turn behind: a fault that is
        // gone after the loop turns again was never the window's own.
        for (int again = 0; again < 2 && !faults->empty(); ++again) {
            settle();
            // Replaces the earlier picture, so the one that is saved is the one the last audit
            // looked at.
            picture = view.grab(QRect(QPoint(0, 0), size));
            *faults = LookAudit::faults(view, picture.toImage());
        }
    }
    view.hide();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// Draws one picture and saves it as folder/name. The name is added to `written` after the file is
// written. A picture that cannot be drawn or saved prints a line and returns, so the ones after it
// are still made. Faults from the audit are reported but do not hold the picture back.
void writeSnapshot(const std::string& name, QWidget& view, QSize size, const std::string& folder,
    std::vector<std::string>& written, const std::function<void()>& prepare)
{
    std::vector<std::string> faults;
    const std::optional<QByteArray> bytes = renderSnapshot(view, size, prepare, &faults);
    // What the picture cannot show by itself goes to standard error.
    for (const std::string& fault : faults)
        std::fprintf(stderr, "%s: %s\n", name.c_str(), fault.c_str());
    // A picture that draws nothing must not pass unnoticed.
    if (!bytes) {
        printLine("cannot draw " + name);
        return;
    }
    try {
        // Asked for before each picture, so a run in which nothing could be drawn does not leave
        // an empty folder behind.
        AppFiles::makeFolder(folder);
        AppFiles::write(std::string_view(bytes->constData(), std::size_t(bytes->size())), folder + "/" + name);
        written.push_back(name);
    } catch (const std::exception& error) {
        printLine("cannot write " + name + ": " + error.what());
    }
}

// Hands out the same table run() uses, which the unnamed namespace otherwise keeps to this file.
const AppNames& sampleNames()
{
    return sampleAppNames();
}

QPalette lookPalette(bool dark)
{
    return palette(dark);
}

void printIndented(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        printLine("  " + name);
}

// Changes the language for the whole process. A window that is already open needs a refresh to
// show it, which settingsPicture() gives it after its prepare step.
void switchLanguage(const std::string& code)
{
    InterfaceLanguage::shared().choose(code);
}

namespace {

using Section = WindowModel::Section;

// The catalogue being drawn: the preview engine the windows show, where the
// pictures go and which of them were written.
class Catalogue {
public:
    // Keeps references to the engine and the scheduler, so both must outlive the catalogue; run()
    // declares them first.
    Catalogue(Engine& engine, Scheduler& scheduler, std::string folder)
        : engine_(engine)
        , scheduler_(scheduler)
        , folder_(std::move(folder))
    {
    }

    void drawAssignmentPages();
    void drawHoldPages();
    void drawSampleActions();
    void drawOtherPages();
    void drawTouchCheck();
    void drawMenu(const LiveShellEngine& shell);
    void drawAccessTroubles(const LiveShellEngine& shell);
    void drawTryMode(const LiveShellEngine& shell);
    void drawNoticesAndGuide();
    // Leaves the interface in the other language, so run() calls it last and resets the language
    // afterwards.
    void drawLanguageSwitch();
    // Prints what was written; 0 when every picture was.
    int report() const;

private:
    void picture(const std::string& name, QWidget& view, QSize size, const std::function<void()>& prepare = nullptr);
    void settingsPicture(
        const std::string& name, const SettingsState& state, const std::function<void()>& prepare = nullptr);
    // Lays one value over the preview's preferences. A caller that passes 1 has to pass 0 when it
    // is done, or the pictures after it would still show the drag as switched on.
    void threeFingerDrag(int on) { engine_.mergeSystemPreferences({ { "TrackpadThreeFingerDrag", on } }); }

    Engine& engine_;
    Scheduler& scheduler_;
    const std::string folder_;
    // Holds the names that were written, while pictures_ counts the attempts; report() compares
    // the two.
    std::vector<std::string> written_;
    std::size_t pictures_ = 0;
};

// The finger count and the code are set separately, so callers pass a pair that fits, such as 3
// with "swipe3-left".
SettingsState assignments(int fingers, std::string code)
{
    SettingsState state;
    state.fingers = fingers;
    state.gesture = std::move(code);
    return state;
}

SettingsState page(Section section)
{
    SettingsState state;
    state.section = section;
    return state;
}

// The two angles differ only in the sign of their second value, so they show the map turned
// equally far to either side.
const MapAngle fromLeft { 20, -16 };
const MapAngle fromRight { 20, 16 };

void Catalogue::picture(const std::string& name, QWidget& view, QSize size, const std::function<void()>& prepare)
{
    // Counted before the drawing, so that a picture that fails still counts and report() notices
    // the gap.
    ++pictures_;
    writeSnapshot(name, view, size, folder_, written_, prepare);
}

// A prepare step is followed by drawing the window again, so the page
// shows what the step changed (such as the interface language).
void Catalogue::settingsPicture(
    const std::string& name, const SettingsState& state, const std::function<void()>& prepare)
{
    std::unique_ptr<SettingsWindow> window = settingsWindow(engine_, scheduler_, state);
    SettingsWindow* drawn = window.get();
    // Stays empty without a prepare step, so renderSnapshot() does not settle a second time for
    // nothing. The plain pointer is good for as long as it is used, as the window is destroyed
    // after the picture is taken.
    const std::function<void()> prepareAndRedraw = prepare ? std::function<void()>([prepare, drawn] {
        prepare();
        drawn->refresh();
    })
                                                           : nullptr;
    picture(name, *window, window->openingSize(), prepareAndRedraw);
    // The window goes first, so that deletions put off while it closes are carried out by the next
    // call as well.
    window.reset();
    dropReplacedPages();
}

void Catalogue::drawAssignmentPages()
{
    settingsPicture("1-assign-3-fingers.png", assignments(3, "swipe3-left"));
    {
        SettingsState state = assignments(3, "swipe3-left");
        state.mapAngle = fromLeft;
        settingsPicture("1l-assign-from-left.png", state);
        state.mapAngle = fromRight;
        settingsPicture("1r-assign-from-right.png", state);
    }
    settingsPicture("2-assign-free-spot.png", assignments(3, "pinch3-open"));
    {
        SettingsState state = assignments(3, "doubleTap3");
        state.scope = TargetScope::app(sampleBrowsers()[0]);
        settingsPicture("3-assign-in-safari.png", state);
        state = assignments(3, "swipe3-up");
        state.scope = TargetScope::group(std::string(sampleGroupID));
        settingsPicture("3b-assign-in-group.png", state);
    }
    settingsPicture("3c-assign-group-everywhere.png", assignments(3, "swipe3-up"));
    settingsPicture("3d-assign-missing-group.png", assignments(4, "doubleTap4"));
    {
        // front() needs at least one group, which sampleSettings() provides. The reference points
        // into the store's settings, so these must not be replaced while it is in use.
        const std::vector<AppGroup>& groups = engine_.store().settings().appGroups;
        GroupEditor editor(
            Binding<AppGroup>::constant(groups.front()), 1, [] {}, AppLookup::system(desktopApps()));
        picture("3e-group-editor.png", editor, QSize(GroupEditor::width, 260));
        dropReplacedPages();
    }
    settingsPicture("4-assign-1-finger.png", assignments(1, "edge1-left"));
    settingsPicture("4b-assign-2-fingers.png", assignments(2, "tipTap-right"));
    {
        SettingsState state = assignments(2, "tipTap-right");
        state.mapAngle = fromRight;
        settingsPicture("4br-assign-2-fingers-from-right.png", state);
    }
    settingsPicture("4d-mac-uses-double-tap.png", assignments(2, "doubleTap2"));
    settingsPicture("4d2-mac-uses-right-edge.png", assignments(2, "edge2-right"));
    settingsPicture("4d3-mac-uses-scroll-only.png", assignments(2, "swipe2-up"));
    threeFingerDrag(1);
    settingsPicture("4d4-mac-uses-three-finger-drag-tap.png", assignments(3, "tap3"));
    settingsPicture("4d5-mac-uses-three-finger-drag-swipe.png", assignments(3, "swipe3-left"));
    threeFingerDrag(0);
}

void Catalogue::drawHoldPages()
{
    settingsPicture("4h-hold-5-fingers.png", assignments(5, "hold5"));
    settingsPicture("4h2-hold-free-4-fingers.png", assignments(4, "hold4"));
    {
        std::unique_ptr<SettingsWindow> window = settingsWindow(engine_, scheduler_, assignments(5, "hold5"));
        // Read before the window is moved into the scene, as the pointer is empty from then on.
        const QSize size = window->openingSize();
        std::unique_ptr<QWidget> scene = keyMenuScene(std::move(window), size);
        picture("4h4-hold-key-menu-open.png", *scene, size);
        // Deletes the settings window along with the scene that owns it, before the put-off
        // deletions are carried out.
        scene.reset();
        dropReplacedPages();
        MenuMock menu(keyMenuLines(ModifierKey::leftOption));
        picture("4h5-key-menu.png", menu, QSize(300, 340));
    }
    {
        SettingsState state = assignments(5, "hold5");
        state.showsRecording = true;
        settingsPicture("4h6-hold-recording.png", state);
    }
    threeFingerDrag(1);
    settingsPicture("4h3-hold-3-fingers-mac-drags.png", assignments(3, "hold3"));
    threeFingerDrag(0);
    settingsPicture("4g-suggestions-4-finger-tap.png", assignments(4, "tap4"));
    settingsPicture("4g2-suggestions-3-finger-pinch.png", assignments(3, "pinch3-close"));
}

void Catalogue::drawSampleActions()
{
    // The sample actions, one of each kind but a plain key.
    const std::vector<Assignment>& all = engine_.store().settings().assignments;
    // Counts from the end, because the defaults' own assignments come first and their number may
    // change. The first of the 14 samples wanted is at index 8: with 30 assignments in all, 30 -
    // 14 + 8 = 24, so the loop draws 24 to 29, the last six.
    const std::size_t first = all.size() - sampleAssignmentCount + 8;
    for (std::size_t i = 0; i < 6; ++i) {
        const Assignment& sample = all[first + i];
        settingsPicture("4k" + std::to_string(i + 1) + "-does-" + std::string(toString(sample.action.kind())) + ".png",
            assignments(sample.gesture.fingers(), sample.gesture.code()));
    }
}

void Catalogue::drawOtherPages()
{
    settingsPicture("4c-shapes.png", page(Section::shapes));
    settingsPicture("4e-history.png", page(Section::history));
    // What a new user sees first: no shapes drawn, no gesture made yet.
    {
        // A copy and not a reference, since setSettings() below replaces what the store holds and
        // the shapes have to be put back from here.
        const Settings before = engine_.store().settings();
        Settings without = before;
        without.drawing.shapes.clear();
        engine_.store().setSettings(without);
        showHistory(engine_, {});
        settingsPicture("4c2-shapes-empty.png", page(Section::shapes));
        settingsPicture("4e2-history-empty.png", page(Section::history));
        engine_.store().setSettings(before);
        // Puts back the history run() had set before the drawing began, so later pictures carry on
        // from the same state.
        showHistory(engine_, sampleHoldHistory());
    }
    settingsPicture("4f-help.png", page(Section::help));
    settingsPicture("5-general.png", page(Section::general));
    {
        SettingsState state = page(Section::general);
        state.showsAdvanced = true;
        settingsPicture("5a-general-advanced.png", state);
    }
}

void Catalogue::drawTouchCheck()
{
    // No touch arrives during the run, so the view shows the state fillPreviewState() gave the
    // engine's probe.
    ProbeView probe(probeEngine(engine_));
    picture("6-touch-check.png", probe, QSize(900, 600));
}

void Catalogue::drawMenu(const LiveShellEngine& shell)
{
    // The lines are made from the shell's state at this moment, which is why the same call gives
    // other menus in drawAccessTroubles() and drawTryMode().
    MenuMock menu(statusMenuLines(shell, false));
    picture("7-menu.png", menu, QSize(300, 340));
}

void Catalogue::drawAccessTroubles(const LiveShellEngine& shell)
{
    // Every place that names what keeps the program from its work, with
    // the longest words there are: keys without the uinput module, a
    // touchpad not readable yet although the rule is installed, and GNOME
    // Shell's extension installed but switched off.
    engine_.source().usePreviewState({ KeysAccess::noModule, TouchpadAccess::locked, true });
    // Null if the engine runs on another kind of workspace; the extension's gap is then left out
    // and the other troubles are still drawn.
    auto* workspace = dynamic_cast<PretendWorkspace*>(&engine_.workspace());
    if (workspace != nullptr)
        workspace->missing = Workspace::Gap::extensionOff;
    settingsPicture("5b-general-access-troubles.png", page(Section::general));
    ProbeView probe(probeEngine(engine_));
    picture("6b-touch-check-access-troubles.png", probe, QSize(900, 600));
    MenuMock menu(statusMenuLines(shell, false));
    picture("7b-menu-access-troubles.png", menu, QSize(300, 340));
    // The numbers 2b and 7b put these beside the ordinary pictures of the same steps, the second
    // and the seventh in guidePictures().
    for (const OnboardingStep step : { OnboardingStep::permission, OnboardingStep::done }) {
        OnboardingView guide(guideEngine(engine_), scheduler_, 2.0, step);
        picture(step == OnboardingStep::done ? "11-guide-7b-done-access-troubles.png"
                                             : "11-guide-2b-permission-access-troubles.png",
            guide, QSize(760, 560));
    }
    // Back to the state fillPreviewState() had set, and with the workspace's gap closed below, so
    // that try mode and the guide are drawn without troubles.
    engine_.source().usePreviewState();
    if (workspace != nullptr)
        workspace->missing.reset();
}

void Catalogue::drawTryMode(const LiveShellEngine& shell)
{
    // Try mode belongs to the engine and not to a window, so the pages and the menu drawn from
    // here on show it until it is switched off at the end.
    engine_.setTrying(true);
    settingsPicture("1c-assign-try-mode.png", assignments(3, "swipe3-left"));
    settingsPicture("5t-general-try-mode.png", page(Section::general));
    {
        MenuMock menu(statusMenuLines(shell, false));
        picture("7d-menu-try-mode.png", menu, QSize(300, 340));
    }
    engine_.setTrying(false);
}

void Catalogue::drawNoticesAndGuide()
{
    {
        // Takes the shapes from the sample settings, which hold the triangle that one of the
        // notices names and draws.
        NoticeMock notices(sampleNotices(engine_.store().settings().drawing.shapes));
        picture("14-notices.png", notices, QSize(720, 760));
        // Without a code the line for following the system carries the mark.
        MenuMock menu(languageMenuLines(std::nullopt));
        picture("8-language-menu.png", menu, QSize(300, 260));
    }
    for (const GuidePicture& step : guidePictures()) {
        // A new view for each picture, held at its own time, so the half second of settling does
        // not move the motion on.
        OnboardingView guide(guideEngine(engine_), scheduler_, step.frozenTime, step.step);
        picture(step.name, guide, QSize(760, 560));
    }
    {
        StatusIconMock icons;
        picture("10-menu-bar-icon.png", icons, QSize(520, 150));
    }
}

void Catalogue::drawLanguageSwitch()
{
    // Picks a language other than the present one, so that there is a change to see: Japanese when
    // English is shown, English otherwise. The window is built before the switch, so the picture
    // shows an open page taking up the new language.
    const std::string code = InterfaceLanguage::shared().currentLanguage() == "en" ? "ja" : "en";
    settingsPicture("9-general-switched-to-" + code + ".png", page(Section::general), [code] { switchLanguage(code); });
}

int Catalogue::report() const
{
    printLine("snapshots: " + folder_);
    printIndented(written_);
    // Equal sizes mean that no picture failed. Faults found by the audit do not count here.
    return written_.size() == pictures_ ? 0 : 1;
}

} // namespace

// Returns 2 for a label that cannot be used, before Qt is started or a file is touched, and
// otherwise what report() gives, 0 or 1.
int run(const std::vector<std::string>& arguments, char* program)
{
    const Request asked = request(arguments);
    if (isBadLabel(asked.label)) {
        printLine(std::string(labelMessage));
        return 2;
    }
    // The same pictures everywhere: no desktop, pixel ratio 1.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is given the program's name alone, so it does not read the snapshot arguments as its own.
    // QApplication refers to argc and argv for as long as it lives, so both are declared before
    // it.
    int argc = 1;
    char* argv[] = { program, nullptr };
    // Qt picks its platform while this object is made, so the variable has to be set before this
    // line.
    QApplication application(argc, argv);
    // Fusion is Qt's own style and draws alike on any desktop. Style, palette and icon theme are
    // in place before the first widget is made.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(palette(asked.dark));
    Theme::useIconTheme();
    AppStyle::install();

    // Declared ahead of the engine and the shell that use it, so it is destroyed after them.
    QtScheduler scheduler;
    useFixedAppNames(&sampleAppNames());
    const std::unique_ptr<Engine> engine = previewEngine(scheduler);
    Settings samples = sampleSettings(SettingsStore::localizedDefaults());
    // The one thing taken from the user's settings file; fillPreviewState() then chooses it for
    // the interface.
    samples.language = fileLanguage();
    fillPreviewState(*engine, samples);
    showHistory(*engine, sampleHoldHistory());
    const std::string folder = AppFiles::snapshotsFolder() + "/" + asked.label;
    Catalogue catalogue(*engine, scheduler, folder);
    catalogue.drawAssignmentPages();
    catalogue.drawHoldPages();
    catalogue.drawSampleActions();
    catalogue.drawOtherPages();
    catalogue.drawTouchCheck();
    const LiveShellEngine shell(*engine, scheduler);
    catalogue.drawMenu(shell);
    catalogue.drawAccessTroubles(shell);
    catalogue.drawTryMode(shell);
    catalogue.drawNoticesAndGuide();
    catalogue.drawLanguageSwitch();
    // The chosen language and the fixed names belong to the whole process and would outlast this
    // call, so both are taken back before returning.
    InterfaceLanguage::shared().choose(std::nullopt);
    dropReplacedPages();
    useFixedAppNames(nullptr);
    return catalogue.report();
}

} // namespace quorlin::Snapshots
