// The list view ("SysListView32"): items with sub-items in four views, a header in the report view,
// check boxes and state images, selection and focus with LVN_ITEMCHANGING/LVN_ITEMCHANGED, label
// editing, sorting, keyboard and scrolling.

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/user/ItemText.h"
#include "platform/user/LabelEdit.h"
#include "platform/user/ListViewImpl.h"

namespace user::detail {

namespace {

// Size of the stack buffers offered to the parent for callback text and label edits. It is also
// passed as cchTextMax, so the parent knows how much it may write.
constexpr int kTextBuffer = 1024;
constexpr UINT LVKF_ALT = 0x0001;
constexpr UINT LVKF_CONTROL = 0x0002;
constexpr UINT LVKF_SHIFT = 0x0004;

// Handlers of a notification may delete rows while SendMessage is still running, so callers repeat
// this check after a notification and not just on entry.
bool validItem(const ListState* st, int i) { return i >= 0 && i < static_cast<int>(st->rows.size()); }

// The returned pointer goes into the row's own vector and is good only until that vector or
// st->rows changes. With create set, a row of one cell asked for sub 3 in a five-column list gets
// room for 5 cells and a size of 4. Without it, a cell not yet stored gives null.
ListCell* cellOf(ListState* st, int row, int sub, bool create)
{
    auto& cells = st->rows[static_cast<size_t>(row)].cells;
    // The upper bound limits how far a single text message can grow a row; applyColumn clamps a
    // column's sub-item to the same range.
    if (sub < 0 || sub > 0xFFFF)
        return nullptr;
    if (static_cast<size_t>(sub) >= cells.size()) {
        if (!create)
            return nullptr;
        // A row's cells are set column by column: room for all of them at the first, not one more each time.
        cells.reserve(std::max(static_cast<size_t>(sub) + 1, st->columns.size()));
        cells.resize(static_cast<size_t>(sub) + 1);
    }
    return &cells[static_cast<size_t>(sub)];
}

// An index outside the list is allowed: callers pass -1 for notifications about the whole list,
// and lParam then stays 0.
NMLISTVIEW listRecord(const ListState* st, int i)
{
    NMLISTVIEW nm{};
    nm.iItem = i;
    if (validItem(st, i))
        nm.lParam = st->rows[static_cast<size_t>(i)].param;
    return nm;
}

// Changes item i's state bits under mask, asking the parent first; false when it refused.
bool setState(HWND h, ListState* st, int i, UINT state, UINT mask)
{
    // This reference is used only before the first notification. The parent's handler may insert
    // or delete rows and so move them, which is why the code below indexes st->rows again.
    ListRow& row = st->rows[static_cast<size_t>(i)];
    UINT old = row.state;
    // Bits outside mask survive. With old 3 (selected and focused), state 0 and mask
    // LVIS_SELECTED, the result is 1: still focused, no longer selected. An unchanged result
    // counts as success and sends nothing.
    UINT now = (old & ~mask) | (state & mask);
    if (now == old)
        return true;
    NMLISTVIEW nm = listRecord(st, i);
    nm.uOldState = old;
    nm.uNewState = now;
    nm.uChanged = LVIF_STATE;
    if (listNotify(h, LVN_ITEMCHANGING, &nm.hdr))
        return false;
    // The LVN_ITEMCHANGING handler may have deleted the item, so the index is tested again before
    // anything is written.
    if (!validItem(st, i))
        return false;
    // One item holds the focus at a time. st->focus moves to i before the old holder loses its
    // bit: with focus going from 2 to 5, the nested call for row 2 finds st->focus at 5 and does
    // not reset it to -1.
    if ((now & LVIS_FOCUSED) && st->focus != i) {
        int was = st->focus;
        st->focus = i;
        if (validItem(st, was))
            setState(h, st, was, 0, LVIS_FOCUSED);
    } else if (!(now & LVIS_FOCUSED) && st->focus == i) {
        st->focus = -1;
    }
    st->rows[static_cast<size_t>(i)].state = now;
    invalidateItem(h, st, i);
    // The record is filled afresh, because the parent was free to alter the first one or the
    // item's data while answering.
    nm = listRecord(st, i);
    nm.uOldState = old;
    nm.uNewState = now;
    nm.uChanged = LVIF_STATE;
    listNotify(h, LVN_ITEMCHANGED, &nm.hdr);
    return true;
}

// Each row asks and reports separately through setState, so a refusal for one row does not stop
// the rest. The size is read on each pass because a handler may remove rows.
void setStateAll(HWND h, ListState* st, UINT state, UINT mask)
{
    for (int i = 0; i < static_cast<int>(st->rows.size()); ++i)
        setState(h, st, i, state, mask);
}

// Passing -1 as keep clears the selection of the whole list, since no row has that index.
void deselectAllBut(HWND h, ListState* st, int keep)
{
    for (int i = 0; i < static_cast<int>(st->rows.size()); ++i)
        if (i != keep && (st->rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
            setState(h, st, i, 0, LVIS_SELECTED);
}

void ensureVisible(HWND h, ListState* st, int i)
{
    if (!validItem(st, i))
        return;
    const DWORD view = listView(h);
    int across = perLine(h, st);
    int page = std::max(1, pageCount(h, st) / across);
    int& pos = view == LVS_LIST ? st->left : st->top;
    int line = i / across;
    int was = pos;
    if (line < pos)
        pos = line;
    else if (line >= pos + page)
        pos = line - page + 1;
    // No clamping is needed here: the line of a valid item lies inside the list, so the new
    // position does too.
    if (pos != was) {
        InvalidateRect(h, nullptr, TRUE);
        updateScroll(h, st);
    }
}

// Takes positions beyond either end and clamps them, so callers can add steps without checking.
// The unit of left depends on the view: columns of items in the list view, pixels in the report
// view, and fixed at 0 in the icon views.
void scrollTo(HWND h, ListState* st, int top, int left)
{
    int n = static_cast<int>(st->rows.size());
    int across = perLine(h, st);
    // Rounds up so that a partly filled last line counts: 10 items at 4 across give (10 + 3) / 4 =
    // 3 lines.
    int lines = (n + across - 1) / across;
    const DWORD view = listView(h);
    RECT area = listArea(h, st);
    if (view == LVS_LIST) {
        int visible = std::max(1, pageCount(h, st) / across);
        top = 0;
        left = std::clamp(left, 0, std::max(0, lines - visible));
    } else {
        int visible = std::max(1, pageCount(h, st) / across);
        // The last page stays full: 7 lines with 3 visible allow positions 0 to 4. A list shorter
        // than a page allows only 0.
        top = std::clamp(top, 0, std::max(0, lines - visible));
        left = view == LVS_REPORT ? std::clamp(left, 0, std::max(0, totalColumnWidth(st) - static_cast<int>(area.right - area.left))) : 0;
    }
    // Nothing is redrawn or recalculated when the position stands. A caller that changed the
    // number of rows or the window size must therefore call updateScroll and invalidate itself.
    if (top == st->top && left == st->left)
        return;
    // The edit window was placed over the label at the old position, so it is closed, with its
    // text accepted, before the items move away from under it.
    if (st->edit)
        endLabelEdit(st->edit, true);
    st->top = top;
    st->left = left;
    layoutHeader(h, st);
    InvalidateRect(h, nullptr, TRUE);
    updateScroll(h, st);
}

// Focus moves to i: alone selected, or the selection grows from the mark (Shift), or only the focus moves (Ctrl).
void moveFocus(HWND h, ListState* st, int i, bool shift, bool ctrl)
{
    if (!validItem(st, i))
        return;
    // With LVS_SINGLESEL both modifier keys are ignored and the last branch selects the one item.
    bool single = listStyle(h) & LVS_SINGLESEL;
    // Ctrl is tested before Shift, so with both held only the focus moves.
    if (ctrl && !single) {
        setState(h, st, i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (shift && !single && validItem(st, st->mark)) {
        // The mark is the fixed end of the range and does not move here. With the mark at 3, Shift
        // to 6 selects 3 to 6, and Shift to 1 afterwards selects 1 to 3 and clears 4 to 6.
        int a = std::min(st->mark, i), b = std::max(st->mark, i);
        for (int k = 0; k < static_cast<int>(st->rows.size()); ++k)
            if (k < a || k > b)
                setState(h, st, k, 0, LVIS_SELECTED);
        for (int k = a; k <= b; ++k)
            setState(h, st, k, LVIS_SELECTED, LVIS_SELECTED);
        setState(h, st, i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        deselectAllBut(h, st, i);
        setState(h, st, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Only this plain move sets the mark, so it becomes the start of the next Shift range.
        st->mark = i;
    }
    ensureVisible(h, st, i);
}

// The state image index sits in bits 12 to 15, with 1 for unchecked and 2 for checked. State
// 0x2000 gives index 2 and turns into 0x1000; any other index, 0 included, turns into 0x2000.
// Going through setState lets the parent refuse the change.
void toggleCheck(HWND h, ListState* st, int i)
{
    UINT image = (st->rows[static_cast<size_t>(i)].state & LVIS_STATEIMAGEMASK) >> 12;
    setState(h, st, i, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

UINT keyFlags()
{
    // The high bit of GetKeyState tells that the key is down; the low bit, which is left out here,
    // is the toggle state.
    return ((GetKeyState(VK_SHIFT) & 0x8000) ? LVKF_SHIFT : 0) | ((GetKeyState(VK_CONTROL) & 0x8000) ? LVKF_CONTROL : 0) |
           ((GetKeyState(VK_MENU) & 0x8000) ? LVKF_ALT : 0);
}

// Expects a record that has already been through hitTest. A click that met no item is reported as
// well, with an iItem of -1, and the parent's answer is not used.
void notifyActivate(HWND h, UINT code, const LVHITTESTINFO& hit)
{
    NMITEMACTIVATE nm{};
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = hit.pt;
    nm.uKeyFlags = keyFlags();
    listNotify(h, code, &nm.hdr);
}

// Stores the fields of a caller's record in row i (text of sub-item iSubItem).
void applyFields(ListState* st, int i, const LVITEMA& rec)
{
    ListRow& row = st->rows[static_cast<size_t>(i)];
    if (rec.mask & LVIF_TEXT) {
        if (ListCell* cell = cellOf(st, i, rec.iSubItem, true)) {
            // LPSTR_TEXTCALLBACK is a marker and not a readable pointer, so it is compared before
            // any copy is made. Such a cell keeps an empty text and cellText asks the parent for
            // it on each read. A null pointer stores an empty text.
            cell->callback = rec.pszText == LPSTR_TEXTCALLBACK;
            cell->text = cell->callback || !rec.pszText ? std::string() : std::string(rec.pszText);
        }
        // Zero discards the cell width worked out from the former texts.
        st->cellWidth = 0;
    }
    // Image, data and indent belong to the row as a whole, so a record for a sub-item can set only
    // its text.
    if (rec.iSubItem != 0)
        return;
    if (rec.mask & LVIF_IMAGE)
        row.image = rec.iImage;
    if (rec.mask & LVIF_PARAM)
        row.param = rec.lParam;
    if (rec.mask & LVIF_INDENT)
        row.indent = std::clamp(rec.iIndent, 0, 255);
}

// Asks the parent, writes, reports, and only then changes the state. A refusal at the first step
// drops the whole record, its state bits included. Sub-item texts are stored without
// notifications.
bool setItem(HWND h, ListState* st, const LVITEMA& rec)
{
    if (!validItem(st, rec.iItem) || rec.iSubItem < 0)
        return false;
    // The state is left out of this set because setState sends its own pair of notifications for
    // it.
    UINT fields = rec.mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
    if (fields && rec.iSubItem == 0) {
        NMLISTVIEW nm = listRecord(st, rec.iItem);
        nm.uChanged = fields;
        // Besides a refusal, this catches a handler that deleted the item while it was being
        // asked.
        if (listNotify(h, LVN_ITEMCHANGING, &nm.hdr) || !validItem(st, rec.iItem))
            return false;
    }
    if (fields) {
        applyFields(st, rec.iItem, rec);
        invalidateItem(h, st, rec.iItem);
    }
    if (fields && rec.iSubItem == 0) {
        NMLISTVIEW nm = listRecord(st, rec.iItem);
        nm.uChanged = fields;
        listNotify(h, LVN_ITEMCHANGED, &nm.hdr);
    }
    // The LVN_ITEMCHANGED handler may have deleted the row, hence the new check. The result stays
    // true even if the parent refuses the state change.
    if ((rec.mask & LVIF_STATE) && rec.iSubItem == 0 && validItem(st, rec.iItem))
        setState(h, st, rec.iItem, rec.state, rec.stateMask);
    return true;
}

// Fills only the fields named in mask. Just the text depends on iSubItem; image, data, state and
// indent come from the row whichever sub-item is asked for.
bool getItem(HWND h, ListState* st, LVITEMA& rec)
{
    if (!validItem(st, rec.iItem) || rec.iSubItem < 0)
        return false;
    const ListRow& row = st->rows[static_cast<size_t>(rec.iItem)];
    if (rec.mask & LVIF_TEXT)
        copyItemText(cellText(h, st, rec.iItem, rec.iSubItem), rec.pszText, rec.cchTextMax);
    if (rec.mask & LVIF_IMAGE)
        rec.iImage = row.image;
    if (rec.mask & LVIF_PARAM)
        rec.lParam = row.param;
    // Only the bits in the caller's stateMask are reported; the others read as 0.
    if (rec.mask & LVIF_STATE)
        rec.state = row.state & rec.stateMask;
    if (rec.mask & LVIF_INDENT)
        rec.iIndent = row.indent;
    return true;
}

// A binary search, so the rows must already be in order by the stored text of their first cell,
// ignoring case. Equal texts count as before, which places a new item after its equals: "BANANA"
// going into Apple, banana, Cherry gets position 2.
int sortedPosition(HWND h, ListState* st, const char* text)
{
    bool descending = listStyle(h) & LVS_SORTDESCENDING;
    auto before = [&](const ListRow& row) {
        // A first cell filled by callback has an empty stored text and is compared as such; the
        // parent is not asked during the search.
        const std::string& t = row.cells.empty() ? std::string() : row.cells[0].text;
        int c = strcasecmp(t.c_str(), text ? text : "");
        return descending ? c >= 0 : c <= 0;
    };
    return static_cast<int>(std::partition_point(st->rows.begin(), st->rows.end(), before) - st->rows.begin());
}

int insertItem(HWND h, ListState* st, const LVITEMA& rec)
{
    // A sub-item cannot be inserted, only set on an item that exists.
    if (rec.iSubItem != 0)
        return -1;
    int n = static_cast<int>(st->rows.size());
    // An index past the end appends, and a negative one inserts at the front.
    int at = std::clamp(rec.iItem, 0, n);
    // A sorting style overrides the caller's index, so callers must use the returned one. Callback
    // text is unknown at this point and leaves the requested position in force.
    if ((listStyle(h) & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && (rec.mask & LVIF_TEXT) && rec.pszText != LPSTR_TEXTCALLBACK)
        at = sortedPosition(h, st, rec.pszText);
    ListRow row;
    // Room for every column's text now: callers set them one by one right after.
    row.cells.reserve(std::max<size_t>(1, st->columns.size()));
    row.cells.resize(1);
    // With check boxes on, a new row starts unchecked (image 1), unless the caller's stateMask
    // covers the image bits and sets others.
    if (st->exStyle & LVS_EX_CHECKBOXES)
        row.state = INDEXTOSTATEIMAGEMASK(1);
    // Focus and selection are held back here and go through setState once the row is in place;
    // otherwise a second row could carry the focus bit and the parent would not be told.
    if (rec.mask & LVIF_STATE)
        row.state = (row.state & ~rec.stateMask) | (rec.state & rec.stateMask & ~(LVIS_FOCUSED | LVIS_SELECTED));
    st->rows.insert(st->rows.begin() + at, std::move(row));
    applyFields(st, at, rec);
    // Indices at or behind the new row move up by one: with the focus on 3, an insert at 1 makes
    // it 4. The value -1 is left alone because at is not negative.
    for (int* index : {&st->focus, &st->mark, &st->editItem})
        if (*index >= at)
            ++*index;
    InvalidateRect(h, nullptr, TRUE);
    NMLISTVIEW nm = listRecord(st, at);
    listNotify(h, LVN_INSERTITEM, &nm.hdr);
    // Checked again because the LVN_INSERTITEM handler may have removed the row.
    if ((rec.mask & LVIF_STATE) && (rec.stateMask & (LVIS_FOCUSED | LVIS_SELECTED)) && validItem(st, at))
        setState(h, st, at, rec.state, rec.stateMask & (LVIS_FOCUSED | LVIS_SELECTED));
    return at;
}

bool deleteItem(HWND h, ListState* st, int i)
{
    if (!validItem(st, i))
        return false;
    // An edit on the doomed row is cancelled first, while its index still names that row.
    if (i == st->editItem && st->edit)
        endLabelEdit(st->edit, false);
    // The parent is told before the row is erased, so it can still read the item and release
    // whatever lParam refers to.
    NMLISTVIEW nm = listRecord(st, i);
    listNotify(h, LVN_DELETEITEM, &nm.hdr);
    // The handler itself may have shortened the list.
    if (!validItem(st, i))
        return false;
    st->rows.erase(st->rows.begin() + i);
    // Indices behind the removed row move down by one: with the focus on 5, deleting 2 makes it 4.
    // If the row itself was focused or marked, the index becomes -1 and no neighbour takes over.
    for (int* index : {&st->focus, &st->mark})
        if (*index == i)
            *index = -1;
        else if (*index > i)
            --*index;
    st->cellWidth = 0;
    InvalidateRect(h, nullptr, TRUE);
    // Fewer rows may put the old position past the end, so it is passed through the clamping
    // again. The scroll bars are updated separately, because scrollTo returns early when the
    // position still fits.
    scrollTo(h, st, st->top, st->left);
    updateScroll(h, st);
    return true;
}

void deleteAll(HWND h, ListState* st)
{
    if (st->edit)
        endLabelEdit(st->edit, false);
    NMLISTVIEW nm = listRecord(st, -1);
    // A non-zero answer to LVN_DELETEALLITEMS spares the parent one LVN_DELETEITEM for each row.
    // The rows stay in place until both kinds of notification are done, so their data can still be
    // read.
    if (!listNotify(h, LVN_DELETEALLITEMS, &nm.hdr))
        for (int i = 0; i < static_cast<int>(st->rows.size()); ++i) {
            NMLISTVIEW one = listRecord(st, i);
            listNotify(h, LVN_DELETEITEM, &one.hdr);
        }
    st->rows.clear();
    st->focus = st->mark = -1;
    st->top = st->left = 0;
    st->cellWidth = 0;
    layoutHeader(h, st);
    InvalidateRect(h, nullptr, TRUE);
    updateScroll(h, st);
}

// A stable sort by the caller's comparison of item data; focus and mark follow their rows.
void sortItems(HWND h, ListState* st, LPARAM sortParam, PFNLVCOMPARE compare)
{
    if (!compare)
        return;
    // The edit is tied to its row by index, which the new order would make point elsewhere.
    if (st->edit)
        endLabelEdit(st->edit, true);
    // Indices are sorted instead of rows, so that the old positions are known afterwards. The
    // comparison function must not add or remove rows, as these indices were fixed beforehand.
    std::vector<int> order(st->rows.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(st->rows[static_cast<size_t>(a)].param, st->rows[static_cast<size_t>(b)].param, sortParam) < 0;
    });
    std::vector<ListRow> sorted;
    sorted.reserve(order.size());
    int focus = -1, mark = -1;
    // Rows move whole, so selection and check state travel with them. For order 2, 0, 1 and the
    // focus on 0, the focus becomes 1, the place where old row 0 lands.
    for (int from : order) {
        if (from == st->focus)
            focus = static_cast<int>(sorted.size());
        if (from == st->mark)
            mark = static_cast<int>(sorted.size());
        sorted.push_back(std::move(st->rows[static_cast<size_t>(from)]));
    }
    st->rows = std::move(sorted);
    st->focus = focus;
    st->mark = mark;
    InvalidateRect(h, nullptr, TRUE);
}

// The search starts beyond start, so -1 covers the list from its first item, and passing each
// result back in steps through all matches. The result is -1 when nothing is left.
int nextItem(HWND h, ListState* st, int start, UINT flags)
{
    int n = static_cast<int>(st->rows.size());
    // The low four LVNI bits have the same values as the LVIS state bits, so they can be tested
    // directly against a row's state.
    UINT wanted = flags & 0x0F;
    bool back = flags & (LVNI_ABOVE | LVNI_TOLEFT);
    int step = back ? -1 : 1;
    // In the icon views a step up or down skips a whole line: with 4 items across, LVNI_ABOVE from
    // item 6 looks at 2. Items of the list view run down the columns, so there left and right make
    // the long step.
    if (listView(h) != LVS_REPORT && (flags & (LVNI_ABOVE | LVNI_BELOW)) && listView(h) != LVS_LIST)
        step *= perLine(h, st);
    if (listView(h) == LVS_LIST && (flags & (LVNI_TOLEFT | LVNI_TORIGHT)))
        step *= perLine(h, st);
    // The wider type keeps start + step from overflowing when the caller passes an extreme index.
    for (long long i = static_cast<long long>(start) + step; i >= 0 && i < n; i += step) {
        if (!wanted || (st->rows[static_cast<size_t>(i)].state & wanted))
            return static_cast<int>(i);
        if (!(flags & 0x0F00) && !wanted)
            break;
    }
    return -1;
}

// Looks at the items after start first. With LVFI_WRAP it goes on from the top and ends with start
// itself: for 5 items and start 3 the order is 4, 0, 1, 2, 3. A start of -1 searches from the
// first item.
int findItem(HWND h, ListState* st, int start, const LVFINDINFOA* info)
{
    int n = static_cast<int>(st->rows.size());
    if (!info || n == 0)
        return -1;
    for (int k = 1; k <= n; ++k) {
        long long i = static_cast<long long>(start) + k;
        if (i >= n) {
            if (!(info->flags & LVFI_WRAP))
                return -1;
            i %= n;
        }
        int item = static_cast<int>(i);
        // A search by data takes precedence and does not look at psz at all.
        if (info->flags & LVFI_PARAM) {
            if (st->rows[static_cast<size_t>(item)].param == info->lParam)
                return item;
            continue;
        }
        if (!info->psz)
            return -1;
        // cellText also fetches callback texts, so a text search may send the parent a
        // notification for each item it passes.
        std::string text = cellText(h, st, item, 0);
        bool partial = info->flags & LVFI_PARTIAL;
        // LVFI_PARTIAL compares just the length of the wanted text, making it a prefix match; both
        // forms ignore case.
        if (partial ? strncasecmp(text.c_str(), info->psz, std::strlen(info->psz)) == 0 : strcasecmp(text.c_str(), info->psz) == 0)
            return item;
    }
    return -1;
}

// Takes the widest text of the column, measured in the control's font, plus 12 pixels. The column
// index must be valid. Callback texts are fetched from the parent for each row.
int autoWidth(HWND h, ListState* st, int col, bool useHeader)
{
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, fontOf(h));
    auto width = [&](const std::string& s) {
        SIZE sz{};
        GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz);
        return static_cast<int>(sz.cx);
    };
    const ListColumn& c = st->columns[static_cast<size_t>(col)];
    int w = useHeader ? width(c.text) + 12 : 0;
    for (int i = 0; i < static_cast<int>(st->rows.size()); ++i)
        w = std::max(w, width(cellText(h, st, i, c.subItem)) + 12);
    // The old font goes back before the device context is released, so the control's font is not
    // left selected in it.
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    // The first column also holds what precedes the label, so the distance from the left edge of
    // row 0 to the right edge of its icon is added.
    if (col == 0) {
        RECT icon = itemPart(h, st, 0, LVIR_ICON);
        w += icon.right - itemPart(h, st, 0, LVIR_BOUNDS).left;
    }
    // With LVSCW_AUTOSIZE_USEHEADER the last column also fills the rest of the area: starting at
    // 250 in an area of 400, it gets at least 150.
    if (useHeader && col + 1 == static_cast<int>(st->columns.size())) {
        RECT area = listArea(h, st);
        w = std::max(w, static_cast<int>(area.right - area.left) - columnLeft(st, col));
    }
    return w;
}

// The column index must be valid. The width is stored before the header hears of it, so a change
// notification coming back from the header finds the same value here.
void setColumnWidth(HWND h, ListState* st, int col, int cx)
{
    ListColumn& c = st->columns[static_cast<size_t>(col)];
    c.cx = std::max(0, cx);
    if (st->header) {
        HDITEMA item{HDI_WIDTH, c.cx, nullptr, nullptr, 0, 0, 0, 0, 0};
        SendMessage(st->header, HDM_SETITEMA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&item));
    }
    layoutHeader(h, st);
    InvalidateRect(h, nullptr, TRUE);
    updateScroll(h, st);
}

// The record only borrows the text of c, so c must outlive the SendMessage call that uses it.
HDITEMA headerRecord(const ListColumn& c)
{
    // Left, right and centre have the same bit values in the LVCFMT and HDF sets, so the
    // justification is copied unchanged.
    int fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING | ((c.fmt & LVCFMT_IMAGE) ? HDF_IMAGE : 0);
    return {HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_IMAGE, c.cx, const_cast<LPSTR>(c.text.c_str()), nullptr, 0, fmt, 0, c.image, 0};
}

void applyColumn(ListColumn& c, const LVCOLUMNA& rec)
{
    // A null text leaves the old caption in place, unlike an item text, which becomes empty.
    if ((rec.mask & LVCF_TEXT) && rec.pszText)
        c.text = rec.pszText;
    if (rec.mask & LVCF_FMT)
        c.fmt = rec.fmt;
    if (rec.mask & LVCF_WIDTH)
        c.cx = std::max(0, rec.cx);
    if (rec.mask & LVCF_SUBITEM)
        c.subItem = std::clamp(rec.iSubItem, 0, 0xFFFF);
    if (rec.mask & LVCF_IMAGE)
        c.image = rec.iImage;
}

int insertColumn(HWND h, ListState* st, int index, const LVCOLUMNA* rec)
{
    if (!rec)
        return -1;
    int at = std::clamp(index, 0, static_cast<int>(st->columns.size()));
    ListColumn c;
    // The sub-item defaults to the insert position, and LVCF_SUBITEM may override it. Existing
    // rows and columns are not renumbered, so a column put in the middle should name its sub-item
    // to show other cells than its neighbour.
    c.subItem = at;
    applyColumn(c, *rec);
    st->columns.insert(st->columns.begin() + at, c);
    if (st->header) {
        HDITEMA item = headerRecord(c);
        SendMessage(st->header, HDM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    }
    layoutHeader(h, st);
    InvalidateRect(h, nullptr, TRUE);
    return at;
}

bool getColumn(ListState* st, int i, LVCOLUMNA* rec)
{
    if (!rec || i < 0 || i >= static_cast<int>(st->columns.size()))
        return false;
    const ListColumn& c = st->columns[static_cast<size_t>(i)];
    if (rec->mask & LVCF_TEXT)
        copyItemText(c.text, rec->pszText, rec->cchTextMax);
    if (rec->mask & LVCF_FMT)
        rec->fmt = c.fmt;
    if (rec->mask & LVCF_WIDTH)
        rec->cx = c.cx;
    if (rec->mask & LVCF_SUBITEM)
        rec->iSubItem = c.subItem;
    if (rec->mask & LVCF_IMAGE)
        rec->iImage = c.image;
    // Columns are shown in index order, so the order reported is the index itself.
    if (rec->mask & LVCF_ORDER)
        rec->iOrder = i;
    return true;
}

// Label editing: LVN_BEGINLABELEDITA may refuse; LVN_ENDLABELEDITA carries the text (none when
// cancelled) and the parent's non-zero answer keeps it.
HWND editLabel(HWND h, ListState* st, int i)
{
    // Ending the previous edit runs the parent's handlers, so it comes before the index is checked
    // and the text is read.
    if (st->edit)
        endLabelEdit(st->edit, true);
    if (!validItem(st, i))
        return nullptr;
    std::string text = cellText(h, st, i, 0);
    char buf[kTextBuffer];
    copyItemText(text, buf, kTextBuffer);
    NMLVDISPINFOA di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = i;
    di.item.pszText = buf;
    di.item.cchTextMax = kTextBuffer;
    di.item.lParam = st->rows[static_cast<size_t>(i)].param;
    // A non-zero answer refuses the edit, and the handler may also have deleted the item.
    if (listNotify(h, LVN_BEGINLABELEDITA, &di.hdr) || !validItem(st, i))
        return nullptr;
    // Scrolling moves the item, so its label rectangle is measured only afterwards.
    ensureVisible(h, st, i);
    RECT r = itemPart(h, st, i, LVIR_LABEL);
    // Short or empty labels still get a usable edit field, at least 60 pixels wide and 4 pixels
    // taller than the font.
    r.bottom = std::max(r.bottom, static_cast<LONG>(r.top + fontHeight(h) + 4));
    r.right = std::max(r.right, static_cast<LONG>(r.left + 60));
    // Set before the edit starts, because the closing callback finds its item through this index.
    st->editItem = i;
    // The callback holds only the window handle and fetches the state when it runs, since the
    // window and its state may be gone by then.
    st->edit = beginLabelEdit(h, r, text, fontOf(h), [h](bool accept, const std::string& result) {
        if (!IsWindow(h))
            return;
        auto* s = controlState<ListState>(h);
        int item = s->editItem;
        // Both fields are cleared before the parent is notified, so a handler that asks for the
        // edit control or starts another edit finds none in progress.
        s->edit = nullptr;
        s->editItem = -1;
        if (!validItem(s, item))
            return;
        invalidateItem(h, s, item);
        char out[kTextBuffer];
        copyItemText(result, out, kTextBuffer);
        NMLVDISPINFOA end{};
        end.item.mask = LVIF_TEXT;
        end.item.iItem = item;
        end.item.pszText = accept ? out : nullptr;
        end.item.cchTextMax = accept ? kTextBuffer : 0;
        end.item.lParam = s->rows[static_cast<size_t>(item)].param;
        // The text is stored only if the user accepted it, the parent answered non-zero and the
        // row still exists after the handler.
        if (listNotify(h, LVN_ENDLABELEDITA, &end.hdr) && accept && validItem(s, item)) {
            LVITEMA rec{};
            rec.mask = LVIF_TEXT;
            rec.iItem = item;
            // The text is read back from the buffer, so changes the parent made there are kept.
            // setItem then sends the usual change notifications.
            std::string kept = bufferText(out, kTextBuffer);
            rec.pszText = kept.data();
            setItem(h, s, rec);
        }
    });
    // No edit window came up, so no item may be left marked as being edited.
    if (!st->edit)
        st->editItem = -1;
    return st->edit;
}

void click(HWND h, ListState* st, UINT msg, WPARAM keys, POINT p)
{
    if (st->edit)
        endLabelEdit(st->edit, true);
    SetFocus(h);
    LVHITTESTINFO hit{p, 0, -1, -1};
    int i = hitTest(h, st, hit);
    bool single = listStyle(h) & LVS_SINGLESEL;
    // A right click on an item that is already selected leaves a multiple selection whole, so a
    // context menu can act on all of it.
    if (msg == WM_RBUTTONDOWN) {
        if (i >= 0 && !(st->rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
            moveFocus(h, st, i, false, false);
        notifyActivate(h, NM_RCLICK, hit);
        return;
    }
    if (i < 0) {
        // A click on empty space clears the selection; holding Ctrl keeps it.
        if (!(keys & MK_CONTROL))
            deselectAllBut(h, st, -1);
    } else if ((hit.flags & LVHT_ONITEMSTATEICON) && (st->exStyle & LVS_EX_CHECKBOXES)) {
        // A click on the check box leaves selection, focus and mark as they are.
        toggleCheck(h, st, i);
    } else if ((keys & MK_CONTROL) && !single) {
        // Flips only the selection bit: a selected row gives 2 ^ 2 = 0 and is cleared, an
        // unselected one gives 0 ^ 2 = 2 and is selected.
        setState(h, st, i, (st->rows[static_cast<size_t>(i)].state & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
        setState(h, st, i, LVIS_FOCUSED, LVIS_FOCUSED);
        st->mark = i;
    } else {
        // Read before moveFocus, which would select and focus the item and make the test true for
        // a first click too.
        bool again = i == st->focus && (st->rows[static_cast<size_t>(i)].state & LVIS_SELECTED);
        moveFocus(h, st, i, keys & MK_SHIFT, false);
        if (again && (hit.flags & LVHT_ONITEMLABEL) && (listStyle(h) & LVS_EDITLABELS) && !(keys & MK_SHIFT)) {
            // The edit waits for the double-click time, so that a second click can still turn this
            // into a double click, which stops the timer.
            st->pendingEdit = i;
            SetTimer(h, kEditTimer, GetDoubleClickTime(), nullptr);
        }
    }
    notifyActivate(h, NM_CLICK, hit);
}

void keyDown(HWND h, ListState* st, WPARAM vk)
{
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(vk);
    // The parent hears of each key before it is handled. The row count is read afterwards, because
    // the handler may have changed the list.
    listNotify(h, LVN_KEYDOWN, &nm.hdr);
    int n = static_cast<int>(st->rows.size());
    if (n == 0)
        return;
    bool shift = GetKeyState(VK_SHIFT) & 0x8000, ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    int cur = validItem(st, st->focus) ? st->focus : 0;
    int across = perLine(h, st);
    int page = std::max(1, pageCount(h, st));
    const DWORD view = listView(h);
    // Steps are counted in items. Up and down skip a whole line in the icon views and go to the
    // neighbour elsewhere; left and right do the reverse, with 0 in the report view meaning that
    // the keys scroll 16 pixels sideways.
    int vertical = view == LVS_ICON || view == LVS_SMALLICON ? across : 1;
    int horizontal = view == LVS_LIST ? across : view == LVS_REPORT ? 0 : 1;
    int next = cur;
    switch (vk) {
    case VK_UP: next = cur - vertical; break;
    case VK_DOWN: next = cur + vertical; break;
    case VK_LEFT:
        if (!horizontal)
            return scrollTo(h, st, st->top, st->left - 16);
        next = cur - horizontal;
        break;
    case VK_RIGHT:
        if (!horizontal)
            return scrollTo(h, st, st->top, st->left + 16);
        next = cur + horizontal;
        break;
    // One line of the old page stays in view: with 12 items to a page and 4 across, the focus
    // moves by 8. The step is at least one item.
    case VK_PRIOR: next = cur - std::max(1, page - vertical); break;
    case VK_NEXT: next = cur + std::max(1, page - vertical); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    case VK_SPACE:
        if (st->exStyle & LVS_EX_CHECKBOXES)
            toggleCheck(h, st, cur);
        else if (ctrl && !(listStyle(h) & LVS_SINGLESEL))
            setState(h, st, cur, (st->rows[static_cast<size_t>(cur)].state & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
        else
            moveFocus(h, st, cur, false, false);
        return;
    case VK_F2:
        if (listStyle(h) & LVS_EDITLABELS)
            editLabel(h, st, cur);
        return;
    case VK_RETURN: {
        NMHDR hdr{};
        listNotify(h, NM_RETURN, &hdr);
        return;
    }
    default: return;
    }
    // Steps beyond either end stop at the first or last item: Up from item 2 with 4 across gives
    // -2 and lands on 0.
    moveFocus(h, st, std::clamp(next, 0, n - 1), shift, ctrl);
}

void scrollBar(HWND h, ListState* st, UINT msg, WPARAM wp)
{
    bool horizontal = msg == WM_HSCROLL;
    // Only sideways scrolling in the report view counts pixels, 16 to a step. In the other cases
    // the position is a number of lines.
    bool pixels = horizontal && listView(h) == LVS_REPORT;
    int pos = horizontal ? st->left : st->top;
    RECT area = listArea(h, st);
    int page = pixels ? static_cast<int>(area.right - area.left) : std::max(1, pageCount(h, st) / perLine(h, st));
    int line = pixels ? 16 : 1;
    switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message itself carries just 16 bits of the thumb position, so the full value is
        // fetched from the scroll bar.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(h, horizontal ? SB_HORZ : SB_VERT, &si);
        pos = si.nTrackPos;
        break;
    }
    case SB_TOP: pos = 0; break;
    // A value far beyond any list, which scrollTo cuts down to the last position.
    case SB_BOTTOM: pos = 0x3FFFFFFF; break;
    default: return;
    }
    if (horizontal)
        scrollTo(h, st, st->top, pos);
    else
        scrollTo(h, st, pos, st->left);
}

// Header notifications: a caption click becomes LVN_COLUMNCLICK, a width change resizes the column.
LRESULT headerNotify(HWND h, ListState* st, NMHDR* hdr)
{
    // The parent sees the header's notification before the list acts on it. Its answer is returned
    // only for codes that the list does not handle itself.
    LRESULT forwarded = SendMessage(GetParent(h), WM_NOTIFY, static_cast<WPARAM>(hdr->idFrom), reinterpret_cast<LPARAM>(hdr));
    auto* nm = reinterpret_cast<NMHEADERA*>(hdr);
    // Checked after the parent's handler has run, since that may have removed columns.
    bool valid = nm->iItem >= 0 && nm->iItem < static_cast<int>(st->columns.size());
    switch (hdr->code) {
    case HDN_ITEMCLICKA:
        if (valid && !(listStyle(h) & LVS_NOSORTHEADER)) {
            NMLISTVIEW lv{};
            lv.iItem = -1;
            lv.iSubItem = nm->iItem;
            listNotify(h, LVN_COLUMNCLICK, &lv.hdr);
        }
        return 0;
    case HDN_ITEMCHANGEDA:
        if (valid && nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
            // The header already has this width, so only the list's copy is updated;
            // setColumnWidth would send it back to the header.
            st->columns[static_cast<size_t>(nm->iItem)].cx = std::max(0, nm->pitem->cxy);
            layoutHeader(h, st);
            InvalidateRect(h, nullptr, TRUE);
            updateScroll(h, st);
        }
        return 0;
    case HDN_DIVIDERDBLCLICKA:
        // A double click on a divider fits the column to its items alone; the caption is not
        // measured.
        if (valid)
            setColumnWidth(h, st, nm->iItem, autoWidth(h, st, nm->iItem, false));
        return 0;
    default:
        return forwarded;
    }
}

LRESULT create(HWND h, ListState* st)
{
    DWORD headerStyle = WS_CHILD | HDS_HORZ | ((listStyle(h) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
    // The header is created in every view, without size or WS_VISIBLE, because LVM_SETVIEW can
    // change the view later.
    st->header = CreateWindowEx(0, WC_HEADER, "", headerStyle, 0, 0, 0, 0, h, nullptr, nullptr, nullptr);
    layoutHeader(h, st);
    return 0;
}

// These three form a chain: each passes a message it does not know to the next, and viewMessage
// ends at DefWindowProc.
LRESULT itemMessage(HWND h, ListState* st, UINT msg, WPARAM wp, LPARAM lp);
LRESULT columnMessage(HWND h, ListState* st, UINT msg, WPARAM wp, LPARAM lp);
LRESULT viewMessage(HWND h, ListState* st, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace

std::string cellText(HWND h, ListState* st, int row, int sub)
{
    if (!validItem(st, row))
        return {};
    // Reading must not grow the row, so a cell that was not stored simply gives an empty text.
    ListCell* cell = cellOf(st, row, sub, false);
    if (!cell)
        return {};
    if (!cell->callback)
        return cell->text;
    char buf[kTextBuffer] = {};
    NMLVDISPINFOA di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = row;
    di.item.iSubItem = sub;
    di.item.pszText = buf;
    di.item.cchTextMax = kTextBuffer;
    di.item.lParam = st->rows[static_cast<size_t>(row)].param;
    listNotify(h, LVN_GETDISPINFOA, &di.hdr);
    // The parent may point pszText at a text of its own instead of filling the buffer.
    std::string text = di.item.pszText == buf || !di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACK
                           ? bufferText(buf, kTextBuffer)
                           : bufferText(di.item.pszText, kTextBuffer);
    // With LVIF_DI_SETITEM the parent asks the list to keep the answer, so later reads no longer
    // send the notification. The cell is looked up again because the handler may have changed the
    // rows since the first lookup.
    if ((di.item.mask & LVIF_DI_SETITEM) && validItem(st, row))
        if (ListCell* stored = cellOf(st, row, sub, false))
            *stored = {text, false};
    return text;
}

// The header must be the first member of its record, as the parent casts the address back to the
// whole type. SendMessage returns only after the handler is done, so records on the caller's stack
// are fine. Without a parent the answer is 0, which callers take as consent.
LRESULT listNotify(HWND h, UINT code, NMHDR* hdr)
{
    hdr->hwndFrom = h;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
    hdr->code = code;
    HWND parent = GetParent(h);
    return parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

namespace {

LRESULT itemMessage(HWND h, ListState* st, UINT msg, WPARAM wp, LPARAM lp)
{
    int i = static_cast<int>(wp);
    switch (msg) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(st->rows.size());
    // Only reserves memory; the number of items does not change. The cap keeps a huge count from
    // asking for it all at once.
    case LVM_SETITEMCOUNT: st->rows.reserve(std::min<size_t>(wp, 1u << 20)); return TRUE;
    case LVM_INSERTITEMA: return lp ? insertItem(h, st, *reinterpret_cast<const LVITEMA*>(lp)) : -1;
    case LVM_SETITEMA: return lp && setItem(h, st, *reinterpret_cast<const LVITEMA*>(lp));
    case LVM_GETITEMA: return lp && getItem(h, st, *reinterpret_cast<LVITEMA*>(lp));
    case LVM_DELETEITEM: return deleteItem(h, st, i);
    case LVM_DELETEALLITEMS: deleteAll(h, st); return TRUE;
    case LVM_SETITEMTEXTA: {
        auto* rec = reinterpret_cast<LVITEMA*>(lp);
        if (!rec)
            return FALSE;
        // Works on a copy, since the item comes from wParam and the mask is implied by the
        // message; the caller's record stays untouched.
        LVITEMA r = *rec;
        r.mask = LVIF_TEXT;
        r.iItem = i;
        return setItem(h, st, r);
    }
    case LVM_GETITEMTEXTA: {
        auto* rec = reinterpret_cast<LVITEMA*>(lp);
        if (!rec || !validItem(st, i))
            return 0;
        return copyItemText(cellText(h, st, i, rec->iSubItem), rec->pszText, rec->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
        auto* rec = reinterpret_cast<const LVITEMA*>(lp);
        if (!rec)
            return FALSE;
        // An index of -1 applies the change to all items, and TRUE comes back even if the parent
        // refused some of them.
        if (i == -1)
            setStateAll(h, st, rec->state, rec->stateMask);
        else if (!validItem(st, i))
            return FALSE;
        else
            setState(h, st, i, rec->state, rec->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE: return validItem(st, i) ? static_cast<LRESULT>(st->rows[static_cast<size_t>(i)].state & static_cast<UINT>(lp)) : 0;
    case LVM_GETNEXTITEM: return nextItem(h, st, i, static_cast<UINT>(lp));
    case LVM_GETSELECTEDCOUNT:
        // Counted from the rows on each call, so there is no separate total to keep in step with
        // setState.
        return std::count_if(st->rows.begin(), st->rows.end(), [](const ListRow& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK: return st->mark;
    case LVM_SETSELECTIONMARK: {
        int old = st->mark;
        // Stored unchecked; moveFocus tests the mark before building a range from it.
        st->mark = static_cast<int>(lp);
        return old;
    }
    case LVM_FINDITEMA: return findItem(h, st, i, reinterpret_cast<const LVFINDINFOA*>(lp));
    case LVM_SORTITEMS: sortItems(h, st, static_cast<LPARAM>(wp), reinterpret_cast<PFNLVCOMPARE>(lp)); return TRUE;
    case LVM_EDITLABELA: return reinterpret_cast<LRESULT>(editLabel(h, st, i));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(st->edit);
    case LVM_GETCALLBACKMASK: return st->callbackMask;
    case LVM_SETCALLBACKMASK: st->callbackMask = static_cast<UINT>(wp); return TRUE;
    default: return columnMessage(h, st, msg, wp, lp);
    }
}

LRESULT columnMessage(HWND h, ListState* st, UINT msg, WPARAM wp, LPARAM lp)
{
    int i = static_cast<int>(wp);
    bool valid = i >= 0 && i < static_cast<int>(st->columns.size());
    switch (msg) {
    case LVM_INSERTCOLUMNA: return insertColumn(h, st, i, reinterpret_cast<const LVCOLUMNA*>(lp));
    case LVM_GETCOLUMNA: return getColumn(st, i, reinterpret_cast<LVCOLUMNA*>(lp));
    case LVM_SETCOLUMNA: {
        auto* rec = reinterpret_cast<const LVCOLUMNA*>(lp);
        if (!rec || !valid)
            return FALSE;
        applyColumn(st->columns[static_cast<size_t>(i)], *rec);
        if (st->header) {
            HDITEMA item = headerRecord(st->columns[static_cast<size_t>(i)]);
            SendMessage(st->header, HDM_SETITEMA, wp, reinterpret_cast<LPARAM>(&item));
        }
        layoutHeader(h, st);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETECOLUMN:
        if (!valid)
            return FALSE;
        // Only the column goes. The cells of the rows stay, and the remaining columns keep their
        // sub-item numbers, so they show the same texts as before.
        st->columns.erase(st->columns.begin() + i);
        if (st->header)
            SendMessage(st->header, HDM_DELETEITEM, wp, 0);
        layoutHeader(h, st);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        if (listView(h) == LVS_LIST || listView(h) == LVS_SMALLICON)
            return cellSize(h, st).cx;
        return valid ? st->columns[static_cast<size_t>(i)].cx : 0;
    case LVM_SETCOLUMNWIDTH: {
        // The width is a signed 16-bit value: a low word of 0xFFFE becomes -2,
        // LVSCW_AUTOSIZE_USEHEADER, and not 65534.
        int cx = static_cast<int>(static_cast<SHORT>(LOWORD(lp)));
        if (!valid)
            return FALSE;
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
            cx = autoWidth(h, st, i, cx == LVSCW_AUTOSIZE_USEHEADER);
        setColumnWidth(h, st, i, cx);
        return TRUE;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(st->header);
    default: return viewMessage(h, st, msg, wp, lp);
    }
}

LRESULT viewMessage(HWND h, ListState* st, UINT msg, WPARAM wp, LPARAM lp)
{
    int i = static_cast<int>(wp);
    switch (msg) {
    case LVM_SETIMAGELIST: {
        // The index selects one of three image lists: normal, small or state. The previous one is
        // handed back to the caller and not destroyed here.
        if (static_cast<int>(wp) < 0 || wp > 2)
            return 0;
        HIMAGELIST old = st->images[wp];
        st->images[wp] = reinterpret_cast<HIMAGELIST>(lp);
        st->rowHeight = st->cellWidth = 0;
        InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: return wp <= 2 ? reinterpret_cast<LRESULT>(st->images[wp]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = st->exStyle;
        // A mask of 0 means that all style bits are replaced; otherwise bits outside the mask keep
        // their value.
        DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFFu;
        st->exStyle = (old & ~mask) | (static_cast<DWORD>(lp) & mask);
        // Turning check boxes on gives rows without a state image the unchecked one. Rows that
        // have an image keep it, so checks survive switching the style off and on. No
        // notifications are sent for this.
        if ((st->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (ListRow& row : st->rows)
                if (!(row.state & LVIS_STATEIMAGEMASK))
                    row.state |= INDEXTOSTATEIMAGEMASK(1);
        st->rowHeight = st->cellWidth = 0;
        InvalidateRect(h, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(st->exStyle);
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(st->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : st->bk);
    case LVM_SETBKCOLOR: st->bk = static_cast<COLORREF>(lp); InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(st->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : st->text);
    case LVM_SETTEXTCOLOR: st->text = static_cast<COLORREF>(lp); InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(st->textBk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : st->textBk);
    case LVM_SETTEXTBKCOLOR: st->textBk = static_cast<COLORREF>(lp); InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r || !validItem(st, i))
            return FALSE;
        // The rectangle is input as well as output: left names the wanted part and top the
        // sub-item, so both are read before it is overwritten.
        int code = r->left;
        int sub = r->top;
        // Sub-item 0 takes the path below, where the part code decides which rectangle is
        // returned.
        if (msg == LVM_GETSUBITEMRECT && sub > 0) {
            if (sub >= static_cast<int>(st->columns.size()))
                return FALSE;
            *r = subItemRect(h, st, i, sub);
            return TRUE;
        }
        *r = itemPart(h, st, i, code);
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lp);
        return info ? hitTest(h, st, *info) : -1;
    }
    case LVM_ENSUREVISIBLE: ensureVisible(h, st, i); return validItem(st, i);
    case LVM_SCROLL: {
        // The message gives pixels, while positions are mostly in lines, so the amount is divided
        // and the rest dropped: 50 pixels with cells 20 high scroll 2 lines. Sideways, the report
        // view takes the pixels as they are.
        SIZE cell = cellSize(h, st);
        int dx = static_cast<int>(wp), dy = static_cast<int>(lp);
        if (listView(h) == LVS_LIST)
            scrollTo(h, st, 0, st->left + dx / std::max(1, static_cast<int>(cell.cx)));
        else
            scrollTo(h, st, st->top + dy / std::max(1, static_cast<int>(cell.cy)), st->left + dx);
        return TRUE;
    }
    case LVM_GETTOPINDEX: return listView(h) == LVS_LIST ? st->left * perLine(h, st) : st->top * perLine(h, st);
    case LVM_GETCOUNTPERPAGE: return pageCount(h, st);
    case LVM_GETORIGIN: {
        auto* p = reinterpret_cast<POINT*>(lp);
        if (!p || listView(h) == LVS_REPORT || listView(h) == LVS_LIST)
            return FALSE;
        *p = {0, st->top * cellSize(h, st).cy};
        return TRUE;
    }
    case LVM_GETVIEWRECT: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r || listView(h) == LVS_REPORT)
            return FALSE;
        SIZE cell = cellSize(h, st);
        int across = perLine(h, st);
        // Rounded up to whole lines. 10 items at 4 across make 3 lines: the icon views are then 4
        // cells wide and 3 high, the list view 3 wide and 4 high.
        int lines = (static_cast<int>(st->rows.size()) + across - 1) / across;
        *r = listView(h) == LVS_LIST ? RECT{0, 0, lines * cell.cx, across * cell.cy} : RECT{0, 0, across * cell.cx, lines * cell.cy};
        return TRUE;
    }
    case LVM_GETSTRINGWIDTHA: {
        if (!lp)
            return 0;
        return textWidth(h, reinterpret_cast<LPCSTR>(lp));
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE: InvalidateRect(h, nullptr, TRUE); return TRUE;
    case LVM_GETVIEW: return listView(h);
    case LVM_SETVIEW:
        if (wp > LV_VIEW_LIST)
            return -1;
        // The view numbers up to LV_VIEW_LIST equal the LVS type bits, so the value goes straight
        // into the style. Changing the style brings WM_STYLECHANGED, where measures, header and
        // scrolling are renewed.
        SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>((listStyle(h) & ~LVS_TYPEMASK) | static_cast<DWORD>(wp)));
        return 1;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace

LRESULT ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(h, msg, wp, lp, fr)) {
        if (msg == WM_SETFONT) {
            auto* st = controlState<ListState>(h);
            // Row height and cell width depend on the font, so they are discarded before the
            // header, which gets the same font, is laid out again.
            st->rowHeight = st->cellWidth = 0;
            if (st->header)
                SendMessage(st->header, WM_SETFONT, wp, lp);
            layoutHeader(h, st);
        }
        return fr;
    }
    auto* st = controlState<ListState>(h);
    switch (msg) {
    case WM_CREATE: return create(h, st);
    // The state is freed here and not in WM_DESTROY, because messages arriving in between still
    // use it.
    case WM_NCDESTROY:
        freeControlState<ListState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_DESTROY: {
        NMLISTVIEW nm = listRecord(st, -1);
        // The parent gets the same notifications as in deleteAll, so it can release its item data;
        // an empty list sends none.
        if (!st->rows.empty() && !listNotify(h, LVN_DELETEALLITEMS, &nm.hdr))
            for (int i = 0; i < static_cast<int>(st->rows.size()); ++i) {
                NMLISTVIEW one = listRecord(st, i);
                listNotify(h, LVN_DELETEITEM, &one.hdr);
            }
        return DefWindowProc(h, msg, wp, lp);
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return paintClient(h, [&](HDC dc, RECT rc) { paintList(h, dc, rc, st); });
    case WM_SIZE:
    case WM_STYLECHANGED:
        // The measures go first because the header layout and the clamping build on them. scrollTo
        // then pulls the position back into range, and updateScroll follows in case the position
        // did not change.
        st->rowHeight = st->cellWidth = 0;
        layoutHeader(h, st);
        scrollTo(h, st, st->top, st->left);
        updateScroll(h, st);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        st->hasFocus = msg == WM_SETFOCUS;
        InvalidateRect(h, nullptr, TRUE);
        NMHDR hdr{};
        listNotify(h, st->hasFocus ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: click(h, st, msg, wp, pointOf(lp)); return 0;
    case WM_LBUTTONDBLCLK: {
        // The second click of a pair cancels the label edit that the first one may have scheduled.
        KillTimer(h, kEditTimer);
        st->pendingEdit = -1;
        LVHITTESTINFO hit{pointOf(lp), 0, -1, -1};
        hitTest(h, st, hit);
        // The second press of a fast pair arrives as a double click and not as a button press, so
        // it must toggle the box here for two clicks to count as two.
        if (hit.iItem >= 0 && (hit.flags & LVHT_ONITEMSTATEICON) && (st->exStyle & LVS_EX_CHECKBOXES))
            toggleCheck(h, st, hit.iItem);
        notifyActivate(h, NM_DBLCLK, hit);
        return 0;
    }
    case WM_TIMER:
        if (wp == kEditTimer) {
            // Windows timers repeat, so this one is stopped at its first tick.
            KillTimer(h, kEditTimer);
            int i = st->pendingEdit;
            st->pendingEdit = -1;
            // The edit is dropped if the focus has moved to another item in the meantime.
            if (i == st->focus)
                editLabel(h, st, i);
            return 0;
        }
        return DefWindowProc(h, msg, wp, lp);
    case WM_KEYDOWN: keyDown(h, st, wp); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: scrollBar(h, st, msg, wp); return 0;
    case WM_MOUSEWHEEL: {
        // One notch is WHEEL_DELTA, 120: turned away from the user it gives -120 / 120 * 3 = -3,
        // three lines up. The list view divides the 3 out again and moves by one column.
        int lines = -static_cast<SHORT>(HIWORD(wp)) / WHEEL_DELTA * 3;
        if (listView(h) == LVS_LIST)
            scrollTo(h, st, 0, st->left + lines / 3);
        else
            scrollTo(h, st, st->top + lines, st->left);
        return 0;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        // Only the list's own header is served. The second test matters when there is no header,
        // as a null hwndFrom would otherwise match it.
        if (hdr && hdr->hwndFrom == st->header && st->header)
            return headerNotify(h, st, hdr);
        return 0;
    }
    default: return itemMessage(h, st, msg, wp, lp);
    }
}

}  // namespace user::detail
