/*
 * Runs the small window that drives one train and shows how it moves. The window keeps the train's
 * group number and looks the group up again for each use, because the train can disappear from the
 * document while the window is open. Slider moves go to the group under the document's mutex, and
 * a timer brings speed, odometer and target speed back the other way. Reports sent to the window
 * as messages update the same controls between timer ticks. The window's place is remembered per
 * document and train.
 */
#include "ui/animation/ThrottleDlg.h"

#include "animation/CarBody.h"
#include "animation/ThrottleReportRing.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "platform/core/Clock.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/CommonControls.h"
#include "platform/user/TrackBarRects.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr UINT_PTR kSpeedTimer = 1;
constexpr UINT kSpeedTimerMs = 100;

// A throttle or speed fraction as the window shows it: 0..1, a value that is no number as 0.
double ShownFraction(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }
// The slider has whole steps from 0 to 100, so 0.256 stands at 26. The argument must be finite,
// which ShownFraction sees to.
long SliderPosition(double fraction) { return std::lround(fraction * 100.0); }
constexpr int kLowText = 3693;
constexpr int kHighText = 3692;
// Needle greys: at a standstill and while running.
constexpr COLORREF kNeedleIdle = RGB(115, 115, 115);
constexpr COLORREF kNeedleRunning = RGB(60, 60, 60);

} // namespace

// The constructor calls this for each window; the flag lets the first call register the template
// and turns later ones into nothing.
void LoadThrottleResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The slider comes first: the window's focus is on it.
    // The speed slider leaves a band above it for the needle.
    uikit::DialogTemplateBuilder dlg(CThrottleDlg::kTemplate, "", 199, 54);
    dlg.Style(WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Control("", CThrottleDlg::kSpeedSlider, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                 {24, 7, 130, 12})
        .AutoRadioButton("F", CThrottleDlg::kForward, {4, 4, 18, 10}, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("R", CThrottleDlg::kReverse, {4, 17, 18, 10})
        .LText("0", CThrottleDlg::kTargetText, {158, 9, 36, 8})
        .LText("Spd", -1, {24, 24, 16, 8})
        .LText("0", CThrottleDlg::kSpeedText, {42, 24, 26, 8})
        .LText("", CThrottleDlg::kOdometerText, {70, 24, 38, 8})
        .LText("", CThrottleDlg::kLengthText, {110, 24, 38, 8})
        .PushButton("Brake", CThrottleDlg::kBrake, {150, 22, 44, 14})
        .LText("Momentum", -1, {4, 41, 36, 8})
        .LText("Lo", kLowText, {42, 41, 10, 8})
        .Control("", CThrottleDlg::kMomentumSlider, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                 {52, 39, 100, 12})
        .LText("Hi", kHighText, {154, 41, 10, 8})
        .AutoCheckBox("Follow", CThrottleDlg::kFollow, {166, 40, 32, 10}, WS_TABSTOP)
        .Register();
}

namespace {
// Keys and the wheel count as the view's input. Mouse buttons and moves do not, so the sliders and
// buttons still work by mouse.
bool IsViewInput(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// The name without its first "[" and what follows, and the character before it.
CString TrainTitle(const WZGroup& group)
{
    CString name;
    group.GetDisplayName(name);
    const int bracket = name.Find('[');
    if (bracket < 0)
        return name;
    // "Engine [12]" has its bracket at 7 and gives the first 6 characters, "Engine", without the
    // space. A name that starts with the bracket would give -1, which max turns into an empty
    // title.
    return name.Left(std::max(0, bracket - 1));
}

} // namespace

BEGIN_MESSAGE_MAP(CThrottleDlg, CDialog)
    ON_WM_HSCROLL()
    ON_WM_TIMER()
    ON_BN_CLICKED(CThrottleDlg::kBrake, OnBrake)
    ON_BN_CLICKED(CThrottleDlg::kForward, OnForward)
    ON_BN_CLICKED(CThrottleDlg::kReverse, OnReverse)
    ON_BN_CLICKED(CThrottleDlg::kFollow, OnFollow)
    ON_MESSAGE(kMsgThrottleAction, OnThrottleAction)
    ON_WM_MOVE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CThrottleDlg::CThrottleDlg(CDocInfo& doc, WZGroup& group, CWnd* view)
    : mDoc(doc), mView(view), mGroupNumber(group.GetNumber())
{
    LoadThrottleResources();
    // Names the train in the placement section: group 12 with a second locomotive 15 gives
    // "12,15". Wagons are left out. A coupling report renews the title and the length but not this
    // text, so the window goes on saving its place under the same section.
    mTrainNumbers.Format("%d", mGroupNumber);
    for (const WZGroup* car : TrainOf(group)) {
        if (car == &group || !car->IsLocomotive())
            continue;
        CString number;
        number.Format(",%d", car->GetNumber());
        mTrainNumbers += number;
    }
}

bool CThrottleDlg::Open(int index)
{
    // Owned by the main window, so that the frame never covers it when a dialog gives it back the focus.
    if (!Create(kTemplate, AfxGetMainWnd()))
        return false;
    CRect mine;
    GetWindowRect(&mine);
    CRect view;
    if (mView != nullptr && mView->m_hWnd != nullptr)
        mView->GetWindowRect(&view);
    // First down the view's right side, one under the other; then where the user left it.
    int x = std::max(0, static_cast<int>(view.right) - mine.Width() - 8);
    // With the view's top at 100, a window 90 high and index 2, y is 100 + 8 + 2 * 94 = 296.
    // Without a view the rectangle is empty, and the windows line up from the top left corner.
    int y = view.top + 8 + index * (mine.Height() + 4);
    if (CWinApp* app = AfxGetApp()) {
        const CString section = PlacementSection();
        // The computed place is passed as the default, so it holds until a place has been saved
        // for this section.
        x = static_cast<int>(app->GetProfileInt(section, "DlgLeft", x));
        y = static_cast<int>(app->GetProfileInt(section, "DlgTop", y));
    }
    // A place off the desktop (another screen, a damaged setting) comes back onto it.
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // On a desktop from 0 to 1920, a window 300 wide with a saved x of 5000 comes to 1620. The
    // inner max matters for a window wider than the desktop: the upper bound would fall below the
    // lower one, which std::clamp does not allow.
    x = std::clamp(x, static_cast<int>(desktop.left), std::max(static_cast<int>(desktop.left), static_cast<int>(desktop.right) - mine.Width()));
    y = std::clamp(y, static_cast<int>(desktop.top), std::max(static_cast<int>(desktop.top), static_cast<int>(desktop.bottom) - mine.Height()));
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Set after the window has been put in place, so that the moves during creation and placement
    // are not saved by OnMove as if the user had made them.
    mPlaced = true;
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

CString CThrottleDlg::PlacementSection() const
{
    CString path = mDoc.GetDocumentPath();
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    // The extension goes only if the last dot comes after the last slash. In "/plans/yard.v2/line"
    // the dot belongs to a folder and the path stays whole. Without a dot, dot is -1 and nothing
    // is cut either.
    if (dot > slash)
        path = path.Left(dot);
    CString section;
    section.Format("T:%s-%s", path.GetString(), mTrainNumbers.GetString());
    return section;
}

void CThrottleDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    CWinApp* app = AfxGetApp();
    if (!mPlaced || app == nullptr)
        return;
    // x and y are the client origin: the frame's border and caption lie before it.
    const CString section = PlacementSection();
    // Open passes the saved numbers to SetWindowPos, which takes the frame's corner, so a client
    // origin of 102, 122 is saved as 100, 100. Saving the client origin itself would shift the
    // window at each reopening.
    app->WriteProfileInt(section, "DlgLeft", x - 2);
    app->WriteProfileInt(section, "DlgTop", y - 22);
}

// The speed slider's channel and thumb in the window's client, and the band above it.
void CThrottleDlg::LayOutNeedle()
{
    CWnd* slider = GetDlgItem(kSpeedSlider);
    if (slider == nullptr)
        return;
    CRect channel;
    CRect thumb;
    // The trackbar answers both questions in its own client coordinates. The channel is mapped to
    // this window before use; of the thumb only the width is needed, which is the same in either
    // system.
    slider->SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&channel)));
    slider->SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&thumb)));
    slider->MapWindowPoints(this, &channel);
    CRect bar;
    slider->GetWindowRect(&bar);
    ScreenToClient(&bar);
    mChannel = channel;
    mThumbWidth = thumb.Width();
    // The needle's band ends 2 pixels above the slider, so painting it does not touch the control.
    mNeedleTop = bar.top - 9;
    mNeedleBottom = bar.top - 2;
}

// The thumb's middle travels the channel; the needle stands over where the thumb would be at the
// speed run.
int CThrottleDlg::NeedleX() const
{
    const int travel = mChannel.Width();
    // With the channel's left edge at 20, a width of 200 and a fraction of 0.25, the needle stands
    // at 70. mNeedleFraction lies in 0..1, since ShowSpeed stores what ShownFraction returns, so
    // the needle stays over the channel.
    return mChannel.left + static_cast<int>(travel * mNeedleFraction);
}

void CThrottleDlg::InvalidateNeedle()
{
    if (m_hWnd == nullptr)
        return;
    // The band covers the whole travel, widened by a thumb at both ends because the wedge reaches
    // 3 pixels to either side of its middle. The bottom edge of a rectangle is exclusive, hence
    // the + 1.
    CRect band(mChannel.left - mThumbWidth, mNeedleTop, mChannel.right + mThumbWidth, mNeedleBottom + 1);
    InvalidateRect(&band, TRUE);
}

void CThrottleDlg::OnPaint()
{
    CPaintDC dc(this);
    const int x = NeedleX();
    CPen pen(PS_SOLID, 1, mNeedleFraction > 0.0 ? kNeedleRunning : kNeedleIdle);
    CPen* old = dc.SelectObject(&pen);
    // A wedge pointing down at the slider: its middle line the longest.
    for (int dx = -3; dx <= 3; ++dx) {
        // LineTo leaves out its end point, so the + 1 below lets the middle line reach
        // mNeedleBottom. With the band 7 high the lines are 8 pixels long in the middle, then 6, 4
        // and 3 towards the edges.
        const int shorter = std::abs(dx) == 3 ? 5 : 2 * std::abs(dx);
        dc.MoveTo(x + dx, mNeedleTop);
        dc.LineTo(x + dx, mNeedleBottom - shorter + 1);
    }
    // The old pen must be back in the device context before pen is destroyed, since GDI does not
    // delete a selected pen.
    dc.SelectObject(old);
}

BOOL CThrottleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mBrake.SubclassDlgItem(kBrake, this);
    mBrake.SetThrottle(this);
    // The range matches SliderPosition and the division by 100 in ApplySlider; the three must
    // change together.
    SendDlgItemMessage(kSpeedSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendDlgItemMessage(kSpeedSlider, TBM_SETPAGESIZE, 0, 10);
    SendDlgItemMessage(kSpeedSlider, TBM_SETPOS, TRUE, 0);
    SendDlgItemMessage(kMomentumSlider, TBM_SETRANGE, TRUE, MAKELPARAM(1, 99));
    const double momentum = std::isfinite(mDoc.mThrottleMomentum) ? mDoc.mThrottleMomentum : kLowestMomentum;
    // The slider shows the distance above kLowestMomentum, and ApplyMomentum adds it back.
    // Position 1 is the lowest, so a plan at kLowestMomentum itself also shows there. A value that
    // is not finite was replaced above, as lround has no defined result for it.
    SendDlgItemMessage(kMomentumSlider, TBM_SETPOS, TRUE,
                       static_cast<LPARAM>(std::clamp(std::lround(momentum - kLowestMomentum), 1L, 99L)));
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr || prefs->mShowOdometers == 0) {
        if (CWnd* odometer = GetDlgItem(kOdometerText))
            odometer->ShowWindow(SW_HIDE);
    }
    // The needle's band is measured from the slider, so the control must exist and have its range
    // by now.
    LayOutNeedle();
    WZGroup* group = ValidateTrain();
    CheckRadioButton(kForward, kReverse, group != nullptr && group->IsReversed() ? kReverse : kForward);
    if (group != nullptr) {
        // Held while the group and its record are read, as these can change outside this window.
        CInScopeLock lock(&mDoc.mDocumentMutex);
        ShowOdometer(*group);
        ShowTrainText(*group);
        ShowTrainLength(*group);
    }
    // The window opens at zero; the first timer tick then moves the slider to the train's own
    // target speed, unless its throttle is locked.
    ShowTarget(0.0);
    ShowFollow(kFollowAsk);
    SetTimer(kSpeedTimer, kSpeedTimerMs, nullptr);
    return TRUE;
}

BOOL CThrottleDlg::PreTranslateMessage(MSG* pMsg)
{
    const bool mine = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
    // Other messages take the usual dialog route. The keys caught below never get there, so Tab,
    // Enter and the arrows do not work the dialog's controls.
    if (!mine || !IsViewInput(pMsg->message))
        return CDialog::PreTranslateMessage(pMsg);
    // Outside 3D mode, or without a view, the input is swallowed: TRUE means that it has been
    // dealt with.
    if (!mDoc.mIn3DMode || mView == nullptr || mView->m_hWnd == nullptr)
        return TRUE;
    // The frame's shortcuts come first, as for the view's own keys, while the modifiers are held.
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr && main->PreTranslateMessage(pMsg))
        return TRUE;
    mView->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
}

// Also reached by the WM_CLOSE that ValidateTrain posts, which a dialog turns into a cancel. The
// window is modeless, so it is destroyed here and not ended with EndDialog.
void CThrottleDlg::OnCancel()
{
    KillTimer(kSpeedTimer);
    DestroyWindow();
}

// Finds the train by its number and returns null when it is gone or no longer rolling stock.
// Callers must check the result and must not keep the pointer for later. Closing is posted and not
// done here, because callers are still using the window and may hold the document's mutex.
WZGroup* CThrottleDlg::ValidateTrain()
{
    WZObject* object = mDoc.FindObjectByNumber(mGroupNumber);
    auto* group = object != nullptr && object->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
    if (group != nullptr && group->IsRollingStock())
        return group;
    // The train is gone: the window goes at the next message.
    if (m_hWnd != nullptr)
        PostMessage(WM_CLOSE, 0, 0);
    return nullptr;
}

double CThrottleDlg::MaxSpeedOf(WZGroup& group) const
{
    const auto* record = dynamic_cast<const WZRollingStockData*>(group.GetRollingStockData());
    return record != nullptr ? record->mMaxSpeed : 0.0;
}

// Changes the display and not the train: TBM_SETPOS sends no scroll message, so OnHScroll does not
// run. A caller that wants the train to take the new position calls ApplySlider afterwards.
void CThrottleDlg::SetThrottlePosition(double value)
{
    const double fraction = ShownFraction(value);
    SendDlgItemMessage(kSpeedSlider, TBM_SETPOS, TRUE, static_cast<LPARAM>(SliderPosition(fraction)));
    ShowTarget(fraction);
}

void CThrottleDlg::ShowTarget(double fraction)
{
    WZGroup* group = ValidateTrain();
    const double maxSpeed = group != nullptr ? MaxSpeedOf(*group) : 0.0;
    const int tenths = qvx::ThrottleSpeedTenths(fraction, maxSpeed, mDoc.mModelScale, mDoc.mUnitMode > 5);
    SetDlgItemText(kTargetText, qvx::ThrottleSpeedText(tenths, false));
}

void CThrottleDlg::ShowSpeed(double fraction, double maxSpeed)
{
    const double f = ShownFraction(fraction);
    // A value the filter turns down changes neither the number nor the needle, so the two keep
    // showing the same speed.
    if (!mFilter.Accept(f, static_cast<double>(GetTickCount())))
        return;
    const int tenths = qvx::ThrottleSpeedTenths(f, maxSpeed, mDoc.mModelScale, mDoc.mUnitMode > 5);
    SetDlgItemText(kSpeedText, qvx::ThrottleSpeedText(tenths, true));
    InvalidateNeedle();
    mNeedleFraction = f;
    InvalidateNeedle();
}

void CThrottleDlg::ShowOdometer(const WZGroup& group)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const auto* record = dynamic_cast<const WZRollingStockData*>(group.GetRollingStockData());
    if (prefs == nullptr || prefs->mShowOdometers == 0 || record == nullptr)
        return;
    const CString text = qvx::OdometerText(record->mOdometer, mDoc.mModelScale, mDoc.mUnitMode > 5);
    // The timer comes here ten times a second; comparing first spares the control a redraw while
    // the text stays the same.
    CString shown;
    GetDlgItemText(kOdometerText, shown);
    if (shown != text)
        SetDlgItemText(kOdometerText, text);
}

// Unlike ValidateTrain, this leaves the window open when nothing is found: a missing car is no
// reason to close the train's throttle.
const WZGroup* CThrottleDlg::CarByNumber(int number) const
{
    WZObject* object = mDoc.FindObjectByNumber(number);
    auto* car = object != nullptr && object->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
    return car != nullptr && car->IsRollingStock() ? car : nullptr;
}

// The returned pointers belong to the document, so they are good for immediate use and not for
// keeping.
std::vector<const WZGroup*> CThrottleDlg::TrainOf(const WZGroup& group) const
{
    return qvx::TrainCars(group, [this](int number) { return CarByNumber(number); });
}

void CThrottleDlg::ShowTrainText(const WZGroup& group)
{
    CString title = TrainTitle(group);
    // Further locomotives follow the group's own name: "Engine [12]" pulling with "Helper [15]"
    // gives "Engine, Helper".
    for (const WZGroup* car : TrainOf(group)) {
        if (car != &group && car->IsLocomotive())
            title += ", " + TrainTitle(*car);
    }
    CString shown;
    GetWindowText(shown);
    if (shown != title)
        SetWindowText(title);
}

void CThrottleDlg::ShowTrainLength(const WZGroup& group)
{
    const double length = qvx::TrainLength(group, [this](int number) { return CarByNumber(number); });
    SetDlgItemText(kLengthText, qvx::TrainLengthText(length, mDoc.mModelScale, mDoc.mPrototypeUnits, mDoc.mUnitMode));
}

void CThrottleDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    // Both sliders send their scrolling here, and the control's id tells them apart. Momentum is
    // dealt with before the lock is looked at, so it can be set while the throttle is locked.
    if (bar != nullptr && ::GetDlgCtrlID(bar->m_hWnd) == kMomentumSlider) {
        ApplyMomentum();
        return;
    }
    if (ThrottleLocked()) {
        // A locked throttle follows a dragged thumb but never the train, and snaps back once let go.
        if (code != TB_THUMBTRACK && code != TB_THUMBPOSITION)
            SendDlgItemMessage(kSpeedSlider, TBM_SETPOS, TRUE, 0);
        return;
    }
    ApplySlider();
}

// Momentum is the plan's, saved with it: every train takes up and sheds speed by it.
void CThrottleDlg::ApplyMomentum()
{
    const auto position = static_cast<int>(SendDlgItemMessage(kMomentumSlider, TBM_GETPOS, 0, 0));
    const double momentum = std::clamp(position + kLowestMomentum, kLowestMomentum, kHighestMomentum);
    CInScopeLock lock(&mDoc.mDocumentMutex);
    // One drag sends several scroll messages, some with an unchanged position. Leaving here keeps
    // those from marking the plan as modified.
    if (momentum == mDoc.mThrottleMomentum)
        return;
    mDoc.mThrottleMomentum = momentum;
    mDoc.MarkModified();
}

// A train that is gone or has no rolling stock record counts as not locked; ApplySlider then does
// its own check. The mutex is released on return, before the caller goes on.
bool CThrottleDlg::ThrottleLocked()
{
    CInScopeLock lock(&mDoc.mDocumentMutex);
    WZGroup* group = ValidateTrain();
    const auto* record = group != nullptr ? dynamic_cast<const WZRollingStockData*>(group->GetRollingStockData()) : nullptr;
    return record != nullptr && record->mThrottleLocked;
}

// The train takes the slider's throttle; the view's motion starts so that it runs.
void CThrottleDlg::ApplySlider()
{
    const auto position = static_cast<int>(SendDlgItemMessage(kSpeedSlider, TBM_GETPOS, 0, 0));
    const double fraction = std::clamp(position, 0, 100) / 100.0;
    {
        // The block limits the lock to finding the group and setting its throttle. A slider at 40
        // sets 0.4.
        CInScopeLock lock(&mDoc.mDocumentMutex);
        WZGroup* group = ValidateTrain();
        if (group == nullptr)
            return;
        group->SetThrottle(fraction);
    }
    ShowTarget(fraction);
    // Posted, so the window does not wait for the view. A throttle of zero sends nothing, as a
    // stopping train needs no motion started.
    if (fraction > 0.0 && mView != nullptr && mView->m_hWnd != nullptr)
        mView->PostMessage(kMsgStartMotion, 0, 0);
}

void CThrottleDlg::OnTimer(UINT_PTR id)
{
    if (id != kSpeedTimer)
        return;
    RefreshSpeed();
    // Following may have changed in the view (Alt+1, a right click on another train).
    ShowFollow(kFollowAsk);
}

void CThrottleDlg::RefreshSpeed()
{
    double speed = 0.0;
    double maxSpeed = 0.0;
    double target = 0.0;
    bool locked = false;
    {
        // The figures are copied under one lock, so they belong to the same moment; the controls
        // fed from the copies are updated after it is released.
        CInScopeLock lock(&mDoc.mDocumentMutex);
        WZGroup* group = ValidateTrain();
        if (group == nullptr)
            return;
        const auto* record = dynamic_cast<const WZRollingStockData*>(group->GetRollingStockData());
        if (record == nullptr)
            return;
        speed = record->mSpeed;
        maxSpeed = record->mMaxSpeed;
        target = record->mTargetSpeed;
        locked = record->mThrottleLocked;
        ShowOdometer(*group);
    }
    // Speed can be negative, so its size is used: -15 with a maximum of 60 shows as 0.25. A
    // maximum of zero shows as standstill and avoids the division.
    ShowSpeed(maxSpeed > 0.0 ? std::fabs(speed) / maxSpeed : 0.0, maxSpeed);
    if (!locked && maxSpeed > 0.0)
        FollowTargetSpeed(std::fabs(target) / maxSpeed);
}

// A speed set elsewhere (a script, another window) moves the slider, unless the user holds its thumb.
void CThrottleDlg::FollowTargetSpeed(double fraction)
{
    CWnd* slider = GetDlgItem(kSpeedSlider);
    // A slider whose thumb is being dragged has the mouse capture. Moving it now would pull the
    // thumb out of the user's hand.
    if (slider == nullptr || ::GetCapture() == slider->m_hWnd)
        return;
    const auto position = static_cast<long>(SendDlgItemMessage(kSpeedSlider, TBM_GETPOS, 0, 0));
    // Compared in whole slider steps: a target of 0.404 rounds to 40, so a slider at 40 is left
    // alone.
    if (SliderPosition(ShownFraction(fraction)) != position)
        SetThrottlePosition(fraction);
}

// The button itself brakes while held; the click gives the keys back to the window.
void CThrottleDlg::OnBrake()
{
    SetFocus();
}

void CThrottleDlg::OnFollow()
{
    // The box has already switched itself when the click arrives, so its new state is the user's
    // wish.
    ShowFollow(IsDlgButtonChecked(kFollow) != 0 ? kFollowOn : kFollowOff);
    SetFocus();
}

// Passes the change to the view and shows its answer, so the box follows the view even when the
// view does not do as asked. The message is sent and not posted because the answer is needed at
// once. Without a view the box is cleared.
void CThrottleDlg::ShowFollow(ThrottleFollow change)
{
    const bool follows = mView != nullptr && mView->m_hWnd != nullptr &&
                         mView->SendMessage(kMsgThrottleFollow, static_cast<WPARAM>(mGroupNumber), change) != 0;
    if ((IsDlgButtonChecked(kFollow) != 0) != follows)
        CheckDlgButton(kFollow, follows ? BST_CHECKED : BST_UNCHECKED);
}

void CThrottleDlg::OnForward()
{
    CInScopeLock lock(&mDoc.mDocumentMutex);
    // A train already running forward is left alone, so a repeated click on the same button does
    // nothing.
    if (WZGroup* group = ValidateTrain(); group != nullptr && group->IsReversed())
        group->SetForward();
}

void CThrottleDlg::OnReverse()
{
    CInScopeLock lock(&mDoc.mDocumentMutex);
    if (WZGroup* group = ValidateTrain(); group != nullptr && !group->IsReversed())
        group->SetReversed();
}

LRESULT CThrottleDlg::OnThrottleAction(WPARAM, LPARAM lParam)
{
    // The message carries a pointer, which is read during this call and not kept. Null gets
    // kNoThrottleReport back, so the sender can tell it from a handled report.
    const auto* report = reinterpret_cast<const qvx::ThrottleReport*>(lParam);
    if (report == nullptr)
        return kNoThrottleReport;
    ApplyReport(*report);
    return 0;
}

void CThrottleDlg::ApplyReport(const qvx::ThrottleReport& report)
{
    switch (report.kind) {
    case qvx::ThrottleReport::kSpeed:
        ShowSpeed(report.a, report.b);
        break;
    case qvx::ThrottleReport::kStopped:
        // The order matters: ApplySlider reads its throttle from the slider, which must stand at
        // zero first. RefreshSpeed then shows the speed without waiting for the timer.
        SetThrottlePosition(0.0);
        ApplySlider();
        RefreshSpeed();
        break;
    case qvx::ThrottleReport::kBrakeLamp:
        // Draws the button pressed or released without a click, so OnBrake does not run.
        SendDlgItemMessage(kBrake, BM_SETSTATE, report.a > 0.0 ? TRUE : FALSE, 0);
        break;
    case qvx::ThrottleReport::kCoupled: {
        CInScopeLock lock(&mDoc.mDocumentMutex);
        if (const WZGroup* group = ValidateTrain()) {
            ShowTrainText(*group);
            ShowTrainLength(*group);
        }
        break;
    }
    default:
        break;
    }
}
