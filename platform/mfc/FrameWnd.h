#pragma once
// CFrameWnd: a top-level window with a menu bar from our resources, accelerators, command-state
// updates of its menus and command routing through the active pane and the application.
// Control bars, views and documents join through the hooks kept here (RecalcLayout, the pane).

#include "platform/core/CObList.h"
#include "platform/mfc/Wnd.h"

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

class CControlBar;
class CDockBar;
class CDockState;
class CMiniDockFrameWnd;

constexpr UINT ID_CONTEXT_HELP = 0xE145;
constexpr UINT ID_HELP = 0xE146;
// Help contexts: a command's is 0x10000 + its id.
constexpr DWORD HID_BASE_COMMAND = 0x00010000;
constexpr DWORD HID_BASE_RESOURCE = 0x00020000;
class CDocument;
class CView;
struct CCreateContext;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;

    CFrameWnd() = default;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, void* pContext = nullptr);
    // Menu, accelerators, icon and title (string table entry, up to the first '\n') of one resource id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, void* pContext = nullptr);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    // The pane that gets commands first and the focus (a view, later).
    CWnd* GetActivePane() const { return m_pActivePane; }
    void SetActivePane(CWnd* pPane) { m_pActivePane = pPane; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    // Control bars and docking
    enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000 /* CBRS_ALIGN_TOP */);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // The side whose dock bar meets the screen rectangle, among the sides asked for; 0 for none.
    DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = nullptr);
    virtual CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    // Tells the floating frames this frame owns: FS_ACTIVATE, FS_DEACTIVATE, FS_SHOW ...
    void NotifyFloatingWindows(DWORD dwFlags);
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    // Help mode: the next click names a help context instead of acting.
    BOOL IsTracking() const { return m_bHelpMode; }
    afx_msg void OnContextHelp();
    // What a click in help mode does: the default asks the window under it for a help context.
    enum HelpClick { helpClickDefault, helpClickIgnore, helpClickEnd };
    // A frame may take a help-mode click itself: ignore it (help mode goes on) or end help mode with
    // *pContext (0 for no help).
    virtual HelpClick OnHelpModeClick(const MSG& msg, DWORD* pContext);

    CPtrList m_listControlBars;
    CRuntimeClass* m_pFloatingFrameClass = nullptr;
    BOOL m_bInRecalcLayout = FALSE;
    CRect m_rectBorder;
    int m_nShowDelay = -1;
    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    UINT m_nIdleFlags = 0;
    BOOL m_bHelpMode = FALSE;
    // The caption keeps its active look while a window that syncs with it (a floating frame of its
    // bars) is the active one.
    BOOL m_bStayActive = FALSE;
    // The menu item under the mouse or keyboard while a menu is open; 0 when none.
    UINT m_nIDTracking = 0;
    BOOL IsTrackingMenuItem() const { return m_nIDTracking != 0; }

    // Views and documents. The active view is the active pane when it is a view.
    CView* GetActiveView() const;
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // The document of this frame's own active view (an MDI frame has none: ask its active child).
    virtual CDocument* GetActiveDocument();
    // The frame whose view is active: this one, or the active document frame of an MDI frame.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Makes the context's view as the pane nID; null on failure.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Sends WM_INITIALUPDATE to the views, activates a view and shows the frame.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Title "App - Doc" (FWS_PREFIXTITLE: "Doc - App"); ":n" when a document has several frames.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt) {}

    int m_nWindow = -1;  // this frame's number among its document's frames; 0 when it is the only one
    HMENU m_hMenuDefault = nullptr;  // the frame's own menu, shown again when no document supplies one

    BOOL m_bAutoMenuEnable = TRUE;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    // The document's close rules: the last frame of a document closes it; the main window closes all.
    afx_msg void OnClose();
    afx_msg void OnNcDestroy();
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExitHelpMode(WPARAM wParam, LPARAM lParam);

    // The bars' and floating frames' share of idle time: delayed layout, command states.
    void UpdateBarsOnIdle(BOOL bDisableIfNoHndler);
    // Bars that outlive the frame's window stop pointing at it.
    void ForgetControlBars();
    // The help context under a screen point: what WM_HELPHITTEST answers, up the parent chain.
    DWORD HelpContextAt(CPoint ptScreen);

    // Takes the resource's help id and, from its string, the title: the text up to the first newline.
    void LoadTitle(UINT nIDResource);
    // The creation context of a frame being created (also through an MDI create record).
    static CCreateContext* ContextOf(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

    CWnd* m_pActivePane = nullptr;
    CString m_strTitle;

    DECLARE_MESSAGE_MAP()
};
