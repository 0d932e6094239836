// SECControlBar's part of a stored layout.

#include <vector>

#include "platform/mfc/DockContext.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECControlBarManager.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECDockContext.h"
#include "uikit/docking/SECDockState.h"

// Callers hold the base record type, so the real type decides: an extended record goes to the
// overload below, a plain one gets just the base class fields.
void SECControlBar::GetBarInfo(CControlBarInfo* pInfo)
{
    if (auto* info = dynamic_cast<SECControlBarInfo*>(pInfo))
        GetBarInfo(info);
    else
        CControlBar::GetBarInfo(pInfo);
}

void SECControlBar::GetBarInfo(SECControlBarInfo* pInfo)
{
    // The class qualifier matters: an unqualified call would choose this same overload again and
    // recurse without end.
    CControlBar::GetBarInfo(pInfo);
    pInfo->m_szMRUFloat = m_szFloat;
    pInfo->m_szMRUHorzDock = m_szDockHorz;
    pInfo->m_szMRUVertDock = m_szDockVert;
    pInfo->m_dwMRUDockingState = m_dwSavedDockStyle;
    pInfo->m_dwDockingStyle = m_dwDockStyle;
    pInfo->m_fPctWidth = m_fShare;
    pInfo->m_dwStyle = m_dwStyle;
    pInfo->m_dwExStyle = m_dwExStyle;
    pInfo->m_bAutoHide = m_bAutoHideEnabled;
    pInfo->m_bAutoHidePinned = m_bPinned;
    pInfo->m_nLastAlignedDocking = m_dwAutoHideSide;
    // Without a manager the type ID stays as the record had it.
    if (m_pManager)
        pInfo->m_nTypeID = m_pManager->GetBarTypeID(this);
    if (auto* context = dynamic_cast<SECDockContext*>(m_pDockContext))
        pInfo->m_bPrevFloating = context->m_bFloatingBeforeMDI;
    pInfo->m_strClassName = GetRuntimeClass()->m_lpszClassName;
    GetWindowText(pInfo->m_strWindowName);
    // Comes last, when the bar's own fields are already in the record.
    GetBarInfoEx(pInfo);
}

// An extended record is applied field by field here, without calling the base class; a plain
// record goes to the base class alone.
void SECControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd)
{
    auto* info = dynamic_cast<SECControlBarInfo*>(pInfo);
    if (!info) {
        CControlBar::SetBarInfo(pInfo, pFrameWnd);
        return;
    }
    // Taken at entry, so the position test at the end reflects where the bar stood before the
    // record was applied.
    bool hadDockBar = m_pDockBar != nullptr;
    m_nMRUWidth = info->m_nMRUWidth;
    m_szFloat = info->m_szMRUFloat;
    m_szDockHorz = info->m_szMRUHorzDock;
    m_szDockVert = info->m_szMRUVertDock;
    m_dwSavedDockStyle = info->m_dwMRUDockingState;
    m_dwDockStyle = info->m_dwDockingStyle;
    m_fShare = info->m_fPctWidth;
    SetBarStyle(info->m_dwStyle);
    if (info->m_bAutoHide) {
        // Auto-hide is switched on first so that the stored pin state and side have the last word,
        // and the layout is recalculated once both are in. A record without auto-hide skips this
        // block and does not switch it off.
        EnableAutoHide(TRUE);
        m_bPinned = info->m_bAutoHidePinned;
        m_dwAutoHideSide = info->m_nLastAlignedDocking;
        if (m_pDockSite)
            m_pDockSite->RecalcLayout();
    }
    if (info->m_bDocking && m_pDockContext) {
        m_pDockContext->m_uMRUDockID = info->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = info->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = info->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = info->m_ptMRUFloatPos;
        if (auto* context = dynamic_cast<SECDockContext*>(m_pDockContext))
            context->m_bFloatingBeforeMDI = info->m_bPrevFloating;
    }
    if (info->m_pExtension)
        SetBarInfoEx(info, pFrameWnd);
    UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | (info->m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // The stored position counts only if the bar was in a dock bar at entry and neither coordinate
    // is negative; (-1, 20) leaves the bar where it is. The zero sizes below are ignored because
    // of SWP_NOSIZE.
    if (!hadDockBar || info->m_pointPos.x < 0 || info->m_pointPos.y < 0)
        flags |= SWP_NOMOVE;
    SetWindowPos(nullptr, info->m_pointPos.x, info->m_pointPos.y, 0, 0, flags);
}

void SECDockBar::GetBarInfo(CControlBarInfo* pInfo)
{
    CDockBar::GetBarInfo(pInfo);
    auto* info = dynamic_cast<SECControlBarInfo*>(pInfo);
    if (!info)
        return;
    info->m_strClassName = GetRuntimeClass()->m_lpszClassName;
    info->m_bMDIChild = m_bMDIChild;
    // A dock bar in an MDI child is placed by its parent window, so that window's placement is
    // stored and the bar's own position is zeroed.
    if (m_bMDIChild) {
        info->m_pointPos = CPoint(0, 0);
        if (CWnd* child = GetParent())
            child->GetWindowPlacement(&info->m_wpMDIChild);
    }
}

void SECDockBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd)
{
    std::vector<CControlBar*> before;
    // Slot 0 of a dock bar's array is a null row mark, so the bars start at 1. Further null marks
    // between rows are skipped.
    for (int i = 1; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = GetDockedControlBar(i))
            before.push_back(bar);
    CDockBar::SetBarInfo(pInfo, pFrameWnd);
    // Stored rows are outside data: a bar they leave out would otherwise point at a dock bar that
    // no longer lists it.
    for (CControlBar* bar : before) {
        // Leaves alone a bar the stored rows listed again and one that now belongs to another dock
        // bar.
        if (FindBar(bar) > 0 || bar->m_pDockBar != this)
            continue;
        // Null entries separate rows and one must close the array. Putting back B after [null, A,
        // null] gives [null, A, null, B, null], so B gets a row of its own.
        if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
            m_arrBars.Add(nullptr);
        m_arrBars.Add(bar);
        m_arrBars.Add(nullptr);
    }
}
