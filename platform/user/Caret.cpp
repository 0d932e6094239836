// The caret: a blinking block drawn with XOR into its window, hidden while the window paints.

#include "platform/gdi/Gdi.h"
#include "platform/user/Paint.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace {

// Timer ids are counted per window, so a window that owns the caret must not use this id for a
// timer of its own.
constexpr UINT_PTR kBlinkTimer = 0xFFF0;

// The caret is wanted on screen while hideCount is 0; drawn says whether its pixels are inverted
// at this moment, which also changes with each blink.
struct Caret {
    HWND hwnd = nullptr;
    int width = 0;
    int height = 0;
    POINT pos{};
    int hideCount = 1;  // a new caret starts hidden
    bool drawn = false;
    UINT blink = 530;
};

Caret& caret()
{
    static Caret c;
    return c;
}

void toggle()
{
    Caret& c = caret();
    if (!IsWindow(c.hwnd))
        return;
    HDC dc = GetDC(c.hwnd);
    // Inverting the same block twice restores the pixels. Position and size must therefore not
    // change while drawn is true.
    PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    ReleaseDC(c.hwnd, dc);
    c.drawn = !c.drawn;
}

void erase()
{
    if (caret().drawn)
        toggle();
}

void CALLBACK blinkProc(HWND, UINT, UINT_PTR, DWORD)
{
    Caret& c = caret();
    if (c.hideCount == 0)
        toggle();
}

}  // namespace

BOOL CreateCaret(HWND hwnd, void*, int width, int height)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // Takes the old caret off the screen while its window, place and size are still known.
    DestroyCaret();
    Caret& c = caret();
    c.hwnd = hwnd;
    c.width = width > 0 ? width : 1;
    c.height = height > 0 ? height : 13;
    c.pos = {0, 0};
    c.hideCount = 1;
    c.drawn = false;
    SetTimer(hwnd, kBlinkTimer, c.blink, blinkProc);
    return TRUE;
}

BOOL DestroyCaret()
{
    Caret& c = caret();
    if (!c.hwnd)
        return FALSE;
    // Must come before hwnd is cleared, since toggle needs the window to restore the pixels.
    erase();
    KillTimer(c.hwnd, kBlinkTimer);
    c.hwnd = nullptr;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    Caret& c = caret();
    if (!c.hwnd || (hwnd && hwnd != c.hwnd) || c.hideCount == 0)
        return FALSE;
    // Hides nest: after two calls of HideCaret the first ShowCaret only lowers the count from 2 to
    // 1, and the second draws.
    if (--c.hideCount == 0 && !c.drawn)
        toggle();
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    Caret& c = caret();
    if (!c.hwnd || (hwnd && hwnd != c.hwnd))
        return FALSE;
    if (c.hideCount++ == 0)
        erase();
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    Caret& c = caret();
    if (!c.hwnd)
        return FALSE;
    bool wasDrawn = c.drawn;
    // Erased at the old place before the move. A caret in the dark half of its blink stays dark
    // until the next tick.
    erase();
    c.pos = {x, y};
    if (wasDrawn)
        toggle();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT p)
{
    if (!p || !caret().hwnd)
        return FALSE;
    *p = caret().pos;
    return TRUE;
}

UINT GetCaretBlinkTime() { return caret().blink; }

BOOL SetCaretBlinkTime(UINT ms)
{
    caret().blink = ms ? ms : 530;
    // Setting a timer with the same window and id replaces the running one, so the new rate holds
    // at once.
    if (caret().hwnd)
        SetTimer(caret().hwnd, kBlinkTimer, caret().blink, blinkProc);
    return TRUE;
}

namespace user::detail {

// Painting covers the caret's pixels: it is taken off before and put back after.
void caretBeforePaint(HWND hwnd)
{
    if (caret().hwnd == hwnd)
        erase();
}

void caretAfterPaint(HWND hwnd)
{
    Caret& c = caret();
    // A visible caret is drawn after each paint, even if it was in the dark half of its blink
    // before.
    if (c.hwnd == hwnd && c.hideCount == 0 && !c.drawn)
        toggle();
}

void caretWindowGone(HWND hwnd)
{
    Caret& c = caret();
    if (c.hwnd == hwnd) {
        // Nothing is erased here; clearing drawn keeps a later erase from inverting pixels that no
        // longer exist.
        c.hwnd = nullptr;
        c.drawn = false;
    }
}

}  // namespace user::detail
