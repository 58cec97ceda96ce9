// The appearance the settings ask for, as the running program shows it: light
// and dark set the program's own palettes (the pictures' too), system gives
// back the desktop's.
#include "quorlin/views/common/Theme.hpp"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include "tests/GuiSupport.hpp"

namespace quorlin {
namespace {

TEST(Appearance, LightAndDarkSetTheirPalettesAndSystemGivesTheDesktopsBack)
{
    if (!quorlin::testing::ensureWidgetApplication())
        GTEST_SKIP() << "another test made an application without widgets";
    const QColor desktopWindow = QGuiApplication::palette().color(QPalette::Window);
    const QColor desktopText = QGuiApplication::palette().color(QPalette::WindowText);

    const struct {
        Appearance appearance;
        QColor window;
        QColor text;
    } cases[] = {
        { Appearance::dark, Theme::windowBackground.in(true), QColor(0xf2, 0xf2, 0xf2) },
        { Appearance::light, Theme::windowBackground.in(false), Theme::lookPalette(false).color(QPalette::WindowText) },
        { Appearance::dark, Theme::windowBackground.in(true), QColor(0xf2, 0xf2, 0xf2) },
        { Appearance::system, desktopWindow, desktopText },
        { Appearance::system, desktopWindow, desktopText },
    };
    for (const auto& each : cases) {
        Theme::showAppearance(each.appearance);
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), each.window);
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::WindowText), each.text);
    }
}

} // namespace
} // namespace quorlin
