#pragma once
// "Image export settings": the size in pixels of a picture of a view, kept per user apart for the plan
// and the 3D view; with the lock on, one side follows the other by the view's aspect.

#include "platform/core/Profile.h"
#include "platform/mfc/Dialog.h"

// Registers the dialog's template; its constructor does so too.
void LoadImageExportResources();

class CImageExportDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 413;
    static constexpr int kLargestSide = 16000;

    // view: the window whose shape the lock follows; profile: where the choices are kept (none: defaults).
    CImageExportDlg(CWnd* view, bool in3D, const CAppProfile* profile, CWnd* parent = nullptr);

    int mWidth = 800;
    int mHeight = 600;
    int mLock = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnWidthChanged();
    afx_msg void OnHeightChanged();
    afx_msg void OnLockClicked();
    DECLARE_MESSAGE_MAP()

private:
    // The side the lock follows is set from the other; the controls are filled again.
    void Follow(bool fromWidth);
    CString Key(const char* name) const;

    CWnd* mView;
    bool mIn3D;
    const CAppProfile* mProfile;
    double mAspect = 1.0;
    bool mFilling = false;
};
