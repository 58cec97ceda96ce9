// Coalescing a burst of calls into one run on the next turn of the event
// loop, so a view redraws once after many model changes, from the newest
// state.
#pragma once

#include <QObject>

#include <functional>

namespace quorlin {

// A function that, however often it is called before the event loop turns,
// runs `work` once, queued on `context` (and not at all once `context` is
// gone).
std::function<void()> queuedOnce(QObject* context, std::function<void()> work);

} // namespace quorlin
