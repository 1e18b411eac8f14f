/*
 * Turns a key's name into its code by trying three forms in turn: one character, F with a number,
 * then a table of exact names. A name that fits none of them gives 0.
 */
#include "frontend/virtual_keys.h"

#include <array>
#include <utility>

namespace gobix::frontend {

namespace {

constexpr std::array<std::pair<std::string_view, int>, 20> kNamedKeys = {{
    {"Backspace", 8}, {"Tab", 9},         {"Enter", 13},     {"Shift", 16},  {"Control", 17},
    {"Alt", 18},      {"Pause", 19},      {"CapsLock", 20},  {"Escape", 27}, {" ", 32},
    {"PageUp", 33},   {"PageDown", 34},   {"End", 35},       {"Home", 36},   {"ArrowLeft", 37},
    {"ArrowUp", 38},  {"ArrowRight", 39}, {"ArrowDown", 40}, {"Insert", 45}, {"Delete", 46},
}};

constexpr int kFirstFunctionKey = 112;  // F1

}  // namespace

int virtual_key_code(std::string_view key) {
    // Other single characters fall through to the table, where " " finds 32; a lone "F" is the
    // letter, 70.
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') {
            return c - 'a' + 'A';
        }
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            return c;
        }
    }
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        int n = 0;
        for (const char c : key.substr(1)) {
            if (c < '0' || c > '9') {
                return 0;
            }
            n = n * 10 + (c - '0');
        }
        // "F12" gives 112 + 12 - 1 = 123, while "F0", "F01" and "F25" give 0.
        const bool leading_zero = key[1] == '0';
        return n >= 1 && n <= 24 && !leading_zero ? kFirstFunctionKey + n - 1 : 0;
    }
    for (const auto& [name, code] : kNamedKeys) {
        if (name == key) {
            return code;
        }
    }
    return 0;
}

}  // namespace gobix::frontend
