#pragma once
// The progress window of a long computation on the main thread. The computation keeps it on its
// stack, reports each finished step and stops when the cancel flag is set (Cancel or Esc). While it
// is up, the program's other windows take no input; each report that moves the bar pumps the
// waiting window messages so that the dialog paints and its Cancel button works.

#include "foundation/Progress.h"
#include "platform/mfc/Dialog.h"
#include "ui/system/WaitProgress.h"
#include "uikit/controls/SECProgressCtrl.h"

#include <memory>
#include <vector>

class CWaitDialog : public CDialog, public qvx::IProgress {
public:
    static constexpr UINT kTemplate = 15002;

    // cancelFlag: set to 1 on Cancel; null uses a flag of the dialog's own. message: null shows
    // "Click Cancel to abort".
    CWaitDialog(int* cancelFlag, const char* message, int steps);
    ~CWaitDialog() override;

    void UpdateProgress(int done);
    void Finish();

    // qvx::IProgress
    void SetMessage(const CString& text) override;
    void SetSubMessage(const CString& text) override;
    void SetTotal(int steps) override;
    void Update(int steps) override { UpdateProgress(steps); }
    bool IsCancelled() const override { return *mCancel != 0; }

    // The remaining time last raised, shared by every wait dialog.
    static int LastRaisedSeconds();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

private:
    // Runs the waiting messages and the idle work; false when the program is quitting.
    bool PumpWaitMessages();
    void ShowEstimate(const qvx::ui::WaitProgress::Estimate& estimate);
    void ShowChangedMessages();
    void DisableOtherWindows();
    // Lets the click that closed the dialog pass before the other windows take input again.
    void CloseWindow();

    int mOwnCancel = 0;
    int* mCancel;
    std::unique_ptr<qvx::ui::WaitProgress> mProgress;
    SECProgressCtrl mBar;
    int mBarWidth = 0;
    int mLastDone = -1;
    int mShownSeconds = -1;  // none shown yet
    CString mMessage;
    CString mSubMessage;
    bool mMessageChanged = true;
    bool mSubMessageChanged = false;
    std::vector<HWND> mDisabled;
};
