#pragma once
// Frame statistics of a document's 3D view and animation clock: the last frame time, frames per
// second, and a smoothed frame period that follows the real clock without jumps.

#include "foundation/SampleWindow.h"

class WZFrameTiming {
public:
    static constexpr double kDefaultPeriodMs = 16.666666667;

    explicit WZFrameTiming(double targetPeriodMs = kDefaultPeriodMs);

    // Starts the clock again; with takeTime the start is the process clock's present reading.
    void Restart(bool takeTime);
    void Restart(bool takeTime, double nowMs);
    void ResetStatistics();
    // Accounts one frame at the process clock's present reading; returns the frames since the reset.
    int Tick();
    // The same at a given reading; fixedStep follows a video recording's stepped clock.
    int Tick(double nowMs, bool fixedStep);
    // One frame's busy fraction (drawing time over drawing and presenting time, 0 to 1).
    void AddUsage(double fraction);

    double GetFps() const { return mFps; }
    double GetMinFps() const { return mMinFps; }
    double GetMaxFps() const { return mMaxFps; }
    double GetMeanFpsShort() const { return mMeanFpsShort; }
    double GetMeanFpsLong() const { return mMeanFpsLong; }
    double GetFpsSum() const { return mFpsSum; }
    double GetFrameTime() const { return mFrameTime; }
    double GetSmoothedPeriod() const { return mSmoothedPeriod; }
    double GetDrift() const { return mDrift; }
    // Milliseconds since the last restart.
    double GetElapsed() const { return mElapsed; }
    double GetScaledFrameTime() const { return mScaledFrameTime; }
    double GetScaledPeriod() const { return mScaledPeriod; }
    double GetTargetPeriod() const { return mTargetPeriod; }
    int GetFramesSinceReset() const { return mFramesSinceReset; }
    int GetTotalFrames() const { return mTotalFrames; }
    // The mean busy fraction of the last ten frames, and of all frames since the reset.
    double GetMeanUsage() const { return mMeanUsage; }
    double GetTotalMeanUsage() const { return mUsageCount > 0 ? mUsageSum / mUsageCount : 0.0; }

private:
    void SmoothPeriod();

    double mFps = 0.0;
    double mMinFps = 10000.0;
    double mMaxFps = 0.0;
    double mMeanFpsShort = 60.0;
    double mMeanFpsLong = 60.0;
    double mFpsSum = 0.0;
    double mFrameTime = 16.666666666666;
    double mFilterState = 0.0;
    double mSmoothedPeriod = 16.666666666666;
    double mStartTime = 0.0;
    double mSmoothedTime = 0.0;
    double mElapsed = 0.0;
    double mDrift = 0.0;
    double mScaledFrameTime = 1.0;
    double mScaledPeriod = 1.0;
    double mTargetPeriod;
    double mTargetReciprocal;
    int mFramesSinceReset = 0;
    int mTotalFrames = 0;
    double mMeanUsage = 0.0;
    double mUsageSum = 0.0;
    int mUsageCount = 0;
    WZSampleWindow mFpsShort{10};
    WZSampleWindow mPairWindow{2};
    WZSampleWindow mFpsLong{64};
    WZSampleWindow mQuadWindow{4};
    WZSampleWindow mUsageShort{10};
};
