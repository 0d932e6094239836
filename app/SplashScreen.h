#pragma once
// The window shown while the program starts (template 7032), with one line of progress text.

#include "platform/mfc/Dialog.h"

class CSplashScreen : public CDialog {
public:
    BOOL Create(CWnd* parent);
    void SetMessage(const CString& text);

protected:
    afx_msg void OnClose();
    void OnCancel() override { OnClose(); }
    DECLARE_MESSAGE_MAP()
};
