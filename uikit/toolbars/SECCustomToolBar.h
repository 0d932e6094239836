#pragma once
// SECCustomToolBar: a dockable bar that owns button objects instead of a toolbar control. It lays its
// buttons out in rows for every docking situation, paints them off-screen, sends their commands,
// hot-tracks them in the cool look, lets the user drag them between toolbars, and keeps them as a
// record the docking layout stores with the bar. The menu bar derives from it.

#include <memory>
#include <vector>

#include "platform/mfc/CmdTarget.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/toolbars/SECStdBtn.h"

class SECBmpMgr;
class SECBtnDrawContext;
class SECToolBarManager;
class SECReBar;

// Toolbar ids above this are the user's; an emptied one is destroyed.
constexpr UINT SEC_IDW_LAST_DEFAULT_TOOLBAR = 0xE81F;
constexpr UINT SEC_IDW_MENUBAR = 0xE8FF;
// Hot-tracking timer.
constexpr UINT_PTR SEC_TIMER_HOTTRACK = 0xE002;
// The registered messages of toolbars.
UINT SECNoDelayHideMessage();

// A row of wrapped buttons (layout).
struct SECBtnRow {
    int nLast = 0;       // index of the row's last button
    BOOL bSeparator = FALSE;  // the row ends with a separator
    int cx = 0;
    int cy = 0;
};

class SECCustomToolBar : public SECControlBar {
    DECLARE_DYNCREATE(SECCustomToolBar)
public:
    SECCustomToolBar();
    ~SECCustomToolBar() override;

    // Overrides of the class library and the control bar.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, UINT nID, DWORD dwStyle, DWORD dwExStyle,
                const RECT& rect, CWnd* pParentWnd, void* pContext = nullptr) override;
    void GetBarInfoEx(SECControlBarInfo* pInfo) override;
    void SetBarInfoEx(SECControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;
    void AddGripperSize(CSize& size, BOOL bHorz) override;
    using SECControlBar::Create;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                        UINT nID = AFX_IDW_TOOLBAR, LPCTSTR lpszTitle = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                          UINT nID = AFX_IDW_TOOLBAR, LPCTSTR lpszTitle = nullptr);
    virtual BOOL RemoveButton(int nIndex, BOOL bNoUpdate = FALSE);
    virtual void InsertButton(int nIndex, UINT nID, BOOL bSeparator = FALSE, BOOL bNoUpdate = FALSE);
    virtual int GetImageIndex(UINT nID, HBITMAP* pBitmap = nullptr) const;
    virtual void RecalcButtonSizes();
    virtual BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    virtual void FitToParent();
    virtual void TrackButtonMenu(SECStdBtn* pBtn, HMENU hMenu, int nParam);
    virtual BOOL OpenMenuButton(int nIndex);
    virtual void EnterMenuMode(int nIndex);
    virtual void EnterMenuModeAt(CPoint point);
    virtual void ExitMenuMode();
    virtual BOOL IsInMenuMode() const { return m_bMenuMode; }
    virtual int GetFirstMenuButton() const;
    virtual int GetLastMenuButton() const;
    virtual int GetFirstItemButton() const;
    virtual int GetNextMenuButton(BOOL bForward) const;
    virtual HFONT GetFont() const { return m_hFont; }
    virtual HFONT GetMenuFont() const { return m_hFont; }
    virtual void BalanceRows(int nRows, SECBtnRow* pRows);
    virtual BOOL IsCopyDrag() const;
    virtual BOOL AcceptsDrops() const { return TRUE; }
    virtual void RemoveAllButtons();
    virtual BOOL IsCoolLook() const { return (m_dwExStyle & BAREX_FLAT_BORDERS) != 0; }
    virtual int GetImageWidth() const;
    virtual int GetImageHeight() const;
    virtual int GetButtonWidth() const { return GetImageWidth() + 7; }
    virtual int GetButtonHeight() const { return GetImageHeight() + 7; }
    virtual int GetSeparatorWidth() const { return (GetImageWidth() + 8) / 3; }
    virtual int GetSeparatorHeight() const { return GetImageHeight() + 7; }
    virtual BOOL OnMenuModeMouse(const MSG& msg);
    virtual void CancelMenu();
    virtual BOOL BeginDrag(int nIndex, int x, int y);
    virtual void UpdateReBarBand(SECReBar* pReBar, CSize size);
    virtual int WrapButtons(int nWidth, SECBtnRow* pRows);
    virtual CSize SizeToolBar(CSize& size, int nLength, BOOL bByHeight);
    virtual CSize CalcLayout(CSize& size, int nLength, DWORD nMode);
    virtual void InvalidateButton(int nIndex);
    virtual int HitTest(int x, int y, CRect* pRect = nullptr) const;
    virtual void UpdateButton(int nIndex);
    virtual BOOL DropButton(CRect rect, SECStdBtn* pBtn, BOOL bCopy, BOOL bNoUpdate = FALSE);
    virtual SECStdBtn* CreateButton(UINT nID, SECCustomToolBar* pToolBar = nullptr);
    virtual SECStdBtn* CreateSeparator(SECCustomToolBar* pToolBar = nullptr);

    // Buttons and images.
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    BOOL LoadBitmap(UINT nIDBitmap, const UINT* lpIDArray, int nIDCount);
    int GetBtnCount() const { return static_cast<int>(m_btns.size()); }
    SECStdBtn* GetButton(int nIndex) const;
    UINT GetButtonID(int nIndex) const;
    int CommandToIndex(UINT nID) const;
    int IndexOfButton(const SECStdBtn* pBtn) const;
    DWORD GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, DWORD nStyle);
    void HideButton(int nIndex, BOOL bHide);
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void SetButtonMap(const SECBtnMapEntry* pMap) { m_pBtnMap = pMap; }
    void SetMenuBtnMap(const SECBtnMapEntry* pMap) { m_pMenuBtnMap = pMap; }
    SECBmpMgr* GetBmpMgr() const { return m_pBmpMgr; }
    void SetBmpMgr(SECBmpMgr* pMgr);
    SECToolBarManager* GetToolBarMgr() const;
    void SetManager(SECToolBarManager* pMgr);

    // Customise mode and its one selected button.
    void SetCustomizeMode(BOOL bOn);
    BOOL InCustomizeMode() const { return m_bCustomizing; }
    void SetVertical(BOOL bVertical);
    BOOL IsVertical() const { return m_bVertical; }
    void InformButtons(UINT nID, int nCode, void* pData, BOOL bViaManager = TRUE);
    void SelectButton(int nIndex, BOOL bRedraw = TRUE);
    void SelectButton(SECStdBtn* pBtn, BOOL bRedraw = TRUE);
    void DeselectButton(BOOL bRedraw = TRUE);
    int GetSelectedIndex() const { return m_nPressed; }
    void UpdateHotButton(BOOL bUpdateNow = FALSE);
    int GetHotIndex() const { return m_nHot; }
    BOOL BlendsButtons() const
    {
        return (m_dwExStyle & (BAREX_FLAT_BORDERS | BAREX_BLEND_BUTTONS)) == (BAREX_FLAT_BORDERS | BAREX_BLEND_BUTTONS);
    }
    // Where commands, notifications and prompts go: the owner set here, else the frame the bar docks
    // in (a docked bar's window parent is its dock bar), else the window owner.
    CWnd* GetToolBarOwner() const;
    void SetToolBarOwner(CWnd* pOwner) { m_pOwnerWnd = pOwner; }
    // Sends the toolbar's own notification (index -1).
    LRESULT SendToolBarNotify(int nCode);

    // The library-wide drag of one button (see the drag-and-drop file).
    static BOOL DragButton(SECToolBarManager* pMgr, SECStdBtn* pBtn, int nIndex, int x, int y,
                           SECCustomToolBar* pSource, CWnd* pCapture, BOOL bCopy);
    // Process-wide flags: a toolbar command is being sent; a button is being Alt-dragged.
    static BOOL s_bCommandInProgress;
    static BOOL s_bAltDrag;

    // Set while a drop-down button sends its notification.
    BOOL m_bDropDownInProgress = FALSE;
    // Largest button seen by AdjustSize: the size the draw context is prepared for.
    int m_cxLargest = 0, m_cyLargest = 0;
    DWORD m_dwLocalDropOut = 0;
    BOOL m_bLayoutDirtyFloat = TRUE, m_bLayoutDirtyHorz = TRUE, m_bLayoutDirtyVert = TRUE;
    CSize m_szCacheHorz, m_szCacheVert, m_szCacheFloat;

protected:
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnNoDelayHide(WPARAM, LPARAM);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddButtons(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteButton(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNcPaint() {}

    void NotifyManager(int nCode);
    void SetOwnerStatus(UINT nID);
    SECBtnDrawContext* DrawContext();
    // The separators beside a removed or inserted button take the height of their row's buttons.
    int RowButtonHeight(int nFrom, int nBackFrom, BOOL bBackward) const;
    void RowSeparatorsTo(int nFrom, int nBackFrom, BOOL bBackward, int cy);
    void MeasureRows(int nRows, const SECBtnRow* pRows, CSize& size) const;
    void PlaceButtons(const CRect& inside, BOOL bVertDock);
    static void NewToolBarFromDrop(SECToolBarManager* pMgr, UINT nID, const CRect& rect, BOOL bAltDrag);

    SECBmpMgr* m_pBmpMgr = nullptr;
    int m_nSepWidth = 8;
    int m_nPressed = -1;
    int m_nHot = -1;
    int m_nMenuBtn = -1;
    BOOL m_bCustomizing = FALSE;
    std::unique_ptr<SECBtnDrawContext> m_pOwnDrawContext;
    BOOL m_bVertical = FALSE;
    HFONT m_hFont = nullptr;
    const SECBtnMapEntry* m_pBtnMap = nullptr;
    const SECBtnMapEntry* m_pMenuBtnMap = nullptr;
    BOOL m_bMenuMode = FALSE;
    BOOL m_bNoDelayHidePosted = FALSE;
    std::vector<SECStdBtn*> m_btns;  // owned
    CWnd* m_pOwnerWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};
