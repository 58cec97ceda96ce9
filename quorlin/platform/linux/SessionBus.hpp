// The session bus, asked for only where there is one. Without an address
// (DBUS_SESSION_BUS_ADDRESS unset) and without the user's bus socket,
// QtDBus and GIO alike "autolaunch": they start dbus-launch and wait for it,
// seconds before the first window, for a bus that then serves nothing of the
// desktop's. The program's facilities that speak over the bus report it
// missing instead.
#pragma once

#include <QDBusConnection>

namespace quorlin::SessionBus {

// Whether a session bus can be reached without starting one: its address
// is in DBUS_SESSION_BUS_ADDRESS, or $XDG_RUNTIME_DIR/bus is a socket.
bool known();

// QDBusConnection::sessionBus() where the bus is known; else a connection
// that is not connected, made without asking anyone.
QDBusConnection qt();

// Where no bus is known, keeps the libraries of this process from starting
// one (Qt's tray and GSettings' watch ask for the bus by themselves): the
// address they read names no transport, so they fail at once. Called before
// anything asks for the bus.
void keepFromStarting();
// Whether keepFromStarting put its stand-in address in place: the programs
// this one starts go without it, each finding its bus for itself.
bool keptFromStarting();

} // namespace quorlin::SessionBus
