// Who draws the windows' frames on Wayland, decided before Qt starts. Qt 6.4's
// Wayland client (Debian 12) starts OpenGL at the first window (EGL and a Mesa
// driver with LLVM: about 50 MB resident, and seconds on a busy machine) only
// to learn whether it could draw window frames itself, although every window
// of the program draws in software, and where the compositor draws the frames
// the answer is never used.
#pragma once

#include <string>

namespace quorlin {

namespace WaylandFrames {

// Where the compositor draws the frame of a window with this app id (asked
// for with an unmapped window, which nobody sees), tells Qt to leave frames
// to it. Elsewhere (GNOME, or a compositor that gives frames back to the
// clients, or a connection handed over in WAYLAND_SOCKET, which is Qt's
// alone) nothing changes, and Qt draws them. Call before QApplication.
void leaveToCompositor(const std::string& appID);

// The programs the user starts get the environment the program was started
// with: once Qt has read the setting, at the first window shown, it goes.
void forgetOnceRead();

} // namespace WaylandFrames

} // namespace quorlin
