#!/usr/bin/env bash
# The windows' own tests that need a real X server and window manager (tests/x_window_test.cpp):
# minimised during a blocking sound, the focus given to another program, the pause keys and the
# gamepad on minimised or paused windows, M muting the real player on SDL's disk driver, the
# credits box painted a band at a time against the box Qt paints whole.
# Usage: real_pause_test.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/x-lib.sh"
x_test "$@"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
# The sound test plays the build's own gobixone/ and chooses the disk driver itself.
cd "$build"
"$build/x_window_tests"
