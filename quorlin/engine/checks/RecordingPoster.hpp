// The event poster of the checks: it posts nothing, hands every event it is
// given to a recorder, and may post while the check says so, so a real key
// sender runs its whole road up to the keyboard the system would see.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "quorlin/platform/EventPoster.hpp"

namespace quorlin {

class RecordingPoster final : public EventPoster {
public:
    RecordingPoster(std::function<void(const PostedKey&)> record, std::function<bool()> allowed)
        : record(std::move(record))
        , allowed(std::move(allowed))
    {
    }

    bool mayPost() override { return allowed(); }
    void prepare() override { ++prepared; }
    void sessionResigned() override { ++resigned; }
    // Any event can be made unless the check says otherwise: no layout is
    // asked, so a check reads the events of its shortcut whatever keyboard
    // the machine has.
    bool canMake(const PostedKey& event) override { return makes(event); }
    bool post(const PostedKey& event) override
    {
        record(event);
        return true;
    }
    // While `adopting`, keys would wait for a keyboard the display server
    // has yet to take; adopt() ends that and calls back who waited.
    std::optional<std::function<void()>> whenAdopted(std::function<void()> then) override
    {
        if (!adopting)
            return std::nullopt;
        waiting = std::move(then);
        return [this] { waiting = nullptr; };
    }
    void adopt()
    {
        adopting = false;
        if (const std::function<void()> then = std::exchange(waiting, nullptr))
            then();
    }

    // How often the keyboard was asked to be made ahead of the keys.
    int prepared = 0;
    int resigned = 0;
    bool adopting = false;
    std::function<void()> waiting;
    // These may be replaced while the poster is in use.
    std::function<void(const PostedKey&)> record;
    std::function<bool()> allowed;
    std::function<bool(const PostedKey&)> makes = [](const PostedKey&) { return true; };
};

} // namespace quorlin
