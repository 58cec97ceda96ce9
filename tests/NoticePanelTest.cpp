// The notice panel on the offscreen platform with a pretend clock: one panel
// for every notice, hidden only by the newest notice's timer and fade, the
// window settings that keep it out of the user's way, and its place inside a
// screen's available area.
#include "quorlin/views/notice/NoticePanel.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/X11PanelWindows.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/views/notice/NoticeView.hpp"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/GuiSupport.hpp"

namespace quorlin {
namespace {

using quorlin::testing::ensureWidgetApplication;

Notice sample(std::string title)
{
    Notice notice;
    notice.gesture = Gesture::tap(3);
    notice.title = std::move(title);
    notice.detail = "3 fingers tap · Editor";
    notice.tone = Notice::Tone::done;
    return notice;
}

class NoticePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ensureWidgetApplication())
            GTEST_SKIP() << "another test made an application without widgets";
    }

    PretendClock clock { 100 };
    X11PanelWindows windows;
};

TEST_F(NoticePanelTest, ASecondNoticeReplacesTheFirstInTheSamePanelAndHidesOnItsOwnTime)
{
    NoticePanel panel(clock, windows);
    panel.show(sample("first"));
    QWidget* window = panel.panel();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());

    clock.advance(0.5);
    panel.show(sample("second"));
    EXPECT_EQ(panel.panel(), window);
    EXPECT_EQ(panel.view()->notice().title, "second");
    EXPECT_EQ(panel.shown(), 2u);

    // The first notice's 1.3 seconds pass: its timer is gone.
    clock.advance(0.85);
    EXPECT_TRUE(window->isVisible());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);

    // 1.3 seconds after the second notice the fade starts, and ends hidden.
    clock.advance(1.3 - 0.85 - 0.01);
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    clock.advance(0.01 + NoticePanel::fadeSeconds + 0.05);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(NoticePanelTest, ANoticeDuringTheFadeShowsAtFullOpacityForItsOwnTime)
{
    NoticePanel panel(clock, windows);
    panel.show(sample("first"));
    QWidget* window = panel.panel();
    clock.advance(1.3 + 0.1);
    ASSERT_TRUE(window->isVisible());
    EXPECT_LT(window->windowOpacity(), 1.0);
    EXPECT_GT(window->windowOpacity(), 0.0);

    panel.show(sample("second"));
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    // The old fade's end passes and changes nothing.
    clock.advance(1.25);
    EXPECT_TRUE(window->isVisible());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);
    clock.advance(0.05 + NoticePanel::fadeSeconds + 0.05);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(NoticePanelTest, TheWindowCarriesThePanelsSettings)
{
    NoticePanel panel(clock, windows);
    panel.show(sample("shown"));
    const QWidget* window = panel.panel();
    ASSERT_NE(window, nullptr);
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(window->windowType(), Qt::Tool);
    for (Qt::WindowType flag : { Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus,
             Qt::WindowTransparentForInput })
        EXPECT_TRUE(flags.testFlag(flag)) << "flag " << static_cast<int>(flag);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_FALSE(window->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(NoticePanelTest, TheFrameLandsInsideAScreenWhoseAreaDoesNotStartAtZero)
{
    struct Row {
        QSizeF size;
        QRect available;
        QRect expected;
    };
    const Row rows[] = {
        // 12 % of 800 above the bottom edge at y 830; centred on x 740.
        { { 320, 96 }, { 100, 30, 1280, 800 }, { 580, 638, 320, 96 } },
        // A second screen left of the first, its area below a top bar.
        { { 320, 96 }, { -1920, 200, 1920, 1080 }, { -1120, 1054, 320, 96 } },
        // Too wide: the width less 32, centred.
        { { 5000, 96 }, { 100, 30, 1280, 800 }, { 116, 638, 1248, 96 } },
        // Taller than the area: its bottom edge is the area's, it rises above it.
        { { 320, 96 }, { 0, 40, 200, 60 }, { 16, 4, 168, 96 } },
    };
    for (const Row& row : rows) {
        const QRect at = NoticePanel::placed(row.size, row.available);
        EXPECT_EQ(at, row.expected) << "in " << row.available.x() << "," << row.available.y();
        EXPECT_GE(at.left(), row.available.left());
        EXPECT_LE(at.right(), row.available.right());
    }
}

} // namespace
} // namespace quorlin
