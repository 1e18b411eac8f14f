#!/usr/bin/env python3
"""Checks the game's built sound files.

  built_sounds_test.py wav FILE MIN_S MAX_S          format, length, peak, trimmed and faded ends
  built_sounds_test.py loudness LOW HIGH SPREAD FILE...   RMS levels (dBFS) close to each other
  built_sounds_test.py midi FILE MIN_S MAX_S         a General MIDI file that ends by itself
  built_sounds_test.py selftest                      the checks above reject broken files

Levels are measured with sox (set SOX to choose the binary); MIDI files are read here.
Each check prints what is wrong and exits non-zero.
"""

import os
import struct
import subprocess
import sys
import tempfile

SOX = os.environ.get("SOX", "sox")

SAMPLE_RATE = 44100
BITS = 16
MAX_PEAK_DB = -1.0
# Near-silence: the sound must rise above this within START_WINDOW_S, and still be above it
# in its last END_WINDOW_S (the decay is kept, a long silent tail is not).
NEAR_SILENCE_DB = -40.0
START_WINDOW_S = 0.050
END_WINDOW_S = 0.250
# A click is a jump from silence to full level. A fade of a few ms keeps the first samples
# (5, about 0.1 ms) and the last ones (22, about 0.5 ms) well below the music's level.
FIRST_SAMPLES = 5
LAST_SAMPLES = 22
MAX_FIRST_SAMPLES_DB = -20.0
MAX_LAST_SAMPLES_DB = -30.0

DRUM_CHANNEL = 9  # channel 10 counted from 1
DEFAULT_TEMPO_US = 500000


# ---------------------------------------------------------------- sox measurements


def sox_info(path, option):
    result = subprocess.run([SOX, "--i", option, path], capture_output=True, text=True)
    if result.returncode != 0:
        raise ValueError(f"sox cannot decode {path}: {result.stderr.strip()}")
    return result.stdout.strip()


def sox_levels(path, *trim):
    """Peak and RMS level in dBFS of the whole file, or of the part given as sox trim args."""
    effects = ["trim", *trim] if trim else []
    result = subprocess.run([SOX, path, "-n", *effects, "stats"], capture_output=True, text=True)
    if result.returncode != 0:
        raise ValueError(f"sox cannot measure {path}: {result.stderr.strip()}")
    levels = {}
    for line in result.stderr.splitlines():
        words = line.split()
        if words[:3] in (["Pk", "lev", "dB"], ["RMS", "lev", "dB"]):
            levels[words[0]] = float(words[3])
    return levels["Pk"], levels["RMS"]


# ---------------------------------------------------------------- WAV checks


def wav_problems(path, min_s, max_s):
    if not os.path.isfile(path):
        return [f"{path} does not exist"]
    try:
        rate = int(sox_info(path, "-r"))
        bits = int(sox_info(path, "-b"))
        length = float(sox_info(path, "-D"))
    except ValueError as error:
        return [str(error)]
    problems = []
    if rate != SAMPLE_RATE:
        problems.append(f"sample rate {rate} Hz, expected {SAMPLE_RATE}")
    if bits != BITS:
        problems.append(f"{bits} bits per sample, expected {BITS}")
    if not min_s <= length <= max_s:
        problems.append(f"length {length:.3f} s outside {min_s}-{max_s} s")
    if length < END_WINDOW_S:
        return problems + ["too short to measure its ends"]

    peak, _ = sox_levels(path)
    if peak > MAX_PEAK_DB:
        problems.append(f"peak {peak:.2f} dBFS above {MAX_PEAK_DB} dBFS")
    start_peak, _ = sox_levels(path, "0", str(START_WINDOW_S))
    if start_peak < NEAR_SILENCE_DB:
        problems.append(f"near-silent first {START_WINDOW_S * 1000:.0f} ms ({start_peak:.1f} dBFS)")
    end_peak, _ = sox_levels(path, f"-{END_WINDOW_S}")
    if end_peak < NEAR_SILENCE_DB:
        problems.append(f"near-silent last {END_WINDOW_S * 1000:.0f} ms ({end_peak:.1f} dBFS)")
    first, _ = sox_levels(path, "0", f"{FIRST_SAMPLES}s")
    if first > MAX_FIRST_SAMPLES_DB:
        problems.append(f"starts with a click: first samples at {first:.1f} dBFS, no fade in")
    last, _ = sox_levels(path, f"-{LAST_SAMPLES}s")
    if last > MAX_LAST_SAMPLES_DB:
        problems.append(f"ends with a click: last samples at {last:.1f} dBFS, no fade out")
    return problems


def loudness_problems(low_db, high_db, spread_db, paths):
    problems = []
    levels = {}
    for path in paths:
        try:
            levels[path] = sox_levels(path)[1]
        except ValueError as error:
            problems.append(str(error))
    for path, rms in levels.items():
        print(f"{os.path.basename(path)}: RMS {rms:.2f} dBFS")
        if not low_db <= rms <= high_db:
            problems.append(f"{path}: RMS {rms:.2f} dBFS outside {low_db}..{high_db} dBFS")
    if levels:
        spread = max(levels.values()) - min(levels.values())
        if spread > spread_db:
            problems.append(f"RMS levels spread over {spread:.2f} dB, more than {spread_db} dB")
    return problems


# ---------------------------------------------------------------- MIDI reading


class MidiError(Exception):
    pass


def read_varlen(data, pos):
    value = 0
    for _ in range(4):
        if pos >= len(data):
            raise MidiError("variable-length number runs past the end of its track")
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos
    raise MidiError("variable-length number longer than 4 bytes")


def read_chunks(data):
    pos = 0
    while pos < len(data):
        if pos + 8 > len(data):
            raise MidiError("truncated chunk header")
        kind = data[pos : pos + 4]
        (length,) = struct.unpack(">I", data[pos + 4 : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if len(body) != length:
            raise MidiError(f"chunk {kind!r} truncated: {len(body)} of {length} bytes")
        yield kind, body
        pos += 8 + length


def track_events(track):
    """Yields (tick, status, data) for every event of one track; meta events have status 0xFF
    and data = (type, payload)."""
    pos = 0
    tick = 0
    running = None
    while pos < len(track):
        delta, pos = read_varlen(track, pos)
        tick += delta
        if pos >= len(track):
            raise MidiError("event missing after its delta time")
        status = track[pos]
        if status == 0xFF:
            if pos + 1 >= len(track):
                raise MidiError("truncated meta event")
            kind = track[pos + 1]
            length, pos = read_varlen(track, pos + 2)
            yield tick, 0xFF, (kind, track[pos : pos + length])
            pos += length
        elif status in (0xF0, 0xF7):
            length, pos = read_varlen(track, pos + 1)
            pos += length
        else:
            if status & 0x80:
                running = status
                pos += 1
            elif running is None:
                raise MidiError("data byte without a status")
            size = 1 if running & 0xF0 in (0xC0, 0xD0) else 2
            if pos + size > len(track):
                raise MidiError("truncated channel event")
            yield tick, running, tuple(track[pos : pos + size])
            pos += size
        if pos > len(track):
            raise MidiError("event runs past the end of its track")


def ticks_to_seconds(tick, tempo_map, division):
    """tempo_map: sorted (tick, microseconds per quarter) changes."""
    seconds = 0.0
    last_tick = 0
    tempo = DEFAULT_TEMPO_US
    for change_tick, change_tempo in tempo_map:
        if change_tick >= tick:
            break
        seconds += (change_tick - last_tick) * tempo / division / 1e6
        last_tick, tempo = change_tick, change_tempo
    return seconds + (tick - last_tick) * tempo / division / 1e6


def read_midi(path):
    """Returns a summary of the file, raising MidiError when it is not well formed."""
    with open(path, "rb") as file:
        chunks = list(read_chunks(file.read()))
    if not chunks or chunks[0][0] != b"MThd" or len(chunks[0][1]) != 6:
        raise MidiError("no MThd header")
    midi_format, track_count, division = struct.unpack(">HHH", chunks[0][1])
    if division & 0x8000:
        raise MidiError("SMPTE time division is not supported by the game")
    tracks = [body for kind, body in chunks[1:] if kind == b"MTrk"]
    if len(tracks) != track_count:
        raise MidiError(f"header announces {track_count} tracks, file has {len(tracks)}")

    summary = {"format": midi_format, "programs": set(), "drum_notes": 0, "hanging_notes": 0}
    tempo_map = []
    end_ticks = []
    for number, track in enumerate(tracks, 1):
        sounding = {}
        events = list(track_events(track))
        if not events or events[-1][1] != 0xFF or events[-1][2][0] != 0x2F:
            raise MidiError(f"track {number} does not close with an end-of-track event")
        end_ticks.append(events[-1][0])
        for tick, status, data in events:
            kind, channel = status & 0xF0, status & 0x0F
            if status == 0xFF and data[0] == 0x51:
                tempo_map.append((tick, int.from_bytes(data[1][:3], "big")))
            elif kind == 0xC0:
                summary["programs"].add((channel, data[0]))
            elif kind == 0x90 and data[1] > 0:
                sounding[(channel, data[0])] = sounding.get((channel, data[0]), 0) + 1
                if channel == DRUM_CHANNEL:
                    summary["drum_notes"] += 1
            elif kind == 0x80 or (kind == 0x90 and data[1] == 0):
                if sounding.get((channel, data[0]), 0) > 0:
                    sounding[(channel, data[0])] -= 1
        summary["hanging_notes"] += sum(sounding.values())
    tempo_map.sort()
    summary["seconds"] = ticks_to_seconds(max(end_ticks), tempo_map, division)
    return summary


def midi_problems(path, min_s, max_s):
    if not os.path.isfile(path):
        return [f"{path} does not exist"]
    try:
        midi = read_midi(path)
    except MidiError as error:
        return [f"{path} is not a well-formed MIDI file: {error}"]
    print(f"{os.path.basename(path)}: format {midi['format']}, ends at {midi['seconds']:.2f} s")
    problems = []
    if midi["format"] not in (0, 1):
        problems.append(f"MIDI format {midi['format']}, the player wants 0 or 1")
    if not min_s <= midi["seconds"] <= max_s:
        problems.append(f"ends at {midi['seconds']:.2f} s, outside {min_s}-{max_s} s")
    if not any(channel != DRUM_CHANNEL for channel, _ in midi["programs"]):
        problems.append("no program change: instruments are left to chance")
    if midi["drum_notes"] == 0:
        problems.append("no drums on channel 10")
    if midi["hanging_notes"]:
        problems.append(f"{midi['hanging_notes']} notes are never released")
    return problems


# ---------------------------------------------------------------- self test


def write_midi(path, tracks, division=480):
    """tracks: lists of raw event bytes (delta time included)."""
    with open(path, "wb") as file:
        file.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), division))
        for events in tracks:
            body = b"".join(events)
            file.write(b"MTrk" + struct.pack(">I", len(body)) + body)


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


END_OF_TRACK = b"\x00\xff\x2f\x00"


def tune(quarters, tempo_us=None, end=END_OF_TRACK, note_off=True, drums=True):
    """A two-track tune: an organ note held for `quarters` beats, and a bass drum."""
    tempo = [b"\x00\xff\x51\x03" + tempo_us.to_bytes(3, "big")] if tempo_us else []
    ticks = quarters * 480
    release = [varlen(ticks) + b"\x80\x3c\x00"] if note_off else [varlen(ticks) + b"\xb0\x07\x64"]
    melody = [b"\x00\xc0\x13", b"\x00\x90\x3c\x64", *release, end]
    drum_channel = 0x99 if drums else 0x91
    drum = [bytes([0, drum_channel, 0x24, 0x64]), b"\x60" + bytes([drum_channel & 0xEF, 0x24, 0]),
            varlen(ticks - 0x60) + END_OF_TRACK[1:]]
    return [tempo + [END_OF_TRACK], melody, drum]


def make_tone(path, rate=44100, bits=16, seconds=1, wave="sine", level=-3, fade=True, pad=()):
    """A tone with sox: `level` is its peak in dBFS, `fade` True or "in"/"out" for one end,
    `pad` silence (start, end) in seconds."""
    fade_in = "0.004" if fade in (True, "in") else "0"
    fade_out = ["-0", "0.03"] if fade in (True, "out") else []
    effects = ["synth", str(seconds), wave, "440", "norm", str(level)]
    effects += ["fade", "h", fade_in, *fade_out]
    if pad:
        effects += ["pad", *map(str, pad)]
    output = ["-r", str(rate), "-b", str(bits), "-c", "1"]
    subprocess.run([SOX, "-D", "-n", *output, path, *effects], check=True)


def selftest():
    """Each broken fixture must be rejected with the expected complaint; the good ones pass."""
    wav_cases = [
        # name, tone, expected complaint (None: passes); limits 0.5-2 s
        ("good", {}, None),
        ("too long", {"seconds": 3}, "length"),
        ("too loud", {"level": -0.1}, "peak"),
        ("late start", {"pad": (0.2, 0)}, "first 50 ms"),
        ("silent tail", {"pad": (0, 0.4)}, "last 250 ms"),
        ("no fade in", {"wave": "square", "fade": "out"}, "click: first"),
        ("no fade out", {"wave": "square", "fade": "in"}, "click: last"),
        ("22 kHz", {"rate": 22050}, "sample rate"),
        ("8 bit", {"bits": 8}, "bits"),
    ]
    midi_cases = [
        # name, tracks, expected complaint; limits 30-90 s
        ("good, 40 quarters at 1 s", tune(40, tempo_us=1000000), None),
        ("default tempo, 40 quarters = 20 s", tune(40), "ends at 20.00 s"),
        ("endless: no end of track", tune(40, tempo_us=1000000, end=b""), "end-of-track"),
        ("hanging note", tune(40, tempo_us=1000000, note_off=False), "never released"),
        ("no drums", tune(40, tempo_us=1000000, drums=False), "no drums"),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name, tone, expected in wav_cases:
            path = os.path.join(folder, name.replace(" ", "_") + ".wav")
            make_tone(path, **tone)
            failures += check_case(name, wav_problems(path, 0.5, 2.0), expected)
        loud = os.path.join(folder, "too_loud.wav")
        good = os.path.join(folder, "good.wav")
        spread = loudness_problems(-20, 0, 1, [good, loud])
        failures += check_case("loudness spread", spread, "spread")
        for name, tracks, expected in midi_cases:
            path = os.path.join(folder, "tune.mid")
            write_midi(path, tracks)
            failures += check_case(name, midi_problems(path, 30, 90), expected)
        with open(path, "r+b") as file:
            file.truncate(os.path.getsize(path) - 3)
        failures += check_case("truncated file", midi_problems(path, 30, 90), "not a well-formed")
    return failures


def check_case(name, problems, expected):
    if expected is None:
        return [f"{name}: rejected: {problems}"] if problems else []
    if not any(expected in problem for problem in problems):
        return [f"{name}: expected a complaint about '{expected}', got {problems}"]
    return []


# ---------------------------------------------------------------- main


def main(args):
    command = args[0] if args else ""
    if command == "wav" and len(args) == 4:
        problems = wav_problems(args[1], float(args[2]), float(args[3]))
    elif command == "loudness" and len(args) >= 5:
        problems = loudness_problems(float(args[1]), float(args[2]), float(args[3]), args[4:])
    elif command == "midi" and len(args) == 4:
        problems = midi_problems(args[1], float(args[2]), float(args[3]))
    elif command == "selftest" and len(args) == 1:
        problems = selftest()
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
