// The tool tip ("tooltips_class32"): tools are windows or rectangles of windows; when the mouse
// rests over one, its text shows in a small pop-up until the mouse moves on or time runs out.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlImpl.h"
#include "platform/user/Cursor.h"
#include "platform/user/State.h"

namespace user::detail {

namespace {

// Keeps a list of tools and decides when the pop-up comes and goes. Mouse messages reach relay
// through TTM_RELAYEVENT, sent by the program or by subclassedToolProc. relay records the tool
// under the mouse as current and starts the first timer; when that fires, show fetches the text,
// sizes the window and starts the second timer, which ends in hide. current is an index into
// tools, so removing a tool must correct it, and hide has to run before it changes so that TTN_POP
// reaches the tool being left.
constexpr UINT_PTR kInitialTimer = 1;
constexpr UINT_PTR kAutoPopTimer = 2;

// text is the tip's own copy. info.lpszText keeps the caller's pointer, which after setText is
// only compared with the callback marker and not read as a string.
struct Tool {
    TOOLINFO info{};
    std::string text;
};

struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    int current = -1;  // the tool under the mouse
    bool shown = false;
    bool suppressed = false;  // a click hides the tip until the mouse leaves the tool
    UINT initial = 500;
    UINT autopop = 5000;
    // Zero or less means a single line without wrapping.
    int maxWidth = -1;
    // Painting uses this copy, so a tool with callback text is not asked again at each repaint.
    std::string shownText;
};

// The window and the identifier together are the key; flags and rectangle play no part.
bool sameTool(const TOOLINFO& a, const TOOLINFO& b) { return a.hwnd == b.hwnd && a.uId == b.uId; }

// Where rectangles overlap, the tool added first wins. A tool that is a whole window is matched by
// the handle in uId and ignores the point; a rectangle needs both its window and a point in that
// window's client coordinates.
int toolAt(TipState* st, HWND hwnd, POINT client)
{
    for (size_t i = 0; i < st->tools.size(); ++i) {
        const TOOLINFO& t = st->tools[i].info;
        if (t.uFlags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.uId) == hwnd)
                return static_cast<int>(i);
        } else if (t.hwnd == hwnd && PtInRect(&t.rect, client)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void hide(HWND h, TipState* st)
{
    // The timers stop even when nothing is shown, since the first one may still be running and
    // would bring the tip up later.
    KillTimer(h, kInitialTimer);
    KillTimer(h, kAutoPopTimer);
    if (!st->shown)
        return;
    // Cleared before anything is sent, so a handler of TTN_POP that asks to hide the tip again
    // finds nothing to do.
    st->shown = false;
    ShowWindow(h, SW_HIDE);
    if (st->current >= 0 && st->current < static_cast<int>(st->tools.size())) {
        const TOOLINFO& t = st->tools[static_cast<size_t>(st->current)].info;
        NMHDR hdr{h, t.uId, TTN_POP};
        SendMessage(t.hwnd, WM_NOTIFY, t.uId, reinterpret_cast<LPARAM>(&hdr));
    }
}

std::string textOf(HWND h, Tool& tool)
{
    if (tool.info.lpszText != LPSTR_TEXTCALLBACK)
        return tool.text;
    NMTTDISPINFO di{};
    di.hdr = {h, tool.info.uId, TTN_GETDISPINFO};
    di.uFlags = tool.info.uFlags;
    di.lParam = tool.info.lParam;
    SendMessage(tool.info.hwnd, WM_NOTIFY, tool.info.uId, reinterpret_cast<LPARAM>(&di));
    // The owner may answer with a pointer or by filling szText. A null pointer, the callback
    // marker or a resource number leaves szText as the answer. Either way the text is copied
    // before di goes out of scope.
    if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(di.lpszText))
        return di.lpszText;
    // The length is bounded by the array, so a text that fills it without a closing null is still
    // read correctly.
    return std::string(di.szText, strnlen(di.szText, sizeof di.szText));
}

void show(HWND h, TipState* st)
{
    if (st->current < 0 || st->current >= static_cast<int>(st->tools.size()))
        return;
    Tool& tool = st->tools[static_cast<size_t>(st->current)];
    std::string text = textOf(h, tool);
    // active is tested after the text is fetched, because the owner may switch the tip off while
    // it answers.
    if (text.empty() || !st->active)
        return;
    st->shownText = text;
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, fontOf(h));
    // Word wrapping needs a real width and lets the height grow; for a single line the measured
    // width replaces the 2000.
    RECT r{0, 0, st->maxWidth > 0 ? st->maxWidth : 2000, 0};
    UINT fmt = DT_CALCRECT | DT_NOPREFIX | (st->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, fmt);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    POINT p;
    GetCursorPos(&p);
    // The window is 8 wider and 4 taller than the text, which matches the inset of 4 and 2 on each
    // side in painting: a text of 60 by 13 gives a window of 68 by 17. It opens 20 pixels below
    // the cursor position and leaves the active window as it is.
    SetWindowPos(h, HWND_TOPMOST, p.x, p.y + 20, r.right + 8, r.bottom + 4, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(h, nullptr, TRUE);
    st->shown = true;
    NMHDR hdr{h, tool.info.uId, TTN_SHOW};
    SendMessage(tool.info.hwnd, WM_NOTIFY, tool.info.uId, reinterpret_cast<LPARAM>(&hdr));
    SetTimer(h, kAutoPopTimer, st->autopop, nullptr);
}

void relay(HWND h, TipState* st, const MSG* m)
{
    if (!m || !st->active)
        return;
    // The mouse left a tool window (for another window, perhaps no tool): the tip goes, and the
    // tool shows it again when the mouse comes back.
    if (m->message == WM_MOUSELEAVE) {
        hide(h, st);
        st->current = -1;
        st->suppressed = false;
        return;
    }
    if (m->message != WM_MOUSEMOVE && m->message != WM_LBUTTONDOWN && m->message != WM_RBUTTONDOWN &&
        m->message != WM_MBUTTONDOWN && m->message != WM_LBUTTONUP && m->message != WM_NCMOUSEMOVE)
        return;
    POINT p = pointOf(m->lParam);
    // A move over a window's frame counts as being on no tool; its coordinates are screen ones and
    // could not be compared with client rectangles.
    int tool = m->message == WM_NCMOUSEMOVE ? -1 : toolAt(st, m->hwnd, p);
    if (m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN || m->message == WM_MBUTTONDOWN) {
        // This also cancels a tip still waiting for its timer. current stays, so further moves on
        // the same tool start nothing.
        hide(h, st);
        st->suppressed = true;
        return;
    }
    // Only a change of tool has an effect. The delay thus runs from entering the tool, not from
    // the last move, and a tip whose time ran out stays away until the mouse has left.
    if (tool != st->current) {
        hide(h, st);
        st->current = tool;
        st->suppressed = false;
        if (tool >= 0)
            SetTimer(h, kInitialTimer, st->initial, nullptr);
    }
}

// Stands in front of a tool window's own procedure: it shows mouse messages to the tip first, then
// passes each message on unchanged.
LRESULT CALLBACK subclassedToolProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND tip = static_cast<HWND>(GetProp(w, "qvx.tip"));
    auto old = reinterpret_cast<WNDPROC>(GetProp(w, "qvx.tipold"));
    // The tip may be destroyed before the tool window, so the stored handle is tested before use.
    if (tip && IsWindow(tip) && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE)) {
        // Moves onto a window that is no tool reach no tip: the tool asks to hear when it is left.
        if (msg == WM_MOUSEMOVE) {
            // One request yields one WM_MOUSELEAVE and is then used up, so each move renews it.
            TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, w, 0};
            TrackMouseEvent(&leave);
        }
        // Time and screen point stay zero, since relay reads only the window, the message and
        // lParam.
        MSG m{w, msg, wp, lp, 0, {}};
        SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    // The old procedure was read at the top because its property goes away here; this last message
    // still has to reach it.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemoveProp(w, "qvx.tip");
        RemoveProp(w, "qvx.tipold");
    }
    return old ? CallWindowProc(old, w, msg, wp, lp) : DefWindowProc(w, msg, wp, lp);
}

void subclassTool(HWND tip, HWND w)
{
    // A second pass would store subclassedToolProc as the old procedure and make it call itself
    // without end. Several tools in one window therefore share one hook, tied to the first tip.
    if (!IsWindow(w) || GetProp(w, "qvx.tipold"))
        return;
    // Both properties are in place before the procedure is swapped, so the new one finds them from
    // its first message.
    SetProp(w, "qvx.tip", tip);
    SetProp(w, "qvx.tipold", reinterpret_cast<HANDLE>(GetWindowLongPtr(w, GWLP_WNDPROC)));
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassedToolProc));
}

// Tool texts are handed out in the caller's 80-byte buffer; a callback marker or resource number is no buffer.
void copyToolText(const Tool& t, LPSTR buf)
{
    if (buf && buf != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(buf))
        copyText(t.text, buf, 80);
}

// The pointer and index hold only until the tool list next changes.
Tool* findTool(TipState* st, const TOOLINFO* ti, int* index = nullptr)
{
    if (!ti)
        return nullptr;
    for (size_t i = 0; i < st->tools.size(); ++i)
        if (sameTool(st->tools[i].info, *ti)) {
            if (index)
                *index = static_cast<int>(i);
            return &st->tools[i];
        }
    return nullptr;
}

// The pointer is kept so that the callback marker can be recognised, and a real string is copied
// so that the caller may free it. A resource number leaves the text empty, and show displays no
// tip for an empty text.
void setText(Tool& tool, LPSTR text)
{
    tool.info.lpszText = text;
    tool.text = (text && text != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(text)) ? text : "";
}

}  // namespace

LRESULT ToolTipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(h, msg, wp, lp, fr))
        return fr;
    auto* st = controlState<TipState>(h);
    switch (msg) {
    case WM_NCDESTROY:
        freeControlState<TipState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_NCHITTEST:
        // Mouse messages pass through to the window beneath, so a tip lying over its tool does not
        // take the mouse away from it.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT r) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            HGDIOBJ old = SelectObject(dc, fontOf(h));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
            InflateRect(&r, -4, -2);
            DrawText(dc, st->shownText.c_str(), static_cast<int>(st->shownText.size()), &r,
                     DT_NOPREFIX | (st->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
            SelectObject(dc, old);
        });
    case WM_TIMER:
        if (wp == kInitialTimer) {
            // A window timer repeats until it is killed, and this one is meant to fire once per
            // entry.
            KillTimer(h, kInitialTimer);
            if (!st->suppressed)
                show(h, st);
        } else if (wp == kAutoPopTimer) {
            hide(h, st);
        }
        return 0;
    case TTM_ACTIVATE:
        st->active = wp != 0;
        if (!st->active)
            hide(h, st);
        return 0;
    case TTM_SETDELAYTIME: {
        // Only the low 16 bits count, and a negative value stands for 500.
        UINT ms = static_cast<UINT>(static_cast<SHORT>(LOWORD(lp)) < 0 ? 500 : LOWORD(lp));
        if (wp == TTDT_INITIAL || wp == TTDT_AUTOMATIC)
            st->initial = ms;
        if (wp == TTDT_AUTOPOP)
            st->autopop = ms;
        // One value sets both delays: 500 gives 500 and 5000, the same as the defaults.
        if (wp == TTDT_AUTOMATIC)
            st->autopop = ms * 10;
        return 0;
    }
    case TTM_ADDTOOL: {
        auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
        if (!ti || findTool(st, ti))
            return FALSE;
        Tool tool;
        tool.info = *ti;
        setText(tool, ti->lpszText);
        st->tools.push_back(tool);
        // Without this flag the program has to relay the mouse messages itself.
        if (ti->uFlags & TTF_SUBCLASS)
            subclassTool(h, (ti->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti->uId) : ti->hwnd);
        return TRUE;
    }
    case TTM_DELTOOL: {
        int index = -1;
        if (findTool(st, reinterpret_cast<const TOOLINFO*>(lp), &index)) {
            if (index == st->current) {
                // Hiding comes before the erase because it still looks the tool up by index to
                // notify its window.
                hide(h, st);
                st->current = -1;
            } else if (index < st->current) {
                // The tools behind the removed one move up: with current at 3, removing index 1
                // makes it 2.
                --st->current;
            }
            st->tools.erase(st->tools.begin() + index);
        }
        return 0;
    }
    case TTM_NEWTOOLRECT:
        if (Tool* t = findTool(st, reinterpret_cast<const TOOLINFO*>(lp)))
            t->info.rect = reinterpret_cast<const TOOLINFO*>(lp)->rect;
        return 0;
    case TTM_UPDATETIPTEXT:
        if (Tool* t = findTool(st, reinterpret_cast<const TOOLINFO*>(lp))) {
            setText(*t, reinterpret_cast<const TOOLINFO*>(lp)->lpszText);
            if (st->shown) {
                st->shownText = textOf(h, *t);
                InvalidateRect(h, nullptr, TRUE);
            }
        }
        return 0;
    case TTM_GETTOOLINFO:
        if (Tool* t = findTool(st, reinterpret_cast<TOOLINFO*>(lp))) {
            auto* out = reinterpret_cast<TOOLINFO*>(lp);
            // The caller's buffer pointer is saved because the next assignment overwrites the
            // whole structure.
            LPSTR buf = out->lpszText;
            *out = t->info;
            out->lpszText = buf;
            copyToolText(*t, buf);
            return TRUE;
        }
        return FALSE;
    case TTM_SETTOOLINFO:
        if (Tool* t = findTool(st, reinterpret_cast<const TOOLINFO*>(lp))) {
            t->info = *reinterpret_cast<const TOOLINFO*>(lp);
            setText(*t, t->info.lpszText);
        }
        return 0;
    case TTM_GETTEXT:
        if (Tool* t = findTool(st, reinterpret_cast<TOOLINFO*>(lp)))
            copyToolText(*t, reinterpret_cast<TOOLINFO*>(lp)->lpszText);
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(st->tools.size());
    case TTM_RELAYEVENT:
        relay(h, st, reinterpret_cast<const MSG*>(lp));
        return 0;
    case TTM_POP:
        hide(h, st);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int old = st->maxWidth;
        // Measuring happens in show, so a new width sizes the window only from the next time it
        // appears.
        st->maxWidth = static_cast<int>(lp);
        return old;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
