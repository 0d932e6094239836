/*
 * Joins a docking control bar to a CStatusBarPanes member, which holds the pane list and answers
 * each pane query and change, while the bar adds creation, layout, painting and message handling.
 * A pane call made on the bar goes straight on to m_panes, with no check or extra state on the
 * way. Command updates come from the other side: SECStatusCmdUI carries a pointer to the bar and
 * hands its panes to the update code in CPaneCmdUI.
 */
#pragma once
// SECStatusBar: the status-bar control as a library control bar. Panes come from indicator ids whose
// strings are their first texts; texts are cached and reach the control only when they change; panes
// take part in the frame's command updates.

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
    // Virtual, unlike the other pane forwarders, so a derived bar can step in when the pane list
    // is set. An override that does not call this one has to set up m_panes itself.
    virtual BOOL SetIndicators(const UINT* lpIDArray, int nIDCount) { return m_panes.SetIndicators(lpIDArray, nIDCount); }

    int GetPaneCount() const { return m_panes.GetCount(); }
    int CommandToIndex(UINT nIDFind) const { return m_panes.CommandToIndex(nIDFind); }
    UINT GetItemID(int nIndex) const { return m_panes.GetItemID(nIndex); }
    void GetItemRect(int nIndex, LPRECT lpRect) const { m_panes.GetItemRect(nIndex, lpRect); }
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
    {
        m_panes.GetPaneInfo(nIndex, nID, nStyle, cxWidth);
    }
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) { m_panes.SetPaneInfo(nIndex, nID, nStyle, cxWidth); }
    UINT GetPaneStyle(int nIndex) const { return m_panes.GetPaneStyle(nIndex); }
    void SetPaneStyle(int nIndex, UINT nStyle) { m_panes.SetPaneStyle(nIndex, nStyle); }
    CString GetPaneText(int nIndex) const { return m_panes.GetPaneText(nIndex); }
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE)
    {
        return m_panes.SetPaneText(nIndex, lpszNewText, bUpdate);
    }
    BOOL SetPaneWidth(int nIndex, int cxWidth) { return m_panes.SetPaneWidth(nIndex, cxWidth); }
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) { m_panes.UpdateAllPanes(bUpdateRects, bUpdateText); }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    using SECControlBar::CalcInsideRect;
    using SECControlBar::Create;
    // Empty here; a derived bar overrides it to paint owner-drawn panes.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}

    int m_nMinHeight = 0;

protected:
    // GetPanes of SECStatusCmdUI reads the protected m_panes, which needs this friendship.
    friend class SECStatusCmdUI;
    using Borders = CStatusBarPanes::Borders;
    Borders ControlBorders() const { return m_panes.ControlBorders(); }
    HFONT BarFont() const { return m_panes.BarFont(); }
    bool ValidIndex(int nIndex) const { return m_panes.ValidIndex(nIndex); }

    // Built from the bar itself, after the SECControlBar base and before the constructor body
    // runs; it is destroyed before that base, so base destruction must not reach for the panes.
    CStatusBarPanes m_panes{*this};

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
class SECStatusCmdUI : public CPaneCmdUI {
public:
    // Starts out null and has to be set before an update runs, because GetPanes dereferences it
    // without a test.
    SECStatusBar* m_pBar = nullptr;

protected:
    CStatusBarPanes& GetPanes() const override { return m_pBar->m_panes; }
};
