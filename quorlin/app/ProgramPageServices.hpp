// The settings window's pages over the running program.
#pragma once

#include <functional>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "quorlin/views/settings/pages/PageServices.hpp"

namespace quorlin {

class Engine;

// The running program's services: the engine, the login item, the shared
// updater, the clipboard and the file manager. The actions are the shell's.
PageServices programPageServices(Engine& engine, std::function<void()> openTouchCheck,
    std::function<void()> openOnboarding, std::function<void(ContactLink::Kind)> contact);

} // namespace quorlin
