/*
 * Supplies the page list with the program's preference pages. The dialog owns the page objects and
 * the base class keeps plain pointers to them; AddPages runs while the base opens the window, so
 * Page() returns null before that.
 */
#include "ui/options/COptionsDlg.h"

#include "ui/options/OptionPages.h"
#include "ui/options/OptionResources.h"

using qvx::options::OptionPageTable;

// Falling back to mNoEffects keeps mEffects non-null, so Effects() can dereference it unchecked.
COptionsDlg::COptionsDlg(CDocInfo* doc, const CString& title, CWnd* parent, int singlePage, IOptionsEffects* effects)
    : CPageListDlg(qvx::options::kOptionsTemplate, kPageValue, kDefaultPage, parent), mDoc(doc), mTitle(title),
      mSinglePage(singlePage), mEffects(effects != nullptr ? effects : &mNoEffects)
{
}

COptionsDlg::~COptionsDlg() = default;

COptionPage* COptionsDlg::Page(int position) const
{
    return static_cast<COptionPage*>(PageWindow(position));
}

void COptionsDlg::AddPages()
{
    const auto table = OptionPageTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The Environment page then lands at position 0, whatever page number was remembered.
        if (mSinglePage != 0 && static_cast<int>(i) != qvx::options::kEnvironmentPage)
            continue;
        mPages.push_back(table[i].make(this));
        AddPage(table[i].caption, *mPages.back(), mPages.back()->TemplateId());
    }
}

CString COptionsDlg::TitleOf(const CString& caption) const
{
    // The one page shown (Change Object Library) has the caller's title.
    if (mSinglePage != 0)
        return mTitle;
    return CString("Quorvantis Options - ") + caption;
}
