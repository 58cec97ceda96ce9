#include "quorlin/engine/EngineSeams.hpp"

#include <utility>

#include "QuorlinCore/Foundation/Overloaded.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------
// Notices

} // namespace quorlin
