/*
 * Asks how to begin and remembers the answer. OnInitDialog sets the controls from the stored
 * "StartupMode" and the constructor's showAtStart, and ReadControls brings their state back into
 * the public members. OnOK stores the chosen mode, but leaves mShowAtStart in its member without
 * writing it to the profile.
 */
#include "app/StartupWizardDlg.h"

#include <algorithm>
#include <iterator>

#include "app/AppIds.h"
#include "platform/core/Profile.h"
#include "preferences/CWZPreferences.h"

namespace {
constexpr int kWizardOptionCount = static_cast<int>(std::size(appid::kWizardOptionIds));
}

BEGIN_MESSAGE_MAP(CStartupWizardDlg, CDialog)
    ON_BN_CLICKED(appid::kWizardShowAtStart, OnShowAtStartClicked)
END_MESSAGE_MAP()

CStartupWizardDlg::CStartupWizardDlg(const CAppProfile& profile, CWZPreferences& preferences,
    const CString& recentFile, bool showAtStart, CWnd* parent)
    : CDialog(appid::kWizardDialog, parent), mShowAtStart(showAtStart), mRecentFile(recentFile), mProfile(profile),
      mPreferences(preferences)
{
}

BOOL CStartupWizardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const int stored = static_cast<int>(mProfile.GetProfileInt(CWZPreferences::kSettingsSection, "StartupMode", 0));
    // A stored value outside the options is moved to the nearest one, so one button is always
    // checked: -3 selects option 0.
    const int mode = std::clamp(stored, 0, kWizardOptionCount - 1);
    for (int option = 0; option < kWizardOptionCount; ++option)
        CheckDlgButton(appid::kWizardOptionIds[option], option == mode ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(appid::kWizardShowAtStart, mShowAtStart ? BST_CHECKED : BST_UNCHECKED);
    // Escape still answers Cancel; the button itself is not offered.
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->ShowWindow(SW_HIDE);
    // STM_SETIMAGE hands over the handle without copying the bitmap, so mPicture is a member and
    // lives as long as the dialog object.
    if (CWnd* picture = GetDlgItem(appid::kWizardPictureItem); picture && mPicture.LoadBitmap(appid::kWizardPicture))
        picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(mPicture)));
    ShowExplanation();
    return TRUE;
}

void CStartupWizardDlg::ReadControls()
{
    // With no option checked mOption keeps its earlier value, which may be -1; OnOK tests for that
    // before storing.
    for (int option = 0; option < kWizardOptionCount; ++option)
        if (IsDlgButtonChecked(appid::kWizardOptionIds[option]) == BST_CHECKED)
            mOption = option;
    mShowAtStart = IsDlgButtonChecked(appid::kWizardShowAtStart) == BST_CHECKED;
}

void CStartupWizardDlg::ShowExplanation()
{
    if (CWnd* line = GetDlgItem(appid::kWizardExplanation))
        line->ShowWindow(mShowAtStart ? SW_HIDE : SW_SHOW);
}

void CStartupWizardDlg::OnShowAtStartClicked()
{
    // Refreshes mShowAtStart, which ShowExplanation reads, and also stores the option checked at
    // this moment.
    ReadControls();
    ShowExplanation();
}

void CStartupWizardDlg::OnOK()
{
    ReadControls();
    if (mOption >= 0)
        mProfile.WriteProfileInt(CWZPreferences::kSettingsSection, "StartupMode", mOption);
    // A flex-track start leaves the sectional builder closed from now on.
    if (mOption == kFlexTrack)
        mPreferences.SetSectionalBuilder(0);
    CDialog::OnOK();
}

void CStartupWizardDlg::OnCancel()
{
    // A click on the check box may already have stored an option through ReadControls; it must not
    // pass for a choice after Cancel.
    mOption = -1;
    CDialog::OnCancel();
}
