// The probe of the display before Qt starts, against small display servers of the test's own on
// each transport: silent, answering, or not there.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "startup/display_probe.h"
#include "startup/x_authority.h"
#include "startup/x_shared_memory.h"

namespace gobix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The two Unix kinds take a path as their address and tcp a decimal port, so one FakeDisplay
// constructor serves them. The abstract kind is Linux's: a name with no file behind it, which
// disappears with its socket.
enum class Transport { socket_file, abstract, tcp };

// A display server at one address: it holds every connection and says nothing, or it reads the
// client's first request and answers it, by default with the eight bytes of a refused setup.
class FakeDisplay {
  public:
    // A silent server keeps the accepted connection open, so a client sees neither data nor a
    // close and has to run into its own deadline.
    enum class Mode { silent, answers };

    // Eight zero bytes are a whole X setup reply: status 0 (refused) and a length of 0 further
    // words. A failed bind or listen is not fatal here; the caller must check bound().
    FakeDisplay(Transport transport, const std::string& address, Mode mode,
                std::string reply = std::string(8, '\0'))
        : mode_(mode), reply_(std::move(reply)) {
        if (transport == Transport::tcp) {
            listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // Cases bind the same port one after another; this lets a new listener take it while
            // connections of the previous one linger in TIME_WAIT.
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
            // An abstract name starts with a zero byte, already there in the zeroed structure, so
            // its text goes in one byte later.
            const std::size_t offset = transport == Transport::abstract ? 1 : 0;
            address.copy(place.sun_path + offset, sizeof place.sun_path - 1 - offset);
            // Both kinds come to the text's size plus one: a path counts its closing zero, an
            // abstract name its leading one. /tmp/.X11-unix/X600 has 19 characters and so takes 20
            // bytes of sun_path. The exact length matters for an abstract name, where further
            // zeros would belong to the name.
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                       address.size() + 1 - offset);
            bound_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&place), length) == 0;
            // Remembered after a successful bind alone, so that the destructor does not remove a
            // socket file belonging to another server.
            if (bound_ && transport == Transport::socket_file) {
                file_ = address;
            }
        }
        bound_ = bound_ && ::listen(listener_, 8) == 0;
        if (bound_) {
            // The thread starts last, when the members serve() touches are set up and the listener
            // is accepting; without a bound address there is no thread to join.
            thread_ = std::thread([this] { serve(); });
        }
    }
    // The order matters: shutting the listener down makes the blocked accept4 fail, which ends the
    // thread; after the join held_ can be read without a lock, and closing the listener this late
    // keeps its number from being reused under the thread. A client still being waited for in
    // answer() can delay this by up to 2 s.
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
        // The server's thread writes this text, so it is copied out under the lock.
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
            // Kept open until the destructor, answered or not: closing it here would tell the
            // client that the server had gone.
            held_.push_back(client);
            if (mode_ == Mode::answers) {
                answer(client);
            }
        }
    }
    void answer(int client) {
        std::array<char, 512> got{};
        pollfd entry{client, POLLIN, 0};
        // Bounded so that a client that connects and says nothing cannot hold the thread, and with
        // it the destructor's join.
        if (::poll(&entry, 1, 2000) <= 0) {
            return;
        }
        const ssize_t n = ::recv(client, got.data(), got.size(), 0);
        {
            // Stored before the reply goes out, so a test whose probe has come back with an answer
            // finds the request already here.
            std::lock_guard lock(mutex_);
            request_.assign(got.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    }

    Mode mode_;
    std::string reply_;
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
    // Starting between 600 and 799 by process id tends to keep test programs running side by side
    // apart, and away from the low numbers real displays use. The loop has no upper bound; it ends
    // at the first number free on all three transports.
    for (int n = 600 + ::getpid() % 200;; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (fs::exists(socket)) {
            continue;
        }
        // Binding is the test for these two: where someone listens already, bind fails. Both
        // servers end with this scope, so the number returned was free a moment ago but is not
        // reserved.
        const FakeDisplay abstract(Transport::abstract, socket, FakeDisplay::Mode::silent);
        const FakeDisplay tcp(Transport::tcp, std::to_string(6000 + n), FakeDisplay::Mode::silent);
        if (abstract.bound() && tcp.bound()) {
            return n;
        }
    }
}

// Display 612 gives port 6612 on TCP and /tmp/.X11-unix/X612 for both Unix kinds; the socket-file
// cases therefore need that folder to exist and be writable.
std::string address_of(Transport transport, int n) {
    return transport == Transport::tcp ? std::to_string(6000 + n)
                                       : "/tmp/.X11-unix/X" + std::to_string(n);
}

// Gives a point in time, not a duration, so it is called afresh for each probe; one value shared
// by several would leave the later ones too little time.
auto soon(std::chrono::milliseconds after = 300ms) {
    return ProbeClock::now() + after;
}

TEST(XDisplayName, ReadsTheNameAsTheXLibrariesDo) {
    struct Case {
        const char* name;
        std::optional<std::string> protocol;
        std::string host;
        int number;
        int screen;
    };
    // The display number follows the last colon, so "::1:0" is host "::1", display 0. Text before
    // a slash is the protocol, and a missing screen means 0.
    const Case good[] = {
        {":0", std::nullopt, "", 0, 0},
        {":12.3", std::nullopt, "", 12, 3},
        {"unix:7", std::nullopt, "unix", 7, 0},
        {"localhost:10.1", std::nullopt, "localhost", 10, 1},
        {"tcp/example.org:2", "tcp", "example.org", 2, 0},
        {"::1:0", std::nullopt, "::1", 0, 0},
    };
    for (const Case& c : good) {
        const auto display = parse_x_display(c.name);
        ASSERT_TRUE(display) << c.name;
        EXPECT_EQ(display->protocol, c.protocol) << c.name;
        EXPECT_EQ(display->host, c.host) << c.name;
        EXPECT_EQ(display->number, c.number) << c.name;
        EXPECT_EQ(display->screen, c.screen) << c.name;
    }
    // Each must be refused whole instead of read up to the first bad character: ":0x" is not
    // display 0. With display 70000 the TCP port, 6000 + n, would pass 65535.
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
    // The one name ":n" is expected to reach three different transports, depending on which of
    // them has a server.
    const Case cases[] = {
        {Transport::abstract, local},
        {Transport::socket_file, local},
        {Transport::tcp, local},  // a local display with no socket is looked for on TCP
        {Transport::tcp, loopback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display + " on transport " + std::to_string(int(c.transport)));
        for (const auto mode : {FakeDisplay::Mode::silent, FakeDisplay::Mode::answers}) {
            // Made inside the loop so that it is gone, with its socket file, before the next case
            // binds the same address.
            const FakeDisplay server(c.transport, address_of(c.transport, n), mode);
            ASSERT_TRUE(server.bound());
            const auto start = ProbeClock::now();
            const DisplayAnswer answer = probe_x_display(c.display, soon()).answer;
            const auto took = ProbeClock::now() - start;
            if (mode == FakeDisplay::Mode::silent) {
                EXPECT_EQ(answer, DisplayAnswer::silent);
                // The deadline is 300 ms; 1 s leaves a slow machine room and still catches a probe
                // that overruns its deadline badly.
                EXPECT_LT(took, 1s);
            } else {
                EXPECT_EQ(answer, DisplayAnswer::answered);
                // The connection setup: this machine's byte order, protocol 11.0.
                const std::string request = server.request();
                // The setup's fixed head is 12 bytes, the least a client sends without a cookie.
                // 'l' means little-endian, so the test presumes such a machine, where byte 2 is
                // the low half of the 16-bit major version 11.
                ASSERT_GE(request.size(), 12u);
                EXPECT_EQ(request[0], 'l');
                EXPECT_EQ(request[2], 11);
            }
        }
    }
    // The servers above have been destroyed by now, so nothing listens for this display on the
    // three transports.
    EXPECT_EQ(probe_x_display(local, soon()).answer, DisplayAnswer::unreachable);
    EXPECT_EQ(probe_x_display("unix:" + std::to_string(n), soon()).answer,
              DisplayAnswer::unreachable);
    {
        // A display named for the local socket alone is never looked for on TCP.
        const FakeDisplay tcp(Transport::tcp, address_of(Transport::tcp, n),
                              FakeDisplay::Mode::answers);
        ASSERT_TRUE(tcp.bound());
        EXPECT_EQ(probe_x_display("unix/:" + std::to_string(n), soon()).answer,
                  DisplayAnswer::unreachable);
        // The same server does answer the plain name, which shows that the result above came from
        // the name and not from want of a server.
        EXPECT_EQ(probe_x_display(local, soon()).answer, DisplayAnswer::answered);
    }
    EXPECT_EQ(probe_x_display("no display name", soon()).answer, DisplayAnswer::unreachable);
}

// A reply accepting the connection setup, in this machine's byte order, as an X server sends it:
// a vendor's name that needs padding, two pixel formats, then the screens, each with a depth of
// 24 bits holding `visuals` visuals and a depth of 1 bit holding none.
struct FakeScreen {
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t visuals;
};
// Each screen takes 56 bytes plus 24 for each visual: 40 for the screen itself, 8 for the 24-bit
// depth and 8 for the 1-bit one. The tests' offsets rest on this layout, so a change here must be
// carried over to them.
std::string accepted_setup(const std::vector<FakeScreen>& screens, std::uint8_t status = 1) {
    std::string body;
    // Appends a value's bytes in memory order and as wide as its type, so the casts and the loop
    // variables' types below fix the layout; a plain int would take 4 bytes.
    const auto put = [&body](auto value) {
        body.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    for (const std::uint32_t word : {12101004u, 0x400000u, 0x1fffffu, 256u}) {
        put(word);  // release, resource ids' base and mask, motion buffer
    }
    put(std::uint16_t{5});      // the vendor's name's length
    put(std::uint16_t{65535});  // the largest request
    put(static_cast<std::uint8_t>(screens.size()));
    put(std::uint8_t{2});  // pixel formats
    for (const std::uint8_t byte : {0, 0, 32, 32, 8, 255}) {
        put(byte);  // byte and bit orders, scanline unit and pad, keycodes
    }
    put(std::uint32_t{0});
    body += "Gobix";
    // Five letters are padded to 8, as the protocol aligns to four bytes. A reader that forgets
    // the padding looks for the formats and screens 3 bytes too early.
    body.append(3, '\0');
    // Each format is 8 bytes: depth, bits per pixel, line padding and five unused. The two bring
    // the body to 56 bytes before the first screen.
    for (const std::uint8_t depth : {1, 24}) {
        put(depth);
        put(static_cast<std::uint8_t>(depth == 1 ? 1 : 32));
        put(std::uint8_t{32});
        body.append(5, '\0');
    }
    for (const FakeScreen& screen : screens) {
        for (const std::uint32_t word : {0x100u, 0x20u, 0xffffffu, 0u, 0u}) {
            put(word);  // root, colour map, white, black, input masks
        }
        put(screen.width);
        put(screen.height);
        for (const std::uint16_t field : {508, 285, 1, 1}) {
            put(field);  // millimetres, installed colour maps
        }
        put(std::uint32_t{0x21});  // the root's visual
        for (const std::uint8_t byte : {0, 0, 24, 2}) {
            put(byte);  // backing stores, save unders, the root's depth, depths
        }
        put(std::uint8_t{24});
        put(std::uint8_t{0});
        put(screen.visuals);
        put(std::uint32_t{0});
        // The filling is not zero, so a reader that skips too few visuals finds 0x2121, or 8481,
        // for a size.
        body.append(std::size_t{24} * screen.visuals, '\x21');
        put(std::uint8_t{1});
        body.append(7, '\0');
    }
    std::string reply;
    reply += static_cast<char>(status);
    reply += '\0';
    // The head counts the body in four-byte words. One screen with one visual gives 56 + 56 + 24 =
    // 136 bytes, so 34 here and 144 bytes for the whole reply.
    const std::array<std::uint16_t, 3> head = {11, 0, static_cast<std::uint16_t>(body.size() / 4)};
    reply.append(reinterpret_cast<const char*>(head.data()), sizeof head);
    return reply + body;
}

TEST(XSetupReply, GivesTheSizeOfTheNamedScreen) {
    // Different numbers of visuals, none among them, make the screens 128, 56 and 104 bytes long:
    // finding the third takes walking the first two by their own lengths.
    const std::string reply = accepted_setup({{1920, 1080, 3}, {7680, 4320, 0}, {640, 480, 2}});
    const std::optional<ScreenSize> sizes[] = {ScreenSize{1920, 1080}, ScreenSize{7680, 4320},
                                               ScreenSize{640, 480}, std::nullopt};
    for (int screen = 0; screen < 4; ++screen) {
        EXPECT_EQ(x_screen_size(reply, screen), sizes[screen]) << screen;
    }
    EXPECT_EQ(x_screen_size(reply, -1), std::nullopt);
    // Padding after the last screen is no further screen.
    const std::string padded = accepted_setup({{640, 480, 1}}) + std::string(64, '\x01');
    EXPECT_EQ(x_screen_size(padded, 0), (ScreenSize{640, 480}));
    // Read as a screen, the padding would give 257 by 257; the reply's count of screens must
    // decide, not the bytes left over.
    EXPECT_EQ(x_screen_size(padded, 1), std::nullopt);
    // A refused connection (0) and one asked to authenticate further (2) give no screens.
    for (const std::uint8_t status : {0, 2}) {
        EXPECT_EQ(x_screen_size(accepted_setup({{640, 480, 1}}, status), 0), std::nullopt);
    }
    // Cut short anywhere before the last screen's size has come, nothing; never a wrong size.
    const std::size_t last_screen = reply.size() - 40 - (8 + 2 * 24) - 8;
    for (std::size_t cut = 0; cut < reply.size(); ++cut) {
        const auto size = x_screen_size(std::string_view(reply).substr(0, cut), 2);
        // The reply is 352 bytes and its last screen starts at 352 - 40 - 56 - 8 = 248. Width and
        // height end 24 bytes in, so from 272 bytes on the size is known, though the rest of the
        // screen is missing.
        if (cut < last_screen + 24) {
            EXPECT_EQ(size, std::nullopt) << cut;
        } else {
            EXPECT_EQ(size, sizes[2]) << cut;
        }
    }
}

TEST(XDisplayProbe, ReadsTheScreenSizeFromTheServersReply) {
    const int n = free_display_number();
    const std::string local = ":" + std::to_string(n);
    // 40 visuals make the first screen 1016 bytes long, so the second starts at byte 1080 of a
    // reply of 1208.
    const std::string reply = accepted_setup({{1920, 1080, 40}, {7680, 4320, 3}});
    {
        const FakeDisplay server(Transport::abstract, address_of(Transport::abstract, n),
                                 FakeDisplay::Mode::answers, reply);
        ASSERT_TRUE(server.bound());
        const XDisplayProbe first = probe_x_display(local, soon());
        EXPECT_EQ(first.answer, DisplayAnswer::answered);
        EXPECT_EQ(first.screen, (ScreenSize{1920, 1080}));
        EXPECT_EQ(probe_x_display(local + ".1", soon()).screen, (ScreenSize{7680, 4320}));
        EXPECT_EQ(probe_x_display(local + ".2", soon()).screen, std::nullopt);
    }
    // A server that stops halfway through its reply would hold the X libraries for ever.
    const FakeDisplay stalled(Transport::abstract, address_of(Transport::abstract, n),
                              FakeDisplay::Mode::answers, reply.substr(0, reply.size() / 2));
    ASSERT_TRUE(stalled.bound());
    const auto start = ProbeClock::now();
    const XDisplayProbe probe = probe_x_display(local, soon());
    EXPECT_EQ(probe.answer, DisplayAnswer::silent);
    // Half the reply is 604 bytes, in which the first screen's size (bytes 84 to 87) has already
    // come; an unfinished reply must still give none.
    EXPECT_EQ(probe.screen, std::nullopt);
    EXPECT_LT(ProbeClock::now() - start, 1s);
}

// Over the connection a frame wakes nobody, but one larger than the X server's largest request
// (4,194,303 four-byte words, less a request's head) goes in pieces through a buffer Qt keeps.
TEST(XSharedMemory, TakenWhereAFullScreenFrameWouldGoInPieces) {
    struct Case {
        ScreenSize screen;
        bool shared;
    };
    // The limit is 4,194,303 * 4 - 24 = 16,777,188 bytes. 2048 by 2047 needs 16,769,024 and goes
    // whole; one more line makes 16,777,216, just over. The largest screen needs 17,179,344,900
    // bytes, more than 32 bits hold.
    const Case cases[] = {
        {{640, 480}, false},    {{1920, 1080}, false}, {{2560, 1600}, false},
        {{2048, 2047}, false},  {{2048, 2048}, true},  {{3440, 1440}, true},
        {{3840, 2160}, true},   {{7680, 4320}, true},  {{16384, 12288}, true},
        {{65535, 65535}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frames_in_shared_memory(c.screen), c.shared)
            << c.screen.width << "x" << c.screen.height;
    }
}

// An authority file's entry: family, address, display number, name, data.
std::string authority_entry(XFamily family, const std::string& address, const std::string& number,
                            const std::string& name, const std::string& data) {
    std::string entry;
    // Written high byte first whatever the machine, unlike the setup reply above: local, 256,
    // becomes 01 00, and the text "7" becomes 00 01 37.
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
    // Differs from the right cookie, so that a match on the wrong entry shows as a wrong value.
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
    // In "after others" the three entries before the right one each miss by one thing: the
    // display, the host, the kind of cookie. A whole entry is 2 + 5 + 3 + 20 + 18 = 48 bytes, so
    // cutting at 30 keeps the name and loses the data with its length.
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

// The file the X libraries would read, named when it is there and no regular file: XAUTHORITY's
// file, or ~/.Xauthority when XAUTHORITY is unset or empty.
TEST(XAuthority, NamesAnAuthorityFileThatIsNoRegularFile) {
    const fs::path folder =
        fs::temp_directory_path() / ("gobix-xauth-kinds-" + std::to_string(::getpid()));
    fs::create_directories(folder / "home");
    const fs::path regular = folder / "regular";
    const fs::path fifo = folder / "fifo";
    std::fclose(std::fopen(regular.c_str(), "wb"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "home/.Xauthority").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::optional<std::string> xauthority;
        std::string home;
        std::optional<std::string> named;
    };
    const std::string home = (folder / "home").string();
    const char* user_home = ::getenv("HOME");
    // Copied now, since the pointer getenv gave may go stale once the loop calls setenv.
    const std::optional<std::string> saved_home =
        user_home != nullptr ? std::optional<std::string>(user_home) : std::nullopt;
    // home holds a FIFO as .Xauthority, so the first case also shows that a named file wins over
    // it; folder itself has no .Xauthority and serves the last case.
    const Case cases[] = {
        {"a regular file", regular.string(), home, std::nullopt},
        {"a FIFO", fifo.string(), home, fifo.string()},
        {"a device", "/dev/zero", home, "/dev/zero"},
        {"a folder", folder.string(), home, folder.string()},
        {"no such file", (folder / "none").string(), home, std::nullopt},
        {"unset: ~/.Xauthority, a FIFO", std::nullopt, home, home + "/.Xauthority"},
        {"empty: ~/.Xauthority, a FIFO", "", home, home + "/.Xauthority"},
        {"unset, no ~/.Xauthority", std::nullopt, folder.string(), std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.xauthority) {
            ::setenv("XAUTHORITY", c.xauthority->c_str(), 1);
        } else {
            ::unsetenv("XAUTHORITY");
        }
        ::setenv("HOME", c.home.c_str(), 1);
        // The check has to look at the file without opening it: opening a FIFO that has no writer
        // would hang the test itself.
        EXPECT_EQ(unreadable_authority_file(), c.named) << c.what;
    }
    ::unsetenv("XAUTHORITY");
    if (saved_home) {
        ::setenv("HOME", saved_home->c_str(), 1);
    }
    fs::remove_all(folder);
}

// The cookie comes from the file XAUTHORITY names or, when it is unset or empty, from
// ~/.Xauthority, as the X libraries find it.
TEST(XDisplayProbe, ShowsTheUsersCookie) {
    const int n = free_display_number();
    std::array<char, 256> host{};
    // One byte is held back and the array starts zeroed, so the name is ended even if it fills the
    // rest.
    ASSERT_EQ(::gethostname(host.data(), host.size() - 1), 0);
    const std::string cookie = "0123456789abcdef";
    const fs::path home = fs::temp_directory_path() / ("gobix-xauth-" + std::to_string(::getpid()));
    fs::create_directory(home);
    const fs::path file = home / ".Xauthority";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const std::string entry = authority_entry(XFamily::local, host.data(), std::to_string(n),
                                                  "MIT-MAGIC-COOKIE-1", cookie);
        std::fwrite(entry.data(), 1, entry.size(), out);
        std::fclose(out);
    }
    const char* saved_home = ::getenv("HOME");
    const std::string home_before = saved_home != nullptr ? saved_home : "";
    struct Setting {
        std::optional<std::string> xauthority;
        std::string home;
    };
    // In the first setting HOME leads nowhere, so the cookie can come through XAUTHORITY alone;
    // the other two reach the same file through HOME.
    const Setting settings[] = {
        {file.string(), "/nonexistent"},
        {"", home.string()},
        {std::nullopt, home.string()},
    };
    for (const Setting& setting : settings) {
        if (setting.xauthority) {
            ::setenv("XAUTHORITY", setting.xauthority->c_str(), 1);
        } else {
            ::unsetenv("XAUTHORITY");
        }
        ::setenv("HOME", setting.home.c_str(), 1);
        for (const Transport transport : {Transport::abstract, Transport::tcp}) {
            const FakeDisplay server(transport, address_of(transport, n),
                                     FakeDisplay::Mode::answers);
            ASSERT_TRUE(server.bound());
            const std::string display =
                (transport == Transport::tcp ? "127.0.0.1:" : ":") + std::to_string(n);
            SCOPED_TRACE(display + " XAUTHORITY=" + setting.xauthority.value_or("(unset)") +
                         " HOME=" + setting.home);
            EXPECT_EQ(probe_x_display(display, soon()).answer, DisplayAnswer::answered);
            const std::string request = server.request();
            // The name's length, then the data's, then the name padded to four bytes, the data.
            ASSERT_EQ(request.size(), 12u + 20u + 16u);
            EXPECT_EQ(request.substr(12, 18), "MIT-MAGIC-COOKIE-1");
            // The cookie starts after the head's 12 bytes and the 18-letter name padded to 20, at
            // 32.
            EXPECT_EQ(request.substr(32), cookie);
        }
    }
    ::unsetenv("XAUTHORITY");
    ::setenv("HOME", home_before.c_str(), 1);
    fs::remove_all(home);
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
        // The reply is the default eight zero bytes, the size of a Wayland message's head; that
        // much must count as an answer.
        EXPECT_EQ(probe_wayland_display(socket, soon()), DisplayAnswer::answered);
        // wl_display's sync request, 12 bytes.
        const std::string request = answers.request();
        ASSERT_EQ(request.size(), 12u);
        std::array<std::uint32_t, 3> words{};
        std::memcpy(words.data(), request.data(), 12);
        EXPECT_EQ(words[0], 1u);
        // A message's second word carries its size in the upper half and the request's number in
        // the lower: 12 bytes, request 0. The first word names the object, and wl_display is
        // object 1.
        EXPECT_EQ(words[1], 12u << 16);
    }
    EXPECT_EQ(probe_wayland_display(socket, soon()), DisplayAnswer::unreachable);
    // A bare name is looked up in the runtime folder, an empty one means wayland-0, and an
    // absolute path stands by itself. Without a folder, a bare name gives no path at all.
    EXPECT_EQ(wayland_socket("wayland-1", "/run/user/5"), "/run/user/5/wayland-1");
    EXPECT_EQ(wayland_socket("", "/run/user/5"), "/run/user/5/wayland-0");
    EXPECT_EQ(wayland_socket("/tmp/w", ""), "/tmp/w");
    EXPECT_EQ(wayland_socket("wayland-1", ""), "");
}

// Which displays are probed follows the platforms Qt is told to try.
TEST(ProbeDisplays, ProbesTheDisplaysQtWouldTry) {
    const int n = free_display_number();
    const FakeDisplay server(Transport::abstract, address_of(Transport::abstract, n),
                             FakeDisplay::Mode::silent);
    // Checked before the environment is touched: a failed ASSERT leaves the test at once, skipping
    // the clean-up at its end, and later tests in this process would see the settings.
    ASSERT_TRUE(server.bound());
    ::setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // The deadline is part of the message, 300 ms written as 0.3 s, so this text and the calls
    // below must change together.
    const std::string line = "the X display :" + std::to_string(n) +
                             " took the connection but did not answer within 0.3 s";
    // An empty choice includes the X display, and so does xcb further down a list or with options
    // after a colon.
    for (const char* platforms : {"", "xcb", "wayland;xcb", "xcb:nograb"}) {
        ::setenv("QT_QPA_PLATFORM", platforms, 1);
        EXPECT_EQ(probe_displays(300ms).silent, line) << platforms;
    }
    // With xcb missing from the list the silent X server goes unreported, though it is still
    // listening.
    for (const char* platforms : {"offscreen", "wayland", "minimal;offscreen"}) {
        ::setenv("QT_QPA_PLATFORM", platforms, 1);
        EXPECT_EQ(probe_displays(300ms).silent, std::nullopt) << platforms;
    }
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("DISPLAY");
}

// A server that streams bytes and never says enough is given up once it sent more than the
// reply could hold, not held on to, growing, until the deadline.
TEST(ReceiveUntil, StopsAtItsBoundOnAServerThatNeverStops) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()), 0);
    std::thread streamer([server = ends[1]] {
        const std::string bytes(4096, 'x');
        // A full buffer is no reason to stop; the loop ends when sending fails in another way, as
        // it does once the reading end is closed. MSG_NOSIGNAL makes that an error and not a
        // signal that would end the test program.
        while (::send(server, bytes.data(), bytes.size(), MSG_NOSIGNAL) != -1 || errno == EAGAIN) {
            pollfd entry{server, POLLOUT, 0};
            ::poll(&entry, 1, 100);
        }
    });
    constexpr std::size_t kMost = 4096;
    std::size_t longest = 0;
    const auto never_enough = [&longest](const std::string& got) {
        longest = std::max(longest, got.size());
        return false;
    };
    // Running into the deadline would also give nothing, so this result alone does not show the
    // bound at work; longest does, at no more than 4096 + 512 = 4608 bytes.
    EXPECT_EQ(receive_until(ends[0], never_enough, soon(2s), kMost), std::nullopt);
    // One read of 512 bytes at most past the bound.
    EXPECT_LE(longest, kMost + 512);
    ::close(ends[0]);
    // Joined after the reading end is closed, without which the streamer would go on for ever, and
    // before its own end is closed, which it may still be using.
    streamer.join();
    ::close(ends[1]);
}

// Every Wayland plugin of Qt's probes the Wayland display, unless the compositor handed the game
// a connected socket of its own (WAYLAND_SOCKET), which leaves no socket to look for.
TEST(ProbeDisplays, ProbesTheWaylandDisplayQtWouldTry) {
    const fs::path runtime =
        fs::temp_directory_path() / ("gobix-wayland-runtime-" + std::to_string(::getpid()));
    fs::create_directory(runtime);
    const FakeDisplay compositor(Transport::socket_file, (runtime / "wayland-gobix").string(),
                                 FakeDisplay::Mode::silent);
    ASSERT_TRUE(compositor.bound());
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", "wayland-gobix", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_SOCKET");
    const std::string line =
        "the Wayland display wayland-gobix took the connection but did not answer within 0.3 s";
    for (const char* platforms : {"", "wayland", "wayland-egl", "xcb;wayland-egl"}) {
        ::setenv("QT_QPA_PLATFORM", platforms, 1);
        EXPECT_EQ(probe_displays(300ms).silent, line) << platforms;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_EQ(probe_displays(300ms).silent, std::nullopt);
    ::setenv("WAYLAND_SOCKET", "3", 1);
    // Both choices reported the silent compositor above; WAYLAND_SOCKET is what makes the
    // difference now.
    for (const char* platforms : {"", "wayland"}) {
        ::setenv("QT_QPA_PLATFORM", platforms, 1);
        EXPECT_EQ(probe_displays(300ms).silent, std::nullopt) << platforms;
    }
    // Tests in one program share the environment, so what was set here is taken out again.
    for (const char* name :
         {"WAYLAND_SOCKET", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) {
        ::unsetenv(name);
    }
    // The compositor object outlives the folder; its destructor's unlink then finds no file and
    // simply fails.
    fs::remove_all(runtime);
}

// The X screen's size comes with the probe where Qt would open an X display.
TEST(ProbeDisplays, GivesTheXScreensSize) {
    const int n = free_display_number();
    const FakeDisplay server(Transport::abstract, address_of(Transport::abstract, n),
                             FakeDisplay::Mode::answers, accepted_setup({{3840, 2160, 4}}));
    ASSERT_TRUE(server.bound());
    ::setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    for (const char* platforms : {"", "xcb", "wayland;xcb"}) {
        ::setenv("QT_QPA_PLATFORM", platforms, 1);
        const DisplayProbes probes = probe_displays(300ms);
        EXPECT_EQ(probes.silent, std::nullopt) << platforms;
        EXPECT_EQ(probes.x_screen, (ScreenSize{3840, 2160})) << platforms;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // With offscreen no X display is to be opened, so the size stays unknown even though the
    // server would tell it.
    EXPECT_EQ(probe_displays(300ms).x_screen, std::nullopt);
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace gobix
