// The notice of one history record: the one notice builder fed with what the
// record's outcome says. The engine's feedback step and the checks use it.
#pragma once

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/Notice.hpp"

#include <string>

namespace quorlin {

Notice makeNotice(const Engine::Fired& fired, const std::string& note, const std::string& gestureName, bool trying);

} // namespace quorlin
