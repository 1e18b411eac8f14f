// The cookie an X client shows the server, found in the authority file as the X libraries find
// it: the file XAUTHORITY names, or else ~/.Xauthority.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gobix {

// The families of addresses the authority file knows.
enum class XFamily : std::uint16_t {
    internet = 0,
    internet6 = 6,
    local = 256,  // the host's name, for a local socket or the loopback address
    wild = 65535,
};

// The first MIT-MAGIC-COOKIE-1 of an authority file's `bytes` whose entry is for `family` and
// `address` (or for any address) and for the display `number` (or for any display); nothing
// when none is, or when the file is cut short.
std::optional<std::string> magic_cookie(const std::vector<std::uint8_t>& bytes, XFamily family,
                                        std::string_view address, std::string_view number);

// The authority file the X libraries read: the file XAUTHORITY names, or else ~/.Xauthority;
// empty when neither is named.
std::string authority_file();

// The authority file when it is there but is no regular file (a FIFO, a device, a folder): the X
// libraries open and read it whatever it is, and wait on a FIFO, or read /dev/zero, for ever.
std::optional<std::string> unreadable_authority_file();

// The same from the authority file itself, read as a regular file of at most 1 MiB.
std::optional<std::string> magic_cookie(XFamily family, std::string_view address,
                                        std::string_view number);

}  // namespace gobix
