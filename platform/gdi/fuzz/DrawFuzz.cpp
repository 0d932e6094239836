// Drives drawing, clipping, mapping and text calls with arbitrary arguments on a small surface.

#include "platform/gdi/Gdi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Turns the input bytes into arguments, consumed front to back. Reading past the end gives zeros
// instead of failing, so a step that runs out of input midway still finishes its calls.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int32_t i32()
    {
        uint32_t v = 0;
        // The first byte becomes the highest: 00 00 01 00 gives 256. The shifts are done unsigned
        // so that high bits may fall off the top without signed overflow.
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    // Mostly small coordinates, sometimes extreme ones.
    int coord()
    {
        const uint8_t kind = byte();
        // 200 of the 256 kinds take one more byte and give -64 to 191, which reaches past both
        // sides of the 64 x 48 bitmap. The rest take four bytes and span the whole int range. With
        // the input used up, the result is -64.
        if (kind < 200)
            return static_cast<int>(byte()) - 64;
        return i32();
    }
    bool done() const { return at >= size; }
};

} // namespace

// Fontconfig keeps one block of its configuration where the leak checker cannot see it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// One-time allocations of the font libraries happen here, not inside a measured input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    HDC dc = CreateScreenIC();
    for (const char* face : {"Arial", "Marlett", "MingMedium"}) {
        HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size;
        GetTextExtentPoint32(dc, "Init", 4, &size);
        SelectObject(dc, old);
        DeleteObject(f);
    }
    DeleteDC(dc);
    return 0;
}

// Each input gets a fresh DC and bitmap, so nothing selected in one run reaches the next. Within a
// run the state builds up: pen, brush, raster mode, mapping and clip set by one step govern the
// drawing of later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    HDC screen = CreateScreenIC();
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 64, 48);
    HGDIOBJ old = SelectObject(dc, bm);
    // Pens and brushes that stay selected after their step, kept here to be deleted at the end.
    std::vector<HGDIOBJ> objects;
    for (int step = 0; step < 64 && !r.done(); ++step) {
        switch (r.byte() % 16) {
        case 0: MoveToEx(dc, r.coord(), r.coord(), nullptr); LineTo(dc, r.coord(), r.coord()); break;
        case 1: {
            // One to 12 points, so degenerate polygons of one or two points occur too.
            std::vector<POINT> pts(1 + r.byte() % 12);
            for (POINT& p : pts)
                p = POINT{r.coord(), r.coord()};
            Polygon(dc, pts.data(), static_cast<int>(pts.size()));
            Polyline(dc, pts.data(), static_cast<int>(pts.size()));
            break;
        }
        case 2: Rectangle(dc, r.coord(), r.coord(), r.coord(), r.coord()); break;
        case 3: Ellipse(dc, r.coord(), r.coord(), r.coord(), r.coord()); break;
        case 4: Pie(dc, r.coord(), r.coord(), r.coord(), r.coord(), r.coord(), r.coord(), r.coord(), r.coord()); break;
        case 5: {
            HPEN pen = CreatePen(r.byte() % 8, r.byte() % 40, RGB(r.byte(), r.byte(), r.byte()));
            if (pen) {
                SelectObject(dc, pen);
                objects.push_back(pen);
            }
            break;
        }
        case 6: {
            HBRUSH b = CreateHatchBrush(r.byte() % 7, RGB(r.byte(), 0, 0));
            if (b) {
                SelectObject(dc, b);
                objects.push_back(b);
            }
            break;
        }
        // Gives 0 to 17, one beyond each end of the valid modes 1 to 16; the map mode below
        // likewise oversteps its 1 to 8.
        case 7: SetROP2(dc, r.byte() % 18); break;
        case 8: SetMapMode(dc, r.byte() % 10); break;
        case 9:
            SetWindowExtEx(dc, r.coord(), r.coord(), nullptr);
            SetViewportExtEx(dc, r.coord(), r.coord(), nullptr);
            SetViewportOrgEx(dc, r.coord(), r.coord(), nullptr);
            break;
        case 10: {
            HRGN a = CreateRectRgn(r.coord(), r.coord(), r.coord(), r.coord());
            HRGN b = CreateEllipticRgn(r.byte(), r.byte(), r.byte(), r.byte());
            // The region a is both operand and destination; the modes run from RGN_AND (1) to
            // RGN_COPY (5).
            CombineRgn(a, a, b, 1 + r.byte() % 5);
            SelectClipRgn(dc, a);
            // The DC state keeps its clip as a Region value, not as a handle, so both handles can
            // go at once.
            DeleteObject(a);
            DeleteObject(b);
            break;
        }
        case 11: {
            std::string text(r.byte() % 16, '\0');
            for (char& c : text)
                c = static_cast<char>(r.byte());
            HFONT f = CreateFont(r.coord(), r.byte() % 8, r.coord(), 0, FW_NORMAL, r.byte() & 1, r.byte() & 1, 0, 0, 0, 0,
                                 0, 0, (r.byte() & 1) ? "Arial" : "Marlett");
            HGDIOBJ of = SelectObject(dc, f);
            // The bytes may include zeros, so the length is passed rather than found from a
            // terminator.
            TextOut(dc, r.coord(), r.coord(), text.data(), static_cast<int>(text.size()));
            RECT rc{r.coord(), r.coord(), r.coord(), r.coord()};
            // Two bytes fill only the low 16 flag bits, so DT_MODIFYSTRING (0x10000) is never set.
            DrawText(dc, text.data(), static_cast<int>(text.size()), &rc, r.byte() | (static_cast<UINT>(r.byte()) << 8));
            SelectObject(dc, of);
            DeleteObject(f);
            break;
        }
        // Source and destination are the same DC, so the areas can overlap. The byte lands in bits
        // 16 to 23, where the operation's truth table sits: 0xCC gives 0x00CC0000.
        case 12: BitBlt(dc, r.coord(), r.coord(), r.coord(), r.coord(), dc, r.coord(), r.coord(), static_cast<DWORD>(r.byte()) << 16); break;
        case 13: StretchBlt(dc, r.coord(), r.coord(), r.coord(), r.coord(), dc, r.coord(), r.coord(), r.coord(), r.coord(), SRCCOPY); break;
        case 14: {
            RECT rc{r.coord(), r.coord(), r.coord(), r.coord()};
            DrawEdge(dc, &rc, r.byte() & 0xF, r.byte());
            DrawFocusRect(dc, &rc);
            break;
        }
        default: {
            const int saved = SaveDC(dc);
            ExcludeClipRect(dc, r.coord(), r.coord(), r.coord(), r.coord());
            PatBlt(dc, r.coord(), r.coord(), r.coord(), r.coord(), static_cast<DWORD>(r.byte()) << 16);
            // Drops the excluded rectangle again, so it limits only this PatBlt and not later
            // steps.
            RestoreDC(dc, saved);
            break;
        }
        }
    }
    // Everything created here must leave the DC before it is deleted, since deleting a selected
    // object only marks it pending until its last deselection.
    SelectObject(dc, old);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : objects)
        DeleteObject(o);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteDC(screen);
    return 0;
}
