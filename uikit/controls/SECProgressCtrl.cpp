/*
 * Draws a progress bar from a stored position, range and style, or leaves the drawing to the
 * common control when the native bit is set. Setters store their value and at most invalidate;
 * painting then runs GetPercent, CalcRects and DrawAll, which calls the drawing hooks on a memory
 * bitmap. Each of those steps is virtual, so a derived class can replace one alone. Geometry comes
 * from a cached client rectangle, which has to be refreshed whenever the window gets a new size.
 */
#include "uikit/controls/SECProgressCtrl.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(SECProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(SECProgressCtrl, CProgressCtrl)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SHOWWINDOW()
    ON_WM_SIZE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL SECProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD progressStyle)
{
    if (m_created)
        return TRUE;
    // Stored before the window exists, because messages sent during creation already consult the
    // style through IsNative.
    m_style = progressStyle;
    m_created = CProgressCtrl::Create(style, rect, parent, id) != FALSE;
    return m_created;
}

BOOL SECProgressCtrl::Attach(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    m_created = true;
    // A subclassed dialog item was created earlier, so OnCreate does not run for it and the cached
    // rectangle must be filled here.
    return UpdateClientRect();
}

void SECProgressCtrl::SetRange(DWORD lower, DWORD upper)
{
    m_lower = lower;
    m_upper = upper;
    if (m_hWnd)
        CProgressCtrl::SetRange32(static_cast<int>(lower), static_cast<int>(upper));
}

int SECProgressCtrl::SetPos(int position, BOOL pump)
{
    const int previous = m_position;
    m_position = position;
    // In native mode the control repaints itself and reports the previous position, and pump has
    // no effect. In self-drawn mode the control's own position is not updated; SetStyle hands it
    // over later.
    if (IsNative())
        return m_hWnd ? CProgressCtrl::SetPos(position) : previous;
    if (m_created)
        Invalidate(TRUE);
    if (pump)
        PumpPaints();
    return previous;
}

int SECProgressCtrl::OffsetPos(int delta, BOOL pump)
{
    if (!IsNative())
        return SetPos(m_position + delta, pump);
    const int previous = m_position;
    m_position += delta;
    return m_hWnd ? CProgressCtrl::OffsetPos(delta) : previous;
}

int SECProgressCtrl::SetStep(int step)
{
    const int previous = m_step;
    m_step = step;
    if (m_hWnd)
        CProgressCtrl::SetStep(step);
    return previous;
}

void SECProgressCtrl::SetColors(COLORREF bar, COLORREF background)
{
    m_barColour = bar;
    m_backColour = background;
    Repaint();
}

void SECProgressCtrl::SetFont(CFont* font, BOOL redraw)
{
    m_font = font;
    if (redraw)
        Repaint();
}

// Does not repaint: new text appears with the next paint, for example after SetPos.
void SECProgressCtrl::SetText(const CString& text) { m_text = text; }

void SECProgressCtrl::GetText(CString& text) const { text = m_text; }

int SECProgressCtrl::StepIt(BOOL pump)
{
    if (!IsNative())
        return OffsetPos(m_step, pump);
    const int previous = m_position;
    m_position += m_step;
    return m_hWnd ? CProgressCtrl::StepIt() : previous;
}

// Pumps paints, so the bar is already redrawn at the lower bound before the rectangle is read
// again.
void SECProgressCtrl::Reset()
{
    SetPos(static_cast<int>(m_lower), TRUE);
    if (!m_created)
        return;
    UpdateClientRect();
    Repaint();
}

// Zero milliseconds stops the timer and still returns TRUE while the position is below the upper
// bound. At the bound the timer is stopped and the result is FALSE.
BOOL SECProgressCtrl::StartAutoStep(UINT milliseconds)
{
    const bool atEnd = static_cast<DWORD>(m_position) >= m_upper;
    if (atEnd || milliseconds == 0) {
        if (m_hWnd)
            KillTimer(m_timerId);
        return !atEnd;
    }
    return m_hWnd && SetTimer(m_timerId, milliseconds, nullptr) != 0;
}

BOOL SECProgressCtrl::UpdateClientRect()
{
    GetClientRect(&m_clientRect);
    return TRUE;
}

void SECProgressCtrl::DrawBar(CDC* dc, const CRect& barRect) { dc->FillSolidRect(&barRect, m_barColour); }

void SECProgressCtrl::DrawBackground(CDC* dc, const CRect& restRect) { dc->FillSolidRect(&restRect, m_backColour); }

void SECProgressCtrl::DrawText(CDC* dc, float percent, const CRect& restRect, const CRect& barRect)
{
    CString text;
    // Percent wins when both text bits are set. Adding 0.5 before truncating rounds to nearest:
    // 66.6 becomes 67, 33.4 becomes 33.
    if (m_style & kShowPercent)
        text.Format("%d %%", std::min(static_cast<int>(std::trunc(percent + 0.5f)), 100));
    else if (m_style & kShowText)
        GetText(text);
    else
        return;
    // Hook for derived classes to edit the text just before drawing; the base version leaves it
    // unchanged.
    FormatText(text);
    CFont* oldFont = m_font ? dc->SelectObject(m_font) : nullptr;
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (m_style & kTextLeft)
        format = DT_VCENTER | DT_SINGLELINE;
    else if (m_style & kTextRight)
        format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->GetTextColor();
    // The same text twice, each clipped to one part, so the colour changes exactly at the bar's edge.
    const std::pair<const CRect*, COLORREF> parts[] = {{&barRect, m_backColour}, {&restRect, m_barColour}};
    for (const auto& [clip, colour] : parts) {
        // A clip region can only be narrowed by intersecting, so the DC is saved and restored
        // around each pass; otherwise the second part would be clipped to the first as well.
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(clip);
        dc->SetTextColor(colour);
        // Both passes lay the text out in the full client area, so the two halves of a glyph cut
        // by the edge line up.
        CRect all = m_clientRect;
        dc->DrawText(text, &all, format);
        dc->RestoreDC(saved);
    }
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    if (oldFont)
        dc->SelectObject(oldFont);
}

void SECProgressCtrl::FormatText(CString&) {}

void SECProgressCtrl::Paint(CDC* dc)
{
    if (!m_visible)
        return;
    const float percent = GetPercent();
    CRect bar;
    CRect rest;
    CalcRects(percent, bar, rest);
    DrawAll(percent, bar, rest, dc);
}

// Splits the client area into two rectangles that share one edge. A client 200 wide at 25 percent
// gives length 50: the bar covers 0 to 50, or 150 to 200 with kFromRight. Vertical bars grow from
// the bottom unless kFromTop is set. Fractions of a pixel are dropped.
BOOL SECProgressCtrl::CalcRects(float percent, CRect& barRect, CRect& restRect)
{
    const double p = percent / 100.0;
    barRect = m_clientRect;
    restRect = m_clientRect;
    const CRect& c = m_clientRect;
    if (!(m_style & kVertical)) {
        const int length = static_cast<int>(p * c.Width());
        if (m_style & kFromRight)
            barRect.left = restRect.right = c.right - length;
        else
            barRect.right = restRect.left = c.left + length;
        return TRUE;
    }
    const int length = static_cast<int>(p * c.Height());
    if (m_style & kFromTop)
        barRect.bottom = restRect.top = c.top + length;
    else
        barRect.top = restRect.bottom = c.bottom - length;
    return TRUE;
}

BOOL SECProgressCtrl::DrawAll(float percent, const CRect& barRect, const CRect& restRect, CDC* dc)
{
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, m_clientRect.Width(), m_clientRect.Height()))
        return FALSE;
    CBitmap* old = memory.SelectObject(&bitmap);
    DrawBackground(&memory, restRect);
    DrawBar(&memory, barRect);
    DrawText(&memory, percent, restRect, barRect);
    dc->BitBlt(m_clientRect.left, m_clientRect.top, m_clientRect.Width(), m_clientRect.Height(), &memory, m_clientRect.left,
               m_clientRect.top, SRCCOPY);
    // The bitmap must be deselected before its destructor runs, since GDI does not delete a bitmap
    // that is selected into a DC.
    memory.SelectObject(old);
    return TRUE;
}

// Clamps only for display; the stored position may lie outside the range. With range 20 to 60,
// position 30 gives 10 / 40, so 25. An empty or reversed range clamps to the lower bound and
// divides by 1, giving 0.
float SECProgressCtrl::GetPercent() const
{
    const DWORD clamped = std::clamp(static_cast<DWORD>(m_position), m_lower, std::max(m_lower, m_upper));
    const DWORD span = m_upper > m_lower ? m_upper - m_lower : 1;
    return static_cast<float>(static_cast<double>(clamped - m_lower) / span * 100.0);
}

void SECProgressCtrl::SetStyle(DWORD style)
{
    // Must run while m_style still holds the old value, since IsNative reads it to detect the
    // switch into native mode.
    if ((style & kNative) && !IsNative() && m_hWnd)
        CProgressCtrl::SetPos(m_position);
    m_style = style;
    Repaint();
}

void SECProgressCtrl::Repaint()
{
    if (m_created)
        Invalidate(TRUE);
}

void SECProgressCtrl::PumpPaints()
{
    // A window that never validates its paint area would post WM_PAINT forever: bound the pass.
    constexpr int kMaxPaints = 256;
    MSG msg;
    // The null window handle takes paints for every window of this thread, while input and timer
    // messages stay queued.
    for (int i = 0; i < kMaxPaints && ::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

int SECProgressCtrl::OnCreate(LPCREATESTRUCT create)
{
    if (CProgressCtrl::OnCreate(create) == -1 || !UpdateClientRect())
        return -1;
    return 0;
}

BOOL SECProgressCtrl::OnEraseBkgnd(CDC* dc)
{
    if (IsNative())
        return CProgressCtrl::OnEraseBkgnd(dc);
    // Reports the background as erased, because the bar and the rest together cover the client
    // area and a separate erase would flicker.
    return TRUE;
}

void SECProgressCtrl::OnPaint()
{
    if (IsNative()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    Paint(&dc);
}

void SECProgressCtrl::OnShowWindow(BOOL show, UINT status)
{
    CProgressCtrl::OnShowWindow(show, status);
    m_visible = show != FALSE;
}

void SECProgressCtrl::OnSize(UINT type, int cx, int cy)
{
    CProgressCtrl::OnSize(type, cx, cy);
    UpdateClientRect();
}

void SECProgressCtrl::OnTimer(UINT_PTR id)
{
    if (id == m_timerId) {
        StepIt(TRUE);
        // Checked after the step, which may overshoot: from 95 a step of 10 reaches 105, the timer
        // stops and GetPercent still shows 100.
        if (static_cast<DWORD>(m_position) >= m_upper)
            KillTimer(m_timerId);
    }
    CProgressCtrl::OnTimer(id);
}
