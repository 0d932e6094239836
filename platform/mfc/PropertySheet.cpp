/*
 * Runs a set of child dialogs inside one parent dialog, either under tabs or as a wizard. The
 * parent's template is built in memory from the page sizes, pages are created the first time they
 * are shown, and activate is where one page gives way to another. Button clicks arrive in
 * OnCommand and go through PressButton, which applies, resets or steps the pages before EndDialog
 * closes the sheet. m_nActive is the shared index of the page in front, -1 before one is shown,
 * and the sheet holds plain pointers to pages it does not own.
 */
#include "platform/mfc/PropertySheet.h"

#include <algorithm>

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/ModalOwner.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Paint.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet's object is tied to the window handle during creation, so the lookup can find it when
// WM_INITDIALOG arrives. If there is none, TRUE lets the dialog manager pick the focus.
INT_PTR CALLBACK sheetDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(hWnd));
    return sheet ? sheet->OnInitDialog() : TRUE;
}

INT_PTR CALLBACK pageDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* page = dynamic_cast<CPropertyPage*>(CWnd::FromHandlePermanent(hWnd));
    return page ? page->OnInitDialog() : TRUE;
}

}  // namespace

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {}
CPropertyPage::CPropertyPage(LPCTSTR name, UINT nIDCaption) : CDialog(name), m_nIDCaption(nIDCaption) {}

BOOL CPropertyPage::OnSetActive()
{
    // The first time, the controls have just been filled while the page was being created; later
    // showings refresh them from the members. DoModal sets the flag again for the next run.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    // OnOK and OnCancel are empty in the page class, so here they serve as hooks for derived pages
    // and do not close the dialog.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::SetModified(BOOL bChanged)
{
    // The flag is stored first because PageModified reads the flags of the sheet's pages;
    // otherwise a page being cleared would keep Apply enabled.
    m_bModified = bChanged;
    if (m_pSheet)
        m_pSheet->PageModified(this, bChanged);
}

CString CPropertyPage::GetTitle() const
{
    CString title;
    if (m_nIDCaption && title.LoadString(m_nIDCaption))
        return title;
    const DialogTemplate* t = m_lpDialogTemplate ? m_lpDialogTemplate : user::FindDialogTemplate(m_lpszTemplateName);
    return t ? CString(t->caption.c_str()) : CString();
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : ""), m_pParentWnd(pParentWnd), m_nSelectPage(iSelectPage)
{
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_pParentWnd(pParentWnd), m_nSelectPage(iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
}

// The sheet keeps the pointer and does not delete the page. Pages must outlive DoModal, which
// still touches them after its loop.
void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage)
        return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (m_hWnd) {
        TCITEM item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(pPage->GetTitle().GetString()), 0, -1, 0};
        ::SendDlgItemMessage(m_hWnd, AFX_IDC_TAB_CONTROL, TCM_INSERTITEM, m_pages.size() - 1, reinterpret_cast<LPARAM>(&item));
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    // Another page comes forward before this one is destroyed. Removing active page 0 asks for
    // page 1; once that is in front, the erase shifts it down and m_nActive becomes 0.
    if (nPage == m_nActive && GetPageCount() > 1)
        SetActivePage(nPage == 0 ? 1 : 0);
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    if (m_nActive > nPage)
        --m_nActive;
    if (m_hWnd)
        ::SendDlgItemMessage(m_hWnd, AFX_IDC_TAB_CONTROL, TCM_DELETEITEM, static_cast<WPARAM>(nPage), 0);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CWnd* CPropertySheet::GetTabControl() const { return m_hWnd ? GetDlgItem(static_cast<int>(AFX_IDC_TAB_CONTROL)) : nullptr; }

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT)
{
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

RECT CPropertySheet::pageRect() const
{
    RECT r{};
    HWND tab = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDC_TAB_CONTROL));
    ::GetWindowRect(tab, &r);
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r.left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r.right));
    // A wizard shows no tabs, so its pages take the whole control; otherwise TCM_ADJUSTRECT cuts
    // the rectangle down to the area under the tabs.
    if (!IsWizard())
        ::SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

BOOL CPropertySheet::SetActivePage(int nPage) { return activate(nPage, TRUE); }

// Works in the order validate, create, hide, show, so a failure on the way leaves the old page
// showing. Callers pass FALSE for validate when the page being left has already been checked.
BOOL CPropertySheet::activate(int nPage, BOOL validate)
{
    CPropertyPage* next = GetPage(nPage);
    if (!next)
        return FALSE;
    // Without a window the choice is only remembered, and OnInitDialog starts with that page.
    if (!m_hWnd) {
        m_nSelectPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_nActive)
        return TRUE;
    CPropertyPage* cur = GetActivePage();
    if (validate && cur && cur->m_hWnd && !cur->OnKillActive())
        return FALSE;
    if (!next->m_hWnd) {
        const DialogTemplate* t = next->m_lpDialogTemplate ? next->m_lpDialogTemplate : user::FindDialogTemplate(next->m_lpszTemplateName);
        if (!t)
            return FALSE;
        // The copy is changed, not the shared template. WS_CHILD without a caption places the page
        // inside the sheet, DS_CONTROL lets Tab move between the page's controls and the sheet's,
        // and without WS_VISIBLE the page stays hidden until the old one is gone.
        DialogTemplate child = *t;
        child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
        child.x = child.y = 0;
        // Ties the page object to the window being created, so pageDlgProc can find it when
        // WM_INITDIALOG comes.
        AfxHookWindowCreate(next);
        HWND h = CreateDialogIndirectParam(nullptr, &child, m_hWnd, pageDlgProc, 0);
        AfxUnhookWindowCreate();
        if (!h)
            return FALSE;
        RECT r = pageRect();
        ::SetWindowPos(h, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
    }
    if (cur && cur->m_hWnd)
        cur->ShowWindow(SW_HIDE);
    m_nActive = nPage;
    ::SendDlgItemMessage(m_hWnd, AFX_IDC_TAB_CONTROL, TCM_SETCURSEL, static_cast<WPARAM>(nPage), 0);
    next->OnSetActive();
    next->ShowWindow(SW_SHOW);
    if (HWND first = ::GetNextDlgTabItem(next->m_hWnd, nullptr, FALSE))
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    return TRUE;
}

DialogTemplate CPropertySheet::buildTemplate()
{
    // The sheet is as large as its largest page, plus the tab and the button row.
    int cx = 100, cy = 50;
    for (CPropertyPage* p : m_pages) {
        const DialogTemplate* t = p->m_lpDialogTemplate ? p->m_lpDialogTemplate : user::FindDialogTemplate(p->m_lpszTemplateName);
        if (t) {
            cx = std::max(cx, t->cx);
            cy = std::max(cy, t->cy);
        }
    }
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = m_strCaption.GetString();
    t.cx = cx + 14;
    // For pages of at most 200 by 120 dialog units the sheet is 214 by 166. The tab control is
    // then 206 by 134 at 4, 4, and the buttons, 14 high, start at 148 and leave 4 units beneath.
    t.cy = cy + 18 + 28;
    // A wizard keeps the tab control, hidden, as the frame its pages are placed in.
    const DWORD tabStyle = IsWizard() ? 0 : WS_VISIBLE | WS_TABSTOP | WS_GROUP;
    t.items.push_back({WC_TABCONTROL, "", tabStyle, 0, 4, 4, cx + 6, cy + 14, static_cast<int>(AFX_IDC_TAB_CONTROL)});
    addButtons(t);
    return t;
}

void CPropertySheet::addButtons(DialogTemplate& t) const
{
    const int bw = 50, gap = 4, y = t.cy - 18;
    if (IsWizard()) {
        // Back and Next side by side, Finish in Next's place, Cancel apart.
        const int x = t.cx - 4 - 3 * bw - gap;
        t.items.push_back({WC_BUTTON, "< &Back", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, x, y, bw, 14,
            static_cast<int>(ID_WIZBACK)});
        t.items.push_back({WC_BUTTON, "&Next >", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, x + bw, y, bw, 14,
            static_cast<int>(ID_WIZNEXT)});
        t.items.push_back(
            {WC_BUTTON, "Finish", WS_TABSTOP | BS_PUSHBUTTON, 0, x + bw, y, bw, 14, static_cast<int>(ID_WIZFINISH)});
        t.items.push_back(
            {WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, x + 2 * bw + gap, y, bw, 14, IDCANCEL});
        return;
    }
    const bool apply = !(m_psh.dwFlags & PSH_NOAPPLYNOW);
    // The row is laid out from the right edge. On a sheet 214 wide with Apply, x is 214 - 4 - 150
    // - 8 = 52, so the buttons start at 52, 106 and 160; without Apply, OK starts at 106 and
    // Cancel at 160.
    const int x = t.cx - 4 - (apply ? 3 : 2) * bw - (apply ? 2 : 1) * gap;
    t.items.push_back({WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, x, y, bw, 14, IDOK});
    t.items.push_back({WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, x + bw + gap, y, bw, 14, IDCANCEL});
    if (apply)
        t.items.push_back({WC_BUTTON, "&Apply", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0,
            x + 2 * (bw + gap), y, bw, 14, static_cast<int>(ID_APPLY_NOW)});
}

BOOL CPropertySheet::createWindow(CWnd* pParentWnd, BOOL modal)
{
    user::RegisterControlClasses();
    m_template = buildTemplate();
    if (!modal)
        m_template.style |= WS_VISIBLE;
    // Both fields must be set before the window is made, because OnInitDialog and the first page's
    // handlers run during creation and may already call EndDialog.
    m_bModal = modal;
    m_nModalResult = -1;
    HWND owner = nullptr;
    CWnd::GetSafeOwner(pParentWnd, &owner);
    return CreateHooked([&] { return CreateDialogIndirectParam(nullptr, &m_template, owner, sheetDlgProc, 0); });
}

BOOL CPropertySheet::OnInitDialog()
{
    HWND tab = ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDC_TAB_CONTROL));
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CString title = m_pages[i]->GetTitle();
        TCITEM item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(title.GetString()), 0, -1, 0};
        ::SendMessage(tab, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    m_nActive = -1;
    // Clamps the wanted page: 5 with three pages gives 2. With no pages it gives 0, which
    // SetActivePage refuses.
    int first = static_cast<int>(std::min<size_t>(m_nSelectPage, m_pages.empty() ? 0 : m_pages.size() - 1));
    SetActivePage(first);
    // Comes after the page's OnSetActive, so these flags replace any set directly there. A
    // PSM_SETWIZBUTTONS message posted from there is handled later and wins.
    if (IsWizard())
        SetWizardButtons(PSWIZB_NEXT | (first > 0 ? PSWIZB_BACK : 0));
    return FALSE;  // the page has the focus already
}

int CPropertySheet::FindPageByTemplate(UINT templateId) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->TemplateId() == templateId)
            return static_cast<int>(i);
    return -1;
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    if (!m_hWnd)
        return;
    const bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    ::EnableWindow(::GetDlgItem(m_hWnd, static_cast<int>(ID_WIZBACK)), (flags & PSWIZB_BACK) != 0);
    HWND next = ::GetDlgItem(m_hWnd, static_cast<int>(ID_WIZNEXT));
    HWND done = ::GetDlgItem(m_hWnd, static_cast<int>(ID_WIZFINISH));
    // Asked before the buttons change, since hiding or disabling them can disturb the focus. The
    // null test keeps a sheet without these buttons, where both handles are null, from matching an
    // absent focus.
    const bool focusGoes = ::GetFocus() != nullptr && ::GetFocus() == (finish ? next : done);
    ::EnableWindow(next, (flags & PSWIZB_NEXT) != 0);
    ::ShowWindow(next, finish ? SW_HIDE : SW_SHOW);
    ::EnableWindow(done, (flags & PSWIZB_FINISH) != 0);
    ::ShowWindow(done, finish ? SW_SHOW : SW_HIDE);
    // Enter presses whichever of the two is showing.
    ::SendMessage(m_hWnd, DM_SETDEFID, finish ? ID_WIZFINISH : ID_WIZNEXT, 0);
    // The focus leaves the button that goes for the one in its place.
    if (focusGoes)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(finish ? done : next), TRUE);
    // Hiding one of the two stacked buttons repaints the row beneath: its neighbours come back too.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CPropertySheet::wizardStep(bool forward)
{
    CPropertyPage* page = GetActivePage();
    if (page == nullptr)
        return TRUE;
    const LRESULT to = forward ? page->OnWizardNext() : page->OnWizardBack();
    if (to == -1)
        return TRUE;
    // On page 0, Back with the answer 0 gives -1, and an unknown template id gives -1 too; the
    // range check then leaves the wizard where it is.
    const int target = to == 0 ? m_nActive + (forward ? 1 : -1) : FindPageByTemplate(static_cast<UINT>(to));
    if (target < 0 || target >= GetPageCount())
        return TRUE;
    // The page has read its controls in its own handler; leaving checks nothing more.
    if (activate(target, FALSE)) {
        SetWizardButtons(PSWIZB_NEXT | (target > 0 ? PSWIZB_BACK : 0));
        focusPage();
    }
    return TRUE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == PSM_SETWIZBUTTONS) {
        SetWizardButtons(static_cast<DWORD>(lParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

INT_PTR CPropertySheet::DoModal()
{
    ModalOwner owner(m_pParentWnd);
    INT_PTR result = -1;
    if (createWindow(m_pParentWnd, TRUE)) {
        // A page may have ended the sheet while it was being created. The result is then already
        // known, so the window is not shown and no loop is started.
        if (m_nModalResult == -1) {
            ShowWindow(SW_SHOWNORMAL);
            focusPage();
            result = RunModalLoop(MLF_NOKICKIDLE);
        } else {
            result = m_nModalResult;
        }
    }
    owner.Dismiss(*this);
    for (CPropertyPage* p : m_pages)
        p->m_bFirstSetActive = TRUE;
    m_nActive = -1;
    return result;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD)
{
    if (!createWindow(pParentWnd, FALSE))
        return FALSE;
    focusPage();
    return TRUE;
}

void CPropertySheet::focusPage()
{
    // The sheet opens with the focus on the active page's first control, not on the tabs; a page
    // without one leaves it on the default button (a wizard's Next or Finish), never on a page gone.
    CPropertyPage* page = GetActivePage();
    HWND first = page && page->m_hWnd ? ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE) : nullptr;
    if (first == nullptr) {
        const LRESULT def = ::SendMessage(m_hWnd, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID)
            first = ::GetDlgItem(m_hWnd, LOWORD(def));
    }
    // WM_NEXTDLGCTL, unlike SetFocus, keeps the dialog's default button in step with the focus. A
    // hidden or disabled target leaves the focus where it is.
    if (first && ::IsWindowVisible(first) && ::IsWindowEnabled(first))
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

void CPropertySheet::EndDialog(int nEndID)
{
    // A modal sheet only stops its loop, and DoModal finishes up with the id as its answer. A
    // modeless one has no caller waiting, so the id is dropped.
    if (m_bModal)
        EndModalLoop(nEndID);
    else
        DestroyWindow();
}

void CPropertySheet::PageModified(CPropertyPage*, BOOL bChanged)
{
    if (!m_hWnd)
        return;
    // Apply stays enabled while another page still has changes, even when this one reports none.
    bool any = bChanged;
    for (CPropertyPage* p : m_pages)
        any = any || p->m_bModified;
    if (HWND apply = ::GetDlgItem(m_hWnd, static_cast<int>(ID_APPLY_NOW)))
        ::EnableWindow(apply, any);
}

BOOL CPropertySheet::applyAll()
{
    CPropertyPage* cur = GetActivePage();
    // Only the page in front still needs checking: under tabs, the others were validated when they
    // were left.
    if (cur && cur->m_hWnd && !cur->OnKillActive())
        return FALSE;
    for (CPropertyPage* p : m_pages) {
        if (!p->m_hWnd)
            continue;
        // A refusing page comes to the front and the rest are not applied; pages before it stay
        // applied, with their flags cleared.
        if (!p->OnApply()) {
            SetActivePage(p);
            return FALSE;
        }
        p->m_bModified = FALSE;
    }
    PageModified(nullptr, FALSE);
    return TRUE;
}

void CPropertySheet::resetAll()
{
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd)
            p->OnReset();
}

BOOL CPropertySheet::PressButton(int nButton)
{
    switch (nButton) {
    case PSBTN_OK:
        if (applyAll())
            EndDialog(IDOK);
        return TRUE;
    case PSBTN_CANCEL: {
        CPropertyPage* cur = GetActivePage();
        if (cur && !cur->OnQueryCancel())
            return TRUE;
        resetAll();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    case PSBTN_APPLYNOW:
        applyAll();
        return TRUE;
    case PSBTN_BACK:
    case PSBTN_NEXT: return wizardStep(nButton == PSBTN_NEXT);
    case PSBTN_FINISH: {
        CPropertyPage* cur = GetActivePage();
        // Only the active page decides here. Finish does not run applyAll, so pages have to store
        // their data in their own wizard handlers.
        if (cur == nullptr || cur->OnWizardFinish())
            EndDialog(static_cast<int>(ID_WIZFINISH));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    if (lParam && HIWORD(wParam) == BN_CLICKED) {
        if (id == IDOK)
            return PressButton(PSBTN_OK);
        if (id == IDCANCEL)
            return PressButton(PSBTN_CANCEL);
        if (id == ID_APPLY_NOW)
            return PressButton(PSBTN_APPLYNOW);
        if (IsWizard() && id == ID_WIZBACK)
            return PressButton(PSBTN_BACK);
        if (IsWizard() && id == ID_WIZNEXT)
            return PressButton(PSBTN_NEXT);
        if (IsWizard() && id == ID_WIZFINISH)
            return PressButton(PSBTN_FINISH);
    }
    // A zero lParam means that no control sent the command, as with a menu or an accelerator; it
    // still cancels like the button.
    if (!lParam && id == IDCANCEL)
        return PressButton(PSBTN_CANCEL);
    return CWnd::OnCommand(wParam, lParam);
}

// The tab control asks with TCN_SELCHANGING, where a TRUE result keeps the old tab, and reports
// with TCN_SELCHANGE, when refusing is no longer possible. So validation belongs to the first and
// the page switch to the second.
BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->idFrom == AFX_IDC_TAB_CONTROL) {
        if (hdr->code == TCN_SELCHANGING) {
            // Leaving a page that does not validate is refused.
            CPropertyPage* cur = GetActivePage();
            *pResult = (cur && cur->m_hWnd && !cur->OnKillActive()) ? TRUE : FALSE;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            // The tab has moved already and the page it leaves was validated while it asked.
            activate(static_cast<int>(::SendMessage(hdr->hwndFrom, TCM_GETCURSEL, 0, 0)), FALSE);
            *pResult = 0;
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // F1 asks for the help of the page in front, else of the sheet; pages leave their keys to the sheet.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1) {
        const CPropertyPage* page = GetActivePage();
        const UINT help = page != nullptr && page->m_nIDHelp != 0 ? page->m_nIDHelp : m_nIDHelp;
        CWinApp* app = AfxGetApp();
        if (help != 0 && app != nullptr)
            app->WinHelp(HID_BASE_RESOURCE + help, HELP_CONTEXT);
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) && GetPageCount() > 0) {
        int n = GetPageCount();
        // Adding n - 1 steps back without going negative: with three pages and page 0 in front,
        // Shift gives 2 and plain Ctrl+Tab gives 1. This has to come before IsDialogMessage, which
        // would take the key as a move between controls.
        int next = (m_nActive + ((GetKeyState(VK_SHIFT) & 0x8000) ? n - 1 : 1)) % n;
        SetActivePage(next);
        return TRUE;
    }
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::IsDialogMessage(m_hWnd, pMsg);
    return FALSE;
}
