/*
 * Works out, by rectangle arithmetic alone, where a bar sits when it slides from one of the four
 * sides. The target is computed first and its size is then passed on to build the steps, so both
 * calls must use the same side. An unknown side is treated as the bottom in both.
 */
#include "uikit/docking/SECAutoHideSlide.h"

CRect SECAutoHideSlideTarget(DWORD dwSide, const CRect& anchor, CSize& size)
{
    // For the left side, an anchor of (0, 50, 24, 450) and a width of 200 give (30, 52, 230, 448),
    // and size.cy becomes 396.
    switch (dwSide) {
    case CBRS_ALIGN_LEFT: {
        CRect r(anchor.left + 30, anchor.top + 2, anchor.left + 30 + size.cx, anchor.bottom - 2);
        size.cy = r.Height();
        return r;
    }
    case CBRS_ALIGN_TOP: {
        CRect r(anchor.left, anchor.top + 30, anchor.right, anchor.top + 30 + size.cy);
        size.cx = r.Width();
        return r;
    }
    case CBRS_ALIGN_RIGHT: {
        CRect r(anchor.right - 29 - size.cx, anchor.top + 2, anchor.right - 29, anchor.bottom - 2);
        size.cy = r.Height();
        return r;
    }
    default: {
        CRect r(anchor.left, anchor.bottom - 30 - size.cy, anchor.right, anchor.bottom - 30);
        size.cx = r.Width();
        return r;
    }
    }
}

std::vector<CRect> SECAutoHideSlideSteps(DWORD dwSide, const CRect& target, CSize size, BOOL bHide)
{
    bool across = dwSide == CBRS_ALIGN_LEFT || dwSide == CBRS_ALIGN_RIGHT;
    // Integer division drops the remainder: a width of 203 gives steps of 40, so five steps would
    // leave 3 pixels, and the last rectangle is therefore emptied explicitly.
    int step = (across ? size.cx : size.cy) / 5;
    std::vector<CRect> steps;
    for (int i = 0; i < 5; ++i) {
        // Steps short of the target: 4, 3, 2, 1, 0 sliding out; 1, 2, 3, 4, 5 sliding in.
        int shortBy = (bHide ? i + 1 : 4 - i) * step;
        CRect r = target;
        switch (dwSide) {
        case CBRS_ALIGN_LEFT:
            r.right -= shortBy;
            break;
        case CBRS_ALIGN_TOP:
            r.bottom -= shortBy;
            break;
        case CBRS_ALIGN_RIGHT:
            r.left += shortBy;
            break;
        default:
            r.top += shortBy;
            break;
        }
        if (r.IsRectEmpty() || (bHide && i == 4))
            r.SetRectEmpty();
        steps.push_back(r);
    }
    return steps;
}
