// The file of a new image, asked for once the mouse button that placed it is up.

#include "app/frame/MainFrame.h"

#include "app/QvxApp.h"
#include "document/QvxDoc.h"
#include "platform/mfc/FileDialog.h"
#include "scenery/image/WZImage.h"

namespace {

constexpr const char* kImageFilter = "JPEG files (*.jpg)|*.jpg|BMP files (*.bmp)|*.bmp|DIB files (*.dib)|*.dib|"
                                     "PCX files (*.pcx)|*.pcx|TIFF files (*.tif;*.tiff)|*.tif;*.tiff|"
                                     "All files (*.*)|*.*||";

// The image the message names, when its document is still the active one and it has no file yet.
WZImage* NewImageOf(CQvxDoc* doc, WPARAM number, LPARAM model)
{
    if (doc == nullptr || reinterpret_cast<LPARAM>(static_cast<IDocumentModel*>(&doc->Info())) != model)
        return nullptr;
    auto* image = dynamic_cast<WZImage*>(doc->Info().FindObjectByNumber(static_cast<int>(number)));
    return image != nullptr && image->GetFileName().IsEmpty() ? image : nullptr;
}

// A cancelled dialog or a file of no picture type takes the image away again, as Delete would.
void AbandonImage(CDocInfo& info, WZImage& image)
{
    info.ClearHoverIfSame(&image);
    if (info.RemoveObject(&image, TRUE, TRUE) == nullptr)
        return;
    info.RecordChange(&image, nullptr, FALSE);
    info.UpdateAllViews(1, &image);
}

} // namespace

LRESULT CMainFrame::OnChooseImageFile(WPARAM number, LPARAM model)
{
    CQvxApp* app = QvxApp();
    CQvxDoc* doc = app != nullptr ? app->GetActiveDocument() : nullptr;
    WZImage* image = NewImageOf(doc, number, model);
    if (image == nullptr)
        return 0;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kImageFilter, this);
    dialog.m_ofn.lpstrTitle = "Select image file";
    const bool chosen = dialog.DoModal() == IDOK;
    // The dialog ran its own messages: the image may have gone meanwhile.
    image = NewImageOf(app->GetActiveDocument(), number, model);
    if (image == nullptr)
        return 0;
    CDocInfo& info = doc->Info();
    if (!chosen || !image->SetFileName(dialog.GetPathName())) {
        AbandonImage(info, *image);
        return 0;
    }
    info.MarkModified();
    info.UpdateAllViews(1, image);
    info.SetCurrentObject(image, 72);
    return 0;
}
