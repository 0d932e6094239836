/*
 * Measures the rebar through the base class, then has each permanently mapped SECControlBar child
 * measure itself with the same orientation; those results are dropped and the base size is
 * returned.
 */
#include "uikit/docking/SECReBar.h"

#include "uikit/docking/SECControlBar.h"

IMPLEMENT_DYNAMIC(SECReBar, CReBar)

CSize SECReBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CReBar::CalcFixedLayout(bStretch, bHorz);
    for (UINT i = 0; i < GetBandCount(); ++i) {
        REBARBANDINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_CHILD;
        if (!GetBandInfo(i, &info) || !info.hwndChild)
            continue;
        if (auto* bar = dynamic_cast<SECControlBar*>(CWnd::FromHandlePermanent(info.hwndChild)))
            bar->CalcFixedLayout(FALSE, bHorz);
    }
    return size;
}
