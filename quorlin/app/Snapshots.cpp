#include "quorlin/app/Snapshots.hpp"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <memory>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "quorlin/views/settings/SettingsWindow.hpp"

namespace quorlin::Snapshots {

namespace {

// Half a second lets the views lay themselves out, load their images and
// show their models' state before the picture is taken.
constexpr int settleMilliseconds = 500;

void printLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(settleMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QPalette palette(bool dark)
{
    QPalette colours = QApplication::style()->standardPalette();
    auto set
        = [&colours](QPalette::ColorRole role, const QColor& colour) { colours.setColor(QPalette::All, role, colour); };
    set(QPalette::Window, Theme::windowBackground.in(dark));
    set(QPalette::Base, Theme::cardFill.in(dark));
    set(QPalette::AlternateBase, Theme::sidebarBackground.in(dark));
    set(QPalette::Button, Theme::cardFill.in(dark));
    set(QPalette::Highlight, Theme::accent.in(dark));
    set(QPalette::HighlightedText, Theme::onAccent.in(dark));
    if (dark) {
        const QColor text(0xf2, 0xf2, 0xf2);
        for (const QPalette::ColorRole role :
            { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText, QPalette::ToolTipText })
            set(role, text);
        set(QPalette::ToolTipBase, Theme::cardFill.in(true));
        set(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
        set(QPalette::Light, QColor(0x58, 0x58, 0x5c));
        set(QPalette::Midlight, QColor(0x48, 0x48, 0x4c));
        set(QPalette::Mid, QColor(0x3a, 0x3a, 0x3c));
        set(QPalette::Dark, QColor(0x1c, 0x1c, 0x1e));
        set(QPalette::Shadow, QColor(0, 0, 0));
        colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7c, 0x7c, 0x80));
        colours.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7c, 0x7c, 0x80));
        colours.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7c, 0x7c, 0x80));
    }
    return colours;
}

// The settings window over settings held only in memory: the pictures never
// show or change the user's own file.
std::unique_ptr<SettingsWindow> settingsWindow(
    const Settings& settings, Engine& engine, Scheduler& scheduler, WindowModel::Section section)
{
    WindowStore store { [&settings]() -> const Settings& { return settings; }, [] { return std::int64_t(0); },
        [](const Settings&, const Settings&) {} };
    WindowEngine windowEngine;
    windowEngine.statusText = [&engine] { return engine.statusText(); };
    windowEngine.needsAttention = [&engine] { return engine.needsAttention(); };
    windowEngine.paused = [&engine] { return engine.paused(); };
    windowEngine.trying = [&engine] { return engine.trying(); };
    auto window = std::make_unique<SettingsWindow>(std::move(store), std::move(windowEngine), scheduler);
    window->model().setFingers(3);
    window->model().setSection(section);
    return window;
}

struct GuidePicture {
    std::string name;
    OnboardingStep step;
    double frozenTime;
};

std::vector<GuidePicture> guidePictures()
{
    using S = OnboardingStep;
    const std::pair<S, std::string_view> steps[]
        = { { S::welcome, "welcome" }, { S::permission, "permission" }, { S::gestures, "gestures" },
              { S::assign, "assign" }, { S::macUses, "macUses" }, { S::menuBar, "menuBar" }, { S::done, "done" } };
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
    return label.empty() || label.size() > 40 || label.front() == '-' || hasBadLabelCharacter(label);
}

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

std::optional<QByteArray> renderSnapshot(QWidget& view, QSize size, const std::function<void()>& prepare)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setFixedSize(size);
    view.show();
    view.ensurePolished();
    settle();
    if (prepare) {
        prepare();
        settle();
    }
    const QPixmap picture = view.grab(QRect(QPoint(0, 0), size));
    view.hide();
    if (picture.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

void writeSnapshot(const std::string& name, QWidget& view, QSize size, const std::string& folder,
    std::vector<std::string>& written, const std::function<void()>& prepare)
{
    const std::optional<QByteArray> bytes = renderSnapshot(view, size, prepare);
    // A picture that draws nothing must not pass unnoticed.
    if (!bytes) {
        printLine("cannot draw " + name);
        return;
    }
    try {
        AppFiles::makeFolder(folder);
        AppFiles::write(std::string_view(bytes->constData(), std::size_t(bytes->size())), folder + "/" + name);
        written.push_back(name);
    } catch (const std::exception& error) {
        printLine("cannot write " + name + ": " + error.what());
    }
}

void printIndented(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        printLine("  " + name);
}

void switchLanguage(const std::string& code)
{
    InterfaceLanguage::shared().choose(code);
}

int run(const std::vector<std::string>& arguments, char* program)
{
    const Request asked = request(arguments);
    if (isBadLabel(asked.label)) {
        printLine(std::string(labelMessage));
        return 2;
    }
    // The same pictures everywhere: no desktop, pixel ratio 1.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char* argv[] = { program, nullptr };
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(palette(asked.dark));
    Theme::useIconTheme();

    QtScheduler scheduler;
    const std::unique_ptr<Engine> engine = Engine::preview(scheduler);
    const Settings settings = SettingsStore::localizedDefaults();
    const std::string folder = AppFiles::snapshotsFolder() + "/" + asked.label;
    std::vector<std::string> written;
    std::size_t pictures = 0;
    const QSize settingsSize(SettingsWindow::contentWidth, SettingsWindow::contentHeight);

    // A prepare step is followed by drawing the window again, so the page
    // shows what the step changed (such as the interface language).
    auto settingsPicture
        = [&](const std::string& name, WindowModel::Section section, const std::function<void()>& prepare = nullptr) {
              ++pictures;
              std::unique_ptr<SettingsWindow> window = settingsWindow(settings, *engine, scheduler, section);
              SettingsWindow* drawn = window.get();
              const std::function<void()> prepareAndRedraw = prepare ? std::function<void()>([prepare, drawn] {
                  prepare();
                  drawn->refresh();
              })
                                                                     : nullptr;
              writeSnapshot(name, *window, settingsSize, folder, written, prepareAndRedraw);
              // Pages the window replaced while it lived wait for a deferred
              // deletion that no event loop would run after the last picture.
              window.reset();
              QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          };

    using Section = WindowModel::Section;
    settingsPicture("1-assign-3-fingers.png", Section::assignments);
    settingsPicture("4c-shapes.png", Section::shapes);
    settingsPicture("4e-history.png", Section::history);
    settingsPicture("4f-help.png", Section::help);
    settingsPicture("5-general.png", Section::general);
    {
        ++pictures;
        ProbeView probe(engine->probe(), [](const std::string&) {});
        writeSnapshot("6-touch-check.png", probe, QSize(900, 600), folder, written);
    }
    engine->setTrying(true);
    settingsPicture("1c-assign-try-mode.png", Section::assignments);
    settingsPicture("5t-general-try-mode.png", Section::general);
    engine->setTrying(false);
    for (const GuidePicture& picture : guidePictures()) {
        ++pictures;
        OnboardingView guide(
            engine->source(), scheduler, [](bool) {}, picture.frozenTime, picture.step);
        writeSnapshot(picture.name, guide, QSize(760, 560), folder, written);
    }
    {
        const std::string code = InterfaceLanguage::shared().currentLanguage() == "en" ? "ja" : "en";
        settingsPicture("9-general-switched-to-" + code + ".png", Section::general, [code] { switchLanguage(code); });
    }
    InterfaceLanguage::shared().choose(std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    printLine("snapshots: " + folder);
    printIndented(written);
    return written.size() == pictures ? 0 : 1;
}

} // namespace quorlin::Snapshots
