// Bringing one of the program's windows to the user, un-minimised and in
// front, wherever the session runs. On Wayland a client may not raise its own
// window without an activation token: the launcher hands one to each start
// ($XDG_ACTIVATION_TOKEN, or $DESKTOP_STARTUP_ID from launchers that only
// know startup notification), and a later start passes its own to the
// running one, which activates with it (xdg_activation_v1).
#pragma once

#include <string>

class QWidget;

namespace quorlin::WindowActivation {

// The token the launcher gave this process, empty when there is none.
std::string launcherToken();

// On Wayland, takes the launcher's token out of the environment for the
// first window brought forward, so that the programs this one starts do not
// inherit a token that is not theirs. Called once the application object is
// made (on X11 Qt has taken its startup id by then).
void keepLaunchToken();

// Who asks for a window: the program itself (a menu, a button), or another
// start of it, which the user ran from somewhere else.
enum class Asker { program, anotherStart };

// Shows the top-level window in front, un-minimised: activated with the
// token when there is one (else the launch token, once).
void bringForward(QWidget& window, const std::string& token = {}, Asker asker = Asker::program);

} // namespace quorlin::WindowActivation
