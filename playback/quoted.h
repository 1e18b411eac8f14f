// Outside text in a message: between single quotes, every control byte written as \xNN (and
// bytes that are no UTF-8 character as well), at most kLongestQuoted bytes of it, so that a
// message can neither drive the terminal that shows it nor run to the size of its input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gobix::playback {

inline constexpr std::size_t kLongestQuoted = 40;

// 'text', or 'its first bytes'... (N bytes) when it is longer than kLongestQuoted.
std::string quoted(std::string_view text);

// A file's name, quoted so, whole up to the longest path a system takes.
inline constexpr std::size_t kLongestQuotedName = 4096;
std::string quoted_name(std::string_view name);

// `text` with the first `name` in it quoted as a file's name: a message built around a raw name.
std::string with_quoted_name(std::string text, std::string_view name);

}  // namespace gobix::playback
