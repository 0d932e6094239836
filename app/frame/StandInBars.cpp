#include "app/frame/StandInBars.h"

IMPLEMENT_DYNCREATE(CDockingWnd, CLibraryBar)
IMPLEMENT_DYNCREATE(CDataBar, SECControlBar)
IMPLEMENT_DYNCREATE(CSnapshotBar, SECControlBar)
