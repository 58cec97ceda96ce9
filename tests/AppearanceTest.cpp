// The appearance the settings ask for, as the running program shows it: light
// and dark set palettes of their own, system gives back the desktop's.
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
        { Appearance::dark, QColor(0x28, 0x28, 0x28), QColor(0xec, 0xec, 0xec) },
        { Appearance::light, QColor(0xf6, 0xf6, 0xf6), Qt::black },
        { Appearance::dark, QColor(0x28, 0x28, 0x28), QColor(0xec, 0xec, 0xec) },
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
