#include "quorlin/app/EngineWindowParts.hpp"

#include <memory>
#include <optional>

#include "quorlin/app/ProgramPageServices.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/AppCatalog.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/settings/cards/ThresholdMeter.hpp"

namespace quorlin {

namespace {

DesktopAppCatalog& programApps()
{
    static DesktopAppCatalog apps;
    return apps;
}

} // namespace

const AppCatalog& desktopApps()
{
    return programApps();
}

WindowEngine windowEngine(Engine& engine, DesktopServices desktop)
{
    Engine* const e = &engine;
    WindowEngine window;
    window.store.settings = [e]() -> const Settings& { return e->store().settings(); };
    window.store.revision = [e] { return e->store().revision(); };
    window.store.saveFromWindow
        = [e](const Settings& edited, const Settings& before) { e->saveFromWindow(edited, before); };
    window.follow = [e](QObject* context, WindowEngine::Followers on) {
        QObject::connect(&e->store(), &SettingsStore::revisionChanged, context, on.storeReread);
        QObject::connect(e, &Engine::statusChanged, context, on.changed);
        // Pause, try mode and the capture.
        QObject::connect(e, &Engine::changed, context, on.changed);
        QObject::connect(&e->store(), &SettingsStore::changed, context, on.changed);
        // Only a new newest entry highlights its gesture; the entry found
        // when the window began to follow does not.
        auto seen = std::make_shared<std::optional<UUID>>();
        if (e->latest())
            *seen = e->latest()->id;
        QObject::connect(e, &Engine::historyChanged, context, [e, seen, on] {
            const std::optional<FiredGesture>& latest = e->latest();
            if (latest && latest->id != *seen) {
                *seen = latest->id;
                on.recognised(latest->gesture);
            }
            on.changed();
        });
    };

    window.statusText = [e] { return e->statusText(); };
    window.needsAttention = [e] { return e->needsAttention(); };
    window.paused = [e] { return e->paused(); };
    window.trying = [e] { return e->trying(); };
    window.setPaused = [e](bool on) { e->setPaused(on); };
    window.setTrying = [e](bool on) { e->setTrying(on); };
    window.lastLine = [e] {
        if (e->recent().empty())
            return tr(TextKey::statusNoneYet);
        // The newest entry; a drawn shape is named by the shape's name in
        // the settings in use, so a renamed shape shows its new name.
        const FiredGesture& newest = e->recent().front();
        return tr(TextKey::statusLast, label(newest.gesture, e->store().settings().drawing.shapes),
            newest.outcome.text(), newest.appName);
    };
    window.isCapturing = [e] { return e->isCapturing(); };
    window.startCapturing = [e](std::function<void(const Gesture&)> handler) { e->startCapturing(std::move(handler)); };
    window.stopCapturing = [e] { e->stopCapturing(); };
    window.systemPreferences = [e] {
        SystemGestures::Preferences preferences;
        for (const auto& [key, value] : e->systemPreferences())
            preferences.emplace(key, value);
        return preferences;
    };
    window.saveError = [e] { return e->store().saveError(); };
    // Only where the desktop has its own touchpad settings installed.
    if (e->system().settingsApp())
        window.openTouchpadSettings = [e] { e->system().openSettings(); };

    BannerInputs& banners = window.banners;
    banners.access = [e] { return e->source().access(); };
    banners.loadState = [e] {
        const SettingsStore& store = e->store();
        SettingsLoadState state;
        state.problemTexts = store.problemTexts();
        state.details = store.loadDetails();
        state.fileIsBroken = store.fileIsBroken();
        state.keptAside = store.keptAside();
        state.hasLoadedFile = store.hasLoadedFile();
        state.unreadableNotices = store.unreadableNotices();
        return state;
    };
    // No desktop has a place that grants reading the touchpad: askPermission stays empty.
    banners.revealSettingsFile = [e, &apps = desktop.apps] { apps.reveal(e->store().url()); };
    banners.noticeShown = [e] { e->store().noteNoticeShown(); };
    banners.noticeGone = [e] { e->store().restartNoticeWait(); };
    banners.frontGap = [e] { return e->workspace().gap(); };
    banners.installExtension = extensionInstaller(desktop.apps, engine);
    return window;
}

ApprovalEngine approvalEngine(Engine& engine)
{
    const Guard<Engine> self = engine.guard();
    ApprovalEngine approval;
    approval.shapes = [self] { return self ? self->store().settings().drawing.shapes : std::vector<Shape>(); };
    approval.answered = [self](const Assignment& assignment, const std::vector<AppGroup>& groups, bool use) {
        if (self)
            self->approvalAnswered(assignment, groups, use);
    };
    approval.dropped = [self](const UUID& id) {
        if (self)
            self->approvalDropped(id);
    };
    return approval;
}

MeterEngine meterEngine(Engine& engine)
{
    const Guard<Engine> self = engine.guard();
    MeterEngine meter;
    meter.reading = [self] { return self ? self->reading() : MotionReading {}; };
    meter.lastFired = [self] { return self ? self->lastFired() : std::optional<Engine::FiredInContact>(); };
    meter.shown = [self] {
        if (self)
            self->meterShown();
    };
    meter.gone = [self] {
        if (self)
            self->meterGone();
    };
    meter.follow = [self](QObject* context, std::function<void()> changed) {
        if (self)
            QObject::connect(self.get(), &Engine::changed, context, std::move(changed));
    };
    return meter;
}

GuideEngine guideEngine(Engine& engine)
{
    const Guard<Engine> self = engine.guard();
    GuideEngine guide;
    guide.access = [self] { return self ? self->source().access() : AccessState {}; };
    guide.follow = [self](QObject* context, std::function<void()> changed) {
        if (self)
            QObject::connect(&self->source(), &TouchSource::changed, context, std::move(changed));
    };
    return guide;
}

ProbeEngine probeEngine(Engine& engine, std::function<void()> revealLog)
{
    ProbeModel& probe = engine.probe();
    // The words of an empty save are the window's, in the interface language.
    probe.emptySaveText = [] { return tr(TextKey::probeSaveEmpty); };
    // The GNOME Shell extension's state, in the banner's words.
    probe.frontSourceText = [&engine] { return extensionWords(engine.workspace()); };
    ProbeEngine view(probe);
    view.follow = [&probe](QObject* context, std::function<void()> changed) {
        QObject::connect(&probe, &ProbeModel::changed, context, changed);
        QObject::connect(&probe.source(), &TouchSource::changed, context, std::move(changed));
    };
    view.saveRecording = [&probe] { probe.saveRecording(); };
    view.resetCounts = [&probe] { probe.resetCounts(); };
    view.revealLog = std::move(revealLog);
    return view;
}

std::function<std::optional<std::string>()> extensionInstaller(AppLauncher& apps, Engine& engine)
{
    const std::optional<std::filesystem::path>& resources = InterfaceLanguage::resourceFolder();
    if (!resources)
        return {};
    return [&apps, folder = *resources, running = engine.guard()]() -> std::optional<std::string> {
        std::optional<std::string> problem = ShellReport::installForRunningShell(
            QDBusConnection::sessionBus(), folder, ShellReport::userExtensionsFolder());
        // The words on the extension follow what is now in place.
        if (running)
            running->workspace().lookAgain();
        if (!problem)
            apps.launch("org.gnome.Extensions");
        return problem;
    };
}

SettingsWindow* engineSettingsWindow(
    Engine& engine, Scheduler& scheduler, DesktopServices desktop, ShellActions actions, QWidget* parent)
{
    WindowEngine window = windowEngine(engine, desktop);
    window.pages = programPageServices(engine, desktop, std::move(actions.openTouchCheck),
        std::move(actions.openOnboarding), std::move(actions.contact));
    window.openLink = std::move(actions.openLink);
    window.banners.trayMissingOnGnome = std::move(actions.trayMissingOnGnome);
    window.banners.quit = std::move(actions.quit);
    // Where the compositor lists its windows, the running applications
    // come from that list as well as from X11's.
    programApps().sessionWindows = [running = engine.guard()] {
        return running ? running->workspace().openApps() : std::vector<Workspace::FrontApp>();
    };
    window.apps = &desktopApps();
    if (actions.reveal)
        window.banners.revealSettingsFile
            = [&engine, reveal = std::move(actions.reveal)] { reveal(engine.store().url()); };
    window.meter = [&engine](const Knob& knob, Binding<double> value, const Gesture& gesture) -> QWidget* {
        return new ThresholdMeter(meterEngine(engine), knob, std::move(value), gesture);
    };
    return new SettingsWindow(std::move(window), scheduler, parent);
}

} // namespace quorlin
