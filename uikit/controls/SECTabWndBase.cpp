/*
 * Hosts page windows under a tab control and keeps the shown page in step with the active tab. The
 * pages are stored as the client pointers of the tab records, so lookups by page go through
 * m_tabCtrl. A pick in the control arrives as WM_SECTAB_SELECT and leads to ActivateTab, which
 * swaps the pages; a direct call to ActivateTab selects the tab first and gets the same message
 * back on the way. CreateTabCtrl makes nothing here, so Create succeeds only in a subclass that
 * supplies the control. The control lives from Create until OnDestroy.
 */
#include "uikit/controls/SECTabWndBase.h"

#include <algorithm>

#include "platform/mfc/FrameWnd.h"

IMPLEMENT_DYNAMIC(SECTabWndBase, CWnd)

BEGIN_MESSAGE_MAP(SECTabWndBase, CWnd)
    ON_MESSAGE(WM_SECTAB_SELECT, OnTabSelect)
    ON_MESSAGE(WM_SECTAB_ACTIVECLICK, OnTabActiveClick)
    ON_WM_CHILDACTIVATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

SECTabWndBase::~SECTabWndBase()
{
    // Virtual calls made while the window goes down reach this class's versions, because the
    // derived part is already gone.
    if (m_hWnd)
        DestroyWindow();
}

BOOL SECTabWndBase::Create(CWnd* parent, DWORD style, UINT id)
{
    m_notifyWnd = parent;
    // The window gets no scroll bars of its own; CreateScrollBar makes them as separate child
    // controls.
    style &= ~(WS_HSCROLL | WS_VSCROLL);
    // A window that exists already is kept, and just the tab control is added.
    if (!m_hWnd &&
        !CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS), nullptr, style, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    BOOL created = FALSE;
    // An exception counts as a failed creation: created stays FALSE and the window is destroyed
    // below.
    try {
        created = CreateTabCtrl(style, SEC_TAB_CONTROL_ID);
    } catch (CException* e) {
        e->Delete();
    }
    if (!created) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL SECTabWndBase::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT&, CWnd* parent, UINT id, void*)
{
    // Has the parameters of the general window creation call, but the class name, title, rectangle
    // and context are ignored.
    return Create(parent, style, id);
}

BOOL SECTabWndBase::CreateScrollBar(DWORD style, UINT id)
{
    // For a child window the menu argument carries the control's identifier. The handle is not
    // kept, so the bar has to be found again by that identifier.
    HWND bar = ::CreateWindowEx(0, "SCROLLBAR", nullptr, style | WS_CHILD, 0, 0, 1, 1, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    return bar != nullptr;
}

BOOL SECTabWndBase::CreateTabCtrl(DWORD, UINT) { return FALSE; }

// Makes a page from its runtime class and returns null if the class is null, the object is not a
// window or the creation fails.
CWnd* SECTabWndBase::CreateView(CRuntimeClass* viewClass, CCreateContext* context, UINT id)
{
    if (!viewClass)
        return nullptr;
    CObject* object = nullptr;
    try {
        object = viewClass->CreateObject();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    auto* page = dynamic_cast<CWnd*>(object);
    if (!page) {
        delete object;
        return nullptr;
    }
    // Set just while Create runs, so that code reached from the creation messages can find the
    // page, which has no tab yet.
    m_creatingPage = page;
    const BOOL created = page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id, context);
    m_creatingPage = nullptr;
    // A view that failed part way has already freed itself when its window went.
    return created ? page : nullptr;
}

SECTab* SECTabWndBase::InsertTab(CRuntimeClass* viewClass, int index, LPCTSTR label, CCreateContext* context, int id)
{
    // -1 asks for an identifier counted from the first page's: with three tabs present,
    // SEC_TAB_FIRST_PAGE_ID + 3.
    if (id == -1)
        id = static_cast<int>(SEC_TAB_FIRST_PAGE_ID) + GetTabCount();
    return InsertTab(CreateView(viewClass, context, static_cast<UINT>(id)), index, label);
}

SECTab* SECTabWndBase::InsertTab(CWnd* page, int index, LPCTSTR label)
{
    if (!m_tabCtrl)
        return nullptr;
    // Clamped here as well as in the control, so that TabAddedHook gets the position the tab
    // really took.
    index = std::clamp(index, 0, GetTabCount());
    SECTab* tab = m_tabCtrl->InsertTab(index, label, page, 0, 0);
    TabAddedHook(index, 0);
    return tab;
}

SECTab* SECTabWndBase::AddTab(CRuntimeClass* viewClass, LPCTSTR label, CCreateContext* context, int id)
{
    if (id == -1)
        id = static_cast<int>(SEC_TAB_FIRST_PAGE_ID) + GetTabCount();
    return AddTab(CreateView(viewClass, context, static_cast<UINT>(id)), label);
}

SECTab* SECTabWndBase::AddTab(CWnd* page, LPCTSTR label)
{
    if (!m_tabCtrl)
        return nullptr;
    SECTab* tab = m_tabCtrl->AddTab(label, page, 0, 0);
    TabAddedHook(GetTabCount() - 1, 0);
    return tab;
}

void SECTabWndBase::SetTabIcon(int index, LPCTSTR resourceName, int cx, int cy)
{
    if (m_tabCtrl)
        m_tabCtrl->SetTabIcon(index, resourceName, cx, cy);
}

void SECTabWndBase::SetTabIcon(int index, UINT resourceId, int cx, int cy)
{
    if (m_tabCtrl)
        m_tabCtrl->SetTabIcon(index, resourceId, cx, cy);
}

void SECTabWndBase::SetTabIcon(int index, HICON icon)
{
    if (m_tabCtrl)
        m_tabCtrl->SetTabIcon(index, icon);
}

void SECTabWndBase::TabAddedHook(int, INT_PTR) {}

void SECTabWndBase::RemoveTab(int index)
{
    if (!IsValidTab(index))
        return;
    // Forgotten before the deletion, because DeleteTab may select a neighbour and its message
    // leads back into ActivateTab, which would take the removed page for the previous one. The
    // page window is not destroyed here.
    if (PageOf(index) == m_activePage)
        m_activePage = nullptr;
    m_tabCtrl->DeleteTab(index);
}

void SECTabWndBase::RemoveTab(CWnd* page)
{
    int index = 0;
    if (FindTab(page, index))
        RemoveTab(index);
}

void SECTabWndBase::RenameTab(int index, LPCTSTR label)
{
    if (IsValidTab(index))
        m_tabCtrl->RenameTab(index, label);
}

void SECTabWndBase::RenameTab(CWnd* page, LPCTSTR label)
{
    int index = 0;
    if (FindTab(page, index))
        RenameTab(index, label);
}

BOOL SECTabWndBase::ActivateTab(int index)
{
    return IsValidTab(index) ? ActivateTab(PageOf(index), index) : FALSE;
}

BOOL SECTabWndBase::ActivateTab(CWnd* page)
{
    int index = 0;
    return FindTab(page, index) ? ActivateTab(page, index) : FALSE;
}

BOOL SECTabWndBase::ActivateTab(CWnd* page, int index)
{
    if (!IsTabClient(page) || !IsValidTab(index))
        return FALSE;
    // The new page is stored before SelectTab, which sends its message at once and so enters this
    // method a second time. Going from A to B, the inner call finds B as the previous page and
    // hides nothing; the outer one still holds A and hides it. The inner call also finds the tab
    // already active, so the nesting ends there.
    CWnd* previous = m_activePage;
    m_activePage = page;
    int active = 0;
    // The control's notification comes back here and repeats what follows.
    if (!m_tabCtrl->GetActiveTab(active) || active != index)
        m_tabCtrl->SelectTab(index);
    if (previous && previous != page && previous->m_hWnd)
        previous->ShowWindow(SW_HIDE);
    if (page && page->m_hWnd) {
        // A view is made the frame's active view, while another kind of window is given the focus
        // directly.
        page->ShowWindow(SW_SHOW);
        if (auto* view = DYNAMIC_DOWNCAST(CView, page)) {
            if (CFrameWnd* frame = GetParentFrame())
                frame->SetActiveView(view);
            // A null window here means the top of the Z order, and SWP_NOZORDER is absent, so this
            // raises the top-level window without moving or sizing it.
            if (CWnd* top = GetTopLevelParent())
                top->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        } else {
            SetFocus();
            page->SetFocus();
        }
    }
    // Follows the page change, so that an override can place the new page; CreateView makes pages
    // with an empty rectangle.
    RecalcLayout();
    Invalidate(TRUE);
    return TRUE;
}

void SECTabWndBase::ClearSelection()
{
    if (m_tabCtrl)
        m_tabCtrl->ClearSelection();
}

void SECTabWndBase::TabSelectedHook(int index)
{
    if (m_tabCtrl)
        m_tabCtrl->TabSelectedHook(index);
}

void SECTabWndBase::TabSelectedHook(CWnd* page)
{
    int index = 0;
    if (FindTab(page, index))
        TabSelectedHook(index);
}

// Moves the focus to the active page without changing which page is shown, as ActivateTab would.
// Without an active page, or if that page has no window, nothing happens.
void SECTabWndBase::FocusActivePage()
{
    CWnd* page = nullptr;
    if (!GetActivePage(page) || !page || !page->m_hWnd)
        return;
    if (auto* view = DYNAMIC_DOWNCAST(CView, page)) {
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetActiveView(view);
        return;
    }
    SetFocus();
    page->SetFocus();
}

// The whole client area here; a subclass can override this to leave room for its tabs.
void SECTabWndBase::GetInsideRect(RECT& rect) const { GetClientRect(&rect); }

void SECTabWndBase::RecalcLayout() {}

BOOL SECTabWndBase::GetTabInfo(int index, CString& label, BOOL& selected, CWnd*& page, INT_PTR& extra1,
    INT_PTR& extra2) const
{
    void* client = nullptr;
    if (!m_tabCtrl || !m_tabCtrl->GetTabInfo(index, label, selected, client, extra1, extra2))
        return FALSE;
    // Valid because InsertTab and AddTab store the page as a CWnd pointer. A tab given another
    // kind of client directly in the control would break this cast.
    page = static_cast<CWnd*>(client);
    return TRUE;
}

BOOL SECTabWndBase::GetActivePage(CWnd*& page) const
{
    int index = 0;
    // On FALSE page is left as it was, so callers have to set it beforehand or test the result.
    if (!GetActiveTab(index) || !IsValidTab(index))
        return FALSE;
    page = PageOf(index);
    return TRUE;
}

LRESULT SECTabWndBase::OnTabSelect(WPARAM index, LPARAM)
{
    const int i = static_cast<int>(index);
    // The index comes from a message, so it is checked before PageOf uses it.
    if (IsValidTab(i))
        ActivateTab(PageOf(i), i);
    return 0;
}

LRESULT SECTabWndBase::OnTabActiveClick(WPARAM, LPARAM)
{
    FocusActivePage();
    return 0;
}

void SECTabWndBase::OnChildActivate()
{
    FocusActivePage();
    CWnd::OnChildActivate();
}

void SECTabWndBase::OnDestroy()
{
    // The control's window is destroyed while its object still exists, so its own OnDestroy can
    // run; the object is freed after that.
    if (m_tabCtrl && m_tabCtrl->m_hWnd)
        m_tabCtrl->DestroyWindow();
    m_tabCtrl.reset();
    m_activePage = nullptr;
    CWnd::OnDestroy();
}

SECTabWndBase* SECFindTabWnd(CWnd* window)
{
    // Starts at the parent, so a tab window passed in is not its own answer; the nearest one
    // around it is returned. FromHandlePermanent gives null for a window without a lasting object,
    // and the walk goes on past it.
    for (CWnd* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
        if (CWnd* object = CWnd::FromHandlePermanent(w->m_hWnd); object && object->IsKindOf(RUNTIME_CLASS(SECTabWndBase)))
            return static_cast<SECTabWndBase*>(object);
    return nullptr;
}
