// The one QApplication of the X11 test program, on the X server the program
// was started against (tests/x11/with-xvfb gives each run its own).
#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace quorlin::testing {

inline QApplication& x11Application()
{
    static int argc = 1;
    static char name[] = "quorlin_x11_tests";
    static char* argv[] = { name, nullptr };
    // Never destroyed: Qt's clean-up at exit would run after the icon
    // engines' plugins are gone, and crash on a theme icon a test loaded.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

} // namespace quorlin::testing
