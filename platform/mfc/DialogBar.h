#pragma once
// CDialogBar: a control bar whose contents come from a dialog template; it keeps the template's
// size and refreshes its controls' states from the frame in idle time.

#include "platform/mfc/ControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();

    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The controls' commands are the frame's: they go to the owner.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CSize m_sizeDefault;  // the template's size in pixels
};
