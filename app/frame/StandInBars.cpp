#include "app/frame/StandInBars.h"

IMPLEMENT_DYNCREATE(CDockingWnd, CLibraryBar)
IMPLEMENT_DYNCREATE(CAnimationBar, SECControlBar)
