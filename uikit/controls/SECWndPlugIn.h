#pragma once
// A window object without a window of its own: it attaches to a host window and handles that window's
// messages and commands through its own message map, as the host routes them to it. It borrows the
// host's handle but never enters the handle map, so the host's object stays the one found for the
// window and destroying a plug-in never touches the window.

#include "platform/mfc/Wnd.h"

class SECWndPlugIn : public CWnd {
    DECLARE_DYNAMIC(SECWndPlugIn)
public:
    SECWndPlugIn() = default;
    ~SECWndPlugIn() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // A handler's answer for the current message, in place of the dispatch's own.
    virtual void SetMessageHandled(BOOL handled);
    virtual BOOL PlugInTo(CWnd* host);
    virtual void UnPlug();
    virtual BOOL IsPluggedIn() const { return mPluggedIn; }

protected:
    // Set by a handler that wants the host window's default processing through DefWindowProc.
    bool mCallDefault = false;
    bool mHandledSet = false;
    BOOL mHandled = FALSE;
    bool mPluggedIn = false;

    DECLARE_MESSAGE_MAP()
};
