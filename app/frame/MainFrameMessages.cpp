// The main frame's private messages through which other threads, scripts and views ask for status
// texts, message boxes, timer changes and notices on the user-interface thread.

#include "app/frame/MainFrame.h"

#include <cstdlib>
#include <memory>

#include "app/QvxApp.h"
#include "foundation/Profiler.h"
#include "foundation/TimedMsg.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/View.h"

// Turns messages that reach the frame into calls on its own thread: status texts, message boxes, a
// repaint of the plan view, the end of a timer and a profile report. The two thread handlers take
// two forms: a non-zero wParam carries the value itself, while zero means lParam points to a
// CThreadMsg that the handler deletes, so the sender must create it with new and let go of it.
// Each handler answers 0.
LRESULT CMainFrame::OnThreadStatusText(WPARAM wParam, LPARAM lParam)
{
    CQvxApp* app = QvxApp();
    if (wParam != 0) {
        if (app && lParam)
            app->ShowStatusMessage(reinterpret_cast<const char*>(lParam), static_cast<int>(wParam));
        return 0;
    }
    // The record travelled as lParam; it is ours to delete.
    std::unique_ptr<CThreadMsg> record(reinterpret_cast<CThreadMsg*>(lParam));
    // The record is already owned here, so it is deleted even when there is no application object
    // to show its text.
    if (app && record)
        app->ShowStatusMessage(record->GetText(), static_cast<int>(record->GetValue()));
    return 0;
}

LRESULT CMainFrame::OnThreadMessageBox(WPARAM wParam, LPARAM lParam)
{
    // In this form wParam is a string id and lParam is not read; an id without a string shows no
    // box.
    if (wParam != 0) {
        CString text;
        if (text.LoadString(static_cast<UINT>(wParam)))
            AfxMessageBox(text, MB_OK);
        return 0;
    }
    // Ownership lasts until the handler returns, which keeps the text alive while the box is open.
    std::unique_ptr<CThreadMsg> record(reinterpret_cast<CThreadMsg*>(lParam));
    if (record)
        AfxMessageBox(record->GetText(), static_cast<UINT>(record->GetValue()));
    return 0;
}

LRESULT CMainFrame::OnScriptViewUpdate(WPARAM, LPARAM)
{
    if (CView* view = ActivePlanView())
        view->Invalidate(TRUE);
    return 0;
}

LRESULT CMainFrame::OnStickyStatusId(WPARAM wParam, LPARAM lParam)
{
    CString text;
    text.LoadString(static_cast<UINT>(wParam));
    // The sign of lParam does not matter: 3000 and -3000 both pass -3000, while an empty text
    // passes 0.
    if (CQvxApp* app = QvxApp())
        app->ShowStatusMessage(text, text.IsEmpty() ? 0 : -std::abs(static_cast<int>(lParam)));
    return 0;
}

LRESULT CMainFrame::OnStatusId(WPARAM, LPARAM lParam)
{
    if (CQvxApp* app = QvxApp())
        app->ShowStatusMessageId(static_cast<UINT>(lParam), 0);
    return 0;
}

LRESULT CMainFrame::OnKillTimer(WPARAM, LPARAM)
{
    KillTimer(kTimerId);
    return 0;
}

LRESULT CMainFrame::OnEarlierVersion(WPARAM, LPARAM earlier)
{
    constexpr UINT kEarlierVersionText = 5575;
    if (earlier != 0)
        AfxMessageBox(kEarlierVersionText, MB_OK | MB_ICONINFORMATION);
    return 0;
}

LRESULT CMainFrame::OnWriteProfileReportMessage(WPARAM, LPARAM)
{
    CProfiler::WriteReport();
    return 0;
}
