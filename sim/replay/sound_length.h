// How long a blocking sound holds the game up on the virtual clock.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sim/replay/script.h"

namespace gobix::replay {

// The file name of a command that waits for its sound to end ("play <D>\gobixone\x.wav wait"
// gives "x.wav"); none for a command that does not wait.
std::optional<std::string> waited_file(std::string_view command);

// The length of a WAV file: its data chunk's byte count × 1000 / its byte rate, rounded down;
// 0 when the file is missing or is no readable WAV.
Millis wav_length(const std::filesystem::path& file);

// The lengths of the sounds in one folder, each file read once.
class SoundLengths {
  public:
    explicit SoundLengths(std::filesystem::path folder) : folder_(std::move(folder)) {}
    Millis of(const std::string& file_name);

  private:
    std::filesystem::path folder_;
    std::map<std::string, Millis> known_;
};

}  // namespace gobix::replay
