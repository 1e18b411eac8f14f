#include "pictures/inflate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "pictures/deflate.h"
#include "pictures/deflate_tables.h"

namespace gobix::pictures {

namespace {

constexpr int kEndOfBlock = 256;
constexpr int kLongestCode = 15;
constexpr int kLiteralSymbols = 288;  // the fixed code's; a stream may use 286 of them
constexpr int kDistanceSymbols = 32;  // the fixed code's; a stream may use 30 of them
constexpr int kLongestLiteralCount = 286;
constexpr int kLongestDistanceCount = 30;
constexpr std::size_t kFirstGrowth = 4096;

struct StreamFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Kept apart from StreamFault, not derived from it, so that zlib_inflate() can set too_long for
// this case alone.
struct TooLong : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bits from bytes, least significant bit first, as deflate packs them.
class BitReader {
  public:
    explicit BitReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value |= bit() << i;
        }
        return value;
    }

    // Every read goes through here, so a stream that is cut short ends in a StreamFault and not in
    // a read past its end.
    std::uint32_t bit() {
        if (at_ >= bytes_.size()) {
            throw StreamFault("it ends in the middle of its data");
        }
        const std::uint32_t b = (static_cast<std::uint8_t>(bytes_[at_]) >> used_) & 1u;
        if (++used_ == 8) {
            used_ = 0;
            ++at_;
        }
        return b;
    }

    // Goes on to the next whole byte, as a stored block starts there.
    void align() {
        if (used_ != 0) {
            used_ = 0;
            ++at_;
        }
    }
    // The whole bytes after the last bit read.
    std::string_view rest() const { return bytes_.substr(at_ + (used_ != 0 ? 1 : 0)); }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    int used_ = 0;
};

// The output, refused as soon as it would pass its bound; its memory grows by doubling but
// never past the bound, so that a stream that would inflate to megabytes never gets them.
class Output {
  public:
    explicit Output(std::size_t longest) : longest_(longest) {}

    void literal(char byte) {
        make_room(1);
        bytes_.push_back(byte);
    }
    void copy(std::size_t length, std::size_t distance) {
        if (distance > bytes_.size()) {
            throw StreamFault("it refers back before its beginning");
        }
        make_room(length);
        const std::size_t from = bytes_.size() - distance;
        for (std::size_t k = 0; k < length; ++k) {
            bytes_.push_back(bytes_[from + k]);  // byte by byte: a match may overlap itself
        }
    }
    std::string_view view() const { return {bytes_.data(), bytes_.size()}; }

  private:
    void make_room(std::size_t more) {
        if (more > longest_ - bytes_.size()) {
            throw TooLong("it holds more than " + std::to_string(longest_) + " bytes");
        }
        const std::size_t needed = bytes_.size() + more;
        if (needed > bytes_.capacity()) {
            bytes_.reserve(
                std::min(longest_, std::max({needed, 2 * bytes_.capacity(), kFirstGrowth})));
        }
    }

    std::size_t longest_;
    std::vector<char> bytes_;
};

// A canonical Huffman code (RFC 1951, 3.2.2), read a bit at a time: how many codes each length
// has, and the symbols in the order of their codes.
class HuffmanCode {
  public:
    // The code of `lengths` (0: the symbol has no code). Refused when the lengths ask for more
    // codes than there are, or leave some unused, but for a code of one symbol in one bit,
    // which deflate allows (a block of one distance, say). A code with no symbols at all is
    // accepted: it fails only if a symbol is read from it.
    HuffmanCode(const std::uint8_t* lengths, int symbols, bool complete_only) {
        for (int s = 0; s < symbols; ++s) {
            ++count_[lengths[s]];
        }
        count_[0] = 0;
        int left = 1;
        for (int length = 1; length <= kLongestCode; ++length) {
            left = 2 * left - count_[length];
            if (left < 0) {
                throw StreamFault("its codes ask for more codes than there are");
            }
        }
        const int used = symbols - static_cast<int>(std::count(lengths, lengths + symbols, 0));
        if (left > 0 && used > 0 && (complete_only || used != 1 || count_[1] != 1)) {
            throw StreamFault("its codes leave some codes unused");
        }
        std::array<int, kLongestCode + 2> next{};
        for (int length = 1; length <= kLongestCode; ++length) {
            next[length + 1] = next[length] + count_[length];
        }
        symbols_.resize(static_cast<std::size_t>(used));
        for (int s = 0; s < symbols; ++s) {
            if (lengths[s] != 0) {
                symbols_[static_cast<std::size_t>(next[lengths[s]]++)] =
                    static_cast<std::uint16_t>(s);
            }
        }
    }

    // The codes of each length follow those of the length before, doubled: a code read so far
    // is of this length when it falls among this length's codes.
    int symbol(BitReader& in) const {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= kLongestCode; ++length) {
            code |= static_cast<int>(in.bit());
            const int count = count_[length];
            if (code - first < count) {
                return symbols_[static_cast<std::size_t>(index + code - first)];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        throw StreamFault("it holds a code that stands for nothing");
    }

  private:
    std::array<int, kLongestCode + 1> count_{};
    std::vector<std::uint16_t> symbols_;
};

struct BlockCodes {
    HuffmanCode literals;
    HuffmanCode distances;
};

const BlockCodes& fixed_codes() {
    static const BlockCodes codes = [] {
        std::array<std::uint8_t, kLiteralSymbols> literal{};
        std::fill(literal.begin(), literal.begin() + 144, 8);
        std::fill(literal.begin() + 144, literal.begin() + 256, 9);
        std::fill(literal.begin() + 256, literal.begin() + 280, 7);
        std::fill(literal.begin() + 280, literal.end(), 8);
        std::array<std::uint8_t, kDistanceSymbols> distance{};
        distance.fill(5);
        return BlockCodes{HuffmanCode(literal.data(), kLiteralSymbols, true),
                          HuffmanCode(distance.data(), kDistanceSymbols, true)};
    }();
    return codes;
}

// A block's own codes (RFC 1951, 3.2.7): the lengths of the code-length code, then the lengths
// of the literal and distance codes in that code, with runs of repeats and zeros.
BlockCodes dynamic_codes(BitReader& in) {
    const int literal_count = static_cast<int>(in.bits(5)) + 257;
    const int distance_count = static_cast<int>(in.bits(5)) + 1;
    const int length_code_count = static_cast<int>(in.bits(4)) + 4;
    if (literal_count > kLongestLiteralCount || distance_count > kLongestDistanceCount) {
        throw StreamFault("its codes have more symbols than deflate has");
    }
    constexpr std::array<int, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                            11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> length_lengths{};
    for (int i = 0; i < length_code_count; ++i) {
        length_lengths[static_cast<std::size_t>(kOrder[static_cast<std::size_t>(i)])] =
            static_cast<std::uint8_t>(in.bits(3));
    }
    const HuffmanCode length_code(length_lengths.data(), 19, true);

    std::array<std::uint8_t, kLongestLiteralCount + kLongestDistanceCount> lengths{};
    const int total = literal_count + distance_count;
    for (int at = 0; at < total;) {
        const int symbol = length_code.symbol(in);
        if (symbol < 16) {
            lengths[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t repeated = 0;
        int times = 0;
        if (symbol == 16) {
            if (at == 0) {
                throw StreamFault("its codes repeat a length before the first");
            }
            repeated = lengths[static_cast<std::size_t>(at - 1)];
            times = 3 + static_cast<int>(in.bits(2));
        } else if (symbol == 17) {
            times = 3 + static_cast<int>(in.bits(3));
        } else {
            times = 11 + static_cast<int>(in.bits(7));
        }
        if (times > total - at) {
            throw StreamFault("its codes have more lengths than symbols");
        }
        std::fill_n(lengths.begin() + at, times, repeated);
        at += times;
    }
    if (lengths[kEndOfBlock] == 0) {
        throw StreamFault("its codes have no end of block");
    }
    return BlockCodes{HuffmanCode(lengths.data(), literal_count, false),
                      HuffmanCode(lengths.data() + literal_count, distance_count, false)};
}

void copy_match(BitReader& in, const BlockCodes& codes, int symbol, Output& out) {
    const auto l = static_cast<std::size_t>(symbol - 257);
    if (l >= kLengthBase.size()) {
        throw StreamFault("it uses a length code deflate does not have");
    }
    const std::size_t length = kLengthBase[l] + in.bits(kLengthExtra[l]);
    const auto d = static_cast<std::size_t>(codes.distances.symbol(in));
    if (d >= kDistanceBase.size()) {
        throw StreamFault("it uses a distance code deflate does not have");
    }
    out.copy(length, kDistanceBase[d] + in.bits(kDistanceExtra[d]));
}

void inflate_block(BitReader& in, const BlockCodes& codes, Output& out) {
    for (int symbol; (symbol = codes.literals.symbol(in)) != kEndOfBlock;) {
        if (symbol < kEndOfBlock) {
            out.literal(static_cast<char>(symbol));
        } else {
            copy_match(in, codes, symbol, out);
        }
    }
}

// A stored block: its length, that length's complement, then its bytes as they are.
void copy_stored(BitReader& in, Output& out) {
    in.align();
    const std::uint32_t length = in.bits(16);
    if ((in.bits(16) ^ 0xFFFFu) != length) {
        throw StreamFault("a stored block's length does not match its check");
    }
    for (std::uint32_t k = 0; k < length; ++k) {
        const auto byte = static_cast<char>(in.bits(8));
        out.literal(byte);
    }
}

// Deflate with a window of 256 bytes to 32 KiB (any size the header may name), no dictionary.
void read_header(std::string_view stream) {
    if (stream.size() < 2) {
        throw StreamFault("it is too short for a zlib stream");
    }
    const auto method = static_cast<std::uint8_t>(stream[0]);
    const auto flags = static_cast<std::uint8_t>(stream[1]);
    // The two bytes together must be a multiple of 31: the 78 01 that zlib_compress() writes is
    // 30721, or 31 times 991.
    if ((method & 0x0F) != 8 || (method >> 4) > 7 || (method * 256 + flags) % 31 != 0) {
        throw StreamFault("it does not start as a zlib stream");
    }
    if ((flags & 0x20) != 0) {
        throw StreamFault("it asks for a preset dictionary");
    }
}

void read_checksum(std::string_view rest, std::string_view out) {
    if (rest.size() < 4) {
        throw StreamFault("it ends before its checksum");
    }
    std::uint32_t check = 0;
    for (int i = 0; i < 4; ++i) {
        check = (check << 8) | static_cast<std::uint8_t>(rest[static_cast<std::size_t>(i)]);
    }
    if (check != adler32(out)) {
        throw StreamFault("its checksum does not match its data");
    }
    if (rest.size() > 4) {
        throw StreamFault("something follows its checksum");
    }
}

}  // namespace

Inflated zlib_inflate(std::string_view stream, std::size_t longest) {
    Inflated result;
    try {
        read_header(stream);
        BitReader in(stream.substr(2));
        Output out(longest);
        for (bool last = false; !last;) {
            last = in.bit() == 1;
            switch (in.bits(2)) {
                case 0:
                    copy_stored(in, out);
                    break;
                case 1:
                    inflate_block(in, fixed_codes(), out);
                    break;
                case 2:
                    inflate_block(in, dynamic_codes(in), out);
                    break;
                default:
                    throw StreamFault("it has a block of a type deflate does not have");
            }
        }
        read_checksum(in.rest(), out.view());
        result.bytes = out.view();
    } catch (const TooLong& e) {
        result.error = e.what();
        result.too_long = true;
    } catch (const StreamFault& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace gobix::pictures
