// The end of the user's session: the frame agrees once the documents and settings are saved, and
// the flag it sets lets the exit path skip its questions.

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"

LRESULT CMainFrame::OnQueryEndSession(WPARAM, LPARAM)
{
    CQvxApp* app = QvxApp();
    if (!app || !app->SaveAllModified())
        return FALSE;
    app->mSessionEnding = 1;
    return TRUE;
}

LRESULT CMainFrame::OnEndSession(WPARAM ending, LPARAM)
{
    CQvxApp* app = QvxApp();
    if (!app)
        return 0;
    // Ending, the documents close with the frame when the message loop has ended (ExitInstance):
    // a dialog may still be running on them now.
    if (!ending && app->mSessionEnding) {
        // Another program refused: the session goes on, and so does this one.
        app->ResumeAfterCancelledExit();
    }
    app->mSessionEnding = ending ? 1 : 0;
    return 0;
}
