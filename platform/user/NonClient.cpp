// Drawing the classic frame: border, caption with its buttons, menu bar, scroll bars and edges;
// default background erasing and control colours.

#include <algorithm>

#include "platform/user/Cursor.h"
#include "platform/user/Menu.h"
#include "platform/user/NonClient.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace user {

// The negative height asks for characters 11 units tall rather than a cell of that height. The
// static handle is made on the first call and shared by later ones, so deleting it would break the
// text of everyone who asks afterwards.
HFONT GuiFont()
{
    static HFONT f = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, static_cast<DWORD>(DEFAULT_PITCH) | FF_SWISS, "MS Sans Serif");
    return f;
}

HFONT CaptionFont()
{
    static HFONT f = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, static_cast<DWORD>(DEFAULT_PITCH) | FF_SWISS, "MS Sans Serif");
    return f;
}

}  // namespace user

namespace user::detail {

namespace {

// The stored property wins. Without it only a window with no parent can look active, and only
// while it is the active window.
bool isActiveFrame(Window* w)
{
    // A window told by WM_NCACTIVATE to look active does so (floating tool frames follow their owner).
    if (w->props.count("qvx.ncactive") != 0)
        return true;
    return !w->parent && GetActiveWindow() == w->hwnd;
}

void drawCaption(HDC dc, Window* w, const FrameParts& f, bool active)
{
    // With no caption strip the icon and buttons are left out too, not just the title.
    if (f.caption.bottom <= f.caption.top)
        return;
    FillRect(dc, &f.caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{f.caption.left, f.caption.bottom, f.caption.right, f.caption.bottom + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
    RECT text = f.caption;
    // The title starts 4 pixels after the icon, or 4 pixels into the caption when there is none.
    // With caption.left 3 and sysIcon.right 21 it starts at 3 + 18 + 4 = 25.
    text.left += (f.sysIcon.right > f.sysIcon.left) ? f.sysIcon.right - f.caption.left + 4 : 4;
    LONG right = f.min.right > f.min.left ? f.min.left : f.close.right > f.close.left ? f.close.left : f.caption.right;
    text.right = right - 2;
    HGDIOBJ oldFont = SelectObject(dc, user::CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // DT_NOPREFIX shows an ampersand in a title as it is, and a title too long for the space ends
    // in dots.
    DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
             DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    if (f.sysIcon.right > f.sysIcon.left) {
        RECT ic = f.sysIcon;
        // The small icon is preferred. The big one is scaled to the same box, and with neither an
        // outlined square fills the place.
        auto icon = static_cast<HICON>(GetProp(w->hwnd, "qvx.iconsmall"));
        if (!icon)
            icon = static_cast<HICON>(GetProp(w->hwnd, "qvx.iconbig"));
        if (icon) {
            DrawIconEx(dc, ic.left, ic.top, icon, ic.right - ic.left, ic.bottom - ic.top, 0, nullptr, DI_NORMAL);
        } else {
            FillRect(dc, &ic, GetSysColorBrush(COLOR_BTNFACE));
            InflateRect(&ic, -3, -3);
            FrameRect(dc, &ic, GetSysColorBrush(COLOR_BTNSHADOW));
        }
    }
    auto button = [&](RECT r, UINT kind, bool pressed) {
        if (r.right <= r.left)
            return;
        DrawFrameControl(dc, &r, DFC_CAPTION, kind | (pressed ? static_cast<UINT>(DFCS_PUSHED) : 0u));
    };
    // The property holds a hit-test code stored as a handle. When it is absent the value is 0,
    // which equals none of the three codes below, so no button is drawn pushed.
    LRESULT pressed = reinterpret_cast<LRESULT>(w->props.count("qvx.pressed") ? w->props["qvx.pressed"] : nullptr);
    button(f.close, DFCS_CAPTIONCLOSE, pressed == HTCLOSE);
    button(f.max, (w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX, pressed == HTMAXBUTTON);
    button(f.min, (w->style & WS_MINIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN, pressed == HTMINBUTTON);
}

void drawBorder(HDC dc, Window* w, const FrameParts& f)
{
    RECT r = f.window;
    if (w->style & WS_THICKFRAME || (w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
        // BF_ADJUST shrinks r by the two pixels of the raised edge, which is why the loop below
        // starts at 2. A border of 4 gets two more one-pixel rings in the face colour.
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        for (int i = 2; i < f.border; ++i) {
            FrameRect(dc, &r, face);
            InflateRect(&r, -1, -1);
        }
    } else if (w->style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
}

}  // namespace

void defaultNcPaint(HWND hwnd, int active)
{
    Window* w = find(hwnd);
    if (!w || !reallyVisible(w))
        return;
    // The state is stored before painting, so a later repaint with the default argument still
    // looks the same. Passing 0 removes the override, and later repaints then ask isActiveFrame
    // about the real activation.
    if (active >= 0) {
        if (active)
            w->props["qvx.ncactive"] = reinterpret_cast<HANDLE>(1);
        else
            w->props.erase("qvx.ncactive");
    }
    // The client rectangle is relative to the window's own corner. A window of 100 by 80 with
    // client {0, 0, 100, 80} has no frame, so no DC is made for it.
    bool hasFrame = w->client.left > 0 || w->client.top > 0 || w->client.right < w->rect.right - w->rect.left ||
                    w->client.bottom < w->rect.bottom - w->rect.top;
    if (!hasFrame)
        return;
    bool isActive = active >= 0 ? active != 0 : isActiveFrame(w);
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    // The frame is painted outside the client area only; without this cut, the edge and border
    // fills could cover what the window has drawn itself.
    ExcludeClipRect(dc, w->client.left, w->client.top, w->client.right, w->client.bottom);
    FrameParts f = frameParts(w);
    drawBorder(dc, w, f);
    drawCaption(dc, w, f, isActive);
    if (f.menuBar.bottom > f.menuBar.top)
        user::DrawMenuBarInto(hwnd, dc, f.menuBar);
    RECT edge = f.inner;
    if (w->exStyle & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    else if (w->exStyle & WS_EX_STATICEDGE)
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    user::DrawWindowScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

// The code is left in the property for drawCaption to find, and the whole frame is repainted. The
// default argument leaves the activation look unchanged.
void drawCaptionButtonState(Window* w, LRESULT which, bool pressed)
{
    if (pressed)
        w->props["qvx.pressed"] = reinterpret_cast<HANDLE>(which);
    else
        w->props.erase("qvx.pressed");
    defaultNcPaint(w->hwnd);
}

// The result matters to BeginPaint: 1 says the background is filled, while 0, as for a class
// without a brush, makes it report fErase so that the window's own painting can do the erasing.
LRESULT defaultEraseBackground(HWND hwnd, WPARAM wp)
{
    Window* w = find(hwnd);
    HDC dc = reinterpret_cast<HDC>(wp);
    if (!w || !dc)
        return 0;
    void* br = w->cls->wc.hbrBackground;
    if (!br)
        return 0;
    auto v = reinterpret_cast<uintptr_t>(br);
    // A class may give a system colour index plus one in place of a brush handle. Values up to 31
    // are read that way: COLOR_WINDOW + 1 is 6 and yields colour 5.
    HBRUSH brush = v <= 31 ? GetSysColorBrush(static_cast<int>(v) - 1) : static_cast<HBRUSH>(br);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    return 1;
}

// BeginPaint clears the pending area and sends the frame and erase messages. Without this pair the
// window would stay pending and be picked for painting again and again.
void defaultPaint(HWND hwnd)
{
    PAINTSTRUCT p;
    if (BeginPaint(hwnd, &p))
        EndPaint(hwnd, &p);
}

// The text background colour is set to match the returned brush, so the cells behind the letters
// blend in. The brush belongs to the system and must not be deleted by the receiver.
LRESULT defaultControlColour(UINT msg, WPARAM wp)
{
    HDC dc = reinterpret_cast<HDC>(wp);
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace user::detail
