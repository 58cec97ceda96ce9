// Every page of the settings window in English, German and Japanese, in
// the light and the dark look, on a real X server: no text cut, no two
// controls on each other, text readable against what is drawn behind it,
// and a chosen item plainly apart from the others. The walker itself is
// tried first on a window that has each fault.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#pragma pop_macro("emit")
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

bool anyStartsWith(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

TEST(LookAudit, FindsEachFaultItLooksFor)
{
    quorlin::testing::x11Application();
    QApplication::setPalette(Snapshots::lookPalette(false));
    struct Case {
        const char* name;
        std::function<void(QWidget&)> build;
        const char* fault; // none for the sound window
    };
    const std::vector<Case> cases {
        { "sound", [](QWidget& w) { new QLabel(QStringLiteral("Gestures"), &w); }, nullptr },
        { "cut label",
            [](QWidget& w) {
                auto* label = new QLabel(QStringLiteral("System: Two-finger scroll"), &w);
                label->setFixedWidth(60);
            },
            "cut:" },
        { "overlap",
            [](QWidget& w) {
                (new QPushButton(QStringLiteral("One"), &w))->setGeometry(10, 10, 80, 30);
                (new QPushButton(QStringLiteral("Two"), &w))->setGeometry(50, 20, 80, 30);
            },
            "overlap:" },
        { "faint text",
            [](QWidget& w) {
                auto* label = new QLabel(QStringLiteral("Version"), &w);
                label->setGeometry(10, 10, 120, 24);
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, QColor(200, 200, 200));
                label->setPalette(palette);
            },
            "contrast:" },
        { "alike choices",
            [](QWidget& w) {
                for (int i = 0; i < 2; ++i) {
                    auto* choice = new QPushButton(QString::number(i + 1), &w);
                    choice->setCheckable(true);
                    choice->setChecked(i == 0);
                    choice->setGeometry(10 + 100 * i, 10, 80, 30);
                    // Grey 232 on 254: the fault the finger picker had.
                    choice->setStyleSheet(i == 0 ? QStringLiteral("background: rgb(232,232,232); border: none;")
                                                 : QStringLiteral("background: rgb(254,254,254); border: none;"));
                }
            },
            "state:" },
        { "choices on two grounds",
            [](QWidget& w) {
                // Transparent, with words only: the grounds differ, the state shows nowhere.
                for (int i = 0; i < 2; ++i) {
                    auto* card = new QWidget(&w);
                    card->setGeometry(5 + 140 * i, 5, 130, 50);
                    card->setAutoFillBackground(true);
                    QPalette palette = card->palette();
                    palette.setColor(QPalette::Window, i == 0 ? QColor(40, 40, 40) : QColor(255, 255, 255));
                    card->setPalette(palette);
                    auto* choice = new QPushButton(QStringLiteral("Choice %1").arg(i + 1), card);
                    choice->setCheckable(true);
                    choice->setChecked(i == 0);
                    choice->setGeometry(10, 10, 110, 30);
                    choice->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
                }
            },
            "state:" },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QWidget window;
        window.resize(300, 120);
        each.build(window);
        window.show();
        QCoreApplication::processEvents();
        const std::vector<std::string> found = LookAudit::faults(window);
        if (each.fault)
            EXPECT_TRUE(anyStartsWith(found, each.fault)) << joined(found);
        else
            EXPECT_TRUE(found.empty()) << joined(found);
    }
    // WCAG's own figures.
    EXPECT_NEAR(LookAudit::contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(LookAudit::contrast(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
}

TEST(LookAudit, EveryPageInEveryLanguageAndLook)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    using Section = WindowModel::Section;
    const Section sections[]
        = { Section::assignments, Section::shapes, Section::history, Section::general, Section::help };
    for (const char* language : { "en", "de", "ja" }) {
        InterfaceLanguage::shared().choose(std::string(language));
        for (const bool dark : { false, true }) {
            QApplication::setPalette(Snapshots::lookPalette(dark));
            std::unique_ptr<SettingsWindow> window(engineSettingsWindow(*engine, scheduler));
            window->setFixedSize(SettingsWindow::contentWidth, SettingsWindow::contentHeight);
            window->setMapAngle({ 20, 0 }, false);
            window->show();
            for (const Section section : sections) {
                for (const int fingers :
                    section == Section::assignments ? std::vector { 2, 3, 5 } : std::vector { 3 }) {
                    SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light") + " section "
                        + std::to_string(int(section)) + " fingers " + std::to_string(fingers));
                    window->model().setSection(section);
                    window->model().setFingers(fingers);
                    window->refresh();
                    QCoreApplication::processEvents();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    std::vector<std::string> found = LookAudit::faults(*window);
                    // Layouts that settle a turn later get that turn.
                    for (int again = 0; again < 2 && !found.empty(); ++again) {
                        QCoreApplication::processEvents();
                        found = LookAudit::faults(*window);
                    }
                    EXPECT_TRUE(found.empty()) << joined(found);
                }
            }
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

} // namespace
