/*
 * Shows a progress window while a computation runs on the same thread, and keeps the message queue
 * moving from inside the computation's own reports. The constructor creates the window and then
 * disables the others; UpdateProgress feeds the estimate, moves the bar and pumps messages, and
 * Finish fills the bar. Cancelling sets the shared flag and destroys the window during a pump, so
 * the object can outlive its window and the reporting methods test m_hWnd before they touch
 * controls.
 */
#include "ui/system/CWaitDialog.h"

#include "foundation/HiResClock.h"
#include "platform/core/Thread.h"
#include "platform/mfc/WinApp.h"
#include "ui/system/SystemDialogResources.h"

namespace {

constexpr int kMessage = 15010;
constexpr int kSubMessage = 15015;
constexpr int kBar = 15011;
constexpr int kEstimateLabel = 15016;
constexpr int kEstimate = 15017;
constexpr DWORD kCloseDelayMs = 333;

// Outlives the single dialog, so a new one starts from the value last raised by an earlier one.
int gLastRaisedSeconds = 0;

struct WindowsToDisable {
    HWND keep;
    std::vector<HWND>* disabled;
};

BOOL CALLBACK DisableIfEnabled(HWND window, LPARAM lp)
{
    auto* job = reinterpret_cast<WindowsToDisable*>(lp);
    // A window that is already disabled is not recorded, so closing this dialog does not enable
    // what something else, such as an outer wait dialog, had disabled.
    if (window != job->keep && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
        ::EnableWindow(window, FALSE);
        job->disabled->push_back(window);
    }
    return TRUE;
}

} // namespace

int CWaitDialog::LastRaisedSeconds()
{
    return gLastRaisedSeconds;
}

CWaitDialog::CWaitDialog(int* cancelFlag, const char* message, int steps)
    : mCancel(cancelFlag != nullptr ? cancelFlag : &mOwnCancel),
      mProgress(std::make_unique<qvx::ui::WaitProgress>(steps)),
      mMessage(message != nullptr ? message : "Click Cancel to abort")
{
    qvx::ui::LoadSystemDialogResources();
    // Create runs OnInitDialog, which sets up the bar. Without a window the object still tracks
    // progress and the cancel flag.
    if (!Create(kTemplate, AfxGetMainWnd()))
        return;
    DisableOtherWindows();
    SetWindowText("Just a moment, please...");
    ShowChangedMessages();
    ShowWindow(SW_SHOW);
}

CWaitDialog::~CWaitDialog()
{
    if (m_hWnd != nullptr)
        CloseWindow();
}

void CWaitDialog::DisableOtherWindows()
{
    WindowsToDisable job{m_hWnd, &mDisabled};
    ::EnumWindows(DisableIfEnabled, reinterpret_cast<LPARAM>(&job));
}

void CWaitDialog::CloseWindow()
{
    ::Sleep(kCloseDelayMs);
    // The windows are enabled before DestroyWindow so that activation can pass to one of them;
    // IsWindow skips those destroyed while messages were pumped.
    for (HWND window : mDisabled)
        if (::IsWindow(window))
            ::EnableWindow(window, TRUE);
    mDisabled.clear();
    DestroyWindow();
}

BOOL CWaitDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mBar.Attach(kBar, this)) {
        mBar.SetStyle(mBar.GetStyle() & ~SECProgressCtrl::kShowPercent);
        CRect client;
        mBar.GetClientRect(&client);
        mBarWidth = std::max(client.Width(), 1);
        // One bar unit is one pixel, so the result of BarPosition can go straight to SetPos.
        mBar.SetRange(0, static_cast<DWORD>(mBarWidth));
    }
    return TRUE;
}

void CWaitDialog::OnCancel()
{
    *mCancel = 1;
    if (m_hWnd != nullptr)
        CloseWindow();
}

void CWaitDialog::SetMessage(const CString& text)
{
    mMessage = text;
    mMessageChanged = true;
}

void CWaitDialog::SetSubMessage(const CString& text)
{
    mSubMessage = text;
    mSubMessageChanged = true;
}

void CWaitDialog::SetTotal(int steps)
{
    mProgress = std::make_unique<qvx::ui::WaitProgress>(steps);
    // No clamped count equals -1, so the first valid report after a new total is not dropped as a
    // repeat.
    mLastDone = -1;
}

void CWaitDialog::ShowChangedMessages()
{
    if (m_hWnd == nullptr)
        return;
    if (mMessageChanged)
        SetDlgItemText(kMessage, mMessage);
    if (mSubMessageChanged)
        SetDlgItemText(kSubMessage, mSubMessage);
    mMessageChanged = false;
    mSubMessageChanged = false;
}

void CWaitDialog::ShowEstimate(const qvx::ui::WaitProgress::Estimate& estimate)
{
    if (!estimate.known || m_hWnd == nullptr)
        return;
    if (estimate.worthShowing && !IsWindowVisible())
        ShowWindow(SW_SHOW);
    const int seconds = qvx::ui::WaitProgress::ShownSeconds(estimate.seconds, gLastRaisedSeconds);
    // The window changes only when the figure does: reports come far faster than seconds pass.
    if (seconds == mShownSeconds)
        return;
    if (mShownSeconds < 0)
        if (CWnd* label = GetDlgItem(kEstimateLabel))
            label->ShowWindow(SW_SHOW);
    mShownSeconds = seconds;
    CString text;
    text.Format("%d seconds", seconds);
    SetDlgItemText(kEstimate, text);
}

void CWaitDialog::UpdateProgress(int done)
{
    // One reading without the clock's lock serves the whole report: a computation may report
    // millions of steps.
    const double now = TheClock().RawMs();
    const auto estimate = mProgress->Report(now, done);
    if (IsCancelled())
        return;
    ShowEstimate(estimate);
    if (m_hWnd == nullptr || done == mLastDone)
        return;
    mLastDone = mProgress->Clamp(done);
    const int position = mProgress->BarPosition(mLastDone, mBarWidth);
    // Messages are pumped only when the bar moves, which bounds the cost of frequent reports: a
    // count rising from 0 to 1,000,000 on a 300-pixel bar pumps at most 300 times.
    if (!mProgress->MoveBar(now, position))
        return;
    mBar.SetPos(position);
    ShowChangedMessages();
    PumpWaitMessages();
}

void CWaitDialog::Finish()
{
    if (m_hWnd == nullptr)
        return;
    if (mBar.GetPos() != mBarWidth)
        mBar.SetPos(mBarWidth);
    ShowChangedMessages();
    if (!IsCancelled())
        PumpWaitMessages();
}

bool CWaitDialog::PumpWaitMessages()
{
    CWinApp* app = AfxGetApp();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The main loop ends once the computation returns.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        // Without an application object the dialog's own PreTranslateMessage still handles keys
        // such as Tab and Esc.
        const bool taken = app != nullptr ? app->PreTranslateMessage(&msg) : PreTranslateMessage(&msg);
        if (!taken) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        // Cancel ends the pump: the computation stops at its next look at the flag.
        if (IsCancelled())
            return true;
    }
    // Idle work repeats with a rising count until OnIdle returns FALSE.
    if (app != nullptr)
        for (LONG count = 0; app->OnIdle(count); ++count) {
        }
    return true;
}
