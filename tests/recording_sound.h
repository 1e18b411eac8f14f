// A sound output that keeps the commands it is given.
#pragma once

#include <string>
#include <vector>

#include "shell/sound_output.h"

namespace gobix::testing {

class RecordingSound : public SoundOutput {
  public:
    int execute(std::string_view command) override {
        commands.emplace_back(command);
        return 0;
    }
    void beep() override { commands.emplace_back("<beep>"); }
    std::vector<std::string> commands;
};

}  // namespace gobix::testing
