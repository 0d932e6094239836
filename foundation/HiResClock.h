#pragma once
// The process-wide millisecond clock: the performance counter, checked against the
// multimedia millisecond timer so that counter jumps of more than 500 ms are taken out.

#include "foundation/Locks.h"

#include <atomic>
#include <cstdint>
#include <string>

class HiResClock {
public:
    // Where the raw readings come from; the defaults are the system's counter and timer.
    struct Sources {
        std::int64_t (*counter)() = nullptr;
        std::int64_t frequency = 0;
        DWORD (*multimedia)() = nullptr;
    };

    HiResClock();
    explicit HiResClock(const Sources& sources);

    double NowMs();
    double Reset();
    double Mark();
    double GetMark() const { return mMark.load(std::memory_order_relaxed); }
    // The reading of the last NowMs.
    double GetLastReading() const { return mNow; }
    void SetMark(double ms) { mMark.store(ms, std::memory_order_relaxed); }
    // A reading without the lock and without the drift check.
    std::int64_t RawTicks();
    double RawMs() { return RawTicks() * 0.0001; }

    // The two tick sources: the counter (100 ns ticks since construction plus the offset)
    // and the stepped time that a video recording advances frame by frame.
    std::int64_t CounterTime();
    std::int64_t SteppedTime() const { return mStepped.load(); }
    void SelectSteppedTime(bool stepped);
    bool IsFixedStep() const { return mFixedStep.load(); }
    void AdvanceSteppedTime(std::int64_t ticks) { mStepped += ticks; }
    // Moves every later reading forward by the given ticks.
    void AddOffset(std::int64_t ticks) { mOffset += ticks; }

    double GetPeriod() const { return mPeriod; }
    double GetDrift() const { return mDrift; }
    double GetLargestDrift() const { return mLargestDrift; }
    std::int64_t GetOffset() const { return mOffset.load(); }
    std::int64_t GetFrequency() const { return mFrequency; }

private:
    double ReadMs() { return RawTicks() * 0.0001; }

    Sources mSources;
    std::int64_t mFrequency = 1;
    std::atomic<std::int64_t> mOffset{0};
    std::int64_t mBase = 0;
    std::atomic<std::int64_t> mStepped{0};
    std::atomic<bool> mFixedStep{false};
    double mPrevious = 0.0;
    double mNow = 0.0;
    std::atomic<double> mMark{0.0};
    double mDrift = 0.0;
    double mLargestDrift = 0.0;
    double mPeriod = 1000.0 / 60.0;
    DWORD mMmNow = 0;
    DWORD mMmPrevious = 0;
    std::int32_t mMmElapsed = 0;
    Mutex mLock;
};

// The process-wide clock, created on first use.
HiResClock& TheClock();
// A 32-bit seed mixed from the multimedia timer, the counter and two rand() values.
std::uint32_t SeedFromClock();

// A lockable start mark on the process clock.
class WZStopwatch {
public:
    WZStopwatch() = default;
    void Start();
    double ElapsedMs();
    // "h:mm:s.s", "m:s.s" or "s.s", the stopwatch locked meanwhile.
    std::string FormatElapsed();
    static std::string FormatElapsedMs(double ms);

private:
    Mutex mLock;
    double mStart = 0.0;
};

// Moving average over a ring of float samples, guarded by its own lock.
class WZMovingAverage {
public:
    WZMovingAverage();
    ~WZMovingAverage();
    WZMovingAverage(const WZMovingAverage&) = delete;
    WZMovingAverage& operator=(const WZMovingAverage&) = delete;

    float AddSample(float sample);
    bool SetCapacity(int n);
    void Clear();
    bool IsFull() const { return mCount == mCapacity; }
    float GetAverage() const { return mAverage; }
    int GetCapacity() const { return mCapacity; }

private:
    void Select();
    bool EnsureRing();

    enum class Mode { FillMask, FullMask, FillCompare, FullCompare };
    Mode mMode = Mode::FillMask;
    Mode mFillMode = Mode::FillMask;
    float mSum = 0.0f;
    float mDivisor = 0.0f;
    float mAverage = 0.0f;
    float* mSamples = nullptr;
    std::uint16_t mCount = 0;
    std::uint16_t mCapacity = 64;
    std::uint16_t mPosition = 0;
    std::uint16_t mMask = 0;
    Mutex mLock;
};
