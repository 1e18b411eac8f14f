/*
 * Hands every sound call on to the process-wide player; muting is kept there too, so the base
 * class's own flag goes unused.
 */
#include "shell/sound/sound_player.h"
#include "shell/sound_output.h"

namespace gobix {

namespace {

class Speaker : public SoundOutput {
  public:
    int execute(std::string_view command) override { return sound_player().execute(command); }
    void execute_soon(std::string_view command) override { sound_player().execute_soon(command); }
    void beep() override { sound_player().beep(); }
    void stop_all() override { sound_player().stop_all(); }
    void set_muted(bool muted) override { sound_player().set_muted(muted); }
    bool muted() const override { return sound_player().muted(); }
};

}  // namespace

SoundOutput& speaker() {
    // Built at the first call and kept until the program ends.
    static Speaker instance;
    return instance;
}

}  // namespace gobix
