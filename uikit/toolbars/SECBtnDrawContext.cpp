/*
 * Keeps three memory DCs and a dither brush ready for composing toolbar buttons. The constructor
 * makes them once or throws; Prepare then selects fresh button and mask bitmaps for each size, and
 * Cleanup takes them out and frees them. SelectImage swaps strips in the image DC without owning
 * them, so no strip is deleted here.
 */
#include "uikit/toolbars/SECBtnDrawContext.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SysColors.h"

SECBtnDrawContext::SECBtnDrawContext()
{
    if (!m_dcMask.CreateCompatibleDC(nullptr) || !m_dcImage.CreateCompatibleDC(nullptr) ||
        !m_dcButton.CreateCompatibleDC(nullptr))
        AfxThrowResourceException();
    RebuildDitherBrush();
    if (!m_brDither.m_hObject)
        AfxThrowResourceException();
}

SECBtnDrawContext::~SECBtnDrawContext()
{
    Cleanup();
    if (m_hFirstImageBmp)
        m_dcImage.SelectObject(m_hFirstImageBmp);
}

void SECBtnDrawContext::RebuildDitherBrush()
{
    // Alternating pixels of face and highlight: rows 0x5555 / 0xAAAA of a 1-bit pattern.
    const WORD rows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
    if (!pattern)
        return;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // A colour copy, so the brush does not depend on the colours of the DC that uses it.
    HDC mono = ::CreateCompatibleDC(nullptr);
    HDC colour = ::CreateCompatibleDC(nullptr);
    HBITMAP coloured = ::CreateBitmap(8, 8, 1, 32, nullptr);
    if (mono && colour && coloured) {
        // Blitting from monochrome to colour paints 0 bits in the text colour and 1 bits in the
        // background colour, so 0x55 gives face, light, face, light.
        HGDIOBJ oldMono = ::SelectObject(mono, pattern);
        HGDIOBJ oldColour = ::SelectObject(colour, coloured);
        ::SetTextColor(colour, face);
        ::SetBkColor(colour, light);
        ::BitBlt(colour, 0, 0, 8, 8, mono, 0, 0, SRCCOPY);
        ::SelectObject(mono, oldMono);
        ::SelectObject(colour, oldColour);
        // The old brush is dropped only once the new pattern is painted; an earlier failure leaves
        // it in place.
        m_brDither.DeleteObject();
        m_brDither.Attach(::CreatePatternBrush(coloured));
    }
    if (coloured)
        ::DeleteObject(coloured);
    if (colour)
        ::DeleteDC(colour);
    if (mono)
        ::DeleteDC(mono);
    ::DeleteObject(pattern);
}

BOOL SECBtnDrawContext::Prepare(CDC& target, int cx, int cy)
{
    Cleanup();
    m_hButtonBmp = ::CreateCompatibleBitmap(target.m_hDC, cx, cy);
    m_hMaskBmp = ::CreateBitmap(cx, cy, 1, 1, nullptr);
    if (!m_hButtonBmp || !m_hMaskBmp) {
        Cleanup();
        return FALSE;
    }
    // The bitmap each DC held before is kept, so that Cleanup can put it back.
    m_hOldButtonBmp = m_dcButton.SelectObject(m_hButtonBmp);
    m_hOldMaskBmp = m_dcMask.SelectObject(m_hMaskBmp);
    if (!m_hOldButtonBmp || !m_hOldMaskBmp) {
        Cleanup();
        return FALSE;
    }
    return TRUE;
}

void SECBtnDrawContext::Cleanup()
{
    // Deselecting comes first, because GDI does not delete a bitmap that is still selected into a
    // DC.
    if (m_hOldButtonBmp)
        m_dcButton.SelectObject(m_hOldButtonBmp);
    if (m_hOldMaskBmp)
        m_dcMask.SelectObject(m_hOldMaskBmp);
    m_hOldButtonBmp = m_hOldMaskBmp = nullptr;
    if (m_hButtonBmp)
        ::DeleteObject(m_hButtonBmp);
    if (m_hMaskBmp)
        ::DeleteObject(m_hMaskBmp);
    m_hButtonBmp = m_hMaskBmp = nullptr;
}

void SECBtnDrawContext::SelectImage(HBITMAP bitmap)
{
    if (!bitmap || bitmap == m_hImageBmp)
        return;
    HGDIOBJ old = m_dcImage.SelectObject(bitmap);
    // Only the DC's original bitmap is remembered, for the destructor; later ones are callers'
    // strips.
    if (!m_hFirstImageBmp)
        m_hFirstImageBmp = old;
    m_hImageBmp = bitmap;
}
