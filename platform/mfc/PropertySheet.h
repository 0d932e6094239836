#pragma once
// Property sheets: pages (child dialogs) under a tab control, with OK, Cancel and Apply. Leaving a
// page validates it; OK and Apply apply every page that was shown; Cancel resets them.
// In wizard mode there are no tabs: Back, Next (or Finish) and Cancel walk the pages, each page
// saying where its Back and Next go.

#include <vector>

#include "platform/mfc/Dialog.h"
#include "platform/user/CommonControls.h"

constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 2;
constexpr int PSBTN_APPLYNOW = 3;
constexpr int PSBTN_BACK = 4;
constexpr int PSBTN_NEXT = 5;
constexpr int PSBTN_FINISH = 6;
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr UINT ID_WIZBACK = 0x3023;
constexpr UINT ID_WIZNEXT = 0x3024;
constexpr UINT ID_WIZFINISH = 0x3025;
// Which wizard buttons are offered: Finish takes Next's place.
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;

struct PROPSHEETHEADER {
    DWORD dwSize;
    DWORD dwFlags;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage() = default;
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel() { return TRUE; }
    // Wizard mode: 0 goes to the neighbouring page, -1 stays, anything else is the template id of
    // the page to show.
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    // Wizard mode: FALSE keeps the wizard open.
    virtual BOOL OnWizardFinish() { return TRUE; }
    // The id of the template the page was made from (0 for a template given as a record).
    UINT TemplateId() const { return m_nIDTemplate; }
    void OnOK() override {}
    void OnCancel() override {}
    void SetModified(BOOL bChanged = TRUE);
    CString GetTitle() const;

protected:
    friend class CPropertySheet;
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDCaption = 0;
    BOOL m_bFirstSetActive = TRUE;
    BOOL m_bModified = FALSE;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet() = default;
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    PROPSHEETHEADER m_psh{sizeof(PROPSHEETHEADER), 0};

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    int GetActiveIndex() const { return m_nActive; }
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    CWnd* GetTabControl() const;
    BOOL PressButton(int nButton);
    // Wizard mode, set before the sheet runs; DoModal then answers ID_WIZFINISH or IDCANCEL.
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD flags);
    // The index of the page made from that template, or -1.
    int FindPageByTemplate(UINT templateId) const;

    virtual INT_PTR DoModal();
    // Modeless sheet.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    void EndDialog(int nEndID);
    virtual BOOL OnInitDialog();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Pages tell their sheet that something changed (Apply becomes available).
    void PageModified(CPropertyPage* pPage, BOOL bChanged);

    // The help asked for when the page in front has none.
    UINT m_nIDHelp = 0;

protected:
    BOOL activate(int nPage, BOOL validate);
    void focusPage();
    DialogTemplate buildTemplate();
    BOOL createWindow(CWnd* pParentWnd, BOOL modal);
    BOOL applyAll();
    void resetAll();
    BOOL wizardStep(bool forward);
    void addButtons(DialogTemplate& t) const;
    RECT pageRect() const;

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    int m_nActive = -1;
    UINT m_nSelectPage = 0;
    BOOL m_bModal = FALSE;
    DialogTemplate m_template;
};
