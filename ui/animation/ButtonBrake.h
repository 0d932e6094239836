#pragma once
// CButtonBrake: the throttle's Brake button. The train brakes only while the button is held down.

#include "platform/mfc/Controls.h"

class CThrottleDlg;

class CButtonBrake : public CButton {
public:
    void SetThrottle(CThrottleDlg* throttle) { mThrottle = throttle; }

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Brake(bool on);

    CThrottleDlg* mThrottle = nullptr;
    // Set between a press and its release, so that a window closed mid-press lets the brake go.
    bool mHeld = false;
};
