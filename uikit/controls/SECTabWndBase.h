#pragma once
// A window with one page per tab that shows the page of the active tab. The base keeps the pages in
// step with its tab control and handles the control's notifications; placing and drawing belong to
// subclasses. Pages are not owned: removing a tab neither hides nor destroys its page.

#include <memory>

#include "platform/mfc/View.h"
#include "uikit/controls/SECTabControlBase.h"

// The id of the embedded tab control, and the first id of pages made without one (plus the tab count).
inline constexpr UINT SEC_TAB_CONTROL_ID = 0xEA30;
inline constexpr UINT SEC_TAB_FIRST_PAGE_ID = 0xEB00;

class SECTabWndBase : public CWnd {
    DECLARE_DYNAMIC(SECTabWndBase)
public:
    SECTabWndBase() = default;
    ~SECTabWndBase() override;

    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_PANE_FIRST);
    BOOL Create(LPCTSTR windowClass, LPCTSTR name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
        void* context = nullptr) override;
    virtual BOOL CreateScrollBar(DWORD style, UINT id);
    virtual BOOL CreateTabCtrl(DWORD style, UINT id);
    virtual SECTab* InsertTab(CRuntimeClass* viewClass, int index, LPCTSTR label, CCreateContext* context = nullptr,
        int id = -1);
    virtual SECTab* InsertTab(CWnd* page, int index, LPCTSTR label);
    virtual SECTab* AddTab(CRuntimeClass* viewClass, LPCTSTR label, CCreateContext* context = nullptr, int id = -1);
    virtual SECTab* AddTab(CWnd* page, LPCTSTR label);
    virtual void SetTabIcon(int index, LPCTSTR resourceName, int cx = 16, int cy = 16);
    virtual void SetTabIcon(int index, UINT resourceId, int cx = 16, int cy = 16);
    virtual void SetTabIcon(int index, HICON icon);
    virtual void TabAddedHook(int index, INT_PTR extra);
    virtual void RemoveTab(int index);
    virtual void RemoveTab(CWnd* page);
    virtual void RenameTab(int index, LPCTSTR label);
    virtual void RenameTab(CWnd* page, LPCTSTR label);
    virtual BOOL ActivateTab(int index);
    virtual BOOL ActivateTab(CWnd* page);
    virtual BOOL ActivateTab(CWnd* page, int index);
    virtual void ClearSelection();
    virtual void TabSelectedHook(int index);
    virtual void TabSelectedHook(CWnd* page);
    virtual void FocusActivePage();
    virtual void SetNotifyWindow(CWnd* window) { m_notifyWnd = window; }
    virtual CWnd* GetNotifyWindow() const { return m_notifyWnd; }
    virtual void GetInsideRect(RECT& rect) const;
    virtual void RecalcLayout();

    // Makes a view (or any window) of the class as a child of this window; null when it cannot be made.
    CWnd* CreateView(CRuntimeClass* viewClass, CCreateContext* context, UINT id);

    int GetTabCount() const { return m_tabCtrl ? m_tabCtrl->GetTabCount() : 0; }
    BOOL IsValidTab(int index) const { return m_tabCtrl && m_tabCtrl->IsValidTab(index); }
    BOOL IsTabClient(const CWnd* page) const { return m_tabCtrl && m_tabCtrl->IsTabClient(page); }
    BOOL FindTab(const CWnd* page, int& index) const { return m_tabCtrl && m_tabCtrl->FindTab(page, index); }
    BOOL GetTabInfo(int index, CString& label, BOOL& selected, CWnd*& page, INT_PTR& extra1, INT_PTR& extra2) const;
    BOOL GetActiveTab(int& index) const { return m_tabCtrl && m_tabCtrl->GetActiveTab(index); }
    // The active tab's page; whether a tab is active.
    BOOL GetActivePage(CWnd*& page) const;
    SECTabControlBase* GetTabControl() const { return m_tabCtrl.get(); }

protected:
    CWnd* PageOf(int index) const { return static_cast<CWnd*>(m_tabCtrl->GetTab(index).m_client); }

    virtual LRESULT OnTabSelect(WPARAM index, LPARAM info);
    afx_msg LRESULT OnTabActiveClick(WPARAM index, LPARAM);
    afx_msg void OnChildActivate();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

protected:
    std::unique_ptr<SECTabControlBase> m_tabCtrl;
    CWnd* m_activePage = nullptr;
    CWnd* m_creatingPage = nullptr;  // set while CreateView runs
    CWnd* m_notifyWnd = nullptr;
};

// The first ancestor of the window that is a tab window; null when none is.
SECTabWndBase* SECFindTabWnd(CWnd* window);
