/*
 * Runs an MDI main frame, its document children and a child that hosts a control bar floated in
 * the main window. Docking requests go to m_docking, while caption painting and mouse messages
 * pass m_pMsgFilter. m_pActiveDockedFrame is the shared activation state: while set, that docked
 * frame gets commands, help and menu updates first, and a child activated by the mouse clears it
 * before taking over. With a menu bar the window has no menu: children keep menu ids, and
 * ActivateMenu shows one in the bar.
 */
#include "uikit/docking/SECMDIFrameWnd.h"

#include <algorithm>

#include "platform/mfc/DockContext.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECControlBarManager.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/docking/SECDockableFrame.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMultiDocTemplate.h"
#include "uikit/docking/SECSysCommandEx.h"
#include "uikit/persist/SECDocTemplateUtils.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"
#include "uikit/docking/SECSystemData.h"
#include "uikit/toolbars/SECUserTool.h"

// The run-time class data lets MFC build these frames by class. CreateMDIChildBarFrame depends on
// it for SECControlBarMDIChildWnd, so each of the three needs a constructor that takes no
// arguments.
IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(SECMDIChildWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(SECControlBarMDIChildWnd, SECMDIChildWnd)

BEGIN_MESSAGE_MAP(SECMDIFrameWnd, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_REGISTERED_MESSAGE(kFrameUserToolEndedMessage, OnUserToolEnded)
    ON_REGISTERED_MESSAGE(kFrameGetMenuMessage, OnGetMenu)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_NCHITTEST()
    ON_WM_ENTERIDLE()
    ON_MESSAGE(WM_EXTENDBARMENU, OnExtendBarMenu)
    ON_WM_NCACTIVATE()
    ON_WM_NCPAINT()
    ON_WM_ACTIVATEAPP()
    ON_WM_ACTIVATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_WM_ENABLE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_NCRBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

// The application registers a template that makes dockable frames.
bool hasDockableTemplate()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;)
        if (app->GetNextDocTemplate(pos)->IsKindOf(RUNTIME_CLASS(SECMultiDocTemplate)))
            return true;
    return false;
}

// SetDockableFrameStyles stores and looks up the saved styles under these window property names,
// so both directions have to use the same strings.
const char kPreFloatStyle[] = "SECDockableFrame PreFloat Docked Style";
const char kPreFloatExStyle[] = "SECDockableFrame PreFloat Docked ExStyle";

}  // namespace

SECMDIFrameWnd::SECMDIFrameWnd()
{
    // The filter and its table come first: SetCaptionButtons applies the table to the filter, and
    // m_pMaxChildCaptionDesc points into it for OnCreate. The templates are counted only here, so
    // one that makes dockable frames has to be registered before the main frame is constructed to
    // have an effect.
    m_docking.m_pHost = this;
    m_pMsgFilter = std::make_unique<SECMsgFilter>(this, -1);
    nsSysCommandEx::FillMDIFrameTable(m_filterTable);
    m_pMaxChildCaptionDesc = m_filterTable[1].get();
    SetCaptionButtons(hasDockableTemplate() ? 1 : 0);
    // Bottom, left and right in turn; a 0 starts a new row.
    for (int p = 0; p < 6; ++p) {
        // The zeros fall before the bottom entry for p = 0 and 3, and before left and right for p
        // = 0, 2 and 4. That plans three bars to a bottom row and two to a left or right one. The
        // list begins 0, bottom, 0, left, 0, right, bottom, left, right.
        if (p % 3 == 0)
            m_arrDefaultDockIDs.push_back(0);
        m_arrDefaultDockIDs.push_back(AFX_IDW_DOCKBAR_BOTTOM);
        if (p % 2 == 0)
            m_arrDefaultDockIDs.push_back(0);
        m_arrDefaultDockIDs.push_back(AFX_IDW_DOCKBAR_LEFT);
        if (p % 2 == 0)
            m_arrDefaultDockIDs.push_back(0);
        m_arrDefaultDockIDs.push_back(AFX_IDW_DOCKBAR_RIGHT);
    }
}

// The frame owns the default menu, the menus from LoadMenus and the bars in m_listDynamicBars,
// which LoadBarState hands to the dock state as its list of created bars. Menus shared by document
// templates are not destroyed here.
SECMDIFrameWnd::~SECMDIFrameWnd()
{
    if (m_hMenuDefault2)
        ::DestroyMenu(m_hMenuDefault2);
    for (auto& [id, menu] : m_mapMenus)
        ::DestroyMenu(menu);
    while (!m_listDynamicBars.IsEmpty())
        delete static_cast<CControlBar*>(m_listDynamicBars.RemoveHead());
}

// A configured class whose object is not an SECDockBar is not used: the object is deleted and a
// plain SECDockBar takes its place. The result is therefore never null, and it belongs to the
// caller.
SECDockBar* SECMDIFrameWnd::NewDockBar()
{
    CObject* object = m_pDockBarClass ? m_pDockBarClass->CreateObject() : nullptr;
    if (auto* dock = dynamic_cast<SECDockBar*>(object))
        return dock;
    delete object;
    return new SECDockBar;
}

void SECMDIFrameWnd::EnableDocking(DWORD dwDockStyle, DWORD dwDockBarExStyle)
{
    // Only classes still unset get a default, so a custom class has to be set before this call to
    // be used for the dock bars made below.
    if (!m_pFloatingFrameClass)
        m_pFloatingFrameClass = RUNTIME_CLASS(SECMiniDockFrameWnd);
    if (!m_pMDIChildBarClass)
        m_pMDIChildBarClass = RUNTIME_CLASS(SECControlBarMDIChildWnd);
    if (!m_pDockBarClass)
        m_pDockBarClass = RUNTIME_CLASS(SECDockBar);
    m_docking.EnableDocking(dwDockStyle, dwDockBarExStyle, [this] { return NewDockBar(); });
}

void SECMDIFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    m_docking.DockControlBar(pBar, pDockBar, lpRect);
}

void SECMDIFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // Id 0, an unknown id and the id of a bar that is no dock bar all end as a null dock bar,
    // which is passed on to m_docking.
    auto* dock = nDockBarID ? dynamic_cast<CDockBar*>(GetControlBar(nDockBarID)) : nullptr;
    m_docking.DockControlBar(pBar, dock, lpRect);
}

void SECMDIFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    m_docking.ReDockControlBar(pBar, pDockBar, lpRect);
}

void SECMDIFrameWnd::DockControlBarEx(CControlBar* pBar, const SECDockPos* pPos, UINT nDockBarID,
                                      const SECDockSize* pSize)
{
    // A null position or size stands for a default-constructed one. Of the size only the width
    // share and the length go on; its third member has no effect here.
    SECDockPos pos = pPos ? *pPos : SECDockPos{};
    SECDockSize size = pSize ? *pSize : SECDockSize{};
    m_docking.DockControlBarEx(pBar, nDockBarID, pos, size.m_fPctWidth, size.m_nLength);
}

// The column comes before the row in this overload, the reverse of the order in which they are
// stored. The position keeps its default flags, so both numbers go on without the from-end or
// new-row flags that GetNextDockPosition may set.
void SECMDIFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth,
                                      int nLength)
{
    SECDockPos pos;
    pos.m_nRow = nRow;
    pos.m_nCol = nCol;
    SECDockSize size{fPctWidth, nLength, 0};
    DockControlBarEx(pBar, &pos, nDockBarID, &size);
}

void SECMDIFrameWnd::FloatControlBar(CControlBar* pBar, int x, int y, DWORD dwStyle)
{
    m_docking.FloatControlBar(pBar, CPoint(x, y), dwStyle);
}

void SECMDIFrameWnd::ReFloatControlBar(CControlBar* pBar, CPoint pt, DWORD dwStyle)
{
    m_docking.FloatControlBar(pBar, pt, dwStyle);
    RecalcLayout();
}

void SECMDIFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    // A bar already in the wanted state is left alone, which spares a layout. A null bar, or one
    // without a window, has no state to compare and goes on to m_docking.
    if (pBar && pBar->m_hWnd && pBar->IsVisible() == bShow)
        return;
    m_docking.ShowControlBar(pBar, bShow, bDelay);
}

void SECMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    // The base class places the bars first; the docking code then works on the finished layout.
    CMDIFrameWnd::RecalcLayout(bNotify);
    m_docking.AfterRecalcLayout();
}

CFrameWnd* SECMDIFrameWnd::CreateMDIChildBarFrame(DWORD, CControlBar*)
{
    CRuntimeClass* cls = m_pMDIChildBarClass ? m_pMDIChildBarClass : RUNTIME_CLASS(SECControlBarMDIChildWnd);
    // The smart pointer frees the object if it is of the wrong class or has no host dock bar, when
    // the exception leaves the method. After release() the frame belongs to its window, so a
    // failed LoadFrame must not be followed by a delete.
    std::unique_ptr<CObject> object(cls->CreateObject());
    auto* child = dynamic_cast<SECMDIChildWnd*>(object.get());
    if (!child || !child->GetHostDockBar())
        AfxThrowMemoryException();
    object.release();
    // A failed load has already deleted the frame through its final message.
    constexpr DWORD kStyle = WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | FWS_SNAPTOBARS;
    if (!child->LoadFrame(uikit::kIdMainFrameMenu, kStyle, this, nullptr))
        return nullptr;
    return child;
}

void SECMDIFrameWnd::FloatControlBarInMDIChild(CControlBar* pBar, CPoint pt, DWORD dwStyle)
{
    SECControlBar* sec = AsSECBar(pBar);
    if (!pBar || !pBar->m_hWnd || !m_hWndMDIClient)
        return;
    if (sec)
        sec->PreMDIFloat();
    // The rectangle is in screen coordinates, but only its width and height are used, as the area
    // in which the child may be placed.
    CRect client;
    ::GetWindowRect(m_hWndMDIClient, &client);
    int width = client.Width(), height = client.Height();
    // A negative x or y asks for the next cascade position; other points are screen coordinates
    // and are converted. Each use moves the cascade by 20 and 23 pixels, and x and y wrap to 30
    // separately. With a client width of 800, x goes from 760 to 780, which is above 770, so the
    // next one starts at 30.
    if (pt.x < 0 || pt.y < 0) {
        pt = m_ptNextMDIFloat;
        m_ptNextMDIFloat += CPoint(20, 23);
        if (m_ptNextMDIFloat.x > width - 30)
            m_ptNextMDIFloat.x = 30;
        if (m_ptNextMDIFloat.y > height - 30)
            m_ptNextMDIFloat.y = 30;
    } else {
        ::ScreenToClient(m_hWndMDIClient, &pt);
    }
    // std::clamp needs an upper bound that is not below the lower one, hence the inner max. A
    // client area 20 high would give -10 for y; the bound becomes 0 instead.
    pt.x = std::clamp<LONG>(pt.x, 0, std::max(0, width));
    pt.y = std::clamp<LONG>(pt.y, 0, std::max(0, height - 30));
    // A bar that is already alone in its own child frame, with a matching alignment, needs no new
    // frame. The existing one is moved to the point and laid out again.
    if (auto* dock = dynamic_cast<SECDockBar*>(pBar->m_pDockBar);
        dock && dock->m_bMDIChild && dock->GetDockedCount() == 1 && (dwStyle & dock->m_dwStyle & CBRS_ALIGN_ANY)) {
        if (auto* child = dynamic_cast<CFrameWnd*>(dock->GetParent())) {
            child->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            child->RecalcLayout();
            child->UpdateWindow();
        }
        return;
    }
    // A dynamically sized bar asked for with left or right alignment is given top alignment
    // instead, so that the child frame is requested for a horizontal bar.
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT)
            dwStyle = (dwStyle & ~(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM)) | CBRS_ALIGN_TOP;
    }
    auto* child = dynamic_cast<SECMDIChildWnd*>(CreateMDIChildBarFrame(dwStyle, pBar));
    if (!child || !child->GetHostDockBar())
        return;
    // MFC bars send their commands and notifications to their owner. Naming the main frame keeps
    // them arriving here although the bar is about to become a window inside the child.
    if (!::GetWindow(pBar->m_hWnd, GW_OWNER))
        pBar->SetOwner(this);
    // The order matters: docking gives the child its bar, RecalcLayout sizes the child to that
    // bar, and only then is it moved and shown. It therefore appears at its final size and place.
    // SW_SHOWNA shows it without taking the activation from the current window.
    child->GetHostDockBar()->DockControlBar(pBar);
    child->RecalcLayout();
    child->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    child->ShowWindow(SW_SHOWNA);
    child->UpdateWindow();
    // The child frame takes over the bar's large icon; a bar that answers with none leaves the
    // child's icon as it is.
    if (HICON icon = reinterpret_cast<HICON>(pBar->SendMessage(WM_GETICON, ICON_BIG)))
        child->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (sec)
        sec->PostMDIFloat();
    RecalcLayout();
}

// Proposes the place for the next bar by walking m_arrDefaultDockIDs in a circle from
// m_nNextDockIndex. From index 0 the first call skips the 0 and gives a new bottom row; the second
// skips index 2 and gives a new left row counted from the end. Each out pointer may be null, but
// the index moves on even then.
void SECMDIFrameWnd::GetNextDockPosition(UINT* pnDockBarID, SECDockPos* pPos, SECDockSize* pSize)
{
    if (pSize)
        *pSize = SECDockSize{1.0f, 150, 0};
    // These values stand when the list is empty or holds only zeros: a new row at the bottom, with
    // the index unchanged.
    SECDockPos pos;
    UINT id = AFX_IDW_DOCKBAR_BOTTOM;
    pos.m_dwFlags = SECDockPos::kNewRow;
    int n = static_cast<int>(m_arrDefaultDockIDs.size());
    for (int step = 0; step < n; ++step) {
        int i = (m_nNextDockIndex + step) % n;
        if (m_arrDefaultDockIDs[static_cast<size_t>(i)] == 0)
            continue;
        id = m_arrDefaultDockIDs[static_cast<size_t>(i)];
        pos = SECDockPos{};
        pos.m_nCol = 1;
        pos.m_dwFlags = SECDockPos::kColFromEnd;
        if (id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_LEFT)
            pos.m_dwFlags |= SECDockPos::kRowFromEnd;
        // A 0 just before the entry marks a new row. Adding n - 1 before the modulo steps back by
        // one without going negative: for i = 0 and n = 26 it looks at index 25.
        if (n > 1 && m_arrDefaultDockIDs[static_cast<size_t>((i + n - 1) % n)] == 0) {
            pos.m_dwFlags |= SECDockPos::kNewRow;
            if (pos.m_dwFlags & SECDockPos::kRowFromEnd)
                pos.m_nRow = 1;
        }
        m_nNextDockIndex = (i + 1) % n;
        break;
    }
    if (pnDockBarID)
        *pnDockBarID = id;
    if (pPos)
        *pPos = pos;
}

void SECMDIFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    // The state may be loaded before InitInstance has stored the main window. Setting it now lets
    // AfxGetMainWnd find this frame while the bars are restored.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd)
        app->m_pMainWnd = this;
    SECDockState state(m_pToolBarMgr);
    state.m_pCreatedBars = &m_listDynamicBars;
    state.LoadState(lpszProfileName);
    SetDockState(state);
}

void SECMDIFrameWnd::SaveBarState(LPCTSTR lpszProfileName)
{
    SECDockState state(m_pToolBarMgr);
    // Nothing is written when the state cannot be collected, so the stored profile keeps its last
    // contents.
    if (state.GetState(this))
        state.SaveState(lpszProfileName);
}

void SECMDIFrameWnd::SetDockState(SECDockState& state) { state.SetState(this); }

void SECMDIFrameWnd::GetDockState(SECDockState& state) { state.GetState(this); }

// wParam carries the bar and lParam the CMenu about to be shown. A bar that sits in an MDI child
// gets its docking item greyed. A bar that may float in the main window gets an extra item,
// checked while it does so.
LRESULT SECMDIFrameWnd::OnExtendBarMenu(WPARAM wParam, LPARAM lParam)
{
    auto* bar = AsSECBar(reinterpret_cast<CControlBar*>(wParam));
    auto* menu = reinterpret_cast<CMenu*>(lParam);
    if (!bar || !menu)
        return 0;
    BOOL inMain = bar->IsDockedAsMDIChild();
    if (inMain)
        menu->EnableMenuItem(uikit::ID_SEC_ALLOWDOCKING, MF_BYCOMMAND | MF_GRAYED);
    if (bar->m_dwExStyle & BAREX_MDI_FLOAT) {
        CString text;
        text.LoadString(uikit::ID_SEC_MDIFLOAT);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING | (inMain ? MF_CHECKED : 0), uikit::ID_SEC_MDIFLOAT, text);
    }
    return 0;
}

BOOL SECMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active docked frame is asked first, then the workspace, then the normal MDI chain. Once
    // RouteToWorkspace returns true its result is final, even when that result is FALSE, and the
    // base class is not asked.
    if (m_pActiveDockedFrame && m_pActiveDockedFrame->m_hWnd &&
        m_pActiveDockedFrame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    BOOL result = FALSE;
    if (m_services.RouteToWorkspace(nID, nCode, pExtra, pHandlerInfo, result))
        return result;
    return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

HMENU SECMDIFrameWnd::GetMenuForID(UINT nMenuID)
{
    // The frame's default menu wins over a template's, and a template's over one from LoadMenus.
    // The handle stays with its holder, so callers must not destroy it.
    if (nMenuID == m_nDefaultMenuID && m_hMenuDefault2)
        return m_hMenuDefault2;
    // A document type's menu is the shared one of the first template with that resource id.
    if (CWinApp* app = AfxGetApp())
        for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;)
            if (auto* multi = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(pos));
                multi && multi->GetResourceID() == nMenuID) {
                if (multi->m_hMenuShared)
                    return multi->m_hMenuShared;
                // Only the first template with this id counts; if it has no shared menu the search
                // goes on in m_mapMenus, not with the next template.
                break;
            }
    auto it = m_mapMenus.find(nMenuID);
    return it == m_mapMenus.end() ? nullptr : it->second;
}

CMenu* SECMDIFrameWnd::GetMenu() const
{
    // With a menu bar the window itself has no menu, so the answer is the menu the bar shows at
    // the moment. FromHandle may return a temporary object, which MFC deletes at idle time, so the
    // pointer must not be kept.
    if (!HasMenuBar())
        return CMDIFrameWnd::GetMenu();
    const UINT id = SECFrameServices::MenuBarMenuID(m_pMenuBar);
    HMENU menu = const_cast<SECMDIFrameWnd*>(this)->GetMenuForID(id);
    if (!menu && id == uikit::kIdMainFrameMenu)
        menu = m_hMenuDefault2;
    return menu ? CMenu::FromHandle(menu) : nullptr;
}

BOOL SECMDIFrameWnd::LoadMenus(std::initializer_list<UINT> ids)
{
    // Each new menu is loaded before the old one under the same id is destroyed, so a failed load
    // leaves that id's old menu in place. Ids handled before the failure keep their new menus.
    // Replacing a menu makes handles obtained earlier from GetMenuForID invalid.
    for (UINT id : ids) {
        HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(id));
        if (!menu)
            return FALSE;
        if (HMENU old = m_mapMenus[id])
            ::DestroyMenu(old);
        m_mapMenus[id] = menu;
    }
    return TRUE;
}

int SECMDIFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The plug-in is made after the base class has created the frame. Its presence also switches
    // m_bBmpMenus on.
    m_services.CreateMenuPlugIn(m_pMenuBar, m_bBmpMenus, m_pToolBarMgr);
    // The menu bar draws the maximised child's buttons; the caption control list would repeat them.
    if (HasMenuBar() && m_services.GetMenuPlugIn())
        m_pMsgFilter->ApplyDescriptor(m_pMaxChildCaptionDesc, FALSE);
    if (m_services.GetMenuPlugIn())
        m_bBmpMenus = TRUE;
    return 0;
}

BOOL SECMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    // The ids are set before the window exists, because messages handled during its creation can
    // already lead to GetMenuForID.
    m_nIDHelp = nIDResource;
    m_nCurMenuID = nIDResource;
    m_nDefaultMenuID = nIDResource;
    // An accelerator table set before the call has priority: it is put back at the end over the
    // one loaded from the resource.
    const HACCEL accelerators = m_hAccelTable;
    if (!HasMenuBar()) {
        if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
            return FALSE;
    } else {
        // The menu bar shows the menu: the window itself has none.
        LoadTitle(nIDResource);
        if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
            return FALSE;
        // The default menu has to be loaded before ActivateMenu runs, since RefreshWindowMenu
        // looks it up to find the popup for the window list.
        m_hMenuDefault2 = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource));
        m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
        ActivateMenu(static_cast<UINT>(-1));
    }
    if (accelerators)
        m_hAccelTable = accelerators;
    return TRUE;
}

LRESULT SECMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The menu plug-in sees each message before the message map does. A message it takes ends here
    // with its result, and no handler of this class runs.
    if (m_services.RouteToMenuPlugIn(message, wParam, lParam, result))
        return result;
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL SECMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_services.PreTranslateMenu(pMsg, m_pToolBarMgr))
        return TRUE;
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void SECMDIFrameWnd::ActivateMenu(UINT nMenuID)
{
    if (!HasMenuBar() || !m_services.GetMenuPlugIn())
        return;
    // Both -1 and 0 stand for the frame's own menu, m_nCurMenuID. Showing another id does not
    // change that member, so a later call with -1 brings the frame's menu back.
    const bool current = nMenuID == static_cast<UINT>(-1) || nMenuID == 0;
    m_services.ActivateMenuBar(current ? m_nCurMenuID : nMenuID);
    // A switch to a given id always repaints and lays out the bar. For the current menu this
    // happens only if UpdateMenuBarCaptions reports a change, which avoids needless layouts.
    if (!current || SECFrameServices::UpdateMenuBarCaptions(m_pMenuBar, TRUE)) {
        if (m_pMenuBar->m_hWnd)
            m_pMenuBar->Invalidate(TRUE);
        if (CFrameWnd* parent = m_pMenuBar->GetParentFrame())
            parent->RecalcLayout(TRUE);
    }
    RefreshWindowMenu();
}

void SECMDIFrameWnd::UpdateMenuBarButtons()
{
    // SECMDIChildWnd calls this on each size change, so the repaint and layout are done only when
    // the buttons really changed.
    if (!SECFrameServices::UpdateMenuBarCaptions(m_pMenuBar, FALSE))
        return;
    m_pMenuBar->Invalidate();
    if (CFrameWnd* parent = m_pMenuBar->GetParentFrame())
        parent->RecalcLayout(TRUE);
}

void SECMDIFrameWnd::RefreshWindowMenu()
{
    if (!HasMenuBar() || !m_hWndMDIClient)
        return;
    // The MDI client appends its list of children to the popup given in lParam; a wParam of 0
    // leaves the frame's menu alone. This is done only while the main window has no menu of its
    // own.
    HMENU menu = GetMenuForID(SECFrameServices::MenuBarMenuID(m_pMenuBar));
    HMENU window = menu ? GetWindowMenuPopup(menu) : nullptr;
    CWnd* main = AfxGetMainWnd();
    if (window && main && main->m_hWnd && !::GetMenu(main->m_hWnd))
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(window));
}

void SECMDIFrameWnd::SetMenuID(UINT nMenuID)
{
    if (!HasMenuBar() || nMenuID == m_nCurMenuID)
        return;
    // The id is kept even when a child is active. In that case the bar goes on showing the present
    // menu, and the new one appears when ActivateMenu is next called with -1.
    m_nCurMenuID = nMenuID;
    if (MDIGetActive())
        return;
    SECFrameServices::SwitchMenuBar(m_pMenuBar, nMenuID);
    RecalcLayout(TRUE);
    if (m_pMenuBar->m_hWnd)
        m_pMenuBar->Invalidate();
}

LRESULT SECMDIFrameWnd::OnUserToolEnded(WPARAM wParam, LPARAM)
{
    m_services.OnUserToolEnded(wParam);
    return 0;
}

// Answers the popup at index lParam of the menu with id wParam, as a handle in the result, or 0 if
// there is no such menu.
LRESULT SECMDIFrameWnd::OnGetMenu(WPARAM wParam, LPARAM lParam)
{
    HMENU menu = GetMenuForID(static_cast<UINT>(wParam));
    return menu ? reinterpret_cast<LRESULT>(::GetSubMenu(menu, static_cast<int>(lParam))) : 0;
}

void SECMDIFrameWnd::OnSysColorChange()
{
    // The shared colours are refreshed before anything else reacts, so the default handling and
    // the toolbar manager already work with the new values.
    secSystemData.UpdateSysColors();
    Default();
    if (auto* manager = dynamic_cast<SECControlBarManager*>(m_pToolBarMgr))
        manager->OnSysColorChange();
}

void SECMDIFrameWnd::OnDestroy()
{
    m_services.DeleteMenuPlugIn();
    SECDestroyFrameBars(*this, false);
    CMDIFrameWnd::OnDestroy();
}

void SECMDIFrameWnd::SetCaptionButtons(DWORD dwFlags)
{
    // Bit 0 of dwFlags switches the first descriptor; the other three are always on. The vector
    // has to follow the order in which FillMDIFrameTable filled the table.
    m_pMsgFilter->ApplyDescriptorTable(m_filterTable, std::vector<BOOL>{(dwFlags & 1) != 0, TRUE, TRUE, TRUE});
    nsSysCommandEx::DisableStandardButtons(*m_pMsgFilter);
}

// Offers the message being handled to the caption filter. TRUE means the filter has dealt with it
// and the caller must not run the default handling as well.
BOOL SECMDIFrameWnd::Filter()
{
    return (m_pMsgFilter->FilterMessage(static_cast<const MSG*>(nullptr), nullptr) & SECMsgFilter::kHandled) != 0;
}

LRESULT SECMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The library's registered message goes straight to the filter with its own parameters, and
    // the filter's result is returned whether or not it reports the message as handled.
    if (message != nsSysCommandEx::GetMessageID())
        return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
    LRESULT result = 0;
    m_pMsgFilter->FilterMessage(message, wParam, lParam, &result);
    return result;
}

// The parameters are unused because both the filter and Default() work from the current message.
// The other mouse handlers follow the same pattern.
void SECMDIFrameWnd::OnNcLButtonDown(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIFrameWnd::OnNcRButtonDown(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIFrameWnd::OnNcRButtonDblClk(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIFrameWnd::OnLButtonUp(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIFrameWnd::OnMouseMove(UINT, CPoint)
{
    if (!Filter())
        Default();
}

BOOL SECMDIFrameWnd::EnableGradientCaption(BOOL bEnable, BOOL bRedraw)
{
    return m_bIsWin4 ? m_caption.Enable(bEnable, bRedraw, true) : 0;
}

void SECMDIFrameWnd::DrawCaption()
{
    // The fonts live only for this call and are freed on return. If either cannot be made, the
    // caption stays as the default handling painted it.
    CFont italic, normal;
    if (CreateCaptionItalicFont(italic) && CreateCaptionFont(normal))
        m_caption.Draw(italic, normal);
}

void SECMDIFrameWnd::OnNcPaint()
{
    // The default handling paints the whole window border, so the gradient has to follow it, and
    // the filter comes last because anything it drew earlier would be painted over.
    Default();
    if (m_caption.m_bGradientCaption)
        DrawCaption();
    Filter();
}

LRESULT SECMDIFrameWnd::OnSetText(WPARAM, LPARAM)
{
    // The default handling stores the new text and may repaint the caption in the system style, so
    // the gradient is drawn again afterwards.
    const LRESULT result = Default();
    if (m_caption.m_bGradientCaption) {
        DrawCaption();
        return TRUE;
    }
    Filter();
    return result;
}

BOOL SECMDIFrameWnd::OnNcActivate(BOOL bActive)
{
    // Customising clears the flag first, but the docked-frame test below can set it again and then
    // decides what the caption shows.
    if (SECFrameServices::IsCustomizing(m_pToolBarMgr))
        m_bStayActive = FALSE;
    // A docked frame holding the focus keeps the caption active while this frame, or a window it
    // owns, is in the foreground.
    if (m_pActiveDockedFrame && m_pActiveDockedFrame->m_hWnd) {
        HWND foreground = ::GetForegroundWindow();
        if (foreground && (foreground == m_hWnd || ::GetWindow(foreground, GW_OWNER) == m_hWnd))
            m_bStayActive = TRUE;
    }
    if (m_caption.m_bGradientCaption)
        return static_cast<BOOL>(m_caption.OnNcActivate(bActive));
    const BOOL result = CMDIFrameWnd::OnNcActivate(bActive);
    Filter();
    return result;
}

void SECMDIFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    OnDockableFrameActivate(nState != WA_INACTIVE, pWndOther, bMinimized);
}

void SECMDIFrameWnd::OnDockableFrameActivate(BOOL bActivate, CWnd*, BOOL bMinimized)
{
    // Giving the foreground back below can send another activation to this frame. The flag makes
    // that nested call return at once instead of looping.
    if (m_bInActivate)
        return;
    CFrameWnd* frame = this;
    CView* view = GetActiveView();
    if (!view) {
        // Without a view of its own the frame uses the view of the active frame, which is the
        // docked frame if one is active and otherwise the MDI child.
        frame = GetActiveFrame();
        view = frame ? frame->GetActiveView() : nullptr;
    }
    const HWND foreground = ::GetForegroundWindow();
    if (bActivate && !bMinimized && view && view->m_hWnd)
        view->OnActivateView(TRUE, view, view);
    // Activating the view may have moved the foreground elsewhere: give it back.
    if (::GetForegroundWindow() != foreground) {
        // If no window was in the foreground before, this frame takes it.
        HWND restore = foreground ? foreground : m_hWnd;
        if (restore && ::IsWindow(restore)) {
            m_bInActivate = TRUE;
            ::SetActiveWindow(restore);
            ::SetForegroundWindow(restore);
            m_bInActivate = FALSE;
        }
    }
    if (view && view->m_hWnd)
        view->OnActivateFrame(bActivate ? WA_ACTIVE : WA_INACTIVE, frame);
}

BOOL SECMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The active docked frame gets the command, or the active MDI child if there is none. The
    // frame's own handling follows only if that window leaves it unhandled.
    CFrameWnd* first = m_pActiveDockedFrame && m_pActiveDockedFrame->m_hWnd ? m_pActiveDockedFrame : nullptr;
    if (!first)
        first = MDIGetActive();
    if (first && first->m_hWnd && first->SendMessage(WM_COMMAND, wParam, lParam))
        return TRUE;
    if (CMDIFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    // Unhandled system and window-list commands go to the MDI default procedure.
    if (lParam == 0 && LOWORD(wParam) >= 0xF000) {
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

LRESULT SECMDIFrameWnd::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    // Help asked for while a menu item is highlighted comes without a context, so one is made from
    // the tracked command. With MFC's base of 0x10000, command 0xE100 gives 0x1E100.
    if (lParam == 0 && IsTrackingMenuItem())
        lParam = static_cast<LPARAM>(HID_BASE_COMMAND + m_nIDTracking);
    CFrameWnd* first = m_pActiveDockedFrame && m_pActiveDockedFrame->m_hWnd ? m_pActiveDockedFrame : nullptr;
    if (!first)
        first = MDIGetActive();
    if (first && first->m_hWnd && first->SendMessage(WM_COMMANDHELP, wParam, lParam))
        return TRUE;
    // The frame's own handling calls the application's help for any context it has.
    return CMDIFrameWnd::OnCommandHelp(wParam, lParam);
}

void SECMDIFrameWnd::OnActivateApp(BOOL bActive, DWORD)
{
    // These messages are posted, not sent, so they take effect after the default handling below.
    // The docked frame's caption then follows the application's activation while the MDI client is
    // told it is inactive.
    if (m_pActiveDockedFrame && m_pActiveDockedFrame->m_hWnd) {
        ::PostMessage(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
        ::PostMessage(m_hWndMDIClient, WM_NCACTIVATE, FALSE, 0);
        m_pActiveDockedFrame->PostMessage(WM_NCACTIVATE, bActive);
    }
    Default();
}

CFrameWnd* SECMDIFrameWnd::GetActiveFrame()
{
    if (m_pActiveDockedFrame)
        return m_pActiveDockedFrame;
    return CMDIFrameWnd::GetActiveFrame();
}

void SECMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (m_pActiveDockedFrame && m_pActiveDockedFrame->m_hWnd) {
        // While a docked frame is active it chooses the menu; the base class would pick that of
        // the MDI child or the main frame.
        m_pActiveDockedFrame->OnUpdateFrameMenu(TRUE, m_pActiveDockedFrame, hMenuAlt);
        return;
    }
    CMDIFrameWnd::OnUpdateFrameMenu(hMenuAlt);
}

namespace {

// The view of a frame that should get or lose the activation.
void activateView(CFrameWnd* frame, BOOL bActivate)
{
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view)
        return;
    if (bActivate) {
        // Focus inside a child of the view, such as an edit control, is left where it is.
        // OnActivateView is called in either case.
        HWND focus = ::GetFocus();
        if (focus != view->m_hWnd && !::IsChild(view->m_hWnd, focus))
            view->SetFocus();
        view->OnActivateView(TRUE, view, view);
    } else {
        view->OnActivateView(FALSE, view, view);
    }
}

}  // namespace

void SECMDIFrameWnd::DeactivateDockedFrame(BOOL bActivateMDI)
{
    if (!m_pActiveDockedFrame)
        return;
    SECDockableFrame* frame = m_pActiveDockedFrame;
    // The member is cleared before any message goes out, because GetActiveFrame, OnCommand and
    // OnNcActivate consult it and must no longer find this frame. A nested call then also returns
    // at once.
    m_pActiveDockedFrame = nullptr;
    if (frame->m_hWnd) {
        activateView(frame, FALSE);
        frame->SendMessage(WM_NCACTIVATE, FALSE);
        // Focus left inside the docked frame would keep sending it the keyboard input, so it is
        // dropped. Focus held elsewhere is not touched.
        HWND focus = ::GetFocus();
        if (focus && (focus == frame->m_hWnd || ::IsChild(frame->m_hWnd, focus)))
            ::SetFocus(nullptr);
    }
    // Callers that activate something else themselves pass FALSE; with TRUE the activation returns
    // to the current MDI child and its caption is shown active.
    if (bActivateMDI && m_hWndMDIClient) {
        if (CMDIChildWnd* child = MDIGetActive()) {
            ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
            child->SendMessage(WM_NCACTIVATE, TRUE);
        }
    }
}

// Moves the activation to a docked frame, or back to the MDI child when pFrame is null. The old
// frame is released first, and the new one is entered in m_pActiveDockedFrame before its view is
// activated, so commands raised by that already reach it. With bForce the activation is repeated
// for the frame that is already active.
void SECMDIFrameWnd::ActivateDockedFrame(SECDockableFrame* pFrame, BOOL bForce)
{
    if (pFrame == m_pActiveDockedFrame && !bForce)
        return;
    if (pFrame != m_pActiveDockedFrame)
        DeactivateDockedFrame(pFrame == nullptr);
    if (pFrame && pFrame->m_hWnd) {
        pFrame->SendMessage(WM_NCACTIVATE, TRUE);
        m_pActiveDockedFrame = pFrame;
        if (CMDIChildWnd* child = MDIGetActive())
            child->SendMessage(WM_NCACTIVATE, FALSE);
        activateView(pFrame, TRUE);
    }
    OnUpdateFrameTitle(TRUE);
    if (HasMenuBar()) {
        // The bar shows the menu of the frame now active. A frame without a resource id, or the
        // main frame itself, leads to -1 and so to the main frame's menu.
        CFrameWnd* active = pFrame ? pFrame : GetActiveFrame();
        SECDocTemplateUtils utils;
        const UINT id = active && active != this ? utils.GetFrameResourceID(active) : 0;
        ActivateMenu(id ? id : static_cast<UINT>(-1));
    } else {
        OnUpdateFrameMenu(nullptr);
        DrawMenuBar();
    }
}

CFrameWnd* SECMDIFrameWnd::GetDockableFrameChild(CControlBar* pBar) const
{
    if (!pBar || !pBar->m_hWnd)
        return nullptr;
    // Only the first child window of the bar is examined. FromHandlePermanent gives null for a
    // window without its own MFC object, so ordinary bars yield null and the three docking hooks
    // below do nothing for them.
    return dynamic_cast<SECFrameWnd*>(CWnd::FromHandlePermanent(::GetWindow(pBar->m_hWnd, GW_CHILD)));
}

// Floating saves the frame's docked styles in window properties and then moves the main frame's
// border and caption styles onto it. Docking writes the saved styles back. The properties stay, so
// restoring twice gives the same result.
void SECMDIFrameWnd::SetDockableFrameStyles(CFrameWnd* pFrame, BOOL bFloating)
{
    if (!pFrame || !pFrame->m_hWnd)
        return;
    if (!bFloating) {
        HANDLE style = pFrame->GetProp(kPreFloatStyle);
        HANDLE exStyle = pFrame->GetProp(kPreFloatExStyle);
        // No saved style means the frame has never been floated, so there is nothing to restore.
        if (!style)
            return;
        ::SetWindowLong(pFrame->m_hWnd, GWL_STYLE, static_cast<LONG>(reinterpret_cast<UINT_PTR>(style)));
        ::SetWindowLong(pFrame->m_hWnd, GWL_EXSTYLE, static_cast<LONG>(reinterpret_cast<UINT_PTR>(exStyle)));
        // Windows caches the border data, so changed style bits show only after a SetWindowPos
        // with SWP_FRAMECHANGED.
        pFrame->SetWindowPos(nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        return;
    }
    pFrame->SetProp(kPreFloatStyle, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(pFrame->GetStyle())));
    pFrame->SetProp(kPreFloatExStyle, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(pFrame->GetExStyle())));
    const DWORD mainStyle = GetStyle(), mainExStyle = GetExStyle();
    if (CFrameWnd* floating = pFrame->GetParentFrame(); floating && floating != this) {
        // The first argument is removed and the second added: the floating window loses every
        // style bit the main frame has, then gets back visibility and clipping. The caption and
        // border come from the docked frame inside it instead.
        floating->ModifyStyle(mainStyle, WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
        floating->ModifyStyleEx(mainExStyle, 0);
    }
    // The mask keeps visibility, the caption and border bits and the low word, and drops state
    // such as maximised and child. A maximised main frame with style 0x17CF0000 passes on
    // 0x10CF0000, so the docked frame does not become maximised.
    pFrame->ModifyStyle(0, (mainStyle & 0x10CFFFFF) | WS_CAPTION);
    pFrame->ModifyStyleEx(0, mainExStyle & 0x203A9, SWP_FRAMECHANGED);
}

void SECMDIFrameWnd::FitDockableFrame(CFrameWnd* pFrame)
{
    CFrameWnd* floating = pFrame ? pFrame->GetParentFrame() : nullptr;
    CWnd* parent = pFrame ? pFrame->GetParent() : nullptr;
    if (!floating || !parent || floating == this)
        return;
    // The frame covers the whole floating window, its border included. For a floating window from
    // (100,100) to (400,300) whose inner parent starts at (104,104), the frame goes to (-4,-4)
    // with a size of 300 by 200.
    CRect rect;
    floating->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    pFrame->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The docked styles have to return before the bar is docked; BeforeFloatMove puts the floating
// ones on before a move, and AfterFloat fits the frame once the floating window exists.
void SECMDIFrameWnd::BeforeDockFloating(CControlBar* pBar)
{
    if (CFrameWnd* frame = GetDockableFrameChild(pBar))
        SetDockableFrameStyles(frame, FALSE);
}

void SECMDIFrameWnd::BeforeFloatMove(CControlBar* pBar)
{
    if (CFrameWnd* frame = GetDockableFrameChild(pBar))
        SetDockableFrameStyles(frame, TRUE);
}

void SECMDIFrameWnd::AfterFloat(CControlBar* pBar)
{
    if (CFrameWnd* frame = GetDockableFrameChild(pBar))
        FitDockableFrame(frame);
}

// The document frame: caption filters and the docked frames' share of activation.

BEGIN_MESSAGE_MAP(SECMDIChildWnd, CMDIChildWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_CHILDACTIVATE()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCPAINT()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_NCRBUTTONDBLCLK()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_SETCURSOR()
    ON_WM_NCRBUTTONUP()
    {WM_MDIACTIVATE, 0, 0, 0, nullptr,
     QVX_THUNK(self->OnMDIActivate(reinterpret_cast<HWND>(call.lParam) == self->m_hWnd, qvx_afx::WndOfL(call.lParam),
                                   qvx_afx::WndOf(call.wParam));
               return 0;),
     AfxPlain},
    ON_WM_SIZE()
END_MESSAGE_MAP()

SECMDIChildWnd::SECMDIChildWnd() : m_pMsgFilter(std::make_unique<SECMsgFilter>(this, -1))
{
    nsSysCommandEx::FillMDIChildTable(m_filterTable);
}

SECMDIChildWnd::~SECMDIChildWnd() = default;

void SECMDIChildWnd::SetCaptionButtons(DWORD dwFlags)
{
    nsSysCommandEx::ApplyCaptionOptions(*m_pMsgFilter, m_filterTable, dwFlags);
}

BOOL SECMDIChildWnd::Filter()
{
    return (m_pMsgFilter->FilterMessage(static_cast<const MSG*>(nullptr), nullptr) & SECMsgFilter::kHandled) != 0;
}

LRESULT SECMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != nsSysCommandEx::GetMessageID())
        return CMDIChildWnd::DefWindowProc(message, wParam, lParam);
    LRESULT result = 0;
    m_pMsgFilter->FilterMessage(message, wParam, lParam, &result);
    return result;
}

namespace {

// The main frame when it is a library frame that shows a menu bar.
SECMDIFrameWnd* menuBarMainFrame()
{
    auto* main = dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
    return main && main->HasMenuBar() ? main : nullptr;
}

}  // namespace

void SECMDIChildWnd::SetTemplateMenu(CMultiDocTemplate* pTemplate)
{
    if (!pTemplate)
        return;
    // With a menu bar the child keeps only the id, which ActivateMenu can look up. Otherwise it
    // borrows the template's menu handle, which stays the template's property.
    if (menuBarMainFrame()) {
        m_nMenuID = pTemplate->GetResourceID();
        m_bHasMenuID = TRUE;
        return;
    }
    m_bHasMenuID = FALSE;
    m_hMenuShared = pTemplate->m_hMenuShared;
}

BOOL SECMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    auto* context = static_cast<CCreateContext*>(pContext);
    auto* docTemplate = context ? dynamic_cast<CMultiDocTemplate*>(context->m_pNewDocTemplate) : nullptr;
    // A template in the creation context decides the menu; the resource id is used only without
    // one. Both are settled before the base class creates the window, since the child can be
    // activated during that call.
    if (docTemplate) {
        SetTemplateMenu(docTemplate);
    } else if (nIDResource && menuBarMainFrame()) {
        m_nMenuID = nIDResource;
        m_bHasMenuID = TRUE;
    }
    if (!CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle | WS_CHILD, pParentWnd, pContext))
        return FALSE;
    // The menu bar shows the template's menu: the child hands no menu to the MDI client.
    if (m_bHasMenuID)
        m_hMenuShared = nullptr;
    return TRUE;
}

void SECMDIChildWnd::SetMenuID(UINT nMenuID)
{
    SECMDIFrameWnd* main = menuBarMainFrame();
    if (!main || nMenuID == m_nMenuID)
        return;
    // The new id is recorded in any case, but the bar changes only if this child is the active
    // one. Otherwise OnMDIActivate shows it later.
    m_nMenuID = nMenuID;
    if (main->MDIGetActive() != this)
        return;
    SECFrameServices::SwitchMenuBar(main->GetMenuBar(), nMenuID);
    main->RecalcLayout(TRUE);
    if (CControlBar* bar = main->GetMenuBar(); bar && bar->m_hWnd)
        bar->Invalidate(TRUE);
}

void SECMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    m_hMenuAlt = hMenuAlt;
    CMDIChildWnd::OnUpdateFrameMenu(bActivate, pActivateWnd, hMenuAlt);
    auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame());
    if (!main || !main->HasMenuBar())
        return;
    // The menu bar stands in for the window menu, which must not come back with a document. The
    // active document still gets its menu query; what the bar shows does not depend on the answer.
    if (bActivate && !hMenuAlt) {
        if (CDocument* doc = GetActiveDocument())
            doc->GetDefaultMenu();
        if (::GetMenu(main->m_hWnd)) {
            ::SetMenu(main->m_hWnd, nullptr);
            main->DrawMenuBar();
        }
    }
    // RefreshWindowMenu does nothing while the main window has a menu, so it has to come after the
    // removal above.
    main->RefreshWindowMenu();
}

void SECMDIChildWnd::ActivateByMouse(BOOL bSwitchMenu, BOOL bFocusView)
{
    // Makes this child active step by step: the MDI activation, the view, the caption, the title
    // and then the menu. If the focus is already inside the view, the view is left alone.
    // bSwitchMenu also puts the child's menu into the bar, where an id of 0 means the main frame's
    // own.
    auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame());
    if (main && main->MDIGetActive() != this)
        MDIActivate();
    if (CView* view = GetActiveView(); view && view->m_hWnd) {
        const HWND focus = ::GetFocus();
        if (focus != view->m_hWnd && !::IsChild(view->m_hWnd, focus)) {
            if (bFocusView)
                view->SetFocus();
            else
                view->OnActivateView(TRUE, view, view);
        }
    }
    SendMessage(WM_NCACTIVATE, TRUE);
    OnUpdateFrameTitle(TRUE);
    RefreshFrameMenu(this);
    if (!main)
        return;
    main->DrawMenuBar();
    if (bSwitchMenu && main->HasMenuBar())
        main->ActivateMenu(m_nMenuID);
}

int SECMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The docked frame is released first, with FALSE because ActivateByMouse does the activating
    // itself. The base class's answer is returned unchanged, so it still decides whether the click
    // is passed on.
    if (auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame()))
        main->DeactivateDockedFrame(FALSE);
    const int result = CMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    ActivateByMouse(TRUE, FALSE);
    return result;
}

void SECMDIChildWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    CMDIChildWnd::OnParentNotify(message, lParam);
    // Creation and destruction of child windows arrive here too; only left and right clicks inside
    // the frame matter. If the view already holds the focus, nothing is left to do.
    if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN)
        return;
    CView* view = GetActiveView();
    const HWND focus = ::GetFocus();
    if (view && view->m_hWnd && (focus == view->m_hWnd || ::IsChild(view->m_hWnd, focus)))
        return;
    if (auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame()))
        main->DeactivateDockedFrame(FALSE);
    ActivateByMouse(FALSE, FALSE);
}

void SECMDIChildWnd::OnChildActivate()
{
    if (auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame()))
        main->DeactivateDockedFrame(FALSE);
    Default();
    // The caption is set active explicitly after the default handling, since a docked frame may
    // have had it shown inactive.
    SendMessage(WM_NCACTIVATE, TRUE);
}

void SECMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame());
    if (!main || !main->HasMenuBar())
        return;
    // A child with a menu id shows its menu when activated. When another child takes over,
    // pActivateWnd is set and this one does nothing, because the other's own activation switches
    // the menu.
    if (bActivate && m_nMenuID) {
        main->ActivateMenu(m_nMenuID);
        return;
    }
    if (bActivate || pActivateWnd)
        return;
    // The last shown document goes: the main frame's own menu comes back, unless a docked frame
    // keeps its menu.
    bool otherShown = false;
    // The child being closed is still in the window list, so it is left out of the search; hidden
    // children do not count.
    for (HWND h = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); h && !otherShown; h = ::GetWindow(h, GW_HWNDNEXT))
        otherShown = h != m_hWnd && ::IsWindowVisible(h);
    // A child with a menu id gives the bar back at once. One without an id does so only if no
    // other child is visible and no docked frame is active.
    if (m_nMenuID || (!otherShown && !main->m_pActiveDockedFrame))
        main->ActivateMenu(static_cast<UINT>(-1));
}

void SECMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    // Maximising and restoring arrive as size changes, and the menu bar's child buttons have to
    // follow them.
    if (auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame()); main && main->HasMenuBar())
        main->UpdateMenuBarButtons();
    CMDIChildWnd::OnSize(nType, cx, cy);
}

void SECMDIChildWnd::OnNcLButtonDown(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIChildWnd::OnNcRButtonDown(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIChildWnd::OnNcRButtonUp(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIChildWnd::OnNcRButtonDblClk(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIChildWnd::OnLButtonUp(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIChildWnd::OnMouseMove(UINT, CPoint)
{
    if (!Filter())
        Default();
}

void SECMDIChildWnd::OnNcPaint()
{
    Default();
    Filter();
}

LRESULT SECMDIChildWnd::OnSetText(WPARAM, LPARAM)
{
    LRESULT result = Default();
    Filter();
    return result;
}

BOOL SECMDIChildWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    BOOL result = CMDIChildWnd::OnSetCursor(pWnd, nHitTest, message);
    // The range covers the hit codes of the sizing borders, 10 to 17; over the caption or the
    // client area the filter is not called.
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)
        Filter();
    return result;
}

// The child frame that hosts a bar floated in the main window.

BEGIN_MESSAGE_MAP(SECControlBarMDIChildWnd, SECMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

SECControlBarMDIChildWnd::SECControlBarMDIChildWnd() : m_wndDockBar(TRUE, TRUE) {}

int SECControlBarMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    return SECMDIChildBarHost::CreateDockBar(*this, m_wndDockBar) ? 0 : -1;
}

void SECControlBarMDIChildWnd::RecalcLayout(BOOL)
{
    // Resizing the child in FitToBar sends WM_SIZE, and MFC answers that with RecalcLayout. The
    // flag stops this loop. The base class is not called, because the dock bar alone fills the
    // child.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    SECMDIChildBarHost::FitToBar(*this, m_wndDockBar);
    m_bInRecalcLayout = FALSE;
}

// The base class is not called, so closing does not destroy the child directly.
void SECControlBarMDIChildWnd::OnClose() { SECMDIChildBarHost::HideBars(m_wndDockBar); }

namespace SECMDIChildBarHost {

BOOL CreateDockBar(CMDIChildWnd& child, SECDockBar& dockBar)
{
    if (!dockBar.Create(&child, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    if (auto* main = dynamic_cast<CFrameWnd*>(child.GetMDIFrame())) {
        // MFC registers a new bar with its parent frame. The dock bar is moved from the child's
        // list to the main frame's, so that the main frame is the site that docks and shows the
        // bars in it.
        child.RemoveControlBar(&dockBar);
        dockBar.m_pDockSite = main;
        main->AddControlBar(&dockBar);
    }
    return TRUE;
}

void FitToBar(CMDIChildWnd& child, SECDockBar& dockBar)
{
    if (!child.m_hWnd || !dockBar.m_hWnd)
        return;
    CSize size = dockBar.CalcFixedLayout(FALSE, TRUE);
    // An empty dock bar may have no extent; at least one pixel each way keeps the sizes valid.
    size.cx = std::max<LONG>(size.cx, 1);
    size.cy = std::max<LONG>(size.cy, 1);
    // AdjustWindowRectEx turns the wanted client size into a window size. With 4-pixel borders and
    // a 20-pixel caption, 200 by 100 becomes 208 by 128.
    CRect window(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&window, child.GetStyle(), FALSE, child.GetExStyle());
    child.SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    dockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Entry 0 of an MFC dock bar's array is a row marker, so the search starts at 1. Entries that
    // give no bar are passed over, and the first real bar lends the child its title.
    for (int i = 1; i < dockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = dockBar.GetDockedControlBar(i)) {
            CString title;
            bar->GetWindowText(title);
            child.SetWindowText(title);
            break;
        }
}

void HideBars(SECDockBar& dockBar)
{
    // Closing the child hides its bar; the child goes when the bar leaves.
    CFrameWnd* site = dockBar.m_pDockSite;
    // The array size is read again in each round, because hiding a bar can change the array.
    // Without a dock site nothing is hidden.
    for (int i = 1; i < dockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = dockBar.GetDockedControlBar(i); bar && site)
            site->ShowControlBar(bar, FALSE, FALSE);
}

}  // namespace SECMDIChildBarHost

LRESULT SECMDIFrameWnd::OnNcHitTest(CPoint point)
{
    // While toolbars are customised the frame is neither moved, sized nor closed.
    if (SECFrameServices::IsCustomizing(m_pToolBarMgr))
        return HTERROR;
    return CMDIFrameWnd::OnNcHitTest(point);
}

void SECMDIFrameWnd::OnEnable(BOOL bEnable)
{
    // The flag is cleared before the base class handles the change, the same rule as in
    // OnNcActivate, so the frame is not kept looking active during customising.
    if (SECFrameServices::IsCustomizing(m_pToolBarMgr))
        m_bStayActive = FALSE;
    CMDIFrameWnd::OnEnable(bEnable);
}

void SECMDIFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    // WM_ENTERIDLE comes while a dialog or menu runs its own message loop and the normal idle work
    // is suspended, so a layout needed during customising is done here.
    m_services.RelayoutWhileCustomizing(nWhy, m_pToolBarMgr);
    CMDIFrameWnd::OnEnterIdle(nWhy, pWho);
}
