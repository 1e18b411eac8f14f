// A shared game: its script packed into a line of text that ends the page's address, so that the
// game travels with its link and needs nothing stored anywhere.
//
// The text is the format's version, a dot, then the script packed, compressed as a zlib stream
// and written in URL-safe base64: "1.eJz...". Packed, each input is one number, its time after the
// input before it times eight plus a small code for what it is (an arrow, Space, the "KC" click,
// another key whose code follows in a byte, or the script's end), written in 7-bit groups, least
// first. docs/LINKS.md describes the format byte for byte; any zlib stream of the packed script
// is read, whatever wrote it.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "playback/clock.h"
#include "playback/script.h"

namespace gobix::playback {

inline constexpr int kLinkFormat = 1;

// No link is longer, whole or only its fragment, nor is a file holding one.
inline constexpr std::size_t kLongestLink = std::size_t{64} << 10;
// A recorded game stops being shareable past this many inputs or this long on the game's clock:
// a game of ten minutes holds a few hundred inputs, a few thousand with keys held down.
inline constexpr std::size_t kMostSharedInputs = 100'000;
inline constexpr Millis kLongestSharedGame = Millis{10} * 60 * 60 * 1000;

// Why a link is refused, for the page to say in its own words.
enum class LinkFault {
    too_long,        // past one of the bounds above
    not_a_link,      // not VERSION.DATA
    unknown_format,  // a version this build does not read
    damaged,         // cut short, altered or not made by the game
};

class LinkError : public std::runtime_error {
  public:
    LinkError(LinkFault fault, const std::string& message)
        : std::runtime_error(message), fault_(fault) {}
    LinkFault fault() const { return fault_; }

  private:
    LinkFault fault_;
};

// Whether a game's script fits a link: within the bounds above, its inputs in time order up to
// its end, every key code a byte.
bool shareable(const Script& script);

// The text that follows the '#' of a shared game's link. Throws LinkError (too_long) when the
// script is not shareable or its text would be longer than kLongestLink.
std::string link_fragment(const Script& script);

// A shareable script's packed bytes, before they are compressed.
std::string packed_script(const Script& script);

// Bytes in base64's URL-safe alphabet ('-' and '_'), without padding: the text of a link after
// its version and dot.
std::string url_safe_base64(std::string_view bytes);

// The script of a link: a whole address, or the text after its '#', blanks around it ignored.
// The script is read back through parse_script, with the runner's own checks. Throws LinkError.
Script script_of_link(std::string_view link);

}  // namespace gobix::playback
