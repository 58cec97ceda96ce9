// The snapshots' mock views and their sample data: the lines of the hold-key
// and language menus, the nine sample notices, how a menu draws its lines,
// and the tray icon drawn alike on the light and the dark strip.
#include "quorlin/app/SnapshotMocks.hpp"

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "quorlin/text/LanguageChoices.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"
#include "quorlin/views/shell/StatusIcon.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include "tests/GuiSupport.hpp"

#include <algorithm>
#include <cstdlib>

namespace quorlin::Snapshots {
namespace {

using quorlin::testing::ensureWidgetApplication;

// Every test here builds widgets and compares English wording such as "Left Alt", so the fixture
// secures an application that has widgets and fixes the interface language for the length of the
// test.
class SnapshotMocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test's body from running. TearDown still runs, which does no
        // harm: it only clears the language choice.
        if (!ensureWidgetApplication())
            GTEST_SKIP() << "another test made an application without widgets";
        InterfaceLanguage::shared().choose(std::string("en"));
    }
    // The language choice is shared by the whole process. Left at "en", it would reach whichever
    // test runs next in the same program.
    void TearDown() override { InterfaceLanguage::shared().choose(std::nullopt); }
};

// Gives the indexes of the lines that carry a set mark. Searching backwards from position 0 can
// match only at the very start, so this is a prefix test; the blank belongs to the prefix, and a
// bare "[x]" is not counted.
std::vector<std::size_t> marked(const std::vector<std::string>& lines)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("[x] ", 0) == 0)
            found.push_back(i);
    return found;
}

// Draws the widget at exactly the given size and gives its pixels. Showing it, though not on the
// screen, lets show events and layout happen before the grab. The format without alpha makes
// pixels comparable with near(). The widget is hidden again at the end, so a second call on it
// goes through a new show.
QImage grabbed(QWidget& widget, QSize size)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.setFixedSize(size);
    widget.show();
    QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    widget.hide();
    return image;
}

// Compares each colour channel by itself and ignores alpha. With the default tolerance 100,100,100
// is near 102,98,100 but not near 103,100,100: one channel too far off is enough.
bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST_F(SnapshotMocks, KeyMenuHasElevenLinesAndMarksOnlyTheCheckedKey)
{
    const std::vector<std::string> none = keyMenuLines(std::nullopt);
    // An ASSERT rather than an EXPECT, because a shorter list would make the indexing below read
    // past its end.
    ASSERT_EQ(none.size(), 11u);
    EXPECT_TRUE(marked(none).empty());
    EXPECT_EQ(none[0], tr(TextKey::assignRecordByPressing));
    EXPECT_EQ(none[1], "-");
    EXPECT_EQ(none[2], "~" + tr(TextKey::assignModifierMenu));

    const std::vector<std::string> leftAlt = keyMenuLines(ModifierKey::leftOption);
    ASSERT_EQ(leftAlt.size(), 11u);
    EXPECT_EQ(marked(leftAlt), std::vector<std::size_t> { 5 });
    // Linux words for the keys, never the Mac's symbols.
    EXPECT_EQ(leftAlt[5], "[x] Left Alt");
    EXPECT_EQ(leftAlt[3], "[ ] Left Super");
    EXPECT_EQ(leftAlt[10], "[ ] Right Shift");
    // Every line is searched, the heading included, since a symbol could come in through any of
    // the texts. The symbols are several bytes long and are found as substrings.
    for (const std::string& line : leftAlt)
        for (const std::string_view symbol : { "\u2318", "\u2325", "\u2303", "\u21E7" })
            EXPECT_EQ(line.find(symbol), std::string::npos) << line;
}

TEST_F(SnapshotMocks, LanguageMenuMarksExactlyTheResolvedChoice)
{
    const std::vector<LanguageChoices::Item> items = LanguageChoices::items();
    struct Case {
        const char* name;
        std::optional<std::string> code;
        std::size_t line;
    };
    const Case cases[] = {
        { "following the system", std::nullopt, 0 },
        { "French", std::string("fr"), 8 },
        { "English", std::string("en"), 2 },
        { "a code that resolves to another", std::string("pt"), 0 },
        { "a code with a region", std::string("fr-CA"), 0 },
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = languageMenuLines(c.code);
        ASSERT_EQ(lines.size(), 10u) << c.name;
        EXPECT_EQ(marked(lines), std::vector<std::size_t> { c.line }) << c.name;
        EXPECT_EQ(lines[1], "-") << c.name;
    }
    const std::vector<std::string> french = languageMenuLines(std::string("fr"));
    EXPECT_EQ(french[8], "[x] " + InterfaceLanguage::nativeName("fr"));
    EXPECT_EQ(french[0], "[ ] " + items[0].title);
}

TEST_F(SnapshotMocks, SampleNoticesNameTheDrawnShapeByItsName)
{
    const Shape triangle { "triangle", "My triangle", {} };
    const Shape circle { "circle", "My circle", {} };
    // The triangle stands second on purpose: the notice has to find the shape by its id, not take
    // the first one in the list.
    const std::vector<Notice> named = sampleNotices({ circle, triangle });
    ASSERT_EQ(named.size(), 9u);
    EXPECT_NE(named[6].detail.find("My triangle"), std::string::npos) << named[6].detail;
    EXPECT_EQ(named[6].tone, Notice::Tone::tried);

    // Without a triangle among the shapes, the notice must fall back to the gesture's general
    // label. "My triangle" also contains "triangle", so its absence is checked separately.
    const std::vector<Notice> unnamed = sampleNotices({ circle });
    ASSERT_EQ(unnamed.size(), 9u);
    EXPECT_EQ(unnamed[6].detail.find("My triangle"), std::string::npos) << unnamed[6].detail;
    EXPECT_NE(unnamed[6].detail.find("triangle"), std::string::npos) << unnamed[6].detail;
    // Position 0 again makes this a prefix test: the detail has to begin with the label that the
    // gesture gets when no shapes are known.
    EXPECT_EQ(unnamed[6].detail.rfind(label(Gesture::shape("triangle"), std::vector<Shape> {}), 0), 0u)
        << unnamed[6].detail;

    // Done, not done and tried, as the engine's own builder decides.
    const Notice::Tone tones[] = { Notice::Tone::done, Notice::Tone::done, Notice::Tone::done, Notice::Tone::done,
        Notice::Tone::notDone, Notice::Tone::notDone, Notice::Tone::tried, Notice::Tone::tried, Notice::Tone::tried };
    // The messages count rows from 1, so a failure in row 7 concerns index 6, the triangle's
    // notice.
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(named[i].tone, tones[i]) << "row " << i + 1;
    EXPECT_EQ(named[0].title, label(Shortcut("t", { Modifier::control })));
    EXPECT_EQ(named[0].name, tr(TextKey::quoted, tr(TextKey::snapshotNoteReopenTab)));
    // Linux applications, not the Mac's.
    for (const Notice& notice : named)
        for (const std::string_view mac : { "Safari", "Finder" })
            EXPECT_EQ(notice.detail.find(mac), std::string::npos) << notice.detail;
}

TEST_F(SnapshotMocks, AnEmptyMenuIsAnEmptyPanelTwentyInFromTheTopLeft)
{
    // With no lines only the padding of 12 is left. The panel then covers y 20 to 31 and, in a
    // widget 300 wide, x 20 to 279, which is where the border checks below look.
    MenuMock menu({});
    EXPECT_EQ(menu.panelHeight(), 12);
    const QImage image = grabbed(menu, QSize(300, 100));
    const QRgb ground = image.pixel(5, 5);
    const QRgb inside = image.pixel(150, 26);
    // The border's line runs along the panel's edges, its inside is filled,
    // and nothing is drawn beyond it.
    EXPECT_FALSE(near(image.pixel(150, 20), inside)) << "no top border";
    EXPECT_FALSE(near(image.pixel(150, 31), inside)) << "no bottom border";
    EXPECT_FALSE(near(image.pixel(20, 26), inside)) << "no left border";
    EXPECT_FALSE(near(image.pixel(279, 26), inside)) << "no right border";
    // The first four points lie one pixel beyond each edge. The last, at y 60, shows that the
    // panel keeps its own height and does not stretch to the widget's 100.
    for (const QPoint outside : { QPoint(150, 19), QPoint(150, 32), QPoint(19, 26), QPoint(280, 26), QPoint(150, 60) })
        EXPECT_TRUE(near(image.pixel(outside), ground)) << outside.x() << "," << outside.y();
}

TEST_F(SnapshotMocks, MenuLinesAreDrawnByTheirForm)
{
    // A separator is shorter than a line of text; "-x" and a check pattern
    // without its blank are text.
    const int separator = MenuMock({ "-" }).panelHeight();
    const int text = MenuMock({ "-x" }).panelHeight();
    // 12 is the empty panel's height from the test above, 9 the separator's own row.
    EXPECT_EQ(separator, 12 + 9);
    EXPECT_GT(text, separator);
    EXPECT_EQ(MenuMock({ "[x]" }).panelHeight(), text);
    EXPECT_EQ(MenuMock({ "[x] " }).panelHeight(), text);

    // "[x] " alone draws its mark and no text; "[ ] " alone draws nothing.
    auto inkIn = [](const std::vector<std::string>& lines, QRect area) {
        MenuMock menu(lines);
        const QImage image = grabbed(menu, QSize(300, 100));
        const QRgb fill = image.pixel(270, area.center().y());
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += near(image.pixel(x, y), fill, 40) ? 0 : 1;
        return count;
    };
    // The mark's column starts at 32, the margin of 20 plus 12, and covers x 32 to 45. The text
    // column starts at 50, clear of it, so ink in one is not counted in the other.
    const QRect markColumn(32, 29, 14, 14);
    const QRect textColumn(50, 29, 60, 14);
    EXPECT_GT(inkIn({ "[x] " }, markColumn), 0);
    EXPECT_EQ(inkIn({ "[x] " }, textColumn), 0);
    EXPECT_EQ(inkIn({ "[ ] " }, markColumn), 0);
    EXPECT_GT(inkIn({ "[ ] Text" }, textColumn), 0);
    EXPECT_EQ(inkIn({ "[ ] Text" }, markColumn), 0);
    // "-x" is written out: ink where a separator leaves the row empty.
    EXPECT_GT(inkIn({ "-x" }, QRect(32, 29, 14, 14)), 0);
}

// In a menu with a line that can be marked every line's words start level
// with the marked line's, whatever the language's lengths.
TEST_F(SnapshotMocks, EveryLineOfAMenuWithMarksStartsWhereTheMarkedOnesDo)
{
    // One line of each form, with words of different lengths. Only "[ ] Mode essai" can carry a
    // mark, and it alone must make the other lines keep the mark's column free.
    MenuMock menu({ "~Actif", "-", "Suspendre", "[ ] Mode essai", "R\u00E9glages\u2026" });
    const QImage image = grabbed(menu, QSize(300, 200));
    const QRgb fill = image.pixel(270, 30);
    // The first inked column of each band of rows that holds ink.
    std::vector<int> starts;
    int bandStart = -1;
    int bandLeft = image.width();
    // The scan starts below the top border at y 20 and stays between the side borders at x 20 and
    // 279, which would otherwise count as ink in every row. A band still open when the loop ends
    // is not recorded.
    for (int y = 21; y < image.height() - 21; ++y) {
        int left = image.width();
        for (int x = 22; x < 260; ++x)
            if (!near(image.pixel(x, y), fill, 60)) {
                left = x;
                break;
            }
        if (left < image.width()) {
            bandStart = bandStart < 0 ? y : bandStart;
            // Takes the leftmost ink over all rows of the band, because a letter such as "A"
            // starts further right at its top than at its foot.
            bandLeft = std::min(bandLeft, left);
        } else if (bandStart >= 0) {
            // Only bands at least five rows tall count as words, so a thin separator line is
            // dropped. Ink in rows 40 to 44 ends at y 45 and is kept; ink in rows 40 to 43 is not.
            if (y - bandStart > 4)
                starts.push_back(bandLeft);
            bandStart = -1;
            bandLeft = image.width();
        }
    }
    ASSERT_EQ(starts.size(), 4U) << "not four lines of words";
    // Two pixels are allowed because letters leave different gaps at their left side even when the
    // text starts at the same place.
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i], starts[0], 2)
            << "line " << i << " starts at " << starts[i] << ", the first at " << starts[0];
    // The margin of 20, the inset of 12 and the mark's 14 make 46, the first column after the
    // mark.
    EXPECT_GE(starts[0], 20 + 12 + 14) << "the words do not keep the mark's column";
}

TEST_F(SnapshotMocks, EachStripDrawsTheTraySymbolInItsOwnInk)
{
    StatusIconMock mock;
    const QImage image = grabbed(mock, QSize(520, 150));
    int differing = 0;
    for (const bool dark : { false, true }) {
        const QIcon icon = StatusIcon::symbolicIcon(StatusIconMock::stripInk(dark));
        ASSERT_FALSE(icon.isNull());
        for (int i = 0; i < int(std::size(StatusIconMock::states)); ++i) {
            const StatusIconMock::State& state = StatusIconMock::states[i];
            // Both sizes are checked, and each expected icon is rendered at its own area's width,
            // so a small icon merely scaled up would show as differing pixels.
            for (const QRect area : { mock.iconRect(dark, i), mock.enlargedRect(dark, i) }) {
                // The icon on its own, laid on the strip's plain ground.
                QImage expected(area.size(), QImage::Format_RGB32);
                expected.fill(StatusIconMock::stripColour(dark));
                QPainter painter(&expected);
                painter.drawImage(
                    QPoint(0, 0), StatusIcon::image(icon, area.width(), state.paused, state.trying, state.attention));
                // Painting has to be finished before the image's pixels are read below.
                painter.end();
                for (int y = 0; y < area.height(); ++y)
                    for (int x = 0; x < area.width(); ++x)
                        if (!near(image.pixel(area.left() + x, area.top() + y), expected.pixel(x, y), 1))
                            ++differing;
            }
        }
    }
    // One total for all strips, states and sizes, so a failure reports a single number and not a
    // message for each pixel.
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(near(image.pixel(2, 2), StatusIconMock::stripColour(false).rgb(), 1));
    EXPECT_TRUE(near(image.pixel(2, 147), StatusIconMock::stripColour(true).rgb(), 1));
    // The states differ from one another: the icons are really drawn.
    const QRect plain = mock.enlargedRect(false, 0);
    const QRect both = mock.enlargedRect(false, 4);
    // If the icons came out blank, the mock and the expected images would still agree and the
    // count above would be 0. Two states that look different rule that out.
    EXPECT_NE(image.copy(plain), image.copy(both));
    EXPECT_NE(StatusIconMock::stripInk(false), StatusIconMock::stripInk(true));
}

TEST_F(SnapshotMocks, TheKeyMenuSceneLaysTheMenuOverTheSettingsView)
{
    auto settings = std::make_unique<QWidget>();
    // The pointer is kept before the move empties the unique_ptr. It stays valid because the scene
    // takes the view as its child, which is checked below.
    QWidget* below = settings.get();
    const std::unique_ptr<QWidget> scene = keyMenuScene(std::move(settings), QSize(1220, 760));
    EXPECT_EQ(scene->size(), QSize(1220, 760));
    EXPECT_EQ(below->parentWidget(), scene.get());
    EXPECT_EQ(below->geometry(), QRect(0, 0, 1220, 760));
    const QList<MenuMock*> menus = scene->findChildren<MenuMock*>();
    ASSERT_EQ(menus.size(), 1);
    // This settings view holds no key button, so the menu takes a fixed place, flush with the
    // scene's right edge: 920 + 300 = 1220.
    EXPECT_EQ(menus[0]->geometry(), QRect(920, 238, 300, 380));
    EXPECT_EQ(menus[0]->lines(), keyMenuLines(ModifierKey::leftOption));
    ASSERT_EQ(scene->children().size(), 2);
    // Qt stacks sibling widgets in the order of the children, the first lowest, so the settings
    // view has to come first for the menu to lie over it.
    EXPECT_EQ(scene->children().front(), below);
}

// The key menu opens under the key button it belongs to, as a drop-down
// does, its panel's left edge on the button's: never over the button.
TEST_F(SnapshotMocks, TheKeyMenuSceneOpensTheMenuBelowTheKeyButton)
{
    auto settings = std::make_unique<QWidget>();
    auto* button = new ShortcutRecorder(Binding<Shortcut>::constant(Shortcut(toString(ModifierKey::leftOption))), false,
        std::nullopt, {}, settings.get());
    button->setGeometry(QRect(640, 300, 140, 28));
    const std::unique_ptr<QWidget> scene = keyMenuScene(std::move(settings), QSize(1220, 760));
    // Grabbed for its effect, not its image: the scene is shown and laid out before the menu's
    // place is read.
    grabbed(*scene, QSize(1220, 760));
    const QList<MenuMock*> menus = scene->findChildren<MenuMock*>();
    ASSERT_EQ(menus.size(), 1);
    // The widget's geometry includes the margin around the drawn panel, so the margin is added to
    // compare the panel itself. The button covers y 300 to 327, so the panel's top must lie from
    // 328 to 335 and its left edge at 640.
    const QRect panel = menus[0]->geometry().adjusted(MenuMock::margin, MenuMock::margin, 0, 0);
    EXPECT_GT(panel.top(), button->geometry().bottom()) << "the menu covers its button";
    EXPECT_LE(panel.top(), button->geometry().bottom() + 8) << "the menu opens far from its button";
    EXPECT_EQ(panel.left(), button->geometry().left());
    // Near the scene's right edge it stays inside the scene.
    button->setGeometry(QRect(1150, 300, 60, 28));
    // The same scene is shown again, so the menu has to follow the moved button. Aligned with x
    // 1150, a menu 300 wide would run past 1219, the scene's last column; it has to shift left and
    // still open below the button.
    grabbed(*scene, QSize(1220, 760));
    EXPECT_LE(menus[0]->geometry().right(), 1219);
    EXPECT_GT(menus[0]->geometry().top() + MenuMock::margin, button->geometry().bottom());
}

} // namespace
} // namespace quorlin::Snapshots
