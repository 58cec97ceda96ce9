// The gestures fired lately, newest first, and the latest one whether the
// history keeps it or not. The engine records each gesture's outcome here and
// rewrites it when a running action or a held key ends later.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QObject>

#include "quorlin/engine/GestureOutcome.hpp"

namespace quorlin {

class EngineHistory final : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t length = 20;

    // The record becomes the latest; `inHistory` also puts it first in the
    // list, which keeps `length` records at most.
    void record(const FiredGesture& fired, bool inHistory);
    // Gives the record with this id a new outcome, in the list and as the
    // latest; an id no longer kept changes nothing.
    void rewrite(const UUID& entry, const GestureOutcome& outcome);
    const FiredGesture* find(const UUID& entry) const;
    // Every record replaced, newest first; the first is the latest.
    void replace(std::vector<FiredGesture> records);

    const std::vector<FiredGesture>& recent() const { return recent_; }
    const std::optional<FiredGesture>& latest() const { return latest_; }

signals:
    // After every change, for the views.
    void changed();

private:
    std::vector<FiredGesture> recent_;
    std::optional<FiredGesture> latest_;
};

} // namespace quorlin
