/*
 * Gives pixel tests a bitmap already selected into its own memory DC, filled with one colour,
 * together with ways to read the result back as single pixels, counts, text or a bounding box. The
 * readers use GetPixel, which takes logical coordinates, so a test that changes the mapping must
 * restore it before reading.
 */
#pragma once
// A small colour memory DC for pixel tests.

#include "platform/gdi/Gdi.h"

#include <string>

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

struct TestSurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int width;
    int height;

    TestSurface(int w, int h, COLORREF fill = kWhite, bool mono = false) : width(w), height(h)
    {
        // The colour bitmap must be made from the screen DC: a fresh memory DC holds a monochrome
        // bitmap and would yield another one.
        HDC screen = CreateScreenIC();
        dc = CreateCompatibleDC(screen);
        bitmap = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(screen, w, h);
        DeleteDC(screen);
        old = SelectObject(dc, bitmap);
        Fill(fill);
    }
    ~TestSurface()
    {
        // The bitmap has to leave the DC before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    void Fill(COLORREF c)
    {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, width, height};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    int Count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) == c ? 1 : 0;
        return n;
    }
    // Rows as text: '#' where the pixel has colour c, '.' elsewhere.
    std::string Picture(COLORREF c) const
    {
        std::string s;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                s += At(x, y) == c ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    // Bounding box of the pixels that differ from colour c; empty when none.
    RECT BoundsNot(COLORREF c) const
    {
        // Starts inside out, so the first differing pixel sets all four sides. Right and bottom
        // are exclusive: a lone pixel at (2, 3) gives {2, 3, 3, 4}.
        RECT r{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != c) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        // No pixel differed, so the box is still inside out.
        if (r.left >= r.right)
            r = RECT{0, 0, 0, 0};
        return r;
    }
};
