/*
 * Runs a property page that offers toolbar buttons and menus by category, to be dragged onto the
 * application's bars. Groups are defined first, get their windows in OnInitDialog, and are then
 * shown one at a time as the category selection or page activation changes. A manager, set before
 * menu groups are defined and before the dialog starts, supplies the button maps, look settings
 * and customise mode. Activating the page enters that mode; leaving or cancelling ends it.
 * Messages registered with the system bring back bar selections, shown as descriptions, and style
 * changes, applied to the palettes.
 */
#include "uikit/toolbars/SECToolBarCmdPage.h"

#include <algorithm>

#include "platform/user/Dialog.h"
#include "uikit/toolbars/SECMenuBar.h"
#include "uikit/toolbars/SECTBMenuBtn.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/SECToolBarsDlg.h"
#include "uikit/toolbars/ToolBarResources.h"

IMPLEMENT_DYNAMIC(SECCustomizeToolBar, SECCustomToolBar)
IMPLEMENT_DYNAMIC(SECMenuListBox, CListBox)
IMPLEMENT_DYNCREATE(SECToolBarCmdPage, CPropertyPage)

namespace {

// Registered message numbers are known only at run time, and ON_REGISTERED_MESSAGE takes the
// address of its argument, so these two have to be variables rather than constants or macros.
const UINT kBarNotify = SECBarNotifyMessage();
const UINT kStyleChanging = SECToolBarStyleChangingMessage();
constexpr DWORD kPaletteStyle = WS_CHILD | WS_VISIBLE | CBRS_BORDER_3D | CBRS_SIZE_DYNAMIC | CBRS_FLOATING;
constexpr DWORD kCoolLookBits = BAREX_FLAT_BORDERS | BAREX_GRIPPER;
constexpr int kMaxMenuText = 255;

// Multiplies in 64 bits so that the product can't overflow, then truncates towards zero; a zero
// divisor yields 0.
int muldiv(int a, int b, int c) { return c ? static_cast<int>(static_cast<long long>(a) * b / c) : 0; }

// The menu-button entry of the manager's maps for a command, or null.
const SECBtnMapEntry* menuEntryOf(SECToolBarManager& mgr, UINT nID)
{
    // The button map is searched before the menu bar map, so its entry wins when both hold the
    // command. A map may be null, and ends at the entry whose pClass is null. Classes are compared
    // by address, so an entry for a class derived from SECTBMenuBtn doesn't match.
    for (const SECBtnMapEntry* map : {mgr.GetButtonMap(), mgr.GetMenuBarMap()}) {
        for (const SECBtnMapEntry* e = map; e && e->pClass; ++e) {
            if (e->nID == nID && e->pClass == &SECTBMenuBtn::classSECTBMenuBtn)
                return e;
        }
    }
    return nullptr;
}

CString menuTextOf(const SECBtnMapEntry& entry)
{
    const SECTBMenuBtnInfo* info = SECGetMenuBtnInfo(entry.classData);
    return info && info->lpszText ? CString(info->lpszText) : CString();
}

}  // namespace

// Converts cx and cy in place, with a horizontal dialog unit as a quarter of the average character
// width and a vertical one as an eighth of the font height. Without a font, the system's base
// units are used.
void SECDialogUnitsToPixels(HFONT hFont, int& cx, int& cy)
{
    int avgWidth = 0, height = 0;
    if (hFont) {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, hFont);
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE size{};
        ::GetTextExtentPoint32(dc, kAlphabet, 52, &size);
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        // Adding half of 52 rounds the average to the nearest pixel: an alphabet 338 pixels wide
        // gives (338 + 26) / 52 = 7. With that width, a cx of 6 becomes 6 * 7 / 4 = 10.
        avgWidth = (size.cx + 26) / 52;
        height = tm.tmHeight + tm.tmExternalLeading;
    } else {
        const LONG units = ::GetDialogBaseUnits();
        avgWidth = LOWORD(units);
        height = HIWORD(units);
    }
    cx = muldiv(cx, avgWidth, 4);
    cy = muldiv(cy, height, 8);
}

// SECCustomizeToolBar ----------------------------------------------------------------------------------

void SECCustomizeToolBar::FitToWidth(const CRect& rect)
{
    // The width is stored unsigned, so a negative one is raised to 0 first; otherwise it would
    // wrap to a huge value and the layout would never break into rows.
    m_nMRUWidth = static_cast<UINT>(std::max(0, rect.Width()));
    CSize size;
    CalcLayout(size, -1, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
}

// SECMenuListBox ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECMenuListBox, CListBox)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL SECMenuListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Goes through CWnd::CreateEx because CListBox::Create has no parameter for an extended style
    // such as the sunken edge.
    return CWnd::CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Starts a drag from a list line. The base handler isn't called, so focus and selection are set
// here by hand. A click outside the items only takes the focus.
void SECMenuListBox::OnLButtonDown(UINT, CPoint point)
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
    BOOL outside = TRUE;
    const UINT line = ItemFromPoint(point, outside);
    if (outside)
        return;
    SetCurSel(static_cast<int>(line));
    // The item data is the command ID stored by SECMenuBtnGroup::Create; -1 is what the list box
    // returns on an error.
    const DWORD_PTR data = GetItemData(static_cast<int>(line));
    if (!m_pManager || data == static_cast<DWORD_PTR>(-1))
        return;
    if (m_pPage)
        m_pPage->ShowDescription(static_cast<int>(data));
    // A list line has no button object, so a temporary one stands in for it, placed at the click.
    // It lives on the stack and is valid only until this handler returns.
    SECStdBtn button;
    button.m_nID = static_cast<UINT>(data);
    button.m_x = point.x;
    button.m_y = point.y;
    button.m_cx = 23;
    button.m_cy = 22;
    // Posted, not sent, so it waits in the queue until messages are next fetched, after the drag
    // call below has begun. The position differs from the click by one pixel each way.
    PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x - 1, point.y - 1));
    SECCustomToolBar::DragButton(m_pManager, &button, 0, point.x, point.y, nullptr, this, TRUE);
}

// Groups -------------------------------------------------------------------------------------------------

SECTBBtnGroup::~SECTBBtnGroup()
{
    if (m_toolbar.m_hWnd)
        m_toolbar.DestroyWindow();
}

// Builds the palette toolbar. A null manager is allowed and gives a bar with the plain look, no
// tooltips and no fly-by text.
BOOL SECTBBtnGroup::Create(SECToolBarCmdPage* pPage, SECToolBarManager* pMgr, UINT nID)
{
    DWORD style = kPaletteStyle;
    if (pMgr && pMgr->FlyByEnabled())
        style |= CBRS_FLYBY;
    if (pMgr && pMgr->ToolTipsEnabled())
        style |= CBRS_TOOLTIPS;
    if (!m_toolbar.CreateEx(pMgr && pMgr->CoolLookEnabled() ? kCoolLookBits : 0, pPage, style, nID))
        return FALSE;
    if (pMgr) {
        // The manager is attached and the sizes recomputed before SetButtons fills the bar below.
        m_toolbar.SetManager(pMgr);
        m_toolbar.RecalcButtonSizes();
        m_toolbar.SetToolBarOwner(pMgr->GetFrameWnd());
    }
    return m_toolbar.SetButtons(m_pIds, m_nCount);
}

BOOL SECMenuBtnGroup::Create(SECToolBarCmdPage* pPage, SECToolBarManager* pMgr, UINT nID)
{
    // The list has no LBS_NOTIFY, so its parent hears nothing of selections; SECMenuListBox calls
    // the page directly instead. It also lacks WS_VISIBLE and stays hidden until SelectGroup shows
    // it.
    if (!m_list.Create(WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 0, 0),
                       pPage, nID))
        return FALSE;
    m_list.m_pManager = pMgr;
    m_list.m_pPage = pPage;
    m_list.SetFont(pPage->GetFont());
    for (int i = 0; pMgr && i < m_nCount; ++i) {
        const SECBtnMapEntry* entry = menuEntryOf(*pMgr, m_pIds[i]);
        // A command with no menu entry, or with an empty text, gets no line, so line numbers can
        // differ from positions in m_pIds. That is why each line carries its own ID.
        if (!entry)
            continue;
        CString text = menuTextOf(*entry).Left(kMaxMenuText);
        if (text.IsEmpty())
            continue;
        // Drops the first ampersand only: "&File" is listed as "File", and "A && B" as "A & B".
        const int amp = text.Find('&');
        if (amp >= 0)
            text.Delete(amp);
        const int line = m_list.AddString(text);
        m_list.SetItemData(line, m_pIds[i]);
    }
    return TRUE;
}

// SECToolBarCmdPage ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECToolBarCmdPage, CPropertyPage)
    ON_LBN_SELCHANGE(IDC_SEC_TOOLBAR_LIST, OnCategoryChange)
    ON_REGISTERED_MESSAGE(kBarNotify, OnBarNotifyMsg)
    ON_REGISTERED_MESSAGE(kStyleChanging, OnStyleChanging)
END_MESSAGE_MAP()

SECToolBarCmdPage::SECToolBarCmdPage() : CPropertyPage(IDD_SEC_TOOLBAR_CMDS) {}

SECToolBarCmdPage::SECToolBarCmdPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}

SECToolBarCmdPage::~SECToolBarCmdPage()
{
    // The manager is detached before the groups are destroyed, so that it no longer refers to a
    // page that is going away.
    if (m_pManager) {
        m_pManager->RemoveNotifyWindow(this);
        m_pManager->SetCustomizeDialog(nullptr);
    }
    m_groups.clear();
}

// Moves the page's registration for notifications from the old manager to the new one; null just
// detaches it.
void SECToolBarCmdPage::SetManager(SECToolBarManager* pMgr)
{
    if (m_pManager && m_pManager != pMgr)
        m_pManager->RemoveNotifyWindow(this);
    m_pManager = pMgr;
    if (pMgr)
        pMgr->AddNotifyWindow(this);
}

// Groups keep the order in which they are defined, and that position is the index used throughout
// the page. Only groups defined before OnInitDialog get a window and a category line.
void SECToolBarCmdPage::DefineBtnGroup(LPCTSTR lpszName, int nCount, const UINT* ids)
{
    m_groups.push_back(std::make_unique<SECTBBtnGroup>(lpszName, nCount, ids));
}

// Adds a category for the frame's menu bar. Without a manager, a menu bar or a matching button, no
// category is added.
void SECToolBarCmdPage::DefineMenuGroup(LPCTSTR lpszName)
{
    if (!m_pManager)
        return;
    CWnd* main = m_pManager->GetFrameWnd();
    SECMenuBar* bar = SECGetFrameMenuBar(main);
    if (!bar)
        return;
    // The buttons of the menu shown now, whether or not customising has hidden some of them.
    const DWORD mask = bar->GetCurrentMenuMask();
    std::vector<UINT> ids;
    for (int i = 0; i < bar->GetBtnCount(); ++i) {
        const SECStdBtn* btn = bar->GetButton(i);
        // The type test must come before the cast to SECTBMenuBtn below, which isn't checked at
        // run time.
        if (btn->m_nType != kSECTBMenuBtn || !menuEntryOf(*m_pManager, btn->m_nID))
            continue;
        // A button belongs to the current menu if it shares a bit with the mask: with mask 2, an
        // m_nExtra of 3 is kept and one of 4 is left out.
        if ((static_cast<DWORD>(static_cast<const SECTBMenuBtn*>(btn)->m_nExtra) & mask) != 0)
            ids.push_back(btn->m_nID);
    }
    if (ids.empty())
        return;
    // The IDs move into a member first, because the group is handed a pointer into that array and
    // reads it later, when its window is created.
    m_menuIds = std::move(ids);
    m_groups.push_back(
        std::make_unique<SECMenuBtnGroup>(lpszName, static_cast<int>(m_menuIds.size()), m_menuIds.data()));
}

BOOL SECToolBarCmdPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CRect area;
    if (CWnd* box = GetDlgItem(IDC_SEC_BTN_GROUP_AREA)) {
        box->GetWindowRect(&area);
        ScreenToClient(&area);
    }
    // Margins start in dialog units. With a font 7 wide and 13 high, dx becomes 10 and dy 13, so
    // the area shrinks by 5 pixels at each side and 13 at top and bottom.
    int dx = 6, dy = 8;
    CFont* font = GetFont();
    SECDialogUnitsToPixels(font ? static_cast<HFONT>(font->m_hObject) : nullptr, dx, dy);
    area.DeflateRect(dx / 2, dy);
    HWND categories = ::GetDlgItem(m_hWnd, IDC_SEC_TOOLBAR_LIST);
    UINT id = SEC_IDW_MENUBAR - 1;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        SECBtnGroup& group = *m_groups[i];
        if (!group.Create(this, m_pManager, id))
            return FALSE;
        CRect place = area;
        if (dynamic_cast<SECMenuBtnGroup*>(&group))
            place.OffsetRect(0, 2);
        // SWP_FRAMECHANGED makes the window work out its non-client area again for the new size.
        group.GetWnd()->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                                     SWP_FRAMECHANGED);
        ::SetWindowPos(group.GetWnd()->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        group.SetPosition(area);
        if (i > 0)
            group.GetWnd()->ShowWindow(SW_HIDE);
        // Lines and m_groups must share an index, so the category list mustn't be sorted.
        if (categories)
            ::SendMessage(categories, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(group.m_strName)));
        --id;
        // IDs count down from just below the menu bar's and jump over the range the class library
        // reserves for dock bars. They must stay distinct, since FindBar looks palettes up by ID.
        if (id <= AFX_IDW_DOCKBAR_FLOAT && id >= AFX_IDW_DOCKBAR_TOP)
            id = AFX_IDW_DOCKBAR_TOP - 1;
    }
    // LB_SETCURSEL sends no LBN_SELCHANGE, so this doesn't run OnCategoryChange; OnSetActive
    // activates the first group.
    if (categories)
        ::SendMessage(categories, LB_SETCURSEL, 0, 0);
    return TRUE;
}

// Hides every other group before showing the chosen one. An index out of range, such as -1 for no
// selection, hides them all and leaves m_nCurrent as it was. Deactivating the previous group is
// left to the caller.
void SECToolBarCmdPage::SelectGroup(int nIndex)
{
    for (int i = 0; i < GetGroupCount(); ++i) {
        if (i == nIndex)
            continue;
        if (CWnd* wnd = m_groups[static_cast<size_t>(i)]->GetWnd(); wnd->m_hWnd)
            wnd->ShowWindow(SW_HIDE);
    }
    if (nIndex < 0 || nIndex >= GetGroupCount())
        return;
    SECBtnGroup& group = *m_groups[static_cast<size_t>(nIndex)];
    group.Activate(TRUE);
    if (group.GetWnd()->m_hWnd)
        group.GetWnd()->ShowWindow(SW_SHOW);
    m_nCurrent = nIndex;
}

int SECToolBarCmdPage::SelectedCategory() const
{
    HWND categories = ::GetDlgItem(m_hWnd, IDC_SEC_TOOLBAR_LIST);
    return categories ? static_cast<int>(::SendMessage(categories, LB_GETCURSEL, 0, 0)) : -1;
}

void SECToolBarCmdPage::OnCategoryChange()
{
    const int index = SelectedCategory();
    if (index == m_nCurrent)
        return;
    if (m_nCurrent >= 0 && m_nCurrent < GetGroupCount())
        m_groups[static_cast<size_t>(m_nCurrent)]->Activate(FALSE);
    SelectGroup(index);
}

// Calls SelectGroup directly instead of OnCategoryChange, which would do nothing if the index
// matched m_nCurrent.
BOOL SECToolBarCmdPage::OnSetActive()
{
    if (m_pManager) {
        m_pManager->SetCustomizeMode(TRUE);
        m_pManager->EnterCustomize();
        m_pManager->SetCustomizeDialog(GetParent());
    }
    SelectGroup(SelectedCategory());
    return TRUE;
}

BOOL SECToolBarCmdPage::OnKillActive()
{
    if (m_pManager) {
        m_pManager->SetCustomizeMode(FALSE);
        m_pManager->ExitCustomize();
        if (CWnd* sheet = GetParent())
            sheet->EnableWindow(TRUE);
    }
    if (m_nCurrent >= 0 && m_nCurrent < GetGroupCount())
        m_groups[static_cast<size_t>(m_nCurrent)]->Activate(FALSE);
    // Forgets the current group, so that none is deactivated twice and the next activation starts
    // afresh.
    m_nCurrent = -1;
    return CPropertyPage::OnKillActive();
}

// Cancelling a property sheet doesn't go through OnKillActive, so customise mode has to be ended
// here as well.
void SECToolBarCmdPage::OnReset()
{
    if (!m_pManager)
        return;
    m_pManager->SetCustomizeMode(FALSE);
    m_pManager->ExitCustomize();
    m_pManager->SetCustomizeDialog(nullptr);
}

void SECToolBarCmdPage::ShowDescription(int nID)
{
    CString text;
    if (nID != -1 && text.LoadString(static_cast<UINT>(nID))) {
        // Command strings hold the prompt and the tooltip, split by a newline: "Open a file\nOpen"
        // shows "Open a file".
        const int newline = text.Find('\n');
        if (newline >= 0)
            text = text.Left(newline);
    } else {
        text.Empty();
    }
    SetDlgItemText(IDC_SEC_DESCRIPTION, text);
}

// Looks among the frame's bars first, then among the palettes that have a window. Menu lists are
// never returned, as they aren't toolbars.
CWnd* SECToolBarCmdPage::FindBar(UINT nID)
{
    if (m_pManager) {
        if (CFrameWnd* frame = m_pManager->GetFrameWnd()) {
            if (CControlBar* bar = frame->GetControlBar(nID))
                return bar;
        }
    }
    for (auto& group : m_groups) {
        if (auto* tb = dynamic_cast<SECTBBtnGroup*>(group.get()); tb && tb->m_toolbar.m_hWnd &&
                                                                  static_cast<UINT>(tb->m_toolbar.GetDlgCtrlID()) == nID)
            return &tb->m_toolbar;
    }
    return nullptr;
}

LRESULT SECToolBarCmdPage::OnBarNotifyMsg(WPARAM wParam, LPARAM lParam)
{
    if (!m_pManager || lParam != kBarSelection)
        return 0;
    auto* bar = dynamic_cast<SECCustomToolBar*>(FindBar(static_cast<UINT>(wParam)));
    if (!bar)
        return 0;
    const int selected = bar->GetSelectedIndex();
    // With nothing selected, -1 clears the description.
    ShowDescription(selected >= 0 ? static_cast<int>(bar->GetButtonID(selected)) : -1);
    return 0;
}

LRESULT SECToolBarCmdPage::OnStyleChanging(WPARAM wParam, LPARAM)
{
    if (!m_pManager)
        return 0;
    for (auto& group : m_groups) {
        auto* tb = dynamic_cast<SECTBBtnGroup*>(group.get());
        if (!tb || !tb->m_toolbar.m_hWnd)
            continue;
        // 1 means the button sizes changed and 2 that the cool look was switched. Whatever the
        // value, each palette is then laid out again at its present width and repainted.
        if (wParam == 1)
            tb->m_toolbar.RecalcButtonSizes();
        else if (wParam == 2)
            tb->m_toolbar.ModifyExBarStyle(m_pManager->CoolLookEnabled() ? 0 : kCoolLookBits,
                                           m_pManager->CoolLookEnabled() ? kCoolLookBits : 0, FALSE);
        CRect r;
        tb->m_toolbar.GetWindowRect(&r);
        tb->m_toolbar.FitToWidth(r);
        tb->m_toolbar.Invalidate();
    }
    return 0;
}
