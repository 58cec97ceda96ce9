// The history page as people read it: a hold's length in the language's
// words and decimal mark, the time in the language's one form, column titles
// on the card itself; and with no gesture yet, a symbol, a title and a hint
// in the middle of the page, in the light and the dark look.
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/views/settings/pages/HistoryPage.hpp"
#pragma pop_macro("emit")

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/EmptyState.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

std::string plainSpaces(QString text)
{
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text.toStdString();
}

// 18:17:09 today, in this machine's time zone, as the page reads it.
std::chrono::system_clock::time_point evening()
{
    const QDateTime local(QDate::currentDate(), QTime(18, 17, 9));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

// The page's services over a fixed list of gestures and no shapes.
class FixedHistory final : public HistoryServices {
public:
    explicit FixedHistory(std::vector<FiredGesture> fired)
        : fired_(std::move(fired))
    {
    }
    std::vector<FiredGesture> recent() const override { return fired_; }
    std::vector<Shape> shapes() const override { return {}; }

private:
    std::vector<FiredGesture> fired_;
};

std::vector<FiredGesture> holds()
{
    const Gesture hold = *Gesture::fromCode("hold5");
    const Shortcut key(toString(ModifierKey::leftOption));
    return {
        { UUID::random(), evening(), hold, "Notes", Engine::Outcome::held(key, 6.4, HoldEnd::lifted) },
        { UUID::random(), evening(), hold, "Notes", Engine::Outcome::held(key, 300.0, HoldEnd::timeLimit) },
    };
}

TEST(HistoryPage, HoldLengthsAndTimesReadAsEachLanguageWritesThem)
{
    quorlin::testing::x11Application();
    struct Row {
        std::string language;
        std::string tenths;
        std::string limit;
        std::string time;
    };
    const std::vector<Row> rows {
        { "en", "6.4 s", "5 min", "6:17:09 PM" },
        { "de", "6,4 s", "5 min", "18:17:09" },
        { "fr", "6,4 s", "5 min", "18:17:09" },
        { "ja", "6.4 秒", "5 分", "18:17:09" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        InterfaceLanguage::shared().choose(row.language);
        FixedHistory history(holds());
        HistoryPage page(history);
        page.resize(1000, 500);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, quorlin::testing::windowPatienceMS));
        QTreeWidget* table = page.table();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->topLevelItemCount(), 2);
        const std::string lifted = table->topLevelItem(0)->text(3).toStdString();
        const std::string limit = table->topLevelItem(1)->text(3).toStdString();
        EXPECT_NE(lifted.find(row.tenths), std::string::npos) << lifted;
        EXPECT_NE(limit.find(row.limit), std::string::npos) << limit;
        EXPECT_EQ(limit.find("300"), std::string::npos) << "the five-minute limit in seconds: " << limit;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(plainSpaces(table->topLevelItem(i)->text(0)), row.time);

        // The titles lie on the card, over one hairline, and do not look
        // like buttons: the header's ground is the card's own.
        QHeaderView* head = table->header();
        EXPECT_FALSE(head->sectionsClickable());
        const QImage drawn = page.grab().toImage();
        const QPoint inTitles = head->mapTo(&page, QPoint(head->width() - 4, head->height() / 2));
        const QColor ground = drawn.pixelColor(inTitles);
        const QColor card = Theme::cardFill.in(Theme::isDark(page));
        EXPECT_LT(LookAudit::colourDistance(ground, card), 3.0)
            << "the header is " << ground.name().toStdString() << ", the card " << card.name().toStdString();

        // Each column's words end the table's gap before the next column
        // begins: the application's name does not run into the result.
        for (int column = 0; column + 1 < table->columnCount(); ++column) {
            int widest = table->fontMetrics().horizontalAdvance(table->headerItem()->text(column));
            for (int i = 0; i < table->topLevelItemCount(); ++i)
                widest = std::max(widest, table->fontMetrics().horizontalAdvance(table->topLevelItem(i)->text(column)));
            EXPECT_GE(head->sectionSize(column) - widest, HistoryPage::cellPadding / 2)
                << "column " << column << " leaves " << head->sectionSize(column) - widest << " px after its words";
        }
        page.hide();
    }
    InterfaceLanguage::shared().choose(std::nullopt);
}

TEST(HistoryPage, WithNoGestureYetShowsASymbolTitleAndHintInTheMiddleInBothLooks)
{
    QApplication& application = quorlin::testing::x11Application();
    const QPalette before = application.palette();
    Theme::useIconTheme();
    InterfaceLanguage::shared().choose("de");
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(Snapshots::lookPalette(dark));
        FixedHistory history({});
        HistoryPage page(history);
        page.resize(900, 600);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, quorlin::testing::windowPatienceMS));
        EXPECT_EQ(page.table(), nullptr);
        auto* empty = page.findChild<EmptyState*>();
        ASSERT_NE(empty, nullptr);
        ASSERT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->titleView()->text().toStdString(), tr(TextKey::historyEmptyTitle));
        EXPECT_EQ(empty->hintView()->text().toStdString(), tr(TextKey::historyEmptyHint));
        EXPECT_TRUE(empty->hintView()->isVisible());

        // The symbol is drawn, dark on the light ground and light on the dark.
        const std::optional<int> lightness = quorlin::testing::drawnSymbolLightness(*empty);
        ASSERT_TRUE(lightness.has_value()) << "no symbol, or an empty one";
        EXPECT_EQ(*lightness > 128, dark) << "the symbol does not follow the look";

        // Centred across the page, and in the room under the page's title.
        const QPoint middle = empty->titleView()->mapTo(&page, empty->titleView()->rect().center());
        EXPECT_NEAR(middle.x(), page.width() / 2, 3);
        EXPECT_GT(middle.y(), page.height() * 3 / 10);
        EXPECT_LT(middle.y(), page.height() * 7 / 10);
        page.hide();
    }
    QApplication::setPalette(before);
    InterfaceLanguage::shared().choose(std::nullopt);
}

} // namespace
