#pragma once
// The File Settings dialog: the settings one document keeps, a page at a time, beside the page list.
// It works as the Options dialog does (pages made when first chosen, OK asks only the pages with a
// window to store), but its pages edit the document, not the preferences.

#include "platform/mfc/Dialog.h"
#include "uikit/controls/SECShortcutListCtrl.h"

#include <memory>
#include <vector>

class CDocInfo;
class CSettingsPage;

class CSettingsDlg : public CDialog {
public:
    static constexpr const char* kPageValue = "SettingsPage";
    static constexpr int kDefaultPage = 9;

    CSettingsDlg(const CString& title, CDocInfo* doc, CWnd* parent = nullptr);
    ~CSettingsDlg() override;

    CDocInfo& Document() const { return *mDoc; }
    int PageCount() const { return static_cast<int>(mPages.size()); }
    CSettingsPage* Page(int position) const;
    int CurrentPage() const { return mCurrent; }
    // Shows the page at the list position (made on first use), remembers it and sets the title;
    // the page already shown stays as it is.
    void SelectPage(int position);
    CString PageCaption(int position) const;

    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnInitDialog() override;
    afx_msg LRESULT OnApplyPage(WPARAM, LPARAM);
    afx_msg void OnPageListClick(NMHDR* header, LRESULT* result);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    bool MakePageWindow(CSettingsPage& page);

    CDocInfo* mDoc;
    CString mTitleText;
    std::vector<std::unique_ptr<CSettingsPage>> mPages;
    int mCurrent = -1;
    CRect mPageArea;
    SECShortcutListCtrl mPageList;
};
