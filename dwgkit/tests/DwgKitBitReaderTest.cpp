/*
 * Checks the bit reader's whole-value reads against slow reference decoders built from single-bit
 * reads. A table pairs each reading function with its reference, and one test runs the pairs from
 * every bit position in the last 12 bytes of a 40-byte buffer. Value, end position and overrun
 * flag are compared together, so a read that gives the right number but stops at the wrong bit
 * fails too.
 */
#include "dwgkit/dwg/DwgKitBitReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The reference: whole values built from single bits, each past the end reading 0.
uint64_t SlowBits(DwgKitBitReader& r, int count)
{
    uint64_t v = 0;
    for (int i = 0; i < count; ++i)
        v = (v << 1) | static_cast<uint64_t>(DwgKitReadBit(r));
    return v;
}

// Joins bytes lowest first, while each byte keeps its high bit first: the bytes 0x34 0x12 give
// 0x1234.
uint64_t SlowLittleEndian(DwgKitBitReader& r, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= SlowBits(r, 8) << (8 * i);
    return v;
}

struct BitRead {
    uint64_t value;
    uint64_t bit;
    bool overrun;
    friend bool operator==(const BitRead&, const BitRead&) = default;
};

// Reads of every width against the reference, from every bit of a buffer's last bytes, with the
// buffer alone and inside a larger one whose further bytes are all ones: the reads end where the
// data ends either way.
TEST(DwgKitBitReader, WholeReadsMatchBitByBitReadsUpToTheEnd)
{
    std::vector<uint8_t> bytes(40);
    // The factor 37 is odd, so the 40 bytes all differ and a read from the wrong byte shows up.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> larger = bytes;
    larger.resize(bytes.size() + 16, 0xFF);
    using Fn = uint64_t (*)(DwgKitBitReader&);
    struct Case {
        const char* name;
        Fn fast, slow;
    };
    // Signed results pass through the unsigned type of their own width. Without that a short of -1
    // would widen to 64 one bits and miss the reference's 0xFFFF.
    const Case cases[] = {
        {"RC", [](DwgKitBitReader& r) -> uint64_t { return DwgKitReadRawChar(r); },
         [](DwgKitBitReader& r) { return SlowBits(r, 8); }},
        {"RS", [](DwgKitBitReader& r) -> uint64_t { return static_cast<uint16_t>(DwgKitReadRawShort(r)); },
         [](DwgKitBitReader& r) { return SlowLittleEndian(r, 2); }},
        {"RL", [](DwgKitBitReader& r) -> uint64_t { return static_cast<uint32_t>(DwgKitReadRawLong(r)); },
         [](DwgKitBitReader& r) { return SlowLittleEndian(r, 4); }},
        {"RD", [](DwgKitBitReader& r) -> uint64_t {
             // Taken as raw bits, since comparing doubles would treat 0.0 and -0.0 as equal.
             double v = DwgKitReadRawDouble(r);
             uint64_t bits;
             std::memcpy(&bits, &v, 8);
             return bits;
         },
         [](DwgKitBitReader& r) {
             uint64_t bits = SlowLittleEndian(r, 8);
             // Exponent 0 (zeros and denormals) and 0x7FF (infinities and NaN) must read as plain
             // 0, with the 64 bits still consumed.
             const uint64_t exponent = (bits >> 52) & 0x7FF;
             return exponent == 0 || exponent == 0x7FF ? 0 : bits;
         }},
        {"BS", [](DwgKitBitReader& r) -> uint64_t { return static_cast<uint16_t>(DwgKitReadBitShort(r)); },
         [](DwgKitBitReader& r) -> uint64_t {
             // The two-bit code picks the form: 0 is a full short, 1 a single byte, 2 the value 0
             // and 3 the value 256.
             const uint64_t code = SlowBits(r, 2);
             return code == 0 ? SlowLittleEndian(r, 2) : code == 1 ? SlowBits(r, 8) : code == 2 ? 0 : 256;
         }},
        {"BL", [](DwgKitBitReader& r) -> uint64_t { return static_cast<uint32_t>(DwgKitReadBitLong(r)); },
         [](DwgKitBitReader& r) -> uint64_t {
             // Unlike the short, code 3 has no value of its own here and reads as 0.
             const uint64_t code = SlowBits(r, 2);
             return code == 0 ? SlowLittleEndian(r, 4) : code == 1 ? SlowBits(r, 8) : 0;
         }},
        {"BD", [](DwgKitBitReader& r) -> uint64_t {
             double v = DwgKitReadBitDouble(r);
             uint64_t bits;
             std::memcpy(&bits, &v, 8);
             return bits;
         },
         [](DwgKitBitReader& r) -> uint64_t {
             const uint64_t code = SlowBits(r, 2);
             if (code == 1)
                 return 0x3FF0000000000000u;
             if (code != 0)
                 return 0;
             uint64_t bits = SlowLittleEndian(r, 8);
             const uint64_t exponent = (bits >> 52) & 0x7FF;
             return exponent == 0 || exponent == 0x7FF ? 0 : bits;
         }},
        {"H", [](DwgKitBitReader& r) -> uint64_t {
             DwgKitHandle h;
             int code = 0;
             int n = DwgKitReadHandle(r, &h, &code);
             // Handle, code and byte count are folded into one number so that a single comparison
             // covers all three.
             return h.Value() ^ (static_cast<uint64_t>(code) << 60) ^ static_cast<uint64_t>(n);
         },
         [](DwgKitBitReader& r) {
             // The head byte holds the code in its high half and the byte count in its low half. A
             // count above 8 cannot fit a 64-bit handle: only the head is consumed, overrun is set
             // and just the code remains.
             uint64_t head = SlowBits(r, 8);
             uint64_t n = head & 15;
             if (n > 8) {
                 r.overrun = true;
                 return (head >> 4) << 60;
             }
             return SlowBits(r, static_cast<int>(n) * 8) ^ ((head >> 4) << 60) ^ n;
         }},
    };
    for (const Case& c : cases) {
        // Starts run from bit 224 to 319. The longest read, a handle of 72 bits, ends at 296 from
        // the first start, so both complete and cut-off reads occur.
        for (uint64_t start = (bytes.size() - 12) * 8; start < bytes.size() * 8; ++start) {
            BitRead want{};
            {
                DwgKitBitReader r;
                DwgKitBitReaderOpen(r, bytes.data(), bytes.size());
                r.bit = start;
                want.value = c.slow(r);
                want = {want.value, r.bit, r.overrun};
            }
            for (size_t readable : {bytes.size(), larger.size()}) {
                DwgKitBitReader r;
                // Both passes open the larger buffer, so a read that strays past byte 40 finds
                // ones where the reference has zeros.
                DwgKitBitReaderOpen(r, larger.data(), bytes.size(), readable);
                r.bit = start;
                const uint64_t value = c.fast(r);
                EXPECT_EQ((BitRead{value, r.bit, r.overrun}), want) << c.name << " from bit " << start << ", " << readable;
            }
        }
    }
}

} // namespace
