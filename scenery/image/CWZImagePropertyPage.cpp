/*
 * Shows an image's corners, picture path and aspect switch on a property page and writes the path
 * and switch back on OK. WZImage::ShowProperties builds the page, whose constructor copies the
 * image's values into members; OnInitDialog and DoDataExchange carry these to the controls.
 * OnBrowse changes just the path member and its control, and the image stays untouched until OnOK
 * calls ApplyImagePage.
 */
#include "scenery/image/CWZImagePropertyPage.h"

#include "objects/DocumentModel.h"
#include "platform/mfc/FileDialog.h"
#include "scenery/image/WZImage.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <mutex>

IMPLEMENT_DYNAMIC(CWZImagePropertyPage, CPropertyPage)

namespace {

// These ids link the template's controls to the message map, OnInitDialog and DoDataExchange, so
// each must be the same in all of them.
enum : int {
    kImageStartX = 2659, kImageStartY = 2663, kImageEndX = 2661, kImageEndY = 2665, kImageBrowse = 2779, kImagePath = 2976, kImageKeepAspect = 2977,
};

// The filter consists of pairs of description and patterns separated by bars, and a double bar
// ends the list.
constexpr const char* kPictureFilter = "Pictures (*.jpg;*.bmp;*.dib;*.pcx;*.tif;*.tiff)|"
                                       "*.jpg;*.bmp;*.dib;*.pcx;*.tif;*.tiff|All files (*.*)|*.*||";

// The corners are static text and so cannot be edited here. Labels with id -1 are not addressed by
// the code.
void AddImageTemplate()
{
    uikit::DialogTemplateBuilder page(CWZImagePropertyPage::kTemplate, "Position and font", 250, 110);
    page.Page()
        .LText("X", -1, {45, 5, 50, 8})
        .LText("Y", -1, {100, 5, 50, 8})
        .LText("Start", -1, {5, 17, 35, 8})
        .LText("", kImageStartX, {45, 17, 50, 8})
        .LText("", kImageStartY, {100, 17, 50, 8})
        .LText("End", -1, {5, 29, 35, 8})
        .LText("", kImageEndX, {45, 29, 50, 8})
        .LText("", kImageEndY, {100, 29, 50, 8})
        .LText("Path", -1, {5, 47, 30, 8})
        .EditText(kImagePath, {35, 45, 150, 12}, ES_AUTOHSCROLL)
        .PushButton("Browse...", kImageBrowse, {190, 44, 55, 14})
        .AutoCheckBox("Maintain aspect ratio", kImageKeepAspect, {5, 66, 120, 10})
        .Register();
}

} // namespace

// An unchanged path skips SetFileName, so pressing OK without a new name does not set the file
// again.
void ApplyImagePage(WZImage& image, const CString& path, bool keepAspect)
{
    if (path != image.GetFileName())
        image.SetFileName(path);
    image.SetKeepAspect(keepAspect);
}

// Both constructors call this, and call_once lets the template be registered a single time even if
// pages are created on several threads.
void LoadImagePageResources()
{
    static std::once_flag once;
    std::call_once(once, AddImageTemplate);
}

BEGIN_MESSAGE_MAP(CWZImagePropertyPage, CPropertyPage)
    ON_BN_CLICKED(kImageBrowse, OnBrowse)
END_MESSAGE_MAP()

CWZImagePropertyPage::CWZImagePropertyPage() : CPropertyPage(kTemplate)
{
    LoadImagePageResources();
}

// Keeps pointers to image and doc, so both must outlive the page. The corner texts are fixed here
// and do not follow later changes to the image.
CWZImagePropertyPage::CWZImagePropertyPage(WZImage& image, IDocumentModel& doc)
    : CPropertyPage(kTemplate), path(image.GetFileName()), keepAspect(image.GetKeepAspect() ? 1 : 0), mImage(&image),
      mDoc(&doc)
{
    LoadImagePageResources();
    // Turns stored coordinates into displayed ones: a stored x of 2 with a grid origin of 100 and
    // a display offset of 5 is shown as 107.
    const WZVector3 shift = doc.mGridOrigin + doc.mDisplayOffset;
    const WZVector3 start = image.GetStartPoint() + shift;
    const WZVector3 end = image.GetEndPoint() + shift;
    const double values[4] = {start.x, start.y, end.x, end.y};
    for (int i = 0; i < 4; ++i)
        mCorners[i] = doc.FormatLength(values[i]);
}

BOOL CWZImagePropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const int ids[4] = {kImageStartX, kImageStartY, kImageEndX, kImageEndY};
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(ids[i], mCorners[i]);
    UpdateData(FALSE);
    return TRUE;
}

void CWZImagePropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, kImagePath, path);
    DDX_Check(pDX, kImageKeepAspect, keepAspect);
}

void CWZImagePropertyPage::OnBrowse()
{
    // Saves what the user has typed or ticked so far; otherwise the UpdateData(FALSE) below would
    // put back the old state of the check box.
    UpdateData(TRUE);
    CFileDialog dialog(TRUE, nullptr, path, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPictureFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    path = dialog.GetPathName();
    UpdateData(FALSE);
}

void CWZImagePropertyPage::OnOK()
{
    // A page made by the default constructor has no image, so OK then writes nothing. With an
    // image, the document is marked modified even if both choices are unchanged.
    if (mImage != nullptr) {
        ApplyImagePage(*mImage, path, keepAspect != 0);
        if (mDoc != nullptr)
            mDoc->MarkModified();
    }
    CPropertyPage::OnOK();
}

int WZImage::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr || mDoc == nullptr)
        return IDCANCEL;
    CWZImagePropertyPage page(*this, *mDoc);
    sheet->AddPage(&page);
    const int answer = WZObject::ShowProperties(sheet);
    // The page lives on this function's stack, so it must leave the sheet before the return
    // destroys it.
    sheet->RemovePage(&page);
    return answer;
}
