#include "app/PlanPictureExport.h"

#include "app/QvxApp.h"
#include "app/planview/QvxView.h"
#include "commands/PlanPicture.h"
#include "document/QvxDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/FileDialog.h"
#include "render3d/OpenGLView.h"
#include "ui/dialogs/ImageExportDlg.h"
#include "uikit/images/SECDib.h"
#include "uikit/images/SECJpeg.h"
#include "uikit/images/SECTiff.h"

#include <memory>

namespace {

constexpr const char* kPictureSection = "Settings";
// The plan's and the 3D view's last filters are kept apart.
constexpr const char* kFilterKey = "ImageExportFilter2D";
constexpr const char* kFilterKey3D = "ImageExportFilter3D";

CQvxView* PlanViewOf(const CQvxDoc& doc)
{
    for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr;) {
        if (auto* view = dynamic_cast<CQvxView*>(doc.GetNextView(pos)))
            return view;
    }
    return nullptr;
}

std::unique_ptr<SECImage> PictureOfKind(qvx::PictureKind kind)
{
    switch (kind) {
    case qvx::PictureKind::kJpeg: return std::make_unique<SECJpeg>();
    case qvx::PictureKind::kTiff: return std::make_unique<SECTiff>();
    case qvx::PictureKind::kBitmap: break;
    }
    return std::make_unique<SECDib>();
}

// The document's title up to its first dot.
CString ProposedName(const CQvxDoc& doc)
{
    CString name = doc.GetTitle();
    const int dot = name.Find('.');
    return dot >= 0 ? name.Left(dot) : name;
}

// The name without its extension, proposed again after a name was refused.
CString WithoutExtension(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('/');
    return dot > slash + 1 ? path.Left(dot) : path;
}

// "Select output file" with the picture filters, the last one of the view's kind first and the
// document's title proposed; the filter chosen is kept. A name asking for a kind of picture that is
// not offered is refused with a message and the dialog asks again. False when cancelled.
bool ChoosePictureFile(const CQvxDoc& doc, const CAppProfile& profile, const char* filterKey, CString& path,
                       int& filter)
{
    filter = static_cast<int>(profile.GetProfileInt(kPictureSection, filterKey, 1));
    CString proposed = ProposedName(doc);
    for (;;) {
        CFileDialog dialog(FALSE, qvx::PictureExtensionOfFilter(filter), proposed.GetString(),
                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, qvx::kPictureFilters, AfxGetMainWnd());
        dialog.m_ofn.lpstrTitle = "Select output file";
        dialog.m_ofn.nFilterIndex = static_cast<DWORD>(filter);
        if (dialog.DoModal() != IDOK)
            return false;
        filter = static_cast<int>(dialog.m_ofn.nFilterIndex);
        profile.WriteProfileInt(kPictureSection, filterKey, filter);
        path = dialog.GetPathName();
        // The name's extension decides the picture's kind, so that name and content agree.
        const int named = qvx::PictureFilterForName(path.GetString(), filter);
        if (named != 0) {
            filter = named;
            return true;
        }
        CString text;
        text.Format(qvx::kPictureKindsOffered, path.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        proposed = WithoutExtension(path);
    }
}

// Renders and saves; false with the reason when no picture was written.
bool WritePlanPicture(CQvxView& view, int width, int height, int filter, const CString& path, CString& error)
{
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    HBITMAP rendered = view.RenderToDib(&memory, width, height);
    if (rendered == nullptr) {
        error = qvx::kPictureTooLarge;
        return false;
    }
    // The picture is read from the bitmap once it is no longer selected for drawing.
    CBitmap spare;
    spare.CreateCompatibleBitmap(&memory, 1, 1);
    memory.SelectObject(&spare);
    CBitmap bitmap;
    bitmap.Attach(rendered);
    std::unique_ptr<SECImage> picture = PictureOfKind(qvx::PictureKindOfFilter(filter));
    const bool saved = picture->CreateFromBitmap(&memory, &bitmap) && picture->SaveToPath(path.GetString());
    if (!saved)
        error = CString("Could not write ") + path + ": " + picture->GetLastErrorText().c_str();
    return saved;
}

} // namespace

void ExportPlanPicture(CQvxDoc& doc)
{
    CQvxView* view = PlanViewOf(doc);
    CQvxApp* app = QvxApp();
    if (view == nullptr || app == nullptr)
        return;
    const CAppProfile& profile = app->Profile();
    CImageExportDlg size(view, false, &profile, AfxGetMainWnd());
    if (size.DoModal() != IDOK)
        return;
    CString path;
    int filter = 1;
    if (!ChoosePictureFile(doc, profile, kFilterKey, path, filter))
        return;
    // Refused before any memory is taken for it.
    if (!qvx::PlanPictureSizeAllowed(size.mWidth, size.mHeight)) {
        AfxMessageBox(qvx::kPictureTooLarge, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString error;
    if (!WritePlanPicture(*view, size.mWidth, size.mHeight, filter, path, error))
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    view->Invalidate();
}

void ExportViewPicture(CQvxDoc& doc, bool asShown)
{
    COpenGLView* view = nullptr;
    for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr && view == nullptr;)
        view = dynamic_cast<COpenGLView*>(doc.GetNextView(pos));
    CQvxApp* app = QvxApp();
    if (view == nullptr || app == nullptr)
        return;
    const CAppProfile& profile = app->Profile();
    CImageExportDlg size(view, true, &profile, AfxGetMainWnd());
    if (!asShown && size.DoModal() != IDOK)
        return;
    CString path;
    int filter = 1;
    if (!ChoosePictureFile(doc, profile, kFilterKey3D, path, filter))
        return;
    // The view tells what went wrong itself.
    if (asShown)
        view->ExportScreenToFile(path.GetString(), filter);
    else
        view->ExportViewToFile(size.mWidth, size.mHeight, path.GetString(), filter);
}
