/*
 * Holds what the picture formats share: the header with its colour table, the rows, and the
 * operations on them. A load runs through LoadWith, which sets the old picture aside, calls the
 * format's reader, lets FinishLoad check the result, and puts the old picture back on failure. A
 * save runs through SaveWith, which pads the rows and calls the format's writer between two hooks.
 * Rows are stored bottom-up and are either packed or padded to four bytes, as mRowsPadded records;
 * the editing methods pad them first. Failures return FALSE and leave their text in mError.
 */
#include "uikit/images/SECImage.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/CFile.h"
#include "platform/core/MessageBox.h"
#include "uikit/images/ImageFile.h"
#include "uikit/images/SECDib.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

namespace dib {

namespace {
std::atomic<std::size_t> gMaxImageBytes {kDefaultMaxImageBytes};
}

std::size_t MaxImageBytes() { return gMaxImageBytes; }
void SetMaxImageBytes(std::size_t bytes) { gMaxImageBytes = bytes; }

// Used before pixel memory is allocated. The sign is tested first, so that the row size is
// computed for positive sides only.
bool CheckImageSize(long long width, long long height, int bits, std::string& error)
{
    if (width <= 0 || height <= 0) {
        error = "picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    // The product is formed in floating point, so sides near the limit cannot wrap round to a
    // small number and pass.
    if (width > kMaxSide || height > kMaxSide
        || static_cast<long double>(PaddedRowBytes(width, bits)) * height > MaxImageBytes()) {
        error = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels at "
            + std::to_string(bits) + " bits is too large";
        return false;
    }
    return true;
}

} // namespace dib

IMPLEMENT_DYNAMIC(SECImage, CObject)

SECImage::~SECImage() = default;

// Returns FALSE so that callers can fail in one statement. The first message is kept: the
// innermost failure names the cause, and a general text from an outer caller does not replace it.
BOOL SECImage::Fail(const std::string& text)
{
    if (mError.empty())
        mError = text;
    return FALSE;
}

BOOL SECImage::CanWriteIndexed(const std::string& format)
{
    if (mBitCount != 1 && mBitCount != 4 && mBitCount != 8)
        return Fail(format + " files hold pictures of 1, 4 or 8 bits per pixel");
    // GIF stores each side in 16 bits.
    if (mWidth > 0xFFFF || mHeight > 0xFFFF)
        return Fail("picture is too large for a " + format + " file");
    return TRUE;
}

DWORD SECImage::HeaderField(dib::HeaderField field) const
{
    if (mHeader.size() < dib::kInfoHeaderSize)
        return 0;
    const BYTE* p = mHeader.data() + field;
    // The plane count and the bit count are the two 16-bit fields; reading them as 32 bits would
    // take in the neighbouring field.
    return (field == dib::kBiPlanes || field == dib::kBiBitCount) ? dib::GetU16(p) : dib::GetU32(p);
}

void SECImage::SetHeaderField(dib::HeaderField field, DWORD value)
{
    if (mHeader.size() < dib::kInfoHeaderSize)
        return;
    BYTE* p = mHeader.data() + field;
    if (field == dib::kBiPlanes || field == dib::kBiBitCount)
        dib::PutU16(p, value);
    else
        dib::PutU32(p, value);
}

// Replaces the header, so colours set earlier are lost. Width, height and bit count must already
// be set, as the fields are filled from them. The table starts out black.
BOOL SECImage::AllocateHeader(int colours)
{
    mHeader.assign(dib::kInfoHeaderSize + 4 * static_cast<std::size_t>(std::max(colours, 0)), 0);
    SetHeaderField(dib::kBiSize, dib::kInfoHeaderSize);
    SetHeaderField(dib::kBiWidth, static_cast<DWORD>(mWidth));
    SetHeaderField(dib::kBiHeight, mHeight);
    SetHeaderField(dib::kBiPlanes, 1);
    SetHeaderField(dib::kBiBitCount, static_cast<DWORD>(mBitCount));
    SetHeaderField(dib::kBiSizeImage, static_cast<DWORD>(PaddedRowBytes() * mHeight));
    return TRUE;
}

BOOL SECImage::AllocateBits()
{
    std::string error;
    if (!dib::CheckImageSize(mWidth, mHeight, mBitCount, error))
        return Fail(error);
    // Every pixel starts at 0, so a reader that runs out of data still leaves a defined picture.
    mBits.assign(PaddedRowBytes() * mHeight, 0);
    mStride = dib::RoundUp4(mWidth);
    mRowsPadded = 1;
    return TRUE;
}

void SECImage::SetColour(std::size_t index, BYTE red, BYTE green, BYTE blue)
{
    // An index outside the table is ignored, so readers can pass on indices taken from a file.
    if (index >= ColourTableCapacity())
        return;
    // Entries are stored as blue, green, red and a zero byte, the order used by bitmap files.
    BYTE* entry = ColourTable() + 4 * index;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = 0;
}

unsigned SECImage::WalkIndex(const BYTE* row, long long x) const
{
    // One-bit rows may have their first pixel in the lowest bit. Pixel 10 is then bit 2 of byte 1.
    if (mBitCount == 1 && !mMsbFirst)
        return (row[x >> 3] >> (x & 7)) & 1u;
    return dib::IndexAt(row, x, mBitCount);
}

// `out` must hold three bytes for each pixel of the width. The row may have any supported depth.
void SECImage::RowToBgr(const BYTE* row, BYTE* out) const
{
    // 3 is the bit-field compression value. ReadBmpImage keeps it only for 5-6-5 pixels, so 16-bit
    // pictures without it are read as 5-5-5.
    const bool bitfields565 = HeaderField(dib::kBiCompression) == 3;
    const std::size_t capacity = ColourTableCapacity();
    for (int x = 0; x < mWidth; ++x, out += 3) {
        switch (mBitCount) {
        case 24:
            std::memcpy(out, row + 3 * x, 3);
            break;
        case 32:
            std::memcpy(out, row + 4 * x, 3);
            break;
        case 16: {
            const unsigned v = dib::GetU16(row + 2 * x);
            // 5- and 6-bit fields scaled to the nearest 8-bit value.
            const unsigned r = bitfields565 ? (v >> 11) & 31 : (v >> 10) & 31;
            // Adding half the divisor rounds to nearest: a 6-bit green of 32 gives (8160 + 31) /
            // 63 = 130.
            const unsigned g = bitfields565 ? (((v >> 5) & 63) * 255 + 31) / 63 : (((v >> 5) & 31) * 255 + 15) / 31;
            out[0] = static_cast<BYTE>(((v & 31) * 255 + 15) / 31);
            out[1] = static_cast<BYTE>(g);
            out[2] = static_cast<BYTE>((r * 255 + 15) / 31);
            break;
        }
        default: {
            const unsigned index = WalkIndex(row, x);
            // Pixels may carry indices beyond the table; they come out black.
            if (index < capacity)
                std::memcpy(out, ColourTable() + 4 * index, 3);
            else
                std::memset(out, 0, 3);
            break;
        }
        }
    }
}

// Drops the picture but keeps the error text, the screen settings, mHalftone and mMsbFirst.
BOOL SECImage::Clear()
{
    mHeader.clear();
    mBits.clear();
    mPalette.reset();
    mWidth = 0;
    mHeight = 0;
    mStride = 0;
    mBitCount = 0;
    mColours = 0;
    mRowsPadded = 0;
    return TRUE;
}

BOOL SECImage::LoadFromPath(const char* path)
{
    mError.clear();
    std::vector<BYTE> data;
    if (!ReadWholeFile(path, data, mError))
        return FALSE;
    return LoadFromMemory(data.data(), data.size());
}

BOOL SECImage::LoadFromFile(CFile* file)
{
    mError.clear();
    if (file == nullptr)
        return Fail("no file to read from");
    std::vector<BYTE> data;
    try {
        const ULONGLONG length = file->GetLength();
        const ULONGLONG position = file->GetPosition();
        // If the position lies behind the end, the unsigned difference wraps; the second test
        // catches that case.
        if (length - position > dib::kMaxFileBytes || position > length)
            return Fail("file is too large for a picture");
        data.resize(static_cast<std::size_t>(length - position));
        // Read may deliver less than asked for, so the buffer is cut to what arrived.
        data.resize(file->Read(data.data(), static_cast<UINT>(data.size())));
    } catch (CFileException* e) {
        mError = e->GetErrorText().GetString();
        e->Delete();
        // Fail adds its text only if the exception brought none.
        return Fail("cannot read the picture file");
    }
    return LoadFromMemory(data.data(), data.size());
}

BOOL SECImage::LoadFromMemory(const BYTE* data, std::size_t size)
{
    return LoadWith([&] { return ReadImageData(data, size); });
}

// Guards the old picture during a load. Its buffers are moved, not copied, into the backup, so
// keeping it takes no second set of pixels. If clearing, reading or finishing fails, or memory
// runs out, the partial result is dropped and the backup moves back.
BOOL SECImage::LoadWith(const std::function<BOOL()>& read)
{
    mError.clear();
    std::unique_ptr<SECDib> backup;
    if (HasPicture()) {
        backup = std::make_unique<SECDib>();
        backup->TakeBuffers(*this);
    }
    BOOL ok = FALSE;
    try {
        ok = Clear() && read() && FinishLoad();
    } catch (const std::bad_alloc&) {
        mError = "out of memory while reading the picture";
    }
    if (ok)
        return TRUE;
    // A reader may fail without giving a reason; the caller still gets a text.
    std::string error = mError.empty() ? "not a valid picture" : mError;
    Clear();
    if (backup)
        TakeBuffers(*backup);
    mError = error;
    return FALSE;
}

// Brings whatever the reader produced into the common form. The rows are padded before the size
// check, because that check counts padded rows.
BOOL SECImage::FinishLoad()
{
    CreatePalette();
    mStride = dib::RoundUp4(mWidth);
    if (!PadRows())
        return FALSE;
    if (mScreenBitCount != 0 && mScreenBitCount != static_cast<unsigned>(mBitCount))
        mHalftone = TRUE;
    // A reader that built no header gets one here with a black table.
    if (mHeader.empty() && !AllocateHeader(mColours))
        return FALSE;
    // The readers promise this; a picture that breaks it would be read out of bounds later.
    if (mWidth <= 0 || mHeight == 0 || mBits.size() < PaddedRowBytes() * mHeight
        || mHeader.size() < dib::kInfoHeaderSize + 4 * static_cast<std::size_t>(mColours))
        return Fail("picture layout is inconsistent");
    return TRUE;
}

BOOL SECImage::BeginSave() { return TRUE; }
BOOL SECImage::EndSave() { return TRUE; }

// Padding comes before the writer, which copies whole padded rows. The three steps stop at the
// first failure, so EndSave does not run after a failed write and a subclass cannot rely on it for
// cleaning up.
BOOL SECImage::SaveWith(const std::function<BOOL()>& write)
{
    mError.clear();
    if (!HasPicture())
        return Fail("there is no picture to save");
    if (!PadRows())
        return FALSE;
    try {
        return BeginSave() && write() && EndSave();
    } catch (const std::bad_alloc&) {
        return Fail("out of memory while writing the picture");
    }
}

BOOL SECImage::SaveToMemory(std::vector<BYTE>& out)
{
    return SaveWith([&] { return WriteImageData(out); });
}

// The general way: the whole file is built in memory and then written at once. A format that can
// write its rows directly overrides this.
BOOL SECImage::WriteImageFile(qvx::AtomicFile& file)
{
    std::vector<BYTE> out;
    if (!WriteImageData(out))
        return FALSE;
    return file.Write(out.data(), out.size()) ? TRUE : Fail(file.Error());
}

BOOL SECImage::SaveToPath(const char* path)
{
    // A null path becomes an empty name, which is reported below like any other missing name.
    qvx::AtomicFile file(path != nullptr ? path : "");
    const BOOL written = SaveWith([&] {
        if (file.Target().empty())
            return Fail("no file name given");
        // Opened only once SaveWith has found a picture and padded it, so an empty picture fails
        // without touching the disk.
        if (!file.Open())
            return Fail(file.Error());
        return WriteImageFile(file);
    });
    if (!written)
        return FALSE;
    // Commit is reached only when every write has succeeded.
    return file.Commit() ? TRUE : Fail(file.Error());
}

BOOL SECImage::SaveToFile(CFile* file)
{
    std::vector<BYTE> out;
    if (file == nullptr)
        return Fail("no file to write to");
    // Encoding is finished before the first byte is written, so a picture that cannot be encoded
    // leaves the file alone.
    if (!SaveToMemory(out))
        return FALSE;
    try {
        file->Write(out.data(), static_cast<UINT>(out.size()));
    } catch (CFileException* e) {
        mError = e->GetErrorText().GetString();
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

namespace {

// Everything but the buffers and the palette.
void CopyFormat(SECImage& to, const SECImage& from)
{
    to.mBitCount = from.mBitCount;
    to.mScreenBitCount = from.mScreenBitCount;
    to.mScreenPlanes = from.mScreenPlanes;
    to.mRowsPadded = from.mRowsPadded;
    to.mStride = from.mStride;
    to.mWidth = from.mWidth;
    to.mHeight = from.mHeight;
    to.mColours = from.mColours;
    to.mScreenColours = from.mScreenColours;
    to.mHalftone = from.mHalftone;
    to.mMsbFirst = from.mMsbFirst;
}

} // namespace

// Moves the buffers and the palette over and copies the format. The other picture keeps its size
// fields but has no bits behind them, so it must be cleared or filled before further use.
BOOL SECImage::TakeBuffers(SECImage& other)
{
    mBits = std::move(other.mBits);
    mHeader = std::move(other.mHeader);
    mPalette = std::move(other.mPalette);
    other.mBits.clear();
    other.mHeader.clear();
    CopyFormat(*this, other);
    return TRUE;
}

BOOL SECImage::CopyImage(const SECImage& other)
{
    try {
        // Both copies are made before either member changes, so running out of memory here leaves
        // the current picture whole.
        std::vector<BYTE> bits = other.mBits;
        std::vector<BYTE> header = other.mHeader;
        mBits = std::move(bits);
        mHeader = std::move(header);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory while copying the picture");
    }
    CopyFormat(*this, other);
    CreatePalette();
    return TRUE;
}

BOOL SECImage::PadRows()
{
    if (mRowsPadded)
        return TRUE;
    const std::size_t packed = PackedRowBytes();
    const std::size_t padded = PaddedRowBytes();
    if (packed != padded && mHeight > 0) {
        if (mBits.size() < padded * mHeight)
            mBits.resize(padded * mHeight, 0);
        // Rows move to higher addresses, so the last goes first; the other way round, a row would
        // overwrite its successor before that had moved. With 24 bits and width 3, rows grow from
        // 9 to 12 bytes and row 2 moves from offset 18 to 24.
        for (unsigned row = mHeight; row-- > 0;) {
            BYTE* dst = mBits.data() + row * padded;
            // Source and target can overlap, hence memmove. Row 0 is already in place and only
            // gets its padding cleared.
            if (row != 0)
                std::memmove(dst, mBits.data() + row * packed, packed);
            std::memset(dst + packed, 0, padded - packed);
        }
    }
    mRowsPadded = 1;
    return TRUE;
}

BOOL SECImage::PackRows()
{
    if (!mRowsPadded)
        return TRUE;
    const std::size_t packed = PackedRowBytes();
    const std::size_t padded = PaddedRowBytes();
    if (packed != padded && mBits.size() >= padded * mHeight) {
        // Rows move to lower addresses here, so the first goes first. The buffer keeps its length.
        for (unsigned row = 1; row < mHeight; ++row)
            std::memmove(mBits.data() + row * packed, mBits.data() + row * padded, packed);
    }
    mRowsPadded = 0;
    return TRUE;
}

BOOL SECImage::FlipVertical()
{
    if (!HasPicture())
        return TRUE;
    PadRows();
    const std::size_t padded = PaddedRowBytes();
    // Pairs are swapped from the outside in; the middle row of an odd height stays where it is.
    for (unsigned i = 0; i < mHeight / 2; ++i)
        std::swap_ranges(Row(i), Row(i) + padded, Row(mHeight - 1 - i));
    return TRUE;
}

BOOL SECImage::FlipHorizontal()
{
    if (!HasPicture())
        return TRUE;
    PadRows();
    const int bytesPerPixel = mBitCount / 8;
    std::vector<BYTE> temp(PaddedRowBytes());
    for (unsigned y = 0; y < mHeight; ++y) {
        BYTE* row = Row(y);
        // Pixels smaller than a byte cannot be swapped as bytes, so the row is rebuilt in reverse
        // in `temp`, which is zeroed each time to keep the padding clean.
        if (mBitCount < 8) {
            std::fill(temp.begin(), temp.end(), 0);
            for (int x = 0; x < mWidth; ++x)
                dib::SetIndexAt(temp.data(), x, mBitCount, dib::IndexAt(row, mWidth - 1 - x, mBitCount));
            std::copy(temp.begin(), temp.end(), row);
            continue;
        }
        // Whole-byte pixels are swapped in place up to the middle: with width 5, pixel 0 trades
        // with 4 and 1 with 3.
        for (int x = 0; x < mWidth / 2; ++x)
            std::swap_ranges(row + x * bytesPerPixel, row + (x + 1) * bytesPerPixel,
                row + (mWidth - 1 - x) * bytesPerPixel);
    }
    return TRUE;
}

namespace {

// Pushes one colour's brightness along an S-curve (direction +1) or away from it (-1), in HSV.
void AdjustColour(BYTE& blue, BYTE& green, BYTE& red, double d)
{
    double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    double v = std::max({r, g, b});
    double m = std::min({r, g, b});
    double s = v == 0 ? 0 : (v - m) / v;
    // A negative hue marks a grey, which has no hue; it is given equal parts further down.
    double h = -1;
    if (v != 0 && s != 0) {
        if (r == v)
            h = 60 * (g - b) / (v - m);
        else if (g == v)
            h = 60 * (2 + (b - r) / (v - m));
        else
            h = 60 * (4 + (r - g) / (v - m));
        if (h < 0)
            h += 360;
    }
    // Only the brightness changes; hue and saturation stay. Values of 0, 0.5 and 1 are left as
    // they are, and the others move half the way to or from the sine curve: 0.75 becomes about
    // 0.80 with d = 1 and about 0.70 with d = -1.
    double v2 = v + ((std::sin((v - 0.5) * std::numbers::pi) + 1) / 2 - v) * d * 0.5;
    v2 = std::clamp(v2, 0.0, 1.0);
    if (h < 0 || s == 0) {
        r = g = b = v2;
    } else {
        double hh = (h == 360 ? 0 : h) / 60;
        // i is the sixth of the colour circle and f the position within it. p, q and t are the
        // lowest, the falling and the rising part, which each case assigns to the three colours.
        int i = std::max(0, static_cast<int>(std::floor(hh)));
        double f = hh - i;
        double p = v2 * (1 - s), q = v2 * (1 - s * f), t = v2 * (1 - s * (1 - f));
        switch (i) {
        case 0: r = v2; g = t; b = p; break;
        case 1: r = q; g = v2; b = p; break;
        case 2: r = p; g = v2; b = t; break;
        case 3: r = p; g = q; b = v2; break;
        case 4: r = t; g = p; b = v2; break;
        case 5: r = v2; g = p; b = q; break;
        default: r = g = b = v2; break;
        }
    }
    red = static_cast<BYTE>(std::floor(r * 255 + 0.5));
    green = static_cast<BYTE>(std::floor(g * 255 + 0.5));
    blue = static_cast<BYTE>(std::floor(b * 255 + 0.5));
}

} // namespace

// Indexed pictures of 4 and 8 bits change their colour table and need a new palette; 24- and
// 32-bit ones change every pixel. Other depths are left alone and still report success. A
// direction of 0 counts as lowering.
BOOL SECImage::AdjustContrast(short direction)
{
    if (!HasPicture())
        return TRUE;
    const double d = direction <= 0 ? -1.0 : 1.0;
    if (mBitCount == 4 || mBitCount == 8) {
        const std::size_t n = std::min<std::size_t>(ColourTableCapacity(), dib::ColoursForBitCount(mBitCount));
        for (std::size_t i = 0; i < n; ++i) {
            BYTE* e = ColourTable() + 4 * i;
            AdjustColour(e[0], e[1], e[2], d);
        }
        return CreatePalette();
    }
    if (mBitCount != 24 && mBitCount != 32)
        return TRUE;
    PadRows();
    const int step = mBitCount / 8;
    for (unsigned y = 0; y < mHeight; ++y) {
        BYTE* p = Row(y);
        // Of a 32-bit pixel only the three colour bytes change; the fourth is kept.
        for (int x = 0; x < mWidth; ++x, p += step)
            AdjustColour(p[0], p[1], p[2], d);
    }
    return TRUE;
}

namespace {

// Copies pixel (sx of src) to (dx of dst), rows of `bits` bits per pixel.
inline void CopyPixel(const BYTE* src, long long sx, BYTE* dst, long long dx, int bits)
{
    if (bits < 8) {
        dib::SetIndexAt(dst, dx, bits, dib::IndexAt(src, sx, bits));
        return;
    }
    const int n = bits / 8;
    std::memcpy(dst + dx * n, src + sx * n, n);
}

bool MovablePixels(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

// The rectangle is given from the top left corner, while rows are stored from the bottom. The
// cropped rows are built in a new buffer, and the colour table stays valid because indices are
// copied unchanged.
BOOL SECImage::Crop(int x, int y, int width, int height)
{
    if (!HasPicture() || !MovablePixels(mBitCount))
        return Fail("the picture cannot be cropped");
    // Keep only the part of the rectangle that lies on the picture.
    const long long left = std::max(0, x), top = std::max(0, y);
    // The sum is formed in 64 bits so that large arguments cannot overflow. On a picture 10 wide,
    // x = -5 and width = 20 keep columns 0 to 9.
    const long long right = std::min<long long>(static_cast<long long>(x) + width, mWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, mHeight);
    if (right <= left || bottom <= top)
        return Fail("the crop rectangle lies outside the picture");
    PadRows();
    const int newWidth = static_cast<int>(right - left);
    const unsigned newHeight = static_cast<unsigned>(bottom - top);
    const std::size_t newPadded = dib::PaddedRowBytes(newWidth, mBitCount);
    std::vector<BYTE> bits(newPadded * newHeight, 0);
    for (unsigned j = 0; j < newHeight; ++j) {
        // With height 10 and y = 2, the first cropped row comes from stored row 7 and goes to the
        // top, which is the last row of the new buffer.
        const BYTE* src = Row(mHeight - 1 - static_cast<unsigned>(top + j));
        BYTE* dst = bits.data() + newPadded * (newHeight - 1 - j);
        for (int i = 0; i < newWidth; ++i)
            CopyPixel(src, left + i, dst, i, mBitCount);
    }
    mBits = std::move(bits);
    mWidth = newWidth;
    mHeight = newHeight;
    mStride = dib::RoundUp4(mWidth);
    mRowsPadded = 1;
    SetHeaderField(dib::kBiWidth, static_cast<DWORD>(mWidth));
    SetHeaderField(dib::kBiHeight, mHeight);
    SetHeaderField(dib::kBiSizeImage, static_cast<DWORD>(newPadded * mHeight));
    return TRUE;
}

// Width and height trade places, so the row size changes and the result needs a new buffer. An
// unsupported depth is both shown to the user and returned as an error; a missing picture just
// returns FALSE.
BOOL SECImage::Rotate90(BOOL clockwise)
{
    if (!HasPicture())
        return FALSE;
    if (!MovablePixels(mBitCount)) {
        static constexpr const char* kUnsupported = "Rotate90: Error, unsupported format.";
        AfxMessageBox(kUnsupported, MB_OK);
        return Fail(kUnsupported);
    }
    PadRows();
    const int oldWidth = mWidth;
    const unsigned oldHeight = mHeight;
    const std::size_t newPadded = dib::PaddedRowBytes(oldHeight, mBitCount);
    std::vector<BYTE> bits(newPadded * static_cast<std::size_t>(oldWidth), 0);
    for (unsigned j = 0; j < oldHeight; ++j) {
        const BYTE* src = Row(j);
        for (int k = 0; k < oldWidth; ++k) {
            // Rows count from the bottom on both sides. Turning a picture 3 wide and 2 high
            // clockwise sends its bottom left pixel, j = 0 and k = 0, to row 2 and column 0, the
            // top left; counter-clockwise it goes to row 0 and column 1, the bottom right.
            const std::size_t row = clockwise ? oldWidth - 1 - k : k;
            const long long column = clockwise ? j : oldHeight - 1 - j;
            CopyPixel(src, k, bits.data() + newPadded * row, column, mBitCount);
        }
    }
    mBits = std::move(bits);
    // The loops and the new row size rely on the old sides, so the members are changed only after
    // the copy.
    mWidth = static_cast<int>(oldHeight);
    mHeight = static_cast<unsigned>(oldWidth);
    mStride = dib::RoundUp4(mWidth);
    SetHeaderField(dib::kBiWidth, static_cast<DWORD>(mWidth));
    SetHeaderField(dib::kBiHeight, mHeight);
    SetHeaderField(dib::kBiSizeImage, static_cast<DWORD>(newPadded * mHeight));
    return TRUE;
}
