/*
 * Makes outside text fit to show in a message. quoted and quoted_name differ only in the limit
 * they hand to quoted_up_to, which copies printable ASCII and whole UTF-8 characters and escapes
 * other bytes one by one. with_quoted_name applies the same quoting to a name inside a message
 * already built.
 */
#include "playback/quoted.h"

namespace gobix::playback {

namespace {

// The length of the UTF-8 character at `at`, or 0 when the bytes there are none.
std::size_t character_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // 0xc0 and 0xc1 could only start overlong forms, and leads above 0xf4 would pass U+10FFFF, so
    // neither counts as a character.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) {
            return 0;
        }
    }
    return length;
}

void append_escaped(std::string& out, unsigned char byte) {
    constexpr const char* kDigits = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xf];
}

std::string quoted_up_to(std::string_view text, std::size_t longest) {
    std::string out = "'";
    std::size_t at = 0;
    // The limit is tested only where a character starts, so one is never cut in half.
    while (at < text.size() && at < longest) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const std::size_t length = byte >= 0x80 ? character_length(text, at) : 0;
        // U+0080 to U+009F are control characters too (0xc2 0x9b is a terminal's CSI).
        const bool control =
            length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0;
        if (length == 0 || control) {
            append_escaped(out, byte);
            // Moves on by one byte even for a two-byte control character; its second byte, no
            // valid lead, is escaped on the next turn, giving \xc2\x9b.
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    out += "'";
    if (at < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

}  // namespace

std::string quoted(std::string_view text) {
    return quoted_up_to(text, kLongestQuoted);
}

std::string quoted_name(std::string_view name) {
    return quoted_up_to(name, kLongestQuotedName);
}

std::string with_quoted_name(std::string text, std::string_view name) {
    // An empty name would be found at 0 and put a pair of quotes before the text.
    const std::size_t at = name.empty() ? std::string::npos : text.find(name);
    return at == std::string::npos ? text : text.replace(at, name.size(), quoted_name(name));
}

}  // namespace gobix::playback
