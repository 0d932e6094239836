#pragma once
// A white bitmap of 100 by 100 pixels selected into a memory DC, for tests that draw and look at
// the pixels.

#include "platform/gdi/CDC.h"

namespace qvx::test {

struct WhiteSurface {
    WhiteSurface()
    {
        dc.CreateCompatibleDC(nullptr);
        screen.Attach(CreateScreenIC());
        bitmap.CreateCompatibleBitmap(&screen, 100, 100);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
    }
    ~WhiteSurface() { dc.SelectObject(old); }
    WhiteSurface(const WhiteSurface&) = delete;
    WhiteSurface& operator=(const WhiteSurface&) = delete;
    bool Dark(int x, int y) { return dc.GetPixel(x, y) != RGB(255, 255, 255); }
    CDC dc;
    CDC screen;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

} // namespace qvx::test
