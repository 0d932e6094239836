#include "ui/animation/C3DAdjustDlg.h"

#include "platform/user/CommonControls.h"
#include "render3d/OpenGLView.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSeparationSteps = 1000;

void RegisterAdjustTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    uikit::DialogTemplateBuilder dlg(C3DAdjustDlg::kTemplate, "Stereo adjustment", 190, 30);
    dlg.Style(WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .LText("Eye separation", -1, {4, 4, 60, 8})
        .LText("0", C3DAdjustDlg::kSeparationText, {150, 15, 36, 8})
        .Control("", C3DAdjustDlg::kSeparationSlider, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                 {4, 14, 140, 12})
        .Register();
}

} // namespace

BEGIN_MESSAGE_MAP(C3DAdjustDlg, CDialog)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

C3DAdjustDlg::C3DAdjustDlg(COpenGLView& view) : mView(view)
{
    RegisterAdjustTemplate();
}

bool C3DAdjustDlg::Open()
{
    if (!Create(kTemplate, nullptr))
        return false;
    CRect view;
    if (mView.m_hWnd != nullptr)
        mView.GetWindowRect(&view);
    SetWindowPos(nullptr, view.left + 8, view.top + 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

BOOL C3DAdjustDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(kSeparationSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSeparationSteps));
    SendDlgItemMessage(kSeparationSlider, TBM_SETPAGESIZE, 0, 50);
    UpdateControls();
    return TRUE;
}

void C3DAdjustDlg::UpdateControls()
{
    if (m_hWnd == nullptr)
        return;
    const int value = static_cast<int>(std::lround(mView.StereoSeparation()));
    SendDlgItemMessage(kSeparationSlider, TBM_SETPOS, TRUE, value);
    ShowValue(value);
}

void C3DAdjustDlg::OnCancel()
{
    DestroyWindow();
}

void C3DAdjustDlg::OnHScroll(UINT, UINT, CScrollBar*)
{
    const auto position = static_cast<int>(SendDlgItemMessage(kSeparationSlider, TBM_GETPOS, 0, 0));
    const int value = std::clamp(position, 0, kSeparationSteps);
    mView.SetStereoSeparation(value);
    mView.RequestRedraw();
    ShowValue(value);
}

void C3DAdjustDlg::ShowValue(int value)
{
    CString text;
    text.Format("%d", value);
    SetDlgItemText(kSeparationText, text);
}
