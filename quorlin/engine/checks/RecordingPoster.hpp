// The event poster of the checks: it posts nothing, hands every event it is
// given to a recorder, and may post while the check says so, so a real key
// sender runs its whole road up to the keyboard the system would see.
#pragma once

#include <functional>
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
    void prepare() override { }
    // Any event can be made: no layout is asked, so a check reads the events
    // of its shortcut whatever keyboard the machine has.
    bool canMake(const PostedKey&) override { return true; }
    bool post(const PostedKey& event) override
    {
        record(event);
        return true;
    }

    // Both may be replaced while the poster is in use.
    std::function<void(const PostedKey&)> record;
    std::function<bool()> allowed;
};

} // namespace quorlin
