/*
 * Builds DWG objects in memory bit by bit and passes them, framed with size and CRC, to the
 * drawing's buffered output. Higher encodings choose a short form by value and end in the raw byte
 * writers, which cope with any bit offset. One writer per output drawing holds the object being
 * built, so objects go out one at a time. The order is begin, data, mark, handles, end: beginning
 * resets the writer and reserves the bit size, marking records it, ending patches it in and writes
 * the frame. Handles are converted to the file's numbering on their way out.
 */
#include "dwgkit/dwg/DwgKitBitWriter.h"

#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitOutput.h"
#include "dwgkit/core/DwgKitUtil.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Table k gives the CRC of a byte followed by k zero bytes, so four bytes are taken per step.
std::array<std::array<uint16_t, 256>, 4> MakeCrcTables()
{
    std::array<std::array<uint16_t, 256>, 4> tables{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        tables[0][i] = crc;
    }
    // Each further table runs one more byte-wise step with a zero input byte on the previous
    // table, so table 0 must be complete first.
    for (size_t k = 1; k < 4; ++k)
        for (unsigned i = 0; i < 256; ++i)
            tables[k][i] = static_cast<uint16_t>((tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF]);
    return tables;
}

// Filled during static initialisation, so initialisers in other source files must not rely on the
// CRC functions: the order between files is not fixed.
const std::array<std::array<uint16_t, 256>, 4> kCrcTables = MakeCrcTables();

void PutBits(DwgKitBitWriter& w, uint32_t value, int count)
{
    // Two bits (the BS, BL and BD codes) that fit in the current byte go in at once.
    const unsigned used = static_cast<unsigned>(w.bits % 8);
    // With used at 0 there may be no current byte to OR into, and at 7 the pair would straddle two
    // bytes; both cases take the loop. With 3 bits used, code 2 is shifted left by 3 and sets
    // 0x10, the fourth bit from the top.
    if (count == 2 && used != 0 && used <= 6) {
        w.bytes.back() |= static_cast<uint8_t>((value & 3) << (6 - used));
        w.bits += 2;
        return;
    }
    for (int i = count - 1; i >= 0; --i)
        DwgKitWriteBit(w, static_cast<int>((value >> i) & 1));
}

} // namespace

uint16_t DwgKitCrc16(uint16_t seed, const uint8_t* data, size_t count)
{
    uint16_t crc = seed;
    size_t i = 0;
    // The 16-bit CRC only reaches the first two bytes of each group, so the other two index their
    // tables directly. The first byte has three bytes after it and takes table 3, the last takes
    // table 0. The result equals the byte-wise loop below, which handles the remaining 0 to 3
    // bytes.
    for (; i + 4 <= count; i += 4) {
        unsigned x = crc ^ (data[i] | (data[i + 1] << 8));
        crc = static_cast<uint16_t>(kCrcTables[3][x & 0xFF] ^ kCrcTables[2][x >> 8] ^ kCrcTables[1][data[i + 2]] ^
                                    kCrcTables[0][data[i + 3]]);
    }
    for (; i < count; ++i)
        crc = static_cast<uint16_t>(kCrcTables[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

uint16_t DwgKitStoreCrc(uint8_t* buffer, size_t length, uint16_t xorValue)
{
    // No room for the CRC: the buffer stays untouched and the 0 returned is not a checksum.
    if (length < 2)
        return 0;
    uint16_t crc = static_cast<uint16_t>(DwgKitCrc16(0, buffer, length - 2) ^ xorValue);
    buffer[length - 2] = static_cast<uint8_t>(crc & 0xFF);
    buffer[length - 1] = static_cast<uint8_t>(crc >> 8);
    return crc;
}

// Leaves startPosition and renumbering alone: the numbering holds for all objects of a file, and
// DwgKitBeginObject sets the position itself.
void DwgKitBitWriterReset(DwgKitBitWriter& w)
{
    w.bytes.clear();
    w.bits = 0;
    w.placeholderBit = 0;
    w.sizeInBits = 0;
}

int DwgKitWriteBit(DwgKitBitWriter& w, int bit)
{
    // Keeps the invariant the other writers rely on: bytes holds exactly the bits written, rounded
    // up to whole bytes, and the unused low bits of the last byte are zero. That is why later bits
    // can simply be ORed in.
    if (w.bits % 8 == 0)
        w.bytes.push_back(0);
    if (bit)
        w.bytes.back() |= static_cast<uint8_t>(0x80 >> (w.bits % 8));
    ++w.bits;
    return 1;
}

int DwgKitWriteRawChar(DwgKitBitWriter& w, uint8_t v)
{
    const unsigned used = static_cast<unsigned>(w.bits % 8);
    if (used == 0) {
        w.bytes.push_back(v);
    } else {
        // The byte straddles two: its top bits finish the current byte, the rest start the next.
        w.bytes.back() |= static_cast<uint8_t>(v >> used);
        w.bytes.push_back(static_cast<uint8_t>(v << (8 - used)));
    }
    w.bits += 8;
    return 1;
}

int DwgKitWriteRawBytes(DwgKitBitWriter& w, const uint8_t* data, size_t count)
{
    if (count == 0)
        return 1;
    // Must be taken before bits is advanced, as it is the offset the first byte lands on.
    const unsigned used = static_cast<unsigned>(w.bits % 8);
    w.bits += static_cast<uint64_t>(count) * 8;
    if (used == 0) {
        w.bytes.insert(w.bytes.end(), data, data + count);
        return 1;
    }
    // Each byte finishes the current one with its top bits and starts the next with the rest.
    size_t at = w.bytes.size() - 1;
    w.bytes.resize(w.bytes.size() + count);
    // Taken after the resize, which may move the storage. Each round assigns b[i + 1], and the
    // next round ORs its top bits into that same byte. At offset 3, a byte 0xFF leaves 0x1F in the
    // current byte and 0xE0 in the next.
    uint8_t* b = w.bytes.data() + at;
    for (size_t i = 0; i < count; ++i) {
        b[i] |= static_cast<uint8_t>(data[i] >> used);
        b[i + 1] = static_cast<uint8_t>(data[i] << (8 - used));
    }
    return 1;
}

// This and the two writers below copy the value's bytes in the host's order, which is least
// significant byte first on a little-endian machine.
int DwgKitWriteRawShort(DwgKitBitWriter& w, int16_t v)
{
    uint8_t b[2];
    std::memcpy(b, &v, 2);
    return DwgKitWriteRawBytes(w, b, 2);
}

int DwgKitWriteRawLong(DwgKitBitWriter& w, int32_t v)
{
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    return DwgKitWriteRawBytes(w, b, 4);
}

int DwgKitWriteRawDouble(DwgKitBitWriter& w, double v)
{
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    return DwgKitWriteRawBytes(w, b, 8);
}

int DwgKitWriteRawPoint2(DwgKitBitWriter& w, const double* p)
{
    return DwgKitWriteRawDouble(w, p[0]) && DwgKitWriteRawDouble(w, p[1]);
}

// The value is judged as unsigned, so negative numbers use the full form: -1 is 0xFFFF and takes
// 18 bits, while 255 takes 10, and 0 and 256 take only the 2-bit code.
int DwgKitWriteBitShort(DwgKitBitWriter& w, int16_t v)
{
    uint16_t u = static_cast<uint16_t>(v);
    if (u == 0) {
        PutBits(w, 2, 2);
    } else if (u == 256) {
        PutBits(w, 3, 2);
    } else if (u <= 255) {
        PutBits(w, 1, 2);
        DwgKitWriteRawChar(w, static_cast<uint8_t>(u));
    } else {
        PutBits(w, 0, 2);
        DwgKitWriteRawShort(w, v);
    }
    return 1;
}

// Unlike the short form there is no code for 256, which takes 2 + 32 bits here. Negative values
// are large when unsigned and also go out in full.
int DwgKitWriteBitLong(DwgKitBitWriter& w, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    if (u == 0) {
        PutBits(w, 2, 2);
    } else if (u <= 255) {
        PutBits(w, 1, 2);
        DwgKitWriteRawChar(w, static_cast<uint8_t>(u));
    } else {
        PutBits(w, 0, 2);
        DwgKitWriteRawLong(w, v);
    }
    return 1;
}

int DwgKitWriteBitDouble(DwgKitBitWriter& w, double v)
{
    // Bit patterns, so -0.0 is written in full.
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    if (bits == std::bit_cast<uint64_t>(0.0)) {
        PutBits(w, 2, 2);
    } else if (bits == std::bit_cast<uint64_t>(1.0)) {
        PutBits(w, 1, 2);
    } else {
        PutBits(w, 0, 2);
        DwgKitWriteRawDouble(w, v);
    }
    return 1;
}

int DwgKitWritePoint2(DwgKitBitWriter& w, const double* p)
{
    return DwgKitWriteBitDouble(w, p[0]) && DwgKitWriteBitDouble(w, p[1]);
}

int DwgKitWritePoint3(DwgKitBitWriter& w, const double* p)
{
    return DwgKitWriteBitDouble(w, p[0]) && DwgKitWriteBitDouble(w, p[1]) && DwgKitWriteBitDouble(w, p[2]);
}

// The length is capped at 32767 so that it stays positive as a bit short; the rest of a longer
// text is dropped. No terminator is written, and text must not be null.
int DwgKitWriteBitText(DwgKitBitWriter& w, const char* text)
{
    size_t n = std::min<size_t>(std::strlen(text), 32767);
    DwgKitWriteBitShort(w, static_cast<int16_t>(n));
    return DwgKitWriteRawBytes(w, reinterpret_cast<const uint8_t*>(text), n);
}

namespace {

// A handle value or offset as it stands: the code and count nibbles, then the significant bytes.
int PutHandle(DwgKitBitWriter& w, const DwgKitHandle& h, int code)
{
    // The bytes in b run from most to least significant, so the last n are the ones needed. Handle
    // 0x1A2 with code 5 gives 0x52 0x01 0xA2.
    int n = DwgKitHandleByteCount(h);
    DwgKitWriteRawChar(w, static_cast<uint8_t>(((code & 15) << 4) | n));
    return DwgKitWriteRawBytes(w, h.b + 8 - n, static_cast<size_t>(n));
}

} // namespace

DwgKitHandle DwgKitFileHandle(const DwgKitBitWriter& w, const DwgKitHandle& h)
{
    return w.renumbering ? w.renumbering->Map(h) : h;
}

// Expects the drawing's handle. One already mapped to the file's numbering must go through
// PutHandle instead, or it would be mapped twice.
int DwgKitWriteHandle(DwgKitBitWriter& w, const DwgKitHandle& h, int code)
{
    return PutHandle(w, DwgKitFileHandle(w, h), code);
}

// Kinds 0 to 4 become codes 2 to 6, which DwgKitProxyReadHandleRef turns back; any other kind is
// written with code 0.
int DwgKitWriteHandleRef(DwgKitBitWriter& w, const DwgKitHandleRef& ref)
{
    static const int codes[5] = {2, 3, 4, 5, 6};
    return DwgKitWriteHandle(w, ref.handle, ref.kind < 5 ? codes[ref.kind] : 0);
}

int DwgKitWriteRelativeHandle(DwgKitBitWriter& w, const DwgKitHandle& target, const DwgKitHandle& reference,
                              int nullCode)
{
    // Both handles are mapped before subtracting, because renumbering can change the distance
    // between them and a reader only knows the file's numbers.
    const DwgKitHandle fileTarget = DwgKitFileHandle(w, target);
    uint64_t t = fileTarget.Value(), r = DwgKitFileHandle(w, reference).Value();
    uint64_t diff = t - r;
    // The subtraction is unsigned, so a target below the reference wraps around and shows up as a
    // set top bit; the difference is then taken the other way round.
    bool below = (diff >> 63) != 0;
    if (below)
        diff = r - t;
    if (diff == 0 || t == 0)
        return DwgKitWriteRawChar(w, static_cast<uint8_t>((nullCode & 15) << 4));
    DwgKitHandle d = DwgKitHandle::FromValue(diff);
    // Code 8 alone means the reference minus one, code 12 the reference minus an offset. From
    // reference 0x50, target 0x4F gives 0x80 and 0x4D gives 0xC1 0x03. For 0x10 the offset 0x40 is
    // not smaller than the target, so the absolute form 0x41 0x10 is used.
    if (below) {
        if (diff == 1)
            return DwgKitWriteRawChar(w, 0x80);
        if (diff < t)
            return PutHandle(w, d, 12);
        return PutHandle(w, fileTarget, 4);
    }
    // Code 6 alone means the reference plus one, code 10 the reference plus an offset: from 0x50,
    // target 0x52 gives 0xA1 0x02.
    if (diff == 1)
        return DwgKitWriteRawChar(w, 0x60);
    if (DwgKitHandleByteCount(d) <= DwgKitHandleByteCount(fileTarget))
        return PutHandle(w, d, 10);
    return PutHandle(w, fileTarget, 4);
}

int DwgKitWriteGraphicsImage(DwgKitBitWriter& w, DwgKitBlob* graphics)
{
    uint32_t length = DwgKitBlobLength(graphics);
    int32_t chunks = 0;
    const auto& b = graphics->bytes;
    // Counts the chunks after the first 8 bytes. Each starts with a 4-byte length that includes
    // itself, so lengths 12 and 8 move pos from 8 to 20 to 28 and count 2. A length below 4 ends
    // the walk; a zero would otherwise loop forever.
    for (size_t pos = 8; pos + 4 <= b.size();) {
        uint32_t n;
        std::memcpy(&n, b.data() + pos, 4);
        if (n < 4)
            break;
        ++chunks;
        pos += n;
    }
    DwgKitWriteRawLong(w, static_cast<int32_t>(length));
    DwgKitWriteRawLong(w, static_cast<int32_t>(length));
    DwgKitWriteRawLong(w, chunks);
    if (b.size() > 8)
        DwgKitWriteRawBytes(w, b.data() + 8, b.size() - 8);
    return 1;
}

int DwgKitEncodeModularHandle(uint8_t* out, const DwgKitHandle& value, int* countOut)
{
    uint64_t v = value.Value();
    // Ten groups of 7 bits cover all 64 bits, so out needs room for up to 10 bytes.
    uint8_t groups[10];
    for (int i = 0; i < 10; ++i) {
        groups[i] = static_cast<uint8_t>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    int n = 10;
    // Drops empty high groups but keeps at least one, so zero becomes the single byte 0x00. The
    // last byte loses its continuation bit: 300 is encoded as 0xAC 0x02.
    while (n > 1 && groups[n - 1] == 0x80)
        --n;
    groups[n - 1] &= 0x7F;
    std::memcpy(out, groups, static_cast<size_t>(n));
    *countOut = n;
    return 1;
}

int DwgKitEncodeModularChar(uint8_t* out, int32_t value, int* countOut)
{
    bool negative = value < 0;
    // Negated in 64 bits, since the lowest int32_t has no positive counterpart in 32.
    uint32_t v = negative ? static_cast<uint32_t>(-static_cast<int64_t>(value)) : static_cast<uint32_t>(value);
    int n = 0;
    // The last byte has room for only 6 value bits, as 0x40 is the sign. So 63 fits in one byte,
    // 64 becomes 0xC0 0x00 and -64 becomes 0xC0 0x40; -300 gives 0xAC 0x42. The result is at most
    // 5 bytes long.
    while (v > 0x3F || (v >> 7) != 0) {
        uint8_t group = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
        if (v == 0) {
            // The last group has its sign bit in use: a further byte carries the sign.
            out[n++] = static_cast<uint8_t>(group | 0x80);
            out[n++] = negative ? 0x40 : 0x00;
            *countOut = n;
            return 1;
        }
        out[n++] = static_cast<uint8_t>(group | 0x80);
    }
    out[n++] = static_cast<uint8_t>(v | (negative ? 0x40 : 0));
    *countOut = n;
    return 1;
}

DwgKitBitWriter& DwgKitOutputBitWriter(DwgKitDrawing* out) { return out->out->bitWriter; }

int DwgKitBeginObject(DwgKitDrawing* out, int16_t type, const DwgKitHandle& handle, int handleCode,
                      DwgKitBlob* xdata, DwgKitBlob* graphics, bool isEntity)
{
    DwgKitBitWriter& w = DwgKitOutputBitWriter(out);
    DwgKitBitWriterReset(w);
    // Taken before anything of this object is output; the object stays in the writer until
    // DwgKitEndObject.
    w.startPosition = DwgKitOutputPosition(out);
    DwgKitWriteBitShort(w, type);
    DwgKitWriteHandle(w, handle, handleCode);
    DwgKitWriteObjectEed(xdata, out);
    if (isEntity) {
        DwgKitWriteBit(w, graphics ? 1 : 0);
        if (graphics)
            DwgKitWriteGraphicsImage(w, graphics);
    }
    // The fields before it vary in length, so the placeholder can start at any bit and its
    // position has to be remembered.
    w.placeholderBit = w.bits;
    return DwgKitWriteRawLong(w, 0);
}

int DwgKitWriteObjectEed(DwgKitBlob* xdata, DwgKitDrawing* out)
{
    DwgKitBitWriter& w = DwgKitOutputBitWriter(out);
    if (!xdata)
        return DwgKitWriteBitShort(w, 0);
    std::vector<uint8_t> gathered;
    DwgKitHandle app;
    bool haveApp = false;
    // Writes one application's block: byte count, application handle, then the gathered items. An
    // application without items leaves nothing. Clearing happens even when nothing is written, so
    // items ahead of the first 1001 are dropped and do not slip into the first application's
    // block.
    auto flush = [&]() {
        if (haveApp && !gathered.empty()) {
            DwgKitWriteBitShort(w, static_cast<int16_t>(std::min<size_t>(gathered.size(), 32767)));
            DwgKitWriteHandle(w, app, 5);
            DwgKitWriteRawBytes(w, gathered.data(), std::min<size_t>(gathered.size(), 32767));
        }
        gathered.clear();
    };
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(xdata);
    DwgKitEedItem item;
    while (DwgKitBlobReadEedItem(c, &item)) {
        if (item.code == 1001) {
            flush();
            app = item.Handle();
            haveApp = true;
            continue;
        }
        // Every item starts with its code less 1000 in one byte, so a 1070 item adds 3 bytes: 70
        // and its two value bytes.
        gathered.push_back(static_cast<uint8_t>(item.code - 1000));
        switch (item.code) {
        case 1000: {
            // Strings are cut at 255 bytes so the length fits the low byte of its two-byte field,
            // whose high byte is always 0.
            size_t n = strnlen(item.Text(), 255);
            gathered.push_back(static_cast<uint8_t>(n));
            gathered.push_back(0);
            gathered.push_back(out->out->version >= 6 ? 30 : 12);
            gathered.insert(gathered.end(), item.value, item.value + n);
            break;
        }
        case 1002: gathered.push_back(item.value[0] ? 1 : 0); break;
        case 1004:
            gathered.push_back(static_cast<uint8_t>(item.length));
            gathered.insert(gathered.end(), item.value, item.value + item.length);
            break;
        // Handles inside the data must follow the file's numbering too, and take all 8 bytes
        // whatever their value.
        case 1005: {
            const DwgKitHandle h = DwgKitFileHandle(w, item.Handle());
            gathered.insert(gathered.end(), h.b, h.b + 8);
            break;
        }
        case 1003:
        case 1040:
        case 1041:
        case 1042: gathered.insert(gathered.end(), item.value, item.value + 8); break;
        case 1010:
        case 1011:
        case 1012:
        case 1013: gathered.insert(gathered.end(), item.value, item.value + 24); break;
        case 1070: gathered.insert(gathered.end(), item.value, item.value + 2); break;
        case 1071: gathered.insert(gathered.end(), item.value, item.value + 4); break;
        // Takes back the code byte pushed above, so an unknown code leaves no trace in the block.
        default: gathered.pop_back(); break;
        }
    }
    DwgKitBlobClose(c);
    flush();
    // A zero size ends the list of blocks; without extended data it is all that is written.
    return DwgKitWriteBitShort(w, 0);
}

// Call it after the object's data and before its handles: the bit count at this moment, counted
// from the object's type, is what DwgKitEndObject stores. Without the call the size stays 0 from
// the reset.
int DwgKitMarkHandleStream(DwgKitDrawing* out)
{
    DwgKitBitWriter& w = DwgKitOutputBitWriter(out);
    w.sizeInBits = static_cast<int32_t>(w.bits);
    return 1;
}

// Needs a preceding DwgKitBeginObject, which puts the four placeholder bytes into the buffer that
// are overwritten here.
int DwgKitEndObject(DwgKitDrawing* out)
{
    DwgKitBitWriter& w = DwgKitOutputBitWriter(out);
    // The size in bits goes over its placeholder, an RL whose bytes may straddle byte boundaries.
    uint32_t value = static_cast<uint32_t>(w.sizeInBits);
    const unsigned shift = static_cast<unsigned>(w.placeholderBit % 8);
    uint8_t* at = w.bytes.data() + w.placeholderBit / 8;
    for (int i = 0; i < 4; ++i, ++at) {
        const uint8_t v = static_cast<uint8_t>(value >> (8 * i));
        // Only the placeholder's own bits are replaced: the top shift bits of at[0] and the low
        // bits of at[1] belong to neighbouring fields.
        at[0] = static_cast<uint8_t>((at[0] & ~(0xFF >> shift)) | (v >> shift));
        // With an aligned placeholder, at[1] is not part of the value and after the fourth byte
        // may lie past the end of the buffer.
        if (shift)
            at[1] = static_cast<uint8_t>((at[1] & ~(0xFF << (8 - shift))) | (v << (8 - shift)));
    }
    size_t size = w.bytes.size();
    uint8_t head[4];
    size_t headSize;
    if (size <= 0x7FFF) {
        head[0] = static_cast<uint8_t>(size & 0xFF);
        head[1] = static_cast<uint8_t>(size >> 8);
        headSize = 2;
    } else {
        // Larger sizes take two 15-bit words, low word first, with 0x8000 marking that another
        // follows. A size of 100000 gives 0x86A0 and 3, stored as A0 86 03 00. The size counts
        // neither these bytes nor the CRC.
        uint16_t low = static_cast<uint16_t>((size % 0x8000) + 0x8000);
        uint16_t high = static_cast<uint16_t>(size / 0x8000);
        head[0] = static_cast<uint8_t>(low & 0xFF);
        head[1] = static_cast<uint8_t>(low >> 8);
        head[2] = static_cast<uint8_t>(high & 0xFF);
        head[3] = static_cast<uint8_t>(high >> 8);
        headSize = 4;
    }
    // The CRC of the size bytes seeds that of the data, which equals one pass over both.
    uint16_t crc = DwgKitCrc16(0xC0C1, head, headSize);
    crc = DwgKitCrc16(crc, w.bytes.data(), size);
    uint8_t tail[2] = {static_cast<uint8_t>(crc & 0xFF), static_cast<uint8_t>(crc >> 8)};
    return DwgKitWriteBuffered(out, head, headSize) && DwgKitWriteBuffered(out, w.bytes.data(), size) &&
           DwgKitWriteBuffered(out, tail, 2);
}

int DwgKitObjectMapAdd(DwgKitDrawing* out, const DwgKitHandle& handle, int64_t position)
{
    // Entries are stored under the file's handle, so the sort in DwgKitObjectMapEntries follows
    // the file's numbering.
    const DwgKitHandle fileHandle = DwgKitFileHandle(out->out->bitWriter, handle);
    // An object the renumbering does not know would go out without a handle.
    if (fileHandle.IsNull() && !handle.IsNull()) {
        DwgKitSetError(kDwgKitErrorHandlesTooLarge);
        return 0;
    }
    out->out->objectMap.emplace_back(fileHandle, position);
    return 1;
}

std::vector<std::pair<DwgKitHandle, int64_t>> DwgKitObjectMapEntries(DwgKitDrawing* out)
{
    // Works on a copy, so the stored map keeps the order in which objects were added. The stable
    // sort keeps that order among entries with equal handles.
    auto entries = out->out->objectMap;
    auto byHandle = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(entries.begin(), entries.end(), byHandle))
        std::stable_sort(entries.begin(), entries.end(), byHandle);
    return entries;
}
