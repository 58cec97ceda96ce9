/*
 * Shows a setting as a track with a draggable thumb and, on the same track, a bar for the live
 * reading. Mouse, keys, accessibility and the reset button all end in MeterTrack::setValue, which
 * writes the binding and signals; ThresholdMeter answers that signal, and each notice from its
 * engine, with refresh. That gathers one set of inputs, rewords the labels and passes the reading
 * back to the track. Except for the shape kind, a meter calls shown on its engine when built and
 * gone when destroyed.
 */
#include "quorlin/views/settings/cards/ThresholdMeter.hpp"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The track as one adjustable element: its title is the name, the setting in
// words the value; increment and decrement move it by one step.
class TrackAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TrackAccessible(MeterTrack* track)
        : QAccessibleWidget(track, QAccessible::Slider)
    {
    }

    MeterTrack* track() const { return static_cast<MeterTrack*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return q(title(track()->knob().kind));
        if (kind == QAccessible::Value)
            return q(effectText(track()->knob().kind, track()->value()));
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }

    QVariant currentValue() const override { return track()->value(); }
    void setCurrentValue(const QVariant& value) override
    {
        // The value comes from outside and may lie between two steps; setValue stores what it is
        // given, so it is snapped first.
        track()->setValue(Meter::snapped(track()->knob(), value.toDouble()));
    }
    QVariant maximumValue() const override { return track()->knob().range.highest; }
    QVariant minimumValue() const override { return track()->knob().range.lowest; }
    QVariant minimumStepSize() const override { return track()->knob().step; }

    QStringList actionNames() const override { return { increaseAction(), decreaseAction() }; }
    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            track()->adjust(true);
        else if (name == decreaseAction())
            track()->adjust(false);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Qt may ask this about the class of any object; a null answer leaves the others to their usual
// interfaces. The string must match the class's qualified name, or the track loses its slider role
// and its value.
QAccessibleInterface* trackAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("quorlin::MeterTrack") && object && object->isWidgetType())
        return new TrackAccessible(static_cast<MeterTrack*>(object));
    return nullptr;
}

// Scales the alpha the colour already has: 0.5 with 0.2 gives 0.1.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

const QColor green(52, 199, 89);

} // namespace

// ---------------------------------------------------------------------------
// MeterTrack

MeterTrack::MeterTrack(Knob knob, Binding<double> value, QWidget* parent)
    : QWidget(parent)
    , knob_(std::move(knob))
    , value_(std::move(value))
{
    static const bool factory = [] {
        QAccessible::installFactory(trackAccessible);
        return true;
    }();
    (void)factory;
    // The 8 extra pixels leave 4 above and 4 below the track, where the thumb stands out.
    setFixedHeight(trackHeight + 8);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(ThresholdMeter::barAnimationMS);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& now) {
        shownBar_ = now.toDouble();
        update();
    });
}

QSize MeterTrack::sizeHint() const
{
    return QSize(200, trackHeight + 8);
}

void MeterTrack::setReading(std::optional<double> reading, bool fired)
{
    const bool changed = reading != reading_ || fired != fired_;
    reading_ = reading;
    fired_ = fired;
    if (!reading) {
        // Without the stop a running animation would go on and bring the bar back.
        animation_->stop();
        shownBar_ = 0;
    } else {
        // At a width of 1 the position is a share of the track, so the bar stays right when the
        // track is resized. A new target starts from the length now shown: a bar on its way from
        // 0.2 to 0.8 that has reached 0.5 turns back from 0.5 when the next reading asks for 0.3.
        const double target = Meter::position(knob_, *reading, 1.0);
        if (std::abs(target - shownBar_) > 1e-9) {
            animation_->stop();
            animation_->setStartValue(shownBar_);
            animation_->setEndValue(target);
            animation_->start();
        }
    }
    // A change of fired alone recolours the bar without moving it, so no animation would repaint
    // it.
    if (changed)
        update();
}

double MeterTrack::barLength() const
{
    // A small reading stays visible: on a track 200 wide, 0.25 gives 50, but 0.01 gives 4 rather
    // than 2.
    return std::max(4.0, shownBar_ * width());
}

// Stores the value as it comes, with no snapping or limiting of its own. An unchanged value ends
// here, so a drag that yields the same setting does not write or signal again. The binding is
// written before the signal because ThresholdMeter reads it back in refresh.
void MeterTrack::setValue(double value)
{
    if (value == value_.get())
        return;
    value_.set(value);
    update();
    emit valueChanged();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
}

void MeterTrack::adjust(bool up)
{
    setValue(Meter::adjusted(knob_, value_.get(), up));
}

void MeterTrack::dragTo(double x)
{
    setValue(Meter::valueAt(knob_, x, width()));
}

void MeterTrack::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragTo(event->position().x());
}

void MeterTrack::mouseMoveEvent(QMouseEvent* event)
{
    // In a move event button() is always NoButton; the buttons held down are in buttons().
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position().x());
}

void MeterTrack::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        adjust(true);
        return;
    case Qt::Key_Left:
    case Qt::Key_Down:
        adjust(false);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MeterTrack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const QRectF track(0, 4, w, trackHeight);
    const QColor primary = Theme::textColour(*this);
    QPainterPath shape;
    shape.addRoundedRect(track, 6, 6);
    // The clip rounds off the corners of the fills and the bar. It is lifted before the outline
    // and the thumb, which reaches 4 pixels beyond the track above and below and would be cut.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(track, withAlpha(primary, 0.07));
    const double x = Meter::position(knob_, value_.get(), w);
    // The zone is the side of the setting on which the knob reacts: on a track 200 wide with x at
    // 50, it runs from 50 to 200 when the knob reacts above, else from 0 to 50.
    const QRectF zone
        = knob_.reactsAbove ? QRectF(x, track.top(), w - x, track.height()) : QRectF(0, track.top(), x, track.height());
    painter.fillRect(zone, withAlpha(green, 0.2));
    if (reading_) {
        const double barHeight = track.height() * 0.4;
        const QRectF bar(0, track.center().y() - barHeight / 2, barLength(), barHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fired_ ? green : Theme::accentText.in(*this));
        painter.drawRoundedRect(bar, 3, 3);
    }
    painter.restore();
    painter.setPen(QPen(withAlpha(primary, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    // The thumb, 8 points wide and 8 taller than the track, centred on the setting.
    const QRectF thumb(x - 4, track.top() - 4, 8, track.height() + 8);
    painter.setPen(Qt::NoPen);
    // The shadow is drawn first and one pixel lower, so that only its lower edge shows under the
    // thumb.
    painter.setBrush(QColor(0, 0, 0, 38));
    painter.drawRoundedRect(thumb.translated(0, 1), 3, 3);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(thumb, 3, 3);
    painter.setPen(QPen(withAlpha(primary, 0.45), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// ---------------------------------------------------------------------------
// ThresholdMeter

ThresholdMeter::ThresholdMeter(std::unique_ptr<MeterEngine> engine, Knob knob, Binding<double> value,
    std::optional<Gesture> gesture, std::optional<double> shapeScore, std::optional<bool> shapeMatched, QWidget* parent)
    : QWidget(parent)
    , engine_(std::move(engine))
    , knob_(std::move(knob))
    , value_(std::move(value))
    , gesture_(std::move(gesture))
    , shapeScore_(shapeScore)
    , shapeMatched_(shapeMatched)
{
    // The shape meter reads only what its page gives it.
    if (knob_.kind != Knob::Kind::shape) {
        // counted_ remembers that shown was called, so that the destructor calls gone only then.
        // since_ keeps the contact of this moment and goes unchanged into each later set of
        // inputs.
        engine_->shown();
        counted_ = true;
        since_ = engine_->reading().contact;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* name = new QLabel(q(title(knob_.kind)));
    name->setFont(Theme::bodyFont());
    header->addWidget(name);
    header->addStretch(1);
    reset_ = new QToolButton;
    reset_->setObjectName(QStringLiteral("meterReset"));
    reset_->setAutoRaise(true);
    reset_->setIcon(Theme::symbolIcon("arrow.uturn.backward"));
    reset_->setToolTip(q(quorlin::tr(TextKey::meterResetHelp, valueText(knob_.kind, knob_.defaultValue))));
    connect(reset_, &QToolButton::clicked, this, [this] { track_->setValue(knob_.defaultValue); });
    header->addWidget(reset_);
    column->addLayout(header);
    track_ = new MeterTrack(knob_, value_);
    column->addWidget(track_);
    status_ = new QLabel;
    status_->setFont(Theme::calloutFont());
    status_->setWordWrap(true);
    column->addWidget(status_);
    effect_ = new QLabel;
    QFont caption = Theme::calloutFont();
    caption.setPixelSize(11);
    effect_->setFont(caption);
    effect_->setWordWrap(true);
    column->addWidget(effect_);

    connect(track_, &MeterTrack::valueChanged, this, [this] { refresh(); });
    engine_->follow(this, [this] { refresh(); });
    // refresh uses the labels, the button and the track, so it and its triggers come after they
    // are built. It hands the track its reading through setReading, which does not emit
    // valueChanged, so the two do not call each other without end.
    refresh();
}

ThresholdMeter::~ThresholdMeter()
{
    // The destructor's body runs before the members are destroyed, so engine_ still exists for
    // this call.
    if (counted_)
        engine_->gone();
}

Meter::Inputs ThresholdMeter::inputs() const
{
    Meter::Inputs inputs;
    inputs.knob = knob_;
    inputs.value = value_.get();
    inputs.gesture = gesture_;
    inputs.shapeScore = shapeScore_;
    inputs.shapeMatched = shapeMatched_;
    inputs.since = since_;
    inputs.reading = engine_->reading();
    inputs.lastFired = engine_->lastFired();
    return inputs;
}

void ThresholdMeter::refresh()
{
    // One snapshot feeds the words, the button and the bar, so they agree with each other even if
    // the engine's reading moves on.
    const Meter::Inputs now = inputs();
    const Meter::Status status = Meter::status(now);
    QColor tone = Theme::textColour(*this, Theme::secondaryOpacity);
    if (status.tone == Meter::Status::Tone::orange)
        tone = Theme::warning.in(*this);
    else if (status.tone == Meter::Status::Tone::green)
        tone = green;
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText, tone);
    status_->setPalette(palette);
    status_->setText(q(status.text));
    effect_->setText(q(effectText(knob_.kind, now.value)));
    QPalette secondary = effect_->palette();
    secondary.setColor(QPalette::WindowText, Theme::textColour(*this, Theme::secondaryOpacity));
    effect_->setPalette(secondary);
    reset_->setVisible(Meter::showsReset(knob_, now.value));
    track_->setReading(Meter::liveReading(now), Meter::fired(now));
}

} // namespace quorlin
