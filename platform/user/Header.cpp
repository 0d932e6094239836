// The header ("SysHeader32"): a row of column captions; clicking one, dragging a divider or
// double-clicking it is told to the parent, which may refuse a width change.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/ControlImpl.h"
#include "platform/user/ItemText.h"
#include "platform/user/ListView.h"

namespace user::detail {

namespace {

// One column. The defaults stand for whatever an inserted record's mask leaves out, so a column
// without HDI_WIDTH is 50 pixels wide.
struct HeaderItem {
    std::string text;
    int cxy = 50;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = -1;
};

// State of one header window. pressed and tracking are item indexes, -1 when idle; a button press
// starts at most one of them, and a divider takes precedence over a caption.
struct HeaderState {
    std::vector<HeaderItem> items;
    HIMAGELIST images = nullptr;
    int pressed = -1;   // caption held down
    int tracking = -1;  // divider being dragged
    int trackStartX = 0;
    int trackStartWidth = 0;
};


// Adds up the widths to the left of item i: with widths 50 and 80, item 1 spans x from 50 to 130.
// The index must be valid, as it is not checked here.
RECT itemRect(HWND h, const HeaderState* st, int i)
{
    RECT rc;
    GetClientRect(h, &rc);
    int x = 0;
    for (int k = 0; k < i; ++k)
        x += st->items[static_cast<size_t>(k)].cxy;
    return {x, 0, x + st->items[static_cast<size_t>(i)].cxy, rc.bottom};
}

// Sends WM_NOTIFY to the parent and returns its answer; for the begin-track, track and changing
// codes a nonzero answer means refusal. The call is synchronous, so the records can live on the
// stack, and the parent can edit pitem before it returns.
LRESULT notify(HWND h, UINT code, int item, int button = 0, HDITEMA* pitem = nullptr)
{
    NMHEADERA nm{{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code}, item, button, pitem};
    return SendMessage(GetParent(h), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Takes the fields the mask names from a caller's record.
void applyItem(HeaderItem& it, const HDITEMA& rec)
{
    // LPSTR_TEXTCALLBACK is a marker and not a string, so it must not be read; the item keeps its
    // text. A cchTextMax of 0 or less means the text has no stated limit.
    if ((rec.mask & HDI_TEXT) && rec.pszText && rec.pszText != LPSTR_TEXTCALLBACK)
        it.text = bufferText(rec.pszText, rec.cchTextMax > 0 ? rec.cchTextMax : 0x7FFFFFFF);
    // A negative width would put later columns to the left of this one.
    if (rec.mask & HDI_WIDTH)
        it.cxy = std::max(0, rec.cxy);
    if (rec.mask & HDI_FORMAT)
        it.fmt = rec.fmt;
    if (rec.mask & HDI_LPARAM)
        it.param = rec.lParam;
    if (rec.mask & HDI_IMAGE)
        it.image = rec.iImage;
}

// Changes an item after asking the parent (HDN_ITEMCHANGING may refuse); tells it after.
bool changeItem(HWND h, HeaderState* st, int i, HDITEMA rec)
{
    // rec is a copy, so edits the parent makes while being asked are applied below without
    // touching the caller's record.
    if (notify(h, HDN_ITEMCHANGINGA, i, 0, &rec))
        return false;
    applyItem(st->items[static_cast<size_t>(i)], rec);
    InvalidateRect(h, nullptr, TRUE);
    notify(h, HDN_ITEMCHANGEDA, i, 0, &rec);
    return true;
}

// The divider (right edge of item i) within 4 pixels of x, or -1.
int dividerAt(HWND h, const HeaderState* st, int x)
{
    // Searched from the right so that a column of width 0 can be dragged open again: with widths
    // 50 and 0 both dividers lie at 50, and item 1 is found. For that edge x from 46 to 53 counts
    // as a hit.
    for (int i = static_cast<int>(st->items.size()) - 1; i >= 0; --i) {
        RECT r = itemRect(h, st, i);
        if (x >= r.right - 4 && x < r.right + 4)
            return i;
    }
    return -1;
}

// PtInRect leaves out the right edge, so neighbours do not overlap and a column of width 0 is not
// hit.
int itemAt(HWND h, const HeaderState* st, POINT p)
{
    for (int i = 0; i < static_cast<int>(st->items.size()); ++i) {
        RECT r = itemRect(h, st, i);
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

void paint(HWND h, HDC dc, RECT rc, HeaderState* st)
{
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, fontOf(h));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < static_cast<int>(st->items.size()); ++i) {
        const HeaderItem& it = st->items[static_cast<size_t>(i)];
        RECT r = itemRect(h, st, i);
        // Left edges do not decrease from item to item, so the remaining columns are out of view
        // as well.
        if (r.left >= rc.right)
            break;
        bool down = i == st->pressed;
        DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
        RECT t{r.left + 6, r.top, r.right - 6, r.bottom};
        // A pressed caption moves its content one pixel right and down.
        if (down)
            OffsetRect(&t, 1, 1);
        if (st->images && (it.fmt & HDF_IMAGE) && it.image >= 0) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(st->images, &cx, &cy);
            // Centred vertically: a 16 pixel image in a 20 pixel row starts 2 pixels down. The
            // text then begins 4 pixels after the image.
            ImageList_Draw(st->images, it.image, dc, t.left, t.top + (t.bottom - t.top - cy) / 2, ILD_TRANSPARENT);
            t.left += cx + 4;
        }
        // Anything other than right or centre is drawn left-aligned.
        UINT align = (it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : (it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
        DrawText(dc, it.text.c_str(), static_cast<int>(it.text.size()), &t,
                 align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(dc, old);
}

// Handles a drag or a click from press to release, holding the capture in between so that moves
// and the release arrive even outside the window.
LRESULT mouse(HWND h, HeaderState* st, UINT msg, POINT p)
{
    switch (msg) {
    case WM_LBUTTONDOWN: {
        int d = dividerAt(h, st, p.x);
        if (d >= 0) {
            HDITEMA rec{HDI_WIDTH, st->items[static_cast<size_t>(d)].cxy, nullptr, nullptr, 0, 0, 0, 0, 0};
            if (notify(h, HDN_BEGINTRACKA, d, 0, &rec))
                return 0;
            st->tracking = d;
            st->trackStartX = p.x;
            // Taken from rec and not from the item, so a parent may change the starting width
            // while answering HDN_BEGINTRACKA.
            st->trackStartWidth = rec.cxy;
            SetCapture(h);
            return 0;
        }
        int i = itemAt(h, st, p);
        // Without HDS_BUTTONS captions do not press, and no click is reported on release.
        if (i >= 0 && (styleOf(h) & HDS_BUTTONS)) {
            st->pressed = i;
            SetCapture(h);
            InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // The drag keeps an index, and items may have been deleted since it began.
        if (st->tracking >= 0 && st->tracking < static_cast<int>(st->items.size())) {
            // Measured from the start of the drag, so refused steps leave no error behind: width
            // 50 grabbed at x 52 becomes 80 at x 82, and stops at 0 at x 2.
            HDITEMA rec{HDI_WIDTH, std::max(0, st->trackStartWidth + p.x - st->trackStartX), nullptr, nullptr, 0, 0, 0, 0, 0};
            // The parent can refuse each step twice, here through HDN_TRACKA and in changeItem
            // through HDN_ITEMCHANGINGA. Accepted steps change the width at once.
            if (!notify(h, HDN_TRACKA, st->tracking, 0, &rec))
                changeItem(h, st, st->tracking, rec);
        }
        return 0;
    case WM_LBUTTONUP: {
        // Copied first because the state is cleared before the capture is released and the parent
        // is told; losing the capture also resets it through WM_CAPTURECHANGED.
        int tracked = st->tracking, pressed = st->pressed;
        st->tracking = st->pressed = -1;
        if (GetCapture() == h)
            ReleaseCapture();
        InvalidateRect(h, nullptr, TRUE);
        if (tracked >= 0 && tracked < static_cast<int>(st->items.size())) {
            HDITEMA rec{HDI_WIDTH, st->items[static_cast<size_t>(tracked)].cxy, nullptr, nullptr, 0, 0, 0, 0, 0};
            notify(h, HDN_ENDTRACKA, tracked, 0, &rec);
        } else if (pressed >= 0 && itemAt(h, st, p) == pressed) {
            notify(h, HDN_ITEMCLICKA, pressed);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        int d = dividerAt(h, st, p.x);
        if (d >= 0)
            notify(h, HDN_DIVIDERDBLCLICKA, d);
        else if (int i = itemAt(h, st, p); i >= 0)
            notify(h, HDN_ITEMDBLCLICKA, i);
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace

// Window procedure of the header. Font messages are dealt with first by handleFont; for item
// messages wp is the item index and lp the record.
LRESULT HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(h, msg, wp, lp, fr))
        return fr;
    auto* st = controlState<HeaderState>(h);
    int n = static_cast<int>(st->items.size());
    int i = static_cast<int>(wp);
    switch (msg) {
    case WM_NCDESTROY:
        freeControlState<HeaderState>(h);
        return DefWindowProc(h, msg, wp, lp);
    // paint fills the background itself, so erasing it first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT rc) { paint(h, dc, rc, st); });
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return mouse(h, st, msg, pointOf(lp));
    // Ends a press or drag that was interrupted. A width already changed by the drag stays.
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        st->pressed = st->tracking = -1;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case HDM_GETITEMCOUNT:
        return n;
    case HDM_INSERTITEMA: {
        auto* rec = reinterpret_cast<const HDITEMA*>(lp);
        if (!rec)
            return -1;
        HeaderItem it;
        applyItem(it, *rec);
        // An index past the end appends and a negative one inserts at the front: with 3 items, 10
        // becomes 3 and -5 becomes 0.
        int at = std::clamp(i, 0, n);
        st->items.insert(st->items.begin() + at, it);
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM:
        if (i < 0 || i >= n)
            return FALSE;
        st->items.erase(st->items.begin() + i);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case HDM_SETITEMA: {
        auto* rec = reinterpret_cast<const HDITEMA*>(lp);
        if (!rec || i < 0 || i >= n)
            return FALSE;
        // Also FALSE when the parent refuses the change.
        return changeItem(h, st, i, *rec);
    }
    case HDM_GETITEMA: {
        auto* rec = reinterpret_cast<HDITEMA*>(lp);
        if (!rec || i < 0 || i >= n)
            return FALSE;
        const HeaderItem& it = st->items[static_cast<size_t>(i)];
        if (rec->mask & HDI_TEXT)
            copyItemText(it.text, rec->pszText, rec->cchTextMax);
        if (rec->mask & HDI_WIDTH)
            rec->cxy = it.cxy;
        if (rec->mask & HDI_FORMAT)
            rec->fmt = it.fmt;
        if (rec->mask & HDI_LPARAM)
            rec->lParam = it.param;
        if (rec->mask & HDI_IMAGE)
            rec->iImage = it.image;
        // Columns are shown in the order they are stored, so position and index are the same.
        if (rec->mask & HDI_ORDER)
            rec->iOrder = i;
        return TRUE;
    }
    case HDM_GETITEMRECT:
        if (!lp || i < 0 || i >= n)
            return FALSE;
        *reinterpret_cast<RECT*>(lp) = itemRect(h, st, i);
        return TRUE;
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lp);
        if (!info)
            return -1;
        // dividerAt looks at x alone, so a point above or below the header can still match; the
        // client rectangle test rules that out.
        int d = dividerAt(h, st, info->pt.x);
        RECT rc;
        GetClientRect(h, &rc);
        bool inside = PtInRect(&rc, info->pt);
        info->iItem = d >= 0 && inside ? d : inside ? itemAt(h, st, info->pt) : -1;
        // The item is tested first, because d can be valid for a point outside the window. The
        // empty area right of the last column also gives HHT_NOWHERE.
        info->flags = info->iItem < 0 ? HHT_NOWHERE : d >= 0 ? HHT_ONDIVIDER : HHT_ONHEADER;
        return info->iItem;
    }
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lp);
        if (!layout || !layout->prc || !layout->pwpos)
            return FALSE;
        // A hidden header takes no height and leaves the caller's rectangle whole.
        int height = (styleOf(h) & HDS_HIDDEN) ? 0 : fontHeight(h) + 6;
        RECT& r = *layout->prc;
        *layout->pwpos = {h, nullptr, r.left, r.top, r.right - r.left, height, SWP_NOZORDER | SWP_NOACTIVATE};
        // Cuts the header's strip off the top, leaving the caller the area for its rows.
        r.top += height;
        return TRUE;
    }
    // Swaps the list and returns the previous one to the caller; the old list is not destroyed
    // here.
    case HDM_SETIMAGELIST: {
        HIMAGELIST old = st->images;
        st->images = reinterpret_cast<HIMAGELIST>(lp);
        InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(st->images);
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
