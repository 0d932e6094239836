/*
 * Turns a press of the button into brake on and its release, or the destruction of the window
 * while pressed, into brake off for the throttle's train.
 */
#include "ui/animation/ButtonBrake.h"

#include "animation/CarSpeed.h"
#include "document/CDocInfo.h"
#include "foundation/Locks.h"
#include "objects/WZGroup.h"
#include "ui/animation/ThrottleDlg.h"

BEGIN_MESSAGE_MAP(CButtonBrake, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CButtonBrake::OnLButtonDown(UINT flags, CPoint point)
{
    Brake(true);
    CButton::OnLButtonDown(flags, point);
}

void CButtonBrake::OnLButtonUp(UINT flags, CPoint point)
{
    Brake(false);
    CButton::OnLButtonUp(flags, point);
}

void CButtonBrake::OnDestroy()
{
    if (mHeld)
        Brake(false);
    CButton::OnDestroy();
}

void CButtonBrake::Brake(bool on)
{
    mHeld = on;
    if (mThrottle == nullptr)
        return;
    // The lock spans both the lookup and the brake change; without a valid train nothing happens.
    CInScopeLock lock(&mThrottle->Document().mDocumentMutex);
    if (WZGroup* group = mThrottle->ValidateTrain())
        qvx::SetBrake(*group, on);
}
