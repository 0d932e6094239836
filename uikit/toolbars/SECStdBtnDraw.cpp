// The drawing pipeline of toolbar buttons: each is composed at (0, 0) of the context's button DC and
// then copied to the toolbar.

#include "platform/user/Paint.h"
#include "platform/gdi/SysColors.h"
#include "uikit/controls/BitmapDrawing.h"
#include "uikit/controls/Theme.h"
#include "uikit/toolbars/SECBmpMgr.h"
#include "uikit/toolbars/SECBtnDrawContext.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECStdBtn.h"

namespace {

// Paint the selected brush where the mask is black, or where it is white.
constexpr DWORD kRopBrushOnBlack = 0x00B8074A;
constexpr DWORD kRopBrushOnWhite = 0x00E20746;
// Keeps the destination where the mask is black and zeroes it where the mask is white;
// BlendWithToolBar uses it between two XOR copies.
constexpr DWORD kRopAndNotSource = 0x00220326;

constexpr int kPartButton = 1;
// DrawFace picks among these for the themed button part. No disabled state is listed, since
// DrawDisabled makes that look from a mask.
constexpr int kStateNormal = 1, kStateHot = 2, kStatePressed = 3, kStateChecked = 5, kStateHotChecked = 6;

bool themed() { return SECThemeIsActive() && SECThemeIsAppThemed(); }

COLORREF sys(int index) { return ::GetSysColor(index); }

}  // namespace

void SECStdBtn::Draw(CDC& dc, SECBtnDrawContext& ctx)
{
    CRect r = Rect();
    if (!dc.RectVisible(&r))
        return;
    // Separators are painted straight on the toolbar, so nothing has to be composed for them.
    if (DrawSeparator(dc))
        return;
    SelectImage(ctx);
    DrawButton(ctx);
    // Blending needs the finished face, so it follows DrawButton; it precedes DrawSelection, so
    // that face-coloured pixels of the selection frame are not replaced by the toolbar background.
    if (themed() && m_pToolBar && m_pToolBar->BlendsButtons())
        BlendWithToolBar(dc, ctx);
    DrawSelection(ctx);
    Blit(dc, ctx);
}

void SECStdBtn::SelectImage(SECBtnDrawContext& ctx)
{
    if (!m_pToolBar || !m_pToolBar->GetBmpMgr())
        return;
    HBITMAP bitmap = nullptr;
    int index = 0;
    // The lookup by command id yields both the bitmap and the image's place in it. DrawFace turns
    // m_nImage into a source offset, so this has to run before DrawButton.
    if (m_pToolBar->GetBmpMgr()->GetBitmap(m_nID, bitmap, index, FALSE)) {
        m_nImage = index;
        ctx.SelectImage(bitmap);
    }
}

void SECStdBtn::DrawButton(SECBtnDrawContext& ctx)
{
    int x = 0, y = 0, cx = m_cx, cy = m_cy;
    // While customizing, the button is drawn without its pressed or checked frame and without the
    // state overlays.
    if (m_pToolBar && m_pToolBar->InCustomizeMode()) {
        DrawFace(ctx, TRUE, x, y, cx, cy);
        return;
    }
    // DrawFace may move x, y, cx and cy inward past the frame, and the overlays below then work on
    // that smaller rectangle and leave the frame alone. A pressed button gets no overlay;
    // otherwise disabled wins over checked, and checked over indeterminate.
    DrawFace(ctx, FALSE, x, y, cx, cy);
    if (m_nStyle & SEC_TBBS_PRESSED)
        return;
    if (m_nStyle & SEC_TBBS_DISABLED)
        DrawDisabled(ctx, x, y, cx, cy);
    else if (m_nStyle & SEC_TBBS_CHECKED)
        DrawChecked(ctx, x, y, cx, cy);
    else if (m_nStyle & SEC_TBBS_INDETERMINATE)
        DrawIndeterminate(ctx, x, y, cx, cy);
}

// Each branch takes two pixels off every side, whether or not it draws a frame, so the overlay
// area does not depend on the state: a 23 by 22 button at (0, 0) leaves 19 by 18 at (2, 2). Only
// the pressed or checked branch shifts the image, by one pixel right and down.
void SECStdBtn::DrawClassicFrame(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy,
                                 int& imageX, int& imageY)
{
    CDC& dc = ctx.m_dcButton;
    const bool flat = m_pToolBar && m_pToolBar->IsCoolLook();
    auto shrink = [&](int n) {
        x += n;
        y += n;
        cx -= 2 * n;
        cy -= 2 * n;
    };
    if ((m_nStyle & (SEC_TBBS_CHECKED | SEC_TBBS_PRESSED)) && !bNoFrame) {
        dc.Draw3dRect(x, y, cx, cy, flat ? sys(COLOR_BTNSHADOW) : sys(COLOR_WINDOWFRAME), sys(COLOR_BTNHIGHLIGHT));
        shrink(1);
        if (!flat)
            dc.Draw3dRect(x, y, cx, cy, sys(COLOR_BTNSHADOW), sys(COLOR_BTNFACE));
        shrink(1);
        ++imageX;
        ++imageY;
    } else if (flat) {
        // A flat button shows a raised edge only while hot; otherwise the two pixels stay plain
        // face.
        if ((m_nStyle & SEC_TBBS_HOT) && !bNoFrame)
            dc.Draw3dRect(x, y, cx, cy, sys(COLOR_BTNHIGHLIGHT), sys(COLOR_BTNSHADOW));
        shrink(2);
    } else {
        dc.Draw3dRect(x, y, cx, cy, sys(COLOR_BTNHIGHLIGHT), sys(COLOR_WINDOWFRAME));
        shrink(1);
        dc.Draw3dRect(x, y, cx, cy, sys(COLOR_BTNFACE), sys(COLOR_BTNSHADOW));
        shrink(1);
    }
}

void SECStdBtn::DrawFace(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy, int nImageWidth)
{
    if (nImageWidth == -1)
        nImageWidth = m_pToolBar ? m_pToolBar->GetImageWidth() : 16;
    const int imageHeight = m_pToolBar ? m_pToolBar->GetImageHeight() : 15;
    // Centres the image, with one spare pixel kept to the right of it: 16 by 15 in a 23 by 22
    // button gives (23 - 16 - 1) / 2 = 3 across and (22 - 15) / 2 = 3 down.
    int imageX = x + (cx - nImageWidth - 1) / 2;
    int imageY = y + (cy - imageHeight) / 2;
    CDC& dc = ctx.m_dcButton;
    const bool flat = m_pToolBar && m_pToolBar->IsCoolLook();
    HTHEME theme = nullptr;
    if (themed()) {
        // A memory DC belongs to no window, so WindowFromDC gives null for it and the theme is
        // opened for the desktop window instead.
        HWND owner = ::WindowFromDC(dc.m_hDC);
        theme = SECThemeOpen(owner ? owner : ::GetDesktopWindow(), L"toolbar");
    }
    dc.FillSolidRect(x, y, cx, cy, sys(COLOR_BTNFACE));
    CRect whole(x, y, x + cx, y + cy);
    // A negative result is a failed HRESULT; the face is then filled again, in case the theme left
    // a partial drawing.
    if (theme && SECThemeDrawBackground(theme, dc.m_hDC, kPartButton, kStateNormal, &whole, nullptr) < 0)
        dc.FillSolidRect(x, y, cx, cy, sys(COLOR_BTNFACE));
    if (theme) {
        const bool down = (m_nStyle & (SEC_TBBS_CHECKED | SEC_TBBS_PRESSED)) && !bNoFrame;
        int state = kStateNormal;
        if (down) {
            // Pressed is tested first, so a button that is both checked and pressed looks pressed;
            // hot matters only for one that is just checked.
            state = (m_nStyle & SEC_TBBS_PRESSED) ? kStatePressed
                    : (m_nStyle & SEC_TBBS_HOT)   ? kStateHotChecked
                                                  : kStateChecked;
            ++imageX;
            ++imageY;
        } else if ((m_nStyle & SEC_TBBS_HOT) && (!bNoFrame || !flat)) {
            state = kStateHot;
        }
        if (state != kStateNormal)
            SECThemeDrawBackground(theme, dc.m_hDC, kPartButton, state, &whole, nullptr);
        SECThemeClose(theme);
    } else {
        // Only this unthemed path moves the rectangle inward; with a theme the caller gets back
        // the full button.
        DrawClassicFrame(ctx, bNoFrame, x, y, cx, cy, imageX, imageY);
    }
    // Images stand side by side in one row, so image 3 at width 16 starts at source x 48.
    DrawImage(imageX, imageY, nImageWidth, imageHeight, ctx, nImageWidth * m_nImage, 0);
}

void SECStdBtn::DrawImage(int x, int y, int cx, int cy, SECBtnDrawContext& ctx, int srcX, int srcY)
{
    if (!ctx.m_hImageBmp)
        return;
    if (!themed()) {
        ctx.m_dcButton.BitBlt(x, y, cx, cy, &ctx.m_dcImage, srcX, srcY, SRCCOPY);
        return;
    }
    BITMAP bm{};
    ::GetObject(ctx.m_hImageBmp, sizeof bm, &bm);
    // Above 15 bits per pixel, the top left pixel of this image's own cell gives the transparent
    // colour; at lower depths it is the system face colour.
    const COLORREF key = bm.bmBitsPixel > 15 ? ::GetPixel(ctx.m_dcImage.m_hDC, srcX, srcY) : sys(COLOR_BTNFACE);
    SECDrawTransparentBitmap(ctx.m_dcButton.m_hDC, x, y, cx, cy, ctx.m_dcImage.m_hDC, srcX, srcY, cx, cy, key);
}

void SECStdBtn::MakeMask(SECBtnDrawContext& ctx, int x, int y, int cx, int cy)
{
    // Whitening the whole button first leaves the frame outside the given rectangle white, so
    // painting on black skips it.
    ctx.m_dcMask.PatBlt(0, 0, m_cx, m_cy, WHITENESS);
    // Copying colour to a monochrome bitmap turns pixels of the source's background colour white
    // and all others black. The first copy finds the face pixels, and the second, with SRCPAINT,
    // adds the highlight pixels to them.
    const COLORREF old = ctx.m_dcButton.SetBkColor(sys(COLOR_BTNFACE));
    ctx.m_dcMask.BitBlt(x, y, cx, cy, &ctx.m_dcButton, x, y, SRCCOPY);
    ctx.m_dcButton.SetBkColor(sys(COLOR_BTNHIGHLIGHT));
    ctx.m_dcMask.BitBlt(x, y, cx, cy, &ctx.m_dcButton, x, y, SRCPAINT);
    ctx.m_dcButton.SetBkColor(old);
}

void SECStdBtn::DrawDisabled(SECBtnDrawContext& ctx, int x, int y, int cx, int cy)
{
    // The mask has to be taken before the fill below wipes the image it is made from.
    MakeMask(ctx, x, y, cx, cy);
    CDC& dc = ctx.m_dcButton;
    dc.FillSolidRect(x, y, cx, cy, sys(COLOR_BTNFACE));
    // When a monochrome mask is copied to a colour DC, black bits take the text colour and white
    // bits the background colour. The brush raster operations need real black and white here.
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    HGDIOBJ old = dc.SelectObject(::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    // The highlight silhouette goes one pixel right and down, and the shadow silhouette is then
    // painted over it at the original place, which gives the engraved look. In the other order the
    // highlight would cover parts of the shadow.
    dc.BitBlt(x + 1, y + 1, cx - 1, cy - 1, &ctx.m_dcMask, x, y, kRopBrushOnBlack);
    dc.SelectObject(::GetSysColorBrush(COLOR_BTNSHADOW));
    dc.BitBlt(x, y, cx, cy, &ctx.m_dcMask, x, y, kRopBrushOnBlack);
    if (m_nStyle & SEC_TBBS_CHECKED) {
        // ANDing the mask with itself, shifted by one pixel, makes it black under both
        // silhouettes, so the dither does not paint over the highlight edge.
        ctx.m_dcMask.BitBlt(x + 1, y + 1, cx - 1, cy - 1, &ctx.m_dcMask, x, y, SRCAND);
        dc.SelectObject(ctx.m_brDither.m_hObject);
        dc.BitBlt(x, y, cx, cy, &ctx.m_dcMask, 2, 2, kRopBrushOnWhite);
    }
    dc.SelectObject(old);
}

void SECStdBtn::DrawChecked(SECBtnDrawContext& ctx, int x, int y, int cx, int cy)
{
    // DrawFace has already drawn the theme's checked state, so no dither is laid over it.
    if (themed())
        return;
    MakeMask(ctx, x, y, cx, cy);
    CDC& dc = ctx.m_dcButton;
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    HGDIOBJ old = dc.SelectObject(ctx.m_brDither.m_hObject);
    // The dither replaces only face and highlight pixels; the other image colours stay as drawn.
    dc.BitBlt(x, y, cx, cy, &ctx.m_dcMask, x, y, kRopBrushOnWhite);
    dc.SelectObject(old);
}

void SECStdBtn::DrawIndeterminate(SECBtnDrawContext& ctx, int x, int y, int cx, int cy)
{
    MakeMask(ctx, x, y, cx, cy);
    CDC& dc = ctx.m_dcButton;
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    HGDIOBJ old = dc.SelectObject(::GetSysColorBrush(COLOR_BTNSHADOW));
    // Black mask pixels turn the image into a flat shadow-coloured shape, and the dither then
    // fills the rest. The two operations touch opposite pixels.
    dc.BitBlt(x, y, cx, cy, &ctx.m_dcMask, x, y, kRopBrushOnBlack);
    dc.SelectObject(ctx.m_brDither.m_hObject);
    dc.BitBlt(x, y, cx, cy, &ctx.m_dcMask, x, y, kRopBrushOnWhite);
    dc.SelectObject(old);
}

void SECStdBtn::DrawSelection(SECBtnDrawContext& ctx)
{
    if (m_nStyle & SEC_TBBS_SELECTED)
        DrawSelectFrame(ctx);
}

void SECStdBtn::DrawSelectFrame(SECBtnDrawContext& ctx)
{
    CDC& dc = ctx.m_dcButton;
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    CRect r(0, 0, m_cx, m_cy);
    // With no previous rectangle given, this draws a frame three pixels thick by inverting what is
    // there, so the button must already be fully composed.
    dc.DrawDragRect(&r, CSize(3, 3), nullptr, CSize(0, 0));
}

// TRUE means that the button is a separator, even when nothing was painted, so that Draw stops
// there. On a bar without the flat look a separator is just a gap.
BOOL SECStdBtn::DrawSeparator(CDC& dc)
{
    if (!IsSeparator())
        return FALSE;
    if (!m_pToolBar || !m_pToolBar->IsCoolLook())
        return TRUE;
    const bool blend = m_pToolBar->BlendsButtons();
    if (!m_nMode) {
        if (IsWrapped())
            return TRUE;
        if (!blend)
            dc.FillSolidRect(m_x, m_y, m_cx, m_cy, sys(COLOR_BTNFACE));
        // The etched line is a shadow column with a highlight column to its right: with a
        // separator width of 8 they lie at m_x + 4 and m_x + 5.
        const int lineX = m_x + m_pToolBar->GetSeparatorWidth() / 2;
        dc.FillSolidRect(lineX, m_y, 1, m_cy, sys(COLOR_BTNSHADOW));
        dc.FillSolidRect(lineX + 1, m_y, 1, m_cy, sys(COLOR_BTNHIGHLIGHT));
        return TRUE;
    }
    // In the other mode width and height trade places: the separator is m_cy wide and m_cx high,
    // with the line along its top.
    if (!blend)
        dc.FillSolidRect(m_x, m_y, m_cy, m_cx, sys(COLOR_BTNFACE));
    dc.FillSolidRect(m_x, m_y, m_cy, 1, sys(COLOR_BTNSHADOW));
    dc.FillSolidRect(m_x, m_y + 1, m_cy, 1, sys(COLOR_BTNHIGHLIGHT));
    return TRUE;
}

void SECStdBtn::BlendWithToolBar(CDC& dc, SECBtnDrawContext& ctx)
{
    // The mask of face pixels only: white where the button shows the face.
    ctx.m_dcMask.PatBlt(0, 0, m_cx, m_cy, WHITENESS);
    const COLORREF old = ctx.m_dcButton.SetBkColor(sys(COLOR_BTNFACE));
    ctx.m_dcMask.BitBlt(0, 0, m_cx, m_cy, &ctx.m_dcButton, 0, 0, SRCCOPY);
    ctx.m_dcButton.SetBkColor(old);
    ctx.m_dcButton.SetTextColor(RGB(0, 0, 0));
    ctx.m_dcButton.SetBkColor(RGB(255, 255, 255));
    // Replaces face pixels with the toolbar background already in dc. For button pixel b and
    // background t, the first XOR gives b ^ t; a black mask keeps that and the second XOR returns
    // b, while a white mask zeroes it and the second XOR gives t.
    ctx.m_dcButton.BitBlt(0, 0, m_cx, m_cy, &dc, m_x, m_y, SRCINVERT);
    ctx.m_dcButton.BitBlt(0, 0, m_cx, m_cy, &ctx.m_dcMask, 0, 0, kRopAndNotSource);
    ctx.m_dcButton.BitBlt(0, 0, m_cx, m_cy, &dc, m_x, m_y, SRCINVERT);
}

void SECStdBtn::Blit(CDC& dc, SECBtnDrawContext& ctx)
{
    dc.BitBlt(m_x, m_y, m_cx, m_cy, &ctx.m_dcButton, 0, 0, SRCCOPY);
}
