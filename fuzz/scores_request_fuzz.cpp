// The hall of fame's reading of a request to enter a game: no body crashes it, swells it or hangs
// it, every refusal is one of the API's, and a name that passes the name rule holds no character
// the table must never show. The first byte says what the rest is: a whole body, or a name alone
// (wrapped in a body as the page sends it, so both layers see the same bytes).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_target.h"
#include "server/entry_request.h"
#include "server/name_rule.h"

namespace {

using gobix::fuzz::require;
namespace scores = gobix::scores;

// The code points of a name that UTF-8 decoding gives; false when it is not UTF-8.
bool code_points(std::string_view text, std::u32string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80       ? 1
                           : lead >> 5 == 6  ? 2
                           : lead >> 4 == 14 ? 3
                           : lead >> 3 == 30 ? 4
                                             : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) {
            c = c << 6 | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3f);
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return true;
}

bool never_shown(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x061c || c == 0x200e || c == 0x200f ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200b ||
           c == 0xfeff || c == '<' || c == '>' || c == '&' || c == '"' || c == ';';
}

void check_kept_name(std::string_view name) {
    std::u32string points;
    require(code_points(name, points), "a kept name that is not UTF-8");
    require(!points.empty() && points.size() <= scores::kLongestName,
            "a kept name of a length outside 1 to 16");
    for (const char32_t c : points) {
        require(!never_shown(c), "a kept name with a control, bidi or markup character");
    }
    require(points.front() != ' ' && points.back() != ' ', "a kept name with a blank at an end");
}

void check_body(std::string_view body) {
    const auto read = scores::read_entry_request(body);
    if (const auto* refusal = std::get_if<scores::Refusal>(&read)) {
        require(refusal->status == 400 || refusal->status == 413 || refusal->status == 422,
                "a refusal with a status the API does not give");
        require(!refusal->error.empty() && !refusal->message.empty(), "a refusal without words");
        return;
    }
    check_kept_name(std::get<scores::EntryRequest>(read).name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        check_body(rest);
        return 0;
    }
    const bool kept = !scores::name_fault(rest).has_value();
    if (kept) {
        check_kept_name(rest);
    }
    // The same name in a body: refused there too when the rule refuses it, kept when it keeps it.
    const nlohmann::json body = {{"link", "1.x"}, {"name", std::string(rest)}};
    const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto read = scores::read_entry_request(text);
    // (Bytes that are not UTF-8 come back as U+FFFD, which the rule refuses too.)
    require(std::holds_alternative<scores::EntryRequest>(read) == kept,
            "a name that the rule and the body judge apart");
    return 0;
}
