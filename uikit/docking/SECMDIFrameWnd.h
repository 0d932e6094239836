#pragma once
// SECMDIFrameWnd: the multiple-document frame of the library. It docks, floats and stores bars
// like SECFrameWnd and adds bars that float inside the main window as MDI children ("Float In
// Main Window") and default places for newly docked views. SECMDIChildWnd is its child frame;
// SECControlBarMDIChildWnd hosts a bar floated in the main window.

#include <memory>
#include <vector>

#include "platform/core/CObList.h"
#include "platform/mfc/MdiFrame.h"
#include "uikit/docking/SECFrameDocking.h"
#include "uikit/docking/SECFrameServices.h"
#include "uikit/docking/SECGradientCaption.h"
#include "uikit/docking/SECMsgFilter.h"

#include <map>

class CMultiDocTemplate;
class SECDockState;
class SECDockableFrame;

// How much of its row a bar docked at an SECDockPos takes, and how long it is.
struct SECDockSize {
    float m_fPctWidth = 1.0f;
    int m_nLength = 150;
    int m_nReserved = 0;
};

class SECMDIFrameWnd : public CMDIFrameWnd, public SECDockingHost {
    DECLARE_DYNCREATE(SECMDIFrameWnd)
public:
    SECMDIFrameWnd();
    ~SECMDIFrameWnd() override;

    CRuntimeClass* m_pDockBarClass = nullptr;
    CRuntimeClass* m_pMDIChildBarClass = nullptr;
    CPoint m_ptNextMDIFloat{30, 30};
    CObject* m_pToolBarMgr = nullptr;
    BOOL m_bTogglingBar = FALSE;
    CPtrList m_listDynamicBars;
    BOOL m_bIsWin4 = TRUE;
    std::vector<UINT> m_arrDefaultDockIDs;
    int m_nNextDockIndex = 0;
    SECDockableFrame* m_pActiveDockedFrame = nullptr;
    BOOL m_bInActivate = FALSE;
    std::unique_ptr<SECMsgFilter> m_pMsgFilter;
    SECMsgFilter::DescriptorTable m_filterTable;
    const SECMsgFilter::Descriptor* m_pMaxChildCaptionDesc = nullptr;

    // Holds the busy flag while a bar moves into or out of an MDI child.
    class BusyGuard {
    public:
        explicit BusyGuard(SECMDIFrameWnd& frame) : m_frame(frame), m_previous(frame.m_bTogglingBar)
        {
            frame.m_bTogglingBar = TRUE;
        }
        ~BusyGuard() { m_frame.m_bTogglingBar = m_previous; }
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;

    private:
        SECMDIFrameWnd& m_frame;
        BOOL m_previous;
    };

    virtual SECDockBar* NewDockBar();
    virtual void DockControlBarEx(CControlBar* pBar, const SECDockPos* pPos, UINT nDockBarID, const SECDockSize* pSize);
    virtual void DockControlBarEx(CControlBar* pBar, UINT nDockBarID = 0, int nCol = 0, int nRow = 0,
                                  float fPctWidth = 1.0f, int nLength = 150);
    virtual void FloatControlBar(CControlBar* pBar, int x, int y, DWORD dwStyle = CBRS_ALIGN_TOP);
    virtual void FloatControlBarInMDIChild(CControlBar* pBar, CPoint pt, DWORD dwStyle = CBRS_ALIGN_TOP);
    virtual CFrameWnd* CreateMDIChildBarFrame(DWORD dwStyle, CControlBar* pBar);
    virtual void LoadBarState(LPCTSTR lpszProfileName);
    virtual void SaveBarState(LPCTSTR lpszProfileName);
    virtual void SetDockState(SECDockState& state);
    virtual void GetDockState(SECDockState& state);
    virtual CObject* GetToolBarManager() const { return m_pToolBarMgr; }
    virtual void SetToolBarManager(CObject* pManager) { m_pToolBarMgr = pManager; }
    virtual void GetNextDockPosition(UINT* pnDockBarID, SECDockPos* pPos, SECDockSize* pSize);

    // Dockable frames take part in activation next to the active MDI child.
    virtual void ActivateDockedFrame(SECDockableFrame* pFrame, BOOL bForce);
    virtual void DeactivateDockedFrame(BOOL bActivateMDI);
    // After WM_ACTIVATE: the active view hears of the frame's activation; a foreground window that
    // changed meanwhile gets its activation back.
    virtual void OnDockableFrameActivate(BOOL bActivate, CWnd* pOther, BOOL bMinimized);
    // The extended caption commands of the maximised child's menu band: on with bit 0.
    virtual void SetCaptionButtons(DWORD dwFlags);
    virtual CFrameWnd* GetDockableFrameChild(CControlBar* pBar) const;
    virtual void SetDockableFrameStyles(CFrameWnd* pFrame, BOOL bFloating);
    virtual void FitDockableFrame(CFrameWnd* pFrame);
    CFrameWnd* GetActiveFrame() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    // The menu bar shows the menu of nMenuID (-1 or 0: the frame's current one).
    virtual void ActivateMenu(UINT nMenuID);
    // Brings the menu bar's caption buttons up to date with the active child.
    virtual void UpdateMenuBarButtons();
    // Hands the window pop-up of the menu bar's menu to the MDI client.
    virtual void RefreshWindowMenu();
    // The menu the menu bar shows while no child supplies one.
    void SetMenuID(UINT nMenuID);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, void* pContext = nullptr) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Bitmap menus for a frame without a menu bar; set before the window is created.
    BOOL m_bBmpMenus = FALSE;
    void EnableBitmapMenus(BOOL bEnable) { m_bBmpMenus = bEnable; }
    SECWndPlugIn* GetMenuPlugIn() const { return m_services.GetMenuPlugIn(); }
    CControlBar* GetMenuBar() const { return m_pMenuBar; }

    void BeforeDockFloating(CControlBar* pBar) override;
    void BeforeFloatMove(CControlBar* pBar) override;
    void AfterFloat(CControlBar* pBar) override;

    void RecalcLayout(BOOL bNotify = TRUE) override;

    void EnableDocking(DWORD dwDockStyle, DWORD dwDockBarExStyle = 0);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // Floats a bar that lives in an MDI child back into a floating frame.
    void ReFloatControlBar(CControlBar* pBar, CPoint pt, DWORD dwStyle = CBRS_ALIGN_TOP);
    SECControlBar* GetControlBarByID(UINT nID) const { return m_docking.GetControlBarByID(nID); }

    // The menu bar the toolbar library gives the frame (not owned), and the menus it may show.
    CControlBar* m_pMenuBar = nullptr;
    HMENU m_hMenuDefault2 = nullptr;           // owned
    std::map<UINT, HMENU> m_mapMenus;          // owned
    UINT m_nCurMenuID = 0;
    UINT m_nDefaultMenuID = 0;
    virtual HMENU GetMenuForID(UINT nMenuID);
    // With a menu bar, the menu it shows (null when the frame has none loaded for it). It hides the
    // window's own (a frame with a menu bar has none): call it through the library frame.
    CMenu* GetMenu() const;
    // Loads each menu resource into the map; FALSE at the first that does not load.
    BOOL LoadMenus(std::initializer_list<UINT> ids);
    BOOL HasMenuBar() const { return m_pMenuBar != nullptr; }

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
    // The active docked frame or MDI child sees a command first.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    SECFrameDocking& Docking() { return m_docking; }
    SECFrameServices& Services() { return m_services; }

    // The caption painted with a colour gradient; answers the previous switch (0 under a theme).
    BOOL EnableGradientCaption(BOOL bEnable = TRUE, BOOL bRedraw = TRUE);
    void SetCaptionAlignment(int nAlign, BOOL bRedraw = TRUE) { m_caption.SetAlignment(nAlign, bRedraw, true); }
    SECGradientCaption& Caption() { return m_caption; }
    virtual BOOL CreateCaptionItalicFont(CFont& font) { return SECGradientCaption::CreateCaptionFont(font, TRUE); }
    virtual BOOL CreateCaptionFont(CFont& font) { return SECGradientCaption::CreateCaptionFont(font, FALSE); }
    virtual void DrawCaption();

protected:
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnGetMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUserToolEnded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExtendBarMenu(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnDestroy();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);

    // Offers the message being handled to the filters; TRUE when they handled it.
    BOOL Filter();

    SECFrameDocking m_docking{*this};
    SECFrameServices m_services{*this};
    SECGradientCaption m_caption{*this};

    DECLARE_MESSAGE_MAP()
};

class SECMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(SECMDIChildWnd)
public:
    SECMDIChildWnd();
    ~SECMDIChildWnd() override;

    UINT m_nMenuID = 0;
    BOOL m_bHasMenuID = FALSE;
    HMENU m_hMenuAlt = nullptr;
    std::unique_ptr<SECMsgFilter> m_pMsgFilter;
    SECMsgFilter::DescriptorTable m_filterTable;

    // The option word of the extended caption commands (bit 0 on, 2 no button, 4 no right double-
    // click, 8 no caption menu).
    virtual void SetCaptionButtons(DWORD dwFlags);
    // The dock bar of a child that hosts a bar floated in the main window; null for other children.
    virtual SECDockBar* GetHostDockBar() { return nullptr; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // With a menu bar the child names the menu it shows by id; without one it shares the template's.
    void SetTemplateMenu(CMultiDocTemplate* pTemplate);
    // Another menu for this child (menu bar only); shown at once when the child is active.
    void SetMenuID(UINT nMenuID);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, void* pContext = nullptr) override;
    void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) override;
    virtual void RefreshFrameMenu(CWnd* pActivateWnd) { OnUpdateFrameMenu(TRUE, pActivateWnd, m_hMenuAlt); }

protected:
    // What a click into the child does: docked frames let go, the child and its view become active,
    // title and menus follow (the menu bar's menu only with bSwitchMenu).
    void ActivateByMouse(BOOL bSwitchMenu, BOOL bFocusView);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnChildActivate();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    BOOL Filter();
    DECLARE_MESSAGE_MAP()
};

class SECControlBarMDIChildWnd : public SECMDIChildWnd {
    DECLARE_DYNCREATE(SECControlBarMDIChildWnd)
public:
    SECControlBarMDIChildWnd();

    SECDockBar m_wndDockBar;

    SECDockBar* GetHostDockBar() override { return &m_wndDockBar; }
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()
};

// The steps shared by every child frame that hosts a bar floated in the main window: its dock bar
// is made in creation and reported to the main frame, the child fits the bar and takes its title,
// and closing it hides the bar.
namespace SECMDIChildBarHost {
BOOL CreateDockBar(CMDIChildWnd& child, SECDockBar& dockBar);
void FitToBar(CMDIChildWnd& child, SECDockBar& dockBar);
void HideBars(SECDockBar& dockBar);
}  // namespace SECMDIChildBarHost

