#include "app/frame/ChildFrame.h"

IMPLEMENT_DYNCREATE(CChildFrame, SECMDIChildWnd)
