// The combo box: simple, drop-down and drop-down list, sorted and owner-drawn. The items live in
// a list box (a child for simple combos, a pop-up for the others); drop-down combos edit their
// text in an edit child.

#include <algorithm>
#include <cstring>

#include "platform/user/ControlImpl.h"
#include "platform/user/Menu.h"
#include "platform/user/State.h"

namespace user::detail {

namespace {

// Ids given to child windows the combo creates. The pop-up list of the drop-down kinds is created
// without an id, so kListId marks the list of a simple combo alone.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
// Width in pixels of the drop arrow. paint and layout both subtract it, so the drawn button and
// the edit beside it stay apart only while they share this value.
constexpr int kButtonWidth = 16;

// Per-window state, fetched with controlState and released in WM_NCDESTROY. The items themselves
// are not here; they stay in the list box, and this record holds what the combo adds to it.
struct ComboState {
    // Null for a drop-down list, which paints its text itself, so every use tests it first.
    HWND edit = nullptr;
    HWND list = nullptr;
    // The committed selection, -1 for none. The list box has a selection of its own that moves
    // while the user browses the open list; closeUp brings the two back together.
    int cur = -1;
    bool dropped = false;
    bool focus = false;
    // Greatest height in pixels of the open list, taken from the height the window was given
    // beyond its field.
    int dropHeight = 120;
};

// The three kinds are values in the low two bits, not flags: CBS_DROPDOWNLIST (3) contains the
// bits of both CBS_SIMPLE (1) and CBS_DROPDOWN (2). Compare the result with ==, never with &.
DWORD kindOf(HWND h) { return styleOf(h) & 3; }
bool ownerDraw(HWND h) { return styleOf(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }

// The field's height follows the font: a font 14 pixels high gives a field of 20. Sizing,
// painting, layout and the placing of the list all start from this number.
int fieldHeight(HWND h) { return fontHeight(h) + 6; }

std::string itemText(ComboState* st, int i)
{
    // A bad index makes the list answer with a negative length, which yields an empty string
    // instead of a huge allocation after the cast.
    LRESULT n = SendMessage(st->list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0)
        return {};
    // One extra byte takes the terminating zero that LB_GETTEXT writes; the resize afterwards
    // drops it again.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessage(st->list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

// Brings the visible text in line with st->cur. A drop-down list has no edit and relies on the
// repaint, which reads the item through paint. It sends the parent no notice, so callers decide
// about that.
void showSelection(HWND h, ComboState* st)
{
    if (st->edit) {
        std::string t = st->cur >= 0 ? itemText(st, st->cur) : std::string();
        // Keep the edit's own change notices out of the parent's way.
        SetProp(st->edit, "qvx.quiet", reinterpret_cast<HANDLE>(1));
        // The edit reports the change synchronously through WM_COMMAND to the combo, which checks
        // the property. The property therefore has to be set before this call and removed after
        // it.
        SetWindowText(st->edit, t.c_str());
        RemoveProp(st->edit, "qvx.quiet");
        SendMessage(st->edit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(h, nullptr, TRUE);
}

// Moves the committed selection with the list closed, for keys, typed letters, clicks in a simple
// list and WM_SETTEXT. An index outside -1 to n - 1 is ignored, and so is the current one, so the
// parent hears CBN_SELCHANGE only for a real change.
void setCur(HWND h, ComboState* st, int i, bool notify)
{
    int n = static_cast<int>(SendMessage(st->list, LB_GETCOUNT, 0, 0));
    if (i < -1 || i >= n)
        return;
    if (i == st->cur)
        return;
    st->cur = i;
    SendMessage(st->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    showSelection(h, st);
    if (notify)
        notifyParent(h, CBN_SELCHANGE);
}

// Hides the open list and settles its selection. With accept, the list's selection becomes the
// combo's; without it, the list is put back to st->cur, so browsing leaves no trace. Calling it on
// a closed combo does nothing.
void closeUp(HWND h, ComboState* st, bool accept)
{
    if (!st->dropped)
        return;
    // Cleared before the capture is released and the list hidden: messages those calls send to
    // comboListProc then no longer take its open-list branch and cannot close it a second time.
    st->dropped = false;
    if (GetCapture() == st->list)
        ReleaseCapture();
    ShowWindow(st->list, SW_HIDE);
    int sel = static_cast<int>(SendMessage(st->list, LB_GETCURSEL, 0, 0));
    if (accept) {
        if (sel != st->cur) {
            // The new index is stored and shown before the notice goes out, so a parent that asks
            // CB_GETCURSEL while handling CBN_SELCHANGE gets the new item.
            st->cur = sel;
            showSelection(h, st);
            notifyParent(h, CBN_SELCHANGE);
        }
        notifyParent(h, CBN_SELENDOK);
    } else {
        SendMessage(st->list, LB_SETCURSEL, static_cast<WPARAM>(st->cur), 0);
        notifyParent(h, CBN_SELENDCANCEL);
    }
    notifyParent(h, CBN_CLOSEUP);
}

void dropDown(HWND h, ComboState* st)
{
    if (st->dropped || kindOf(h) == CBS_SIMPLE)
        return;
    // Sent before the items are counted, so a parent may fill the list in its handler and still
    // get a list of the right height.
    notifyParent(h, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(h, &r);
    int n = static_cast<int>(SendMessage(st->list, LB_GETCOUNT, 0, 0));
    int ih = static_cast<int>(SendMessage(st->list, LB_GETITEMHEIGHT, 0, 0));
    // High enough for the items plus the border, up to dropHeight. With a dropHeight of 120 and
    // items 16 high, 5 items give 82, 20 items are cut to 120, and an empty list still shows one
    // row, 18.
    int height = std::min(st->dropHeight, std::max(1, n) * ih + 2);
    SetWindowPos(st->list, HWND_TOPMOST, r.left, r.top + fieldHeight(h), r.right - r.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Opens on the committed item, whatever the list's own selection was before.
    SendMessage(st->list, LB_SETCURSEL, static_cast<WPARAM>(st->cur), 0);
    st->dropped = true;
    // With the capture the list also hears clicks outside itself, which is how comboListProc
    // notices that the user clicked away.
    SetCapture(st->list);
}

// Draws the parts that have no window of their own: sunken frame and arrow for both drop-down
// kinds, and the text for the drop-down list. The other kinds show their text in the edit child.
void paint(HWND h, HDC dc, RECT rc, ComboState* st)
{
    int fh = fieldHeight(h);
    RECT field{0, 0, rc.right, std::min<LONG>(fh, rc.bottom)};
    HBRUSH bg = controlColours(h, dc, WM_CTLCOLOREDIT);
    // Covers the whole client area, which is why WM_ERASEBKGND can simply answer 1.
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    if (kindOf(h) != CBS_SIMPLE) {
        FillRect(dc, &field, bg);
        DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT);
        RECT button{field.right - kButtonWidth - 2, field.top + 2, field.right - 2, field.bottom - 2};
        DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (st->dropped ? static_cast<UINT>(DFCS_PUSHED) : 0u));
    }
    if (kindOf(h) == CBS_DROPDOWNLIST) {
        RECT text{field.left + 3, field.top + 3, field.right - kButtonWidth - 3, field.bottom - 3};
        // While the list is open the highlight belongs to the item in it, so the field shows none.
        bool hot = st->focus && !st->dropped;
        if (ownerDraw(h)) {
            // With nothing selected the item id is -1 cast to UINT and the item data 0, so an
            // owner that draws the field must be ready for an id that is no index.
            DRAWITEMSTRUCT dis{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(h)), static_cast<UINT>(st->cur), ODA_DRAWENTIRE,
                               ODS_COMBOBOXEDIT | (hot ? ODS_SELECTED | ODS_FOCUS : 0u), h, dc, text,
                               st->cur >= 0 ? static_cast<ULONG_PTR>(SendMessage(st->list, LB_GETITEMDATA, static_cast<WPARAM>(st->cur), 0)) : 0};
            SendMessage(GetParent(h), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&dis));
        } else {
            if (hot) {
                FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            }
            HGDIOBJ old = SelectObject(dc, fontOf(h));
            SetBkMode(dc, TRANSPARENT);
            std::string t = st->cur >= 0 ? itemText(st, st->cur) : std::string();
            RECT tr = text;
            tr.left += 1;
            DrawText(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            SelectObject(dc, old);
            if (hot)
                DrawFocusRect(dc, &text);
        }
    }
}

// A drop-down combo is as high as its field; the height it was given is the list's.
void fitHeight(HWND h, ComboState* st)
{
    if (kindOf(h) == CBS_SIMPLE)
        return;
    RECT r;
    GetWindowRect(h, &r);
    int fh = fieldHeight(h);
    // The resize passes through the combo's WM_WINDOWPOSCHANGING with exactly the field's height,
    // and that handler leaves dropHeight alone in this case.
    if (r.bottom - r.top != fh)
        SetWindowPos(h, nullptr, 0, 0, r.right - r.left, fh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    (void)st;
}

// Places the children. In a drop-down combo 100 pixels wide the edit runs from 3 to 77 and the
// arrow is painted from 82 to 98. The max keeps a very narrow combo from passing negative sizes.
void layout(HWND h, ComboState* st)
{
    RECT rc;
    GetClientRect(h, &rc);
    int fh = fieldHeight(h);
    if (st->edit) {
        int right = kindOf(h) == CBS_SIMPLE ? rc.right : rc.right - kButtonWidth - 4;
        MoveWindow(st->edit, 3, 3, std::max(0, right - 6), fh - 6, TRUE);
    }
    if (kindOf(h) == CBS_SIMPLE)
        MoveWindow(st->list, 0, fh, rc.right, std::max<LONG>(0, rc.bottom - fh), TRUE);
}

// Subclass procedure of the list box. While the list is dropped it takes over the mouse: pressing
// outside cancels, dragging moves the highlight, releasing inside accepts. Otherwise messages go
// on to the list box's own procedure.
LRESULT CALLBACK comboListProc(HWND lb, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND combo = reinterpret_cast<HWND>(GetProp(lb, "qvx.combo"));
    // Read before anything else because WM_NCDESTROY removes the property and still needs the
    // pointer.
    auto old = reinterpret_cast<WNDPROC>(GetProp(lb, "qvx.oldproc"));
    auto* st = combo ? controlState<ComboState>(combo) : nullptr;
    if (st && st->dropped) {
        if (msg == WM_LBUTTONDOWN) {
            POINT p = pointOf(lp);
            RECT rc;
            GetClientRect(lb, &rc);
            if (!PtInRect(&rc, p)) {
                closeUp(combo, st, false);
                return 0;
            }
            CallWindowProc(old, lb, msg, wp, lp);
            // Taken again after the list box has handled the press, so that the drag and the
            // release still arrive here when the pointer leaves the list.
            SetCapture(lb);
            return 0;
        }
        if (msg == WM_LBUTTONUP) {
            POINT p = pointOf(lp);
            RECT rc;
            GetClientRect(lb, &rc);
            // A release outside leaves the list open. This matters for the click that opened it:
            // the press on the field gives the list the capture, so its release arrives here,
            // above the list.
            if (PtInRect(&rc, p))
                closeUp(combo, st, true);
            return 0;
        }
        if (msg == WM_MOUSEMOVE && (wp & MK_LBUTTON)) {
            POINT p = pointOf(lp);
            // The answer packs the item index in the low word and a nonzero high word when the
            // point is outside the list.
            LRESULT hit = CallWindowProc(old, lb, LB_ITEMFROMPOINT, 0, lp);
            RECT rc;
            GetClientRect(lb, &rc);
            // Moves the list's own selection only; st->cur changes when closeUp accepts it.
            if (PtInRect(&rc, p) && !HIWORD(hit))
                CallWindowProc(old, lb, LB_SETCURSEL, LOWORD(hit), 0);
            return 0;
        }
    }
    // Clicking in the list must not activate it, or the combo would lose the focus and
    // WM_KILLFOCUS would close the list.
    if (msg == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (msg == WM_NCDESTROY) {
        // The list says goodbye to its items (through the combo) before it lets go of the combo.
        LRESULT r = CallWindowProc(old, lb, msg, wp, lp);
        SetWindowLongPtr(lb, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemoveProp(lb, "qvx.combo");
        RemoveProp(lb, "qvx.oldproc");
        return r;
    }
    if (msg == WM_LBUTTONDBLCLK && combo && kindOf(combo) == CBS_SIMPLE) {
        CallWindowProc(old, lb, msg, wp, lp);
        notifyParent(combo, CBN_DBLCLK);
        return 0;
    }
    return CallWindowProc(old, lb, msg, wp, lp);
}

// The edit of a drop-down combo hands the keys that move the selection to the combo.
LRESULT CALLBACK comboEditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp)
{
    // The edit is a direct child of the combo, so its parent serves as the way back and no
    // property is needed as it is for the pop-up list. Home and End are not handed over and keep
    // moving the caret. Enter and Escape go to the combo only while the list is down.
    HWND combo = GetParent(edit);
    auto old = reinterpret_cast<WNDPROC>(GetProp(edit, "qvx.oldproc"));
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) &&
        (wp == VK_UP || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT || wp == VK_F4 ||
         (controlState<ComboState>(combo)->dropped && (wp == VK_RETURN || wp == VK_ESCAPE))))
        return SendMessage(combo, msg, wp, lp);
    // The dialog has to see the wishes of both windows, since the edit holds the focus: this is
    // how the combo's claim on Enter and Escape reaches it while the list is down.
    if (msg == WM_GETDLGCODE)
        return CallWindowProc(old, edit, msg, wp, lp) | SendMessage(combo, WM_GETDLGCODE, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemoveProp(edit, "qvx.oldproc");
    }
    return CallWindowProc(old, edit, msg, wp, lp);
}

}  // namespace

// Window procedure of the combo. Item messages are mostly passed to the list box under their LB_
// counterparts, while selection, focus and text are handled here so that st->cur, the list and the
// field stay in step.
LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_SETFONT || msg == WM_GETFONT) {
        LRESULT r = 0;
        handleFont(h, msg, wp, lp, r);
        auto* st = controlState<ComboState>(h);
        if (msg == WM_SETFONT) {
            if (st->edit)
                SendMessage(st->edit, WM_SETFONT, wp, lp);
            if (st->list)
                SendMessage(st->list, WM_SETFONT, wp, lp);
            // A new font changes fieldHeight, so the window is refitted before the children are
            // laid out in it.
            fitHeight(h, st);
            layout(h, st);
        }
        return r;
    }
    auto* st = controlState<ComboState>(h);
    switch (msg) {
    case WM_CREATE: {
        DWORD style = styleOf(h);
        // The combo's own styles are translated to the list's. Strings are kept by default; an
        // owner-drawn combo without CBS_HASSTRINGS stores bare item data, so the flag is taken out
        // again below.
        DWORD lbStyle = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_HASSTRINGS;
        if (style & CBS_SORT)
            lbStyle |= LBS_SORT;
        if (style & CBS_OWNERDRAWFIXED)
            lbStyle |= LBS_OWNERDRAWFIXED;
        if (style & CBS_OWNERDRAWVARIABLE)
            lbStyle |= LBS_OWNERDRAWVARIABLE;
        if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(style & CBS_HASSTRINGS))
            lbStyle &= ~LBS_HASSTRINGS;
        if (kindOf(h) == CBS_SIMPLE)
            st->list = CreateWindowEx(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | lbStyle, 0, 0, 10, 10, h,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
        else
            st->list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WC_LISTBOX, "", WS_POPUP | lbStyle, 0, 0, 10, 10, h,
                                      nullptr, nullptr, nullptr);
        SetProp(st->list, "qvx.combo", h);
        // The original procedure must be stored before the new one is installed, since
        // comboListProc reads it on each message.
        SetProp(st->list, "qvx.oldproc", reinterpret_cast<HANDLE>(GetWindowLongPtr(st->list, GWLP_WNDPROC)));
        SetWindowLongPtr(st->list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&comboListProc));
        if (kindOf(h) != CBS_DROPDOWNLIST) {
            st->edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10, h,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr, nullptr);
            SetProp(st->edit, "qvx.oldproc", reinterpret_cast<HANDLE>(GetWindowLongPtr(st->edit, GWLP_WNDPROC)));
            SetWindowLongPtr(st->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&comboEditProc));
        }
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        // The creation height covers field and list: 200 with a field of 20 leaves 180 for the
        // list, and small heights are raised to 60. It has to be worked out before fitHeight
        // shrinks the window.
        st->dropHeight = std::max(60, cs->cy - fieldHeight(h));
        fitHeight(h, st);
        layout(h, st);
        return 0;
    }
    case WM_NCDESTROY:
        // The pop-up list goes first, while the state still exists, because its items are deleted
        // through this procedure. IsWindow covers a list already destroyed as an owned window; a
        // simple combo's list is a child and goes with its parent.
        if (st->list && IsWindow(st->list) && kindOf(h) != CBS_SIMPLE)
            DestroyWindow(st->list);
        freeControlState<ComboState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_SIZE:
        layout(h, st);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        // As at creation: a drop-down combo given a height keeps its field's and drops its list that high.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        const int fh = fieldHeight(h);
        // A height equal to the field's carries no wish for the list. Otherwise a request for 200
        // with a field of 20 becomes a drop height of 180 and a window of 20.
        if (st && kindOf(h) != CBS_SIMPLE && !(pos->flags & SWP_NOSIZE) && pos->cy != fh) {
            st->dropHeight = std::max(60, pos->cy - fh);
            pos->cy = fh;
        }
        return 0;
    }
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT rc) { paint(h, dc, rc, st); });
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        // While the list is down, Enter and Escape belong to it.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (st->edit ? DLGC_HASSETSEL : 0) | (st->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        if (st->edit) {
            // The focus moves on to the edit, so the combo at once gets WM_KILLFOCUS; the test
            // there for its own children keeps this from being reported as leaving.
            SetFocus(st->edit);
            SendMessage(st->edit, EM_SETSEL, 0, -1);
        }
        st->focus = true;
        InvalidateRect(h, nullptr, TRUE);
        notifyParent(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        HWND to = reinterpret_cast<HWND>(wp);
        if (to && (to == st->edit || to == st->list))
            return 0;
        closeUp(h, st, false);
        st->focus = false;
        InvalidateRect(h, nullptr, TRUE);
        notifyParent(h, CBN_KILLFOCUS);
        return 0;
    }
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lp) == st->edit && !GetProp(st->edit, "qvx.quiet")) {
            if (HIWORD(wp) == EN_CHANGE)
                notifyParent(h, CBN_EDITCHANGE);
            else if (HIWORD(wp) == EN_UPDATE)
                notifyParent(h, CBN_EDITUPDATE);
            else if (HIWORD(wp) == EN_KILLFOCUS && GetFocus() != h) {
                // With an edit, leaving the control shows up here. When the edit loses the focus
                // to the combo itself, as after a click on the arrow, the focus is still inside
                // and nothing is reported.
                st->focus = false;
                notifyParent(h, CBN_KILLFOCUS);
            }
        } else if (reinterpret_cast<HWND>(lp) == st->list && kindOf(h) == CBS_SIMPLE && HIWORD(wp) == LBN_SELCHANGE) {
            int sel = static_cast<int>(SendMessage(st->list, LB_GETCURSEL, 0, 0));
            // The list has already moved its selection. A value no index can have gets past
            // setCur's test for an unchanged one, so a click on the current item also refreshes
            // the edit and notifies the parent.
            st->cur = -2;
            setCur(h, st, sel, true);
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        if (st->dropped)
            closeUp(h, st, false);
        else
            dropDown(h, st);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        int n = static_cast<int>(SendMessage(st->list, LB_GETCOUNT, 0, 0));
        bool alt = msg == WM_SYSKEYDOWN;
        if (wp == VK_F4 || (alt && (wp == VK_DOWN || wp == VK_UP))) {
            if (st->dropped)
                closeUp(h, st, true);
            else
                dropDown(h, st);
            return 0;
        }
        // Other Alt keys go to the default handling, which menus and system keys depend on.
        if (msg == WM_SYSKEYDOWN)
            return DefWindowProc(h, msg, wp, lp);
        if (st->dropped) {
            if (wp == VK_RETURN) {
                closeUp(h, st, true);
                return 0;
            }
            if (wp == VK_ESCAPE) {
                closeUp(h, st, false);
                return 0;
            }
            // Arrow and page keys move the selection inside the open list; the combo's own follows
            // when the list closes with accept.
            return SendMessage(st->list, msg, wp, lp);
        }
        int next = st->cur;
        switch (wp) {
        case VK_UP: next = st->cur - 1; break;
        case VK_DOWN: next = st->cur + 1; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
        case VK_PRIOR: next = st->cur - 8; break;
        case VK_NEXT: next = st->cur + 8; break;
        default: return 0;
        }
        // Steps past the ends stop there: with 10 items, page down from 5 asks for 13 and lands on
        // 9. With nothing selected, up and down both arrive at item 0.
        if (n > 0)
            setCur(h, st, std::clamp(next, 0, n - 1), true);
        return 0;
    }
    case WM_CHAR:
        if (kindOf(h) == CBS_DROPDOWNLIST) {
            char s[2] = {static_cast<char>(wp), 0};
            // The search begins after the current item and wraps round, so typing the same letter
            // again walks through the items that start with it.
            int i = static_cast<int>(SendMessage(st->list, LB_FINDSTRING, static_cast<WPARAM>(st->cur), reinterpret_cast<LPARAM>(s)));
            if (i >= 0)
                setCur(h, st, i, true);
        } else if (st->edit) {
            SendMessage(st->edit, msg, wp, lp);
        }
        return 0;
    case WM_SETTEXT:
        if (st->edit)
            return SendMessage(st->edit, WM_SETTEXT, wp, lp);
        {
            // Without an edit the text can only be that of an existing item, so setting it means
            // selecting the exact match. The parent is not notified, since the program made the
            // change.
            int i = static_cast<int>(SendMessage(st->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lp));
            if (i < 0)
                return CB_ERR;
            setCur(h, st, i, false);
        }
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (st->edit)
            return SendMessage(st->edit, msg, wp, lp);
        std::string t = st->cur >= 0 ? itemText(st, st->cur) : std::string();
        if (msg == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(t.size());
        return copyText(t, reinterpret_cast<char*>(lp), static_cast<int>(wp));
    }
    case WM_ENABLE:
        if (st->edit)
            EnableWindow(st->edit, static_cast<BOOL>(wp));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
        // The inner list's owner-draw requests go to the combo's parent under the combo's id.
        int id = GetDlgCtrlID(h);
        if (msg == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            d->CtlType = ODT_COMBOBOX;
            d->CtlID = static_cast<UINT>(id);
            // The parent is to see the combo as the item's window, not the inner list it may know
            // nothing of.
            d->hwndItem = h;
        } else if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            m->CtlType = ODT_COMBOBOX;
            m->CtlID = static_cast<UINT>(id);
        }
        // The parent's answer goes back to the list, which needs it for WM_COMPAREITEM to place an
        // item in sorted order.
        return SendMessage(GetParent(h), msg, static_cast<WPARAM>(id), lp);
    }
    case CB_ADDSTRING: return SendMessage(st->list, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return SendMessage(st->list, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: {
        LRESULT r = SendMessage(st->list, LB_DELETESTRING, wp, lp);
        // Keeps st->cur on the same item: with item 4 selected, deleting 2 makes it 3, while
        // deleting 4 itself clears the selection and the field.
        if (static_cast<int>(wp) == st->cur) {
            st->cur = -1;
            showSelection(h, st);
        } else if (static_cast<int>(wp) < st->cur) {
            --st->cur;
        }
        return r;
    }
    case CB_RESETCONTENT:
        SendMessage(st->list, LB_RESETCONTENT, 0, 0);
        st->cur = -1;
        showSelection(h, st);
        return CB_OKAY;
    case CB_GETCOUNT: return SendMessage(st->list, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return st->cur;
    case CB_SETCURSEL: {
        int n = static_cast<int>(SendMessage(st->list, LB_GETCOUNT, 0, 0));
        // The cast makes -1 come out as -1 whatever the width of WPARAM. It clears the selection
        // and returns -1.
        int i = static_cast<int>(static_cast<LONG>(wp));
        if (i < -1 || i >= n) {
            st->cur = -1;
            showSelection(h, st);
            return CB_ERR;
        }
        // Set directly instead of through setCur, so the field is rewritten even when the index is
        // unchanged, and without a CBN_SELCHANGE.
        st->cur = i;
        SendMessage(st->list, LB_SETCURSEL, wp, 0);
        showSelection(h, st);
        return i;
    }
    case CB_GETLBTEXT: return SendMessage(st->list, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return SendMessage(st->list, LB_GETTEXTLEN, wp, lp);
    case CB_GETITEMDATA: return SendMessage(st->list, LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return SendMessage(st->list, LB_SETITEMDATA, wp, lp);
    case CB_FINDSTRING: return SendMessage(st->list, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return SendMessage(st->list, LB_FINDSTRINGEXACT, wp, lp);
    case CB_SELECTSTRING: {
        int i = static_cast<int>(SendMessage(st->list, LB_FINDSTRING, wp, lp));
        if (i >= 0) {
            st->cur = i;
            SendMessage(st->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            showSelection(h, st);
        }
        return i;
    }
    case CB_SETITEMHEIGHT:
        // Index -1 stands for the field, whose height comes from the font and is not settable.
        if (static_cast<int>(wp) == -1)
            return 0;
        return SendMessage(st->list, LB_SETITEMHEIGHT, wp, lp);
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wp) == -1 ? fieldHeight(h) : SendMessage(st->list, LB_GETITEMHEIGHT, 0, 0);
    case CB_SHOWDROPDOWN:
        if (wp)
            dropDown(h, st);
        else
            closeUp(h, st, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return st->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT r;
        GetWindowRect(h, &r);
        // Reports the full drop height, although dropDown makes the list shorter when it has few
        // items.
        r.bottom = r.top + fieldHeight(h) + st->dropHeight;
        if (lp)
            *reinterpret_cast<RECT*>(lp) = r;
        return TRUE;
    }
    case CB_LIMITTEXT:
        return st->edit ? SendMessage(st->edit, EM_LIMITTEXT, wp, 0) : TRUE;
    case CB_GETEDITSEL:
        return st->edit ? SendMessage(st->edit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL:
        // The end is read as signed so that 0xFFFF becomes -1, which EM_SETSEL takes as the end of
        // the text.
        return st->edit ? SendMessage(st->edit, EM_SETSEL, LOWORD(lp), static_cast<SHORT>(HIWORD(lp))) : CB_ERR;
    case CB_SETDROPPEDWIDTH:
    case CB_GETDROPPEDWIDTH:
        // The list opens exactly as wide as the combo, so there is no separate width to set or
        // report.
        return CB_ERR;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
