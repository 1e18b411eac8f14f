/*
 * Rewrites a few environment variables of this process, which libraries started later read for
 * themselves. The runtime folder is settled first because the session bus address may be built
 * from it. Addresses already set are filtered, and one that ends up empty is replaced by an
 * address that cannot connect.
 */
#include "shell/session_environment.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/bus_address.h"

namespace gobix {
namespace {

// An address of a transport libdbus does not know: connecting fails at once, and nothing runs.
constexpr const char* kNoBus = "disabled:";

// An empty variable counts as unset, so callers replace it or pass over it alike.
std::optional<std::string> variable(const char* name) {
    const char* value = ::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

bool owned_by_us(const struct stat& info) {
    return info.st_uid == ::geteuid();
}

std::optional<std::string> login_runtime_directory() {
    const std::string dir = "/run/user/" + std::to_string(::geteuid());
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a folder is refused; so is any mode but
    // 0700, such as 0750.
    if (::lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && owned_by_us(info) &&
        (info.st_mode & 0777) == 0700) {
        return dir;
    }
    return std::nullopt;
}

bool is_our_socket(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && owned_by_us(info);
}

// A value in a bus address: bytes other than these are written as %XX.
std::string address_value(std::string_view text) {
    constexpr std::string_view kPlain =
        "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_/\\.*";
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        if (kPlain.find(c) != std::string_view::npos) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            // Unsigned first, since a negative char would index outside the table. A space, 0x20,
            // gives 2 and 0: "%20".
            out += {'%', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return out;
}

void keep_only_safe_entries(const char* name) {
    if (const auto addresses = variable(name)) {
        // With no entry left the variable is still set, because unsetting it would send libdbus to
        // its own default.
        const std::string kept = without_launchers(*addresses);
        ::setenv(name, kept.empty() ? kNoBus : kept.c_str(), 1);
    }
}

std::string session_bus_address() {
    if (const auto runtime = variable("XDG_RUNTIME_DIR")) {
        const std::string socket = *runtime + "/bus";
        if (is_our_socket(socket)) {
            return "unix:path=" + address_value(socket);
        }
    }
    return kNoBus;
}

}  // namespace

void settle_session_environment() {
    // Must come before the bus address below, which looks for its socket in this folder.
    if (!variable("XDG_RUNTIME_DIR")) {
        if (const auto dir = login_runtime_directory()) {
            ::setenv("XDG_RUNTIME_DIR", dir->c_str(), 1);
        }
    }
    if (variable("DBUS_SESSION_BUS_ADDRESS")) {
        keep_only_safe_entries("DBUS_SESSION_BUS_ADDRESS");
    } else {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", session_bus_address().c_str(), 1);
    }
    keep_only_safe_entries("DBUS_SYSTEM_BUS_ADDRESS");
    keep_only_safe_entries("DBUS_STARTER_ADDRESS");
}

}  // namespace gobix
