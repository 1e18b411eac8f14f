// Reading a D-Bus address list as libdbus reads it, to keep a program-running transport out.
#pragma once

#include <string>
#include <string_view>

namespace gobix {

// The entries of an address list (separated by ';') whose transport runs no program: every
// entry but the empty ones and those of the autolaunch: and unixexec: transports, in order.
std::string without_launchers(std::string_view addresses);

}  // namespace gobix
