#pragma once
// CThrottleDlg: the small modeless window that drives one locomotive in the 3D view: the speed
// slider sets its throttle (starting the view's motion), a needle above it shows the speed run, F and
// R set its direction, Brake brakes the train while it is held, the momentum slider sets how slowly
// trains take up speed, and the texts show the speeds, the odometer and the train's length.

#include "animation/ThrottleText.h"
#include "ui/animation/ButtonBrake.h"
#include "platform/mfc/Dialog.h"

#include <vector>

class CDocInfo;
class WZGroup;

namespace qvx {
struct ThrottleReport;
}

// What the 3D view sends a throttle for each report the train motion left for it (lParam: the report,
// valid during the call; a null one answers kNoThrottleReport).
constexpr UINT kMsgThrottleAction = 0x8867;
constexpr LRESULT kNoThrottleReport = 5007;
// What a throttle asks its view about following its train (wParam: the train's group number, lParam:
// one of ThrottleFollow); the view answers 1 when it follows that train afterwards.
constexpr UINT kMsgThrottleFollow = 0x8878;
enum ThrottleFollow : LPARAM { kFollowAsk = 0, kFollowOn = 1, kFollowOff = 2 };

// Registers the dialog's template; its constructor does so too.
void LoadThrottleResources();

class CThrottleDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 7093;
    static constexpr int kSpeedSlider = 3393;
    static constexpr int kBrake = 3120;
    static constexpr int kForward = 3387;
    static constexpr int kReverse = 3390;
    static constexpr int kTargetText = 3625;
    static constexpr int kSpeedText = 3329;
    static constexpr int kMomentumSlider = 3095;
    static constexpr int kFollow = 3094;
    static constexpr int kOdometerText = 3611;
    static constexpr int kLengthText = 3612;
    // The document's momentum at the slider's ends.
    static constexpr double kLowestMomentum = 10.0;
    static constexpr double kHighestMomentum = 110.0;

    // The group is kept by its number: it may be deleted while the window is open.
    CThrottleDlg(CDocInfo& doc, WZGroup& group, CWnd* view);
    // Makes and shows the window where it was left for this train of this plan (on the desktop), or
    // first beside the view; false when it could not be made.
    bool Open(int index);
    // The settings section of the window's place: "T:<plan path without extension>-<numbers>", the
    // group's number then those of the other locomotives of its train when the window was made.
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
    // The needle's x in the window's client (the speed fraction along the slider's travel).
    int NeedleX() const;

    // The window has no keys of its own: keys and the wheel, in it or in its controls, drive the 3D
    // view while the plan is in 3D and are dropped otherwise.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnBrake();
    afx_msg void OnForward();
    afx_msg void OnReverse();
    afx_msg void OnFollow();
    afx_msg LRESULT OnThrottleAction(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ApplySlider();
    void FollowTargetSpeed(double fraction);
    bool ThrottleLocked();
    void ShowTarget(double fraction);
    double MaxSpeedOf(WZGroup& group) const;
    void ApplyMomentum();
    void LayOutNeedle();
    void InvalidateNeedle();
    void ShowOdometer(const WZGroup& group);
    void ShowTrainLength(const WZGroup& group);
    // The title: the group's name, then those of the other locomotives of its train.
    void ShowTrainText(const WZGroup& group);
    // A car of the document by its number; null for anything else.
    const WZGroup* CarByNumber(int number) const;
    // The group and the cars coupled to it.
    std::vector<const WZGroup*> TrainOf(const WZGroup& group) const;
    // The Follow box as the view's camera has it.
    void ShowFollow(ThrottleFollow change);

    CDocInfo& mDoc;
    CWnd* mView;
    int mGroupNumber;
    CString mTrainNumbers;
    qvx::ThrottleSpeedFilter mFilter;
    CButtonBrake mBrake;
    // Moves are stored only once the window stands where it opens.
    bool mPlaced = false;
    // The needle: the speed fraction it shows, the speed slider's channel and thumb in client
    // coordinates, and the band above the slider it is drawn in.
    double mNeedleFraction = 0.0;
    CRect mChannel;
    int mThumbWidth = 0;
    int mNeedleTop = 0;
    int mNeedleBottom = 0;
};
