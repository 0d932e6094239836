#pragma once
// SECWorkbookWnd: an MDI frame that shows its document windows as sheets with tabs below the MDI
// client, which is inset by margins. SECWorksheetWnd is a sheet; SECWorkbookClientWnd insets the
// MDI client; SECControlBarWorksheet hosts a bar floated in the main window.

#include <string>
#include <vector>

#include "uikit/docking/SECMDIFrameWnd.h"

class CToolTipCtrl;
class SECWorksheetWnd;

class SECWorkbookClientWnd : public CWnd {
    DECLARE_DYNCREATE(SECWorkbookClientWnd)
public:
    int m_nMarginLeft = 0, m_nMarginTop = 0, m_nMarginRight = 0, m_nMarginBottom = 0;

    void SetMargins(int left, int right, int top, int bottom);
    void GetMargins(int* pLeft, int* pRight, int* pTop, int* pBottom) const;
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override;

protected:
    afx_msg LRESULT OnMDISetMenu(WPARAM wParam, LPARAM lParam);
    // A sheet asks for the tab strip to be redrawn.
    afx_msg LRESULT OnRefreshRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class SECWorkbookWnd : public SECMDIFrameWnd {
    DECLARE_DYNCREATE(SECWorkbookWnd)
public:
    static constexpr UINT WM_TABREFRESH = 0x84D;

    SECWorkbookWnd();
    ~SECWorkbookWnd() override;

    std::vector<SECWorksheetWnd*> m_arrSheets;
    BOOL m_bWorkbookMode = FALSE;
    BOOL m_bTabIcons = TRUE;
    SECWorkbookClientWnd* m_pClientWnd = nullptr;  // owned
    int m_nTabWidth = 100;
    int m_nTabHeight = 23;
    int m_nTabEdge = 2;
    int m_nActiveExtraWidth = 4;
    int m_nActiveExtraHeight = 2;
    int m_nMaxTabWidth = 90;
    CRect m_rectLastLayout;
    BOOL m_bFlatTabs = FALSE;
    int m_nLastActiveTab = 0;
    CToolTipCtrl* m_pToolTip = nullptr;  // owned; made with the first sheet

    virtual void GetTabAreaRect(CRect& rect);
    virtual BOOL CanActivateSheet(SECWorksheetWnd*) { return TRUE; }
    virtual void AddSheet(SECWorksheetWnd* pSheet);
    virtual void RemoveSheet(SECWorksheetWnd* pSheet);
    // The seven corners of a sheet's tab.
    virtual std::vector<CPoint> GetTabPoints(SECWorksheetWnd* pSheet);
    virtual CString GetSheetTitle(SECWorksheetWnd* pSheet);
    virtual BOOL GetTabTextRect(const std::vector<CPoint>& points, int nIconWidth, CRect& rect);
    virtual void DrawTab(CDC* pDC, SECWorksheetWnd* pSheet);
    virtual void DrawTabLabel(CDC* pDC, SECWorksheetWnd* pSheet);
    virtual void DrawClientBorder(CDC* pDC);
    virtual HICON GetSheetIcon(SECWorksheetWnd* pSheet);
    virtual BOOL SetSheetIcon(SECWorksheetWnd* pSheet, HICON hIcon, BOOL bRedraw = TRUE);
    virtual BOOL IsTabLabelComplete(SECWorksheetWnd* pSheet);
    // A tab whose title is cut is a tool (id index + 1) with the whole title; -1 elsewhere. The
    // caller deletes pTI->lpszText.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;

    BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    CFrameWnd* CreateMDIChildBarFrame(DWORD dwStyle, CControlBar* pBar) override;

    void SetWorkbookMode(BOOL bOn);
    void SetFlatTabStyle(BOOL bFlat);
    void ShowTabIcons(BOOL bShow);
    int GetSheetCount() const { return static_cast<int>(m_arrSheets.size()); }
    SECWorksheetWnd* GetSheet(int nIndex) const;
    int CalcTabWidth();
    void InvalidateTab(SECWorksheetWnd* pSheet, BOOL bToRightEdge);
    void InvalidateTabStrip();
    // The MDI client's rectangle in this frame's client coordinates.
    CRect ClientRectInFrame() const;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnTabRefresh(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateToolTip();
    void UpdateToolTip(CPoint point);
    void DrawClassicTab(CDC* pDC, const std::vector<CPoint>& p);
    void DrawFlatTab(CDC* pDC, const std::vector<CPoint>& p, bool active);
    INT_PTR m_nLastToolHit = -1;
};

class SECWorksheetWnd : public SECMDIChildWnd {
    DECLARE_DYNCREATE(SECWorksheetWnd)
public:
    HICON m_hIcon = nullptr;
    int m_nTabIndex = 0;
    BOOL m_bTabPressed = FALSE;

    SECWorkbookWnd* GetWorkbook() const;

    // Joins the workbook and takes the resource's icon for its tab.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, void* pContext = nullptr) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // A sheet with a menu of its own but no shared one still gets its tab redrawn.
    void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) override;

    // Asks the workbook's client window for a tab refresh without a menu change.
    static constexpr UINT WM_TABREFRESHREQUEST = 0x84E;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    // As the library's child frame, but the view takes the focus itself.
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The sheet that hosts a bar floated in the main window; its tab shows the bar's icon.
class SECControlBarWorksheet : public SECWorksheetWnd {
    DECLARE_DYNCREATE(SECControlBarWorksheet)
public:
    SECControlBarWorksheet();

    SECDockBar m_wndDockBar;

    SECDockBar* GetHostDockBar() override { return &m_wndDockBar; }
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, void* pContext = nullptr) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// The part of text that fits maxWidth pixels: whole UTF-8 characters followed by "...", or the
// whole text when it fits. measure answers the pixel width of a string.
template <typename Measure>
std::string SECFitLabel(const std::string& text, int maxWidth, Measure measure)
{
    if (measure(text) <= maxWidth)
        return text;
    std::string cut = text;
    while (!cut.empty()) {
        // Drop one whole character: continuation bytes first, then its lead byte.
        size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
            --end;
        cut.resize(end);
        if (measure(cut + "...") <= maxWidth)
            return cut + "...";
    }
    return "...";
}
