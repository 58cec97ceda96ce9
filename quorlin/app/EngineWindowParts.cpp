/*
 * Adapts one running Engine to the narrow interfaces that the settings window, guide, touch check,
 * threshold meters and approval prompt ask questions through. Small private classes forward each
 * call to the engine, its store, source, workspace or probe model, and the functions at the end
 * build them and hand them out as interface pointers. The approval, meter and guide adapters hold
 * a guard and answer with empty values once the engine is gone, while the settings window and
 * touch check adapters hold plain references. The adapters share one application catalog, which
 * engineSettingsWindow also connects to the compositor's window list.
 */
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
#include "quorlin/platform/linux/SessionBus.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/settings/cards/ThresholdMeter.hpp"
#include "quorlin/views/settings/window/AppLookup.hpp"

namespace quorlin {

namespace {

// Gives the catalog in its changeable form, which engineSettingsWindow needs to set
// sessionWindows; other code gets the const view from desktopApps().
DesktopAppCatalog& programApps()
{
    // Constructed at the first call rather than at program start, and the same object is returned
    // from then on.
    static DesktopAppCatalog apps;
    return apps;
}

// The approval prompt over the running engine, while it runs.
class EngineApproval final : public ApprovalEngine {
public:
    // Keeps a guard instead of the reference, so a prompt still open when the engine goes away
    // finds it empty; every method here must test it before use.
    explicit EngineApproval(Engine& engine)
        : engine_(engine.guard())
    {
    }

    std::vector<Shape> shapes() const override
    {
        // The shapes are returned by value, so the prompt's list stays valid after the settings
        // change or the engine ends.
        return engine_ ? engine_->store().settings().drawing.shapes : std::vector<Shape>();
    }
    void answered(const Assignment& assignment, const std::vector<AppGroup>& groups, bool use) override
    {
        if (engine_)
            engine_->approvalAnswered(assignment, groups, use);
    }
    void dropped(const UUID& id) override
    {
        if (engine_)
            engine_->approvalDropped(id);
    }

private:
    Guard<Engine> engine_;
};

// A threshold meter over the running engine, while it runs.
class EngineMeter final : public MeterEngine {
public:
    explicit EngineMeter(Engine& engine)
        : engine_(engine.guard())
    {
    }

    // Without an engine the meter gets a default-constructed reading, not the last one seen.
    MotionReading reading() const override { return engine_ ? engine_->reading() : MotionReading {}; }
    std::optional<Engine::FiredInContact> lastFired() const override
    {
        return engine_ ? engine_->lastFired() : std::nullopt;
    }
    void shown() override
    {
        if (engine_)
            engine_->meterShown();
    }
    void gone() override
    {
        if (engine_)
            engine_->meterGone();
    }
    // The connection ends by itself when either the engine or `context` is destroyed, so nobody
    // has to disconnect it. With the engine already gone nothing is connected and `changed` is
    // never called.
    void follow(QObject* context, std::function<void()> changed) override
    {
        if (engine_)
            QObject::connect(engine_.get(), &Engine::changed, context, std::move(changed));
    }

private:
    Guard<Engine> engine_;
};

// The settings window and its banners over the running engine.
class EngineWindow final : public WindowEngine, public BannerInputs {
public:
    // `actions` is taken by value and emptied member by member: the pages receive three of its
    // functions and this object keeps the other four. Each may be unset, so the methods below test
    // theirs before calling.
    EngineWindow(Engine& engine, DesktopServices desktop, ShellActions actions)
        : engine_(engine)
        , desktop_(desktop)
        , pages_(programPageServices(engine, desktop, std::move(actions.openTouchCheck),
              std::move(actions.openOnboarding), std::move(actions.contact)))
        , openLink_(std::move(actions.openLink))
        , trayMissing_(std::move(actions.trayMissing))
        , quit_(std::move(actions.quit))
        , reveal_(std::move(actions.reveal))
        , installExtension_(extensionInstaller(desktop.apps, engine))
    {
    }

    WindowStore store() override
    {
        // The three functions capture the engine's pointer and not `this`, so they depend on the
        // engine's life alone. The written return type of the first matters: without it the lambda
        // would return a copy of the whole settings at each call.
        Engine* const e = &engine_;
        return { [e]() -> const Settings& { return e->store().settings(); }, [e] { return e->store().revision(); },
            [e](const Settings& edited, const Settings& before) { e->saveFromWindow(edited, before); } };
    }

    void follow(QObject* context, Followers on) override
    {
        // A new store revision goes to `storeReread`; every other signal connected here ends in
        // `changed`, which carries no detail, so the follower has to read the state again.
        Engine* const e = &engine_;
        QObject::connect(&e->store(), &SettingsStore::revisionChanged, context, on.storeReread);
        QObject::connect(e, &Engine::statusChanged, context, on.changed);
        // Pause, try mode and the capture.
        QObject::connect(e, &Engine::changed, context, on.changed);
        QObject::connect(&e->store(), &SettingsStore::changed, context, on.changed);
        // Only a new newest entry highlights its gesture; the entry found
        // when the window began to follow does not.
        auto seen = std::make_shared<std::optional<UUID>>();
        // Must run before the connection below. With entry A already newest and `seen` left empty,
        // the next history signal would report A as just recognised.
        if (e->latest())
            *seen = e->latest()->id;
        // The lambda's captures are const, so the last seen id sits behind a shared pointer,
        // through which it can still be written; the pointer also keeps it alive after follow()
        // returns.
        QObject::connect(e, &Engine::historyChanged, context, [e, seen, on] {
            const std::optional<FiredGesture>& latest = e->latest();
            // An empty `seen` differs from every id, so the first entry of an empty history counts
            // as new. If A was seen and B arrives, `recognised` runs once for B; a further signal
            // with B still newest runs `changed` alone.
            if (latest && latest->id != *seen) {
                *seen = latest->id;
                // The id is stored before this call, so a history signal raised from within the
                // handler does not report the same entry again.
                on.recognised(latest->gesture);
            }
            // Runs at every history signal, also when the history has become empty, and after
            // `recognised` when both apply.
            on.changed();
        });
    }

    std::string statusText() const override { return engine_.statusText(); }
    bool needsAttention() const override { return engine_.needsAttention(); }
    bool paused() const override { return engine_.paused(); }
    bool trying() const override { return engine_.trying(); }
    void setPaused(bool on) override { engine_.setPaused(on); }
    void setTrying(bool on) override { engine_.setTrying(on); }

    std::string lastLine() const override
    {
        // front() on an empty history would be undefined, so this test has to come first.
        if (engine_.recent().empty())
            return tr(TextKey::statusNoneYet);
        // The newest entry; a drawn shape is named by the shape's name in
        // the settings in use, so a renamed shape shows its new name.
        const FiredGesture& newest = engine_.recent().front();
        return tr(TextKey::statusLast, label(newest.gesture, engine_.store().settings().drawing.shapes),
            newest.outcome.text(), newest.appName);
    }

    bool isCapturing() const override { return engine_.isCapturing(); }
    void startCapturing(std::function<void(const Gesture&)> handler) override
    {
        engine_.startCapturing(std::move(handler));
    }
    void stopCapturing() override { engine_.stopCapturing(); }

    SystemGestures::Preferences systemPreferences() const override
    {
        SystemGestures::Preferences preferences;
        for (const auto& [key, value] : engine_.systemPreferences())
            preferences.emplace(key, value);
        return preferences;
    }

    std::optional<std::string> saveError() const override { return engine_.store().saveError(); }
    PageServices& pages() override { return *pages_; }
    // This object answers the banners itself, so the reference is valid no longer than the object
    // is.
    BannerInputs& banners() override { return *this; }

    void openLink(const std::string& link) override
    {
        if (openLink_)
            openLink_(link);
    }

    // Only where the desktop has its own touchpad settings installed.
    bool hasTouchpadSettings() const override { return static_cast<bool>(engine_.system().settingsApp()); }
    PasteWay pasteWay() const override { return engine_.runner().pasteWay(); }
    void openTouchpadSettings() override
    {
        // Asked again here, so a call on a desktop without such settings does nothing.
        if (hasTouchpadSettings())
            engine_.system().openSettings();
    }

    QWidget* meter(const Knob& knob, Binding<double> value, const Gesture& gesture) override
    {
        // The meter gets its own guarded view of the engine instead of this object, so it may
        // outlive both. No parent is passed: the caller has to place the widget or delete it.
        return new ThresholdMeter(meterEngine(engine_), knob, std::move(value), gesture);
    }

    const AppCatalog* apps() const override { return &desktopApps(); }

    AccessState access() const override { return engine_.source().access(); }

    // An empty answer means either that the tray icon shows or that the shell gave no function to
    // ask.
    std::optional<TrayGap> trayMissing() const override { return trayMissing_ ? trayMissing_() : std::nullopt; }

    bool canQuit() const override { return static_cast<bool>(quit_); }
    void quit() override
    {
        if (quit_)
            quit_();
    }

    SettingsLoadState loadState() const override
    {
        // Fills a fresh value from the store at each call, so a state kept by the caller does not
        // follow later changes.
        const SettingsStore& store = engine_.store();
        SettingsLoadState state;
        state.problemTexts = store.problemTexts();
        state.details = store.loadDetails();
        state.fileIsBroken = store.fileIsBroken();
        state.keptAside = store.keptAside();
        state.hasLoadedFile = store.hasLoadedFile();
        state.unreadableNotices = store.unreadableNotices();
        return state;
    }

    // No desktop has a place that grants reading the touchpad.
    bool canAskPermission() const override { return false; }
    void askPermission() override { }

    // True even when the shell gave no `reveal`, because revealSettingsFile() then falls back on
    // the desktop's launcher.
    bool canRevealSettingsFile() const override { return true; }
    void revealSettingsFile() override
    {
        if (reveal_)
            reveal_(engine_.store().url());
        else
            desktop_.apps.reveal(engine_.store().url());
    }

    void noticeShown() override { engine_.store().noteNoticeShown(); }
    void noticeGone() override { engine_.store().restartNoticeWait(); }
    std::optional<Workspace::Gap> frontGap() const override { return engine_.workspace().gap(); }
    bool canInstallExtension() const override { return static_cast<bool>(installExtension_); }
    std::optional<std::string> installExtension() override
    {
        // An empty result stands for success and also for having no installer, so
        // canInstallExtension() has to be asked first to tell them apart.
        return installExtension_ ? installExtension_() : std::nullopt;
    }

private:
    Engine& engine_;
    // A copy of two references: it names the caller's launcher and clipboard and keeps neither
    // alive.
    DesktopServices desktop_;
    std::unique_ptr<PageServices> pages_;
    std::function<void(const std::string&)> openLink_;
    std::function<std::optional<TrayGap>()> trayMissing_;
    std::function<void()> quit_;
    std::function<void(const std::string&)> reveal_;
    // Empty when extensionInstaller() found no resource folder, which is what
    // canInstallExtension() reports.
    std::function<std::optional<std::string>()> installExtension_;
};

// The guide over the running engine and what the shell adds.
class EngineGuide final : public GuideEngine {
public:
    EngineGuide(Engine& engine, GuideShell shell)
        : engine_(engine.guard())
        , shell_(std::move(shell))
    {
    }

    AccessState access() const override { return engine_ ? engine_->source().access() : AccessState {}; }
    void follow(QObject* context, std::function<void()> changed) override
    {
        // Listens to the touch source, the same object access() reads, so the guide hears when its
        // answer may have changed.
        if (engine_)
            QObject::connect(&engine_->source(), &TouchSource::changed, context, std::move(changed));
    }
    std::optional<Workspace::Gap> frontGap() const override
    {
        return shell_.frontGap ? shell_.frontGap() : std::nullopt;
    }
    bool canInstallExtension() const override { return static_cast<bool>(shell_.installExtension); }
    std::optional<std::string> installExtension() override
    {
        return shell_.installExtension ? shell_.installExtension() : std::nullopt;
    }
    Settings settings() const override
    {
        // Without a shell the guide still needs assignments to name, so it takes the defaults in
        // the interface language.
        return shell_.settings ? shell_.settings() : SettingsStore::localizedDefaults();
    }
    bool reachesNoApp(const AppScope& scope) const override { return apps_.reachesNoApp(scope); }
    // An unset function counts as shown; only a function that returns false makes this false.
    bool trayShown() const override { return !shell_.trayShown || shell_.trayShown(); }
    // No desktop has a pane that grants reading the touchpad.
    bool canOpenPrivacySettings() const override { return false; }
    void openPrivacySettings() override { }
    void finish(bool openSettings) override
    {
        if (shell_.finish)
            shell_.finish(openSettings);
    }
    void copyText(const std::string& text) override
    {
        if (shell_.copyText)
            shell_.copyText(text);
    }

private:
    Guard<Engine> engine_;
    GuideShell shell_;
    // Each guide has its own lookup over the one shared catalog, which is created here if nothing
    // has asked for it yet.
    AppLookup apps_ = AppLookup::system(desktopApps());
};

// The touch check over the engine's own probe model.
class EngineProbe final : public ProbeEngine {
public:
    EngineProbe(ProbeModel& probe, std::function<void()> revealLog, std::function<void(const std::string&)> copyText)
        : probe_(probe)
        , revealLog_(std::move(revealLog))
        , copyText_(std::move(copyText))
    {
    }

    const ProbeModel& probe() const override { return probe_; }
    void follow(QObject* context, std::function<void()> changed) override
    {
        // `changed` is copied here and moved only in the second connection. Moving it first would
        // leave the other signal with an emptied function.
        QObject::connect(&probe_, &ProbeModel::changed, context, changed);
        QObject::connect(&probe_.source(), &TouchSource::changed, context, std::move(changed));
    }
    void saveRecording() override { probe_.saveRecording(); }
    void resetCounts() override { probe_.resetCounts(); }
    void revealLog() override
    {
        if (revealLog_)
            revealLog_();
    }
    void copyText(const std::string& text) override
    {
        if (copyText_)
            copyText_(text);
    }

private:
    ProbeModel& probe_;
    std::function<void()> revealLog_;
    std::function<void(const std::string&)> copyText_;
};

} // namespace

const AppCatalog& desktopApps()
{
    return programApps();
}

std::unique_ptr<ApprovalEngine> approvalEngine(Engine& engine)
{
    return std::make_unique<EngineApproval>(engine);
}

std::unique_ptr<MeterEngine> meterEngine(Engine& engine)
{
    return std::make_unique<EngineMeter>(engine);
}

std::unique_ptr<GuideEngine> guideEngine(Engine& engine, GuideShell shell)
{
    return std::make_unique<EngineGuide>(engine, std::move(shell));
}

std::unique_ptr<ProbeEngine> probeEngine(
    Engine& engine, std::function<void()> revealLog, std::function<void(const std::string&)> copyText)
{
    // The model belongs to the engine, so the two text functions set on it stay after the returned
    // view is gone, and a later call replaces them. They therefore capture nothing of the view,
    // and they build their words when called, in the language then in use.
    ProbeModel& probe = engine.probe();
    // The words of an empty save are the window's, in the interface language.
    probe.emptySaveText = [] { return tr(TextKey::probeSaveEmpty); };
    // The GNOME Shell extension's state, in the banner's words.
    probe.frontSourceText = [&engine] { return extensionWords(engine.workspace()); };
    return std::make_unique<EngineProbe>(probe, std::move(revealLog), std::move(copyText));
}

std::function<std::optional<std::string>()> extensionInstaller(AppLauncher& apps, Engine& engine)
{
    const std::optional<std::filesystem::path>& resources = InterfaceLanguage::resourceFolder();
    // The empty function is the sign that nothing can be installed; callers test it before
    // offering the button.
    if (!resources)
        return {};
    // The folder is copied and the engine guarded, so the function can be kept and called late.
    // The launcher is captured by reference and has to live as long as the function does.
    return [&apps, folder = *resources, running = engine.guard()]() -> std::optional<std::string> {
        std::optional<std::string> problem
            = ShellReport::installForRunningShell(SessionBus::qt(), folder, ShellReport::userExtensionsFolder());
        // The words on the extension follow what is now in place.
        if (running)
            running->workspace().lookAgain();
        // Extensions opens only after a successful install; otherwise the problem goes back to the
        // caller and nothing is launched.
        if (!problem)
            apps.launch("org.gnome.Extensions");
        return problem;
    };
}

std::unique_ptr<WindowEngine> windowEngine(Engine& engine, DesktopServices desktop, ShellActions actions)
{
    return std::make_unique<EngineWindow>(engine, desktop, std::move(actions));
}

SettingsWindow* engineSettingsWindow(
    Engine& engine, Scheduler& scheduler, DesktopServices desktop, ShellActions actions, QWidget* parent)
{
    // Where the compositor lists its windows, the running applications
    // come from that list as well as from X11's.
    programApps().sessionWindows = [running = engine.guard()] {
        // The catalog lives until the program ends and keeps this function after the window
        // closes, hence the guard: with the engine gone it lists no windows. Building another
        // settings window replaces the function with one for its own engine.
        return running ? running->workspace().openApps() : std::vector<Workspace::FrontApp>();
    };
    // The window takes over the engine view made here. Given a parent, Qt deletes the window with
    // it; without one, the caller has to.
    return new SettingsWindow(windowEngine(engine, desktop, std::move(actions)), scheduler, parent);
}

} // namespace quorlin
