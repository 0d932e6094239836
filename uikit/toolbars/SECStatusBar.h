#pragma once
// SECStatusBar: the status-bar control as a library control bar. Panes come from indicator ids whose
// strings are their first texts; texts are cached and reach the control only when they change; panes
// take part in the frame's command updates.

#include <vector>

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/StatusBar.h"
#include "uikit/docking/SECControlBar.h"

class SECStatusBar : public SECControlBar {
    DECLARE_DYNAMIC(SECStatusBar)
public:
    SECStatusBar();
    ~SECStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    virtual BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    BOOL SetPaneWidth(int nIndex, int cxWidth);
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    using SECControlBar::CalcInsideRect;
    using SECControlBar::Create;
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}

    int m_nMinHeight = 0;

protected:
    struct Pane {
        UINT nID = 0;
        int cxText = 0;
        UINT nStyle = 0;
        BOOL bPending = FALSE;
        CString strText;
    };
    std::vector<Pane> m_panes;

    struct Borders {
        int horz = 0, vert = 0, spacing = 0;
    };
    Borders ControlBorders() const;
    int TextPane() const;
    HFONT BarFont() const;
    bool ValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetPaneCount(); }

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// Updates one pane: disabled panes get no text, checked ones pop out.
class SECStatusCmdUI : public CCmdUI {
public:
    SECStatusBar* m_pBar = nullptr;
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR lpszText) override;
};
