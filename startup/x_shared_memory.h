// How Qt's X backend is to hand the windows' painted frames to the X server. Over the connection
// a frame wakes nobody, but a frame larger than the server's largest request goes in pieces
// through a buffer of that size which Qt then keeps for each window (16.8 MB each). In shared
// memory Qt keeps no such buffer, but wakes twice for every frame to learn that the server has
// read it.
#pragma once

#include <cstdint>

#include "startup/display_probe.h"

namespace gobix {

// The most pixel bytes one request takes: an X server's largest request unless it was started
// with another (4,194,303 four-byte words), less the 24 bytes of the request's head.
inline constexpr std::uint64_t kLargestFramePiece = 4194303ull * 4 - 24;

// Whether a window the size of the screen (full screen; maximized it is hardly smaller) would
// send its frames in pieces, 4 bytes a pixel: then shared memory is the cheaper way. The X screen
// spans every monitor, so on several monitors this may choose shared memory for windows that
// would still have gone whole.
constexpr bool frames_in_shared_memory(ScreenSize screen) {
    const auto frame = std::uint64_t{4} * static_cast<std::uint64_t>(screen.width) *
                       static_cast<std::uint64_t>(screen.height);
    return frame > kLargestFramePiece;
}

}  // namespace gobix
