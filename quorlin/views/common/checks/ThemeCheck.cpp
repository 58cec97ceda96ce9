#include "quorlin/views/common/checks/ThemeCheck.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QPalette>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "QuorlinCore/Foundation/Decimal.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/HelpMark.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"
#include "quorlin/views/common/WindowDragArea.hpp"

namespace quorlin::ThemeCheck {

namespace {

const std::string prefix = "見た目: ";

void record(CheckResults& results, const std::string& name, bool passed, const std::string& why = {})
{
    if (!passed) {
        const std::string line = prefix + name + (why.empty() ? "" : ": " + why) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    results.push_back({ prefix + name, passed });
}

std::string describe(const QColor& colour)
{
    return colour.name(QColor::HexArgb).toStdString();
}

// Colours compare in 8-bit channels, as they are drawn.
bool same(const QColor& a, const QColor& b)
{
    return a.rgba() == b.rgba();
}

QColor grey(double level, double alpha = 1)
{
    return QColor::fromRgbF(level, level, level, alpha);
}

void palette(CheckResults& results)
{
    struct Row {
        std::string_view name;
        QColor light;
        QColor dark;
    };
    const Row rows[] {
        { "windowBackground", grey(0.94), grey(0.11) },
        { "sidebarBackground", grey(0.972), grey(0.145) },
        { "cardFill", grey(1), grey(0.185) },
        { "cardBorder", grey(0, 0.075), grey(1, 0.075) },
        { "divider", grey(0, 0.08), grey(1, 0.08) },
        { "hoverFill", grey(0, 0.065), grey(1, 0.085) },
        { "accent", QColor::fromRgbF(1, 0.765f, 0.05f), QColor::fromRgbF(1, 0.79f, 0.2f) },
        { "onAccent", grey(0.12), grey(0.12) },
        { "selectionFill", QColor::fromRgbF(1, 0.765f, 0.05f, 0.26f), grey(1, 0.09) },
        { "accentText", QColor::fromRgbF(0.8f, 0.54f, 0), QColor::fromRgbF(1, 0.79f, 0.24f) },
        { "noticeFill", grey(0.985, 0.97), grey(0.17, 0.97) },
        { "noticeBorder", grey(0, 0.12), grey(1, 0.14) },
    };
    const auto& colours = Theme::palette();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const auto& [name, colour] = colours[i];
        const bool passed = name == row.name && same(colour->in(false), row.light) && same(colour->in(true), row.dark);
        record(results, "色 " + std::string(row.name) + " の明るい値と暗い値", passed,
            std::string(name) + " gave " + describe(colour->in(false)) + " / " + describe(colour->in(true)));
    }

    // The appearance is the widget's: its window colour's lightness.
    QWidget light;
    QWidget dark;
    QPalette darkPalette = dark.palette();
    darkPalette.setColor(QPalette::Window, grey(0.2));
    dark.setPalette(darkPalette);
    QPalette lightPalette = light.palette();
    lightPalette.setColor(QPalette::Window, grey(0.93));
    light.setPalette(lightPalette);
    record(results, "暗い窓ではカードが灰色 0.185、明るい窓では白",
        same(Theme::cardFill.in(dark), grey(0.185)) && same(Theme::cardFill.in(light), grey(1)),
        describe(Theme::cardFill.in(dark)) + " / " + describe(Theme::cardFill.in(light)));
    record(results, "選んだ項目は明るいと琥珀、暗いと白の薄い色",
        Theme::selectionFill.in(light).red() > Theme::selectionFill.in(light).blue()
            && same(Theme::selectionFill.in(dark), grey(1, 0.09)));
}

void chrome(CheckResults& results)
{
    QWidget window;
    window.resize(320, 200);
    window.setWindowFlags(window.windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint);
    applyWindowChrome(window);
    const Qt::WindowFlags first = window.windowFlags();
    const QSize firstMinimum = window.minimumSize();
    const QSize firstMaximum = window.maximumSize();
    applyWindowChrome(window);
    record(results, "窓の飾りを二度当てても一度目と同じ",
        window.windowFlags() == first && window.minimumSize() == firstMinimum && window.maximumSize() == firstMaximum);
    record(results, "窓は題と最大化と閉じるボタンで、大きさは変えられる",
        first.testFlag(Qt::WindowCloseButtonHint) && first.testFlag(Qt::WindowTitleHint)
            && !first.testFlag(Qt::WindowMinimizeButtonHint) && first.testFlag(Qt::WindowMaximizeButtonHint)
            && !first.testFlag(Qt::WindowFullscreenButtonHint) && first.testFlag(Qt::WindowStaysOnTopHint)
            && firstMinimum == QSize(0, 0) && firstMaximum == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// Lays the widget out now, as showing it would, its children's layouts too.
void settle(QWidget& widget)
{
    // A widget that is not shown gets its resize event only when shown.
    if (QLayout* layout = widget.layout()) {
        layout->invalidate();
        layout->activate();
    }
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        settle(*child);
}

SettingsRow* row(const QString& title, QWidget* control, std::optional<QString> detail = std::nullopt,
    std::optional<QString> help = std::nullopt)
{
    return new SettingsRow({ "lock", title, std::move(detail), std::move(help) }, control);
}

void pieces(CheckResults& results)
{
    // A card of two rows and a divider between them.
    Card card;
    SettingsRow* first = row(QStringLiteral("Pause while typing"), new QCheckBox);
    auto* divider = new RowDivider;
    SettingsRow* second = row(QStringLiteral("Open at login"), new QCheckBox);
    card.add(first);
    card.add(divider);
    card.add(second);
    card.resize(420, card.sizeHint().height());
    settle(card);
    const int dividerStart = divider->mapTo(&card, divider->contentsRect().topLeft()).x();
    const int dividerEnd = divider->mapTo(&card, divider->contentsRect().topRight()).x();
    const int titleStart = first->titleView()->mapTo(&card, QPoint(0, 0)).x();
    record(results, "行の区切りはカードの端から 48 で、題の下から始まり右端まで",
        dividerStart == 48 && titleStart == 48 && dividerEnd == card.width() - 1,
        "divider " + decimal(dividerStart) + "…" + decimal(dividerEnd) + ", title " + decimal(titleStart));
    record(results, "詳しい説明も助けも無い行には助けの印が無い",
        !first->helpMark() && !first->detailView()
            && first->titleView()->title() == QStringLiteral("Pause while typing"));

    // A long detail wraps: the row grows, nothing is cut.
    std::unique_ptr<SettingsRow> detailed(row(QStringLiteral("Tap to click"), new QCheckBox,
        QStringLiteral("Counts a light tap as a click. Taps with more fingers still reach their own assignments, "
                       "and a tap in a corner is its own gesture when a corner tap is assigned."),
        QStringLiteral("Help")));
    detailed->resize(360, detailed->heightForWidth(360));
    settle(*detailed);
    std::unique_ptr<SettingsRow> plain(row(QStringLiteral("Tap to click"), new QCheckBox));
    const int detailNeeds = detailed->detailView()->heightForWidth(detailed->detailView()->width());
    record(results, "長い説明の行は高くなり、説明は切れない",
        detailed->sizeHint().height() > plain->sizeHint().height() && detailed->helpMark()
            && detailed->detailView()->height() >= detailNeeds,
        "detail " + decimal(detailed->detailView()->height()) + " of " + decimal(detailNeeds));

    // A narrowing row keeps its title: the title wraps, and a wide control
    // moves under it rather than squeezing it away.
    const QString title = QStringLiteral("Hold back touchpad clicks while the gesture lasts");
    auto* wide = new QComboBox;
    wide->addItem(QStringLiteral("Only in the chosen applications"));
    std::unique_ptr<SettingsRow> narrowing(row(title, wide, std::nullopt, QStringLiteral("Help")));
    // Shown off screen, so a resize reaches the row at once.
    narrowing->setAttribute(Qt::WA_DontShowOnScreen);
    narrowing->show();
    std::string arrangement;
    bool whole = true;
    for (const int width : { 900, 300, narrowing->minimumSizeHint().width() }) {
        narrowing->resize(width, narrowing->heightForWidth(width));
        settle(*narrowing);
        narrowing->resize(width, narrowing->heightForWidth(width));
        settle(*narrowing);
        arrangement += narrowing->controlBelow() ? "below " : "beside ";
        const RowTitle* shown = narrowing->titleView();
        whole = whole && shown->width() > 0 && shown->height() >= shown->heightForWidth(shown->width())
            && narrowing->rect().contains(wide->geometry()) && wide->width() >= wide->minimumSizeHint().width();
    }
    record(results, "狭くなる行は題を折り返し、長い選択は題の下に移り、何も切れない",
        arrangement == "beside below below " && whole, arrangement);

    // The help mark.
    QWidget holder;
    auto* mark = new HelpMark(QStringLiteral("Explains the setting."), &holder);
    const bool closedAtFirst = !mark->isShown();
    mark->click();
    const bool opened = mark->isShown() && mark->popup() && mark->popup()->width() == HelpMark::popupWidth;
    mark->click();
    const bool closedAgain = !mark->isShown();
    mark->click();
    if (mark->popup())
        mark->popup()->close();
    const bool popupClosed = !mark->isShown();
    record(results, "助けの印は閉じて始まり、押すと開き、もう一度で閉じ、窓を閉じても閉じる",
        closedAtFirst && opened && closedAgain && popupClosed && mark->toolTip() == mark->helpText()
            && mark->accessibleName() == mark->helpText());
    HelpMark fresh(QStringLiteral("Explains the setting."));
    record(results, "新しく置いた助けの印は閉じている", !fresh.isShown());

    SectionLabel section(QStringLiteral("Trackpad"), QStringLiteral("Help"));
    section.resize(300, section.sizeHint().height());
    settle(section);
    record(results, "見出しは題、助けの印、右端までの線",
        section.helpMark() && section.titleView()->text() == QStringLiteral("Trackpad")
            && section.rule()->geometry().right() == section.width() - 1 && section.rule()->height() == 1);

    // Off screen, the drag area has no window to move and leaves the press.
    WindowDragArea area;
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area, &press);
    record(results, "窓に無いドラッグ域は押しても何もしない", !press.isAccepted());
}

void symbols(CheckResults& results)
{
    std::string missing;
    for (const Theme::SymbolName& name : Theme::symbolNames()) {
        if (!QIcon::hasThemeIcon(Theme::iconName(name.symbol)))
            missing += " " + std::string(name.iconName);
    }
    record(results, "記号はどれも絵柄のテーマにある", missing.empty(), "missing" + missing);
}

// The symbols the program draws itself, at the sizes and ratios the views
// ask for: in the one colour given, the line through the middle on whole
// pixels (a line half a pixel off shows as two grey rows), inside a ring.
void drawnSymbols(CheckResults& results)
{
    const QColor colour(200, 40, 10);
    std::string wrong;
    for (const std::string_view symbol : Theme::drawnSymbols) {
        for (const int pixels : { 13, 16, 20 }) {
            for (const qreal ratio : { 1.0, 2.0 }) {
                const QImage image = Theme::symbolPixmap(symbol, pixels, colour, ratio)
                                         .toImage()
                                         .convertToFormat(QImage::Format_ARGB32);
                const int side = int(std::lround(pixels * ratio));
                const std::string where
                    = " " + std::string(symbol) + " " + std::to_string(pixels) + "@" + std::to_string(int(ratio)) + "x";
                if (image.size() != QSize(side, side)) {
                    wrong += where + " (size)";
                    continue;
                }
                const int line = Theme::drawnLineWidth(side);
                const int across = (side - line) / 2;
                // Through the minus, or through the short hand right of the long one.
                const int column = symbol == "minus.circle" ? side / 2 : across + line + 1;
                bool crisp
                    = qAlpha(image.pixel(column, across - 1)) == 0 && qAlpha(image.pixel(column, across + line)) == 0;
                for (int y = across; y < across + line; ++y)
                    crisp = crisp && qAlpha(image.pixel(column, y)) == 255;
                bool oneColour = true;
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        const QRgb pixel = image.pixel(x, y);
                        if (qAlpha(pixel) == 255)
                            oneColour = oneColour && QColor(pixel).rgb() == colour.rgb();
                    }
                }
                bool ring = false;
                for (int y = 0; y <= side / 8; ++y)
                    ring = ring || qAlpha(image.pixel(side / 2, y)) >= 128;
                if (!crisp)
                    wrong += where + " (middle line not on whole pixels)";
                if (!oneColour)
                    wrong += where + " (another colour)";
                if (!ring)
                    wrong += where + " (no ring)";
            }
        }
    }
    record(results, "自前で描く記号（取り除く・時計）は一色で輪の中、真ん中の線は画素にそろう", wrong.empty(),
        "wrong:" + wrong);
}

} // namespace

void run(CheckResults& results)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        record(results, "窓の部品を作れる", false, "no QApplication");
        return;
    }
    palette(results);
    chrome(results);
    pieces(results);
    symbols(results);
    drawnSymbols(results);
}

} // namespace quorlin::ThemeCheck
