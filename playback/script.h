// The inputs of a replay: key presses and About-button clicks at whole milliseconds, and the end
// time, read from a script file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "playback/clock.h"

namespace gobix::playback {

// No replay runs past 100 simulated days: far beyond any test or soak run, and far enough from
// the largest Millis that no sum of times can overflow.
inline constexpr Millis kLatestTime = Millis{100} * 24 * 60 * 60 * 1000;

struct Input {
    enum class Kind { key, click };
    Millis t = 0;
    Kind kind = Kind::key;
    int code = 0;   // key: the virtual-key code
    int shift = 0;  // key: the shift state, from a live front end; a script's keys have none
    bool operator==(const Input&) const = default;
};

struct Script {
    std::vector<Input> inputs;
    // Nothing starts later than this.
    Millis end = 0;
};

// No script is longer than this: a hand-written or recorded one is a few kilobytes, and a
// hundred days of presses every few milliseconds still fit.
inline constexpr std::size_t kLongestScript = std::size_t{64} << 20;

// A script that cannot be read whole: longer than its bound, or a read that failed.
class ScriptUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A line the script reader refuses, with its number counted from 1.
class ScriptError : public std::runtime_error {
  public:
    ScriptError(std::int64_t line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    std::int64_t line() const { return line_; }

  private:
    std::int64_t line_;
};

// Reads "MS key CODE", "MS click Command1" and a final "MS end"; '#' starts a comment and blank
// lines are skipped. Without an end line the end time is the last input's. No time may pass
// kLatestTime. Throws ScriptUnreadable when the stream holds more than `longest` bytes (a
// device such as /dev/zero never ends) or a read fails.
Script parse_script(std::istream& in, std::size_t longest = kLongestScript);

// The script as parse_script reads it: one line per input, then its end line.
std::string script_text(const Script& script);

}  // namespace gobix::playback
