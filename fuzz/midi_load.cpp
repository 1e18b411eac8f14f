/*
 * Parses a whole MIDI file and condenses it into a few peak figures. `measure_midi` walks the
 * chunks, and `read_track` appends each track's events and tempo changes, stamped with absolute
 * ticks, to two lists that all tracks share. Once the tracks are read, the events are sorted by
 * tick, `times_of` turns ticks into microseconds, and `most_within` slides a window over either
 * list. A read past the end comes back as nullopt and refuses the file.
 */
#include "fuzz/midi_load.h"

#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

namespace gobix::fuzz {
namespace {

struct Event {
    std::uint64_t tick = 0;
    int note = -1;        // channel * 128 + key for a note-on or note-off, else -1
    bool sounds = false;  // a note-on of non-zero velocity
};

struct Tempo {
    std::uint64_t tick = 0;
    std::uint64_t quarter = 0;  // microseconds
};

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool done() const { return at_ >= bytes_.size(); }
    std::optional<std::uint8_t> byte() {
        if (done()) {
            return std::nullopt;
        }
        return bytes_[at_++];
    }
    std::optional<std::uint8_t> peek() const {
        return done() ? std::nullopt : std::optional(bytes_[at_]);
    }
    // Most significant group first, a clear top bit ending the number: 0x81 0x48 gives 1 * 128 +
    // 72 = 200. A fourth byte with its top bit still set is refused.
    std::optional<std::uint64_t> number() {  // up to four bytes of seven bits
        std::uint64_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = byte();
            if (!b) {
                return std::nullopt;
            }
            value = (value << 7) | (*b & 0x7F);
            if ((*b & 0x80) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }
    std::optional<std::span<const std::uint8_t>> take(std::uint64_t n) {
        // Compared with what is left, not as `at_ + n`, which could overflow; `at_` stays within
        // the size, so the subtraction cannot wrap.
        if (n > bytes_.size() - at_) {
            return std::nullopt;
        }
        const auto part = bytes_.subspan(at_, n);
        at_ += n;
        return part;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

std::uint64_t big_endian(std::span<const std::uint8_t> b) {
    std::uint64_t value = 0;
    for (const std::uint8_t x : b) {
        value = (value << 8) | x;
    }
    return value;
}

// Succeeds only at an end-of-track event, and ignores bytes after it. On failure the lists keep
// what was already appended, so the caller must drop them.
bool read_track(std::span<const std::uint8_t> track, std::vector<Event>& events,
                std::vector<Tempo>& tempos) {
    Reader in(track);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (true) {
        const auto delta = in.number();
        // Only peeked at, since it may be a data byte: after 90 3C 40, the bytes 00 3E 40 are
        // another note-on under the running status, and 3E must stay unread for `take`.
        const auto next = in.peek();
        if (!delta || !next) {
            return false;
        }
        tick += *delta;
        std::uint8_t status = *next;
        if (status & 0x80) {
            in.byte();
        } else if (running == 0) {
            return false;
        } else {
            status = running;
        }
        Event event{tick};
        if (status == 0xFF) {
            // A meta or system exclusive event cancels the running status, so the next event must
            // spell out its own.
            running = 0;
            const auto type = in.byte();
            const auto length = in.number();
            const auto data = length ? in.take(*length) : std::nullopt;
            if (!type || !data) {
                return false;
            }
            events.push_back(event);
            if (*type == 0x2F) {
                return true;
            }
            // A tempo event of another length still counts as an event but sets no tempo.
            if (*type == 0x51 && data->size() == 3) {
                tempos.push_back({tick, big_endian(*data)});
            }
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            const auto length = in.number();
            if (!length || !in.take(*length)) {
                return false;
            }
            events.push_back(event);
        } else if (status > 0xF0) {
            return false;
        } else {
            running = status;
            // The mask matches 0xC0 to 0xDF, program change and channel pressure, which carry one
            // data byte; the other channel messages carry two.
            const auto data = in.take((status & 0xE0) == 0xC0 ? 1 : 2);
            if (!data) {
                return false;
            }
            const int kind = status & 0xF0;
            if (kind == 0x80 || kind == 0x90) {
                event.note = (status & 0x0F) * 128 + ((*data)[0] & 0x7F);
                event.sounds = kind == 0x90 && (*data)[1] != 0;
            }
            events.push_back(event);
        }
    }
}

// Each event's time in microseconds, in tick order.
std::vector<std::uint64_t> times_of(const std::vector<Event>& events, std::vector<Tempo> tempos,
                                    std::uint16_t division) {
    std::vector<std::uint64_t> times;
    times.reserve(events.size());
    if (division & 0x8000) {
        // The high byte is the frame rate negated: 0xE728 means 25 frames of 40 ticks, so 1000
        // ticks a second.
        const std::uint64_t frames =
            static_cast<std::uint64_t>(-static_cast<std::int8_t>(division >> 8));
        const std::uint64_t ticks_a_second = frames * (division & 0xFF);
        for (const Event& e : events) {
            times.push_back(ticks_a_second == 0 ? 0 : e.tick * 1'000'000 / ticks_a_second);
        }
        return times;
    }
    // Stable, so of several tempos at one tick the last one read is the one that stays in force.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    long double time = 0;
    std::uint64_t tick = 0;
    std::uint64_t quarter = 500'000;
    std::size_t next = 0;
    for (const Event& e : events) {
        // `time` is the moment of `tick`, the latest tempo change passed. At division 480, with a
        // quarter of 250000 from tick 960, an event at tick 1440 falls at 1000000 + 250000
        // microseconds.
        while (next < tempos.size() && tempos[next].tick <= e.tick) {
            time += static_cast<long double>(tempos[next].tick - tick) * quarter / division;
            tick = tempos[next].tick;
            quarter = tempos[next].quarter;
            ++next;
        }
        const long double at = time + static_cast<long double>(e.tick - tick) * quarter / division;
        // Capped because converting a value beyond the integer's range is undefined.
        times.push_back(at > 1e18L ? std::uint64_t{1'000'000'000'000'000'000}
                                   : static_cast<std::uint64_t>(at));
    }
    return times;
}

// Needs ascending values and a span above zero, which keeps `first` from passing `last`. The
// window is half open: a span of 1 groups equal ticks only, and events exactly 1000000
// microseconds apart do not share a second.
std::uint64_t most_within(const std::vector<std::uint64_t>& sorted, std::uint64_t span) {
    std::uint64_t most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < sorted.size(); ++last) {
        while (sorted[last] - sorted[first] >= span) {
            ++first;
        }
        most = std::max<std::uint64_t>(most, last - first + 1);
    }
    return most;
}

}  // namespace

std::optional<MidiLoad> measure_midi(std::span<const std::uint8_t> file) {
    Reader in(file);
    const auto tag = in.take(4);
    const auto header_length = in.take(4);
    if (!tag || !std::equal(tag->begin(), tag->end(), "MThd") || !header_length) {
        return std::nullopt;
    }
    const auto header = in.take(big_endian(*header_length));
    if (!header || header->size() < 6) {
        return std::nullopt;
    }
    const auto tracks = big_endian(header->subspan(2, 2));
    const auto division = static_cast<std::uint16_t>(big_endian(header->subspan(4, 2)));
    if (division == 0) {
        return std::nullopt;
    }
    std::vector<Event> events;
    std::vector<Tempo> tempos;
    // Chunks of other kinds are skipped without counting as tracks; if the file ends before the
    // announced number is read, it is refused.
    for (std::uint64_t read = 0; read < tracks;) {
        const auto chunk = in.take(4);
        const auto length = in.take(4);
        const auto body = length ? in.take(big_endian(*length)) : std::nullopt;
        if (!chunk || !body) {
            return std::nullopt;
        }
        if (std::equal(chunk->begin(), chunk->end(), "MTrk")) {
            if (!read_track(*body, events, tempos)) {
                return std::nullopt;
            }
            ++read;
        }
    }

    MidiLoad load;
    load.events = events.size();
    for (const Tempo& t : tempos) {
        load.shortest_quarter = std::min(load.shortest_quarter.value_or(t.quarter), t.quarter);
    }
    // Stable, so events of one tick keep their reading order, which the note count below depends
    // on: releasing one key and then pressing another peaks at 1, the reverse at 2.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::vector<std::uint64_t> ticks;
    ticks.reserve(events.size());
    for (const Event& e : events) {
        ticks.push_back(e.tick);
    }
    load.events_at_a_tick = most_within(ticks, 1);
    load.events_a_second = most_within(times_of(events, tempos, division), 1'000'000);
    std::bitset<std::size_t{16} * 128>
        sounding;  // a new note-on of a sounding key replaces its voice
    std::uint64_t count = 0;
    for (const Event& e : events) {
        // Only a change of the key's state counts, so a repeated note-on adds nothing and a stray
        // note-off cannot take the count below zero.
        if (e.note >= 0 && e.sounds != sounding[e.note]) {
            count += e.sounds ? 1 : -1;
            sounding[e.note] = e.sounds;
        }
        load.notes_at_once = std::max(load.notes_at_once, count);
    }
    return load;
}

}  // namespace gobix::fuzz
