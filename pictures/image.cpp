/*
 * Splits each pixel with shifts, so the result does not depend on the machine's byte order:
 * 0x80112233 becomes the bytes 11 22 33 80 in hexadecimal.
 */
#include "pictures/image.h"

namespace gobix::pictures {

std::vector<std::uint8_t> rgba_bytes(const Image& image) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(image.argb.size() * 4);
    for (const std::uint32_t p : image.argb) {
        bytes.push_back(static_cast<std::uint8_t>(p >> 16));
        bytes.push_back(static_cast<std::uint8_t>(p >> 8));
        bytes.push_back(static_cast<std::uint8_t>(p));
        bytes.push_back(static_cast<std::uint8_t>(p >> 24));
    }
    return bytes;
}

}  // namespace gobix::pictures
