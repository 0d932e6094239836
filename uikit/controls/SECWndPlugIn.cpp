/*
 * Runs a host window's messages through this object's own message map while plugged in, and
 * declines them otherwise. During OnWndMsg a handler may set mCallDefault to let DefWindowProc
 * act, or call SetMessageHandled to replace the returned result. UnPlug clears the borrowed handle
 * before the CWnd destructor can see it.
 */
#include "uikit/controls/SECWndPlugIn.h"

IMPLEMENT_DYNAMIC(SECWndPlugIn, CWnd)

BEGIN_MESSAGE_MAP(SECWndPlugIn, CWnd)
END_MESSAGE_MAP()

SECWndPlugIn::~SECWndPlugIn()
{
    // The handle is the host's: the window must outlive this object untouched.
    UnPlug();
}

BOOL SECWndPlugIn::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (!mPluggedIn)
        return FALSE;
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL SECWndPlugIn::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (!mPluggedIn)
        return FALSE;
    mCallDefault = false;
    BOOL handled = CWnd::OnWndMsg(message, wParam, lParam, pResult);
    // Used up at once, so one message's answer does not carry over to the next.
    if (mHandledSet) {
        mHandledSet = false;
        return mHandled;
    }
    return handled;
}

LRESULT SECWndPlugIn::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!mPluggedIn || !mCallDefault)
        return 0;
    // The test against this keeps the call from recursing into itself.
    if (CWnd* host = CWnd::FromHandlePermanent(m_hWnd); host && host != this)
        return host->DefWindowProc(message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

void SECWndPlugIn::SetMessageHandled(BOOL handled)
{
    mHandledSet = true;
    mHandled = handled;
}

BOOL SECWndPlugIn::PlugInTo(CWnd* host)
{
    if (!host || !host->GetSafeHwnd())
        return FALSE;
    m_hWnd = host->GetSafeHwnd();
    mPluggedIn = true;
    return TRUE;
}

void SECWndPlugIn::UnPlug()
{
    mPluggedIn = false;
    m_hWnd = nullptr;
}
