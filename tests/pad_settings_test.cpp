// The gamepad settings SDL would open itself, checked first: only a regular mapping file of
// bounded size and lines is read, without waiting on anything; only input devices are kept.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "startup/pad_settings.h"

namespace gobix {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own. The two SDL variables belong to the whole process, so
// they are cleared after each test, or a value set in one would reach the next.
class PadSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, and dir_
        // is taken from it only after the call.
        char name[] = "/tmp/gobix-pads-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override {
        fs::remove_all(dir_);
        ::unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
        ::unsetenv("SDL_JOYSTICK_DEVICE");
    }
    std::string file(const std::string& name, const std::string& text) const {
        std::string path = (dir_ / name).string();
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anyone reads the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    fs::path dir_;
};

TEST_F(PadSettingsTest, AMappingFileIsReadWhenItIsARegularFileWithinItsBounds) {
    const std::string line = "03000000000000000000000000000000,P,a:b0,platform:Linux,\n";
    std::string lines;
    // Exactly the most lines allowed, at 56 bytes each: about 224,000 bytes, well under the size
    // bound, so only the line count is tested.
    for (int i = 0; i < kMostMappingLines; ++i) {
        lines += line;
    }
    EXPECT_EQ(read_mapping_file(file("ok", lines)).text, lines);
    EXPECT_EQ(read_mapping_file(file("no-newline", "x")).text, "x");
    EXPECT_EQ(read_mapping_file(file("lines", lines + "x")).problem,
              (dir_ / "lines").string() + " has more than 4000 lines");
    // One long line without a newline, so here only the size decides: 1048576 bytes pass and one
    // more is refused.
    const std::string full(kLongestMappingFile, '#');
    EXPECT_EQ(read_mapping_file(file("full", full)).text.size(), kLongestMappingFile);
    EXPECT_EQ(read_mapping_file(file("long", full + "#")).problem,
              (dir_ / "long").string() + " is longer than 1048576 bytes");
}

TEST_F(PadSettingsTest, AFifoADeviceAFolderOrNothingIsRefusedAtOnce) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A plain open of a FIFO for reading blocks until a writer comes, and none does here. A reader
    // that blocked would hang in the next call; one that gave up late would fail the five-second
    // limit.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_mapping_file(fifo).problem, fifo + " is not a regular file");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // no writer
    // This device never reaches an end of file, so it has to be refused by its type, not by
    // reading it.
    EXPECT_EQ(read_mapping_file("/dev/zero").problem, "/dev/zero is not a regular file");
    EXPECT_EQ(read_mapping_file(dir_.string()).problem, dir_.string() + " is not a regular file");
    EXPECT_EQ(read_mapping_file((dir_ / "none").string()).problem,
              "cannot open " + (dir_ / "none").string() + ": No such file or directory");
}

TEST_F(PadSettingsTest, OnlyInputDevicesAreKept) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = file("plain", "");
    // Left empty when there is no such device, as on many build machines; the kept list is then
    // expected to be empty too.
    std::string input;  // an input device of this machine, if it has one
    if (fs::exists("/dev/input")) {
        for (const auto& entry : fs::directory_iterator("/dev/input")) {
            if (entry.is_character_file()) {
                input = entry.path().string();
                break;
            }
        }
    }
    // The double colon makes an empty entry, expected in neither list. /dev/null shows that being
    // a character device is not enough.
    const DeviceList devices =
        input_devices_only(fifo + "::/dev/null:" + plain + (input.empty() ? "" : ":" + input));
    EXPECT_EQ(devices.kept, input);
    EXPECT_EQ(devices.left_out, (std::vector<std::string>{fifo, "/dev/null", plain}));
}

// A setting present but empty names nothing, as SDL reads it: nothing to read, nothing to say.
TEST_F(PadSettingsTest, EmptySettingsNameNothingAndSayNothing) {
    ::setenv("SDL_GAMECONTROLLERCONFIG_FILE", "", 1);
    ::setenv("SDL_JOYSTICK_DEVICE", "", 1);
    const PadSettings settings = settle_pad_settings();
    EXPECT_TRUE(settings.mappings.empty());
    EXPECT_EQ(settings.problems, std::vector<std::string>{});
}

TEST_F(PadSettingsTest, SettlingReadsTheFileForSdlAndLeavesSdlNothingToOpen) {
    const std::string mappings = file("mappings", "03000000,P,a:b0,\n");
    ::setenv("SDL_GAMECONTROLLERCONFIG_FILE", mappings.c_str(), 1);
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::setenv("SDL_JOYSTICK_DEVICE", fifo.c_str(), 1);
    PadSettings settings = settle_pad_settings();
    EXPECT_EQ(settings.mappings, "03000000,P,a:b0,\n");
    // Settling takes both variables out of the environment, so it has to run before SDL reads
    // them.
    EXPECT_EQ(::getenv("SDL_GAMECONTROLLERCONFIG_FILE"), nullptr);
    EXPECT_EQ(::getenv("SDL_JOYSTICK_DEVICE"), nullptr);
    EXPECT_EQ(settings.problems, (std::vector<std::string>{"SDL_JOYSTICK_DEVICE: " + fifo +
                                                           " is not an input device: left out"}));
    // However many are left out, one line: three named, the rest counted.
    const std::string three = fifo + ", " + fifo + ", " + fifo;
    // The cases sit on both sides of the limit of three names: 1000 entries give three names and
    // 1000 - 3 = 997 more. Repeats of one path each count.
    const struct {
        int count;
        std::string named;
    } lists[] = {
        {2, fifo + ", " + fifo},
        {3, three},
        {4, three + " and 1 more"},
        {1000, three + " and 997 more"},
    };
    for (const auto& list : lists) {
        std::string paths;
        for (int i = 0; i < list.count; ++i) {
            // The last colon leaves an empty entry at the end, which must not add to the count.
            paths += fifo + ":";
        }
        ::setenv("SDL_JOYSTICK_DEVICE", paths.c_str(), 1);
        EXPECT_EQ(settle_pad_settings().problems,
                  (std::vector<std::string>{"SDL_JOYSTICK_DEVICE: " + list.named +
                                            " are not an input device: left out"}))
            << list.count;
    }
    ::setenv("SDL_GAMECONTROLLERCONFIG_FILE", fifo.c_str(), 1);
    // The loop's last settling already removed SDL_JOYSTICK_DEVICE, so only the mapping file can
    // cause a problem here.
    settings = settle_pad_settings();
    EXPECT_TRUE(settings.mappings.empty());
    // The variable goes even when its file is refused; left set, it would send SDL to open the
    // FIFO itself.
    EXPECT_EQ(::getenv("SDL_GAMECONTROLLERCONFIG_FILE"), nullptr);
    EXPECT_EQ(settings.problems,
              (std::vector<std::string>{"SDL_GAMECONTROLLERCONFIG_FILE: " + fifo +
                                        " is not a regular file: no mapping read from it"}));
}

}  // namespace
}  // namespace gobix
