/*
 * Fills the controls from the 3D view, its document and the preferences, and writes changes
 * straight back to whichever of the three holds the value, so there is no OK step. The settings
 * come in sets, and the handlers ask the view for the current set at the moment of use instead of
 * caching it. They end in Changed, which shows the convergence mark for a fresh interval. The
 * window's corner goes to the profile, but not before Open has placed it.
 */
#include "ui/animation/C3DAdjustDlg.h"

#include "document/CDocInfo.h"
#include "foundation/HiResClock.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/CommonControls.h"
#include "platform/user/System.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "ui/dialogs/ViewSetupRules.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSeparationSteps = 1000;
constexpr int kBlackByte = COpenGLView::kStereoBlackByte;
constexpr int kBlackBit = COpenGLView::kStereoBlackBit;
constexpr int kFollowByte = COpenGLView::kStereoFollowByte;
constexpr int kFollowBit = COpenGLView::kStereoFollowBit;

} // namespace

void LoadAdjust3DResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    constexpr DWORD kVertical = WS_CHILD | WS_TABSTOP | TBS_VERT | TBS_NOTICKS;
    uikit::DialogTemplateBuilder dlg(C3DAdjustDlg::kTemplate, "Adjust 3D", 150, 112);
    dlg.Style(WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .CText("Full", -1, {4, 4, 28, 8})
        .Control("", C3DAdjustDlg::kDepthSlider, TRACKBAR_CLASS, kVertical, {8, 14, 20, 58})
        .CText("Flat", -1, {4, 74, 28, 8})
        .CText("Far", -1, {36, 4, 28, 8})
        .Control("", C3DAdjustDlg::kFocalSlider, TRACKBAR_CLASS, kVertical, {40, 14, 20, 58})
        .CText("Near", -1, {36, 74, 28, 8})
        .AutoCheckBox("Follow", C3DAdjustDlg::kFollow, {76, 16, 60, 10})
        .AutoCheckBox("Blk", C3DAdjustDlg::kBlack, {76, 32, 60, 10})
        .AutoCheckBox("Rev", C3DAdjustDlg::kReverse, {76, 48, 60, 10})
        .LText("Eye separation", -1, {4, 86, 60, 8})
        .Control("", C3DAdjustDlg::kSeparationSlider, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                 {4, 96, 112, 12})
        .LText("0", C3DAdjustDlg::kSeparationText, {120, 98, 28, 8})
        .Register();
}

namespace {

// The stored corner, the fallback standing in for a missing value; the window stays on the desktop.
CPoint StoredCorner(CPoint fallback, CSize size)
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr) {
        fallback.x = static_cast<int>(app->GetProfileInt(C3DAdjustDlg::kSection, "DlgLeft", fallback.x));
        fallback.y = static_cast<int>(app->GetProfileInt(C3DAdjustDlg::kSection, "DlgTop", fallback.y));
    }
    CRect desktop;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &desktop, 0);
    // The inner maximum keeps the upper bound from falling below the lower one, as std::clamp
    // requires, even for a window larger than the work area. With a work area from 0 to 1920 and a
    // window 300 wide, a stored left of 1900 becomes 1620; a window 2000 wide goes to 0.
    return CPoint(std::clamp(fallback.x, desktop.left, std::max(desktop.left, desktop.right - size.cx)),
                  std::clamp(fallback.y, desktop.top, std::max(desktop.top, desktop.bottom - size.cy)));
}

bool IsKeyOrWheel(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_MOUSEWHEEL;
}

} // namespace

BEGIN_MESSAGE_MAP(C3DAdjustDlg, CDialog)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_BN_CLICKED(kFollow, OnFollow)
    ON_BN_CLICKED(kBlack, OnBlack)
    ON_BN_CLICKED(kReverse, OnReverse)
    ON_WM_MOVE()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

C3DAdjustDlg::C3DAdjustDlg(COpenGLView& view) : mView(view)
{
    LoadAdjust3DResources();
}

bool C3DAdjustDlg::Open()
{
    if (!Create(kTemplate, nullptr))
        return false;
    CRect view;
    if (mView.m_hWnd != nullptr)
        mView.GetWindowRect(&view);
    CRect window;
    GetWindowRect(&window);
    const CPoint corner = StoredCorner(CPoint(view.left + 8, view.top + 8), window.Size());
    SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Set after SetWindowPos, so the moves sent while the window is being made and placed do not
    // reach the profile through OnMove.
    mPlaced = true;
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

// The window's own corner is kept, whatever its frame measures.
void C3DAdjustDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    CWinApp* app = AfxGetApp();
    if (!mPlaced || app == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    app->WriteProfileInt(kSection, "DlgLeft", window.left);
    app->WriteProfileInt(kSection, "DlgTop", window.top);
}

BOOL C3DAdjustDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Ranges go in before UpdateControls sets the positions, since a trackbar confines a position
    // to the range it has at that time.
    SendDlgItemMessage(kDepthSlider, TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
    SendDlgItemMessage(kFocalSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendDlgItemMessage(kSeparationSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSeparationSteps));
    SendDlgItemMessage(kSeparationSlider, TBM_SETPAGESIZE, 0, 50);
    UpdateControls();
    return TRUE;
}

void C3DAdjustDlg::UpdateControls()
{
    if (m_hWnd == nullptr)
        return;
    const int set = mView.StereoSet();
    // Without a document the depth slider and the Blk and Follow boxes keep what they show.
    if (const CDocInfo* doc = mView.DocInfo(); doc != nullptr) {
        // The cap is applied to the unsigned value, so a huge stored depth turns into 10000 and
        // not into a negative int.
        const int depth = static_cast<int>(std::min<DWORD>(doc->mStereoDepth[set], 10000));
        SendDlgItemMessage(kDepthSlider, TBM_SETPOS, TRUE, qvx::ui::SliderFromDepth(depth));
        CheckDlgButton(kBlack, doc->Switch(kBlackByte, kBlackBit + set) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(kFollow, doc->Switch(kFollowByte, kFollowBit + set) ? BST_CHECKED : BST_UNCHECKED);
    }
    // The slider runs against the stored value, because a vertical trackbar has its minimum at the
    // top, beside Far: a focal of 100 gives position 0, and 30 gives position 70.
    const double focal = std::clamp(mView.mStereoFocal[set], 0.0, 100.0);
    SendDlgItemMessage(kFocalSlider, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::lround(100.0 - focal)));
    const CWZPreferences& prefs = *CWZPreferences::Instance();
    CheckDlgButton(kReverse, (set == 0 ? prefs.mReverse3Da : prefs.mReverse3Ds) ? BST_CHECKED : BST_UNCHECKED);
    const int value = static_cast<int>(std::lround(mView.StereoSeparation()));
    SendDlgItemMessage(kSeparationSlider, TBM_SETPOS, TRUE, value);
    ShowValue(value);
}

// Navigation keys and the wheel keep steering the view while this window has the focus; Escape
// still closes it.
BOOL C3DAdjustDlg::PreTranslateMessage(MSG* msg)
{
    const bool escape = msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
    // TRUE ends the handling here, so Tab, Space and the arrow keys do not reach the sliders and
    // check boxes while the view has a window. Escape is let through so that the base class can
    // turn it into OnCancel.
    if (!escape && IsKeyOrWheel(msg->message) && mView.m_hWnd != nullptr && m_hWnd != nullptr &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        mView.SendMessage(msg->message, msg->wParam, msg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void C3DAdjustDlg::OnCancel()
{
    // An overlay time of 0 takes the mark off before the window goes. The base OnCancel is not
    // called because it uses EndDialog, which only hides a modeless dialog; DestroyWindow removes
    // it.
    mView.ShowStereoOverlay(0.0);
    DestroyWindow();
}

// Going to another window than the main window or the view ends the mark.
void C3DAdjustDlg::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CDialog::OnActivate(state, other, minimized);
    if (state != WA_INACTIVE) {
        ShowOverlay();
        return;
    }
    const HWND to = other != nullptr ? other->m_hWnd : nullptr;
    const CWnd* main = AfxGetMainWnd();
    if (to == nullptr || (to != mView.m_hWnd && (main == nullptr || to != main->m_hWnd)))
        mView.ShowStereoOverlay(0.0);
}

void C3DAdjustDlg::OnHScroll(UINT, UINT, CScrollBar*)
{
    // The position is read from the slider and not from the scroll arguments, so dragging, paging
    // and stepping take the same path.
    const auto position = static_cast<int>(SendDlgItemMessage(kSeparationSlider, TBM_GETPOS, 0, 0));
    const int value = std::clamp(position, 0, kSeparationSteps);
    mView.SetStereoSeparation(value);
    ShowValue(value);
    Changed();
}

void C3DAdjustDlg::OnVScroll(UINT, UINT, CScrollBar* bar)
{
    CDocInfo* doc = mView.DocInfo();
    if (doc == nullptr || bar == nullptr)
        return;
    const int set = mView.StereoSet();
    const int id = ::GetDlgCtrlID(bar->m_hWnd);
    const auto position = static_cast<int>(SendDlgItemMessage(id, TBM_GETPOS, 0, 0));
    if (id == kDepthSlider)
        doc->mStereoDepth[set] = static_cast<DWORD>(qvx::ui::DepthFromSlider(position));
    else if (id == kFocalSlider)
        mView.mStereoFocal[set] = qvx::ui::FocalFromSlider(position);
    else
        return;
    // Reached just for the two known sliders; the focal setting lives in the view, yet changing it
    // marks the document modified as well.
    doc->MarkModified();
    Changed();
}

// On, the focus follows the target; off, the focal setting that keeps the present focus distance.
void C3DAdjustDlg::OnFollow()
{
    CDocInfo* doc = mView.DocInfo();
    if (doc == nullptr)
        return;
    const int set = mView.StereoSet();
    const bool follow = Checked(kFollow);
    doc->SetSwitch(kFollowByte, kFollowBit + set, follow);
    const auto camera = mView.Camera();
    // With Follow on, the focal setting is 0. With it off, the value comes from the present
    // distance between eye and target, so UpdateControls must run afterwards to move the focal
    // slider to it.
    mView.mStereoFocal[set] = follow ? 0.0 : qvx::ui::FocalForDistance(WZVector3::Distance(camera.eye, camera.target));
    UpdateControls();
    Changed();
}

void C3DAdjustDlg::OnBlack()
{
    if (CDocInfo* doc = mView.DocInfo(); doc != nullptr)
        doc->SetSwitch(kBlackByte, kBlackBit + mView.StereoSet(), Checked(kBlack));
    Changed();
}

void C3DAdjustDlg::OnReverse()
{
    CWZPreferences& prefs = *CWZPreferences::Instance();
    // Swapped eyes is a preference and not part of the document, with one flag for set 0 and
    // another for the rest.
    if (mView.StereoSet() == 0)
        prefs.SetReverse3Da(Checked(kReverse));
    else
        prefs.SetReverse3Ds(Checked(kReverse));
    Changed();
}

bool C3DAdjustDlg::Checked(int id) const
{
    return IsDlgButtonChecked(id) == BST_CHECKED;
}

void C3DAdjustDlg::Changed()
{
    ShowOverlay();
}

void C3DAdjustDlg::ShowOverlay()
{
    // The overlay takes an end time on the clock and not a duration, so a further change pushes
    // the end out.
    mView.ShowStereoOverlay(TheClock().NowMs() + COpenGLView::kStereoOverlayMs);
}

void C3DAdjustDlg::ShowValue(int value)
{
    CString text;
    text.Format("%d", value);
    SetDlgItemText(kSeparationText, text);
}
