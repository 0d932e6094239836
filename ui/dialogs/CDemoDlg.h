#pragma once
// The "Demonstration" window: plays a tool's animated picture, sized to the picture, where the user
// last left it.

#include "platform/mfc/Dialog.h"
#include "ui/dialogs/CHtmlCtrl.h"

// Registers the window's template; its constructor does so too.
void LoadDemoResources();

class CDemoDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 7136;
    static constexpr int kPlaceholder = 3698;

    explicit CDemoDlg(const CString& gifPath, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    CHtmlCtrl& Picture() { return mHtml; }

protected:
    afx_msg void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    CHtmlCtrl mHtml;
    CString mGifPath;
};
