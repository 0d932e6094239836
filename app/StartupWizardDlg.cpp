#include "app/StartupWizardDlg.h"

#include <algorithm>

#include "app/AppIds.h"
#include "platform/core/Profile.h"
#include "preferences/CWZPreferences.h"

CStartupWizardDlg::CStartupWizardDlg(const CAppProfile& profile, const CString& recentFile, bool showAtStart, CWnd* parent)
    : CDialog(appid::kWizardDialog, parent), mShowAtStart(showAtStart), mRecentFile(recentFile), mProfile(profile)
{
}

BOOL CStartupWizardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int stored = static_cast<int>(mProfile.GetProfileInt(CWZPreferences::kSettingsSection, "StartupMode", 0));
    const int mode = std::clamp(stored, 0, appid::kWizardOptions - 1);
    CheckRadioButton(appid::kWizardFirstOption, appid::kWizardFirstOption + appid::kWizardOptions - 1,
                     appid::kWizardFirstOption + mode);
    SetDlgItemText(appid::kWizardRecentFile, mRecentFile);
    CheckDlgButton(appid::kWizardShowAtStart, mShowAtStart ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CStartupWizardDlg::OnOK()
{
    for (int option = 0; option < appid::kWizardOptions; ++option)
        if (IsDlgButtonChecked(appid::kWizardFirstOption + option) == BST_CHECKED)
            mOption = option;
    mShowAtStart = IsDlgButtonChecked(appid::kWizardShowAtStart) == BST_CHECKED;
    if (mOption >= 0)
        mProfile.WriteProfileInt(CWZPreferences::kSettingsSection, "StartupMode", mOption);
    CDialog::OnOK();
}
