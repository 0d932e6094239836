// Reading a compiled shape font (SHX) from its file image: the signature, the header, the index
// and the font description. Every count, length and offset is checked against the image.
#include "dwgkit/core/DwgKitFonts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kSignatureMin = 24;
constexpr size_t kSignatureMax = 40;
// The byte that closes the signature text; the header fields start after it or at byte 24,
// whichever is later.
constexpr uint8_t kSignatureEnd = 0x1A;
constexpr size_t kBigEntrySize = 8;
constexpr size_t kBlobChunk = 4096;

// Error numbers of the steps that take memory.
constexpr int kErrorShapeIndex = 266;
constexpr int kErrorBigIndex = 269;
constexpr int kErrorPages = 292;

// A bounded cursor on the image: reads past the end leave ok false and give zeros.
struct ImageCursor {
    const uint8_t* bytes;
    size_t length;
    size_t pos;
    bool ok = true;

    // Compares n with the bytes left instead of adding it to pos, so a huge n cannot overflow.
    // Once ok is false it stays false, and a caller may read several fields before testing it.
    bool Has(size_t n) const { return ok && pos <= length && length - pos >= n; }
    uint8_t Byte()
    {
        if (!Has(1)) {
            ok = false;
            return 0;
        }
        return bytes[pos++];
    }
    uint16_t Short()
    {
        if (!Has(2)) {
            ok = false;
            return 0;
        }
        uint16_t v = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
        pos += 2;
        return v;
    }
    void Skip(size_t n)
    {
        if (!Has(n)) {
            ok = false;
            return;
        }
        pos += n;
    }
};

// The kind named by the signature text, 0 when it names none.
uint8_t KindOfSignature(std::string_view text)
{
    // The order of the tests matters: "unifont 1.0" also contains "1.0", so the plain version
    // texts are tried only after the more specific ones.
    if (text.find("bigfont") != std::string_view::npos)
        return kDwgKitFontBig;
    if (text.find("unifont 1.0") != std::string_view::npos)
        return kDwgKitFontUnicode;
    if (text.find("1.0") != std::string_view::npos)
        return kDwgKitFontShape10;
    if (text.find("1.1") != std::string_view::npos)
        return kDwgKitFontShape11;
    return 0;
}

// The signature's length: 24 bytes, extended one byte at a time up to 40 until the end mark is read.
size_t SignatureLength(const uint8_t* bytes, size_t length)
{
    if (length < kSignatureMin)
        return 0;
    size_t n = kSignatureMin;
    // An end mark anywhere in the first 24 bytes gives 24, even if it stands earlier. With the
    // mark as the 30th byte the loop below returns 30; with none by byte 40 or the end of the
    // image the result is 0 and the image is refused.
    if (std::memchr(bytes, kSignatureEnd, n))
        return n;
    while (n < kSignatureMax && n < length) {
        if (bytes[n++] == kSignatureEnd)
            return n;
    }
    return 0;
}

// The font description's name: zero-terminated, inside [pos, end). Leaves the cursor after the zero.
bool SkipDescriptionName(ImageCursor& c, size_t end)
{
    while (c.pos < end) {
        if (c.Byte() == 0)
            return c.ok;
    }
    return false;
}

bool ReadShapeDescription(const uint8_t* bytes, size_t offset, size_t end, DwgKitFont& font)
{
    // The cursor ends where the shape's data ends, so a description cut short fails instead of
    // taking bytes from the next shape.
    ImageCursor c{bytes, end, offset};
    if (!SkipDescriptionName(c, end) || !c.Has(3))
        return false;
    font.above = c.Byte();
    font.below = c.Byte();
    font.modes = c.Byte();
    return true;
}

void SortIndex(std::vector<DwgKitFontIndexEntry>& index)
{
    // Files need not list shapes in order; the lookup searches by halves.
    std::stable_sort(index.begin(), index.end(),
                     [](const DwgKitFontIndexEntry& a, const DwgKitFontIndexEntry& b) { return a.code < b.code; });
}

// A linear search, because it runs while the index is still in file order.
bool HasShape(const std::vector<DwgKitFontIndexEntry>& index, uint16_t code)
{
    return std::any_of(index.begin(), index.end(), [code](const DwgKitFontIndexEntry& e) { return e.code == code; });
}

// Reads the whole index first and the offsets second, since the shape data follows the index in
// the same order. After a 24-byte signature, the 6 header bytes and 3 entries of 4 bytes, the
// first shape lies at 42; a length of 10 puts the second at 52.
bool ReadShapeFont(ImageCursor& c, DwgKitFont& font, int* stepError)
{
    font.firstNumber = c.Short();
    font.lastNumber = c.Short();
    font.shapeCount = c.Short();
    // Tested before the resize, so a false count cannot ask for more entries than the image has
    // bytes for.
    if (!c.Has(static_cast<size_t>(font.shapeCount) * 4))
        return false;
    *stepError = kErrorShapeIndex;
    font.index.resize(font.shapeCount);
    std::vector<uint16_t> lengths(font.shapeCount);
    for (uint16_t i = 0; i < font.shapeCount; ++i) {
        font.index[i].code = c.Short();
        lengths[i] = c.Short();
    }
    size_t offset = c.pos;
    size_t descriptionAt = 0, descriptionEnd = 0;
    for (uint16_t i = 0; i < font.shapeCount; ++i) {
        // The offset starts within the image and grows only by lengths that passed this test, so
        // the subtraction cannot wrap.
        if (c.length - offset < lengths[i])
            return false;
        font.index[i].offset = static_cast<uint32_t>(offset);
        // The first shape with code 0 holds the font description. A nonzero descriptionEnd marks
        // it as found, and later entries with code 0 are taken as ordinary ones.
        if (font.index[i].code == 0 && descriptionEnd == 0) {
            descriptionAt = offset;
            descriptionEnd = offset + lengths[i];
        }
        offset += lengths[i];
    }
    if (descriptionEnd && !ReadShapeDescription(c.bytes, descriptionAt, descriptionEnd, font))
        return false;
    // A font that has both of these codes gets the extended kind in place of the one its signature
    // named.
    if (HasShape(font.index, 127) && HasShape(font.index, 248))
        font.kind = kDwgKitFontExtendedShapes;
    return true;
}

// Here each shape's code and length stand directly before its data, so there is no separate index
// to read first. The test on 4 bytes per shape is thus only a lower bound; Skip checks the real
// extent of each one.
bool ReadUnicodeFont(ImageCursor& c, DwgKitFont& font, int* stepError)
{
    font.shapeCount = c.Short();
    if (!c.Has(static_cast<size_t>(font.shapeCount) * 4))
        return false;
    *stepError = kErrorShapeIndex;
    font.index.resize(font.shapeCount);
    for (uint16_t i = 0; i < font.shapeCount; ++i) {
        font.index[i].code = c.Short();
        uint16_t length = c.Short();
        font.index[i].offset = static_cast<uint32_t>(c.pos);
        size_t at = c.pos;
        c.Skip(length);
        if (!c.ok)
            return false;
        // The description is looked for in the first entry only; a font that starts with another
        // code is accepted without one.
        if (i == 0 && font.index[i].code == 0 && !ReadShapeDescription(c.bytes, at, at + length, font))
            return false;
    }
    return true;
}

// Takes the description from the first entry that has code 0 and some data; a font with none is
// accepted. The offsets must have been checked against the image before.
bool ReadBigDescription(DwgKitFont& font, const uint8_t* bytes, size_t length)
{
    for (const DwgKitFontIndexEntry& e : font.index) {
        if (e.code != 0 || e.offset == 0)
            continue;
        ImageCursor c{bytes, length, e.offset};
        if (!SkipDescriptionName(c, length) || !c.Has(4))
            return false;
        uint8_t b[4] = {c.Byte(), c.Byte(), c.Byte(), c.Byte()};
        font.bigHeight = b[0];
        // A zero second byte means the width is in the fourth: 8, 0, 2, 6 gives height 8, width 6
        // and modes 2.
        font.bigWidth = b[1] ? b[1] : b[3];
        font.bigModes = b[2];
        return true;
    }
    return true;
}

bool ReadBigFont(ImageCursor& c, DwgKitFont& font, int* stepError)
{
    font.bigHeader = c.Short();
    font.bigEntryCount = c.Short();
    font.rangeCount = c.Short();
    // The record holds 20 escape ranges; a font with more cannot be drawn right, so it is refused.
    if (font.rangeCount > kDwgKitBigFontMaxRanges)
        return false;
    for (uint16_t i = 0; i < font.rangeCount; ++i) {
        font.ranges[i][0] = c.Short();
        font.ranges[i][1] = c.Short();
    }
    font.indexStart = static_cast<uint32_t>(c.pos);
    // Has also fails if a range above was read past the end, so the unchecked byte reads in the
    // loop stay within the image.
    if (!c.Has(static_cast<size_t>(font.bigEntryCount) * kBigEntrySize))
        return false;
    *stepError = kErrorBigIndex;
    font.index.resize(font.bigEntryCount);
    for (DwgKitFontIndexEntry& e : font.index) {
        const uint8_t* b = c.bytes + c.pos;
        e.code = static_cast<uint16_t>(b[0] | (b[1] << 8));
        // The offset takes three bytes, low byte first: 10 20 01 gives 0x012010. Bytes 2, 3 and 7
        // of the entry are not used.
        e.offset = static_cast<uint32_t>(b[4] | (b[5] << 8) | (b[6] << 16));
        c.pos += kBigEntrySize;
    }
    font.dataStart = static_cast<uint32_t>(c.pos);
    // An offset of 0 marks an empty entry; every other one must point into the data.
    for (const DwgKitFontIndexEntry& e : font.index)
        if (e.offset != 0 && (e.offset < font.dataStart || e.offset >= c.length))
            return false;
    if (!ReadBigDescription(font, c.bytes, c.length))
        return false;
    *stepError = kErrorPages;
    font.blob.reset(DwgKitBlobNew());
    std::unique_ptr<DwgKitBlobCursor, DwgKitBlobCursorClose> writer(DwgKitBlobOpenWrite(font.blob.get()));
    // Only the bytes from dataStart on go into the blob, so an entry's place there is its offset
    // less dataStart. 10000 bytes are written as 4096, 4096 and 1808.
    for (size_t at = font.dataStart; at < c.length; at += kBlobChunk)
        DwgKitBlobWrite(writer.get(), c.bytes + at, std::min(kBlobChunk, c.length - at));
    writer.reset();
    font.cursor.reset(DwgKitBlobOpenRead(font.blob.get()));
    return true;
}

} // namespace

// Picks the reader by the signature and returns 1 only if all of it was read within the image. On
// 0 the font may be partly filled. Each step sets stepError before it takes memory, so the number
// is already in place if that fails.
int DwgKitReadShxImage(const uint8_t* bytes, size_t length, int kindMask, DwgKitFont* font, int* stepError)
{
    size_t signature = SignatureLength(bytes, length);
    if (signature == 0)
        return 0;
    uint8_t kind = KindOfSignature(std::string_view(reinterpret_cast<const char*>(bytes), signature));
    // An unknown signature has kind 0 and fails for every mask, as does a known kind that the
    // caller did not ask for.
    if (!(kind & kindMask))
        return 0;
    font->kind = kind;
    ImageCursor c{bytes, length, signature};
    bool ok = false;
    if (kind == kDwgKitFontBig) {
        ok = ReadBigFont(c, *font, stepError);
    } else {
        ok = kind == kDwgKitFontUnicode ? ReadUnicodeFont(c, *font, stepError) : ReadShapeFont(c, *font, stepError);
        if (ok) {
            // Sorting has to wait until the offsets are set, as they follow from the file order.
            // Big fonts keep their index unsorted.
            SortIndex(font->index);
            *stepError = kErrorPages;
            // Offsets in these fonts count from the start of the image, signature included, so the
            // whole image is kept.
            font->data.assign(bytes, bytes + length);
        }
    }
    return ok && c.ok ? 1 : 0;
}
