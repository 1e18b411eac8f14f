// How long a blocking sound holds the game up on the virtual clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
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

// How long a "wait" for each of the game's sound files holds the game, by file name; a file not
// in the table holds for no time, as a file the player cannot open does.
class SoundLengths {
  public:
    using Table = std::map<std::string, Millis, std::less<>>;

    SoundLengths() = default;
    explicit SoundLengths(Table lengths) : lengths_(std::move(lengths)) {}

    Millis of(std::string_view file_name) const;
    const Table& table() const { return lengths_; }

  private:
    Table lengths_;
};

// The lengths of the sounds the game is built with (game/sounds.h), part of the game as much as
// its rules: every runner and the page wait this long whatever folder they run in and whatever
// sound they managed to load, so that a game replays alike everywhere.
SoundLengths built_in_sound_lengths();

// A folder of sounds that cannot stand in for the game's own: one of its files is missing or
// the player would refuse it.
class SoundFolderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The lengths of the game's sound files as they lie in `folder`, each file read once, now.
// Throws SoundFolderError naming the first file that is missing or refused.
SoundLengths read_sound_lengths(const std::filesystem::path& folder);

}  // namespace gobix::playback
