#pragma once
// CStatusBar: the status-bar control as a control bar. Panes are given by indicator ids whose strings
// are their first texts; texts are cached and sent to the control when they change, and indicator
// panes take part in the frame's idle command updates.

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/StatusBarPanes.h"

// Pane styles: the low word goes to the control with every text.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

// The idle prompt's pane and the indicator of a free text pane.
constexpr UINT ID_SEPARATOR = 0;

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // Panes for the ids (null: count empty panes); a missing string shows two blanks.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount) { return m_panes.SetIndicators(lpIDArray, nIDCount); }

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
    // With bUpdate the control gets the text at once, else at the next paint.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE)
    {
        return m_panes.SetPaneText(nIndex, lpszNewText, bUpdate);
    }
    // Shares the width out among the panes (bUpdateRects) and sends pending texts (bUpdateText).
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) { m_panes.UpdateAllPanes(bUpdateRects, bUpdateText); }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}

    int m_nMinHeight = 0;

protected:
    friend class CStatusCmdUI;
    CStatusBarPanes m_panes{*this};

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// Updates one pane of a status bar: disabled panes get no text, checked ones pop out.
class CStatusCmdUI : public CPaneCmdUI {
public:
    CStatusBar* m_pBar = nullptr;

protected:
    CStatusBarPanes& GetPanes() const override { return m_pBar->m_panes; }
};

// Indicator panes of the keyboard locks and the record indicator.
constexpr UINT ID_INDICATOR_EXT = 0xE700;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_SCRL = 0xE703;
constexpr UINT ID_INDICATOR_OVR = 0xE704;
constexpr UINT ID_INDICATOR_REC = 0xE705;
