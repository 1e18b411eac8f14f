// gobix: the public command. It changes to the folder that holds the sound folder gobixone/ and
// starts the program there, because the game asks its current directory for its sounds.
//
// It answers --help and --version itself, without starting the game, and refuses any other
// argument; the game itself is given none. It reads no environment variable and not the
// directory it is started from. The installed tree is found from this command's own file
// (/proc/self/exe), so the same files work under /usr, /usr/local, ~/.local or an unpacked
// package.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "frontend/key_list.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kHelpHead =
    "Usage: gobix [--help | --version]\n"
    "\n"
    "GOBIX, a small single-player maze game with its texts in French. The title window's\n"
    "\"GO !\" opens the maze: steer the yellow gobix, eat the dots and the bonus, and keep\n"
    "away from the three skulls. \"KC\" shows the credits box.\n"
    "\n"
    "Keys:\n";

constexpr const char* kHelpTail =
    "\n"
    "Gamepad: the D-pad or the left stick for the arrows, the south button (A) for Space\n"
    "or \"GO !\", Start for the credits box.\n"
    "\n"
    "Zoom: both windows open maximized and show the game as large as the screen allows,\n"
    "every picture enlarged with its pixels kept crisp.\n"
    "\n"
    "Options:\n"
    "  --help     show this and end\n"
    "  --version  show the version and end\n";

void print_help() {
    std::fputs(kHelpHead, stdout);
    for (const gobix::frontend::KeyHelp& key : gobix::frontend::kDesktopKeys) {
        std::printf("  %-9.*s  %.*s\n", static_cast<int>(key.keys.size()), key.keys.data(),
                    static_cast<int>(key.effect.size()), key.effect.data());
    }
    std::fputs(kHelpTail, stdout);
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "gobix: %s\n", message.c_str());
    std::_Exit(1);
}

std::string system_error() {
    return std::strerror(errno);
}

// The installation prefix: the folder above GOBIX_COMMAND_DIR, which holds this command.
std::string installation_prefix() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    if (static_cast<size_t>(length) == sizeof self) {
        errno = ENAMETOOLONG;
    }
    if (length <= 0 || static_cast<size_t>(length) == sizeof self) {
        fail("cannot read /proc/self/exe: " + system_error());
    }
    const std::string command(self, static_cast<size_t>(length));
    const std::string tail = "/" GOBIX_COMMAND_DIR "/";
    const size_t slash = command.rfind('/');
    if (slash == std::string::npos || slash + 1 < tail.size() ||
        command.compare(slash + 1 - tail.size(), tail.size(), tail) != 0) {
        fail(command + " is not in a folder named " GOBIX_COMMAND_DIR);
    }
    return command.substr(0, slash + 1 - tail.size());
}

// The command's own options: --help and --version are answered and anything else is refused,
// and the command ends there. With no argument it returns, and the game starts.
void answer_options(int argc, char* argv[]) {
    if (argc <= 1) {
        return;
    }
    const std::string_view option = argv[1];
    if (argc == 2 && option == "--help") {
        print_help();
    } else if (argc == 2 && option == "--version") {
        std::puts("gobix " GOBIX_VERSION);
    } else {
        // The argument is not repeated: it may hold anything, control characters included.
        std::fputs("gobix: the only options are --help and --version\n", stderr);
        std::exit(kUsageError);
    }
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    answer_options(argc, argv);
    const std::string prefix = installation_prefix();
    const std::string data = prefix + "/" GOBIX_DATA_DIR;
    if (chdir(data.c_str()) != 0) {
        fail("cannot enter " + data + ": " + system_error());
    }
    const std::string program = prefix + "/" GOBIX_PROGRAM;
    char name[] = "gobix";
    char* const arguments[] = {name, nullptr};
    execv(program.c_str(), arguments);
    fail("cannot start " + program + ": " + system_error());
}
