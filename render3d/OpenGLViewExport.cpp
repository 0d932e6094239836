// The 3D picture out of the view: picture files, the clipboard and a printed page.

#include "render3d/OpenGLView.h"

#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/CDC.h"
#include "platform/user/Clipboard.h"
#include "render3d/ScreenPicture.h"

#include <cstring>

namespace {

// Clears a flag however the scope is left.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : mFlag(flag) { mFlag = true; }
    ~FlagGuard() { mFlag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& mFlag;
};

} // namespace

void COpenGLView::ShowError(const CString& text)
{
    if (mDoc != nullptr)
        mDoc->Services().MessageBox(text, MB_OK | MB_ICONERROR, 0);
}

bool COpenGLView::CurrentFrame()
{
    if (mRedraw || HasPendingInput() || mCapture.empty())
        return RenderFrame();
    return mCaptureWidth > 0 && mCaptureHeight > 0;
}

bool COpenGLView::ExportScreenToFile(const char* path, int type)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::string error = "The 3D view has no picture.";
    if (CurrentFrame() && mPictureWriter.Save(path, type, mCaptureWidth, mCaptureHeight, mCapture, error))
        return true;
    ShowError(CString(error.c_str()));
    return false;
}

bool COpenGLView::ExportViewToFile(int width, int height, const char* path, int type)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::vector<std::uint32_t> pixels;
    std::string error;
    // A failed rendering is never saved as a blank picture.
    const bool saved = RenderOffscreen(width, height, pixels, error) &&
                       mPictureWriter.Save(path, type, width, height, pixels, error);
    CameraChanged();
    if (!saved)
        ShowError(CString(error.c_str()));
    return saved;
}

bool COpenGLView::CopyToClipboard()
{
    FlagGuard capturing(mCapturing);
    if (!CurrentFrame()) {
        ShowError("The 3D view has no picture.");
        return false;
    }
    const std::size_t size = qvx::view3d::ClipboardDibBytes(mCaptureWidth, mCaptureHeight, mCapture);
    if (size == 0) {
        ShowError("The 3D view has no picture.");
        return false;
    }
    if (!::OpenClipboard(m_hWnd)) {
        ShowError("Could not open the clipboard");
        return false;
    }
    // The previous picture is let go first, so that a copy repeated at one size reuses its memory; every byte
    // of the new block is written, so it need not be cleared.
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* bytes = block != nullptr ? ::GlobalLock(block) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr)
            ::GlobalFree(block);
        ::CloseClipboard();
        ShowError("Out of global memory");
        return false;
    }
    qvx::view3d::WriteClipboardDib(mCaptureWidth, mCaptureHeight, mCapture, static_cast<BYTE*>(bytes));
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_DIB, block);
    ::CloseClipboard();
    return true;
}

bool COpenGLView::PrintView(CDC* printer, int pictureWidth, int pictureHeight)
{
    if (printer == nullptr)
        return false;
    printer->SetMapMode(MM_TEXT);
    if (printer->StartDoc("Off-screen") <= 0 || printer->StartPage() <= 0) {
        ShowError("The printer did not start the page.");
        return false;
    }
    const bool drawn = DrawPrintedPicture(printer, pictureWidth, pictureHeight);
    printer->EndPage();
    printer->EndDoc();
    return drawn;
}

bool COpenGLView::DrawPrintedPicture(CDC* printer, int pictureWidth, int pictureHeight)
{
    if (printer == nullptr)
        return false;
    const qvx::view3d::PrintPlacement place = qvx::view3d::PlacePrintedPicture(
        printer->GetDeviceCaps(HORZRES), printer->GetDeviceCaps(VERTRES), pictureWidth, pictureHeight);
    std::vector<std::uint32_t> pixels;
    std::string error;
    if (!RenderOffscreen(place.renderWidth, place.renderHeight, pixels, error)) {
        CameraChanged();
        ShowError(CString(error.c_str()));
        return false;
    }
    const std::vector<BYTE> image = qvx::view3d::BmpFileImage(place.renderWidth, place.renderHeight, pixels);
    // The file's header lies at an odd offset: copied out, so that it is read where it is aligned.
    BITMAPINFO info{};
    std::memcpy(&info.bmiHeader, image.data() + 14, sizeof info.bmiHeader);
    printer->SetMapMode(MM_TEXT);
    printer->SetStretchBltMode(COLORONCOLOR);
    ::StretchDIBits(printer->m_hDC, place.x, place.y, place.width, place.height, 0, 0, place.renderWidth,
                    place.renderHeight, image.data() + 54, &info, DIB_RGB_COLORS, SRCCOPY);
    CameraChanged();
    return true;
}
