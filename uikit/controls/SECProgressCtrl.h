/*
 * Declares the control with its style bits, its overridable drawing steps and the state they
 * share. Position, range and colours live in this object rather than being read back from the
 * window, so they can be set before a window exists.
 */
#pragma once
// A progress bar that draws itself: bar and rest in two colours, with a percentage or caption drawn
// in the other colour over each, flicker-free through a memory bitmap. Native mode leaves the drawing
// to the common control.

#include "platform/mfc/Controls.h"
#include "platform/mfc/DC.h"

class SECProgressCtrl : public CProgressCtrl {
    DECLARE_DYNAMIC(SECProgressCtrl)
public:
    // With no direction bit the bar runs from left to right, or from bottom to top when kVertical
    // is set. kFromRight counts only for horizontal bars and kFromTop only for vertical ones.
    // These bits are separate from the window style passed to Create.
    enum : DWORD {
        kVertical = 0x1,
        kFromRight = 0x10,
        kFromTop = 0x20,
        kShowPercent = 0x100,
        kShowText = 0x200,
        kTextLeft = 0x1000,
        kTextRight = 0x2000,
        kDefaultStyle = 0x4000,
        kNative = 0x10000,
    };
    static constexpr UINT_PTR kTimerId = 256;

    SECProgressCtrl() = default;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD progressStyle);
    virtual BOOL Attach(UINT id, CWnd* parent);
    virtual void SetRange(DWORD lower, DWORD upper);
    virtual int SetPos(int position, BOOL pump = FALSE);
    virtual int OffsetPos(int delta, BOOL pump = FALSE);
    virtual int SetStep(int step);
    virtual void SetColors(COLORREF bar, COLORREF background);
    virtual void SetFont(CFont* font, BOOL redraw = TRUE);
    virtual void SetText(const CString& text);
    virtual void GetText(CString& text) const;
    virtual int StepIt(BOOL pump = FALSE);
    virtual void Reset();
    virtual BOOL StartAutoStep(UINT milliseconds);
    virtual BOOL UpdateClientRect();
    virtual void DrawBar(CDC* dc, const CRect& barRect);
    virtual void DrawBackground(CDC* dc, const CRect& restRect);
    virtual void DrawText(CDC* dc, float percent, const CRect& restRect, const CRect& barRect);
    virtual void FormatText(CString& text);
    virtual void Paint(CDC* dc);
    virtual BOOL CalcRects(float percent, CRect& barRect, CRect& restRect);
    virtual BOOL DrawAll(float percent, const CRect& barRect, const CRect& restRect, CDC* dc);
    virtual float GetPercent() const;

    void SetStyle(DWORD style);
    DWORD GetStyle() const { return m_style; }
    // Returns the raw position, which may lie outside the range.
    int GetPos() const { return m_position; }
    COLORREF GetBarColor() const { return m_barColour; }
    COLORREF GetBkColor() const { return m_backColour; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

protected:
    bool IsNative() const { return (m_style & kNative) != 0; }
    void Repaint();
    static void PumpPaints();

    int m_position = 0;
    int m_step = 10;
    DWORD m_lower = 0;
    DWORD m_upper = 100;
    COLORREF m_barColour = RGB(0, 0, 128);
    COLORREF m_backColour = RGB(255, 255, 255);
    // Borrowed, not owned: the font must outlive its use here. Null draws with the font already in
    // the DC.
    CFont* m_font = nullptr;
    // Follows WM_SHOWWINDOW; Paint draws nothing while it is false.
    bool m_visible = true;
    // Set by Create or Attach; until then Repaint does nothing.
    bool m_created = false;
    CString m_text;
    DWORD m_style = kDefaultStyle | kShowPercent;
    // Cached client area that CalcRects and DrawAll work from, refreshed by UpdateClientRect.
    CRect m_clientRect;
    UINT_PTR m_timerId = kTimerId;
};
