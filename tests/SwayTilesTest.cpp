// The program's windows tiled by a real headless Sway on a laptop's screen,
// beside terminals: half of it holds three windows, a quarter four. Sway
// gives each window its tile whatever least size the window asks for, and
// crops a window drawn wider. Each window takes the width of its tile, so
// that nothing of it lies past the tile's edge: its content scrolls inside
// it instead.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/SwaySupport.hpp"

namespace {

using quorlin::testing::installedProgram;
using quorlin::testing::Sway;
using quorlin::testing::SwayUser;
using quorlin::testing::waitFor;

const std::string appID(quorlin::QuorlinInfo::appID);

// The width the program gave its window in answer to the configure that
// offered it that width, as its Wayland log on standard error shows: the
// window geometry it last set before it acknowledged that configure (Sway's
// tree keeps only the width a window first asked for). None before it has
// answered.
std::optional<int> answeredWidth(const std::string& log, int width)
{
    const std::regex configure("xdg_toplevel[@#]\\d+\\.configure\\(" + std::to_string(width) + ", ");
    std::size_t given = std::string::npos;
    for (auto match = std::sregex_iterator(log.begin(), log.end(), configure); match != std::sregex_iterator(); ++match)
        given = std::size_t(match->position());
    if (given == std::string::npos)
        return std::nullopt;
    const std::size_t acknowledged = log.find(".ack_configure(", given);
    if (acknowledged == std::string::npos)
        return std::nullopt;
    const std::string before = log.substr(0, acknowledged);
    const std::regex geometry(R"(\.set_window_geometry\(-?\d+, -?\d+, (\d+), )");
    std::optional<int> last;
    for (auto match = std::sregex_iterator(before.begin(), before.end(), geometry); match != std::sregex_iterator();
         ++match)
        last = std::stoi((*match)[1].str());
    return last;
}

// The program's one window Sway shows, once it has mapped it.
std::optional<Sway::Window> shownWindow(Sway& sway, pid_t child)
{
    for (const Sway::Window& window : sway.windowsOf(child))
        if (window.appID == appID && window.visible)
            return window;
    return std::nullopt;
}

TEST(SwayTiles, EachWindowTakesTheWidthOfANarrowTile)
{
    if (!installedProgram("sway"))
        GTEST_SKIP() << "Sway is not installed";
    ASSERT_TRUE(installedProgram("foot") && installedProgram("swaymsg")) << "the tiling tests need foot and swaymsg";
    quorlin::testing::ensureGuiApplication();
    const struct {
        const char* name;
        // The first start shows the guide; a later one without a tray, the
        // settings window.
        bool guideSeen;
        // The windows beside it in the row of tiles.
        int neighbours;
        int leastWidth;
    } cases[] = {
        { "the guide in a quarter of the screen", false, 3, quorlin::OnboardingView::smallestWidth },
        { "the guide in a third of the screen", false, 2, quorlin::OnboardingView::smallestWidth },
        { "the settings window in a quarter of the screen", true, 3, quorlin::SettingsWindow::smallestWidth },
        { "the settings window in a third of the screen", true, 2, quorlin::SettingsWindow::smallestWidth },
    };
    for (const auto& tiled : cases) {
        SCOPED_TRACE(tiled.name);
        Sway sway({ .screen = "1366x768" });
        ASSERT_TRUE(sway.running()) << sway.log();
        for (int neighbour = 0; neighbour < tiled.neighbours; ++neighbour) {
            const std::string terminal = "terminal-" + std::to_string(neighbour);
            sway.open(terminal);
            ASSERT_TRUE(waitFor([&] { return sway.focus(terminal); })) << terminal << " never showed\n" << sway.log();
        }
        SwayUser user(sway, tiled.guideSeen);
        // The client's side of the protocol on standard error: when the
        // program has answered its tile's configure.
        const pid_t child = user.start("stderr", {}, { { "WAYLAND_DEBUG", "client" } });
        std::optional<Sway::Window> window;
        ASSERT_TRUE(waitFor([&] { return !user.running(child) || (window = shownWindow(sway, child)).has_value(); })
            && window.has_value())
            << "the window did not show\n"
            << user.errors();
        // The tile is narrower than the window's least width: the window
        // takes it all the same.
        ASSERT_GT(window->tileWidth, 0);
        ASSERT_LT(window->tileWidth, tiled.leastWidth) << "the tile is wider than the window needs";
        const int tile = window->tileWidth;
        std::optional<int> chosen;
        ASSERT_TRUE(waitFor([&] {
            return !user.running(child) || (chosen = answeredWidth(user.errors(), tile)).has_value();
        }) && chosen.has_value())
            << "the program never answered the configure of its tile\n"
            << user.errors().substr(0, 4000);
        EXPECT_EQ(*chosen, tile) << "the window draws itself " << *chosen << " px wide in a tile of " << tile << " px";
        EXPECT_TRUE(user.running(child)) << user.errors();
        user.kill(child, SIGTERM);
    }
}

} // namespace
