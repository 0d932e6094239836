// The toolbar ("ToolbarWindow32"): buttons laid out in rows (a button with TBSTATE_WRAP ends its
// row); a separator is as wide as its image index says, else 8 pixels (6 in the flat look). Images
// come from the bitmaps added in order, texts from the string list. A click sends WM_COMMAND to the
// notification window (the parent unless TB_SETPARENT named another); a click on a drop-down arrow
// sends TBN_DROPDOWN instead. TB_SETROWS breaks the buttons into a number of rows of even width.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlImpl.h"

namespace user::detail {

namespace {

// Draws a toolbar and answers its messages from one state record holding the buttons, image
// strips, texts and sizes. No positions are stored: itemRect works them out from the buttons
// before an index, and painting, hit testing and the rectangle messages all use it, so a new size,
// style or wrap bit needs no cached layout refreshed. A press goes from ToolBarProc to click,
// which either sends the drop-down notice or records the pressed index; the release compares that
// index with a new hit test before the command goes out. setRows rewrites the wrap bits through
// wrapToWidth.
constexpr int kArrowWidth = 14;

// One bitmap with count images side by side. The strips share one run of numbers: after strips of
// 15 and 4 images, image 17 is the third image of the second strip.
struct ImageStrip {
    HBITMAP bitmap;  // not owned: the caller keeps it
    int count;
};

struct ToolBarState {
    std::vector<TBBUTTON> buttons;
    std::vector<ImageStrip> images;
    std::vector<std::string> strings;
    // Leaves out the drop-down arrow, which itemWidth adds. The default is the default image size
    // plus 7 each way, as TB_SETBITMAPSIZE computes it.
    SIZE button{23, 22};
    SIZE bitmap{16, 15};
    DWORD exStyle = 0;
    // The button held down by the mouse, or -1. It is kept apart from TBSTATE_PRESSED, which
    // messages set; drawButton shows either one as sunken.
    int pressed = -1;
    HWND notify = nullptr;
};

// The parent is looked up at each use, so while no window is named a change of parent takes effect
// by itself.
HWND notifyWindow(HWND h, const ToolBarState* st) { return st->notify ? st->notify : GetParent(h); }

bool isFlat(HWND h) { return (GetWindowLongPtr(h, GWL_STYLE) & TBSTYLE_FLAT) != 0; }

// Both the button's style and the toolbar's extended style must ask for the arrow. Layout, drawing
// and clicking all ask here, which keeps the extra width, the picture and the click zone in step.
bool hasArrow(const ToolBarState* st, const TBBUTTON& b)
{
    return (b.fsStyle & BTNS_DROPDOWN) && (st->exStyle & TBSTYLE_EX_DRAWDDARROWS);
}

int itemWidth(HWND h, const ToolBarState* st, const TBBUTTON& b)
{
    // Tested first so that a hidden separator is 0 wide too; wrapToWidth skips items by this 0 and
    // hit testing cannot land on them.
    if (b.fsState & TBSTATE_HIDDEN)
        return 0;
    if (b.fsStyle & BTNS_SEP)
        return b.iBitmap > 0 ? b.iBitmap : (isFlat(h) ? 6 : 8);
    // With the default size a plain button is 23 wide and one with an arrow 37.
    return st->button.cx + (hasArrow(st, b) ? kArrowWidth : 0);
}

// A wrapped separator leaves a gap of two thirds of its width below its row, unless the look is flat.
int rowGap(HWND h, const ToolBarState* st, const TBBUTTON& b)
{
    // The division drops the fraction: an 8 pixel separator leaves a gap of 5. A hidden one leaves
    // none, since its width is 0.
    return (b.fsStyle & BTNS_SEP) && !isFlat(h) ? itemWidth(h, st, b) * 2 / 3 : 0;
}

// Walks from the first button each time, so the index must be below the button count. With default
// sizes and a wrap bit on the second of three buttons, the third gets left 0, top 22, right 23,
// bottom 44.
RECT itemRect(HWND h, const ToolBarState* st, size_t index)
{
    int x = 0, y = 0;
    for (size_t i = 0; i < index; ++i) {
        const TBBUTTON& b = st->buttons[i];
        // The wrap bit is tested before the width, so a hidden button that carries it still ends
        // its row.
        if (b.fsState & TBSTATE_WRAP) {
            x = 0;
            y += st->button.cy + rowGap(h, st, b);
            continue;
        }
        x += itemWidth(h, st, b);
    }
    return {x, y, x + itemWidth(h, st, st->buttons[index]), y + st->button.cy};
}

// Ends a row before each button that would pass the width (a row holds at least one button);
// answers the number of rows.
int wrapToWidth(HWND h, ToolBarState* st, int width)
{
    int rows = 1;
    int x = 0;
    // The break is marked on the item before it, so the last item with a width is remembered.
    // Hidden items are passed over and are left without the bit.
    TBBUTTON* last = nullptr;
    for (TBBUTTON& b : st->buttons) {
        // Old breaks are cleared as the walk goes, hidden items included, so the result depends on
        // this width alone and setRows can try one width after another.
        b.fsState = static_cast<BYTE>(b.fsState & ~TBSTATE_WRAP);
        const int dx = itemWidth(h, st, b);
        if (dx == 0)
            continue;
        // Three 23 pixel buttons at width 50: the second ends at 46, the third would end at 69, so
        // the second gets the wrap bit and the third starts row two. While last is null nothing
        // breaks, which lets a first item wider than the width keep its row.
        if (last && x + dx > width) {
            last->fsState |= TBSTATE_WRAP;
            ++rows;
            x = 0;
        }
        x += dx;
        last = &b;
    }
    return rows;
}

int countRows(const ToolBarState* st)
{
    int rows = 1;
    // A wrap bit on the last button is left out because no row follows it. Writing i + 1 rather
    // than size() - 1 keeps the unsigned count from wrapping round on an empty toolbar, which
    // answers 1.
    for (size_t i = 0; i + 1 < st->buttons.size(); ++i)
        rows += (st->buttons[i].fsState & TBSTATE_WRAP) ? 1 : 0;
    return rows;
}

// The narrowest rows that make no more than the rows asked for; when exactly that many cannot be
// made, larger takes the next count above instead of the one below.
void setRows(HWND h, ToolBarState* st, int wanted, bool larger, RECT* bounds)
{
    // The two limits of the search: at the sum of the widths everything fits in one row, and below
    // the widest item a row could not hold that item.
    int widest = 0, narrowest = 0;
    for (const TBBUTTON& b : st->buttons) {
        widest += itemWidth(h, st, b);
        narrowest = std::max(narrowest, itemWidth(h, st, b));
    }
    // A request for no rows counts as one, so the upper limit always meets the condition and the
    // search has an answer.
    wanted = std::max(wanted, 1);
    int lo = narrowest, hi = std::max(narrowest, widest);
    // Halves the span down to the least width that gives no more than the wanted rows; this works
    // because a greater width never gives more rows. Four 23 pixel buttons in two rows: the span
    // 23 to 92 closes on 46, since 45 holds only one button a row.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (wrapToWidth(h, st, mid) <= wanted)
            hi = mid;
        else
            lo = mid + 1;
    }
    // The last trial may have left the breaks of another width, so the layout is made again at the
    // width found. Five 23 pixel buttons with four rows wanted: 46 gives three rows, and with
    // larger set the next width down, 45, gives five.
    if (wrapToWidth(h, st, lo) < wanted && larger && lo > narrowest)
        wrapToWidth(h, st, lo - 1);
    InvalidateRect(h, nullptr, TRUE);
    if (!bounds)
        return;
    *bounds = RECT{};
    // The bounds start at the origin, where the first row starts; with no buttons they stay all
    // zero.
    for (size_t i = 0; i < st->buttons.size(); ++i) {
        const RECT r = itemRect(h, st, i);
        bounds->right = std::max(bounds->right, r.right);
        bounds->bottom = std::max(bounds->bottom, r.bottom);
    }
}

// Image n of the strips added so far, drawn at (x, y); a disabled one in the shadow colour.
void drawImage(HDC dc, const ToolBarState* st, int image, int x, int y, bool enabled)
{
    // Each strip passed takes its count off the number, so what remains is an index within the
    // strip that holds it. A number past the last strip draws nothing.
    for (const ImageStrip& strip : st->images) {
        if (image >= strip.count) {
            image -= strip.count;
            continue;
        }
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, strip.bitmap);
        int sx = image * st->bitmap.cx;
        if (enabled) {
            BitBlt(dc, x, y, st->bitmap.cx, st->bitmap.cy, mem, sx, 0, SRCCOPY);
        } else {
            // Pixels in exactly the button face colour count as background and are left alone; all
            // the others turn to shadow, which gives a flat silhouette. The caller's bitmap
            // therefore needs that colour behind its pictures.
            COLORREF face = GetSysColor(COLOR_BTNFACE);
            COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
            for (int py = 0; py < st->bitmap.cy; ++py)
                for (int px = 0; px < st->bitmap.cx; ++px)
                    if (GetPixel(mem, sx + px, py) != face)
                        SetPixel(dc, x + px, y + py, shadow);
        }
        // The bitmap must leave the memory context before the context goes, because the caller
        // owns it and a bitmap can be selected into only one context at a time.
        SelectObject(mem, old);
        DeleteDC(mem);
        return;
    }
}

// Expects a visible button that is no separator, as paint sees to, on a background already filled
// with the face colour.
void drawButton(HWND h, const ToolBarState* st, HDC dc, size_t i)
{
    const TBBUTTON& b = st->buttons[i];
    RECT r = itemRect(h, st, i);
    bool down = static_cast<int>(i) == st->pressed || (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED));
    // In the flat look an edge appears only while the button is down.
    if (down || !isFlat(h))
        DrawEdge(dc, &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    // The image and text are centred on the part beside the arrow. A 37 pixel button has a face of
    // 23, so a 16 pixel image starts 3 pixels in.
    int face = r.right - r.left - (hasArrow(st, b) ? kArrowWidth : 0);
    // A button that is down moves its image and text one pixel right and down; the arrow stays
    // put.
    int offset = down ? 1 : 0;
    int x = r.left + (face - st->bitmap.cx) / 2 + offset;
    int y = r.top + 3 + offset;
    drawImage(dc, st, b.iBitmap, x, y, (b.fsState & TBSTATE_ENABLED) != 0);
    // A negative index, or one past the string list, means a button without text.
    if (b.iString >= 0 && static_cast<size_t>(b.iString) < st->strings.size()) {
        const std::string& text = st->strings[static_cast<size_t>(b.iString)];
        RECT tr{r.left + offset, y + st->bitmap.cy, r.left + face + offset, r.bottom - 1};
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (hasArrow(st, b)) {
        RECT a{r.left + face, r.top, r.right, r.bottom};
        DrawFrameControl(dc, &a, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_FLAT);
    }
}

// The sign tells a usable button from the rest. Among five buttons, the button at index 2 answers
// 2, a separator there answers -3, and a point on nothing answers -6, which no separator can give.
int hitTest(HWND h, const ToolBarState* st, POINT p)
{
    for (size_t i = 0; i < st->buttons.size(); ++i) {
        RECT r = itemRect(h, st, i);
        // PtInRect leaves out the right and bottom edges, so a point on the border of two buttons
        // belongs to the second one.
        if (PtInRect(&r, p))
            return (st->buttons[i].fsStyle & BTNS_SEP) ? -static_cast<int>(i) - 1 : static_cast<int>(i);
    }
    return -static_cast<int>(st->buttons.size()) - 1;
}

void paint(HWND h, ToolBarState* st, HDC dc, RECT client)
{
    // The whole client area is filled here because WM_ERASEBKGND paints nothing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, fontOf(h));
    for (size_t i = 0; i < st->buttons.size(); ++i) {
        const TBBUTTON& b = st->buttons[i];
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        RECT r = itemRect(h, st, i);
        if (b.fsStyle & BTNS_SEP) {
            RECT line{(r.left + r.right) / 2 - 1, r.top + 2, (r.left + r.right) / 2 + 1, r.bottom - 2};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
            continue;
        }
        drawButton(h, st, dc, i);
    }
    SelectObject(dc, oldFont);
}

// Adds the strip's images after those there; answers the index of its first image.
LRESULT addBitmap(ToolBarState* st, WPARAM count, const TBADDBITMAP* add)
{
    // Only a bitmap handle in nID is taken. With hInst set, nID would name a resource instead, and
    // the call is refused.
    if (!add || add->hInst || !add->nID)
        return -1;
    int first = 0;
    for (const ImageStrip& s : st->images)
        first += s.count;
    st->images.push_back({reinterpret_cast<HBITMAP>(add->nID), static_cast<int>(count)});
    return first;
}

// The strip is found by its old handle and changed in place, so it keeps its turn in the
// numbering. A different count moves the numbers of the images in later strips. The old bitmap is
// left to the caller.
LRESULT replaceBitmap(HWND h, ToolBarState* st, const TBREPLACEBITMAP* rep)
{
    if (!rep || rep->hInstNew)
        return FALSE;
    for (ImageStrip& s : st->images) {
        if (reinterpret_cast<UINT_PTR>(s.bitmap) != rep->nIDOld)
            continue;
        s = {reinterpret_cast<HBITMAP>(rep->nIDNew), rep->nButtons};
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    return FALSE;
}

// A list of strings each ended by a null, the list by a second null; answers the first one's index.
LRESULT addStrings(ToolBarState* st, LPCSTR list)
{
    if (!list)
        return -1;
    LRESULT first = static_cast<LRESULT>(st->strings.size());
    // An empty text ends the list, so none can be added this way. Two texts added to an empty list
    // answer 0, and the next call answers 2.
    for (LPCSTR p = list; *p; p += std::strlen(p) + 1)
        st->strings.emplace_back(p);
    return first;
}

// Only begins a press; the command waits for the release. A miss, a separator, a disabled button
// or an arrow records no press.
void click(HWND h, ToolBarState* st, POINT p)
{
    int i = hitTest(h, st, p);
    if (i < 0 || !(st->buttons[static_cast<size_t>(i)].fsState & TBSTATE_ENABLED))
        return;
    TBBUTTON& b = st->buttons[static_cast<size_t>(i)];
    RECT r = itemRect(h, st, static_cast<size_t>(i));
    HWND parent = notifyWindow(h, st);
    // The arrow is the last 14 pixels: on a button from 0 to 37 it begins at 23.
    if (hasArrow(st, b) && p.x >= r.right - kArrowWidth) {
        NMTOOLBAR nm{};
        nm.hdr = {h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), TBN_DROPDOWN};
        nm.iItem = b.idCommand;
        // The notice carries a copy of the button. Nothing in the list is used after the send,
        // since the handler may add or remove buttons and so move what b refers to.
        nm.tbButton = b;
        nm.rcButton = r;
        SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        return;
    }
    st->pressed = i;
    InvalidateRect(h, &r, TRUE);
}

}  // namespace

LRESULT ToolBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* st = controlState<ToolBarState>(h);
    LRESULT fontResult = 0;
    if (handleFont(h, msg, wp, lp, fontResult))
        return fontResult;
    switch (msg) {
    case WM_NCDESTROY:
        freeControlState<ToolBarState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT r) { paint(h, st, dc, r); });
    // A button clicked twice quickly acts twice.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        click(h, st, pointOf(lp));
        // With the capture, the release arrives even when the mouse has left the toolbar, so
        // pressed can be reset.
        if (st->pressed >= 0)
            SetCapture(h);
        return 0;
    case WM_LBUTTONUP: {
        int was = st->pressed;
        // Reset before the command is sent, because the handler may run a dialog or menu that
        // handles further messages before SendMessage returns.
        st->pressed = -1;
        if (GetCapture() == h)
            ReleaseCapture();
        // A release elsewhere drops the click. The negative answers of hitTest can never equal a
        // recorded index.
        if (was >= 0 && hitTest(h, st, pointOf(lp)) == was) {
            InvalidateRect(h, nullptr, TRUE);
            const TBBUTTON& b = st->buttons[static_cast<size_t>(was)];
            SendMessage(notifyWindow(h, st), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.idCommand), BN_CLICKED),
                        reinterpret_cast<LPARAM>(h));
        }
        return 0;
    }
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBUTTONS: {
        auto* add = reinterpret_cast<const TBBUTTON*>(lp);
        for (WPARAM i = 0; add && i < wp; ++i)
            st->buttons.push_back(add[i]);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TB_INSERTBUTTON: {
        auto* add = reinterpret_cast<const TBBUTTON*>(lp);
        if (!add)
            return FALSE;
        // A position past the end appends.
        size_t at = std::min<size_t>(wp, st->buttons.size());
        st->buttons.insert(st->buttons.begin() + static_cast<std::ptrdiff_t>(at), *add);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TB_ADDBITMAP: return addBitmap(st, wp, reinterpret_cast<const TBADDBITMAP*>(lp));
    case TB_REPLACEBITMAP: return replaceBitmap(h, st, reinterpret_cast<const TBREPLACEBITMAP*>(lp));
    case TB_ADDSTRING: return addStrings(st, reinterpret_cast<LPCSTR>(lp));
    case TB_SETPARENT: {
        // Read before the change, so the answer is the window really in use, the parent included.
        // A null wp goes back to the parent.
        HWND old = notifyWindow(h, st);
        st->notify = reinterpret_cast<HWND>(wp);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_SETSTYLE:
        SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(lp));
        return 0;
    case TB_GETSTYLE: return GetWindowLongPtr(h, GWL_STYLE);
    case TB_GETRECT: {
        // Asks through the toolbar's own message so that the search by command, with its skipping
        // of separators, is written once.
        LRESULT i = SendMessage(h, TB_COMMANDTOINDEX, wp, 0);
        if (i < 0 || !lp)
            return FALSE;
        *reinterpret_cast<RECT*>(lp) = itemRect(h, st, static_cast<size_t>(i));
        return TRUE;
    }
    case TB_DELETEBUTTON:
        if (wp >= st->buttons.size())
            return FALSE;
        st->buttons.erase(st->buttons.begin() + static_cast<std::ptrdiff_t>(wp));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(st->buttons.size());
    case TB_GETBUTTON:
        if (wp >= st->buttons.size() || !lp)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lp) = st->buttons[wp];
        return TRUE;
    // The first match wins. Separators are passed over whatever their idCommand, so one with the
    // same number cannot hide a button.
    case TB_COMMANDTOINDEX:
        for (size_t i = 0; i < st->buttons.size(); ++i)
            if (st->buttons[i].idCommand == static_cast<int>(wp) && !(st->buttons[i].fsStyle & BTNS_SEP))
                return static_cast<LRESULT>(i);
        return -1;
    case TB_GETITEMRECT:
        if (wp >= st->buttons.size() || !lp)
            return FALSE;
        *reinterpret_cast<RECT*>(lp) = itemRect(h, st, wp);
        return TRUE;
    case TB_SETBUTTONSIZE:
        st->button = {LOWORD(lp), HIWORD(lp)};
        return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(static_cast<WORD>(st->button.cx), static_cast<WORD>(st->button.cy));
    // This overwrites the button size, so a program that wants its own must send TB_SETBUTTONSIZE
    // afterwards.
    case TB_SETBITMAPSIZE:
        // Buttons are 7 wider and 7 taller than their images.
        st->bitmap = {LOWORD(lp), HIWORD(lp)};
        st->button = {st->bitmap.cx + 7, st->bitmap.cy + 7};
        return TRUE;
    case TB_SETEXTENDEDSTYLE: {
        DWORD old = st->exStyle;
        st->exStyle = static_cast<DWORD>(lp);
        return old;
    }
    case TB_GETEXTENDEDSTYLE: return st->exStyle;
    case TB_SETSTATE:
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON: {
        LRESULT i = SendMessage(h, TB_COMMANDTOINDEX, wp, 0);
        if (i < 0)
            return FALSE;
        BYTE& s = st->buttons[static_cast<size_t>(i)].fsState;
        BYTE bit = msg == TB_ENABLEBUTTON ? TBSTATE_ENABLED : msg == TB_CHECKBUTTON ? TBSTATE_CHECKED : TBSTATE_PRESSED;
        // TB_SETSTATE replaces the whole byte, wrap and hidden bits included, and so can change
        // the layout. The other three turn one bit on or off and keep the rest.
        if (msg == TB_SETSTATE)
            s = static_cast<BYTE>(LOWORD(lp));
        else
            s = static_cast<BYTE>(LOWORD(lp) ? (s | bit) : (s & ~bit));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETSTATE: {
        LRESULT i = SendMessage(h, TB_COMMANDTOINDEX, wp, 0);
        return i < 0 ? -1 : st->buttons[static_cast<size_t>(i)].fsState;
    }
    case TB_HITTEST: return lp ? hitTest(h, st, *reinterpret_cast<POINT*>(lp)) : -1;
    case TB_AUTOSIZE: return 0;
    case TB_SETROWS:
        setRows(h, st, LOWORD(wp), HIWORD(wp) != 0, reinterpret_cast<RECT*>(lp));
        return 0;
    case TB_GETROWS: return countRows(st);
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
