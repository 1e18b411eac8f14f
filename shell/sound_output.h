// Where the windows send their sound commands and the beep.
#pragma once

#include <string_view>

namespace gobix {

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // Carries out one command text; returns 0 on success.
    virtual int execute(std::string_view command) = 0;
    // Carries out one command text without holding up the caller, where the output can: the
    // commands after it still come after it. What the command came to is not told.
    virtual void execute_soon(std::string_view command) { execute(command); }
    // Carries out a command that plays its sound and waits for its end ("play <file> wait"),
    // without the wait: the sound plays on while the caller goes on, and waits in its own way.
    virtual int start(std::string_view waited_command) {
        return execute(waited_command.substr(0, waited_command.rfind("wait")));
    }
    virtual void beep() = 0;
    // Stops every sound playing; an output that plays nothing has nothing to stop.
    virtual void stop_all() {}
    // Every sound unheard while muted, each still lasting its length (M mutes and unmutes); an
    // output that plays nothing only remembers it.
    virtual void set_muted(bool muted) { muted_ = muted; }
    virtual bool muted() const { return muted_; }

  private:
    bool muted_ = false;
};

// The program's own loudspeaker: the process-wide SDL_mixer player.
SoundOutput& speaker();

}  // namespace gobix
