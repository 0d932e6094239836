// The main frame's start-up actions: the start-up wizard, the tip of the day and the tutorial.

#include "app/frame/MainFrame.h"

#include <unistd.h>

#include "app/AppCommands.h"
#include "app/AppIds.h"
#include "app/AppMessages.h"
#include "app/HelpTopics.h"
#include "app/WebLinks.h"
#include "app/QvxApp.h"
#include "app/StartupWizardDlg.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/WZTipOfDay.h"

void CMainFrame::RunStartupWizard()
{
    CQvxApp* app = QvxApp();
    CWZPreferences* prefs = app->Preferences();
    const CString recent = app->GetProfileString("Recent File List", "File1", "");
    CStartupWizardDlg wizard(app->Profile(), *prefs, recent, prefs->mStartupWizard != 0, this);
    // Unattended, nobody can answer: the wizard's Cancel.
    if (app->mUnattended || wizard.DoModal() != IDOK) {
        PostMessage(WM_COMMAND, ID_FILE_NEW);
        return;
    }
    switch (wizard.mOption) {
    case CStartupWizardDlg::kTutorial:
        OpenTutorial();
        PostMessage(WM_COMMAND, ID_FILE_NEW);
        break;
    case CStartupWizardDlg::kLayoutWizard:
        PostMessage(WM_COMMAND, ID_FILE_NEW);
        app->mTimedMessages.PostTimedMessage(m_hWnd, appmsg::kLayoutWizard, 200, 0, 0);
        break;
    case CStartupWizardDlg::kFlexTrack:
        PostMessage(WM_COMMAND, ID_FILE_NEW);
        break;
    case CStartupWizardDlg::kSectionalTrack:
        // Re-arms the idle step that opens the sectional builder for the new document.
        app->mStartupActionTime = 0;
        PostMessage(WM_COMMAND, ID_FILE_NEW);
        break;
    default:
        break;
    }
    if (wizard.mOption >= 0)
        prefs->SetStartupWizard(wizard.mShowAtStart ? 1 : 0);
    if (app->GetProfileInt(CWZPreferences::kSettingsSection, "StartupMode", 0) != CStartupWizardDlg::kRecentFile)
        return;
    if (recent.IsEmpty() || !app->OpenDocumentFile(recent))
        PostMessage(WM_COMMAND, ID_FILE_NEW);
}

void CMainFrame::ShowTipOfDay()
{
    CQvxApp* app = QvxApp();
    CWZPreferences* prefs = app->Preferences();
    const CString path = app->mDocumentFolder + "QVX_en.tip";
    mTipShown = true;
    if (app->mUnattended || ::access(path.GetString(), R_OK) != 0)
        return;
    WZTipOfDay tip(path, prefs->mCurrentTip + 1, TRUE, this);
    tip.DoModal();
    prefs->SetCurrentTip(tip.m_currentTip);
    prefs->SetEnableTip(tip.m_showAtStartup ? 1 : 0);
}

void CMainFrame::OpenTutorial()
{
    // The tutorial this program ships is the manual's first chapter.
    OpenManualPage(kTutorialPage);
}

LRESULT CMainFrame::OnShowTip(WPARAM, LPARAM)
{
    ShowTipOfDay();
    return 0;
}

LRESULT CMainFrame::OnStartLayoutWizard(WPARAM, LPARAM)
{
    PostMessage(WM_COMMAND, appcmd::kLayoutWizard);
    return 0;
}

void CMainFrame::OnTipOfDay()
{
    ShowTipOfDay();
}

void CMainFrame::OnTutorial()
{
    OpenTutorial();
}

void CMainFrame::OnHelpTopics() { OpenManualPage("index.html"); }

void CMainFrame::OnWebLink(UINT id) { OpenWebLink(id); }
