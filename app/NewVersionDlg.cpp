/*
 * Shows the result of a version check. The caller fills the public strings and flags, OnInitDialog
 * fits the controls to them, and the data exchange moves the strings between members and controls.
 * After the dialog closes, mBetaChosen tells the beta button from a plain OK.
 */
#include "app/NewVersionDlg.h"

#include "app/AppIds.h"

BEGIN_MESSAGE_MAP(CNewVersionDlg, CDialog)
    ON_BN_CLICKED(appid::kVisitBeta, OnVisitBeta)
END_MESSAGE_MAP()

CNewVersionDlg::CNewVersionDlg(CWnd* parent) : CDialog(appid::kNewVersionDialog, parent) {}

void CNewVersionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, appid::kBetaNotes, mBetaNotes);
    DDX_Text(pDX, appid::kReleaseVersion, mReleaseVersion);
    DDX_Text(pDX, appid::kBetaVersion, mBetaVersion);
    DDX_Text(pDX, appid::kInstalledVersion, mInstalledVersion);
    DDX_Text(pDX, appid::kBetaDate, mBetaDate);
    DDX_Text(pDX, appid::kReleaseDate, mReleaseDate);
    DDX_Text(pDX, appid::kReleaseNotes, mReleaseNotes);
}

BOOL CNewVersionDlg::OnInitDialog()
{
    if (mShownOnRequest && !mReleaseIsNewer && !mBetaIsNewer) {
        CString current;
        current.LoadString(appid::kCurrentVersion);
        SetDlgItemText(appid::kNewerHeader, current);
    }
    CString format;
    format.LoadString(appid::kInstalledVersionText);
    // Has to come before the base OnInitDialog, whose data exchange copies mInstalledVersion into
    // its control.
    mInstalledVersion.Format(format.GetString(), mProgramVersion.GetString());
    if (!mShownOnRequest) {
        if (mReleaseIsNewer) {
            ::MessageBeep(MB_ICONEXCLAMATION);
        } else {
            for (int id : {appid::kReleaseVersion, appid::kReleaseDate, appid::kReleaseLabel, appid::kReleaseNotes})
                if (CWnd* control = GetDlgItem(id))
                    control->EnableWindow(FALSE);
            if (mBetaIsNewer)
                ::MessageBeep(MB_ICONEXCLAMATION);
        }
    }
    for (int id : {appid::kBetaVersion, appid::kBetaDate, appid::kBetaLabel, appid::kBetaNotes, appid::kVisitBeta})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    CDialog::OnInitDialog();
    // With news to show Enter means OK; without any it means Cancel.
    const int defaultButton = mReleaseIsNewer || mBetaIsNewer ? IDOK : IDCANCEL;
    SetDefID(defaultButton);
    if (CWnd* button = GetDlgItem(defaultButton))
        GotoDlgCtrl(button);
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it to its own first
    // choice.
    return FALSE;
}

void CNewVersionDlg::OnVisitBeta()
{
    mBetaChosen = true;
    OnOK();
}
