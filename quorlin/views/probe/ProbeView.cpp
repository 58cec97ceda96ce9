/*
 * Shows what the touchpad is doing: a scaled drawing of the pad with its fingers, beside a
 * scrolling column of finger counts, access state, recent gestures and details. The ProbeView
 * constructor builds the lasting widgets once, gives the engine refresh() as its callback, then
 * calls refresh() itself to fill them. refresh() reads the model and its touch source, rewrites
 * texts and colours, and builds the gesture and detail rows anew. PadView and FingerChips read the
 * model while painting, so they need just a repaint request. Control runs the other way through
 * the buttons, which call the engine.
 */
#include "quorlin/views/probe/ProbeView.hpp"

#include <algorithm>
#include <ctime>

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/RemedyList.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/WindowDragArea.hpp"

namespace quorlin {

namespace {

// What cannot work is told in the program's one warning colour.
QColor warningText(const QWidget& widget)
{
    return Theme::warning.in(widget);
}
const QColor green(52, 199, 89);

// Converts through UTF-8, which is how fromStdString reads its bytes. Inside a QLabel subclass the
// label's own text() hides this function.
QString text(TextKey key)
{
    return QString::fromStdString(tr(key));
}

QString number(std::int64_t value)
{
    return QString::number(value);
}

// The interface fonts' digits are of one width already; the name keeps the
// places where figures change in place visible.
QFont monospacedDigits(QFont font)
{
    return font;
}

// The five finger chips: a count already seen is filled with the accent.
class FingerChips : public QWidget {
public:
    explicit FingerChips(const ProbeModel& model, QWidget* parent)
        : QWidget(parent)
        , model_(model)
    {
        // A chip is 26 high; the other 24 are the margins of 12 above and below that paintEvent
        // takes off again.
        setMinimumHeight(26 + 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inner = QRectF(rect()).adjusted(12, 12, -12, -12);
        const double gap = 6;
        // Five chips share what four gaps leave. In a widget 278 wide the inner width is 254, less
        // 24 for the gaps is 230, so each chip is 46 wide; they start at 12, 64, 116, 168 and 220,
        // and the last ends at 266, 12 short of the edge.
        const double width = (inner.width() - 4 * gap) / 5;
        QFont font = Theme::bodyFont();
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        for (int n = 1; n <= 5; ++n) {
            const QRectF chip(inner.left() + (n - 1) * (width + gap), inner.top(), width, inner.height());
            const bool seen = model_.fingerCountsSeen().contains(n);
            QColor fill = seen ? Theme::accent.in(*this) : Theme::textColour(*this, 0.06);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(chip, 7, 7);
            painter.setPen(seen ? Theme::onAccent.in(*this) : Theme::textColour(*this, Theme::secondaryOpacity));
            painter.drawText(chip, Qt::AlignCenter, QString::number(n));
        }
    }

private:
    // Read afresh at each paint and never cached, so the model has to exist for as long as the
    // chips can be painted, and a change in it shows after the next update().
    const ProbeModel& model_;
};

// A check or a cross in a filled circle, for the accessibility row.
class Mark : public QWidget {
public:
    explicit Mark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(18, 18);
    }
    // Repaints on a real change alone, since refresh() calls this every time whether or not the
    // answer differs.
    void setGranted(bool granted)
    {
        if (granted_ == granted)
            return;
        granted_ = granted;
        update();
    }
    bool granted() const { return granted_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is looked up while painting, so a change of look needs no call to
        // setGranted(). The green is the same in every look.
        painter.setBrush(granted_ ? green : warningText(*this));
        painter.drawEllipse(QRectF(1, 1, 16, 16));
        QPen pen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        if (granted_) {
            painter.drawPolyline(QPolygonF({ QPointF(5, 9.5), QPointF(8, 12.5), QPointF(13, 6) }));
        } else {
            painter.drawLine(QPointF(6, 6), QPointF(12, 12));
            painter.drawLine(QPointF(12, 6), QPointF(6, 12));
        }
    }

private:
    // Starts as a cross, so access is not claimed before refresh() has looked.
    bool granted_ = false;
};

// A state beside its row's title: it asks for its whole text on one line,
// so the row keeps it there only when it fits and otherwise moves it under
// the title, where it may wrap; squeezed beside the title it would break
// after every word.
class StateWords : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        // text() here is the label's own, not the lookup function above. The width is that of the
        // whole text unbroken, with one pixel of slack, and the height is then asked for at that
        // width, so the two belong together.
        const int width = fontMetrics().horizontalAdvance(text()) + 1;
        return { width, heightForWidth(width) };
    }
};

QLabel* captionLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont font = Theme::calloutFont();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

// Changes the one palette role that QLabel draws its text with and keeps the others. The colour is
// then fixed in the label and does not follow a change of look, so the caller has to set it again.
void setColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// A time that is not known gives a dash, so a row can stay in its place before anything has
// happened.
QString clockText(const std::optional<std::chrono::system_clock::time_point>& date)
{
    if (!date)
        return QString::fromUtf8("\u2014");
    return QString::fromStdString(clockTime(*date));
}

PadView::PadView(const ProbeModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The slab's soft shadow falls up to 38 points below it and 22 beside it:
// the pad keeps that room inside the view, or the view's edge would cut the
// shadow off straight.
const QMarginsF shadowRoom(24, 8, 24, 40);

// Centres the scaled pad in the room left by the shadow margins. For a 100 by 60 mm pad in a view
// of 448 by 248, the room is 400 by 200 and the scale 3.33, so the pad is 333.3 by 200, with its
// left edge at 24 + 33.3 = 57.3 and its top at 8.
QRectF PadView::padRect() const
{
    const TouchSource::PadSize pad = model_.source().padSizeMM();
    const double s = scale();
    const double a = pad.width * s;
    const double b = pad.height * s;
    const QRectF room = QRectF(rect()).marginsRemoved(shadowRoom);
    return QRectF(room.left() + (room.width() - a) / 2, room.top() + (room.height() - b) / 2, a, b);
}

// Points per millimetre, the same for both axes so that the pad keeps its shape. The tighter side
// decides: a room of 400 by 200 for a 100 by 60 mm pad offers 4 across and 3.33 down, and 3.33 is
// taken.
double PadView::scale() const
{
    const TouchSource::PadSize pad = model_.source().padSizeMM();
    // A pad without a size must not reach the divisions below.
    if (pad.width <= 0 || pad.height <= 0)
        return 1;
    const QRectF room = QRectF(rect()).marginsRemoved(shadowRoom);
    // A view smaller than the shadow margins leaves a negative room; a view 40 wide leaves -8. The
    // scale stops at 0 then, as a negative one would turn the pad inside out.
    return std::max(0.0, std::min(room.height() / pad.height, room.width() / pad.width));
}

// Paints from back to front: the slab, the corner number or sentence, the ignored fingers, then
// the live ones, so that a finger is never covered by the words.
void PadView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = scale();
    const QRectF pad = padRect();
    const double radius = 14 * s;

    slab_.paint(painter,
        { { pad.x(), pad.y(), pad.width(), pad.height() }, MapAngle::flat(), radius, 7, Theme::isDark(*this) }, size());

    const auto& touches = model_.liveTouches();
    // Resting fingers are left out of the big number, though they are still drawn below. With
    // three fingers down and one of them resting it shows 2; with nothing but resting fingers the
    // sentence is shown instead.
    const auto n = std::count_if(touches.begin(), touches.end(), [](const TouchPoint& t) { return !t.resting; });
    const QRectF corner = pad.adjusted(14, 14, -14, -14);
    if (n > 0) {
        QFont font;
        font.setPixelSize(72);
        font.setWeight(QFont::DemiBold);
        painter.setFont(monospacedDigits(font));
        painter.setPen(Theme::textColour(*this, 0.22));
        painter.drawText(corner, Qt::AlignLeft | Qt::AlignTop, QString::number(n));
    } else {
        QFont font = Theme::bodyFont();
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Theme::textColour(*this, 0.35));
        // Asking for fingers on a pad that is not there would only puzzle.
        const bool padFound = model_.source().touchpads().found > 0;
        painter.drawText(corner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cornerText(padFound));
    }

    // A finger is drawn 13 mm wide but never under 28 points, so that its number stays legible on
    // a small pad: a scale of 2 gives 26 and is raised to 28, a scale of 3 gives 39.
    const double d = std::max(13 * s, 28.0);
    QFont caption = Theme::calloutFont();
    caption.setBold(true);
    // Set once ahead of both loops; the live fingers' numbers are drawn with it.
    painter.setFont(caption);
    // A switched-off pad's fingers: a ring struck through, as the desktop
    // takes no notice of them either.
    for (const TouchPoint& touch : model_.ignoredTouches()) {
        const QPointF centre(pad.left() + s * touch.x, pad.top() + pad.height() - s * touch.y);
        const QRectF dot(centre.x() - d / 2, centre.y() - d / 2, d, d);
        painter.setPen(QPen(Theme::textColour(*this, Theme::secondaryOpacity), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and straddles its path, so drawing 1 further in keeps the ring's outer
        // edge on the dot's bounds.
        painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
        // A circle meets its box's diagonal about 0.146 of the diameter in from the corner, so
        // 0.15 ends the stroke at the ring: 4.2 points in for a dot of 28.
        const double inset = d * 0.15;
        painter.drawLine(dot.topLeft() + QPointF(inset, inset), dot.bottomRight() - QPointF(inset, inset));
    }
    for (const TouchPoint& touch : touches) {
        // The pad's y axis points up, the screen's down.
        const QPointF centre(pad.left() + s * touch.x, pad.top() + pad.height() - s * touch.y);
        const QRectF dot(centre.x() - d / 2, centre.y() - d / 2, d, d);
        // A resting finger gets a dashed ring without a number, to match its absence from the
        // count in the corner.
        if (touch.resting) {
            QPen ring(Theme::textColour(*this, Theme::secondaryOpacity), 2);
            ring.setDashPattern({ 2, 1.5 }); // 4 on, 3 off at width 2
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::accent.in(*this));
            painter.drawEllipse(dot);
            painter.setPen(Theme::onAccent.in(*this));
            painter.drawText(dot, Qt::AlignCenter, QString::number(touch.id));
        }
    }
}

// The first case that holds wins: a missing pad, then a pad whose touches are being ignored, then
// the invitation. The reason for ignoring is told only while ignored fingers are on the pad; with
// none there, the invitation shows even if a reason is set.
QString PadView::cornerText(bool padFound) const
{
    if (!padFound)
        return text(TextKey::menuNoTouchpad);
    if (const auto& off = model_.ignoredBecause(); off && !model_.ignoredTouches().empty())
        return text(*off == PadSwitchedOff::always ? TextKey::probeIgnoredSwitchedOff : TextKey::probeIgnoredMouse);
    return text(TextKey::probePlaceFingers);
}

// The pad_ test holds refresh() back until the constructor has made the pad. The palettes that
// setColour() changes belong to the labels, so refreshing here does not send this view another
// palette change.
void ProbeView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The texts' colours are the look's, given at each refresh.
    if (event->type() == QEvent::PaletteChange && pad_)
        refresh();
}

void ProbeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The backdrop is in no layout, so it has to be stretched to the window by hand.
    backdrop_->setGeometry(rect());
    fitColumn();
}

// With troubles to read, the column takes up to half the window, so that
// their sentences and commands need fewer lines and the recent gestures stay
// in view under them; the pad gives up the room.
void ProbeView::fitColumn()
{
    if (!column_)
        return;
    // isHidden() tells whether the widget itself was hidden, whereas isVisible() would also be
    // false while the window is not yet shown and give the wrong width at the first refresh.
    const bool troubled = accessWords_ && !accessWords_->isHidden();
    // Three strips of 16 are not to be shared out: the left and right margins and the gap between
    // pad and column.
    const int room = width() - 3 * 16;
    // A window 1048 wide has 1000 to share, so half is 500, which is then held between the two
    // column widths. std::clamp needs columnWidth to be no larger than troubledColumnWidth.
    const int wanted = troubled ? std::clamp(room / 2, columnWidth, troubledColumnWidth) : columnWidth;
    // Setting a fixed width lays the window out again, so it is left alone when nothing changes.
    if (column_->width() != wanted)
        column_->setFixedWidth(wanted);
}

// engine_ must be initialised before model_, because the parameter is empty once moved from and
// the model is reached through the member. The order of declaration in the class decides this, not
// the order written here.
ProbeView::ProbeView(std::unique_ptr<ProbeEngine> engine, QWidget* parent)
    : QWidget(parent)
    , engine_(std::move(engine))
    , model_(engine_->probe())
{
    setMinimumSize(smallestWidth, smallestHeight);
    resize(openWidth, openHeight);
    // Made before the other children, so that it lies beneath them, as later siblings are stacked
    // on top.
    backdrop_ = new WindowDragArea(Theme::windowBackground, this);
    backdrop_->setGeometry(rect());

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);

    // The window manager's title bar names the window; a title inside would
    // say it twice.
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    pad_ = new PadView(model_, this);
    row->addWidget(pad_, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("probeColumn"));
    // Room for the longest German and French row titles on one line; troubles
    // shown widen it.
    scroll->setFixedWidth(columnWidth);
    column_ = scroll;
    // The panel follows the column's width, so long texts wrap and nothing needs scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(10);

    column->addWidget(new SectionLabel(text(TextKey::probeFingersSeen), std::nullopt, panel));
    auto* chipsCard = new Card(panel);
    chips_ = new FingerChips(model_, chipsCard);
    chipsCard->add(chips_);
    column->addWidget(chipsCard);

    column->addWidget(new SectionLabel(text(TextKey::probeStatus), std::nullopt, panel));
    auto* statusCard = new Card(panel);
    // The mark says whether this user may read the touchpads; under it, every
    // trouble that stands in the way (keys too), with its remedy.
    auto* mark = new Mark(statusCard);
    // refresh() finds the mark by this name and casts the result without a check, so the name must
    // be the same in both places and must stay on a Mark.
    mark->setObjectName("accessibilityMark");
    statusCard->add(new SettingsRow({ "lock", text(TextKey::probeAccessibility), {}, {} }, mark, statusCard));
    // Under it a short sentence a trouble, each command its remedy names set
    // apart to be selected or copied.
    accessWords_ = new QWidget(statusCard);
    accessWords_->setObjectName("accessWords");
    auto* remedies = new QVBoxLayout(accessWords_);
    remedies->setContentsMargins(SettingsRow::sidePadding, 0, SettingsRow::sidePadding, SettingsRow::endPadding);
    remedies_ = new RemedyList([this](const QString& command) { engine_->copyText(command.toStdString()); },
        Theme::secondaryOpacity, accessWords_);
    remedies->addWidget(remedies_);
    statusCard->add(accessWords_);
    statusCard->add(new RowDivider(statusCard));
    receiving_ = new StateWords(statusCard);
    receiving_->setFont(Theme::bodyFont());
    receiving_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // A long state moves under its title and wraps there only if even that
    // line is too narrow: it never pushes the card past the window.
    receiving_->setWordWrap(true);
    statusCard->add(
        new SettingsRow({ "network-wireless", text(TextKey::probeReceiving), {}, {} }, receiving_, statusCard));
    column->addWidget(statusCard);

    column->addWidget(new SectionLabel(text(TextKey::probeRecent), std::nullopt, panel));
    auto* recentCard = new Card(panel);
    auto* recentBox = new QWidget(recentCard);
    // Stays empty here; refresh() clears and refills it each time.
    recentColumn_ = new QVBoxLayout(recentBox);
    recentColumn_->setContentsMargins(0, 0, 0, 0);
    recentColumn_->setSpacing(0);
    recentCard->add(recentBox);
    column->addWidget(recentCard);

    auto* detailsCard = new Card(panel);
    auto* detailsBox = new QWidget(detailsCard);
    auto* detailsColumn = new QVBoxLayout(detailsBox);
    detailsColumn->setContentsMargins(12, 12, 12, 12);
    detailsColumn->setSpacing(6);
    details_ = new QToolButton(detailsBox);
    details_->setText(text(TextKey::probeDetails));
    details_->setCheckable(true);
    details_->setChecked(false);
    details_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    details_->setArrowType(Qt::RightArrow);
    details_->setAutoRaise(true);
    detailsColumn->addWidget(details_);
    detailRows_ = new QWidget(detailsBox);
    auto* rowsColumn = new QVBoxLayout(detailRows_);
    rowsColumn->setContentsMargins(0, 6, 0, 0);
    // Holds no rows yet. refresh() makes them anew, while the reset button below the form is made
    // once and stays.
    form_ = new QFormLayout;
    form_->setVerticalSpacing(6);
    form_->setLabelAlignment(Qt::AlignLeft);
    rowsColumn->addLayout(form_);
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    auto* reset = new QPushButton(text(TextKey::probeResetCounts), detailRows_);
    reset->setFont(Theme::calloutFont());
    resetRow->addWidget(reset);
    rowsColumn->addLayout(resetRow);
    // Matches the unchecked button above; from then on the toggled signal keeps the arrow and the
    // rows in step.
    detailRows_->setVisible(false);
    detailsColumn->addWidget(detailRows_);
    detailsCard->add(detailsBox);
    column->addWidget(detailsCard);
    column->addStretch(1);
    // Gives the panel, made without a parent, to the scroll area, which owns it from here on.
    scroll->setWidget(panel);
    // The column lies on the window's own ground, not on a slab of its own.
    Theme::showGroundThrough(*scroll);
    row->addWidget(scroll);
    // The stretch gives all spare height to the pad and the column, so the bar below keeps its
    // natural height.
    stack->addLayout(row, 1);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    status_ = captionLabel(this);
    bar->addWidget(status_);
    bar->addStretch(1);
    save_ = new QPushButton(text(TextKey::probeSave), this);
    save_->setToolTip(text(TextKey::probeSaveHelp));
    auto* revealButton = new QPushButton(text(TextKey::probeReveal), this);
    revealButton->setToolTip(text(TextKey::probeRevealHelp));
    for (QPushButton* button : { save_, revealButton })
        button->setFont(Theme::calloutFont());
    bar->addWidget(save_);
    bar->addWidget(revealButton);
    stack->addLayout(bar);

    connect(details_, &QToolButton::toggled, this, [this](bool open) {
        details_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        detailRows_->setVisible(open);
    });
    connect(save_, &QPushButton::clicked, this, [this] { engine_->saveRecording(); });
    connect(revealButton, &QPushButton::clicked, this, [this] { engine_->revealLog(); });
    connect(reset, &QPushButton::clicked, this, [this] { engine_->resetCounts(); });
    engine_->follow(this, [this] { refresh(); });
    // Has to come after all the widgets are made, as refresh() uses most of them without a null
    // check.
    refresh();
}

// Reads back what the details show, by the label's text in the current language. The first row
// that matches is taken, and an empty string comes back when there is none, as for rows that
// refresh() leaves out.
QString ProbeView::detailValue(const QString& label) const
{
    for (int i = 0; i < form_->rowCount(); ++i) {
        // Each row is added by refresh() with both a name and a value, which is why the two items
        // can be used without a null check.
        auto* name = qobject_cast<QLabel*>(form_->itemAt(i, QFormLayout::LabelRole)->widget());
        auto* value = qobject_cast<QLabel*>(form_->itemAt(i, QFormLayout::FieldRole)->widget());
        if (name && value && name->text() == label)
            return value->text();
    }
    return {};
}

// Brings everything shown into line with the model. It can run at any time and any number of
// times, since each part is either set outright or emptied before it is filled.
void ProbeView::refresh()
{
    const TouchSource& source = model_.source();
    // The mark needs at least one pad found, all of them readable and no trouble listed. Two found
    // with one readable gives a cross, and so does none found, although the two counts are then
    // equal.
    const TouchInput::Probe& pads = source.touchpads();
    // Just its being empty or not counts here; the sentences that are shown come from the
    // remedies.
    const std::string troubles = accessSentenceLines(source.access());
    // The row is about reading the touchpad and sending keys: either one
    // in trouble and the mark says so.
    static_cast<Mark*>(findChild<QWidget*>("accessibilityMark"))
        ->setGranted(pads.found > 0 && pads.readable == pads.found && troubles.empty());
    remedies_->setRemedies(accessRemedies(source.access()));
    accessWords_->setVisible(!troubles.empty());
    // Must follow setVisible(), because the width depends on whether the trouble text is hidden.
    fitColumn();
    // With no touchpad there is nothing that a recording could ever hold.
    if (save_) {
        save_->setEnabled(pads.found > 0);
        // A disabled button says why in its tooltip.
        save_->setToolTip(text(pads.found > 0 ? TextKey::probeSaveHelp : TextKey::menuNoTouchpad));
    }
    // An empty value means no tap at all, the one state of the three told in the warning colour.
    const auto& tap = source.tapKind();
    receiving_->setText(!tap                    ? text(TextKey::probeTapNone)
            : *tap == TouchTap::Kind::filtering ? text(TextKey::probeTapFiltering)
                                                : text(TextKey::probeTapListen));
    setColour(receiving_, tap ? Theme::textColour(*this, Theme::secondaryOpacity) : warningText(*this));

    // The newest five gestures, a line above every row but the first.
    emptyLayout(recentColumn_);
    const auto& recent = model_.recent();
    if (recent.empty()) {
        auto* none = new QLabel(text(TextKey::probeNone));
        none->setContentsMargins(14, 14, 14, 14);
        none->setFont(Theme::bodyFont());
        setColour(none, Theme::textColour(*this, Theme::secondaryOpacity));
        recentColumn_->addWidget(none);
    }
    // Counts from the front, so the list has to hold the newest gesture first. Seven gestures show
    // entries 0 to 4 with four lines between them; two show both with one line.
    for (std::size_t i = 0; i < std::min<std::size_t>(recent.size(), 5); ++i) {
        if (i > 0) {
            auto* line = new QWidget;
            line->setFixedHeight(1);
            // The eight-digit form carries the divider's opacity, which the plain six-digit one
            // would drop. The colour is fixed in the style, and a change of look renews it because
            // the rows are rebuilt.
            line->setStyleSheet("margin-left: 14px; background: " + Theme::divider.in(*this).name(QColor::HexArgb));
            recentColumn_->addWidget(line);
        }
        auto* entry = new QWidget;
        auto* layout = new QHBoxLayout(entry);
        layout->setContentsMargins(14, 9, 14, 9);
        layout->setSpacing(6);
        layout->setSpacing(8);
        layout->addWidget(new GestureGlyph(recent[i].gesture, 14));
        auto* name = new QLabel(QString::fromStdString(quorlin::label(recent[i].gesture)));
        name->setFont(Theme::bodyFont());
        // A long gesture name wraps beside its time in the narrow column.
        name->setWordWrap(true);
        auto* when = new QLabel(clockText(recent[i].date));
        when->setFont(monospacedDigits(Theme::bodyFont()));
        setColour(when, Theme::textColour(*this, Theme::secondaryOpacity));
        layout->addWidget(name, 1);
        layout->addWidget(when);
        recentColumn_->addWidget(entry);
    }

    // removeRow() also deletes the row's label and value, so nothing piles up from one refresh to
    // the next. The rows below move up, hence always row 0.
    while (form_->rowCount() > 0)
        form_->removeRow(0);
    // Adds one label and value pair at the end of the form, so the order of the calls below is the
    // order on screen. Without a colour the value keeps the label's default.
    const auto addRow = [this](TextKey label, const QString& value, bool monospaced = true,
                            std::optional<QColor> colour = std::nullopt) {
        auto* name = new QLabel(text(label));
        name->setFont(Theme::calloutFont());
        auto* shown = new QLabel(value);
        shown->setFont(monospaced ? monospacedDigits(Theme::calloutFont()) : Theme::calloutFont());
        shown->setWordWrap(true);
        if (colour)
            setColour(shown, *colour);
        form_->addRow(name, shown);
    };
    // The function may be unset, and when set it may have nothing to tell; either way the row is
    // left out instead of being shown empty.
    if (const std::optional<std::string> front = model_.frontSourceText ? model_.frontSourceText() : std::nullopt)
        addRow(TextKey::frontSourceLabel, QString::fromStdString(*front), false);
    addRow(TextKey::probeDoubleTaps, number(model_.gestureCount(Gesture::doubleTap(3))));
    addRow(TextKey::probeSingleTaps, number(model_.gestureCount(Gesture::tap(3))));
    if (const auto& contact = model_.lastContact())
        addRow(TextKey::probeLastContact, QString::fromStdString(quorlin::line(*contact)));
    addRow(TextKey::probeLastWake, clockText(model_.lastWakeAt()));
    // Three states: a dash with no wake on record, then not yet, then arrived once a touch has
    // followed the wake. The wake is tested first because without one the question has no answer.
    addRow(TextKey::probeTouchAfterWake,
        !model_.lastWakeAt()               ? QString::fromUtf8("\u2014")
            : model_.firstTouchAfterWake() ? text(TextKey::probeArrived)
                                           : text(TextKey::probeNotYet),
        false);
    addRow(TextKey::probeScrollLeak, number(model_.scrollsWhileThreePlus()));
    addRow(TextKey::probeTwoFinger, number(model_.twoFingerContacts()));
    // tr is qualified because inside a QObject class the plain name would find QObject::tr
    // instead.
    addRow(TextKey::probePinchChange, QString::fromStdString(quorlin::tr(TextKey::unitMM, model_.maxSpreadChangeMM())));
    addRow(TextKey::probeRotateChange,
        QString::fromStdString(quorlin::tr(TextKey::unitDegrees, model_.maxAngleChangeDeg())));
    // Looks up without inserting, so an event that has not been counted reads 0. A misspelt name
    // would read 0 as well, so it must match the model's key exactly.
    const auto counted = [this](const char* name) {
        const auto& counts = model_.systemEventCounts();
        const auto found = counts.find(name);
        return found == counts.end() ? std::int64_t(0) : found->second;
    };
    addRow(TextKey::probeMacPinch, number(counted("magnify")));
    addRow(TextKey::probeMacRotate, number(counted("rotate")));
    addRow(TextKey::probeEvents, number(model_.eventsReceived()));
    addRow(TextKey::probeBuiltAt, clockText(model_.buildDate()));
    // Shown in the warning colour, and only once it has happened at least once.
    if (source.tapReenabledCount() >= 1)
        addRow(TextKey::probeReenabled, number(source.tapReenabledCount()), false, warningText(*this));

    // One line serves three messages, the most pressing first: a failing log hides a save error,
    // and either hides the name of the last saved recording.
    if (const auto& failure = model_.logFailure()) {
        status_->setText(QString::fromStdString(quorlin::tr(TextKey::probeLogFailed, *failure)));
        setColour(status_, warningText(*this));
    } else if (const auto& error = model_.saveError()) {
        status_->setText(QString::fromStdString(*error));
        setColour(status_, warningText(*this));
    } else if (const auto& saved = model_.lastSavedRecording()) {
        // Keeps what follows the last slash: in "logs/a.txt" it is at 4, so the name starts at 5
        // and is "a.txt". With no slash, npos + 1 wraps to 0 and the whole string is kept.
        const std::string name = saved->substr(saved->find_last_of('/') + 1);
        status_->setText(QString::fromStdString(quorlin::tr(TextKey::probeSaved, name)));
        setColour(status_, Theme::textColour(*this, Theme::secondaryOpacity));
    } else {
        status_->clear();
    }
    // These two hold no copy of the model's data, so asking for a repaint is enough to bring them
    // up to date.
    pad_->update();
    chips_->update();
}

} // namespace quorlin
