// Runs a replay in this process and keeps its output lines; writes WAV files of known lengths.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/replay/bot.h"
#include "sim/replay/replay.h"

namespace gobix::replay::testing {

inline const std::string D = "/home/joueur/gobix";

// An 8-bit mono WAV file of `data_bytes` bytes at `sample_rate`, with a chunk of odd size before
// its data.
void write_wav(const std::filesystem::path& file, std::uint32_t sample_rate,
               std::uint32_t data_bytes);

// A fresh folder with every sound file of the game, of the lengths known_lengths() gives (the
// waited ones: short11 1500 ms, silly 2000 ms, Halleluj 3000 ms); removed with this object.
struct SoundFolder {
    SoundFolder();
    ~SoundFolder() { std::filesystem::remove_all(path); }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;
    std::filesystem::path path;
};

inline constexpr playback::Millis kShort11 = 1500, kSilly = 2000, kHalleluj = 3000;

// Lengths unlike the game's own, the files of a SoundFolder.
playback::SoundLengths known_lengths();

struct Run {
    std::vector<std::string> lines;
    Outcome outcome = Outcome::ended;
    nombre end_score = 0;
    std::optional<playback::Script> played;  // with Settings::record
};

// The script's text replayed, with the bot's presses if any, with commands built from D and the
// sounds' lengths known_lengths().
Run replay(const std::string& script, Settings settings = {}, std::optional<Bot> bot = {});

// The lines from the first one containing `from` on, `count` of them.
std::vector<std::string> lines_from(const Run& run, const std::string& from, std::size_t count);

}  // namespace gobix::replay::testing
