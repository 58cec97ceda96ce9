/*
 * Passes button and pressure events through the filter and starts or stops the button watch to
 * match what the filter needs. Starting happens at once, update() defers the stop, and reset()
 * stops directly.
 */
#include "quorlin/engine/ClickWatch.hpp"

#include <utility>

namespace quorlin {

ClickWatch::ClickWatch(Watch watch, Defer defer)
    : watch_(std::move(watch))
    , defer_(std::move(defer))
{
}

bool ClickWatch::button(ClickFilter::Phase phase, std::int64_t number, bool fromTrackpad)
{
    const bool dropped = filter_.button(phase, number, fromTrackpad);
    if (phase == ClickFilter::Phase::up)
        update();
    return dropped;
}

bool ClickWatch::pressure(int stage)
{
    return filter_.pressure(stage);
}

void ClickWatch::mayHaveMissed()
{
    filter_.mayHaveMissed();
    update();
}

void ClickWatch::expire(double now)
{
    filter_.expire(now);
    update();
}

void ClickWatch::holdBack()
{
    filter_.switchOn();
    if (!watching_) {
        watching_ = watch_(true);
        // If the watch does not start, the filter must not stay switched on without it.
        if (!watching_)
            filter_.reset();
    }
}

void ClickWatch::stopHoldingBack(double now)
{
    filter_.switchOff(now);
    update();
}

void ClickWatch::reset()
{
    filter_.reset();
    drop();
}

void ClickWatch::update()
{
    if (filter_.needsButtonEvents()) {
        if (!watching_)
            watching_ = watch_(true);
        return;
    }
    if (!watching_)
        return;
    // Before the deferred block runs, the need may return or the watch may already be dropped, so
    // both are checked again.
    defer_([self = lifeline_.guard()] {
        if (self && self->watching_ && !self->filter_.needsButtonEvents())
            self->drop();
    });
}

void ClickWatch::drop()
{
    if (watching_) {
        // Cleared before the call, so code reached from it already sees the watch as stopped.
        watching_ = false;
        watch_(false);
    }
}

} // namespace quorlin
