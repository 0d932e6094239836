/*
 * Shows a document's comment text and its show-when-opened switch in a one-page modal sheet. The
 * page loads both from the document as it opens and writes them back on OK, so cancelling leaves
 * the document as it was.
 */
#include "ui/options/CommentsPage.h"

#include "document/CDocInfo.h"
#include "platform/core/StringTable.h"
#include "ui/options/OptionResources.h"

namespace {

constexpr UINT kTemplate = 425;
constexpr UINT kTextCommentsFor = 5645;
constexpr UINT kTextForYourInformation = 5646;

} // namespace

CCommentsPage::CCommentsPage(CDocInfo& doc) : CPropertyPage(kTemplate, kTextForYourInformation), mDoc(doc)
{
    qvx::options::LoadOptionResources();
}

BOOL CCommentsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    SetDlgItemText(kText, mDoc.mComments);
    CheckDlgButton(kShowWhenOpened, mDoc.ShowCommentsWhenOpened() ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CCommentsPage::Store()
{
    CString text;
    GetDlgItemText(kText, text);
    const bool show = IsDlgButtonChecked(kShowWhenOpened) == BST_CHECKED;
    // Leaving here when nothing differs keeps a plain OK from marking the document modified.
    if (text == mDoc.mComments && show == mDoc.ShowCommentsWhenOpened())
        return;
    mDoc.mComments = text;
    mDoc.SetSwitch(2, 2, show);
    mDoc.MarkModified();
}

void CCommentsPage::OnOK()
{
    Store();
    CPropertyPage::OnOK();
}

INT_PTR ShowCommentsSheet(CDocInfo& doc, const CString& fileName, CWnd* parent)
{
    // Needed before the caption lookup below, which runs ahead of the page constructor that makes
    // the same call.
    qvx::options::LoadOptionResources();
    CString format;
    StringTable::Lookup(kTextCommentsFor, format);
    CString caption;
    caption.Format(format, fileName.GetString());
    // Declared before the sheet, which refers to it by address, so it outlives the sheet.
    CCommentsPage page(doc);
    CPropertySheet sheet(caption, parent);
    sheet.AddPage(&page);
    return sheet.DoModal();
}
