#pragma once
// Shared helpers of the standard controls (platform/user only).

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/ImageList.h"
#include "platform/user/NonClient.h"
#include "platform/user/Paint.h"
#include "platform/user/WinUser.h"

namespace user::detail {

// Per-control state, kept in a window property and freed at WM_NCDESTROY.
template <class T>
T* controlState(HWND hwnd)
{
    auto* p = static_cast<T*>(GetProp(hwnd, "qvx.ctl"));
    if (!p) {
        p = new T;
        SetProp(hwnd, "qvx.ctl", p);
    }
    return p;
}

template <class T>
void freeControlState(HWND hwnd)
{
    delete static_cast<T*>(RemoveProp(hwnd, "qvx.ctl"));
}

inline DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

inline void notifyParent(HWND hwnd, UINT code)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), static_cast<WORD>(code)),
                    reinterpret_cast<LPARAM>(hwnd));
}

// Moves a position into [min, max], repainting on a change. Worked out in 64 bits: range ends and steps may be any int.
inline void setClampedPos(HWND hwnd, int& pos, long long to, int min, int max)
{
    int clamped = static_cast<int>(std::clamp<long long>(to, min, max));
    if (clamped == pos)
        return;
    pos = clamped;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The point packed into a message parameter (a mouse message's client point).
inline POINT pointOf(LPARAM lp) { return {static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))}; }

inline std::string windowText(HWND hwnd)
{
    int n = GetWindowTextLength(hwnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

// The brush and colours the parent chooses for a control (WM_CTLCOLOR*).
inline HBRUSH controlColours(HWND hwnd, HDC dc, UINT msg)
{
    HWND parent = GetParent(hwnd);
    LRESULT r = parent ? SendMessage(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)) : 0;
    if (!r)
        r = defaultControlColour(msg, reinterpret_cast<WPARAM>(dc));
    return reinterpret_cast<HBRUSH>(r);
}

inline HFONT fontOf(HWND hwnd)
{
    auto f = reinterpret_cast<HFONT>(GetProp(hwnd, "qvx.font"));
    return f ? f : user::GuiFont();
}

// The height of a line of the control's font.
inline int fontHeight(HWND hwnd)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, fontOf(hwnd));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight;
}

// The size of a list's images; none without a list.
inline SIZE imageSize(HIMAGELIST list)
{
    int cx = 0, cy = 0;
    if (list)
        ImageList_GetIconSize(list, &cx, &cy);
    return {cx, cy};
}

// A colour the control was given, or the system colour where it was left to the default.
inline COLORREF colourOr(COLORREF c, int sys) { return c == CLR_DEFAULT || c == CLR_NONE ? GetSysColor(sys) : c; }

// The width of s in the control's font.
inline int textWidth(HWND hwnd, std::string_view s)
{
    if (s.empty())
        return 0;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, fontOf(hwnd));
    SIZE sz{};
    GetTextExtentPoint32(dc, s.data(), static_cast<int>(s.size()), &sz);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return sz.cx;
}

// Answers WM_PAINT: draw(dc, clientRect) runs between BeginPaint and EndPaint when there is a DC.
template <class Draw>
LRESULT paintClient(HWND hwnd, Draw draw)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        RECT r;
        GetClientRect(hwnd, &r);
        draw(dc, r);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// WM_SETFONT / WM_GETFONT for every control.
inline bool handleFont(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& r)
{
    if (msg == WM_SETFONT) {
        SetProp(hwnd, "qvx.font", reinterpret_cast<HANDLE>(wp));
        if (lp)
            InvalidateRect(hwnd, nullptr, TRUE);
        r = 0;
        return true;
    }
    if (msg == WM_GETFONT) {
        r = reinterpret_cast<LRESULT>(GetProp(hwnd, "qvx.font"));
        return true;
    }
    return false;
}

// Draws text with & mnemonics underlined (or shown literally with DT_NOPREFIX).
inline void drawLabel(HDC dc, const std::string& text, RECT r, UINT format, bool enabled)
{
    if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

// The mnemonic character of a label ("&File" -> 'f'), or 0.
inline char mnemonicOf(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return static_cast<char>(tolower(static_cast<unsigned char>(text[i + 1])));
        }
    }
    return 0;
}

LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HotKeyProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StatusBarProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace user::detail
