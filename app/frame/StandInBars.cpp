#include "app/frame/StandInBars.h"

IMPLEMENT_DYNCREATE(CDockingWnd, CLibraryBar)
IMPLEMENT_DYNCREATE(CSnapshotBar, SECControlBar)
IMPLEMENT_DYNCREATE(CAnimationBar, SECControlBar)
