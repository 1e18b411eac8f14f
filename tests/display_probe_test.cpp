// The probe of the display before Qt starts, against small display servers of the test's own on
// each transport: silent, answering, or not there.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "startup/display_probe.h"
#include "startup/x_authority.h"

namespace gobix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Transport { socket_file, abstract, tcp };

// A display server at one address: it holds every connection and says nothing, or it reads the
// client's first request and answers with eight bytes, as a server answers the setup.
class FakeDisplay {
  public:
    enum class Mode { silent, answers };

    FakeDisplay(Transport transport, const std::string& address, Mode mode) : mode_(mode) {
        if (transport == Transport::tcp) {
            listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int yes = 1;
            ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            sockaddr_in place{};
            place.sin_family = AF_INET;
            place.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address)));
            place.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bound_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&place), sizeof place) == 0;
        } else {
            listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un place{};
            place.sun_family = AF_UNIX;
            const std::size_t offset = transport == Transport::abstract ? 1 : 0;
            address.copy(place.sun_path + offset, sizeof place.sun_path - 1 - offset);
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                       address.size() + 1 - offset);
            bound_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&place), length) == 0;
            if (bound_ && transport == Transport::socket_file) {
                file_ = address;
            }
        }
        bound_ = bound_ && ::listen(listener_, 8) == 0;
        if (bound_) {
            thread_ = std::thread([this] { serve(); });
        }
    }
    ~FakeDisplay() {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listener_);
        for (const int fd : held_) {
            ::close(fd);
        }
        if (!file_.empty()) {
            ::unlink(file_.c_str());
        }
    }
    FakeDisplay(const FakeDisplay&) = delete;
    FakeDisplay& operator=(const FakeDisplay&) = delete;

    bool bound() const { return bound_; }
    // The first request of the last client that sent one.
    std::string request() const {
        std::lock_guard lock(mutex_);
        return request_;
    }

  private:
    void serve() {
        while (true) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                return;
            }
            held_.push_back(client);
            if (mode_ == Mode::answers) {
                answer(client);
            }
        }
    }
    void answer(int client) {
        std::array<char, 512> got{};
        pollfd entry{client, POLLIN, 0};
        if (::poll(&entry, 1, 2000) <= 0) {
            return;
        }
        const ssize_t n = ::recv(client, got.data(), got.size(), 0);
        {
            std::lock_guard lock(mutex_);
            request_.assign(got.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        const std::array<char, 8> reply{};
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    Mode mode_;
    int listener_ = -1;
    bool bound_ = false;
    std::string file_;
    std::vector<int> held_;
    mutable std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

// A display number no server on this machine uses, on any of the three transports.
int free_display_number() {
    for (int n = 600 + ::getpid() % 200;; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (fs::exists(socket)) {
            continue;
        }
        const FakeDisplay abstract(Transport::abstract, socket, FakeDisplay::Mode::silent);
        const FakeDisplay tcp(Transport::tcp, std::to_string(6000 + n), FakeDisplay::Mode::silent);
        if (abstract.bound() && tcp.bound()) {
            return n;
        }
    }
}

std::string address_of(Transport transport, int n) {
    return transport == Transport::tcp ? std::to_string(6000 + n)
                                       : "/tmp/.X11-unix/X" + std::to_string(n);
}

auto soon(std::chrono::milliseconds after = 300ms) {
    return ProbeClock::now() + after;
}

TEST(XDisplayName, ReadsTheNameAsTheXLibrariesDo) {
    struct Case {
        const char* name;
        std::optional<std::string> protocol;
        std::string host;
        int number;
    };
    const Case good[] = {
        {":0", std::nullopt, "", 0},
        {":12.3", std::nullopt, "", 12},
        {"unix:7", std::nullopt, "unix", 7},
        {"localhost:10.0", std::nullopt, "localhost", 10},
        {"tcp/example.org:2", "tcp", "example.org", 2},
        {"::1:0", std::nullopt, "::1", 0},
    };
    for (const Case& c : good) {
        const auto display = parse_x_display(c.name);
        ASSERT_TRUE(display) << c.name;
        EXPECT_EQ(display->protocol, c.protocol) << c.name;
        EXPECT_EQ(display->host, c.host) << c.name;
        EXPECT_EQ(display->number, c.number) << c.name;
    }
    for (const char* bad : {"", "0", ":", ":x", ":0.", ":0.x", ":0x", ":-1", "host:70000"}) {
        EXPECT_FALSE(parse_x_display(bad)) << bad;
    }
}

TEST(XDisplayProbe, TellsASilentServerFromAnAnsweringOneOnEachTransport) {
    const int n = free_display_number();
    const std::string local = ":" + std::to_string(n);
    const std::string loopback = "127.0.0.1:" + std::to_string(n);
    struct Case {
        Transport transport;
        std::string display;
    };
    const Case cases[] = {
        {Transport::abstract, local},
        {Transport::socket_file, local},
        {Transport::tcp, local},  // a local display with no socket is looked for on TCP
        {Transport::tcp, loopback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display + " on transport " + std::to_string(int(c.transport)));
        for (const auto mode : {FakeDisplay::Mode::silent, FakeDisplay::Mode::answers}) {
            const FakeDisplay server(c.transport, address_of(c.transport, n), mode);
            ASSERT_TRUE(server.bound());
            const auto start = ProbeClock::now();
            const DisplayAnswer answer = probe_x_display(c.display, soon());
            const auto took = ProbeClock::now() - start;
            if (mode == FakeDisplay::Mode::silent) {
                EXPECT_EQ(answer, DisplayAnswer::silent);
                EXPECT_LT(took, 1s);
            } else {
                EXPECT_EQ(answer, DisplayAnswer::answered);
                // The connection setup: this machine's byte order, protocol 11.0.
                const std::string request = server.request();
                ASSERT_GE(request.size(), 12u);
                EXPECT_EQ(request[0], 'l');
                EXPECT_EQ(request[2], 11);
            }
        }
    }
    EXPECT_EQ(probe_x_display(local, soon()), DisplayAnswer::unreachable);
    EXPECT_EQ(probe_x_display("unix:" + std::to_string(n), soon()), DisplayAnswer::unreachable);
    EXPECT_EQ(probe_x_display("no display name", soon()), DisplayAnswer::unreachable);
}

// An authority file's entry: family, address, display number, name, data.
std::string authority_entry(XFamily family, const std::string& address, const std::string& number,
                            const std::string& name, const std::string& data) {
    std::string entry;
    const auto put = [&entry](std::uint16_t value) {
        entry += static_cast<char>(value >> 8);
        entry += static_cast<char>(value & 0xff);
    };
    put(static_cast<std::uint16_t>(family));
    for (const std::string* field : {&address, &number, &name, &data}) {
        put(static_cast<std::uint16_t>(field->size()));
        entry += *field;
    }
    return entry;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(XAuthority, FindsTheCookieForTheAddressAndTheDisplay) {
    const std::string cookie(16, '\x5a');
    const std::string other(16, '\x11');
    const std::string magic = "MIT-MAGIC-COOKIE-1";
    const auto local = [&](const std::string& host, const std::string& number,
                           const std::string& name, const std::string& data) {
        return authority_entry(XFamily::local, host, number, name, data);
    };
    struct Case {
        const char* what;
        std::string file;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"its own entry", local("box", "7", magic, cookie), cookie},
        {"after others",
         local("box", "8", magic, other) + local("other", "7", magic, other) +
             local("box", "7", "XDM-AUTHORIZATION-1", other) + local("box", "7", magic, cookie),
         cookie},
        {"any display", local("box", "", magic, cookie), cookie},
        {"any address", authority_entry(XFamily::wild, "", "7", magic, cookie), cookie},
        {"another family", authority_entry(XFamily::internet, "box", "7", magic, cookie),
         std::nullopt},
        {"none", "", std::nullopt},
        {"cut short", local("box", "7", magic, cookie).substr(0, 30), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(magic_cookie(bytes_of(c.file), XFamily::local, "box", "7"), c.found) << c.what;
    }
}

TEST(XDisplayProbe, ShowsTheUsersCookie) {
    const int n = free_display_number();
    std::array<char, 256> host{};
    ASSERT_EQ(::gethostname(host.data(), host.size() - 1), 0);
    const std::string cookie = "0123456789abcdef";
    const fs::path file = fs::temp_directory_path() / ("gobix-xauth-" + std::to_string(::getpid()));
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const std::string entry = authority_entry(XFamily::local, host.data(), std::to_string(n),
                                                  "MIT-MAGIC-COOKIE-1", cookie);
        std::fwrite(entry.data(), 1, entry.size(), out);
        std::fclose(out);
    }
    ::setenv("XAUTHORITY", file.c_str(), 1);
    for (const Transport transport : {Transport::abstract, Transport::tcp}) {
        const FakeDisplay server(transport, address_of(transport, n), FakeDisplay::Mode::answers);
        ASSERT_TRUE(server.bound());
        const std::string display =
            (transport == Transport::tcp ? "127.0.0.1:" : ":") + std::to_string(n);
        EXPECT_EQ(probe_x_display(display, soon()), DisplayAnswer::answered);
        const std::string request = server.request();
        // The name's length, then the data's, then the name padded to four bytes, the data.
        ASSERT_EQ(request.size(), 12u + 20u + 16u) << display;
        EXPECT_EQ(request.substr(12, 18), "MIT-MAGIC-COOKIE-1");
        EXPECT_EQ(request.substr(32), cookie);
    }
    ::unsetenv("XAUTHORITY");
    fs::remove(file);
}

TEST(WaylandDisplayProbe, TellsASilentCompositorFromAnAnsweringOne) {
    const fs::path socket =
        fs::temp_directory_path() / ("gobix-wayland-" + std::to_string(::getpid()));
    {
        const FakeDisplay silent(Transport::socket_file, socket, FakeDisplay::Mode::silent);
        ASSERT_TRUE(silent.bound());
        EXPECT_EQ(probe_wayland_display(socket, soon()), DisplayAnswer::silent);
    }
    {
        const FakeDisplay answers(Transport::socket_file, socket, FakeDisplay::Mode::answers);
        ASSERT_TRUE(answers.bound());
        EXPECT_EQ(probe_wayland_display(socket, soon()), DisplayAnswer::answered);
        // wl_display's sync request, 12 bytes.
        const std::string request = answers.request();
        ASSERT_EQ(request.size(), 12u);
        std::array<std::uint32_t, 3> words{};
        std::memcpy(words.data(), request.data(), 12);
        EXPECT_EQ(words[0], 1u);
        EXPECT_EQ(words[1], 12u << 16);
    }
    EXPECT_EQ(probe_wayland_display(socket, soon()), DisplayAnswer::unreachable);
    EXPECT_EQ(wayland_socket("wayland-1", "/run/user/5"), "/run/user/5/wayland-1");
    EXPECT_EQ(wayland_socket("", "/run/user/5"), "/run/user/5/wayland-0");
    EXPECT_EQ(wayland_socket("/tmp/w", ""), "/tmp/w");
    EXPECT_EQ(wayland_socket("wayland-1", ""), "");
}

// Which displays are probed follows the platforms Qt is told to try.
TEST(SilentDisplay, ProbesTheDisplaysQtWouldTry) {
    const int n = free_display_number();
    const FakeDisplay server(Transport::abstract, address_of(Transport::abstract, n),
                             FakeDisplay::Mode::silent);
    ASSERT_TRUE(server.bound());
    ::setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    const std::string line = "the X display :" + std::to_string(n) +
                             " took the connection but did not answer within 0.3 s";
    for (const char* platforms : {"", "xcb", "wayland;xcb", "xcb:nograb"}) {
        ::setenv("QT_QPA_PLATFORM", platforms, 1);
        EXPECT_EQ(silent_display(300ms), line) << platforms;
    }
    for (const char* platforms : {"offscreen", "wayland", "minimal;offscreen"}) {
        ::setenv("QT_QPA_PLATFORM", platforms, 1);
        EXPECT_EQ(silent_display(300ms), std::nullopt) << platforms;
    }
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace gobix
