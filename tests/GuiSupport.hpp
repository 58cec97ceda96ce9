// One QGuiApplication for every test that needs Qt's clipboard, event loop or timers,
// always on the offscreen platform: a test must never reach the clipboard of
// the desktop it happens to run on.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

namespace quorlin::testing {

// The one application object of the process, of the given kind, on the
// offscreen platform; false when an application of a simpler kind was made
// first. ctest runs every test in its own process, so kinds never meet.
template <typename Application> bool ensureApplicationOf()
{
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "quorlin_tests";
        static char* argv[] = { name, nullptr };
        static Application application(argc, argv);
    }
    return qobject_cast<Application*>(QCoreApplication::instance()) != nullptr;
}

inline bool ensureGuiApplication()
{
    return ensureApplicationOf<QGuiApplication>();
}

// For tests of widgets.
inline bool ensureWidgetApplication()
{
    return ensureApplicationOf<QApplication>();
}

// For the tests that need only an event loop: the same application object, so
// tests run in one process in any order.
inline void ensureApplication()
{
    ensureGuiApplication();
}

} // namespace quorlin::testing
