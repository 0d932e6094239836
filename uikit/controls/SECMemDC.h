#pragma once
// An off-screen context for flicker-free painting: callers draw a rectangle of the target into it as
// if it were the target, and the rectangle is copied back in one step when it goes out of scope.

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/CDC.h"

class SECMemDC : public CDC {
public:
    // Throws CResourceException without a target or when the context or bitmap cannot be made.
    SECMemDC(CDC* target, const CRect& rect);
    ~SECMemDC() override;
    SECMemDC(const SECMemDC&) = delete;
    SECMemDC& operator=(const SECMemDC&) = delete;

private:
    void TakeMapping();

    CDC* m_target;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CRect m_rect;
    int m_mapMode = MM_TEXT;
    CPoint m_viewportOrg;
    CPoint m_windowOrg;
    CSize m_viewportExt;
    CSize m_windowExt;
};
