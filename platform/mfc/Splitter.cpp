/*
 * Divides a window into a grid of child panes with bars between them that the mouse can drag. Each
 * row and column has an ideal size, which callers and drags set, and a current size, which only
 * the layout computes. RecalcLayout turns the first into the second and moves the panes; painting,
 * hit testing and PaneOrigin then read the current sizes, so they are right only after a layout.
 * Panes are found by control ID, not by stored pointers. A drag lives in m_trackCol or m_trackRow
 * and ends when the capture goes.
 */
#include "platform/mfc/Splitter.h"

#include "platform/mfc/DC.h"
#include "platform/mfc/View.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

namespace {

// Sizes of rows (or columns): ideal sizes first, the last takes the rest; a pane that no longer
// fits shrinks to what is left, panes after it get nothing. Gaps separate the panes.
void LayoutRowCol(CSplitterWnd::CRowColInfo* info, int count, int size, int gap)
{
    size = std::max(size, 0);
    for (int i = 0; i < count - 1; ++i) {
        // The zero is written back to the ideal size, so the pane stays closed until a drag or a
        // setter gives it a new one. With a minimum of 20, a drag to 10 closes it.
        if (info[i].nIdealSize < info[i].nMinSize)
            info[i].nIdealSize = 0;  // too small to see
        info[i].nCurSize = info[i].nIdealSize;
    }
    // The last pane's ideal size is ignored; INT_MAX makes it take what is left. For size 200, gap
    // 6 and a first ideal size of 60, the sizes are 60 and 134.
    info[count - 1].nCurSize = INT_MAX;
    for (int i = 0; i < count; ++i) {
        if (size <= 0) {
            info[i].nCurSize = 0;
            continue;
        }
        // If the second pane in that case had a minimum of 150, its 134 would go to the first,
        // giving 194 and 0. The first pane has none before it, so it is shown even below its
        // minimum.
        if (size < info[i].nMinSize && i != 0) {
            // Below its minimum a pane is not shown; the one before it takes the room.
            info[i].nCurSize = 0;
            info[i - 1].nCurSize += size;
            size = 0;
            continue;
        }
        if (size < info[i].nCurSize) {
            info[i].nCurSize = size;
            size = 0;
        } else {
            size -= info[i].nCurSize;
        }
        // The gap is taken even after a closed pane, which keeps its bar within reach of the
        // mouse.
        size -= gap;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // The counts must stay within kMaxPanes, as they bound the loops over the size tables.
    if (pParentWnd == nullptr || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    // Sizes from an earlier grid must not carry over into this one.
    for (CRowColInfo& info : m_rowInfo)
        info = CRowColInfo{};
    for (CRowColInfo& info : m_colInfo)
        info = CRowColInfo{};
    const LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                                    reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
    // The window starts with no area; the first useful layout comes when it is given a size.
    return CreateEx(0, windowClass, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (m_hWnd == nullptr || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || pViewClass == nullptr ||
        GetPane(row, col) != nullptr)
        return FALSE;
    // A size belongs to the whole column or row, so the view created last decides: widths of 100
    // and then 200 in one column leave 200.
    m_colInfo[col].nIdealSize = sizeInit.cx;
    m_rowInfo[row].nIdealSize = sizeInit.cy;
    CObject* object = pViewClass->CreateObject();
    auto* pane = dynamic_cast<CWnd*>(object);
    // A class that isn't a window can't be a pane, so its object is deleted here; deleting null
    // does no harm.
    if (pane == nullptr) {
        delete object;
        return FALSE;
    }
    // The splitter draws the panes' borders itself.
    return pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                        static_cast<UINT>(IdFromRowCol(row, col)), pContext);
}

// Reports the size from the last layout, not the ideal one, and zeros for a row out of range.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nRows)
        return;
    cyCur = m_rowInfo[row].nCurSize;
    cyMin = m_rowInfo[row].nMinSize;
}

// Only stores the sizes, with negative ones raised to 0; nothing moves until RecalcLayout runs.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    m_rowInfo[row].nIdealSize = std::max(cyIdeal, 0);
    m_rowInfo[row].nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols)
        return;
    cxCur = m_colInfo[col].nCurSize;
    cxMin = m_colInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_colInfo[col].nIdealSize = std::max(cxIdeal, 0);
    m_colInfo[col].nMinSize = std::max(cxMin, 0);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (m_hWnd == nullptr || row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

// Accepts direct children only and reads the cell from the control ID: an offset of 21 is row 21 /
// 16 = 1, column 21 % 16 = 5. The outputs are left untouched when it returns FALSE.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    const int id = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    const int row = id / 16;
    const int col = id % 16;
    if (id < 0 || row >= m_nRows || col >= m_nCols)
        return FALSE;
    if (pRow != nullptr)
        *pRow = row;
    if (pCol != nullptr)
        *pCol = col;
    return TRUE;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    // A given pWnd takes precedence, and row and col are then not looked at.
    CWnd* pane = pWnd != nullptr ? pWnd : GetPane(row, col);
    if (pane == nullptr)
        return;
    CFrameWnd* frame = GetParentFrame();
    // A view is activated through the frame so that GetActivePane, which asks the frame, can find
    // it. Other windows just get the focus.
    if (auto* view = dynamic_cast<CView*>(pane); view != nullptr && frame != nullptr)
        frame->SetActiveView(view);
    else
        pane->SetFocus();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CFrameWnd* frame = GetParentFrame();
    CWnd* view = frame != nullptr ? frame->GetActiveView() : nullptr;
    if (view == nullptr || !IsChildPane(view, pRow, pCol))
        return nullptr;
    return view;
}

CRect CSplitterWnd::InsideRect() const
{
    CRect rect;
    GetClientRect(&rect);
    rect.InflateRect(-m_cxBorder, -m_cyBorder);
    return rect;
}

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == nullptr || m_nRows == 0 || m_nCols == 0)
        return;
    const CRect inside = InsideRect();
    // Widths and heights are worked out independently, and both must be done before the loop, as
    // PaneOrigin adds up current sizes.
    LayoutRowCol(m_colInfo, m_nCols, inside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_rowInfo, m_nRows, inside.Height(), m_cySplitterGap);
    for (int col = 0; col < m_nCols; ++col) {
        for (int row = 0; row < m_nRows; ++row) {
            CWnd* pane = GetPane(row, col);
            if (pane == nullptr)
                continue;
            int x = 0;
            int y = 0;
            PaneOrigin(row, col, &x, &y);
            pane->SetWindowPos(nullptr, x, y, m_colInfo[col].nCurSize, m_rowInfo[row].nCurSize,
                               SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The bars and edges are painted by the splitter itself, so they must be redrawn at their new
    // places.
    Invalidate(TRUE);
}

void CSplitterWnd::PaneOrigin(int row, int col, int* x, int* y) const
{
    const CRect inside = InsideRect();
    *x = inside.left;
    // Each earlier column counts with its gap, even when closed: with no border, a gap of 6 and a
    // first column of 60, column 1 starts at 66.
    for (int c = 0; c < col; ++c)
        *x += m_colInfo[c].nCurSize + m_cxSplitterGap;
    *y = inside.top;
    for (int r = 0; r < row; ++r)
        *y += m_rowInfo[r].nCurSize + m_cySplitterGap;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    if (m_cxBorder <= 0 && m_cyBorder <= 0)
        return;
    // A sunken edge around each pane, in the border the layout left for it.
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            if (m_colInfo[col].nCurSize <= 0 || m_rowInfo[row].nCurSize <= 0)
                continue;
            int x = 0;
            int y = 0;
            PaneOrigin(row, col, &x, &y);
            CRect pane(x, y, x + m_colInfo[col].nCurSize, y + m_rowInfo[row].nCurSize);
            // The edge is drawn outside the pane's own area, where the child window doesn't cover
            // it.
            pane.InflateRect(m_cxBorder, m_cyBorder);
            dc.Draw3dRect(pane, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        }
    }
}

// Returns the column before the bar, or -1. Only x is tested, so a bar runs the full height, and a
// gap of 0 still counts as one pixel.
int CSplitterWnd::HitColumnBar(CPoint point) const
{
    int x = InsideRect().left;
    for (int col = 0; col < m_nCols - 1; ++col) {
        x += m_colInfo[col].nCurSize;
        if (point.x >= x && point.x < x + std::max(m_cxSplitterGap, 1))
            return col;
        x += m_cxSplitterGap;
    }
    return -1;
}

int CSplitterWnd::HitRowBar(CPoint point) const
{
    int y = InsideRect().top;
    for (int row = 0; row < m_nRows - 1; ++row) {
        y += m_rowInfo[row].nCurSize;
        if (point.y >= y && point.y < y + std::max(m_cySplitterGap, 1))
            return row;
        y += m_cySplitterGap;
    }
    return -1;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A child passes this message up to its parent with itself as pWnd, so the test keeps the
    // sizing cursors off the panes.
    if (nHitTest == HTCLIENT && pWnd == this) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (HitColumnBar(point) >= 0) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        if (HitRowBar(point) >= 0) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The column bar wins where two bars cross, in the same order as OnSetCursor, so the cursor
    // matches the drag. At most one of the two indices is set.
    m_trackCol = HitColumnBar(point);
    m_trackRow = m_trackCol < 0 ? HitRowBar(point) : -1;
    if (m_trackCol >= 0 || m_trackRow >= 0)
        SetCapture();
    else
        CWnd::OnLButtonDown(nFlags, point);
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_trackCol < 0 && m_trackRow < 0) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // The row or column before the bar takes the size up to the pointer.
    int x = 0;
    int y = 0;
    if (m_trackCol >= 0) {
        PaneOrigin(0, m_trackCol, &x, &y);
        // With the column starting at 66 and the pointer at 100, the ideal width becomes 34. A
        // pointer before the origin gives 0.
        m_colInfo[m_trackCol].nIdealSize = std::max(point.x - x, 0);
    } else {
        PaneOrigin(m_trackRow, 0, &x, &y);
        m_rowInfo[m_trackRow].nIdealSize = std::max(point.y - y, 0);
    }
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Releasing the capture brings OnCaptureChanged, which clears the drag state; it isn't cleared
    // here.
    if (m_trackCol >= 0 || m_trackRow >= 0)
        ::ReleaseCapture();
    else
        CWnd::OnLButtonUp(nFlags, point);
}

void CSplitterWnd::OnCaptureChanged(CWnd*)
{
    // The one place where a drag ends, whether the button went up or another window took the
    // capture.
    m_trackCol = -1;
    m_trackRow = -1;
}
