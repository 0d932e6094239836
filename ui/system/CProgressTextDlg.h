#pragma once
// A small window that shows one text while a short computation runs on the main thread (one with
// no steps to count). It is painted before the computation starts; when it goes, the plan view it
// names is told so that it can draw again what the window covered.

#include "platform/mfc/Dialog.h"

class CProgressTextDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 3377;
    static constexpr int kFrame = 2660;
    static constexpr int kText = 3204;
    // What the plan view gets when the window has gone.
    static constexpr UINT kMsgEnded = 0x885F;

    // text: shown when not null; notify: the plan view told at the end (none: nobody).
    CProgressTextDlg(const CString* text, CWnd* parent, HWND notify);
    ~CProgressTextDlg() override;

    // Makes the window, shows it and paints it at once; false when it could not be made.
    bool Open();

    CString mText;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override {}  // Escape does not end the computation's window
    void OnOK() override {}

private:
    CWnd* mParent;
    HWND mNotify;
};
