// Whether a D-Bus bus answers, found out with a time limit before any library connects to it.
#pragma once

#include <chrono>

#include "startup/session_environment.h"

namespace gobix {

enum class BusAnswer {
    unreachable,  // nothing listens there, or the address is not one the probe can reach
    silent,       // it took the connection but did not greet and answer Hello by the deadline
    answered,
};

// Connects to a unix: address (path= or abstract=), authenticates as libdbus does (EXTERNAL,
// the effective user id) and sends the Hello every client must send first; the bus answered
// when a reply to it arrives before `deadline`.
BusAnswer probe_bus(const BusAddress& address, std::chrono::steady_clock::time_point deadline);

}  // namespace gobix
