#pragma once
// The dialogs of file imports: the scale of a file's units, and the columns of a GPS track log.

#include "platform/mfc/Dialog.h"

// Registers the templates of both dialogs; their constructors do so too.
void LoadImportDialogResources();

// "File import scaling": the units the file's numbers are in, or a factor typed (1e-7 .. 100000).
class CCadrailScalingDlg : public CDialog {
public:
    explicit CCadrailScalingDlg(CWnd* parent = nullptr);

    double mFactor = 0.3048; // feet

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnUnitsChanged();
    DECLARE_MESSAGE_MAP()
};

// "GPS Data Import": comma or tab separated, and the columns of the position and the time; kept in
// the registry when OK closes it.
class CImportGPSDlg : public CDialog {
public:
    explicit CImportGPSDlg(CWnd* parent = nullptr);

    int mTabs = 1;           // 0 comma-separated, 1 tab-separated
    int mPositionColumn = 1; // 0-based
    int mTimeColumn = 2;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
