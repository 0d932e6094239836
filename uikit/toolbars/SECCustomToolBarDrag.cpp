// Rearranging toolbar buttons with the mouse: in customise mode, or with Alt held outside it.

#include "uikit/docking/SECDockContext.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"

namespace {

// The toolbar a window is, or the toolbar a floating frame holds.
SECCustomToolBar* toolBarOfWindow(HWND hwnd)
{
    // FromHandlePermanent gives null for windows of other programs and for ones without a lasting
    // C++ object, so both searches below then end in null.
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (auto* bar = dynamic_cast<SECCustomToolBar*>(wnd))
        return bar;
    // Climbs from the window to the floating frame around it, then searches two levels down, since
    // a toolbar sits inside a dock bar inside that frame. A drop on the frame's caption or border
    // thus still counts as a drop on its toolbar.
    for (CWnd* w = wnd; w; w = w->GetParent()) {
        auto* mini = dynamic_cast<CMiniDockFrameWnd*>(w);
        if (!mini)
            continue;
        for (HWND child = ::GetWindow(mini->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            for (HWND inner = ::GetWindow(child, GW_CHILD); inner; inner = ::GetWindow(inner, GW_HWNDNEXT)) {
                if (auto* bar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandlePermanent(inner)))
                    return bar;
            }
        }
        return nullptr;
    }
    return nullptr;
}

// Expects screen coordinates. The manager is asked first with the whole rectangle; if it finds no
// bar, the four corners are probed one by one and the first toolbar hit wins.
SECCustomToolBar* toolBarUnder(SECToolBarManager* mgr, const CRect& rect)
{
    if (mgr) {
        if (SECCustomToolBar* bar = mgr->FindToolBarAt(rect))
            return bar;
    }
    for (CPoint corner : {rect.TopLeft(), CPoint(rect.right, rect.top), CPoint(rect.left, rect.bottom),
                          rect.BottomRight()}) {
        if (SECCustomToolBar* bar = toolBarOfWindow(::WindowFromPoint(corner)))
            return bar;
    }
    return nullptr;
}

}  // namespace

BOOL SECCustomToolBar::BeginDrag(int nIndex, int x, int y)
{
    return DragButton(GetToolBarMgr(), GetButton(nIndex), nIndex, x, y, this, this, IsCopyDrag());
}

// Runs one drag from press to drop. The result is RemoveButton's where the source gave its button
// to another bar or to empty space, and TRUE in all other cases, a cancelled drag included.
// OnLButtonDown relies on it before it touches the manager's selection again.
BOOL SECCustomToolBar::DragButton(SECToolBarManager* pMgr, SECStdBtn* pBtn, int nIndex, int x, int y,
                                  SECCustomToolBar* pSource, CWnd* pCapture, BOOL bCopy)
{
    if (!pBtn || !pBtn->CanDrag() || !pCapture)
        return TRUE;
    if (pSource)
        pSource->SelectButton(nIndex, TRUE);
    else if (pMgr && pMgr->GetSelectedToolBar())
        pMgr->GetSelectedToolBar()->DeselectButton(TRUE);

    // The button's rectangle is in the source's client area, while tracking works in that of the
    // capture window, so it is converted when the two differ.
    CRect rect = pBtn->Rect();
    if (pSource && pSource != pCapture) {
        pSource->ClientToScreen(&rect);
        pCapture->ScreenToClient(&rect);
    }
    if (!pMgr || !pMgr->TrackDrag(pCapture, rect, CPoint(x, y), bCopy))
        return TRUE;
    // From here on the rectangle is in screen coordinates, which WindowFromPoint needs; a target
    // bar converts it back to its own client area.
    pCapture->ClientToScreen(&rect);

    const UINT nID = pBtn->m_nID;
    auto removeFromSource = [&]() -> BOOL {
        if (!pSource)
            return TRUE;
        // The index is read before deselecting, because m_nPressed is the only record of which
        // button to remove.
        const int index = pSource->m_nPressed;
        pSource->DeselectButton(FALSE);
        return pSource->RemoveButton(index, FALSE);
    };

    if (SECCustomToolBar* target = toolBarUnder(pMgr, rect)) {
        // Bit 0 of m_dwLocalDropOut keeps the source's buttons out of other bars: the drop is
        // dropped and nothing changes.
        if (pSource && (pSource->m_dwLocalDropOut & 0x1) && target != pSource)
            return TRUE;
        if (target->AcceptsDrops()) {
            target->ScreenToClient(&rect);
            return target->DropButton(rect, pBtn, bCopy, FALSE);
        }
        // A bar that takes no drops acts like empty space for a move, so the button leaves its
        // source; a copy has no effect.
        return bCopy ? TRUE : removeFromSource();
    }
    CRect dialog;
    pMgr->GetCustomizeDialogRect(dialog);
    CRect overlap;
    // Touching the customise dialog cancels the drop, for a move as well as a copy, so the button
    // stays where it was.
    if (!dialog.IsRectEmpty() && overlap.IntersectRect(&dialog, &rect))
        return TRUE;
    // Over empty space a copy becomes a floating toolbar of its own, while a move just removes the
    // button.
    if (bCopy) {
        NewToolBarFromDrop(pMgr, nID, rect, s_bAltDrag);
        return TRUE;
    }
    return removeFromSource();
}

void SECCustomToolBar::NewToolBarFromDrop(SECToolBarManager* pMgr, UINT nID, const CRect& rect, BOOL bAltDrag)
{
    SECCustomToolBar* bar = pMgr ? pMgr->NewToolBar() : nullptr;
    if (!bar)
        return;
    bar->m_btns.push_back(bar->CreateButton(nID));
    // The button went straight into m_btns without InsertButton, so the three cached layouts have
    // to be marked stale by hand.
    bar->m_bLayoutDirtyFloat = bar->m_bLayoutDirtyHorz = bar->m_bLayoutDirtyVert = TRUE;
    if (!bAltDrag)
        bar->SelectButton(0, FALSE);
    // Adjusting an empty rectangle leaves the frame's thickness as negative left and top values.
    // Adding them and subtracting the bar's border puts the button itself where it was dropped:
    // with left -8 and a border of 6, a drop at x 300 floats the frame at 286.
    CRect frameRect(0, 0, 0, 0);
    ::AdjustWindowRectEx(&frameRect, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW);
    CPoint pt(rect.left + frameRect.left - bar->m_cxLeftBorder, rect.top + frameRect.top - bar->m_cyTopBorder);
    CFrameWnd* frame = pMgr->GetFrameWnd();
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(frame))
        sdi->FloatControlBar(bar, pt.x, pt.y, CBRS_ALIGN_TOP);
    else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(frame))
        mdi->FloatControlBar(bar, pt.x, pt.y, CBRS_ALIGN_TOP);
    else if (frame)
        frame->FloatControlBar(bar, pt, CBRS_ALIGN_TOP);
}

// Takes the rectangle in this bar's client coordinates. The source is whichever bar the manager
// has selected, so without a manager or a selection a move only inserts.
BOOL SECCustomToolBar::DropButton(CRect rect, SECStdBtn* pBtn, BOOL bCopy, BOOL bNoUpdate)
{
    BOOL result = TRUE;
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, !m_bVertical);
    // The id is copied now because pBtn may no longer exist once its bar has removed it.
    const UINT nID = pBtn->m_nID;
    SECToolBarManager* mgr = GetToolBarMgr();
    SECCustomToolBar* source = mgr ? mgr->GetSelectedToolBar() : nullptr;
    const BOOL altDrag = s_bAltDrag;

    auto removeFromSource = [&]() {
        const int index = source->m_nPressed;
        source->DeselectButton(FALSE);
        result = source->RemoveButton(index, FALSE);
    };
    auto finish = [&](int index) {
        InsertButton(index, nID, FALSE, bNoUpdate);
        if (!altDrag && m_hWnd)
            SelectButton(index, TRUE);
        return result;
    };

    if (m_btns.empty()) {
        if (!bCopy && source && source != this)
            removeFromSource();
        return finish(0);
    }
    // The bar's only button has nowhere else to go within the bar.
    if (GetBtnCount() == 1 && source == this && !bCopy)
        return TRUE;

    // Every move leaves its source, also one dropped above or below the buttons.
    const bool above = rect.bottom <= inside.top, below = rect.top >= inside.bottom;
    if (above || below) {
        if (!bCopy && source) {
            if (source == this) {
                const int index = m_nPressed;
                DeselectButton(FALSE);
                RemoveButton(index, TRUE);
            } else {
                removeFromSource();
            }
        }
        // Counted after the removal above. The separator goes in first and the button on its outer
        // side: with four buttons left, a drop below puts the separator at 4 and the button at 5.
        const int at = above ? 0 : GetBtnCount();
        InsertButton(at, 0, TRUE, TRUE);
        return finish(above ? 0 : GetBtnCount());
    }

    // The row under the rectangle's vertical centre.
    const int centre = rect.CenterPoint().y;
    int rowFirst = 0, rowLast = GetBtnCount() - 1, y = inside.top, first = 0;
    for (int i = 0; i < GetBtnCount(); ++i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (!b->IsWrapped() && i + 1 < GetBtnCount())
            continue;
        // A row that ends in a separator is taller by two thirds of m_nSepWidth. With a top of 2,
        // a height of 23 and a width of 8, the first row ends at 2 + 23 + 5 = 30, so a centre of
        // 35 falls in the second. A centre below all rows keeps the last one.
        y += b->m_cy + (b->IsSeparator() ? m_nSepWidth * 2 / 3 : 0);
        rowFirst = first;
        rowLast = i;
        if (y >= centre)
            break;
        first = i + 1;
    }
    // Separators closing the row are left out, so a drop past its last button lands in front of
    // them.
    while (rowLast > rowFirst && m_btns[static_cast<size_t>(rowLast)]->IsSeparator())
        --rowLast;

    const int selected = m_nPressed;
    if (source == this && selected >= rowFirst && selected <= rowLast) {
        const SECStdBtn* sel = m_btns[static_cast<size_t>(selected)];
        const CRect sr = sel->Rect();
        const SECStdBtn* before = GetButton(selected - 1);
        const SECStdBtn* after = GetButton(selected + 1);
        // A short nudge that still overlaps the button's old place edits separators instead of
        // moving it. To the right it closes the gap behind a button that starts a group, or else
        // opens one in front: a button at 30 to 53 dropped at 40 gets a separator before it. A
        // shift of one pixel does nothing, and a copy goes on to the normal insertion.
        if (rect.left > sr.left && rect.left < sr.right && rect.right >= sr.right) {
            if (rect.left - sr.left < 2)
                return TRUE;
            if (!bCopy) {
                if (selected == 0 || (before && before->IsSeparator())) {
                    if (after && after->IsSeparator())
                        RemoveButton(selected + 1, bNoUpdate);
                } else {
                    InsertButton(selected, 0, TRUE, bNoUpdate);
                }
                return TRUE;
            }
        } else if (rect.left < sr.left && rect.right > sr.left) {
            if (sr.left - rect.left <= 1)
                return TRUE;
            if (!bCopy) {
                // To the left it is the mirror image: the gap in front closes, or else one opens
                // behind, unless the button is last or already has one there.
                if (before && before->IsSeparator())
                    RemoveButton(selected - 1, bNoUpdate);
                else if (selected + 1 < GetBtnCount() && !(after && after->IsSeparator()))
                    InsertButton(selected + 1, 0, TRUE, bNoUpdate);
                return TRUE;
            }
        }
    }

    int index = rowFirst;
    // Left of the buttons means the front of the row. Otherwise the drop goes behind the button
    // under the rectangle's left edge, or to the end of the row if that edge is over none.
    if (rect.left >= inside.left) {
        index = rowLast + 1;
        for (int i = rowFirst; i <= rowLast; ++i) {
            const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
            if (!b->IsHidden() && rect.left >= b->m_x && rect.left < b->m_x + b->m_cx) {
                index = i + 1;
                break;
            }
        }
    }
    if (!bCopy && source == this) {
        // Both indexes describe the place the button already has.
        if (index == selected || index == selected + 1)
            return TRUE;
        DeselectButton(FALSE);
        RemoveButton(selected, TRUE);
        // Removing the button moves later ones down by one: button 1 dropped at index 4 is
        // inserted at 3.
        if (selected < index)
            --index;
    } else if (!bCopy && source) {
        removeFromSource();
    }
    // A separator that the dropped rectangle covers completely is replaced by the button: one at
    // 60 to 68 goes under a drop at 55 to 78. A wrapped separator stays, as it ends its row.
    if (const SECStdBtn* sep = GetButton(index);
        sep && sep->IsSeparator() && !sep->IsWrapped() && rect.left + 1 < sep->m_x &&
        sep->m_x + sep->m_cx < rect.right + 1)
        RemoveButton(index, TRUE);
    return finish(index);
}
