#pragma once
// The toolbar list of the customisation dialogs: a check list of the frame's customisable toolbars
// that shows, hides, renames, resets, deletes and creates them and switches the manager's options.
// SECToolBarsDlg is the stand-alone dialog, SECToolBarsPage the page of the customisation sheet.

#include "platform/core/CString.h"
#include "platform/mfc/CheckListBox.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/PropertySheet.h"

class SECToolBarManager;
class SECCustomToolBar;

// The one registered message between the customisation pages: wParam 1 large buttons, 2 cool look.
UINT SECToolBarStyleChangingMessage();

class SECToolBarsBase {
public:
    virtual ~SECToolBarsBase() = default;

    void SetManager(SECToolBarManager* pMgr);
    void ApplyOptions();
    void RestoreOptions();
    void InitToolBarList();
    void FillToolBarList();
    BOOL GetSelectedToolBar(SECCustomToolBar*& pBar, UINT& nID) const;
    int FindToolBarLine(UINT nID) const;
    void UpdateSelection();
    BOOL ResetOrDeleteToolBar();
    void ToggleToolBar();
    void RenameToolBar();
    BOOL CreateNewToolBar();
    void OnBarNotify(UINT nID, int nCode);

    BOOL m_bToolTips = FALSE;
    BOOL m_bCoolLook = FALSE;
    BOOL m_bLargeButtons = FALSE;
    BOOL m_bInitToolTips = FALSE;
    BOOL m_bInitCoolLook = FALSE;
    BOOL m_bInitLargeButtons = FALSE;
    SECToolBarManager* m_pManager = nullptr;
    CCheckListBox m_toolbarList;
    CWnd* m_pOwnerWnd = nullptr;

protected:
    void ExchangeOptions(CDataExchange* pDX);
    void AddLine(int nIndex, SECCustomToolBar& bar, BOOL bChecked);
};

class SECToolBarsDlg : public CDialog, public SECToolBarsBase {
public:
    explicit SECToolBarsDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void End(int nResult);
    void OptionClicked();
    // A dialog window that goes without ending leaves nothing behind in the manager.
    afx_msg void OnDestroy();

    afx_msg void OnToolTips();
    afx_msg void OnOptions() { OptionClicked(); }
    afx_msg void OnSelChange() { UpdateSelection(); }
    afx_msg void OnCheckChange() { ToggleToolBar(); }
    afx_msg void OnNameKillFocus() { RenameToolBar(); }
    afx_msg void OnReset() { ResetOrDeleteToolBar(); }
    afx_msg void OnNew();
    afx_msg void OnCustomize();
    afx_msg LRESULT OnBarNotifyMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class SECToolBarsPage : public CPropertyPage, public SECToolBarsBase {
public:
    SECToolBarsPage();
    explicit SECToolBarsPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~SECToolBarsPage() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnReset() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void TellOtherPages(WPARAM wParam);

    afx_msg void OnToolTips();
    afx_msg void OnCoolLook();
    afx_msg void OnLargeButtons();
    afx_msg void OnSelChange() { UpdateSelection(); }
    afx_msg void OnCheckChange() { ToggleToolBar(); }
    afx_msg void OnNameKillFocus() { RenameToolBar(); }
    afx_msg void OnResetButton() { ResetOrDeleteToolBar(); }
    afx_msg void OnNew() { CreateNewToolBar(); }
    afx_msg LRESULT OnBarNotifyMsg(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class SECNewToolBar : public CDialog {
public:
    explicit SECNewToolBar(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CString m_strName;

protected:
    afx_msg void OnNameChange();

    DECLARE_MESSAGE_MAP()
};

// The customisation sheet: keeps the frame's floating toolbars' captions active with its own.
class SECToolBarSheet : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;

protected:
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
