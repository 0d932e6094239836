// The static control: text, images, frames and rectangles.

#include "platform/user/ControlImpl.h"
#include "platform/user/Cursor.h"
#include "platform/user/Menu.h"

namespace user::detail {

namespace {

// Draws the control by the type bits of its style; the remaining style bits only adjust the
// result.
void paint(HWND hwnd, HDC dc, RECT rc, DWORD style)
{
    DWORD k = style & SS_TYPEMASK;
    HBRUSH bg = controlColours(hwnd, dc, WM_CTLCOLORSTATIC);
    switch (k) {
    case SS_BLACKRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW)); break;
    case SS_ETCHEDHORZ: DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT); break;
    case SS_OWNERDRAW: {
        // The parent draws the content itself; the background is not filled beforehand.
        DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, 0, hwnd, dc, rc, 0};
        SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), reinterpret_cast<LPARAM>(&dis));
        break;
    }
    case SS_ICON:
    case SS_BITMAP: {
        FillRect(dc, &rc, bg);
        HANDLE img = GetProp(hwnd, "qvx.image");
        // Until an image is set, only the background shows.
        if (!img)
            break;
        if (k == SS_ICON) {
            // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
            DrawIconEx(dc, 0, 0, static_cast<HICON>(img), 0, 0, 0, nullptr, DI_NORMAL);
        } else {
            BITMAP bm{};
            GetObject(img, sizeof bm, &bm);
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, img);
            // A 32-pixel bitmap in a 100-pixel control starts at 34. A bitmap larger than the
            // control gets a negative start and is cropped on both sides.
            int x = (style & SS_CENTERIMAGE) ? (rc.right - bm.bmWidth) / 2 : 0;
            int y = (style & SS_CENTERIMAGE) ? (rc.bottom - bm.bmHeight) / 2 : 0;
            BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            // The image must leave the memory DC before that is deleted, as it lives on and is
            // selected again at the next paint.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        break;
    }
    default: {
        FillRect(dc, &rc, bg);
        HGDIOBJ oldFont = SelectObject(dc, fontOf(hwnd));
        SetBkMode(dc, TRANSPARENT);
        UINT fmt = k == SS_CENTER ? DT_CENTER : k == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        if (k == SS_LEFTNOWORDWRAP || k == SS_SIMPLE)
            fmt |= DT_SINGLELINE;
        else
            fmt |= DT_WORDBREAK;
        if (style & SS_NOPREFIX)
            fmt |= DT_NOPREFIX;
        // DT_VCENTER works only on a single line, so centred text does not wrap even though
        // DT_WORDBREAK may be set.
        if (style & SS_CENTERIMAGE)
            fmt |= DT_VCENTER | DT_SINGLELINE;
        if (style & SS_ENDELLIPSIS)
            fmt |= DT_END_ELLIPSIS;
        drawLabel(dc, windowText(hwnd), rc, fmt | DT_EXPANDTABS, IsWindowEnabled(hwnd));
        SelectObject(dc, oldFont);
    }
    }
    // Drawn last so that the edge lies over the content.
    if (style & SS_SUNKEN)
        DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
}

}  // namespace

// Font messages are handled first. The style is read anew for each message, so a changed style
// counts from the next message on.
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(hwnd, msg, wp, lp, fr))
        return fr;
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the control lets the mouse through to what lies beneath it; with it,
        // clicks arrive here and are passed to the parent.
        return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (style & SS_NOTIFY)
            notifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            notifyParent(hwnd, STN_DBLCLK);
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text first; the repaint then shows the new one.
        LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        // A label greys and ungreys with its control: it is drawn again.
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case STM_SETIMAGE:
    case STM_SETICON: {
        HANDLE old = GetProp(hwnd, "qvx.image");
        // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. Both share one
        // property, and the style decides whether it is drawn as icon or bitmap, so the handle
        // must suit the style. The previous handle is returned, not deleted: images stay the
        // caller's to free.
        SetProp(hwnd, "qvx.image", reinterpret_cast<HANDLE>(msg == STM_SETICON ? wp : lp));
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(GetProp(hwnd, "qvx.image"));
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return paintClient(hwnd, [&](HDC dc, RECT rc) { paint(hwnd, dc, rc, style); });
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace user::detail
