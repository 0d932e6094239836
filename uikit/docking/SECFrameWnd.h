#pragma once
// SECFrameWnd: the single-document frame of the library. Its bars dock on all sides in library
// dock bars, float in library floating frames and keep their layout through SECDockState.

#include "platform/core/CObList.h"
#include "platform/mfc/FrameWnd.h"
#include "uikit/docking/SECFrameDocking.h"
#include "uikit/docking/SECFrameServices.h"
#include "uikit/docking/SECGradientCaption.h"

class SECDockState;
class SECControlBarManager;

class SECFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(SECFrameWnd)
public:
    SECFrameWnd();
    ~SECFrameWnd() override;

    BOOL m_bIsWin4 = TRUE;
    BOOL m_bClosing = FALSE;
    CObject* m_pToolBarMgr = nullptr;
    CPtrList m_listDynamicBars;  // bars a stored layout created; deleted with the frame

    static BOOL IsWin4() { return TRUE; }
    static void EnableDockBarMenu(BOOL bEnable);

    virtual SECDockBar* NewDockBar() { return new SECDockBar; }
    virtual void FloatControlBar(CControlBar* pBar, int x, int y, DWORD dwStyle = CBRS_ALIGN_TOP);
    virtual void DockControlBarEx(CControlBar* pBar, UINT nDockBarID = 0, int nCol = 0, int nRow = 0,
                                  float fPctWidth = 1.0f, int nLength = 150);
    virtual void LoadBarState(LPCTSTR lpszProfileName);
    virtual void SaveBarState(LPCTSTR lpszProfileName);
    virtual void SetDockState(SECDockState& state);
    virtual void GetDockState(SECDockState& state);
    virtual CObject* GetToolBarManager() const { return m_pToolBarMgr; }
    virtual void SetToolBarManager(CObject* pManager) { m_pToolBarMgr = pManager; }

    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, void* pContext = nullptr) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The menu update the MDI main window calls on its active docked frame; nothing here.
    using CFrameWnd::OnUpdateFrameMenu;
    virtual void OnUpdateFrameMenu(BOOL, CWnd*, HMENU) {}

    void EnableDocking(DWORD dwDockStyle, DWORD dwDockBarExStyle = 0);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    SECControlBar* GetControlBarByID(UINT nID) const { return m_docking.GetControlBarByID(nID); }

    // The menu bar the toolbar library gives the frame (not owned), and the menu it shows.
    CControlBar* m_pMenuBar = nullptr;
    HMENU m_hMenuBarMenu = nullptr;  // owned
    UINT m_nMenuID = 0;
    virtual HMENU GetMenuForID(UINT nID) { return nID == m_nMenuID ? m_hMenuBarMenu : nullptr; }
    // With a menu bar, the menu it shows (null when the frame has none loaded for it). It hides the
    // window's own (a frame with a menu bar has none): call it through the library frame.
    CMenu* GetMenu() const;
    BOOL HasMenuBar() const { return m_pMenuBar != nullptr; }
    CControlBar* GetMenuBar() const { return m_pMenuBar; }
    // Shows another menu in the menu bar (nothing when it is the current one).
    void SwitchMenu(UINT nMenuID);
    // Bitmap menus for a frame without a menu bar; set before the window is created.
    BOOL m_bBmpMenus = FALSE;
    void EnableBitmapMenus(BOOL bEnable) { m_bBmpMenus = bEnable; }
    SECWndPlugIn* GetMenuPlugIn() const { return m_services.GetMenuPlugIn(); }

    virtual SECWorkspaceManagerEx* CreateWorkspaceManager(LPCTSTR lpszKey, UINT nFlag, CRuntimeClass* pManagerClass,
                                                          UINT nOption)
    {
        return m_services.CreateWorkspaceManager(lpszKey, nFlag, pManagerClass, nOption);
    }
    SECWorkspaceManagerEx* GetWorkspaceManager() const { return m_services.GetWorkspaceManager(); }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    HelpClick OnHelpModeClick(const MSG& msg, DWORD* pContext) override
    {
        return m_services.HelpModeClick(m_pMenuBar, msg, pContext);
    }

    SECFrameDocking& Docking() { return m_docking; }
    SECFrameServices& Services() { return m_services; }

    // The caption painted with a colour gradient; answers the previous switch (0 under a theme).
    BOOL EnableGradientCaption(BOOL bEnable = TRUE, BOOL bRedraw = TRUE);
    void SetCaptionAlignment(int nAlign, BOOL bRedraw = TRUE) { m_caption.SetAlignment(nAlign, bRedraw, false); }
    SECGradientCaption& Caption() { return m_caption; }
    virtual BOOL CreateCaptionItalicFont(CFont& font) { return SECGradientCaption::CreateCaptionFont(font, TRUE); }
    virtual BOOL CreateCaptionFont(CFont& font) { return SECGradientCaption::CreateCaptionFont(font, FALSE); }
    virtual void DrawCaption();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnGetMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUserToolEnded(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnClose();
    afx_msg void OnDestroy();

    SECFrameDocking m_docking{*this};
    SECFrameServices m_services{*this};
    SECGradientCaption m_caption{*this};

    DECLARE_MESSAGE_MAP()
};

// Destroys a frame's bars: the others first, then the dock bars (a floating one with its frame).
void SECDestroyFrameBars(CFrameWnd& frame, bool destroyFloating);
