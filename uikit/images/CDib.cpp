/*
 * Keeps one picture in two forms: a GDI bitmap handle, and the header, colour table and pixel rows
 * in memory. Both loaders build these pieces and pass them to Adopt, which replaces the old
 * picture and derives m_bm and the palette. Draw paints from the memory rows through that palette
 * and takes only the size from m_bm. TableEntries decides how much of m_info counts as colour
 * table, for the palette and for callers alike.
 */
#include "uikit/images/CDib.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "uikit/images/HalftonePalette.h"
#include "uikit/images/SECDib.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CDib, CBitmap)

CDib::~CDib() { DeleteObject(); }

BOOL CDib::Adopt(HBITMAP handle, std::vector<BYTE> info, std::vector<BYTE> pixels)
{
    // The old picture goes before the new handle is attached, so it is lost even if Attach fails;
    // loads that fail before Adopt leave it alone.
    DeleteObject();
    if (handle == nullptr || !Attach(handle))
        return FALSE;
    m_info = std::move(info);
    m_pixels = std::move(pixels);
    if (!GetBitmap(&m_bm)) {
        DeleteObject();
        return FALSE;
    }
    // m_info must be in place by now, since the palette is built from it. The result is not
    // checked: Draw skips a missing palette.
    CreatePalette(m_palette);
    return TRUE;
}

BOOL CDib::Load(UINT id)
{
    HBITMAP handle = GdiLoadBitmap(id, FALSE);
    BITMAP bm {};
    if (handle == nullptr || ::GetObject(handle, sizeof bm, &bm) == 0)
        return FALSE;
    // The pixels as 32-bit rows, for drawing through the DIB path.
    std::vector<BYTE> info(dib::kInfoHeaderSize, 0);
    dib::PutU32(&info[dib::kBiSize], dib::kInfoHeaderSize);
    dib::PutU32(&info[dib::kBiWidth], static_cast<DWORD>(bm.bmWidth));
    dib::PutU32(&info[dib::kBiHeight], static_cast<DWORD>(bm.bmHeight));
    dib::PutU16(&info[dib::kBiPlanes], 1);
    dib::PutU16(&info[dib::kBiBitCount], 32);
    std::vector<BYTE> pixels(dib::PaddedRowBytes(bm.bmWidth, 32) * static_cast<std::size_t>(std::max<LONG>(bm.bmHeight, 0)));
    HDC screen = ::CreateScreenIC();
    const int rows = ::GetDIBits(screen, handle, 0, static_cast<UINT>(bm.bmHeight), pixels.data(),
        reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    ::DeleteDC(screen);
    // Adopt has not taken the handle yet, so it is freed here.
    if (rows == 0) {
        ::DeleteObject(handle);
        return FALSE;
    }
    return Adopt(handle, std::move(info), std::move(pixels));
}

BOOL CDib::LoadFromFile(LPCTSTR path)
{
    SECDib picture;
    if (!picture.LoadFromPath(path))
        return FALSE;
    const std::size_t entries = dib::ColoursForBitCount(picture.mBitCount);
    // Room for three table entries is the minimum because BI_BITFIELDS headers put three colour
    // masks there. An 8-bit picture copies up to 40 + 4 * 256 = 1064 bytes, a 24-bit one up to 52.
    std::vector<BYTE> info(picture.mHeader.begin(),
        picture.mHeader.begin() + std::min(picture.mHeader.size(), dib::kInfoHeaderSize + 4 * std::max<std::size_t>(entries, 3)));
    const std::size_t rowBytes = picture.PaddedRowBytes() * picture.mHeight;
    std::vector<BYTE> pixels(picture.mBits.begin(), picture.mBits.begin() + rowBytes);
    // The bitmap object itself is a true-colour copy of the picture.
    HDC screen = ::CreateScreenIC();
    HBITMAP handle = ::CreateCompatibleBitmap(screen, picture.mWidth, static_cast<int>(picture.mHeight));
    const bool copied = handle != nullptr
        && ::SetDIBits(screen, handle, 0, picture.mHeight, pixels.data(),
               reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS)
            != 0;
    ::DeleteDC(screen);
    if (!copied) {
        if (handle != nullptr)
            ::DeleteObject(handle);
        return FALSE;
    }
    return Adopt(handle, std::move(info), std::move(pixels));
}

UINT CDib::TableEntries() const
{
    if (m_info.size() < dib::kInfoHeaderSize)
        return 0;
    const int bits = dib::GetU16(&m_info[dib::kBiBitCount]);
    if (bits > 8)
        return 0;
    const UINT used = dib::GetU32(&m_info[dib::kBiClrUsed]);
    const UINT entries = used != 0 ? std::min<UINT>(used, dib::ColoursForBitCount(bits)) : dib::ColoursForBitCount(bits);
    // m_info may be shorter than the header claims: 440 bytes hold only (440 - 40) / 4 = 100
    // entries.
    return std::min<UINT>(entries, static_cast<UINT>((m_info.size() - dib::kInfoHeaderSize) / 4));
}

BOOL CDib::CreatePalette(CPalette& palette)
{
    const UINT entries = TableEntries();
    if (entries == 0)
        return SECCreateHalftonePalette(palette);
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries, 0);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(entries);
    for (UINT i = 0; i < entries; ++i) {
        const BYTE* c = &m_info[dib::kInfoHeaderSize + 4 * i];
        // Colour table bytes run blue, green, red, while PALETTEENTRY starts with red.
        lp->palPalEntry[i] = PALETTEENTRY {c[2], c[1], c[0], 0};
    }
    palette.DeleteObject();
    return palette.CreatePalette(lp);
}

BOOL CDib::Draw(CDC* dc)
{
    if (dc == nullptr || GetSafeHandle() == nullptr || m_pixels.empty())
        return FALSE;
    HPALETTE previous = nullptr;
    if (m_palette.GetSafeHandle() != nullptr) {
        previous = ::SelectPalette(dc->m_hDC, static_cast<HPALETTE>(m_palette.GetSafeHandle()), TRUE);
        ::RealizePalette(dc->m_hDC);
    }
    const int result = ::StretchDIBits(dc->m_hDC, 0, 0, m_bm.bmWidth, m_bm.bmHeight, 0, 0, m_bm.bmWidth,
        m_bm.bmHeight, m_pixels.data(), reinterpret_cast<const BITMAPINFO*>(m_info.data()), DIB_RGB_COLORS, SRCCOPY);
    // The palette must not stay selected in the caller's context, as DeleteObject may destroy it
    // later.
    if (previous != nullptr)
        ::SelectPalette(dc->m_hDC, previous, TRUE);
    return result != 0;
}

CSize CDib::GetSize() const
{
    if (GetSafeHandle() == nullptr)
        return CSize(0, 0);
    return CSize(m_bm.bmWidth, m_bm.bmHeight);
}

UINT CDib::GetColorTable(RGBQUAD* colours) const
{
    const UINT entries = TableEntries();
    // The caller provides room for all the entries; a null pointer asks for the count alone.
    if (colours != nullptr && entries != 0)
        std::memcpy(colours, &m_info[dib::kInfoHeaderSize], 4 * entries);
    return entries;
}

BOOL CDib::DeleteObject()
{
    m_palette.DeleteObject();
    m_bm = BITMAP {};
    m_info.clear();
    m_pixels.clear();
    // The result reports only on the bitmap: FALSE without a handle, although the palette and
    // memory were cleared.
    return GetSafeHandle() != nullptr ? CBitmap::DeleteObject() : FALSE;
}
