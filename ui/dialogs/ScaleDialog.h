#pragma once
// The model scale of a document: the denominator typed or taken from the list of common scales,
// whether lengths are typed at model scale, and how objects from the object library are rescaled.

#include "platform/mfc/Dialog.h"

class CDocInfo;

class CScaleDialog : public CDialog {
public:
    explicit CScaleDialog(CDocInfo* doc, CWnd* parent = nullptr);

    // The list entry within 0.01 of the denominator, or -1.
    static int CommonScaleIndex(double denominator);

    double mScale = 0.0;
    int mUseModelScale = 0;
    int mRescaleLibraryObjects = 0;
    int mWarnRescale = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnScaleChosen();
    afx_msg void OnRescaleClicked();
    DECLARE_MESSAGE_MAP()

private:
    void EnableWarning();

    CDocInfo* mDoc;
};
