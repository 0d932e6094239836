// The edit control: single and multi-line text with selection, clipboard, undo, limits,
// read-only and password modes.

#include <algorithm>
#include <cstring>

#include "platform/user/Clipboard.h"
#include "platform/user/ControlImpl.h"
#include "platform/user/Cursor.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/State.h"

namespace user::detail {

namespace {

// State of one edit control. Selection and scroll positions are byte offsets into text, except
// topLine, which counts lines. selStart may lie after selEnd when the selection was made
// backwards, so code that needs an ordered range takes the minimum and maximum.
struct EditState {
    std::string text;
    int selStart = 0;  // anchor
    int selEnd = 0;    // caret
    // Counted in bytes, with "\r\n" as two. It bounds typed, pasted and replaced text; WM_SETTEXT
    // does not check it.
    int limit = 30000;
    bool modified = false;
    bool focus = false;
    // True from a button press that placed the caret until the release; mouse moves extend the
    // selection only in that time.
    bool tracking = false;
    char password = '*';
    int scrollX = 0;   // first visible character (single line)
    int topLine = 0;   // first visible line (multi-line)
    // One level of undo: the whole text as it was before the last replacement. EM_UNDO swaps it
    // with the current text.
    std::string undoText;
    int undoSel = 0;
    bool canUndo = false;
};

bool multiline(HWND h) { return styleOf(h) & ES_MULTILINE; }

// The text as drawn and measured. Masking puts one character for each byte, so offsets found in
// the masked string are valid in the real one. A multi-line control is not masked.
std::string shown(HWND h, const EditState* st)
{
    if ((styleOf(h) & ES_PASSWORD) && !multiline(h))
        return std::string(st->text.size(), st->password);
    return st->text;
}

// Line starts of the text (multi-line: at '\n' and at "\r\n").
std::vector<int> lineStarts(const std::string& t)
{
    // The 0 is there even for empty text, so there is at least one line. A '\n' at the end opens
    // an empty last line: "ab\r\n" gives {0, 4}.
    std::vector<int> starts{0};
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == '\n')
            starts.push_back(static_cast<int>(i + 1));
    return starts;
}

int lineOf(const std::string& t, int pos)
{
    auto s = lineStarts(t);
    return static_cast<int>(std::upper_bound(s.begin(), s.end(), pos) - s.begin()) - 1;
}

int lineLength(const std::string& t, int line)
{
    auto s = lineStarts(t);
    if (line < 0 || line >= static_cast<int>(s.size()))
        return 0;
    int end = line + 1 < static_cast<int>(s.size()) ? s[static_cast<size_t>(line) + 1] - 1 : static_cast<int>(t.size());
    if (end > s[static_cast<size_t>(line)] && t[static_cast<size_t>(end) - 1] == '\r')
        --end;
    return end - s[static_cast<size_t>(line)];
}

// At least 1, because line counts and mouse positions are divided by it.
int lineHeight(HWND h) { return std::max(1, fontHeight(h)); }

int visibleLines(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    // At least one line even in a very low control, so a page scroll still moves.
    return std::max(1, static_cast<int>((rc.bottom - 2) / lineHeight(h)));
}

// A multi-line edit with a vertical bar shows where its visible lines are.
void updateScroll(HWND h, EditState* st)
{
    if (!multiline(h) || !(GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL))
        return;
    int lines = static_cast<int>(lineStarts(st->text).size());
    // The range is 0 to lines - 1 with the visible lines as page, so the thumb stops at lines -
    // page, the same limit scrollTo uses. SIF_DISABLENOSCROLL greys the bar instead of hiding it
    // when everything fits.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, std::max(0, lines - 1),
                  static_cast<UINT>(visibleLines(h)), st->topLine, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void scrollTo(HWND h, EditState* st, int top)
{
    int lines = static_cast<int>(lineStarts(st->text).size());
    // With 10 lines and 4 visible, top stays within 0 to 6. When all lines fit, the upper bound is
    // 0.
    top = std::clamp(top, 0, std::max(0, lines - visibleLines(h)));
    if (top == st->topLine)
        return;
    st->topLine = top;
    InvalidateRect(h, nullptr, TRUE);
    updateScroll(h, st);
}

// Call it after the text has been altered: the parent is told last, so a handler that reads the
// control sees the new text and the modified flag.
void changed(HWND h, EditState* st)
{
    st->modified = true;
    InvalidateRect(h, nullptr, TRUE);
    updateScroll(h, st);
    notifyParent(h, EN_UPDATE);
    notifyParent(h, EN_CHANGE);
}

// Must run before the text is touched; it overwrites the earlier undo copy.
void rememberUndo(EditState* st)
{
    st->undoText = st->text;
    st->undoSel = st->selEnd;
    st->canUndo = true;
}

// Replaces the selection; answers false when the limit refused all of it.
bool replaceSelection(HWND h, EditState* st, std::string ins, bool notify)
{
    DWORD style = styleOf(h);
    if (!multiline(h)) {
        // A one-line control takes only what precedes the first line break: "ab\r\ncd" inserts
        // "ab".
        auto nl = ins.find_first_of("\r\n");
        if (nl != std::string::npos)
            ins.resize(nl);
    }
    // toupper and tolower need a value in the unsigned char range; a negative char would be
    // undefined behaviour.
    if (style & ES_UPPERCASE)
        std::transform(ins.begin(), ins.end(), ins.begin(), [](unsigned char c) { return static_cast<char>(toupper(c)); });
    if (style & ES_LOWERCASE)
        std::transform(ins.begin(), ins.end(), ins.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    int a = std::min(st->selStart, st->selEnd), b = std::max(st->selStart, st->selEnd);
    // The selected bytes go away, so they count as free: limit 10, 8 bytes of text and 3 selected
    // leave 10 - (8 - 3) = 5. The result is negative if the text already exceeds the limit, hence
    // the max below.
    int room = st->limit - (static_cast<int>(st->text.size()) - (b - a));
    bool truncated = false;
    if (static_cast<int>(ins.size()) > room) {
        ins.resize(static_cast<size_t>(std::max(0, room)));
        truncated = true;
    }
    // Nothing to insert and nothing to delete: text and undo copy stay as they are. With a
    // selection the code goes on, and the selection is deleted even if none of the insertion fits.
    if (truncated && ins.empty() && a == b) {
        notifyParent(h, EN_MAXTEXT);
        return false;
    }
    rememberUndo(st);
    st->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), ins);
    st->selStart = st->selEnd = a + static_cast<int>(ins.size());
    if (notify)
        changed(h, st);
    else
        InvalidateRect(h, nullptr, TRUE);
    if (truncated)
        notifyParent(h, EN_MAXTEXT);
    return true;
}

void copySelection(HWND h, EditState* st)
{
    // The text of a password field is not put on the clipboard.
    if ((styleOf(h) & ES_PASSWORD))
        return;
    int a = std::min(st->selStart, st->selEnd), b = std::max(st->selStart, st->selEnd);
    if (a == b)
        return;
    // The block is made first: a copy that cannot be made leaves the clipboard as it was.
    std::string s = st->text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
    if (!mem)
        return;
    // The terminating null is copied as well, since CF_TEXT data ends at the first null.
    std::memcpy(GlobalLock(mem), s.c_str(), s.size() + 1);
    GlobalUnlock(mem);
    if (!OpenClipboard(h)) {
        // The block belongs to this function until it is handed to SetClipboardData, so it is
        // freed here.
        GlobalFree(mem);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
}

void paste(HWND h, EditState* st)
{
    if ((styleOf(h) & ES_READONLY) || !OpenClipboard(h))
        return;
    HANDLE data = GetClipboardData(CF_TEXT);
    std::string s;
    if (data) {
        // An empty block, or a handle that is no block at all, pastes nothing.
        if (auto* p = static_cast<const char*>(GlobalLock(data)))
            s.assign(p, strnlen(p, GlobalSize(data)));
        GlobalUnlock(data);
    }
    // Closed before the text changes, because the notifications sent by replaceSelection may run
    // code that needs the clipboard. The text is already copied into s.
    CloseClipboard();
    if (styleOf(h) & ES_NUMBER) {
        // One character that is not a digit refuses the whole paste: "12a" inserts nothing.
        if (s.find_first_not_of("0123456789") != std::string::npos) {
            MessageBeep(0);
            return;
        }
    }
    if (!s.empty())
        replaceSelection(h, st, s, true);
}

int posFromPoint(HWND h, EditState* st, POINT p)
{
    std::string t = shown(h, st);
    RECT rc;
    GetClientRect(h, &rc);
    int line = 0, start = 0, len = static_cast<int>(t.size());
    if (multiline(h)) {
        // Mirrors paint(), which draws the first visible line at y = 1 and text at x = 2. A point
        // above or below the text, as during a captured drag, is held to the existing lines.
        line = std::max(0, st->topLine + (p.y - 1) / lineHeight(h));
        auto starts = lineStarts(t);
        line = std::min<int>(line, static_cast<int>(starts.size()) - 1);
        start = starts[static_cast<size_t>(line)];
        len = lineLength(t, line);
    } else {
        start = st->scrollX;
        len -= st->scrollX;
    }
    int x = p.x - 2;
    int best = 0;
    for (int i = 1; i <= len; ++i) {
        int w = textWidth(h, t.substr(static_cast<size_t>(start), static_cast<size_t>(i)));
        int prev = textWidth(h, t.substr(static_cast<size_t>(start), static_cast<size_t>(i - 1)));
        // Passing the middle of a character puts the caret behind it. With characters 8 wide and x
        // = 11, the middles are 4 and 12, so best is 1.
        if (x >= (w + prev) / 2)
            best = i;
    }
    return start + best;
}

void ensureCaretVisible(HWND h, EditState* st)
{
    RECT rc;
    GetClientRect(h, &rc);
    if (multiline(h)) {
        int lines = visibleLines(h);
        int line = lineOf(st->text, st->selEnd);
        if (line < st->topLine)
            st->topLine = line;
        else if (line >= st->topLine + lines)
            st->topLine = line - lines + 1;
        updateScroll(h, st);
        return;
    }
    std::string t = shown(h, st);
    if (st->selEnd < st->scrollX)
        st->scrollX = st->selEnd;
    // Drops characters from the left one at a time until the text up to the caret fits. The 4
    // leaves room for the 2 pixels at which drawing starts and 2 more at the right.
    while (st->scrollX < st->selEnd &&
           textWidth(h, t.substr(static_cast<size_t>(st->scrollX), static_cast<size_t>(st->selEnd - st->scrollX))) > rc.right - 4)
        ++st->scrollX;
}

void paint(HWND h, HDC dc, RECT rc, EditState* st)
{
    // A read-only or disabled control asks for the colours of a static instead of those of an
    // edit.
    bool ro = (styleOf(h) & ES_READONLY) || !IsWindowEnabled(h);
    HBRUSH bg = controlColours(h, dc, ro ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    FillRect(dc, &rc, bg);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(h));
    std::string t = shown(h, st);
    int lh = lineHeight(h);
    int a = std::min(st->selStart, st->selEnd), b = std::max(st->selStart, st->selEnd);
    // Without ES_NOHIDESEL the selection is drawn only while the control has the focus; the state
    // keeps it either way.
    bool showSel = st->focus || (styleOf(h) & ES_NOHIDESEL);
    auto starts = lineStarts(t);
    int firstLine = multiline(h) ? st->topLine : 0;
    int lastLine = multiline(h) ? static_cast<int>(starts.size()) - 1 : 0;
    if (!IsWindowEnabled(h))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    for (int line = firstLine; line <= lastLine; ++line) {
        int y = 1 + (line - firstLine) * lh;
        if (y > rc.bottom)
            break;
        int ls = multiline(h) ? starts[static_cast<size_t>(line)] : st->scrollX;
        int len = multiline(h) ? lineLength(t, line) : static_cast<int>(t.size()) - st->scrollX;
        std::string s = t.substr(static_cast<size_t>(ls), static_cast<size_t>(std::max(0, len)));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 2, y, s.c_str(), static_cast<int>(s.size()));
        // The part of the selection on this line, in offsets of the whole text. A selection from 3
        // to 9 on a line that starts at 5 with length 10 gives 5 to 9; when sa is not below sb,
        // the line has none.
        int sa = std::max(a, ls), sb = std::min(b, ls + len);
        if (showSel && sa < sb) {
            int x0 = 2 + textWidth(h, t.substr(static_cast<size_t>(ls), static_cast<size_t>(sa - ls)));
            int x1 = 2 + textWidth(h, t.substr(static_cast<size_t>(ls), static_cast<size_t>(sb - ls)));
            RECT sel{x0, y, x1, y + lh};
            // The bar covers the text drawn above, so the selected part is drawn again on top of
            // it in the highlight colour.
            FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            std::string part = t.substr(static_cast<size_t>(sa), static_cast<size_t>(sb - sa));
            TextOut(dc, x0, y, part.c_str(), static_cast<int>(part.size()));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        }
        // The caret is a bar one pixel wide, drawn only when nothing is selected. The end of the
        // line counts as part of it, so a caret after the last character still shows.
        if (st->focus && a == b && st->selEnd >= ls && st->selEnd <= ls + len) {
            int x = 2 + textWidth(h, t.substr(static_cast<size_t>(ls), static_cast<size_t>(st->selEnd - ls)));
            RECT caret{x, y, x + 1, y + lh};
            FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }
    SelectObject(dc, oldFont);
}

// pos may be out of range, since the arrow keys pass pos - 1 at the start and pos + 1 at the end;
// it is clamped here. Without extend the anchor follows the caret and the selection collapses.
void moveCaret(HWND h, EditState* st, int pos, bool extend)
{
    pos = std::clamp(pos, 0, static_cast<int>(st->text.size()));
    st->selEnd = pos;
    if (!extend)
        st->selStart = pos;
    ensureCaretVisible(h, st);
    InvalidateRect(h, nullptr, TRUE);
}

void keyDown(HWND h, EditState* st, int vk)
{
    // The high bit of GetKeyState means the key is down; the low bit is only the toggle state.
    bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    int n = static_cast<int>(st->text.size());
    int pos = st->selEnd;
    switch (vk) {
    case VK_LEFT:
        // An unshifted arrow with a selection goes to its edge instead of moving by one character:
        // with 2 to 6 selected, Left lands on 2 and Right on 6.
        if (!shift && st->selStart != st->selEnd)
            moveCaret(h, st, std::min(st->selStart, st->selEnd), false);
        else
            moveCaret(h, st, pos - 1, shift);
        break;
    case VK_RIGHT:
        if (!shift && st->selStart != st->selEnd)
            moveCaret(h, st, std::max(st->selStart, st->selEnd), false);
        else
            moveCaret(h, st, pos + 1, shift);
        break;
    case VK_HOME:
        if (multiline(h) && !ctrl)
            moveCaret(h, st, lineStarts(st->text)[static_cast<size_t>(lineOf(st->text, pos))], shift);
        else
            moveCaret(h, st, 0, shift);
        break;
    case VK_END:
        if (multiline(h) && !ctrl) {
            int line = lineOf(st->text, pos);
            moveCaret(h, st, lineStarts(st->text)[static_cast<size_t>(line)] + lineLength(st->text, line), shift);
        } else {
            moveCaret(h, st, n, shift);
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (multiline(h)) {
            int line = lineOf(st->text, pos);
            // The column is counted in characters, not pixels, and limited to the target line:
            // column 8 going to a line of length 3 lands on column 3. Up on the first line and
            // Down on the last do nothing.
            int col = pos - lineStarts(st->text)[static_cast<size_t>(line)];
            int target = line + (vk == VK_UP ? -1 : 1);
            auto starts = lineStarts(st->text);
            if (target >= 0 && target < static_cast<int>(starts.size()))
                moveCaret(h, st, starts[static_cast<size_t>(target)] + std::min(col, lineLength(st->text, target)), shift);
        }
        break;
    case VK_DELETE:
        if (styleOf(h) & ES_READONLY)
            break;
        if (shift) {
            copySelection(h, st);
        }
        if (st->selStart == st->selEnd) {
            if (pos >= n)
                break;
            // Delete works by selecting what follows the caret and replacing it with nothing.
            // Before "\r\n" it takes two bytes so that the pair is not split: a caret at 5 gives
            // selEnd 7.
            st->selEnd = pos + ((pos + 1 < n && st->text[static_cast<size_t>(pos)] == '\r') ? 2 : 1);
        }
        replaceSelection(h, st, "", true);
        break;
    case VK_INSERT:
        if (ctrl)
            copySelection(h, st);
        else if (shift)
            paste(h, st);
        break;
    default:
        break;
    }
}

void character(HWND h, EditState* st, unsigned char c)
{
    DWORD style = styleOf(h);
    // Ctrl with a letter arrives as a control code, from A = 1 to Z = 26. These come before the
    // read-only test below because selecting and copying are allowed there; paste() checks the
    // style itself.
    switch (c) {
    case 1:
        // Ctrl+A takes the whole text, so what is typed next replaces it.
        st->selStart = 0;
        st->selEnd = static_cast<int>(st->text.size());
        InvalidateRect(h, nullptr, TRUE);
        return;
    case 3: copySelection(h, st); return;
    case 22: paste(h, st); return;
    case 24:
        if (!(style & ES_READONLY)) {
            copySelection(h, st);
            replaceSelection(h, st, "", true);
        }
        return;
    case 26:
        // Sent as a message because the undo itself is done in EditProc.
        SendMessage(h, EM_UNDO, 0, 0);
        return;
    default: break;
    }
    if (style & ES_READONLY) {
        MessageBeep(0);
        return;
    }
    if (c == '\b') {
        if (st->selStart == st->selEnd) {
            if (st->selEnd == 0)
                return;
            st->selStart = st->selEnd - 1;
            // With the caret at 4 in "ab\r\n", selStart goes to 3, finds '\n' after '\r' and steps
            // to 2, so one Backspace removes the whole line break.
            if (st->selStart > 0 && st->text[static_cast<size_t>(st->selStart)] == '\n' &&
                st->text[static_cast<size_t>(st->selStart) - 1] == '\r')
                --st->selStart;
        }
        replaceSelection(h, st, "", true);
        ensureCaretVisible(h, st);
        return;
    }
    // Enter is stored as "\r\n" whichever of the two codes arrives. A one-line control ignores it
    // without a beep.
    if (c == '\r' || c == '\n') {
        if (multiline(h))
            replaceSelection(h, st, "\r\n", true);
        return;
    }
    if (c == '\t') {
        if (multiline(h))
            replaceSelection(h, st, "\t", true);
        return;
    }
    // Control codes not handled above are dropped and do not become text.
    if (c < 32)
        return;
    if ((style & ES_NUMBER) && (c < '0' || c > '9')) {
        MessageBeep(0);
        return;
    }
    replaceSelection(h, st, std::string(1, static_cast<char>(c)), true);
    ensureCaretVisible(h, st);
}

}  // namespace

LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    // Messages the font helper handles end here, with its result in fr, before the control's state
    // is fetched.
    if (handleFont(h, msg, wp, lp, fr))
        return fr;
    auto* st = controlState<EditState>(h);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        // The name may be a resource number instead of a pointer, which must not be read as a
        // string.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            st->text = cs->lpszName;
        if (cs && (cs->style & ES_MULTILINE) == 0)
            st->limit = 30000;
        return DefWindowProc(h, msg, wp, lp);
    }
    case WM_NCDESTROY:
        // The state is freed by this call, so nothing after it may use st.
        freeControlState<EditState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (multiline(h))
            code |= DLGC_WANTALLKEYS;
        auto* m = reinterpret_cast<MSG*>(lp);
        // The dialog manager asks about one key message through lp. Enter is left to the dialog
        // unless ES_WANTRETURN is set; Escape and Tab are left to it by the next test even when
        // ES_WANTRETURN is set.
        if (m && m->message == WM_KEYDOWN && multiline(h) && !(styleOf(h) & ES_WANTRETURN) && m->wParam == VK_RETURN)
            code &= ~DLGC_WANTALLKEYS;
        if (m && m->message == WM_KEYDOWN && (m->wParam == VK_ESCAPE || m->wParam == VK_TAB))
            code &= ~DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETTEXT: {
        std::string t = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        if (!multiline(h)) {
            auto nl = t.find_first_of("\r\n");
            if (nl != std::string::npos)
                t.resize(nl);
        }
        st->text = t;
        // Old offsets and the undo copy have no meaning for the new text, so they are reset
        // together with it.
        st->selStart = st->selEnd = 0;
        st->scrollX = st->topLine = 0;
        st->modified = false;
        st->canUndo = false;
        // The default procedure gets the stored text, already cut at the first line break in a
        // one-line control, not the caller's string.
        DefWindowProc(h, msg, wp, reinterpret_cast<LPARAM>(st->text.c_str()));
        InvalidateRect(h, nullptr, TRUE);
        // changed() is not used here because it would set modified, which has to be false after
        // the text was set from outside.
        updateScroll(h, st);
        // Programs that set the text hear about it as users do.
        notifyParent(h, EN_UPDATE);
        notifyParent(h, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT: {
        return copyText(st->text, reinterpret_cast<LPSTR>(lp), static_cast<int>(wp));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(st->text.size());
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT rc) { paint(h, dc, rc, st); });
    case WM_ERASEBKGND:
        // paint() fills the background itself, so erasing beforehand would only add flicker.
        return 1;
    case WM_SETFOCUS:
        st->focus = true;
        InvalidateRect(h, nullptr, TRUE);
        notifyParent(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focus = false;
        InvalidateRect(h, nullptr, TRUE);
        notifyParent(h, EN_KILLFOCUS);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT) {
            SetCursor(LoadCursor(nullptr, IDC_IBEAM));
            return TRUE;
        }
        return DefWindowProc(h, msg, wp, lp);
    case WM_LBUTTONDOWN: {
        // SetFocus delivers WM_SETFOCUS before it returns, and that sets st->focus. The earlier
        // value is saved first to tell a click that brings the focus from a later one.
        const bool entering = !st->focus;
        SetFocus(h);
        // A click that brings the focus into a one-line field selects its text, so that typing
        // replaces the value; a further click places the caret.
        if (entering && st->focus && !multiline(h) && !(wp & MK_SHIFT)) {
            st->selStart = 0;
            // extend is true, so the anchor stays at 0 and the whole text is selected. Tracking
            // does not begin, so moving the mouse with the button still down leaves the selection
            // alone.
            moveCaret(h, st, static_cast<int>(st->text.size()), true);
            return 0;
        }
        POINT p = pointOf(lp);
        moveCaret(h, st, posFromPoint(h, st, p), (wp & MK_SHIFT) != 0);
        st->tracking = true;
        // Capture keeps the moves and the release coming when the pointer leaves the control.
        SetCapture(h);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st->tracking) {
            POINT p = pointOf(lp);
            moveCaret(h, st, posFromPoint(h, st, p), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (st->tracking) {
            st->tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        // A double click selects the word.
        int p = st->selEnd, a = p, b = p;
        auto word = [&](int i) { return isalnum(static_cast<unsigned char>(st->text[static_cast<size_t>(i)])) != 0; };
        // Grows from the caret over letters and digits both ways: in "foo bar" with the caret at
        // 5, a becomes 4 and b becomes 7. With no such character on either side, the selection is
        // empty.
        while (a > 0 && word(a - 1))
            --a;
        while (b < static_cast<int>(st->text.size()) && word(b))
            ++b;
        st->selStart = a;
        st->selEnd = b;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case WM_KEYDOWN:
        keyDown(h, st, static_cast<int>(wp));
        return 0;
    case WM_CHAR:
        character(h, st, static_cast<unsigned char>(wp));
        return 0;
    case EM_GETSEL: {
        int a = std::min(st->selStart, st->selEnd), b = std::max(st->selStart, st->selEnd);
        if (wp)
            *reinterpret_cast<DWORD*>(wp) = static_cast<DWORD>(a);
        if (lp)
            *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(b);
        // The return value holds only 16 bits for each end; callers with longer text need the two
        // pointers.
        return MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
    }
    case EM_SETSEL: {
        int n = static_cast<int>(st->text.size());
        // Going through LONG makes -1 come out negative whether it was passed as 32 or 64 bits.
        int a = static_cast<int>(static_cast<LONG>(wp)), b = static_cast<int>(static_cast<LONG>(lp));
        // A negative start drops the selection at the caret. A negative or too large end means the
        // end of the text, so 0 and -1 select everything.
        if (a < 0) {
            st->selStart = st->selEnd = std::clamp(st->selEnd, 0, n);
        } else {
            if (b < 0 || b > n)
                b = n;
            st->selStart = std::clamp(a, 0, n);
            st->selEnd = std::clamp(b, 0, n);
        }
        ensureCaretVisible(h, st);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case EM_REPLACESEL:
        replaceSelection(h, st, lp ? reinterpret_cast<LPCSTR>(lp) : "", true);
        // wp says whether the replacement can be undone. replaceSelection has already stored a
        // copy by now, so undo is switched off afterwards.
        if (!wp)
            st->canUndo = false;
        return 0;
    case EM_LIMITTEXT:
        // Zero lifts the limit to 0x7FFFFFFE, and larger requests are capped to it so that the
        // value fits an int. Text already present is not shortened.
        st->limit = wp ? static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return st->limit;
    case EM_GETMODIFY:
        return st->modified;
    case EM_SETMODIFY:
        st->modified = wp != 0;
        return 0;
    case EM_SETREADONLY: {
        DWORD s = styleOf(h);
        // Read-only is kept in the window style alone; the input paths look it up when they run.
        SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(wp ? (s | ES_READONLY) : (s & ~ES_READONLY)));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        DWORD s = styleOf(h);
        st->password = static_cast<char>(wp);
        // A zero character turns masking off by clearing the style.
        SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(wp ? (s | ES_PASSWORD) : (s & ~ES_PASSWORD)));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return (styleOf(h) & ES_PASSWORD) ? static_cast<unsigned char>(st->password) : 0;
    case EM_CANUNDO:
        return st->canUndo;
    case EM_UNDO:
    case WM_UNDO:
        if (!st->canUndo)
            return FALSE;
        // A swap rather than a copy: canUndo stays true, so a second undo brings the undone change
        // back. The whole text ends up selected, with the caret at its end.
        std::swap(st->text, st->undoText);
        st->selStart = 0;
        st->selEnd = static_cast<int>(st->text.size());
        changed(h, st);
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        st->canUndo = false;
        return 0;
    case EM_GETLINECOUNT:
        return multiline(h) ? static_cast<LRESULT>(lineStarts(st->text).size()) : 1;
    case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<LONG>(wp));
        // A negative number asks for the line of the caret; a line past the last one answers -1.
        if (line < 0)
            line = lineOf(st->text, st->selEnd);
        auto s = lineStarts(st->text);
        return line < static_cast<int>(s.size()) ? s[static_cast<size_t>(line)] : -1;
    }
    case EM_LINEFROMCHAR: {
        int pos = static_cast<int>(static_cast<LONG>(wp));
        return lineOf(st->text, pos < 0 ? st->selEnd : std::min(pos, static_cast<int>(st->text.size())));
    }
    case EM_LINELENGTH: {
        // wp is a character position, not a line number; the line containing it is looked up
        // first.
        int pos = static_cast<int>(static_cast<LONG>(wp));
        return lineLength(st->text, lineOf(st->text, pos < 0 ? st->selEnd : std::min(pos, static_cast<int>(st->text.size()))));
    }
    case EM_GETLINE: {
        int line = static_cast<int>(wp);
        auto* buf = reinterpret_cast<char*>(lp);
        auto s = lineStarts(st->text);
        if (!buf || line < 0 || line >= static_cast<int>(s.size()))
            return 0;
        // The caller puts the buffer's size into its first WORD. It must be read before the copy
        // overwrites it. No terminating null is added, so the caller goes by the returned count.
        int max = *reinterpret_cast<WORD*>(buf);
        int n = std::min(max, lineLength(st->text, line));
        std::memcpy(buf, st->text.data() + s[static_cast<size_t>(line)], static_cast<size_t>(n));
        return n;
    }
    case EM_GETFIRSTVISIBLELINE:
        // A one-line control answers with its first visible character instead of a line.
        return multiline(h) ? st->topLine : st->scrollX;
    case EM_SCROLLCARET:
        ensureCaretVisible(h, st);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case WM_COPY:
        copySelection(h, st);
        return 0;
    case WM_CUT:
        if (!(styleOf(h) & ES_READONLY)) {
            copySelection(h, st);
            replaceSelection(h, st, "", true);
        }
        return 0;
    case WM_PASTE:
        paste(h, st);
        return 0;
    case WM_CLEAR:
        if (!(styleOf(h) & ES_READONLY))
            replaceSelection(h, st, "", true);
        return 0;
    case WM_ENABLE:
        // paint() chooses its colours by the enabled state, so a change needs a repaint.
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_VSCROLL:
        if (multiline(h)) {
            int page = visibleLines(h);
            switch (LOWORD(wp)) {
            case SB_LINEUP: scrollTo(h, st, st->topLine - 1); break;
            case SB_LINEDOWN: scrollTo(h, st, st->topLine + 1); break;
            case SB_PAGEUP: scrollTo(h, st, st->topLine - page); break;
            case SB_PAGEDOWN: scrollTo(h, st, st->topLine + page); break;
            case SB_THUMBTRACK:
            // The thumb position arrives in the high 16 bits and is read as signed.
            case SB_THUMBPOSITION: scrollTo(h, st, static_cast<SHORT>(HIWORD(wp))); break;
            case SB_TOP: scrollTo(h, st, 0); break;
            // Far past any real line; scrollTo brings it back to the last full page.
            case SB_BOTTOM: scrollTo(h, st, 0x7FFFFFFF); break;
            default: break;
            }
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (multiline(h)) {
            // A positive delta, the wheel turned away from the user, scrolls up: one notch of 120
            // moves 3 lines and 240 moves 6.
            scrollTo(h, st, st->topLine - static_cast<SHORT>(HIWORD(wp)) / WHEEL_DELTA * 3);
            return 0;
        }
        return DefWindowProc(h, msg, wp, lp);
    case WM_SIZE:
        // The bar's page size comes from the height of the control, so it is set again.
        updateScroll(h, st);
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
