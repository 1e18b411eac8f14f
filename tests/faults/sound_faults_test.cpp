// The title and game windows with a damaged gobixone/ folder, playing on SDL's disk driver: a
// blocking sound whose file is missing or broken holds nothing up, the intact ones still hold the
// game for their length, and the decoders survive every damaged file (run this in the sanitizer
// build too).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/level.h"
#include "heads/heads.h"
#include "playback/sound_length.h"
#include "shell/form1.h"
#include "shell/form2.h"
#include "shell/sound/sound_player.h"
#include "shell/sound_output.h"
#include "tests/sound/test_audio.h"

namespace gobix {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// A player of the test's own, so that its complaints can be read back.
class TestSpeaker : public SoundOutput {
  public:
    explicit TestSpeaker(std::vector<std::string>& lines)
        : player_(SoundPlayerOptions{
              .report = [&lines](const std::string& l) { lines.push_back(l); }}) {}
    int execute(std::string_view command) override { return player_.execute(command); }
    void beep() override { player_.beep(); }

  private:
    SoundPlayer player_;
};

Bytes read_bytes(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    Bytes bytes(fs::file_size(path));
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

Bytes noise(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return out;
}

// Each damage turns an intact file into a broken one.
using Damage = std::function<Bytes(const Bytes& intact)>;

Bytes cut_in_half(const Bytes& b) {
    return Bytes(b.begin(), b.begin() + static_cast<long>(b.size() / 2));
}
Bytes header_only(const Bytes& b) {
    return Bytes(b.begin(), b.begin() + 44);
}
Bytes empty(const Bytes&) {
    return {};
}
Bytes pure_noise(const Bytes&) {
    return noise(5000, 7);
}
// A RIFF/WAVE header over noise: the WAV decoder itself has to refuse it.
Bytes wave_of_noise(const Bytes& b) {
    Bytes out(b.begin(), b.begin() + 12);
    const Bytes rest = noise(5000, 11);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}
// The format chunk says 0 channels, 7 bits and a block size of 0.
Bytes impossible_format(const Bytes& b) {
    Bytes out = b;
    out[22] = 0;
    out[23] = 0;
    out[32] = 0;
    out[33] = 0;
    out[34] = 7;
    return out;
}
// A data chunk that claims four gigabytes.
Bytes huge_data_length(const Bytes& b) {
    Bytes out = b;
    std::size_t at = 12;
    while (at + 8 <= out.size()) {
        const std::uint32_t length = out[at + 4] | (out[at + 5] << 8) | (out[at + 6] << 16) |
                                     (std::uint32_t{out[at + 7]} << 24);
        if (std::string(out.begin() + static_cast<long>(at),
                        out.begin() + static_cast<long>(at + 4)) == "data") {
            out[at + 4] = out[at + 5] = out[at + 6] = out[at + 7] = 0xFF;
            break;
        }
        at += 8 + length + (length & 1);
    }
    return out;
}
// A MIDI file whose chunks are sound but whose one track is noise that ends with end-of-track:
// it passes the player's own check and reaches the synthesiser's reader.
Bytes midi_of_noise(const Bytes&) {
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    const Bytes body = noise(600, 3);
    const auto length = static_cast<std::uint32_t>(body.size() + 3);
    out.insert(out.end(),
               {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(length >> 24),
                static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 8),
                static_cast<std::uint8_t>(length)});
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), {0xFF, 0x2F, 0x00});
    return out;
}

struct Fault {
    const char* name;
    const char* file;  // nullptr: the whole gobixone/ folder is missing
    Damage damage;     // nullptr: the file is missing
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

// The game's three blocking sounds and what makes each sound.
struct BlockingSound {
    const char* file;
    std::function<void(Jeu&)> event;
};
const BlockingSound kBlockingSounds[] = {
    {"short11.wav", [](Jeu& jeu) { fin_de_niveau(jeu); }},
    {"silly.wav",
     [](Jeu& jeu) {
         jeu.vies = 2;
         initialise_2(jeu);
     }},
    {"Halleluj.wav",
     [](Jeu& jeu) {
         jeu.vies = -1;
         initialise_2(jeu);
     }},
};

class SoundFileFault : public ::testing::TestWithParam<Fault> {
  protected:
    test::TempDir game_dir{"gobix faults "};
    test::TempDir output_dir{"gobix-faults-audio-"};
    fs::path sounds = game_dir.path() / "gobixone";
    fs::path old_cwd = fs::current_path();
    std::vector<std::string> reported;

    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", (output_dir.path() / "device.raw").c_str(), 1);
        fs::copy(GOBIX_BUILT_SOUNDS, sounds);
        damage(GetParam());
        fs::current_path(game_dir.path());
    }
    void TearDown() override { fs::current_path(old_cwd); }

    void damage(const Fault& fault) {
        if (fault.file == nullptr) {
            fs::remove_all(sounds);
        } else if (!fault.damage) {
            fs::remove(sounds / fault.file);
        } else {
            test::write_file(sounds / fault.file, fault.damage(read_bytes(sounds / fault.file)));
        }
    }
};

// A broken sound is silent, and the game still holds for the sound's own length, so that a game
// played here replays to the same state everywhere.
TEST_P(SoundFileFault, OnlyTheBrokenSoundIsSilentAndTheGameHoldsForItsOwnLength) {
    const playback::SoundLengths own = playback::built_in_sound_lengths();
    {
        TestSpeaker speaker(reported);
        Form2 title(speaker);      // its load plays the title music
        Form1 window(0, speaker);  // its load plays the level's start
        for (const BlockingSound& sound : kBlockingSounds) {
            const playback::Millis before = window.clock().now();
            sound.event(window.jeu());
            const playback::Millis held = window.clock().now() - before;
            std::printf("[ measured ] %s: held %lld ms\n", sound.file,
                        static_cast<long long>(held));
            EXPECT_EQ(held, own.of(sound.file)) << sound.file;
        }
        // The waited sounds play beside the game: the device gets time, within a bound, to play
        // what it was handed before the player closes.
        const fs::path device = output_dir.path() / "device.raw";
        for (int i = 0;
             i < 200 && GetParam().file != nullptr && test::peak_of_raw_s16(device) <= 1000; ++i) {
            SDL_Delay(50);
        }
    }  // closing the player flushes the disk driver's file

    const int peak = test::peak_of_raw_s16(output_dir.path() / "device.raw");
    if (GetParam().file == nullptr) {
        EXPECT_EQ(peak, 0) << "without sounds the game is silent";
    } else {
        EXPECT_GT(peak, 1000) << "the intact sounds were heard";
    }
    const std::string named = GetParam().file ? GetParam().file : "/gobixone/";
    for (const std::string& line : reported) {
        std::printf("[ stderr   ] %s\n", line.c_str());
        EXPECT_EQ(line.rfind("gobix: sound: ", 0), 0u) << line;
        EXPECT_NE(line.find(named), std::string::npos) << line;
    }
    EXPECT_LE(reported.size(), GetParam().file ? 1u : 6u) << "one line per broken file";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundFileFault,
    ::testing::Values(Fault{"no_folder", nullptr, nullptr},
                      Fault{"missing_capture_wav", "silly.wav", nullptr},
                      Fault{"missing_level_start_wav", "short34.wav", nullptr},
                      Fault{"empty_level_cleared_wav", "short11.wav", empty},
                      Fault{"truncated_game_over_wav", "Halleluj.wav", cut_in_half},
                      Fault{"header_only_wav", "silly.wav", header_only},
                      Fault{"noise_wav", "short11.wav", pure_noise},
                      Fault{"riff_header_over_noise", "silly.wav", wave_of_noise},
                      Fault{"impossible_wav_format", "Halleluj.wav", impossible_format},
                      Fault{"wav_claiming_4_gigabytes", "short11.wav", huge_data_length},
                      Fault{"empty_midi", "Excelsor.mid", empty},
                      Fault{"truncated_midi", "Excelsor.mid", cut_in_half},
                      Fault{"noise_midi", "Excelsor.mid", pure_noise},
                      Fault{"midi_track_of_noise", "Excelsor.mid", midi_of_noise}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gobix
