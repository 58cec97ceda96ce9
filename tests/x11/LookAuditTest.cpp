// Every window and page in every language the program ships, in the light
// and the dark look, at scale 1, 1.5 and 2, at the size a laptop screen
// opens it at and at its smallest, on a real X server: no text cut, no row
// without its title, nothing sideways-scrolling or past its parent's edge,
// no two controls on each other, text readable against what is drawn
// behind it, a chosen item plainly apart from the others, and no window
// larger than a laptop's screen. The walker itself is tried first on a
// window that has each fault.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#pragma pop_macro("emit")
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/settings/MapLayout.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/PaintedText.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "quorlin/views/settings/cards/Switch.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

bool anyStartsWith(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

// A widget that draws texts itself, as the pad map and the guide do, with
// the texts its last paint drew given by the test.
class DrawnStand : public QWidget, public LookAudit::DrawnTexts {
public:
    explicit DrawnStand(QWidget* parent)
        : QWidget(parent)
    {
    }
    void draw(std::vector<LookAudit::FittedText> texts) { texts_ = std::move(texts); }
    const std::vector<LookAudit::FittedText>& fittedTexts() const override { return texts_; }

private:
    std::vector<LookAudit::FittedText> texts_;
};

// A switch that is off drawn in one faint grey, as the palette's colour
// for what is off gives it on a light ground.
class FaintSwitch : public QAbstractButton {
public:
    explicit FaintSwitch(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xdc, 0xdc, 0xdc));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
    }
};

TEST(LookAudit, FindsEachFaultItLooksFor)
{
    quorlin::testing::x11Application();
    QApplication::setPalette(Snapshots::lookPalette(false));
    struct Case {
        const char* name;
        std::function<void(QWidget&)> build;
        const char* fault; // none for the sound window
    };
    const std::vector<Case> cases {
        { "sound", [](QWidget& w) { new QLabel(QStringLiteral("Gestures"), &w); }, nullptr },
        { "cut label",
            [](QWidget& w) {
                auto* label = new QLabel(QStringLiteral("System: Two-finger scroll"), &w);
                label->setFixedWidth(60);
            },
            "cut:" },
        { "overlap",
            [](QWidget& w) {
                (new QPushButton(QStringLiteral("One"), &w))->setGeometry(10, 10, 80, 30);
                (new QPushButton(QStringLiteral("Two"), &w))->setGeometry(50, 20, 80, 30);
            },
            "overlap:" },
        { "painted cards on each other",
            [](QWidget& w) {
                // Two cards a widget paints itself, the second over the first's right end.
                auto* stage = new DrawnStand(&w);
                stage->setGeometry(0, 0, 300, 120);
                stage->draw({ { "Nach links wischen", false, { "Nach links wischen" }, QRectF(10, 20, 160, 46) },
                    { "Alt+Links", false, { "Alt+Links" }, QRectF(10, 20, 160, 46) },
                    { "Doppeltippen", false, { "Doppeltippen" }, QRectF(140, 20, 118, 46) } });
            },
            "overlap: painted" },
        { "painted cards apart",
            [](QWidget& w) {
                auto* stage = new DrawnStand(&w);
                stage->setGeometry(0, 0, 300, 120);
                stage->draw({ { "Nach links wischen", false, { "Nach links wischen" }, QRectF(10, 20, 160, 46) },
                    { "Doppeltippen", false, { "Doppeltippen" }, QRectF(174, 20, 118, 46) } });
            },
            nullptr },
        { "a painted spot over its pad's edge",
            [](QWidget& w) {
                // The top swipe of a map whose middle rows grew, risen past the pad's top edge.
                auto* map = new DrawnStand(&w);
                map->setGeometry(0, 0, 300, 120);
                const QPolygonF pad(QRectF(20, 14, 260, 100));
                map->draw({ { "Nach oben wischen", false, { "Nach oben wischen" }, QRectF(90, 8, 120, 40), pad },
                    { "Doppeltippen", false, { "Doppeltippen" }, QRectF(90, 60, 120, 40), pad } });
            },
            "outside: painted" },
        { "painted spots on their pad",
            [](QWidget& w) {
                auto* map = new DrawnStand(&w);
                map->setGeometry(0, 0, 300, 120);
                const QPolygonF pad(QRectF(20, 14, 260, 100));
                // The box may touch the edge: its smoothing is the edge's own.
                map->draw({ { "Nach oben wischen", false, { "Nach oben wischen" }, QRectF(90, 13.5, 120, 40), pad },
                    { "Doppeltippen", false, { "Doppeltippen" }, QRectF(90, 60, 120, 40), pad } });
            },
            nullptr },
        { "a painted card past its stage's edge",
            [](QWidget& w) {
                // The third example card of a row wider than the stage.
                auto* stage = new DrawnStand(&w);
                stage->setGeometry(0, 0, 300, 120);
                stage->draw({ { "Nach rechts wischen", false, { "Nach rechts wischen" }, QRectF(230, 20, 90, 46) } });
            },
            "outside: painted" },
        { "a painted key cap on the pad beside it",
            [](QWidget& w) {
                auto* stage = new DrawnStand(&w);
                stage->setGeometry(0, 0, 300, 120);
                const QPolygonF pad(QRectF(10, 10, 200, 100));
                stage->draw({ { "Alt+Links", false, { "Alt+Links" }, QRectF(190, 30, 100, 40), {}, pad } });
            },
            "overlap: painted" },
        { "a painted key cap clear of its pad",
            [](QWidget& w) {
                auto* stage = new DrawnStand(&w);
                stage->setGeometry(0, 0, 300, 120);
                const QPolygonF pad(QRectF(10, 10, 170, 100));
                stage->draw({ { "Alt+Links", false, { "Alt+Links" }, QRectF(190, 30, 100, 40), {}, pad } });
            },
            nullptr },
        { "a drop-down narrower than a choice",
            [](QWidget& w) {
                auto* method = new QComboBox(&w);
                method->addItems({ QStringLiteral("Paste"), QStringLiteral("Type") });
                method->setGeometry(10, 10, method->sizeHint().width() - 12, method->sizeHint().height());
            },
            "cut:" },
        { "a drop-down as wide as its longest choice",
            [](QWidget& w) {
                auto* method = new QComboBox(&w);
                method->addItems({ QStringLiteral("Paste"), QStringLiteral("Type") });
                method->setGeometry(QRect(QPoint(10, 10), method->sizeHint()));
            },
            nullptr },
        { "a row's control under its title",
            [](QWidget& w) {
                auto* row = new SettingsRow(
                    { "power", QStringLiteral("Hold back touchpad clicks"), std::nullopt, std::nullopt },
                    new QCheckBox);
                row->setParent(&w);
                row->setGeometry(0, 0, 300, 110);
                w.show();
                // The row's layout and its title block's both settled, so
                // neither puts the control back afterwards.
                for (int round = 0; round < 3; ++round) {
                    QCoreApplication::sendPostedEvents();
                    QCoreApplication::processEvents();
                }
                // Where a row that moves its control down puts it.
                row->control()->move(SettingsRow::titleStart, 70);
            },
            "aside:" },
        { "a row's control at its end",
            [](QWidget& w) {
                auto* row = new SettingsRow(
                    { "power", QStringLiteral("Hold back touchpad clicks"), std::nullopt, std::nullopt },
                    new QCheckBox);
                row->setParent(&w);
                row->setGeometry(0, 0, 300, 110);
            },
            nullptr },
        { "a scroll area past the view of the one it scrolls in",
            [](QWidget& w) {
                auto* page = new QScrollArea(&w);
                page->setGeometry(0, 0, 300, 120);
                page->setWidgetResizable(true);
                auto* content = new QWidget;
                content->setMinimumHeight(260);
                auto* inspector = new QScrollArea(content);
                inspector->setGeometry(150, 40, 140, 200);
                page->setWidget(content);
            },
            "unreachable:" },
        { "a faint switch that is off", [](QWidget& w) { (new FaintSwitch(&w))->setGeometry(10, 10, 38, 22); },
            "contrast:" },
        { "a switch that is off, dimmed and read",
            [](QWidget& w) {
                auto* off = new Switch(&w);
                off->setGeometry(10, 10, 32, 18);
                off->setEnabled(false);
                auto* on = new Switch(&w);
                on->setGeometry(60, 10, 32, 18);
                on->setChecked(true);
                on->setEnabled(false);
            },
            nullptr },
        { "a lone sign on a painted line",
            [](QWidget& w) {
                auto* map = new DrawnStand(&w);
                map->setGeometry(0, 0, 300, 120);
                map->draw({ { "左へスワイプ", false, { "左へスワイ", "プ" }, QRectF(10, 10, 80, 40) } });
            },
            "lone:" },
        { "painted lines even",
            [](QWidget& w) {
                auto* map = new DrawnStand(&w);
                map->setGeometry(0, 0, 300, 120);
                map->draw({ { "左へスワイプ", false, { "左へス", "ワイプ" }, QRectF(10, 10, 80, 40) },
                    { "Nach links wischen", false, { "Nach links", "wischen" }, QRectF(100, 10, 80, 40) } });
            },
            nullptr },
        { "faint text",
            [](QWidget& w) {
                auto* label = new QLabel(QStringLiteral("Version"), &w);
                label->setGeometry(10, 10, 120, 24);
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, QColor(200, 200, 200));
                label->setPalette(palette);
            },
            "contrast:" },
        { "alike choices",
            [](QWidget& w) {
                for (int i = 0; i < 2; ++i) {
                    auto* choice = new QPushButton(QString::number(i + 1), &w);
                    choice->setCheckable(true);
                    choice->setChecked(i == 0);
                    choice->setGeometry(10 + 100 * i, 10, 80, 30);
                    // Grey 232 on 254: the fault the finger picker had.
                    choice->setStyleSheet(i == 0 ? QStringLiteral("background: rgb(232,232,232); border: none;")
                                                 : QStringLiteral("background: rgb(254,254,254); border: none;"));
                }
            },
            "state:" },
        { "choices on two grounds",
            [](QWidget& w) {
                // Transparent, with words only: the grounds differ, the state shows nowhere.
                for (int i = 0; i < 2; ++i) {
                    auto* card = new QWidget(&w);
                    card->setGeometry(5 + 140 * i, 5, 130, 50);
                    card->setAutoFillBackground(true);
                    QPalette palette = card->palette();
                    palette.setColor(QPalette::Window, i == 0 ? QColor(40, 40, 40) : QColor(255, 255, 255));
                    card->setPalette(palette);
                    auto* choice = new QPushButton(QStringLiteral("Choice %1").arg(i + 1), card);
                    choice->setCheckable(true);
                    choice->setChecked(i == 0);
                    choice->setGeometry(10, 10, 110, 30);
                    choice->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
                }
            },
            "state:" },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QWidget window;
        window.resize(300, 120);
        each.build(window);
        window.show();
        QCoreApplication::processEvents();
        const std::vector<std::string> found = LookAudit::faults(window);
        if (each.fault)
            EXPECT_TRUE(anyStartsWith(found, each.fault)) << joined(found);
        else
            EXPECT_TRUE(found.empty()) << joined(found);
    }
    // A page taller than its window scrolls, and says so; one that fits does not.
    for (const int tall : { 400, 80 }) {
        QWidget window;
        window.resize(300, 120);
        auto* page = new QScrollArea(&window);
        page->setGeometry(0, 0, 300, 120);
        page->setWidgetResizable(true);
        auto* content = new QWidget;
        content->setMinimumHeight(tall);
        page->setWidget(content);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(LookAudit::scrolling(window).size(), tall > 120 ? 1U : 0U) << joined(LookAudit::scrolling(window));
    }
    // WCAG's own figures.
    EXPECT_NEAR(LookAudit::contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(LookAudit::contrast(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
}

// The map's spots as tall as long German texts make them, on the widest
// pad, the tilted one and the narrowest, at their usual widths and with the
// rows above and below the middle block widened: no two lie on each other,
// rows keep their gap, and the stack of a narrow pad at its usual heights
// stays in its area.
TEST(MapLayout, SpotsGrownByTheirTextsKeepApart)
{
    const MapRect area { 0, 0, 333, 560 };
    for (const MapRect& pad : { MapRect { 12, 40.5, 609, 435 }, MapRect { 24, 52.6, 575, 410.7 },
             MapLayout::padRect({ area.width, area.height }, { 20, 0 }) }) {
        for (int fingers = 1; fingers <= 5; ++fingers) {
            const std::vector<MapLayout::Spot> spots = MapLayout::spots(fingers);
            for (const auto& [tall, widened] : { std::pair { 0.0, false }, std::pair { 66.0, false },
                     std::pair { 90.0, false }, std::pair { 66.0, true }, std::pair { 90.0, true } }) {
                std::vector<double> heights(spots.size(), tall);
                // One spot of each row taller than the others.
                for (std::size_t i = 0; i < heights.size(); i += 3)
                    heights[i] += 12;
                const std::vector<MapRect> frames = MapLayout::frames(spots, fingers, pad, heights, area, widened);
                ASSERT_EQ(frames.size(), spots.size());
                const std::string where = std::to_string(int(pad.width)) + " wide, " + std::to_string(fingers)
                    + " fingers, " + std::to_string(int(tall)) + " tall" + (widened ? ", widened" : "");
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    EXPECT_GE(frames[i].height + 0.001, heights[i]) << where << ": " << spots[i].gesture.code();
                    for (std::size_t j = i + 1; j < frames.size(); ++j)
                        EXPECT_FALSE(frames[i].insetBy(0, -4.999).intersects(frames[j]))
                            << where << ": " << spots[i].gesture.code() << " and " << spots[j].gesture.code();
                }
                if (MapLayout::stacks(pad) && tall == 0) {
                    for (const MapRect& frame : frames)
                        EXPECT_TRUE(frame.minY() >= area.minY() && frame.maxY() <= area.maxY()) << where;
                }
            }
        }
    }
}

// The painted texts' lines break where the script allows, and a title that
// just misses one line is not left with one sign on its second.
TEST(PaintedText, BreaksWhereItsScriptAllowsWithEvenLines)
{
    quorlin::testing::x11Application();
    const QFont font = Theme::calloutFont();
    const QFontMetricsF metrics(font);
    struct Case {
        QString text;
        QString longestFirstLine; // what the greedy first line would hold
    };
    for (const Case& each : { Case { QStringLiteral("左へスワイプ"), QStringLiteral("左へスワイ") },
             Case { QStringLiteral("ピンチアウト"), QStringLiteral("ピンチアウ") },
             Case { QStringLiteral("Nach rechts wischen"), QStringLiteral("Nach rechts wische") } }) {
        SCOPED_TRACE(each.text.toStdString());
        const double width = metrics.horizontalAdvance(each.longestFirstLine) + 1;
        const PaintedText::Broken broken = PaintedText::broken(each.text, font, width, 2);
        ASSERT_EQ(broken.lines.size(), 2);
        EXPECT_FALSE(broken.cut);
        EXPECT_LE(broken.widest, width);
        for (const QString& line : broken.lines)
            EXPECT_GE(PaintedText::signCount(line), 2) << line.toStdString();
        // Nothing lost, and words whole: Japanese joins without a space.
        const QString joined
            = each.text.contains(QLatin1Char(' ')) ? broken.lines.join(QLatin1Char(' ')) : broken.lines.join(QString());
        EXPECT_EQ(joined, each.text);
    }
    // Past its lines a text is cut, and says so.
    const PaintedText::Broken cut = PaintedText::broken(
        QStringLiteral("Nach rechts wischen"), font, metrics.horizontalAdvance(QStringLiteral("Nach")) + 1, 2);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.lines.size(), 2);
    EXPECT_EQ(PaintedText::signCount(QStringLiteral("Sp a")), 3);
}

// One walk: every window and page in one language, both looks, at the size a
// 1366 × 768 screen with a panel opens it at and at its smallest.
struct Walk {
    std::string language;
    double scale;
};

void PrintTo(const Walk& walk, std::ostream* out)
{
    *out << walk.language << " at scale " << walk.scale;
}

std::string walkName(const ::testing::TestParamInfo<Walk>& info)
{
    std::string name = info.param.language + "_at_" + QString::number(info.param.scale).toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::vector<Walk> walks()
{
    std::vector<Walk> all;
    for (const double scale : { 1.0, 1.5, 2.0 })
        for (const std::string_view language : InterfaceLanguage::offered)
            all.push_back({ std::string(language), scale });
    return all;
}

// A laptop's 1366 × 768 screen less a 32-point panel, and the same at scale
// 2 on a 1600 × 1000 screen (in points).
using quorlin::testing::laptopScreen;
const QRect doubledScreen(0, 16, 800, 484);

class LookAuditWalk : public ::testing::TestWithParam<Walk> { };

// The scale is the application's, chosen once when it is made: a walk at
// another scale than the running application's runs in a process of its
// own. Under ctest each walk has its own process from the start.
bool walksHere(double scale)
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
        quorlin::testing::x11Application();
        return true;
    }
    return std::abs(QGuiApplication::primaryScreen()->devicePixelRatio() - scale) < 0.01;
}

std::vector<std::string> settled(QWidget& window)
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<std::string> found = LookAudit::faults(window);
    // Layouts that settle a turn later get that turn.
    for (int again = 0; again < 2 && !found.empty(); ++again) {
        QCoreApplication::processEvents();
        found = LookAudit::faults(window);
    }
    return found;
}

void expectSound(QWidget& window, const std::string& where)
{
    SCOPED_TRACE(where);
    const std::vector<std::string> found = settled(window);
    EXPECT_TRUE(found.empty()) << where << "\n" << joined(found);
}

TEST_P(LookAuditWalk, EveryWindowAndPage)
{
    const Walk walk = GetParam();
    if (!walksHere(walk.scale)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(walk.scale));
        SCOPED_TRACE("the walk at scale " + std::to_string(walk.scale));
        quorlin::testing::runAgainAlone(environment);
        return;
    }

    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    InterfaceLanguage::shared().choose(walk.language);
    using Section = WindowModel::Section;
    const WindowFrame settingsFrame = windowFrame(ShellWindow::settings);
    const QSize sizes[] = { fittedWindowSize(settingsFrame, laptopScreen), settingsFrame.minimum };
    // Every finger count's first gesture, and one assignment of each kind of action.
    std::vector<std::pair<int, std::optional<Gesture>>> maps;
    for (int fingers = 1; fingers <= 5; ++fingers)
        maps.emplace_back(fingers, std::nullopt);
    const std::vector<Assignment>& all = engine->store().settings().assignments;
    for (std::size_t i = all.size() - Snapshots::sampleAssignmentCount + 8; i < all.size(); ++i)
        maps.emplace_back(all[i].gesture.fingers(), all[i].gesture);
    // A hold, whose inspector has the row of a switch that is off beside a
    // long description.
    maps.emplace_back(5, Gesture::hold(5));

    for (const bool dark : { false, true }) {
        QApplication::setPalette(Snapshots::lookPalette(dark));
        const std::string look = walk.language + (dark ? " dark" : " light");
        for (const QSize size : sizes) {
            const std::string at = " at " + std::to_string(size.width()) + "×" + std::to_string(size.height());
            std::unique_ptr<SettingsWindow> window(
                engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
            window->resize(size);
            window->setMapAngle({ 20, 0 }, false);
            window->show();
            if (walk.scale == 1.0)
                if (const std::optional<std::string> large = LookAudit::tooLarge(*window, laptopScreen))
                    ADD_FAILURE() << look << at << ": " << *large;
            for (const auto& [fingers, gesture] : maps) {
                window->model().setSection(Section::assignments);
                window->model().setFingers(fingers);
                if (gesture)
                    window->model().setSelected(*gesture);
                window->refresh();
                expectSound(*window,
                    look + at + " map of " + std::to_string(fingers) + " fingers"
                        + (gesture ? ", " + gesture->code() : std::string()));
            }
            // The hold's key being recorded, its row in the recording's words.
            window->model().setFingers(5);
            window->model().setSelected(Gesture::hold(5));
            window->setShowsRecording(true);
            window->refresh();
            expectSound(*window, look + at + " hold5 recording its key");
            window->setShowsRecording(false);
            // Tilted towards either side, as the pointer or the snapshots tilt
            // it, the far spots narrow and their texts must still fit.
            for (const MapAngle angle : { MapAngle { 20, -16 }, MapAngle { 20, 16 } }) {
                window->setMapAngle(angle, false);
                for (int fingers = 1; fingers <= 5; ++fingers) {
                    window->model().setFingers(fingers);
                    window->refresh();
                    expectSound(*window,
                        look + at + " map of " + std::to_string(fingers) + " fingers tilted by "
                            + std::to_string(int(angle.yaw)) + "°");
                }
            }
            window->setMapAngle({ 20, 0 }, false);
            for (const Section section : { Section::shapes, Section::history, Section::general, Section::help }) {
                window->model().setSection(section);
                window->refresh();
                expectSound(*window, look + at + " page " + std::to_string(int(section)));
            }
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        for (const ShellWindow kind : { ShellWindow::onboarding, ShellWindow::touchCheck }) {
            const WindowFrame frame = windowFrame(kind);
            const QSize opened = fittedWindowSize(frame, laptopScreen);
            for (const QSize size : { opened, frame.minimum }) {
                const std::string at = " at " + std::to_string(size.width()) + "×" + std::to_string(size.height());
                const auto audit = [&](const std::string& name, QWidget& view) {
                    view.resize(size);
                    view.show();
                    if (walk.scale == 1.0)
                        if (const std::optional<std::string> large = LookAudit::tooLarge(view, laptopScreen))
                            ADD_FAILURE() << look << at << ": " << *large;
                    expectSound(view, look + at + name);
                    // At the size it opens at, every step of the guide shows
                    // whole, its words and its buttons, without scrolling.
                    if (kind == ShellWindow::onboarding && size == opened) {
                        const std::vector<std::string> moving = LookAudit::scrolling(view);
                        EXPECT_TRUE(moving.empty()) << look << at << name << "\n" << joined(moving);
                    }
                    view.hide();
                };
                if (kind == ShellWindow::touchCheck) {
                    ProbeView probe(probeEngine(*engine));
                    audit(" touch check", probe);
                    continue;
                }
                // Each step's picture as it stands when motion is reduced:
                // the key cap shown, the cards with their keys.
                for (int step = 0; step <= int(OnboardingStep::done); ++step) {
                    OnboardingView guide(
                        guideEngine(*engine), scheduler, stillTime(OnboardingStep(step)), OnboardingStep(step));
                    audit(" guide step " + std::to_string(step + 1), guide);
                }
                // The steps that name what keeps the program from its work,
                // with the longest remedies there are: two troubles, each
                // with a command.
                engine->source().usePreviewState({ KeysAccess::noModule, TouchpadAccess::locked, true });
                for (const OnboardingStep step : { OnboardingStep::permission, OnboardingStep::done }) {
                    OnboardingView guide(guideEngine(*engine), scheduler, stillTime(step), step);
                    audit(" guide step " + std::to_string(int(step) + 1) + " with troubles", guide);
                }
                engine->source().usePreviewState();
            }
        }
    }
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

INSTANTIATE_TEST_SUITE_P(LookAudit, LookAuditWalk, ::testing::ValuesIn(walks()), walkName);

// A look chosen while the windows are open: the settings window on each of
// its pages, the guide and the touch check all take it at once, their
// grounds and every text on them, from light to dark and from dark to light.
TEST(LookAudit, ALookSwitchedWhileWindowsAreOpenLeavesEveryTextReadable)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    using Section = WindowModel::Section;
    for (const std::string language : { "en", "de", "ja" }) {
        InterfaceLanguage::shared().choose(language);
        for (const auto& [from, to] :
            { std::pair { Appearance::light, Appearance::dark }, std::pair { Appearance::dark, Appearance::light } }) {
            for (const Section section :
                { Section::assignments, Section::general, Section::help, Section::shapes, Section::history }) {
                Theme::showAppearance(from);
                QCoreApplication::processEvents();
                const std::string where = language + ", page " + std::to_string(int(section)) + ", switched to "
                    + (to == Appearance::dark ? "dark" : "light");
                std::unique_ptr<SettingsWindow> settings(
                    engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
                settings->resize(fittedWindowSize(windowFrame(ShellWindow::settings), laptopScreen));
                settings->model().setSection(section);
                settings->model().setFingers(3);
                settings->refresh();
                settings->show();
                OnboardingView guide(guideEngine(*engine), scheduler, 1.0, OnboardingStep::permission);
                guide.resize(fittedWindowSize(windowFrame(ShellWindow::onboarding), laptopScreen));
                guide.show();
                ProbeView probe(probeEngine(*engine));
                probe.resize(fittedWindowSize(windowFrame(ShellWindow::touchCheck), laptopScreen));
                probe.show();
                QCoreApplication::processEvents();
                // The General page, scrolled down to its Appearance row where
                // the look is switched, stays there.
                const auto generalScroll = [&settings]() -> QScrollBar* {
                    auto* page = settings->findChild<QScrollArea*>(QStringLiteral("generalPage"));
                    return page != nullptr && page->isVisible() ? page->verticalScrollBar() : nullptr;
                };
                for (int round = 0; round < 5; ++round) {
                    QCoreApplication::sendPostedEvents();
                    QCoreApplication::processEvents();
                }
                int scrolledTo = 0;
                if (QScrollBar* bar = generalScroll(); bar != nullptr && bar->maximum() > 0) {
                    scrolledTo = bar->maximum();
                    bar->setValue(scrolledTo);
                }
                // As the look's own control does: the choice is saved, and the
                // page made again puts its old part away for later deletion.
                settings->refresh();

                Theme::showAppearance(to);
                const QColor ground = Theme::windowBackground.in(to == Appearance::dark);
                for (QWidget* window : std::initializer_list<QWidget*> { settings.get(), &guide, &probe }) {
                    std::vector<std::string> unreadable;
                    for (const std::string& fault : settled(*window))
                        if (fault.rfind("contrast:", 0) == 0)
                            unreadable.push_back(fault);
                    EXPECT_TRUE(unreadable.empty()) << where << ", " << window->metaObject()->className() << "\n"
                                                    << joined(unreadable);
                    // The ground at the window's bottom-right corner, where
                    // every window shows nothing but its ground.
                    const QImage picture = window->grab().toImage();
                    const QColor corner = picture.pixelColor(picture.width() - 3, picture.height() - 3);
                    EXPECT_LT(LookAudit::colourDistance(corner, ground), 3.0)
                        << where << ", " << window->metaObject()->className() << ": the ground is "
                        << corner.name().toStdString() << ", not " << ground.name().toStdString();
                }
                if (section == Section::general) {
                    const QScrollBar* bar = generalScroll();
                    EXPECT_GT(scrolledTo, 0) << where << ": the General page does not scroll at the laptop's size";
                    EXPECT_TRUE(bar != nullptr && bar->value() == scrolledTo)
                        << where << ": the General page went from " << scrolledTo << " to "
                        << (bar ? bar->value() : -1);
                }
                settings.reset();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    Theme::showAppearance(Appearance::system);
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

// The settings window as the program opens it for a new user on a desktop
// that has some of the default assignments' applications and not others:
// the defaults themselves, the names the desktop files give, and plain ids
// for the applications that are not installed, in English and German, in
// both looks. Nothing of it is cut, and nothing runs past its parent.
TEST(LookAudit, TheDefaultsOnADesktopMissingSomeOfTheirApplications)
{
    if (quorlin::testing::ranInAProcessOfItsOwn())
        return;
    quorlin::testing::OwnDesktop desktop;
    ASSERT_TRUE(desktop.ready());
    // A browser and a file manager of the defaults; the other browsers, the
    // Flatpaks and the other file managers are missing.
    const std::vector<std::pair<QString, QString>> installed { { "firefox-esr", "Firefox ESR" },
        { "org.gnome.Nautilus", "Files" } };
    for (const auto& [id, name] : installed)
        ASSERT_TRUE(desktop.add(id, name));
    desktop.use();
    quorlin::testing::x11Application();

    QtScheduler scheduler;
    useFixedAppNames(nullptr);
    // The desktop files, as the program's start hands them in.
    static const DesktopAppNames desktopNames;
    useSystemAppNames(&desktopNames);
    ASSERT_EQ(appDisplayName("firefox-esr"), "Firefox ESR") << "the desktop's own file is not read";
    ASSERT_FALSE(shownAppNames().installedName("chromium")) << "the machine's applications leak in";
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    const WindowFrame frame = windowFrame(ShellWindow::settings);
    using Section = WindowModel::Section;
    for (const std::string language : { "en", "de" }) {
        InterfaceLanguage::shared().choose(language);
        Settings settings = SettingsStore::localizedDefaults();
        settings.language = language;
        Snapshots::fillPreviewState(*engine, settings);
        for (const bool dark : { false, true }) {
            QApplication::setPalette(Snapshots::lookPalette(dark));
            const std::string look = language + (dark ? " dark" : " light");
            for (const QSize size : { fittedWindowSize(frame, laptopScreen), frame.minimum }) {
                const std::string at = " at " + std::to_string(size.width()) + "×" + std::to_string(size.height());
                std::unique_ptr<SettingsWindow> window(
                    engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
                window->resize(size);
                window->show();
                window->model().setSection(Section::assignments);
                window->model().setFingers(3);
                // Each default assignment, in every application and with the
                // ones it names that are not installed.
                const std::vector<std::optional<TargetScope>> scopes { std::nullopt, TargetScope::app("firefox-esr"),
                    TargetScope::app("chromium"), TargetScope::app("org.kde.dolphin") };
                for (const std::optional<TargetScope>& scope : scopes) {
                    window->model().setScope(scope);
                    for (const Assignment& assignment : engine->store().settings().assignments) {
                        window->model().setSelected(assignment.gesture);
                        window->refresh();
                        expectSound(*window,
                            look + at + " " + assignment.gesture.code() + " in "
                                + (scope ? scope->id : std::string("every application")));
                    }
                }
                for (const Section section : { Section::history, Section::general }) {
                    window->model().setSection(section);
                    window->refresh();
                    expectSound(*window, look + at + " page " + std::to_string(int(section)));
                }
                window.reset();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    InterfaceLanguage::shared().choose(std::nullopt);
}

// Lets the window take what it was given and draw it.
void settle(int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Of the pixels in the band about a control's edge (a ring's room outside
// it and as much inside, where a field draws its own), those that tell the
// focused picture from the other at 3:1 or more.
int plainlyChanged(const QImage& focused, const QImage& other, const QRect& control)
{
    const int reach = 4;
    const QRect outer = control.adjusted(-reach, -reach, reach, reach) & focused.rect();
    const QRect inner = control.adjusted(reach, reach, -reach, -reach);
    int plain = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!inner.contains(x, y)
                && LookAudit::contrast(focused.pixelColor(x, y), other.pixelColor(x, y)) >= LookAudit::stateContrast)
                ++plain;
    return plain;
}

// The spot's frame as the map's last paint drew it.
std::optional<QRect> spotFrame(const PadMap& map, const Gesture& gesture)
{
    for (const PadMap::SpotLook& look : map.looks()) {
        if (!(look.gesture == gesture))
            continue;
        for (const LookAudit::FittedText& fitted : map.fittedTexts())
            if (fitted.text == look.title.toStdString())
                return fitted.box.toAlignedRect();
    }
    return std::nullopt;
}

// Where a stop's ring goes, in the window: round the control, or, on the
// map, which rings the spot the keyboard is on, round that spot.
std::optional<QRect> ringPlace(QWidget* stop, QWidget* window)
{
    if (const auto* map = qobject_cast<const PadMap*>(stop)) {
        const std::optional<Gesture> spot = map->keyboardSpot();
        if (!spot)
            return std::nullopt;
        const std::optional<QRect> frame = spotFrame(*map, *spot);
        if (!frame)
            return std::nullopt;
        return frame->translated(map->mapTo(window, QPoint(0, 0)));
    }
    QWidget* control = stop;
    while (control->parentWidget() != nullptr && control->parentWidget()->focusProxy() == control)
        control = control->parentWidget();
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// Tab from the chosen section's row of the sidebar through every stop of
// each page and back to it, and Shift+Tab the other way round, in both
// looks, and Tab again in a window opened in one look and switched to the
// other: at each stop the key brought the focus to, the window draws
// something about the control that it does not draw once the focus has
// left it, all round its edge, and at 3:1 against what is there without
// it: the keyboard's place can be seen on every control, whichever way the
// keyboard went.
TEST(LookAudit, EveryStopOfTheKeyboardShowsItsFocusPlainly)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    using Section = WindowModel::Section;
    const struct {
        const char* name;
        Appearance opened;
        Appearance shown;
        std::vector<bool> backs;
    } looks[] {
        { "light", Appearance::light, Appearance::light, { false, true } },
        { "dark", Appearance::dark, Appearance::dark, { false, true } },
        { "switched to dark", Appearance::light, Appearance::dark, { false } },
        { "switched to light", Appearance::dark, Appearance::light, { false } },
    };
    for (const auto& look : looks) {
        for (const Section section :
            { Section::assignments, Section::shapes, Section::history, Section::general, Section::help }) {
            for (const bool back : look.backs) {
                const std::string where = std::string(look.name) + ", page " + std::to_string(int(section))
                    + (back ? ", Shift+Tab" : ", Tab");
                SCOPED_TRACE(where);
                Theme::showAppearance(look.opened);
                settle(4);
                std::unique_ptr<SettingsWindow> window(
                    engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
                window->resize(fittedWindowSize(windowFrame(ShellWindow::settings), laptopScreen));
                window->model().setSection(section);
                window->model().setFingers(3);
                window->refresh();
                window->show();
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), quorlin::testing::windowPatienceMS));
                settle(10);
                if (look.shown != look.opened) {
                    Theme::showAppearance(look.shown);
                    settle(10);
                }
                QWidget* first = nullptr;
                for (QPushButton* row : window->findChildren<QPushButton*>(QStringLiteral("sidebarSection")))
                    if (row->isVisible() && row->isChecked())
                        first = row;
                ASSERT_NE(first, nullptr);
                const Qt::FocusReason reason = back ? Qt::BacktabFocusReason : Qt::TabFocusReason;
                // As the key would bring it there: the window gave it the focus already.
                first->clearFocus();
                first->setFocus(reason);
                settle(10);
                std::vector<QWidget*> seen;
                QWidget* stop = first;
                bool mapSeen = false;
                while (seen.size() < 300) {
                    seen.push_back(stop);
                    mapSeen = mapSeen || qobject_cast<PadMap*>(stop) != nullptr;
                    const std::string name = stop->metaObject()->className() + std::string(" \"")
                        + (stop->accessibleName().isEmpty() ? stop->objectName() : stop->accessibleName()).toStdString()
                        + "\"";
                    const std::optional<QRect> place = ringPlace(stop, window.get());
                    EXPECT_TRUE(place.has_value()) << name << " shows no place for its ring";
                    if (place) {
                        const QImage focused = window->grab().toImage();
                        stop->clearFocus();
                        settle(4);
                        const QImage left = window->grab().toImage();
                        const int plain = plainlyChanged(focused, left, *place);
                        // Half of the edge's length at the least: a ring round the
                        // control, not a pixel or two of something else.
                        EXPECT_GE(plain, place->width() + place->height())
                            << name << " at " << place->x() << "," << place->y() << " " << place->width() << "x"
                            << place->height() << ": " << plain << " pixels about its edge show its focus plainly";
                        stop->setFocus(reason);
                        settle(4);
                    }
                    if (back)
                        QTest::keyClick(stop, Qt::Key_Backtab, Qt::ShiftModifier);
                    else
                        QTest::keyClick(stop, Qt::Key_Tab);
                    settle(6);
                    QWidget* next = QApplication::focusWidget();
                    ASSERT_NE(next, nullptr) << "the key from " << name << " left the window";
                    ASSERT_NE(next, stop) << "the key stays on " << name;
                    if (next == first)
                        break;
                    ASSERT_EQ(std::find(seen.begin(), seen.end(), next), seen.end())
                        << "the key from " << name << " goes round without reaching the sidebar again";
                    stop = next;
                }
                EXPECT_GE(seen.size(), 6U);
                // The map's spots are reached by the keyboard too.
                if (section == Section::assignments) {
                    EXPECT_TRUE(mapSeen) << "the keyboard passes the map by";
                }
                window.reset();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
    Theme::showAppearance(Appearance::system);
    useFixedAppNames(nullptr);
}

// A look switched while the window is open: the ring round the control the
// keyboard is on takes the new look's colour as everything else does, and
// shows at 3:1 against what it stands on, from light to dark and from dark
// to light.
TEST(LookAudit, TheFocusRingFollowsALookSwitchedWhileTheWindowIsOpen)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    for (const auto& [from, to] :
        { std::pair { Appearance::light, Appearance::dark }, std::pair { Appearance::dark, Appearance::light } }) {
        const std::string where = std::string("switched to ") + (to == Appearance::dark ? "dark" : "light");
        SCOPED_TRACE(where);
        Theme::showAppearance(from);
        settle(4);
        std::unique_ptr<SettingsWindow> window(engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
        window->resize(fittedWindowSize(windowFrame(ShellWindow::settings), laptopScreen));
        window->model().setSection(WindowModel::Section::general);
        window->refresh();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), quorlin::testing::windowPatienceMS));
        settle(10);
        QPushButton* row = nullptr;
        for (QPushButton* each : window->findChildren<QPushButton*>(QStringLiteral("sidebarSection")))
            if (each->isVisible() && each->isChecked())
                row = each;
        ASSERT_NE(row, nullptr);
        row->clearFocus();
        row->setFocus(Qt::TabFocusReason);
        settle(10);
        Theme::showAppearance(to);
        settle(10);
        ASSERT_TRUE(row->hasFocus());
        const QRect place(row->mapTo(window.get(), QPoint(0, 0)), row->size());
        const QImage focused = window->grab().toImage();
        row->clearFocus();
        settle(4);
        const QImage left = window->grab().toImage();
        const int plain = plainlyChanged(focused, left, place);
        EXPECT_GE(plain, place.width() + place.height())
            << plain << " pixels about the sidebar's row show its focus plainly";
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Theme::showAppearance(Appearance::system);
    useFixedAppNames(nullptr);
}

// The settings window can be as narrow as half a laptop's screen, its
// sidebar then in symbols and its map in rows, and at its least width
// nothing of it is cut (the walks audit every page there). A tiling window
// manager may make it narrower still: it then scrolls whole, its words
// uncut, rather than being squeezed.
TEST(LookAudit, TheSettingsWindowTilesBesideAnotherOnALaptopAndScrollsInANarrowerTile)
{
    quorlin::testing::x11Application();
    const WindowFrame frame = windowFrame(ShellWindow::settings);
    EXPECT_LE(frame.minimum.width(), 600);
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    for (const std::string language : { "en", "de" }) {
        InterfaceLanguage::shared().choose(language);
        auto* content = engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop());
        WindowHost host(frame, nullptr, content);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, quorlin::testing::windowPatienceMS));
        // As a tiling manager does, past the least size the window asks for.
        const QSize tile(320, 600);
        host.windowHandle()->resize(tile);
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.size() == tile; }, quorlin::testing::windowPatienceMS))
            << "the window is " << host.width() << "x" << host.height();
        for (const WindowModel::Section section :
            { WindowModel::Section::assignments, WindowModel::Section::general }) {
            content->model().setSection(section);
            content->refresh();
            settle(20);
            EXPECT_GE(content->width(), frame.minimum.width()) << language << ": the content is squeezed";
            const QImage picture = host.grab().toImage();
            std::vector<std::string> cut;
            for (const std::string& fault : LookAudit::faults(host, picture))
                if (fault.rfind("cut:", 0) == 0 || fault.rfind("overlap:", 0) == 0)
                    cut.push_back(fault);
            EXPECT_TRUE(cut.empty()) << language << "\n" << joined(cut);
            // The rest of it is a scroll away.
            const auto* room = host.findChild<QScrollArea*>(QStringLiteral("windowRoom"));
            ASSERT_NE(room, nullptr);
            EXPECT_TRUE(room->horizontalScrollBar()->isVisibleTo(&host));
            EXPECT_GE(room->horizontalScrollBar()->maximum(), frame.minimum.width() - tile.width() - 20);
        }
    }
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

// Each window opens whole on a laptop's screen at scale 1, and at its
// smallest on a 1600 × 1000 screen at scale 2, title bar and panel included.
TEST(LookAudit, WindowsFitSmallScreens)
{
    for (const ShellWindow kind : { ShellWindow::settings, ShellWindow::onboarding, ShellWindow::touchCheck }) {
        const WindowFrame frame = windowFrame(kind);
        SCOPED_TRACE(std::string(frame.placeName));
        for (const QRect& screen : { laptopScreen, doubledScreen }) {
            const QSize opened = fittedWindowSize(frame, screen);
            EXPECT_LE(opened.width() + LookAudit::windowBorderRoom, screen.width());
            EXPECT_LE(opened.height() + LookAudit::windowTitleRoom, screen.height());
        }
        // Where there is room, the window opens at its own size.
        EXPECT_EQ(fittedWindowSize(frame, QRect(0, 0, 1920, 1200)), frame.size);
        // A 1280 × 720 screen at scale 1.25, its panel and title bar included.
        EXPECT_LE(frame.minimum.width() + LookAudit::windowBorderRoom, 1280 / 1.25);
        EXPECT_LE(frame.minimum.height() + LookAudit::windowTitleRoom + 32 / 1.25, 720 / 1.25);
    }
}

} // namespace
