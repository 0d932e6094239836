#pragma once
// The start-up wizard (template 396): how to begin, and whether to ask again at the next start.

#include "platform/mfc/Dialog.h"

class CAppProfile;

class CStartupWizardDlg : public CDialog {
public:
    // The values of "StartupMode", in the order of the wizard's options.
    enum Option { kTutorial = 0, kLayoutWizard = 1, kRecentFile = 2, kFlexTrack = 3, kSectionalTrack = 4 };

    CStartupWizardDlg(const CAppProfile& profile, const CString& recentFile, bool showAtStart, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The option chosen with OK, -1 until then.
    int mOption = -1;
    bool mShowAtStart;
    CString mRecentFile;

private:
    const CAppProfile& mProfile;
};
