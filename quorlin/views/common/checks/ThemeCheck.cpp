/*
 * Compares the program's look with expected values: theme colours, window flags, row and label
 * geometry, icons, styled controls and the slab's shadow. The run function at the end needs a
 * QApplication, then calls the groups one after another, and they append to one shared result
 * list. A group either works out a verdict and hands it to record with a reason, or passes a whole
 * body to check, where expect notes the mismatches. Widgets are measured without appearing on
 * screen, so settle stands in for the layout that showing would bring, and drawn pictures are
 * judged by sampling pixels.
 */
#include "quorlin/views/common/checks/ThemeCheck.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "QuorlinCore/Foundation/Decimal.hpp"
#include "quorlin/views/common/AppStyle.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/HelpMark.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"
#include "quorlin/views/common/TrackpadSlab.hpp"
#include "quorlin/views/common/WindowDragArea.hpp"

namespace quorlin::ThemeCheck {

namespace {

// Both record and check put this before the name, so callers pass the bare name.
const std::string prefix = "見た目: ";

// The runner tells why a failed check failed, on standard error.
void record(CheckResults& results, const std::string& name, bool passed, const std::string& why = {})
{
    // The reason is dropped when the check passed, so callers may build it without a condition,
    // even where it would read oddly, such as "missing" with nothing after it.
    results.push_back({ prefix + name, passed, passed ? std::string() : why });
}

// A check whose body walks its cases: run guarded, as the check list runs
// every body, with its first mismatch as the reason it failed.
void check(CheckResults& results, const std::string& name, const std::function<bool()>& body)
{
    // The list lives for this one body. Its results are moved behind those already gathered, so
    // checks made here and through record keep the order in which they ran.
    CheckList list;
    list.add(prefix + name, body);
    for (CheckResult& result : list.take())
        results.push_back(std::move(result));
}

// Written as #AARRGGBB with alpha first, so two colours that differ only in transparency can be
// told apart in a reason: black at 0.075 reads #13000000.
std::string describe(const QColor& colour)
{
    return colour.name(QColor::HexArgb).toStdString();
}

// Colours compare in 8-bit channels, as they are drawn.
bool same(const QColor& a, const QColor& b)
{
    // The packed value holds alpha as well as red, green and blue, so a colour of the right hue
    // with the wrong transparency does not match.
    return a.rgba() == b.rgba();
}

// Level and alpha both run from 0 to 1: grey(0, 0.075) is a faint black and grey(1, 0.075) an
// equally faint white, the pair expected of the card's border.
QColor grey(double level, double alpha = 1)
{
    return QColor::fromRgbF(level, level, level, alpha);
}

// Three kinds of check: the listed values, the choice between light and dark by a widget's
// palette, and the contrast of the focus ring on its grounds.
void palette(CheckResults& results)
{
    struct Row {
        std::string_view name;
        QColor light;
        QColor dark;
    };
    // The expected values are written out here instead of being read from Theme, so changing a
    // colour there means changing its row here too.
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
        { "warning", QColor::fromRgbF(0.71f, 0.13f, 0), QColor::fromRgbF(1, 0.54f, 0.4f) },
        { "focusRing", QColor::fromRgbF(0.6f, 0.36f, 0), QColor::fromRgbF(1, 0.79f, 0.24f) },
    };
    const auto& colours = Theme::palette();
    // Rows and palette entries are paired by position, so the palette must have at least as many
    // entries as there are rows, in the same order. The name is compared first: an entry moved or
    // inserted shows up as a wrong name even if its colours happen to agree.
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
    // The widget hands out its palette read-only, so it is copied, changed and set back. The greys
    // 0.2 and 0.93 are not the theme's own window colours, 0.11 and 0.94, so the look must follow
    // from lightness and not from a match with a known colour.
    QPalette darkPalette = dark.palette();
    darkPalette.setColor(QPalette::Window, grey(0.2));
    dark.setPalette(darkPalette);
    QPalette lightPalette = light.palette();
    lightPalette.setColor(QPalette::Window, grey(0.93));
    light.setPalette(lightPalette);
    record(results, "暗い窓ではカードが灰色 0.185、明るい窓では白",
        same(Theme::cardFill.in(dark), grey(0.185)) && same(Theme::cardFill.in(light), grey(1)),
        describe(Theme::cardFill.in(dark)) + " / " + describe(Theme::cardFill.in(light)));
    // The keyboard's ring reads on every ground it can stand on: the
    // window, the sidebar, a card, and a row under the pointer on a card.
    for (const bool darkLook : { false, true }) {
        const QColor ring = Theme::focusRing.in(darkLook);
        const QColor card = Theme::cardFill.in(darkLook);
        // The hover fill is translucent and contrast needs the colour as seen, so it is mixed with
        // the card first. In the dark look, white at 0.085 over grey 0.185 gives 0.185 × 0.915 +
        // 0.085, about 0.254.
        QColor hovered = Theme::hoverFill.in(darkLook);
        // Read before the mix, because the next statement overwrites the colour with an opaque one
        // whose alpha is 1.
        const double a = hovered.alphaF();
        hovered = QColor::fromRgbF(float(card.redF() * (1 - a) + hovered.redF() * a),
            float(card.greenF() * (1 - a) + hovered.greenF() * a), float(card.blueF() * (1 - a) + hovered.blueF() * a));
        // Black on white, 21:1, is the largest contrast there is, so the search for the least
        // starts from the top and takes the first ground's value.
        double least = 21;
        for (const QColor& ground :
            { Theme::windowBackground.in(darkLook), Theme::sidebarBackground.in(darkLook), card, hovered })
            least = std::min(least, LookAudit::contrast(ring, ground));
        record(results, std::string("フォーカスの輪はどの地にも 3:1 (") + (darkLook ? "暗い" : "明るい") + ")",
            least >= LookAudit::stateContrast, "the least contrast is " + std::to_string(least));
    }
    // Amber is recognised by more red than blue, 1 against 0.05 in the table above; a grey would
    // have them equal. The dark fill is compared exactly.
    record(results, "選んだ項目は明るいと琥珀、暗いと白の薄い色",
        Theme::selectionFill.in(light).red() > Theme::selectionFill.in(light).blue()
            && same(Theme::selectionFill.in(dark), grey(1, 0.09)));
}

// The window is never shown: flags and size limits can be read without it.
void chrome(CheckResults& results)
{
    QWidget window;
    window.resize(320, 200);
    // Flags set beforehand show what the chrome does to them: the minimise button must be gone
    // afterwards, while staying on top must survive.
    window.setWindowFlags(window.windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint);
    applyWindowChrome(window);
    // Taken after the first call and before the second, as the baseline for the comparison; the
    // checks on single flags below read this same copy.
    const Qt::WindowFlags first = window.windowFlags();
    const QSize firstMinimum = window.minimumSize();
    const QSize firstMaximum = window.maximumSize();
    applyWindowChrome(window);
    record(results, "窓の飾りを二度当てても一度目と同じ",
        window.windowFlags() == first && window.minimumSize() == firstMinimum && window.maximumSize() == firstMaximum);
    // A minimum of 0 by 0 and a maximum of QWIDGETSIZE_MAX are Qt's values for no limit, so the
    // 320 by 200 set above must not have turned into a fixed size.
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
        // A layout that counts itself as up to date does nothing on activate, so it is marked
        // stale first; otherwise a resize made since would not reach the children.
        layout->invalidate();
        layout->activate();
    }
    // Parents come before children, because a child's layout can only share out the size its
    // parent's layout has just given it. Direct children are enough, as the recursion reaches the
    // deeper ones.
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        settle(*child);
}

// Builds a row with one fixed symbol, since the symbol is not what these checks look at. No parent
// is passed, so the caller must hand the row to a container or hold it in a unique_ptr.
SettingsRow* row(const QString& title, QWidget* control, std::optional<QString> detail = std::nullopt,
    std::optional<QString> help = std::nullopt)
{
    return new SettingsRow({ "lock", title, std::move(detail), std::move(help) }, control);
}

// The card, the rows and the section label are resized and then settled before their geometry is
// read; in the other order the positions would be those from before the layout ran.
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
    // The contents rectangle is measured, not the widget's edge, so an inset kept as a content
    // margin counts. Mapping to the card puts the divider and the title in the same coordinates.
    const int dividerStart = divider->mapTo(&card, divider->contentsRect().topLeft()).x();
    // A QRect's right edge is its last pixel, not the one after it: on a card 420 wide the divider
    // has to end at 419.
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
    // The height is asked for at this very width, since wrapped text needs more height the
    // narrower it is; the plain size hint would not know about the 360.
    detailed->resize(360, detailed->heightForWidth(360));
    settle(*detailed);
    std::unique_ptr<SettingsRow> plain(row(QStringLiteral("Tap to click"), new QCheckBox));
    // Asked after settling, because the detail's width is known only once the row has shared out
    // its 360 pixels. The plain row above serves as the height to beat.
    const int detailNeeds = detailed->detailView()->heightForWidth(detailed->detailView()->width());
    record(results, "長い説明の行は高くなり、説明は切れない",
        detailed->sizeHint().height() > plain->sizeHint().height() && detailed->helpMark()
            && detailed->detailView()->height() >= detailNeeds,
        "detail " + decimal(detailed->detailView()->height()) + " of " + decimal(detailNeeds));

    // A narrowing row keeps its title and its control at its end: the title
    // wraps beside the control, and nothing is squeezed away.
    const QString title = QStringLiteral("Hold back touchpad clicks while the gesture lasts");
    // One long entry makes the control wide, so that it competes with the title for room as the
    // row narrows.
    auto* wide = new QComboBox;
    wide->addItem(QStringLiteral("Only in the chosen applications"));
    std::unique_ptr<SettingsRow> narrowing(row(title, wide, std::nullopt, QStringLiteral("Help")));
    // Shown off screen, so a resize reaches the row at once.
    narrowing->setAttribute(Qt::WA_DontShowOnScreen);
    narrowing->show();
    std::string arrangement;
    bool whole = true;
    // From ample room, through a tight row, down to the narrowest width the row itself says it can
    // take.
    for (const int width : { 900, 300, narrowing->minimumSizeHint().width() }) {
        narrowing->resize(width, narrowing->heightForWidth(width));
        settle(*narrowing);
        // Sized and laid out a second time at the same width, so the height is asked for again
        // after the first pass has given the title its width, and the geometry below is that of
        // the second pass.
        narrowing->resize(width, narrowing->heightForWidth(width));
        settle(*narrowing);
        const RowTitle* shown = narrowing->titleView();
        // The control's right edge is its last pixel, hence the 1 taken off. It must end at the
        // row's padding, start above the title's bottom and lie wholly right of the title; missing
        // one of these is noted as "below", which here just means not beside.
        const bool beside = wide->geometry().right() == narrowing->width() - SettingsRow::sidePadding - 1
            && wide->geometry().top() < shown->geometry().bottom()
            && wide->geometry().left() > shown->geometry().right();
        arrangement += beside ? "beside " : "below ";
        // Holds over all the widths: the title is as tall as its wrapped text needs, and the
        // control stays inside the row and no narrower than its own minimum.
        whole = whole && shown->width() > 0 && shown->height() >= shown->heightForWidth(shown->width())
            && narrowing->rect().contains(wide->geometry()) && wide->width() >= wide->minimumSizeHint().width();
    }
    // One word for each of the three widths, each with a space after it, so the expected text ends
    // in a space too.
    record(results, "狭くなる行は題を折り返し、操作は右端に留まり、何も切れない",
        arrangement == "beside beside beside " && whole, arrangement);

    // A title with a help mark takes the row's width and wraps only where
    // the row is too narrow; the mark follows its last word on the last
    // line, inside the title, at any width.
    std::unique_ptr<SettingsRow> marked(row(QStringLiteral("Touchpad- und Tastenzugriff"), nullptr,
        QStringLiteral("Kann keine Tasten senden."), QStringLiteral("Help")));
    marked->setAttribute(Qt::WA_DontShowOnScreen);
    marked->show();
    std::string marks;
    bool follows = true;
    for (const int width : { 600, 300, 200, marked->minimumSizeHint().width() }) {
        marked->resize(width, marked->heightForWidth(width));
        settle(*marked);
        const RowTitle* shown = marked->titleView();
        const QWidget* help = marked->helpMark();
        // A separate text layout works out where the first line would break in the title's width,
        // so the title's own wrapping is not used to judge itself.
        QTextLayout layout(shown->text(), shown->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(shown->contentsRect().width());
        layout.endLayout();
        // The line's length counts the characters it took. If that is the whole text there was no
        // break; otherwise the title wraps.
        const bool oneLine = line.textLength() == shown->text().size();
        // On one line the words end at the line's natural width. Wrapped, the last line is taken
        // to hold the last word alone, which suits this title with its long final word; a title
        // ending in several short words would need another measure.
        const int lastWordEnds = oneLine ? int(std::ceil(line.naturalTextWidth()))
                                         : shown->fontMetrics().horizontalAdvance(shown->text().split(' ').last());
        // The mark's geometry is relative to its parent, the title, as is the end of the word, so
        // the two can be subtracted. A missing mark gives -1, outside the 3 to 8 pixels accepted
        // below.
        const int gap = help ? help->geometry().left() - lastWordEnds : -1;
        marks += decimal(width) + ":" + (oneLine ? "one line" : "wrapped") + " gap " + decimal(gap) + " title "
            + decimal(shown->width()) + (help && shown->rect().contains(help->geometry()) ? "" : " mark outside") + " ";
        // The null test on the mark stands before the tests that use it. Down to a row width of
        // 300 the title must stay on one line; below that it may wrap, but the gap and the mark's
        // place inside the title are still held to.
        follows = follows && help && help->parentWidget() == shown && gap >= 3 && gap <= 8
            && shown->rect().contains(help->geometry())
            // Beside the symbol, the whole width but the row's end padding.
            && shown->width()
                >= width - 2 * SettingsRow::sidePadding - SettingsRow::symbolWidth - 3 * SettingsRow::spacing
            && (width < 300 || oneLine);
    }
    record(results, "助けの印は題の最後の語のすぐ後ろにあり、題は行の幅を使う", follows, marks);

    // A title asks for the width its words take as laid out, one line high:
    // measured a pixel short, it wrapped at its own width, and the row grew
    // a blank line under it.
    std::string asked;
    bool oneLineAsked = true;
    for (const QString& words : { QStringLiteral("Touchpad- und Tastenzugriff"), QStringLiteral("Gesten aktiv"),
             QStringLiteral("Accès au pavé tactile et aux touches"),
             QStringLiteral("タッチパッドとキーへのアクセス") }) {
        std::unique_ptr<SettingsRow> each(row(words, nullptr, std::nullopt, QStringLiteral("Help")));
        const RowTitle* shown = each->titleView();
        // At 100000 pixels none of these titles can wrap, so this is the height of a single line.
        // The titles differ in where a break is allowed: after a hyphen, at spaces, or between
        // Japanese characters.
        const int oneLine = shown->heightForWidth(100000);
        if (shown->sizeHint().height() != oneLine) {
            oneLineAsked = false;
            asked += words.toStdString() + " " + decimal(shown->sizeHint().height()) + " for " + decimal(oneLine) + " ";
        }
    }
    record(results, "題の望む大きさは一行の高さ（ハイフンのある題も）", oneLineAsked, asked);

    // The help mark.
    QWidget holder;
    // Three clicks open, close and open the mark again, with its state read after each step, so
    // the order of these lines matters.
    auto* mark = new HelpMark(QStringLiteral("Explains the setting."), &holder);
    const bool closedAtFirst = !mark->isShown();
    mark->click();
    const bool opened = mark->isShown() && mark->popup() && mark->popup()->width() == HelpMark::popupWidth;
    mark->click();
    const bool closedAgain = !mark->isShown();
    mark->click();
    // This time the popup is closed directly and not through the mark, whose own state has to
    // follow.
    if (mark->popup())
        mark->popup()->close();
    const bool popupClosed = !mark->isShown();
    record(results, "助けの印は閉じて始まり、押すと開き、もう一度で閉じ、窓を閉じても閉じる",
        closedAtFirst && opened && closedAgain && popupClosed && mark->toolTip() == mark->helpText()
            && mark->accessibleName() == mark->helpText());
    // A second mark with the same text, made after the first was opened and closed, must begin
    // closed on its own account.
    HelpMark fresh(QStringLiteral("Explains the setting."));
    record(results, "新しく置いた助けの印は閉じている", !fresh.isShown());

    SectionLabel section(QStringLiteral("Trackpad"), QStringLiteral("Help"));
    section.resize(300, section.sizeHint().height());
    settle(section);
    record(results, "見出しは本文の大きさと色の太字の題と、その後の助けの印",
        section.helpMark() && section.titleView()->text() == QStringLiteral("Trackpad")
            && section.titleView()->font().bold() && section.titleView()->opacity() == 1.0
            && section.titleView()->font().pixelSize() == Theme::bodyPixels
            && section.helpMark()->geometry().left() > section.titleView()->geometry().right());

    // Off screen, the drag area has no window to move and leaves the press.
    WindowDragArea area;
    // A new event starts out accepted, so finding it not accepted proves that the area ignored it.
    // The left button is used because another button would be refused whether or not there is a
    // window.
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&area, &press);
    record(results, "窓に無いドラッグ域は押しても何もしない", !press.isAccepted());
}

void symbols(CheckResults& results)
{
    // Missing icons are gathered into one text, so a single failed check names them all. The
    // search uses the icon theme in force when this runs.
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
bool drawnSymbolsAreCrispInOneColour()
{
    // Three different channel values, so a grey or a swapped channel cannot pass for the colour
    // asked for.
    const QColor colour(200, 40, 10);
    bool passed = true;
    for (const std::string_view symbol : Theme::drawnSymbols) {
        for (const int pixels : { 13, 16, 20 }) {
            for (const qreal ratio : { 1.0, 2.0 }) {
                const QImage image = Theme::symbolPixmap(symbol, pixels, colour, ratio)
                                         .toImage()
                                         .convertToFormat(QImage::Format_ARGB32);
                // Sizes are asked for in points but read in device pixels: 13 at a ratio of 2
                // gives a picture 26 pixels wide.
                const int side = int(std::lround(pixels * ratio));
                const std::string where
                    = std::string(symbol) + " " + std::to_string(pixels) + "@" + std::to_string(int(ratio)) + "x";
                // With a wrong size the pixel positions below would mean something else or fall
                // outside the picture, so this case is skipped; the other sizes, ratios and
                // symbols still run.
                if (!expect(image.size() == QSize(side, side), where + ": size")) {
                    passed = false;
                    continue;
                }
                const int line = Theme::drawnLineWidth(side);
                const int across = (side - line) / 2;
                // Through the minus, or through the short hand right of the long one.
                const int column = symbol == "minus.circle" ? side / 2 : across + line + 1;
                // The rows next to the line must be fully clear and the line's own rows fully
                // opaque, so an edge that covers part of a row fails from either side.
                bool crisp
                    = qAlpha(image.pixel(column, across - 1)) == 0 && qAlpha(image.pixel(column, across + line)) == 0;
                for (int y = across; y < across + line; ++y)
                    crisp = crisp && qAlpha(image.pixel(column, y)) == 255;
                bool oneColour = true;
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        const QRgb pixel = image.pixel(x, y);
                        // Partly covered pixels at the edges are left out, as rounding in
                        // premultiplied storage can shift their colour a little.
                        if (qAlpha(pixel) == 255)
                            oneColour = oneColour && QColor(pixel).rgb() == colour.rgb();
                    }
                }
                bool ring = false;
                // Walks down the middle column from the top through an eighth of the side, rows 0
                // to 3 of 26, and wants one pixel at least about half opaque, where the ring's
                // upper edge passes.
                for (int y = 0; y <= side / 8; ++y)
                    ring = ring || qAlpha(image.pixel(side / 2, y)) >= 128;
                // The &= form calls expect even when an earlier test has failed, where && would
                // skip it, so each of the three tests is made.
                passed &= expect(crisp, where + ": middle line not on whole pixels");
                passed &= expect(oneColour, where + ": another colour");
                passed &= expect(ring, where + ": no ring");
            }
        }
    }
    return passed;
}

void drawnSymbols(CheckResults& results)
{
    check(results, "自前で描く記号（取り除く・時計）は一色で輪の中、真ん中の線は画素にそろう",
        drawnSymbolsAreCrispInOneColour);
}

// Laid over a ground, as the colour shows on it.
QColor over(const QColor& ink, const QColor& ground)
{
    // An ordinary alpha mix with an opaque result: black at 0.08 over white gives 0.92. The
    // ground's own alpha is not looked at, so the ground must be opaque.
    const double alpha = ink.alphaF();
    return QColor::fromRgbF(float(ink.redF() * alpha + ground.redF() * (1 - alpha)),
        float(ink.greenF() * alpha + ground.greenF() * (1 - alpha)),
        float(ink.blueF() * alpha + ground.blueF() * (1 - alpha)));
}

void warningAndLooks(CheckResults& results)
{
    std::string faint;
    for (const bool dark : { false, true })
        for (const AdaptiveColour* ground : { &Theme::windowBackground, &Theme::cardFill, &Theme::sidebarBackground }) {
            // The three grounds are opaque in the table above and come out unchanged; a
            // translucent one would be judged over black in the dark look and over white in the
            // light one.
            const QColor solid = over(ground->in(dark), dark ? QColor(Qt::black) : QColor(Qt::white));
            const double ratio = LookAudit::contrast(Theme::warning.in(dark), solid);
            if (ratio < LookAudit::textContrast)
                faint += " " + describe(solid) + "=" + QString::number(ratio, 'f', 2).toStdString();
        }
    record(results, "警告の色はどの地の上でも 4.5:1 以上", faint.empty(), "faint on" + faint);
    // Hues on the colour wheel, as far apart as amber and red are.
    std::string near;
    for (const bool dark : { false, true }) {
        // Hues are degrees on a circle, so the shorter way round counts: 350 and 10 are 340 apart
        // by subtraction but 20 on the wheel. In the light look the warning is near 11 and the
        // accent near 45, about 34 apart, which clears the 25 asked for.
        const int apart = std::abs(Theme::warning.in(dark).hslHue() - Theme::accent.in(dark).hslHue());
        if (std::min(apart, 360 - apart) < 25)
            near += " " + describe(Theme::warning.in(dark)) + "~" + describe(Theme::accent.in(dark));
    }
    record(results, "警告の色は選んだものの琥珀と見分けられる", near.empty(), "hues close:" + near);

    const QPalette light = Theme::lookPalette(false);
    const QPalette dark = Theme::lookPalette(true);
    record(results, "文字欄の地はカードの色で、暗い見た目でも黒い箱にならない",
        same(light.color(QPalette::Base), Theme::cardFill.in(false))
            && same(dark.color(QPalette::Base), Theme::cardFill.in(true))
            && same(dark.color(QPalette::Window), Theme::windowBackground.in(true)),
        describe(light.color(QPalette::Base)) + " / " + describe(dark.color(QPalette::Base)));
    record(results, "ツールチップはカードの色で、黄色い箱にならない",
        same(light.color(QPalette::ToolTipBase), Theme::cardFill.in(false))
            && same(dark.color(QPalette::ToolTipBase), Theme::cardFill.in(true))
            && same(light.color(QPalette::ToolTipText), light.color(QPalette::WindowText))
            && same(dark.color(QPalette::ToolTipText), dark.color(QPalette::WindowText)),
        describe(light.color(QPalette::ToolTipBase)) + " / " + describe(dark.color(QPalette::ToolTipBase)));
}

// A widget alone in a window of the look, drawn by the program's style.
QImage drawn(QWidget& widget, const QPalette& look)
{
    widget.setPalette(look);
    // Polishing lets the style set the widget up, and the size hint may change with it, so the
    // hint is read after this and not before.
    widget.ensurePolished();
    widget.resize(widget.sizeHint());
    return widget.grab().toImage();
}

void controls(CheckResults& results)
{
    // A widget does not own the style set on it, so the style is declared outside the loop and
    // outlives the widgets made in each pass.
    AppStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const bool dark : { false, true }) {
        const std::string look = dark ? "暗い見た目: " : "明るい見た目: ";
        const QPalette colours = Theme::lookPalette(dark);
        QPushButton plain(QStringLiteral("Save Recording"));
        QPushButton primary(QStringLiteral("Next"));
        primary.setDefault(true);
        QComboBox choice;
        choice.addItems({ QStringLiteral("Same as the system"), QStringLiteral("English") });
        QToolButton menu;
        menu.setText(QStringLiteral("Press a shortcut"));
        menu.setToolButtonStyle(Qt::ToolButtonTextOnly);
        menu.setPopupMode(QToolButton::InstantPopup);
        QLineEdit field(QStringLiteral("https://example.com"));
        for (QWidget* each : std::initializer_list<QWidget*> { &plain, &primary, &choice, &menu, &field })
            each->setStyle(&style);
        const QImage plainPicture = drawn(plain, colours);
        const QImage primaryPicture = drawn(primary, colours);
        const QImage choicePicture = drawn(choice, colours);
        // The tool button does not take ownership of its menu, so the button is also made the
        // menu's parent, which frees it at the end of the pass.
        menu.setMenu(new QMenu(&menu));
        const QImage menuPicture = drawn(menu, colours);
        // The picture is not needed: the call gives the field its palette, polish and size, which
        // the contents check at the end of the loop reads.
        drawn(field, colours);

        // The faces are sampled in their left padding, clear of any word.
        const auto face = [](const QImage& picture) { return picture.pixelColor(5, picture.height() / 2); };
        record(results, look + "ボタンとドロップダウンは同じ面で、同じ高さ以上",
            same(face(plainPicture), face(choicePicture)) && same(face(plainPicture), face(menuPicture))
                && plain.height() >= AppStyle::faceHeight && choice.height() >= AppStyle::faceHeight
                && menu.height() >= AppStyle::faceHeight,
            describe(face(plainPicture)) + " / " + describe(face(choicePicture)) + " / " + describe(face(menuPicture))
                + " heights " + std::to_string(plain.height()) + " " + std::to_string(choice.height()) + " "
                + std::to_string(menu.height()));
        // Corners are rounded: the very corner shows the ground, not the face.
        const QColor corner = plainPicture.pixelColor(0, 0);
        // Either outcome shows a rounded corner: a mostly clear pixel where no ground was painted,
        // or an opaque one that differs from the button's face.
        record(results, look + "ボタンの角は丸い", corner.alpha() < 128 || !same(corner, face(plainPicture)),
            describe(corner));
        record(results, look + "既定のボタンは琥珀の面", same(face(primaryPicture), Theme::accent.in(dark)),
            describe(face(primaryPicture)) + " not " + describe(Theme::accent.in(dark)));
        // A default button that cannot be used yet keeps a faded accent, so
        // the dialog's main way out shows before it can be taken, and its
        // words stay readable on it.
        QPushButton waiting(QStringLiteral("Choose"));
        waiting.setDefault(true);
        waiting.setEnabled(false);
        waiting.setStyle(&style);
        waiting.setPalette(colours);
        waiting.ensurePolished();
        waiting.resize(waiting.sizeHint());
        // Painted over the window's colour instead of grabbed, so a translucent face or letter is
        // blended with a known ground and contrast is measured on the colours as seen.
        QImage waitingPicture(waiting.size(), QImage::Format_ARGB32);
        waitingPicture.fill(colours.color(QPalette::Window));
        waiting.render(&waitingPicture, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor fadedFace = face(waitingPicture);
        // Starts at 1, the contrast of a colour with itself. The middle row crosses the letters,
        // whose smoothed edges vary, so the strongest pixel stands for the words.
        double wordsContrast = 1;
        for (int x = 0; x < waitingPicture.width(); ++x)
            wordsContrast = std::max(wordsContrast,
                LookAudit::contrast(waitingPicture.pixelColor(x, waitingPicture.height() / 2), fadedFace));
        const QColor ground = colours.color(QPalette::Window);
        const QColor accent = Theme::accent.in(dark);
        // Works whichever end is larger and leaves the ends out, so a face of the plain ground or
        // of the full accent fails. In the dark look blue must lie between 0.11 and 0.2. If both
        // ends are equal, the value must equal them.
        const auto between = [](double a, double value, double b) {
            return (value > std::min(a, b) && value < std::max(a, b)) || (a == b && value == a);
        };
        record(results, look + "使えない既定のボタンは薄い琥珀の面に、3:1 以上の文字",
            between(ground.redF(), fadedFace.redF(), accent.redF())
                && between(ground.greenF(), fadedFace.greenF(), accent.greenF())
                && between(ground.blueF(), fadedFace.blueF(), accent.blueF()) && wordsContrast >= 3,
            "face " + describe(fadedFace) + " between " + describe(ground) + " and " + describe(accent) + ", words "
                + std::to_string(wordsContrast) + ":1");

        // A checkable menu item: a tick for a chosen one, and no empty box
        // beside one not chosen.
        const auto menuItem = [&](bool checked) {
            // The option is filled in by hand and given straight to the style, so the item can be
            // drawn without opening a menu.
            QStyleOptionMenuItem item;
            item.palette = colours;
            item.state = QStyle::State_Enabled;
            item.rect = QRect(0, 0, 200, 28);
            item.menuItemType = QStyleOptionMenuItem::Normal;
            item.checkType = QStyleOptionMenuItem::NonExclusive;
            item.checked = checked;
            item.menuHasCheckableItems = true;
            item.text = QStringLiteral("Try mode");
            item.fontMetrics = QFontMetrics(QApplication::font());
            QImage picture(item.rect.size(), QImage::Format_ARGB32);
            picture.fill(colours.color(QPalette::Window));
            QPainter painter(&picture);
            style.drawControl(QStyle::CE_MenuItem, &item, &painter, nullptr);
            // Ended before the pixels are read, so the picture is finished and no longer being
            // painted on.
            painter.end();
            // The darkest or lightest step from the ground in the check column.
            double most = 1;
            // Looks through the first 22 pixels of each row, left of the item's text, for the
            // pixel that stands out most; a single stray mark there is enough to raise the result.
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < 22; ++x)
                    most = std::max(
                        most, LookAudit::contrast(picture.pixelColor(x, y), colours.color(QPalette::Window)));
            return most;
        };
        const double unticked = menuItem(false);
        const double ticked = menuItem(true);
        // 1:1 means nothing differs from the ground, so the limit of 1.05 leaves room for a trace
        // but not for a box, while the tick must stand out as clearly as a control's state.
        record(results, look + "メニューの選んだ項目にはチェック印だけ、選ばない項目には空の箱がない",
            unticked < 1.05 && ticked >= LookAudit::stateContrast,
            "check column " + std::to_string(unticked) + ":1 unticked, " + std::to_string(ticked) + ":1 ticked");
        // QLineEdit fills in its own option in a protected method, so the state, rectangle and
        // frame width are set here from outside.
        QStyleOptionFrame option;
        option.initFrom(&field);
        option.rect = field.rect();
        option.lineWidth = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
        const QRect words = style.subElementRect(QStyle::SE_LineEditContents, &option, &field);
        // Both right edges are last pixels, so they subtract directly: in a field 200 wide,
        // contents from 6 to 193 leave 6 on the left and 199 - 193 = 6 on the right.
        record(results, look + "文字欄の文字は縁から 6 px 以上離れる",
            words.left() - field.rect().left() >= 6 && field.rect().right() - words.right() >= 6,
            "contents " + std::to_string(words.left()) + ".." + std::to_string(words.right()) + " of "
                + std::to_string(field.width()));
    }
}

bool slabShadowFallsBelow()
{
    // A pad with room around it: above and left of it lies nothing, below it
    // its shadow, at every device pixel ratio.
    const SlabLook look { { 40, 40, 200, 120 }, MapAngle::flat(), 14, 7, false };
    // The pad spans 40 to 240 across and 40 to 160 down, and its side reaches 7 lower, to 167. The
    // point (25, 25) lies clear of the corner, and (140, 175) lies under the middle, past the
    // side, where only shadow can show.
    bool passed = true;
    for (const double ratio : { 1.0, 2.0 }) {
        const QImage slab = TrackpadSlab::render(look, QSizeF(300, 230), ratio);
        // Takes points and turns them into device pixels, so both ratios sample the same spot: 175
        // points down is row 175 at 1 and row 350 at 2.
        const auto alphaAt
            = [&](double x, double y) { return slab.pixelColor(int(x * ratio), int(y * ratio)).alpha(); };
        const int aboveLeft = alphaAt(25, 25);
        const int below = alphaAt(140, 175);
        // An alpha of 8 out of 255 is about 3 %: above left, a blur's faint tail may pass but a
        // visible patch may not, and below, the shadow must reach at least that much.
        passed &= expect(!slab.isNull() && aboveLeft <= 8 && below >= 8,
            "at " + QString::number(ratio).toStdString() + ": above-left alpha " + std::to_string(aboveLeft)
                + ", below " + std::to_string(below));
    }
    return passed;
}

void slabShadows(CheckResults& results)
{
    check(results, "台の影はどの画素比でも台の下に落ち、左上に灰色の塊を残さない", slabShadowFallsBelow);
}

} // namespace

void run(CheckResults& results)
{
    // Qt ends the program when a widget is made without a QApplication, and a plain core or GUI
    // application is not enough, hence the cast. One failed result is recorded instead, and none
    // of the groups runs.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        record(results, "窓の部品を作れる", false, "no QApplication");
        return;
    }
    // The groups build their own widgets and pass nothing to each other, so this order decides
    // just the order of the results.
    palette(results);
    chrome(results);
    pieces(results);
    symbols(results);
    drawnSymbols(results);
    warningAndLooks(results);
    controls(results);
    slabShadows(results);
}

} // namespace quorlin::ThemeCheck
