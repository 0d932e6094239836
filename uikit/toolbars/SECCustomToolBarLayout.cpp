// Layout of a customisable toolbar: rows for a length, positions, and the size each docking
// situation reports.

#include <algorithm>

#include "uikit/docking/SECReBar.h"
#include "uikit/toolbars/SECCustomToolBar.h"

namespace {

// Takes the hidden buttons out for the duration of a layout and puts the full array back after.
class HiddenButtonsOut {
public:
    // Both members copy from btns before the body runs, so m_saved holds the complete array. While
    // the object lives, indexes into the array count visible buttons only.
    explicit HiddenButtonsOut(std::vector<SECStdBtn*>& btns) : m_btns(btns), m_saved(btns)
    {
        // Only pointers leave the array. Positions and styles set during the layout land on the
        // button objects and survive the restore.
        std::erase_if(m_btns, [](const SECStdBtn* b) { return b->IsHidden(); });
    }
    // The saved array replaces the working one wholesale, so buttons added or removed while this
    // object lives would be lost.
    ~HiddenButtonsOut() { m_btns = std::move(m_saved); }
    HiddenButtonsOut(const HiddenButtonsOut&) = delete;
    HiddenButtonsOut& operator=(const HiddenButtonsOut&) = delete;

private:
    std::vector<SECStdBtn*>& m_btns;
    std::vector<SECStdBtn*> m_saved;
};

}  // namespace

// Passes -1 for "no length given" and no LM_COMMIT, so CalcLayout wraps again only when the owner
// is a rebar and otherwise answers from the cached size.
CSize SECCustomToolBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    CSize size;
    return CalcLayout(size, -1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
}

// A query without LM_COMMIT is normally answered without moving buttons. If the cache for the
// asked situation is dirty, LM_COMMIT is added so that CalcLayout wraps the buttons, stores the
// size and clears the flag.
CSize SECCustomToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    CSize size;
    if (!(nMode & LM_COMMIT)) {
        if ((nMode & LM_HORZDOCK) && m_bLayoutDirtyHorz)
            return CalcLayout(size, 0x7FFF, nMode | LM_COMMIT);
        if ((nMode & LM_VERTDOCK) && m_bLayoutDirtyVert)
            return CalcLayout(size, 0, nMode | LM_COMMIT);
        if ((nMode & LM_MRUWIDTH) && m_bLayoutDirtyFloat)
            return CalcLayout(size, 0x7FFF, nMode | LM_COMMIT);
    }
    // What reaches the base class is a query whose cache is clean, or a commit that gives the
    // length across the docked bar: a height when docked horizontally, a width when docked
    // vertically.
    if (!(nMode & LM_COMMIT) || ((nMode & LM_HORZDOCK) && (nMode & LM_LENGTHY)) ||
        ((nMode & LM_VERTDOCK) && !(nMode & LM_LENGTHY)))
        return SECControlBar::CalcDynamicLayout(nLength, nMode);
    return CalcLayout(size, nLength, nMode);
}

// Wraps and places the visible buttons when committing or inside a rebar, and stores the size for
// the current docking situation. The answer then comes from that cache, and size receives the same
// value as the return.
CSize SECCustomToolBar::CalcLayout(CSize& size, int nLength, DWORD nMode)
{
    // This must come before the first look at m_btns: below, an empty array means that no button
    // is visible, and back() is the last visible one.
    HiddenButtonsOut hidden(m_btns);
    const BOOL horzDock = (nMode & LM_HORZDOCK) != 0, vertDock = (nMode & LM_VERTDOCK) != 0;
    CRect insets(0, 0, 0, 0);
    CalcInsideRect(insets, (nMode & LM_HORZ) != 0);
    // Shrinking an empty rectangle gives negative extents, so the sign is turned to get the room
    // the borders take. With 3 units off both left and right, Width() is -6 and insetX is 6.
    const int insetX = -insets.Width(), insetY = -insets.Height();

    auto* rebar = dynamic_cast<SECReBar*>(GetOwner());
    // Stays at nLength unless the bar owns its row. Then it becomes the owner's client width, 12
    // less in a rebar, or, for a vertical bar asked with length 0, the height of the left dock
    // bar, or of the right one if the left has no window.
    int fullLength = nLength;
    if (m_dwExStyle & BAREX_OWN_ROW) {
        if (horzDock && GetOwner()) {
            CRect client;
            GetOwner()->GetClientRect(&client);
            fullLength = client.Width() - (rebar ? 12 : 0);
        } else if (vertDock && nLength == 0) {
            CFrameWnd* frame = GetDockingFrame();
            for (UINT id : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
                CControlBar* dock = frame ? frame->GetControlBar(id) : nullptr;
                if (dock && dock->m_hWnd) {
                    CRect r;
                    dock->GetWindowRect(&r);
                    fullLength = r.Height();
                    break;
                }
            }
        }
    }

    if (m_btns.empty()) {
        // With no visible button the bar keeps room for one, plus borders. The caches and dirty
        // flags are not touched, so the next layout with visible buttons still computes afresh.
        size = CSize(GetButtonWidth() + insetX, GetButtonHeight() + insetY);
        if ((m_dwExStyle & BAREX_OWN_ROW) && horzDock)
            size.cx = fullLength;
        if ((m_dwExStyle & BAREX_OWN_ROW) && vertDock)
            size.cy = fullLength;
    } else {
        // Scales only the length used for wrapping; fullLength was taken earlier and stays
        // unscaled.
        if (nMode & LM_STRETCH)
            nLength = static_cast<int>(nLength * GetShare());
        if ((nMode & LM_COMMIT) || rebar) {
            const BOOL byHeight = !(nMode & LM_HORZ);
            SetVertical((m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_FLOATING) ? TRUE : FALSE);
            CSize rows;
            if (m_dwStyle & CBRS_SIZE_FIXED)
                SizeToolBar(rows, 0x7FFF, byHeight);
            else if (m_dwStyle & CBRS_SIZE_DYNAMIC) {
                // The buttons get the length less the borders and gripper the bar adds around them.
                if (!(nMode & LM_MRUWIDTH) && nLength != -1)
                    SizeToolBar(rows, nLength - ((nMode & LM_LENGTHY) ? insetY : insetX), (nMode & LM_LENGTHY) != 0);
                else if (!(nMode & LM_MRUWIDTH) && !(m_dwStyle & CBRS_FLOATING))
                    SizeToolBar(rows, byHeight ? 0 : 0x7FFF, byHeight);
                else
                    SizeToolBar(rows, static_cast<int>(m_nMRUWidth), byHeight);
            } else {
                SizeToolBar(rows, byHeight ? 0 : 0x7FFF, byHeight);
            }
            // The top left corner of this rectangle is where the first button goes, inside the
            // borders. PlaceButtons depends on the wrap flags SizeToolBar has just set.
            CRect inside(0, 0, 0, 0);
            CalcInsideRect(inside, (nMode & LM_HORZ) != 0);
            PlaceButtons(inside, vertDock);
            size = CSize(rows.cx + insetX, rows.cy + insetY);
            SECStdBtn* last = m_btns.back();
            if (horzDock) {
                // A caption button at the end is pushed to the far edge, 2 units short of it. This
                // has to follow PlaceButtons, which would overwrite the position. With fullLength
                // 800 and a caption 50 wide, x becomes 748.
                if (m_dwExStyle & BAREX_OWN_ROW) {
                    size.cx = fullLength;
                    if (last->m_nType == kSECBtnCaption)
                        last->SetPos(fullLength - last->m_cx - 2, last->m_y);
                }
                m_szDockHorz = m_szCacheHorz = size;
                m_bLayoutDirtyHorz = FALSE;
            } else if (vertDock) {
                if (m_dwExStyle & BAREX_OWN_ROW) {
                    // Reads the height measured from the rows, so it must run before size.cy is
                    // replaced by the full length.
                    if (!(nMode & LM_LENGTHY) && (m_dwExStyle & BAREX_FIXED_SIZE))
                        size.cx = size.cy * 2;
                    size.cy = fullLength;
                    if (last->m_nType == kSECBtnCaption)
                        last->SetPos(last->m_x, fullLength - last->m_cy - 2);
                }
                m_szDockVert = m_szCacheVert = size;
                m_bLayoutDirtyVert = FALSE;
            } else {
                m_szFloat = m_szCacheFloat = size;
                // Stored without the borders, because it is later handed straight to SizeToolBar,
                // which measures buttons only.
                if (!(nMode & LM_LENGTHY))
                    m_nMRUWidth = static_cast<UINT>(std::max(0, size.cx - insetX));
                m_bLayoutDirtyFloat = FALSE;
            }
        }
    }
    CSize answer = horzDock ? m_szCacheHorz : vertDock ? m_szCacheVert : m_szCacheFloat;
    if (m_btns.empty())
        answer = size;
    // Only the answer is reduced for a floating bar. The cache keeps the full size, so repeated
    // queries do not shrink it further.
    if (!horzDock && !vertDock)
        answer -= CSize(2, 2);
    size = answer;
    if (rebar)
        UpdateReBarBand(rebar, answer);
    return answer;
}

// Walks the buttons left to right and starts a new row after one flagged as wrapped. Centring
// waits until the row is complete, since its height is unknown before that.
void SECCustomToolBar::PlaceButtons(const CRect& inside, BOOL bVertDock)
{
    int x = inside.left, y = inside.top, rowHeight = 0;
    size_t rowStart = 0;
    auto centreRow = [&](size_t end) {
        for (size_t j = rowStart; j < end; ++j) {
            SECStdBtn* b = m_btns[j];
            // A button 16 high in a row 24 high moves down by 4. Taller buttons and those without
            // the style stay at the top of the row.
            if ((b->GetStyle() & SEC_TBBS_VCENTER) && b->m_cy < rowHeight)
                b->SetPos(b->m_x, b->m_y + (rowHeight - b->m_cy) / 2);
        }
    };
    for (size_t i = 0; i < m_btns.size(); ++i) {
        SECStdBtn* b = m_btns[i];
        b->SetPos(x, y);
        rowHeight = std::max(rowHeight, b->m_cy);
        if (!b->IsWrapped()) {
            x += b->m_cx;
            continue;
        }
        centreRow(i + 1);
        x = inside.left;
        y += rowHeight;
        // A separator that ends a row becomes a gap between rows. With m_nSepWidth 6 the gap is 4,
        // and on a vertical bar the separator sits 2 below the row. MeasureRows adds the same two
        // thirds, and the two must agree.
        if (b->IsSeparator()) {
            if (bVertDock)
                b->SetPos(inside.left, y + m_nSepWidth * 2 / 6);
            y += m_nSepWidth * 2 / 3;
        }
        rowHeight = 0;
        rowStart = i + 1;
    }
    // The last row carries no wrap flag, so the loop has not centred it.
    centreRow(m_btns.size());
}

// Splits the buttons into rows no wider than nWidth plus 2, preferring to break at a separator,
// and returns the row count. pRows needs room for the larger of one and the button count, as a row
// may hold a single button. Button flags are not changed here.
int SECCustomToolBar::WrapButtons(int nWidth, SECBtnRow* pRows)
{
    const int count = GetBtnCount();
    int nRows = 0, running = 0, rowStart = 0;
    auto endRow = [&](int last, BOOL bySeparator) {
        SECBtnRow& row = pRows[nRows++];
        row.nLast = last;
        row.bSeparator = bySeparator;
        row.cx = row.cy = 0;
        for (int j = rowStart; j <= last; ++j) {
            const SECStdBtn* b = m_btns[static_cast<size_t>(j)];
            // A separator that ends its row lies in the gap below, so it adds nothing to the row's
            // width.
            if (bySeparator && j == last)
                break;
            row.cx += b->m_cx;
            if (!b->IsSeparator())
                row.cy = std::max(row.cy, b->m_cy);
        }
        rowStart = last + 1;
        running = 0;
    };
    for (int i = 0; i < count; ++i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (running + b->m_cx <= nWidth + 2) {
            running += b->m_cx;
            continue;
        }
        // Looks back from the overflowing button for the nearest separator in this row. With
        // nWidth 50 and widths 20, 20, separator 6, 20, the sum reaches 66, over 52; the row ends
        // at the separator with width 40 and the last button starts the next.
        int sep = -1;
        for (int j = i; j > rowStart; --j) {
            if (m_btns[static_cast<size_t>(j)]->IsSeparator()) {
                sep = j;
                break;
            }
        }
        if (sep == -1 && m_btns[static_cast<size_t>(rowStart)]->IsSeparator() && rowStart == i)
            sep = i;
        if (sep != -1) {
            endRow(sep, TRUE);
            i = sep;
        } else if (i > rowStart) {
            endRow(i - 1, FALSE);
            // Cancels the loop's increment, so the button that did not fit is tried again as the
            // first of the new row.
            --i;
        }
        // The first button of a row that alone overflows stays there and adds nothing.
    }
    // Closes the row still open. With no buttons at all it produces one empty row whose nLast is
    // -1, so callers get at least one row.
    if (rowStart < count || nRows == 0)
        endRow(count - 1, FALSE);
    return nRows;
}

void SECCustomToolBar::MeasureRows(int nRows, const SECBtnRow* pRows, CSize& size) const
{
    size = CSize(0, 0);
    for (int r = 0; r < nRows; ++r) {
        size.cx = std::max(size.cx, pRows[r].cx);
        size.cy += pRows[r].cy;
        if (pRows[r].bSeparator)
            size.cy += m_nSepWidth * 2 / 3;
    }
}

// Finds a row width for the wanted length, wraps and balances the rows, then records the result as
// wrap flags. By width, the limit is at least the widest button. By height, it searches for a
// width whose rows come close to nLength.
CSize SECCustomToolBar::SizeToolBar(CSize& size, int nLength, BOOL bByHeight)
{
    const int count = GetBtnCount();
    std::vector<SECBtnRow> rows(static_cast<size_t>(std::max(count, 1)));
    int widest = 0, narrowest = count ? 0x7FFF : GetButtonWidth();
    for (const SECStdBtn* b : m_btns) {
        widest = std::max(widest, b->m_cx);
        narrowest = std::min(narrowest, b->m_cx);
    }
    // The floor of 1 keeps the division below from failing when a button size is zero.
    const int bw = std::max(GetButtonWidth(), 1), bh = std::max(GetButtonHeight(), 1);
    int nRows = 0;
    if (bByHeight) {
        const int want = nLength / bh;
        // First guess from average rows: 10 buttons of 24 by 22 for height 50 give 2 rows and
        // width 120. A length of 0 wants no rows and gets the widest limit, so one row.
        int width = want == 0 ? 0x7FFF : std::max(narrowest, count * bw / want);
        nRows = WrapButtons(width, rows.data());
        MeasureRows(nRows, rows.data(), size);
        // Too low: narrow by one button at a time and remember the last width that did not exceed
        // the height. Otherwise widen until the rows fit or are down to one button height.
        if (size.cy < nLength) {
            int fit = width;
            while (width - bw >= narrowest && size.cy != nLength) {
                width -= bw;
                nRows = WrapButtons(width, rows.data());
                MeasureRows(nRows, rows.data(), size);
                if (size.cy > nLength)
                    break;
                fit = width;
            }
            width = fit;
        } else {
            while (size.cy > nLength && size.cy > bh && width < 0x7FFF) {
                width += bw;
                nRows = WrapButtons(width, rows.data());
                MeasureRows(nRows, rows.data(), size);
            }
        }
        // The last trial may have been the one that went too far, so the rows are rebuilt for the
        // width chosen.
        nRows = WrapButtons(width, rows.data());
    } else {
        nRows = WrapButtons(std::max(nLength, widest), rows.data());
    }
    // Balancing moves row ends, so the flags are set after it and the size is measured again. The
    // final row gets no flag, because a flag means that another row follows.
    BalanceRows(nRows, rows.data());
    for (SECStdBtn* b : m_btns)
        b->m_nStyle &= ~SEC_TBBS_WRAPPED;
    for (int r = 0; r + 1 < nRows; ++r)
        m_btns[static_cast<size_t>(rows[static_cast<size_t>(r)].nLast)]->m_nStyle |= SEC_TBBS_WRAPPED;
    MeasureRows(nRows, rows.data(), size);
    return size;
}

// Evens out the widths by moving buttons from the end of the widest row into the next one. Order
// is kept and no row is added or emptied. Among equally wide rows the last one is taken, and if
// that is the bottom row there is nowhere to move to.
void SECCustomToolBar::BalanceRows(int nRows, SECBtnRow* pRows)
{
    auto rowStart = [&](int r) { return r == 0 ? 0 : pRows[r - 1].nLast + 1; };
    auto tallest = [&](int from, int to) {
        int cy = 0;
        for (int i = from; i <= to; ++i) {
            const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
            if (!b->IsSeparator())
                cy = std::max(cy, b->m_cy);
        }
        return cy;
    };
    // Guards against rounds that would undo each other.
    for (int round = 0; nRows > 1 && round < 4 * GetBtnCount(); ++round) {
        int w = 0;
        for (int r = 1; r < nRows; ++r) {
            if (pRows[r].cx >= pRows[w].cx)
                w = r;
        }
        if (w == nRows - 1)
            return;
        SECBtnRow& row = pRows[w];
        SECBtnRow& next = pRows[w + 1];
        const int start = rowStart(w);
        if (row.bSeparator) {
            int prevSep = -1;
            for (int i = row.nLast - 1; i > start; --i) {
                if (m_btns[static_cast<size_t>(i)]->IsSeparator()) {
                    prevSep = i;
                    break;
                }
            }
            if (prevSep == -1)
                return;
            // The group includes the separator ending the row, which row.cx left out, while the
            // previous separator was counted. With equal separators this cancels out: 20, 20, 6,
            // 20 and a final 6 have cx 66, the group is 26, and 40 remains for the first two.
            int group = 0;
            for (int i = prevSep + 1; i <= row.nLast; ++i)
                group += m_btns[static_cast<size_t>(i)]->m_cx;
            if (next.cx + group >= row.cx)
                return;
            next.cx += group;
            next.cy = std::max(next.cy, tallest(prevSep + 1, row.nLast));
            row.cx -= group;
            row.nLast = prevSep;
            row.cy = tallest(start, prevSep);
            continue;
        }
        if (row.nLast == start)
            return;
        const int moved = m_btns[static_cast<size_t>(row.nLast)]->m_cx;
        if (next.cx + moved >= row.cx) {
            // The next row would grow as wide as this one, so the move pays only if a later row
            // can absorb it in following rounds. Widths 100, 90, 40 with buttons of 20 become 80,
            // 110, 40 and then 80, 90, 60.
            int target = nRows - 1;
            for (int r = w + 1; r < nRows; ++r) {
                if (pRows[r].bSeparator) {
                    target = r;
                    break;
                }
            }
            if (target == w + 1 || pRows[target].cx + moved > row.cx)
                return;
        }
        next.cx += moved;
        next.cy = std::max(next.cy, m_btns[static_cast<size_t>(row.nLast)]->m_cy);
        row.cx -= moved;
        --row.nLast;
        row.cy = tallest(start, row.nLast);
    }
}

// Passes the new size to the rebar band holding this bar as its minimum child size. Bars that do
// not own their row are left alone.
void SECCustomToolBar::UpdateReBarBand(SECReBar* pReBar, CSize size)
{
    if (!pReBar || !(m_dwExStyle & BAREX_OWN_ROW) || !pReBar->m_hWnd)
        return;
    for (UINT i = 0; i < pReBar->GetBandCount(); ++i) {
        REBARBANDINFO info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE;
        if (!pReBar->GetBandInfo(i, &info))
            continue;
        if (info.hwndChild != m_hWnd || info.cyMinChild == 0)
            continue;
        bool changed = false;
        if (static_cast<int>(info.cyMinChild) != size.cy)
            info.cyMinChild = static_cast<UINT>(size.cy), changed = true;
        if (size.cx > 0 && static_cast<int>(info.cxMinChild) != size.cx)
            info.cxMinChild = static_cast<UINT>(size.cx), changed = true;
        if (changed) {
            // The mask is narrowed so that only the sizes are written back, not the child window,
            // and nothing is written if both already match.
            info.fMask = RBBIM_CHILDSIZE;
            pReBar->SetBandInfo(i, &info);
        }
    }
}
