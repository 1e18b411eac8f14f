// The command line of gobix-scores.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gobix::scores {

inline constexpr const char* kUsage =
    "usage: gobix-scores --listen HOST:PORT --data DIR [--site DIR] [--database postgresql://...]\n"
    "                    [--entries-per-minute N] [--threads N] [--replays N]\n"
    "                    [--request-deadline-ms N]\n"
    "       gobix-scores remove ID --data DIR [--database postgresql://...]\n"
    "       gobix-scores --help\n";

struct Options {
    bool help = false;
    std::optional<std::int64_t> remove;  // the entry to take out, and nothing served
    std::string host;
    int port = 0;
    std::string data;
    std::optional<std::string> site;
    std::optional<std::string> database;
    double entries_per_minute = 20;  // from one address; 0: no limit
    int threads = 32;
    int replays = 0;                   // at once; 0: one for each processor
    int request_deadline_ms = 10'000;  // to read a whole request
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Options parse_options(const std::vector<std::string>& args);

}  // namespace gobix::scores
