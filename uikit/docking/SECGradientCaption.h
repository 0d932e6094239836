#pragma once
// The caption a library frame may paint itself: a colour gradient behind the window text, the text
// split at its first '-' into an italic part and a normal part. Both library frames own one; it is
// off until the frame's EnableGradientCaption.

#include "platform/mfc/FrameWnd.h"

class CDC;
class CFont;

class SECGradientCaption {
public:
    explicit SECGradientCaption(CFrameWnd& frame) : m_frame(frame) {}
    SECGradientCaption(const SECGradientCaption&) = delete;
    SECGradientCaption& operator=(const SECGradientCaption&) = delete;

    int m_nCaptionAlign = 0;  // 0 left, 1 centred, other right
    BOOL m_bGradientCaption = FALSE;
    BOOL m_bCaptionActive = FALSE;

    // Answers the previous switch; 0 and nothing changes while a theme is active. The redraw
    // messages are posted, or sent when bSend.
    BOOL Enable(BOOL bEnable, BOOL bRedraw, bool bSend);
    void SetAlignment(int nAlign, BOOL bRedraw, bool bSend);

    // The part of the caption left of its buttons, in window coordinates.
    CRect GetCaptionRect() const;
    // The caption drawn in the given fonts; a bitmap that cannot be made switches gradients off.
    void Draw(CFont& italicFont, CFont& normalFont);
    // The caption fonts: the system caption font, upright or italic.
    static BOOL CreateCaptionFont(CFont& font, BOOL bItalic);

    // Bands from start to end colour across the rectangle, at most n of them.
    static void GradientFill(CDC& dc, COLORREF start, COLORREF end, const CRect& rect, int n = 120);

    // WM_NCACTIVATE with gradients on: the state shown (stay-active, disabled), an active frame of
    // another window told the same, then the default handling and the caption painted over it.
    LRESULT OnNcActivate(BOOL bActive);

private:
    void DrawText(CDC& dc, const CRect& area, CFont& italicFont, CFont& normalFont) const;

    CFrameWnd& m_frame;
};
