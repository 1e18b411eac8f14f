// A bound on the whole start of the windows. Qt waits without a limit for the display server at
// many points of its start (the connection's setup, each reply it asks for, an authority file
// that never ends), and the probes before it only cover what they can try themselves: a server
// that answered them may still go silent on Qt's own connection. If the title window is not on
// the screen within the bound, the program says so in one line and ends with status 1.
#pragma once

#include <chrono>

class QWidget;

namespace gobix {

inline constexpr std::chrono::seconds kLongestStart{10};

// Starts the clock; from here on, only the title window's showing stops it.
void arm_start_watchdog(std::chrono::seconds limit = kLongestStart);

// Stops the clock once `window` (shown) is on the screen.
void disarm_start_watchdog_when_shown(QWidget& window);

}  // namespace gobix
