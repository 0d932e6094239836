#pragma once
// The start-up wizard (template 396): how to begin, and whether to ask again at the next start.

#include "platform/mfc/DC.h"
#include "platform/mfc/Dialog.h"

class CAppProfile;
class CWZPreferences;

class CStartupWizardDlg : public CDialog {
public:
    // The values of "StartupMode", in the order of the wizard's options.
    enum Option { kTutorial = 0, kLayoutWizard = 1, kRecentFile = 2, kFlexTrack = 3, kSectionalTrack = 4 };

    CStartupWizardDlg(const CAppProfile& profile, CWZPreferences& preferences, const CString& recentFile,
        bool showAtStart, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The option chosen with OK, -1 until then and after Cancel.
    int mOption = -1;
    bool mShowAtStart;
    CString mRecentFile;

protected:
    afx_msg void OnShowAtStartClicked();
    DECLARE_MESSAGE_MAP()

private:
    void ReadControls();
    // Without the wizard at start the chosen option simply happens: the line says so.
    void ShowExplanation();

    const CAppProfile& mProfile;
    CWZPreferences& mPreferences;
    CBitmap mPicture;
};
