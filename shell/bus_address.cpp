/*
 * Filters the list in one pass, judging each entry by the text before its first ':', or by the
 * whole entry when it has none.
 */
#include "shell/bus_address.h"

namespace gobix {

std::string without_launchers(std::string_view addresses) {
    std::string kept;
    while (!addresses.empty()) {
        const std::size_t end = addresses.find(';');
        const std::string_view entry = addresses.substr(0, end);
        const std::string_view transport = entry.substr(0, entry.find(':'));
        if (!entry.empty() && transport != "autolaunch" && transport != "unixexec") {
            kept += kept.empty() ? "" : ";";
            kept += entry;
        }
        // The last entry has no ';', and npos + 1 would wrap to 0 and read the same text forever.
        addresses = end == std::string_view::npos ? std::string_view() : addresses.substr(end + 1);
    }
    return kept;
}

}  // namespace gobix
