// How long a blocking sound holds the game up on the virtual clock.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "playback/script.h"

namespace gobix::playback {

// The file name of a command that waits for its sound to end ("play <D>\gobixone\x.wav wait"
// gives "x.wav"); none for a command that does not wait.
std::optional<std::string> waited_file(std::string_view command);

// How long a "wait" for the file holds the game: the length the player plays, as its checks read
// it from the file's header (its sample frames over its sample rate, or a MIDI file's events),
// and never more than the player's longest wait; 0 when the player would refuse the file. Only a
// regular file is read, so a FIFO of that name never blocks.
Millis waited_length(const std::filesystem::path& file);

// The lengths of the sounds in one folder, each file read once.
class SoundLengths {
  public:
    explicit SoundLengths(std::filesystem::path folder) : folder_(std::move(folder)) {}
    Millis of(const std::string& file_name);

  private:
    std::filesystem::path folder_;
    std::map<std::string, Millis> known_;
};

}  // namespace gobix::playback
