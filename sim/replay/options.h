// The command line of gobix-replay.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "playback/script.h"
#include "sim/replay/event_kinds.h"

namespace gobix::replay {

inline constexpr const char* kUsage =
    "usage: gobix-replay SCRIPT [options]\n"
    "       gobix-replay --link LINK|FILE [options]           a shared game's link\n"
    "       gobix-replay --random SEED --until MS [options]   random keys\n"
    "       gobix-replay --bot SEED --until MS [options]      a player that clears levels\n"
    "       gobix-replay --help                               this text\n"
    "options: --only KIND,KIND|none  --state  --check  --paint  --png FILE\n"
    "         --expect-score N  --link-out FILE  --sounds DIR\n"
    "kinds: paint send beep text enable interval tick key msgbox close\n";

struct Options {
    std::optional<std::string> script;  // a script file, or a link, or else random keys or the bot:
    std::optional<std::string> link;    // a link, or a file holding one
    bool bot = false;
    std::uint64_t seed = 0;
    playback::Millis until = 0;
    EventKinds shown = EventKinds::all();
    bool state = false;
    bool check = false;
    bool paint = false;
    std::optional<std::string> png;
    std::optional<std::int64_t> expect_score;  // status 1 unless the game ends on this score
    std::optional<std::string> link_out;       // the played game's link goes to this file
    std::optional<std::string> sounds;  // a folder whose files' lengths replace the game's own
    bool help = false;                  // --help: the usage is shown and nothing runs

    bool paints() const { return paint || png.has_value(); }
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Options parse_options(const std::vector<std::string>& args);

}  // namespace gobix::replay
