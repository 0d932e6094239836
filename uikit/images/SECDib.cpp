/*
 * Reads and writes Windows bitmaps, both as files and as records in a CArchive. Reading parses the
 * headers into the members inherited from SECImage and ends with uncompressed, padded, bottom-up
 * rows: run-length codes are expanded, top-down rows reversed, unusual bit masks converted to 24
 * bits, and the old 12-byte header is first restated as a 40-byte one and read again. Writing
 * builds the headers in one helper and then sends the held rows after them, so the rows must be
 * padded beforehand. Serialize stores the same file format and loads it through a temporary
 * SECDib.
 */
#include "uikit/images/SECDib.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/CArchive.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

IMPLEMENT_SERIAL(SECDib, SECImage, 1)

namespace {

constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiRle8 = 1;
constexpr DWORD kBiRle4 = 2;
constexpr DWORD kBiBitfields = 3;
constexpr std::size_t kMaskBytes = 12;
constexpr DWORD kCoreHeaderSize = 12;

struct Masks {
    DWORD red, green, blue;
    bool operator==(const Masks&) const = default;
};

// Expands run-length encoded rows (RLE8 or RLE4) into the padded bottom-up rows of `bits`.
// Runs and moves that leave the picture are cut off; a stream that ends early leaves the rest 0.
void DecodeRle(const BYTE* src, std::size_t size, int bitCount, long long width, long long height, BYTE* bits)
{
    // The stream starts at the bottom row, as `bits` does, so y counts upwards and no row has to
    // be turned over afterwards.
    const std::size_t rowBytes = dib::PaddedRowBytes(width, bitCount);
    long long x = 0, y = 0;
    // Writes one pixel and steps right. x moves on even when the pixel is cut off. The bounds test
    // here keeps writes inside `bits`, because the move code below adds to x and y without
    // checking them.
    auto put = [&](unsigned value) {
        if (x < width && y < height)
            dib::SetIndexAt(bits + rowBytes * static_cast<std::size_t>(y), x, bitCount, value);
        ++x;
    };
    std::size_t i = 0;
    while (i + 1 < size && y < height) {
        const BYTE count = src[i];
        const BYTE value = src[i + 1];
        i += 2;
        // A nonzero count is a run. In RLE4 the two halves of the value alternate, high half
        // first: count 5 with value 0x3A gives 3, A, 3, A, 3.
        if (count > 0) {
            for (int k = 0; k < count && x < width; ++k)
                put(bitCount == 8 ? value : ((k & 1) ? value & 0x0F : value >> 4));
            continue;
        }
        // Count 0 is an escape: value 0 ends the row, 1 ends the picture, 2 moves the position by
        // the next two bytes, and 3 or more announces that many literal pixels.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (i + 1 >= size)
                return;
            // Pixels passed over by a move are not written and keep the 0 the caller filled in.
            x += src[i];
            y += src[i + 1];
            i += 2;
        } else {
            const std::size_t bytes = bitCount == 8 ? value : (value + 1u) / 2;
            for (int k = 0; k < value; ++k) {
                const std::size_t at = i + (bitCount == 8 ? k : k / 2);
                if (at >= size)
                    return;
                put(bitCount == 8 ? src[at] : ((k & 1) ? src[at] & 0x0F : src[at] >> 4));
            }
            // Literal data is padded to an even number of bytes. Five RLE4 pixels take 3 bytes, so
            // i advances by 4; without the rounding, the next code pair would be read one byte
            // early.
            i += (bytes + 1) & ~std::size_t {1};
        }
    }
}

// One colour field of a bit-field pixel.
struct BitField {
    unsigned shift = 0;
    DWORD max = 0; // the field's largest value; 0 for an absent field

    // False for a mask whose bits are not contiguous.
    bool Set(DWORD mask)
    {
        // The mask 0x7E0 gives shift 5 and max 63. An absent field is handled apart because
        // countr_zero of 0 is 32, and shifting a DWORD that far is undefined.
        shift = mask ? static_cast<unsigned>(std::countr_zero(mask)) : 0;
        max = mask >> shift;
        // A contiguous field shifted down has the form 2^n - 1 and shares no bit with its
        // successor: 63 & 64 is 0, while 5 & 6 is 4 and is refused. An absent field passes, and so
        // does a full 32-bit mask, whose max + 1 wraps to 0.
        return (max & (max + 1)) == 0;
    }
    // The field of pixel v widened (or narrowed) to 8 bits, rounded.
    BYTE Of(DWORD v) const
    {
        if (max == 0)
            return 0;
        const DWORD raw = (v >> shift) & max;
        // The product needs 64 bits, since a field may be up to 32 bits wide. Adding half of max
        // rounds to nearest: 16 in a 5-bit field gives (4080 + 15) / 31 = 132.
        return static_cast<BYTE>((static_cast<std::uint64_t>(raw) * 255 + max / 2) / max);
    }
};

// Padded rows of 16- or 32-bit bit-field pixels as padded rows of 24-bit blue-green-red pixels.
std::vector<BYTE> BitFieldsToBgr(const std::vector<BYTE>& bits, long long width, long long height, int bitCount,
    const BitField (&fields)[3])
{
    const std::size_t srcRow = dib::PaddedRowBytes(width, bitCount);
    const std::size_t dstRow = dib::PaddedRowBytes(width, 24);
    std::vector<BYTE> out(dstRow * static_cast<std::size_t>(height), 0);
    for (long long y = 0; y < height; ++y) {
        const BYTE* src = bits.data() + srcRow * static_cast<std::size_t>(y);
        BYTE* dst = out.data() + dstRow * static_cast<std::size_t>(y);
        for (long long x = 0; x < width; ++x, dst += 3) {
            const DWORD v = bitCount == 16 ? dib::GetU16(src + 2 * x) : dib::GetU32(src + 4 * x);
            // The fields are ordered red, green, blue, but a 24-bit pixel starts with blue, hence
            // the reversed indices.
            dst[0] = fields[2].Of(v);
            dst[1] = fields[1].Of(v);
            dst[2] = fields[0].Of(v);
        }
    }
    return out;
}

} // namespace

// Checks everything before assigning the first picture member, so a refused file changes nothing
// but the error text. From there on the members, the header and the bits are filled to describe
// the rows as they end up in memory, not as the file stored them.
BOOL SECImage::ReadBmpImage(const BYTE* data, std::size_t size)
{
    using namespace dib;
    if (size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M')
        return Fail("not a BMP file");
    if (size < kFileHeaderSize + kInfoHeaderSize)
        return Fail("BMP file is too short for its headers");
    const DWORD bitsOffset = GetU32(data + 10);
    const BYTE* info = data + kFileHeaderSize;
    const DWORD infoSize = GetU32(info + kBiSize);
    if (infoSize == kCoreHeaderSize)
        return ReadCoreBmpImage(data, size);
    if (infoSize < kInfoHeaderSize || infoSize > size - kFileHeaderSize)
        return Fail("BMP info header size " + std::to_string(infoSize) + " is not supported");
    const long long width = static_cast<std::int32_t>(GetU32(info + kBiWidth));
    const long long rawHeight = static_cast<std::int32_t>(GetU32(info + kBiHeight));
    const bool topDown = rawHeight < 0;
    // The height is negated in 64 bits because the smallest 32-bit value, -2147483648, has no
    // positive 32-bit counterpart.
    const long long height = topDown ? -rawHeight : rawHeight;
    const int bitCount = GetU16(info + kBiBitCount);
    DWORD compression = GetU32(info + kBiCompression);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Fail("BMP bit count " + std::to_string(bitCount) + " is not supported");
    std::string error;
    if (!CheckImageSize(width, height, bitCount, error))
        return Fail(error);

    // Bit masks sit right behind the 40-byte header, inside a longer header or after a short one.
    std::size_t tableStart = kFileHeaderSize + infoSize;
    Masks masks {};
    // Masks other than those a device bitmap takes are decoded to 24 bits.
    bool expandFields = false;
    BitField fields[3];
    if (compression == kBiBitfields) {
        if (bitCount != 16 && bitCount != 32)
            return Fail("BMP bit masks need 16 or 32 bits per pixel");
        const std::size_t maskPos = kFileHeaderSize + kInfoHeaderSize;
        if (maskPos + kMaskBytes > size)
            return Fail("BMP bit masks are missing");
        masks = {GetU32(data + maskPos), GetU32(data + maskPos + 4), GetU32(data + maskPos + 8)};
        if (infoSize == kInfoHeaderSize)
            tableStart += kMaskBytes;
        // The first two layouts are what an uncompressed bitmap of that depth means anyway, so
        // they become kBiRgb. 5-6-5 keeps its masks and its compression value, by which RowToBgr
        // tells it from 5-5-5. Other masks are marked for conversion.
        if ((bitCount == 32 && masks == Masks {0xFF0000, 0xFF00, 0xFF})
            || (bitCount == 16 && masks == Masks {0x7C00, 0x3E0, 0x1F}))
            compression = kBiRgb;
        else if (!(bitCount == 16 && masks == Masks {0xF800, 0x7E0, 0x1F}))
            expandFields = true;
        // Mask bits above a 16-bit pixel select nothing, so they are dropped before the test for
        // contiguous bits.
        const DWORD inPixel = bitCount == 16 ? 0xFFFF : 0xFFFFFFFF;
        if (!fields[0].Set(masks.red & inPixel) || !fields[1].Set(masks.green & inPixel)
            || !fields[2].Set(masks.blue & inPixel))
            return Fail("BMP bit masks are not contiguous");
        // The size was checked for the source depth only. Going from 16 to 24 bits needs more
        // room: a row of 100 pixels grows from 200 to 300 bytes.
        if (expandFields && !CheckImageSize(width, height, 24, error))
            return Fail(error);
    } else if (compression == kBiRle8 || compression == kBiRle4) {
        // Each encoding belongs to one depth, and DecodeRle fills rows from the bottom, so a
        // top-down picture is refused here.
        if (bitCount != (compression == kBiRle8 ? 8 : 4) || topDown)
            return Fail("BMP run-length encoding does not match the picture");
    } else if (compression != kBiRgb) {
        return Fail("BMP compression " + std::to_string(compression) + " is not supported");
    }
    const bool rle = compression == kBiRle8 || compression == kBiRle4;

    // These limits also keep the unsigned subtractions further down, `size - bitsOffset` and
    // `bitsOffset - tableStart`, from wrapping.
    if (bitsOffset < tableStart || bitsOffset > size)
        return Fail("BMP bits offset " + std::to_string(bitsOffset) + " lies outside the file");
    const std::size_t rowBytes = dib::PaddedRowBytes(width, bitCount);
    const std::size_t needed = rowBytes * static_cast<std::size_t>(height);
    const std::size_t available = size - bitsOffset;
    // Run-length data is exempt because its length says nothing about the number of rows;
    // DecodeRle copes with a stream that ends early.
    if (available < needed && !rle)
        return Fail("BMP pixel data is truncated (" + std::to_string(available) + " of "
            + std::to_string(needed) + " bytes)");

    mWidth = static_cast<int>(width);
    mHeight = static_cast<unsigned>(height);
    mBitCount = bitCount;
    mColours = static_cast<WORD>(ColoursForBitCount(bitCount));
    mStride = RoundUp4(width);
    mRowsPadded = 1;

    // The header is kept as a plain 40-byte one with room for a full table behind it.
    mHeader.assign(kInfoHeaderSize + 4 * kMaxColourEntries, 0);
    std::copy(info, info + kInfoHeaderSize, mHeader.begin());
    SetHeaderField(kBiSize, kInfoHeaderSize);
    SetHeaderField(kBiHeight, mHeight);
    // DecodeRle leaves plain rows, so the kept header must no longer claim compression.
    SetHeaderField(kBiCompression, rle ? kBiRgb : compression);
    SetHeaderField(kBiSizeImage, static_cast<DWORD>(needed));
    // A count above what the depth allows is replaced by 0, which in a bitmap header stands for
    // the full table.
    if (HeaderField(kBiClrUsed) > mColours)
        SetHeaderField(kBiClrUsed, 0);
    if (HeaderField(kBiClrImportant) > mColours)
        SetHeaderField(kBiClrImportant, 0);
    if (compression == kBiBitfields) {
        PutU32(mHeader.data() + kInfoHeaderSize, masks.red);
        PutU32(mHeader.data() + kInfoHeaderSize + 4, masks.green);
        PutU32(mHeader.data() + kInfoHeaderSize + 8, masks.blue);
    }
    // The file may hold fewer colours than the depth allows. With a 40-byte header and bits at
    // offset 118, only 64 bytes, or 16 entries, are copied for an 8-bit picture, and the other
    // entries stay black.
    const std::size_t tableBytes = std::min<std::size_t>(4 * mColours, bitsOffset - tableStart);
    std::copy(data + tableStart, data + tableStart + tableBytes, mHeader.begin() + kInfoHeaderSize);

    if (rle) {
        mBits.assign(needed, 0);
        DecodeRle(data + bitsOffset, available, bitCount, width, height, mBits.data());
        return TRUE;
    }
    // Everything behind the bits offset is pixel data, trailing bytes included.
    mBits.assign(data + bitsOffset, data + size);
    if (topDown) {
        for (unsigned i = 0; i < mHeight / 2; ++i)
            std::swap_ranges(Row(i), Row(i) + rowBytes, Row(mHeight - 1 - i));
    }
    if (expandFields) {
        // The reversal above has to come first, because rowBytes is the row size of the source
        // depth. From here on the rows are 24-bit ones, so the depth and the header fields must
        // change with them.
        mBits = BitFieldsToBgr(mBits, width, height, bitCount, fields);
        mBitCount = 24;
        // Whatever lay behind the header, the masks included, described the old pixels and is
        // wiped. The header keeps its size.
        std::fill(mHeader.begin() + kInfoHeaderSize, mHeader.end(), 0);
        SetHeaderField(kBiBitCount, 24);
        SetHeaderField(kBiCompression, kBiRgb);
        SetHeaderField(kBiSizeImage, static_cast<DWORD>(PaddedRowBytes() * mHeight));
    }
    return TRUE;
}

// Builds a complete file with a 40-byte header in memory and hands it back to ReadBmpImage, which
// does the remaining checks. That call cannot come back here, since the new header states the
// longer size. The caller has already made sure that `data` covers both headers.
BOOL SECImage::ReadCoreBmpImage(const BYTE* data, std::size_t size)
{
    // The old 12-byte header with three-byte colour entries, restated in today's layout.
    using namespace dib;
    const BYTE* core = data + kFileHeaderSize;
    const DWORD bitsOffset = GetU32(data + 10);
    const int bitCount = GetU16(core + 10);
    const std::size_t tableStart = kFileHeaderSize + kCoreHeaderSize;
    if (bitsOffset < tableStart || bitsOffset > size)
        return Fail("BMP bits offset " + std::to_string(bitsOffset) + " lies outside the file");
    // The table has no stored length, so the gap before the bits decides. Bits at offset 74 leave
    // 48 bytes, which is 16 three-byte entries.
    const std::size_t entries = std::min<std::size_t>(ColoursForBitCount(bitCount), (bitsOffset - tableStart) / 3);
    std::vector<BYTE> file(kFileHeaderSize + kInfoHeaderSize + 4 * entries, 0);
    file[0] = 'B';
    file[1] = 'M';
    // `file` holds just the headers and the table at this point, so its size is the offset where
    // the pixels will be appended.
    PutU32(&file[10], static_cast<DWORD>(file.size()));
    BYTE* info = &file[kFileHeaderSize];
    PutU32(info + kBiSize, kInfoHeaderSize);
    PutU32(info + kBiWidth, GetU16(core + 4));
    PutU32(info + kBiHeight, GetU16(core + 6));
    PutU16(info + kBiPlanes, 1);
    PutU16(info + kBiBitCount, static_cast<unsigned>(bitCount));
    // The source has blue, green and red; the fourth byte of each new entry keeps its 0.
    for (std::size_t i = 0; i < entries; ++i)
        std::copy(data + tableStart + 3 * i, data + tableStart + 3 * i + 3, info + kInfoHeaderSize + 4 * i);
    file.insert(file.end(), data + bitsOffset, data + size);
    return ReadBmpImage(file.data(), file.size());
}

namespace {

// The BMP file image of `image` up to its first row, appended to `out`; false when the rows do not fit a BMP file.
bool AppendBmpHead(const SECImage& image, std::vector<BYTE>& out, std::size_t& imageBytes)
{
    using namespace dib;
    const std::size_t entries = ColoursForBitCount(image.mBitCount);
    const bool bitfields = image.HeaderField(kBiCompression) == kBiBitfields;
    // Bit-field pictures carry three masks in place of a colour table. An 8-bit picture has 1024
    // bytes here, which puts its first row at 14 + 40 + 1024 = 1078.
    const std::size_t extra = bitfields ? kMaskBytes : 4 * entries;
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize + extra;
    imageBytes = image.PaddedRowBytes() * image.mHeight;
    // File size and offset are 32-bit fields. Refusing before `out` grows leaves it as it was.
    if (offset + imageBytes > 0xFFFFFFFFu)
        return false;

    // `out` may already hold bytes, so positions are taken relative to its old end.
    const std::size_t start = out.size();
    out.resize(start + offset, 0);
    BYTE* p = out.data() + start;
    p[0] = 'B';
    p[1] = 'M';
    PutU32(p + 2, static_cast<DWORD>(offset + imageBytes));
    PutU32(p + 10, static_cast<DWORD>(offset));
    BYTE* info = p + kFileHeaderSize;
    const std::vector<BYTE>& header = image.mHeader;
    // The copy carries over fields that are not restated, such as the resolution. Those that
    // describe the layout are then set from the members, so the file agrees with the rows even if
    // the kept header does not.
    std::copy(header.begin(), header.begin() + kInfoHeaderSize, info);
    PutU32(info + kBiSize, kInfoHeaderSize);
    PutU32(info + kBiWidth, static_cast<DWORD>(image.mWidth));
    PutU32(info + kBiHeight, image.mHeight);
    PutU16(info + kBiPlanes, 1);
    PutU16(info + kBiBitCount, static_cast<unsigned>(image.mBitCount));
    PutU32(info + kBiCompression, bitfields ? kBiBitfields : kBiRgb);
    PutU32(info + kBiSizeImage, static_cast<DWORD>(imageBytes));
    if (GetU32(info + kBiClrUsed) > entries)
        PutU32(info + kBiClrUsed, 0);
    if (GetU32(info + kBiClrImportant) > entries)
        PutU32(info + kBiClrImportant, 0);
    // The kept table may be shorter than the one the depth calls for; the missing entries stay 0
    // from the resize.
    const std::size_t have = std::min(extra, header.size() - kInfoHeaderSize);
    std::copy(header.begin() + kInfoHeaderSize, header.begin() + kInfoHeaderSize + have, info + kInfoHeaderSize);
    return true;
}

} // namespace

// Expects padded rows, which both SaveWith and Serialize see to with PadRows before this runs.
BOOL SECImage::WriteBmpImage(std::vector<BYTE>& out)
{
    std::size_t imageBytes = 0;
    if (!AppendBmpHead(*this, out, imageBytes))
        return Fail("picture is too large for a BMP file");
    // mBits can be longer than the picture, since ReadBmpImage keeps trailing bytes, so only
    // imageBytes of it are written.
    out.insert(out.end(), mBits.begin(), mBits.begin() + imageBytes);
    return TRUE;
}

BOOL SECDib::WriteImageFile(qvx::AtomicFile& file)
{
    std::vector<BYTE> head;
    std::size_t imageBytes = 0;
    if (!AppendBmpHead(*this, head, imageBytes))
        return Fail("picture is too large for a BMP file");
    if (!file.Write(head.data(), head.size()) || !file.Write(mBits.data(), imageBytes))
        return Fail(file.Error());
    return TRUE;
}

BOOL SECDib::ReadImageData(const BYTE* data, std::size_t size) { return ReadBmpImage(data, size); }

BOOL SECDib::WriteImageData(std::vector<BYTE>& out) { return WriteBmpImage(out); }

// Stores a whole BMP file without a length in front. Loading therefore works out from the headers
// how many bytes belong to the record, collects exactly those, and passes them to the normal BMP
// reader. Failures are thrown as archive exceptions instead of being returned.
void SECImage::Serialize(CArchive& ar)
{
    using namespace dib;
    if (ar.IsStoring()) {
        std::vector<BYTE> file;
        if (!HasPicture()) {
            // An empty picture is stored as a bitmap of no pixels.
            file.assign(kFileHeaderSize + kInfoHeaderSize, 0);
            file[0] = 'B';
            file[1] = 'M';
            PutU32(&file[2], static_cast<DWORD>(file.size()));
            PutU32(&file[10], static_cast<DWORD>(file.size()));
            PutU32(&file[kFileHeaderSize + kBiSize], kInfoHeaderSize);
            PutU16(&file[kFileHeaderSize + kBiPlanes], 1);
        } else if (!PadRows() || !WriteBmpImage(file)) {
            AfxThrowArchiveException(CArchiveException::genericException, "the picture cannot be stored");
        }
        ar.Write(file.data(), static_cast<UINT>(file.size()));
        return;
    }
    std::vector<BYTE> file(kFileHeaderSize);
    if (ar.Read(file.data(), kFileHeaderSize) != kFileHeaderSize)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (file[0] != 'B' || file[1] != 'M')
        return;
    // Headers and colour table first; they say how many bits follow.
    const DWORD offset = GetU32(file.data() + 10);
    // Bounds the allocation below, as the offset comes from the stream. The largest head
    // AppendBmpHead produces for a picture of up to 8 bits is 1078 bytes.
    constexpr DWORD kMaxHeaders = 4096;
    if (offset < kFileHeaderSize + kInfoHeaderSize || offset > kMaxHeaders)
        AfxThrowArchiveException(CArchiveException::genericException, "bad picture header");
    file.resize(offset);
    const UINT headerBytes = offset - static_cast<UINT>(kFileHeaderSize);
    if (ar.Read(file.data() + kFileHeaderSize, headerBytes) != headerBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    const BYTE* info = file.data() + kFileHeaderSize;
    const long long width = static_cast<std::int32_t>(GetU32(info + kBiWidth));
    const long long height = std::llabs(static_cast<std::int32_t>(GetU32(info + kBiHeight)));
    const int bitCount = GetU16(info + kBiBitCount);
    // The counterpart of the bitmap of no pixels stored above. It has to be caught before
    // CheckImageSize, which refuses a zero side.
    if (width == 0 || height == 0) {
        Clear();
        return;
    }
    std::string error;
    if (!CheckImageSize(width, height, bitCount, error))
        AfxThrowArchiveException(CArchiveException::genericException, error.c_str());
    // The bits are taken as they arrive: a damaged record may claim far more than it holds.
    constexpr std::size_t kReadStep = std::size_t{1} << 20;
    const std::size_t bits = dib::PaddedRowBytes(width, bitCount) * static_cast<std::size_t>(height);
    // Reading in steps of 1 MiB means that a header claiming 300 MiB with nothing behind it costs
    // one step of memory before the short read throws.
    for (std::size_t left = bits; left > 0;) {
        const std::size_t step = std::min(left, kReadStep);
        const std::size_t at = file.size();
        file.resize(at + step);
        if (ar.Read(file.data() + at, static_cast<UINT>(step)) != step)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        left -= step;
    }
    // Decoding into a separate picture keeps the current one untouched until the new one is known
    // to be good; only then are its buffers moved over.
    SECDib picture;
    if (!picture.LoadFromMemory(file.data(), file.size()))
        AfxThrowArchiveException(CArchiveException::genericException, picture.GetLastErrorText().c_str());
    Clear();
    TakeBuffers(picture);
}
