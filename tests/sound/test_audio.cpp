/*
 * Builds small WAV and MIDI files in memory, writes byte buffers to disk and measures raw 16-bit
 * samples read back from a file. The builders append to a byte vector through the little-endian
 * and big-endian helpers, so the result doesn't depend on the host's byte order. Chunk sizes are
 * written ahead of their contents, so each builder has to know or assemble the contents first. The
 * measuring functions share one reader, which throws if the file can't be opened.
 */
#include "tests/sound/test_audio.h"

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace gobix::test {
namespace {

// Appends the low bytes of the value, least significant first, and drops the rest. At most 4 bytes
// may be asked for, as a shift by 32 would be undefined.
void put_le(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void put_be(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void put_text(Bytes& out, const char* text) {
    for (; *text; ++text) {
        out.push_back(static_cast<std::uint8_t>(*text));
    }
}

// The RIFF size counts what follows its own field: 100 frames give 200 data bytes and a size of
// 236. The caller must then append exactly two bytes for each frame.
Bytes wav_header(std::uint32_t frames, int rate) {
    const std::uint32_t data_bytes = frames * 2;
    Bytes out;
    put_text(out, "RIFF");
    put_le(out, 36 + data_bytes, 4);
    put_text(out, "WAVE");
    put_text(out, "fmt ");
    put_le(out, 16, 4);
    put_le(out, 1, 2);  // PCM
    put_le(out, 1, 2);  // mono
    put_le(out, static_cast<std::uint32_t>(rate), 4);
    put_le(out, static_cast<std::uint32_t>(rate) * 2, 4);
    put_le(out, 2, 2);   // bytes a frame
    put_le(out, 16, 2);  // bits a sample
    put_text(out, "data");
    put_le(out, data_bytes, 4);
    return out;
}

}  // namespace

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp overwrites the six X characters in place, so it needs a mutable buffer.
    std::string name_template = "/tmp/" + prefix + "XXXXXX";
    if (::mkdtemp(name_template.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + name_template);
    }
    path_ = name_template;
}

TempDir::~TempDir() {
    // The error_code overload keeps a filesystem error from being thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Bytes sine_wav(double seconds, double hertz, int rate) {
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    Bytes out = wav_header(frames, rate);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double value = 0.5 * 32767.0 * std::sin(2.0 * std::numbers::pi * hertz * i / rate);
        // The value goes through the signed type first, because converting a negative double
        // straight to an unsigned type is undefined.
        put_le(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2);
    }
    return out;
}

Bytes constant_wav(double seconds, std::int16_t level, int rate) {
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    Bytes out = wav_header(frames, rate);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put_le(out, static_cast<std::uint16_t>(level), 2);
    }
    return out;
}

Bytes wav_file(const WavFormat& f, std::uint32_t frames) {
    // Stereo 16-bit gives 2 * 16 / 8 = 4 bytes a frame unless the caller sets another value, which
    // also feeds the default byte rate.
    const std::uint16_t align = f.block_align.value_or(f.channels * f.bits / 8);
    const bool extensible = f.tag == 0xFFFE;
    Bytes format;
    put_le(format, f.tag, 2);
    put_le(format, f.channels, 2);
    put_le(format, f.rate, 4);
    put_le(format, f.byte_rate.value_or(f.rate * align), 4);
    put_le(format, align, 2);
    put_le(format, f.bits, 2);
    if (extensible) {
        // 22 is the sum of what follows: 2 for valid bits, 4 for the speaker mask, 2 for the sub
        // tag and 14 fixed bytes.
        put_le(format, 22, 2);      // the extension's size
        put_le(format, f.bits, 2);  // valid bits
        put_le(format, f.channels == 2 ? 3 : 4, 4);
        put_le(format, f.sub_tag, 2);
        for (const std::uint8_t b :
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
            format.push_back(b);
        }
    }
    // One quarter of full scale in every encoding.
    Bytes sample;
    if (f.tag == 3 || (f.sub_tag == 3 && extensible)) {
        put_le(sample, 0x3E800000, 4);  // 0.25f
    } else if (f.bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so a quarter of full scale is 32
        // above that.
        sample.push_back(128 + 32);
    } else {
        // Only the top byte is set, and it comes last: 16 bits give 0x2000, which is 8192 of
        // 32768.
        for (int i = 0; i < f.bits / 8; ++i) {
            sample.push_back(i + 1 == f.bits / 8 ? 0x20 : 0x00);
        }
    }
    Bytes data;
    data.reserve(std::size_t{frames} * align);
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < f.channels; ++c) {
            data.insert(data.end(), sample.begin(), sample.end());
        }
        // Fills the frame up to the block alignment: stereo 16-bit with an alignment of 6 gets two
        // zero bytes. A smaller alignment adds nothing and doesn't cut the samples.
        for (std::size_t pad = std::size_t{f.channels} * sample.size(); pad < align; ++pad) {
            data.push_back(0);
        }
    }
    Bytes out;
    put_text(out, "RIFF");
    put_le(out,
           static_cast<std::uint32_t>(4 + 8 + format.size() + 8 + data.size() + (data.size() & 1)),
           4);
    put_text(out, "WAVE");
    put_text(out, "fmt ");
    put_le(out, static_cast<std::uint32_t>(format.size()), 4);
    out.insert(out.end(), format.begin(), format.end());
    put_text(out, "data");
    put_le(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks start on even offsets. The pad byte counts in the RIFF size but not in the data
    // size: 3 data bytes after a 16-byte format chunk give 3 and 40.
    if (data.size() & 1) {
        out.push_back(0);
    }
    return out;
}

// Each note lasts 48 of 96 ticks, or 0.25 s at this tempo, so 8 notes take 2 s. Format 0 keeps the
// tempo in the note track; other values put it in a track of its own, ahead of the notes.
Bytes arpeggio_midi(int notes, int format) {
    constexpr std::uint8_t pitches[] = {60, 64, 67, 72};             // C, E, G, C
    constexpr std::uint8_t eighth = 48;                              // ticks, at 96 a quarter note
    const Bytes tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};  // 500000 us a quarter note
    const Bytes end_of_track = {0x00, 0xFF, 0x2F, 0x00};
    Bytes notes_track = {0x00, 0xC0, 0x00};  // program: acoustic grand piano
    for (int i = 0; i < notes; ++i) {
        const std::uint8_t pitch = pitches[i % 4];
        // Note on at delta 0, note off 48 ticks later, so each note starts as the last one ends. A
        // delta below 128 fits in one byte.
        notes_track.insert(notes_track.end(), {0x00, 0x90, pitch, 0x70, eighth, 0x80, pitch, 0x40});
    }
    notes_track.insert(notes_track.end(), end_of_track.begin(), end_of_track.end());
    std::vector<Bytes> tracks;
    if (format == 0) {
        notes_track.insert(notes_track.begin(), tempo.begin(), tempo.end());
    } else {
        Bytes tempo_track = tempo;
        tempo_track.insert(tempo_track.end(), end_of_track.begin(), end_of_track.end());
        tracks.push_back(tempo_track);
    }
    tracks.push_back(notes_track);

    Bytes out;
    put_text(out, "MThd");
    put_be(out, 6, 4);
    put_be(out, static_cast<std::uint32_t>(format), 2);
    put_be(out, static_cast<std::uint32_t>(tracks.size()), 2);
    put_be(out, 96, 2);  // ticks a quarter note
    for (const Bytes& track : tracks) {
        put_text(out, "MTrk");
        put_be(out, static_cast<std::uint32_t>(track.size()), 4);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

// The caller passes tracks without an end-of-track event; it is added here to the function's own
// copy, before the length is taken.
Bytes midi_file(std::uint16_t format, std::uint16_t division, std::vector<Bytes> tracks) {
    Bytes out;
    put_text(out, "MThd");
    put_be(out, 6, 4);
    put_be(out, format, 2);
    put_be(out, static_cast<std::uint32_t>(tracks.size()), 2);
    put_be(out, division, 2);
    for (Bytes& track : tracks) {
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
        put_text(out, "MTrk");
        put_be(out, static_cast<std::uint32_t>(track.size()), 4);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this check covers it too.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

int peak_of_raw_s16(const std::filesystem::path& path) {
    int peak = 0;
    for (const std::int16_t s : read_raw_s16(path)) {
        // Widening to int lets -32768 give 32768, which a 16-bit value can't hold.
        peak = std::max(peak, std::abs(int{s}));
    }
    return peak;
}

std::vector<std::int16_t> read_raw_s16(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An odd byte at the end is dropped.
    std::vector<std::int16_t> samples(raw.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Without the unsigned cast, a low byte of 0x80 could be sign-extended and overwrite the
        // high byte in the OR.
        const auto lo = static_cast<std::uint8_t>(raw[2 * i]);
        const auto hi = static_cast<std::uint8_t>(raw[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(lo | (hi << 8));
    }
    return samples;
}
SoundingSpan sounding_span_of_raw_s16_stereo(const std::filesystem::path& path) {
    const auto samples = read_raw_s16(path);
    SoundingSpan span;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            // Left and right alternate, so samples 4 and 5 both belong to frame 2. The last frame
            // is inclusive, and silence leaves the span at its initial values.
            const long frame = static_cast<long>(i / 2);
            if (span.first < 0) {
                span.first = frame;
            }
            span.last = frame;
        }
    }
    return span;
}

}  // namespace gobix::test
