// The body of a request to enter a game: a JSON object with the game's link and the player's
// name, read before anything else trusts it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "playback/link.h"
#include "server/refusal.h"

namespace gobix::scores {

// The longest body read: the longest link, its JSON escapes and a name.
inline constexpr std::size_t kLongestBody = playback::kLongestLink + (std::size_t{16} << 10);

struct EntryRequest {
    std::string link;
    std::string name;
};

// The request, or why it is refused: not a JSON object with a string "link" and a string
// "name", a name that breaks the name rule. The link itself is the decoder's to judge.
std::variant<EntryRequest, Refusal> read_entry_request(std::string_view body);

}  // namespace gobix::scores
