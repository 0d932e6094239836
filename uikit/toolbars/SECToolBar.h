#pragma once
// SECToolBar: the toolbar control as a library control bar, so that it docks, shows a gripper and
// keeps its layout like the library's other bars. Buttons, images, command update and rows follow
// the class library's toolbar; there are no button objects and no customisation.

#include "platform/mfc/ToolBar.h"
#include "uikit/docking/SECControlBar.h"

class SECToolBar : public SECControlBar {
    DECLARE_DYNCREATE(SECToolBar)
public:
    SECToolBar();
    ~SECToolBar() override;

    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                void* pContext = nullptr) override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);
    using SECControlBar::Create;
    void SetOwner(CWnd* pOwnerWnd);

    BOOL LoadToolBar(UINT nIDResource);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL SetBitmap(HBITMAP hbmImageWell);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CString GetButtonText(int nIndex) const;

    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;

    HINSTANCE m_hInstImageWell = nullptr;
    HRSRC m_hRsrcImageWell = nullptr;
    HBITMAP m_hbmImageWell = nullptr;
    BOOL m_bDelayedButtonLayout = TRUE;
    BOOL m_bDirtyFloat = TRUE, m_bDirtyHorz = TRUE, m_bDirtyVert = TRUE;
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};
    // Rows set through TB_SETROWS (0: none); a fixed-size bar keeps them instead of one row.
    int m_nRows = 0;

protected:
    using Buttons = CToolBarButtons::Buttons;
    Buttons GetButtons() const { return m_buttons.GetButtons(); }
    BOOL GetButton(int nIndex, TBBUTTON* pButton) const { return m_buttons.GetButton(nIndex, pButton); }
    void SetButton(int nIndex, const TBBUTTON& button);
    CSize CalcLayout(DWORD dwMode, int nLength = -1);
    // Narrow separators and no gaps below rows with the flat style or common controls 4.71.
    bool NarrowSeparators() const;
    int SeparatorWidth() const { return NarrowSeparators() ? 6 : 8; }
    BOOL AddReplaceBitmap(HBITMAP hbmImageWell);
    // Runs a size message with the flat, transparent style so the control adds no borders of its own.
    LRESULT FlatDefault();

    CToolBarButtons m_buttons{*this, m_sizeButton};

    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnSetBitmapSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetButtonSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSettingChangeMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetFontMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetRows(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class SECToolCmdUI : public CToolButtonCmdUI {
public:
    SECToolBar* m_pBar = nullptr;

protected:
    UINT GetButtonStyle() const override { return m_pBar->GetButtonStyle(static_cast<int>(m_nIndex)); }
    void SetButtonStyle(UINT nStyle) override { m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nStyle); }
};
