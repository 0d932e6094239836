#pragma once
// SECCustomStatusBar: a status bar whose panes are owner-drawn with their own text and background
// colours, bitmap, cursor and alignment; child windows can sit in panes, and a progress bar can take
// the bar over for the length of an operation, after an optional message in pane 0.

#include <memory>
#include <vector>

#include "uikit/controls/SECPaneInfoEx.h"
#include "uikit/toolbars/SECStatusBar.h"

class SECProgressCtrl;

struct SECPaneCustomInfo {
    COLORREF textColour = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF backColour = ::GetSysColor(COLOR_WINDOW);
    CBitmap* bitmap = nullptr;  // not owned
    HCURSOR cursor = nullptr;
    UINT align = 0;             // TA_LEFT, TA_RIGHT or TA_CENTER
    DWORD active = 0;           // which attribute bits 0x010..0x100 are in force
};

// Pane window flags.
constexpr DWORD SEC_PANEWND_OWNWIDTH = 0x1;
constexpr DWORD SEC_PANEWND_OWNHEIGHT = 0x2;
constexpr DWORD SEC_PANEWND_INSET = 0x4;

class SECCustomStatusBar : public SECStatusBar {
    DECLARE_DYNAMIC(SECCustomStatusBar)
public:
    SECCustomStatusBar();
    ~SECCustomStatusBar() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount) override;
    virtual BOOL BeginProgress(LPCTSTR lpszMessage, DWORD dwLower = 0, DWORD dwUpper = 100, BOOL bReset = TRUE,
                               DWORD dwProgressStyle = 0, int nStep = 10);
    virtual void EndProgress();
    virtual void ShowPaneWindows(BOOL bShow);
    virtual void RepositionPaneWindows();

    void SetPaneInfoEx(const SECPaneInfoEx& info, BOOL bAutoSize = TRUE);
    void GetPaneInfoEx(SECPaneInfoEx& info) const;
    void GetPaneRect(int nIndex, LPRECT lpRect) const;
    int PaneFromPoint(CPoint point) const;
    void SetPaneWindow(int nIndex, CWnd* pWnd, int nMode = 0, DWORD dwFlags = 0);
    CWnd* GetPaneWindow(int nIndex) const;
    DWORD GetPaneWindowFlags(int nIndex) const;
    void StepProgress();
    void SetProgressPos(int nPos);
    void SetProgressStep(int nStep);
    void SizePanesToContent();
    BOOL InProgress() const { return m_pProgress != nullptr; }
    const SECPaneCustomInfo* GetPaneCustomInfo(int nIndex) const;

protected:
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetFontMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMinHeightEx(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextEx(WPARAM wParam, LPARAM lParam);

    CSize TextExtent(const CString& text) const;
    void RelayoutParent();

    std::unique_ptr<SECProgressCtrl> m_pProgress;
    std::unique_ptr<SECPaneInfoEx> m_pSavedPane0;
    std::vector<SECPaneCustomInfo> m_custom;
    std::vector<CWnd*> m_paneWnds;
    std::vector<DWORD> m_paneWndFlags;

    DECLARE_MESSAGE_MAP()
};
