/*
 * Finds the secret an X client presents to its server by parsing the binary authority file. The
 * environment gives the path, the file is read with a size bound, and a cursor walks its entries
 * until one matches the display asked for. The parsing overload works on bytes alone, so hand-made
 * entries can be fed to it; the other overload fetches the bytes and hands them on.
 */
#include "startup/x_authority.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>

#include "files/regular_file.h"

namespace gobix {

namespace {

constexpr std::size_t kLongestAuthorityFile = std::size_t{1} << 20;
constexpr std::string_view kMagicCookie = "MIT-MAGIC-COOKIE-1";

// Reads the file's big-endian counted fields in turn.
class Fields {
  public:
    explicit Fields(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    bool at_end() const { return at_ >= bytes_.size(); }

    std::optional<std::uint16_t> number() {
        // The cursor does not pass the end, so this subtraction cannot wrap; with one byte left, 1
        // < 2 gives nothing and the cursor stays put.
        if (bytes_.size() - at_ < 2) {
            return std::nullopt;
        }
        const auto value = static_cast<std::uint16_t>(bytes_[at_] << 8 | bytes_[at_ + 1]);
        at_ += 2;
        return value;
    }

    std::optional<std::string> text() {
        // The length comes first, as two bytes: 00 01 37 reads as a length of 1 and the text "7",
        // moving the cursor by 3.
        const auto length = number();
        if (!length || bytes_.size() - at_ < *length) {
            return std::nullopt;
        }
        std::string value(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                          bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + *length));
        at_ += *length;
        return value;
    }

  private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::string authority_file() {
    if (const char* named = ::getenv("XAUTHORITY"); named != nullptr && *named != '\0') {
        return named;
    }
    const char* home = ::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::string(home) + "/.Xauthority" : "";
}

std::optional<std::string> unreadable_authority_file() {
    const std::string path = authority_file();
    struct stat status {};
    // stat opens nothing, so looking at a FIFO cannot block. A path that cannot be examined also
    // gives nothing.
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> magic_cookie(const std::vector<std::uint8_t>& bytes, XFamily family,
                                        std::string_view address, std::string_view number) {
    Fields fields(bytes);
    while (!fields.at_end()) {
        const auto entry_family = fields.number();
        const auto entry_address = fields.text();
        const auto entry_number = fields.text();
        const auto name = fields.text();
        auto data = fields.text();
        if (!data) {
            return std::nullopt;
        }
        // A wild entry matches whatever its address says; otherwise family and address must both
        // agree, so an internet entry for "box" does not serve a local "box".
        const bool for_address =
            *entry_family == static_cast<std::uint16_t>(XFamily::wild) ||
            (*entry_family == static_cast<std::uint16_t>(family) && *entry_address == address);
        const bool for_display = entry_number->empty() || *entry_number == number;
        if (for_address && for_display && *name == kMagicCookie) {
            return data;
        }
    }
    return std::nullopt;
}

std::optional<std::string> magic_cookie(XFamily family, std::string_view address,
                                        std::string_view number) {
    const std::string path = authority_file();
    if (path.empty()) {
        return std::nullopt;
    }
    const RegularFile file = read_regular_file(path, kLongestAuthorityFile);
    if (!file.error.empty() || file.too_long) {
        return std::nullopt;
    }
    return magic_cookie(file.bytes, family, address, number);
}

}  // namespace gobix
