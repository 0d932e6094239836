/*
 * Supplies the page list with the settings pages of one document, owned here and pointed to by the
 * base class. Storing dereferences the document, so this dialog needs one, unlike COptionsDlg.
 */
#include "ui/options/CSettingsDlg.h"

#include "document/CDocInfo.h"
#include "ui/options/OptionResources.h"
#include "ui/options/SettingsPage.h"

using qvx::options::SettingsPageTable;

CSettingsDlg::CSettingsDlg(const CString&, CDocInfo* doc, CWnd* parent, ISettingsEffects* effects)
    : CPageListDlg(qvx::options::kSettingsTemplate, kPageValue, kDefaultPage, parent), mDoc(doc),
      mEffects(effects != nullptr ? effects : &mNoEffects)
{
}

CSettingsDlg::~CSettingsDlg() = default;

CSettingsPage* CSettingsDlg::Page(int position) const
{
    return static_cast<CSettingsPage*>(PageWindow(position));
}

void CSettingsDlg::AddPages()
{
    for (const qvx::options::SettingsPageInfo& info : SettingsPageTable()) {
        mPages.push_back(info.make(this));
        AddPage(info.caption, *mPages.back(), mPages.back()->TemplateId());
    }
}

CString CSettingsDlg::TitleOf(const CString& caption) const
{
    return caption + " settings";
}

void CSettingsDlg::ApplyPages()
{
    // Held across the whole pass, so a thread that takes the same mutex does not see some pages
    // stored and others not.
    CInScopeLock lock(&mDoc->mDocumentMutex);
    CPageListDlg::ApplyPages();
}
