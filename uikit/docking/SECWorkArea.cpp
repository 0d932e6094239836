// Where floating windows may go: the desktop's work area.

#include <algorithm>

#include "platform/user/System.h"
#include "uikit/docking/SECFrameDocking.h"

CPoint SECFrameDocking::KeepOnWorkArea(CPoint pt, CSize size)
{
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    pt.x = std::min<LONG>(pt.x, work.right - 10);
    pt.x = std::max<LONG>(pt.x, work.left + 10 - size.cx);
    pt.y = std::min<LONG>(pt.y, work.bottom - 10);
    // The caption stays reachable: never above the work area.
    pt.y = std::max<LONG>(pt.y, work.top);
    return pt;
}
