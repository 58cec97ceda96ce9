// The settings window's pages over the running program.
#pragma once

#include <functional>
#include <memory>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/views/settings/pages/PageServices.hpp"

namespace quorlin {

class Engine;

// The running program's services: the engine, the login item, the shared
// updater, and the desktop's clipboard and file manager. The actions are the
// shell's.
std::unique_ptr<PageServices> programPageServices(Engine& engine, DesktopServices desktop,
    std::function<void()> openTouchCheck, std::function<void()> openOnboarding,
    std::function<void(ContactLink::Kind)> contact);

} // namespace quorlin
