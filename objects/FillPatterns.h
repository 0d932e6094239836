#pragma once
// The six pictures of the "Bitmap" fill style: 8 x 8 tiles, one bit a pixel, drawn in one colour on
// white. The pattern index of an object with that style chooses one (others count as 0).

#include "platform/core/Afx.h"

class CBrush;
class CDC;

namespace qvx {

constexpr int kFillPatternCount = 6;

// Rows from the top, the leftmost pixel in the highest bit.
const BYTE* FillBitmapRows(int pattern);
// A brush that tiles the picture, in the colours FillBitmapColours gives the device context.
bool CreateFillBitmapBrush(CBrush& brush, int pattern);
// While it lives, a bitmap fill paints the picture's pixels in the fill colour and the rest white.
struct FillBitmapColours {
    FillBitmapColours(CDC& dc, COLORREF fill);
    ~FillBitmapColours();
    FillBitmapColours(const FillBitmapColours&) = delete;
    FillBitmapColours& operator=(const FillBitmapColours&) = delete;

private:
    CDC& mDc;
    COLORREF mText;
    COLORREF mBack;
    int mMode;
};

} // namespace qvx
