/*
 * Routes FluidSynth's log levels to one reporter and limits how much is told about each file. The
 * constructor registers receive() with this object as its data, the destructor puts discard() in
 * its place, and tell() counts messages per file under the mutex.
 */
#include "shell/sound/synth_messages.h"

#include <fluidsynth.h>

namespace gobix {
namespace {

void discard(int, const char*, void*) {}

// Its warnings and errors are told; its information and debugging notes are for its developers.
void route_every_level(fluid_log_function_t function, void* data) {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
        const bool told = level == FLUID_PANIC || level == FLUID_ERR || level == FLUID_WARN;
        fluid_set_log_function(level, told ? function : discard, told ? data : nullptr);
    }
}

}  // namespace

SynthMessages::SynthMessages(std::function<void(const std::string& line)> report)
    : report_(std::move(report)) {
    route_every_level(receive, this);
}

SynthMessages::~SynthMessages() {
    route_every_level(discard, nullptr);
}

void SynthMessages::now_playing(const std::string& path) {
    std::lock_guard lock(mutex_);
    file_ = path;
}

void SynthMessages::receive(int, const char* message, void* data) {
    static_cast<SynthMessages*>(data)->tell(message);
}

void SynthMessages::tell(const char* message) {
    std::lock_guard lock(mutex_);
    // The count is kept per path and never reset, so a file played again gets no fresh allowance.
    // With a limit of 3, two messages are passed on, the third is replaced by the closing notice,
    // and later ones return early.
    int& told = told_[file_];
    if (told >= kMostLinesAFile) {
        return;
    }
    ++told;
    const std::string about = file_.empty() ? "the synthesiser" : file_;
    if (told < kMostLinesAFile) {
        report_("gobix: sound: " + about + ": FluidSynth: " + std::string(message ? message : ""));
    } else {
        report_("gobix: sound: " + about + ": FluidSynth has more to say; the rest is not shown");
    }
}

}  // namespace gobix
