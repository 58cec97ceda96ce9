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

PageServices programPageServices(Engine& engine, DesktopServices desktop, std::function<void()> openTouchCheck,
    std::function<void()> openOnboarding, std::function<void(ContactLink::Kind)> contact)
{
    PageServices services;
    GeneralServices& general = services.general;
    general.paused = [&engine] { return engine.paused(); };
    general.setPaused = [&engine](bool on) { engine.setPaused(on); };
    general.trying = [&engine] { return engine.trying(); };
    general.setTrying = [&engine](bool on) { engine.setTrying(on); };
    general.access = [&engine] { return engine.source().access(); };
    general.frontSourceText = [&engine] { return extensionWords(engine.workspace()); };
    // No desktop has a page that grants reading the touchpad; the button
    // opens the desktop's touchpad settings, where the desktop has them.
    if (engine.system().settingsApp())
        general.openAccessibilitySettings = [&engine] { engine.system().openSettings(); };
    general.loginStatus = [] { return AutostartEntry::status(); };
    general.ownStartup = [] { return AutostartEntry::ownStartup(); };
    general.setLogin = [](bool on) { AutostartEntry::set(on, AutostartEntry::programPath()); };
    general.updates = &UpdateFeed::programUpdates();
    general.activateApplication = [] {
        if (QWidget* window = QApplication::activeWindow())
            window->activateWindow();
    };
    general.settingsPath = [&engine] { return engine.store().url(); };
    general.reveal = [&apps = desktop.apps](const std::string& path) {
        NotOpened::openOrSay(path, [&apps, &path] { return apps.reveal(path); });
    };
    general.reload = [&engine] { engine.reloadSettings(); };
    general.copyText = [&clipboard = desktop.clipboard](const std::string& text) {
        clipboard.write({ { { std::string(Pasteboard::plainTextType), text } } });
    };
    general.openTouchCheck = std::move(openTouchCheck);
    general.homeFolder = [] { return QDir::homePath().toStdString(); };

    services.history.recent = [&engine] { return engine.recent(); };
    services.history.shapes = [&engine] { return engine.store().settings().drawing.shapes; };

    services.help.openOnboarding = std::move(openOnboarding);
    services.help.contact = std::move(contact);

    services.drawingCapture.isCapturing = [&engine] { return engine.isCapturingDrawing(); };
    services.drawingCapture.start
        = [&engine](std::function<void(const Stroke&)> handler) { engine.startCapturingDrawing(std::move(handler)); };
    services.drawingCapture.stop = [&engine] { engine.stopCapturingDrawing(); };
    services.drawingCapture.unread = [&engine] { return unreadTouchpadText(engine.source().access()); };
    services.shapeMeter
        = [&engine](Binding<double> minScore, std::optional<double> score, std::optional<bool> matched) -> QWidget* {
        return new ThresholdMeter(meterEngine(engine), Knob::shape, std::move(minScore), std::nullopt, score, matched);
    };
    return services;
}

} // namespace quorlin
