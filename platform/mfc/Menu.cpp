/*
 * Ties menu handles to CMenu objects through two maps. Attach, used by the create and load calls,
 * records the object as the menu's owner in permanent(); FromHandle looks there first and
 * otherwise makes a wrapper kept in menuWrappers(), which owns the wrapper but not the menu.
 * DestroyMenu clears both entries before the handle goes. Most other methods pass m_hMenu on to
 * the Win32 function.
 */
#include "platform/mfc/Menu.h"

#include <map>
#include <memory>

#include "platform/mfc/Wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

std::map<HMENU, std::unique_ptr<CMenu>>& menuWrappers()
{
    static std::map<HMENU, std::unique_ptr<CMenu>> m;
    return m;
}

std::map<HMENU, CMenu*>& permanent()
{
    static std::map<HMENU, CMenu*> m;
    return m;
}

}  // namespace

CMenu::~CMenu()
{
    // Destroys the menu just when this object is its registered owner, so a wrapper from
    // FromHandle can go without taking the menu along. Checking count first keeps operator[] from
    // adding an empty entry.
    if (m_hMenu && permanent().count(m_hMenu) && permanent()[m_hMenu] == this)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    auto p = permanent().find(hMenu);
    if (p != permanent().end())
        return p->second;
    auto& w = menuWrappers()[hMenu];
    if (!w) {
        w = std::make_unique<CMenu>();
        w->m_hMenu = hMenu;
    }
    return w.get();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // A null handle, as from a failed create or load, and a second handle on one object are both
    // refused.
    if (!hMenu || m_hMenu)
        return FALSE;
    m_hMenu = hMenu;
    permanent()[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (h)
        permanent().erase(h);
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCTSTR name) { return Attach(::LoadMenu(nullptr, name)); }
BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCE(id)); }

BOOL CMenu::DestroyMenu()
{
    HMENU h = Detach();
    if (!h)
        return FALSE;
    // If this object is itself the stored wrapper, erasing deletes it, so from here on the code
    // uses the local h and no member.
    menuWrappers().erase(h);
    return ::DestroyMenu(h);
}

BOOL CMenu::AppendMenu(UINT f, UINT_PTR id, LPCTSTR s) { return ::AppendMenu(m_hMenu, f, id, s); }
BOOL CMenu::InsertMenu(UINT p, UINT f, UINT_PTR id, LPCTSTR s) { return ::InsertMenu(m_hMenu, p, f, id, s); }
BOOL CMenu::ModifyMenu(UINT p, UINT f, UINT_PTR id, LPCTSTR s) { return ::ModifyMenu(m_hMenu, p, f, id, s); }
BOOL CMenu::DeleteMenu(UINT p, UINT f) { return ::DeleteMenu(m_hMenu, p, f); }
// Unlike DeleteMenu, this keeps an item's pop-up menu alive for reuse.
BOOL CMenu::RemoveMenu(UINT p, UINT f) { return ::RemoveMenu(m_hMenu, p, f); }
UINT CMenu::EnableMenuItem(UINT id, UINT f) { return ::EnableMenuItem(m_hMenu, id, f); }
UINT CMenu::CheckMenuItem(UINT id, UINT f) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, id, f)); }
BOOL CMenu::CheckMenuRadioItem(UINT a, UINT b, UINT c, UINT f) { return ::CheckMenuRadioItem(m_hMenu, a, b, c, f); }
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPos) { return ::SetMenuDefaultItem(m_hMenu, item, byPos); }
UINT CMenu::GetDefaultItem(UINT f, BOOL byPos) { return ::GetMenuDefaultItem(m_hMenu, byPos, f); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
UINT CMenu::GetMenuState(UINT id, UINT f) const { return ::GetMenuState(m_hMenu, id, f); }
int CMenu::GetMenuString(UINT id, LPTSTR s, int n, UINT f) const { return ::GetMenuString(m_hMenu, id, s, n, f); }

int CMenu::GetMenuString(UINT id, CString& r, UINT f) const
{
    // An item that is not there copies nothing: its text is empty.
    char buf[512] = {};
    // Holds up to 511 characters and the terminator; longer text is cut.
    int n = ::GetMenuString(m_hMenu, id, buf, sizeof buf, f);
    r = buf;
    return n;
}

BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPos) { return ::GetMenuItemInfo(m_hMenu, item, byPos, info); }
BOOL CMenu::SetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPos) { return ::SetMenuItemInfo(m_hMenu, item, byPos, info); }
CMenu* CMenu::GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }

BOOL CMenu::TrackPopupMenu(UINT f, int x, int y, CWnd* w, LPCRECT r)
{
    // With TPM_RETURNCMD in f, the result is the chosen command id, or 0 if none.
    return ::TrackPopupMenu(m_hMenu, f, x, y, 0, w ? w->m_hWnd : nullptr, r);
}

BOOL CMenu::TrackPopupMenuEx(UINT f, int x, int y, CWnd* w, LPTPMPARAMS p)
{
    return ::TrackPopupMenuEx(m_hMenu, f, x, y, w ? w->m_hWnd : nullptr, p);
}
