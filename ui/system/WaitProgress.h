#pragma once
// The wait dialog's arithmetic without a window: the remaining-time estimate from the intervals
// between reports, and the progress bar's paced movement.

#include "foundation/SampleWindow.h"

namespace qvx::ui {

class WaitProgress {
public:
    // steps: the number of reports the computation expects (N).
    explicit WaitProgress(int steps);

    int GetSteps() const { return mSteps; }
    // A report beyond N counts as N, one below 0 as 0.
    int Clamp(int done) const;

    struct Estimate {
        bool known = false;      // enough reports to say how long the rest takes
        bool worthShowing = false;  // the whole computation takes more than a moment
        int seconds = 0;
    };
    // Feeds the report of `done` steps at nowMs.
    Estimate Report(double nowMs, int done);
    // The estimate to show: one that rises by at most 5 s over the last raised value keeps showing
    // that value, so that the figure does not flicker upwards.
    static int ShownSeconds(int estimate, int& lastRaised);

    // The bar position for `done` steps on a bar `width` pixels wide.
    int BarPosition(int done, int width) const;
    // Notes a bar position reached at nowMs; true when the bar should be drawn there now (the bar
    // does not run ahead of its smoothed rate).
    bool MoveBar(double nowMs, int position);

private:
    int mSteps;
    WZSampleWindow mIntervals;  // between reports, the last N/20
    WZSampleWindow mRemaining;  // estimates, the last N/10
    bool mFirstReport = true;
    double mPreviousReport = 0.0;
    int mPreviousDone = 0;
    double mMeanInterval = 0.0;

    bool mBarStarted = false;
    double mBarStart = 0.0;
    double mLastBarTime = 0.0;
    int mLastBarPosition = 0;
    int mShownPosition = 0;
    double mBarRate = 0.0;
    double mBarFilter = 0.0;
};

} // namespace qvx::ui
