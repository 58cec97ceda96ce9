// One QGuiApplication for the tests that need Qt's clipboard or event loop,
// always on the offscreen platform: a test must never reach the clipboard of
// the desktop it happens to run on.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace quorlin::testing {

// False when another test already made a plain QCoreApplication.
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

} // namespace quorlin::testing
