#pragma once
// CThrottleDlg: the small modeless window that drives one locomotive in the 3D view: the speed
// slider sets its throttle (starting the view's motion), F and R its direction, Brake brakes the
// train while it is held, and the texts show the speed run and the speed asked for.

#include "animation/ThrottleText.h"
#include "ui/animation/ButtonBrake.h"
#include "platform/mfc/Dialog.h"

class CDocInfo;
class WZGroup;

namespace qvx {
struct ThrottleReport;
}

// What the 3D view sends a throttle for each report the train motion left for it (lParam: the report,
// valid during the call; a null one answers kNoThrottleReport).
constexpr UINT kMsgThrottleAction = 0x8867;
constexpr LRESULT kNoThrottleReport = 5007;

class CThrottleDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 7093;
    static constexpr int kSpeedSlider = 3393;
    static constexpr int kBrake = 3120;
    static constexpr int kForward = 3387;
    static constexpr int kReverse = 3390;
    static constexpr int kTargetText = 3625;
    static constexpr int kSpeedText = 3329;

    // The group is kept by its number: it may be deleted while the window is open.
    CThrottleDlg(CDocInfo& doc, WZGroup& group, CWnd* view);
    // Makes and shows the window where it was left for this train of this plan (on the desktop), or
    // first beside the view; false when it could not be made.
    bool Open(int index);
    // The settings section of the window's place: "T:<plan path without extension>-<group number>".
    CString PlacementSection() const;

    int GroupNumber() const { return mGroupNumber; }
    CDocInfo& Document() const { return mDoc; }
    // The driven group, found again by its number; null (and the window closed) once it is gone.
    WZGroup* ValidateTrain();
    // Throttle position 0..1: the slider and the target text, not the train.
    void SetThrottlePosition(double value);
    void ShowSpeed(double fraction, double maxSpeed);
    // The train's running speed shown (the window's timer asks).
    void RefreshSpeed();
    // A report of the train motion: its speed (1), that it stopped (2), its brake lamp (3).
    void ApplyReport(const qvx::ThrottleReport& report);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnBrake();
    afx_msg void OnForward();
    afx_msg void OnReverse();
    afx_msg LRESULT OnThrottleAction(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    void ApplySlider();
    bool ThrottleLocked();
    void ShowTarget(double fraction);
    double MaxSpeedOf(WZGroup& group) const;

    CDocInfo& mDoc;
    CWnd* mView;
    int mGroupNumber;
    CString mTitle;
    qvx::ThrottleSpeedFilter mFilter;
    CButtonBrake mBrake;
    // Moves are stored only once the window stands where it opens.
    bool mPlaced = false;
};
