#include "ui/animation/ThrottleDlg.h"

#include "animation/ThrottleReportRing.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "platform/core/Clock.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/CommonControls.h"
#include "render3d/OpenGLView.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT_PTR kSpeedTimer = 1;
constexpr UINT kSpeedTimerMs = 100;

void RegisterThrottleTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The slider comes first: the window's focus is on it.
    uikit::DialogTemplateBuilder dlg(CThrottleDlg::kTemplate, "", 199, 43);
    dlg.Style(WS_POPUP | WS_CAPTION | WS_SYSMENU)
        .Control("", CThrottleDlg::kSpeedSlider, TRACKBAR_CLASS, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                 {24, 4, 130, 14})
        .AutoRadioButton("F", CThrottleDlg::kForward, {4, 4, 18, 10}, WS_GROUP | WS_TABSTOP)
        .AutoRadioButton("R", CThrottleDlg::kReverse, {4, 17, 18, 10})
        .LText("0", CThrottleDlg::kTargetText, {158, 7, 36, 8})
        .LText("Spd", -1, {24, 24, 16, 8})
        .LText("0", CThrottleDlg::kSpeedText, {42, 24, 40, 8})
        .PushButton("Brake", CThrottleDlg::kBrake, {150, 22, 44, 14})
        .Register();
}

// The name without its first "[" and what follows, and the character before it.
CString TrainTitle(const WZGroup& group)
{
    CString name;
    group.GetDisplayName(name);
    const int bracket = name.Find('[');
    if (bracket < 0)
        return name;
    return name.Left(std::max(0, bracket - 1));
}

} // namespace

BEGIN_MESSAGE_MAP(CThrottleDlg, CDialog)
    ON_WM_HSCROLL()
    ON_WM_TIMER()
    ON_BN_CLICKED(CThrottleDlg::kBrake, OnBrake)
    ON_BN_CLICKED(CThrottleDlg::kForward, OnForward)
    ON_BN_CLICKED(CThrottleDlg::kReverse, OnReverse)
    ON_MESSAGE(kMsgThrottleAction, OnThrottleAction)
    ON_WM_MOVE()
END_MESSAGE_MAP()

CThrottleDlg::CThrottleDlg(CDocInfo& doc, WZGroup& group, CWnd* view)
    : mDoc(doc), mView(view), mGroupNumber(group.GetNumber()), mTitle(TrainTitle(group))
{
    RegisterThrottleTemplate();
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
    int y = view.top + 8 + index * (mine.Height() + 4);
    if (CWinApp* app = AfxGetApp()) {
        const CString section = PlacementSection();
        x = static_cast<int>(app->GetProfileInt(section, "DlgLeft", x));
        y = static_cast<int>(app->GetProfileInt(section, "DlgTop", y));
    }
    // A place off the desktop (another screen, a damaged setting) comes back onto it.
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    x = std::clamp(x, static_cast<int>(desktop.left), std::max(static_cast<int>(desktop.left), static_cast<int>(desktop.right) - mine.Width()));
    y = std::clamp(y, static_cast<int>(desktop.top), std::max(static_cast<int>(desktop.top), static_cast<int>(desktop.bottom) - mine.Height()));
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    mPlaced = true;
    ShowWindow(SW_SHOWNOACTIVATE);
    return true;
}

CString CThrottleDlg::PlacementSection() const
{
    CString path = mDoc.GetDocumentPath();
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    if (dot > slash)
        path = path.Left(dot);
    CString section;
    section.Format("T:%s-%d", path.GetString(), mGroupNumber);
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
    app->WriteProfileInt(section, "DlgLeft", x - 2);
    app->WriteProfileInt(section, "DlgTop", y - 22);
}

BOOL CThrottleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(mTitle);
    mBrake.SubclassDlgItem(kBrake, this);
    mBrake.SetThrottle(this);
    SendDlgItemMessage(kSpeedSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendDlgItemMessage(kSpeedSlider, TBM_SETPAGESIZE, 0, 10);
    SendDlgItemMessage(kSpeedSlider, TBM_SETPOS, TRUE, 0);
    WZGroup* group = ValidateTrain();
    CheckRadioButton(kForward, kReverse, group != nullptr && group->IsReversed() ? kReverse : kForward);
    ShowTarget(0.0);
    SetTimer(kSpeedTimer, kSpeedTimerMs, nullptr);
    return TRUE;
}

void CThrottleDlg::OnCancel()
{
    KillTimer(kSpeedTimer);
    DestroyWindow();
}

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

void CThrottleDlg::SetThrottlePosition(double value)
{
    const double fraction = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    SendDlgItemMessage(kSpeedSlider, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::lround(fraction * 100.0)));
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
    const double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (!mFilter.Accept(f, static_cast<double>(GetTickCount())))
        return;
    const int tenths = qvx::ThrottleSpeedTenths(f, maxSpeed, mDoc.mModelScale, mDoc.mUnitMode > 5);
    SetDlgItemText(kSpeedText, qvx::ThrottleSpeedText(tenths, true));
}

void CThrottleDlg::OnHScroll(UINT code, UINT, CScrollBar*)
{
    if (ThrottleLocked()) {
        // A locked throttle follows a dragged thumb but never the train, and snaps back once let go.
        if (code != TB_THUMBTRACK && code != TB_THUMBPOSITION)
            SendDlgItemMessage(kSpeedSlider, TBM_SETPOS, TRUE, 0);
        return;
    }
    ApplySlider();
}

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
        CInScopeLock lock(&mDoc.mDocumentMutex);
        WZGroup* group = ValidateTrain();
        if (group == nullptr)
            return;
        group->SetThrottle(fraction);
    }
    ShowTarget(fraction);
    if (fraction > 0.0 && mView != nullptr && mView->m_hWnd != nullptr)
        mView->PostMessage(kMsgStartMotion, 0, 0);
}

void CThrottleDlg::OnTimer(UINT_PTR id)
{
    if (id == kSpeedTimer)
        RefreshSpeed();
}

void CThrottleDlg::RefreshSpeed()
{
    double speed = 0.0;
    double maxSpeed = 0.0;
    {
        CInScopeLock lock(&mDoc.mDocumentMutex);
        WZGroup* group = ValidateTrain();
        if (group == nullptr)
            return;
        const auto* record = dynamic_cast<const WZRollingStockData*>(group->GetRollingStockData());
        if (record == nullptr)
            return;
        speed = record->mSpeed;
        maxSpeed = record->mMaxSpeed;
    }
    ShowSpeed(maxSpeed > 0.0 ? std::fabs(speed) / maxSpeed : 0.0, maxSpeed);
}

// The button itself brakes while held; the click gives the keys back to the window.
void CThrottleDlg::OnBrake()
{
    SetFocus();
}

void CThrottleDlg::OnForward()
{
    CInScopeLock lock(&mDoc.mDocumentMutex);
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
        SetThrottlePosition(0.0);
        ApplySlider();
        RefreshSpeed();
        break;
    case qvx::ThrottleReport::kBrakeLamp:
        SendDlgItemMessage(kBrake, BM_SETSTATE, report.a > 0.0 ? TRUE : FALSE, 0);
        break;
    default:
        break;
    }
}
