// The session bus address filter against libdbus, which reads the address for Qt and SDL: what
// the filter keeps is some of the address's entries, in order, as libdbus itself reads their
// transports, never one whose transport runs a program; and keeping is idempotent.
#include <dbus/dbus.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "startup/session_environment.h"

namespace {

using gobix::fuzz::require;

// The transports of an address as libdbus reads them; none when it refuses the address.
std::optional<std::vector<std::string>> transports(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    DBusAddressEntry** entries = nullptr;
    int count = 0;
    if (!dbus_parse_address(address.c_str(), &entries, &count, &error)) {
        dbus_error_free(&error);
        return std::nullopt;
    }
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        out.emplace_back(dbus_address_entry_get_method(entries[i]));
    }
    dbus_address_entries_free(entries);
    return out;
}

bool runs_a_program(const std::string& transport) {
    return transport == "autolaunch" || transport == "unixexec";
}

// An entry with no transport (":" alone) parses in libdbus but no connection can use it, so the
// filter may leave it out.
bool kept_by_filter(const std::string& transport) {
    return !transport.empty() && !runs_a_program(transport);
}

bool is_subsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    auto at = whole.begin();
    for (const std::string& item : part) {
        at = std::find(at, whole.end(), item);
        if (at == whole.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string address(reinterpret_cast<const char*>(data), size);
    if (address.find('\0') != std::string::npos) {
        return 0;  // an environment variable holds no NUL
    }
    const std::string kept = gobix::without_launchers(address);
    require(gobix::without_launchers(kept) == kept, "filtering twice keeps less");
    const auto read = transports(kept);
    if (read) {
        for (const std::string& transport : *read) {
            require(!runs_a_program(transport), "kept a " + transport + " entry: " + kept);
        }
    }
    if (const auto given = transports(address)) {
        std::vector<std::string> expected;
        for (const std::string& transport : *given) {
            if (kept_by_filter(transport)) {
                expected.push_back(transport);
            }
        }
        // The filter may leave out more than libdbus would (an entry it cannot read for certain
        // is no bus the game needs), never keep another entry or change their order.
        const std::vector<std::string> kept_transports = read.value_or(std::vector<std::string>{});
        require(is_subsequence(kept_transports, expected),
                "kept other entries than libdbus reads: '" + address + "' became '" + kept + "'");
    }
    return 0;
}
