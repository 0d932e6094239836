#pragma once
// The File Settings dialog: the settings one document keeps, a page at a time, beside the page list.
// Its pages edit the document, not the preferences.

#include "ui/options/CPageListDlg.h"

#include <memory>
#include <vector>

class CDocInfo;
class CSettingsPage;

// What the program does when settings change; the neutral answers serve tests.
class ISettingsEffects {
public:
    virtual ~ISettingsEffects() = default;
    // The questionable-track marks are found anew over the document's track.
    virtual void CheckClearances(CDocInfo&) {}
};

class CSettingsDlg : public CPageListDlg {
public:
    static constexpr const char* kPageValue = "SettingsPage";
    static constexpr int kDefaultPage = 9;

    CSettingsDlg(const CString& title, CDocInfo* doc, CWnd* parent = nullptr, ISettingsEffects* effects = nullptr);
    ~CSettingsDlg() override;

    CDocInfo& Document() const { return *mDoc; }
    ISettingsEffects& Effects() const { return *mEffects; }
    CSettingsPage* Page(int position) const;

protected:
    void AddPages() override;
    CString TitleOf(const CString& caption) const override;
    // The pages store into the document under its lock.
    void ApplyPages() override;

private:
    CDocInfo* mDoc;
    ISettingsEffects mNoEffects;
    ISettingsEffects* mEffects;
    std::vector<std::unique_ptr<CSettingsPage>> mPages;
};
