// The main frame's release check: started here, fetched on a worker thread, answered here.

#include "app/frame/MainFrame.h"

#include <memory>

#include "app/AppIds.h"
#include "app/AppMessages.h"
#include "app/NewVersionDlg.h"
#include "app/QvxApp.h"
#include "app/ShellOpen.h"
#include "app/VersionCheck.h"
#include "foundation/DateTime.h"
#include "foundation/LogFile.h"
#include "preferences/CWZPreferences.h"

namespace {

// Runs the release check from request to answer. CheckForNewVersion tests whether a check is due
// and starts the checker, which is given this window and the message that OnVersionCheckDone
// handles; that handler takes the result and passes it to ShowVersionResult. The flags given at
// the start come back in the result and choose the form of the answer: message boxes for a manual
// check, status texts for an automatic one, and neither for a quiet one unless the dialog is
// demanded.
CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

versioncheck::Source CMainFrame::VersionSource() const
{
    // The address and the certificate file are settings, so that a test can point them elsewhere.
    const CAppProfile& profile = QvxApp()->Profile();
    versioncheck::Source source;
    source.address = profile.GetProfileString("Settings", "VersionCheckAddress", versioncheck::kDefaultAddress).GetString();
    source.caFile = profile.GetProfileString("Settings", "VersionCheckCAFile", "").GetString();
    return source;
}

void CMainFrame::CheckForNewVersion(unsigned flags)
{
    CQvxApp* app = QvxApp();
    CWZPreferences* prefs = app->Preferences();
    const int today = versioncheck::DayNumber(DateTime::Now());
    if (!versioncheck::CheckIsDue(flags, today, prefs->mDateOfNextVersionCheck))
        return;
    // Moved on before the fetch starts, so a failed fetch also waits out the whole interval: day
    // 1000 with an interval of 7 gives 1007.
    prefs->SetDateOfNextVersionCheck(today + prefs->mDaysBetweenVersionChecks);
    // Made at the first check that is due and kept for later ones.
    if (!mVersionChecker)
        mVersionChecker = std::make_unique<versioncheck::Checker>();
    // When the checker does not start, the status text is skipped, since no result would come to
    // replace it.
    if (!mVersionChecker->Start(m_hWnd, appmsg::kVersionCheckDone, flags, VersionSource()))
        return;
    if (!(flags & (versioncheck::kManual | versioncheck::kQuiet)))
        app->ShowStatusMessage(Text(appid::kCheckingForUpdates), 2000);
}

LRESULT CMainFrame::OnVersionCheckDone(WPARAM, LPARAM)
{
    // The message carries no data; the result is fetched from the checker, and a message that
    // finds none shows nothing.
    std::unique_ptr<versioncheck::Result> result = mVersionChecker ? mVersionChecker->Take() : nullptr;
    if (result)
        ShowVersionResult(*result);
    return 0;
}

void CMainFrame::ShowVersionResult(const versioncheck::Result& result)
{
    using namespace versioncheck;
    CQvxApp* app = QvxApp();
    const bool manual = result.flags & kManual;
    const bool quiet = result.flags & kQuiet;
    // Stays blank after a failure or a dialog, so that an automatic check wipes its "checking"
    // text at the end.
    UINT finalStatus = appid::kBlankText;
    if (!result.fetched) {
        LogPrintf("Version check failed (%ld): %s", result.error, result.errorText.c_str());
        if (manual && !quiet) {
            app->ShowStatusMessage("", 0);
            CString text;
            text.Format(Text(appid::kCheckFailed).GetString(), static_cast<int>(result.error));
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        }
    } else {
        Fields fields = ParseVersionFile(result.body);
        ProgramVersion own;
        CString ownText;
        GetProgramVersionString(ownText, &own);
        const bool releaseNewer = CompareVersionText(fields['R'], own);
        const bool betaNewer = CompareVersionText(fields['B'], own);
        // kShowAlways opens the dialog whatever the versions are, even with kQuiet. Otherwise the
        // release must be newer and the check either manual or allowed by mRequestRelease; a newer
        // beta alone does not open it.
        const bool showDialog = (result.flags & kShowAlways) ||
                                (!quiet && (app->Preferences()->mRequestRelease || manual) && releaseNewer);
        if (showDialog) {
            CNewVersionDlg dialog(this);
            dialog.mReleaseVersion = fields['R'].c_str();
            dialog.mReleaseDate = fields['D'].c_str();
            dialog.mReleaseNotes = fields['N'].c_str();
            dialog.mBetaVersion = fields['B'].c_str();
            dialog.mBetaDate = fields['A'].c_str();
            dialog.mBetaNotes = fields['C'].c_str();
            dialog.mReleaseIsNewer = releaseNewer;
            dialog.mBetaIsNewer = betaNewer;
            dialog.mShownOnRequest = result.flags & kShowAlways;
            dialog.mProgramVersion = ownText;
            // Unattended, the dialog is filled but not run, so nothing waits for an answer and no
            // page opens.
            if (!app->mUnattended && dialog.DoModal() == IDOK)
                ShellOpen(dialog.mBetaChosen ? kBetaPage : kReleasePage);
        } else if (manual && !quiet) {
            AfxMessageBox(Text(appid::kCurrentVersion), MB_OK);
        } else {
            finalStatus = appid::kCurrentVersion;
        }
    }
    // A manual check has answered by box or dialog already, so only the automatic one writes here.
    if (!manual && !quiet)
        app->ShowStatusMessage(Text(finalStatus), 2000);
}

void CMainFrame::OnCheckForUpdates()
{
    CheckForNewVersion(versioncheck::kManual);
}

void CMainFrame::OnViewRecentUpdates()
{
    // Manual makes a failure show a box; kShowAlways brings the dialog even when this program is
    // up to date.
    CheckForNewVersion(versioncheck::kManual | versioncheck::kShowAlways);
}
