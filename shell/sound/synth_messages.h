// FluidSynth's own messages.
//
// Left to itself, FluidSynth writes each warning to standard error as it happens: a file whose
// instruments the sound font lacks, or whose notes find no free voice, writes a line per note,
// millions of them for a long file. While a SynthMessages lives, FluidSynth's panics, errors and
// warnings go to its reporter instead, at most kMostLinesAFile lines for each file, the last of
// which says that the rest is not shown; its information and debugging notes, and every message
// once it is gone, are dropped.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace gobix {

class SynthMessages {
  public:
    static constexpr int kMostLinesAFile = 3;

    explicit SynthMessages(std::function<void(const std::string& line)> report);
    ~SynthMessages();
    SynthMessages(const SynthMessages&) = delete;
    SynthMessages& operator=(const SynthMessages&) = delete;

    // The file the synthesiser reads or plays from now on, which its messages are about.
    void now_playing(const std::string& path);

  private:
    static void receive(int level, const char* message, void* data);
    void tell(const char* message);

    // FluidSynth calls from SDL's audio thread as well as from the windows' thread.
    std::mutex mutex_;
    std::function<void(const std::string&)> report_;
    std::string file_;
    std::map<std::string, int> told_;
};

}  // namespace gobix
