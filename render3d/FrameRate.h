#pragma once
// What the 3D view reports of its frames once a second, and the cadence of a video recording.

#include <cstdint>
#include <string>

namespace qvx::view3d {

// A rate as the frame-rate window shows it: four digit places, a point and one decimal, rounded half
// up, leading zeros as blanks ("  59.9" for 59.94). Values beyond the places are cut to 9999.9.
std::string FormatRate(double value);

// Frames per second and the average busy fraction of the frames (render time over render and
// swap time), each shown as FormatRate does, two blanks apart; updated at most once a second.
// The rate counts the frames drawn since the last display over the time since then, so a slow or
// idle view shows what it really drew, not the rate of its last frame alone.
class FrameRateMeter {
public:
    // One frame drawn at nowMs with its render and swap times in milliseconds; true when a second
    // has passed since the last display (the first frame only starts the count) and Text() is new.
    bool AddFrame(double nowMs, double renderMs, double swapMs);
    const std::string& Text() const { return mText; }
    void ResetTotals();

private:
    bool mCounting = false;
    double mLastDisplay = 0.0;
    long long mFramesSinceDisplay = 0;
    double mBusySum = 0.0;
    long long mFrames = 0;
    std::string mText;
};

// While a video is recorded every drawn frame moves the process clock on by one video frame over
// the oversampling factor, and one drawn frame in that many is recorded: the video runs at its
// nominal rate whatever the drawing speed, and animations and scripts follow video time.
class VideoCadence {
public:
    void Start(double framesPerSecond, int oversample);
    void Stop() { mRunning = false; }
    bool Running() const { return mRunning; }
    int Oversample() const { return mOversample; }
    // Clock ticks (0.0001 ms) each drawn frame moves the clock on.
    std::int64_t TicksPerDrawnFrame() const { return mTicksPerFrame; }
    // Counts one drawn frame; true for the frames that go into the video (the first, then every
    // oversample-th).
    bool RecordThisFrame();

private:
    bool mRunning = false;
    int mOversample = 1;
    int mCountdown = 0;
    std::int64_t mTicksPerFrame = 0;
};

} // namespace qvx::view3d
