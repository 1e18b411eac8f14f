/*
 * Unpacks a zlib stream in one pass: header, blocks until the one marked last, then the checksum
 * over everything written. The helpers share one BitReader, whose position carries over from block
 * to block, and append to one output string, which also serves as the window that matches copy
 * from. Any fault is thrown from wherever it is found and turned into an error text in
 * zlib_inflate(), which then returns no bytes.
 */
#include "pictures/inflate.h"

#include <cstdint>
#include <stdexcept>

#include "pictures/deflate.h"
#include "pictures/deflate_tables.h"

namespace gobix::pictures {

namespace {

constexpr int kEndOfBlock = 256;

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

    // A count of 0 reads nothing and gives 0, which is what length and distance codes without
    // extra bits rely on.
    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value |= bit() << i;
        }
        return value;
    }
    // A Huffman code comes most significant bit first.
    std::uint32_t code_bit(std::uint32_t code) { return (code << 1) | bit(); }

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

    std::string_view bytes_;
    std::size_t at_ = 0;
    int used_ = 0;
};

// A literal byte, the block's end (256) or a length symbol (257 to 285), in the fixed code:
// 7-bit codes for 256 to 279, 8-bit ones for 0 to 143 and 280 to 287, 9-bit ones for 144 to 255.
int fixed_symbol(BitReader& in) {
    std::uint32_t code = 0;
    for (int i = 0; i < 7; ++i) {
        code = in.code_bit(code);
    }
    // Seven bits are enough to tell: the shortest 8-bit code, 0x30, starts with the seven bits
    // 0x18, so anything up to 0x17 is a complete code.
    if (code <= 0x17) {
        return 256 + static_cast<int>(code);
    }
    code = in.code_bit(code);
    if (code >= 0x30 && code <= 0xBF) {
        return static_cast<int>(code - 0x30);
    }
    if (code >= 0xC0 && code <= 0xC7) {
        const int symbol = 280 + static_cast<int>(code - 0xC0);
        // Codes 0xC6 and 0xC7 would be symbols 286 and 287, for which copy_match() has no entry in
        // its length table.
        if (symbol > 285) {
            throw StreamFault("it uses a length code deflate does not have");
        }
        return symbol;
    }
    code = in.code_bit(code);
    return 144 + static_cast<int>(code - 0x190);  // every 9-bit code left is 0x190 to 0x1FF
}

// Takes symbols 257 to 285 only. The reads follow the order in which match() writes: length extra
// bits, five-bit distance code, distance extra bits.
void copy_match(BitReader& in, int symbol, std::string& out, std::size_t longest) {
    const auto l = static_cast<std::size_t>(symbol - 257);
    const std::size_t length = kLengthBase[l] + in.bits(kLengthExtra[l]);
    std::uint32_t d = 0;
    for (int i = 0; i < 5; ++i) {
        d = in.code_bit(d);
    }
    // Five bits can say up to 31, but the table ends at 29.
    if (d >= kDistanceBase.size()) {
        throw StreamFault("it uses a distance code deflate does not have");
    }
    const std::size_t distance = kDistanceBase[d] + in.bits(kDistanceExtra[d]);
    // This has to come before the subtraction below, which would wrap around for a distance larger
    // than the output.
    if (distance > out.size()) {
        throw StreamFault("it refers back before its beginning");
    }
    // Checked before anything is appended, so the output does not pass the bound even for a
    // moment.
    if (out.size() + length > longest) {
        throw TooLong("it holds more than " + std::to_string(longest) + " bytes");
    }
    // Fixed before the loop because out grows in it. With "ab" written, distance 2 and length 5
    // give "abababa".
    const std::size_t from = out.size() - distance;
    for (std::size_t k = 0; k < length; ++k) {
        out += out[from + k];  // byte by byte: a match may overlap what it writes
    }
}

// A stored block: its length, that length's complement, then its bytes as they are.
void copy_stored(BitReader& in, std::string& out, std::size_t longest) {
    // The lengths start on a byte boundary, so the rest of the block header's byte is skipped
    // first. Reading 16 bits from there takes the low byte first: 05 00 is 5, and its complement
    // must be FA FF.
    in.align();
    const std::uint32_t length = in.bits(16);
    if ((in.bits(16) ^ 0xFFFFu) != length) {
        throw StreamFault("a stored block's length does not match its check");
    }
    if (out.size() + length > longest) {
        throw TooLong("it holds more than " + std::to_string(longest) + " bytes");
    }
    for (std::uint32_t k = 0; k < length; ++k) {
        out += static_cast<char>(in.bits(8));
    }
}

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

// Exactly four bytes may be left, high byte first, as zlib_compress() appends them.
void read_checksum(std::string_view rest, const std::string& out) {
    if (rest.size() < 4) {
        throw StreamFault("it ends before its checksum");
    }
    std::uint32_t check = 0;
    for (int i = 0; i < 4; ++i) {
        check = (check << 8) | static_cast<std::uint8_t>(rest[i]);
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
        bool last = false;
        while (!last) {
            last = in.bits(1) == 1;
            const std::uint32_t type = in.bits(2);
            if (type == 0) {
                copy_stored(in, result.bytes, longest);
                continue;
            }
            if (type != 1) {
                throw StreamFault("it has a block in other than the fixed codes");
            }
            for (int symbol; (symbol = fixed_symbol(in)) != kEndOfBlock;) {
                if (symbol < kEndOfBlock) {
                    // Output of exactly `longest` bytes is accepted; the byte after that is
                    // refused.
                    if (result.bytes.size() >= longest) {
                        throw TooLong("it holds more than " + std::to_string(longest) + " bytes");
                    }
                    result.bytes += static_cast<char>(symbol);
                } else {
                    copy_match(in, symbol, result.bytes, longest);
                }
            }
        }
        read_checksum(in.rest(), result.bytes);
    } catch (const TooLong& e) {
        result.error = e.what();
        result.too_long = true;
    } catch (const StreamFault& e) {
        result.error = e.what();
    }
    // Bytes unpacked before a fault are dropped, so a caller gets the whole output or none.
    if (!result.error.empty()) {
        result.bytes.clear();
    }
    return result;
}

}  // namespace gobix::pictures
