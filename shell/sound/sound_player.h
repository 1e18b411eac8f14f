// The game's sound: carries out the command texts that the game and title windows send
// ("play <file>", "play <file> wait", "stop <file>") and sounds the beep.
//
// WAV files play on mixer channels, so several overlap; MIDI files play as music through
// FluidSynth with a General MIDI sound font. A stopped sound ends on a fade of 5 ms. The audio
// device is opened on first use and let go once nothing has been heard for a second; the next
// sound opens it again (a few milliseconds) and reads its file anew. A failure
// (no device, a missing or broken file, a bad command) returns a non-zero code at once and is
// reported on standard error once per distinct cause; the game goes on without the sound.
//
// Only one player may have the audio device open at a time in a process: the game uses
// sound_player(); tests make their own, one after the other.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sound_files/sound_check.h"

namespace gobix {

// The codes execute() returns.
enum SoundResult : int {
    kSoundOk = 0,
    kSoundBadCommand = 1,
    kSoundNoDevice = 2,
    kSoundUnreadableFile = 3,  // missing, not a regular file, empty or unreadable
    kSoundBadFile =
        4,  // not a WAV or MIDI file, a truncated or corrupt one, or one the checks refuse
    kSoundNoMusic = 5,  // a MIDI file, but no synthesiser or sound font to play it
    kSoundMixerFailed = 6,
};

struct SoundPlayerOptions {
    std::string sound_font = "/usr/share/sounds/sf2/default-GM.sf2";
    // A "wait" command returns at the latest this long after its sound started, which is then
    // cut off: a file claiming to last for hours freezes the game for no longer.
    std::chrono::milliseconds longest_wait{kLongestWaitMilliseconds};
    // A command sent with execute_soon that is still not done this long after it was sent (its
    // thread hangs in a library that waits without a limit) is given up at the next call: from
    // then on the player is silent, and no call waits for it.
    std::chrono::milliseconds longest_soon{5000};
    // Receives each complaint line ("gobix: sound: ...") once; by default it goes to stderr.
    std::function<void(const std::string& line)> report;
};

class SoundPlayer {
  public:
    SoundPlayer();
    explicit SoundPlayer(SoundPlayerOptions options);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Carries out one command text; returns 0 on success and a SoundResult otherwise.
    int execute(std::string_view command);
    // Carries out one command text on a thread of its own and returns at once: opening the device
    // and reading a music's sound font take tens of milliseconds. Any later call waits for it to
    // be done first, so that the commands keep their order, but no longer than until
    // longest_soon after it was sent. Failures are reported as usual.
    void execute_soon(std::string_view command);
    // A short tone (about 60 ms) made in memory and played through the same mixer.
    void beep();
    // Stops every sound playing, each on the same short fade as "stop".
    void stop_all();
    // Muted, every sound plays on unheard: the output is silence, and a sound that waits still
    // lasts its length. It stays so until unmuted, the device closed and opened again meanwhile.
    void set_muted(bool muted);
    bool muted() const;
    // Whether the file (named as in a command, either slash) is sounding right now.
    bool is_playing(std::string_view path);

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The process-wide player, opened lazily on first use.
SoundPlayer& sound_player();

}  // namespace gobix
