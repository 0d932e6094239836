#include "app/AppServices.h"

#include "app/CalcThread.h"
#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "document/QvxDoc.h"
#include "foundation/LogFile.h"

void CAppProgramServices::ShowStatusText(const CString& text, int durationMs)
{
    mApp.ShowStatusMessage(text, durationMs);
}

void CAppProgramServices::PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam, double delaySeconds)
{
    if (!mApp.mMainFrame || !mApp.mMainFrame->m_hWnd)
        return;
    if (delaySeconds <= 0) {
        mApp.mMainFrame->PostMessage(message, wParam, lParam);
        return;
    }
    mApp.mTimedMessages.PostTimedMessage(mApp.mMainFrame->m_hWnd, message, static_cast<int>(delaySeconds * 1000), wParam,
                                         0);
}

void CAppProgramServices::RedrawMainFrame()
{
    if (mApp.mMainFrame && mApp.mMainFrame->m_hWnd)
        mApp.mMainFrame->Invalidate();
}

int CAppProgramServices::MessageBox(const CString& text, UINT type, UINT helpId)
{
    return AfxMessageBox(text, type, helpId);
}

void CAppProgramServices::Beep()
{
    ::MessageBeep(MB_OK);
}

bool CAppProgramServices::IsAltHeld()
{
    return ::GetKeyState(VK_MENU) < 0;
}

bool CAppProgramServices::IsShiftHeld()
{
    return ::GetKeyState(VK_SHIFT) < 0;
}

bool CAppProgramServices::IsCtrlHeld()
{
    return ::GetKeyState(VK_CONTROL) < 0;
}

bool CAppProgramServices::HasMainFrame()
{
    return mApp.mMainFrame && mApp.mMainFrame->m_hWnd;
}

void CAppProgramServices::RecalcLayout()
{
    if (HasMainFrame())
        mApp.mMainFrame->RecalcLayout();
}

void CAppProgramServices::StartCalcThread(CQvxDoc& doc)
{
    if (!::StartCalcThread(doc.Info()))
        LogPrintf("The calculation thread of \"%s\" could not be started", doc.GetTitle().GetString());
}
