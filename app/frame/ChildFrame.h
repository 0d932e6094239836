#pragma once
// The document window around a plan view (no rulers yet).

#include "uikit/docking/SECMDIFrameWnd.h"

class CChildFrame : public SECMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    // With the main frame's menu bar the document menu shows there, never as the frame's own menu.
    void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) override;
};
