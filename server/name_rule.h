// The rule a name in the table keeps: 1 to 16 characters of UTF-8 in normal form C, each a letter
// (with the combining marks its script writes after it), a digit, a space or one of -_.' ; no
// space first or last. Everything else is refused, never changed, so that what is shown is what
// was sent.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gobix::scores {

inline constexpr std::size_t kLongestName = 16;  // characters (code points)

// Why a name is refused, in one sentence; none when it keeps the rule.
std::optional<std::string> name_fault(std::string_view name);

}  // namespace gobix::scores
