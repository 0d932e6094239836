#pragma once
// SECAutoHideBar: the 24-pixel bar a library frame keeps on each side, docked in that side's dock
// bar and visible only while it holds tabs: one per auto-hidden bar of that side, with the bar's
// title. The tabs are drawn by the bar itself; hovering a tab slides its bar out.

#include <vector>

#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockContext.h"

class SECAutoHideBar : public SECControlBar {
    DECLARE_DYNCREATE(SECAutoHideBar)
public:
    static constexpr int kThickness = 24;

    struct Tab {
        HWND hWndBar = nullptr;
        CString title;
        BOOL active = FALSE;
        CRect rect;
    };

    std::vector<Tab> m_tabs;
    int m_nThickness = kThickness;
    int m_nTracking = -1;  // the tab whose bar is out, while the leave check runs
    static constexpr UINT_PTR kLeaveTimer = 1;

    using SECControlBar::Create;
    virtual BOOL Create(CWnd* pFrame, DWORD dwBarStyle);
    virtual int GetButtonCount() const { return static_cast<int>(m_tabs.size()); }
    void AddBar(CControlBar* pBar);
    void RemoveBar(CControlBar* pBar);
    void RemoveAllButtons();
    // The tab under a client point, or -1.
    int TabAt(CPoint point) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void EnableDocking(DWORD dwDockStyle) override;

protected:
    void LayoutTabs();
    void ShowByCount();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    // Over a tab: its bar slides out (another one out slides in), or in when it is out.
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    // The leave check: the bar slides in once the mouse is off both the tab and the bar.
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {}
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) {}
    DECLARE_MESSAGE_MAP()
};

// An auto-hide bar never leaves its dock bar.
class SECAutoHideBarDockContext : public SECDockContext {
public:
    using SECDockContext::SECDockContext;
    void StartDrag(CPoint) override {}
};
