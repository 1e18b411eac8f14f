// gobix: the public command. It changes to the folder that holds the sound folder gobixone/ and
// starts the program there, because the game asks its current directory for its sounds.
//
// It reads nothing of its caller: no argument, no environment variable, not the directory it is
// started from. The installed tree is found from this command's own file (/proc/self/exe), so
// the same files work under /usr, /usr/local, ~/.local or an unpacked package.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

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

}  // namespace

int main() {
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
