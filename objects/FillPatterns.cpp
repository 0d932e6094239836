#include "objects/FillPatterns.h"

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/CDC.h"

#include <array>

namespace qvx {

namespace {

// Brick, dots, checks, weave, scales and planks.
constexpr std::array<std::array<BYTE, 8>, kFillPatternCount> kPatterns = {{
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},
    {0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71},
    {0x80, 0x80, 0x41, 0x3E, 0x08, 0x08, 0x14, 0xE3},
    {0xFF, 0x00, 0x00, 0xF0, 0xFF, 0x00, 0x00, 0x0F},
}};

} // namespace

const BYTE* FillBitmapRows(int pattern)
{
    const int index = pattern >= 0 && pattern < kFillPatternCount ? pattern : 0;
    return kPatterns[static_cast<size_t>(index)].data();
}

bool CreateFillBitmapBrush(CBrush& brush, int pattern)
{
    // A one-bit picture paints its clear bits in the text colour and its set bits in the background
    // colour: the picture's pixels go in clear.
    WORD rows[8];
    const BYTE* picture = FillBitmapRows(pattern);
    for (int i = 0; i < 8; ++i)
        rows[i] = static_cast<WORD>(static_cast<BYTE>(~picture[i]));
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(8, 8, 1, 1, rows))
        return false;
    return brush.CreatePatternBrush(&bitmap) != FALSE;
}

FillBitmapColours::FillBitmapColours(CDC& dc, COLORREF fill)
    : mDc(dc), mText(dc.SetTextColor(fill)), mBack(dc.SetBkColor(RGB(255, 255, 255))), mMode(dc.SetBkMode(OPAQUE))
{
}

FillBitmapColours::~FillBitmapColours()
{
    mDc.SetTextColor(mText);
    mDc.SetBkColor(mBack);
    mDc.SetBkMode(mMode);
}

} // namespace qvx
