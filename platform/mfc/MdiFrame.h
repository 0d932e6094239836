#pragma once
// Multiple-document frames: the MDI frame holds an MDI client; document frames (MDI children)
// live inside it, get commands first while active, and close with Ctrl+F4.

#include "platform/mfc/FrameWnd.h"
#include "platform/user/Mdi.h"

constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_WINDOW_SPLIT = 0xE135;

class CMDIChildWnd;
class CMenu;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    HWND m_hWndMDIClient = nullptr;

    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    // The pop-up of a menu bar that holds the Window commands, or null.
    static HMENU GetWindowMenuPopup(HMENU hMenuBar);

    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    void MDITile(int nType = MDITILE_HORIZONTAL);
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CFrameWnd* GetActiveFrame() override;
    // "App - Doc" from the active document frame unless it is maximised.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The active frame's menu, else hMenuAlt or the frame's own.
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnWindowCascade() { MDICascade(); }
    afx_msg void OnWindowTileHorz() { MDITile(MDITILE_HORIZONTAL); }
    afx_msg void OnWindowTileVert() { MDITile(MDITILE_VERTICAL); }
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = nullptr, void* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, void* pContext = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A document frame is destroyed through its MDI client.
    BOOL DestroyWindow() override;
    void ActivateFrame(int nCmdShow = -1) override;
    // The document's title, with ":n" when the document has several frames.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // Activating a frame shows its document's menu (the template's shared one); the last frame
    // going away brings back the main frame's own menu.
    virtual void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);

    HMENU m_hMenuShared = nullptr;  // the template's; not owned

protected:
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnNcDestroy();
    // Maximised or restored: the main frame's title names the document or not.
    afx_msg void OnSize(UINT nType, int cx, int cy);

    bool m_bSharedAccel = false;  // m_hAccelTable is the template's
    DECLARE_MESSAGE_MAP()
};
