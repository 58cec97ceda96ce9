// The settings window's choosers, driven as a user would on a private X
// server: the file chooser takes a folder as well as a file and gives the
// path with the home folder written "~"; the app chooser lists the running
// applications first, finds by name as the user types, stands over its
// window with a title of its own; cancelling either chooser gives nothing.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/pretend/PretendAppCatalog.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"
#include "tests/x11/X11Support.hpp"

using quorlin::testing::x11Application;

namespace {

// Runs `act` on the modal dialog once it is up.
void whenModal(std::function<void(QDialog&)> act)
{
    // Call this before the chooser: the chooser blocks in its own event loop, and the timer ticks
    // inside that loop. Every 20 ms it looks for a modal dialog, so the caller needs no guess at
    // how long opening takes.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // Both captures are copies, since this function has returned by the time the timer fires.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped before acting, because `act` may run events itself and a further tick would
            // start it a second time.
            timer->stop();
            // Deleted later rather than at once, as this runs from the timer's own signal.
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start();
}

// Nothing of the user's is read: home, settings and data folders are empty ones.
struct TemporaryHome {
    // The folder is removed with this object, so it must outlive the chooser call.
    QTemporaryDir home;
    TemporaryHome()
    {
        setenv("HOME", home.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
        // Nothing creates "none", so no installed application is found through it.
        setenv("XDG_DATA_DIRS", (home.path() + "/none").toLocal8Bit().constData(), 1);
    }
};

} // namespace

TEST(Choosers, TheFileChooserTakesAFolderAndWritesTheHomeAsTilde)
{
    TemporaryHome temporary;
    ASSERT_TRUE(temporary.home.isValid());
    x11Application();
    ASSERT_TRUE(QDir(temporary.home.path()).mkpath("Projects/plans"));
    // Capturing by reference holds because chooseFile() returns only after the dialog has closed,
    // while the locals still live.
    whenModal([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        // The parent is opened first, so that "plans" is selected as an entry in it.
        files.setDirectory(temporary.home.path() + "/Projects");
        files.selectFile(temporary.home.path() + "/Projects/plans");
        // The confirm button, as the user presses it with the folder selected.
        auto* buttons = files.findChild<QDialogButtonBox*>();
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        // A fatal assertion would leave the lambda with the dialog still open, and chooseFile()
        // would go on waiting.
        EXPECT_TRUE(open != nullptr && open->isEnabled());
        if (open)
            open->click();
        // If the click did not accept the folder, this closes the dialog, so the test fails
        // instead of hanging.
        if (files.isVisible())
            files.reject();
    });
    EXPECT_EQ(quorlin::chooseFile(), std::optional<std::string>("~/Projects/plans"));
}

TEST(Choosers, CancellingGivesNothing)
{
    TemporaryHome temporary;
    ASSERT_TRUE(temporary.home.isValid());
    x11Application();
    whenModal([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(quorlin::chooseFile(), std::nullopt);
    // Each whenModal() acts on one dialog only, so the second chooser needs its own.
    whenModal([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(quorlin::chooseApp(quorlin::DesktopAppCatalog()), std::nullopt);
}

namespace {

quorlin::PretendAppCatalog threeApps()
{
    quorlin::PretendAppCatalog catalog;
    // Listed out of name order, so that sorting shows: Mail stands before Calculator here and
    // after it in the chooser.
    catalog.apps = { { "org.example.Mail", "Mail" }, { "org.example.Files", "Files" },
        { "org.gnome.Calculator", "Calculator" }, { std::string(quorlin::Workspace::ownAppID), "Quorlin" } };
    // Files and the program itself have windows; the program's own entry is there to show that the
    // chooser leaves it out.
    catalog.windows = { { std::string("org.example.Files"), std::string("Files") },
        { std::string(quorlin::Workspace::ownAppID), std::string("Quorlin") } };
    return catalog;
}

// Rows the view hides are skipped, while headings count as rows like the applications.
std::vector<std::string> shownRows(const QListView& list)
{
    std::vector<std::string> rows;
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(); ++row)
        if (!list.isRowHidden(row))
            rows.push_back(model.index(row, 0).data().toString().toStdString());
    return rows;
}

} // namespace

TEST(Choosers, TheAppChooserListsTheRunningAppsFirstThenTheInstalledByName)
{
    const std::vector<quorlin::ChooserEntry> entries = quorlin::chooserEntries(threeApps());
    std::vector<std::pair<std::string, bool>> seen;
    for (const quorlin::ChooserEntry& entry : entries)
        seen.emplace_back(entry.id, entry.running);
    // Files leads because it has a window; Calculator and Mail follow by name.
    EXPECT_EQ(seen,
        (std::vector<std::pair<std::string, bool>> {
            { "org.example.Files", true }, { "org.gnome.Calculator", false }, { "org.example.Mail", false } }));
}

TEST(Choosers, TheAppChooserStandsOverItsWindowAndFindsAsTheUserTypes)
{
    TemporaryHome temporary;
    x11Application();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, quorlin::testing::windowPatienceMS));
    std::vector<std::string> before;
    std::vector<std::string> after;
    whenModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &window);
        EXPECT_FALSE(dialog.windowTitle().isEmpty());
        EXPECT_FALSE(dialog.windowTitle().endsWith(QChar(0x2026))) << dialog.windowTitle().toStdString();
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString() << " wears a picture";
        auto* list = dialog.findChild<QListView*>(QStringLiteral("appList"));
        auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("appSearch"));
        // The dialog must be closed before returning, or chooseApp() would never come back.
        if (list == nullptr || search == nullptr) {
            ADD_FAILURE() << "no list or no search field";
            dialog.reject();
            return;
        }
        // Copied as strings into the test's own vectors, which are compared after the dialog has
        // closed.
        before = shownRows(*list);
        QTest::keyClicks(search, QStringLiteral("calc"));
        after = shownRows(*list);
        // No row is clicked: Return in the search field alone must take the match.
        QTest::keyClick(search, Qt::Key_Return);
        if (dialog.isVisible())
            dialog.reject();
    });
    const std::optional<std::string> chosen = quorlin::chooseApp(threeApps(), &window);
    // The headings are looked up as translated text, so the comparison does not depend on the
    // language.
    const std::string running = quorlin::tr(quorlin::TextKey::assignChooseAppRunning);
    const std::string installed = quorlin::tr(quorlin::TextKey::assignChooseAppInstalled);
    EXPECT_EQ(before, (std::vector<std::string> { running, "Files", installed, "Calculator", "Mail" }));
    // "calc" matches "Calculator" whatever the case; with Files filtered out, the heading for
    // running applications goes too.
    EXPECT_EQ(after, (std::vector<std::string> { installed, "Calculator" }));
    // The result is the application's id, not the name shown in the row.
    EXPECT_EQ(chosen, std::optional<std::string>("org.gnome.Calculator"));
}
