// The one QApplication of the X11 test program, on the X server the program
// was started against (tests/x11/with-xvfb gives each run its own).
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace quorlin::testing {

// The application goes when the tests end, before the program's static
// objects: Qt's own clean-up at its destruction reads caches (fonts, styles)
// that static destruction would already have torn down.
class X11ApplicationEnvironment final : public ::testing::Environment {
public:
    static QApplication*& application()
    {
        static QApplication* made = nullptr;
        return made;
    }
    void TearDown() override
    {
        delete application();
        application() = nullptr;
    }
};

inline const bool x11EnvironmentRegistered = (::testing::AddGlobalTestEnvironment(new X11ApplicationEnvironment), true);

inline QApplication& x11Application()
{
    QApplication*& application = X11ApplicationEnvironment::application();
    if (application == nullptr) {
        static int argc = 1;
        static char name[] = "quorlin_x11_tests";
        static char* argv[] = { name, nullptr };
        application = new QApplication(argc, argv);
    }
    return *application;
}

} // namespace quorlin::testing
