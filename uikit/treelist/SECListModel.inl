// Rows, cells, columns, selection, styles and notifications of the list base (included once by
// SECListBase.cpp, where the window bases are instantiated).

namespace treelist::detail {

inline bool IsCallback(LPCSTR text) { return text == LPSTR_TEXTCALLBACK; }

inline void AssignText(SECListText& cell, LPCSTR text)
{
    cell.callback = false;
    cell.text = text ? text : "";
}

}  // namespace treelist::detail

template <class TWnd>
SECListBase<TWnd>::SECListBase()
{
    m_bTrackSysColors = true;
    OnSysColorChange();
    m_bTrackSysColors = false;
    m_pTip = std::make_unique<SECListTip>(this);
    m_pEdit = std::make_unique<SECListEdit>(this);
}

template <class TWnd>
SECListBase<TWnd>::~SECListBase() = default;

template <class TWnd>
CWnd* SECListBase<TWnd>::GetNotifyWnd() const
{
    if (m_pNotifyWnd)
        return m_pNotifyWnd;
    return this->m_hWnd ? this->GetParent() : nullptr;
}

template <class TWnd>
COLORREF SECListBase<TWnd>::GetBkColor() const
{
    if (this->m_hWnd && !this->IsWindowEnabled())
        return ::GetSysColor(COLOR_3DLIGHT);
    return m_crBk;
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetBkColor(COLORREF c)
{
    m_crBk = c;
    return SetTextBkColor(c);
}

template <class TWnd>
CFont* SECListBase<TWnd>::GetTextFont() const
{
    return m_pTextFont ? m_pTextFont : CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

template <class TWnd>
CFont* SECListBase<TWnd>::GetHeaderFont() const
{
    return m_pHeaderFont ? m_pHeaderFont : CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

template <class TWnd>
SECListItem* SECListBase<TWnd>::GetRow(int index) const
{
    return (index >= 0 && index < GetItemCount()) ? m_arrItems[static_cast<size_t>(index)].get() : nullptr;
}

// Selection set: sorted indexes.
template <class TWnd>
int SECListBase<TWnd>::SelectedPosition(int index) const
{
    return static_cast<int>(std::lower_bound(m_arrSelected.begin(), m_arrSelected.end(), index) - m_arrSelected.begin());
}

template <class TWnd>
bool SECListBase<TWnd>::IsSelectedRow(int index) const
{
    return std::binary_search(m_arrSelected.begin(), m_arrSelected.end(), index);
}

template <class TWnd>
void SECListBase<TWnd>::AddSelected(int index)
{
    const auto at = m_arrSelected.begin() + SelectedPosition(index);
    if (at == m_arrSelected.end() || *at != index)
        m_arrSelected.insert(at, index);
}

template <class TWnd>
void SECListBase<TWnd>::RemoveSelected(int index)
{
    const auto at = m_arrSelected.begin() + SelectedPosition(index);
    if (at != m_arrSelected.end() && *at == index)
        m_arrSelected.erase(at);
}

// Rows.
template <class TWnd>
void SECListBase<TWnd>::AddSubItems(SECListItem* row)
{
    for (int i = 0; i < m_nSubItemColumns; ++i)
        row->AddSubItem();
}

template <class TWnd>
void SECListBase<TWnd>::RemoveSubItems(SECListItem* row)
{
    row->m_arrSubItems.clear();
}

template <class TWnd>
void SECListBase<TWnd>::InitRow(SECListItem* row)
{
    AddSubItems(row);
}

template <class TWnd>
SECListItem* SECListBase<TWnd>::CreateRow()
{
    auto* row = new SECListItem;
    InitRow(row);
    return row;
}

template <class TWnd>
int SECListBase<TWnd>::InsertRow(int index, SECListItem* row)
{
    std::unique_ptr<SECListItem> owned(row);
    if (index < 0)
        return -1;
    index = std::min(index, GetItemCount());
    m_arrItems.insert(m_arrItems.begin() + index, std::move(owned));
    if (m_nFocusItem >= index)
        ++m_nFocusItem;
    if (m_nDropHilite >= index)
        ++m_nDropHilite;
    if (m_nAnchorItem >= index)
        ++m_nAnchorItem;
    for (auto it = m_arrSelected.begin() + SelectedPosition(index); it != m_arrSelected.end(); ++it)
        ++*it;
    if (m_nFocusItem < 0)
        SetFocusItem(0, true);
    const int cells = GetColumnCount() - 1;
    while (row->GetSubItemCount() < cells)
        row->AddSubItem();
    return index;
}

template <class TWnd>
int SECListBase<TWnd>::InsertRows(int index, std::vector<std::unique_ptr<SECListItem>> rows)
{
    if (index < 0)
        return -1;
    index = std::min(index, GetItemCount());
    const int n = static_cast<int>(rows.size());
    if (n == 0)
        return index;
    const int cells = GetColumnCount() - 1;
    for (auto& row : rows)
        while (row->GetSubItemCount() < cells)
            row->AddSubItem();
    m_arrItems.insert(m_arrItems.begin() + index, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    for (int* at : {&m_nFocusItem, &m_nDropHilite, &m_nAnchorItem})
        if (*at >= index)
            *at += n;
    for (auto it = m_arrSelected.begin() + SelectedPosition(index); it != m_arrSelected.end(); ++it)
        *it += n;
    if (m_nFocusItem < 0)
        SetFocusItem(0, true);
    return index;
}

template <class TWnd>
int SECListBase<TWnd>::InsertItem(const LVITEMA* item)
{
    if (!item || item->iItem < 0)
        return -1;
    const int index = InsertRow(item->iItem, CreateRow());
    if (index < 0)
        return -1;
    LVITEMA record = *item;
    record.iItem = index;
    record.iSubItem = 0;
    SetItem(&record, GetAutoUpdate() != 0);
    if (m_nAutoUpdate)
        UpdateScrollBars();
    return index;
}

template <class TWnd>
int SECListBase<TWnd>::InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM data)
{
    LVITEMA record{};
    record.mask = mask;
    record.iItem = index;
    record.pszText = const_cast<LPSTR>(text);
    record.state = state;
    record.stateMask = stateMask;
    record.iImage = image;
    record.lParam = data;
    return InsertItem(&record);
}

template <class TWnd>
int SECListBase<TWnd>::InsertItem(int index, LPCSTR text, int image)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

template <class TWnd>
int SECListBase<TWnd>::InsertItem(int index, LPCSTR text)
{
    return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0);
}

template <class TWnd>
int SECListBase<TWnd>::InsertItemAfter(SECListItem* row, const LVITEMA* item)
{
    if (!item)
        return -1;
    LVITEMA record = *item;
    if (!row)
        record.iItem = 0;
    for (int i = 0; row && i < GetItemCount(); ++i)
        if (m_arrItems[static_cast<size_t>(i)].get() == row)
            record.iItem = i + 1;
    return InsertItem(&record);
}

template <class TWnd>
int SECListBase<TWnd>::InsertItemBefore(SECListItem* row, const LVITEMA* item)
{
    if (!item)
        return -1;
    LVITEMA record = *item;
    if (!row)
        record.iItem = 0;
    for (int i = 0; row && i < GetItemCount(); ++i)
        if (m_arrItems[static_cast<size_t>(i)].get() == row)
            record.iItem = std::max(0, i - 1);
    return InsertItem(&record);
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetItem(LVITEMA* item, bool redraw)
{
    if (!item)
        return FALSE;
    SECListItem* row = GetRow(item->iItem);
    if (!row)
        return FALSE;
    UINT owned = 0;
    bool changed = false;
    bool dropMoved = false;
    if (item->mask & LVIF_TEXT) {
        if (treelist::detail::IsCallback(item->pszText)) {
            row->m_text = SECListText{{}, true};
            owned |= LVIF_TEXT;
        } else {
            SECListText* cell = item->iSubItem == 0 ? &row->m_text : nullptr;
            if (item->iSubItem > 0) {
                SECListSubItem* sub = row->GetSubItem(item->iSubItem);
                cell = sub ? &sub->m_text : nullptr;
            }
            if (!cell)
                return FALSE;
            if (cell->callback && !(item->mask & LVIF_DI_SETITEM))
                owned |= LVIF_TEXT;
            else
                treelist::detail::AssignText(*cell, item->pszText);
        }
        changed = true;
    }
    if (item->mask & LVIF_IMAGE) {
        if (row->m_nImage == I_IMAGECALLBACK && !(item->mask & LVIF_DI_SETITEM))
            owned |= LVIF_IMAGE;
        else
            row->m_nImage = item->iImage;
    }
    if (item->mask & LVIF_STATE) {
        const UINT mask = item->stateMask;
        const int index = item->iItem;
        if (mask & LVIS_SELECTED) {
            const bool was = IsSelectedRow(index);
            if (item->state & LVIS_SELECTED)
                AddSelected(index);
            else
                RemoveSelected(index);
            changed |= was != IsSelectedRow(index);
        }
        if (mask & LVIS_FOCUSED) {
            if (item->state & LVIS_FOCUSED)
                m_nFocusItem = index;
            else if (m_nFocusItem == index)
                m_nFocusItem = -1;
            changed = true;
        }
        if (mask & LVIS_DROPHILITED) {
            const int before = m_nDropHilite;
            if (item->state & LVIS_DROPHILITED)
                m_nDropHilite = index;
            else if (m_nDropHilite == index)
                m_nDropHilite = -1;
            dropMoved = before != m_nDropHilite;
            changed |= dropMoved;
        }
        const UINT rest = mask & ~(LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED);
        const UINT state = (row->m_nState & ~rest) | (item->state & rest);
        changed |= state != row->m_nState;
        row->m_nState = state;
    }
    if (item->mask & LVIF_PARAM)
        row->m_lParam = item->lParam;
    if (owned) {
        LVITEMA copy = *item;
        copy.mask = owned;
        NotifySetDispInfo(&copy);
    }
    if (item->mask & LVIF_TEXT)
        row->m_bDirty = true;
    if ((item->mask & (LVIF_TEXT | LVIF_STATE)) && redraw && changed && item->iItem != m_nEditItem)
        UpdateRows(item->iItem, false, true, false, dropMoved);
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetItem(int item, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM data)
{
    LVITEMA record{};
    record.mask = mask;
    record.iItem = item;
    record.iSubItem = subItem;
    record.pszText = const_cast<LPSTR>(text);
    record.iImage = image;
    record.state = state;
    record.stateMask = stateMask;
    record.lParam = data;
    return SetItem(&record, true);
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetItemText(int item, int subItem, LPCSTR text)
{
    // Stored even over a cell that asks the parent: a text set by name is the cell's text from now on.
    return SetItem(item, subItem, LVIF_TEXT | LVIF_DI_SETITEM, text, 0, 0, 0, 0);
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetItemState(int item, UINT state, UINT mask)
{
    return SetItem(item, 0, LVIF_STATE, nullptr, 0, state, mask, 0);
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetItemData(int item, LPARAM data)
{
    return SetItem(item, 0, LVIF_PARAM, nullptr, 0, 0, 0, data);
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetItemEx(LVITEMA* item, const UINT* exRecord)
{
    SECListItem* row = item ? GetRow(item->iItem) : nullptr;
    if (!row || !exRecord || !(exRecord[0] & 1))
        return FALSE;
    const UINT mask = exRecord[2];
    const UINT state = (row->m_nExState & ~mask) | (exRecord[1] & mask);
    if (state == row->m_nExState)
        return TRUE;
    row->m_nExState = state;
    row->m_bDirty = true;
    if (item->iItem != m_nEditItem)
        UpdateRows(item->iItem, !HasListExStyle(treelist::kExFullRowSelect), true, false, false);
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::GetItemEx(LVITEMA* item, UINT* exRecord, bool notify)
{
    SECListItem* row = item ? GetRow(item->iItem) : nullptr;
    if (!row || !exRecord)
        return FALSE;
    if (m_nExCallbackMask) {
        exRecord[0] = 1;
        if (notify)
            NotifyGetExDispInfo(item, exRecord);
        return TRUE;
    }
    exRecord[1] = row->m_nExState & exRecord[2];
    return TRUE;
}

template <class TWnd>
LPARAM SECListBase<TWnd>::GetRowData(int row) const
{
    const SECListItem* r = GetRow(row);
    return r ? r->m_lParam : 0;
}

template <class TWnd>
BOOL SECListBase<TWnd>::GetItem(LVITEMA* item, bool copy, bool notify)
{
    if (!item)
        return FALSE;
    SECListItem* row = GetRow(item->iItem);
    if (!row)
        return FALSE;
    UINT needed = 0;
    if (item->mask & LVIF_TEXT) {
        const SECListText* cell = item->iSubItem == 0 ? &row->m_text : nullptr;
        if (item->iSubItem > 0) {
            const SECListSubItem* sub = row->GetSubItem(item->iSubItem);
            cell = sub ? &sub->m_text : nullptr;
        }
        if (!cell) {
            treelist::CopyText("", item->pszText, copy ? item->cchTextMax : 0);
        } else if (cell->callback) {
            needed |= LVIF_TEXT;
            if (!notify)
                item->pszText = LPSTR_TEXTCALLBACK;
        } else if (copy) {
            treelist::CopyText(cell->text, item->pszText, item->cchTextMax);
        } else {
            item->pszText = const_cast<LPSTR>(cell->text.c_str());
        }
    }
    if (item->mask & LVIF_IMAGE) {
        item->iImage = row->m_nImage;
        if (row->m_nImage == I_IMAGECALLBACK)
            needed |= LVIF_IMAGE;
    }
    if (item->mask & LVIF_STATE) {
        if (m_nCallbackMask) {
            needed |= LVIF_STATE;
        } else {
            UINT state = row->m_nState & item->stateMask;
            if ((item->stateMask & LVIS_SELECTED) && IsSelectedRow(item->iItem))
                state |= LVIS_SELECTED;
            if ((item->stateMask & LVIS_FOCUSED) && m_nFocusItem == item->iItem)
                state |= LVIS_FOCUSED;
            if ((item->stateMask & LVIS_DROPHILITED) && m_nDropHilite == item->iItem)
                state |= LVIS_DROPHILITED;
            item->state = state;
        }
    }
    if ((item->mask & LVIF_PARAM) || needed)
        item->lParam = GetRowData(item->iItem);
    if (notify && needed) {
        item->mask = needed;
        NotifyGetDispInfo(item);
    }
    return TRUE;
}

template <class TWnd>
bool SECListBase<TWnd>::PeekCellText(int item, int subItem, std::string_view* out)
{
    const SECListItem* row = GetRow(item);
    const SECListText* cell = row && subItem == 0 ? &row->m_text : nullptr;
    if (row && subItem > 0)
        if (const SECListSubItem* sub = row->GetSubItem(subItem))
            cell = &sub->m_text;
    if (!cell || cell->callback)
        return false;
    *out = cell->text;
    return true;
}

template <class TWnd>
CString SECListBase<TWnd>::GetItemText(int item, int subItem)
{
    LVITEMA peek{};
    peek.mask = LVIF_TEXT;
    peek.iItem = item;
    peek.iSubItem = subItem;
    // A stored text comes back through its own pointer; only texts the parent supplies need a buffer.
    if (GetItem(&peek, false, false) && peek.pszText && !treelist::detail::IsCallback(peek.pszText))
        return CString(peek.pszText);
    std::vector<char> buffer(treelist::kDispInfoCapacity, '\0');
    LVITEMA record{};
    record.mask = LVIF_TEXT;
    record.iItem = item;
    record.iSubItem = subItem;
    record.pszText = buffer.data();
    record.cchTextMax = treelist::kDispInfoCapacity;
    // Without copying, a stored text comes back whole through its own pointer.
    if (!GetItem(&record, false, true) || !record.pszText || treelist::detail::IsCallback(record.pszText))
        return CString();
    if (record.pszText == buffer.data())
        return CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), buffer.size())));
    return CString(record.pszText);
}

template <class TWnd>
int SECListBase<TWnd>::GetItemText(int item, int subItem, LPSTR buffer, int size)
{
    const CString text = GetItemText(item, subItem);
    treelist::CopyText(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())), buffer, size);
    return text.GetLength();
}

template <class TWnd>
UINT SECListBase<TWnd>::GetItemState(int item, UINT mask)
{
    LVITEMA record{};
    record.mask = LVIF_STATE;
    record.iItem = item;
    record.stateMask = mask;
    if (!GetItem(&record, false, false) || m_nCallbackMask)
        return 0;
    return record.state;
}

template <class TWnd>
LPARAM SECListBase<TWnd>::GetItemData(int item)
{
    return GetRowData(item);
}

template <class TWnd>
BOOL SECListBase<TWnd>::DeleteItemByRecord(SECListItem* row)
{
    int index = GetItemCount();
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_arrItems[static_cast<size_t>(i)].get() == row)
            index = i;
    return DeleteItems(index, 1);
}

template <class TWnd>
BOOL SECListBase<TWnd>::DeleteItems(int first, int count)
{
    if (first < 0 || first >= GetItemCount() || count <= 0)
        return FALSE;
    count = std::min(count, GetItemCount() - first);
    if (m_nEditItem >= first)
        EndLabelEdit(true);
    UpdateRows(std::max(0, first - 1), false, true, true, false);
    NotifyDeleteItem(first);
    // The notification may have changed the rows: take the range again.
    if (first >= GetItemCount())
        return FALSE;
    count = std::min(count, GetItemCount() - first);
    m_arrItems.erase(m_arrItems.begin() + first, m_arrItems.begin() + first + count);
    const int newCount = GetItemCount();
    m_nTopIndex = std::max(0, std::min(m_nTopIndex, newCount - 1));
    const auto follow = [&](int& index) {
        if (index > first || (index == first && index >= newCount)) {
            if (index >= first + count)
                index -= count;
            else
                index = first - 1;
        }
    };
    follow(m_nFocusItem);
    follow(m_nDropHilite);
    if (m_nAnchorItem >= first + count)
        m_nAnchorItem -= count;
    else if (m_nAnchorItem >= first)
        m_nAnchorItem = -1;
    if (m_nEditCandidate >= first)
        m_nEditCandidate = -1;
    std::vector<int> kept;
    kept.reserve(m_arrSelected.size());
    for (int index : m_arrSelected) {
        if (index < first)
            kept.push_back(index);
        else if (index >= first + count)
            kept.push_back(index - count);
    }
    m_arrSelected.swap(kept);
    if (m_arrSelected.empty() && m_nFocusItem >= 0)
        SetItemState(m_nFocusItem, LVIS_SELECTED, LVIS_SELECTED);
    UpdateScrollBars();
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::DeleteAllItems()
{
    KillEditTimer();
    if (m_nEditItem >= 0)
        EndLabelEdit(false);
    m_arrItems.clear();
    m_arrSelected.clear();
    m_nTopIndex = 0;
    m_nFocusItem = -1;
    m_nAnchorItem = -1;
    m_nDropHilite = -1;
    m_nEditCandidate = -1;
    UpdateScrollBars();
    if (this->m_hWnd)
        this->Invalidate();
    return TRUE;
}

// Columns.
template <class TWnd>
int SECListBase<TWnd>::AddColumn(const CString& heading, int format, int width, int image)
{
    return InsertColumn(GetColumnCount(), heading, format, width, -1, image, true);
}

template <class TWnd>
int SECListBase<TWnd>::InsertColumn(int index, const LVCOLUMNA* column)
{
    if (!column)
        return -1;
    const CString heading = (column->mask & LVCF_TEXT) && column->pszText ? CString(column->pszText) : CString();
    return InsertColumn(index, heading, (column->mask & LVCF_FMT) ? column->fmt : 0,
                        (column->mask & LVCF_WIDTH) ? column->cx : -1, -1,
                        (column->mask & LVCF_IMAGE) ? column->iImage : -1, true);
}

template <class TWnd>
int SECListBase<TWnd>::InsertColumn(int index, const CString& heading, int format, int width, int /*subItem*/, int image, bool redraw)
{
    SECListColumn record;
    record.m_strHeading = heading;
    record.m_nFormat = format;
    record.m_nWidth = width;
    record.m_nSubItem = -1;
    record.m_nImage = image;
    return InsertColumn(index, record, redraw);
}

template <class TWnd>
int SECListBase<TWnd>::InsertColumn(int index, const SECListColumn& record, bool redraw)
{
    index = std::clamp(index, 0, GetColumnCount());
    EndLabelEdit(true);
    HideTip();
    auto column = std::make_unique<SECListColumn>(record);
    if (column->m_nWidth < 0)
        column->m_nWidth = treelist::kNewColumnWidth;
    const bool hadColumns = GetColumnCount() > 0;
    // One new sub-item index per column: the column's position (0 shows the label).
    if (index == 0)
        column->m_nFormat = LVCFMT_LEFT;
    const int subItem = index;
    column->m_nSubItem = subItem;
    for (auto& other : m_arrColumns)
        if (other->m_nSubItem >= subItem && (subItem > 0 || hadColumns))
            ++other->m_nSubItem;
    m_arrColumns.insert(m_arrColumns.begin() + index, std::move(column));
    if (hadColumns) {
        const int cellIndex = std::max(subItem, 1);
        for (auto& row : m_arrItems) {
            row->InsertSubItem(cellIndex - 1);
            row->m_bDirty = true;
        }
        ++m_nSubItemColumns;
    }
    if (redraw && m_nAutoUpdate) {
        if (HasListExStyle(treelist::kExFitColumns))
            FitColumnsToWidth();
        RecalcLayout();
        if (this->m_hWnd)
            this->Invalidate();
    }
    return index;
}

template <class TWnd>
BOOL SECListBase<TWnd>::DeleteColumn(int index)
{
    if (index < 0 || index >= GetColumnCount() || (index == 0 && GetColumnCount() >= 2))
        return FALSE;
    EndLabelEdit(true);
    HideTip();
    const SECListColumn& column = *m_arrColumns[static_cast<size_t>(index)];
    const int subItem = column.m_nSubItem;
    const int width = column.m_nWidth;
    if (subItem > 0)
        for (auto& row : m_arrItems) {
            row->RemoveSubItem(subItem);
            row->m_bDirty = true;
        }
    m_arrColumns.erase(m_arrColumns.begin() + index);
    if (!HasListExStyle(treelist::kExKeepDeletedWidth))
        for (auto& other : m_arrColumns)
            if (other->m_nSubItem == 0) {
                other->m_nWidth += width;
                break;
            }
    m_nSubItemColumns = std::max(0, m_nSubItemColumns - 1);
    for (auto& other : m_arrColumns)
        if (other->m_nSubItem > subItem)
            --other->m_nSubItem;
    if (m_arrColumns.empty())
        DeleteAllItems();
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::DeleteColumnByHeading(const CString& heading)
{
    int position = -1;
    int subItem = -1;
    return FindColumn(heading, &position, &subItem) ? DeleteColumn(position) : FALSE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::DeleteAllColumns()
{
    DeleteAllItems();
    m_arrColumns.clear();
    m_nSubItemColumns = 0;
    UpdateScrollBars();
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::MoveColumn(int from, int to, bool redraw)
{
    const int count = GetColumnCount();
    if (from <= 0 || to <= 0 || from >= count)
        return FALSE;
    const bool clamped = to >= count;
    to = std::min(to, count);
    auto column = std::move(m_arrColumns[static_cast<size_t>(from)]);
    m_arrColumns.erase(m_arrColumns.begin() + from);
    const int at = (from < to && !clamped) ? to - 1 : std::min(to, static_cast<int>(m_arrColumns.size()));
    m_arrColumns.insert(m_arrColumns.begin() + at, std::move(column));
    for (int i = 1; i < count; ++i)
        m_arrColumns[static_cast<size_t>(i)]->m_nSubItem = i;
    OnColumnMoved(from, at);
    if (redraw) {
        RecalcLayout();
        if (this->m_hWnd)
            this->Invalidate();
    }
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::GetColumn(int index, LVCOLUMNA* column) const
{
    const SECListColumn* record = GetColumnRecord(index);
    if (!record || !column)
        return FALSE;
    if (column->mask & LVCF_TEXT)
        treelist::CopyText(std::string_view(record->m_strHeading.GetString(), static_cast<size_t>(record->m_strHeading.GetLength())),
                           column->pszText, column->cchTextMax);
    if (column->mask & LVCF_FMT)
        column->fmt = record->m_nFormat;
    if (column->mask & LVCF_SUBITEM)
        column->iSubItem = record->m_nSubItem;
    if (column->mask & LVCF_WIDTH)
        column->cx = record->m_nWidth;
    if (column->mask & LVCF_IMAGE)
        column->iImage = record->m_nImage;
    return TRUE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetColumn(int index, const LVCOLUMNA* column, bool redraw)
{
    SECListColumn* record = GetColumnRecord(index);
    if (!record || !column)
        return FALSE;
    if ((column->mask & LVCF_TEXT) && column->pszText)
        record->m_strHeading = column->pszText;
    if (column->mask & LVCF_FMT)
        record->m_nFormat = column->fmt;
    if ((column->mask & LVCF_SUBITEM) && column->iSubItem >= 0 && column->iSubItem <= m_nSubItemColumns)
        record->m_nSubItem = column->iSubItem;
    if (column->mask & LVCF_WIDTH)
        record->m_nWidth = std::max(0, column->cx);
    if (redraw) {
        RecalcLayout();
        if (HasListExStyle(treelist::kExFitColumns))
            FitColumnsToWidth();
        if (this->m_hWnd)
            this->Invalidate();
    }
    return TRUE;
}

template <class TWnd>
SECListColumn* SECListBase<TWnd>::GetColumnRecord(int index) const
{
    return (index >= 0 && index < GetColumnCount()) ? m_arrColumns[static_cast<size_t>(index)].get() : nullptr;
}

template <class TWnd>
int SECListBase<TWnd>::GetColumnLeft(int index) const
{
    int left = -m_ptScrollOrigin.x;
    for (int i = 0; i < index && i < GetColumnCount(); ++i)
        left += m_arrColumns[static_cast<size_t>(i)]->m_nWidth;
    return left;
}

template <class TWnd>
int SECListBase<TWnd>::GetColumnRight(int index) const
{
    return GetColumnLeft(index) + GetColumnWidth(index);
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetColumnWidth(int index, int width)
{
    SECListColumn* record = GetColumnRecord(index);
    if (!record)
        return FALSE;
    record->m_nWidth = std::max(0, width);
    if (IsLabelWrap())
        ResetRowHeights();
    return TRUE;
}

template <class TWnd>
int SECListBase<TWnd>::GetColumnWidth(int index) const
{
    if (m_arrColumns.empty()) {
        RECT area{};
        GetListArea(&area);
        return area.right - area.left;
    }
    const SECListColumn* record = GetColumnRecord(index);
    return record ? record->m_nWidth : 0;
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetColumnFormat(int index, int format)
{
    SECListColumn* record = GetColumnRecord(index);
    if (!record)
        return FALSE;
    record->m_nFormat = format;
    return TRUE;
}

template <class TWnd>
int SECListBase<TWnd>::GetColumnFormat(int index) const
{
    const SECListColumn* record = GetColumnRecord(index);
    return record ? record->m_nFormat : 0;
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetColumnHeading(int index, const CString& heading)
{
    SECListColumn* record = GetColumnRecord(index);
    if (!record)
        return FALSE;
    record->m_strHeading = heading;
    return TRUE;
}

template <class TWnd>
CString SECListBase<TWnd>::GetColumnHeading(int index) const
{
    const SECListColumn* record = GetColumnRecord(index);
    return record ? record->m_strHeading : CString();
}

template <class TWnd>
BOOL SECListBase<TWnd>::SetColumnImage(int index, int image)
{
    SECListColumn* record = GetColumnRecord(index);
    if (!record)
        return FALSE;
    record->m_nImage = image;
    return TRUE;
}

template <class TWnd>
int SECListBase<TWnd>::GetColumnImage(int index) const
{
    const SECListColumn* record = GetColumnRecord(index);
    return record ? record->m_nImage : -1;
}

template <class TWnd>
BOOL SECListBase<TWnd>::FindColumn(const CString& heading, int* position, int* subItem) const
{
    for (int i = 0; i < GetColumnCount(); ++i) {
        if (m_arrColumns[static_cast<size_t>(i)]->m_strHeading != heading)
            continue;
        if (position)
            *position = i;
        if (subItem)
            *subItem = m_arrColumns[static_cast<size_t>(i)]->m_nSubItem;
        return TRUE;
    }
    return FALSE;
}

template <class TWnd>
BOOL SECListBase<TWnd>::HasColumn(const CString& heading) const
{
    return FindColumn(heading, nullptr, nullptr);
}

template <class TWnd>
int SECListBase<TWnd>::GetColumnSubItem(int column) const
{
    const SECListColumn* record = GetColumnRecord(column);
    return record ? record->m_nSubItem : -1;
}

// Focus and selection primitives.
template <class TWnd>
void SECListBase<TWnd>::SetFocusItem(int index, bool select)
{
    if (!IsMultipleSelection())
        DeselectAllExcept(index);
    if (m_nFocusItem >= 0 && m_nFocusItem != index)
        SetItemState(m_nFocusItem, 0, LVIS_FOCUSED);
    if (index >= 0 && index < GetItemCount())
        SetItemState(index, LVIS_FOCUSED | (select ? LVIS_SELECTED : 0), LVIS_FOCUSED | LVIS_SELECTED);
    m_nAnchorItem = m_nFocusItem;
}

template <class TWnd>
void SECListBase<TWnd>::MoveFocus(int index)
{
    if (m_nFocusItem >= 0)
        SetItemState(m_nFocusItem, 0, LVIS_FOCUSED);
    if (index >= 0 && index < GetItemCount())
        SetItemState(index, LVIS_FOCUSED, LVIS_FOCUSED);
    m_nAnchorItem = m_nFocusItem;
}

template <class TWnd>
void SECListBase<TWnd>::DeselectAllExcept(int index)
{
    const std::vector<int> selected = m_arrSelected;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it != index)
            SetItemState(*it, 0, LVIS_SELECTED);
}

template <class TWnd>
BOOL SECListBase<TWnd>::SelectItem(int index, bool select)
{
    if (!IsMultipleSelection())
        DeselectAllExcept(index);
    return SetItemState(index, select ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

template <class TWnd>
void SECListBase<TWnd>::SelectRange(int a, int b, bool select)
{
    const int from = std::max(0, std::min(a, b));
    const int to = std::min(std::max(a, b), GetItemCount() - 1);
    for (int i = from; i <= to; ++i)
        SelectItem(i, select);
}

template <class TWnd>
void SECListBase<TWnd>::SetDropHilite(int index)
{
    if (m_nDropHilite >= 0)
        SetItemState(m_nDropHilite, 0, LVIS_DROPHILITED);
    if (index != -1)
        SetItemState(index, LVIS_DROPHILITED, LVIS_DROPHILITED);
}

template <class TWnd>
int SECListBase<TWnd>::GetNextItem(int start, UINT flags)
{
    const UINT states = flags & 0x0F;
    const bool backwards = (flags & (LVNI_ABOVE | LVNI_TOLEFT)) != 0;
    const int step = backwards ? -1 : 1;
    for (int i = start + step; i >= 0 && i < GetItemCount(); i += step) {
        if (!states)
            return i;
        if (GetItemState(i, states) & states)
            return i;
    }
    return -1;
}

template <class TWnd>
BOOL SECListBase<TWnd>::IsItemSelected(int item) const
{
    return item != -1 && IsSelectedRow(item);
}

// Image lists.
template <class TWnd>
CImageList* SECListBase<TWnd>::GetImageList(int kind) const
{
    return (kind >= 0 && kind < 4) ? m_pImageLists[kind] : nullptr;
}

template <class TWnd>
CImageList* SECListBase<TWnd>::CopyImageList(CImageList* list)
{
    if (!list || !list->m_hImageList)
        return nullptr;
    auto copy = std::make_unique<CImageList>();
    if (!copy->Create(list))
        return nullptr;
    return copy.release();
}

template <class TWnd>
CImageList* SECListBase<TWnd>::SetImageList(CImageList* list, int kind)
{
    if (kind < 0 || kind >= 4)
        return nullptr;
    CImageList* previous = m_pImageLists[kind];
    if (HasListStyle(treelist::kShareImageLists) || !list) {
        m_ownLists[kind].reset();
        m_pImageLists[kind] = list;
    } else {
        std::unique_ptr<CImageList> copy(CopyImageList(list));
        m_pImageLists[kind] = copy.get();
        m_ownLists[kind] = std::move(copy);
        previous = nullptr;  // an own copy is gone with the replacement
    }
    ResetRowHeights();
    return previous;
}

// Styles.
template <class TWnd>
void SECListBase<TWnd>::GetListStyles(DWORD* style, DWORD* exStyle) const
{
    if (style)
        *style = m_dwListStyle;
    if (exStyle)
        *exStyle = m_dwListExStyle;
}

template <class TWnd>
void SECListBase<TWnd>::SetListStyle(DWORD style, bool redraw)
{
    EndLabelEdit(true);
    KillEditTimer();
    HideTip();
    const bool wrapChanged = ((style ^ m_dwListStyle) & treelist::kSingleLineLabels) != 0;
    m_dwListStyle = style;
    if (wrapChanged)
        ResetRowHeights();
    if (redraw) {
        RecalcLayout();
        if (this->m_hWnd)
            this->Invalidate();
    }
}

template <class TWnd>
void SECListBase<TWnd>::SetListExStyle(DWORD exStyle, bool redraw)
{
    EndLabelEdit(true);
    HideTip();
    const bool fitting = (exStyle & treelist::kExFitColumns) && !(m_dwListExStyle & treelist::kExFitColumns);
    m_dwListExStyle = exStyle;
    if (fitting)
        FitColumnsToWidth();
    if (redraw) {
        RecalcLayout();
        if (this->m_hWnd)
            this->Invalidate();
    }
}

template <class TWnd>
void SECListBase<TWnd>::ModifyListStyle(DWORD remove, DWORD add, bool redraw)
{
    SetListStyle((m_dwListStyle & ~remove) | add, redraw);
}

template <class TWnd>
void SECListBase<TWnd>::ModifyListExStyle(DWORD remove, DWORD add, bool redraw)
{
    SetListExStyle((m_dwListExStyle & ~remove) | add, redraw);
}

template <class TWnd>
void SECListBase<TWnd>::ModifyListStyles(DWORD remove, DWORD add, DWORD removeEx, DWORD addEx, bool redraw)
{
    ModifyListStyle(remove, add, false);
    ModifyListExStyle(removeEx, addEx, redraw);
}

template <class TWnd>
void SECListBase<TWnd>::SetListStyles(DWORD style, DWORD exStyle, bool redraw)
{
    SetListStyle(style, false);
    SetListExStyle(exStyle, redraw);
}

template <class TWnd>
void SECListBase<TWnd>::SetLabelWrap(bool wrap)
{
    ModifyListStyle(wrap ? treelist::kSingleLineLabels : 0, wrap ? 0 : treelist::kSingleLineLabels, true);
}

template <class TWnd>
void SECListBase<TWnd>::SetItemTips(bool on)
{
    ModifyListExStyle(on ? 0 : treelist::kExItemTips, on ? treelist::kExItemTips : 0, false);
}

template <class TWnd>
void SECListBase<TWnd>::SetMultipleSelection(bool on)
{
    if (!on && GetSelectedCount() > 1)
        DeselectAllExcept(-1);
    ModifyListStyle(on ? treelist::kSingleSel : 0, on ? 0 : treelist::kSingleSel, true);
}

template <class TWnd>
void SECListBase<TWnd>::ShowHeader(bool show, bool buttons)
{
    DWORD style = m_dwListStyle & ~(treelist::kNoHeader | treelist::kHeaderNotButtons);
    if (!show)
        style |= treelist::kNoHeader;
    if (!buttons)
        style |= treelist::kHeaderNotButtons;
    SetListStyle(style, true);
}

// Notifications.
template <class TWnd>
LRESULT SECListBase<TWnd>::Notify(NMHDR* header, UINT code)
{
    CWnd* target = GetNotifyWnd();
    header->hwndFrom = this->m_hWnd;
    header->idFrom = this->m_hWnd ? static_cast<UINT_PTR>(this->GetDlgCtrlID()) : 0;
    header->code = code;
    if (!target || !target->m_hWnd)
        return 0;
    return target->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

template <class TWnd>
LRESULT SECListBase<TWnd>::SendNotify(UINT code)
{
    NMHDR header{};
    m_nNotifyResult = Notify(&header, code);
    return m_nNotifyResult;
}

template <class TWnd>
BOOL SECListBase<TWnd>::NotifyBeginLabelEdit(int item, int subItem)
{
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.lParam = GetRowData(item);
    return static_cast<BOOL>(Notify(&info.hdr, LVN_BEGINLABELEDITA));
}

template <class TWnd>
BOOL SECListBase<TWnd>::NotifyEndLabelEdit(int item, int subItem, CString* text, bool accept)
{
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.lParam = GetRowData(item);
    // The whole edited text, with room for the parent to change it.
    std::vector<char> buffer;
    if (accept && text) {
        const size_t length = static_cast<size_t>(text->GetLength());
        buffer.assign(std::max<size_t>(length + 1, treelist::kDispInfoCapacity), '\0');
        std::copy_n(text->GetString(), length, buffer.begin());
        info.item.pszText = buffer.data();
        info.item.cchTextMax = static_cast<int>(buffer.size());
    }
    const LRESULT answer = Notify(&info.hdr, LVN_ENDLABELEDITA);
    if (!answer || !accept || !text)
        return FALSE;
    *text = CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), buffer.size())));
    return TRUE;
}

template <class TWnd>
void SECListBase<TWnd>::NotifyDeleteItem(int index)
{
    NMLISTVIEW info{};
    info.iItem = index;
    Notify(&info.hdr, LVN_DELETEITEM);
}

template <class TWnd>
void SECListBase<TWnd>::NotifyInsertItem(int index)
{
    NMLISTVIEW info{};
    info.iItem = index;
    Notify(&info.hdr, LVN_INSERTITEM);
}

template <class TWnd>
void SECListBase<TWnd>::NotifyColumnClick(int position)
{
    NMLISTVIEW info{};
    info.iItem = -1;
    info.iSubItem = position;
    Notify(&info.hdr, LVN_COLUMNCLICK);
}

template <class TWnd>
void SECListBase<TWnd>::NotifyGetDispInfo(LVITEMA* item)
{
    NMLVDISPINFOA info{};
    info.item = *item;
    Notify(&info.hdr, LVN_GETDISPINFOA);
    *item = info.item;
}

template <class TWnd>
void SECListBase<TWnd>::NotifyKeyDown(UINT key)
{
    NMLVKEYDOWN info{};
    info.wVKey = static_cast<WORD>(key);
    Notify(&info.hdr, LVN_KEYDOWN);
}
