// The main frame's start-up actions: the start-up wizard, the tip of the day and the tutorial.

#include "app/frame/MainFrame.h"

#include <unistd.h>

#include "app/AppCommands.h"
#include "app/AppIds.h"
#include "app/AppMessages.h"
#include "app/HelpTopics.h"
#include "app/WebLinks.h"
#include "app/QvxApp.h"
#include "document/QvxDoc.h"
#include "app/StartupWizardDlg.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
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

void CMainFrame::OnHelpTopics()
{
    // The menu item opens the contents; its key, F1, opens the manual where the user is.
    const MSG* msg = AfxGetCurrentMessage();
    const bool byKey = msg != nullptr && msg->message == WM_COMMAND && HIWORD(msg->wParam) == 1;
    OpenManualPage(byKey ? PlanHelpPage() : std::string("index.html"));
}

std::string CMainFrame::PlanHelpPage()
{
    CQvxApp* app = QvxApp();
    CQvxDoc* doc = app != nullptr ? app->GetActiveDocument() : nullptr;
    if (doc == nullptr)
        return "index.html";
    const CDocInfo& info = doc->Info();
    if (info.mIn3DMode)
        return k3DViewPage;
    const WZTool* tool = info.mToolSet != nullptr ? info.mToolSet->CurrentTool() : nullptr;
    const WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    if (entry == nullptr)
        return "index.html";
    // The method's own button (a drawing entry's sub-item), else the entry's.
    const int method = entry->CommandForKey(entry->GetSubItem());
    return ManualPageForTool(method != 0 ? method : entry->GetCommandId());
}

void CMainFrame::OnWebLink(UINT id) { OpenWebLink(id); }
