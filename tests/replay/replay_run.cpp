/*
 * Drives a whole replay in memory for the tests and makes the sound files they read from disk.
 * replay() turns script text into a game, collects the JSON text the game writes and splits it
 * into lines, which lines_from() then searches. known_lengths() is the shared table: replay()
 * hands it to the game as it is, while SoundFolder writes files whose lengths come out the same,
 * so a changed length has to keep both in step.
 */
#include "replay_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "game/sounds.h"
#include "tests/sound/test_audio.h"

namespace gobix::replay::testing {

namespace {

// Writes the lowest byte first, as RIFF fields need whatever the machine's own order: 8000 is
// 0x1F40 and goes out as 40 1F 00 00. The shift stays defined for up to 4 bytes.
void put(std::ostream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

void write_wav(const std::filesystem::path& file, std::uint32_t sample_rate,
               std::uint32_t data_bytes) {
    std::ofstream out(file, std::ios::binary);
    const std::uint32_t padded = data_bytes + (data_bytes & 1);
    out << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk, 14 for
    // LIST with its padding, 8 for the data header. With 7 data bytes, padded to 8, it is 58.
    put(out, 4 + 24 + 14 + 8 + padded, 4);
    out << "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 1, 2);  // mono
    put(out, sample_rate, 4);
    put(out, sample_rate, 4);  // one byte a frame
    put(out, 1, 2);
    put(out, 8, 2);
    out << "LIST";
    put(out, 5, 4);
    // The explicit 6 writes the padding NUL too, though the chunk's size says 5.
    out.write("INFOx\0", 6);
    out << "data";
    put(out, data_bytes, 4);
    out << std::string(padded, '\0');
}

SoundFolder::SoundFolder() {
    static std::atomic<int> count = 0;
    path = std::filesystem::path(::testing::TempDir()) /
           ("gobix-replay-" + std::to_string(getpid()) + "-" + std::to_string(count++));
    std::filesystem::create_directories(path);
    // 8000 bytes a second and 7 bytes over, which the length rounds away.
    const playback::SoundLengths lengths = known_lengths();
    for (const auto& [name, length] : lengths.table()) {
        if (name.ends_with(".wav")) {
            // At 8 bytes a millisecond, 100 ms becomes 807 bytes, and 100.875 rounds down to 100.
            write_wav(path / name, 8000, static_cast<std::uint32_t>(length) * 8 + 7);
        }
    }
    gobix::test::write_file(path / std::string(gobix::kExcelsor), gobix::test::arpeggio_midi(4));
}

playback::SoundLengths known_lengths() {
    return playback::SoundLengths({{std::string(gobix::kBloop), 100},
                                   {std::string(gobix::kShort34), 700},
                                   {std::string(gobix::kSilly), kSilly},
                                   {std::string(gobix::kShort11), kShort11},
                                   {std::string(gobix::kHalleluj), kHalleluj},
                                   {std::string(gobix::kExcelsor), 1000}});  // arpeggio_midi(4)
}

Run replay(const std::string& script, Settings settings, std::optional<Bot> bot) {
    std::istringstream in(script);
    settings.directory = D;
    settings.lengths = known_lengths();
    std::string text;
    Run run;
    {
        playback::JsonLines out([&text](std::string_view piece) { text += piece; });
        Replay game(playback::parse_script(in), std::move(settings), out,
                    bot ? std::make_unique<Bot>(*bot) : nullptr);
        run.outcome = game.run();
        // The score and the played script are taken while the game still exists; the text is split
        // once the game and its writer are gone.
        run.end_score = game.end_score();
        run.played = game.played();
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        run.lines.push_back(line);
    }
    return run;
}

std::vector<std::string> lines_from(const Run& run, const std::string& from, std::size_t count) {
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        if (run.lines[i].find(from) != std::string::npos) {
            const std::size_t end = std::min(run.lines.size(), i + count);
            return {run.lines.begin() + static_cast<std::ptrdiff_t>(i),
                    run.lines.begin() + static_cast<std::ptrdiff_t>(end)};
        }
    }
    throw std::runtime_error("no line contains " + from);
}

}  // namespace gobix::replay::testing
