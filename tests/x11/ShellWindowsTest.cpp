// The shell's windows on a real X server, with the program's own engine,
// settings store and window hooks, in a home of the test's own: the touch
// check over a recorded touch fed through the touch source, its recording
// replayed by the self-test, and the first-run guide walked with Return to
// the settings window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/LiveShellEngine.hpp"
#include "quorlin/app/NormalStart.hpp"
#include "quorlin/app/NotOpened.hpp"
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/app/StatusMenu.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/platform/linux/AutostartEntry.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/MultitouchDecoder.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/platform/linux/UpdateFeed.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendPostingAccess.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/CopyField.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "tests/Support.hpp"
#include "tests/X11ClientSupport.hpp"
#include "tests/tools/EvemuRecording.hpp"
#include "tests/x11/X11Support.hpp"

namespace quorlin {
namespace {

namespace fs = std::filesystem;

constexpr const char* padID = "recording";

class ShellWindows : public testing::FolderTest {
protected:
    ShellWindows()
        : FolderTest("shellwindows")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        fs::create_directories(folder_ / "home" / "config");
        // Set before anything reads the application folder.
        ::setenv("HOME", (folder_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "home" / "config").c_str(), 1);
        testing::x11Application();
    }

    void TearDown() override
    {
        delegate_.reset();
        shell_.reset();
        engine_.reset();
        clock_.reset();
        FolderTest::TearDown();
    }

    // The engine as the program makes it, on a pretend touchpad of the
    // recording's size and a pretend clock; settings.json is a real file.
    void build(const EvemuRecording& recording, bool probe)
    {
        const PadDescription& pad = recording.pad;
        MultitouchDecoder decoder(pad);
        // The clock starts where the recording does.
        build(recording.events.empty() ? 0 : recording.events.front().t,
            PretendTouchInput::Pad { padID, pad.name, decoder.widthMM(), decoder.heightMM(), decoder.sizeGuessed() },
            true, probe);
    }

    // The same on a pad that may be missing or unreadable, with or without
    // a way to send keys.
    void build(double start, std::optional<PretendTouchInput::Pad> pad, bool canSendKeys, bool probe)
    {
        clock_ = std::make_unique<PretendClock>(start);
        auto input = std::make_unique<PretendTouchInput>();
        pads_ = input.get();
        if (pad)
            pads_->plug(*pad);
        auto posting = std::make_unique<PretendPostingAccess>();
        posting->answer = canSendKeys;
        posting->missing = uinputMissing_;
        posting->rule = ruleInstalled_;
        Engine::Parts parts;
        EngineRig::quietDevices(parts);
        parts.posting = std::move(posting);
        EngineRig::recordingKeys(
            parts, [](const KeySender::Posted&) {}, [] { return false; });
        parts.clipboard = ClipboardLoan::none();
        parts.open = Engine::standByOpen;
        parts.approvals = EngineRig::memoryApprovals();
        static const UptimeClock uptime;
        parts.store
            = std::make_unique<SettingsStore>(std::make_unique<FileSettingsDisk>(AppFiles::settingsURL()), uptime);
        parts.feedback = FeedbackOutput::silent();
        parts.input = std::move(input);
        engine_ = std::make_unique<Engine>(std::move(parts), *clock_);
        shell_ = std::make_unique<LiveShellEngine>(*engine_, *clock_);
        auto shellHandle = std::make_shared<Guard<AppDelegate>>();
        AppDelegate::Hooks hooks = shellHooks(
            *engine_, *clock_, Snapshots::previewDesktop(), [](const std::string&) {}, [](const std::string&) {},
            shellHandle);
        hooks.placesFile = QString::fromStdString((folder_ / "places.ini").string());
        hooks.autostartFolder = (folder_ / "autostart").string();
        hooks.alert = [](TextKey, TextKey) {};
        delegate_ = std::make_unique<AppDelegate>(*shell_, UpdateFeed::programUpdates(), probe, std::move(hooks));
        *shellHandle = delegate_->guard();
        engine_->start();
    }

    static EvemuRecording recording(const std::string& name)
    {
        auto read = EvemuRecording::read(std::string(QUORLIN_FIXTURES) + "/" + name);
        if (const auto* problem = std::get_if<std::string>(&read))
            throw std::runtime_error(name + ": " + *problem);
        return std::get<EvemuRecording>(read);
    }

    static bool shown(QWidget* window)
    {
        return window != nullptr && QTest::qWaitForWindowExposed(window, quorlin::testing::windowPatienceMS);
    }

    std::unique_ptr<PretendClock> clock_;
    PretendTouchInput* pads_ = nullptr;
    // What the next build's uinput device and udev rule are like.
    bool uinputMissing_ = false;
    bool ruleInstalled_ = false;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<LiveShellEngine> shell_;
    std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(ShellWindows, TouchCheckShowsARecordedTouchAndSavesARecordingTheSelfTestReplays)
{
    const EvemuRecording tap = recording("tap3.evemu");
    build(tap, true);
    ASSERT_EQ(delegate_->didFinishLaunching(), ShellWindow::touchCheck);
    WindowHost* window = delegate_->probeWindow();
    ASSERT_TRUE(shown(window));
    EXPECT_EQ(window->windowHandle()->size(), QSize(900, 600));
    auto* view = qobject_cast<ProbeView*>(window->content());
    ASSERT_NE(view, nullptr);
    ProbeModel& model = engine_->probe();
    ASSERT_TRUE(model.isActive());
    EXPECT_TRUE(shell_->probeTimerRunning());
    // The side panel's column neither scrolls sideways nor grows: a card
    // wider than it would be cut off at the window's edge.
    const auto* side = view->findChild<QScrollArea*>();
    ASSERT_NE(side, nullptr);
    EXPECT_LE(side->widget()->width(), side->viewport()->width())
        << "the side panel needs " << side->widget()->minimumSizeHint().width() << " points";

    // The recording goes through the decoder and the touch source into the
    // engine, at its own pace on the pretend clock, which runs the probe
    // timer on the way.
    const QImage empty = view->padView()->grab().toImage();
    QImage touched;
    std::size_t most = 0;
    QObject::connect(&model, &ProbeModel::changed, view, [&] {
        most = std::max(most, model.liveTouches().size());
        if (touched.isNull() && model.liveTouches().size() == 3)
            touched = view->padView()->grab().toImage();
    });
    MultitouchDecoder decoder(tap.pad);
    for (const InputEvent& event : tap.events) {
        clock_->advance(event.t - clock_->now());
        if (const auto report = decoder.feed(event))
            pads_->deliver(padID, *report);
    }
    clock_->advance(2);

    ASSERT_FALSE(touched.isNull()) << "three fingers never showed, at most " << most;
    EXPECT_NE(touched, empty) << "the pad drew no fingers";
    EXPECT_TRUE(model.fingerCountsSeen().contains(3));
    EXPECT_GT(model.eventsReceived(), 0);
    EXPECT_EQ(model.gestureCount(Gesture::tap(3)), 1);
    EXPECT_EQ(view->detailValue(QString::fromStdString(tr(TextKey::probeSingleTaps))), QStringLiteral("1"));
    EXPECT_EQ(
        view->detailValue(QString::fromStdString(tr(TextKey::probeEvents))), QString::number(model.eventsReceived()));

    view->saveButton()->click();
    ASSERT_TRUE(model.lastSavedRecording().has_value()) << model.saveError().value_or("");
    const fs::path saved = *model.lastSavedRecording();
    EXPECT_EQ(saved.parent_path(), fs::path(AppFiles::recordingsFolder()));
    EXPECT_EQ(saved.filename().string().rfind("touches-", 0), 0u) << saved;
    EXPECT_EQ(saved.extension(), ".json");
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(saved.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_NE(view->statusLabel()->text().indexOf(QString::fromStdString(saved.filename().string())), -1);

    const testing::Outcome replay = testing::runProgram({ "--selftest", saved.string() }, folder_, folder_ / "home", {},
        { { "QUORLIN_SELFTEST_RECORDINGS_ONLY", "1" } });
    EXPECT_EQ(replay.status, 0) << replay.out << replay.err;
    EXPECT_NE(replay.out.find("(no expect in file)"), std::string::npos) << replay.out;

    const std::string log = testing::readBytes(fs::path(AppFiles::folder()) / "probe.log");
    EXPECT_NE(log.find("--- touch check opened: "), std::string::npos) << log;
    EXPECT_NE(log.find("saved recording " + saved.filename().string()), std::string::npos) << log;

    // Closing keeps the window and stops the timer; the next open shows the
    // same window again.
    window->close();
    EXPECT_FALSE(model.isActive());
    EXPECT_FALSE(shell_->probeTimerRunning());
    delegate_->openProbeWindow();
    EXPECT_EQ(delegate_->probeWindow(), window);
    EXPECT_TRUE(model.isActive());
}

// Each trouble has its own words, and the tray's status line and tooltip,
// the settings window's banner, the touch check and standard error all use
// them; with two troubles every place names both, keys first. The settings
// window names them once, in one banner whose tooltip holds the remedies.
TEST_F(ShellWindows, EachAccessTroubleReadsAlikeInEveryPlace)
{
    const PretendTouchInput::Pad readable { padID, "Pad", 100, 70 };
    PretendTouchInput::Pad locked = readable;
    locked.readable = false;
    using K = TextKey;
    const struct {
        const char* name;
        std::optional<PretendTouchInput::Pad> pad;
        bool canSendKeys;
        bool uinputMissing;
        bool ruleInstalled;
        std::vector<TextKey> status;
        std::vector<TextKey> sentences;
    } cases[] = {
        { "no touchpad", std::nullopt, true, false, false, { K::menuNoTouchpad }, { K::bannerNoTouchpad } },
        { "a touchpad it may not read", locked, true, false, false, { K::menuNeedsPermission },
            { K::bannerNeedsPermission } },
        { "a touchpad it may not read yet, the rule installed", locked, true, false, true, { K::menuNeedsPermission },
            { K::bannerNeedsPermissionRuleInstalled } },
        { "keys cannot be sent", readable, false, false, false, { K::menuCannotSendKeys },
            { K::bannerCannotSendKeys } },
        { "no uinput module and no touchpad", std::nullopt, false, true, false,
            { K::menuCannotSendKeys, K::menuNoTouchpad }, { K::bannerNoUinputModule, K::bannerNoTouchpad } },
    };
    std::set<std::string> seen;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        delegate_.reset();
        shell_.reset();
        engine_.reset();
        uinputMissing_ = each.uinputMissing;
        ruleInstalled_ = each.ruleInstalled;
        build(0, each.pad, each.canSendKeys, false);
        std::string status;
        for (const TextKey key : each.status)
            status += (status.empty() ? "" : tr(K::listDot)) + tr(key);
        std::vector<std::string> sentences;
        std::string tip = "Quorlin \u2014 " + status;
        std::string lines;
        for (const TextKey key : each.sentences) {
            sentences.push_back(tr(key));
            tip += "\n" + sentences.back();
            lines += (lines.empty() ? "" : "\n") + sentences.back();
        }
        const QString words = QString::fromStdString(status);
        seen.insert(lines);

        delegate_->didFinishLaunching();
        // As the menu refreshes when it opens.
        delegate_->statusMenu().refreshStatusMenu();
        EXPECT_EQ(delegate_->statusMenu().statusLine()->text(), words);
        EXPECT_EQ(statusToolTip(*shell_), tip);

        delegate_->openSettingsWindow();
        ASSERT_TRUE(shown(delegate_->settingsWindow()));
        int named = 0;
        int attention = 0;
        for (const QLabel* label : delegate_->settingsWindow()->findChildren<QLabel*>()) {
            named += label->text() == words;
            attention += label->text().toStdString() == tr(K::statusNeedsAttention);
        }
        EXPECT_EQ(named, 1) << "the troubles are not named once";
        EXPECT_EQ(attention, 1) << "the sidebar does not say that something needs attention";
        // One strip holds every remedy; the window's other strips (no tray
        // under Xvfb) say other things.
        int remedies = 0;
        for (const Banner* banner : delegate_->settingsWindow()->findChildren<Banner*>())
            remedies += banner->toolTip().toStdString() == lines;
        EXPECT_EQ(remedies, 1);

        delegate_->openProbeWindow();
        ASSERT_TRUE(shown(delegate_->probeWindow()));
        const auto* touchCheck = delegate_->probeWindow()->findChild<QWidget*>("accessWords");
        ASSERT_NE(touchCheck, nullptr);
        EXPECT_TRUE(touchCheck->isVisibleTo(delegate_->probeWindow()));
        // There a short sentence a trouble, with its command set apart: the
        // same command the banner's remedy names.
        EXPECT_EQ(touchCheck->findChildren<QLabel*>("accessSentence").size(), qsizetype(sentences.size()));
        for (const CopyField* field : touchCheck->findChildren<CopyField*>())
            EXPECT_NE(lines.find(field->command().toStdString()), std::string::npos)
                << field->command().toStdString() << " is not in: " << lines;

        EXPECT_EQ(accessLines(engine_->source()), sentences);
    }
    EXPECT_EQ(seen.size(), std::size(cases)) << "two troubles share their words";
}

// The tray's "Settings…" and a second start bring a minimised settings
// window back, not only to the front of the taskbar.
TEST_F(ShellWindows, AMinimisedSettingsWindowComesBack)
{
    build(recording("tap3.evemu"), false);
    delegate_->didFinishLaunching();
    const struct {
        const char* name;
        void (AppDelegate::*open)();
    } ways[]
        = { { "the tray's Settings…", &AppDelegate::openSettingsWindow }, { "a second start", &AppDelegate::reopen } };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        delegate_->openSettingsWindow();
        WindowHost* window = delegate_->settingsWindow();
        ASSERT_TRUE(shown(window));
        window->showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }));
        ((*delegate_).*way.open)();
        EXPECT_EQ(delegate_->settingsWindow(), window);
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isVisible());
    }
}

// A contact page, the probe files or the settings file that nothing on the
// system can open is said, in the words of the opener's notices, with what
// was asked for; what opened says nothing.
TEST_F(ShellWindows, WhatNothingCanOpenIsSaid)
{
    testing::x11Application();
    int tries = 0;
    EXPECT_TRUE(NotOpened::openOrSay("https://example.org/ok", [&] { return ++tries > 0; }));
    EXPECT_EQ(NotOpened::shownNote(), nullptr);
    for (const std::string what : { "https://example.org/contact", "/home/user/.config/Quorlin/settings.json" }) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(NotOpened::openOrSay(what, [&] { return ++tries < 0; }));
        QMessageBox* note = NotOpened::shownNote();
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
        EXPECT_EQ(note->text().toStdString(), tr(TextKey::resultNotOpened, tr(TextKey::whyFailed)));
        EXPECT_EQ(note->informativeText().toStdString(), what);
    }
    EXPECT_EQ(tries, 3);
    NotOpened::shownNote()->close();
    EXPECT_EQ(NotOpened::shownNote(), nullptr);
}

TEST_F(ShellWindows, GuideWalksToItsEndWithReturnAndHandsOverToTheSettingsWindow)
{
    build(recording("tap3.evemu"), false);
    // The settings file was made on this start: the guide opens.
    ASSERT_EQ(delegate_->didFinishLaunching(), ShellWindow::onboarding);
    WindowHost* window = delegate_->onboardingWindow();
    ASSERT_TRUE(shown(window));
    EXPECT_EQ(window->windowHandle()->size(), QSize(760, 560));
    auto* guide = qobject_cast<OnboardingView*>(window->content());
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(engine_->store().settings().onboardingDone);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, quorlin::testing::windowPatienceMS));

    // Return goes where the keyboard is, as a user's key press would.
    const auto pressReturn = [] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), Qt::Key_Return);
    };
    for (int i = 0; i < 6; ++i)
        pressReturn();
    EXPECT_EQ(guide->step(), OnboardingStep::done);
    EXPECT_EQ(delegate_->settingsWindow(), nullptr);

    QPointer<WindowHost> closing(window);
    pressReturn();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return closing.isNull() || !closing->isVisible(); }, quorlin::testing::windowPatienceMS));
    EXPECT_EQ(delegate_->onboardingWindow(), nullptr);
    ASSERT_TRUE(shown(delegate_->settingsWindow()));
    EXPECT_EQ(delegate_->settingsWindow()->windowHandle()->size(), QSize(1220, 760));

    EXPECT_TRUE(engine_->store().settings().onboardingDone);
    const std::string file = testing::readBytes(fs::path(AppFiles::folder()) / "settings.json");
    EXPECT_TRUE(Settings::decode(file).onboardingDone) << file;
    EXPECT_EQ(file.find("\"onboardingDone\": false"), std::string::npos) << file;
}

// The tray menu on the desktops that read no autostart folder: its Open at
// Login item is no check box, even with an entry there that another desktop
// left, names the line for the desktop's own configuration, and writes
// nothing; on a desktop that reads the folder the item is the switch again.
TEST_F(ShellWindows, TheTrayMenusOpenAtLoginFollowsWhetherTheDesktopReadsTheAutostartFolder)
{
    const fs::path autostart = folder_ / "autostart";
    AutostartEntry::set(true, AutostartEntry::programPath(), autostart);
    ASSERT_EQ(AutostartEntry::status(autostart), LoginItem::Status::enabled);
    const fs::path entry = AutostartEntry::entryPath(autostart);
    const std::string written = testing::readBytes(entry);
    // Put back however the test ends.
    struct PutBack {
        std::optional<std::string> desktop = testing::environmentVariable("XDG_CURRENT_DESKTOP");
        ~PutBack() { testing::restoreEnvironmentVariable("XDG_CURRENT_DESKTOP", desktop); }
    } putBack;
    build(recording("tap3.evemu"), false);
    StatusMenu& tray = delegate_->statusMenu();
    for (const char* own : { "sway", "Hyprland", "river", "labwc:wlroots" }) {
        SCOPED_TRACE(own);
        ::setenv("XDG_CURRENT_DESKTOP", own, 1);
        // As when the menu opens.
        emit tray.menu().aboutToShow();
        const std::optional<LoginItem::OwnStartup> line = AutostartEntry::ownStartup();
        ASSERT_TRUE(line.has_value());
        QAction* item = tray.loginItem();
        EXPECT_FALSE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
        EXPECT_EQ(item->text().toStdString(), ownStartupLine(*line));
        item->trigger();
        EXPECT_EQ(testing::readBytes(entry), written) << "the item changed the autostart entry";
    }
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    emit tray.menu().aboutToShow();
    EXPECT_TRUE(tray.loginItem()->isCheckable());
    EXPECT_TRUE(tray.loginItem()->isChecked());
    EXPECT_EQ(tray.loginItem()->text().toStdString(), tr(TextKey::menuOpenAtLogin));
}

// Where the desktop shows no tray, the guide says where the program lives
// instead, and neither its Skip nor closing the settings window leaves the
// program with nothing on screen: the settings window stands in, and closing
// it only minimises it.
// The guide's reading as the program gives it, but with the tray icon shown.
class TrayShown final : public GuideEngine {
public:
    std::unique_ptr<GuideEngine> was;

    AccessState access() const override { return was->access(); }
    void follow(QObject* context, std::function<void()> changed) override { was->follow(context, std::move(changed)); }
    std::optional<Workspace::Gap> frontGap() const override { return was->frontGap(); }
    bool canInstallExtension() const override { return was->canInstallExtension(); }
    std::optional<std::string> installExtension() override { return was->installExtension(); }
    Settings settings() const override { return was->settings(); }
    bool reachesNoApp(const AppScope& scope) const override { return was->reachesNoApp(scope); }
    bool trayShown() const override { return true; }
    bool canOpenPrivacySettings() const override { return was->canOpenPrivacySettings(); }
    void openPrivacySettings() override { was->openPrivacySettings(); }
    void finish(bool openSettings) override { was->finish(openSettings); }
    void copyText(const std::string& text) override { was->copyText(text); }
};

TEST_F(ShellWindows, WithoutATrayTheGuideAndTheSettingsWindowKeepTheProgramWithinReach)
{
    build(recording("tap3.evemu"), false);
    ASSERT_EQ(delegate_->didFinishLaunching(), ShellWindow::onboarding);
    ASSERT_FALSE(delegate_->trayShown()) << "this X server has a tray";
    WindowHost* window = delegate_->onboardingWindow();
    ASSERT_TRUE(shown(window));
    auto* guide = qobject_cast<OnboardingView*>(window->content());
    ASSERT_NE(guide, nullptr);
    while (guide->step() != OnboardingStep::menuBar)
        guide->move(+1);
    EXPECT_EQ(guide->titleText()->text().toStdString(), tr(TextKey::onbNoTrayTitle));
    EXPECT_EQ(guide->bodyText()->text().toStdString(), tr(TextKey::onbNoTrayBody));
    // With a tray the same step speaks of the panel.
    auto withTray = std::make_unique<TrayShown>();
    TrayShown& tray = *withTray;
    tray.was = guide->replaceEngine(std::move(withTray));
    guide->move(-1);
    guide->move(+1);
    EXPECT_EQ(guide->titleText()->text().toStdString(), tr(TextKey::onbMenuTitle));
    EXPECT_EQ(guide->bodyText()->text().toStdString(), tr(TextKey::onbMenuBody));
    guide->replaceEngine(std::move(tray.was));

    EXPECT_EQ(delegate_->settingsWindow(), nullptr);
    QPointer<WindowHost> closing(window);
    guide->skipButton()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return closing.isNull() || !closing->isVisible(); }, quorlin::testing::windowPatienceMS));
    WindowHost* settings = delegate_->settingsWindow();
    ASSERT_TRUE(shown(settings)) << "Skip left no window";

    // Closed by its close button, or by Ctrl+W, the window stays in the
    // window list; the tray's way back, a second start, still shows it.
    for (const char* way : { "close", "Ctrl+W" }) {
        SCOPED_TRACE(way);
        if (std::string_view(way) == "close") {
            EXPECT_FALSE(settings->close());
        } else {
            settings->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(settings, quorlin::testing::windowPatienceMS));
            delegate_->closeAction()->trigger();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isMinimized(); }, quorlin::testing::windowPatienceMS));
        EXPECT_EQ(delegate_->settingsWindow(), settings);
        EXPECT_FALSE(settings->isHidden());
        delegate_->reopen();
        EXPECT_FALSE(settings->isMinimized());
        EXPECT_TRUE(settings->isVisible());
    }

    // The touch check closed while nothing else shows leaves the settings
    // window behind too.
    delete delegate_->settingsWindow();
    ASSERT_EQ(delegate_->settingsWindow(), nullptr);
    delegate_->openProbeWindow();
    ASSERT_TRUE(shown(delegate_->probeWindow()));
    delegate_->probeWindow()->close();
    ASSERT_TRUE(shown(delegate_->settingsWindow())) << "closing the touch check left no window";
}

// Without a tray, the settings window minimised (by its close button, or by
// the user) and the touch check closed: the settings window comes back on
// screen rather than waiting in the taskbar, whichever way it was minimised.
TEST_F(ShellWindows, WithoutATrayClosingTheTouchCheckBringsBackAMinimisedSettingsWindow)
{
    build(recording("tap3.evemu"), false);
    ASSERT_EQ(delegate_->didFinishLaunching(), ShellWindow::onboarding);
    ASSERT_FALSE(delegate_->trayShown()) << "this X server has a tray";
    // The guide, skipped, leaves the settings window as the only one.
    auto* guide = qobject_cast<OnboardingView*>(delegate_->onboardingWindow()->content());
    ASSERT_NE(guide, nullptr);
    guide->skipButton()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return delegate_->onboardingWindow() == nullptr; }, quorlin::testing::windowPatienceMS));
    WindowHost* settings = delegate_->settingsWindow();
    ASSERT_TRUE(shown(settings));
    for (const char* way : { "its close button", "the user" }) {
        SCOPED_TRACE(way);
        if (std::string_view(way) == "the user")
            settings->showMinimized();
        else
            EXPECT_FALSE(settings->close());
        ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isMinimized(); }, quorlin::testing::windowPatienceMS));
        delegate_->openProbeWindow();
        ASSERT_TRUE(shown(delegate_->probeWindow()));
        delegate_->probeWindow()->close();
        EXPECT_FALSE(delegate_->probeWindow()->isVisible());
        EXPECT_EQ(delegate_->settingsWindow(), settings);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !settings->isMinimized(); }, quorlin::testing::windowPatienceMS))
            << "the settings window stayed minimised";
        EXPECT_TRUE(settings->isVisible());
    }
}

// Where no tray shows the icon, the settings window's strip names the cause
// standard error names: GNOME's extension where the session bus answers, the
// missing bus wherever none does, whatever the desktop. Each case runs in a
// process of its own, as a process asks for its session bus once.
TEST_F(ShellWindows, WithoutATrayTheStripNamesTheCauseWithOrWithoutASessionBus)
{
    const TextKey causes[] = { TextKey::bannerNoTray, TextKey::bannerNoTrayGnome, TextKey::bannerNoTrayNoBus };
    if (const char* wanted = std::getenv("QUORLIN_TEST_TRAY_STRIP")) {
        const std::optional<TextKey> cause = TextKeys::fromName(wanted);
        ASSERT_TRUE(cause.has_value()) << wanted;
        build(recording("tap3.evemu"), false);
        delegate_->didFinishLaunching();
        ASSERT_FALSE(delegate_->trayShown()) << "this X server has a tray";
        delegate_->openSettingsWindow();
        WindowHost* settings = delegate_->settingsWindow();
        ASSERT_TRUE(shown(settings));
        std::vector<std::string> said;
        for (const Banner* banner : settings->findChildren<Banner*>())
            if (const auto* words = banner->findChild<QLabel*>(QStringLiteral("bannerWords")))
                said.push_back(words->accessibleName().toStdString());
        std::string all;
        for (const std::string& line : said)
            all += "\n  " + line;
        for (const TextKey each : causes)
            EXPECT_EQ(std::find(said.begin(), said.end(), tr(each)) != said.end(), each == *cause)
                << TextKeys::name(each) << " among the strips:" << all;
        return;
    }
    // A session bus of the test's own, on which no panel takes tray icons.
    const testing::PrivateBus daemon = testing::startPrivateBus();
    ASSERT_FALSE(daemon.address.empty()) << "the session bus gave no address";
    const std::string busAddress = daemon.address;
    // Without a bus: the address the program puts in place where it finds
    // none, on which every library fails at once.
    const struct {
        const char* desktop;
        std::string bus;
        TextKey cause;
    } rows[] = {
        { "ubuntu:GNOME", busAddress, TextKey::bannerNoTrayGnome },
        { "ubuntu:GNOME", "disabled:", TextKey::bannerNoTrayNoBus },
        { "KDE", "disabled:", TextKey::bannerNoTrayNoBus },
        { "KDE", busAddress, TextKey::bannerNoTray },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.desktop) + (row.bus == busAddress ? " with a session bus" : " without one"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromUtf8(row.desktop));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(row.bus));
        const std::string_view cause = TextKeys::name(row.cause);
        environment.insert(
            QStringLiteral("QUORLIN_TEST_TRAY_STRIP"), QString::fromUtf8(cause.data(), qsizetype(cause.size())));
        testing::runAgainAlone(environment);
    }
    ::kill(daemon.daemon, SIGTERM);
    int status = 0;
    testing::waitWithin(daemon.daemon, &status);
}

} // namespace
} // namespace quorlin
