#include "startup/display_probe.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/owned_fd.h"
#include "startup/x_authority.h"

namespace gobix {

namespace {

constexpr int kFirstXPort = 6000;

std::string variable(const char* name) {
    const char* value = ::getenv(name);
    return value != nullptr ? value : "";
}

int stream_socket(int family) {
    return ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// A local socket's address: a path, or an abstract name (a NUL byte first).
std::optional<sockaddr_un> unix_address(std::string_view name, bool abstract, socklen_t& length) {
    sockaddr_un place{};
    place.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (name.empty() || name.size() + offset >= sizeof place.sun_path) {
        return std::nullopt;
    }
    std::memcpy(place.sun_path + offset, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() +
                                    (abstract ? 0 : 1));
    return place;
}

// A connected socket, or what came of the attempt: nothing listens (unreachable), or a
// listener that left the connection pending until the deadline or whose queue is full (silent).
struct Connection {
    int fd = -1;
    DisplayAnswer failure = DisplayAnswer::unreachable;
};

Connection connect_to(int family, const sockaddr* place, socklen_t length,
                      ProbeClock::time_point deadline) {
    const int fd = stream_socket(family);
    if (fd < 0) {
        return {};
    }
    if (connect_within(fd, place, length, deadline)) {
        return {fd};
    }
    const bool pending = errno == EAGAIN || ProbeClock::now() >= deadline;
    ::close(fd);
    return {-1, pending ? DisplayAnswer::silent : DisplayAnswer::unreachable};
}

Connection connect_unix(std::string_view name, bool abstract, ProbeClock::time_point deadline) {
    socklen_t length = 0;
    const auto place = unix_address(name, abstract, length);
    if (!place) {
        return {};
    }
    return connect_to(AF_UNIX, reinterpret_cast<const sockaddr*>(&*place), length, deadline);
}

// Each address of the host in turn, as the X libraries try them. The host's name is looked up
// first, which the resolver's own time limits bound.
Connection connect_tcp(const std::string& host, int port, bool ipv6_only,
                       ProbeClock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = ipv6_only ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.empty() ? "localhost" : host.c_str(), std::to_string(port).c_str(),
                      &hints, &found) != 0) {
        return {};
    }
    Connection connection;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        connection = connect_to(at->ai_family, at->ai_addr, at->ai_addrlen, deadline);
        if (connection.fd >= 0 || ProbeClock::now() >= deadline) {
            break;
        }
    }
    ::freeaddrinfo(found);
    return connection;
}

Connection connect_x(const XDisplayName& display, ProbeClock::time_point deadline) {
    const auto& protocol = display.protocol;
    const bool local_protocol = !protocol || *protocol == "unix";
    if (!display.host.empty() && display.host != "unix" && (!protocol || *protocol != "unix")) {
        if (protocol && *protocol != "tcp" && *protocol != "inet" && *protocol != "inet6") {
            return {};
        }
        return connect_tcp(display.host, kFirstXPort + display.number,
                           protocol && *protocol == "inet6", deadline);
    }
    if (!local_protocol) {
        return {};
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display.number);
    Connection connection = connect_unix(socket, true, deadline);
    if (connection.fd < 0 && connection.failure == DisplayAnswer::unreachable) {
        connection = connect_unix(socket, false, deadline);
    }
    // Nothing local: a display named without a host is looked for on TCP too.
    if (connection.fd < 0 && connection.failure == DisplayAnswer::unreachable && !protocol) {
        connection = connect_tcp("", kFirstXPort + display.number, false, deadline);
    }
    return connection;
}

// The cookie for the connected server, looked up as the X libraries look it up: by the host's
// own name for a local socket or the loopback address, by the server's address otherwise.
std::optional<std::string> cookie_for(int fd, int number) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) {
        return std::nullopt;
    }
    XFamily family = XFamily::local;
    std::string address;
    if (peer.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
        if (in.s_addr != htonl(INADDR_LOOPBACK)) {
            family = XFamily::internet;
            address.assign(reinterpret_cast<const char*>(&in), sizeof in);
        }
    } else if (peer.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&in6)) {
            in_addr in{};
            std::memcpy(&in, in6.s6_addr + 12, sizeof in);
            if (in.s_addr != htonl(INADDR_LOOPBACK)) {
                family = XFamily::internet;
                address.assign(reinterpret_cast<const char*>(&in), sizeof in);
            }
        } else if (!IN6_IS_ADDR_LOOPBACK(&in6)) {
            family = XFamily::internet6;
            address.assign(reinterpret_cast<const char*>(&in6), sizeof in6);
        }
    }
    if (family == XFamily::local) {
        std::array<char, 256> host{};
        if (::gethostname(host.data(), host.size() - 1) != 0) {
            return std::nullopt;
        }
        address = host.data();
    }
    return magic_cookie(family, address, std::to_string(number));
}

void put16(std::string& bytes, std::uint16_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), 2);
}

void pad4(std::string& bytes) {
    bytes.append((4 - bytes.size() % 4) % 4, '\0');
}

// The connection setup every X client sends first, in this machine's byte order.
std::string x_setup(const std::optional<std::string>& cookie) {
    constexpr std::string_view kName = "MIT-MAGIC-COOKIE-1";
    const std::string_view name = cookie ? kName : "";
    const std::string_view data = cookie ? std::string_view(*cookie) : "";
    std::string setup(1, std::endian::native == std::endian::little ? 'l' : 'B');
    setup += '\0';
    put16(setup, 11);  // the protocol's version, 11.0
    put16(setup, 0);
    put16(setup, static_cast<std::uint16_t>(name.size()));
    put16(setup, static_cast<std::uint16_t>(data.size()));
    put16(setup, 0);
    setup += name;
    pad4(setup);
    setup += data;
    pad4(setup);
    return setup;
}

// A reply, or the connection closed: either comes as something to read.
DisplayAnswer answer_within(int fd, ProbeClock::time_point deadline) {
    return wait_for(fd, POLLIN, deadline) ? DisplayAnswer::answered : DisplayAnswer::silent;
}

// A field of a server's reply at `offset`, in this machine's byte order; nothing past the end.
template <typename Field>
std::optional<Field> field(std::string_view bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(Field)) {
        return std::nullopt;
    }
    Field value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The reply to the connection setup: an eight-byte head, then as many four-byte words as the
// head's last field says, whether the server accepts the connection or refuses it.
constexpr std::size_t kSetupReplyHead = 8;
constexpr std::size_t kLargestSetupReply = kSetupReplyHead + std::size_t{4} * 65535;

std::optional<std::size_t> setup_reply_size(std::string_view got) {
    const auto words = field<std::uint16_t>(got, 6);
    if (!words) {
        return std::nullopt;
    }
    return kSetupReplyHead + 4 * std::size_t{*words};
}

bool setup_reply_whole(const std::string& got) {
    const auto size = setup_reply_size(got);
    return size && got.size() >= *size;
}

// What an accepted connection's reply holds, in order: a fixed part (40 bytes) with the vendor's
// name's length at 24 and the numbers of screens and pixel formats at 28 and 29, the vendor's name
// padded to four bytes, the formats (8 bytes each), then each screen: 40 bytes, its size at 20
// and 22 and its number of depths last, followed by each depth: 8 bytes, its number of visuals
// at 2, followed by its visuals (24 bytes each).
constexpr std::size_t kSetupFixedPart = 40;
constexpr std::size_t kFormatBytes = 8;
constexpr std::size_t kScreenBytes = 40;
constexpr std::size_t kDepthBytes = 8;
constexpr std::size_t kVisualBytes = 24;
constexpr std::uint8_t kSetupAccepted = 1;

std::string seconds_text(std::chrono::milliseconds deadline) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%g s", static_cast<double>(deadline.count()) / 1000);
    return text.data();
}

}  // namespace

std::optional<XDisplayName> parse_x_display(std::string_view name) {
    XDisplayName display;
    if (const auto slash = name.rfind('/'); slash != name.npos) {
        display.protocol = std::string(name.substr(0, slash));
        name.remove_prefix(slash + 1);
    }
    const auto colon = name.rfind(':');
    if (colon == name.npos) {
        return std::nullopt;
    }
    display.host = std::string(name.substr(0, colon));
    const std::string_view rest = name.substr(colon + 1);
    const char* end = rest.data() + rest.size();
    const auto [after_number, error] = std::from_chars(rest.data(), end, display.number);
    if (error != std::errc() || display.number < 0 || display.number > 65535 - kFirstXPort) {
        return std::nullopt;
    }
    if (after_number != end) {
        const std::string_view screen_text(after_number + 1,
                                           static_cast<std::size_t>(end - after_number - 1));
        const auto [after_screen, screen_error] =
            std::from_chars(screen_text.data(), end, display.screen);
        if (*after_number != '.' || screen_text.empty() || screen_error != std::errc() ||
            after_screen != end) {
            return std::nullopt;
        }
    }
    return display;
}

std::optional<ScreenSize> x_screen_size(std::string_view reply, int screen) {
    const auto status = field<std::uint8_t>(reply, 0);
    const auto vendor = field<std::uint16_t>(reply, 24);
    const auto screens = field<std::uint8_t>(reply, 28);
    const auto formats = field<std::uint8_t>(reply, 29);
    if (!status || *status != kSetupAccepted || !vendor || !screens || !formats || screen < 0 ||
        screen >= *screens) {
        return std::nullopt;
    }
    std::size_t at = kSetupFixedPart + (std::size_t{*vendor} + 3) / 4 * 4 + kFormatBytes * *formats;
    for (int skipped = 0; skipped < screen; ++skipped) {
        const auto depths = field<std::uint8_t>(reply, at + kScreenBytes - 1);
        if (!depths) {
            return std::nullopt;
        }
        at += kScreenBytes;
        for (int depth = 0; depth < *depths; ++depth) {
            const auto visuals = field<std::uint16_t>(reply, at + 2);
            if (!visuals) {
                return std::nullopt;
            }
            at += kDepthBytes + kVisualBytes * *visuals;
        }
    }
    const auto width = field<std::uint16_t>(reply, at + 20);
    const auto height = field<std::uint16_t>(reply, at + 22);
    if (!width || !height) {
        return std::nullopt;
    }
    return ScreenSize{*width, *height};
}

XDisplayProbe probe_x_display(std::string_view name, ProbeClock::time_point deadline) {
    const auto display = parse_x_display(name);
    if (!display) {
        return {};
    }
    const Connection connection = connect_x(*display, deadline);
    if (connection.fd < 0) {
        return {connection.failure, std::nullopt};
    }
    const OwnedFd socket(connection.fd);
    const auto gone_silent = [deadline] {
        return ProbeClock::now() >= deadline ? DisplayAnswer::silent : DisplayAnswer::answered;
    };
    if (!send_all(socket.get(), x_setup(cookie_for(socket.get(), display->number)), deadline)) {
        return {gone_silent(), std::nullopt};
    }
    const auto reply = receive_until(socket.get(), setup_reply_whole, deadline, kLargestSetupReply);
    if (!reply) {
        return {gone_silent(), std::nullopt};
    }
    const std::string_view whole = std::string_view(*reply).substr(0, *setup_reply_size(*reply));
    return {DisplayAnswer::answered, x_screen_size(whole, display->screen)};
}

std::string wayland_socket(std::string_view name, std::string_view runtime_folder) {
    std::string display = name.empty() ? "wayland-0" : std::string(name);
    if (display[0] == '/') {
        return display;
    }
    return runtime_folder.empty() ? "" : std::string(runtime_folder) + "/" + display;
}

DisplayAnswer probe_wayland_display(const std::string& socket, ProbeClock::time_point deadline) {
    const Connection connection = connect_unix(socket, false, deadline);
    if (connection.fd < 0) {
        return connection.failure;
    }
    const OwnedFd owned(connection.fd);
    // wl_display (object 1), request 0 "sync", 12 bytes, making the callback object 2.
    const std::array<std::uint32_t, 3> sync = {1, 12u << 16, 2};
    const std::string request(reinterpret_cast<const char*>(sync.data()), sizeof sync);
    if (!send_all(owned.get(), request, deadline)) {
        return ProbeClock::now() >= deadline ? DisplayAnswer::silent : DisplayAnswer::answered;
    }
    return answer_within(owned.get(), deadline);
}

DisplayProbes probe_displays(std::chrono::milliseconds deadline) {
    const std::string platforms = variable("QT_QPA_PLATFORM");
    const std::string x_display = variable("DISPLAY");
    const std::string wayland_display = variable("WAYLAND_DISPLAY");
    bool x = platforms.empty() && !x_display.empty();
    bool wayland = platforms.empty() && !wayland_display.empty();
    std::string_view list = platforms;
    while (!list.empty()) {
        const auto end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        const std::string_view plugin = entry.substr(0, entry.find(':'));
        x = x || (plugin == "xcb" && !x_display.empty());
        wayland = wayland || plugin.rfind("wayland", 0) == 0;
        list.remove_prefix(end == list.npos ? list.size() : end + 1);
    }
    // A compositor that hands its client a connected socket leaves nothing to probe.
    wayland = wayland && variable("WAYLAND_SOCKET").empty();
    const auto until = ProbeClock::now() + deadline;
    const std::string within =
        " took the connection but did not answer within " + seconds_text(deadline);
    if (wayland) {
        const std::string socket = wayland_socket(wayland_display, variable("XDG_RUNTIME_DIR"));
        if (!socket.empty() && probe_wayland_display(socket, until) == DisplayAnswer::silent) {
            return {"the Wayland display " +
                        (wayland_display.empty() ? "wayland-0" : wayland_display) + within,
                    std::nullopt};
        }
    }
    if (!x) {
        return {};
    }
    const XDisplayProbe probe = probe_x_display(x_display, until);
    if (probe.answer == DisplayAnswer::silent) {
        return {"the X display " + x_display + within, std::nullopt};
    }
    return {std::nullopt, probe.screen};
}

}  // namespace gobix
