#pragma once
// The Options dialog: a list of pages on the left, the chosen page beside it. Pages get their windows
// when first chosen and keep them until the dialog closes, so switching back shows the user's edits;
// OK asks only the pages with a window to store their values. The chosen page is remembered at once.
// With the single-page flag it is "Change library": the Environment page alone.

#include "platform/mfc/Dialog.h"
#include "uikit/controls/SECShortcutListCtrl.h"

#include <memory>
#include <vector>

class CDocInfo;
class COptionPage;

// What the program does when options change; the neutral answers serve tests.
class IOptionsEffects {
public:
    virtual ~IOptionsEffects() = default;
    // The object library folder changed: the library bar reads it again.
    virtual void RefreshLibraryBar() {}
    // Colours or text sizes changed: every open document redraws.
    virtual void UpdateAllDocuments() {}
};

class COptionsDlg : public CDialog {
public:
    static constexpr const char* kPageValue = "OptionsPage";
    static constexpr int kDefaultPage = 9;

    COptionsDlg(CDocInfo* doc, const CString& title, CWnd* parent = nullptr, int singlePage = 0,
                IOptionsEffects* effects = nullptr);
    ~COptionsDlg() override;

    CDocInfo* Document() const { return mDoc; }
    IOptionsEffects& Effects() const { return *mEffects; }
    int PageCount() const { return static_cast<int>(mPages.size()); }
    COptionPage* Page(int position) const;
    int CurrentPage() const { return mCurrent; }
    // Shows the page at the list position (made on first use), remembers it and sets the title.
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
    struct Entry {
        int tableIndex;
        std::unique_ptr<COptionPage> page;
    };
    bool MakePageWindow(COptionPage& page);

    CDocInfo* mDoc;
    CString mTitleText;
    int mSinglePage;
    IOptionsEffects mNoEffects;
    IOptionsEffects* mEffects;
    std::vector<Entry> mPages;
    int mCurrent = -1;
    CRect mPageArea;
    SECShortcutListCtrl mPageList;
};
