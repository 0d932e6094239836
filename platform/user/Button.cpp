// The button control: push, default, check, three-state, radio, group box, owner-drawn, images.

#include <algorithm>

#include "platform/user/ControlImpl.h"
#include "platform/user/Cursor.h"
#include "platform/user/Dialog.h"
#include "platform/user/Menu.h"

namespace user::detail {

namespace {

// Pushed means the face is drawn down; tracking means a mouse press began here and holds the
// capture. They differ: the space bar sets pushed alone, and dragging off the button clears pushed
// but leaves tracking on.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focus = false;
    bool tracking = false;
    HANDLE image = nullptr;
};

// Read from the style each time rather than stored, because BM_SETSTYLE can change the kind of a
// living button.
DWORD kind(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool isCheckKind(DWORD k)
{
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE || k == BS_RADIOBUTTON ||
           k == BS_AUTORADIOBUTTON;
}

bool isRadio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// Four drawings in turn: owner-drawn, group box, check or radio box, push button. Each path must
// select the old font back before it leaves, the early returns included.
void paint(HWND hwnd, HDC dc, RECT rc)
{
    auto* st = controlState<ButtonState>(hwnd);
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    DWORD k = style & BS_TYPEMASK;
    bool enabled = IsWindowEnabled(hwnd);
    std::string text = windowText(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);

    if (k == BS_OWNERDRAW) {
        // The structure lives on this stack frame, so the parent can use it only while it handles
        // WM_DRAWITEM. It draws everything itself; no background, text or focus mark is added
        // here.
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, 0, hwnd, dc, rc, 0};
        if (st->pushed)
            dis.itemState |= ODS_SELECTED;
        if (st->focus)
            dis.itemState |= ODS_FOCUS;
        if (!enabled)
            dis.itemState |= ODS_DISABLED;
        SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), reinterpret_cast<LPARAM>(&dis));
        SelectObject(dc, oldFont);
        return;
    }
    HBRUSH bg = controlColours(hwnd, dc, WM_CTLCOLORBTN);
    if (k == BS_GROUPBOX) {
        SIZE ts{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &ts);
        RECT frame = rc;
        // The top edge runs through the middle of the caption: with text 13 high it drops 6
        // pixels. Filling the label rectangle afterwards breaks the line behind the words.
        frame.top += ts.cy / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        RECT label{rc.left + 8, rc.top, rc.left + 8 + ts.cx + 4, rc.top + ts.cy};
        FillRect(dc, &label, bg);
        label.left += 2;
        drawLabel(dc, text, label, DT_LEFT | DT_SINGLELINE, enabled);
        SelectObject(dc, oldFont);
        return;
    }
    FillRect(dc, &rc, bg);
    if (isCheckKind(k) && !(style & BS_PUSHLIKE)) {
        int box = 13;
        // Centred on the height: in a client area 20 high the box runs from 3 to 16, which is 13
        // pixels even though the halves are rounded down.
        RECT b{rc.left, (rc.top + rc.bottom - box) / 2, rc.left + box, (rc.top + rc.bottom + box) / 2};
        if (style & BS_LEFTTEXT)
            OffsetRect(&b, rc.right - box - rc.left, 0);
        UINT state = isRadio(k) ? DFCS_BUTTONRADIO : (k == BS_3STATE || k == BS_AUTO3STATE) ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
        // An indeterminate box also gets the checked flag; the three-state frame type chosen above
        // is what tells the two apart.
        if (st->check == BST_CHECKED || (st->check == BST_INDETERMINATE && !isRadio(k)))
            state |= DFCS_CHECKED;
        if (st->pushed)
            state |= DFCS_PUSHED;
        if (!enabled)
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &b, DFC_BUTTON, state);
        RECT t = rc;
        if (style & BS_LEFTTEXT)
            t.right = b.left - 4;
        else
            t.left = b.right + 4;
        if (style & BS_MULTILINE) {
            // Wrapped at the box's width, the lines centred on the box.
            RECT lines = t;
            // DT_CALCRECT draws nothing and only writes the size needed into the copy, so t keeps
            // the full label area.
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &lines, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
            const LONG height = lines.bottom - lines.top;
            t.top = std::max<LONG>(t.top, (t.top + t.bottom - height) / 2);
            drawLabel(dc, text, t, DT_LEFT | DT_WORDBREAK, enabled);
        } else {
            drawLabel(dc, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
        }
        if (st->focus) {
            RECT f = t;
            SIZE ts{};
            GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &ts);
            // The focus mark hugs the text, measured as a single line, and stops at the edge of
            // the label area when the text is longer.
            f.right = std::min<LONG>(f.right, f.left + ts.cx + 2);
            DrawFocusRect(dc, &f);
        }
        SelectObject(dc, oldFont);
        return;
    }
    // Push buttons, and check boxes drawn like them.
    bool down = st->pushed || ((style & BS_PUSHLIKE) && st->check);
    // A push-like check box stays down for as long as its check value is not zero, so the
    // indeterminate state looks pressed too.
    UINT state = DFCS_BUTTONPUSH | (down ? static_cast<UINT>(DFCS_PUSHED) : 0u) | (enabled ? 0u : static_cast<UINT>(DFCS_INACTIVE));
    RECT face = rc;
    // The default button's dark outline takes one pixel on each side, and the face shrinks to
    // leave it visible.
    if (k == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&face, -1, -1);
    }
    DrawFrameControl(dc, &face, DFC_BUTTON, state);
    RECT t = face;
    if (down)
        OffsetRect(&t, 1, 1);
    // With an image style but no image set yet, the button falls through to its text.
    if ((style & (BS_BITMAP | BS_ICON)) && st->image) {
        if (style & BS_ICON) {
            DrawIconEx(dc, (t.left + t.right - 32) / 2, (t.top + t.bottom - 32) / 2, static_cast<HICON>(st->image), 0, 0, 0,
                       nullptr, DI_NORMAL);
        } else {
            // The bitmap is drawn at its own size, centred and not scaled; one larger than the
            // button gets a negative offset, so its middle is what shows.
            BITMAP bm{};
            GetObject(st->image, sizeof bm, &bm);
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, st->image);
            BitBlt(dc, (t.left + t.right - bm.bmWidth) / 2, (t.top + t.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, mem, 0,
                   0, SRCCOPY);
            // The bitmap has to leave the memory DC before that DC is deleted; it belongs to the
            // caller and will be drawn again.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        drawLabel(dc, text, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    }
    if (st->focus) {
        RECT f = face;
        InflateRect(&f, -4, -4);
        DrawFocusRect(dc, &f);
    }
    SelectObject(dc, oldFont);
}

void redraw(HWND hwnd)
{
    // No erase is asked for, since WM_ERASEBKGND draws nothing here and paint lays down the
    // background it needs.
    InvalidateRect(hwnd, nullptr, FALSE);
}

void setCheck(HWND hwnd, UINT check)
{
    auto* st = controlState<ButtonState>(hwnd);
    DWORD k = kind(hwnd);
    if (!isCheckKind(k))
        return;
    // Two-state kinds and radio buttons have no third state, so a request for it counts as
    // checked.
    if (k != BS_3STATE && k != BS_AUTO3STATE && check == BST_INDETERMINATE)
        check = BST_CHECKED;
    // Setting the present value again ends here, with no repaint and no change to the tab stop.
    if (st->check == check)
        return;
    st->check = check;
    if (isRadio(k)) {
        // A checked radio button is a tab stop; the others of its group are not.
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP)));
    }
    redraw(hwnd);
}

// What a click does before BN_CLICKED goes out.
void click(HWND hwnd)
{
    auto* st = controlState<ButtonState>(hwnd);
    DWORD k = kind(hwnd);
    if (k == BS_AUTOCHECKBOX) {
        setCheck(hwnd, st->check ? BST_UNCHECKED : BST_CHECKED);
    } else if (k == BS_AUTO3STATE) {
        // Steps through unchecked, checked, indeterminate and back to unchecked: 0, 1, 2, 0.
        setCheck(hwnd, (st->check + 1) % 3);
    } else if (k == BS_AUTORADIOBUTTON) {
        // Uncheck the other automatic radio buttons of the group.
        for (HWND h = GetNextDlgGroupItem(GetParent(hwnd), hwnd, FALSE); h && h != hwnd;
             h = GetNextDlgGroupItem(GetParent(hwnd), h, FALSE)) {
            // Only automatic radio buttons are cleared; others in the group are left to their
            // owner. Going through BM_SETCHECK lets each button drop its own tab stop and repaint
            // itself.
            if ((GetWindowLongPtr(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        setCheck(hwnd, BST_CHECKED);
    }
    // Sent last, so that a handler asking for the check state gets the new one. Nothing here uses
    // st afterwards, which matters if the handler destroys the button.
    notifyParent(hwnd, BN_CLICKED);
}

}  // namespace

// Font messages are dealt with first; the rest work on the ButtonState of this window. Mouse and
// keyboard presses both end in click, which changes the check state and tells the parent.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(hwnd, msg, wp, lp, fr))
        return fr;
    auto* st = controlState<ButtonState>(hwnd);
    DWORD k = kind(hwnd);
    switch (msg) {
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message a window gets, so the state can go now; st dangles from
        // here on and must not be used.
        freeControlState<ButtonState>(hwnd);
        return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CREATE:
        // A group box frames the controls created after it, which lie behind it: it must not hide them.
        if (k == BS_GROUPBOX)
            SetWindowLongPtr(hwnd, GWL_EXSTYLE, GetWindowLongPtr(hwnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        return DefWindowProc(hwnd, msg, wp, lp);
    case WM_GETDLGCODE:
        if (k == BS_GROUPBOX)
            return DLGC_STATIC;
        if (k == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        // This code tells a dialog that the button can become the default one, which it does by
        // changing the button's style.
        if (k == BS_PUSHBUTTON || k == BS_USERBUTTON || k == BS_PUSHBOX)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (isRadio(k))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case WM_PAINT:
        return paintClient(hwnd, [&](HDC dc, RECT rc) { paint(hwnd, dc, rc); });
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        // A group box lets the mouse through, so clicks inside the frame reach the controls it
        // surrounds.
        return k == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
        redraw(hwnd);
        return r;
    }
    case WM_ENABLE:
        redraw(hwnd);
        return 0;
    case WM_SETFOCUS:
        st->focus = true;
        redraw(hwnd);
        if (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY)
            notifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focus = false;
        // Losing the focus in the middle of a press cancels it without a click. The flags are
        // cleared before the capture is released, so WM_CAPTURECHANGED finds nothing left to undo.
        if (st->pushed) {
            st->pushed = false;
            st->tracking = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        redraw(hwnd);
        if (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY)
            notifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDBLCLK:
        // These buttons report the double click and do not start a press, so the button-up that
        // follows sends no BN_CLICKED. For the other kinds the second press counts as an ordinary
        // one, and two quick clicks toggle a check box twice.
        if (isRadio(k) || k == BS_OWNERDRAW || (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY)) {
            notifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (k == BS_GROUPBOX)
            return 0;
        SetFocus(hwnd);
        // The capture keeps move and release messages coming here after the pointer has left the
        // button.
        SetCapture(hwnd);
        st->pushed = true;
        st->tracking = true;
        redraw(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (st->tracking) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            POINT p = pointOf(lp);
            bool in = PtInRect(&rc, p);
            // The button rises when the pointer leaves and sinks again when it returns; repainting
            // only on a change avoids needless drawing during the drag.
            if (in != st->pushed) {
                st->pushed = in;
                redraw(hwnd);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (st->tracking) {
            // Remembered before the flags are cleared: a release outside the button finds pushed
            // already false and ends the press without a click.
            bool was = st->pushed;
            st->pushed = false;
            st->tracking = false;
            ReleaseCapture();
            redraw(hwnd);
            if (was)
                click(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture lost to another window cancels the press. A message that names this button as
        // the new holder is no loss and is ignored.
        if (st->tracking && reinterpret_cast<HWND>(lp) != hwnd) {
            st->tracking = false;
            st->pushed = false;
            redraw(hwnd);
        }
        return 0;
    case WM_KEYDOWN:
        // Bit 30 is set when the key was already down, so auto-repeat does not press the button
        // again. The click waits for the key to come up.
        if (wp == VK_SPACE && !(lp & (1 << 30))) {
            st->pushed = true;
            redraw(hwnd);
        }
        return 0;
    case WM_KEYUP:
        // If the focus left while the space bar was down, pushed is already false and no click
        // follows.
        if (wp == VK_SPACE && st->pushed) {
            st->pushed = false;
            redraw(hwnd);
            click(hwnd);
        }
        return 0;
    case WM_CHAR:
        // Plus or equals checks the box and minus unchecks it, by way of click, so the parent is
        // notified. A box already in the wanted state sends nothing.
        if (wp == '+' || wp == '=') {
            if (k == BS_CHECKBOX || k == BS_AUTOCHECKBOX)
                if (!st->check)
                    click(hwnd);
        } else if (wp == '-') {
            if (k == BS_CHECKBOX || k == BS_AUTOCHECKBOX)
                if (st->check)
                    click(hwnd);
        }
        return 0;
    case BM_GETCHECK:
        return st->check;
    case BM_SETCHECK:
        setCheck(hwnd, static_cast<UINT>(wp));
        return 0;
    case BM_GETSTATE:
        // The check value shares the result with the flags: a checked box that has the focus
        // returns BST_CHECKED | BST_FOCUS.
        return st->check | (st->pushed ? BST_PUSHED : 0) | (st->focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Changes only the look: no capture is taken and the parent is not told.
        st->pushed = wp != 0;
        redraw(hwnd);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        // Only the low 16 bits, the button's own styles, are replaced; the window styles above
        // them, such as WS_VISIBLE, stay as they are.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~0xFFFFu) | (static_cast<DWORD>(wp) & 0xFFFFu)));
        if (lp)
            redraw(hwnd);
        return 0;
    }
    case BM_CLICK:
        // Clicks at once without showing the button pressed; a disabled button ignores it.
        if (IsWindowEnabled(hwnd))
            click(hwnd);
        return 0;
    case BM_SETIMAGE: {
        // The button does not free either image: the previous handle goes back to the caller, who
        // decides what becomes of it.
        HANDLE old = st->image;
        st->image = reinterpret_cast<HANDLE>(lp);
        redraw(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(st->image);
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace user::detail
