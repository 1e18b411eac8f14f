/*
 * Compresses bytes by looking, at each position, for the longest earlier run that matches, and
 * writes either that match or the single byte as a literal. zlib_compress() finds the candidates
 * through hash chains over three-byte groups, while symbol() and match() turn its choices into
 * codes that BitWriter packs. The bits have to be finished to a whole byte before the checksum is
 * appended.
 */
#include "pictures/deflate.h"

#include "pictures/deflate_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace gobix::pictures {

namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr int kChainSteps = 64;  // candidates looked at a position: enough for tiled pictures
constexpr std::uint32_t kHashBits = 15;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Bits into bytes, least significant bit first, as deflate packs them.
class BitWriter {
  public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bit((value >> i) & 1u);
        }
    }
    // A Huffman code goes most significant bit first.
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            bit((value >> i) & 1u);
        }
    }
    // Bits left over go out as one byte with zeros above them. It does not reset the writer, so it
    // is called once, at the end.
    void finish() {
        if (used_ != 0) {
            out_ += static_cast<char>(byte_);
        }
    }

  private:
    // The first bit lands in bit 0: the block header's 1, then 1 and 0, gives binary 011.
    void bit(std::uint32_t b) {
        byte_ |= b << used_;
        if (++used_ == 8) {
            out_ += static_cast<char>(byte_);
            byte_ = 0;
            used_ = 0;
        }
    }
    std::string& out_;
    std::uint32_t byte_ = 0;
    int used_ = 0;
};

// A literal byte or a length symbol (256 ends the block) in the fixed code.
void symbol(BitWriter& w, std::uint32_t s) {
    if (s < 144) {
        w.code(0x30 + s, 8);
    } else if (s < 256) {
        w.code(0x190 + (s - 144), 9);
    } else if (s < 280) {
        w.code(s - 256, 7);
    } else {
        w.code(0xC0 + (s - 280), 8);
    }
}

// Both searches run down from the table's top to the last base that is not too large, and the
// remainder goes into the extra bits. Length 12 takes base 11 with remainder 1, and distance 100
// takes base 97 with remainder 3. Starting at the top gives 258 its own symbol, 285. The length
// must be at least 3 and the distance at least 1, or a search would run off the table.
void match(BitWriter& w, std::size_t length, std::size_t distance) {
    std::size_t l = kLengthBase.size() - 1;
    while (kLengthBase[l] > length) {
        --l;
    }
    symbol(w, 257 + static_cast<std::uint32_t>(l));
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    std::size_t d = kDistanceBase.size() - 1;
    while (kDistanceBase[d] > distance) {
        --d;
    }
    w.code(static_cast<std::uint32_t>(d), 5);
    w.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// Needs three bytes from i on. The top 15 bits of the product index head directly; different
// groups can share a value, so the caller still compares the bytes.
std::uint32_t hash_at(std::string_view raw, std::size_t i) {
    const auto b = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[i + k]));
    };
    return ((b(0) << 16 | b(1) << 8 | b(2)) * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

// Reducing at every step keeps both sums below 65521. The byte 'a' (97) gives a = 98 and b = 98,
// hence 0x00620062; no bytes give 1.
std::uint32_t adler32(std::string_view bytes) {
    constexpr std::uint32_t kBase = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char byte : bytes) {
        a = (a + static_cast<std::uint8_t>(byte)) % kBase;
        b = (b + a) % kBase;
    }
    return (b << 16) | a;
}

std::string zlib_compress(std::string_view raw) {
    std::string out = "\x78\x01";  // deflate, 32 KiB window, no dictionary
    BitWriter w(out);
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed Huffman codes
    // head holds the newest position for each hash, and previous links a position to the one
    // before it with the same hash. The links are indexed modulo the window, so newer positions
    // overwrite old ones.
    std::vector<std::uint32_t> head(std::size_t{1} << kHashBits, kNone);
    std::vector<std::uint32_t> previous(kWindow, kNone);
    const auto remember = [&](std::size_t i) {
        if (i + kMinMatch <= raw.size()) {
            const std::uint32_t h = hash_at(raw, i);
            previous[i % kWindow] = head[h];
            head[h] = static_cast<std::uint32_t>(i);
        }
    };
    std::size_t i = 0;
    while (i < raw.size()) {
        std::size_t best_length = 0;
        std::size_t best_distance = 0;
        if (i + kMinMatch <= raw.size()) {
            const std::size_t longest = std::min(kMaxMatch, raw.size() - i);
            std::uint32_t candidate = head[hash_at(raw, i)];
            for (int step = 0; step < kChainSteps && candidate != kNone; ++step) {
                if (i - candidate > kWindow - 1) {
                    break;
                }
                std::size_t n = 0;
                // The candidate's run may go past i into the bytes being matched: "aaaaa" becomes
                // one literal and a match of length 4 at distance 1.
                while (n < longest && raw[candidate + n] == raw[i + n]) {
                    ++n;
                }
                // Only a strictly longer run replaces the best, so equal lengths keep the nearest
                // candidate.
                if (n > best_length) {
                    best_length = n;
                    best_distance = i - candidate;
                    if (n == longest) {
                        break;
                    }
                }
                const std::uint32_t before = previous[candidate % kWindow];
                // A link must lead to an older position; one that does not belongs to a newer
                // position that reused the slot, and following it could loop.
                if (before == kNone || before >= candidate) {
                    break;
                }
                candidate = before;
            }
        }
        if (best_length >= kMinMatch) {
            match(w, best_length, best_distance);
            // Positions inside the match are remembered too, so that later matches can start
            // there.
            for (std::size_t k = 0; k < best_length; ++k) {
                remember(i + k);
            }
            i += best_length;
        } else {
            symbol(w, static_cast<std::uint8_t>(raw[i]));
            remember(i);
            ++i;
        }
    }
    symbol(w, 256);
    w.finish();
    const std::uint32_t check = adler32(raw);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((check >> shift) & 0xFFu);
    }
    return out;
}

}  // namespace gobix::pictures
