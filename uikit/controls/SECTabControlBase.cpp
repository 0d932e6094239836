/*
 * Keeps the tab records in display order together with one active index, and tells the parent
 * window about changes through synchronous messages. The index has a meaning only while
 * m_hasActive is set, so inserting and deleting records must correct both. Choosing another active
 * tab goes through SelectTab, which updates the records, calls the overridable hooks and sends the
 * message last. The m_selected flags are separate from the index: MarkTabSelected can set several
 * while the active tab stays. Hooks with empty bodies are places where a subclass adds layout,
 * drawing and its own resources.
 */
#include "uikit/controls/SECTabControlBase.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(SECTab, CObject)
IMPLEMENT_DYNAMIC(SECTabControlBase, CWnd)

BEGIN_MESSAGE_MAP(SECTabControlBase, CWnd)
    ON_WM_DESTROY()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL SECTabControlBase::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS);
    if (!CWnd::Create(windowClass, nullptr, style | WS_CHILD, rect, parent, id))
        return FALSE;
    m_tabs.clear();
    m_cursor = ::LoadCursor(nullptr, IDC_ARROW);
    // Runs once the window exists, so that an override can use its handle.
    Initialize(style);
    return TRUE;
}

void SECTabControlBase::Initialize(DWORD) {}

std::unique_ptr<SECTab> SECTabControlBase::CreateNewTab() { return std::make_unique<SECTab>(); }

void SECTabControlBase::RecalcLayout() {}

void SECTabControlBase::OnActivateTab(int) {}

void SECTabControlBase::ReleaseGdiObjects() {}

SECTab* SECTabControlBase::InsertTab(int index, LPCTSTR label, void* client, INT_PTR extra1, INT_PTR extra2)
{
    return InsertRecord(index, label, client, extra1, extra2);
}

SECTab* SECTabControlBase::InsertRecord(int index, LPCTSTR label, void* client, INT_PTR extra1, INT_PTR extra2)
{
    // Out-of-range positions are moved to the nearest end: with three tabs, -1 inserts first and 9
    // appends.
    index = std::clamp(index, 0, GetTabCount());
    std::unique_ptr<SECTab> tab = CreateNewTab();
    tab->m_label = label;
    tab->m_client = client;
    tab->m_extra1 = extra1;
    tab->m_extra2 = extra2;
    // Taken before the record moves into the vector. Records live on the heap, so the pointer
    // stays good when the vector grows, until the tab is deleted.
    SECTab* added = tab.get();
    m_tabs.insert(m_tabs.begin() + index, std::move(tab));
    // The same tab stays active.
    if (m_hasActive && m_activeIndex >= index)
        ++m_activeIndex;
    return added;
}

SECTab* SECTabControlBase::AddTab(LPCTSTR label, void* client, INT_PTR extra1, INT_PTR extra2)
{
    // Goes straight to InsertRecord, so an override of InsertTab is not run for appended tabs.
    return InsertRecord(GetTabCount(), label, client, extra1, extra2);
}

void SECTabControlBase::SetTabIcon(int, LPCTSTR, int, int) {}
void SECTabControlBase::SetTabIcon(int, UINT, int, int) {}
void SECTabControlBase::SetTabIcon(int, HICON) {}

void SECTabControlBase::DeleteTab(int index)
{
    if (!IsValidTab(index))
        return;
    // Frees the record; the client it points to is left alone.
    m_tabs.erase(m_tabs.begin() + index);
    // Each branch clears m_hasActive before calling SelectTab. The old index may now name another
    // record or none, and SelectTab would take that for the previous tab, or return early if the
    // numbers were equal. The parent therefore sees a previous index of -1.
    if (m_hasActive) {
        const int active = m_activeIndex;
        if (m_tabs.empty()) {
            m_hasActive = FALSE;
        } else if (active >= GetTabCount()) {
            // The active tab was the last one. Of three tabs with 2 active, deleting 2 selects its
            // left neighbour at 1, while deleting 0 selects the same tab at its new place, 1.
            m_hasActive = FALSE;
            SelectTab(GetTabCount() - 1);
        } else if (index == active) {
            m_hasActive = FALSE;
            // The index now names the tab that followed: with A, B, C and B active, deleting B
            // selects C at 1.
            SelectTab(index);
        } else if (index < active) {
            // The record that was active moved down by one: select it there, telling the parent.
            m_hasActive = FALSE;
            SelectTab(active - 1);
        }
    }
    InvalidateTabsFrom(index);
    RecalcLayout();
}

void SECTabControlBase::RenameTab(int index, LPCTSTR label)
{
    if (!IsValidTab(index))
        return;
    GetTab(index).m_label = label;
    InvalidateTabsFrom(index);
}

void SECTabControlBase::SelectTab(int index)
{
    if (!IsValidTab(index))
        return;
    const bool hadActive = m_hasActive && IsValidTab(m_activeIndex);
    // Filled before anything changes, while the active index still names the tab being left.
    TabSelectInfo info{m_hWnd ? GetDlgCtrlID() : 0, index, hadActive ? m_activeIndex : -1,
        reinterpret_cast<INT_PTR>(GetTab(index).m_client),
        hadActive ? reinterpret_cast<INT_PTR>(GetTab(m_activeIndex).m_client) : 0};
    // Selecting the active tab again is silent. This also stops the recursion when the parent
    // answers the message by selecting the same tab.
    if (hadActive && m_activeIndex == index)
        return;
    if (hadActive) {
        GetTab(m_activeIndex).m_selected = FALSE;
        InvalidateTab(m_activeIndex);
    }
    m_activeIndex = index;
    m_hasActive = TRUE;
    GetTab(index).m_selected = TRUE;
    // The hooks and the message run after the index and flags agree, so code called from them can
    // query or select tabs.
    OnActivateTab(index);
    InvalidateTab(index);
    TabSelectedHook(index);
    SendSelect(index, info);
}

void SECTabControlBase::NotifyActiveTabClicked()
{
    if (CWnd* parent = m_hWnd ? GetParent() : nullptr)
        parent->SendMessage(WM_SECTAB_ACTIVECLICK, static_cast<WPARAM>(m_activeIndex), 0);
}

void SECTabControlBase::MarkTabSelected(int index)
{
    if (!IsValidTab(index))
        return;
    GetTab(index).m_selected = TRUE;
    InvalidateTab(index);
    const bool hasActive = m_hasActive && IsValidTab(m_activeIndex);
    TabSelectInfo info{m_hWnd ? GetDlgCtrlID() : 0, index, hasActive ? m_activeIndex : -1,
        reinterpret_cast<INT_PTR>(GetTab(index).m_client),
        hasActive ? reinterpret_cast<INT_PTR>(GetTab(m_activeIndex).m_client) : 0};
    // The message carries the active index, while info.index names the tab that was marked.
    SendSelect(m_activeIndex, info);
}

void SECTabControlBase::ClearSelection()
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (GetTab(i).m_selected) {
            GetTab(i).m_selected = FALSE;
            InvalidateTab(i);
        }
    // m_activeIndex keeps its old number, which no longer counts once the flag is cleared.
    m_hasActive = FALSE;
    if (CWnd* parent = m_hWnd ? GetParent() : nullptr)
        parent->SendMessage(WM_SECTAB_CLEARSEL, 0, 0);
}

void SECTabControlBase::TabSelectedHook(int) {}

void SECTabControlBase::InvalidateTab(int) {}

BOOL SECTabControlBase::GetActiveTab(int& index) const
{
    // Written even when the result is FALSE, so callers must test the result before using the
    // index.
    index = m_activeIndex;
    return m_hasActive;
}

BOOL SECTabControlBase::FindTab(const void* client, int& index) const
{
    // The search does not stop at a match: if two tabs share a client, the later one is reported.
    // Without a match index is left unchanged.
    BOOL found = FALSE;
    for (int i = 0; i < GetTabCount(); ++i)
        if (GetTab(i).m_client == client) {
            index = i;
            found = TRUE;
        }
    return found;
}

BOOL SECTabControlBase::IsTabClient(const void* client) const
{
    int index = 0;
    return FindTab(client, index);
}

BOOL SECTabControlBase::GetTabInfo(int index, CString& label, BOOL& selected, void*& client, INT_PTR& extra1,
    INT_PTR& extra2) const
{
    if (!IsValidTab(index))
        return FALSE;
    const SECTab& tab = GetTab(index);
    label = ReportedLabel(index);
    selected = tab.m_selected;
    client = tab.m_client;
    extra1 = tab.m_extra1;
    extra2 = tab.m_extra2;
    return TRUE;
}

void SECTabControlBase::InvalidateTabsFrom(int index)
{
    for (int i = std::max(index, 0); i < GetTabCount(); ++i)
        InvalidateTab(i);
}

void SECTabControlBase::SendSelect(int index, TabSelectInfo& info)
{
    if (CWnd* parent = m_hWnd ? GetParent() : nullptr)
        parent->SendMessage(WM_SECTAB_SELECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

void SECTabControlBase::OnDestroy()
{
    // The records and the active flag go first, so nothing refers to a tab while the subclass
    // releases its drawing objects.
    m_tabs.clear();
    m_hasActive = FALSE;
    ReleaseGdiObjects();
    CWnd::OnDestroy();
}

BOOL SECTabControlBase::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_cursor);
    // TRUE ends the handling of the message, so the default cursor does not replace this one.
    return TRUE;
}
