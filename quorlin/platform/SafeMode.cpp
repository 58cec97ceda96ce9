/*
 * Keeps the switch in one atomic flag, readable from any thread.
 */
#include "quorlin/platform/SafeMode.hpp"

#include <atomic>

namespace quorlin::SafeMode {

namespace {

std::atomic<bool> on { false };

} // namespace

void enable()
{
    on.store(true);
}

bool isOn()
{
    return on.load();
}

} // namespace quorlin::SafeMode
