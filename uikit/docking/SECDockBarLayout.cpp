// SECDockBar's layout: rows shared by share, splitters and client edges, and their painting.

#include <algorithm>

#include "platform/mfc/DC.h"
#include "platform/mfc/DockContext.h"
#include "platform/mfc/DockState.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECSystemData.h"

namespace {

// How far the bars of a row overlap their neighbours' borders.
int borderAllowance(BOOL bFloatingDock)
{
    if (bFloatingDock)
        return 0;
    return secSystemData.bIsWin4 ? 2 : 1;
}

bool isSized(CControlBar* bar)
{
    SECControlBar* sec = AsSECBar(bar);
    return sec && !(sec->m_dwExStyle & BAREX_FIXED_SIZE);
}

}  // namespace

// Reuses a splitter that has exactly this rectangle, otherwise adds one, and marks it in use
// either way. CalcFixedLayout clears the marks before a real pass and erases what is still
// unmarked after it, so a splitter that did not move stays the same object. The rectangle is the
// whole key: a second call with the same one overwrites kind, orientation and bar index.
SECDockBar::Splitter* SECDockBar::AddSplitter(int nKind, int nOrientation, int left, int top, int right, int bottom,
                                              int nBarIndex)
{
    CRect rect(left, top, right, bottom);
    Splitter* splitter = nullptr;
    for (auto& s : m_arrSplitters)
        if (s->m_rect == rect)
            splitter = s.get();
    if (!splitter) {
        m_arrSplitters.push_back(std::make_unique<Splitter>());
        splitter = m_arrSplitters.back().get();
        splitter->m_rect = rect;
    }
    splitter->m_nKind = nKind;
    splitter->m_nOrientation = nOrientation;
    splitter->m_nBarIndex = nBarIndex;
    splitter->m_bInUse = TRUE;
    return splitter;
}

SECDockBar::ClientEdge* SECDockBar::AddClientEdge(int nOrientation, int left, int top, int right, int bottom)
{
    CRect rect(left, top, right, bottom);
    ClientEdge* edge = nullptr;
    for (auto& e : m_arrEdges)
        if (e->m_rect == rect)
            edge = e.get();
    if (!edge) {
        m_arrEdges.push_back(std::make_unique<ClientEdge>());
        edge = m_arrEdges.back().get();
        edge->m_rect = rect;
    }
    edge->m_nOrientation = nOrientation;
    edge->m_bInUse = TRUE;
    return edge;
}

void SECDockBar::Splitter::Draw(CDC* pDC)
{
    const CRect& r = m_rect;
    // Orientation 1 is an upright splitter, dragged left and right. The face leaves out three
    // pixels: for left 10 and right 16 the highlight is at 10, the face covers 11 to 13, the
    // shadow is at 14 and the frame at 15.
    if (m_nOrientation == 1) {
        pDC->FillSolidRect(r.left + 1, r.top, r.Width() - 3, r.Height(), secSystemData.clrBtnFace);
        pDC->FillSolidRect(r.left, r.top, 1, r.Height(), secSystemData.clrBtnHilite);
        pDC->FillSolidRect(r.right - 2, r.top, 1, r.Height(), secSystemData.clrBtnShadow);
        pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), secSystemData.clrWindowFrame);
    } else {
        pDC->FillSolidRect(r.left, r.top + 1, r.Width(), r.Height() - 3, secSystemData.clrBtnFace);
        pDC->FillSolidRect(r.left, r.top, r.Width(), 1, secSystemData.clrBtnHilite);
        pDC->FillSolidRect(r.left, r.bottom - 2, r.Width(), 1, secSystemData.clrBtnShadow);
        pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, secSystemData.clrWindowFrame);
    }
}

void SECDockBar::ClientEdge::Draw(CDC* pDC)
{
    const CRect& r = m_rect;
    if (m_nOrientation == 1) {
        pDC->FillSolidRect(r.left, r.top, 1, r.Height(), secSystemData.clrBtnShadow);
        pDC->FillSolidRect(r.left + 1, r.top, 1, r.Height(), secSystemData.clrBtnHilite);
    } else {
        pDC->FillSolidRect(r.left, r.top, r.Width(), 1, secSystemData.clrBtnShadow);
        pDC->FillSolidRect(r.left, r.top + 1, r.Width(), 1, secSystemData.clrBtnHilite);
    }
}

namespace {

// One pass of the layout: where the rows go, what moves, and which splitters and edges appear.
class RowLayout {
public:
    // Docked layouts start two pixels outside the dock bar in both directions, floating ones at 0.
    // firstAcross keeps that start so that result can subtract it again and report a thickness
    // rather than a coordinate.
    RowLayout(SECDockBar& dock, BOOL bHorz, CSize avail, HDWP* batch)
        : d(dock), horz(bHorz), floating(dock.m_bFloating), query(dock.m_bLayoutQuery), batch(batch),
          length(bHorz ? avail.cx : avail.cy), along0(floating ? 0 : -2), across(floating ? 0 : -2)
    {
        firstAcross = across;
    }

    void run();
    CSize result(BOOL bStretch);

private:
    void layRow(int start, int end);
    void layFixedRow(int start, int end, int thick, int allowance);
    void laySizedRow(int start, int end, int thick, int allowance);
    // Rows are computed as a position along the dock bar and an offset across it; this, lenOf and
    // thickOf translate to x and y. For pos 10, len 50, off 4 and thick 20 a horizontal row gives
    // (10, 4, 60, 24) and a vertical one (4, 10, 24, 60).
    CRect rectOf(int pos, int len, int off, int thick) const
    {
        return horz ? CRect(pos, off, pos + len, off + thick) : CRect(off, pos, off + thick, pos + len);
    }
    void move(CControlBar* bar, const CRect& rect, bool sizedRow);
    DWORD modeFor(CControlBar* bar) const
    {
        if (floating && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC))
            return LM_HORZ | LM_MRUWIDTH;
        return horz ? (LM_HORZ | LM_HORZDOCK) : (LM_VERTDOCK | LM_LENGTHY);
    }
    int thickOf(CSize s) const { return horz ? s.cy : s.cx; }
    int lenOf(CSize s) const { return horz ? s.cx : s.cy; }

    SECDockBar& d;
    BOOL horz, floating, query;
    // A pointer, because DeferWindowPos may return a different handle on each call; move has to
    // store it back for the EndDeferWindowPos in CalcFixedLayout.
    HDWP* batch;
    int length, along0, across, firstAcross;
    int longest = 0, largestAllowance = 0, rows = 0;
    CControlBar* firstThickChanged = nullptr;
};

void RowLayout::run()
{
    // Null entries in m_arrBars separate the rows, and index 0 is not part of one. The loop goes
    // one step past the end so that a last row without a closing null is laid out too; the size
    // test comes first, so that step reads no entry. For null, A, B, null, C, null the calls are
    // layRow(1, 3) and layRow(4, 5).
    int size = static_cast<int>(d.m_arrBars.GetSize());
    int start = 1;
    for (int i = 1; i <= size; ++i) {
        if (i < size && d.m_arrBars[i] != nullptr)
            continue;
        if (i > start)
            layRow(start, i);
        start = i + 1;
    }
    if (!query && firstThickChanged)
        for (int i = std::max(1, d.FindBar(firstThickChanged)); i < size; ++i)
            d.AddToRedraw(d.GetDockedControlBar(i));
}

void RowLayout::layRow(int start, int end)
{
    int sized = 0, fixed = 0;
    d.NormalizeRow(start, d.m_pKeptBar, sized, fixed);
    AFX_SIZEPARENTPARAMS layout;
    layout.hDWP = query ? nullptr : *batch;
    int thick = 0, allowance = 0, bars = 0;
    for (int i = start; i < end; ++i) {
        CControlBar* bar = d.GetDockedControlBar(i);
        if (!bar)
            continue;
        BOOL visible = bar->RecalcDelayShow(&layout);
        if (!visible)
            continue;
        ++bars;
        DWORD mode = modeFor(bar) | (sized ? LM_STRETCH : 0);
        // The gaps between the bars come off the length before it is offered: three bars leave
        // room for two splitters. A floating dock bar offers -1, which lets the bar choose its own
        // size.
        int offered = floating ? -1 : length - SECDockBar::kSplitterWidth * (sized + fixed - 1);
        // Every docked bar commits the length it is offered: a toolbar on a left or right side
        // thereby wraps its buttons to the side's height (a column) instead of one long row.
        CSize s = bar->CalcDynamicLayout(offered, mode);
        if (!floating)
            s = bar->CalcDynamicLayout(offered, mode | LM_COMMIT);
        thick = std::max(thick, thickOf(s));
        allowance = std::max(allowance, borderAllowance(floating));
    }
    // A row with no visible bar takes no space and is not counted in rows, so the next row is
    // still treated as the first one.
    if (bars == 0 || thick == 0)
        return;
    largestAllowance = std::max(largestAllowance, allowance);
    if (sized)
        laySizedRow(start, end, thick, allowance);
    else
        layFixedRow(start, end, thick, allowance);
    // Neighbouring rows share their borders: with a thickness of 30 and an allowance of 2 the next
    // row starts 28 further on. By now laySizedRow has added its own edge and splitter widths to
    // across.
    across += thick - allowance;
    ++rows;
}

void RowLayout::move(CControlBar* bar, const CRect& rect, bool sizedRow)
{
    CRect cur;
    bar->GetWindowRect(&cur);
    d.ScreenToClient(&cur);
    if (cur == rect)
        return;
    if (!query) {
        bool onlyMoved = cur.Size() == rect.Size();
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (SECControlBar::GetNoRedraw() ? SWP_NOREDRAW : 0);
        if (onlyMoved && !sizedRow)
            flags |= SWP_NOSIZE;
        *batch = ::DeferWindowPos(*batch, bar->m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                  flags);
        if (!sizedRow || !onlyMoved)
            d.AddToRedraw(bar);
        if (thickOf(cur.Size()) != thickOf(rect.Size()) && !firstThickChanged)
            firstThickChanged = bar;
        // ToggleDocking reads this rectangle, in dock bar client coordinates, to put the bar back
        // where it last stood.
        if (bar->m_pDockContext && !floating)
            bar->m_pDockContext->m_rectMRUDockPos = rect;
    }
}

void RowLayout::layFixedRow(int start, int end, int thick, int allowance)
{
    int pos = along0;
    for (int i = start; i < end; ++i) {
        CControlBar* bar = d.GetDockedControlBar(i);
        if (!bar || !bar->IsVisible())
            continue;
        SECControlBar* sec = AsSECBar(bar);
        if (sec)
            sec->m_dwExStyle |= BAREX_IN_FIXED_ROW;
        CSize s = bar->CalcDynamicLayout(-1, modeFor(bar) & ~(LM_STRETCH | LM_LENGTHY));
        if (!horz && sec && (sec->m_dwExStyle & BAREX_OWN_ROW)) {
            CRect r = rectOf(0, 0, across, thickOf(s));
            r.bottom = length - r.top;
            if (!query)
                bar->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                                  SWP_NOZORDER | SWP_NOACTIVATE | (SECControlBar::GetNoRedraw() ? SWP_NOREDRAW : 0));
            continue;
        }
        CRect rect = rectOf(pos, lenOf(s), across, thickOf(s));
        if (!floating) {
            CRect cur;
            bar->GetWindowRect(&cur);
            d.ScreenToClient(&cur);
            int curStart = horz ? cur.left : cur.top;
            // A bar standing further along than pos stays there, then is pulled back if it ends
            // past the limit, though not to before pos. With length 400, allowance 2, pos 100 and
            // a bar of 100 at 350, the end would be 450 and the limit is 402, so it moves back 48
            // and starts at 302.
            if (curStart > pos)
                rect.OffsetRect(horz ? curStart - pos : 0, horz ? 0 : curStart - pos);
            int far = horz ? rect.right : rect.bottom;
            int limit = length + allowance;
            if (far > limit) {
                int back = std::min(far - limit, (horz ? rect.left : rect.top) - pos);
                rect.OffsetRect(horz ? -back : 0, horz ? 0 : -back);
            }
        }
        move(bar, rect, false);
        pos = (horz ? rect.right : rect.bottom) - allowance;
        longest = std::max(longest, pos);
    }
}

// Fills the side from end to end and encloses the row between a client edge on the outer side and
// a splitter on the side facing the middle of the frame, for example below a top row and above a
// bottom one. Their widths go into across here; the row's own thickness is added by layRow
// afterwards.
void RowLayout::laySizedRow(int start, int end, int thick, int allowance)
{
    int pos = along0;
    if (!floating) {
        if (horz)
            pos += allowance + 1;
        UINT id = static_cast<UINT>(d.GetDlgCtrlID());
        if (rows == 0 && id == AFX_IDW_DOCKBAR_BOTTOM)
            ++across;
        if (rows == 0 && id == AFX_IDW_DOCKBAR_RIGHT)
            ++across;
        // Before the row.
        if (id == AFX_IDW_DOCKBAR_TOP) {
            d.AddClientEdge(0, 0, across, length, across + SECDockBar::kEdgeWidth);
            across += SECDockBar::kEdgeWidth;
        } else if (id == AFX_IDW_DOCKBAR_BOTTOM) {
            d.AddSplitter(0, 0, 0, across, length, across + SECDockBar::kSplitterWidth, start);
            across += SECDockBar::kSplitterWidth;
        } else if (id == AFX_IDW_DOCKBAR_LEFT) {
            d.AddClientEdge(1, across, 0, across + SECDockBar::kEdgeWidth, length);
            across += SECDockBar::kEdgeWidth;
        } else if (id == AFX_IDW_DOCKBAR_RIGHT) {
            d.AddSplitter(0, 1, across, 0, across + SECDockBar::kSplitterWidth, length - allowance, start);
            across += SECDockBar::kSplitterWidth;
        }
    }
    int last = -1;
    for (int i = start; i < end; ++i)
        if (CControlBar* bar = d.GetDockedControlBar(i); bar && bar->IsVisible() && isSized(bar) && !bar->IsFloating())
            last = i;
    int prevVisible = -1;
    for (int i = start; i < end; ++i) {
        CControlBar* bar = d.GetDockedControlBar(i);
        if (!bar || !bar->IsVisible())
            continue;
        // The splitter carries the index of the bar before it, and SetSplitterLimits and
        // MoveSplitter divide the row at that index. A floating dock bar leaves the same gap but
        // gets no splitter.
        if (prevVisible >= 0) {
            CRect sp = rectOf(pos, SECDockBar::kSplitterWidth, across, thick);
            if (!floating)
                d.AddSplitter(1, horz ? 1 : 0, sp.left, sp.top, sp.right, sp.bottom, prevVisible);
            pos += SECDockBar::kSplitterWidth;
        }
        prevVisible = i;
        SECControlBar* sec = AsSECBar(bar);
        if (sec)
            sec->m_dwExStyle &= ~BAREX_IN_FIXED_ROW;
        // LM_LENGTHY tells the bar that the number is a height. Thickness is a height on a
        // horizontal side and a width on a vertical one, so the flag is set the other way round
        // from modeFor. In a real pass the thickness is committed before the length is asked for,
        // because the length may depend on it.
        DWORD thickMode = horz ? (LM_HORZDOCK | LM_LENGTHY) : LM_VERTDOCK;
        if (!query)
            bar->CalcDynamicLayout(thick, thickMode | LM_COMMIT);
        CSize s = bar->CalcDynamicLayout(-1, modeFor(bar));
        int len = lenOf(s);
        // The last visible sized bar takes what remains, whatever length it reports itself: with
        // length 600 and pos 203 it gets 397.
        if (i == last) {
            len = length - pos;
            if (!query && !floating)
                bar->CalcDynamicLayout(len, (horz ? LM_HORZDOCK : (LM_VERTDOCK | LM_LENGTHY)) | LM_COMMIT);
        }
        move(bar, rectOf(pos, len, across, thick), true);
        pos += len;
    }
    longest = std::max(longest, pos);
    if (floating)
        return;
    UINT id = static_cast<UINT>(d.GetDlgCtrlID());
    // Taken before across grows below, so that the closing splitter or edge begins where the
    // overlapping border of the bars does.
    int rowEnd = across + thick - allowance;
    if (id == AFX_IDW_DOCKBAR_TOP) {
        d.AddSplitter(0, 0, 0, rowEnd, length, rowEnd + SECDockBar::kSplitterWidth, start);
        across += SECDockBar::kSplitterWidth;
    } else if (id == AFX_IDW_DOCKBAR_BOTTOM) {
        d.AddClientEdge(0, 0, rowEnd, length, rowEnd + SECDockBar::kEdgeWidth);
        across += SECDockBar::kEdgeWidth;
    } else if (id == AFX_IDW_DOCKBAR_LEFT) {
        d.AddSplitter(0, 1, rowEnd, allowance, rowEnd + SECDockBar::kSplitterWidth, length - allowance, start);
        across += SECDockBar::kSplitterWidth;
    } else if (id == AFX_IDW_DOCKBAR_RIGHT) {
        d.AddClientEdge(1, rowEnd, 0, rowEnd + SECDockBar::kEdgeWidth, length);
        across += SECDockBar::kEdgeWidth;
    }
}

CSize RowLayout::result(BOOL bStretch)
{
    int thickness = 0;
    // Adding the largest allowance gives back the overlap taken off after the last row. One docked
    // row of fixed bars, 30 thick with an allowance of 2, moves across from -2 to 26, and 26 + 2 +
    // 2 + 2 makes 32.
    if (rows > 0)
        thickness = across + -firstAcross + largestAllowance + ((horz && floating) ? 0 : 2);
    int along = bStretch ? 32767 : std::max(longest, 0);
    return horz ? CSize(along, thickness) : CSize(thickness, along);
}

}  // namespace

// Runs one pass of RowLayout, either to measure or, with m_bLayoutQuery off, to move the bars in a
// deferred batch. A direct call with the flag off therefore moves windows.
CSize SECDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize avail = m_rectLayout.Size();
    if (m_rectLayout.IsRectEmpty())
        if (CWnd* parent = GetParent()) {
            CRect r;
            parent->GetClientRect(&r);
            avail = r.Size();
        }
    HDWP batch = nullptr;
    if (!m_bLayoutQuery) {
        batch = ::BeginDeferWindowPos(static_cast<int>(m_arrBars.GetSize()));
        for (auto& s : m_arrSplitters)
            s->m_bInUse = FALSE;
        for (auto& e : m_arrEdges)
            e->m_bInUse = FALSE;
    }
    RowLayout layout(*this, bHorz, avail, &batch);
    layout.run();
    if (!m_bLayoutQuery) {
        ::EndDeferWindowPos(batch);
        std::erase_if(m_arrSplitters, [](const auto& s) { return !s->m_bInUse; });
        std::erase_if(m_arrEdges, [](const auto& e) { return !e->m_bInUse; });
    }
    CSize size = layout.result(bStretch);
    // CalcInsideRect shrinks the empty rectangle to a negative size, so subtracting it adds the
    // borders: insets of 2 on both sides give a width of -4, and cx grows by 4.
    CRect border(0, 0, 0, 0);
    CControlBar::CalcInsideRect(border, bHorz);
    size.cx -= border.Width();
    size.cy -= border.Height();
    if (secSystemData.secWorkbookSunken && !m_bFloating) {
        int extra = secSystemData.bIsWin4 ? 2 : 1;
        if (GetDlgCtrlID() == static_cast<int>(AFX_IDW_DOCKBAR_TOP))
            size.cy += extra;
        else if (GetDlgCtrlID() == static_cast<int>(AFX_IDW_DOCKBAR_LEFT))
            size.cx += extra;
    }
    // The kept bar counts for a single call; EndDrag names it through SetKeptBar just before
    // docking.
    m_pKeptBar = nullptr;
    return size;
}

// Answers WM_SIZEPARENT: lays out or measures the bars in the rectangle still free, takes a strip
// from one side of it and leaves the smaller rectangle for the windows asked next. A hidden or
// floating dock bar, or one without a side, takes nothing.
LRESULT SECDockBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    DWORD style = RecalcDelayShow(layout) ? m_dwStyle : 0;
    if (!(style & CBRS_ALIGN_ANY) || (style & CBRS_FLOATING))
        return 0;
    m_bLayoutQuery = layout->hDWP == nullptr;
    m_rectLayout = layout->rect;
    // At least one pixel each way, because CalcFixedLayout takes an empty m_rectLayout to mean
    // that none was given and would use the parent's whole client area. Emptying it at the end of
    // this handler restores that meaning for direct calls.
    if (m_rectLayout.Width() < 1)
        m_rectLayout.right = m_rectLayout.left + 1;
    if (m_rectLayout.Height() < 1)
        m_rectLayout.bottom = m_rectLayout.top + 1;
    BOOL savedNoRedraw = SECControlBar::GetNoRedraw();
    CRect avail(layout->rect);
    bool horz = (style & CBRS_ORIENT_HORZ) != 0;
    // The bars are laid out against the remaining area: the dock bar's own client spans it.
    CRect old;
    GetWindowRect(&old);
    CSize size = CalcFixedLayout(layout->bStretch, horz);
    size.cx = std::min(size.cx, avail.Width());
    size.cy = std::min(size.cy, avail.Height());
    CRect r = avail;
    if (style & CBRS_ALIGN_TOP) {
        r.bottom = r.top + size.cy;
        layout->rect.top += size.cy;
    } else if (style & CBRS_ALIGN_BOTTOM) {
        r.top = r.bottom - size.cy;
        layout->rect.bottom -= size.cy;
    } else if (style & CBRS_ALIGN_LEFT) {
        r.right = r.left + size.cx;
        layout->rect.left += size.cx;
    } else {
        r.left = r.right - size.cx;
        layout->rect.right -= size.cx;
    }
    if (horz)
        layout->sizeTotal.cy += size.cy;
    else
        layout->sizeTotal.cx += size.cx;
    if (!m_bLayoutQuery)
        AfxRepositionWindow(layout, m_hWnd, &r);
    SECControlBar::SetNoRedraw(savedNoRedraw);
    m_bLayoutQuery = FALSE;
    m_rectLayout.SetRectEmpty();
    return 0;
}

void SECDockBar::DoPaint(CDC* pDC)
{
    for (auto& e : m_arrEdges)
        e->Draw(pDC);
    for (auto& s : m_arrSplitters)
        s->Draw(pDC);
    if (m_bRepaintPending) {
        std::vector<HWND> list;
        // Swapping empties the list before it is worked through, so bars queued in the meantime
        // wait for the next paint. The handles are checked because a bar may have been destroyed
        // since it was queued.
        list.swap(m_arrRedraw);
        for (HWND h : list)
            if (::IsWindow(h))
                ::RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
        m_bRowsChanged = FALSE;
        m_bRepaintPending = FALSE;
    }
    CDockBar::DoPaint(pDC);
}

void SECDockBar::OnPaint()
{
    CPaintDC dc(this);
    m_bRepaintPending = !m_arrRedraw.empty();
    DoPaint(&dc);
}
