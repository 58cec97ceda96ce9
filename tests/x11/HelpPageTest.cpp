// The help page in Japanese, a script written without spaces, at the size a
// laptop screen opens the settings window and in a narrow tile: no paragraph
// ends on a line of one or two signs.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#pragma pop_macro("emit")

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

using quorlin::testing::laptopScreen;

// The signs on the last line of each paragraph of a wrapping label as it
// draws them, word joiners left out; none for a paragraph on one line.
std::vector<QString> lastLines(const QLabel& label)
{
    std::vector<QString> lines;
    const int width = label.contentsRect().width() - 2 * label.margin();
    for (const QString& paragraph : label.text().split(QLatin1Char('\n'))) {
        const std::vector<int> starts = quorlin::testing::wrappedLineStarts(paragraph, label.font(), width);
        if (starts.size() < 2)
            continue;
        lines.push_back(paragraph.mid(starts.back()).remove(QChar(0x2060)).trimmed());
    }
    return lines;
}

TEST(HelpPage, JapaneseParagraphsNeverEndOnALineOfOneOrTwoSigns)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    InterfaceLanguage::shared().choose("ja");
    const QSize laptop = fittedWindowSize(windowFrame(ShellWindow::settings), laptopScreen);
    for (const int width : { laptop.width(), laptop.width() / 2 + 40, 0 }) {
        std::unique_ptr<SettingsWindow> window(
            engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop(), ShellActions {}));
        window->resize(std::max(width, window->minimumWidth()), laptop.height());
        SCOPED_TRACE(window->width());
        window->model().setSection(WindowModel::Section::help);
        window->refresh();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), quorlin::testing::windowPatienceMS));
        QCoreApplication::processEvents();
        int paragraphs = 0;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible() || !label->wordWrap() || label->textFormat() != Qt::PlainText)
                continue;
            for (const QString& last : lastLines(*label)) {
                ++paragraphs;
                EXPECT_GT(last.size(), 2) << "a paragraph ends on “" << last.toStdString()
                                          << "”: " << label->text().remove(QChar(0x2060)).toStdString();
            }
        }
        EXPECT_GT(paragraphs, 3) << "hardly a paragraph wrapped: the widths prove nothing";
        window->hide();
    }
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

} // namespace
