// Layout, measuring, painting and scrolling of the list base (included once by SECListBase.cpp).

namespace treelist::detail {

// The two grid pens and the corner colour are shared by every list of the process.
inline CPen& GridPen()
{
    static CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    return pen;
}

inline bool Intersects(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace treelist::detail

template <class TWnd>
void SECListBase<TWnd>::GetClientRect(LPRECT rect) const
{
    if (this->m_hWnd)
        TWnd::GetClientRect(rect);
    else
        *rect = RECT{};
}

template <class TWnd>
void SECListBase<TWnd>::GetListArea(RECT* rect) const
{
    if (!this->m_hWnd && !rect)
        return;
    RECT client{};
    GetClientRect(&client);
    if ((m_dwListStyle & treelist::kViewMask) == treelist::kReportView && IsHeaderVisible())
        client.top += m_nHeaderHeight;
    if (m_dwScrollFlags & treelist::kVertBarShown)
        client.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (m_dwScrollFlags & treelist::kHorzBarShown)
        client.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
    client.bottom += 1;
    *rect = client;
}

template <class TWnd>
BOOL SECListBase<TWnd>::GetScrollOrigin(POINT* origin) const
{
    if (origin)
        *origin = m_ptScrollOrigin;
    return TRUE;
}

template <class TWnd>
void SECListBase<TWnd>::ClientToScreenRect(RECT* rect) const
{
    if (this->m_hWnd)
        this->ClientToScreen(rect);
}

template <class TWnd>
CWnd* SECListBase<TWnd>::SetCaptureTo(bool capture)
{
    return capture && this->m_hWnd ? this->SetCapture() : nullptr;
}

template <class TWnd>
CDC* SECListBase<TWnd>::GetMeasureDC(bool* callerDeletes)
{
    *callerDeletes = true;
    if (this->m_hWnd)
        return new CClientDC(this);
    auto* dc = new CDC;
    dc->CreateCompatibleDC(nullptr);
    return dc;
}

template <class TWnd>
SECListPaintContext* SECListBase<TWnd>::CreatePaintContext(CDC* dc)
{
    return new SECListPaintContext(dc);
}

// Row heights.
template <class TWnd>
void SECListBase<TWnd>::MeasureRow(int index, SECListPaintContext* context)
{
    SECListItem* row = GetRow(index);
    if (!row || !row->m_bDirty)
        return;
    std::unique_ptr<CDC> ownDC;
    std::unique_ptr<SECListPaintContext> ownContext;
    if (!context) {
        bool deletes = false;
        CDC* dc = GetMeasureDC(&deletes);
        if (deletes)
            ownDC.reset(dc);
        ownContext.reset(CreatePaintContext(dc));
        context = ownContext.get();
    }
    context->m_item = LVITEMA{};
    context->m_item.iItem = index;
    context->m_pRow = row;
    MeasureRowIfDirty(context);
}

template <class TWnd>
void SECListBase<TWnd>::MeasureRowIfDirty(SECListPaintContext* context)
{
    SECListItem* row = context->m_pRow;
    if (!row || !row->m_bDirty)
        return;
    if (row->m_nHeight < 0)
        row->m_nHeight = 0;
    const int view = static_cast<int>(m_dwListStyle & treelist::kViewMask);
    if (view <= 1) {
        const int columns = std::max(1, GetColumnCount());
        for (int c = 0; c < columns; ++c) {
            context->m_nColumn = c;
            context->m_pColumn = GetColumnRecord(c);
            const int sub = context->m_pColumn ? context->m_pColumn->m_nSubItem : 0;
            context->m_item.iSubItem = sub;
            context->m_pSubItem = sub > 0 ? row->GetSubItem(sub) : nullptr;
            if (!PrepareItemPaint(context))
                continue;
            int height = 0;
            MeasureItem(context, &height);
            row->m_nHeight = std::max(row->m_nHeight, height);
        }
    }
    row->m_bDirty = false;
}

template <class TWnd>
void SECListBase<TWnd>::GetIconRect(SECListPaintContext* context, RECT* rect)
{
    *rect = RECT{};
    CImageList* list = GetImageList(context->m_nViewMode == 0 ? LVSIL_NORMAL : LVSIL_SMALL);
    IMAGEINFO info{};
    if (!list || !list->m_hImageList || !list->GetImageInfo(context->m_item.iImage, &info))
        return;
    const int w = info.rcImage.right - info.rcImage.left;
    const int h = info.rcImage.bottom - info.rcImage.top;
    *rect = RECT{2, 2, w + 2, h + 2};
}

template <class TWnd>
void SECListBase<TWnd>::CalcLabelRect(SECListPaintContext* context, RECT* rect)
{
    CDC* dc = context->m_pDC;
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
    const int justify = context->m_pColumn ? context->m_pColumn->Justification() : 0;
    if (justify == 1)
        format |= DT_RIGHT;
    else if (justify == 2)
        format |= DT_CENTER;
    std::string text = context->m_text;
    if (!IsLabelWrap()) {
        const size_t newline = text.find('\n');
        if (newline != std::string::npos)
            text.resize(newline + 1);
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE;
    }
    RECT calc{0, 0, std::max(1, static_cast<int>(rect->right - rect->left)), 0};
    CFont* old = context->m_pFont ? dc->SelectObject(context->m_pFont) : nullptr;
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &calc, format);
    if (old)
        dc->SelectObject(old);
    const int w = calc.right - calc.left;
    const int h = calc.bottom - calc.top;
    const RECT& icon = context->m_pRow->m_rcIcon;
    int x = 6;
    int y = 2;
    const bool labelColumn = context->m_item.iSubItem == 0;
    if (labelColumn && icon.right > icon.left) {
        if (context->m_nViewMode == 0) {
            x = 8;
            y = icon.bottom + 2;
        } else {
            x = icon.right + 5;
            y = ((icon.bottom - icon.top) - h) / 2;
        }
    }
    *rect = RECT{x, y, x + w, y + h};
    if (labelColumn)
        context->m_pRow->m_rcLabel = *rect;
    else if (context->m_pSubItem)
        context->m_pSubItem->m_rcLabel = *rect;
}

template <class TWnd>
void SECListBase<TWnd>::MeasureItem(SECListPaintContext* context, int* height)
{
    const bool iconView = context->m_nViewMode == 0;
    if (context->m_text.empty()) {
        *height = iconView ? 5 : 0;
        return;
    }
    const int width = context->m_pColumn ? context->m_pColumn->m_nWidth : GetColumnWidth(0);
    RECT icon{};
    int available = width;
    if (context->m_item.iSubItem == 0) {
        GetIconRect(context, &icon);
        context->m_pRow->m_rcIcon = icon;
        available = width - (icon.right - icon.left) - 11;
    }
    RECT label{0, 0, available, 0};
    CalcLabelRect(context, &label);
    const int iconHeight = icon.bottom - icon.top;
    const int labelHeight = label.bottom - label.top;
    *height = iconView ? iconHeight + labelHeight + 5 : std::max(iconHeight, labelHeight);
}

template <class TWnd>
int SECListBase<TWnd>::MeasuredHeight(int row)
{
    SECListItem* r = GetRow(row);
    if (!r)
        return 0;
    if (r->m_bDirty)
        MeasureRow(row, nullptr);
    return std::max(0, r->m_nHeight);
}

template <class TWnd>
int SECListBase<TWnd>::PitchOf(int row)
{
    return GetRowSpacing() + MeasuredHeight(row);
}

template <class TWnd>
void SECListBase<TWnd>::SetItemHeight(int row, int height)
{
    if (SECListItem* r = GetRow(row))
        r->m_nHeight = height;
}

template <class TWnd>
void SECListBase<TWnd>::ResetRowHeights()
{
    for (auto& row : m_arrItems) {
        row->m_nHeight = -1;
        row->m_bDirty = true;
    }
}

template <class TWnd>
void SECListBase<TWnd>::InvalidateRowSize(int row)
{
    if (SECListItem* r = GetRow(row)) {
        r->m_bDirty = true;
        UpdateRows(row, false, true, false, false);
    }
}

template <class TWnd>
void SECListBase<TWnd>::RecalcLayout()
{
    ResetRowHeights();
    UpdateScrollBars();
}

// Visible range.
template <class TWnd>
int SECListBase<TWnd>::GetBottomIndex(SECListPaintContext* /*context*/)
{
    RECT area{};
    GetListArea(&area);
    const int height = area.bottom - area.top;
    int y = 0;
    int last = m_nTopIndex;
    for (int i = m_nTopIndex; i < GetItemCount(); ++i) {
        y += PitchOf(i);
        if (y > height)
            return std::max(m_nTopIndex, i - 1);
        last = i;
    }
    return last;
}

template <class TWnd>
int SECListBase<TWnd>::GetCountPerPage()
{
    RECT area{};
    GetListArea(&area);
    const int height = area.bottom - area.top;
    int y = 0;
    int count = 0;
    int i = m_nTopIndex;
    for (; i < GetItemCount(); ++i) {
        y += PitchOf(i);
        if (y > height)
            return count;
        ++count;
    }
    for (int k = m_nTopIndex - 1; k >= 0; --k) {
        y += PitchOf(k);
        if (y > height)
            break;
        ++count;
    }
    return count;
}

template <class TWnd>
int SECListBase<TWnd>::GetCountAbove()
{
    RECT area{};
    GetListArea(&area);
    const int height = area.bottom - area.top;
    int y = 0;
    int count = 0;
    for (int k = m_nTopIndex - 1; k >= 0; --k) {
        y += PitchOf(k);
        if (y > height)
            break;
        ++count;
    }
    return count;
}

template <class TWnd>
int SECListBase<TWnd>::GetMaxTopIndex()
{
    RECT area{};
    GetListArea(&area);
    const int height = area.bottom - area.top;
    int y = 0;
    int top = GetItemCount();
    for (int k = GetItemCount() - 1; k >= 0; --k) {
        y += PitchOf(k);
        if (y > height)
            break;
        top = k;
    }
    return std::min(top, std::max(0, GetItemCount() - 1));
}

template <class TWnd>
int SECListBase<TWnd>::GetFirstIndexBelow()
{
    RECT area{};
    GetListArea(&area);
    const int height = area.bottom - area.top;
    int y = 0;
    for (int i = m_nTopIndex; i < GetItemCount(); ++i) {
        y += PitchOf(i);
        if (y > height)
            return i;
    }
    return GetItemCount();
}

template <class TWnd>
int SECListBase<TWnd>::GetPageUpIndex()
{
    RECT area{};
    GetListArea(&area);
    const int height = area.bottom - area.top;
    int y = 0;
    int k = m_nTopIndex;
    while (k > 0 && y + PitchOf(k - 1) < height) {
        y += PitchOf(k - 1);
        --k;
    }
    return k;
}

template <class TWnd>
int SECListBase<TWnd>::GetIndexAtPoint(POINT point)
{
    int y = 0;
    int i = 0;
    for (; i < GetItemCount() && y < point.y; ++i)
        y += PitchOf(i);
    return i;
}

template <class TWnd>
int SECListBase<TWnd>::GetRowsExtent(int a, int b, bool inclusive)
{
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    int extent = 0;
    for (int i = std::max(0, lo); i < hi + (inclusive ? 1 : 0) && i < GetItemCount(); ++i)
        extent += PitchOf(i);
    return b < a ? -extent : extent;
}

template <class TWnd>
int SECListBase<TWnd>::GetRowsForExtent(int pixels, int start, bool forward)
{
    int count = 0;
    int extent = 0;
    if (forward) {
        for (int i = start; i < GetItemCount() && extent < pixels; ++i, ++count)
            extent += PitchOf(i);
    } else {
        for (int i = start; i >= 0 && extent < pixels; --i, ++count)
            extent += PitchOf(i);
    }
    return count;
}

// Cells.
template <class TWnd>
BOOL SECListBase<TWnd>::GetCellRect(int item, int column, RECT* rect, int part)
{
    if (!rect || item < m_nTopIndex || item >= GetItemCount())
        return FALSE;
    RECT area{};
    GetListArea(&area);
    int top = area.top;
    for (int i = m_nTopIndex; i < item; ++i)
        top += PitchOf(i);
    top += GetRowSpacing();
    const int bottom = top + MeasuredHeight(item);
    RECT cell{GetColumnLeft(column), top, GetColumnLeft(column) + GetColumnWidth(column), bottom};
    if (GetColumnCount() <= 1)
        cell.right = area.right;
    const SECListItem* row = GetRow(item);
    const int sub = GetColumnSubItem(column);
    if (part == LVIR_BOUNDS || sub < 0) {
        *rect = cell;
        return TRUE;
    }
    if (sub > 0) {
        const SECListSubItem* cellRecord = row->GetSubItem(sub);
        const RECT label = cellRecord ? cellRecord->m_rcLabel : RECT{};
        const int width = label.right - label.left;
        const int left = GetColumnFormat(column) == 3 ? cell.left + GetColumnWidth(column) / 2 - width / 2 : cell.left + label.left;
        *rect = RECT{left, cell.top, left + width, cell.bottom};
        return TRUE;
    }
    if (part == LVIR_ICON)
        *rect = RECT{cell.left + row->m_rcIcon.left, cell.top + row->m_rcIcon.top, cell.left + row->m_rcIcon.right,
                     cell.top + row->m_rcIcon.bottom};
    else
        *rect = RECT{cell.left + row->m_rcLabel.left, cell.top, cell.left + row->m_rcLabel.right, cell.bottom};
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::GetLabelIconRect(int item, RECT* rect, int part)
{
    for (int c = 0; c < GetColumnCount(); ++c)
        if (GetColumnSubItem(c) == 0)
            return GetCellRect(item, c, rect, part);
    return FALSE;
}

// Column widths.
template <class TWnd>
BOOL SECListBase<TWnd>::AutoSizeColumns()
{
    if (GetColumnCount() == 1 || HasListExStyle(treelist::kExFitColumns)) {
        FitColumnsToWidth();
        return TRUE;
    }
    return FALSE;
}

template <class TWnd>
void SECListBase<TWnd>::FitColumnsToWidth()
{
    if (m_arrColumns.empty())
        return;
    RECT area{};
    GetListArea(&area);
    const int areaWidth = area.right - area.left;
    SECListColumn* labelColumn = nullptr;
    int others = 0;
    for (auto& column : m_arrColumns) {
        if (!labelColumn && column->m_nSubItem == 0)
            labelColumn = column.get();
        else
            others += column->m_nWidth;
    }
    if (!labelColumn)
        return;
    labelColumn->m_nWidth = areaWidth - others;
    const int count = GetColumnCount();
    if (labelColumn->m_nWidth >= treelist::kMinFittedWidth || areaWidth <= count + 19)
        return;
    labelColumn->m_nWidth = treelist::kMinFittedWidth;
    const int remaining = areaWidth - treelist::kMinFittedWidth;
    int used = 0;
    for (int i = 1; i < count - 1; ++i) {
        SECListColumn& column = *m_arrColumns[static_cast<size_t>(i)];
        column.m_nWidth = others > 0 ? static_cast<int>(static_cast<long long>(column.m_nWidth) * remaining / others) : 0;
        used += column.m_nWidth;
    }
    if (count > 1)
        m_arrColumns[static_cast<size_t>(count - 1)]->m_nWidth = remaining - used;
}

// Scroll bars.
template <class TWnd>
CScrollBar* SECListBase<TWnd>::CreateScrollBarCtrl(DWORD style, UINT id)
{
    auto bar = std::make_unique<CScrollBar>();
    if (!bar->Create(style | WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, id))
        AfxThrowResourceException();
    return bar.release();
}

template <class TWnd>
CScrollBar* SECListBase<TWnd>::GetScrollBarCtrl(int bar) const
{
    if (bar == SB_HORZ)
        return m_bars[0].get();
    if (bar == SB_VERT)
        return m_bars[1].get();
    return nullptr;
}

template <class TWnd>
void SECListBase<TWnd>::ShowScrollBarCtrl(int kind, bool show, const SCROLLINFO* info)
{
    if (HasListStyle(treelist::kNoScroll))
        show = false;
    if (!this->m_hWnd)
        return;
    for (int which = 0; which < 2; ++which) {
        if (kind != 3 && kind != which)
            continue;
        const DWORD flag = which == 0 ? treelist::kHorzBarShown : treelist::kVertBarShown;
        if (!m_bars[which]) {
            if (!show)
                continue;
            m_bars[which].reset(CreateScrollBarCtrl(which == 0 ? SBS_HORZ : SBS_VERT, which == 0 ? treelist::kHScrollBarId : treelist::kVScrollBarId));
            m_bars[which]->ShowWindow(SW_HIDE);
        }
        if (info)
            m_bars[which]->SetScrollInfo(const_cast<SCROLLINFO*>(info), FALSE);
        if (((m_dwScrollFlags & flag) != 0) == show)
            continue;
        m_dwScrollFlags = show ? (m_dwScrollFlags | flag) : (m_dwScrollFlags & ~flag);
        m_bars[which]->ShowWindow(show ? SW_SHOW : SW_HIDE);
        this->Invalidate();
    }
}

template <class TWnd>
void SECListBase<TWnd>::UpdateScrollBars()
{
    if (!this->m_hWnd)
        return;
    UpdateVertScroll(GetScrollRowCount());
    if (IsLabelWrap())
        ResetRowHeights();
    UpdateHorzScroll(GetContentWidth());
    UpdateVertScroll(GetScrollRowCount());
    RepositionScrollBars();
}

template <class TWnd>
void SECListBase<TWnd>::UpdateVertScroll(int count)
{
    RECT before{};
    GetListArea(&before);
    if (GetCountPerPage() < count) {
        const int maxTop = GetMaxTopIndex();
        if (m_nTopIndex > maxTop)
            m_nTopIndex = maxTop;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, count - 1, 0, m_nTopIndex, 0};
        const int page = GetCountPerPage();
        info.nPage = static_cast<UINT>(std::max(1, page));
        ShowScrollBarCtrl(SB_VERT, true, &info);
    } else {
        m_nTopIndex = 0;
        ShowScrollBarCtrl(SB_VERT, false, nullptr);
    }
    RECT after{};
    GetListArea(&after);
    if ((after.right - after.left) != (before.right - before.left) && AutoSizeColumns())
        this->Invalidate();
}

template <class TWnd>
void SECListBase<TWnd>::UpdateHorzScroll(int width)
{
    RECT area{};
    GetListArea(&area);
    const int areaWidth = area.right - area.left;
    if (areaWidth >= width) {
        m_ptScrollOrigin.x = 0;
        ShowScrollBarCtrl(SB_HORZ, false, nullptr);
        return;
    }
    m_ptScrollOrigin.x = std::min(m_ptScrollOrigin.x, width - areaWidth);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, width, static_cast<UINT>(std::max(0, areaWidth)),
                    m_ptScrollOrigin.x, 0};
    ShowScrollBarCtrl(SB_HORZ, true, &info);
}

template <class TWnd>
void SECListBase<TWnd>::RepositionScrollBars()
{
    if (!this->m_hWnd)
        return;
    RECT area{};
    GetListArea(&area);
    RECT client{};
    GetClientRect(&client);
    const int header = (IsHeaderVisible() && (m_dwListStyle & treelist::kViewMask) == treelist::kReportView) ? m_nHeaderHeight : 0;
    const RECT places[2] = {
        {area.left, area.bottom - 1, area.right + 1, area.bottom + ::GetSystemMetrics(SM_CYHSCROLL)},
        {area.right, client.top, area.right + ::GetSystemMetrics(SM_CXVSCROLL) + 1, client.top + (area.bottom - area.top) + 1 + header},
    };
    for (int which = 0; which < 2; ++which) {
        if (!m_bars[which])
            continue;
        CRect now;
        m_bars[which]->GetWindowRect(&now);
        this->ScreenToClient(&now);
        if (now == CRect(places[which]))
            continue;
        m_bars[which]->MoveWindow(&places[which], TRUE);
    }
}

template <class TWnd>
int SECListBase<TWnd>::GetContentWidth(CDC* /*dc*/)
{
    if (GetColumnCount() >= 2) {
        int sum = 0;
        for (auto& column : m_arrColumns)
            sum += column->m_nWidth;
        return sum;
    }
    RECT area{};
    GetListArea(&area);
    int widest = 0;
    if (IsLabelWrap()) {
        const int bottom = GetBottomIndex();
        for (int i = m_nTopIndex; i <= bottom && i < GetItemCount(); ++i) {
            MeasuredHeight(i);
            widest = std::max(widest, static_cast<int>(m_arrItems[static_cast<size_t>(i)]->m_rcLabel.right) + 5);
        }
    } else {
        for (int i = 0; i < GetItemCount(); ++i) {
            MeasuredHeight(i);
            widest = std::max(widest, static_cast<int>(m_arrItems[static_cast<size_t>(i)]->m_rcLabel.right) + 5);
        }
    }
    if ((m_dwListStyle & treelist::kViewMask) == treelist::kReportView)
        widest = std::max(widest, static_cast<int>(area.right - area.left));
    return widest;
}

template <class TWnd>
void SECListBase<TWnd>::GetContentExtent(SIZE* out, CDC* dc)
{
    if (out)
        *out = SIZE{GetContentWidth(dc), GetScrollRowCount()};
}

// Scrolling.
template <class TWnd>
void SECListBase<TWnd>::ScrollRows(int delta, bool fromBottom)
{
    int top = m_nTopIndex;
    if (fromBottom) {
        const int bottom = GetBottomIndex();
        const int extent = GetRowsExtent(bottom, std::min(bottom + delta, GetItemCount() - 1), true);
        int covered = 0;
        while (covered < extent && top < GetItemCount() - 1) {
            covered += PitchOf(top);
            ++top;
        }
    } else {
        top = std::clamp(top + delta, 0, std::max(0, GetItemCount() - 1));
    }
    if (top == m_nTopIndex)
        return;
    m_nTopIndex = top;
    if (this->m_hWnd)
        this->Invalidate();
}

template <class TWnd>
void SECListBase<TWnd>::SetTopIndex(int index)
{
    ScrollRows(index - m_nTopIndex, false);
    UpdateScrollBars();
}

template <class TWnd>
void SECListBase<TWnd>::ScrollHorz(int delta)
{
    RECT area{};
    GetListArea(&area);
    const int limit = std::max(0, GetContentWidth() - static_cast<int>(area.right - area.left));
    m_ptScrollOrigin.x = std::clamp(static_cast<int>(m_ptScrollOrigin.x - delta), 0, limit);
    if (m_bars[0])
        m_bars[0]->SetScrollPos(m_ptScrollOrigin.x);
    if (this->m_hWnd)
        this->Invalidate(FALSE);
}

template <class TWnd>
BOOL SECListBase<TWnd>::EnsureVisible(int index)
{
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    const int bottom = GetBottomIndex();
    if (index == bottom && index == GetItemCount() - 1)
        return TRUE;
    if (index >= bottom)
        ScrollRows(index - bottom, true);
    else if (index <= m_nTopIndex)
        ScrollRows(index - m_nTopIndex - 1, false);
    UpdateScrollBars();
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::EnsureRangeVisible(int first, int last)
{
    if (first < 0 || last < first || last >= GetItemCount())
        return FALSE;
    if (first >= m_nTopIndex && last <= GetBottomIndex())
        return TRUE;
    RECT area{};
    GetListArea(&area);
    const int height = area.bottom - area.top;
    int used = 0;
    for (int i = first; i <= last && used + PitchOf(i) <= height; ++i)
        used += PitchOf(i);
    int start = first;
    while (start > 0 && used + PitchOf(start - 1) <= height) {
        used += PitchOf(start - 1);
        --start;
    }
    ScrollRows(start - m_nTopIndex, false);
    UpdateScrollBars();
    return TRUE;
}

template <class TWnd>
void SECListBase<TWnd>::UpdateRows(int row, bool labelOnly, bool erase, bool toBottom, bool now)
{
    if (!this->m_hWnd || row < m_nTopIndex)
        return;
    RECT area{};
    GetListArea(&area);
    int top = area.top;
    for (int i = m_nTopIndex; i < row && i < GetItemCount() && top < area.bottom; ++i)
        top += PitchOf(i);
    if (top >= area.bottom)
        return;
    // Only the visible part matters: the strip ends at the list area's right edge.
    RECT rect{-m_ptScrollOrigin.x, top, area.right, top + PitchOf(row)};
    if (toBottom)
        rect.bottom = area.bottom;
    if (labelOnly && !HasListExStyle(treelist::kExFullRowSelect) && GetRow(row)) {
        const RECT& label = GetRow(row)->m_rcLabel;
        rect.left = label.left - 3 - m_ptScrollOrigin.x;
        rect.right = label.right + 3 - m_ptScrollOrigin.x;
    }
    if (now)
        this->RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | (erase ? RDW_ERASE : 0));
    else
        this->InvalidateRect(&rect, erase);
}

template <class TWnd>
void SECListBase<TWnd>::UpdateRowRange(int a, int b)
{
    if (!this->m_hWnd)
        return;
    RECT area{};
    GetListArea(&area);
    const int lo = std::max(std::min(a, b), m_nTopIndex);
    const int hi = std::max(a, b);
    int top = area.top;
    for (int i = m_nTopIndex; i < lo; ++i)
        top += PitchOf(i);
    int bottom = top;
    for (int i = lo; i <= hi && i < GetItemCount() && bottom < area.bottom; ++i)
        bottom += PitchOf(i);
    const RECT rect{area.left, top, area.right, bottom};
    this->InvalidateRect(&rect, TRUE);
}

// Colours of a cell.
template <class TWnd>
bool SECListBase<TWnd>::HasFocus() const
{
    if (!this->m_hWnd)
        return false;
    CWnd* focus = CWnd::GetFocus();
    return focus && focus->m_hWnd == this->m_hWnd;
}

template <class TWnd>
void SECListBase<TWnd>::PrepareBkColor(SECListPaintContext* context)
{
    context->m_crCellBk = GetBkColor();
}

template <class TWnd>
void SECListBase<TWnd>::PrepareRowBkColor(SECListPaintContext* context)
{
    const bool enabled = !this->m_hWnd || this->IsWindowEnabled();
    if (!enabled) {
        context->m_crRowBk = GetBkColor();
        return;
    }
    const bool selected = (context->m_item.state & LVIS_SELECTED) != 0;
    context->m_crRowBk = selected && HasFocus() ? m_crSelRowBk : m_crRowBk;
}

template <class TWnd>
void SECListBase<TWnd>::PrepareTextColors(SECListPaintContext* context)
{
    if (this->m_hWnd && !this->IsWindowEnabled()) {
        context->m_crText = m_crGrayText;
        context->m_crTextBk = ::GetSysColor(COLOR_3DLIGHT);
        return;
    }
    const bool grey = (context->m_nItemFlags & 0x100) != 0;
    const bool selected = (context->m_item.state & LVIS_SELECTED) != 0;
    const bool focused = HasFocus();
    const bool fullRow = HasListExStyle(treelist::kExFullRowSelect);
    if (!selected || (!focused && !HasListStyle(treelist::kShowSelAlways)) || (context->m_item.iSubItem > 0 && !fullRow)) {
        context->m_crText = grey ? m_crGrayText : m_crText;
        context->m_crTextBk = m_crTextBk;
    } else if (focused || m_nEditItem >= 0) {
        context->m_crText = grey ? m_crGrayText : m_crSelText;
        context->m_crTextBk = m_crSelTextBk;
    } else {
        context->m_crText = ::GetSysColor(COLOR_MENUTEXT);
        context->m_crTextBk = ::GetSysColor(COLOR_3DLIGHT);
    }
    if (context->m_item.iItem == m_nDropHilite && (context->m_item.iSubItem == 0 || fullRow)) {
        context->m_crText = m_crSelText;
        context->m_crTextBk = m_crSelTextBk;
    }
}

template <class TWnd>
void SECListBase<TWnd>::GetItemFont(SECListPaintContext* context)
{
    context->m_pFont = GetTextFont();
}

template <class TWnd>
CPen* SECListBase<TWnd>::GetRowLinePen()
{
    return &treelist::detail::GridPen();
}

template <class TWnd>
CPen* SECListBase<TWnd>::GetColumnLinePen()
{
    return &treelist::detail::GridPen();
}

template <class TWnd>
BOOL SECListBase<TWnd>::PrepareItemPaint(SECListPaintContext* context)
{
    LVITEMA& item = context->m_item;
    std::vector<char> buffer(treelist::kDispInfoCapacity, '\0');
    item.mask = LVIF_TEXT | LVIF_STATE | LVIF_IMAGE;
    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    item.pszText = buffer.data();
    item.cchTextMax = treelist::kDispInfoCapacity;
    context->m_nViewMode = static_cast<int>(m_dwListStyle & treelist::kViewMask);
    if (!GetItem(&item, false, true))
        return FALSE;
    if (item.pszText && !treelist::detail::IsCallback(item.pszText))
        context->m_text.assign(item.pszText, item.pszText == buffer.data() ? strnlen(buffer.data(), buffer.size()) : strlen(item.pszText));
    else
        context->m_text.clear();
    if (item.mask & LVIF_DI_SETITEM) {
        LVITEMA store = item;
        store.pszText = const_cast<LPSTR>(context->m_text.c_str());
        SetItem(&store, false);
    }
    item.pszText = nullptr;
    PrepareBkColor(context);
    PrepareRowBkColor(context);
    PrepareTextColors(context);
    GetItemFont(context);
    return TRUE;
}

// Painting.
template <class TWnd>
CDC* SECListBase<TWnd>::CreateMemDC(CDC* dc, const CRect& rect)
{
    if (m_bItemDrag || m_bHeaderDrag)
        return nullptr;
    try {
        return new SECMemDC(dc, rect);
    } catch (CResourceException* e) {
        e->Delete();
        return nullptr;
    }
}

template <class TWnd>
void SECListBase<TWnd>::Paint(CDC* dc)
{
    RECT area{};
    GetListArea(&area);
    RECT client{};
    GetClientRect(&client);
    const bool report = (m_dwListStyle & treelist::kViewMask) == treelist::kReportView;
    if (dc->IsPrinting()) {
        std::unique_ptr<SECListPaintContext> context(CreatePaintContext(dc));
        context->m_nViewMode = static_cast<int>(m_dwListStyle & treelist::kViewMask);
        if (report && IsHeaderVisible())
            DrawHeader(context.get());
        DrawRows(context.get());
        return;
    }
    CRect painted(area.left, client.top, area.right, area.bottom);
    const bool horz = (m_dwScrollFlags & treelist::kHorzBarShown) != 0;
    const bool vert = (m_dwScrollFlags & treelist::kVertBarShown) != 0;
    if (!horz)
        painted.bottom = client.bottom;
    if (!vert)
        painted.right = client.right;
    std::unique_ptr<CDC> buffer(CreateMemDC(dc, painted));
    CDC* target = buffer ? buffer.get() : dc;
    target->FillSolidRect(&painted, GetBkColor());
    std::unique_ptr<SECListPaintContext> context(CreatePaintContext(target));
    context->m_nViewMode = static_cast<int>(m_dwListStyle & treelist::kViewMask);
    if (report && IsHeaderVisible())
        DrawHeader(context.get());
    const int saved = target->SaveDC();
    target->IntersectClipRect(&area);
    DrawRows(context.get());
    target->RestoreDC(saved);
    buffer.reset();
    if (horz && vert) {
        const RECT corner{area.right + 1, area.bottom + 1, client.right, client.bottom};
        dc->FillSolidRect(&corner, ::GetSysColor(COLOR_BTNFACE));
    }
}

template <class TWnd>
void SECListBase<TWnd>::DrawHeader(SECListPaintContext* context)
{
    CDC* dc = context->m_pDC;
    RECT client{};
    GetClientRect(&client);
    const int right = std::max(GetContentWidth(), static_cast<int>(client.right) + 1);
    const RECT strip{-m_ptScrollOrigin.x, client.top, right, client.top + m_nHeaderHeight};
    if (!dc->IsPrinting() && !dc->RectVisible(&strip))
        return;
    CFont* oldFont = dc->SelectObject(GetHeaderFont());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(&strip, ::GetSysColor(COLOR_BTNFACE));
    // Classic faces only: the theme wrappers answer that no theme is active.
    int x = -m_ptScrollOrigin.x;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int width = GetColumnWidth(c);
        if (width > 0) {
            RECT face{x, strip.top, x + width, strip.bottom};
            dc->DrawFrameControl(&face, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
        x += width;
    }
    RECT rest{x, strip.top, std::max(x + 2, static_cast<int>(client.right) + 2), strip.bottom};
    dc->DrawFrameControl(&rest, DFC_BUTTON, DFCS_BUTTONPUSH);
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (int c = 0; c < GetColumnCount(); ++c) {
        const SECListColumn& column = *m_arrColumns[static_cast<size_t>(c)];
        RECT text{GetColumnLeft(c) + 6, strip.top, GetColumnRight(c) - 1 - 5, strip.bottom};
        UINT format = DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER;
        const int justify = column.Justification();
        format |= justify == 1 ? DT_RIGHT : justify == 2 ? DT_CENTER : DT_LEFT;
        if (m_pImageLists[3] && column.m_nImage >= 0 && column.m_nWidth > 22)
            DrawHeaderImage(dc, c, &text, &format);
        const CSize extent = dc->GetTextExtent(column.m_strHeading);
        if (extent.cx > text.right - text.left)
            format |= DT_END_ELLIPSIS;
        dc->DrawText(column.m_strHeading, &text, format);
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

template <class TWnd>
void SECListBase<TWnd>::DrawHeaderItem(int column, bool pressed)
{
    if (!this->m_hWnd || column < 0 || column >= GetColumnCount())
        return;
    CClientDC dc(this);
    if (m_bars[1] && (m_dwScrollFlags & treelist::kVertBarShown)) {
        CRect bar;
        m_bars[1]->GetWindowRect(&bar);
        this->ScreenToClient(&bar);
        dc.ExcludeClipRect(&bar);
    }
    RECT face{GetColumnLeft(column), 0, GetColumnRight(column), m_nHeaderHeight};
    dc.DrawFrameControl(&face, DFC_BUTTON, pressed ? (DFCS_FLAT | DFCS_PUSHED | DFCS_BUTTONPUSH) : DFCS_BUTTONPUSH);
    RECT text{face.left + 6, face.top, face.right - 6, face.bottom};
    if (pressed)
        ::OffsetRect(&text, 1, 1);
    CFont* old = dc.SelectObject(GetHeaderFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(GetColumnHeading(column), &text, DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc.SelectObject(old);
}

template <class TWnd>
int SECListBase<TWnd>::DrawHeaderImage(CDC* dc, int column, RECT* rect, UINT* format)
{
    CImageList* list = m_pImageLists[3];
    const SECListColumn* record = GetColumnRecord(column);
    if (!list || !record || record->m_nImage < 0 || record->m_nImage >= list->GetImageCount())
        return 0;
    const int textWidth = dc->GetTextExtent(record->m_strHeading).cx;
    const int justify = record->Justification();
    int x = rect->left;
    if (justify == 1)
        x = rect->right - textWidth - 26;
    else if (justify == 2)
        x = rect->left + (rect->right - rect->left - textWidth - 26) / 2;
    x = std::max(x, static_cast<int>(rect->left));
    if (record->m_nFormat & LVCFMT_BITMAP_ON_RIGHT) {
        const int iconX = std::min(x + textWidth + 10, static_cast<int>(rect->right) - 16);
        list->Draw(dc, record->m_nImage, CPoint(iconX, rect->top + 1), ILD_NORMAL);
        rect->right = iconX - 10;
        *format = (*format & ~(DT_CENTER | DT_LEFT)) | DT_RIGHT;
    } else {
        list->Draw(dc, record->m_nImage, CPoint(x, rect->top + 1), ILD_NORMAL);
        rect->left = x + 26;
        *format = (*format & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
    }
    return 1;
}

template <class TWnd>
CImageList* SECListBase<TWnd>::CreateHeaderDragImage(int column)
{
    const SECListColumn* record = GetColumnRecord(column);
    if (!record || !this->m_hWnd || record->m_nWidth <= 0)
        return nullptr;
    const int width = record->m_nWidth;
    const int height = m_nHeaderHeight + 1;
    CClientDC client(this);
    CDC dc;
    CBitmap bitmap;
    if (!dc.CreateCompatibleDC(&client) || !bitmap.CreateCompatibleBitmap(&client, width, height))
        return nullptr;
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, RGB(110, 110, 110));
    CFont* oldFont = dc.SelectObject(GetHeaderFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    RECT text{6, 2, width - 5, height};
    UINT format = DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    const int justify = record->Justification();
    format |= justify == 1 ? DT_RIGHT : justify == 2 ? DT_CENTER : DT_LEFT;
    if (m_pImageLists[3] && record->m_nImage >= 0)
        DrawHeaderImage(&dc, column, &text, &format);
    dc.DrawText(record->m_strHeading, &text, format);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBitmap);
    auto image = std::make_unique<CImageList>();
    if (!image->Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1) || image->Add(&bitmap, ::GetSysColor(COLOR_BTNFACE)) < 0)
        return nullptr;
    return image.release();
}

template <class TWnd>
void SECListBase<TWnd>::RedrawHeaderAt(int position)
{
    const int count = GetColumnCount();
    if (position >= 1 && position < count) {
        DrawHeaderItem(position, position == m_nPressedColumn);
        return;
    }
    if (position != count || !this->m_hWnd)
        return;
    // The empty part right of the columns, short of the vertical bar.
    RECT client{};
    GetClientRect(&client);
    CClientDC dc(this);
    if (m_bars[1] && (m_dwScrollFlags & treelist::kVertBarShown)) {
        CRect bar;
        m_bars[1]->GetWindowRect(&bar);
        this->ScreenToClient(&bar);
        dc.ExcludeClipRect(&bar);
    }
    const int left = GetColumnRight(count - 1);
    RECT rest{left, 0, std::max(left + 2, static_cast<int>(client.right) + 2), m_nHeaderHeight};
    dc.DrawFrameControl(&rest, DFC_BUTTON, DFCS_BUTTONPUSH);
}

template <class TWnd>
void SECListBase<TWnd>::ShowHeaderDropMarker(int x, int /*y*/, int column)
{
    if (column == -1)
        column = GetColumnCount() - 1;
    if (column == 0)
        column = 1;
    if (column < 0 || column >= GetColumnCount() || !this->m_hWnd)
        return;
    const int left = GetColumnLeft(column);
    const int right = GetColumnRight(column);
    CClientDC dc(this);
    int markX = 0;
    if (x >= (left + right) / 2) {
        markX = right;
        m_nDropColumn = column + 1;
    } else if (x >= GetColumnWidth(0) / 2) {
        markX = left;
        m_nDropColumn = column;
    } else {
        return;
    }
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* old = dc.SelectObject(&blue);
    dc.MoveTo(markX, 0);
    dc.LineTo(markX, m_nHeaderHeight);
    dc.SelectObject(old);
}

template <class TWnd>
void SECListBase<TWnd>::DrawRows(SECListPaintContext* context)
{
    CDC* dc = context->m_pDC;
    const bool printing = dc->IsPrinting();
    const int end = printing ? std::min(GetItemCount(), GetBottomIndex(context) + 1) : GetItemCount();
    RECT area{};
    GetListArea(&area);
    const int view = static_cast<int>(m_dwListStyle & treelist::kViewMask);
    int drawn = 0;
    if (view == treelist::kReportView) {
        int y = area.top;
        const int right = (GetColumnCount() >= 2 ? GetContentWidth(dc) : std::max(GetColumnWidth(0), static_cast<int>(area.right))) - m_ptScrollOrigin.x;
        for (int i = m_nTopIndex; i < end; ++i) {
            const int height = MeasuredHeight(i);
            RECT strip{-m_ptScrollOrigin.x, y + GetRowSpacing(), right, y + GetRowSpacing() + height};
            if (printing || dc->RectVisible(&strip)) {
                context->m_rcCell = strip;
                context->m_item = LVITEMA{};
                context->m_item.iItem = i;
                context->m_pRow = GetRow(i);
                DrawRow(context);
                ++drawn;
            }
            y = strip.bottom;
            if (y > area.bottom)
                break;
        }
    } else if (view == 0) {
        const int cellWidth = std::max(1, GetColumnWidth(0));
        int x = area.left;
        int y = area.top;
        int rowBottom = y;
        for (int i = m_nTopIndex; i < end && y < area.bottom; ++i) {
            const int height = MeasuredHeight(i);
            if (x + cellWidth > area.right && x > area.left) {
                x = area.left;
                y = rowBottom;
            }
            RECT cell{x, y, x + cellWidth, y + height};
            rowBottom = std::max(rowBottom, static_cast<int>(cell.bottom));
            if (printing || dc->RectVisible(&cell)) {
                context->m_rcCell = cell;
                context->m_item = LVITEMA{};
                context->m_item.iItem = i;
                context->m_pRow = GetRow(i);
                DrawRow(context);
                ++drawn;
            }
            x += cellWidth;
        }
    }
    if (!printing && m_bars[1] && (m_dwScrollFlags & treelist::kVertBarShown)) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, static_cast<UINT>(std::max(1, drawn)), m_nTopIndex, 0};
        m_bars[1]->SetScrollInfo(&info, TRUE);
    }
}

template <class TWnd>
bool SECListBase<TWnd>::ItemHasCallbacks(const SECListItem* row) const
{
    if (row->m_text.callback || row->m_nImage == I_IMAGECALLBACK || m_nCallbackMask)
        return true;
    for (const auto& sub : row->m_arrSubItems)
        if (sub->m_text.callback)
            return true;
    return false;
}

template <class TWnd>
void SECListBase<TWnd>::DrawRow(SECListPaintContext* context)
{
    SECListItem* row = context->m_pRow;
    if (!row)
        return;
    CDC* dc = context->m_pDC;
    const RECT strip = context->m_rcCell;
    if (row->m_bDirty && ItemHasCallbacks(row))
        MeasureRowIfDirty(context);
    const int columns = std::max(1, GetColumnCount());
    int x = strip.left;
    for (int c = 0; c < columns; ++c) {
        int width = GetColumnWidth(c);
        if (columns == 1)
            width = std::max(width, static_cast<int>(row->m_rcLabel.right));
        const RECT cell{x, strip.top, x + width, strip.bottom};
        x += width;
        if (!dc->IsPrinting() && !dc->RectVisible(&cell))
            continue;
        context->m_nColumn = c;
        context->m_pColumn = GetColumnRecord(c);
        const int sub = context->m_pColumn ? context->m_pColumn->m_nSubItem : 0;
        context->m_item.iSubItem = sub;
        context->m_pSubItem = sub > 0 ? row->GetSubItem(sub) : nullptr;
        context->m_rcCell = cell;
        if (PrepareItemPaint(context))
            DrawItem(context);
    }
    context->m_rcCell = strip;
    if ((m_dwListStyle & treelist::kViewMask) != treelist::kReportView)
        return;
    const int index = context->m_item.iItem;
    if (HasListExStyle(treelist::kExFullRowSelect) && index == m_nFocusItem && HasFocus() && GetColumnCount() >= 2) {
        RECT focus = strip;
        focus.left = row->m_rcLabel.left - m_ptScrollOrigin.x - 3;
        dc->DrawFocusRect(&focus);
    }
    if (HasListExStyle(treelist::kExGridLines))
        DrawGridLines(dc, index, strip);
    if (HasListExStyle(treelist::kExRowLines))
        DrawRowLine(dc, index, strip);
}

template <class TWnd>
void SECListBase<TWnd>::DrawItem(SECListPaintContext* context)
{
    context->m_pDC->FillSolidRect(&context->m_rcCell, context->m_crCellBk);
    if (context->m_text.empty())
        return;
    if (context->m_item.iSubItem == 0)
        DrawItemIcon(context);
    DrawItemText(context);
}

template <class TWnd>
void SECListBase<TWnd>::DrawItemIcon(SECListPaintContext* context)
{
    CImageList* list = GetImageList(context->m_nViewMode == 0 ? LVSIL_NORMAL : LVSIL_SMALL);
    if (!list || !list->m_hImageList)
        return;
    const RECT& icon = context->m_pRow->m_rcIcon;
    const RECT& label = context->m_pRow->m_rcLabel;
    const RECT& cell = context->m_rcCell;
    const CPoint at = context->m_nViewMode == 0 ? CPoint(cell.left + (label.right - label.left - 16) / 2, cell.top + icon.top)
                                                : CPoint(cell.left + icon.left, cell.top + icon.top);
    list->Draw(context->m_pDC, context->m_item.iImage, at, ILD_NORMAL);
}

template <class TWnd>
void SECListBase<TWnd>::DrawItemText(SECListPaintContext* context)
{
    if (context->m_item.iItem == m_nEditItem && context->m_nColumn == m_nCurColumn)
        return;
    CDC* dc = context->m_pDC;
    const RECT& cell = context->m_rcCell;
    const SECListItem* row = context->m_pRow;
    RECT text{cell.left + 6, cell.top, cell.right - 5, cell.bottom};
    const bool labelColumn = context->m_item.iSubItem == 0;
    const bool hasIcon = row->m_rcIcon.right > row->m_rcIcon.left;
    if (labelColumn && hasIcon) {
        if (context->m_nViewMode == 0)
            text = RECT{cell.left + row->m_rcLabel.left, cell.top + row->m_rcLabel.top, cell.left + row->m_rcLabel.right,
                        cell.top + row->m_rcLabel.bottom};
        else {
            text.left = cell.left + row->m_rcIcon.right + 4;
            text.top = cell.top + 3;
        }
    }
    CFont* oldFont = context->m_pFont ? dc->SelectObject(context->m_pFont) : nullptr;
    const COLORREF oldText = dc->SetTextColor(context->m_crText);
    const COLORREF oldBk = dc->SetBkColor(context->m_crTextBk);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The highlight covers the label, leaving the icon visible.
    const RECT& label = labelColumn ? row->m_rcLabel : (context->m_pSubItem ? context->m_pSubItem->m_rcLabel : row->m_rcLabel);
    RECT fill{cell.left + label.left - 2, cell.top + label.top, cell.left + label.right + 2, cell.top + label.bottom};
    if (labelColumn && hasIcon && context->m_nViewMode != 0) {
        fill.left = cell.left + row->m_rcIcon.right + 2;
        fill.top = std::min(fill.top, static_cast<LONG>(cell.top + row->m_rcIcon.top));
        fill.bottom = std::max(fill.bottom, static_cast<LONG>(cell.top + row->m_rcIcon.bottom));
    }
    if (HasListExStyle(treelist::kExFullRowSelect))
        fill.right = cell.right;
    if (context->m_crTextBk != context->m_crCellBk)
        dc->FillSolidRect(&fill, context->m_crTextBk);
    UINT format = DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER;
    const int justify = context->m_pColumn ? context->m_pColumn->Justification() : 0;
    format |= justify == 1 ? DT_RIGHT : justify == 2 ? DT_CENTER : DT_LEFT;
    std::string shown = context->m_text;
    if (!IsLabelWrap()) {
        format |= DT_SINGLELINE | DT_END_ELLIPSIS;
        shown = shown.substr(0, shown.find('\n'));
    }
    dc->DrawText(shown.c_str(), static_cast<int>(shown.size()), &text, format);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    if (oldFont)
        dc->SelectObject(oldFont);
}

template <class TWnd>
void SECListBase<TWnd>::DrawGridLines(CDC* dc, int row, const RECT& strip)
{
    CPen* old = dc->SelectObject(GetColumnLinePen());
    const int columns = GetColumnCount() - (HasListExStyle(treelist::kExFitColumns) ? 1 : 0);
    for (int c = 0; c < columns; ++c) {
        const int x = GetColumnRight(c);
        dc->MoveTo(x, strip.top);
        dc->LineTo(x, strip.bottom);
    }
    if (row == GetItemCount() - 1) {
        dc->MoveTo(strip.left, strip.bottom - 1);
        dc->LineTo(strip.right, strip.bottom - 1);
    }
    dc->SelectObject(old);
}

template <class TWnd>
void SECListBase<TWnd>::DrawRowLine(CDC* dc, int /*row*/, const RECT& strip)
{
    CPen* old = dc->SelectObject(GetRowLinePen());
    dc->MoveTo(strip.left, strip.bottom - 1);
    dc->LineTo(strip.right, strip.bottom - 1);
    dc->SelectObject(old);
}

template <class TWnd>
int SECListBase<TWnd>::TrackColumnDivider(int /*x*/, int /*y*/, int column)
{
    if (CWnd::GetCapture() || !this->m_hWnd)
        return 0;
    const int left = GetColumnLeft(column);
    const int start = GetColumnRight(column);
    int end = start;
    this->SetCapture();
    bool tracking = true;
    while (tracking) {
        MSG msg{};
        if (!::GetMessage(&msg, nullptr, 0, 0))
            break;
        if (CWnd::GetCapture() != this) {
            ::DispatchMessage(&msg);
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
            end = std::max(static_cast<int>(static_cast<short>(LOWORD(msg.lParam))), left + 10);
            break;
        case WM_LBUTTONUP:
            end = static_cast<short>(LOWORD(msg.lParam));
            tracking = false;
            break;
        case WM_RBUTTONDOWN:
            end = start;
            tracking = false;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                end = start;
                tracking = false;
            }
            break;
        default:
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    if (CWnd::GetCapture() == this)
        ::ReleaseCapture();
    return std::max(end, left + 10) - start;
}
