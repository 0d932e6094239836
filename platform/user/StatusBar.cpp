// The status bar ("msctls_statusbar32"): parts whose right edges the owner sets (-1 runs to the right
// edge), each with a text or an owner-drawn item, a simple mode with one text over the whole bar, and
// a size grip in the bottom-right corner that sizes the parent.

#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlImpl.h"
#include "platform/user/Menu.h"

namespace user::detail {

namespace {

// Borders answered by SB_GETBORDERS: none at the ends, 2 above and below, 2 between parts.
constexpr int kBorderX = 0;
// This height is used twice: partRect keeps it free above and below each part, and alignToParent
// adds it to the bar's height.
constexpr int kBorderY = 2;
// Used as the left offset of every part but the first in partRect, and reported unchanged by
// SB_GETBORDERS.
constexpr int kSpacing = 2;
constexpr int kMaxParts = 256;

// One field of the bar. type holds only the high byte of the low word that SB_SETTEXT passes,
// because setText masks it with 0xFF00. data is read only when SBT_OWNERDRAW is set; for a text
// part it merely keeps the caller's pointer value, while the characters are copied into text.
struct Part {
    int right = -1;
    UINT type = 0;     // SBT_* drawing type
    std::string text;
    LPARAM data = 0;   // what an owner-drawn part was given
};

// The simple text lives beside the parts, so switching modes loses neither. parts starts with one
// entry and setParts refuses a count of zero, which is why WM_GETTEXT can read parts[0] without a
// check.
struct StatusBarState {
    std::vector<Part> parts = std::vector<Part>(1);
    Part simple;
    bool isSimple = false;
    int minHeight = 0;
};

// A maximised parent cannot be sized, so the grip disappears then even if the style asks for it.
// Painting and hit testing both ask here and so agree.
bool hasGrip(HWND h)
{
    HWND parent = GetParent(h);
    return (GetWindowLongPtr(h, GWL_STYLE) & SBARS_SIZEGRIP) && !(parent && IsZoomed(parent));
}

// A square in client coordinates, as wide and as high as a vertical scroll bar is wide.
RECT gripRect(HWND h)
{
    RECT c;
    GetClientRect(h, &c);
    int size = GetSystemMetrics(SM_CXVSCROLL);
    return {c.right - size, c.bottom - size, c.right, c.bottom};
}

// A part starts 2 pixels after its predecessor's right edge. With edges 100, 200, -1 and a client
// width of 300, the parts span 0 to 100, 102 to 200 and 202 to 300. In simple mode the index is
// ignored and the whole width is answered.
RECT partRect(HWND h, const StatusBarState* st, size_t i)
{
    RECT c;
    GetClientRect(h, &c);
    if (st->isSimple)
        return {c.left, c.top + kBorderY, c.right, c.bottom - kBorderY};
    int left = i == 0 ? kBorderX : st->parts[i - 1].right + kSpacing;
    int right = st->parts[i].right == -1 ? c.right - kBorderX : st->parts[i].right;
    return {left, c.top + kBorderY, right, c.bottom - kBorderY};
}

// A text with tabs: the first part is left, the second centred, the third right-aligned.
void drawText(HDC dc, const std::string& text, RECT r)
{
    r.left += 2;
    r.right -= 2;
    const UINT align[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    size_t start = 0;
    // Each pass draws one piece into the same rectangle with the next alignment. "a\tb" draws "a"
    // on the left and "b" centred, then returns; text after a third tab is not drawn, as there is
    // no fourth alignment.
    for (UINT a : align) {
        size_t tab = text.find('\t', start);
        std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        DrawText(dc, piece.c_str(), static_cast<int>(piece.size()), &r, a | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (tab == std::string::npos)
            return;
        start = tab + 1;
    }
}

// The border is drawn here even for an owner-drawn part; the parent gets only the rectangle one
// pixel inside it.
void paintPart(HWND h, HDC dc, const Part& part, RECT r, UINT index)
{
    if (!(part.type & SBT_NOBORDERS))
        DrawEdge(dc, &r, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (part.type & SBT_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        dis.itemID = index;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = h;
        dis.hDC = dc;
        dis.rcItem = inside;
        dis.itemData = static_cast<ULONG_PTR>(part.data);
        // SendMessage returns only after the parent has drawn, so the structure can live on the
        // stack and the device context is still valid.
        SendMessage(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    drawText(dc, part.text, inside);
}

void paint(HWND h, StatusBarState* st, HDC dc, RECT client)
{
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, fontOf(h));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (st->isSimple) {
        paintPart(h, dc, st->simple, partRect(h, st, 0), SB_SIMPLEID);
    } else {
        for (size_t i = 0; i < st->parts.size(); ++i)
            paintPart(h, dc, st->parts[i], partRect(h, st, i), static_cast<UINT>(i));
    }
    // Drawn after the parts, because the last part usually reaches under the grip and would paint
    // over it.
    if (hasGrip(h)) {
        RECT g = gripRect(h);
        DrawFrameControl(dc, &g, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
    SelectObject(dc, oldFont);
}

// Only the low byte is an index, since SB_SETTEXT packs the drawing type into the byte above it.
// SB_SIMPLEID is tested first and names the simple text; another index past the last part gives
// null.
Part* partAt(StatusBarState* st, WPARAM index)
{
    if ((index & 0xFF) == SB_SIMPLEID)
        return &st->simple;
    return (index & 0xFF) < st->parts.size() ? &st->parts[index & 0xFF] : nullptr;
}

LRESULT setText(HWND h, StatusBarState* st, WPARAM wp, LPARAM lp)
{
    Part* part = partAt(st, wp);
    if (!part)
        return FALSE;
    part->type = static_cast<UINT>(wp & 0xFF00);
    part->data = lp;
    // For an owner-drawn part lp is the caller's own value and must not be read as a string. A
    // null lp clears the text.
    part->text = (part->type & SBT_OWNERDRAW) || !lp ? std::string() : std::string(reinterpret_cast<LPCSTR>(lp));
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
}

// Length and drawing type; an owner-drawn part answers its data instead.
LRESULT getText(StatusBarState* st, WPARAM wp, LPSTR buffer)
{
    Part* part = partAt(st, wp);
    if (!part)
        return 0;
    if (part->type & SBT_OWNERDRAW)
        return part->data;
    // The copy includes the terminator and has no length limit: the caller must size the buffer,
    // for which SB_GETTEXTLENGTH gives the length without the terminator.
    if (buffer)
        std::copy(part->text.c_str(), part->text.c_str() + part->text.size() + 1, buffer);
    // The length goes in the low word and the type in the high word: five characters with
    // SBT_POPOUT (0x0200) give 0x02000005.
    return MAKELONG(static_cast<WORD>(part->text.size()), static_cast<WORD>(part->type));
}

LRESULT setParts(HWND h, StatusBarState* st, WPARAM count, const int* edges)
{
    // count is unsigned, so a negative number from the caller arrives as a huge one and is refused
    // too.
    if (count == 0 || count > kMaxParts || !edges)
        return FALSE;
    // Parts that remain keep their text and type; surplus ones are dropped from the end and new
    // ones start empty.
    st->parts.resize(count);
    for (size_t i = 0; i < count; ++i)
        st->parts[i].right = edges[i];
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
}

// The result is the full number of parts, whatever was copied, so a caller can pass a null array
// to ask for the count first.
LRESULT getParts(const StatusBarState* st, WPARAM count, int* edges)
{
    for (size_t i = 0; edges && i < count && i < st->parts.size(); ++i)
        edges[i] = st->parts[i].right;
    return static_cast<LRESULT>(st->parts.size());
}

// Without CCS_NORESIZE the bar keeps itself along the bottom of its parent, as high as its font needs.
void alignToParent(HWND h, const StatusBarState* st)
{
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
    HWND parent = GetParent(h);
    if ((style & CCS_NORESIZE) || !parent)
        return;
    RECT pc;
    GetClientRect(parent, &pc);
    // SB_SETMINHEIGHT can only raise the height: the font's height plus both borders stays the
    // lower limit.
    int height = std::max(fontHeight(h) + 2 * kBorderY + 2 * GetSystemMetrics(SM_CYBORDER), st->minHeight);
    SetWindowPos(h, nullptr, pc.left, pc.bottom - height, pc.right - pc.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

LRESULT StatusBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* st = controlState<StatusBarState>(h);
    LRESULT fontResult = 0;
    if (handleFont(h, msg, wp, lp, fontResult))
        return fontResult;
    switch (msg) {
    case WM_NCDESTROY:
        freeControlState<StatusBarState>(h);
        return DefWindowProc(h, msg, wp, lp);
    // paint fills the whole client area itself, so a separate erase would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return paintClient(h, [&](HDC dc, RECT r) { paint(h, st, dc, r); });
    case WM_SIZE:
        // The size in the message is not used; the place is worked out again from the parent's
        // client area. Forwarding WM_SIZE from the parent is therefore enough to realign the bar.
        alignToParent(h, st);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_NCHITTEST: {
        POINT p = pointOf(lp);
        // WM_NCHITTEST carries screen coordinates, while gripRect answers client ones.
        ScreenToClient(h, &p);
        RECT g = gripRect(h);
        // This answer makes a press on the grip arrive as WM_NCLBUTTONDOWN with HTBOTTOMRIGHT,
        // which the next case passes to the parent.
        if (hasGrip(h) && PtInRect(&g, p))
            return HTBOTTOMRIGHT;
        return DefWindowProc(h, msg, wp, lp);
    }
    case WM_NCLBUTTONDOWN:
        // The grip sizes the parent, as its own bottom-right border would.
        if (wp == static_cast<WPARAM>(HTBOTTOMRIGHT) && GetParent(h))
            return SendMessage(GetParent(h), WM_SYSCOMMAND, SC_SIZE + 8, lp);
        return DefWindowProc(h, msg, wp, lp);
    // The window text is part 0, even in simple mode. Its border type is kept, but the owner-draw
    // bit is cleared because lp is a string here. The stored type has no low byte, so the index
    // stays 0.
    case WM_SETTEXT: return setText(h, st, st->parts.empty() ? 0 : (st->parts[0].type & ~SBT_OWNERDRAW), lp);
    case WM_GETTEXT: {
        if (wp == 0 || !lp)
            return 0;
        // wp counts the terminator: with wp 5, "Ready" is returned as "Read" and the result is 4.
        std::string text = st->parts[0].text.substr(0, wp - 1);
        std::copy(text.c_str(), text.c_str() + text.size() + 1, reinterpret_cast<LPSTR>(lp));
        return static_cast<LRESULT>(text.size());
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(st->parts[0].text.size());
    case SB_SETTEXT: return setText(h, st, wp, lp);
    case SB_GETTEXT: return getText(st, wp, reinterpret_cast<LPSTR>(lp));
    case SB_GETTEXTLENGTH: return getText(st, wp, nullptr);
    case SB_SETPARTS: return setParts(h, st, wp, reinterpret_cast<const int*>(lp));
    case SB_GETPARTS: return getParts(st, wp, reinterpret_cast<int*>(lp));
    case SB_GETBORDERS: {
        auto* out = reinterpret_cast<int*>(lp);
        if (!out)
            return FALSE;
        out[0] = kBorderX;
        out[1] = kBorderY;
        out[2] = kSpacing;
        return TRUE;
    }
    case SB_SETMINHEIGHT:
        st->minHeight = static_cast<int>(wp);
        alignToParent(h, st);
        return 0;
    case SB_SIMPLE:
        st->isSimple = wp != 0;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case SB_ISSIMPLE: return st->isSimple;
    case SB_GETRECT:
        // Simple mode is refused because partRect would answer the whole bar for any index.
        if (st->isSimple || wp >= st->parts.size() || !lp)
            return FALSE;
        *reinterpret_cast<RECT*>(lp) = partRect(h, st, wp);
        return TRUE;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
