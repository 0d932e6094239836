/*
 * Gives CDockingWnd its MFC run-time class, derived from CLibraryBar, for dynamic creation.
 */
#include "app/frame/StandInBars.h"

IMPLEMENT_DYNCREATE(CDockingWnd, CLibraryBar)
