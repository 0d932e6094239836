#pragma once
// A dialog of pages chosen from a list on its left, the chosen page beside it (Options, File
// Settings). Pages get their windows when first chosen and keep them until the dialog closes, so
// switching back shows the user's edits; OK asks only the pages with a window to store their values.
// The chosen page is remembered at once; choosing the page already shown changes nothing.

#include "platform/mfc/Dialog.h"
#include "uikit/controls/SECShortcutListCtrl.h"

#include <vector>

class CPageListDlg : public CDialog {
public:
    int PageCount() const { return static_cast<int>(mPages.size()); }
    int CurrentPage() const { return mCurrent; }
    // Shows the page at the list position (made on first use), remembers it and sets the title.
    void SelectPage(int position);
    CString PageCaption(int position) const;

    void OnOK() override;
    void OnCancel() override;

protected:
    // pageValue: the setting that remembers the chosen page; defaultPage: the page without one.
    CPageListDlg(UINT templateId, const char* pageValue, int defaultPage, CWnd* parent);

    // The dialog's pages in list order, each owned by the derived dialog; called as the window opens.
    virtual void AddPages() = 0;
    void AddPage(const CString& caption, CDialog& page, UINT pageTemplate);
    CDialog* PageWindow(int position) const;
    virtual CString TitleOf(const CString& caption) const = 0;
    // Every page with a window stores its values.
    virtual void ApplyPages();

    BOOL OnInitDialog() override;
    afx_msg LRESULT OnApplyPage(WPARAM, LPARAM);
    afx_msg void OnPageListClick(NMHDR* header, LRESULT* result);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    struct Entry {
        CString caption;
        CDialog* page;
        UINT pageTemplate;
    };
    bool MakePageWindow(const Entry& entry);
    int RememberedPage() const;

    const char* mPageValue;
    int mDefaultPage;
    std::vector<Entry> mPages;
    int mCurrent = -1;
    CRect mPageArea;
    SECShortcutListCtrl mPageList;
};
