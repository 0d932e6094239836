#include "app/frame/StandInBars.h"

IMPLEMENT_DYNCREATE(CDockingWnd, SECControlBar)
IMPLEMENT_DYNCREATE(CDataBar, SECControlBar)
IMPLEMENT_DYNCREATE(CSnapshotBar, SECControlBar)
IMPLEMENT_DYNCREATE(CAnimationBar, SECControlBar)
