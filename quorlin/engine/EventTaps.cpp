#include "quorlin/engine/EventTaps.hpp"

namespace quorlin {

TouchTap::TouchTap(TouchInput& input)
    : input_(input)
{
    input_.onEvent = [this](const TouchInput::Event& event) {
        if (kind_ && onInput)
            onInput(event);
    };
}

// The device layer may outlive the tap; it must not call into a gone one.
TouchTap::~TouchTap()
{
    input_.onEvent = nullptr;
}

bool TouchTap::canCreate(Kind kind)
{
    if (kind == Kind::filtering)
        return false;
    return input_.probe().readable > 0;
}

bool TouchTap::start(Kind kind)
{
    if (kind == Kind::filtering)
        return false;
    // The pads' "added" events arrive while opening; the tap counts as
    // running from here so they are heard.
    const std::optional<Kind> before = kind_;
    kind_ = kind;
    if (!input_.open() && !before) {
        input_.close();
        kind_.reset();
        return false;
    }
    return true;
}

void TouchTap::stop()
{
    input_.close();
    kind_.reset();
}

bool TouchTap::reenable()
{
    return kind_ && input_.open();
}

std::optional<ClickTap::Place> ClickTap::start()
{
    stop();
    return std::nullopt;
}

void ClickTap::stop()
{
    place_.reset();
}

} // namespace quorlin
