#pragma once
// The Options dialog: the program's preferences, a page at a time beside the page list. With the
// single-page flag it is "Change library": the Environment page alone.

#include "ui/options/CPageListDlg.h"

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

class COptionsDlg : public CPageListDlg {
public:
    static constexpr const char* kPageValue = "OptionsPage";
    static constexpr int kDefaultPage = 9;

    COptionsDlg(CDocInfo* doc, const CString& title, CWnd* parent = nullptr, int singlePage = 0,
                IOptionsEffects* effects = nullptr);
    ~COptionsDlg() override;

    CDocInfo* Document() const { return mDoc; }
    IOptionsEffects& Effects() const { return *mEffects; }
    COptionPage* Page(int position) const;

protected:
    void AddPages() override;
    CString TitleOf(const CString& caption) const override;

private:
    CDocInfo* mDoc;
    CString mTitle;
    int mSinglePage;
    IOptionsEffects mNoEffects;
    IOptionsEffects* mEffects;
    std::vector<std::unique_ptr<COptionPage>> mPages;
};
