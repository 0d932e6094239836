/*
 * Drives two windows over one list of toolbars, a dialog and a property page, through a shared
 * base that is not itself a window and reaches its controls through m_pOwnerWnd. SetManager has to
 * come before the window opens, because OnInitDialog fills the list from the manager and registers
 * for its notices. Actions on the list go straight to the toolbar, and the manager's notices come
 * back through OnBarNotify to keep lines and check marks in step. Both windows hold the manager in
 * customise mode while they are in use and release it when they end or the page loses its place.
 */
#include "uikit/toolbars/SECToolBarsDlg.h"

#include <algorithm>

#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECMenuBar.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/ToolBarResources.h"

namespace {

// A variable and not a call at the point of use, because ON_REGISTERED_MESSAGE stores the address
// of its argument in the message map.
const UINT kBarsDlgNotify = SECBarNotifyMessage();
constexpr DWORD kBarsDlgCoolLook = BAREX_FLAT_BORDERS | BAREX_GRIPPER;
constexpr int kMaxNameLength = 126;

// Decides whether the name box is open and whether the button reads as delete. The menu bar is
// tested on its own, since it may be neither renamed nor deleted.
bool isUserToolBar(UINT nID) { return nID > SEC_IDW_LAST_DEFAULT_TOOLBAR && nID != SEC_IDW_MENUBAR; }

void showBar(CFrameWnd* frame, CControlBar* bar, BOOL bShow)
{
    // The two docking frame classes are tried first so that their own ShowControlBar runs; any
    // other frame gets the CFrameWnd one. The last FALSE asks for the change at once, not delayed.
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(frame))
        sdi->ShowControlBar(bar, bShow, FALSE);
    else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(frame))
        mdi->ShowControlBar(bar, bShow, FALSE);
    else
        frame->ShowControlBar(bar, bShow, FALSE);
}

void floatBar(CFrameWnd* frame, CControlBar* bar, CPoint pt)
{
    // The point is in screen coordinates, and the order of the casts follows showBar.
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(frame))
        sdi->FloatControlBar(bar, pt.x, pt.y, CBRS_ALIGN_TOP);
    else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(frame))
        mdi->FloatControlBar(bar, pt.x, pt.y, CBRS_ALIGN_TOP);
    else
        frame->FloatControlBar(bar, pt, CBRS_ALIGN_TOP);
}

// Floating toolbars show active captions together with the customisation window.
void tellMainFrame(UINT nState)
{
    // The cast also covers a missing main window, in which case nothing is told. WA_ACTIVE and
    // WA_CLICKACTIVE both count as activation, since only WA_INACTIVE is singled out.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->NotifyFloatingWindows(nState != WA_INACTIVE ? FS_ACTIVATE : FS_DEACTIVATE);
}

LRESULT answerFloatStatus(CWnd& wnd, WPARAM wParam)
{
    // WM_NCACTIVATE only redraws the caption as active or inactive; it does not move the
    // activation, so the frame and this window cannot start a round of activating each other.
    if (wParam & (FS_ACTIVATE | FS_DEACTIVATE))
        wnd.SendMessage(WM_NCACTIVATE, (wParam & FS_ACTIVATE) ? TRUE : FALSE, 0);
    return TRUE;
}

}  // namespace

UINT SECToolBarStyleChangingMessage()
{
    // Registered once, on first use. The system gives the same number for the same string, so
    // sender and receiver agree without sharing a constant.
    static const UINT message = ::RegisterWindowMessage("WM_TOOLBARSTYLECHANGING");
    return message;
}

// SECToolBarsBase -----------------------------------------------------------------------------------

void SECToolBarsBase::SetManager(SECToolBarManager* pMgr)
{
    // Copies the manager's switches twice: the plain members follow the check boxes, the Init
    // members stay as they were for RestoreOptions. A null manager is stored too, and the other
    // methods then do nothing with it.
    m_pManager = pMgr;
    if (!pMgr)
        return;
    m_bToolTips = m_bInitToolTips = pMgr->ToolTipsEnabled();
    m_bCoolLook = m_bInitCoolLook = pMgr->CoolLookEnabled();
    m_bLargeButtons = m_bInitLargeButtons = pMgr->LargeButtonsEnabled();
}

void SECToolBarsBase::ApplyOptions()
{
    // Hands all three switches over, changed or not. The cool look style bits go along in both
    // directions, on and off.
    if (!m_pManager)
        return;
    m_pManager->EnableToolTips(m_bToolTips);
    m_pManager->EnableCoolLook(m_bCoolLook, kBarsDlgCoolLook);
    m_pManager->EnableLargeButtons(m_bLargeButtons);
}

void SECToolBarsBase::RestoreOptions()
{
    // Leaves the plain members alone, so after this call they can differ from what the manager
    // holds.
    if (!m_pManager)
        return;
    m_pManager->EnableToolTips(m_bInitToolTips);
    m_pManager->EnableCoolLook(m_bInitCoolLook, kBarsDlgCoolLook);
    m_pManager->EnableLargeButtons(m_bInitLargeButtons);
}

void SECToolBarsBase::ExchangeOptions(CDataExchange* pDX)
{
    // DDX_Check works on int variables, so the members pass through copies. This serves both
    // directions: when the controls are being filled the copies come back unchanged, and when they
    // are being read the copies bring the new states.
    int tips = m_bToolTips, cool = m_bCoolLook, large = m_bLargeButtons;
    DDX_Check(pDX, IDC_SEC_TOOLTIPS, tips);
    DDX_Check(pDX, IDC_SEC_COOL, cool);
    DDX_Check(pDX, IDC_SEC_LARGE, large);
    m_bToolTips = tips;
    m_bCoolLook = cool;
    m_bLargeButtons = large;
}

void SECToolBarsBase::InitToolBarList()
{
    // Needs m_pOwnerWnd set and its window created. Until this has run m_toolbarList has no window
    // handle, which is what the other methods test before they touch the list.
    m_toolbarList.SubclassDlgItem(IDC_SEC_TOOLBAR_LIST, m_pOwnerWnd);
    m_toolbarList.SendMessage(LB_SETITEMHEIGHT, 0, 0);
    if (CWnd* edit = m_pOwnerWnd->GetDlgItem(IDC_SEC_NAME))
        edit->SendMessage(EM_LIMITTEXT, kMaxNameLength, 0);
}

void SECToolBarsBase::AddLine(int nIndex, SECCustomToolBar& bar, BOOL bChecked)
{
    // The line carries the toolbar's control id and not its pointer, so a line that outlives its
    // bar leads to a failed lookup and not to a dangling pointer.
    CString title;
    bar.GetWindowText(title);
    // An index of -1 appends, so the returned index, not nIndex, is the one to use for the data
    // and the check mark.
    const int line = m_toolbarList.InsertString(nIndex, title);
    m_toolbarList.SetItemData(line, static_cast<DWORD_PTR>(bar.GetDlgCtrlID()));
    m_toolbarList.SetCheck(line, bChecked ? 1 : 0);
}

void SECToolBarsBase::FillToolBarList()
{
    if (!m_pManager || !m_toolbarList.m_hWnd)
        return;
    // Starts from an empty list, so a second call does not double the lines. They follow the order
    // of the manager's ToolBars.
    m_toolbarList.ResetContent();
    for (SECCustomToolBar* bar : m_pManager->ToolBars())
        AddLine(-1, *bar, bar->IsWindowVisible());
    // SetCurSel sends no LBN_SELCHANGE, so the name box and the button have to be brought up to
    // date by hand.
    m_toolbarList.SetCurSel(0);
    UpdateSelection();
}

BOOL SECToolBarsBase::GetSelectedToolBar(SECCustomToolBar*& pBar, UINT& nID) const
{
    // pBar is null whenever the result is FALSE. nID is written only if a line is selected and
    // there is a manager, so callers set it to 0 beforehand.
    pBar = nullptr;
    const int line = m_toolbarList.m_hWnd ? m_toolbarList.GetCurSel() : LB_ERR;
    if (line < 0 || !m_pManager)
        return FALSE;
    nID = static_cast<UINT>(m_toolbarList.GetItemData(line));
    pBar = m_pManager->FindToolBar(nID);
    return pBar != nullptr;
}

int SECToolBarsBase::FindToolBarLine(UINT nID) const
{
    // Searches by id because line numbers shift as toolbars come and go; -1 means that the toolbar
    // has no line.
    for (int i = 0; i < m_toolbarList.GetCount(); ++i) {
        if (static_cast<UINT>(m_toolbarList.GetItemData(i)) == nID)
            return i;
    }
    return -1;
}

void SECToolBarsBase::UpdateSelection()
{
    // First puts the controls into the state for no selection, with an empty name and the reset
    // text, and then overrides that if a toolbar is found. An early end or a failed lookup
    // therefore never leaves the previous toolbar's name behind.
    CWnd* edit = m_pOwnerWnd->GetDlgItem(IDC_SEC_NAME);
    CWnd* label = m_pOwnerWnd->GetDlgItem(IDC_SEC_NAME_LABEL);
    CString text;
    text.LoadString(IDS_SEC_RESET);
    m_pOwnerWnd->SetDlgItemText(IDC_SEC_NAME, "");
    m_pOwnerWnd->SetDlgItemText(IDC_SEC_RESET, text);
    SECCustomToolBar* bar = nullptr;
    UINT id = 0;
    BOOL user = FALSE;
    if (GetSelectedToolBar(bar, id)) {
        CString title;
        bar->GetWindowText(title);
        m_pOwnerWnd->SetDlgItemText(IDC_SEC_NAME, title);
        user = isUserToolBar(id);
        if (user) {
            text.LoadString(IDS_SEC_DELETE);
            m_pOwnerWnd->SetDlgItemText(IDC_SEC_RESET, text);
        }
    }
    if (edit) {
        edit->EnableWindow(user);
        // Clears the mark so that RenameToolBar acts only on what the user types from here on, not
        // on the title just filled in.
        edit->SendMessage(EM_SETMODIFY, FALSE, 0);
    }
    if (label)
        label->EnableWindow(user);
}

BOOL SECToolBarsBase::ResetOrDeleteToolBar()
{
    // Three cases by id: a default toolbar gets its standard buttons back, the menu bar is reset
    // through its own class, and a user toolbar is destroyed. FALSE means that nothing was
    // selected or that there was nothing to reset to.
    SECCustomToolBar* bar = nullptr;
    UINT id = 0;
    if (!GetSelectedToolBar(bar, id))
        return FALSE;
    if (id < SEC_IDW_FIRST_USER_TOOLBAR) {
        int count = 0;
        const UINT* ids = nullptr;
        if (!m_pManager->GetDefaultButtons(id, count, ids))
            return FALSE;
        bar->SetButtons(ids, count);
        // The new set of buttons can change the bar's size, so the layout is worked out again
        // before the bar is repainted.
        if (CFrameWnd* frame = bar->GetParentFrame())
            frame->RecalcLayout();
        bar->Invalidate();
        return TRUE;
    }
    if (id == SEC_IDW_MENUBAR) {
        auto* menuBar = dynamic_cast<SECMenuBar*>(bar);
        return menuBar && menuBar->ResetMenuBar(FALSE);
    }
    // The frame has to be fetched before DestroyWindow, while the bar can still be asked. The list
    // line is not removed here; that follows from the kBarDestroyed notice.
    CFrameWnd* frame = bar->GetDockingFrame();
    bar->DestroyWindow();
    if (frame)
        frame->RecalcLayout();
    return TRUE;
}

void SECToolBarsBase::ToggleToolBar()
{
    SECCustomToolBar* bar = nullptr;
    UINT id = 0;
    if (!GetSelectedToolBar(bar, id))
        return;
    // The list has already flipped the check mark when this runs, so the mark is the wanted state
    // and not the old one.
    const int line = m_toolbarList.GetCurSel();
    if (id == SEC_IDW_MENUBAR) {
        // The menu bar cannot be hidden from here, so its mark is set back and the frame is left
        // alone.
        m_toolbarList.SetCheck(line, 1);
        return;
    }
    CFrameWnd* frame = m_pManager->GetFrameWnd();
    if (!frame)
        return;
    showBar(frame, bar, m_toolbarList.GetCheck(line) != 0);
    frame->RecalcLayout();
}

void SECToolBarsBase::RenameToolBar()
{
    CWnd* edit = m_pOwnerWnd->GetDlgItem(IDC_SEC_NAME);
    // Runs each time the name box loses the focus, so it goes on only if the box is open for a
    // user toolbar and has been typed in.
    if (!edit || !edit->IsWindowEnabled() || !edit->SendMessage(EM_GETMODIFY, 0, 0))
        return;
    SECCustomToolBar* bar = nullptr;
    UINT id = 0;
    if (!GetSelectedToolBar(bar, id))
        return;
    CString name;
    edit->GetWindowText(name);
    bar->SetWindowText(name);
    // A floating bar sits inside other windows whose captions show its name, so those have to be
    // renamed along with the bar.
    if (bar->IsFloating()) {
        if (CWnd* parent = bar->GetParent())
            parent->SetWindowText(name);
        if (CWnd* floating = bar->GetParentFrame())
            floating->SetWindowText(name);
    }
    // Without this the next loss of focus would rename the toolbar again.
    edit->SendMessage(EM_SETMODIFY, FALSE, 0);
    const int line = m_toolbarList.GetCurSel();
    // A list box cannot change the text of a line, so the line is deleted and inserted anew at the
    // same place. Its check mark and id are saved first because they go with the old line, and so
    // does the selection, which is set again at the end.
    const int check = m_toolbarList.GetCheck(line);
    const DWORD_PTR data = m_toolbarList.GetItemData(line);
    m_toolbarList.DeleteString(static_cast<UINT>(line));
    m_toolbarList.InsertString(line, name);
    m_toolbarList.SetItemData(line, data);
    m_toolbarList.SetCheck(line, check);
    m_toolbarList.SetCurSel(line);
}

BOOL SECToolBarsBase::CreateNewToolBar()
{
    if (!m_pManager)
        return FALSE;
    // Customise mode is off while the name dialog runs and comes back on before the answer is
    // looked at, so a cancelled dialog leaves the mode as it was found.
    m_pManager->ExitCustomize();
    SECNewToolBar dialog;
    const INT_PTR answer = dialog.DoModal();
    m_pManager->EnterCustomize();
    if (answer != IDOK)
        return FALSE;
    SECCustomToolBar* bar = m_pManager->NewToolBar(dialog.m_strName);
    CFrameWnd* frame = m_pManager->GetFrameWnd();
    if (!bar || !frame)
        return FALSE;
    CPoint pt;
    // Places the bar just below the left end of the top dock bar, in screen coordinates: a dock
    // bar with left 100 and bottom 180 gives (105, 185). Without one, the lower right corner of
    // the client area is the base and has to be converted to the screen first.
    if (CControlBar* top = frame->GetControlBar(AFX_IDW_DOCKBAR_TOP); top && top->m_hWnd) {
        CRect r;
        top->GetWindowRect(&r);
        pt = CPoint(r.left + 5, r.bottom + 5);
    } else {
        CRect r;
        frame->GetClientRect(&r);
        frame->ClientToScreen(&r);
        pt = CPoint(r.right + 5, r.bottom + 5);
    }
    floatBar(frame, bar, pt);
    return TRUE;
}

void SECToolBarsBase::OnBarNotify(UINT nID, int nCode)
{
    if (!m_toolbarList.m_hWnd)
        return;
    // The line is looked up before the switch because every case depends on it: shown, hidden and
    // destroyed need an existing line, created needs there to be none.
    const int line = FindToolBarLine(nID);
    switch (nCode) {
    case kBarShown:
    case kBarHidden:
        if (line >= 0)
            m_toolbarList.SetCheck(line, nCode == kBarShown ? 1 : 0);
        break;
    case kBarCreated: {
        SECCustomToolBar* bar = m_pManager ? m_pManager->FindToolBar(nID) : nullptr;
        if (!bar || line >= 0)
            break;
        // The new line goes before the first one with a greater id. With ids 10, 11 and 14 in the
        // list, a new 12 stops the loop at index 2 and pushes 14 down.
        int at = 0;
        while (at < m_toolbarList.GetCount() && static_cast<UINT>(m_toolbarList.GetItemData(at)) <= nID)
            ++at;
        AddLine(at, *bar, TRUE);
        break;
    }
    case kBarDestroyed: {
        if (line < 0)
            break;
        // Has to be asked before the line is deleted, as the selection goes with it.
        const bool selected = m_toolbarList.GetCurSel() == line;
        m_toolbarList.DeleteString(static_cast<UINT>(line));
        if (selected) {
            m_toolbarList.SetCurSel(std::min(line, m_toolbarList.GetCount() - 1));
            UpdateSelection();
        }
        break;
    }
    default:
        break;
    }
}

// SECToolBarsDlg ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECToolBarsDlg, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_SEC_TOOLTIPS, OnToolTips)
    ON_BN_CLICKED(IDC_SEC_COOL, OnOptions)
    ON_BN_CLICKED(IDC_SEC_LARGE, OnOptions)
    ON_BN_CLICKED(IDC_SEC_NEW, OnNew)
    ON_BN_CLICKED(IDC_SEC_CUSTOMIZE, OnCustomize)
    ON_BN_CLICKED(IDC_SEC_RESET, OnReset)
    ON_LBN_SELCHANGE(IDC_SEC_TOOLBAR_LIST, OnSelChange)
    ON_CONTROL(CLBN_CHKCHANGE, IDC_SEC_TOOLBAR_LIST, OnCheckChange)
    ON_EN_KILLFOCUS(IDC_SEC_NAME, OnNameKillFocus)
    ON_REGISTERED_MESSAGE(kBarsDlgNotify, OnBarNotifyMsg)
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()

SECToolBarsDlg::SECToolBarsDlg(CWnd* pParent) : CDialog(IDD_SEC_TOOLBARS, pParent) { m_pOwnerWnd = this; }

void SECToolBarsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    ExchangeOptions(pDX);
}

void SECToolBarsDlg::OnDestroy()
{
    if (m_pManager) {
        // End sets the manager's dialog pointer to null, so this part is skipped after a normal
        // ending. It also leaves customise mode alone if another dialog has taken the place
        // meanwhile.
        if (m_pManager->GetCustomizeDialog() == this) {
            m_pManager->ExitCustomize();
            m_pManager->SetCustomizeMode(FALSE);
            m_pManager->SetCustomizeDialog(nullptr);
        }
        m_pManager->RemoveNotifyWindow(this);
    }
    CDialog::OnDestroy();
}

BOOL SECToolBarsDlg::OnInitDialog()
{
    // The list has to be attached to its control before FillToolBarList, which returns without
    // doing anything while there is no window handle.
    InitToolBarList();
    CDialog::OnInitDialog();
    CenterWindow();
    FillToolBarList();
    if (m_pManager) {
        m_pManager->EnterCustomize();
        m_pManager->SetCustomizeMode(TRUE);
        // OnDestroy compares this pointer with its own to see whether customise mode is still to
        // be ended.
        m_pManager->SetCustomizeDialog(this);
        m_pManager->AddNotifyWindow(this);
    }
    return TRUE;
}

void SECToolBarsDlg::End(int nResult)
{
    // All ways out of the dialog come through here, and the manager is released before EndDialog.
    // OnCustomize and OnNew arrive without UpdateData, which is enough because each click on an
    // option box has already copied the boxes into the members.
    if (m_pManager) {
        m_pManager->ExitCustomize();
        m_pManager->SetCustomizeMode(FALSE);
        m_pManager->RemoveNotifyWindow(this);
        m_pManager->SetCustomizeDialog(nullptr);
    }
    if (nResult != IDCANCEL)
        ApplyOptions();
    EndDialog(nResult);
}

void SECToolBarsDlg::OnOK()
{
    // Reads the check boxes into the members, which End then hands to the manager.
    UpdateData(TRUE);
    End(IDOK);
}

void SECToolBarsDlg::OnCancel() { End(IDCANCEL); }

void SECToolBarsDlg::OnCustomize() { End(IDC_SEC_CUSTOMIZE); }

void SECToolBarsDlg::OnNew()
{
    // A toolbar that was created ends the dialog with the same result as the customise button; if
    // the name dialog was cancelled, this one stays open.
    if (CreateNewToolBar())
        End(IDC_SEC_CUSTOMIZE);
}

void SECToolBarsDlg::OptionClicked()
{
    // Reads all three boxes, not only the one clicked, and the manager shows the effect while the
    // dialog is still open.
    UpdateData(TRUE);
    ApplyOptions();
}

void SECToolBarsDlg::OnToolTips()
{
    OptionClicked();
    if (m_pManager)
        m_pManager->EnableToolTips(IsDlgButtonChecked(IDC_SEC_TOOLTIPS) != 0);
}

LRESULT SECToolBarsDlg::OnBarNotifyMsg(WPARAM wParam, LPARAM lParam)
{
    OnBarNotify(static_cast<UINT>(wParam), static_cast<int>(lParam));
    return 0;
}

void SECToolBarsDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    tellMainFrame(nState);
}

LRESULT SECToolBarsDlg::OnFloatStatus(WPARAM wParam, LPARAM) { return answerFloatStatus(*this, wParam); }

// SECToolBarsPage --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECToolBarsPage, CPropertyPage)
    ON_BN_CLICKED(IDC_SEC_TOOLTIPS, OnToolTips)
    ON_BN_CLICKED(IDC_SEC_COOL, OnCoolLook)
    ON_BN_CLICKED(IDC_SEC_LARGE, OnLargeButtons)
    ON_BN_CLICKED(IDC_SEC_NEW, OnNew)
    ON_BN_CLICKED(IDC_SEC_RESET, OnResetButton)
    ON_LBN_SELCHANGE(IDC_SEC_TOOLBAR_LIST, OnSelChange)
    ON_CONTROL(CLBN_CHKCHANGE, IDC_SEC_TOOLBAR_LIST, OnCheckChange)
    ON_EN_KILLFOCUS(IDC_SEC_NAME, OnNameKillFocus)
    ON_REGISTERED_MESSAGE(kBarsDlgNotify, OnBarNotifyMsg)
END_MESSAGE_MAP()

SECToolBarsPage::SECToolBarsPage() : SECToolBarsPage(IDD_SEC_TOOLBARS_PAGE) {}

SECToolBarsPage::SECToolBarsPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption)
{
    // The base class is no window, so without this pointer its methods could not find the
    // controls.
    m_pOwnerWnd = this;
}

SECToolBarsPage::~SECToolBarsPage()
{
    // The page uses the manager here, so the manager must outlive it or be taken away with
    // SetManager(nullptr) first.
    if (m_pManager) {
        m_pManager->RemoveNotifyWindow(this);
        m_pManager->SetCustomizeDialog(nullptr);
    }
}

void SECToolBarsPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    ExchangeOptions(pDX);
}

BOOL SECToolBarsPage::OnInitDialog()
{
    InitToolBarList();
    CPropertyPage::OnInitDialog();
    FillToolBarList();
    // Only the notices start here; customise mode waits for OnSetActive, so a page that exists but
    // is not in front does not hold it.
    if (m_pManager)
        m_pManager->AddNotifyWindow(this);
    return TRUE;
}

BOOL SECToolBarsPage::OnSetActive()
{
    if (m_pManager) {
        m_pManager->SetCustomizeMode(TRUE);
        m_pManager->EnterCustomize();
        // The sheet, not the page, is given as the customise dialog, because it is the top-level
        // window that stays when pages change.
        m_pManager->SetCustomizeDialog(GetParent());
    }
    return TRUE;
}

BOOL SECToolBarsPage::OnKillActive()
{
    if (m_pManager) {
        // Undoes OnSetActive for the mode only; the page stays registered for notices, so its list
        // keeps up while another page is in front.
        m_pManager->SetCustomizeMode(FALSE);
        m_pManager->ExitCustomize();
        if (CWnd* sheet = GetParent())
            sheet->EnableWindow(TRUE);
    }
    return CPropertyPage::OnKillActive();
}

void SECToolBarsPage::OnOK() { ApplyOptions(); }

// Simply not applying would not be enough: the page's option clicks have already reached the
// manager. Toolbars created, renamed or deleted meanwhile are not brought back.
void SECToolBarsPage::OnCancel() { RestoreOptions(); }

void SECToolBarsPage::OnReset()
{
    if (!m_pManager)
        return;
    m_pManager->SetCustomizeMode(FALSE);
    m_pManager->ExitCustomize();
    m_pManager->SetCustomizeDialog(nullptr);
}

void SECToolBarsPage::TellOtherPages(WPARAM wParam)
{
    auto* sheet = dynamic_cast<CPropertySheet*>(GetParent());
    if (!sheet)
        return;
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        CPropertyPage* page = sheet->GetPage(i);
        // A page that has not been opened yet may have no window to receive the message, so it is
        // passed over, as is the sender itself.
        if (page && page != this && page->m_hWnd)
            page->SendMessage(SECToolBarStyleChangingMessage(), wParam, 0);
    }
}

void SECToolBarsPage::OnToolTips()
{
    // Tool tips do not change how buttons look, so the other pages are not told.
    m_bToolTips = IsDlgButtonChecked(IDC_SEC_TOOLTIPS) != 0;
    if (m_pManager)
        m_pManager->EnableToolTips(m_bToolTips);
}

void SECToolBarsPage::OnCoolLook()
{
    m_bCoolLook = IsDlgButtonChecked(IDC_SEC_COOL) != 0;
    if (m_pManager)
        m_pManager->EnableCoolLook(m_bCoolLook, kBarsDlgCoolLook);
    // Sent after the manager has been switched, so a page that asks it while handling the message
    // finds the new state.
    TellOtherPages(2);
}

void SECToolBarsPage::OnLargeButtons()
{
    m_bLargeButtons = IsDlgButtonChecked(IDC_SEC_LARGE) != 0;
    if (m_pManager)
        m_pManager->EnableLargeButtons(m_bLargeButtons);
    // Follows the same order as the cool look: the manager first, then the other pages.
    TellOtherPages(1);
}

LRESULT SECToolBarsPage::OnBarNotifyMsg(WPARAM wParam, LPARAM lParam)
{
    OnBarNotify(static_cast<UINT>(wParam), static_cast<int>(lParam));
    return 0;
}

// SECNewToolBar ------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECNewToolBar, CDialog)
    ON_EN_CHANGE(IDC_SEC_NEW_NAME, OnNameChange)
END_MESSAGE_MAP()

SECNewToolBar::SECNewToolBar(CWnd* pParent) : CDialog(IDD_SEC_NEW_TOOLBAR, pParent) {}

void SECNewToolBar::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // CreateNewToolBar reads m_strName after DoModal, once the dialog's OK has copied the text out
    // of the edit box.
    DDX_Text(pDX, IDC_SEC_NEW_NAME, m_strName);
}

BOOL SECNewToolBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(IDC_SEC_NEW_NAME))
        edit->SendMessage(EM_LIMITTEXT, kMaxNameLength, 0);
    // No change message is relied on for the first state, so the OK button is set by hand and
    // starts disabled while the name is empty.
    OnNameChange();
    return TRUE;
}

void SECNewToolBar::OnNameChange()
{
    // Only an empty name is refused; one made of blanks counts as a name.
    CString name;
    GetDlgItemText(IDC_SEC_NEW_NAME, name);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!name.IsEmpty());
}

// SECToolBarSheet -------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECToolBarSheet, CPropertySheet)
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()

void SECToolBarSheet::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CPropertySheet::OnActivate(nState, pWndOther, bMinimized);
    // The sheet passes its activation on just as the stand-alone dialog does, after the base class
    // has handled it.
    tellMainFrame(nState);
}

LRESULT SECToolBarSheet::OnFloatStatus(WPARAM wParam, LPARAM) { return answerFloatStatus(*this, wParam); }
