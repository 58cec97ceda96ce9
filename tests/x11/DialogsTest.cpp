// The program's notes and questions, opened as the program opens them while
// one of its windows is up: each stands over that window, has a title and
// draws the desktop's one-colour symbol, never the style's coloured stock
// picture. (Every dialog any test opens is also watched: X11Support.hpp.)
#include <QApplication>
#include <QDialog>
#include <QFocusFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "quorlin/app/NotOpened.hpp"
#include "quorlin/views/common/Dialogs.hpp"
#include "quorlin/views/common/FocusRing.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "tests/x11/X11Support.hpp"

using quorlin::testing::answerModal;
using quorlin::testing::x11Application;

namespace {

// A window of the program with a control deep inside it, as the pages
// hand their own widgets to the dialogs.
struct ShownWindow {
    QWidget window;
    QWidget* inner = nullptr;

    ShownWindow()
    {
        // The dialogs' symbols come from the icon theme the program's start picks.
        quorlin::Theme::useIconTheme();
        window.setWindowTitle(QStringLiteral("Settings"));
        window.resize(640, 420);
        auto* column = new QVBoxLayout(&window);
        auto* holder = new QWidget;
        column->addWidget(holder);
        inner = new QLabel(QStringLiteral("inner"), holder);
        window.show();
    }
};

// What every dialog here shares: over `window`, titled, with its picture.
void expectDressed(const QDialog& dialog, const QWidget& window)
{
    EXPECT_EQ(dialog.parentWidget(), &window) << dialog.metaObject()->className();
    EXPECT_FALSE(dialog.windowTitle().isEmpty()) << dialog.metaObject()->className();
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog)) {
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon) << "a stock picture";
        EXPECT_FALSE(box->iconPixmap().isNull()) << "no symbol";
    }
}

} // namespace

TEST(Dialogs, TheQuestionsStandOverTheirWindowWithATitle)
{
    x11Application();
    ShownWindow shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window, quorlin::testing::windowPatienceMS));

    bool looked = false;
    answerModal([&](QDialog& dialog) {
        expectDressed(dialog, shown.window);
        // The question heads the dialog; the window is named by the action.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Remove"));
        const auto* question = dialog.findChild<QLabel*>(QStringLiteral("question"));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), QStringLiteral("Remove “Mail”?"));
        // Enter must not delete: no button is the default.
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->text().toStdString();
        // The buttons share one width, and the words fit the dialog.
        const auto buttons = dialog.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons[0]->width(), buttons[1]->width());
        EXPECT_LE(question->sizeHint().height(), question->height());
        looked = true;
    });
    EXPECT_FALSE(quorlin::TargetApps::confirmWithDialog(shown.inner, "Remove “Mail”?", "It goes.", "Remove", "Keep"));
    EXPECT_TRUE(looked);

    looked = false;
    answerModal([&](QDialog& dialog) {
        expectDressed(dialog, shown.window);
        looked = true;
    });
    quorlin::Dialogs::tell(shown.inner, QStringLiteral("Install Extension"), QStringLiteral("Done."), "info.circle");
    EXPECT_TRUE(looked);
}

// A note's one button is its row's default and takes the focus for it: the
// keyboard's ring goes round that button, never round the row, which would
// show as an empty frame stretched across the note beside OK.
TEST(Dialogs, TheKeyboardsRingInANoteGoesRoundItsButtonAlone)
{
    x11Application();
    ShownWindow shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window, quorlin::testing::windowPatienceMS));

    bool looked = false;
    answerModal([&](QDialog& dialog) {
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        QPushButton* ok = buttons.front();
        // As Tab brings the focus there.
        ok->clearFocus();
        ok->setFocus(Qt::TabFocusReason);
        QFocusFrame* ring = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QFocusFrame* frame : dialog.findChildren<QFocusFrame*>())
                    if (frame->isVisible())
                        ring = frame;
                return ring != nullptr;
            },
            quorlin::testing::windowPatienceMS))
            << "no ring shows where the keyboard is";
        EXPECT_EQ(ring->widget(), ok) << "the ring goes round " << ring->widget()->metaObject()->className();
        const QRect around(ok->mapTo(&dialog, QPoint(0, 0)), ok->size());
        const QRect drawn(ring->mapTo(&dialog, QPoint(0, 0)), ring->size());
        const int reach = quorlin::FocusRing::margin + 2;
        EXPECT_TRUE(around.adjusted(-reach, -reach, reach, reach).contains(drawn))
            << "the ring spans " << drawn.width() << "x" << drawn.height() << " about a button of " << around.width()
            << "x" << around.height();
        looked = true;
    });
    quorlin::Dialogs::tell(shown.inner, QStringLiteral("Install Extension"),
        QStringLiteral("The extension could not be installed: /home/user/.local/share/gnome-shell/extensions: "
                       "Permission denied."),
        "exclamationmark.triangle.fill");
    EXPECT_TRUE(looked);
}

TEST(Dialogs, ANoteWithoutAWindowOfItsOwnStandsOverTheOneThatIsUp)
{
    x11Application();
    ShownWindow shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window, quorlin::testing::windowPatienceMS));
    EXPECT_EQ(quorlin::Dialogs::parentFor(), &shown.window);
    EXPECT_EQ(quorlin::Dialogs::parentFor(shown.inner), &shown.window);
    EXPECT_FALSE(quorlin::NotOpened::openOrSay("https://example.org/x", [] { return false; }));
    QMessageBox* note = quorlin::NotOpened::shownNote();
    ASSERT_NE(note, nullptr);
    expectDressed(*note, shown.window);
    note->close();

    // A minimised window would take the note out of sight with it.
    shown.window.showMinimized();
    QTest::qWait(50);
    if (shown.window.isMinimized()) {
        EXPECT_EQ(quorlin::Dialogs::parentFor(), nullptr);
    }
}

// Enter presses the button the keyboard is on, as Space does: on Cancel it
// answers no, on the destructive button yes, and either way the dialog
// closes at once.
TEST(Dialogs, EnterPressesTheButtonTheKeyboardIsOn)
{
    x11Application();
    ShownWindow shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window, quorlin::testing::windowPatienceMS));
    for (const Qt::Key enter : { Qt::Key_Return, Qt::Key_Enter }) {
        for (const bool onDelete : { false, true }) {
            SCOPED_TRACE(
                std::string(enter == Qt::Key_Return ? "Return" : "Enter") + " on " + (onDelete ? "Delete" : "Cancel"));
            bool closedByEnter = false;
            QString pressedOn;
            answerModal([&](QDialog& dialog) {
                // The keyboard starts on Cancel; Tab takes it to Delete. The
                // dialog's own focus, which is there before the X server
                // makes the dialog active.
                ASSERT_NE(dialog.focusWidget(), nullptr);
                if (onDelete)
                    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
                auto* focused = qobject_cast<QPushButton*>(dialog.focusWidget());
                ASSERT_NE(focused, nullptr);
                pressedOn = focused->text();
                QTest::keyClick(focused, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                closedByEnter = !dialog.isVisible();
            });
            const bool deleted
                = quorlin::TargetApps::confirmWithDialog(shown.inner, "Delete “Mail”?", "It goes.", "Delete", "Cancel");
            EXPECT_EQ(pressedOn.toStdString(), onDelete ? "Delete" : "Cancel");
            EXPECT_TRUE(closedByEnter) << "Enter left the dialog open";
            EXPECT_EQ(deleted, onDelete);
        }
    }
}
