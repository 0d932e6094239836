/*
 * Runs the shared side of customisable toolbars: it records default bars, creates and docks them,
 * and pushes option changes to the live ones. No list of bars is kept; ToolBars() collects them
 * afresh from the frame each time. Options are flags that setters apply to existing bars and that
 * MakeToolBar reads for new ones. Loading therefore restores the flags first and then calls
 * AttachToolBars, which adopts the bars present or creates the defaults, so those definitions must
 * be recorded before loading.
 */
#include "uikit/toolbars/SECToolBarManager.h"

#include <algorithm>

#include "platform/mfc/WinApp.h"
#include "platform/gdi/SysColors.h"
#include "uikit/docking/SECDockContext.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/persist/SECPersistentTreeNode.h"
#include "uikit/toolbars/SECBmpMgr.h"
#include "uikit/toolbars/SECBtnDrawContext.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECCustomToolBarInfoEx.h"
#include "uikit/toolbars/SECToolBarsDlg.h"
#include "uikit/toolbars/ToolBarResources.h"

IMPLEMENT_DYNAMIC(SECToolBarManager, SECControlBarManager)

namespace {

// These strings are the keys of stored settings, in the profile and in the persistent tree alike.
// Changing one orphans the values saved under it.
constexpr char kTreeChild[] = "ToolBarMgr";
constexpr char kToolTips[] = "ToolTips";
constexpr char kCoolLook[] = "CoolLook";
constexpr char kLargeButtons[] = "LargeButtons";
// Given to bars created while the cool look is on and to EnableCoolLook on loading. It equals that
// method's default argument; keep the two in step, or switching off leaves style bits behind.
constexpr DWORD kCoolLookStyle = BAREX_FLAT_BORDERS | BAREX_GRIPPER;

// Calls through the frame's concrete type, so that type's own DockControlBar is chosen even where
// the base's is not virtual; showOn does the same for showing.
void dockOn(CFrameWnd* frame, CControlBar* bar, UINT nDockBarID, LPCRECT rect)
{
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(frame))
        sdi->DockControlBar(bar, nDockBarID, rect);
    else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(frame))
        mdi->DockControlBar(bar, nDockBarID, rect);
    else
        frame->DockControlBar(bar, nDockBarID, rect);
}

void showOn(CFrameWnd* frame, CControlBar* bar, BOOL bShow)
{
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(frame))
        sdi->ShowControlBar(bar, bShow, FALSE);
    else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(frame))
        mdi->ShowControlBar(bar, bShow, FALSE);
    else
        frame->ShowControlBar(bar, bShow, FALSE);
}

}  // namespace

UINT SECBarNotifyMessage()
{
    // Windows gives the same number to everyone who registers this string, so other modules can
    // recognise the message. The static registers it once per process.
    static const UINT message = ::RegisterWindowMessage("WM_BARNOTIFY");
    return message;
}

SECToolBarManager::SECToolBarManager() : SECToolBarManager(nullptr, nullptr) {}

SECToolBarManager::SECToolBarManager(CFrameWnd* pFrame, CWnd* pOwner)
    : SECControlBarManager(pFrame),
      m_pCurrentCommand(new SECCurrentCommand),
      m_pBmpMgr(new SECBmpMgr),
      m_pDrawContext(std::make_unique<SECBtnDrawContext>()),
      m_pOwner(pOwner),
      m_pToolBarClass(RUNTIME_CLASS(SECCustomToolBar))
{
}

// Gives up only the manager's own references. A caller still holding the result of
// GetCurrentCommand keeps that object alive until its own Release.
SECToolBarManager::~SECToolBarManager()
{
    m_pBmpMgr->Release();
    m_pCurrentCommand->Release();
}

// Collects the frame's custom toolbars that have a window. The result is a snapshot, empty without
// a frame, and its pointers are not owned.
std::vector<SECCustomToolBar*> SECToolBarManager::ToolBars() const
{
    std::vector<SECCustomToolBar*> bars;
    if (!m_pFrameWnd)
        return bars;
    for (POSITION pos = m_pFrameWnd->m_listControlBars.GetHeadPosition(); pos;) {
        // The list hands out untyped pointers, and dynamic_cast cannot start from void, hence the
        // step through CObject. Other kinds of control bar give null and are skipped.
        auto* bar = dynamic_cast<SECCustomToolBar*>(static_cast<CObject*>(m_pFrameWnd->m_listControlBars.GetNext(pos)));
        if (bar && bar->m_hWnd)
            bars.push_back(bar);
    }
    return bars;
}

// Images and maps --------------------------------------------------------------------------------

BOOL SECToolBarManager::LoadToolBarResource(LPCTSTR lpszSmall, LPCTSTR lpszLarge)
{
    return m_pBmpMgr->LoadToolBarResource(lpszSmall, lpszLarge, TRUE) ? TRUE : FALSE;
}

BOOL SECToolBarManager::LoadToolBarResource(UINT nSmall, UINT nLarge)
{
    return LoadToolBarResource(MAKEINTRESOURCE(nSmall), nLarge ? MAKEINTRESOURCE(nLarge) : nullptr);
}

BOOL SECToolBarManager::AddToolBarResource(LPCTSTR lpszSmall, LPCTSTR lpszLarge)
{
    return m_pBmpMgr->LoadToolBarResource(lpszSmall, lpszLarge, TRUE);
}

BOOL SECToolBarManager::AddToolBarResource(UINT nSmall, UINT nLarge)
{
    return AddToolBarResource(MAKEINTRESOURCE(nSmall), nLarge ? MAKEINTRESOURCE(nLarge) : nullptr);
}

BOOL SECToolBarManager::AddBitmap(UINT nSmallID, UINT nLargeID, const UINT* ids, int count)
{
    return m_pBmpMgr->AddBitmapResource(MAKEINTRESOURCE(nSmallID), nLargeID ? MAKEINTRESOURCE(nLargeID) : nullptr, ids,
                                        count, TRUE);
}

BOOL SECToolBarManager::AddBitmap(HBITMAP hSmall, HBITMAP hLarge, const UINT* ids, int count)
{
    return m_pBmpMgr->AddBitmap(hSmall, hLarge, ids, count);
}

void SECToolBarManager::SetMenuBarIds(int count, const DWORD* ids)
{
    m_menuBarIds.assign(ids, ids + std::max(count, 0));
}

// Only records the definition, copying title and ids; the bar is made later by
// CreateDefaultToolBars, in the order of definition. Null ids or a count of 0 or less give a bar
// without buttons.
void SECToolBarManager::DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, int count, const UINT* ids, DWORD dwAlign,
                                             UINT nDockBarID, UINT nBesideID, BOOL bDocked, BOOL bVisible)
{
    auto rec = std::make_unique<DefaultToolBar>();
    rec->nID = nID;
    rec->strTitle = lpszTitle ? lpszTitle : "";
    if (ids && count > 0)
        rec->ids.assign(ids, ids + count);
    rec->dwAlign = dwAlign;
    rec->nDockBarID = nDockBarID;
    rec->nBesideID = nBesideID;
    rec->bDocked = bDocked;
    rec->bVisible = bVisible;
    m_defaultToolBars.push_back(std::move(rec));
}

BOOL SECToolBarManager::DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, UINT nResourceID, DWORD dwAlign,
                                             UINT nDockBarID, UINT nBesideID, BOOL bDocked, BOOL bVisible)
{
    std::vector<UINT> ids;
    int width = 0, height = 0;
    // Only the button ids are used from the resource; its sizes are dropped. If reading fails,
    // nothing is recorded.
    if (!SECReadToolBarResource(MAKEINTRESOURCE(nResourceID), ids, width, height, TRUE))
        return FALSE;
    DefineDefaultToolBar(nID, lpszTitle, static_cast<int>(ids.size()), ids.data(), dwAlign, nDockBarID, nBesideID,
                         bDocked, bVisible);
    return TRUE;
}

// With duplicate ids the first definition wins. The returned pointer looks into the manager's own
// record, so the caller must not free it. When no record matches, count and ids are left
// untouched.
BOOL SECToolBarManager::GetDefaultButtons(UINT nID, int& count, const UINT*& ids) const
{
    for (const auto& rec : m_defaultToolBars) {
        if (rec->nID == nID) {
            count = static_cast<int>(rec->ids.size());
            ids = rec->ids.data();
            return TRUE;
        }
    }
    return FALSE;
}

// Options ------------------------------------------------------------------------------------------

void SECToolBarManager::DelayRecalcLayout()
{
    // Only sets idle flags, so several option changes in a row share one layout pass when the
    // message loop next goes idle.
    if (m_pFrameWnd)
        m_pFrameWnd->m_nIdleFlags |= CFrameWnd::idleNotify | CFrameWnd::idleLayout;
}

void SECToolBarManager::EnableToolTips(BOOL bOn)
{
    // Negating both sides compares truth values, so a BOOL of 5 counts as equal to TRUE and does
    // not touch the bars again.
    if (!bOn == !m_bToolTips)
        return;
    m_bToolTips = bOn ? TRUE : FALSE;
    for (SECCustomToolBar* bar : ToolBars())
        bar->SetBarStyle(m_bToolTips ? (bar->GetBarStyle() | CBRS_TOOLTIPS) : (bar->GetBarStyle() & ~CBRS_TOOLTIPS));
}

void SECToolBarManager::EnableFlyBy(BOOL bOn)
{
    if (!bOn == !m_bFlyBy)
        return;
    m_bFlyBy = bOn ? TRUE : FALSE;
    for (SECCustomToolBar* bar : ToolBars())
        bar->SetBarStyle(m_bFlyBy ? (bar->GetBarStyle() | CBRS_FLYBY) : (bar->GetBarStyle() & ~CBRS_FLYBY));
}

// Adds or removes exactly the bits in dwExStyle, so switching off needs the same mask as switching
// on. With the look already on, a call with another mask returns early and changes nothing.
void SECToolBarManager::EnableCoolLook(BOOL bOn, DWORD dwExStyle)
{
    if (!bOn == !m_bCoolLook)
        return;
    m_bCoolLook = bOn ? TRUE : FALSE;
    for (SECCustomToolBar* bar : ToolBars()) {
        const DWORD ex = bar->GetExBarStyle();
        bar->SetExBarStyle(m_bCoolLook ? (ex | dwExStyle) : (ex & ~dwExStyle), FALSE);
        if (dwExStyle & BAREX_FLAT_BORDERS)
            bar->Invalidate();
    }
    DelayRecalcLayout();
}

void SECToolBarManager::EnableLargeButtons(BOOL bOn)
{
    if (!bOn == !m_bLargeButtons)
        return;
    m_bLargeButtons = bOn ? TRUE : FALSE;
    ApplyLargeButtons();
}

void SECToolBarManager::ApplyLargeButtons()
{
    // The shared image set is switched first, before the bars work out their button sizes again.
    m_pBmpMgr->UseSmallImages(!m_bLargeButtons);
    const std::vector<SECCustomToolBar*> bars = ToolBars();
    for (SECCustomToolBar* bar : bars) {
        bar->RecalcButtonSizes();
        // A floating bar sits in a small frame of its own, which the main frame's delayed layout
        // does not resize, so it is laid out here at once.
        if (bar->IsFloating()) {
            if (CFrameWnd* floating = bar->GetParentFrame())
                floating->RecalcLayout();
        }
    }
    if (!bars.empty())
        DelayRecalcLayout();
}

// Persistence ----------------------------------------------------------------------------------------

void SECToolBarManager::SaveState(LPCTSTR lpszSection)
{
    CWinApp* app = AfxGetApp();
    if (!app || !lpszSection)
        return;
    CString section;
    section.Format("%s-ToolBarManager", lpszSection);
    app->WriteProfileInt(section, kToolTips, m_bToolTips);
    app->WriteProfileInt(section, kCoolLook, m_bCoolLook);
    app->WriteProfileInt(section, kLargeButtons, m_bLargeButtons);
}

void SECToolBarManager::LoadState(LPCTSTR lpszSection)
{
    CWinApp* app = AfxGetApp();
    if (app && lpszSection) {
        CString section;
        section.Format("%s-ToolBarManager", lpszSection);
        // The current value serves as the default, so an entry missing from the profile leaves
        // that option as the program set it.
        EnableToolTips(app->GetProfileInt(section, kToolTips, m_bToolTips) != 0);
        EnableCoolLook(app->GetProfileInt(section, kCoolLook, m_bCoolLook) != 0, kCoolLookStyle);
        EnableLargeButtons(app->GetProfileInt(section, kLargeButtons, m_bLargeButtons) != 0);
    }
    // Runs even without an application or section, so a first start still gets its toolbars. It
    // comes last because new bars take their styles from the flags restored above.
    AttachToolBars();
}

BOOL SECToolBarManager::SaveState(SECPersistentTreeNode* pNode)
{
    if (!pNode)
        return FALSE;
    // The docking link hands over the "ToolBarMgr" node it made; a root without one gets nothing.
    SECPersistentTreeNode* node = pNode->GetName() == kTreeChild ? pNode : pNode->FindChild(kTreeChild);
    if (!node)
        return FALSE;
    node->AddValue(kToolTips, m_bToolTips != 0, TRUE);
    node->AddValue(kCoolLook, m_bCoolLook != 0, TRUE);
    node->AddValue(kLargeButtons, m_bLargeButtons != 0, TRUE);
    return TRUE;
}

BOOL SECToolBarManager::SaveState(SECPTNFactory* pFactory, SECPersistentTreeNode* pRoot)
{
    if (!pFactory || !pRoot)
        return FALSE;
    SECPersistentTreeNode* node = pRoot->FindChild(kTreeChild);
    // An existing node is reused, so saving twice below one root does not add a second child.
    if (!node)
        node = pFactory->CreateNode(kTreeChild, pRoot);
    return node ? SaveState(node) : FALSE;
}

BOOL SECToolBarManager::LoadState(SECPersistentTreeNode* pNode)
{
    SECPersistentTreeNode* node = nullptr;
    if (pNode)
        node = pNode->GetName() == kTreeChild ? pNode : pNode->FindChild(kTreeChild);
    if (node) {
        bool tips = true, cool = true, large = true;
        node->GetValue(kToolTips, tips, true);
        node->GetValue(kCoolLook, cool, true);
        node->GetValue(kLargeButtons, large, true);
        EnableToolTips(tips);
        EnableCoolLook(cool, kCoolLookStyle);
        EnableLargeButtons(large);
    } else {
        m_bLargeButtons = FALSE;
        m_bToolTips = TRUE;
        m_bCoolLook = TRUE;
    }
    AttachToolBars();
    // Reports only whether a node was passed in, not whether toolbar settings were found below it.
    return pNode != nullptr;
}

UINT SECToolBarManager::GetBarTypeID(CControlBar* pBar)
{
    // The menu bar is tested first because it can itself be a SECCustomToolBar and would otherwise
    // be typed as an ordinary toolbar. The null test stops a null bar from matching a frame
    // without a menu bar.
    if (pBar && pBar == FrameMenuBar())
        return SEC_BARTYPE_MENUBAR;
    if (dynamic_cast<SECCustomToolBar*>(pBar))
        return SEC_BARTYPE_TOOLBAR;
    return SECControlBarManager::GetBarTypeID(pBar);
}

SECControlBarInfoEx* SECToolBarManager::CreateBarInfo(UINT nTypeID)
{
    if (nTypeID == SEC_BARTYPE_TOOLBAR || nTypeID == SEC_BARTYPE_MENUBAR)
        return new SECCustomToolBarInfoEx;
    return SECControlBarManager::CreateBarInfo(nTypeID);
}

// Answers null for a frame that is neither of the two library types, and for no frame at all.
CControlBar* SECToolBarManager::FrameMenuBar() const
{
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(m_pFrameWnd))
        return sdi->m_pMenuBar;
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(m_pFrameWnd))
        return mdi->m_pMenuBar;
    return nullptr;
}

void SECToolBarManager::OnSysColorChange()
{
    // The dither brush is renewed before the bars are invalidated, so their repaint finds it in
    // the new colours.
    m_pDrawContext->RebuildDitherBrush();
    for (SECCustomToolBar* bar : ToolBars()) {
        if (SECBmpMgr* images = bar->GetBmpMgr())
            images->ReloadBitmaps(TRUE);
        bar->Invalidate();
    }
}

// Toolbars -------------------------------------------------------------------------------------------

DWORD SECToolBarManager::ToolBarStyle() const
{
    // Built from the current flags on each call, so a bar created after an option change starts
    // out with it.
    DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_SIZE_DYNAMIC;
    if (m_bFlyBy)
        style |= CBRS_FLYBY;
    if (m_bToolTips)
        style |= CBRS_TOOLTIPS;
    return style;
}

// Creates a hidden-from-nobody, undocked bar of the configured class, without buttons; docking and
// filling are left to the caller. Null means no frame, a class that is not a SECCustomToolBar, or
// a failed window creation.
SECCustomToolBar* SECToolBarManager::MakeToolBar(UINT nID, LPCTSTR lpszTitle)
{
    if (!m_pFrameWnd)
        return nullptr;
    auto* bar = dynamic_cast<SECCustomToolBar*>(m_pToolBarClass ? m_pToolBarClass->CreateObject() : nullptr);
    if (!bar)
        return nullptr;
    bar->SetManager(this);
    bar->m_bAutoDelete = TRUE;
    if (!bar->CreateEx(m_bCoolLook ? kCoolLookStyle : 0, m_pFrameWnd, ToolBarStyle(), nID, lpszTitle)) {
        delete bar;
        return nullptr;
    }
    if (m_pOwner)
        bar->SetToolBarOwner(m_pOwner);
    bar->SetCustomizeMode(m_bCustomizeMode);
    bar->RecalcButtonSizes();
    bar->EnableDocking(CBRS_ALIGN_ANY);
    return bar;
}

CControlBar* SECToolBarManager::CreateBar(SECControlBarInfo* pInfo, CFrameWnd* pFrame)
{
    if (!pInfo)
        return nullptr;
    if (pInfo->m_nTypeID == SEC_BARTYPE_TOOLBAR)
        return MakeToolBar(pInfo->m_nBarID, nullptr);
    if (pInfo->m_nTypeID == SEC_BARTYPE_MENUBAR) {
        // The menu bar object belongs to the frame and is fetched, not allocated. Its window is
        // created only if it has none, so a layout can be restored over a live menu bar.
        auto* menuBar = dynamic_cast<SECCustomToolBar*>(FrameMenuBar());
        if (!menuBar)
            return nullptr;
        menuBar->SetManager(this);
        if (!menuBar->m_hWnd &&
            !menuBar->CreateEx(m_bCoolLook ? kCoolLookStyle : 0, m_pFrameWnd, ToolBarStyle(), pInfo->m_nBarID))
            return nullptr;
        if (m_pOwner)
            menuBar->SetToolBarOwner(m_pOwner);
        menuBar->RecalcButtonSizes();
        menuBar->EnableDocking(CBRS_ALIGN_ANY);
        return menuBar;
    }
    return SECControlBarManager::CreateBar(pInfo, pFrame);
}

SECCustomToolBar* SECToolBarManager::FindToolBar(UINT nID)
{
    for (SECCustomToolBar* bar : ToolBars()) {
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

SECCustomToolBar* SECToolBarManager::NewToolBar(LPCTSTR lpszTitle)
{
    // Takes the lowest free id from 0xE820 up to 0xE8FF, which allows 224 user toolbars; beyond
    // that the answer is null. With 0xE820 and 0xE821 in use the new bar gets 0xE822, and the id
    // of a destroyed bar is given out again.
    UINT id = SEC_IDW_FIRST_USER_TOOLBAR;
    while (id < SEC_IDW_USER_TOOLBAR_END && FindToolBar(id))
        ++id;
    if (id >= SEC_IDW_USER_TOOLBAR_END)
        return nullptr;
    CString title = lpszTitle ? lpszTitle : "";
    if (title.IsEmpty()) {
        CString format;
        if (!format.LoadString(IDS_SEC_TOOLBAR_NAME))
            format = "ToolBar%d";
        title.Format(format, static_cast<int>(id - SEC_IDW_LAST_DEFAULT_TOOLBAR));
    }
    return MakeToolBar(id, title);
}

void SECToolBarManager::CreateDefaultToolBars()
{
    if (!m_pFrameWnd)
        return;
    // The menu bar goes first, so it is docked at the top before any default toolbar. One that
    // already has a window is left alone.
    if (auto* menuBar = dynamic_cast<SECCustomToolBar*>(FrameMenuBar()); menuBar && !menuBar->m_hWnd) {
        CString title;
        title.LoadString(IDS_SEC_MENUBAR_TITLE);
        menuBar->SetManager(this);
        if (menuBar->CreateEx(m_bCoolLook ? kCoolLookStyle : 0, m_pFrameWnd, ToolBarStyle(), SEC_IDW_MENUBAR, title)) {
            // The ids are stored as DWORD but SetButtons takes UINT, a distinct type, so they are
            // converted into a temporary array.
            std::vector<UINT> ids(m_menuBarIds.begin(), m_menuBarIds.end());
            menuBar->SetButtons(ids.data(), static_cast<int>(ids.size()));
            menuBar->EnableDocking(CBRS_ALIGN_ANY);
            dockOn(m_pFrameWnd, menuBar, AFX_IDW_DOCKBAR_TOP, nullptr);
        }
    }
    std::vector<SECCustomToolBar*> made;
    for (const auto& rec : m_defaultToolBars) {
        SECCustomToolBar* bar = MakeToolBar(rec->nID, rec->strTitle);
        // Stopping, rather than skipping, keeps made[i] matched to m_defaultToolBars[i], which the
        // second loop relies on.
        if (!bar)
            break;
        bar->SetButtons(rec->ids.data(), static_cast<int>(rec->ids.size()));
        bar->EnableDocking(rec->dwAlign);
        // Only bars that already exist are found, so a neighbour must be defined earlier in the
        // list. Otherwise the bar is docked without a position.
        SECCustomToolBar* beside = rec->nBesideID ? FindToolBar(rec->nBesideID) : nullptr;
        if (beside) {
            // The neighbour's rectangle is real only after a layout. It is then shifted one pixel
            // along the dock bar to ask for the place after it: a neighbour at left 10, top 50
            // gives 11, 50 on a top or bottom dock bar, and 10, 51 on a side one.
            m_pFrameWnd->RecalcLayout();
            CRect r;
            beside->GetWindowRect(&r);
            const bool across = rec->nDockBarID == AFX_IDW_DOCKBAR_TOP || rec->nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
            r.OffsetRect(across ? 1 : 0, across ? 0 : 1);
            dockOn(m_pFrameWnd, bar, rec->nDockBarID, &r);
        } else {
            dockOn(m_pFrameWnd, bar, rec->nDockBarID, nullptr);
        }
        made.push_back(bar);
    }
    m_pFrameWnd->RecalcLayout();
    // Hiding and floating wait until every bar is docked, because a later bar may need the docked
    // position of an earlier one. ToggleDocking turns the docked bar into a floating one.
    for (size_t i = 0; i < made.size(); ++i) {
        const DefaultToolBar& rec = *m_defaultToolBars[i];
        if (!rec.bVisible)
            showOn(m_pFrameWnd, made[i], FALSE);
        if (!rec.bDocked && made[i]->m_pDockContext)
            made[i]->m_pDockContext->ToggleDocking();
    }
}

// A single existing toolbar is enough to suppress the defaults, so a restored layout is not filled
// up with them.
void SECToolBarManager::AttachToolBars()
{
    const std::vector<SECCustomToolBar*> bars = ToolBars();
    for (SECCustomToolBar* bar : bars) {
        bar->SetManager(this);
        bar->Invalidate();
    }
    if (bars.empty())
        CreateDefaultToolBars();
}

SECCustomToolBar* SECToolBarManager::FindToolBarAt(const CRect& rect)
{
    std::vector<std::pair<SECCustomToolBar*, HWND>> hits;
    for (SECCustomToolBar* bar : ToolBars()) {
        if (!bar->IsWindowVisible())
            continue;
        // For a floating bar the surrounding small frame is measured, so a drop on its caption or
        // border also counts as a hit.
        CWnd* shown = bar;
        if (bar->IsFloating() && bar->GetParentFrame())
            shown = bar->GetParentFrame();
        CRect r, overlap;
        shown->GetWindowRect(&r);
        if (overlap.IntersectRect(&r, &rect))
            hits.emplace_back(bar, shown->m_hWnd);
    }
    if (hits.empty())
        return nullptr;
    if (hits.size() == 1)
        return hits.front().first;
    std::erase_if(hits, [&](const auto& h) { return !h.first->IsFloating() && hits.size() > 1; });
    if (hits.size() == 1)
        return hits.front().first;
    for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        for (const auto& h : hits) {
            if (h.second == w)
                return h.first;
        }
    }
    return hits.front().first;
}

// Customise mode --------------------------------------------------------------------------------------

void SECToolBarManager::EnterCustomize()
{
    if (m_bFrameCustomizing || !m_pFrameWnd)
        return;
    m_bFrameCustomizing = TRUE;
    // The frame itself must accept input for its toolbars to be dragged on, so its other children
    // are disabled instead.
    m_pFrameWnd->EnableWindow(TRUE);
    for (HWND w = ::GetWindow(m_pFrameWnd->m_hWnd, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        CWnd* child = CWnd::FromHandlePermanent(w);
        auto* bar = dynamic_cast<CControlBar*>(child);
        // Dock bars stay enabled because a disabled parent would cut off the toolbars docked in
        // it. Windows already disabled are not recorded, so ExitCustomize does not enable them by
        // mistake.
        if ((bar && bar->IsDockBar()) || !::IsWindowEnabled(w))
            continue;
        m_disabledWnds.push_back(w);
        ::EnableWindow(w, FALSE);
    }
}

void SECToolBarManager::ExitCustomize()
{
    if (!m_bFrameCustomizing)
        return;
    // Undoes EnterCustomize: the frame goes back to disabled and just the recorded children are
    // enabled.
    m_bFrameCustomizing = FALSE;
    if (m_pFrameWnd)
        m_pFrameWnd->EnableWindow(FALSE);
    for (HWND w : m_disabledWnds) {
        // A recorded window may have been destroyed in the meantime.
        if (::IsWindow(w))
            ::EnableWindow(w, TRUE);
    }
    m_disabledWnds.clear();
}

// Switches the toolbars' own mode, kept apart from the frame state of EnterCustomize; neither call
// triggers the other. Bars created later receive the flag in MakeToolBar.
void SECToolBarManager::SetCustomizeMode(BOOL bOn)
{
    if (!bOn == !m_bCustomizeMode)
        return;
    m_bCustomizeMode = bOn ? TRUE : FALSE;
    for (SECCustomToolBar* bar : ToolBars())
        bar->SetCustomizeMode(m_bCustomizeMode);
}

INT_PTR SECToolBarManager::ShowToolBarsDialog()
{
    SECToolBarsDlg dialog;
    dialog.SetManager(this);
    return dialog.DoModal();
}

void SECToolBarManager::GetCustomizeDialogRect(CRect& rect) const
{
    // The rectangle stays empty when no dialog window exists, which callers can test for.
    rect.SetRectEmpty();
    if (m_pCustomizeDlg && m_pCustomizeDlg->m_hWnd)
        m_pCustomizeDlg->GetWindowRect(&rect);
}

// Events --------------------------------------------------------------------------------------------------

void SECToolBarManager::AddNotifyWindow(CWnd* pWnd)
{
    // Adding a window twice has no effect, so it gets each message once. The pointers are not
    // owned.
    if (pWnd && std::find(m_notifyWnds.begin(), m_notifyWnds.end(), pWnd) == m_notifyWnds.end())
        m_notifyWnds.push_back(pWnd);
}

void SECToolBarManager::RemoveNotifyWindow(CWnd* pWnd) { std::erase(m_notifyWnds, pWnd); }

void SECToolBarManager::Notify(UINT nToolBarID, int nCode)
{
    // A receiver may add or remove notify windows while handling the message; looping over a copy
    // keeps the iterators valid.
    const std::vector<CWnd*> wnds = m_notifyWnds;
    for (CWnd* wnd : wnds) {
        if (wnd->m_hWnd && ::IsWindow(wnd->m_hWnd))
            wnd->SendMessage(SECBarNotifyMessage(), nToolBarID, nCode);
    }
}

void SECToolBarManager::InformButtons(UINT nID, int nCode, void* pData)
{
    for (SECCustomToolBar* bar : ToolBars())
        bar->InformButtons(nID, nCode, pData, FALSE);
}

// An installed tracker replaces the default one completely. On the default path rect is updated
// only when tracking succeeds, so a cancelled drag leaves the caller's rectangle as it was.
BOOL SECToolBarManager::TrackDrag(CWnd* pCapture, CRect& rect, CPoint point, BOOL bCopy)
{
    if (m_dragTracker)
        return m_dragTracker(pCapture, rect, point, bCopy);
    SECToolBarRectTracker tracker;
    tracker.m_rect = rect;
    HCURSOR previous = nullptr;
    if (bCopy) {
        if (HCURSOR copy = ::LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SEC_COPY_DRAG)))
            previous = ::SetCursor(copy);
    }
    const BOOL tracked = tracker.TrackMove(pCapture, point);
    if (previous)
        ::SetCursor(previous);
    if (tracked)
        rect = tracker.m_rect;
    return tracked;
}
