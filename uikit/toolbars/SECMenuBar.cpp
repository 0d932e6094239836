/*
 * Turns the top-level items of menu resources into toolbar buttons and can show one menu at a time
 * by hiding the buttons of the others. BuildButtonMap gives each readable menu a bit and each item
 * a button id, and keeps the texts, records and menu map the buttons depend on. SwitchMenu looks
 * up a menu's bit and SetMenuMask compares it with each button's own bit, so a menu must be
 * registered before it can be switched to. Popups are not tracked here: the bar notifies its
 * owner, which opens them.
 */
#include "uikit/toolbars/SECMenuBar.h"

#include "platform/mfc/MiniFrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Menu.h"
#include "platform/user/ResourceData.h"
#include "platform/user/System.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/toolbars/SECTBMenuBtn.h"
#include "uikit/toolbars/SECToolBarManager.h"

IMPLEMENT_DYNCREATE(SECMenuBar, SECCustomToolBar)

BEGIN_MESSAGE_MAP(SECMenuBar, SECCustomToolBar)
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

namespace {


// The texts of a menu resource's top-level items, read through the checked template reader; false
// when the resource is missing or broken.
bool readTopLevelItems(UINT nMenuID, std::vector<CString>& texts)
{
    HRSRC res = ::FindResource(nullptr, MAKEINTRESOURCE(nMenuID), RT_MENU);
    HGLOBAL block = res ? ::LoadResource(nullptr, res) : nullptr;
    const void* data = block ? ::LockResource(block) : nullptr;
    if (!data)
        return false;
    HMENU menu = user::LoadMenuTemplate(data, ::SizeofResource(nullptr, res));
    if (!menu)
        return false;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // The first call only measures, without the terminator: for &File it gives 5 and the
        // buffer gets 6 characters. An item without text gives 0 and is kept as an empty string,
        // so list positions stay equal to menu positions.
        const int length = ::GetMenuString(menu, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION);
        std::string text(static_cast<size_t>(length) + 1, '\0');
        ::GetMenuString(menu, static_cast<UINT>(i), text.data(), length + 1, MF_BYPOSITION);
        texts.emplace_back(text.c_str());
    }
    ::DestroyMenu(menu);
    return true;
}

}  // namespace

// The bar owns this font. OnSettingChange deletes and replaces it, so a handle taken from
// GetMenuFont must not be kept across a settings change.
SECMenuBar::SECMenuBar() { m_hMenuFont = SECCreateMenuFont(); }

SECMenuBar::~SECMenuBar()
{
    if (m_hMenuFont)
        ::DeleteObject(m_hMenuFont);
}

BOOL SECMenuBar::CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle)
{
    return SECCustomToolBar::CreateEx(dwExStyle | BAREX_OWN_ROW, pParentWnd, dwStyle | CBRS_HIDE_INPLACE, nID,
                                      lpszTitle);
}

BOOL SECMenuBar::BuildButtonMap(int nCount, const UINT* pMenuIDs, std::vector<SECBtnMapEntry>& map)
{
    // This frees the records that an earlier map's entries point at, so a map this bar built
    // before is unusable from here on, even if the call fails.
    map.clear();
    m_itemTexts.clear();
    m_itemInfos.clear();
    m_menuMap.clear();
    std::vector<std::vector<CString>> menus;
    std::vector<bool> readable;
    size_t total = 0;
    for (int i = 0; pMenuIDs && i < nCount; ++i) {
        std::vector<CString> texts;
        readable.push_back(readTopLevelItems(pMenuIDs[i], texts));
        total += texts.size();
        menus.push_back(std::move(texts));
    }
    // On failure map stays empty, without the closing null entry, and no menu is registered.
    if (total == 0)
        return FALSE;
    // The entries point into the texts: fill the texts completely before taking addresses.
    m_itemTexts.reserve(total);
    for (const auto& texts : menus)
        m_itemTexts.insert(m_itemTexts.end(), texts.begin(), texts.end());
    // Reserved because &info goes into the map entry: a reallocation during the loop would leave
    // earlier entries pointing at freed records.
    m_itemInfos.reserve(total);
    map.reserve(total + 1);
    UINT nID = SEC_MENUBTN_FIRST_ID;
    // For menu 100 with two items and menu 200 with one, the buttons get ids 0x80000001 to
    // 0x80000003 and bits 1, 1 and 2. An unreadable menu uses up neither ids nor a bit.
    DWORD bit = 1;
    for (size_t m = 0; m < menus.size(); ++m) {
        if (!readable[m])
            continue;
        for (size_t item = 0; item < menus[m].size(); ++item) {
            // The popup field holds the menu's resource id, which the frame turns into its popup.
            SECTBMenuBtnInfo& info = m_itemInfos.emplace_back();
            info.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(pMenuIDs[m]));
            info.nParam = static_cast<int>(item);
            info.lpszText = m_itemTexts[m_itemInfos.size() - 1];
            info.nExtra = static_cast<int>(bit);
            SECBtnMapEntry entry{&SECTBMenuBtn::classSECTBMenuBtn, nID++, SEC_MENUBTN_STYLE, {}};
            SECSetMenuBtnInfo(entry.classData, &info);
            map.push_back(entry);
        }
        // A 33rd menu gets no bit of its own: switching to it hides every menu button.
        m_menuMap[pMenuIDs[m]] = bit;
        bit <<= 1;
    }
    map.push_back(SECBtnMapEntry{nullptr, 0, 0, {}});
    return TRUE;
}

BOOL SECMenuBar::SetMenuInfo(int nCount, const UINT* pMenuIDs)
{
    // The old map is detached first, because BuildButtonMap empties m_ownMap and the records
    // behind it.
    SetMenuBtnMap(nullptr);
    if (!BuildButtonMap(nCount, pMenuIDs, m_ownMap)) {
        RemoveAllButtons();
        return FALSE;
    }
    SetMenuBtnMap(m_ownMap.data());
    std::vector<UINT> ids;
    for (const SECBtnMapEntry& entry : m_ownMap) {
        if (entry.pClass)
            ids.push_back(entry.nID);
    }
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL SECMenuBar::LoadMenuButtons(UINT nMenuID) { return SetMenuInfo(1, &nMenuID); }

DWORD SECMenuBar::GetMenuBit(UINT nMenuID) const
{
    auto it = m_menuMap.find(nMenuID);
    return it == m_menuMap.end() ? 0 : it->second;
}

DWORD SECMenuBar::GetCurrentMenuMask() const
{
    auto it = m_menuMap.find(m_nCurMenuID);
    return it == m_menuMap.end() ? 0xFFFFFFFF : it->second;
}

int SECMenuBar::FindMnemonic(UINT nKey) const
{
    const int key = static_cast<int>(nKey & 0xFF);
    for (int i = 0; i < GetBtnCount(); ++i) {
        const SECStdBtn* btn = GetButton(i);
        // The type test makes the cast below valid, and skipping hidden buttons keeps a key from
        // opening an item of a menu that is not showing.
        if (btn->m_nType != kSECTBMenuBtn || btn->IsHidden())
            continue;
        if (static_cast<const SECTBMenuBtn*>(btn)->m_nMnemonic == key)
            return i;
    }
    return -1;
}

void SECMenuBar::SetMenuMask(DWORD dwMask, BOOL bRedraw)
{
    m_dwCurMask = dwMask;
    for (int i = 0; i < GetBtnCount(); ++i) {
        const SECStdBtn* btn = GetButton(i);
        if (btn->m_nType != kSECTBMenuBtn)
            continue;
        const DWORD bit = static_cast<DWORD>(static_cast<const SECTBMenuBtn*>(btn)->m_nExtra);
        // With mask 2, a button whose bit is 1 gives 0 and is hidden, while one whose bit is 2
        // stays.
        const BOOL hide = (dwMask & bit) == 0;
        if (hide != btn->IsHidden())
            HideButton(i, hide);
    }
    // Set even when no redraw is asked for, so that a layout the caller runs later uses the new
    // set of buttons.
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
    if (bRedraw)
        RelayoutFrame();
}

void SECMenuBar::RelayoutFrame()
{
    if (!m_hWnd)
        return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout(TRUE);
    Invalidate();
    UpdateWindow();
}

BOOL SECMenuBar::SwitchMenu(UINT nMenuID)
{
    auto it = m_menuMap.find(nMenuID);
    if (it == m_menuMap.end() && nMenuID == SEC_IDR_MAINFRAME_MENU) {
        // MFC keeps a frame's resource id in m_nIDHelp, so the main menu is also found when it was
        // registered under that id.
        if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
            it = m_menuMap.find(main->m_nIDHelp);
    }
    if (it == m_menuMap.end())
        return FALSE;
    // No layout runs here; the caller must do it, as ActivateMenu does.
    SetMenuMask(it->second, FALSE);
    m_nCurMenuID = nMenuID;
    return TRUE;
}

BOOL SECMenuBar::ResetMenuBar(BOOL bNoRedraw)
{
    RemoveAllButtons();
    if (SECToolBarManager* mgr = GetToolBarMgr()) {
        const std::vector<DWORD>& stored = mgr->GetMenuBarIds();
        std::vector<UINT> ids(stored.begin(), stored.end());
        SetButtons(ids.data(), static_cast<int>(ids.size()));
    } else {
        std::vector<UINT> ids;
        for (const SECBtnMapEntry* e = m_pMenuBtnMap; e && e->pClass; ++e)
            ids.push_back(e->nID);
        SetButtons(ids.data(), static_cast<int>(ids.size()));
    }
    // The buttons are new, so the mask is applied again to hide those of the other menus.
    SetMenuMask(m_dwCurMask, FALSE);
    if (!bNoRedraw)
        RelayoutFrame();
    return TRUE;
}

void SECMenuBar::InsertButton(int nIndex, UINT nID, BOOL bSeparator, BOOL bNoUpdate)
{
    // The base class is told not to update yet, so the layout runs once, after the mask has hidden
    // what must not show.
    SECCustomToolBar::InsertButton(nIndex, nID, bSeparator, TRUE);
    SetMenuMask(m_dwCurMask, FALSE);
    if (!bNoUpdate)
        RelayoutFrame();
}

void SECMenuBar::OnSettingChange(UINT, LPCTSTR)
{
    if (m_hMenuFont)
        ::DeleteObject(m_hMenuFont);
    m_hMenuFont = SECCreateMenuFont();
    for (int i = 0; i < GetBtnCount(); ++i)
        GetButton(i)->AdjustSize();
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout(TRUE);
    Invalidate();
    Default();
}

void SECMenuBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    SECCustomToolBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
    if ((dwOldStyle & CBRS_FLOATING) || !(dwNewStyle & CBRS_FLOATING))
        return;
    m_bFloated = TRUE;
    // A floating menu bar has no close box: it cannot be hidden by the user.
    CFrameWnd* frame = m_hWnd ? GetParentFrame() : nullptr;
    if (frame && dynamic_cast<CMiniDockFrameWnd*>(frame)) {
        frame->ModifyStyle(WS_SYSMENU, 0, SWP_FRAMECHANGED);
        m_bFloated = FALSE;
    }
}

void SECMenuBar::SendSysMenuNotify()
{
    if (m_nHot != -1 || m_nMenuBtn != -1)
        SECCustomToolBar::CancelMenu();
    if (!m_hWnd)
        return;
    SECTBNotify nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(SEC_TBN_DROPMENU);
    // No button belongs to the system menu, hence index -1; DropMenu recognises the request by
    // param1 0 together with param2 -1.
    nm.nIndex = -1;
    nm.param1 = 0;
    nm.param2 = -1;
    if (CWnd* owner = GetToolBarOwner())
        owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void SECMenuBar::OpenHotMenu()
{
    if (!m_bMenuMode)
        return;
    const int hot = m_nMenuBtn;
    ExitMenuMode();
    if (hot == -1)
        SendSysMenuNotify();
    else
        OpenMenuButton(hot);
}

void SECMenuBar::MoveToMenu(BOOL bForward)
{
    const int next = GetNextMenuButton(bForward);
    if (m_bMenuMode) {
        // Past either end no button is hot; the next arrow goes on from the other end.
        EnterMenuMode(next);
        return;
    }
    // With a popup open, going past either end opens the system menu instead.
    if (next == -1)
        SendSysMenuNotify();
    else
        OpenMenuButton(next);
}

// Free functions ------------------------------------------------------------------------------------

SECMenuBar* SECGetFrameMenuBar(CWnd* pFrame)
{
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(pFrame))
        return dynamic_cast<SECMenuBar*>(sdi->m_pMenuBar);
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(pFrame))
        return dynamic_cast<SECMenuBar*>(mdi->m_pMenuBar);
    return nullptr;
}

BOOL SECSetMenuBarMenus(SECToolBarManager* pMgr, int nCount, const UINT* pMenuIDs)
{
    SECMenuBar* bar = pMgr ? SECGetFrameMenuBar(pMgr->GetFrameWnd()) : nullptr;
    if (!bar)
        return FALSE;
    // The manager holds the map, but its entries point at records inside the bar, so the map is
    // usable only while the bar lives and is not rebuilt.
    std::vector<SECBtnMapEntry>& map = pMgr->MenuBarMap();
    if (!bar->BuildButtonMap(nCount, pMenuIDs, map))
        return FALSE;
    std::vector<DWORD> ids;
    for (const SECBtnMapEntry& entry : map) {
        if (entry.pClass)
            ids.push_back(entry.nID);
    }
    pMgr->SetMenuBarIds(static_cast<int>(ids.size()), ids.data());
    return TRUE;
}

void SECSetMenuBarMenuMap(SECToolBarManager* pMgr, const DWORD* pPairs, int nCount)
{
    SECMenuBar* bar = pMgr ? SECGetFrameMenuBar(pMgr->GetFrameWnd()) : nullptr;
    if (!bar)
        return;
    // The pairs lie flat: {100, 1, 200, 2} with nCount 2 maps menu 100 to bit 1 and menu 200 to
    // bit 2. A null pPairs empties the map.
    std::map<UINT, DWORD> map;
    for (int i = 0; pPairs && i < nCount; ++i)
        map[pPairs[2 * i]] = pPairs[2 * i + 1];
    bar->SetMenuMap(map);
}

HFONT SECCreateMenuFont()
{
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return nullptr;
    return ::CreateFontIndirect(&metrics.lfMenuFont);
}

HMENU SECGetSystemMenuWithDefault(HWND hWnd)
{
    // FALSE gives the window's own system menu, which callers must not destroy; a default set here
    // therefore stays for later calls.
    HMENU menu = ::GetSystemMenu(hWnd, FALSE);
    if (menu && ::GetMenuDefaultItem(menu, FALSE, kGetMenuDefaultGoIntoPopups) == static_cast<UINT>(-1))
        ::SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    return menu;
}
