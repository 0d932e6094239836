#pragma once
// Tells the user about a newer release (dialog 438); OK or "Visit Beta Site" opens the maker's page.

#include "platform/mfc/Dialog.h"

class CNewVersionDlg : public CDialog {
public:
    explicit CNewVersionDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString mBetaNotes;
    CString mReleaseVersion;
    CString mBetaVersion;
    CString mInstalledVersion;
    CString mBetaDate;
    CString mReleaseDate;
    CString mReleaseNotes;
    CString mProgramVersion;
    bool mBetaIsNewer = false;
    bool mReleaseIsNewer = false;
    bool mShownOnRequest = false;
    bool mBetaChosen = false;

protected:
    afx_msg void OnVisitBeta();
    DECLARE_MESSAGE_MAP()
};
