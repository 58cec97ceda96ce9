// The shapes page's name field under real typing: every key lands in the
// shape's stored name, and the name stops at the file's 100 characters.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quorlin/engine/AccessState.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Banners.hpp"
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
        cancel->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !capture.capturingDrawing; }, quorlin::testing::windowPatienceMS));
        EXPECT_EQ(capture.drawingStops, 1);
    }
}

} // namespace
