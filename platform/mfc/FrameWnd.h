#pragma once
// CFrameWnd: a top-level window with a menu bar from our resources, accelerators, command-state
// updates of its menus and command routing through the active pane and the application.
// Control bars, views and documents join through the hooks kept here (RecalcLayout, the pane).

#include "platform/mfc/Wnd.h"

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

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
