// The few environment variables that decide whether Qt or SDL would start a program or create a
// folder on the game's behalf, settled before either library starts.
//
// Qt's accessibility bridge and SDL's audio start-up both ask libdbus for the session bus. When
// DBUS_SESSION_BUS_ADDRESS is unset and no bus listens at $XDG_RUNTIME_DIR/bus, libdbus runs
// "dbus-launch" to start one, and where /usr/bin/dbus-launch is missing it searches PATH for it:
// with PATH ending in ':' that runs ./dbus-launch from the current directory. And when
// XDG_RUNTIME_DIR is unset, Qt creates $TMPDIR/runtime-$USER at start-up to look for a file in it.
#pragma once

namespace gobix {

// - XDG_RUNTIME_DIR, when unset, becomes the user's runtime folder that the login manager made
//   (/run/user/UID, owned by the user, mode 0700), if there is one.
// - The session bus: a set DBUS_SESSION_BUS_ADDRESS is kept, without any entry that would run a
//   program (the autolaunch: and unixexec: transports); an unset one becomes the bus listening
//   at $XDG_RUNTIME_DIR/bus when that is the user's socket, and otherwise "disabled:", which
//   libdbus cannot connect to and never launches. DBUS_SYSTEM_BUS_ADDRESS and
//   DBUS_STARTER_ADDRESS, when set, lose their program-running entries too.
void settle_session_environment();

}  // namespace gobix
