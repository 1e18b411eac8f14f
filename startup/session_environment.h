// The few environment variables that decide whether Qt or SDL would start a program, create a
// folder or wait on a bus on the game's behalf, settled before either library starts.
//
// Qt's accessibility bridge and SDL's audio start-up both ask libdbus for the session bus. When
// DBUS_SESSION_BUS_ADDRESS is unset and no bus listens at $XDG_RUNTIME_DIR/bus, libdbus runs
// "dbus-launch" to start one, and where /usr/bin/dbus-launch is missing it searches PATH for it:
// with PATH ending in ':' that runs ./dbus-launch from the current directory. A bus that accepts
// the connection and then never answers holds Qt's start for good: libdbus waits for its
// greeting without a time limit. And Qt, as it starts, looks for its runtime folder: when
// XDG_RUNTIME_DIR is unset or not the user's own folder (a file, a folder others may write to,
// someone else's, a symbolic link) it creates $TMPDIR/runtime-$USER, or the folder the variable
// names when that does not exist.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gobix {

// One entry of a D-Bus address list: "transport:key=value,key=value", each value with the bytes
// outside [-0-9A-Za-z_/\.*] written as %XX.
struct BusAddress {
    std::string transport;
    std::vector<std::pair<std::string, std::string>> values;  // unescaped, in order
    std::string text;                                         // the entry as written

    // The value of `key`, if the entry has it (the first, as libdbus reads it).
    std::optional<std::string> value(std::string_view key) const;
    bool operator==(const BusAddress&) const = default;
};

// The entries of an address list, separated by ';'. An entry without a transport, with a
// key=value pair that lacks its '=' or its key, or with a %XX escape cut short or not
// hexadecimal (libdbus refuses the same) is left out; empty entries are skipped.
std::vector<BusAddress> parse_bus_addresses(std::string_view list);

// The entries of an address list whose transport runs no program (every entry but those of the
// autolaunch: and unixexec: transports and those parse_bus_addresses leaves out), as written,
// joined by ';'.
std::string without_launchers(std::string_view addresses);

// `text` as a value in an address: bytes other than [-0-9A-Za-z_/\.*] as %XX.
std::string escape_bus_value(std::string_view text);

// The folder XDG_RUNTIME_DIR must name for Qt to take it as it is: a directory (not a symbolic
// link to one) that the effective user owns, with mode 0700.
bool is_runtime_folder(const std::string& path);

// What settle_session_environment found.
struct SessionEnvironment {
    // A runtime folder that Qt takes as it is (XDG_RUNTIME_DIR as given, or the login manager's
    // /run/user/UID). Without one, XDG_RUNTIME_DIR and TMPDIR name paths below /dev/null, where
    // Qt's attempt to create one fails and creates nothing.
    bool runtime_folder = false;
    // The session bus entries that connected but did not answer in time, for a line on stderr.
    std::vector<std::string> silent_buses;
};

// The longest start-up waits for a session bus to greet it, all entries together: a local
// bus answers within a millisecond or two.
inline constexpr std::chrono::milliseconds kBusDeadline{500};

// - XDG_RUNTIME_DIR is kept when it names a runtime folder; otherwise it becomes the login
//   manager's /run/user/UID when that is one; otherwise see SessionEnvironment::runtime_folder.
// - The session bus: from a set DBUS_SESSION_BUS_ADDRESS, or else the user's own socket at
//   $XDG_RUNTIME_DIR/bus, the first unix: entry (path= or abstract=) whose bus answers the
//   greeting and a Hello within kBusDeadline is kept, alone (entries left when the time is up
//   are not tried); with none, "disabled:", which
//   libdbus cannot connect to and never launches. Other transports are dropped: autolaunch:
//   and unixexec: run a program, and tcp: waits on the network without a limit.
// - DBUS_SYSTEM_BUS_ADDRESS and DBUS_STARTER_ADDRESS, when set, lose their autolaunch: and
//   unixexec: entries ("disabled:" when nothing is left).
SessionEnvironment settle_session_environment(
    std::chrono::milliseconds bus_deadline = kBusDeadline);

}  // namespace gobix
