// The picture's meeting points with the graphics layer: screen format, palette, drawing and
// device bitmaps.

#include "uikit/images/SECImage.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "uikit/images/HalftonePalette.h"

#include <algorithm>
#include <cstddef>

// The header block is read by byte offset and handed to the graphics layer as its own struct.
static_assert(sizeof(BITMAPINFOHEADER) == dib::kInfoHeaderSize);
static_assert(offsetof(BITMAPINFOHEADER, biWidth) == dib::kBiWidth);
static_assert(offsetof(BITMAPINFOHEADER, biHeight) == dib::kBiHeight);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == dib::kBiBitCount);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == dib::kBiCompression);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == dib::kBiClrUsed);
static_assert(offsetof(BITMAPINFO, bmiColors) == dib::kInfoHeaderSize);

namespace {

// An information context of the screen, deleted when it goes out of scope.
class ScreenIC {
public:
    ScreenIC() : mDC(::CreateScreenIC()) {}
    ~ScreenIC()
    {
        if (mDC)
            ::DeleteDC(mDC);
    }
    ScreenIC(const ScreenIC&) = delete;
    ScreenIC& operator=(const ScreenIC&) = delete;
    HDC Get() const { return mDC; }

private:
    HDC mDC;
};

} // namespace

// Fills in the screen's format, which stays at its zero defaults for anything but a palette
// screen. mScreenColours therefore doubles as a flag: SECJpeg reduces colours just when it is
// non-zero. Without a screen context, the in-class defaults remain.
SECImage::SECImage()
{
    ScreenIC screen;
    if (!screen.Get())
        return;
    const int planes = ::GetDeviceCaps(screen.Get(), PLANES);
    const int bits = ::GetDeviceCaps(screen.Get(), BITSPIXEL);
    mScreenPlanes = static_cast<unsigned>(std::max(planes, 1));
    // Only palette screens need the depth and colour count.
    switch (bits) {
    // With one bit per plane the planes make up the colour count: 4 planes give 1 << 4 = 16. The
    // clamp keeps the shift between 1 and 8, so the result fits the WORD.
    case 1: mScreenColours = static_cast<WORD>(1u << std::clamp(planes, 1, 8)); break;
    case 2: mScreenColours = 4; break;
    case 4: mScreenColours = 16; break;
    case 8: mScreenColours = 256; break;
    default: return;
    }
    // Reached from the palette cases alone, and holds the bits of one plane, not bits times
    // planes.
    mScreenBitCount = static_cast<unsigned>(bits);
}

// Having no palette counts as success here: deeper pictures, a missing header and an empty colour
// count drop the old palette and return TRUE.
BOOL SECImage::CreatePalette()
{
    if (mBitCount > 8 || mHeader.size() < dib::kInfoHeaderSize) {
        mPalette.reset();
        return TRUE;
    }
    const std::size_t capacity = std::min<std::size_t>(ColourTableCapacity(), dib::kMaxColourEntries);
    const std::size_t used = HeaderField(dib::kBiClrUsed);
    // `count` is how many table entries may be read, `entries` how large the palette becomes. With
    // mColours 256, biClrUsed 16 and a table of 256, 16 colours are copied into a palette of 256,
    // and the other 240 stay black because the block is zeroed. `count` can't exceed `entries`, so
    // the copy stays inside the block.
    const std::size_t count = std::min(used != 0 ? used : mColours, capacity);
    const std::size_t entries = std::min<std::size_t>(std::max<std::size_t>(mColours, used), dib::kMaxColourEntries);
    if (entries == 0) {
        mPalette.reset();
        return TRUE;
    }
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries, 0);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(entries);
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* c = ColourTable() + 4 * i;
        // The table stores blue first and PALETTEENTRY starts with red, hence the reversed
        // indices.
        lp->palPalEntry[i] = PALETTEENTRY {c[2], c[1], c[0], 0};
    }
    mPalette = std::make_unique<CPalette>();
    return mPalette->CreatePalette(lp);
}

// Reads the pixels with GetDIBits into a local header and bits block, then moves both into the
// members. A null `dc` is allowed; the screen context stands in for it.
BOOL SECImage::CreateFromBitmap(CDC* dc, CBitmap* bitmap)
{
    BITMAP bm {};
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr || !bitmap->GetBitmap(&bm))
        return Fail("no bitmap to take the picture from");
    const int depth = bm.bmBitsPixel * bm.bmPlanes;
    // Up to 8 bits per plane the planes are folded into the depth, so 4 planes of 1 bit become a
    // 4-bit picture. Deeper bitmaps are fetched as 24 bits, which need no colour table.
    const int bitCount = bm.bmBitsPixel <= 8 ? depth : 24;
    std::string error;
    if (!dib::CheckImageSize(bm.bmWidth, bm.bmHeight, bitCount, error))
        return Fail(error);

    // Built aside, so that a failure leaves the current picture alone.
    const int colours = bm.bmBitsPixel == 1 ? (1 << std::clamp<int>(bm.bmPlanes, 1, 8)) : dib::ColoursForBitCount(bitCount);
    // Each table entry takes 4 bytes, so 16 colours add 64 bytes behind the info header. GetDIBits
    // writes the colours there, so the room must exist before the call. Zeroing also leaves the
    // compression field at 0, which asks for uncompressed rows.
    std::vector<BYTE> header(dib::kInfoHeaderSize + 4 * static_cast<std::size_t>(std::min(colours, 256)), 0);
    const std::size_t rowBytes = dib::PaddedRowBytes(bm.bmWidth, bitCount);
    std::vector<BYTE> bits(rowBytes * static_cast<std::size_t>(bm.bmHeight), 0);
    dib::PutU32(&header[dib::kBiSize], dib::kInfoHeaderSize);
    dib::PutU32(&header[dib::kBiWidth], static_cast<DWORD>(bm.bmWidth));
    // A positive height requests bottom-up rows, the order that Row() relies on.
    dib::PutU32(&header[dib::kBiHeight], static_cast<DWORD>(bm.bmHeight));
    dib::PutU16(&header[dib::kBiPlanes], 1);
    dib::PutU16(&header[dib::kBiBitCount], static_cast<unsigned>(bitCount));
    dib::PutU32(&header[dib::kBiSizeImage], static_cast<DWORD>(bits.size()));
    ScreenIC screen;
    const HDC source = dc != nullptr ? dc->m_hDC : screen.Get();
    if (::GetDIBits(source, static_cast<HBITMAP>(bitmap->GetSafeHandle()), 0, static_cast<UINT>(bm.bmHeight),
            bits.data(), reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS)
        == 0)
        return Fail("cannot read the bitmap's pixels");
    // GetDIBits fills in the header as it delivered the rows; keep ours.
    dib::PutU32(&header[dib::kBiHeight], static_cast<DWORD>(bm.bmHeight));
    // Zero here means that the count follows from the depth, and makes CreatePalette fall back on
    // mColours.
    dib::PutU32(&header[dib::kBiClrUsed], 0);
    // No failure return follows, so the members change together. CreatePalette has to come last
    // because it reads the header, depth and colour count set here.
    mHeader = std::move(header);
    mBits = std::move(bits);
    mWidth = bm.bmWidth;
    mHeight = static_cast<unsigned>(bm.bmHeight);
    mBitCount = bitCount;
    mColours = static_cast<WORD>(std::min(colours, 256));
    // Derived from the width in pixels whatever the depth; Row() takes its offsets from
    // PaddedRowBytes instead.
    mStride = dib::RoundUp4(mWidth);
    mRowsPadded = 1;
    CreatePalette();
    return TRUE;
}

// Passes the arguments straight to the graphics layer unless mHalftone is set; then a temporary
// halftone palette is selected around the call. Returns that call's result, or 0 when there is no
// `dc` or the palette can't be made or selected.
int SECImage::StretchDIBits(CDC* dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
    int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (dc == nullptr)
        return 0;
    if (!mHalftone)
        return ::StretchDIBits(dc->m_hDC, x, y, width, height, srcX, srcY, srcWidth, srcHeight, bits, info, usage, rop);
    CPalette halftone;
    if (!SECCreateHalftonePalette(halftone))
        return 0;
    // The palette is a local object, so the previous one must be selected again before this method
    // returns; otherwise the context would still refer to a palette about to be destroyed.
    HPALETTE previous = ::SelectPalette(dc->m_hDC, static_cast<HPALETTE>(halftone.GetSafeHandle()), FALSE);
    if (previous == nullptr)
        return 0;
    ::RealizePalette(dc->m_hDC);
    // SetStretchBltMode returns the mode it replaces, which is kept so that the caller's setting
    // can be put back after drawing.
    const int mode = dc->m_hAttribDC ? ::SetStretchBltMode(dc->m_hAttribDC, HALFTONE) : 0;
    const int result
        = ::StretchDIBits(dc->m_hDC, x, y, width, height, srcX, srcY, srcWidth, srcHeight, bits, info, usage, rop);
    if (dc->m_hAttribDC)
        ::SetStretchBltMode(dc->m_hAttribDC, mode);
    ::SelectPalette(dc->m_hDC, previous, FALSE);
    return result;
}

// Goes through LoadFromPath, so a successful call also replaces the picture held by this object.
// The caller owns the returned bitmap.
CBitmap* SECImage::LoadDeviceBitmap(const char* path)
{
    if (!LoadFromPath(path))
        return nullptr;
    ScreenIC screen;
    HBITMAP handle = ::CreateCompatibleBitmap(screen.Get(), mWidth, static_cast<int>(mHeight));
    if (handle == nullptr)
        return nullptr;
    // Until Attach below, no object owns the raw handle, so a failure here has to delete it by
    // hand.
    if (::SetDIBits(screen.Get(), handle, 0, mHeight, mBits.data(), BitmapInfo(), DIB_RGB_COLORS) == 0) {
        ::DeleteObject(handle);
        return nullptr;
    }
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(handle);
    return bitmap.release();
}

// Draws the picture into a new bitmap through a memory context. The caller owns the result; null
// comes back without a `dc` or a picture, or when the bitmap or context can't be created.
CBitmap* SECImage::MakeDeviceBitmap(CDC* dc)
{
    if (dc == nullptr || !HasPicture())
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateCompatibleBitmap(dc, mWidth, static_cast<int>(mHeight)))
        return nullptr;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return nullptr;
    CBitmap* old = memory.SelectObject(bitmap.get());
    // The graphics layer expects rows padded to 4 bytes, so this must precede the drawing. It
    // works on the stored picture itself, not on a copy.
    PadRows();
    StretchDIBits(&memory, 0, 0, mWidth, static_cast<int>(mHeight), 0, 0, mWidth, static_cast<int>(mHeight),
        mBits.data(), BitmapInfo(), DIB_RGB_COLORS, SRCCOPY);
    // The new bitmap has to leave the memory context before it is handed out, since a bitmap can
    // be selected into just one context at a time.
    memory.SelectObject(old);
    return bitmap.release();
}
