// The frame's image list: the documents folder's bmp/MainFrm1.bmp when the user keeps one there,
// else the pictures the program brings.

#include "app/QvxApp.h"
#include "app/frame/FrameResources.h"
#include "app/frame/MainFrame.h"
#include "uikit/images/CDib.h"

void CMainFrame::CreateImages()
{
    constexpr int kWidth = 16, kHeight = 17, kInitial = 24, kGrow = 4;
    if (!mImages.Create(kWidth, kHeight, ILC_COLOR24 | ILC_MASK, kInitial, kGrow))
        return;
    mImages.SetBkColor(::GetSysColor(COLOR_WINDOW));
    CQvxApp* app = QvxApp();
    CDib picture;
    if (app && picture.LoadFromFile(app->GetDefaultFolder("bmp") + "MainFrm1.bmp")) {
        mImages.Add(&picture, kImageMaskColour);
        return;
    }
    CBitmap builtIn;
    if (builtIn.LoadBitmap(frameres::kFrameImages))
        mImages.Add(&builtIn, kImageMaskColour);
}
