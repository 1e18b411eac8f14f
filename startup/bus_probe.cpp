#include "startup/bus_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "files/owned_fd.h"
#include "startup/socket_wait.h"

namespace gobix {
namespace {

using Clock = ProbeClock;

std::optional<sockaddr_un> socket_address(const BusAddress& address, socklen_t& length) {
    sockaddr_un place{};
    place.sun_family = AF_UNIX;
    const auto path = address.value("path");
    const auto abstract = address.value("abstract");
    const std::string name = path ? *path : abstract.value_or("");
    // One of the two, not empty and short enough to fit (an abstract name after a NUL byte).
    const std::size_t offset = path ? 0 : 1;
    if (path.has_value() == abstract.has_value() || name.empty() ||
        name.size() + offset >= sizeof place.sun_path) {
        return std::nullopt;
    }
    std::memcpy(place.sun_path + offset, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() +
                                    (path ? 1 : 0));
    return place;
}

// A D-Bus message in little-endian order, marshalled by hand: the probe sends one, Hello.
class Message {
  public:
    void byte(std::uint8_t b) { bytes_ += static_cast<char>(b); }
    void u32(std::uint32_t v) {
        align(4);
        for (int i = 0; i < 4; ++i) {
            byte(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void align(std::size_t n) {
        while (bytes_.size() % n != 0) {
            byte(0);
        }
    }
    // A header field: its code, then a variant holding a string or an object path.
    void field(std::uint8_t code, char type, std::string_view text) {
        align(8);
        byte(code);
        byte(1);
        byte(static_cast<std::uint8_t>(type));
        byte(0);
        u32(static_cast<std::uint32_t>(text.size()));
        bytes_ += text;
        byte(0);
    }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

std::string hello() {
    Message m;
    for (const int b : {int{'l'}, 1, 0, 1}) {  // little-endian, a method call, version 1
        m.byte(static_cast<std::uint8_t>(b));
    }
    m.u32(0);  // no body
    m.u32(1);  // serial
    m.u32(0);  // the header fields' length, set below
    const std::size_t fields = m.bytes().size();
    m.field(1, 'o', "/org/freedesktop/DBus");
    m.field(6, 's', "org.freedesktop.DBus");
    m.field(2, 's', "org.freedesktop.DBus");
    m.field(3, 's', "Hello");
    const auto length = static_cast<std::uint32_t>(m.bytes().size() - fields);
    for (int i = 0; i < 4; ++i) {
        m.bytes()[fields - 4 + i] = static_cast<char>(length >> (8 * i));
    }
    m.align(8);
    return m.bytes();
}

std::string hex_of(std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += {kHex[byte >> 4], kHex[byte & 15]};
    }
    return out;
}

// A step that failed: at the deadline because the bus kept silent, before it because the bus
// closed the connection or said no.
BusAnswer failed(Clock::time_point deadline) {
    return Clock::now() >= deadline ? BusAnswer::silent : BusAnswer::unreachable;
}

}  // namespace

BusAnswer probe_bus(const BusAddress& address, Clock::time_point deadline) {
    socklen_t length = 0;
    const auto place = address.transport == "unix" ? socket_address(address, length) : std::nullopt;
    const OwnedFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!place || socket.get() < 0) {
        return BusAnswer::unreachable;
    }
    const int fd = socket.get();
    if (!connect_within(fd, reinterpret_cast<const sockaddr*>(&*place), length, deadline)) {
        return failed(deadline);
    }
    const std::string greeting =
        std::string(1, '\0') + "AUTH EXTERNAL " + hex_of(std::to_string(::geteuid())) + "\r\n";
    const auto line_ended = [](const std::string& got) { return got.find("\r\n") != got.npos; };
    std::optional<std::string> reply;
    if (!send_all(fd, greeting, deadline) || !(reply = receive_until(fd, line_ended, deadline))) {
        return failed(deadline);
    }
    if (reply->rfind("OK ", 0) != 0) {
        return BusAnswer::unreachable;  // it refused us
    }
    // The fixed part of the reply's header: its second byte says a method return (2).
    const auto header_read = [](const std::string& got) { return got.size() >= 16; };
    if (!send_all(fd, "BEGIN\r\n" + hello(), deadline) ||
        !(reply = receive_until(fd, header_read, deadline))) {
        return failed(deadline);
    }
    return (*reply)[1] == 2 ? BusAnswer::answered : BusAnswer::unreachable;
}

}  // namespace gobix
