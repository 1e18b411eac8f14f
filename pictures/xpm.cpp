/*
 * Turns the strings of an XPM array into an image in the order they stand: the values line, the
 * colours into a palette, then the rows, looked up in that palette. The counts in the values line
 * are checked against the array's size first, and the later loops rely on that for their indices.
 * Any mismatch ends in refuse(), which throws, so no partly decoded image is returned.
 */
#include "pictures/xpm.h"

#include <charconv>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gobix::pictures {

namespace {

[[noreturn]] void refuse(const std::string& why) {
    throw std::invalid_argument("XPM picture: " + why);
}

std::uint32_t colour_of(std::string_view value) {
    if (value == "None" || value == "none") {
        return 0;  // transparent, as Qt reads it
    }
    std::uint32_t rgb = 0;
    // The parse has to stop exactly after the sixth digit; "#12G456" stops at the G and is
    // refused.
    if (value.size() != 7 || value[0] != '#' ||
        std::from_chars(value.data() + 1, value.data() + 7, rgb, 16).ptr != value.data() + 7) {
        refuse("colour '" + std::string(value) + "' is neither #RRGGBB nor None");
    }
    return 0xFF000000u | rgb;
}

// The value of the "c" key in a colour line's words after its characters.
std::uint32_t colour_line(std::string_view words) {
    std::istringstream in{std::string(words)};
    std::string key;
    std::string value;
    // Words are taken in pairs, so other keys are passed over with their values: "m white c
    // #FF0000" gives red.
    while (in >> key >> value) {
        if (key == "c") {
            return colour_of(value);
        }
    }
    refuse("colour line '" + std::string(words) + "' has no c key");
}

}  // namespace

Image decode_xpm(const char* const* lines, std::size_t count) {
    if (count == 0) {
        refuse("empty");
    }
    std::istringstream values(lines[0]);
    int width = 0;
    int height = 0;
    int colours = 0;
    int chars = 0;
    // A 32 by 32 picture with 4 colours needs 1 + 4 + 32 = 37 strings.
    if (!(values >> width >> height >> colours >> chars) || width <= 0 || height <= 0 ||
        colours <= 0 || chars <= 0 || count != 1u + colours + height) {
        refuse(std::string("values line '") + lines[0] + "' does not match the array");
    }
    const auto cpp = static_cast<std::size_t>(chars);
    // The transparent comparator lets find() take a string_view, without building a string for
    // every pixel.
    std::map<std::string, std::uint32_t, std::less<>> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string_view line = lines[i];
        if (line.size() < cpp) {
            refuse("colour line " + std::to_string(i) + " is short");
        }
        // Cut off by count and not as a word, since a space can itself stand for a colour. A
        // repeated key keeps its last colour.
        palette[std::string(line.substr(0, cpp))] = colour_line(line.substr(cpp));
    }
    Image image(width, height, 0);
    for (int y = 0; y < height; ++y) {
        const std::string_view row = lines[1 + colours + y];
        if (row.size() != cpp * width) {
            refuse("row " + std::to_string(y) + " is not " + std::to_string(width) + " pixels");
        }
        for (int x = 0; x < width; ++x) {
            const auto found = palette.find(row.substr(cpp * x, cpp));
            if (found == palette.end()) {
                refuse("row " + std::to_string(y) + " uses a colour it does not define");
            }
            image.pixel(x, y) = found->second;
        }
    }
    return image;
}

}  // namespace gobix::pictures
