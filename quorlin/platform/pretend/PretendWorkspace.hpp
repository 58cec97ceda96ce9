// A front application set by hand, for the checks.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "quorlin/platform/Workspace.hpp"

namespace quorlin {

class PretendWorkspace final : public Workspace {
public:
    FrontApp frontApp() const override { return front; }
    std::optional<Gap> gap() const override { return missing; }
    std::string sourceLine() const override { return "the application in front is set by hand"; }
    // Brings another application to the front, with its notice.
    void activate(FrontApp app)
    {
        const bool changed = app != front;
        front = std::move(app);
        if (changed)
            Q_EMIT frontAppChanged();
    }

    FrontApp front;
    std::optional<Gap> missing;
};

} // namespace quorlin
