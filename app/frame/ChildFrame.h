#pragma once
// The document window around a plan view (no rulers yet).

#include "uikit/docking/SECMDIFrameWnd.h"

class CChildFrame : public SECMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
};
