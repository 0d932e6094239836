#pragma once
// SECControlBar: the sizable, dockable bar every docking window, toolbar and status bar of the
// library derives from. It remembers a size per state (docked across, docked down, floating), its
// share of the row it lies in, draws a gripper with optional caption, close, expand and pin
// buttons, and lays its child windows out in what is left.

#include <memory>
#include <vector>

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Menu.h"

class SECControlBarInfo;
class SECControlBarManager;
class SECDockBar;

// Extended bar style bits.
constexpr DWORD BAREX_CONTEXT_MENU = 0x00000001;
constexpr DWORD BAREX_KEEP_PROPORTIONS = 0x00000002;
constexpr DWORD BAREX_FIXED_SIZE = 0x00000004;
constexpr DWORD BAREX_IN_FIXED_ROW = 0x00000008;
constexpr DWORD BAREX_MARGINS = 0x00000010;
constexpr DWORD BAREX_MDI_FLOAT = 0x00000020;
constexpr DWORD BAREX_FILL_CHILD = 0x00000040;
constexpr DWORD BAREX_OWN_ROW = 0x00000080;
constexpr DWORD BAREX_FLAT_BORDERS = 0x00000100;
constexpr DWORD BAREX_GRIPPER = 0x00000200;
constexpr DWORD BAREX_CLOSE_BUTTON = 0x00000400;
constexpr DWORD BAREX_EXPAND_BUTTON = 0x00000800;
constexpr DWORD BAREX_BLEND_BUTTONS = 0x00001000;
constexpr DWORD BAREX_SINGLE_GRIP = 0x00008000;
constexpr DWORD BAREX_CAPTION = 0x00010000;
constexpr DWORD BAREX_THEMED = 0x00020000;

// Sent (not posted) to the dock site while a bar builds its context menu: wParam the bar, lParam the menu.
constexpr UINT WM_EXTENDBARMENU = 0x38FF;

// Gripper metrics: lead gap, two grip lines with a gap, trail gap, for each orientation.
class SECGripperInfo : public CObject {
public:
    SECGripperInfo();

    int m_nHorzLead = 4, m_nHorzLine1 = 3, m_nHorzGap = 1, m_nHorzLine2 = 3, m_nHorzTrail = 6;
    int m_nVertLead = 4, m_nVertLine1 = 3, m_nVertGap = 1, m_nVertLine2 = 3, m_nVertTrail = 6;
    int m_nMargin = 3;
    CString m_strCloseTip, m_strExpandTip, m_strContractTip;

    virtual int GetHorzSize() const;
    virtual int GetVertSize() const;
};

class SECControlBar : public CControlBar {
    DECLARE_DYNCREATE(SECControlBar)
public:
    SECControlBar();
    ~SECControlBar() override;

    BOOL m_bShareSettled = TRUE;
    CSize m_szDockHorz, m_szDockVert, m_szFloat;
    DWORD m_dwSavedDockStyle = 0;
    float m_fShare = 1.0f;
    float m_fSavedShare = 1.0f;
    DWORD m_dwExStyle = 0;
    CRect m_rcMargins{10, 10, 10, 10};
    SECControlBarManager* m_pManager = nullptr;
    SECGripperInfo m_gripper;
    CRect m_rcClose;
    BOOL m_bClosePressed = FALSE;
    CRect m_rcExpand;
    BOOL m_bExpandPressed = FALSE;
    BOOL m_bCanExpand = TRUE;
    BOOL m_bNotExpanded = TRUE;
    BOOL m_bRowHorz = TRUE;
    CWnd* m_pCreateParent = nullptr;
    BOOL m_bAutoHideEnabled = FALSE;
    BOOL m_bAutoHideReady = FALSE;
    BOOL m_bPinned = TRUE;
    BOOL m_bFocusInside = FALSE;
    BOOL m_bMarkedActive = FALSE;
    DWORD m_dwAutoHideSide = 0;
    CRect m_rcPin;
    int m_nSlideTime = 50;

    static const CSize kDefaultSize;
    static BOOL GetNoRedraw();
    static void SetNoRedraw(BOOL bNoRedraw);

    DWORD GetExBarStyle() const { return m_dwExStyle; }
    float GetShare() const { return m_fShare; }
    void SetShare(float fShare) { m_fShare = fShare; }

    using CWnd::Create;

    // Overrides of the class library.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    void DrawBorders(CDC* pDC, CRect& rect) override;
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;

    virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                        void* pContext = nullptr);
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, UINT nID, DWORD dwStyle, DWORD dwExStyle,
                        const RECT& rect, CWnd* pParentWnd, void* pContext = nullptr);
    virtual void GetInsideRect(CRect& rect);
    virtual void EnableDocking(DWORD dwDockStyle);
    virtual CDockContext* CreateDockContext();
    virtual void SetExBarStyle(DWORD dwExStyle, BOOL bRedraw = TRUE);
    virtual void ModifyExBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw = TRUE);
    virtual void GetBarInfo(SECControlBarInfo* pInfo);
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz, BOOL bVertGripper) const;
    virtual void PreDock() { OnPreDock(); }
    virtual void OnPreDock() {}
    virtual void PostDock() {}
    virtual void PreFloat() { OnPreFloat(); }
    virtual void OnPreFloat() {}
    virtual void PostFloat() {}
    virtual void PreMDIFloat() { OnPreMDIFloat(); }
    virtual void OnPreMDIFloat() {}
    virtual void PostMDIFloat() {}
    virtual void GetBarInfoEx(SECControlBarInfo*) {}
    virtual void SetBarInfoEx(SECControlBarInfo*, CFrameWnd*) {}
    virtual void DrawPinButton(CDC* pDC, CRect& rect, BOOL bHorz);
    virtual void OnExtendContextMenu(CMenu*) {}
    virtual BOOL CanClose() { return TRUE; }
    virtual BOOL CanExpand() { return TRUE; }
    virtual void AddGripperSize(CSize& size, BOOL bHorz);
    virtual void DrawGripperArea(CDC* pDC, CRect& rect);
    virtual void LayoutCloseButton(CDC* pDC, CRect& rect, BOOL bHorz);
    virtual void DrawCloseButtonPressed(CDC* pDC);
    virtual void DrawCloseButtonRaised(CDC* pDC);
    virtual void DrawCloseButton(CDC* pDC);
    virtual void LayoutExpandButton(CDC* pDC, CRect& rect, BOOL bHorz);
    virtual void DrawExpandButtonPressed(CDC* pDC);
    virtual void DrawExpandButtonFramed(CDC* pDC);
    virtual void DrawExpandButton(CDC* pDC);
    virtual void UpdateExpandState(BOOL bHorzRow);

    // The base record's keys go through the class library; ours follow.
    void GetBarInfo(CControlBarInfo* pInfo) override;
    void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;

    // Queries.
    BOOL IsDockedAsMDIChild() const;
    BOOL IsDockedLeft() const { return dockBarIdIs(AFX_IDW_DOCKBAR_LEFT); }
    BOOL IsDockedRight() const { return dockBarIdIs(AFX_IDW_DOCKBAR_RIGHT); }
    BOOL IsDockedTop() const { return dockBarIdIs(AFX_IDW_DOCKBAR_TOP); }
    BOOL IsDockedBottom() const { return dockBarIdIs(AFX_IDW_DOCKBAR_BOTTOM); }
    BOOL IsDockedVertically() const { return IsDockedLeft() || IsDockedRight(); }
    BOOL IsDockedHorizontally() const { return IsDockedTop() || IsDockedBottom(); }
    BOOL IsAutoHiddenLeft() const { return m_dwAutoHideSide == CBRS_ALIGN_LEFT; }
    BOOL IsAutoHiddenTop() const { return m_dwAutoHideSide == CBRS_ALIGN_TOP; }
    BOOL IsAutoHiddenRight() const { return m_dwAutoHideSide == CBRS_ALIGN_RIGHT; }
    BOOL IsAutoHiddenBottom() const { return m_dwAutoHideSide == CBRS_ALIGN_BOTTOM; }
    BOOL GetBarPosition(int& nRow, int& nCol, UINT& nDockBarID, float& fShare, int& nRowThickness) const;
    BOOL GetBarPosition(int& nRow, int& nCol, UINT& nDockBarID) const;
    BOOL GetBarPosition(int& nRow, int& nCol) const;
    SECDockBar* GetSECDockBar() const;

    void SetSlideSpeed(int nSpeed) { m_nSlideTime = 5 * nSpeed; }
    void EnableAutoHide(BOOL bEnable);
    // Attaches an auto-hidden bar to its side's auto-hide bar; FALSE while auto-hide is off.
    virtual BOOL PrepareAutoHide();
    // The pin button: a pinned bar leaves its dock bar for a tab on its side's auto-hide bar, an
    // auto-hidden one goes back to its side's dock bar.
    void TogglePin();
    // An auto-hidden bar slides out of its side's auto-hide bar, or back in.
    void SlideOut();
    void SlideIn();
    virtual void Slide(BOOL bHide);

    // Frame-level helpers.
    static UINT FindFreeBarID(CFrameWnd* pFrame, UINT nFirst);
    static BOOL IsBarIDUnused(CFrameWnd* pFrame, UINT nID);
    static BOOL AreBarIDsUnique(CFrameWnd* pFrame);

    // The timer handler toolbars forward their other timers to.
    void HandleTimer(UINT_PTR nIDEvent);

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnAllowDocking();
    afx_msg void OnHide();
    afx_msg void OnMDIFloat();

    // Positions of the child windows at recording time: the client size first, then each child.
    struct ChildPosition {
        HWND hWnd;
        CRect rect;
    };
    void RecordChildPositions();
    void DiscardChildPositions() { m_pChildPositions.reset(); }
    std::unique_ptr<std::vector<ChildPosition>> m_pChildPositions;

    // The strip the gripper takes inside rect, and whether it runs down the left (TRUE) or across the top.
    BOOL GripperStrip(CRect rect, CRect& strip, BOOL& bHorz) const;
    void DrawGlyph(CDC* pDC, CRect rect, LPCTSTR glyph, int offset, COLORREF colour);
    void DrawPinGlyph(CDC* pDC, const CRect& square);
    BOOL IsOwnedByLibraryFrame() const;
    void releaseButtons();

public:
    // Where the context menu opens: a keyboard request (-1, -1) a quarter across and 10 down pWnd.
    static CPoint ContextMenuPoint(CWnd* pWnd, CPoint point);

protected:

    DECLARE_MESSAGE_MAP()

private:
    BOOL dockBarIdIs(UINT nID) const;
};
