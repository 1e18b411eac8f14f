// Prints the beep's samples, one number a line: what the desktop hands its mixer on both
// channels, and what the page's test compares the page's own beep with.
#include <cstdio>

#include "frontend/beep.h"

int main() {
    for (const int sample : gobix::frontend::beep_samples()) {
        std::printf("%d\n", sample);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
