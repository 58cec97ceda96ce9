/*
 * Answers what the settings window's pages ask by passing each call on to the part of the running
 * program that knows: the engine, the login entry, the updater, the desktop or a callback from the
 * shell. One object implements all the page interfaces, and the factory at the end hands it out as
 * the base type, from which the pages reach the others. It caches no engine state, so a getter
 * reports what holds at the moment of the call. The engine is held by reference and must outlive
 * the object.
 */
#include "quorlin/app/ProgramPageServices.hpp"
#include "quorlin/views/settings/cards/ThresholdMeter.hpp"

#include <QApplication>
#include <QDir>

#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/app/NotOpened.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/Pasteboard.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/platform/linux/AutostartEntry.hpp"
#include "quorlin/platform/linux/UpdateFeed.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/views/common/Banners.hpp"

namespace quorlin {

namespace {

// The pages over the running program, one object for all their needs.
class ProgramPages final : public PageServices,
                           public GeneralServices,
                           public HistoryServices,
                           public HelpServices,
                           public DrawingCapture {
public:
    ProgramPages(Engine& engine, DesktopServices desktop, std::function<void()> openTouchCheck,
        std::function<void()> openOnboarding, std::function<void(ContactLink::Kind)> contact)
        : engine_(engine)
        , desktop_(desktop)
        , openTouchCheck_(std::move(openTouchCheck))
        , openOnboarding_(std::move(openOnboarding))
        , contact_(std::move(contact))
    {
    }

    // These four give back the object itself, so the references are good only as long as the owner
    // keeps the PageServices pointer.
    GeneralServices& general() override { return *this; }
    HistoryServices& history() override { return *this; }
    HelpServices& help() override { return *this; }
    DrawingCapture& drawingCapture() override { return *this; }

    QWidget* shapeMeter(Binding<double> minScore, std::optional<double> score, std::optional<bool> matched) override
    {
        // Made without a parent, so the caller has to place the widget under one or delete it.
        return new ThresholdMeter(meterEngine(engine_), Knob::shape, std::move(minScore), std::nullopt, score, matched);
    }

    bool paused() const override { return engine_.paused(); }
    void setPaused(bool on) override { engine_.setPaused(on); }
    bool trying() const override { return engine_.trying(); }
    void setTrying(bool on) override { engine_.setTrying(on); }
    AccessState access() const override { return engine_.source().access(); }

    // No desktop has a page that grants reading the touchpad; the button
    // opens the desktop's touchpad settings, where the desktop has them.
    bool canOpenAccessibilitySettings() const override { return static_cast<bool>(engine_.system().settingsApp()); }
    void openAccessibilitySettings() override
    {
        // Tests again, since a page may call this without asking first; with no settings app
        // nothing happens.
        if (canOpenAccessibilitySettings())
            engine_.system().openSettings();
    }

    std::optional<std::string> frontSourceText() const override { return extensionWords(engine_.workspace()); }
    LoginItem::Status loginStatus() const override { return AutostartEntry::status(); }
    std::optional<LoginItem::OwnStartup> ownStartup() const override { return AutostartEntry::ownStartup(); }
    void setLogin(bool on) override { AutostartEntry::set(on, AutostartEntry::programPath()); }
    // The updater is shared, so the caller must not delete what it gets.
    AppUpdates* updates() override { return &UpdateFeed::programUpdates(); }

    void activateApplication() override
    {
        if (QWidget* window = QApplication::activeWindow())
            window->activateWindow();
    }

    std::string settingsPath() const override { return engine_.store().url(); }

    void reveal(const std::string& path) override
    {
        AppLauncher& apps = desktop_.apps;
        // openOrSay runs the lambda before it returns and does not keep it, so the captured
        // references last long enough. When reveal gives false, the note shows the path.
        NotOpened::openOrSay(path, [&apps, &path] { return apps.reveal(path); });
    }

    void reload() override { engine_.reloadSettings(); }

    void copyText(const std::string& text) override
    {
        // Writes a single pair of type and text: plain text, with no richer form beside it.
        desktop_.clipboard.write({ { { std::string(Pasteboard::plainTextType), text } } });
    }

    void openTouchCheck() override
    {
        // Calling an empty std::function throws, so without an action from the shell the call does
        // nothing. The other two actions are tested the same way.
        if (openTouchCheck_)
            openTouchCheck_();
    }

    std::string homeFolder() const override { return QDir::homePath().toStdString(); }

    std::vector<FiredGesture> recent() const override { return engine_.recent(); }
    // Returned by value: a page works on its own copy, and editing that leaves the stored settings
    // as they are.
    std::vector<Shape> shapes() const override { return engine_.store().settings().drawing.shapes; }

    void openOnboarding() override
    {
        if (openOnboarding_)
            openOnboarding_();
    }

    void contact(ContactLink::Kind kind) override
    {
        if (contact_)
            contact_(kind);
    }

    bool isCapturingDrawing() const override { return engine_.isCapturingDrawing(); }
    void startCapturingDrawing(std::function<void(const Stroke&)> handler) override
    {
        // The handler moves into the engine and no copy stays here, which is why the capture's
        // state is asked of the engine as well.
        engine_.startCapturingDrawing(std::move(handler));
    }
    void stopCapturingDrawing() override { engine_.stopCapturingDrawing(); }
    std::optional<std::string> drawingUnread() const override { return unreadTouchpadText(engine_.source().access()); }

private:
    Engine& engine_;
    DesktopServices desktop_;
    std::function<void()> openTouchCheck_;
    std::function<void()> openOnboarding_;
    std::function<void(ContactLink::Kind)> contact_;
};

} // namespace

std::unique_ptr<PageServices> programPageServices(Engine& engine, DesktopServices desktop,
    std::function<void()> openTouchCheck, std::function<void()> openOnboarding,
    std::function<void(ContactLink::Kind)> contact)
{
    return std::make_unique<ProgramPages>(
        engine, desktop, std::move(openTouchCheck), std::move(openOnboarding), std::move(contact));
}

} // namespace quorlin
