/*
 * Paints the things in the snapshots that are not windows of their own, and makes the sample data
 * they show. MenuMock turns lines of text into measured rows and uses the same rows for its size
 * and its painting, so the two agree. StatusIconMock works out its places from the widget's
 * current size, and NoticeMock stacks real notice views as children. The free functions make the
 * lines and notices for these widgets. keyMenuScene lays a menu over a settings view, where an
 * event filter keeps it under the key button while the layout is still changing.
 */
#include "quorlin/app/SnapshotMocks.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>
#include <utility>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/NoticeGiver.hpp"
#include "quorlin/settings/RecorderLogic.hpp"
#include "quorlin/text/LanguageChoices.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/notice/NoticeView.hpp"
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"
#include "quorlin/views/shell/StatusIcon.hpp"

namespace quorlin::Snapshots {

namespace {

// The menu's measures, as the desktop's menus space their items.
constexpr int menuFontPixels = 13;
constexpr int menuVerticalMargin = 6;
constexpr int cornerRadius = 8;
constexpr double borderOpacity = 0.15;
// Space above and below a separator's 1-px rule, so a separator's row is 2 * 4 + 1 = 9 px high.
constexpr int separatorMargin = 4;
constexpr int rowSideMargin = 12;
constexpr int rowVerticalMargin = 3;
// The mark's column and the gap behind it move the text 14 + 4 = 18 px to the right in a menu that
// has a markable line.
constexpr int markColumn = 14;
constexpr int markSpacing = 4;

QFont menuFont()
{
    QFont font = Theme::bodyFont();
    font.setPixelSize(menuFontPixels);
    return font;
}

// The applications the samples name: the first of the default browsers and
// the first of the default file managers under the names their desktop
// files give them; the others are the desktops' usual mail, notes and
// terminal programs.
constexpr std::string_view browser = "Firefox";
constexpr std::string_view fileManager = "Files";
constexpr std::string_view notes = "Notes";
constexpr std::string_view mail = "Mail";
constexpr std::string_view terminal = "Terminal";

// A browser's new tab: Ctrl+T on Linux, as the default assignments use Ctrl
// for the browsers' own shortcuts.
Shortcut newTab()
{
    return Shortcut("t", { Modifier::control });
}

} // namespace

// ---------------------------------------------------------------------------
// MenuMock

MenuMock::MenuMock(std::vector<std::string> lines, QWidget* parent)
    : QWidget(parent)
    , lines_(std::move(lines))
{
    // rows() takes its metrics from font() and paintEvent() draws with it, so setting it once here
    // keeps measured and drawn text alike.
    setFont(menuFont());
}

// Gives each line its form, its text without the prefix and its height with wrapping. The heights
// depend on the font and the fixed panel width, not on the widget's size, so the panel's height is
// known before the widget is laid out.
std::vector<MenuMock::Row> MenuMock::rows() const
{
    const QFontMetrics metrics(font());
    // 260 - 2 * 12 = 236 px for text, or 218 px once the mark's column and its gap are taken off.
    const int textWidth = width - 2 * rowSideMargin;
    // An empty text still takes a line, as tall as any other.
    auto textHeight = [&metrics](const QString& text, int room) {
        // The height of 100000 is no real limit; it lets the text wrap into as many lines as it
        // needs.
        return metrics
            .boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text)
            .height();
    };
    // A menu with a line that can be marked keeps the mark's column on every
    // line, as the desktop's menus do: the words of all lines start level.
    const bool marks = std::any_of(lines_.begin(), lines_.end(),
        [](const std::string& line) { return line.starts_with("[x] ") || line.starts_with("[ ] "); });
    const int indent = marks ? markColumn + markSpacing : 0;
    std::vector<Row> list;
    for (const std::string& line : lines_) {
        const QString whole = QString::fromStdString(line);
        Row row { Form::plain, whole, 0 };
        // A line must be exactly "-" to be a separator; a text that merely begins with a hyphen
        // stays plain.
        if (line == "-") {
            list.push_back({ Form::separator, {}, 2 * separatorMargin + 1 });
            continue;
        }
        if (line.starts_with("[x] ") || line.starts_with("[ ] ")) {
            row.form = line[1] == 'x' ? Form::marked : Form::unmarked;
            // Both prefixes are four ASCII characters long, so "[x] English" becomes "English".
            row.text = whole.mid(4);
            // The row holds the taller of the mark and the wrapped text, as a mark taken from
            // another font can be higher than a line of words.
            row.height = std::max(textHeight(QStringLiteral("\u2713"), markColumn),
                             textHeight(row.text, textWidth - markColumn - markSpacing))
                + 2 * rowVerticalMargin;
            list.push_back(row);
            continue;
        }
        if (line.starts_with('~')) {
            row.form = Form::dimmed;
            row.text = whole.mid(1);
        }
        // In a menu with marks a plain or dimmed line wraps at the narrower width too, since
        // paintEvent() starts its text behind the empty mark column.
        row.height = textHeight(row.text, textWidth - indent) + 2 * rowVerticalMargin;
        list.push_back(row);
    }
    return list;
}

int MenuMock::heightOf(const std::vector<Row>& rows)
{
    // The 6 px above the first row and below the last count even without any lines: an empty menu
    // is 12 px high.
    int height = 2 * menuVerticalMargin;
    for (const Row& row : rows)
        height += row.height;
    return height;
}

int MenuMock::panelHeight() const
{
    return heightOf(rows());
}

QSize MenuMock::sizeHint() const
{
    // The panel with 20 px free on each side, so 300 px wide. Two separators alone would give a
    // height of 12 + 18 + 40 = 70 px.
    return { width + 2 * margin, panelHeight() + 2 * margin };
}

// The panel keeps its measured height whatever size the widget has: a taller widget leaves the
// space below it bare, and a shorter one cuts it off.
void MenuMock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<Row> list = rows();
    const QRectF panel(margin, margin, width, heightOf(list));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(panel, cornerRadius, cornerRadius);
    // The border lies inside the shape: a 1-px line centred half a pixel in.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::textColour(*this, borderOpacity), 1));
    painter.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);

    const QColor primary = Theme::textColour(*this);
    const QColor secondary = Theme::textColour(*this, Theme::secondaryOpacity);
    const QColor rule = Theme::divider.in(*this);
    painter.setFont(font());
    // Has to agree with the test in rows(); otherwise text would be drawn at another width than
    // the one its height was measured for.
    const bool marks = std::any_of(list.begin(), list.end(),
        [](const Row& row) { return row.form == Form::marked || row.form == Form::unmarked; });
    // Starts at 20 + 6 = 26 and moves down by each row's height, the same heights that heightOf()
    // adds up.
    int top = margin + menuVerticalMargin;
    for (const Row& row : list) {
        if (row.form == Form::separator) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(rule);
            painter.drawRect(QRect(margin, top + separatorMargin, width, 1));
            top += row.height;
            continue;
        }
        const QRect inner(margin + rowSideMargin, top + rowVerticalMargin, width - 2 * rowSideMargin,
            row.height - 2 * rowVerticalMargin);
        QRect textRect = inner;
        if (row.form == Form::marked || row.form == Form::unmarked) {
            const QRect markRect(inner.left(), inner.top(), markColumn, inner.height());
            if (row.form == Form::marked) {
                painter.setPen(primary);
                painter.drawText(markRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u2713"));
            }
        }
        // Only the left edge moves, so the width shrinks from 236 to 218 px, as measured.
        if (marks)
            textRect.setLeft(inner.left() + markColumn + markSpacing);
        painter.setPen(row.form == Form::dimmed ? secondary : primary);
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, row.text);
        top += row.height;
    }
}

// ---------------------------------------------------------------------------
// StatusIconMock

StatusIconMock::StatusIconMock(QWidget* parent)
    : QWidget(parent)
{
}

QColor StatusIconMock::stripColour(bool dark)
{
    return QColor::fromRgbF(dark ? 0.16F : 0.93F, dark ? 0.16F : 0.93F, dark ? 0.16F : 0.93F);
}

QColor StatusIconMock::stripInk(bool dark)
{
    return dark ? QColor(255, 255, 255) : QColor(46, 52, 54);
}

QRect StatusIconMock::stripRect(bool dark) const
{
    // The dark strip takes what the halving leaves over, so an odd height has no uncovered line:
    // 151 px splits into 75 and 76.
    const int half = height() / 2;
    return dark ? QRect(0, half, width(), height() - half) : QRect(0, 0, width(), half);
}

// Centres the row of five pairs in its strip. A pair is 18 + 10 + 36 = 64 px wide and the row 5 *
// 64 + 4 * 22 = 408 px. In a widget of 520 x 150 the first pair starts at x 56, its enlarged copy
// lies at x 84, y 19 in the light strip, and each next state is 86 px further right.
QRect StatusIconMock::enlargedRect(bool dark, int index) const
{
    const int pair = iconSize + pairSpacing + enlargedSize;
    const int count = int(std::size(states));
    const int row = count * pair + (count - 1) * stateSpacing;
    const QRect strip = stripRect(dark);
    const int left = strip.left() + (strip.width() - row) / 2 + index * (pair + stateSpacing);
    const int top = strip.top() + (strip.height() - enlargedSize) / 2;
    return { left + iconSize + pairSpacing, top, enlargedSize, enlargedSize };
}

// Derived from the enlarged copy so that the two stay together, centred on the same height: x 56,
// y 28 for the first light one at 520 x 150.
QRect StatusIconMock::iconRect(bool dark, int index) const
{
    const QRect enlarged = enlargedRect(dark, index);
    return { enlarged.left() - pairSpacing - iconSize, enlarged.top() + (enlargedSize - iconSize) / 2, iconSize,
        iconSize };
}

void StatusIconMock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    for (const bool dark : { false, true }) {
        // The symbol takes the strip's text colour, as a panel recolours it.
        const QIcon icon = StatusIcon::symbolicIcon(stripInk(dark));
        auto picture = [&](const State& state, int points) {
            // The flags go in as paused, trying, attention, while State lists attention before
            // trying; following the struct's order here would swap two states.
            QImage image = StatusIcon::image(icon, qRound(points * ratio), state.paused, state.trying, state.attention);
            // The image has points * ratio pixels. With its ratio set it fills its rectangle pixel
            // for pixel and stays sharp on a dense screen.
            image.setDevicePixelRatio(ratio);
            return image;
        };
        painter.fillRect(stripRect(dark), stripColour(dark));
        for (int i = 0; i < int(std::size(states)); ++i) {
            const State& state = states[std::size_t(i)];
            painter.drawImage(iconRect(dark, i), picture(state, iconSize));
            painter.drawImage(enlargedRect(dark, i), picture(state, enlargedSize));
        }
    }
}

// ---------------------------------------------------------------------------
// NoticeMock

NoticeMock::NoticeMock(std::vector<Notice> notices, QWidget* parent)
    : QWidget(parent)
{
    // Later notices lie over the shadows of earlier ones, as children made
    // later are drawn later.
    for (Notice& notice : notices)
        new NoticeView(std::move(notice), this);
}

// Stacks the notices in the order they were made, each centred across and 22 px over the one
// before. All heights are asked for first because the start depends on their sum: three of 100 px
// take 300 - 44 = 256 px, so in a height of 760 they start at 252, 330 and 408.
void NoticeMock::place()
{
    const QList<NoticeView*> views = findChildren<NoticeView*>(Qt::FindDirectChildrenOnly);
    std::vector<QSize> sizes;
    int total = 0;
    for (const NoticeView* view : views) {
        sizes.push_back(view->sizeFor(QSize(std::min(widthLimit, width()), QWIDGETSIZE_MAX)));
        total += sizes.back().height();
    }
    // Without notices, size() - 1 would be -1 and add an overlap instead of taking one off.
    if (!views.isEmpty())
        total -= overlap * int(views.size() - 1);
    // A stack taller than the picture overflows evenly at the top and bottom.
    int top = (height() - total) / 2;
    for (int i = 0; i < int(views.size()); ++i) {
        const QSize size = sizes[std::size_t(i)];
        views[i]->setGeometry((width() - size.width()) / 2, top, size.width(), size.height());
        top += size.height() - overlap;
    }
}

void NoticeMock::resizeEvent(QResizeEvent*)
{
    place();
}

void NoticeMock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient backdrop(0, 0, 0, height());
    backdrop.setColorAt(0, QColor::fromRgbF(0.35F, 0.5F, 0.75F));
    backdrop.setColorAt(1, QColor::fromRgbF(0.85F, 0.6F, 0.5F));
    painter.fillRect(rect(), backdrop);
}

// ---------------------------------------------------------------------------
// Sample data

std::vector<std::string> keyMenuLines(std::optional<ModifierKey> checked)
{
    // With no key checked the key lines still begin with "[ ] ", so the mark's column is kept
    // either way.
    std::vector<std::string> lines { tr(TextKey::assignRecordByPressing), "-", "~" + tr(TextKey::assignModifierMenu) };
    for (const ModifierKey key : menuModifierKeys)
        lines.push_back((checked == key ? "[x] " : "[ ] ") + label(loneShortcut(key)));
    return lines;
}

std::vector<std::string> languageMenuLines(std::optional<std::string> code)
{
    // A code that resolves to some other language counts as no choice. The item without a code
    // then equals `current`, so the line for following the system gets the mark.
    const std::optional<std::string> current = code && InterfaceLanguage::resolve(code) == *code ? code : std::nullopt;
    std::vector<std::string> lines;
    for (const LanguageChoices::Item& item : LanguageChoices::items()) {
        lines.push_back((item.code == current ? "[x] " : "[ ] ") + item.title);
        if (!item.code)
            lines.push_back("-");
    }
    return lines;
}

// Wraps each sample in a FiredGesture with a new id and the present time before makeNotice() turns
// it into a notice, so ids and times differ from call to call.
std::vector<Notice> sampleNotices(const std::vector<Shape>& shapes)
{
    using Outcome = Engine::Outcome;
    const TextAction signOff { std::string(sampleSignOff), TextAction::Method::paste };
    struct Sample {
        Gesture gesture;
        std::string_view app;
        Outcome outcome;
        std::string note;
        bool trying;
    };
    const std::string reopenTab = tr(TextKey::snapshotNoteReopenTab);
    const std::vector<Sample> samples {
        { Gesture::swipe(3, SwipeDirection::up), browser, Outcome::sent(newTab()), reopenTab, false },
        { Gesture::hold(5), notes, Outcome::holding(loneShortcut(ModifierKey::leftOption)),
            tr(TextKey::snapshotNoteTalk), false },
        { Gesture::swipe(4, SwipeDirection::up), mail, Outcome::did(signOff), "", false },
        { Gesture::tap(5), browser, Outcome::opened(std::string(fileManager)), "", false },
        { Gesture::swipe(3, SwipeDirection::down), browser, Outcome::macScreen(), "", false },
        { Gesture::tap(4), terminal, Outcome::needsOK(), "", false },
        { Gesture::shape("triangle"), browser, Outcome::tried(newTab()), reopenTab, true },
        { Gesture::swipe(4, SwipeDirection::up), mail, Outcome::tried(signOff), "", true },
        { Gesture::tap(3), fileManager, Outcome::noAssignment(), "", true },
    };
    std::vector<Notice> notices;
    for (const Sample& sample : samples) {
        const FiredGesture fired { UUID::random(), std::chrono::system_clock::now(), sample.gesture,
            std::string(sample.app), sample.outcome };
        Notice notice = makeNotice(fired, sample.note, label(sample.gesture, shapes), sample.trying);
        notice.drawing = noticeDrawing(sample.gesture, shapes);
        notices.push_back(std::move(notice));
    }
    return notices;
}

namespace {

// Keeps the key menu under the key button it opens from, its panel's left
// edge on the button's, as a drop-down opens, inside the scene; where the
// view shows no key button, at the scene's right.
class UnderKeyButton : public QObject {
public:
    // The menu is the parent, so this object is deleted with it and needs no other owner.
    UnderKeyButton(QWidget& scene, MenuMock& menu, QSize frame)
        : QObject(&menu)
        , scene_(scene)
        , menu_(menu)
        , frame_(frame)
    {
        scene.installEventFilter(this);
        place();
    }

protected:
    // Runs before the scene handles the event and then lets it through. The key button may get its
    // place only when the settings view is laid out, so the menu's place is worked out again on
    // each of these events.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &scene_
            && (event->type() == QEvent::Show || event->type() == QEvent::Resize
                || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        constexpr int fallbackTop = 238;
        constexpr int gap = 4;
        QRect spot(QPoint(scene_.width() - frame_.width(), fallbackTop), frame_);
        for (const ShortcutRecorder* button : scene_.findChildren<ShortcutRecorder*>()) {
            // Asked relative to the scene, because the scene itself may not be shown yet.
            if (!button->isVisibleTo(&scene_))
                continue;
            const QRect face(button->mapTo(&scene_, QPoint(0, 0)), button->size());
            // The panel lies 20 px inside the frame, so the frame starts that much left of the
            // button. The inner max keeps the upper bound at 0 or more in a scene narrower than
            // the frame, as std::clamp needs.
            const int left
                = std::clamp(face.left() - MenuMock::margin, 0, std::max(0, scene_.width() - frame_.width()));
            // bottom() is the button's last pixel row, so + 1 gives its lower edge. For a button
            // from 200 to 228 the frame starts at 228 + 4 - 20 = 212 and the panel at 232.
            spot = QRect(QPoint(left, face.bottom() + 1 + gap - MenuMock::margin), frame_);
            break;
        }
        if (menu_.geometry() != spot)
            menu_.setGeometry(spot);
    }

    QWidget& scene_;
    MenuMock& menu_;
    QSize frame_;
};

} // namespace

std::unique_ptr<QWidget> keyMenuScene(std::unique_ptr<QWidget> settingsView, QSize size)
{
    // 260 px of panel with 20 px on both sides; the fixed height leaves a panel up to 340 px its
    // full margin.
    constexpr QSize menuFrame(300, 380);
    auto scene = std::make_unique<QWidget>();
    scene->setFixedSize(size);
    // The scene takes over the view as its parent. An empty settingsView leaves the menu alone in
    // the scene.
    if (QWidget* settings = settingsView.release()) {
        settings->setParent(scene.get());
        settings->setGeometry(QRect(QPoint(0, 0), size));
    }

    auto* menu = new MenuMock(keyMenuLines(ModifierKey::leftOption), scene.get());
    // Blur and offset reach about 10 + 6 = 16 px below the panel, within the 20 px the frame keeps
    // free.
    auto* shadow = new QGraphicsDropShadowEffect(menu);
    shadow->setColor(QColor(0, 0, 0, 64));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 6);
    menu->setGraphicsEffect(shadow);
    menu->raise();
    new UnderKeyButton(*scene, *menu, menuFrame);
    return scene;
}

} // namespace quorlin::Snapshots
