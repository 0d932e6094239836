#pragma once
// SECMiniDockFrameWnd: the floating frame of the library's bars. Its dock bar is an SECDockBar, a
// click anywhere in it brings it to the top, and it can lay itself out and move in one step.

#include "platform/mfc/MiniFrameWnd.h"
#include "uikit/docking/SECDockBar.h"

class SECMiniDockFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(SECMiniDockFrameWnd)
public:
    SECMiniDockFrameWnd();

    // Stands in for the class library's dock bar member, which this frame never creates.
    SECDockBar m_wndSECDockBar;
    // The frame fits its bars (fixed-size bars) rather than sizing them (FWS_SNAPTOBARS).
    BOOL m_bSnapToBars = TRUE;

    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    virtual void RecalcLayoutAt(int x, int y, BOOL bNotify = TRUE);

    CControlBar* FirstBar() const;

protected:
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);

    // The client size the dock bar asks for.
    CSize DockBarSize();

    DECLARE_MESSAGE_MAP()
};

// The library dock bar of a floating frame, or null for any other window.
SECDockBar* SECFloatingDockBarOf(CWnd* pFrame);
