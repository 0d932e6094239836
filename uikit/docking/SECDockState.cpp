/*
 * Saves and restores the layout of a frame's control bars as a list of records, one per bar, in
 * three forms: profile sections, a persistent tree and an archive. GetState fills the list from
 * the live frame, and the save methods write it out. The load methods rebuild the list without
 * touching any window. SetState then matches records to bars, creating what it can't find,
 * restores dock bars before the bars they hold, and places floating frames and MDI children last.
 * The steps share each record's m_pBar, which holds nothing usable until ResolveBars has run.
 */
#include "uikit/docking/SECDockState.h"

#include <algorithm>

#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECControlBarManager.h"
#include "uikit/docking/SECDialogBar.h"
#include "uikit/docking/SECFrameDocking.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"
#include "uikit/persist/SECPersistentTreeNode.h"

IMPLEMENT_SERIAL(SECDockState, CDockState, 0)

SECDockState::SECDockState() { initRectangles(); }

SECDockState::SECDockState(CObject* pBarInfoOwner) : m_pBarInfoOwner(pBarInfoOwner) { initRectangles(); }

SECDockState::~SECDockState() { Clear(); }

void SECDockState::initRectangles()
{
    int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    m_rectDevice = CRect(0, 0, cx, cy);
    // The clip rectangle is in virtual screen coordinates, whose origin is negative when a monitor
    // lies left of or above the primary one. Right and bottom are computed from the already inset
    // left and top, so those must be set first. With an origin of -1920, a width of 3840, a frame
    // of 4 and a small icon of 16, left is -1916 and right is 1908.
    m_rectClip.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXFRAME);
    m_rectClip.top = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYSMCAPTION) +
                     ::GetSystemMetrics(SM_CYFRAME);
    m_rectClip.right = m_rectClip.left + cx - ::GetSystemMetrics(SM_CXSMICON);
    m_rectClip.bottom = m_rectClip.top + cy - ::GetSystemMetrics(SM_CYSMICON) - ::GetSystemMetrics(SM_CYFRAME);
}

SECControlBarInfo* SECDockState::NewBarInfo(CObject* pOwner) { return new SECControlBarInfo(pOwner); }

// Profile form.

void SECDockState::SaveState(LPCTSTR lpszProfileName)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    int written = 0;
    // The index advances only when a record was really written, so the numbers have no gaps. If
    // the second of three records declines, the third is saved as number 1 and the count is 2,
    // which is the range LoadState reads back.
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        if (Record(i)->SaveState(lpszProfileName, written))
            ++written;
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    app->WriteProfileInt(summary, "Bars", written);
    app->WriteProfileInt(summary, "ScreenCX", m_rectDevice.Width());
    app->WriteProfileInt(summary, "ScreenCY", m_rectDevice.Height());
}

void SECDockState::LoadState(LPCTSTR lpszProfileName)
{
    Clear();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    // The count comes from the profile, so it is bounded before it drives allocation. A missing
    // summary yields 0 and leaves the state empty.
    int bars = std::clamp(static_cast<int>(app->GetProfileInt(summary, "Bars", 0)), 0, kMaxRecords);
    SetScreenSize(CSize(static_cast<int>(app->GetProfileInt(summary, "ScreenCX", 0)),
                        static_cast<int>(app->GetProfileInt(summary, "ScreenCY", 0))));
    for (int i = 0; i < bars; ++i) {
        auto* info = new SECControlBarInfo(m_pBarInfoOwner);
        m_arrBarInfo.Add(info);
        info->LoadState(lpszProfileName, i, this);
    }
}

// Tree form.

BOOL SECDockState::SaveState(SECPTNFactory* pTree, SECPersistentTreeNode* pParentNode)
{
    if (!pTree || !pParentNode)
        return FALSE;
    SECPersistentTreeNode* node = pTree->CreateNode("DockState", pParentNode);
    if (!node)
        return FALSE;
    int written = 0;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        if (Record(i)->SaveState(pTree, node, written))
            ++written;
    node->AddValue("Bars", written, TRUE);
    node->AddValue("ScreenCX", static_cast<int>(m_rectDevice.Width()), TRUE);
    node->AddValue("ScreenCY", static_cast<int>(m_rectDevice.Height()), TRUE);
    return TRUE;
}

BOOL SECDockState::LoadState(SECPersistentTreeNode* pNode)
{
    SECPersistentTreeNode* node = pNode ? pNode->FindChild("DockState") : nullptr;
    if (!node)
        return FALSE;
    // The old records go only once the node is found, so a failed load leaves the current state as
    // it was. The profile form differs: it clears first.
    Clear();
    int bars = 0, cx = 0, cy = 0;
    node->GetValue("Bars", bars, 0);
    node->GetValue("ScreenCX", cx, 0);
    node->GetValue("ScreenCY", cy, 0);
    SetScreenSize(CSize(cx, cy));
    bars = std::clamp(bars, 0, kMaxRecords);
    for (int i = 0; i < bars; ++i) {
        CString name;
        name.Format("Bar-%d", i);
        // A gap in the numbering is skipped, not treated as the end: with a count of 3 and no
        // Bar-1, records 0 and 2 are still loaded.
        SECPersistentTreeNode* child = node->FindChild(name);
        if (!child)
            continue;
        auto* info = new SECControlBarInfo(m_pBarInfoOwner);
        m_arrBarInfo.Add(info);
        info->LoadState(child, this);
    }
    return TRUE;
}

// Archive form.

void SECDockState::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<unsigned int>(m_dwVersion);
        // The screen size exists only in layouts above version 1. The reading half makes the same
        // test in the same place, and the two must change together or every later field is read
        // from the wrong offset.
        if (m_dwVersion > 1)
            ar << static_cast<int>(m_rectDevice.Width()) << static_cast<int>(m_rectDevice.Height());
        // The count is capped at the same limit as the loop below, so it equals the number of
        // records that follow it.
        ar << static_cast<unsigned short>(std::min<INT_PTR>(m_arrBarInfo.GetSize(), kMaxRecords));
        for (INT_PTR i = 0; i < m_arrBarInfo.GetSize() && i < kMaxRecords; ++i)
            Record(i)->Serialize(ar, this);
        return;
    }
    Clear();
    unsigned int version = 0;
    ar >> version;
    m_dwVersion = version;
    if (m_dwVersion > 1) {
        int cx = 0, cy = 0;
        ar >> cx >> cy;
        SetScreenSize(CSize(cx, cy));
    }
    unsigned short count = 0;
    ar >> count;
    if (count > kMaxRecords)
        AfxThrowArchiveException(CArchiveException::badIndex);
    for (unsigned short i = 0; i < count; ++i) {
        auto* info = new SECControlBarInfo(m_pBarInfoOwner);
        // The record joins the list before it is read, so if the archive throws halfway the list
        // still holds it and it isn't leaked.
        m_arrBarInfo.Add(info);
        info->Serialize(ar, this);
    }
    // The version read stays in force while the records load. Resetting it afterwards means an old
    // layout is stored with its screen size next time.
    m_dwVersion = 2;
}

// Collecting and applying.

namespace {

CObject* toolBarManagerOf(CFrameWnd* pFrame)
{
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(pFrame))
        return sdi->GetToolBarManager();
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(pFrame))
        return mdi->GetToolBarManager();
    return nullptr;
}

}  // namespace

BOOL SECDockState::GetState(CFrameWnd* pFrame)
{
    if (!pFrame)
        return FALSE;
    Clear();
    // An owner given to the constructor wins; the frame's toolbar manager only fills the gap. For
    // other frame classes it stays null, and ResolveBars then has no manager to ask for bars.
    if (!m_pBarInfoOwner)
        m_pBarInfoOwner = toolBarManagerOf(pFrame);
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (!bar->m_hWnd || !(dynamic_cast<SECControlBar*>(bar) || dynamic_cast<SECDockBar*>(bar)))
            continue;
        // A frame bar floating on its own is the frame's business, not the layout's.
        bool inMini = dynamic_cast<SECMiniDockFrameWnd*>(bar->GetParentFrame()) != nullptr;
        // A floating dock bar is judged by its first child window, since the dock bar itself
        // doesn't tell what it carries.
        CWnd* first = bar->GetTopWindow();
        if (inMini && (dynamic_cast<SECFrameBar*>(bar) ||
                       (dynamic_cast<SECDockBar*>(bar) && dynamic_cast<SECFrameBar*>(first))))
            continue;
        SECControlBarInfo* info = NewBarInfo(m_pBarInfoOwner);
        bar->GetBarInfo(info);
        m_arrBarInfo.Add(info);
    }
    return TRUE;
}

CRuntimeClass* SECDockState::FindBarClass(LPCTSTR lpszClassName)
{
    // The name is outside data: only a bar class of this library that can be made by name.
    CRuntimeClass* cls = lpszClassName && *lpszClassName ? CRuntimeClass::FromName(lpszClassName) : nullptr;
    if (!cls || !cls->IsDerivedFrom(RUNTIME_CLASS(SECControlBar)) || !cls->m_pfnCreateObject)
        return nullptr;
    return cls;
}

CControlBar* SECDockState::CreateBar(LPCTSTR lpszClassName, CFrameWnd* pFrame, SECControlBarInfo* pInfo)
{
    CRuntimeClass* cls = FindBarClass(lpszClassName);
    if (!cls)
        return nullptr;
    auto* bar = dynamic_cast<SECControlBar*>(cls->CreateObject());
    if (!bar)
        return nullptr;
    BOOL created = FALSE;
    // A dialog bar is built from its resource ID, other bars from their window name, with WS_CHILD
    // added whatever the stored style says.
    if (auto* dialogBar = dynamic_cast<SECDialogBar*>(bar))
        created = dialogBar->Create(pFrame, pInfo->m_nResourceID, pInfo->m_dwStyle, pInfo->m_dwExStyle, pInfo->m_nBarID);
    else
        created = bar->Create(pFrame, pInfo->m_strWindowName, pInfo->m_dwStyle | WS_CHILD, pInfo->m_dwExStyle,
                              pInfo->m_nBarID);
    if (!created) {
        delete bar;
        return nullptr;
    }
    // Someone must own the new bar: the caller's list if one was supplied, otherwise the bar
    // deletes itself.
    if (m_pCreatedBars)
        m_pCreatedBars->AddTail(bar);
    else
        bar->m_bAutoDelete = TRUE;
    bar->SetWindowText(pInfo->m_strWindowName);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    return bar;
}

void SECDockState::ResolveBars(CFrameWnd* pFrame, BOOL bMDI)
{
    auto* mdi = bMDI ? dynamic_cast<SECMDIFrameWnd*>(pFrame) : nullptr;
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize();) {
        SECControlBarInfo* info = Record(i);
        info->m_pBar = nullptr;
        if (info->m_bFloating) {
            DWORD style = info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
            // On a frame that isn't MDI, or when bMDI is false, a record marked as an MDI child
            // falls through to the next branch and gets an ordinary floating frame.
            if (mdi && info->m_bMDIChild) {
                if (auto* child = dynamic_cast<SECMDIChildWnd*>(mdi->CreateMDIChildBarFrame(style, nullptr)))
                    info->m_pBar = child->GetHostDockBar();
            } else if (SECDockBar* dock = SECFloatingDockBarOf(pFrame->CreateFloatingFrame(style))) {
                info->m_pBar = dock;
            }
            if (info->m_pBar)
                info->m_pBar->m_pDockBar = nullptr;
        } else {
            // Bars that don't float are sought in order: an existing bar with the same ID, then
            // the manager, then creation by class name. The last step is closed to dock bars and
            // to records without an ID.
            info->m_pBar = info->m_nBarID ? pFrame->GetControlBar(info->m_nBarID) : nullptr;
            if (!info->m_pBar)
                if (auto* manager = dynamic_cast<SECControlBarManager*>(m_pBarInfoOwner))
                    info->m_pBar = manager->CreateBar(info, pFrame);
            if (!info->m_pBar && info->m_nBarID && !info->m_bDockBar)
                info->m_pBar = CreateBar(info->m_strClassName, pFrame, info);
        }
        // Removal shifts the next record into this index, so the loop continues without advancing.
        if (!info->m_pBar) {
            m_arrBarInfo.RemoveAt(i);
            delete info;
            continue;
        }
        ++i;
    }
}

void SECDockState::PlaceBars()
{
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        SECControlBarInfo* info = Record(i);
        if (auto* bar = dynamic_cast<SECControlBar*>(info->m_pBar))
            bar->SetExBarStyle(info->m_dwExStyle, FALSE);
        if (!info->m_bFloating)
            continue;
        auto* dock = dynamic_cast<CDockBar*>(info->m_pBar);
        CWnd* frame = dock ? dock->GetParent() : nullptr;
        if (!frame || !dock->m_bFloating)
            continue;
        if (auto* mini = dynamic_cast<SECMiniDockFrameWnd*>(frame)) {
            // The stored point is the client origin; the frame keeps its caption on the work area.
            CRect r(info->m_pointPos, CSize(10, 10));
            // Only the top left corner matters here: the 10 by 10 size is a placeholder and
            // SWP_NOSIZE keeps it from being applied. With a 4 pixel border and a 20 pixel
            // caption, a client origin of (200, 150) puts the frame at (196, 126).
            mini->CalcWindowRect(&r);
            CPoint pt = SECFrameDocking::KeepOnWorkArea(r.TopLeft(), r.Size());
            mini->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (dock->GetDockedVisibleCount() > 0) {
                mini->RecalcLayoutAt(pt.x, pt.y, TRUE);
                mini->ShowWindow(SW_SHOWNA);
            }
        } else if (auto* child = dynamic_cast<CFrameWnd*>(frame)) {
            child->RecalcLayout(TRUE);
            if (dock->GetDockedVisibleCount() > 0)
                child->ShowWindow(SW_SHOWNA);
        }
        // A frame was made for each floating record before it was known whether any bar would end
        // up in it. One that stayed empty is removed.
        if (dock->GetDockedCount() == 0)
            frame->DestroyWindow();
    }
}

void SECDockState::PlaceMDIChildren(CFrameWnd* pFrame)
{
    auto* mdi = dynamic_cast<SECMDIFrameWnd*>(pFrame);
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize() && mdi; ++i) {
        SECControlBarInfo* info = Record(i);
        if (!info->m_bMDIChild || !info->m_pBar || !info->m_pBar->m_hWnd)
            continue;
        CFrameWnd* child = info->m_pBar->GetParentFrame();
        // A bar whose parent is the main frame isn't in a child window, and applying the placement
        // would move the main window itself.
        if (!child || child == pFrame)
            continue;
        WINDOWPLACEMENT wp = info->m_wpMDIChild;
        // The caption stays inside the main window's client: placements are outside data.
        CRect client;
        ::GetClientRect(mdi->m_hWndMDIClient, &client);
        CRect& r = reinterpret_cast<CRect&>(wp.rcNormalPosition);
        int w = std::max<LONG>(r.Width(), 0), h = std::max<LONG>(r.Height(), 0);
        // At least 10 pixels of width stay reachable. For a client 1000 wide and a child 300 wide,
        // left is held between -290 and 990, so 1500 becomes 990 and -500 becomes -290. The inner
        // max keeps the upper bound from falling below the lower one in a tiny client, which
        // std::clamp doesn't allow.
        LONG x = std::clamp<LONG>(r.left, 10 - w, std::max<LONG>(client.right - 10, 10 - w));
        LONG y = std::clamp<LONG>(r.top, 0, std::max<LONG>(client.bottom - 10, 0));
        r = CRect(x, y, x + w, y + h);
        // SetWindowPlacement requires the right length, and the stored value can't be relied on
        // for it.
        wp.length = sizeof(wp);
        child->SetWindowPlacement(&wp);
    }
    pFrame->DelayRecalcLayout(TRUE);
}

BOOL SECDockState::SetState(CFrameWnd* pFrame)
{
    if (!pFrame)
        return FALSE;
    if (!m_pBarInfoOwner)
        m_pBarInfoOwner = toolBarManagerOf(pFrame);
    BOOL bMDI = dynamic_cast<SECMDIFrameWnd*>(pFrame) != nullptr;
    ResolveBars(pFrame, bMDI);
    // Dock bars go first so that the containers are restored before the bars placed in them. Both
    // passes need ResolveBars to have run for the whole list.
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        SECControlBarInfo* info = Record(i);
        if (info->m_pBar && info->m_pBar->IsDockBar())
            info->m_pBar->SetBarInfo(info, pFrame);
    }
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        SECControlBarInfo* info = Record(i);
        if (info->m_pBar && !info->m_pBar->IsDockBar())
            info->m_pBar->SetBarInfo(info, pFrame);
    }
    PlaceBars();
    pFrame->RecalcLayout(TRUE);
    // This follows the layout pass because the child positions are limited by the MDI client's
    // size, which that pass settles.
    if (bMDI)
        PlaceMDIChildren(pFrame);
    return TRUE;
}
