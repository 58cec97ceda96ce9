// One sensitivity knob as a slider track that is at once a live meter: while
// the user tries the gesture, a bar grows along the track, the zone in which
// the gesture fires is shaded, and a line says how far it got and why it did
// or did not fire. The meter counts itself among the engine's open meters
// while it is shown, so the engine keeps its reading fresh.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "quorlin/settings/Binding.hpp"
#include "quorlin/views/settings/cards/MeterLogic.hpp"

class QLabel;
class QToolButton;
class QVariantAnimation;

namespace quorlin {

// What a meter reads of the engine and tells it. The program implements it
// over the running engine; once the engine is gone it reads nothing and
// tells no one.
class MeterEngine {
public:
    virtual ~MeterEngine() = default;
    virtual MotionReading reading() const = 0;
    virtual std::optional<Engine::FiredInContact> lastFired() const = 0;
    // The meter is shown, or gone.
    virtual void shown() = 0;
    virtual void gone() = 0;
    // Calls `changed` at every change of the engine's state while `context` lives.
    virtual void follow(QObject* context, std::function<void()> changed) = 0;
};

// The track: press or drag anywhere to set the value; an adjustable value
// for accessibility tools.
class MeterTrack : public QWidget {
    Q_OBJECT

public:
    static constexpr int trackHeight = 26;

    MeterTrack(Knob knob, Binding<double> value, QWidget* parent = nullptr);

    void setReading(std::optional<double> reading, bool fired);
    const Knob& knob() const { return knob_; }
    double value() const { return value_.get(); }
    void setValue(double value);
    // One step up or down.
    void adjust(bool up);
    // The bar's length now, mid-animation included.
    double barLength() const;

    QSize sizeHint() const override;

signals:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dragTo(double x);

    Knob knob_;
    Binding<double> value_;
    std::optional<double> reading_;
    bool fired_ = false;
    double shownBar_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

class ThresholdMeter : public QWidget {
    Q_OBJECT

public:
    // The bar follows a new reading this fast, easing out.
    static constexpr int barAnimationMS = 80;

    ThresholdMeter(std::unique_ptr<MeterEngine> engine, Knob knob, Binding<double> value,
        std::optional<Gesture> gesture, std::optional<double> shapeScore = std::nullopt,
        std::optional<bool> shapeMatched = std::nullopt, QWidget* parent = nullptr);
    ~ThresholdMeter() override;

    Meter::Inputs inputs() const;
    MeterTrack* track() const { return track_; }
    // Draws the status, the bar and the reset button from the engine and the value.
    void refresh();

private:
    std::unique_ptr<MeterEngine> engine_;
    Knob knob_;
    Binding<double> value_;
    std::optional<Gesture> gesture_;
    std::optional<double> shapeScore_;
    std::optional<bool> shapeMatched_;
    std::int64_t since_ = INT64_MAX;
    bool counted_ = false;
    MeterTrack* track_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* effect_ = nullptr;
    QToolButton* reset_ = nullptr;
};

} // namespace quorlin
