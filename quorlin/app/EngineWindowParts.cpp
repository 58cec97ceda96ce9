#include "quorlin/app/EngineWindowParts.hpp"

#include <memory>
#include <optional>

#include "quorlin/app/ProgramPageServices.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/AppCatalog.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/ShellReportWorkspace.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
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

EngineWindowParts engineWindowParts(Engine& engine, DesktopServices desktop)
{
    Engine* const e = &engine;
    EngineWindowParts parts;
    parts.store.settings = [e]() -> const Settings& { return e->store().settings(); };
    parts.store.revision = [e] { return e->store().revision(); };
    parts.store.saveFromWindow
        = [e](const Settings& edited, const Settings& before) { e->saveFromWindow(edited, before); };

    parts.engine.statusText = [e] { return e->statusText(); };
    parts.engine.needsAttention = [e] { return e->needsAttention(); };
    parts.engine.paused = [e] { return e->paused(); };
    parts.engine.trying = [e] { return e->trying(); };
    parts.engine.setPaused = [e](bool on) { e->setPaused(on); };
    parts.engine.setTrying = [e](bool on) { e->setTrying(on); };
    parts.engine.lastLine = [e] {
        if (e->recent().empty())
            return tr(TextKey::statusNoneYet);
        // The newest entry; a drawn shape is named by the shape's name in
        // the settings in use, so a renamed shape shows its new name.
        const FiredGesture& newest = e->recent().front();
        return tr(TextKey::statusLast, label(newest.gesture, e->store().settings().drawing.shapes),
            newest.outcome.text(), newest.appName);
    };
    parts.engine.isCapturing = [e] { return e->isCapturing(); };
    parts.engine.startCapturing
        = [e](std::function<void(const Gesture&)> handler) { e->startCapturing(std::move(handler)); };
    parts.engine.stopCapturing = [e] { e->stopCapturing(); };
    parts.engine.systemPreferences = [e] {
        SystemGestures::Preferences preferences;
        for (const auto& [key, value] : e->systemPreferences())
            preferences.emplace(key, value);
        return preferences;
    };
    parts.engine.saveError = [e] { return e->store().saveError(); };
    // Only where the desktop has its own touchpad settings installed.
    if (e->system().settingsApp())
        parts.engine.openTouchpadSettings = [e] { e->system().openSettings(); };

    BannerInputs& banners = parts.engine.banners;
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
    banners.installExtension = extensionInstaller(desktop.apps);
    return parts;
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
    ProbeEngine view { probe };
    view.follow = [&probe](QObject* context, std::function<void()> changed) {
        QObject::connect(&probe, &ProbeModel::changed, context, changed);
        QObject::connect(&probe.source(), &TouchSource::changed, context, std::move(changed));
    };
    view.saveRecording = [&probe] { probe.saveRecording(); };
    view.resetCounts = [&probe] { probe.resetCounts(); };
    view.revealLog = std::move(revealLog);
    return view;
}

std::function<std::optional<std::string>()> extensionInstaller(AppLauncher& apps)
{
    const std::optional<std::filesystem::path>& resources = InterfaceLanguage::resourceFolder();
    if (!resources)
        return {};
    return [&apps, folder = *resources]() -> std::optional<std::string> {
        std::optional<std::string> problem = ShellReport::installForRunningShell(
            QDBusConnection::sessionBus(), folder, ShellReport::userExtensionsFolder());
        if (!problem)
            apps.launch("org.gnome.Extensions");
        return problem;
    };
}

SettingsWindow* engineSettingsWindow(
    Engine& engine, Scheduler& scheduler, DesktopServices desktop, ShellActions actions, QWidget* parent)
{
    EngineWindowParts parts = engineWindowParts(engine, desktop);
    parts.engine.pages = programPageServices(engine, desktop, std::move(actions.openTouchCheck),
        std::move(actions.openOnboarding), std::move(actions.contact));
    parts.engine.openLink = std::move(actions.openLink);
    parts.engine.banners.trayMissingOnGnome = std::move(actions.trayMissingOnGnome);
    parts.engine.banners.quit = std::move(actions.quit);
    // Where the compositor lists its windows, the running applications
    // come from that list as well as from X11's.
    programApps().sessionWindows = [running = engine.guard()] {
        return running ? running->workspace().openApps() : std::vector<Workspace::FrontApp>();
    };
    parts.engine.apps = &desktopApps();
    if (actions.reveal)
        parts.engine.banners.revealSettingsFile
            = [&engine, reveal = std::move(actions.reveal)] { reveal(engine.store().url()); };
    parts.engine.meter = [&engine](const Knob& knob, Binding<double> value, const Gesture& gesture) -> QWidget* {
        return new ThresholdMeter(meterEngine(engine), knob, std::move(value), gesture);
    };
    auto* window = new SettingsWindow(std::move(parts.store), std::move(parts.engine), scheduler, parent);
    // The window is each connection's context: none outlives it.
    QObject::connect(
        &engine.store(), &SettingsStore::revisionChanged, window, [window] { window->model().storeRevisionChanged(); });
    QObject::connect(&engine, &Engine::statusChanged, window, [window] { window->refresh(); });
    // Pause, try mode and the capture.
    QObject::connect(&engine, &Engine::changed, window, [window] { window->refresh(); });
    QObject::connect(&engine.store(), &SettingsStore::changed, window, [window] { window->refresh(); });
    // Only a new newest entry highlights its gesture; the entry the window
    // found at its opening does not.
    auto seen = std::make_shared<std::optional<UUID>>();
    if (engine.latest())
        *seen = engine.latest()->id;
    Engine* const e = &engine;
    QObject::connect(&engine, &Engine::historyChanged, window, [window, seen, e] {
        const std::optional<FiredGesture>& latest = e->latest();
        if (latest && latest->id != *seen) {
            *seen = latest->id;
            window->model().recognised(latest->gesture);
        }
        window->refresh();
    });
    return window;
}

} // namespace quorlin
