#pragma once
// The tab window with a 3D tab control along one side: places control and page, draws the frame
// around the page and routes keyboard focus between the tabs and the page's controls.

#include "uikit/controls/SEC3DTabControl.h"
#include "uikit/controls/SECTabWndBase.h"

// Asks a property-sheet-like parent whether it takes a dialog key itself.
inline constexpr UINT PSM_ISDIALOGMESSAGE = 0x475;

class SEC3DTabWnd : public SECTabWndBase {
    DECLARE_DYNAMIC(SEC3DTabWnd)
public:
    SEC3DTabWnd() = default;
    ~SEC3DTabWnd() override;

    // Bits 0x1 and 0x2 of style pick tab style 1 or 2; bits 0x0008-0x0800 go to the tab control.
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | TAB_STRIP_BELOW,
        UINT id = AFX_IDW_PANE_FIRST) override;
    using SECTabWndBase::Create;
    BOOL CreateTabCtrl(DWORD style, UINT id) override;
    void GetInsideRect(RECT& rect) const override;
    void RecalcLayout() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Returns the previous style.
    DWORD SetTabStyle(DWORD style);
    DWORD GetTabStyle() const { return m_tabStyle; }
    void RefreshTabControl();
    void EnablePage(CWnd* page, BOOL enable);
    BOOL IsPageEnabled(CWnd* page) const;
    BOOL SetActiveTabFont(CFont* font, BOOL redraw = TRUE);
    BOOL SetTabFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetTabFont() const;
    CFont* GetActiveTabFont() const;
    SEC3DTabControl* Get3DTabControl() const { return static_cast<SEC3DTabControl*>(GetTabControl()); }

protected:
    LRESULT OnTabSelect(WPARAM index, LPARAM info) override;
    void DrawFrame(CDC* dc, const CRect& inside);
    bool FocusInsidePage(CWnd* focus) const;
    BOOL TranslateTab(MSG* msg, CWnd* focus, bool shift);
    // The control's font of one kind (0 normal, 1 active), and the window drawn again when asked.
    BOOL SetControlFont(CFont* font, int kind, BOOL redraw);

    afx_msg BOOL OnNcCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* old);
    DECLARE_MESSAGE_MAP()

protected:
    int m_stripHeight = 30;
    int m_stripWidth = 30;
    DWORD m_tabStyle = 0;
};
