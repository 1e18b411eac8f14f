// Reading a sound file into memory and telling what kind of sound it holds.
//
// The player only ever opens a path as a regular file: a FIFO or a device under that name is
// refused instead of being waited on, so a strange directory can neither block nor run anything.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gobix {

using Bytes = std::vector<std::uint8_t>;

struct FileRead {
    Bytes bytes;
    std::string error;  // empty when the file was read
};

// Files above this size are refused rather than held in memory: room for the largest WAV whose
// samples may be decoded (wave_header.h) and its other chunks.
inline constexpr std::size_t kMaxSoundFileBytes = 9u << 20;

FileRead read_sound_file(const std::string& path);

enum class SoundFormat { Wave, Midi, Unknown };

// Judged by the content, not by the name.
SoundFormat detect_format(std::span<const std::uint8_t> bytes);

// A standard MIDI file whose header is sane and whose every track is complete, i.e. lies within
// the file and closes with an end-of-track event. A cut-off download fails this test.
bool is_complete_midi(std::span<const std::uint8_t> bytes);

}  // namespace gobix
