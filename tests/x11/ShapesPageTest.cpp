// The shapes page's name field under real typing: every key lands in the
// shape's stored name, and the name stops at the file's 100 characters.
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

} // namespace
