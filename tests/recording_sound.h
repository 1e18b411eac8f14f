// A sound output that keeps the commands it is given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/sound_output.h"

namespace gobix::testing {

class RecordingSound : public SoundOutput {
  public:
    int execute(std::string_view command) override {
        if (on_command) {
            on_command(command);
        }
        commands.emplace_back(command);
        return 0;
    }
    void execute_soon(std::string_view command) override {
        soon_commands.emplace_back(command);
        execute(command);
    }
    // Kept as given, its "wait" included: the sender holds its own clock for it.
    int start(std::string_view waited_command) override {
        started.emplace_back(waited_command);
        return execute(waited_command);
    }
    void beep() override { commands.emplace_back("<beep>"); }
    std::vector<std::string> commands;
    // The commands among them that were sent so as not to hold the sender up.
    std::vector<std::string> soon_commands;
    // The commands among them that wait for their sound, started without the wait.
    std::vector<std::string> started;
    // Called with each command as it arrives.
    std::function<void(std::string_view)> on_command;
};

}  // namespace gobix::testing
