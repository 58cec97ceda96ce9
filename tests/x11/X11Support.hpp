// The one QApplication of the X11 test program, on the X server the program
// was started against (tests/x11/with-xvfb gives each run its own).
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

#include <gtest/gtest.h>

#include "quorlin/views/common/AppStyle.hpp"

namespace quorlin::testing {

// The bound of every wait for a window or a widget in these tests: Qt's own
// default of five seconds is within reach of a loaded two-core machine; two
// minutes is reached only when what is awaited never comes.
inline constexpr int windowPatienceMS = 120000;

// Ends the application when the tests end. Qt keeps its font caches in
// thread storage that is gone by the time a static application would be
// destroyed at exit, and tearing a window's fonts down then crashes.
class ApplicationEnding : public ::testing::Environment {
public:
    explicit ApplicationEnding(QApplication* application)
        : application_(application)
    {
    }
    void TearDown() override
    {
        delete application_;
        application_ = nullptr;
    }

private:
    QApplication* application_;
};

// Every dialog any test opens stands over a window and has a title: one
// without a parent, while a window of the program is up, is placed by the
// compositor alone (GNOME on Wayland puts it at the screen's top left).
class DialogWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
        if (dialog == nullptr || !dialog->isWindow())
            return false;
        const QString name = QString::fromUtf8(dialog->metaObject()->className()) + " «" + dialog->objectName() + "»";
        if (dialog->windowTitle().isEmpty())
            ADD_FAILURE() << name.toStdString() << " has no title";
        if (dialog->parentWidget() == nullptr) {
            for (const QWidget* window : QApplication::topLevelWidgets()) {
                const bool standing = window != dialog && window->isVisible() && !window->isMinimized()
                    && window->windowType() == Qt::Window && qobject_cast<const QDialog*>(window) == nullptr;
                if (standing) {
                    ADD_FAILURE() << name.toStdString() << " has no parent while «"
                                  << window->windowTitle().toStdString() << "» is shown";
                    break;
                }
            }
        }
        return false;
    }
};

inline QApplication& x11Application()
{
    static QApplication* application = [] {
        static int argc = 1;
        static char name[] = "quorlin_x11_tests";
        static char* argv[] = { name, nullptr };
        auto* made = new QApplication(argc, argv);
        quorlin::AppStyle::install();
        made->installEventFilter(new DialogWatch(made));
        ::testing::AddGlobalTestEnvironment(new ApplicationEnding(made));
        return made;
    }();
    return *application;
}

} // namespace quorlin::testing
