// The one QApplication of the X11 test program, on the X server the program
// was started against (tests/x11/with-xvfb gives each run its own).
#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace quorlin::testing {

// Ends the application when the tests are done, before the program exits:
// Qt's caches made after it (theme icons) are gone by the time a static
// application would end, and its clean-up would reach into them.
class ApplicationEnd final : public ::testing::Environment {
public:
    explicit ApplicationEnd(QApplication* application)
        : application_(application)
    {
    }
    void TearDown() override { delete application_; }

private:
    QApplication* application_;
};

inline QApplication& x11Application()
{
    static int argc = 1;
    static char name[] = "quorlin_x11_tests";
    static char* argv[] = { name, nullptr };
    static QApplication* application = [] {
        auto* made = new QApplication(argc, argv);
        ::testing::AddGlobalTestEnvironment(new ApplicationEnd(made));
        return made;
    }();
    return *application;
}

} // namespace quorlin::testing
