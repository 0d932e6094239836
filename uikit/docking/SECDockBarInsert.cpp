// SECDockBar: where an arriving bar goes, by point or by row and column.

#include <algorithm>

#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockBar.h"

// Returns the index where the bar ends up, which can be one more than asked. The clamp keeps index
// 0 for the leading null.
int SECDockBar::InsertBarAt(int nIndex, CControlBar* pBar)
{
    nIndex = std::clamp(nIndex, 1, static_cast<int>(m_arrBars.GetSize()));
    auto ownRow = [](void* p) {
        // A placeholder is not a pointer to a bar, so it must be ruled out before the cast in
        // AsSECBar.
        SECControlBar* bar = p && !IsPlaceHolder(p) ? AsSECBar(static_cast<CControlBar*>(p)) : nullptr;
        return bar && (bar->m_dwExStyle & BAREX_OWN_ROW);
    };
    m_arrBars.InsertAt(nIndex, pBar);
    bool own = ownRow(pBar);
    void* next = nIndex + 1 < m_arrBars.GetSize() ? m_arrBars[nIndex + 1] : nullptr;
    void* prev = m_arrBars[nIndex - 1];
    // A bar with BAREX_OWN_ROW is cut off from its neighbours by nulls, whether it is the new bar
    // or one beside it. The null after goes in first so that nIndex still holds. Such a bar X put
    // at 2 in [null, A, B, null] gives [null, A, null, X, null, B, null] and returns 3.
    if (next && (own || ownRow(next)))
        m_arrBars.InsertAt(nIndex + 1, static_cast<void*>(nullptr));
    if (prev && (own || ownRow(prev))) {
        m_arrBars.InsertAt(nIndex, static_cast<void*>(nullptr));
        ++nIndex;
    }
    return nIndex;
}

int SECDockBar::InsertAsFirstRow(CControlBar* pBar)
{
    // The null goes in first and the bar then pushes it to index 2, where it closes the new row.
    m_arrBars.InsertAt(1, static_cast<void*>(nullptr));
    m_arrBars.InsertAt(1, pBar);
    return 1;
}

// Takes client coordinates. The midpoint picks the row and the leading edge picks the place in it;
// -1 means that no place was found, which InsertAtPoint turns into a new last row.
int SECDockBar::FindInsertIndex(CControlBar* pBar, CRect rect, CPoint ptMid, bool& bNewFirstRow)
{
    bool horz = IsHorzDock();
    int across = horz ? ptMid.y : ptMid.x;
    int nearEdge = horz ? rect.left : rect.top;
    bNewFirstRow = false;
    int size = static_cast<int>(m_arrBars.GetSize());
    for (int i = 1; i < size; ++i) {
        CControlBar* bar = GetDockedControlBar(i);
        if (!bar || bar == pBar || !bar->IsVisible())
            continue;
        CRect r;
        bar->GetWindowRect(&r);
        ScreenToClient(&r);
        int lo = horz ? r.top : r.left, hi = horz ? r.bottom : r.right;
        // The midpoint lies before a bar that itself starts outside the client area, as with a y
        // of -10 against a top of -2, so the drop asks for a row ahead of the first.
        if (across < lo && lo < 0) {
            bNewFirstRow = true;
            return 1;
        }
        if (across < lo || across >= hi)
            continue;
        // With A from 0 to 100 and B from 100 to 200, a leading edge at 60 passes A and stops here
        // at B, so the bar goes between them.
        if (nearEdge < (horz ? r.left : r.top))
            return i;
        void* next = i + 1 < size ? m_arrBars[i + 1] : nullptr;
        CControlBar* nextBar = next && !IsPlaceHolder(next) ? static_cast<CControlBar*>(next) : nullptr;
        // The bar goes after this one if the row ends here or the next bar is hidden; otherwise
        // the next bar's edge decides.
        if (!next || (nextBar && !nextBar->IsVisible()))
            return i + 1;
    }
    return -1;
}

int SECDockBar::InsertAtPoint(CControlBar* pBar, CRect rect, CPoint ptMid)
{
    AddToRedraw(pBar);
    bool firstRow = false;
    int nIndex = FindInsertIndex(pBar, rect, ptMid, firstRow);
    if (firstRow)
        nIndex = InsertAsFirstRow(pBar);
    else if (nIndex > 0)
        nIndex = InsertBarAt(nIndex, pBar);
    else {
        // A new last row after the last bar.
        int last = static_cast<int>(m_arrBars.GetSize()) - 1;
        // Trailing nulls are dropped so that empty rows do not pile up: [null, A, null, null]
        // becomes [null, A, null, X, null].
        while (last > 0 && m_arrBars[last] == nullptr)
            --last;
        m_arrBars.SetSize(last + 1);
        m_arrBars.Add(nullptr);
        nIndex = static_cast<int>(m_arrBars.Add(pBar));
        m_arrBars.Add(nullptr);
        m_bRowsChanged = TRUE;
    }
    for (int i = nIndex; i < m_arrBars.GetSize(); ++i)
        AddToRedraw(GetDockedControlBar(i));
    return nIndex;
}

int SECDockBar::InsertAtRowCol(CControlBar* pBar, int nCol, int nRow)
{
    SECDockPos pos;
    pos.m_nRow = nRow;
    pos.m_nCol = nCol;
    return InsertAtRowCol(pBar, pos);
}

int SECDockBar::InsertAtRowCol(CControlBar* pBar, const SECDockPos& pos)
{
    auto finish = [this, pBar](int nIndex) {
        for (int i = nIndex; i < m_arrBars.GetSize(); ++i)
            AddToRedraw(GetDockedControlBar(i));
        AddToRedraw(pBar);
        return nIndex;
    };
    auto insertNulls = [this](int at, int count) {
        for (int k = 0; k < count; ++k)
            m_arrBars.InsertAt(at, static_cast<void*>(nullptr));
    };
    int size = static_cast<int>(m_arrBars.GetSize());
    // Only the leading null is there, so the bar forms the first row whatever position was asked
    // for.
    if (size <= 1) {
        m_arrBars.SetSize(1);
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
        return finish(1);
    }
    // Row start.
    int rowStart = -1;
    int row = pos.m_nRow;
    if (!(pos.m_dwFlags & SECDockPos::kRowFromEnd)) {
        if (row < 0) {
            m_arrBars.InsertAt(1, pBar);
            insertNulls(2, -row - 1);
            return finish(1);
        }
        // Rows are counted by their closing nulls, so rows with only hidden bars count here,
        // unlike in GetBarRowCol.
        int passed = 0;
        for (int i = 1; i < size; ++i) {
            if (passed == row) {
                rowStart = i;
                break;
            }
            if (m_arrBars[i] == nullptr)
                ++passed;
        }
        if (rowStart < 0) {
            // Off the end: empty rows for the missing ones, then a new last row.
            if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
                m_arrBars.Add(nullptr);
            // For row 3 in [null, A, null], passed is 1, so two empty rows are added and the bar
            // lands at index 5.
            for (int k = passed; k < row; ++k)
                m_arrBars.Add(nullptr);
            int at = static_cast<int>(m_arrBars.Add(pBar));
            m_arrBars.Add(nullptr);
            return finish(at);
        }
    } else {
        if (row > 0) {
            for (int k = 1; k < row; ++k)
                m_arrBars.Add(nullptr);
            int at = static_cast<int>(m_arrBars.Add(pBar));
            m_arrBars.Add(nullptr);
            return finish(at);
        }
        // Row 0 is the last row here. In [null, A, null, B, null] the scan stops at the null at
        // index 2, and rowStart becomes 3, where B is.
        int passed = 0;
        int i = size - 1;
        // The last entry closes the last row; count the row ends before it.
        for (i = size - 2; i >= 1; --i) {
            if (m_arrBars[i] == nullptr && ++passed > -row)
                break;
        }
        if (i < 1) {
            int missing = -row - passed;
            m_arrBars.InsertAt(1, pBar);
            insertNulls(2, std::max(1, missing));
            return finish(1);
        }
        rowStart = i + 1;
    }
    // Column.
    int start = 0, end = 0;
    RowRange(rowStart, start, end);
    int at = start;
    bool empty = true;
    for (int i = start; i < end; ++i)
        if (GetDockedControlBar(i))
            empty = false;
    // The new row goes ahead of the one found, and the column is ignored.
    if (pos.m_dwFlags & SECDockPos::kNewRow) {
        m_arrBars.InsertAt(start, static_cast<void*>(nullptr));
        m_arrBars.InsertAt(start, pBar);
        return finish(start);
    }
    if (empty || (!(pos.m_dwFlags & SECDockPos::kColFromEnd) && pos.m_nCol < 1)) {
        at = start;
    } else if (!(pos.m_dwFlags & SECDockPos::kColFromEnd)) {
        // Only visible bars count as columns. In A, hidden H, B, column 1 is B's index; a column
        // past the last visible bar leaves the row's end.
        int seen = 0;
        at = end;
        for (int i = start; i < end; ++i) {
            CControlBar* bar = GetDockedControlBar(i);
            if (!bar || !bar->IsVisible())
                continue;
            if (seen++ == pos.m_nCol) {
                at = i;
                break;
            }
        }
    } else if (pos.m_nCol > 0) {
        at = end;
    } else {
        // Walks back over visible bars: -1 goes before the last one, 0 stays at the row's end, and
        // a count larger than the row gives its start.
        int toPass = -pos.m_nCol;
        at = end;
        for (int i = end - 1; i >= start && toPass > 0; --i) {
            CControlBar* bar = GetDockedControlBar(i);
            if (!bar || !bar->IsVisible())
                continue;
            at = i;
            --toPass;
        }
        if (toPass > 0)
            at = start;
    }
    // InsertBarAt may shift the bar by adding a null, so its result is passed on rather than at.
    return finish(InsertBarAt(at, pBar));
}
