/*
 * Turns a script into the text of a shared link and back. Going out, link_fragment checks the
 * script with shareable, packs its inputs as numbers, compresses them and spells the bytes in
 * base64 after the version. Coming in, script_of_link takes the same steps in reverse and then has
 * parse_script read the result as text. Both directions share the code values, the order of
 * kShortKeys and the limits on size, so a change to one side must be matched on the other.
 */
#include "playback/link.h"

#include <array>
#include <cstdint>
#include <optional>
#include <sstream>

#include "pictures/deflate.h"
#include "pictures/inflate.h"

namespace gobix::playback {

namespace {

// What an input is, in the low three bits of its packed number.
namespace code {
// The first five values, 0 to 4, equal the positions in kShortKeys, which packed and unpacked use
// as codes directly. With end at 7, three bits are full: a further kind of input would need a
// wider kCodeBits and so another format.
enum : std::uint64_t { left, up, right, down, space, click, other_key, end };
}  // namespace code
constexpr int kCodeBits = 3;
// The keys with a code of their own: the arrows and Space, nearly every key a game holds.
constexpr std::array<int, 5> kShortKeys = {37, 38, 39, 40, 32};

// A packed number holds a time up to kLongestSharedGame and a code: at most six 7-bit groups.
constexpr int kLongestNumber = 6;
// Each input takes at most one number and one key byte, and the end takes one more number: 100,000
// * 7 + 6 = 700,006 bytes.
constexpr std::size_t kLongestPacked = kMostSharedInputs * (kLongestNumber + 1) + kLongestNumber;

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Seven bits go out at a time, lowest first, with the high bit set on each byte that another
// follows. 300 becomes 0xAC 0x02; zero still takes one byte.
void put_number(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

std::string packed(const Script& script) {
    std::string out;
    Millis last = 0;
    for (const Input& input : script.inputs) {
        // Right pressed 100 ms after the input before it gives 100 * 8 + 2 = 802, written 0xA2
        // 0x06. The inputs must be in time order, since a negative difference would turn into a
        // huge unsigned number.
        const auto delta = static_cast<std::uint64_t>(input.t - last) << kCodeBits;
        last = input.t;
        if (input.kind == Input::Kind::click) {
            put_number(out, delta | code::click);
            continue;
        }
        // Stays other_key unless the loop finds the key in kShortKeys, whose index is then its
        // code.
        std::uint64_t what = code::other_key;
        for (std::size_t k = 0; k < kShortKeys.size(); ++k) {
            if (input.code == kShortKeys[k]) {
                what = k;
            }
        }
        put_number(out, delta | what);
        if (what == code::other_key) {
            // Only one byte is kept, which is why shareable demands key codes from 0 to 255. The
            // shift state is not packed at all.
            out += static_cast<char>(input.code);
        }
    }
    // The end is stored as the time since the last input, so the quiet stretch after the last
    // press survives the trip.
    put_number(out, static_cast<std::uint64_t>(script.end - last) << kCodeBits | code::end);
    return out;
}

// Being noreturn, it may stand as the last statement of a function that returns a value, as in
// number().
[[noreturn]] void refuse(LinkFault fault, const std::string& why) {
    throw LinkError(fault, why);
}

std::string from_base64(std::string_view text) {
    std::string out;
    std::uint32_t held = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t value = kBase64.find(c);
        if (value == std::string_view::npos) {
            refuse(LinkFault::not_a_link, "not a game link: it holds a character that no link has");
        }
        // Old bits fall off the top of the 32-bit word. That does no harm, because only the newest
        // bits, counted by `bits`, are still to be read.
        held = (held << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((held >> bits) & 0xFF);
        }
    }
    // Two characters left over carry one byte and 4 spare bits, three carry two bytes and 2 spare
    // bits; spare bits are dropped.
    if (bits >= 6) {  // one character left over holds no whole byte
        refuse(LinkFault::damaged, "the link is damaged: it is cut short");
    }
    return out;
}

// A cursor over packed bytes that it does not own, so they must outlive it. Reading past their end
// throws instead of returning a value.
class PackedReader {
  public:
    explicit PackedReader(std::string_view bytes) : bytes_(bytes) {}
    bool done() const { return at_ == bytes_.size(); }

    std::uint64_t number() {
        std::uint64_t value = 0;
        // The bound on groups keeps the shift at 35 or less, however many bytes claim that another
        // follows.
        for (int group = 0; group < kLongestNumber; ++group) {
            const std::uint8_t b = byte();
            value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * group);
            if ((b & 0x80) == 0) {
                return value;
            }
        }
        refuse(LinkFault::damaged, "the link is damaged: it holds a time too long to read");
    }

    std::uint8_t byte() {
        if (done()) {
            refuse(LinkFault::damaged, "the link is damaged: it ends before its game does");
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

Script unpacked(std::string_view bytes) {
    Script script;
    PackedReader in(bytes);
    Millis t = 0;
    for (;;) {
        const std::uint64_t number = in.number();
        const std::uint64_t delta = number >> kCodeBits;
        // The step is compared with the time still left, not added first, so a huge one cannot
        // overflow t. As t never passes kLongestSharedGame, the difference is never negative.
        if (delta > static_cast<std::uint64_t>(kLongestSharedGame - t)) {
            refuse(LinkFault::too_long, "the link's game lasts longer than " +
                                            std::to_string(kLongestSharedGame) + " ms (10 hours)");
        }
        t += static_cast<Millis>(delta);
        const std::uint64_t what = number & ((1u << kCodeBits) - 1);
        if (what == code::end) {
            script.end = t;
            break;
        }
        // Tested after the end code, so a script of exactly kMostSharedInputs inputs can still be
        // closed.
        if (script.inputs.size() == kMostSharedInputs) {
            refuse(LinkFault::too_long,
                   "the link holds more than " + std::to_string(kMostSharedInputs) + " inputs");
        }
        if (what == code::click) {
            script.inputs.push_back({t, Input::Kind::click, 0});
        } else {
            // The end and the click are already dealt with, so any code but other_key is 0 to 4
            // here, within kShortKeys.
            const int key = what == code::other_key ? in.byte() : kShortKeys[what];
            script.inputs.push_back({t, Input::Kind::key, key});
        }
    }
    if (!in.done()) {
        refuse(LinkFault::damaged, "the link is damaged: something follows its game's end");
    }
    return script;
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The data after "VERSION.", once the version is known to be this build's.
std::string_view data_of(std::string_view fragment) {
    const std::size_t dot = fragment.find('.');
    const std::string_view version = fragment.substr(0, dot);
    // Also bounds how much of the link the unknown format message below can repeat.
    constexpr std::size_t kLongestVersion = 9;
    if (dot == std::string_view::npos || version.empty() || version.size() > kLongestVersion ||
        version.find_first_not_of("0123456789") != std::string_view::npos) {
        refuse(LinkFault::not_a_link,
               "not a game link: it does not start with its format's "
               "version and a dot");
    }
    // Compared as text, so "01" is not taken for format 1.
    if (version != std::to_string(kLinkFormat)) {
        refuse(LinkFault::unknown_format, "the link is of format " + std::string(version) +
                                              ", which this version of the game does not read");
    }
    return fragment.substr(dot + 1);
}

}  // namespace

std::string url_safe_base64(std::string_view bytes) {
    std::string out;
    std::uint32_t held = 0;
    int bits = 0;
    for (const char byte : bytes) {
        held = (held << 8) | static_cast<std::uint8_t>(byte);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kBase64[(held >> bits) & 0x3F];
        }
    }
    // The last 2 or 4 bits are filled with zeros on the right: the single byte 0xFF gives "_w".
    if (bits > 0) {
        out += kBase64[(held << (6 - bits)) & 0x3F];
    }
    return out;
}

std::string packed_script(const Script& script) {
    return packed(script);
}

bool shareable(const Script& script) {
    if (script.inputs.size() > kMostSharedInputs || script.end < 0 ||
        script.end > kLongestSharedGame) {
        return false;
    }
    Millis last = 0;
    for (const Input& input : script.inputs) {
        // Inputs may share a time, and one may fall on the end itself. A click's code is not
        // tested because packed does not write it.
        if (input.t < last || input.t > script.end ||
            (input.kind == Input::Kind::key && (input.code < 0 || input.code > 255))) {
            return false;
        }
        last = input.t;
    }
    return true;
}

std::string link_fragment(const Script& script) {
    if (!shareable(script)) {
        refuse(LinkFault::too_long, "the game is too long to share");
    }
    std::string text = std::to_string(kLinkFormat) + "." +
                       url_safe_base64(pictures::zlib_compress(packed(script)));
    if (text.size() > kLongestLink) {
        refuse(LinkFault::too_long, "the game's link would be longer than " +
                                        std::to_string(kLongestLink) + " characters");
    }
    return text;
}

Script script_of_link(std::string_view link) {
    // Measured before trimming, so blanks count towards the limit and no work is done on an
    // oversized text.
    if (link.size() > kLongestLink) {
        refuse(LinkFault::too_long,
               "the link is longer than " + std::to_string(kLongestLink) + " characters");
    }
    link = trimmed(link);
    if (const std::size_t hash = link.find('#'); hash != std::string_view::npos) {
        link.remove_prefix(hash + 1);
    }
    const std::string compressed = from_base64(data_of(link));
    // No script within kMostSharedInputs packs to more than kLongestPacked bytes, so overrunning
    // it can be reported as too many inputs.
    const pictures::Inflated inflated = pictures::zlib_inflate(compressed, kLongestPacked);
    if (inflated.too_long) {
        refuse(LinkFault::too_long,
               "the link holds more than " + std::to_string(kMostSharedInputs) + " inputs");
    }
    if (!inflated.error.empty()) {
        refuse(LinkFault::damaged, "the link is damaged: " + inflated.error);
    }
    // Read back as a script file is, so that a link is held to every check a script is.
    std::istringstream text(script_text(unpacked(inflated.bytes)));
    // What parse_script throws is turned into a LinkError, so that a caller has one type of
    // refusal to handle.
    try {
        return parse_script(text);
    } catch (const std::exception& error) {
        refuse(LinkFault::damaged, std::string("the link is damaged: its script ") + error.what());
    }
}

}  // namespace gobix::playback
