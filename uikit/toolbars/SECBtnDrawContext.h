#pragma once
// SECBtnDrawContext: the off-screen DCs in which toolbar buttons are composed before they are copied
// to the toolbar: a button DC, an image DC holding the current image strip, a monochrome mask DC, and
// the dither brush of checked buttons.

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/CDC.h"

class SECBtnDrawContext {
public:
    // Throws the resource exception when a DC or the brush cannot be made.
    SECBtnDrawContext();
    ~SECBtnDrawContext();
    SECBtnDrawContext(const SECBtnDrawContext&) = delete;
    SECBtnDrawContext& operator=(const SECBtnDrawContext&) = delete;

    // Bitmaps of cx x cy in the button and mask DCs; false (and nothing kept) when one cannot be made.
    BOOL Prepare(CDC& target, int cx, int cy);
    // Puts the DCs' first bitmaps back and frees the prepared ones.
    void Cleanup();
    // Selects an image strip into the image DC; reselecting the current one does nothing.
    void SelectImage(HBITMAP bitmap);
    // Rebuilt from the current button-face and highlight colours.
    void RebuildDitherBrush();

    CDC m_dcMask;
    CDC m_dcImage;
    CDC m_dcButton;
    CBrush m_brDither;
    HBITMAP m_hButtonBmp = nullptr;
    HBITMAP m_hMaskBmp = nullptr;
    HGDIOBJ m_hOldButtonBmp = nullptr;
    HGDIOBJ m_hOldMaskBmp = nullptr;
    HGDIOBJ m_hFirstImageBmp = nullptr;
    HBITMAP m_hImageBmp = nullptr;
};
