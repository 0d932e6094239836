// SECControlBar's borders, gripper strip, caption and gripper buttons.

#include <algorithm>

#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/DockBar.h"
#include "uikit/controls/Theme.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECSystemData.h"

namespace {

// A font of pointSize points at 96 dots per inch: the point size is scaled by 96 / the device's
// resolution, so the font keeps its pixel size on any device.
int fontHeight(CDC*, int pointSize)
{
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points gives 804 / 72 = 11 and 6
    // points gives 612 / 72 = 8. The minus sign makes CreateFont take the value as character
    // height, not cell height.
    return -(pointSize * 96 + 36) / 72;
}

// Draw3dRect takes the top-left colour first. Shadow there and highlight at the bottom right make
// the face look pressed in; raisedFrame swaps the two.
void sunkenFrame(CDC* pDC, const CRect& r)
{
    pDC->Draw3dRect(r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

void raisedFrame(CDC* pDC, const CRect& r)
{
    pDC->Draw3dRect(r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace

// Paints in client coordinates. DrawBorders shrinks the rectangle it is given, but here the result
// is not used.
void SECControlBar::DoPaint(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
}

// The rectangle is both input and output: the border edges are taken off it, one pixel each in the
// flat look and two otherwise. The gripper is reached only through the flat look, so a bar with no
// border style or without BAREX_FLAT_BORDERS gets none from here.
void SECControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    DWORD style = m_dwStyle;
    if (!(style & CBRS_BORDER_ANY))
        return;
    if (m_dwExStyle & BAREX_FLAT_BORDERS) {
        // With auto-hide enabled the rectangle stays whole, so the gripper is laid out from the
        // outer edge.
        if (!m_bAutoHideEnabled) {
            if (style & CBRS_BORDER_LEFT)
                ++rect.left;
            if (style & CBRS_BORDER_TOP)
                ++rect.top;
            if (style & CBRS_BORDER_RIGHT)
                --rect.right;
            if (style & CBRS_BORDER_BOTTOM)
                --rect.bottom;
        }
        if (m_dwExStyle & BAREX_GRIPPER)
            DrawGripperArea(pDC, rect);
        return;
    }
    bool fixedRow = (m_dwExStyle & BAREX_IN_FIXED_ROW) != 0;
    // Outside a fixed row both colours are the button face, so the edge pixels are still painted
    // but do not stand out from a face-coloured bar.
    COLORREF dark = fixedRow ? (secSystemData.bIsWin4 ? secSystemData.clrBtnShadow : secSystemData.clrWindowFrame)
                             : secSystemData.clrBtnFace;
    COLORREF light = fixedRow ? secSystemData.clrBtnHilite : secSystemData.clrBtnFace;
    // A bar with neither top nor bottom alignment counts as vertical, which includes one with no
    // alignment at all.
    bool vert = !(style & CBRS_ORIENT_HORZ);
    CRect r = rect;
    // Keeps the horizontal lines of a vertical bar clear of its side lines. At a width of 100 the
    // top line covers columns 2 to 98, leaving 0 and 1 to the left pair and 99 to the right line.
    int x0 = vert ? 2 : 0, shorter = vert ? 3 : 0;
    if (style & CBRS_BORDER_LEFT)
        pDC->FillSolidRect(r.left, r.top - (vert ? 2 : 0), 1, r.Height() + (vert ? 6 : 0), dark);
    if (style & CBRS_BORDER_TOP)
        pDC->FillSolidRect(r.left + x0, r.top, r.Width() - shorter, 1, dark);
    if (style & CBRS_BORDER_RIGHT)
        pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), dark);
    if (style & CBRS_BORDER_BOTTOM)
        pDC->FillSolidRect(r.left + x0, r.bottom - 1, r.Width() - shorter, 1, dark);
    // The light line lies one pixel right of or below its dark partner, which gives the edge an
    // etched look.
    if (style & CBRS_BORDER_3D) {
        if (style & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(r.left + 1, r.top - (vert ? 2 : 0), 1, r.Height() + (vert ? 3 : 0), light);
        if (style & CBRS_BORDER_TOP)
            pDC->FillSolidRect(r.left + (vert ? 1 : 0), r.top + 1, r.Width(), 1, light);
        if (style & CBRS_BORDER_RIGHT)
            pDC->FillSolidRect(r.right, r.top, 1, r.Height() + (vert ? 1 : 0), light);
        if (style & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(r.left + (vert ? 1 : 0), r.bottom, r.Width(), 1, light);
    }
    // Two pixels go per edge even without CBRS_BORDER_3D, so the inner size does not depend on
    // that style. With four borders a 100 by 30 rectangle becomes 96 by 26.
    if (style & CBRS_BORDER_LEFT)
        rect.left += 2;
    if (style & CBRS_BORDER_TOP)
        rect.top += 2;
    if (style & CBRS_BORDER_RIGHT)
        rect.right -= 2;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom -= 2;
}

// A window DC has its origin at the window's corner, so both rectangles are moved from screen to
// window coordinates before use. The client area is cut out of the clip first, which keeps the
// border drawing off the bar's contents.
void SECControlBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect client, window;
    GetClientRect(&client);
    ClientToScreen(&client);
    GetWindowRect(&window);
    // Must come before the window rectangle is itself moved to zero, as it needs the screen
    // origin. A window at (100, 50) with its client at (102, 52) puts the client at (2, 2).
    client.OffsetRect(-window.left, -window.top);
    dc.ExcludeClipRect(&client);
    window.OffsetRect(-window.left, -window.top);
    DrawBorders(&dc, window);
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    dc.IntersectClipRect(&window);
    // The handler receives this same DC with the client area still excluded, so its fills reach
    // the non-client part alone.
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC));
}

BOOL SECControlBar::OnEraseBkgnd(CDC* pDC)
{
    BOOL result = CControlBar::OnEraseBkgnd(pDC);
    if (!(m_dwExStyle & BAREX_MARGINS))
        return result;
    CRect clip, inside;
    pDC->GetClipBox(&clip);
    GetInsideRect(inside);
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Four bands surround the inside rectangle without overlapping: top and bottom take the full
    // clip width, the sides just the inside height. For a clip of 200 by 40 and an inside of (10,
    // 5, 190, 35) they are two of 200 by 5 and two of 10 by 30.
    pDC->FillSolidRect(clip.left, clip.top, clip.Width(), inside.top - clip.top, face);
    pDC->FillSolidRect(clip.left, inside.bottom, clip.Width(), clip.bottom - inside.bottom, face);
    pDC->FillSolidRect(clip.left, inside.top, inside.left - clip.left, inside.Height(), face);
    pDC->FillSolidRect(inside.right, inside.top, clip.right - inside.right, inside.Height(), face);
    return TRUE;
}

LRESULT SECControlBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    // The message carries the target DC in wParam. A null handle yields no CDC, and nothing is
    // drawn.
    if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam)))
        DoPaint(dc);
    return 0;
}

// Finds the part of the bar the gripper occupies: a column at the left for a horizontal bar, a row
// at the top for a vertical one. With a gripper size of 10 and a margin of 2, a horizontal bar of
// (0, 0, 200, 30) gives (1, 3, 11, 27). When no orientation is set it returns FALSE and leaves
// bHorz untouched, so callers must check the result.
BOOL SECControlBar::GripperStrip(CRect rect, CRect& strip, BOOL& bHorz) const
{
    DWORD style = m_dwStyle;
    // Left and right alignment together make up CBRS_ORIENT_VERT. An unpinned auto-hide bar that
    // floats therefore gets its strip along the top, whatever its real alignment.
    if (m_bAutoHideEnabled && !m_bPinned && IsFloating())
        style = (style & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
    rect.DeflateRect(1, 1);
    int margin = m_gripper.m_nMargin;
    strip = rect;
    if (style & CBRS_ORIENT_HORZ) {
        bHorz = TRUE;
        strip.right = strip.left + m_gripper.GetHorzSize();
        strip.top += margin;
        strip.bottom -= margin;
        return TRUE;
    }
    if (style & CBRS_ORIENT_VERT) {
        bHorz = FALSE;
        strip.bottom = strip.top + m_gripper.GetVertSize();
        strip.left += margin;
        strip.right -= margin;
        return TRUE;
    }
    return FALSE;
}

// Buttons are placed first and eat into the strip from its end, close before expand; the theme
// part, caption text or grip lines then use what is left. Changing the order of the calls moves
// the buttons. BAREX_THEMED wins over BAREX_CAPTION when both are set.
void SECControlBar::DrawGripperArea(CDC* pDC, CRect& rect)
{
    bool autoHidden = m_bAutoHideEnabled && !m_bPinned;
    // An ordinary floating bar shows no gripper here; an unpinned auto-hide bar does, and
    // GripperStrip has a matching case for it.
    if (IsFloating() && !autoHidden)
        return;
    CRect strip;
    BOOL bHorz = TRUE;
    if (!GripperStrip(rect, strip, bHorz))
        return;
    CRect lines = strip;
    if (m_dwExStyle & BAREX_THEMED) {
        if (m_dwExStyle & BAREX_CLOSE_BUTTON)
            LayoutCloseButton(pDC, strip, bHorz);
        if (m_dwExStyle & BAREX_EXPAND_BUTTON)
            LayoutExpandButton(pDC, strip, bHorz);
        if (m_bAutoHideEnabled)
            DrawPinButton(pDC, strip, bHorz);
        if (SECThemeIsAppThemed() && SECThemeIsActive()) {
            CWnd* main = AfxGetMainWnd();
            // If themes are off or the theme cannot be opened, control falls through to the plain
            // grip lines at the end. The handle is opened for this one drawing and closed before
            // returning.
            if (HTHEME theme = SECThemeOpen(main ? main->m_hWnd : m_hWnd, L"Rebar")) {
                SECThemeDrawBackground(theme, pDC->m_hDC, 1, 1, &strip, nullptr);
                SECThemeClose(theme);
                return;
            }
        }
    } else if (m_dwExStyle & BAREX_CAPTION) {
        CRect caption = rect;
        if (bHorz)
            caption.right = caption.left + m_gripper.GetHorzSize() - 1;
        else
            caption.bottom = caption.top + m_gripper.GetVertSize() - 1;
        CRect inner = caption;
        inner.DeflateRect(1, 1);
        pDC->FillSolidRect(inner, ::GetSysColor(COLOR_BTNFACE));
        COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        // The four lines stop one pixel short of the corners, which leaves the caption box looking
        // slightly rounded. In a box 20 wide the top line covers columns 1 to 18.
        pDC->FillSolidRect(caption.left + 1, caption.top, caption.Width() - 2, 1, shadow);
        pDC->FillSolidRect(caption.left + 1, caption.bottom - 1, caption.Width() - 2, 1, shadow);
        pDC->FillSolidRect(caption.left, caption.top + 1, 1, caption.Height() - 2, shadow);
        pDC->FillSolidRect(caption.right - 1, caption.top + 1, 1, caption.Height() - 2, shadow);
        if (m_dwExStyle & BAREX_CLOSE_BUTTON)
            LayoutCloseButton(pDC, strip, bHorz);
        if (m_dwExStyle & BAREX_EXPAND_BUTTON)
            LayoutExpandButton(pDC, strip, bHorz);
        if (m_bAutoHideEnabled)
            DrawPinButton(pDC, strip, bHorz);
        CString text;
        GetWindowText(text);
        CFont font;
        // Angles are in tenths of a degree, so 900 turns the text to read upwards. That is why the
        // horizontal bar's text starts at the bottom of the strip.
        font.CreateFont(fontHeight(pDC, 8), 0, bHorz ? 900 : 0, bHorz ? 900 : 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                        OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, "Tahoma");
        CFont* old = pDC->SelectObject(&font);
        int mode = pDC->SetBkMode(TRANSPARENT);
        COLORREF colour = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        // The strip has already lost the close and expand buttons, but DrawPinButton does not
        // shorten it, so another 15 pixels are kept free for the pin.
        CRect clip = strip;
        if (bHorz && m_bAutoHideEnabled)
            clip.top += 15;
        else if (m_bAutoHideEnabled)
            clip.right -= 15;
        pDC->SaveDC();
        pDC->IntersectClipRect(&clip);
        if (bHorz)
            pDC->TextOut(strip.left - 1, strip.bottom - 1, text);
        else
            pDC->TextOut(strip.left + 1, strip.top, text);
        // Undoes the clip before the older colour, mode and font go back. The font must be
        // selected out of the DC before the local CFont is destroyed.
        pDC->RestoreDC(-1);
        pDC->SetTextColor(colour);
        pDC->SetBkMode(mode);
        pDC->SelectObject(old);
        return;
    } else {
        if (m_dwExStyle & BAREX_CLOSE_BUTTON)
            LayoutCloseButton(pDC, strip, bHorz);
        if (m_dwExStyle & BAREX_EXPAND_BUTTON)
            LayoutExpandButton(pDC, strip, bHorz);
    }
    // Also reached by a themed bar whose theme could not be drawn. Highlight at the top left and
    // shadow at the bottom right make two raised ridges. With a lead of 3, a first line of 3 and a
    // gap of 1, the second ridge starts 7 pixels in.
    COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const SECGripperInfo& g = m_gripper;
    if (bHorz) {
        pDC->Draw3dRect(lines.left + g.m_nHorzLead, strip.top, g.m_nHorzLine1, strip.Height(), hilite, shadow);
        pDC->Draw3dRect(lines.left + g.m_nHorzLead + g.m_nHorzLine1 + g.m_nHorzGap, strip.top, g.m_nHorzLine2,
                        strip.Height(), hilite, shadow);
    } else {
        pDC->Draw3dRect(strip.left, lines.top + g.m_nVertLead, strip.Width(), g.m_nVertLine1, hilite, shadow);
        pDC->Draw3dRect(strip.left, lines.top + g.m_nVertLead + g.m_nVertLine1 + g.m_nVertGap, strip.Width(),
                        g.m_nVertLine2, hilite, shadow);
    }
}

namespace {

// The square a gripper button takes from the strip; the strip shrinks past it.
CRect takeButton(CRect& strip, BOOL bHorz, const SECGripperInfo& g)
{
    // The button reaches two pixels beyond the grip lines on either side, limited to coordinate 0
    // and the strip's far edge. For a horizontal bar with strip (1, 3, 13, 60), lead 3 and trail
    // 3, it is (2, 3, 12, 13) and the strip's top moves to 15. A vertical bar takes it from the
    // right end instead.
    CRect r;
    if (bHorz) {
        r.left = std::max(0, static_cast<int>(strip.left) + g.m_nHorzLead - 2);
        r.right = std::min(strip.right, strip.right - g.m_nHorzTrail + 2);
        r.top = strip.top;
        r.bottom = r.top + r.Width();
        strip.top = r.bottom + 2;
    } else {
        r.top = std::max(0, static_cast<int>(strip.top) + g.m_nVertLead - 2);
        r.bottom = std::min(strip.bottom, strip.bottom - g.m_nVertTrail + 2);
        r.right = strip.right;
        r.left = r.right - r.Height();
        strip.right = r.left - 2;
    }
    return r;
}

}  // namespace

// The rectangle is kept in m_rcClose because the pressed and raised drawings reuse it, so a layout
// has to run before them. It is in the coordinates of the DC being painted: window coordinates
// from OnNcPaint, client coordinates from DoPaint.
void SECControlBar::LayoutCloseButton(CDC* pDC, CRect& rect, BOOL bHorz)
{
    m_rcClose = takeButton(rect, bHorz, m_gripper);
    DrawCloseButton(pDC);
}

void SECControlBar::LayoutExpandButton(CDC* pDC, CRect& rect, BOOL bHorz)
{
    m_rcExpand = takeButton(rect, bHorz, m_gripper);
    // Comes before the drawing, which picks the arrow and its greyed look from the bar's expand
    // members.
    UpdateExpandState(bHorz);
    DrawExpandButton(pDC);
}

// Runs after the other buttons have shortened the strip and leaves the strip as it is. For a
// horizontal bar with (1, 15, 13, 60) the pin gets (1, 17, 13, 27), two pixels less high than
// wide.
void SECControlBar::DrawPinButton(CDC* pDC, CRect& rect, BOOL bHorz)
{
    if (bHorz)
        m_rcPin = CRect(rect.left, rect.top + 2, rect.right, rect.top + rect.Width());
    else
        m_rcPin = CRect(rect.right - rect.Height(), rect.top + 2, rect.right, rect.bottom);
    DrawPinGlyph(pDC, m_rcPin);
}

// Sizes derive from the height alone: at 16 the centre is 8 pixels in, q is 4 and e is 2. Pinned,
// the body stands above a crossbar with the needle pointing down; unpinned, the same shape lies on
// its side with the needle to the left. The lines use whichever pen the DC holds.
void SECControlBar::DrawPinGlyph(CDC* pDC, const CRect& r)
{
    int s = r.Height(), cx = r.left + s / 2, cy = r.top + s / 2, q = s / 4, e = s / 8;
    auto line = [pDC](int x0, int y0, int x1, int y1) {
        pDC->MoveTo(x0, y0);
        pDC->LineTo(x1, y1);
    };
    if (m_bPinned) {
        line(cx - e, cy - q, cx + e, cy - q);
        line(cx + e, cy - q, cx + e, cy + e);
        line(cx + q, cy + e, cx - q, cy + e);
        line(cx - e, cy + e, cx - e, cy - q);
        line(cx, cy + e, cx, cy + e + q);
    } else {
        line(cx + q, cy - e, cx + q, cy + e);
        line(cx + q, cy + e, cx - e, cy + e);
        line(cx - e, cy + q, cx - e, cy - q);
        line(cx - e, cy - e, cx + q, cy - e);
        line(cx - e, cy, cx - e - q, cy);
    }
}

// Marlett is a symbol font whose characters are window-button shapes, so the glyph is drawn as
// text. The offset moves it both right and down; the pressed drawings pass 3 where the others pass
// 2, which makes the glyph appear to sink.
void SECControlBar::DrawGlyph(CDC* pDC, CRect rect, LPCTSTR glyph, int offset, COLORREF colour)
{
    CFont font;
    font.CreateFont(fontHeight(pDC, 6), 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, OUT_TT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, "Marlett");
    CFont* old = pDC->SelectObject(&font);
    int mode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldColour = pDC->SetTextColor(colour);
    pDC->TextOut(rect.left + offset, rect.top + offset, glyph);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(mode);
    pDC->SelectObject(old);
}

namespace {

// In Marlett 3, 4, 5 and 6 are arrows left, right, up and down. The choice has to match
// expandArrow, which serves bars without a caption.
LPCTSTR expandGlyph(BOOL bRowHorz, BOOL bNotExpanded)
{
    if (bRowHorz)
        return bNotExpanded ? "3" : "4";
    return bNotExpanded ? "5" : "6";
}

UINT expandArrow(BOOL bRowHorz, BOOL bNotExpanded)
{
    if (bRowHorz)
        return bNotExpanded ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    return bNotExpanded ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
}

}  // namespace

void SECControlBar::DrawCloseButton(CDC* pDC)
{
    // An unpinned auto-hide bar shows its close button greyed, in both looks.
    bool autoHidden = m_bAutoHideEnabled && !m_bPinned;
    if (!(m_dwExStyle & BAREX_CAPTION)) {
        CRect r = m_rcClose;
        pDC->DrawFrameControl(&r, DFC_CAPTION, DFCS_CAPTIONCLOSE | (autoHidden ? DFCS_INACTIVE : 0));
        return;
    }
    // The glyph is drawn with a transparent background, so the fill is what removes an earlier
    // glyph or frame.
    pDC->FillSolidRect(m_rcClose, ::GetSysColor(COLOR_BTNFACE));
    DrawGlyph(pDC, m_rcClose, "r", 2, ::GetSysColor(autoHidden ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

void SECControlBar::DrawCloseButtonPressed(CDC* pDC)
{
    if (!(m_dwExStyle & BAREX_CAPTION)) {
        CRect r = m_rcClose;
        pDC->DrawFrameControl(&r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED);
        return;
    }
    pDC->FillSolidRect(m_rcClose, ::GetSysColor(COLOR_BTNFACE));
    sunkenFrame(pDC, m_rcClose);
    DrawGlyph(pDC, m_rcClose, "r", 3, ::GetSysColor(COLOR_BTNTEXT));
}

// Unlike the normal drawing it does not grey the button for an unpinned auto-hide bar.
void SECControlBar::DrawCloseButtonRaised(CDC* pDC)
{
    if (!(m_dwExStyle & BAREX_CAPTION)) {
        CRect r = m_rcClose;
        pDC->DrawFrameControl(&r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
        return;
    }
    pDC->FillSolidRect(m_rcClose, ::GetSysColor(COLOR_BTNFACE));
    raisedFrame(pDC, m_rcClose);
    DrawGlyph(pDC, m_rcClose, "r", 2, ::GetSysColor(COLOR_BTNTEXT));
}

void SECControlBar::DrawExpandButton(CDC* pDC)
{
    if (!(m_dwExStyle & BAREX_CAPTION)) {
        CRect r = m_rcExpand;
        // Grows the button by one pixel to the left and top; the pressed drawing uses the stored
        // rectangle unchanged.
        r.left -= 1;
        r.top -= 1;
        pDC->DrawFrameControl(&r, DFC_SCROLL,
                              expandArrow(m_bRowHorz, m_bNotExpanded) | (m_bCanExpand ? 0 : DFCS_INACTIVE));
        return;
    }
    pDC->FillSolidRect(m_rcExpand, ::GetSysColor(COLOR_BTNFACE));
    DrawGlyph(pDC, m_rcExpand, expandGlyph(m_bRowHorz, m_bNotExpanded), 2,
              ::GetSysColor(m_bCanExpand ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

void SECControlBar::DrawExpandButtonPressed(CDC* pDC)
{
    if (!(m_dwExStyle & BAREX_CAPTION)) {
        CRect r = m_rcExpand;
        // The pushed and inactive flags exclude each other here: a button that cannot expand does
        // not look pressed.
        pDC->DrawFrameControl(&r, DFC_SCROLL,
                              expandArrow(m_bRowHorz, m_bNotExpanded) | (m_bCanExpand ? DFCS_PUSHED : DFCS_INACTIVE));
        return;
    }
    pDC->FillSolidRect(m_rcExpand, ::GetSysColor(COLOR_BTNFACE));
    sunkenFrame(pDC, m_rcExpand);
    DrawGlyph(pDC, m_rcExpand, expandGlyph(m_bRowHorz, m_bNotExpanded), 3, ::GetSysColor(COLOR_BTNTEXT));
}

// With a caption this puts the sunken frame round an unshifted glyph, a look between normal and
// pressed. Without one there is no such look, and the normal drawing is used.
void SECControlBar::DrawExpandButtonFramed(CDC* pDC)
{
    if (!(m_dwExStyle & BAREX_CAPTION)) {
        DrawExpandButton(pDC);
        return;
    }
    pDC->FillSolidRect(m_rcExpand, ::GetSysColor(COLOR_BTNFACE));
    sunkenFrame(pDC, m_rcExpand);
    DrawGlyph(pDC, m_rcExpand, expandGlyph(m_bRowHorz, m_bNotExpanded), 2,
              ::GetSysColor(m_bCanExpand ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}
