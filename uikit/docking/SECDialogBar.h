#pragma once
// SECDialogBar: a library bar whose contents come from a dialog template; it sizes, docks, floats
// and is stored like the library's other bars. SECFrameBar: a library bar that hosts a frame window.

#include "uikit/docking/SECControlBar.h"

class SECDialogBar : public SECControlBar {
    DECLARE_DYNCREATE(SECDialogBar)
public:
    CSize m_sizeDefault;
    LPCTSTR m_lpszTemplateName = nullptr;
    void* m_pOccDialogInfo = nullptr;

    // Hides the control bar's Create: with DWORD and UINT the same type here, its window-name form
    // would make every call by template name ambiguous. Through a SECControlBar* it is still there.
    virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, DWORD dwExStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, DWORD dwExStyle, UINT nID)
    {
        return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, dwExStyle, nID);
    }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    virtual BOOL SetOccDialogInfo(void* pInfo)
    {
        m_pOccDialogInfo = pInfo;
        return TRUE;
    }
    void GetBarInfo(SECControlBarInfo* pInfo) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class SECFrameBar : public SECControlBar {
    DECLARE_DYNCREATE(SECFrameBar)
public:
    // The hosted frame's messages are its own: no tool tips or prompts of a control bar.
    BOOL PreTranslateMessage(MSG* pMsg) override { return CWnd::PreTranslateMessage(pMsg); }
    // The first child window that is a frame, or null.
    CFrameWnd* GetChildFrame() const;

protected:
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
