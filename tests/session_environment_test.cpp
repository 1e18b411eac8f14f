// The environment the game settles before Qt and SDL start: its runtime folder, its session bus,
// and the bus addresses it keeps, against small buses of the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "startup/session_environment.h"

namespace gobix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kSettled[] = {"XDG_RUNTIME_DIR", "TMPDIR", "DBUS_SESSION_BUS_ADDRESS",
                                "DBUS_SYSTEM_BUS_ADDRESS", "DBUS_STARTER_ADDRESS"};

std::string env(const char* name) {
    const char* value = ::getenv(name);
    return value != nullptr ? value : "(unset)";
}

// A bus listening at a socket: it says nothing, or greets and then says nothing, or answers
// the Hello with the fixed part of a method return's header, as a bus daemon does (or of a
// signal's, which is no answer).
class FakeBus {
  public:
    // hangs_up: answers the authentication and closes the connection at once.
    enum class Mode { mute, greets, answers, hangs_up, signals };

    // At a socket file, or with `abstract` at the abstract socket of that name (as dbus-launch
    // makes them).
    FakeBus(const std::string& path, Mode mode, bool abstract = false) : mode_(mode) {
        const std::size_t offset = abstract ? 1 : 0;
        if (!abstract) {
            ::unlink(path.c_str());  // a socket left by an earlier bus
        }
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un place{};
        place.sun_family = AF_UNIX;
        EXPECT_LT(path.size() + offset, sizeof place.sun_path);
        path.copy(place.sun_path + offset, sizeof place.sun_path - 1 - offset);
        const auto length =
            abstract
                ? static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size())
                : socklen_t{sizeof place};
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&place), length), 0);
        EXPECT_EQ(::listen(listener_, 8), 0);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeBus() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;
    int connections() const { return connections_; }

  private:
    void serve() {
        while (true) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            ++connections_;
            talk(fd);
            ::close(fd);
        }
    }
    // Reads until `count` bytes came, or a line ended; false when the client hung up.
    static bool read_some(int fd, std::string& got, std::size_t count) {
        std::array<char, 512> chunk{};
        while (got.size() < count && got.find("\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (n <= 0) {
                return false;
            }
            got.append(chunk.data(), static_cast<std::size_t>(n));
        }
        return true;
    }
    static void drain(int fd) {
        std::array<char, 512> chunk{};
        while (::recv(fd, chunk.data(), chunk.size(), 0) > 0) {
        }
    }
    void talk(int fd) {
        std::string got;
        if (mode_ == Mode::mute || !read_some(fd, got, 1 << 20)) {
            drain(fd);  // until the client gives up
            return;
        }
        const std::string ok = "OK 0123456789abcdef0123456789abcdef\r\n";
        ::send(fd, ok.data(), ok.size(), MSG_NOSIGNAL);
        if (mode_ == Mode::hangs_up) {
            return;
        }
        got.clear();
        if (mode_ == Mode::greets || !read_some(fd, got, 1 << 20)) {  // BEGIN and the Hello
            drain(fd);
            return;
        }
        const char type = mode_ == Mode::signals ? 4 : 2;
        const std::array<char, 16> reply = {'l', type, 1, 1};
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    Mode mode_;
    int listener_ = -1;
    std::atomic<int> connections_{0};
    std::thread thread_;
};

class SessionEnvironmentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kSettled) {
            if (const char* value = ::getenv(name)) {
                saved_[name] = value;
            }
            ::unsetenv(name);
        }
        char name[] = "/tmp/gobix-env-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
        runtime_ = dir_ / "runtime";
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    }
    void TearDown() override {
        for (const char* name : kSettled) {
            ::unsetenv(name);
        }
        for (const auto& [name, value] : saved_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        fs::remove_all(dir_);
    }
    // Where XDG_RUNTIME_DIR goes when the given one is refused: the login manager's folder when
    // this machine has one of the user's own, else below /dev/null.
    static std::string fallback_runtime() {
        const std::string login = "/run/user/" + std::to_string(::geteuid());
        return is_runtime_folder(login) ? login : "/dev/null/runtime";
    }

    fs::path dir_;
    fs::path runtime_;
    std::map<std::string, std::string> saved_;
};

struct RuntimeCase {
    const char* what;
    int mode;             // of the folder made at XDG_RUNTIME_DIR, or
    bool file = false;    // a regular file there instead,
    bool link = false;    // or a symbolic link to a good folder,
    bool others = false;  // or a good folder owned by someone else
    bool kept = false;
};

class RuntimeFolder : public SessionEnvironmentTest,
                      public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(RuntimeFolder, IsKeptOnlyWhenItIsTheUsersOwnWithMode0700) {
    const RuntimeCase& c = GetParam();
    const fs::path given = dir_ / "given";
    if (c.file) {
        std::FILE* f = std::fopen(given.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    } else if (c.link) {
        fs::create_directory_symlink(runtime_, given);
    } else {
        fs::create_directory(given);
        ASSERT_EQ(::chmod(given.c_str(), static_cast<mode_t>(c.mode)), 0);
        if (c.others) {
            if (::geteuid() != 0) {
                GTEST_SKIP() << "making someone else's folder needs root";
            }
            ASSERT_EQ(::chown(given.c_str(), 65534, 65534), 0);
        }
    }
    ::setenv("XDG_RUNTIME_DIR", given.c_str(), 1);
    ::setenv("TMPDIR", dir_.c_str(), 1);
    const SessionEnvironment settled = settle_session_environment(200ms);
    if (c.kept) {
        EXPECT_TRUE(settled.runtime_folder);
        EXPECT_EQ(env("XDG_RUNTIME_DIR"), given.string());
        EXPECT_EQ(env("TMPDIR"), dir_.string());
        return;
    }
    const std::string fallback = fallback_runtime();
    EXPECT_EQ(env("XDG_RUNTIME_DIR"), fallback);
    EXPECT_EQ(settled.runtime_folder, fallback != "/dev/null/runtime");
    EXPECT_EQ(env("TMPDIR"), settled.runtime_folder ? dir_.string() : "/dev/null");
    // Nothing was made, and the folder given was left as it was.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
    if (!c.file && !c.link) {
        struct stat info {};
        ASSERT_EQ(::lstat(given.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.mode));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeFolder,
    ::testing::Values(RuntimeCase{"own0700", 0700, false, false, false, true},
                      RuntimeCase{"own0755", 0755}, RuntimeCase{"own0750", 0750},
                      RuntimeCase{"own0600", 0600}, RuntimeCase{"shared1777", 01777},
                      RuntimeCase{"file", 0, true}, RuntimeCase{"link", 0, false, true},
                      RuntimeCase{"others", 0700, false, false, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SessionEnvironmentTest, AnUnsetRuntimeFolderBecomesTheLoginManagersOrNone) {
    const SessionEnvironment settled = settle_session_environment(200ms);
    EXPECT_EQ(env("XDG_RUNTIME_DIR"), fallback_runtime());
    EXPECT_EQ(settled.runtime_folder, fallback_runtime() != "/dev/null/runtime");
}

TEST_F(SessionEnvironmentTest, TheBusInTheRuntimeFolderIsUsedWhenItIsOursAndAnswers) {
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    const std::string socket = (runtime_ / "bus").string();
    {
        const FakeBus bus(socket, FakeBus::Mode::answers);
        settle_session_environment(2s);
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + socket);
        EXPECT_EQ(bus.connections(), 1);
    }
    if (::geteuid() == 0) {  // the same socket, someone else's: not even tried
        const FakeBus bus(socket, FakeBus::Mode::answers);
        ASSERT_EQ(::lchown(socket.c_str(), 65534, 65534), 0);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        settle_session_environment(2s);
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
        EXPECT_EQ(bus.connections(), 0);
    }
    fs::remove(socket);
    std::FILE* f = std::fopen(socket.c_str(), "w");  // a file named bus
    std::fclose(f);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    settle_session_environment(2s);
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
}

// The bus address names the runtime folder's socket with its bytes escaped as libdbus reads
// them: spaces, the list's separators ';' ',' '=', '%' itself and UTF-8.
TEST_F(SessionEnvironmentTest, ARuntimeFolderWhosePathNeedsEscapingStillGivesItsBus) {
    const fs::path odd = dir_ / "a b;c,d=e%f\xc3\xa9";
    fs::create_directory(odd);
    fs::permissions(odd, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", odd.c_str(), 1);
    const FakeBus bus((odd / "bus").string(), FakeBus::Mode::answers);
    settle_session_environment(2s);
    const std::string address = env("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(address, "unix:path=" + dir_.string() + "/a%20b%3bc%2cd%3de%25f%c3%a9/bus");
    const auto parsed = parse_bus_addresses(address);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].value("path"), (odd / "bus").string());
    EXPECT_EQ(bus.connections(), 1);
}

TEST_F(SessionEnvironmentTest, EntriesThatRunAProgramAreDropped) {
    const std::string socket = (runtime_ / "bus").string();
    const FakeBus bus(socket, FakeBus::Mode::answers);
    ::setenv(
        "DBUS_SESSION_BUS_ADDRESS",
        ("unixexec:path=/bin/sh,argv1=-c;autolaunch:;tcp:host=127.0.0.1,port=1;unix:path=" + socket)
            .c_str(),
        1);
    ::setenv("DBUS_STARTER_ADDRESS", "unixexec:path=/bin/true;unix:path=/run/x;autolaunch:", 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "autolaunch:;unixexec:path=/bin/true", 1);
    settle_session_environment(2s);
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + socket);
    EXPECT_EQ(env("DBUS_STARTER_ADDRESS"), "unix:path=/run/x");
    EXPECT_EQ(env("DBUS_SYSTEM_BUS_ADDRESS"), "disabled:");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unixexec:path=/bin/sh", 1);
    settle_session_environment(2s);
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
}

// A bus that takes the connection and never answers, or answers the authentication and then
// goes silent, is given up at the deadline; the next entry is tried in the time left.
TEST_F(SessionEnvironmentTest, ASilentBusIsGivenUpAtTheDeadline) {
    const std::string mute = (runtime_ / "mute").string();
    const std::string greets = (runtime_ / "greets").string();
    const std::string answers = (runtime_ / "answers").string();
    const FakeBus mute_bus(mute, FakeBus::Mode::mute);
    const FakeBus greeting_bus(greets, FakeBus::Mode::greets);
    for (const std::string& silent : {mute, greets}) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + silent).c_str(), 1);
        const auto start = std::chrono::steady_clock::now();
        const SessionEnvironment settled = settle_session_environment(300ms);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "disabled:") << silent;
        EXPECT_EQ(settled.silent_buses, std::vector<std::string>{"unix:path=" + silent});
        EXPECT_GE(took, 300ms);
        EXPECT_LT(took, 10s);  // it used to wait for good
    }
    // Once the time is up no other entry is tried, however many follow.
    std::string many;
    for (int i = 0; i < 1000; ++i) {
        many += "unix:path=" + mute + ";";
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", many.c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(settle_session_environment(300ms).silent_buses.size(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // A bus that is not there fails at once and leaves the time to the next.
    const FakeBus answering_bus(answers, FakeBus::Mode::answers);
    ::setenv("DBUS_SESSION_BUS_ADDRESS",
             ("unix:path=" + (runtime_ / "none").string() + ";unix:path=" + answers).c_str(), 1);
    const SessionEnvironment settled = settle_session_environment(2s);
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + answers);
    EXPECT_TRUE(settled.silent_buses.empty());
}

// dbus-launch names its bus by an abstract socket: probed there, it answers and is kept.
TEST_F(SessionEnvironmentTest, ABusOnAnAbstractSocketIsProbedThereAndKept) {
    const std::string name = "/tmp/gobix-test-bus-" + std::to_string(::getpid());
    const FakeBus bus(name, FakeBus::Mode::answers, true);
    const std::string address = "unix:abstract=" + name + ",guid=0123456789abcdef";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    const SessionEnvironment settled = settle_session_environment(2s);
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), address);
    EXPECT_TRUE(settled.silent_buses.empty());
    EXPECT_EQ(bus.connections(), 1);
}

// A bus that hangs up between the authentication and the Hello is one that cannot be reached:
// the probe's Hello, sent to a closed connection, must not end the game by SIGPIPE.
TEST_F(SessionEnvironmentTest, ABusThatHangsUpMidwayIsDroppedWithoutASignal) {
    ASSERT_NE(::signal(SIGPIPE, SIG_DFL), SIG_ERR);
    const std::string socket = (runtime_ / "hangs-up").string();
    const FakeBus bus(socket, FakeBus::Mode::hangs_up);
    for (int attempt = 0; attempt < 20; ++attempt) {  // the hang-up comes before the Hello
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        const SessionEnvironment settled = settle_session_environment(2s);
        EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
        EXPECT_TRUE(settled.silent_buses.empty());
    }
}

// Only a method return answers the Hello: a bus that sends anything else first is not the
// daemon the game would talk to, and the next entry is taken.
TEST_F(SessionEnvironmentTest, ABusThatAnswersTheHelloWithASignalIsDropped) {
    const std::string signals = (runtime_ / "signals").string();
    const std::string answers = (runtime_ / "answers").string();
    const FakeBus signalling_bus(signals, FakeBus::Mode::signals);
    const FakeBus answering_bus(answers, FakeBus::Mode::answers);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + signals).c_str(), 1);
    settle_session_environment(2s);
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + signals + ";unix:path=" + answers).c_str(),
             1);
    const SessionEnvironment settled = settle_session_environment(2s);
    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + answers);
    EXPECT_TRUE(settled.silent_buses.empty());
    EXPECT_EQ(signalling_bus.connections(), 2);
}

TEST(BusAddresses, ParseAsLibdbusReadsThem) {
    const auto parsed =
        parse_bus_addresses("unix:path=/run/a%20b,guid=12;;tcp:host=x,port=1;unix:abstract=%41");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].transport, "unix");
    EXPECT_EQ(parsed[0].value("path"), "/run/a b");
    EXPECT_EQ(parsed[0].value("guid"), "12");
    EXPECT_EQ(parsed[0].text, "unix:path=/run/a%20b,guid=12");
    EXPECT_EQ(parsed[1].value("port"), "1");
    EXPECT_EQ(parsed[2].value("abstract"), "A");
    EXPECT_FALSE(parsed[2].value("path"));
    for (const char* malformed : {"unix", ":path=/x", "unix:path", "unix:=x", "unix:path=%4",
                                  "unix:path=%zz", "unix:path=/x,", "unix:path=/x%"}) {
        EXPECT_TRUE(parse_bus_addresses(malformed).empty()) << malformed;
    }
    // An escape cut short by the end of the list, whatever the bytes beyond it: nothing past the
    // list is read.
    const std::string_view cut("unix:path=%41;unix:path=/x%4f", 12);
    EXPECT_TRUE(parse_bus_addresses(cut).empty());
    EXPECT_TRUE(parse_bus_addresses(cut.substr(0, 11)).empty());
    EXPECT_EQ(parse_bus_addresses("disabled:")[0].transport, "disabled");
    EXPECT_EQ(escape_bus_value("a b/\xc3\xa9-_.\\*"), "a%20b/%c3%a9-_.\\*");
}

}  // namespace
}  // namespace gobix
