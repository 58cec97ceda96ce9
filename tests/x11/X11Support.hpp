// The one QApplication of the X11 test program, on the X server the program
// was started against (tests/x11/with-xvfb gives each run its own).
#pragma once

#include <QApplication>
#include <QCoreApplication>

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

inline QApplication& x11Application()
{
    static QApplication* application = [] {
        static int argc = 1;
        static char name[] = "quorlin_x11_tests";
        static char* argv[] = { name, nullptr };
        auto* made = new QApplication(argc, argv);
        quorlin::AppStyle::install();
        ::testing::AddGlobalTestEnvironment(new ApplicationEnding(made));
        return made;
    }();
    return *application;
}

} // namespace quorlin::testing
