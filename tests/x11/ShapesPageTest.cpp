// The shapes page's name field under real typing: every key lands in the
// shape's stored name, and the name stops at the file's 100 characters; and
// the page with no shape yet.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#pragma pop_macro("emit")

#include "quorlin/engine/AccessState.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/EmptyState.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"
#include "quorlin/views/settings/checks/PretendWindowEngine.hpp"
#include "quorlin/views/settings/pages/ShapesPage.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

TEST(ShapesPage, TypedNamesReachTheDraftCutAtOneHundredCharacters)
{
    quorlin::testing::x11Application();
    DrawingSettings start;
    Shape shape;
    shape.id = "s0000000a";
    shape.name = "Circle";
    start.shapes.push_back(shape);
    const Binding<DrawingSettings> drawing = Binding<DrawingSettings>::constant(start);
    ShapesPage page(drawing, Binding<std::vector<Assignment>>::constant({}), ShapesServices {});
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, quorlin::testing::windowPatienceMS));
    QLineEdit* field = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            field = page.findChild<QLineEdit*>(QStringLiteral("shapeName"));
            return field && field->isVisible();
        },
        quorlin::testing::windowPatienceMS));
    page.activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, quorlin::testing::windowPatienceMS));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QString(" and more"));
    QTest::qWait(50);
    EXPECT_EQ(drawing.get().shapes.front().name, "Circle and more");
    field->selectAll();
    QTest::keyClicks(field, QString(105, QLatin1Char('x')));
    QTest::qWait(50);
    EXPECT_EQ(drawing.get().shapes.front().name, std::string(100, 'x'));
    EXPECT_EQ(field->text(), QString(100, QLatin1Char('x')));
}

// Recording a sample waits for a drawing; with no touchpad read it says so
// at once, naming why, and its Cancel ends the wait. With one read it asks
// for the drawing.
TEST(ShapesPage, ASampleWaitSaysAtOnceThatNoTouchpadIsReadAndCancels)
{
    quorlin::testing::x11Application();
    struct Case {
        std::optional<AccessState> unread;
        std::string words;
    };
    AccessState none;
    none.touchpad = TouchpadAccess::none;
    AccessState keysOnly;
    keysOnly.keys = KeysAccess::noModule;
    const std::vector<Case> cases {
        { none, *unreadTouchpadText(none) },
        { keysOnly, tr(TextKey::shapesDrawNow) },
        { std::nullopt, tr(TextKey::shapesDrawNow) },
    };
    ASSERT_NE(cases[0].words.find(accessStatusText(none)), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        DrawingSettings start;
        Shape shape;
        shape.id = "s0000000a";
        shape.name = "Circle";
        start.shapes.push_back(shape);
        const Binding<DrawingSettings> drawing = Binding<DrawingSettings>::constant(start);
        PretendWindowEngine capture;
        if (c.unread)
            capture.accessState = *c.unread;
        ShapesServices services;
        services.capture = &capture;
        ShapesPage page(drawing, Binding<std::vector<Assignment>>::constant({}), services);
        page.resize(1000, 700);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, quorlin::testing::windowPatienceMS));
        QPushButton* add = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                add = page.findChild<QPushButton*>(QStringLiteral("addSample"));
                return add && add->isVisible();
            },
            quorlin::testing::windowPatienceMS));
        add->click();
        QLabel* words = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                words = page.findChild<QLabel*>(QStringLiteral("drawNow"));
                return words && words->isVisible();
            },
            quorlin::testing::windowPatienceMS));
        EXPECT_TRUE(capture.capturingDrawing);
        EXPECT_EQ(words->text().toStdString(), c.words);
        QPushButton* cancel = nullptr;
        for (QPushButton* button : page.findChildren<QPushButton*>())
            if (button->isVisible() && button->text().toStdString() == tr(TextKey::assignCancel))
                cancel = button;
        ASSERT_NE(cancel, nullptr) << "no Cancel beside the wait";
        // The words run up to the button, not in a narrow column of their own.
        const int wordsEnd = words->mapTo(&page, QPoint(words->width(), 0)).x();
        const int cancelStart = cancel->mapTo(&page, QPoint(0, 0)).x();
        EXPECT_LE(cancelStart - wordsEnd, 16) << "the words end " << cancelStart - wordsEnd << " px before Cancel";
        cancel->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !capture.capturingDrawing; }, quorlin::testing::windowPatienceMS));
        EXPECT_EQ(capture.drawingStops, 1);
    }
}

} // namespace

// With no shape drawn yet the page's detail shows what the desktop's own
// settings show for an empty list: a symbol, a title and a hint, centred in
// the room, the symbol in the look's dimmed text colour.
// "dessinez-la" is one word: at no width does the hint break after its
// hyphen, while it still wraps between words.
TEST(ShapesPage, TheFrenchEmptyHintNeverBreaksAfterAHyphenInsideAWord)
{
    quorlin::testing::x11Application();
    InterfaceLanguage::shared().choose("fr");
    ShapesPage page(Binding<DrawingSettings>::constant(DrawingSettings {}),
        Binding<std::vector<Assignment>>::constant({}), ShapesServices {});
    auto* empty = page.findChild<EmptyState*>();
    ASSERT_NE(empty, nullptr);
    const QLabel* hint = empty->hintView();
    ASSERT_NE(hint->text().remove(QChar(0x2060)).indexOf(QStringLiteral("z-l")), -1)
        << "the French hint has no hyphen inside a word: " << hint->text().toStdString();
    int wrapped = 0;
    for (int width = 60; width <= 500; width += 2) {
        for (const int start : quorlin::testing::wrappedLineStarts(hint->text(), hint->font(), width)) {
            wrapped += start > 0;
            int before = start - 1;
            while (before > 0 && hint->text()[before] == QChar(0x2060))
                --before;
            if (before >= 1 && hint->text()[before] == QLatin1Char('-') && hint->text()[before - 1].isLetter())
                ADD_FAILURE() << "at " << width
                              << " px a line starts after a hyphen: " << hint->text().mid(start).toStdString();
        }
    }
    EXPECT_GT(wrapped, 0) << "the hint never wrapped: the widths tried prove nothing";
    InterfaceLanguage::shared().choose(std::nullopt);
}

TEST(ShapesPage, WithNoShapesShowsASymbolTitleAndHintCentredInBothLooks)
{
    QApplication& application = quorlin::testing::x11Application();
    const QPalette before = application.palette();
    Theme::useIconTheme();
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(Snapshots::lookPalette(dark));
        ShapesPage page(Binding<DrawingSettings>::constant(DrawingSettings {}),
            Binding<std::vector<Assignment>>::constant({}), ShapesServices {});
        page.resize(1000, 700);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, quorlin::testing::windowPatienceMS));
        auto* empty = page.findChild<EmptyState*>();
        ASSERT_NE(empty, nullptr);
        ASSERT_TRUE(empty->isVisible());
        EXPECT_EQ(empty->titleView()->text().remove(QChar(0x2060)).toStdString(), tr(TextKey::shapesEmptyTitle));
        EXPECT_EQ(empty->hintView()->text().remove(QChar(0x2060)).toStdString(), tr(TextKey::shapesEmptyHint));
        const std::optional<int> lightness = quorlin::testing::drawnSymbolLightness(*empty);
        ASSERT_TRUE(lightness.has_value()) << "no symbol, or an empty one";
        EXPECT_EQ(*lightness > 128, dark) << "the symbol does not follow the look";
        // Centred in the room the empty state is given.
        const QPoint middle = empty->titleView()->mapTo(empty, empty->titleView()->rect().center());
        EXPECT_NEAR(middle.x(), empty->width() / 2, 3);
        EXPECT_NEAR(middle.y(), empty->height() / 2, empty->height() / 5);
        // The empty list gives its room to the page, which offers the first
        // shape itself.
        const auto* list = page.findChild<QWidget*>(QStringLiteral("shapeList"));
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isVisible()) << "an empty list column beside the empty page";
        const auto* add = empty->findChild<QPushButton*>(QStringLiteral("emptyAction"));
        ASSERT_NE(add, nullptr);
        EXPECT_TRUE(add->isVisible());
        EXPECT_EQ(add->text().toStdString(), tr(TextKey::shapesAddFirst));
        EXPECT_NEAR(add->mapTo(empty, add->rect().center()).x(), empty->width() / 2, 3);
        EXPECT_NEAR(empty->mapTo(&page, empty->rect().center()).x(), page.width() / 2, page.width() / 6)
            << "the empty page is not centred in the page";
        page.hide();
    }
    QApplication::setPalette(before);
}
