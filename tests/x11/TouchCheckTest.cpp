// The touch check at the size a laptop screen opens it, with every trouble
// of keys and the touchpad shown, in the languages with the longest words
// and in one written without spaces: its labels break only between words,
// and the recent gestures stay in view under the troubles.
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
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

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/CopyField.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

using quorlin::testing::laptopScreen;

// Each line of a wrapped label that starts inside a word, as the label draws
// it ("Zugr|iff", "アク|セス"). Qt may break between any two signs of a
// script written without spaces, inside a katakana word too; a word's
// boundaries are Unicode's, which keep a katakana word whole.
std::vector<std::string> wordsBroken(const QLabel& label)
{
    std::vector<std::string> broken;
    QString text = label.text();
    if (!label.wordWrap() || text.isEmpty())
        return broken;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const int width = label.contentsRect().width() - 2 * label.margin();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    for (const int start : quorlin::testing::wrappedLineStarts(text, label.font(), width)) {
        if (start == 0)
            continue;
        words.setPosition(start);
        if (!words.isAtBoundary())
            broken.push_back((text.left(start) + QStringLiteral(" | ") + text.mid(start)).toStdString());
    }
    return broken;
}

QLabel* labelSaying(QWidget& root, const QString& text)
{
    for (QLabel* label : root.findChildren<QLabel*>())
        if (label->text() == text && label->isVisible())
            return label;
    return nullptr;
}

TEST(TouchCheck, WithEveryTroubleShownLabelsBreakBetweenWordsAndRecentGesturesStayInView)
{
    quorlin::testing::x11Application();
    Theme::useIconTheme();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    // The longest words there are: keys without the uinput module, and a
    // touchpad not readable yet although the rule is installed.
    engine->source().usePreviewState({ KeysAccess::noModule, TouchpadAccess::locked, true });
    ASSERT_FALSE(engine->probe().recent().empty()) << "the preview state has no recent gesture";
    const QSize size = fittedWindowSize(windowFrame(ShellWindow::touchCheck), laptopScreen);
    for (const std::string language : { "en", "de", "fr", "ja" }) {
        SCOPED_TRACE(language);
        InterfaceLanguage::shared().choose(language);
        ProbeView probe(probeEngine(*engine));
        probe.resize(size);
        probe.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe, quorlin::testing::windowPatienceMS));
        QCoreApplication::processEvents();
        auto* column = probe.findChild<QScrollArea*>(QStringLiteral("probeColumn"));
        ASSERT_NE(column, nullptr);

        auto* troubles = probe.findChild<QWidget*>(QStringLiteral("accessWords"));
        ASSERT_NE(troubles, nullptr);
        EXPECT_TRUE(troubles->isVisible()) << "the troubles are not shown";
        // A sentence a trouble that leaves its command to a field of its
        // own: monospaced, selectable, whole, with a button that copies it.
        const QList<QLabel*> sentences = troubles->findChildren<QLabel*>(QStringLiteral("accessSentence"));
        EXPECT_EQ(sentences.size(), 2) << "not one sentence for each of the two troubles";
        std::vector<std::string> commands;
        for (const CopyField* command : troubles->findChildren<CopyField*>()) {
            commands.push_back(command->command().toStdString());
            for (const QLabel* sentence : sentences)
                EXPECT_FALSE(sentence->text().contains(command->command()))
                    << "“" << sentence->text().toStdString() << "” still holds " << command->command().toStdString();
            QTextEdit* field = command->field();
            EXPECT_TRUE(command->isVisible() && field->isReadOnly()) << "the command is not shown read-only";
            // Measured, not asked: some monospaced fonts do not declare it.
            const QFontMetrics drawn(field->font());
            EXPECT_EQ(drawn.horizontalAdvance(QStringLiteral("iiii")), drawn.horizontalAdvance(QStringLiteral("MMMM")))
                << command->command().toStdString() << " is not monospaced";
            // Whole in its field: no part of it scrolled out of sight.
            EXPECT_LE(field->document()->size().height(), field->viewport()->height())
                << command->command().toStdString() << " scrolls inside its field";
            EXPECT_LE(field->document()->idealWidth(), field->viewport()->width() + 1)
                << command->command().toStdString() << " runs past its field";
            // What is selected and copied is the command as written.
            field->selectAll();
            field->copy();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), command->command());
            EXPECT_TRUE(command->copyButton()->isVisible()) << "the copy button is missing";
            EXPECT_FALSE(command->copyButton()->icon().isNull()) << "the copy button has no symbol";
            EXPECT_EQ(command->copyButton()->accessibleName().toStdString(), tr(TextKey::menuCopy));
        }
        EXPECT_EQ(commands,
            (std::vector<std::string> {
                "sudo modprobe uinput", "sudo udevadm control --reload && sudo udevadm trigger" }));
        for (QLabel* label : column->widget()->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            for (const std::string& line : wordsBroken(*label))
                ADD_FAILURE() << "a line starts inside a word: " << line;
        }

        // The section's title and the newest gesture, whole, inside the
        // column's visible part without scrolling.
        const QRect seen = column->viewport()->rect();
        const auto inView = [&](const QLabel* label) {
            return label != nullptr
                && seen.contains(QRect(label->mapTo(column->viewport(), QPoint(0, 0)), label->size()));
        };
        QLabel* title = labelSaying(*column->widget(), QString::fromStdString(tr(TextKey::probeRecent)));
        QLabel* newest = labelSaying(
            *column->widget(), QString::fromStdString(quorlin::label(engine->probe().recent().front().gesture)));
        EXPECT_TRUE(inView(title)) << "“" << tr(TextKey::probeRecent) << "” is out of view at " << size.width() << "×"
                                   << size.height();
        EXPECT_TRUE(inView(newest)) << "the newest gesture is out of view at " << size.width() << "×" << size.height();
        probe.hide();
    }
    engine->source().usePreviewState();
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

} // namespace

namespace {

// A command where the room is short wraps onto more lines inside its field,
// each line ending at a space: an option stays whole ("--reload", never
// "--" | "reload"), and the field grows to show every line.
TEST(TouchCheck, ACommandWrapsOnlyAtItsSpacesAndShowsWhole)
{
    quorlin::testing::x11Application();
    const QString command = QStringLiteral("sudo udevadm control --reload && sudo udevadm trigger");
    CopyField copy(command, nullptr);
    copy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&copy, quorlin::testing::windowPatienceMS));
    bool wrapped = false;
    for (int width = 160; width <= 560; width += 7) {
        SCOPED_TRACE(width);
        copy.resize(width, copy.heightForWidth(width));
        QCoreApplication::processEvents();
        QTextEdit* field = copy.field();
        const QTextLayout* layout = field->document()->firstBlock().layout();
        const QString laid = field->document()->firstBlock().text();
        for (int line = 1; line < layout->lineCount(); ++line) {
            const int start = layout->lineAt(line).textStart();
            EXPECT_EQ(laid.at(start - 1), QLatin1Char(' '))
                << "a line ends inside a word: " << laid.left(start).toStdString() << " | "
                << laid.mid(start).toStdString();
        }
        wrapped = wrapped || layout->lineCount() > 1;
        EXPECT_LE(field->document()->size().height(), field->viewport()->height()) << "a line is out of sight";
    }
    EXPECT_TRUE(wrapped) << "the command never wrapped, so nothing was tried";
}

} // namespace
