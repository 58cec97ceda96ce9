// The settings window's choosers, driven as a user would on a private X
// server: the file chooser takes a folder as well as a file and gives the
// path with the home folder written "~"; cancelling either chooser gives
// nothing.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"
#include "tests/x11/X11Support.hpp"

using quorlin::testing::x11Application;

namespace {

// Runs `act` on the modal dialog once it is up.
void whenModal(std::function<void(QDialog&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start();
}

// Nothing of the user's is read: home, settings and data folders are empty ones.
struct TemporaryHome {
    QTemporaryDir home;
    TemporaryHome()
    {
        setenv("HOME", home.path().toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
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
    whenModal([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.setDirectory(temporary.home.path() + "/Projects");
        files.selectFile(temporary.home.path() + "/Projects/plans");
        // The confirm button, as the user presses it with the folder selected.
        auto* buttons = files.findChild<QDialogButtonBox*>();
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        EXPECT_TRUE(open != nullptr && open->isEnabled());
        if (open)
            open->click();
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
    whenModal([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(quorlin::chooseApp(quorlin::DesktopAppCatalog()), std::nullopt);
}
