/*
 * Models each command group as a name and a borrowed array of command ids, paired with one child
 * window. The page owns the groups and reaches them through the base class, so a palette toolbar
 * and a menu list are created, placed and switched by the same calls. The page's m_nCurrent is the
 * index of the current group. The manager pointer ties page, groups and list to the toolbar
 * manager that the customising works on.
 */
#pragma once
// The commands page of the customisation sheet: the program's buttons in named groups, each shown as
// a palette toolbar (or, for the "Menu" group, a list of menus) from which buttons are dragged onto
// the frame's toolbars.

#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "uikit/toolbars/SECCustomToolBar.h"

class SECToolBarManager;
class SECToolBarCmdPage;

// Dialog units to pixels for a font (the dialog base units without one).
void SECDialogUnitsToPixels(HFONT hFont, int& cx, int& cy);

// A group's palette: always customising, copies what is dragged from it, takes no drops.
class SECCustomizeToolBar : public SECCustomToolBar {
    DECLARE_DYNAMIC(SECCustomizeToolBar)
public:
    SECCustomizeToolBar() { m_bCustomizing = TRUE; }

    // Deliberately empty: a palette never gets its rows evened out.
    void BalanceRows(int, SECBtnRow*) override {}
    BOOL IsCopyDrag() const override { return TRUE; }
    BOOL AcceptsDrops() const override { return FALSE; }
    virtual void FitToWidth(const CRect& rect);
};

class SECMenuListBox : public CListBox {
    DECLARE_DYNAMIC(SECMenuListBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    SECToolBarManager* m_pManager = nullptr;
    SECToolBarCmdPage* m_pPage = nullptr;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()
};

class SECBtnGroup : public CObject {
public:
    // Only the pointer to ids is stored, so the array must outlive the group; the name is copied.
    SECBtnGroup(LPCTSTR lpszName, int nCount, const UINT* ids) : m_strName(lpszName), m_nCount(nCount), m_pIds(ids) {}

    // The base group cannot create a window and answers FALSE; a usable kind overrides this and
    // must supply GetWnd.
    virtual BOOL Create(SECToolBarCmdPage*, SECToolBarManager*, UINT) { return FALSE; }
    virtual void SetPosition(const CRect&) {}
    virtual void Activate(BOOL) {}
    virtual CWnd* GetWnd() = 0;

    CString m_strName;
    int m_nCount = 0;
    const UINT* m_pIds = nullptr;  // not owned
};

class SECTBBtnGroup : public SECBtnGroup {
public:
    using SECBtnGroup::SECBtnGroup;
    ~SECTBBtnGroup() override;

    BOOL Create(SECToolBarCmdPage* pPage, SECToolBarManager* pMgr, UINT nID) override;
    void SetPosition(const CRect& rect) override { m_toolbar.FitToWidth(rect); }
    void Activate(BOOL bOn) override { m_toolbar.SetCustomizeMode(bOn); }
    CWnd* GetWnd() override { return &m_toolbar; }

    SECCustomizeToolBar m_toolbar;
};

// SetPosition and Activate are not overridden here, so for a menu group both calls do nothing.
class SECMenuBtnGroup : public SECBtnGroup {
public:
    using SECBtnGroup::SECBtnGroup;

    BOOL Create(SECToolBarCmdPage* pPage, SECToolBarManager* pMgr, UINT nID) override;
    CWnd* GetWnd() override { return &m_list; }

    SECMenuListBox m_list;
};

class SECToolBarCmdPage : public CPropertyPage {
    DECLARE_DYNCREATE(SECToolBarCmdPage)
public:
    SECToolBarCmdPage();
    explicit SECToolBarCmdPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~SECToolBarCmdPage() override;

    BOOL OnInitDialog() override;
    void OnReset() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    virtual void ShowDescription(int nID);

    void SetManager(SECToolBarManager* pMgr);
    void DefineBtnGroup(LPCTSTR lpszName, int nCount, const UINT* ids);
    void DefineMenuGroup(LPCTSTR lpszName);
    CWnd* FindBar(UINT nID);
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // The index is not checked: it must lie from 0 to GetGroupCount() - 1. The starting value -1
    // of m_nCurrent would turn into a huge size_t here.
    SECBtnGroup* GetGroup(int nIndex) const { return m_groups[static_cast<size_t>(nIndex)].get(); }
    int GetCurrentGroup() const { return m_nCurrent; }

protected:
    void SelectGroup(int nIndex);
    int SelectedCategory() const;

    afx_msg void OnCategoryChange();
    afx_msg LRESULT OnBarNotifyMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStyleChanging(WPARAM wParam, LPARAM lParam);

    // Owns the groups, and with them the window objects they hold as members; pointers from
    // GetGroup end with the page.
    std::vector<std::unique_ptr<SECBtnGroup>> m_groups;
    SECToolBarManager* m_pManager = nullptr;
    int m_nCurrent = -1;
    std::vector<UINT> m_menuIds;

    DECLARE_MESSAGE_MAP()
};
