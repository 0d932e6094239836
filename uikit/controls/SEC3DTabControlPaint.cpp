// Painting of the 3D tab control: background, base line, tabs with their borders, labels and icons.

#include <algorithm>
#include <initializer_list>

#include "uikit/controls/BitmapDrawing.h"
#include "uikit/controls/ColorMath.h"
#include "uikit/controls/SEC3DTabControl.h"
#include "uikit/controls/Theme.h"
#include "uikit/controls/XPColors.h"

namespace {

// Pattern where the mask is black, destination where it is white.
constexpr DWORD kPatternThroughMask = 0xB8074A;

// A polyline; the last point is not drawn.
void Lines(CDC* dc, CPen* pen, std::initializer_list<CPoint> points)
{
    // The pen stays selected on return. A caller that passes a local pen must select another
    // before that pen is destroyed.
    dc->SelectObject(pen);
    auto it = points.begin();
    dc->MoveTo(*it);
    for (++it; it != points.end(); ++it)
        dc->LineTo(*it);
}

// Goes on from the current position.
void MoreLines(CDC* dc, CPen* pen, std::initializer_list<CPoint> points)
{
    dc->SelectObject(pen);
    for (const CPoint& p : points)
        dc->LineTo(p);
}

// Darkens the inactive caption text colour: a lightness of 200 becomes 87. Values up to 113 become
// 30, since the unsigned subtraction would otherwise wrap to a huge number.
COLORREF InactiveFlatText()
{
    WORD hue = 0, lightness = 0, saturation = 0;
    SECRGBToHLS(::GetSysColor(COLOR_INACTIVECAPTIONTEXT), hue, lightness, saturation);
    lightness = lightness > 113 ? static_cast<WORD>(lightness - 113) : WORD{30};
    return SECHLSToRGB(hue, lightness, saturation);
}

}  // namespace

void SEC3DTabControl::FillSolid(CDC* dc, int x, int y, int cx, int cy, COLORREF colour)
{
    dc->FillSolidRect(x, y, cx, cy, colour);
}

// Reports the background as erased. OnPaint covers the whole client area from a bitmap, so erasing
// first would only flicker.
BOOL SEC3DTabControl::OnEraseBkgnd(CDC*) { return TRUE; }

// Draws everything into a memory bitmap and copies it over in one go. The order gives the overlap:
// background, inactive tabs, base line, then the active tab, which can thus cover both the line
// and its neighbours.
void SEC3DTabControl::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    CBitmap bitmap;
    if (client.IsRectEmpty() || !memory.CreateCompatibleDC(&paint) ||
        !bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height()))
        return;
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(m_normalTextColour);
    CFont* oldFont = memory.SelectObject(&m_normalFont);
    CPen* oldPen = memory.SelectObject(&m_darkPen);
    // The border methods take their dark pen from here. It is switched to the active pen for the
    // last tab and cleared at the end, and while it is null they fall back to m_darkPen.
    m_drawingDarkPen = &m_darkPen;

    const DWORD style = TabStyle();
    PaintBackground(&memory, client, style);
    for (int i = 0; i < GetTabCount(); ++i)
        if (!m_hasActive || i != m_activeIndex)
            DrawTab(&memory, i);
    PaintBaseLine(&memory, client, style);
    CRect clip;
    paint.GetClipBox(&clip);
    CRect meets;
    // The active tab is left out when it does not meet the area being repainted. The copy to the
    // screen is clipped to that area anyway.
    if (m_hasActive && IsValidTab(m_activeIndex) && meets.IntersectRect(&clip, &GetTab3D(m_activeIndex).m_rect)) {
        memory.SetTextColor(m_activeTextColour);
        memory.SelectObject(&m_activeFont);
        memory.SelectObject(&m_activeDarkPen);
        m_drawingDarkPen = &m_activeDarkPen;
        DrawTab(&memory, m_activeIndex);
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldPen);
    memory.SelectObject(oldFont);
    // The bitmap is declared after the memory DC and so destroyed before it. GDI does not delete a
    // bitmap that is still selected, hence the old one goes back first.
    memory.SelectObject(oldBitmap);
    m_drawingDarkPen = nullptr;
}

void SEC3DTabControl::PaintBackground(CDC* dc, const CRect& client, DWORD style)
{
    if (!(style & TAB_FLAT)) {
        dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    // Set before any tab is drawn, because DrawTab and DrawFlatOutline read it during the same
    // paint.
    m_flatBackground = FlatBackground();
    const Strip strip = LayoutStrip(style);
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    const int w = client.Width(), h = client.Height();
    if (SECIsXPLookEnabled()) {
        const COLORREF band1 = SECGetThemeBandColor(1), band2 = SECGetThemeBandColor(2);
        if (IsVertical(strip)) {
            // Two gradients mirror each other around the middle. The second takes the remainder of
            // an odd size, so a height of 25 splits into 12 and 13.
            SECDrawGradientRect(*dc, l, t, w, h / 2, band1, band2, FALSE);
            SECDrawGradientRect(*dc, l, t + h / 2, w, h - h / 2, band2, band1, FALSE);
        } else {
            SECDrawGradientRect(*dc, l, t, w / 2, h, band1, band2, TRUE);
            SECDrawGradientRect(*dc, l + w / 2, t, w - w / 2, h, band2, band1, TRUE);
        }
        return;
    }
    CPen face;
    face.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    CPen* old = dc->SelectObject(&face);
    switch (strip) {
    case Strip::Below:
        // With a client height of 30, rows 0 to 26 get the flat background, row 27 the frame line
        // and rows 28 and 29 the button face. The frame leaves out the side of the base line,
        // which PaintBaseLine fills in later.
        FillSolid(dc, l, b - 2, w, 2, ::GetSysColor(COLOR_BTNFACE));
        FillSolid(dc, l, t, w, h - 3, m_flatBackground);
        Lines(dc, &face, {{l, t}, {l, b - 3}, {r - 1, b - 3}, {r - 1, t}});
        break;
    case Strip::Above:
        FillSolid(dc, l, t, w, h, m_flatBackground);
        Lines(dc, &face, {{l, b - 3}, {l, t}, {r - 1, t}, {r - 1, b - 3}});
        break;
    case Strip::Left:
        FillSolid(dc, l, t, w, h, m_flatBackground);
        Lines(dc, &face, {{r - 1, t}, {l, t}, {l, b - 1}, {r - 1, b - 1}});
        break;
    case Strip::Right:
        FillSolid(dc, l, t, w, h, m_flatBackground);
        Lines(dc, &face, {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}});
        break;
    }
    // The face pen is local, so it must be out of the DC before it is destroyed.
    dc->SelectObject(old);
}

// Runs after the inactive tabs and before the active one, so the line crosses the former and is
// covered where the active tab reaches it. It lies along the client edge opposite the tabs' outer
// ends: the top for Below, the right for Left.
void SEC3DTabControl::PaintBaseLine(CDC* dc, const CRect& client, DWORD style)
{
    const Strip strip = LayoutStrip(style);
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    const int w = client.Width(), h = client.Height();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    if (style & TAB_FLAT) {
        CPen black;
        black.CreatePen(PS_SOLID, 1, kColorBlack);
        // Lines leaves its pen selected, so the current one is remembered here and put back before
        // the local black pen goes away.
        CPen* old = dc->GetCurrentPen();
        switch (strip) {
        case Strip::Below:
            // Three rows of face come first and the black line then takes the innermost of them,
            // row t + 2, leaving two rows of face at the client edge.
            FillSolid(dc, l, t, w, 3, face);
            Lines(dc, &black, {{l, t + 2}, {r, t + 2}});
            break;
        case Strip::Above:
            FillSolid(dc, l, b - 2, w, 2, face);
            Lines(dc, &black, {{l, b - 3}, {r, b - 3}});
            break;
        case Strip::Left:
            FillSolid(dc, r - 3, t, 3, h, face);
            Lines(dc, &black, {{r - 3, t}, {r - 3, b}});
            break;
        case Strip::Right:
            FillSolid(dc, l, t, 3, h, face);
            Lines(dc, &black, {{l + 2, t}, {l + 2, b}});
            break;
        }
        dc->SelectObject(old);
        return;
    }
    // Four one-pixel lines, outside in: highlight, face, shadow, black.
    const COLORREF colours[4] = {::GetSysColor(COLOR_BTNHIGHLIGHT), face, ::GetSysColor(COLOR_BTNSHADOW), kColorBlack};
    // The open join leaves out the two lines nearest the client edge. For Below and Right these
    // are the first two colours, for Above and Left the last two, because the colours run from
    // left to right and top to bottom in every orientation.
    const bool open = (style & TAB_OPEN_JOIN) != 0;
    for (int i = 0; i < 4; ++i) {
        switch (strip) {
        case Strip::Below:
            if (!open || i >= 2)
                FillSolid(dc, l, t + i, w, 1, colours[i]);
            break;
        case Strip::Above:
            if (!open || i < 2)
                FillSolid(dc, l, b - 4 + i, w, 1, colours[i]);
            break;
        case Strip::Left:
            if (!open || i < 2)
                FillSolid(dc, r - 4 + i, t, 1, h, colours[i]);
            break;
        case Strip::Right:
            // The shadow column starts one pixel lower than the others, so its height is one less
            // to end at the same bottom row.
            if (!open || i >= 2)
                FillSolid(dc, l + i, i == 2 ? t + 1 : t, 1, i == 2 ? h - 1 : h, colours[i]);
            break;
        }
    }
    // With the first two columns left out, this gives the top row of the join a highlight three
    // pixels wide.
    if (open && strip == Strip::Right)
        FillSolid(dc, l, t, 3, 1, colours[0]);
}

// Fills the tab and hands over to the border method of its orientation, which also draws the label
// and icon. The DC must already hold the font and text colour for this tab, as OnPaint selects
// them for inactive and active tabs in turn.
void SEC3DTabControl::DrawTab(CDC* dc, int index)
{
    SEC3DTab& tab = GetTab3D(index);
    const DWORD style = TabStyle();
    const Strip strip = TabStrip(style);
    const bool active = m_hasActive && index == m_activeIndex;
    CRect fill = tab.m_rect;
    if (strip == Strip::Below)
        fill.right -= 1;
    if (strip == Strip::Right)
        fill.bottom -= 2;
    if (!(style & TAB_FLAT)) {
        dc->FillSolidRect(&fill, ::GetSysColor(COLOR_BTNFACE));
    } else if (SECIsXPLookEnabled()) {
        // Inactive tabs are not filled in this look, so the gradient from PaintBackground shows
        // through them.
        if (active)
            SECDrawGradientRect(*dc, fill.left, fill.top, fill.Width(), fill.Height(), SECGetThemeBandColor(1),
                SECGetThemeBandColor(2), IsVertical(strip));
    } else if (active) {
        // A rectangle's bottom and right edges lie outside the fill. The extra pixel takes it as
        // far as the outline of the selected tab, which reaches row B for Above and column R for
        // Left.
        if (strip == Strip::Above)
            fill.bottom += 1;
        if (strip == Strip::Left)
            fill.right += 1;
        dc->FillSolidRect(&fill, ::GetSysColor(COLOR_BTNFACE));
    } else {
        dc->FillSolidRect(&fill, m_flatBackground);
    }
    switch (strip) {
    case Strip::Below: DrawTabBorderBelow(dc, tab, style); break;
    case Strip::Above: DrawTabBorderAbove(dc, tab, style); break;
    case Strip::Left: DrawTabBorderLeft(dc, tab, style); break;
    case Strip::Right: DrawTabBorderRight(dc, tab, style); break;
    }
    // The border methods leave various pens selected, so the next tab starts from a known one.
    if (m_drawingDarkPen)
        dc->SelectObject(m_drawingDarkPen);
}

void SEC3DTabControl::DrawTabBorderBelow(CDC* dc, SEC3DTab& tab, DWORD style)
{
    const CRect& q = tab.m_rect;
    // Without TAB_GAP the dark edge falls on q.right, the first column past the rectangle. With it
    // the edge moves one pixel in: for a right side of 60, column 59 instead of 60.
    const int L = q.left, T = q.top, B = q.bottom, R = q.right - ((style & TAB_GAP) ? 1 : 0);
    if (style & TAB_FLAT) {
        DrawFlatOutline(dc, tab, Strip::Below);
    } else {
        CPen* dark = m_drawingDarkPen ? m_drawingDarkPen : &m_darkPen;
        Lines(dc, &m_highlightPen, {{L, T + 1}, {L, B - 2}});
        // The shadow runs just inside the dark edge, stepping round the cut corner at the lower
        // right.
        Lines(dc, &m_shadowPen,
            {{L + 1, B - 2}, {L + 1, B - 1}, {R - 2, B - 1}, {R - 2, B - 2}, {R - 1, B - 2}, {R - 1, T}, {R, T}});
        // For a tab from 0,0 to 60,20 this goes down column 60 from row 2 to 18, cuts the corner
        // to 58,20 and ends at column 3, as the last point is not drawn.
        Lines(dc, dark, {{R, T + 2}, {R, B - 2}, {R - 2, B}, {L + 2, B}});
    }
    DrawTabContent(dc, tab, style);
}

void SEC3DTabControl::DrawTabBorderAbove(CDC* dc, SEC3DTab& tab, DWORD style)
{
    const CRect& q = tab.m_rect;
    const int L = q.left, T = q.top, B = q.bottom, R = q.right - ((style & TAB_GAP) ? 1 : 0);
    if (style & TAB_FLAT) {
        DrawFlatOutline(dc, tab, Strip::Above);
    } else {
        CPen* dark = m_drawingDarkPen ? m_drawingDarkPen : &m_darkPen;
        // Goes up the left side, cuts the corner over two pixels and follows the top. The bottom
        // stays open towards the page.
        Lines(dc, &m_highlightPen, {{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 2, T}});
        Lines(dc, &m_shadowPen, {{R - 2, T + 1}, {R - 1, T + 2}, {R - 1, B}});
        Lines(dc, dark, {{R - 1, T + 1}, {R, T + 2}, {R, B}});
    }
    DrawTabContent(dc, tab, style);
}

void SEC3DTabControl::DrawTabBorderLeft(CDC* dc, SEC3DTab& tab, DWORD style)
{
    const CRect& q = tab.m_rect;
    // Tabs are stacked here, so TAB_GAP takes its pixel from the bottom edge instead of the right
    // one.
    const int L = q.left, T = q.top, R = q.right, B = q.bottom - ((style & TAB_GAP) ? 1 : 0);
    if (style & TAB_FLAT) {
        DrawFlatOutline(dc, tab, Strip::Left);
    } else {
        CPen* dark = m_drawingDarkPen ? m_drawingDarkPen : &m_darkPen;
        Lines(dc, &m_shadowPen, {{L + 1, B - 2}, {L + 2, B - 1}, {R, B - 1}});
        Lines(dc, &m_highlightPen, {{L, B - 2}, {L, T + 2}, {L + 2, T}, {R, T}});
        // Only the bottom gets a dark line. The right side faces the page and stays open.
        Lines(dc, dark, {{L + 1, B - 1}, {L + 2, B}, {R, B}});
    }
    DrawTabContent(dc, tab, style);
}

void SEC3DTabControl::DrawTabBorderRight(CDC* dc, SEC3DTab& tab, DWORD style)
{
    const CRect& q = tab.m_rect;
    const int L = q.left, T = q.top, R = q.right, B = q.bottom - ((style & TAB_GAP) ? 1 : 0);
    if (style & TAB_FLAT) {
        DrawFlatOutline(dc, tab, Strip::Right);
    } else {
        CPen* dark = m_drawingDarkPen ? m_drawingDarkPen : &m_darkPen;
        Lines(dc, &m_highlightPen, {{L, T}, {R - 2, T}});
        // Continues from R - 2, T, where the highlight stopped without drawing that pixel, so it
        // must directly follow the line above.
        MoreLines(dc, &m_shadowPen, {{R - 1, T + 1}, {R - 1, B - 2}});
        Lines(dc, dark, {{R, T + 2}, {R, B - 2}});
        Lines(dc, &m_shadowPen, {{R - 1, B - 2}, {R - 2, B - 1}, {L, B - 1}});
        Lines(dc, dark, {{R, B - 2}, {R - 2, B}, {L, B}});
    }
    DrawTabContent(dc, tab, style);
}

// An unselected tab gets just a separator at its trailing end, kept short of both edges. The
// selected one gets an outline open towards the page.
void SEC3DTabControl::DrawFlatOutline(CDC* dc, const SEC3DTab& tab, Strip strip)
{
    const CRect& q = tab.m_rect;
    const int L = q.left, T = q.top, R = q.right, B = q.bottom;
    if (!tab.m_selected) {
        CPen separator;
        separator.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        switch (strip) {
        case Strip::Below: Lines(dc, &separator, {{R - 1, T + 3}, {R - 1, B - 1}}); break;
        case Strip::Above: Lines(dc, &separator, {{R - 1, T + 2}, {R - 1, B - 2}}); break;
        case Strip::Left: Lines(dc, &separator, {{L + 2, B - 1}, {R - 2, B - 1}}); break;
        case Strip::Right: Lines(dc, &separator, {{L + 3, B - 1}, {R - 1, B - 1}}); break;
        }
        // The separator pen dies with this block, so a longer-lived pen has to replace it in the
        // DC first.
        dc->SelectObject(m_drawingDarkPen ? m_drawingDarkPen : &m_darkPen);
        return;
    }
    CPen p1, p2, p3;
    p1.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    p2.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWFRAME));
    p3.CreatePen(PS_SOLID, 1, m_flatBackground);
    if (SECIsXPLookEnabled()) {
        switch (strip) {
        case Strip::Below:
            // This look outlines with the window frame colour alone, without highlight or
            // separator repair.
            Lines(dc, &p2, {{L, B}, {R - 1, B}, {R - 1, T - 1}});
            Lines(dc, &p2, {{L, B}, {L, T - 1}});
            break;
        case Strip::Above:
            Lines(dc, &p2, {{L, B}, {L, T}, {R, T}});
            Lines(dc, &p2, {{R, T}, {R, B}});
            break;
        case Strip::Left:
            Lines(dc, &p2, {{R, T}, {L, T}, {L, B}});
            Lines(dc, &p2, {{L, B}, {R, B}});
            break;
        case Strip::Right:
            Lines(dc, &p2, {{R, T + 1}, {R, B - 2}, {L, B - 2}});
            Lines(dc, &p2, {{L, T}, {R, T}});
            break;
        }
    } else {
        switch (strip) {
        case Strip::Below:
            Lines(dc, &p1, {{L, T}, {L, B + 1}});
            Lines(dc, &p2, {{L + 1, B}, {R - 1, B}, {R - 1, T - 1}});
            // Paints over the separator of the tab before, which lies at its R - 1 and spans the
            // same rows when the two tabs touch. This relies on the selected tab being drawn after
            // its neighbour.
            Lines(dc, &p3, {{L - 1, T + 3}, {L - 1, B - 1}});
            break;
        case Strip::Above:
            Lines(dc, &p1, {{L, B}, {L, T}, {R, T}});
            Lines(dc, &p2, {{R - 1, T + 1}, {R - 1, B + 1}});
            Lines(dc, &p3, {{L - 1, T + 2}, {L - 1, B - 2}});
            break;
        case Strip::Left:
            Lines(dc, &p1, {{R, T}, {L, T}, {L, B + 1}});
            Lines(dc, &p2, {{L + 1, B}, {R, B}});
            Lines(dc, &p3, {{L + 2, T - 1}, {R - 2, T - 1}});
            break;
        case Strip::Right:
            Lines(dc, &p1, {{L, T}, {R + 1, T}});
            Lines(dc, &p2, {{R, T + 1}, {R, B - 2}, {L - 1, B - 2}});
            Lines(dc, &p3, {{L + 3, T - 1}, {R - 1, T - 1}});
            break;
        }
    }
    dc->SelectObject(m_drawingDarkPen ? m_drawingDarkPen : &m_darkPen);
}

// Places icon and label by orientation, then draws them. Disabled tabs go to DrawDisabledContent
// and never show a focus rectangle.
void SEC3DTabControl::DrawTabContent(CDC* dc, SEC3DTab& tab, DWORD style)
{
    const Strip strip = TabStrip(style);
    const bool vertical = IsVertical(strip);
    CSize size(0, 0);
    // Stays zero for hidden or empty labels, which also makes DrawDisabledContent skip its text
    // part.
    if (m_labelsShown && !tab.m_label.IsEmpty())
        size = dc->GetTextExtent(tab.m_label);
    // The extent is measured along the text, so for sideways labels width and height change
    // places.
    if (vertical)
        std::swap(size.cx, size.cy);
    const CRect& q = tab.m_rect;
    const int L = q.left, T = q.top, R = q.right, B = q.bottom;
    CPoint text;
    CPoint icon;
    switch (strip) {
    case Strip::Below:
    case Strip::Above:
        // The label starts 6 pixels in and moves on by 19 when there is an icon, that is 16 for
        // the icon and 3 of space. With L at 10 the icon starts at 16 and the text at 35.
        text = CPoint(L + 6, T + (B - T) / 2 - size.cy / 2);
        icon = CPoint(L + 6, T + (B - T) / 2 - 8);
        if (tab.m_icon)
            text.x += 19;
        break;
    case Strip::Left:
        // The text origin is at the lower end because the label reads upwards. The icon comes
        // first there as well: B - 22 leaves 6 pixels below its 16.
        text = CPoint(L + (R - L) / 2 - size.cx / 2, B - 6);
        icon = CPoint(L + (R - L) / 2 - 8, B - 22);
        if (tab.m_icon)
            text.y -= 19;
        break;
    case Strip::Right:
        // The label reads downwards with its letters to the left of the origin, so the origin is
        // half the text thickness right of the middle.
        text = CPoint(L + (R - L) / 2 + size.cx / 2, T + 6);
        icon = CPoint(L + (R - L) / 2 - 8, T + 6);
        if (tab.m_icon)
            text.y += 19;
        break;
    }
    if (!tab.m_enabled) {
        DrawDisabledContent(dc, tab, strip, text, size);
        return;
    }
    CRect clip = q;
    // The inset rectangle serves twice, as the focus rectangle and as the clip for the label, so
    // the text cannot run over the dotted frame.
    if (ParentHasTabStop() && tab.m_selected && CWnd::GetFocus() == this) {
        switch (strip) {
        case Strip::Above: clip.DeflateRect(2, 2, 3, 1); break;
        case Strip::Below: clip.DeflateRect(2, 1, 3, 2); break;
        case Strip::Left: clip.DeflateRect(2, 2, 1, 3); break;
        case Strip::Right: clip.DeflateRect(1, 2, 2, 3); break;
        }
        // DrawFocusRect inverts pixels, so drawing it twice would remove it. Each paint starts
        // from a freshly filled bitmap, which keeps it visible.
        dc->DrawFocusRect(&clip);
    }
    // The icon is drawn even while labels are hidden. Only the text below depends on
    // m_labelsShown.
    if (tab.m_icon)
        ::DrawIconEx(*dc, icon.x, icon.y, tab.m_icon, 16, 16, 0, nullptr, DI_NORMAL);
    if (!m_labelsShown)
        return;
    const COLORREF oldText = dc->GetTextColor();
    // Dims unselected labels in the flat look. The colour is put back afterwards because OnPaint
    // sets it once for all inactive tabs.
    if ((style & TAB_FLAT) && !tab.m_selected)
        dc->SetTextColor(InactiveFlatText());
    dc->ExtTextOut(text.x, text.y, ETO_CLIPPED, &clip, tab.m_label, nullptr);
    dc->SetTextColor(oldText);
}

// Draws the icon and then the label into one scratch bitmap, embosses each there and copies it to
// its place on the tab. Nothing is drawn when the bitmap cannot be created.
void SEC3DTabControl::DrawDisabledContent(CDC* dc, SEC3DTab& tab, Strip strip, CPoint text, CSize size)
{
    const CRect& q = tab.m_rect;
    // DrawDisabledEffect leaves the last two rows and columns alone. With 5 spare pixels a tab 60
    // wide gets a bitmap of 65, treated up to column 62, so the whole tab is covered.
    const int width = q.Width() + 5, height = q.Height() + 5;
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, width, height))
        return;
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    CFont* oldFont = memory.SelectObject(&m_normalFont);
    memory.SetTextColor(m_normalTextColour);
    memory.SetBkMode(TRANSPARENT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int textWidth = size.cx;
    if (tab.m_icon) {
        // The fill has to be the button face colour, because the effect takes exactly that colour
        // for empty ground.
        memory.FillSolidRect(0, 0, width, height, face);
        ::DrawIconEx(memory, 0, 0, tab.m_icon, 16, 16, 0, nullptr, DI_NORMAL);
        DrawDisabledEffect(&memory, width, height);
        const CPoint icon = strip == Strip::Left    ? CPoint(q.left + q.Width() / 2 - 8, q.bottom - 22)
                            : strip == Strip::Right ? CPoint(q.left + q.Width() / 2 - 8, q.top + 6)
                                                    : CPoint(q.left + 6, q.top + q.Height() / 2 - 8);
        dc->BitBlt(icon.x, icon.y, 16, 16, &memory, 0, 0, SRCCOPY);
        // The icon has pushed the label along, so the copy is cut where the tab ends.
        if (!IsVertical(strip))
            textWidth = std::min(textWidth, q.right - text.x);
    }
    if (m_labelsShown && size.cx > 0 && size.cy > 0) {
        // Wipes the icon, which has been copied already, so the same bitmap can take the label.
        memory.FillSolidRect(0, 0, width, height, face);
        switch (strip) {
        case Strip::Left:
            // The text climbs from the bottom left corner of the bitmap, so the rows to copy are
            // the last size.cy ones.
            memory.TextOut(0, height, tab.m_label);
            DrawDisabledEffect(&memory, width, height);
            dc->BitBlt(text.x, text.y - size.cy, size.cx, size.cy, &memory, 0, height - size.cy, SRCCOPY);
            break;
        case Strip::Right: {
            // The letters lie left of the origin. For a tab 30 wide and a label 14 thick the
            // origin is 22, and columns 8 to 21 are copied.
            const int origin = q.Width() / 2 + size.cx / 2;
            memory.TextOut(origin, 0, tab.m_label);
            DrawDisabledEffect(&memory, width, height);
            dc->BitBlt(text.x - size.cx, text.y, size.cx, size.cy, &memory, origin - size.cx, 0, SRCCOPY);
            break;
        }
        default:
            memory.TextOut(0, 0, tab.m_label);
            DrawDisabledEffect(&memory, width, height);
            dc->BitBlt(text.x, text.y, textWidth, size.cy, &memory, 0, 0, SRCCOPY);
            break;
        }
    }
    memory.SelectObject(oldFont);
    memory.SelectObject(oldBitmap);
}

// Turns the image in the DC into an embossed one: its shape is taken into a monochrome mask and
// painted back twice, in highlight and in shadow. Sizes of 4 or less are left alone, since the
// areas below shrink by that much.
void SEC3DTabControl::DrawDisabledEffect(CDC* dc, int cx, int cy)
{
    CDC maskDc;
    CBitmap mask;
    if (cx <= 4 || cy <= 4 || !maskDc.CreateCompatibleDC(dc) || !mask.CreateBitmap(cx, cy, 1, 1, nullptr))
        return;
    CBitmap* oldMask = maskDc.SelectObject(&mask);
    maskDc.PatBlt(0, 0, cx, cy, WHITENESS);
    // White in the mask where the image is button face or highlight.
    const COLORREF oldBack = dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
    // Copying from colour to monochrome turns pixels of the source's background colour white and
    // the rest black. This pass whitens the button face.
    maskDc.BitBlt(0, 0, cx - 3, cy - 3, dc, 1, 1, SRCCOPY);
    dc->SetBkColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    // SRCPAINT combines with OR, so highlight pixels turn white too and those whitened before stay
    // so. Black is left for the shape itself.
    maskDc.BitBlt(0, 0, cx - 3, cy - 3, dc, 1, 1, SRCPAINT);

    // Going back to colour, white mask bits take the background colour and black ones the text
    // colour. Both must be pure white and black here or the raster operation would mix in other
    // colours.
    dc->SetBkColor(kColorWhite);
    const COLORREF oldText = dc->SetTextColor(kColorBlack);
    CBrush highlight, shadow;
    highlight.CreateSolidBrush(::GetSysColor(COLOR_BTNHIGHLIGHT));
    shadow.CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    CBrush* oldBrush = dc->SelectObject(&highlight);
    // The highlight goes first, one pixel down and to the right of the original shape. The shadow
    // then lands on the original place and covers it where they overlap, leaving a light rim.
    dc->BitBlt(2, 2, cx - 4, cy - 4, &maskDc, 0, 0, kPatternThroughMask);
    dc->SelectObject(&shadow);
    dc->BitBlt(1, 1, cx - 3, cy - 3, &maskDc, 0, 0, kPatternThroughMask);
    // Both brushes are local, so the old one returns to the DC before they are destroyed.
    dc->SelectObject(oldBrush);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    maskDc.SelectObject(oldMask);
}
