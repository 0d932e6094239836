/*
 * Pins down the exact bits the DWG writer produces, from single encoded values up to a framed
 * object in a file, and reads a long proxy blob back through its buffer. The small tests run one
 * write on a fresh writer and compare the result as text of 0 and 1 or as bytes. The later tests
 * use a real output file and a drawing, and depend on the order of begin, mark, end and finish
 * calls.
 */
#include "dwgkit/dwg/DwgKitBitWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bits written so far as a string of 0 and 1.
std::string Bits(const DwgKitBitWriter& w)
{
    std::string s;
    // Counts bits rather than bytes, so the padding of a half-filled last byte never appears in
    // the text.
    for (uint64_t i = 0; i < w.bits; ++i)
        s += (w.bytes[i / 8] & (0x80 >> (i % 8))) ? '1' : '0';
    return s;
}

template <class Fn>
std::string Encode(Fn fn)
{
    DwgKitBitWriter w;
    fn(w);
    return Bits(w);
}

std::vector<uint8_t> Bytes(const uint8_t* p, int n) { return std::vector<uint8_t>(p, p + n); }

} // namespace

TEST(DwgKitBitWriter, Encodings)
{
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteBitShort(w, 0); }), "10");
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteBitShort(w, 256); }), "11");
    // 255 is the largest value with the one-byte form: code 01, then eight ones. The -1 below
    // falls outside it and takes code 00 with all 16 bits.
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteBitShort(w, 255); }), "0111111111");
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteBitShort(w, -1); }), "00" + std::string(16, '1'));
    // Here 256 has no short form, so it is written in full with the low byte first: 00, 01, 00,
    // 00.
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteBitLong(w, 256); }), "00" "00000000" "00000001" + std::string(16, '0'));
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteBitLong(w, -1); }), "00" + std::string(32, '1'));
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteBitDouble(w, 1.0); }), "01");
    // Negative zero compares equal to 0.0 but must not use the two-bit form, which would lose its
    // sign; 2 + 64 bits are expected.
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteBitDouble(w, -0.0); }).size(), 66u);
    EXPECT_EQ(Encode([](auto& w) { DwgKitWriteHandle(w, DwgKitHandle(), 5); }), "01010000");
    DwgKitHandle ref = DwgKitHandle::FromValue(0x100);
    // A handle equal to the reference keeps code 2 with no bytes. One above it becomes code 6 and
    // one below it code 8, again with no bytes.
    EXPECT_EQ(Encode([&](auto& w) { DwgKitWriteRelativeHandle(w, ref, ref, 2); }), "00100000");
    EXPECT_EQ(Encode([&](auto& w) { DwgKitWriteRelativeHandle(w, DwgKitHandle::FromValue(0x101), ref, 2); }),
              "01100000");
    EXPECT_EQ(Encode([&](auto& w) { DwgKitWriteRelativeHandle(w, DwgKitHandle::FromValue(0xFF), ref, 2); }),
              "10000000");
}

TEST(DwgKitBitWriter, ModularNumbers)
{
    uint8_t out[16];
    int n = 0;
    DwgKitEncodeModularChar(out, -1, &n);
    EXPECT_EQ(Bytes(out, n), (std::vector<uint8_t>{0x41}));
    // Each byte carries seven bits, lowest group first, with 0x80 meaning that more follow. Bit
    // 0x40 of the last byte is the sign, so 64 cannot end in its own byte: it gives 0xC0 and then
    // 0x00, and -64 ends in 0x40 instead.
    DwgKitEncodeModularChar(out, 64, &n);
    EXPECT_EQ(Bytes(out, n), (std::vector<uint8_t>{0xC0, 0x00}));
    DwgKitEncodeModularChar(out, -64, &n);
    EXPECT_EQ(Bytes(out, n), (std::vector<uint8_t>{0xC0, 0x40}));
    DwgKitEncodeModularChar(out, 0, &n);
    EXPECT_EQ(Bytes(out, n), (std::vector<uint8_t>{0x00}));
    DwgKitEncodeModularHandle(out, DwgKitHandle::FromValue(0x40), &n);
    EXPECT_EQ(Bytes(out, n), (std::vector<uint8_t>{0x40}));
    // Handles have no sign bit, so one byte reaches 0x7F and 0x80 is the first value to need two.
    DwgKitEncodeModularHandle(out, DwgKitHandle::FromValue(0x80), &n);
    EXPECT_EQ(Bytes(out, n), (std::vector<uint8_t>{0x80, 0x01}));
}

TEST(DwgKitBitWriter, Crc)
{
    const uint8_t page[2] = {0x00, 0x02};
    EXPECT_EQ(DwgKitCrc16(0xC0C1, page, 2), 0x01D0);
    uint8_t buffer[6] = {1, 2, 3, 4, 0, 0};
    // The size passed includes the two bytes kept for the checksum, which covers the four before
    // them and is stored low byte first.
    uint16_t crc = DwgKitStoreCrc(buffer, sizeof buffer, 0);
    EXPECT_EQ(buffer[4] | (buffer[5] << 8), crc);
    EXPECT_EQ(crc, DwgKitCrc16(0, buffer, 4));
}

#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitOutput.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

TEST_F(DwgKitTest, ObjectFramingStoresSizeBitsAndCrc)
{
    std::string path = Path("object.bin");
    DwgKitDrawing* out = DwgKitCreateOutput(path.c_str(), 6, kDwgKitDwg);
    ASSERT_NE(out, nullptr);
    DwgKitHandle handle = DwgKitHandle::FromValue(0x2A);
    ASSERT_EQ(DwgKitBeginObject(out, 19, handle, 0, nullptr, nullptr, false), 1);
    DwgKitBitWriter& w = DwgKitOutputBitWriter(out);
    DwgKitWriteBitDouble(w, 2.5);
    DwgKitWriteBitText(w, "TRACK");
    DwgKitMarkHandleStream(out);
    int32_t sizeInBits = w.sizeInBits;
    DwgKitWriteHandle(w, DwgKitHandle::FromValue(7), 5);
    // The body is copied before the object ends, to compare its length with what reaches the file.
    std::vector<uint8_t> body = w.bytes;
    ASSERT_EQ(DwgKitEndObject(out), 1);
    ASSERT_EQ(DwgKitFinishOutput(out, true), 1);
    DwgKitFreeOutput(out);

    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 2 + body.size() + 2);
    // The leading size counts the body only, but the checksum below also covers the size bytes.
    EXPECT_EQ(file[0] | (file[1] << 8), static_cast<int>(body.size()));
    uint16_t crc = DwgKitCrc16(0xC0C1, file.data(), file.size() - 2);
    EXPECT_EQ(file[file.size() - 2] | (file[file.size() - 1] << 8), crc);
    // The size in bits sits after BS 19 (10 bits), the handle (16 bits) and the empty EED (2 bits).
    uint32_t stored = 0;
    // The number is stored low byte first with each byte's high bit first, and starts off a byte
    // boundary. Value bit 0 is therefore at bit 28 + 7 = 35 of the body, and value bit 8 at 43.
    for (int i = 0; i < 32; ++i) {
        uint64_t bit = 28 + static_cast<uint64_t>((i / 8) * 8 + (7 - i % 8));
        if (file[2 + bit / 8] & (0x80 >> (bit % 8)))
            stored |= 1u << i;
    }
    EXPECT_EQ(stored, static_cast<uint32_t>(sizeInBits));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u) << "saved files are readable as usual";
}

#include "dwgkit/dwg/DwgKitProxyData.h"

TEST_F(DwgKitTest, ProxyDataReadsItemsBeyondTheBuffer)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitBlob* blob = DwgKitBlobNew();
    DwgKitBitWriter w;
    DwgKitWriteBitLong(w, 498);
    DwgKitWriteBitShort(w, 70);
    DwgKitWriteBitText(w, "platform edge");
    // Enough data to pass the object-data buffer.
    for (int i = 0; i < 10000; ++i)
        DwgKitWriteBitDouble(w, i + 0.25);
    DwgKitWriteHandle(w, DwgKitHandle::FromValue(0x1234), 5);
    blob->bytes = w.bytes;
    ASSERT_GT(blob->bytes.size(), kDwgKitProxyBufferBytes);
    ASSERT_EQ(DwgKitOpenProxyData(d, blob), 1);
    // Opening already takes one buffer's worth, so only the remainder is still to come.
    EXPECT_EQ(DwgKitProxyBytesLeft(d), blob->bytes.size() - kDwgKitProxyBufferBytes);
    int32_t v = 0;
    ASSERT_EQ(DwgKitProxyReadBitLong(d, &v), 1);
    EXPECT_EQ(v, 498);
    ASSERT_EQ(DwgKitProxyReadBitShort(d, &v), 1);
    EXPECT_EQ(v, 70);
    std::string text;
    ASSERT_EQ(DwgKitProxyReadText(d, &text), 1);
    EXPECT_EQ(text, "platform edge");
    double x = 0;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(DwgKitProxyReadBitDouble(d, &x), 1) << i;
        ASSERT_EQ(x, i + 0.25);
    }
    DwgKitHandleRef ref;
    ASSERT_EQ(DwgKitProxyReadHandleRef(d, &ref), 1);
    EXPECT_EQ(ref.handle.Value(), 0x1234u);
    // The code 5 written above comes back as kind 3.
    EXPECT_EQ(ref.kind, 3);
    // Nothing but padding is left after the handle, so another read must report failure.
    EXPECT_EQ(DwgKitProxyReadBitDouble(d, &x), 0);
    DwgKitCloseProxyData(d);
    EXPECT_EQ(DwgKitOpenProxyData(d, nullptr), 0);
    EXPECT_EQ(DwgKitLastError(), 161);
    DwgKitBlobFree(blob);
    DwgKitFreeDrawing(d);
}
