/*
 * Settles the environment that D-Bus and Qt code will read later: first a runtime folder, then a
 * session bus address that has answered a probe, then the other two bus variables. The folder
 * comes first because the bus may be looked for inside it. Where nothing usable is found, a value
 * that fails at once is written instead of leaving the variable unset, which would let the
 * libraries search for themselves. All results go through setenv, so this has to run before other
 * threads read the environment.
 */
#include "startup/session_environment.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "startup/bus_probe.h"

namespace gobix {
namespace {

// An address of a transport libdbus does not know: connecting fails at once, and nothing runs.
constexpr const char* kNoBus = "disabled:";
// Below a file nothing can be created: Qt's attempts to make a runtime folder there fail.
constexpr const char* kNoRuntimeFolder = "/dev/null/runtime";
constexpr const char* kNoTemporaryFolder = "/dev/null";

// The bytes escape_bus_value leaves as they are. The separators ':', ';', ',' and '=' and the
// escape sign '%' are not among them, so an escaped value cannot split an address.
constexpr std::string_view kPlain =
    "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_/\\.*";

// Treats an empty variable as unset, and copies the value because a later setenv may invalidate
// the pointer getenv returned.
std::optional<std::string> variable(const char* name) {
    const char* value = ::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A %XX-escaped value, or nothing when an escape is cut short or not hexadecimal.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it, while
        // "%41" has size 3 and passes.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hex_digit(text[i + 1]);
        const int low = hex_digit(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%2f" gives 2 * 16 + 15 = 47, which is '/'. The loop's own ++i steps over the '%', the
        // line below over the two digits.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Splits "unix:path=/a,guid=b" into the transport "unix" and two key and value pairs. Values are
// stored unescaped, while text keeps the entry as written so that it can go back into a variable
// unchanged. One bad pair refuses the whole entry; "unix:" with no pairs is accepted.
std::optional<BusAddress> parsed_entry(std::string_view entry) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    BusAddress address{std::string(entry.substr(0, colon)), {}, std::string(entry)};
    std::string_view pairs = entry.substr(colon + 1);
    while (!pairs.empty()) {
        const std::size_t comma = pairs.find(',');
        const std::string_view pair = pairs.substr(0, comma);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return std::nullopt;
        }
        const auto value = unescaped(pair.substr(equals + 1));
        if (!value) {
            return std::nullopt;
        }
        address.values.emplace_back(std::string(pair.substr(0, equals)), *value);
        // Has to leave here: npos + 1 wraps to 0, and the same pair would be parsed for ever.
        if (comma == std::string_view::npos) {
            break;
        }
        pairs = pairs.substr(comma + 1);
        if (pairs.empty()) {
            return std::nullopt;  // a ',' with nothing after it
        }
    }
    return address;
}

bool owned_by_us(const struct stat& info) {
    return info.st_uid == ::geteuid();
}

// lstat does not follow links, so a link to a socket is refused even when the socket is ours.
bool is_our_socket(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && owned_by_us(info);
}

// Connecting through either of these transports starts a process.
bool runs_a_program(const BusAddress& address) {
    return address.transport == "autolaunch" || address.transport == "unixexec";
}

// An unset or empty variable stays as it is. A list with nothing left becomes kNoBus, because
// libdbus falls back to a default address for the system bus when its variable is unset.
void keep_only_safe_entries(const char* name) {
    if (const auto addresses = variable(name)) {
        const std::string kept = without_launchers(*addresses);
        ::setenv(name, kept.empty() ? kNoBus : kept.c_str(), 1);
    }
}

// Tries the folder given, then the login folder for the effective user, and writes the variable
// unless the given one passed. True means XDG_RUNTIME_DIR now names a folder that passed
// is_runtime_folder. On failure TMPDIR is redirected too, which affects everything in the process
// that takes temporary files from it.
bool settle_runtime_folder() {
    if (const auto given = variable("XDG_RUNTIME_DIR"); given && is_runtime_folder(*given)) {
        return true;
    }
    const std::string login = "/run/user/" + std::to_string(::geteuid());
    if (is_runtime_folder(login)) {
        ::setenv("XDG_RUNTIME_DIR", login.c_str(), 1);
        return true;
    }
    ::setenv("XDG_RUNTIME_DIR", kNoRuntimeFolder, 1);
    ::setenv("TMPDIR", kNoTemporaryFolder, 1);
    return false;
}

// The addresses the session bus may be found at, in the order libdbus would try them.
std::vector<BusAddress> session_bus_candidates(bool runtime_folder) {
    // A variable that is set decides alone: when none of its entries parse, the list is empty and
    // the socket in the runtime folder is not tried.
    if (const auto addresses = variable("DBUS_SESSION_BUS_ADDRESS")) {
        return parse_bus_addresses(*addresses);
    }
    if (runtime_folder) {
        // The dereference relies on settle_runtime_folder having run and returned true, which
        // leaves the variable set and not empty.
        const std::string socket = *variable("XDG_RUNTIME_DIR") + "/bus";
        if (is_our_socket(socket)) {
            return parse_bus_addresses("unix:path=" + escape_bus_value(socket));
        }
    }
    return {};
}

}  // namespace

// When a key appears twice, the first value wins.
std::optional<std::string> BusAddress::value(std::string_view key) const {
    for (const auto& [k, v] : values) {
        if (k == key) {
            return v;
        }
    }
    return std::nullopt;
}

std::vector<BusAddress> parse_bus_addresses(std::string_view list) {
    std::vector<BusAddress> addresses;
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        // A malformed entry is dropped by itself, and the entries after it are still read.
        if (auto address = parsed_entry(list.substr(0, end))) {
            addresses.push_back(std::move(*address));
        }
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return addresses;
}

std::string without_launchers(std::string_view addresses) {
    std::string kept;
    for (const BusAddress& address : parse_bus_addresses(addresses)) {
        if (!runs_a_program(address)) {
            kept += kept.empty() ? "" : ";";
            kept += address.text;
        }
    }
    return kept;
}

std::string escape_bus_value(std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        if (kPlain.find(c) != std::string_view::npos) {
            out += c;
        } else {
            // Through unsigned char, a byte such as 0xe9 gives the indexes 14 and 9, "%e9"; as a
            // negative char it would index outside kHex.
            const auto byte = static_cast<unsigned char>(c);
            out += {'%', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return out;
}

bool is_runtime_folder(const std::string& path) {
    struct stat info {};
    // The mode must be exactly 0700 in its permission bits, so 0750 fails and so does 0500. A link
    // to a folder fails as well, since lstat sees the link.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && owned_by_us(info) &&
           (info.st_mode & 0777) == 0700;
}

SessionEnvironment settle_session_environment(std::chrono::milliseconds bus_deadline) {
    SessionEnvironment settled;
    settled.runtime_folder = settle_runtime_folder();
    // One deadline is shared by all the probes, so a silent first address uses up the time of
    // those behind it.
    const auto deadline = std::chrono::steady_clock::now() + bus_deadline;
    std::string bus = kNoBus;
    for (const BusAddress& address : session_bus_candidates(settled.runtime_folder)) {
        const BusAnswer answer = probe_bus(address, deadline);
        if (answer == BusAnswer::answered) {
            bus = address.text;
            break;
        }
        if (answer == BusAnswer::silent) {
            settled.silent_buses.push_back(address.text);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;  // the entries after it are not tried: the time is up
        }
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    // These two are only filtered, not probed, so an address kept here may still lead to a bus
    // that does not answer.
    keep_only_safe_entries("DBUS_SYSTEM_BUS_ADDRESS");
    keep_only_safe_entries("DBUS_STARTER_ADDRESS");
    return settled;
}

}  // namespace gobix
