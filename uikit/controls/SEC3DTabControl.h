#pragma once
// The tab control that lays out and draws its tabs itself: classic raised tabs or the flat look, in
// four orientations, with icons, labels shortened with "..." when space runs out, embossed disabled
// tabs, tooltips for shortened labels, keyboard navigation and dragging the active tab elsewhere.

#include "platform/mfc/Controls.h"
#include "platform/mfc/DC.h"
#include "uikit/controls/SECTabControlBase.h"

class SEC3DTab : public SECTab {
    DECLARE_DYNAMIC(SEC3DTab)
public:
    SEC3DTab() { m_width = 90; }
    CRect m_rect;  // client coordinates
    HICON m_icon = nullptr;  // not owned
    BOOL m_enabled = TRUE;
    CString m_fullLabel;  // as the caller gave it
    BOOL m_shortened = FALSE;  // the shown label differs from the full one

    // Width of m_measuredLabel in the active font, while m_measuredFont is the control's font generation.
    CString m_measuredLabel;
    int m_measuredWidth = -1;
    int m_measuredFont = -1;
};

class SEC3DTabControl : public SECTabControlBase {
    DECLARE_DYNAMIC(SEC3DTabControl)
public:
    SEC3DTabControl() = default;
    ~SEC3DTabControl() override;

    void Initialize(DWORD style) override;
    std::unique_ptr<SECTab> CreateNewTab() override;
    void RecalcLayout() override;
    void OnActivateTab(int index) override;
    void ReleaseGdiObjects() override;
    SECTab* InsertTab(int index, LPCTSTR label, void* client, INT_PTR extra1 = 0, INT_PTR extra2 = 0) override;
    SECTab* AddTab(LPCTSTR label, void* client, INT_PTR extra1 = 0, INT_PTR extra2 = 0) override;
    void SetTabIcon(int index, LPCTSTR resourceName, int cx = 16, int cy = 16) override;
    void SetTabIcon(int index, UINT resourceId, int cx = 16, int cy = 16) override;
    void SetTabIcon(int index, HICON icon) override;
    void RenameTab(int index, LPCTSTR label) override;
    void InvalidateTab(int index) override;

    virtual void CreateFonts(DWORD style);
    virtual void EnableTab(int index, BOOL enable);
    virtual BOOL IsTabEnabled(int index) const;
    virtual BOOL ModifyTabStyle(DWORD remove, DWORD add, UINT flags);
    virtual void FitLabels(int fullLength, int minimumLength, int available);
    virtual BOOL SetTabFont(CFont* font, int which, BOOL redraw);
    virtual void GetTabRect(int index, RECT& rect) const;
    virtual int ComputeTabRect(int index, int x, int y, DWORD style);
    virtual void DrawTab(CDC* dc, int index);
    virtual void FillSolid(CDC* dc, int x, int y, int cx, int cy, COLORREF colour);
    virtual void DrawTabBorderBelow(CDC* dc, SEC3DTab& tab, DWORD style);
    virtual void DrawTabBorderAbove(CDC* dc, SEC3DTab& tab, DWORD style);
    virtual void DrawTabBorderLeft(CDC* dc, SEC3DTab& tab, DWORD style);
    virtual void DrawTabBorderRight(CDC* dc, SEC3DTab& tab, DWORD style);
    virtual void DrawTabContent(CDC* dc, SEC3DTab& tab, DWORD style);
    virtual void DrawDisabledEffect(CDC* dc, int cx, int cy);
    // The tab under the point whose label is shortened (or any, when labels are hidden and not shortened):
    // index + 1 with the full label in a newly allocated text; -1 when none.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const;
    BOOL PreTranslateMessage(MSG* msg) override;

    SEC3DTab& GetTab3D(int index) const { return static_cast<SEC3DTab&>(GetTab(index)); }
    void SetLabelShortening(BOOL on);
    BOOL HitTestTab(int index, CPoint point) const;
    BOOL AreLabelsShown() const { return m_labelsShown; }

    BOOL SetActiveFont(CFont* font, BOOL redraw = TRUE) { return SetTabFont(font, 1, redraw); }
    BOOL SetNormalFont(CFont* font, BOOL redraw = TRUE) { return SetTabFont(font, 0, redraw); }
    CFont* GetActiveFont() { return &m_activeFont; }
    CFont* GetNormalFont() { return &m_normalFont; }

    // Label width in the active font: the shown label, or the full one.
    int MeasureLabel(int index, bool full);
    // Sum of the tab lengths (shown or full labels) and the least they need (19 each).
    void MeasureTabs(bool full, int& total, int& minimum);
    int FindWidestLabel();

protected:
    enum class Strip { Below, Above, Left, Right };
    // The strip the layout uses: the first of below, above, left, right.
    static Strip LayoutStrip(DWORD style);
    // The strip a single tab is drawn for: the first of above, right, left, else below.
    static Strip TabStrip(DWORD style);
    static bool IsVertical(Strip strip) { return strip == Strip::Left || strip == Strip::Right; }
    DWORD TabStyle() const { return m_hWnd ? (GetStyle() & 0xFFFF) : 0; }
    static COLORREF FlatBackground();
    bool ParentHasTabStop() const;
    void SetShownLabel(SEC3DTab& tab, const CString& label);
    void ShortenOneStep(SEC3DTab& tab);
    void PaintBackground(CDC* dc, const CRect& client, DWORD style);
    void PaintBaseLine(CDC* dc, const CRect& client, DWORD style);
    void DrawFlatOutline(CDC* dc, const SEC3DTab& tab, Strip strip);
    void DrawDisabledContent(CDC* dc, SEC3DTab& tab, Strip strip, CPoint text, CSize size);
    void UpdateToolTip(CPoint point);
    void RelayToToolTip(UINT message, UINT flags, CPoint point);
    int HitTab(CPoint point, bool enabledOnly) const;
    void NudgeSelection(int direction);
    void DragActiveTab(CPoint point);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);
    afx_msg void OnSysColorChange();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_shortenLabels = TRUE;
    int m_tabHeight = 22;
    int m_tabWidth = 22;
    int m_horizontalMargin = 7;
    int m_verticalMargin = 7;
    CFont m_normalFont;
    CFont m_activeFont;
    CPen m_darkPen;
    CPen m_activeDarkPen;
    CPen m_shadowPen;
    CPen m_highlightPen;
    COLORREF m_normalTextColour = 0;
    COLORREF m_activeTextColour = 0;
    BOOL m_labelsShown = TRUE;
    COLORREF m_flatBackground = 0;  // of the paint under way

    int m_fontGeneration = 0;  // bumped whenever the active font changes, so cached widths are measured again
    CDC* m_measureDc = nullptr;  // set while a layout runs
    CPen* m_drawingDarkPen = nullptr;  // the dark pen of the tab being drawn
    CToolTipCtrl m_toolTip;
    INT_PTR m_lastToolHit = -1;
};
