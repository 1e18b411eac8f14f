// Test material made on the spot: a temporary folder, WAV and MIDI files, and a reader for what
// SDL's disk audio driver wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gobix::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under /tmp whose name starts with `prefix`; removed with everything in it.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A 16-bit PCM mono WAV file holding a sine at half of full scale.
Bytes sine_wav(double seconds, double hertz = 440.0, int rate = 22050);

// A 16-bit PCM mono WAV file holding one constant sample value: copies that overlap add up
// to a multiple of it, whatever their timing.
Bytes constant_wav(double seconds, std::int16_t level, int rate = 22050);

// Any WAV header, sane or not, over whole frames of one constant, audible sample value. Unset
// fields follow from the others as a well-made file has them.
struct WavFormat {
    std::uint16_t tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible, anything else
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::optional<std::uint32_t> byte_rate{};
    std::optional<std::uint16_t> block_align{};
    std::uint16_t sub_tag = 1;  // inside an extensible chunk
};
Bytes wav_file(const WavFormat& format, std::uint32_t frames);

// A standard MIDI file of `notes` eighth notes at 120 beats a minute, a rising arpeggio on a
// piano: 0.25 s a note. Format 0 holds one track; any other format a tempo track and a track
// of notes.
Bytes arpeggio_midi(int notes = 4, int format = 0);

// A standard MIDI file of the given format, division (ticks a quarter note) and tracks, each of
// which gets its end-of-track appended.
Bytes midi_file(std::uint16_t format, std::uint16_t division, std::vector<Bytes> tracks);

void write_file(const std::filesystem::path& path, const Bytes& bytes);

// Every sample of a file of raw signed 16-bit samples, as the disk driver writes them.
std::vector<std::int16_t> read_raw_s16(const std::filesystem::path& path);

// The largest absolute sample in a file of raw signed 16-bit samples, as the disk driver writes.
int peak_of_raw_s16(const std::filesystem::path& path);

// The first and last sample frames (stereo) that are not silent; {-1, -1} when all are.
struct SoundingSpan {
    long first = -1;
    long last = -1;
};
SoundingSpan sounding_span_of_raw_s16_stereo(const std::filesystem::path& path);

}  // namespace gobix::test
