// The ground the other X11 tests stand on: the program talks to a real X
// server, and a shown window is mapped there at the size it asked for.
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "tests/x11/X11Support.hpp"

using quorlin::testing::x11Application;

TEST(X11Server, AShownWindowIsMappedAtItsSize)
{
    x11Application();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget window;
    window.setFixedSize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, quorlin::testing::windowPatienceMS));
    EXPECT_EQ(window.windowHandle()->size(), QSize(300, 200));
}
