/*
 * Reads a MIDI file without playing it and measures its length and how heavily it loads the
 * synthesiser. walk_midi checks the header and steps through the chunks, and a TrackReader turns
 * each track into events and tempo changes, gathered in one shared Reading. summarise then sorts
 * these by tick, converts ticks to microseconds with a TickClock and takes the peaks. Any failure
 * ends the walk with a problem text in place of a summary. midi_bounds_problem compares a finished
 * summary with the limits, as a separate step that the walk itself does not take.
 */
#include "sound_files/midi_length.h"

#include <algorithm>
#include <bitset>
#include <limits>
#include <string_view>
#include <vector>

#include "sound_files/sound_file.h"

namespace gobix {
namespace {

constexpr std::size_t kChunkHeader = 8;
// The largest signed 64-bit value, held unsigned: a capped time still fits the signed
// milliseconds, and the sum of two capped values does not wrap.
constexpr std::uint64_t kSaturated = std::numeric_limits<std::int64_t>::max();
// FluidSynth reads the track count as signed bytes: above 127 it expects billions of tracks.
constexpr std::uint16_t kMostTracks = 127;

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::uint16_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

enum class Kind : std::uint8_t { Other, SysEx, NoteOn, NoteOff };

// The tick counts from the start of the track, not from the event before. `key` matters only for
// notes and is 0 otherwise.
struct Event {
    std::uint64_t tick;
    Kind kind;
    std::uint8_t channel;
    std::uint8_t key;
};

struct TempoChange {
    std::uint64_t tick;
    // Microseconds per quarter note, so a smaller number is a faster tempo.
    std::uint64_t tempo;
};

// Everything read from the tracks so far.
struct Reading {
    // All tracks append here in file order, and the stable sorts in summarise rely on that order
    // for events of equal tick.
    std::vector<Event> events;
    std::vector<TempoChange> tempos;
    std::uint64_t data_bytes = 0;  // carried by meta and system-exclusive messages
    // Set by whichever step of a TrackReader fails, before it returns an empty result; walk_midi
    // passes it on.
    std::string problem;
};

// The length a meta event of this type must have for FluidSynth to read it; -1 for any length.
int meta_length(std::uint8_t type) {
    switch (type) {
        case 0x2F:  // end of track
            return 0;
        case 0x51:  // tempo
            return 3;
        case 0x54:  // time code offset
            return 5;
        case 0x58:  // time signature
            return 4;
        case 0x59:  // key signature
            return 2;
        default:
            return -1;
    }
}

// Reads one track's events into `reading`; returns the tick of its end-of-track.
class TrackReader {
  public:
    TrackReader(std::span<const std::uint8_t> track, Reading& reading)
        : track_(track), reading_(reading) {}

    // Each turn of the loop reads a delta time, then a status byte or the running one, then the
    // event's data. The only successful way out is the end-of-track event; running out of bytes is
    // a failure.
    std::optional<std::uint64_t> read() {
        std::uint64_t tick = 0;
        // Only a channel message runs on: after a system or meta message FluidSynth would take a
        // data byte for another one of those, which no writer means.
        std::uint8_t running = 0;
        while (at_ < track_.size()) {
            const auto delta = number();
            if (!delta) {
                return std::nullopt;
            }
            tick += *delta;
            if (at_ >= track_.size()) {
                return fail("an event runs past the end of its track");
            }
            std::uint8_t status = track_[at_];
            // A status byte has its top bit set. If it is clear, the byte is already data and at_
            // stays on it: after 90 3C 40, the bytes 00 3E 40 are a delta of 0 and a second
            // note-on for key 3E.
            if (status & 0x80) {
                ++at_;
            } else if (running != 0) {
                status = running;
            } else {
                return fail("an event has no status byte");
            }
            if (status == 0xFF) {
                running = 0;
                if (at_ >= track_.size()) {
                    return fail("an event runs past the end of its track");
                }
                const std::uint8_t type = track_[at_++];
                const auto data = bytes();
                if (!data) {
                    return std::nullopt;
                }
                // The length is checked before the data is used, so the tempo branch below can
                // index three bytes.
                if (const int length = meta_length(type);
                    length >= 0 && data->size() != static_cast<std::size_t>(length)) {
                    return fail("a meta event of type " + std::to_string(type) + " holds " +
                                std::to_string(data->size()) + " bytes, not " +
                                std::to_string(length));
                }
                // Bytes after this event are ignored, and the event itself is not added to the
                // list. Its tick still counts, so silence after the last note is part of the
                // length.
                if (type == 0x2F) {
                    return tick;  // the synthesiser ends the track here
                }
                if (type == 0x51) {
                    // Three bytes, highest first: 07 A1 20 is 500000 microseconds a quarter note.
                    reading_.tempos.push_back({tick, (std::uint64_t{(*data)[0]} << 16) |
                                                         (std::uint64_t{(*data)[1]} << 8) |
                                                         (*data)[2]});
                }
                // Meta events count towards the event totals as well, tempo changes included.
                if (!add({tick, Kind::Other, 0, 0})) {
                    return std::nullopt;
                }
            } else if (status == 0xF0) {
                running = 0;
                const auto data = bytes();
                if (!data || !add({tick, Kind::SysEx, 0, 0})) {
                    return std::nullopt;
                }
            } else if (status >= 0xF0) {
                // FluidSynth reads neither sysex continuations nor real-time or common messages.
                return fail("it holds a system message the synthesiser does not read");
            } else {
                running = status;
                // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
                // channel messages two. The mask 0xE0 maps both of them to 0xC0, while 0xE0 itself
                // stays 0xE0.
                const std::size_t size = (status & 0xE0) == 0xC0 ? 1 : 2;
                if (track_.size() - at_ < size) {
                    return fail("an event runs past the end of its track");
                }
                if (!add(channel_event(tick, status, track_.subspan(at_, size)))) {
                    return std::nullopt;
                }
                at_ += size;
            }
        }
        return fail("a track has no end-of-track event");
    }

  private:
    static Event channel_event(std::uint64_t tick, std::uint8_t status,
                               std::span<const std::uint8_t> data) {
        const auto channel = static_cast<std::uint8_t>(status & 0x0F);
        const std::uint8_t type = status & 0xF0;
        // A key of 0x80 or more would fall outside the channel's 128 slots in summarise, so such a
        // message is kept as a plain event.
        if ((type == 0x90 || type == 0x80) && data[0] < 0x80) {
            // A note-on with velocity 0 is a note-off by the MIDI standard.
            const bool on = type == 0x90 && data[1] != 0;
            return {tick, on ? Kind::NoteOn : Kind::NoteOff, channel, data[0]};
        }
        return {tick, Kind::Other, channel, 0};
    }

    // The limit is on all tracks together, since they share one list, and it bounds the memory a
    // file can take.
    bool add(const Event& event) {
        if (reading_.events.size() >= kMostMidiEvents) {
            reading_.problem = "it holds more than " + std::to_string(kMostMidiEvents) + " events";
            return false;
        }
        reading_.events.push_back(event);
        return true;
    }

    // Returning std::nullopt lets the one helper serve functions with different optional result
    // types.
    std::nullopt_t fail(std::string problem) {
        reading_.problem = std::move(problem);
        return std::nullopt;
    }

    // A variable-length number: at most four bytes, seven bits each.
    std::optional<std::uint64_t> number() {
        // For example, 81 48 gives 1 × 128 + 72 = 200. A clear top bit marks the last byte.
        std::uint64_t value = 0;
        for (int i = 0; i < 4 && at_ < track_.size(); ++i) {
            const std::uint8_t byte = track_[at_++];
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        return fail(at_ < track_.size() ? "a number takes more than four bytes"
                                        : "an event runs past the end of its track");
    }

    // Reads a length and then that many bytes, as both meta and system-exclusive messages store
    // them. The result is a view into the track, not a copy, and at_ ends up behind it.
    std::optional<std::span<const std::uint8_t>> bytes() {
        const auto length = number();
        if (!length) {
            return std::nullopt;
        }
        // Compared with the bytes that remain, rather than by adding to at_, so the test cannot
        // overflow.
        if (*length > track_.size() - at_) {
            return fail("an event runs past the end of its track");
        }
        const auto data = track_.subspan(at_, *length);
        at_ += *length;
        reading_.data_bytes += *length;
        return data;
    }

    std::span<const std::uint8_t> track_;
    Reading& reading_;
    std::size_t at_ = 0;
};

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    // The room left below the cap is worked out by subtraction, so the test itself does not wrap.
    return a > kSaturated - std::min(b, kSaturated) ? kSaturated : a + b;
}

// ticks × tempo / quarter, without overflow.
std::uint64_t microseconds_of(std::uint64_t ticks, std::uint64_t tempo, std::uint64_t quarter) {
    // The test divides because the product could wrap, and a tempo of 0 has to be let past it
    // first. With 480 ticks to the quarter, 960 ticks at tempo 500000 give 1000000 microseconds.
    if (tempo != 0 && ticks > kSaturated / tempo) {
        return kSaturated;
    }
    return ticks * tempo / quarter;
}

// The time of each tick through the tempo changes, asked for in increasing order of ticks.
class TickClock {
  public:
    TickClock(const std::vector<TempoChange>& tempos, std::uint64_t quarter)
        : tempos_(tempos), quarter_(quarter) {}

    // Moves forward only: changes once passed are not undone, so the ticks asked for must not
    // decrease and the tempo list must be sorted. With 480 ticks to the quarter, tempo 500000 from
    // tick 0 and 250000 from tick 480, tick 960 lies at 500000 + 250000 = 750000 microseconds.
    std::uint64_t microseconds_at(std::uint64_t tick) {
        while (next_ < tempos_.size() && tempos_[next_].tick <= tick) {
            const TempoChange& change = tempos_[next_++];
            at_change_ = saturating_add(
                at_change_, microseconds_of(change.tick - change_tick_, tempo_, quarter_));
            change_tick_ = change.tick;
            tempo_ = change.tempo;
        }
        return saturating_add(at_change_, microseconds_of(tick - change_tick_, tempo_, quarter_));
    }

  private:
    // Held by reference, so the list must outlive the clock and stay unchanged while it is in use.
    const std::vector<TempoChange>& tempos_;
    std::uint64_t quarter_;
    std::size_t next_ = 0;
    std::uint64_t change_tick_ = 0;
    // The time of the last change passed. Later times are measured from there, as one tempo holds
    // from that point on.
    std::uint64_t at_change_ = 0;
    std::uint64_t tempo_ = kDefaultTempo;
};

// The most of the (sorted) times that lie within `span` microseconds of each other.
std::uint32_t most_within(const std::vector<std::uint64_t>& times, std::uint64_t span) {
    // A window slides over the times, dropping from the front whatever is `span` or more behind
    // the current one. With a span of 10000, the times 0, 5000 and 10000 give 2, because the first
    // and last are a full span apart. The span must be above 0, or `first` would run past `i`.
    std::size_t first = 0;
    std::size_t most = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        while (times[i] - times[first] >= span) {
            ++first;
        }
        most = std::max(most, i - first + 1);
    }
    return static_cast<std::uint32_t>(most);
}

MidiSummary summarise(Reading& reading, std::uint64_t end, std::uint64_t quarter) {
    const auto by_tick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // Within a tick the synthesiser takes the tracks in order, as they were read.
    std::stable_sort(reading.events.begin(), reading.events.end(), by_tick);
    // Must come before the clock is made. Of two changes on the same tick, the one read last takes
    // effect for the time that follows.
    std::stable_sort(reading.tempos.begin(), reading.tempos.end(), by_tick);
    MidiSummary summary;
    summary.events = static_cast<std::uint32_t>(reading.events.size());
    summary.data_bytes = static_cast<std::uint32_t>(reading.data_bytes);
    if (!reading.tempos.empty()) {
        // Starts from the maximum so that only tempos in the file count. Without any, the field
        // keeps the value it was created with.
        summary.shortest_quarter_note = std::numeric_limits<std::uint32_t>::max();
        for (const TempoChange& change : reading.tempos) {
            summary.shortest_quarter_note =
                std::min(summary.shortest_quarter_note, static_cast<std::uint32_t>(change.tempo));
        }
    }

    TickClock clock(reading.tempos, quarter);
    std::vector<std::uint64_t> times;
    std::vector<std::uint64_t> sysex_times;
    // One bit for each channel and key, so striking a note that already sounds does not count it
    // twice.
    std::bitset<std::size_t{16} * 128> sounding;
    std::size_t most_notes = 0;
    for (const Event& event : reading.events) {
        const std::uint64_t time = clock.microseconds_at(event.tick);
        // Events come in tick order, so both lists are built already sorted, as most_within needs.
        // Events at the cap are left out here but still switch notes on and off below.
        if (time < kSaturated) {  // an event no one will live to hear asks nothing
            times.push_back(time);
            if (event.kind == Kind::SysEx) {
                sysex_times.push_back(time);
            }
        }
        const std::size_t note = std::size_t{event.channel} * 128 + event.key;
        if (event.kind == Kind::NoteOn) {
            sounding.set(note);
            most_notes = std::max(most_notes, sounding.count());
        } else if (event.kind == Kind::NoteOff) {
            sounding.reset(note);
        }
    }
    summary.most_events_at_once = most_within(times, kAtOnceMicroseconds);
    summary.most_sysex_at_once = most_within(sysex_times, kAtOnceMicroseconds);
    summary.most_events_in_a_second = most_within(times, 1'000'000);
    summary.most_notes_at_once = static_cast<std::uint32_t>(most_notes);
    // No event lies after the end of its own track, so `end` is at or past the last tick asked for
    // and the clock still moves forward. The result is rounded down.
    summary.milliseconds = static_cast<std::int64_t>(clock.microseconds_at(end) / 1000);
    return summary;
}

// Whether a chunk's name is text, as FluidSynth requires of every chunk it walks past.
bool is_text_name(std::span<const std::uint8_t> file, std::size_t at) {
    return std::all_of(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       [](std::uint8_t c) { return c < 0x80; });
}

}  // namespace

MidiWalk walk_midi(std::span<const std::uint8_t> file) {
    // Must come first: the reads of the header and the chunks below make no bounds test of their
    // own.
    if (!is_complete_midi(file)) {
        return {{}, "it is not a complete MIDI file"};
    }
    const std::uint32_t header_length = be32(file, 4);
    const std::uint16_t tracks = be16(file, 10);
    const std::uint16_t division = be16(file, 12);
    // FluidSynth reads a header of 6 bytes whatever its length says.
    if (header_length != 6) {
        return {{}, "its header is " + std::to_string(header_length) + " bytes long, not 6"};
    }
    if (tracks > kMostTracks) {
        return {{},
                "it has " + std::to_string(tracks) + " tracks, more than " +
                    std::to_string(kMostTracks)};
    }
    // With the top bit clear, the value is the number of ticks in a quarter note, which summarise
    // receives as `quarter`.
    if (division & 0x8000) {
        return {{}, "it counts time in time code frames, which the synthesiser does not play"};
    }
    Reading reading;
    std::uint64_t end = 0;
    std::size_t at = kChunkHeader + header_length;
    // Only MTrk chunks count towards the header's number of tracks. Other chunks are stepped over,
    // and whatever follows the last track is not looked at.
    for (int read = 0; read < tracks;) {
        const std::uint32_t length = be32(file, at + 4);
        const std::size_t body = at + kChunkHeader;
        if (!is_text_name(file, at)) {
            return {{}, "a chunk's name is not text"};
        }
        if (std::string_view(reinterpret_cast<const char*>(file.data() + at), 4) == "MTrk") {
            const auto track_end = TrackReader(file.subspan(body, length), reading).read();
            if (!track_end) {
                return {{}, std::move(reading.problem)};
            }
            // The longest track sets the length of the piece.
            end = std::max(end, *track_end);
            ++read;
        }
        // MIDI chunks have no padding byte, so the next one starts right after the body.
        at = body + length;
    }
    return {summarise(reading, end, division), {}};
}

// Returns the first limit exceeded, in the order tested, or an empty text when none is. A value
// equal to its limit passes.
std::string midi_bounds_problem(const MidiSummary& s) {
    const auto beyond = [](std::uint32_t value, std::uint32_t bound, const char* what) {
        return std::to_string(value) + " " + what + ", more than " + std::to_string(bound);
    };
    if (s.data_bytes > kMostDataBytes) {
        return beyond(s.data_bytes, kMostDataBytes, "bytes of meta and system-exclusive data");
    }
    if (s.most_events_at_once > kMostEventsAtOnce) {
        return beyond(s.most_events_at_once, kMostEventsAtOnce, "events within 10 ms");
    }
    if (s.most_sysex_at_once > kMostSysExAtOnce) {
        return beyond(s.most_sysex_at_once, kMostSysExAtOnce,
                      "system-exclusive messages within 10 ms");
    }
    if (s.most_events_in_a_second > kMostEventsInASecond) {
        return beyond(s.most_events_in_a_second, kMostEventsInASecond, "events within a second");
    }
    if (s.most_notes_at_once > kMostNotesAtOnce) {
        return beyond(s.most_notes_at_once, kMostNotesAtOnce, "notes sounding at once");
    }
    // The test runs the other way round here, since fewer microseconds a quarter note mean a
    // faster piece.
    if (s.shortest_quarter_note < kShortestQuarterNote) {
        return "a tempo of " + std::to_string(s.shortest_quarter_note) +
               " microseconds a quarter note, faster than " + std::to_string(kShortestQuarterNote);
    }
    return {};
}

std::optional<std::int64_t> midi_milliseconds(std::span<const std::uint8_t> file) {
    MidiWalk walk = walk_midi(file);
    // The problem text is dropped, and the limits of midi_bounds_problem are not applied: a file
    // beyond them still gets its length.
    if (!walk.problem.empty()) {
        return std::nullopt;
    }
    return walk.summary.milliseconds;
}

}  // namespace gobix
