// One QGuiApplication for every test that needs Qt's clipboard, event loop or timers,
// always on the offscreen platform: a test must never reach the clipboard of
// the desktop it happens to run on.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

namespace quorlin::testing {

// False when something else already made a plain QCoreApplication.
inline bool ensureGuiApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "quorlin_tests";
        static char* argv[] = { name, nullptr };
        static QGuiApplication application(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The same for tests of widgets, which need a QApplication; false when a
// plain Qt application was made first. ctest runs every test in its own
// process, so the two kinds never meet.
inline bool ensureWidgetApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "quorlin_tests";
        static char* argv[] = { name, nullptr };
        static QApplication application(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// For the tests that need only an event loop: the same application object, so
// tests run in one process in any order.
inline void ensureApplication()
{
    ensureGuiApplication();
}

} // namespace quorlin::testing
