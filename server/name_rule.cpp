#include "server/name_rule.h"

#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace gobix::scores {

namespace {

// A letter may carry at most this many combining marks: enough for any script's own writing,
// too few to stack marks over the table's lines.
constexpr int kMostMarks = 2;

bool is_nfc(const std::uint8_t* text, std::size_t size) {
    std::size_t length = 0;
    std::unique_ptr<std::uint8_t, decltype(&std::free)> normal(
        u8_normalize(UNINORM_NFC, text, size, nullptr, &length), &std::free);
    return normal && length == size && std::equal(text, text + size, normal.get());
}

bool is_punctuation_allowed(ucs4_t c) {
    return c == ' ' || c == '-' || c == '_' || c == '.' || c == '\'';
}

}  // namespace

std::optional<std::string> name_fault(std::string_view name) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(name.data());
    if (name.empty()) {
        return "The name is empty.";
    }
    // Checked before anything else reads it, and bounded before normalising.
    if (name.size() > kLongestName * 4 || u8_check(text, name.size()) != nullptr) {
        return "The name is not UTF-8 text of at most 16 characters.";
    }
    if (u8_mbsnlen(text, name.size()) > kLongestName) {
        return "The name is longer than 16 characters.";
    }
    if (name.front() == ' ' || name.back() == ' ') {
        return "The name starts or ends with a space.";
    }
    int marks = kMostMarks + 1;  // none before a letter
    for (const std::uint8_t* at = text; at < text + name.size();) {
        ucs4_t c = 0;
        at += u8_mbtouc(&c, at, static_cast<std::size_t>(text + name.size() - at));
        if (uc_is_general_category(c, UC_CATEGORY_L)) {
            marks = 0;
        } else if (uc_is_general_category(c, UC_CATEGORY_M) && marks < kMostMarks) {
            ++marks;
        } else if (uc_is_general_category(c, UC_CATEGORY_Nd) || is_punctuation_allowed(c)) {
            marks = kMostMarks + 1;
        } else {
            return "The name holds a character other than letters, digits, spaces and -_.'";
        }
    }
    if (!is_nfc(text, name.size())) {
        return "The name is not in Unicode's normal form C.";
    }
    return std::nullopt;
}

}  // namespace gobix::scores
