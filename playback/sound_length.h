// How long a blocking sound holds the game up on the virtual clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playback/clock.h"
#include "sound_files/command.h"

namespace gobix::playback {

// The file name of a command that plays its sound and waits for its end, read by the player's
// own parser ("play <D>\gobixone\x.wav wait" gives "x.wav"); none for any other command.
std::optional<std::string> waited_file(const SoundCommand& command);
std::optional<std::string> waited_file(std::string_view command);

// How long a "wait" for the file holds the game: the length the player plays, as its checks read
// it from the file's header (its sample frames over its sample rate, or a MIDI file's events),
// and never more than the player's longest wait; 0 when the player would refuse the file. Only a
// regular file is read, so a FIFO of that name never blocks.
Millis waited_length(const std::filesystem::path& file);
// The same for a file's bytes, as they were read.
Millis waited_length(const std::vector<std::uint8_t>& bytes);

// The lengths of the sounds, by file name: read from a folder, each file once, or learnt from
// the bytes of files loaded elsewhere (the page's), where a file never learnt holds for no time,
// as a missing file does.
class SoundLengths {
  public:
    SoundLengths() = default;
    explicit SoundLengths(std::filesystem::path folder) : folder_(std::move(folder)) {}

    void learn(const std::string& file_name, const std::vector<std::uint8_t>& bytes);
    Millis of(const std::string& file_name);

  private:
    std::optional<std::filesystem::path> folder_;
    std::map<std::string, Millis> known_;
};

}  // namespace gobix::playback
