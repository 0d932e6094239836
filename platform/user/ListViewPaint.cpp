// The list view's geometry in its four views and its painting.

#include <algorithm>

#include "platform/user/ItemText.h"
#include "platform/user/ListViewImpl.h"
#include "platform/user/Menu.h"

namespace user::detail {

namespace {

// The widest label, for the cells of the list and small-icon views.
int labelCellWidth(HWND h, ListState* st)
{
    // The width is measured once and kept, so whatever changes a label, the font or the images has
    // to set cellWidth back to 0, or the old width stays in use.
    if (st->cellWidth > 0)
        return st->cellWidth;
    // Starting at 40 keeps an empty list from getting a tiny cell. A widest label of 90 with
    // 16-pixel images and checkboxes gives 90 + 16 + 16 + 12 = 134.
    int widest = 40;
    for (size_t i = 0; i < st->rows.size(); ++i)
        widest = std::max(widest, textWidth(h, cellText(h, st, static_cast<int>(i), 0)));
    int icons = imageSize(st->images[LVSIL_SMALL]).cx + (hasStateIcons(st) ? kStateIconWidth : 0);
    st->cellWidth = widest + icons + 12;
    return st->cellWidth;
}

// The top-left corner of item i's cell.
POINT cellOrigin(HWND h, ListState* st, int i)
{
    RECT area = listArea(h, st);
    SIZE cell = cellSize(h, st);
    long long rel;
    long long x, y;
    switch (listView(h)) {
    case LVS_REPORT:
        // Here left counts pixels, while in the list view below it counts whole columns of cells.
        x = -st->left;
        y = static_cast<long long>(i - st->top) * cell.cy;
        break;
    case LVS_LIST: {
        // Items run down a column first, then to the next one. With 5 rows and left at 0, item 7
        // lands in column 1, row 2. perLine never returns less than 1, so the division holds.
        int rows = perLine(h, st);
        x = static_cast<long long>(i / rows - st->left) * cell.cx;
        y = static_cast<long long>(i % rows) * cell.cy;
        break;
    }
    default: {
        // Icon views fill across first, then down, and top counts lines of cells rather than
        // items.
        int across = perLine(h, st);
        rel = i / across - st->top;
        x = static_cast<long long>(i % across) * cell.cx;
        y = rel * cell.cy;
        break;
    }
    }
    // Products are worked out in 64 bits and clamped to 2^30 either way, so a far-off item still
    // fits a LONG and callers can add cell sizes without overflow.
    auto at = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30)); };
    return {at(area.left + x), at(area.top + y)};
}

void drawStateIcon(HDC dc, ListState* st, const ListRow& row, RECT r)
{
    // The state image number sits in bits 12 to 15 and counts from one, with 0 meaning no icon. A
    // state of 0x2000 gives 2, which is image 1 of the state list or, without such a list, a
    // ticked box.
    UINT index = (row.state & LVIS_STATEIMAGEMASK) >> 12;
    if (index == 0)
        return;
    if (st->images[LVSIL_STATE]) {
        SIZE sz = imageSize(st->images[LVSIL_STATE]);
        ImageList_Draw(st->images[LVSIL_STATE], static_cast<int>(index) - 1, dc, r.left, r.top + (r.bottom - r.top - sz.cy) / 2,
                       ILD_TRANSPARENT);
        return;
    }
    // The 13-pixel box is centred vertically in the row: at a height of 17 it starts 2 pixels
    // down. The bottom is set afterwards because it depends on the computed top.
    RECT box{r.left + 2, r.top + (r.bottom - r.top - 13) / 2, r.left + 15, 0};
    box.bottom = box.top + 13;
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (index == 2 ? DFCS_CHECKED : 0));
}

void drawImage(HDC dc, HIMAGELIST list, const ListRow& row, RECT r, bool selected)
{
    if (!list || row.image < 0)
        return;
    SIZE sz = imageSize(list);
    // The overlay bits of the item state occupy the same positions as those of the ILD flags, so
    // they pass through without a shift.
    UINT style = ILD_TRANSPARENT | (selected ? ILD_SELECTED : 0) | (row.state & LVIS_OVERLAYMASK);
    ImageList_Draw(list, row.image, dc, r.left + (r.right - r.left - sz.cx) / 2, r.top + (r.bottom - r.top - sz.cy) / 2, style);
}

UINT alignOf(int fmt)
{
    // fmt can carry other flags beside the alignment, hence the mask before comparing.
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

void drawText(HDC dc, const std::string& s, RECT r, UINT format)
{
    // DT_NOPREFIX makes an ampersand in a label appear as itself instead of underlining the next
    // letter.
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, format | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// One item: state icon, image and label in every view, sub-items in the report view.
void drawItem(HWND h, HDC dc, ListState* st, int i)
{
    // The index must lie within rows, as there is no check here; paintList limits its loop to that
    // range.
    const ListRow& row = st->rows[static_cast<size_t>(i)];
    const DWORD view = listView(h);
    // Without focus, a selected item looks selected only when the style asks for it, and then in
    // the grey button colour.
    bool selected = (row.state & LVIS_SELECTED) && (st->hasFocus || (listStyle(h) & LVS_SHOWSELALWAYS));
    COLORREF normalText = colourOr(st->text, COLOR_WINDOWTEXT);
    RECT label = itemPart(h, st, i, LVIR_LABEL);
    if (hasStateIcons(st)) {
        // itemPart leaves room for the state icon directly left of the image, so its rectangle is
        // derived from the image's left edge.
        RECT s = itemPart(h, st, i, LVIR_ICON);
        s.right = s.left;
        s.left -= kStateIconWidth;
        drawStateIcon(dc, st, row, s);
    }
    drawImage(dc, st->images[view == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL], row, itemPart(h, st, i, LVIR_ICON), selected);
    // A full-row highlight runs to the end of the columns but starts at the label, so the images
    // drawn just before are not painted over.
    bool fullRow = view == LVS_REPORT && (st->exStyle & LVS_EX_FULLROWSELECT);
    RECT highlight = fullRow ? itemPart(h, st, i, LVIR_BOUNDS) : label;
    if (fullRow)
        highlight.left = label.left;
    // The fill has to come before the text, which is drawn with a transparent background.
    if (selected)
        FillRect(dc, &highlight, GetSysColorBrush(st->hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, selected && st->hasFocus ? GetSysColor(COLOR_HIGHLIGHTTEXT) : normalText);
    RECT t = label;
    InflateRect(&t, -2, 0);
    UINT format = view == LVS_ICON ? DT_CENTER | DT_TOP | DT_SINGLELINE : DT_SINGLELINE | DT_VCENTER;
    if (view == LVS_REPORT && !st->columns.empty())
        format |= alignOf(st->columns[0].fmt);
    drawText(dc, cellText(h, st, i, 0), t, format);
    if (view == LVS_REPORT) {
        // Column 0 was already drawn as the label, so the loop starts at 1.
        for (int c = 1; c < static_cast<int>(st->columns.size()); ++c) {
            RECT cell = subItemRect(h, st, i, c);
            // When only the label is highlighted, the other cells must return to the normal
            // colour. On a selected full row they keep the colour set for the label.
            if (!fullRow || !selected)
                SetTextColor(dc, normalText);
            InflateRect(&cell, -6, 0);
            // The column's position gives the rectangle, but its subItem field picks the text, so
            // columns can show sub-items in a different order.
            drawText(dc, cellText(h, st, i, st->columns[static_cast<size_t>(c)].subItem), cell,
                     alignOf(st->columns[static_cast<size_t>(c)].fmt) | DT_SINGLELINE | DT_VCENTER);
        }
    }
    if (st->hasFocus && i == st->focus)
        DrawFocusRect(dc, &highlight);
}

void drawOwnerItem(HWND h, HDC dc, ListState* st, int i)
{
    const ListRow& row = st->rows[static_cast<size_t>(i)];
    // itemState starts at 0 and gathers its bits below. Unlike drawItem, selection is reported
    // even when the list lacks focus, leaving its look to the parent.
    DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(h)), static_cast<UINT>(i), ODA_DRAWENTIRE, 0, h, dc,
                       itemPart(h, st, i, LVIR_BOUNDS), static_cast<ULONG_PTR>(row.param)};
    if (row.state & LVIS_SELECTED)
        dis.itemState |= ODS_SELECTED;
    if (st->hasFocus && i == st->focus)
        dis.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(h))
        dis.itemState |= ODS_DISABLED;
    SendMessage(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void drawGrid(HWND h, HDC dc, ListState* st, RECT area)
{
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, pen);
    int rh = rowHeight(h, st);
    // Lines fall on the last pixel of each row and go on below the last item to the bottom of the
    // area. With a height of 17 they lie at offsets 16, 33 and so on. The step must be positive
    // for the loop to end.
    for (int y = area.top + rh - 1; y < area.bottom; y += rh) {
        MoveToEx(dc, area.left, y, nullptr);
        LineTo(dc, area.right, y);
    }
    for (int c = 0; c < static_cast<int>(st->columns.size()); ++c) {
        // The left edge of column c + 1 is the right edge of column c. Widths 50 and 80 scrolled
        // by 10 put the lines at 39 and 119.
        int x = area.left - st->left + columnLeft(st, c + 1) - 1;
        MoveToEx(dc, x, area.top, nullptr);
        LineTo(dc, x, area.bottom);
    }
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

DWORD listStyle(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }

int rowHeight(HWND h, ListState* st)
{
    // The height is cached, so the parent is not asked to measure again until rowHeight is set
    // back to 0. Changes to font, images or style need that reset.
    if (st->rowHeight > 0)
        return st->rowHeight;
    // A font height of 13 gives 16 and a 16-pixel image gives 17, so the row becomes 17 high.
    int height = std::max(fontHeight(h) + 3, imageSize(st->images[LVSIL_SMALL]).cy + 1);
    if (hasStateIcons(st))
        height = std::max(height, std::max(16, static_cast<int>(imageSize(st->images[LVSIL_STATE]).cy)) + 1);
    if ((listStyle(h) & LVS_OWNERDRAWFIXED) && listView(h) == LVS_REPORT) {
        // The default height is filled in beforehand, so a parent that ignores the message leaves
        // it standing. Answers of 0 or from 0x8000 up are dropped.
        MEASUREITEMSTRUCT mi{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(h)), 0, 0, static_cast<UINT>(height), 0};
        SendMessage(GetParent(h), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        if (mi.itemHeight > 0 && mi.itemHeight < 0x8000)
            height = static_cast<int>(mi.itemHeight);
    }
    st->rowHeight = height;
    return height;
}

int headerHeight(HWND h, ListState* st)
{
    if (!st->header || listView(h) != LVS_REPORT || (listStyle(h) & LVS_NOCOLUMNHEADER))
        return 0;
    RECT r;
    // The height comes from the header window itself, so it is current only after layoutHeader has
    // sized that window.
    GetWindowRect(st->header, &r);
    return r.bottom - r.top;
}

RECT listArea(HWND h, ListState* st)
{
    RECT rc;
    GetClientRect(h, &rc);
    rc.top += headerHeight(h, st);
    return rc;
}

SIZE cellSize(HWND h, ListState* st)
{
    switch (listView(h)) {
    // In the report view a cell is a whole row across all columns, which may be wider or narrower
    // than the window.
    case LVS_REPORT: return {totalColumnWidth(st), rowHeight(h, st)};
    case LVS_ICON: {
        SIZE icon = imageSize(st->images[LVSIL_NORMAL]);
        // With a 32 by 32 image and a font height of 13, the cell is 75 wide and 32 + 13 + 14 = 59
        // high.
        return {std::max(75, static_cast<int>(icon.cx) + 20), std::max(32, static_cast<int>(icon.cy)) + fontHeight(h) + 14};
    }
    default: return {labelCellWidth(h, st), rowHeight(h, st)};
    }
}

int perLine(HWND h, ListState* st)
{
    RECT area = listArea(h, st);
    SIZE cell = cellSize(h, st);
    // Only cells that fit completely count: a height of 100 with cells of 17 gives 5. The minimum
    // of 1 lets callers divide by the result even in a tiny window.
    if (listView(h) == LVS_LIST)
        return std::max(1, static_cast<int>((area.bottom - area.top) / std::max(1, static_cast<int>(cell.cy))));
    if (listView(h) == LVS_REPORT)
        return 1;
    return std::max(1, static_cast<int>((area.right - area.left) / std::max(1, static_cast<int>(cell.cx))));
}

int pageCount(HWND h, ListState* st)
{
    // Partly visible lines or columns are left out, so code that paints has to add one more.
    RECT area = listArea(h, st);
    SIZE cell = cellSize(h, st);
    if (listView(h) == LVS_LIST)
        return perLine(h, st) * std::max(1, static_cast<int>((area.right - area.left) / std::max(1, static_cast<int>(cell.cx))));
    int lines = std::max(1, static_cast<int>((area.bottom - area.top) / std::max(1, static_cast<int>(cell.cy))));
    return lines * perLine(h, st);
}

int totalColumnWidth(const ListState* st) { return columnLeft(st, static_cast<int>(st->columns.size())); }

int columnLeft(const ListState* st, int col)
{
    int x = 0;
    // A col past the end yields the full width, which totalColumnWidth and drawGrid rely on.
    for (int c = 0; c < col && c < static_cast<int>(st->columns.size()); ++c)
        x += st->columns[static_cast<size_t>(c)].cx;
    return x;
}

RECT itemPart(HWND h, ListState* st, int i, int code)
{
    POINT o = cellOrigin(h, st, i);
    SIZE cell = cellSize(h, st);
    const DWORD view = listView(h);
    if (view == LVS_ICON) {
        SIZE icon = imageSize(st->images[LVSIL_NORMAL]);
        // The image slot is at least 32 high, matching cellSize, so labels line up even when
        // images are smaller or absent.
        int iconH = std::max(32, static_cast<int>(icon.cy));
        RECT iconRect{o.x + (cell.cx - icon.cx) / 2, o.y + 2, o.x + (cell.cx + icon.cx) / 2, o.y + 2 + iconH};
        RECT label{o.x + 2, iconRect.bottom + 2, o.x + cell.cx - 2, o.y + cell.cy - 2};
        RECT bounds{o.x, o.y, o.x + cell.cx, o.y + cell.cy};
        return code == LVIR_ICON ? iconRect : code == LVIR_LABEL ? label : bounds;
    }
    int stateW = hasStateIcons(st) ? kStateIconWidth : 0;
    int iconW = st->images[LVSIL_SMALL] ? imageSize(st->images[LVSIL_SMALL]).cx : 0;
    // Each indent level is one image wide, but at least 16. The range check lets positions outside
    // rows be laid out with no indent.
    int indent = view == LVS_REPORT ? st->rows.size() > static_cast<size_t>(i) && i >= 0 ? st->rows[static_cast<size_t>(i)].indent * std::max(iconW, 16) : 0 : 0;
    int right = view == LVS_REPORT ? o.x + (st->columns.empty() ? cell.cx : st->columns[0].cx) : o.x + cell.cx;
    // From the left come a 2-pixel margin, the indent, the state icon, the image and the label.
    // With one indent level, checkboxes and 16-pixel images, the image spans 34 to 50 and the
    // label starts at 50.
    RECT icon{o.x + 2 + indent + stateW, o.y, o.x + 2 + indent + stateW + iconW, o.y + cell.cy};
    // The maximum keeps the label from getting a negative width when column 0 is narrower than its
    // icons.
    RECT label{icon.right, o.y, std::max(icon.right, static_cast<LONG>(right)), o.y + cell.cy};
    // Outside the report view the label shrinks to its text plus 6 pixels, so highlight and hit
    // testing ignore the rest of the cell.
    if (view != LVS_REPORT && i >= 0 && i < static_cast<int>(st->rows.size()))
        label.right = std::min(label.right, static_cast<LONG>(label.left + textWidth(h, cellText(h, st, i, 0)) + 6));
    switch (code) {
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    case LVIR_SELECTBOUNDS: return {icon.left, o.y, label.right, o.y + cell.cy};
    default: return view == LVS_REPORT ? RECT{o.x, o.y, o.x + cell.cx, o.y + cell.cy} : RECT{o.x, o.y, label.right, o.y + cell.cy};
    }
}

RECT subItemRect(HWND h, ListState* st, int i, int col)
{
    RECT bounds = itemPart(h, st, i, LVIR_BOUNDS);
    int left = bounds.left + columnLeft(st, col);
    // A column past the end gets an empty rectangle at the right edge of the last one.
    int width = col < static_cast<int>(st->columns.size()) ? st->columns[static_cast<size_t>(col)].cx : 0;
    return {left, bounds.top, left + width, bounds.bottom};
}

int hitTest(HWND h, ListState* st, LVHITTESTINFO& info)
{
    info.flags = LVHT_NOWHERE;
    info.iItem = info.iSubItem = -1;
    RECT area = listArea(h, st);
    POINT p = info.pt;
    // Above and below are tested before left and right, so a point outside a corner reports only
    // the vertical side.
    if (p.y < area.top)
        info.flags = LVHT_ABOVE;
    else if (p.y >= area.bottom)
        info.flags = LVHT_BELOW;
    else if (p.x < area.left)
        info.flags = LVHT_TOLEFT;
    else if (p.x >= area.right)
        info.flags = LVHT_TORIGHT;
    if (info.flags != LVHT_NOWHERE)
        return -1;
    SIZE cell = cellSize(h, st);
    // The point is inside the area by now, so both offsets are non-negative and the division
    // rounds down to the right cell.
    long long col = (static_cast<long long>(p.x) - area.left) / std::max(1, static_cast<int>(cell.cx));
    long long line = (static_cast<long long>(p.y) - area.top) / std::max(1, static_cast<int>(cell.cy));
    long long i;
    switch (listView(h)) {
    case LVS_REPORT: i = st->top + line; break;
    case LVS_LIST: i = line < perLine(h, st) ? (col + st->left) * perLine(h, st) + line : -1; break;
    default: i = col < perLine(h, st) ? (line + st->top) * perLine(h, st) + col : -1; break;
    }
    // Empty space after the last item keeps LVHT_NOWHERE and an iItem of -1.
    if (i < 0 || i >= static_cast<long long>(st->rows.size()))
        return -1;
    int item = static_cast<int>(i);
    RECT icon = itemPart(h, st, item, LVIR_ICON), label = itemPart(h, st, item, LVIR_LABEL);
    // Without state icons this rectangle has no width, so no point can fall in it.
    RECT stateIcon{icon.left - (hasStateIcons(st) ? kStateIconWidth : 0), icon.top, icon.left, icon.bottom};
    // Owner-drawn rows count as hit over their full column width, since the label rectangle says
    // nothing about what the parent drew.
    bool wholeRow = listView(h) == LVS_REPORT && ((st->exStyle & LVS_EX_FULLROWSELECT) || (listStyle(h) & LVS_OWNERDRAWFIXED));
    if (PtInRect(&stateIcon, p))
        info.flags = LVHT_ONITEMSTATEICON;
    else if (PtInRect(&icon, p))
        info.flags = LVHT_ONITEMICON;
    else if (PtInRect(&label, p))
        info.flags = LVHT_ONITEMLABEL;
    else if (wholeRow && p.x < area.left - st->left + totalColumnWidth(st))
        info.flags = LVHT_ONITEMLABEL;
    else
        return -1;
    info.iItem = item;
    info.iSubItem = 0;
    // iSubItem becomes the position of the column under the point, and stays 0 if none contains
    // it.
    if (listView(h) == LVS_REPORT)
        for (int c = 0; c < static_cast<int>(st->columns.size()); ++c) {
            RECT s = subItemRect(h, st, item, c);
            if (p.x >= s.left && p.x < s.right)
                info.iSubItem = c;
        }
    return item;
}

void invalidateItem(HWND h, ListState* st, int i)
{
    if (listView(h) == LVS_REPORT) {
        RECT r = itemPart(h, st, i, LVIR_BOUNDS);
        RECT client;
        GetClientRect(h, &client);
        // The rectangle is widened to the whole client width, so the repaint also covers space
        // right of the last column.
        r.left = client.left;
        r.right = client.right;
        InvalidateRect(h, &r, TRUE);
        return;
    }
    InvalidateRect(h, nullptr, TRUE);  // labels of other items may share the cell width
}

void layoutHeader(HWND h, ListState* st)
{
    if (!st->header)
        return;
    bool show = listView(h) == LVS_REPORT && !(listStyle(h) & LVS_NOCOLUMNHEADER);
    RECT rc;
    GetClientRect(h, &rc);
    // Moving the left edge out by the scroll offset makes the header start at -left, so its
    // captions move along with the columns below.
    rc.left -= st->left;
    WINDOWPOS pos{};
    HDLAYOUT layout{&rc, &pos};
    SendMessage(st->header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // The header must span all columns even when they exceed the window, or captions would be
    // missing after scrolling right.
    SetWindowPos(st->header, nullptr, pos.x, pos.y, std::max(pos.cx, totalColumnWidth(st)), pos.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void updateScroll(HWND h, ListState* st)
{
    if (listStyle(h) & LVS_NOSCROLL)
        return;
    RECT area = listArea(h, st);
    int n = static_cast<int>(st->rows.size());
    const DWORD view = listView(h);
    // An empty range is how a scroll bar that the current view does not use gets cleared,
    // including one left from another view.
    SCROLLINFO none{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (view == LVS_LIST) {
        int rows = perLine(h, st);
        // The division rounds up: 12 items in columns of 5 need 3 columns and a range of 0 to 2.
        // An empty list gives 0, and the maximum below keeps the range from going negative.
        int columns = (n + rows - 1) / rows;
        UINT page = static_cast<UINT>(std::max(1, static_cast<int>((area.right - area.left) / std::max(1, static_cast<int>(cellSize(h, st).cx)))));
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, columns - 1), page, st->left, 0};
        SetScrollInfo(h, SB_VERT, &none, FALSE);
        SetScrollInfo(h, SB_HORZ, &si, TRUE);
        return;
    }
    int across = perLine(h, st);
    // The vertical bar counts lines, not pixels. In the report view across is 1, so lines equals
    // the number of rows.
    int lines = (n + across - 1) / across;
    UINT page = static_cast<UINT>(std::max(1, static_cast<int>((area.bottom - area.top) / std::max(1, static_cast<int>(cellSize(h, st).cy)))));
    SCROLLINFO v{sizeof v, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, lines - 1), page, st->top, 0};
    SetScrollInfo(h, SB_VERT, &v, TRUE);
    if (view == LVS_REPORT) {
        // This bar counts pixels, and its upper bound is inclusive, hence the width minus one.
        SCROLLINFO hz{sizeof hz, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, totalColumnWidth(st) - 1),
                      static_cast<UINT>(std::max(1, static_cast<int>(area.right - area.left))), st->left, 0};
        SetScrollInfo(h, SB_HORZ, &hz, TRUE);
    } else {
        SetScrollInfo(h, SB_HORZ, &none, FALSE);
    }
}

void paintList(HWND h, HDC dc, RECT rc, ListState* st)
{
    HBRUSH bk = CreateSolidBrush(colourOr(st->bk, COLOR_WINDOW));
    FillRect(dc, &rc, bk);
    DeleteObject(bk);
    HGDIOBJ oldFont = SelectObject(dc, fontOf(h));
    SetBkMode(dc, TRANSPARENT);
    RECT area = listArea(h, st);
    // Clipping to the area keeps partly scrolled items from drawing over the header.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    RECT clip;
    GetClipBox(dc, &clip);
    int n = static_cast<int>(st->rows.size());
    int first = 0;
    int last = n;
    const DWORD view = listView(h);
    if (view == LVS_REPORT) {
        int rh = rowHeight(h, st);
        // The first row rounds down and the end rounds up, so partly exposed rows are drawn. With
        // rows of 17, an area top of 20 and a clip from 40 to 80, rows top + 1 to top + 3 are
        // painted.
        first = std::max(0, st->top + static_cast<int>((clip.top - area.top) / rh));
        last = std::min(n, st->top + static_cast<int>((clip.bottom - area.top + rh - 1) / rh));
    } else if (view == LVS_LIST) {
        first = std::max(0, st->left * perLine(h, st));
        // One extra column covers the partly visible one that pageCount leaves out; the icon views
        // add a line for the same reason.
        last = std::min(n, first + pageCount(h, st) + perLine(h, st));
    } else {
        first = std::max(0, st->top * perLine(h, st));
        last = std::min(n, first + pageCount(h, st) + perLine(h, st));
    }
    bool ownerDraw = view == LVS_REPORT && (listStyle(h) & LVS_OWNERDRAWFIXED);
    for (int i = first; i < last; ++i) {
        // The item being edited is left as plain background. An editItem of -1 matches no index,
        // so then nothing is skipped.
        if (i == st->editItem)
            continue;
        if (ownerDraw)
            drawOwnerItem(h, dc, st, i);
        else
            drawItem(h, dc, st, i);
    }
    // The grid comes last so that highlights and owner-drawn rows do not cover its lines.
    if (view == LVS_REPORT && (st->exStyle & LVS_EX_GRIDLINES))
        drawGrid(h, dc, st, area);
    SelectObject(dc, oldFont);
}

}  // namespace user::detail
