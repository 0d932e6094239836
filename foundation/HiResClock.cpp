/*
 * Provides the process clock in milliseconds, together with a stopwatch and a moving average.
 * NowMs reads the counter, or the stepped time when that is selected, and compares its advance
 * with that of the multimedia timer; a disagreement of more than 500 ms is taken out through
 * mOffset, which later counter readings include. Readings are held as 100 ns ticks and scaled by
 * 0.0001. Each object has its own lock, and a stopwatch takes its own before the clock's.
 */
#include "foundation/HiResClock.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::int64_t SystemCounter()
{
    LARGE_INTEGER v{};
    QueryPerformanceCounter(&v);
    return v.QuadPart;
}

std::int64_t SystemFrequency()
{
    LARGE_INTEGER v{};
    QueryPerformanceFrequency(&v);
    return v.QuadPart > 0 ? v.QuadPart : 1;
}

HiResClock::Sources SystemSources()
{
    HiResClock::Sources s;
    s.counter = &SystemCounter;
    s.frequency = SystemFrequency();
    s.multimedia = &timeGetTime;
    return s;
}

}  // namespace

HiResClock::HiResClock() : HiResClock(SystemSources()) {}

HiResClock::HiResClock(const Sources& sources) : mSources(sources)
{
    mFrequency = sources.frequency > 0 ? sources.frequency : 1;
    mBase = mSources.counter();
    Reset();
}

std::int64_t HiResClock::CounterTime()
{
    // At 3,000,000 counts per second, 6,000 counts become 20,000 ticks, or 2 ms. Multiplying
    // before dividing keeps the fractions of a millisecond.
    const std::int64_t counter = mSources.counter();
    // 128-bit intermediate: counts times 10^7 overflow 64 bits after minutes at GHz rates.
    const __int128 scaled = static_cast<__int128>(counter - mBase) * 10000000 / mFrequency;
    return static_cast<std::int64_t>(scaled) + mOffset;
}

std::int64_t HiResClock::RawTicks()
{
    return mFixedStep.load() ? mStepped.load() : CounterTime();
}

void HiResClock::SelectSteppedTime(bool stepped)
{
    mFixedStep = stepped;
}

double HiResClock::Reset()
{
    CInScopeLock guard(&mLock);
    mNow = ReadMs();
    const DWORD t = mSources.multimedia();
    SetMark(mPeriod);
    mMmNow = t;
    mMmElapsed = 0;
    // Both previous readings are set one period back, so the next NowMs compares two similar
    // advances. The base and the offset stay, so counter readings do not start again at zero.
    mPrevious = mNow - mPeriod;
    mMmPrevious = t - static_cast<DWORD>(mPeriod);
    mDrift = 0.0;
    mLargestDrift = 0.0;
    mStepped = 0;
    return mNow;
}

double HiResClock::NowMs()
{
    CInScopeLock guard(&mLock);
    mNow = ReadMs();
    const DWORD t = mSources.multimedia();
    mMmNow = t;
    // The 32-bit timer wraps after about 49.7 days. Its difference is not used then; both previous
    // readings are simply taken anew, without a drift check.
    if (t < mMmPrevious) {
        mPrevious = mNow;
        mMmPrevious = t;
        return mNow;
    }
    const double dq = mNow - mPrevious;
    const DWORD dt = t - mMmPrevious;
    mDrift = dq - dt;
    const double absDrift = std::fabs(mDrift);
    // mLargestDrift is only ever set to values up to 500, so a drift above 500 gets past this test
    // each time and is corrected.
    if (absDrift > mLargestDrift) {
        if (absDrift <= 500.0) {
            mLargestDrift = absDrift;
        } else {
            // The jump is replaced by the timer's advance, or by one period if that is longer. If
            // the counter advanced 5020 ms and the timer 20, the offset changes by (20 - 5020) *
            // 10000 ticks, and the second reading lands about 20 ms after the previous one.
            const double r = dt > mPeriod ? static_cast<double>(dt) : mPeriod;
            mOffset += static_cast<std::int64_t>((r - dq) * 10000.0);
            mNow = ReadMs();
            mDrift = mNow - mPrevious - dt;
        }
    }
    // A 32-bit sum: it wraps after about 25 days instead of overflowing.
    mMmElapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(mMmElapsed) + dt);
    mPrevious = mNow;
    mMmPrevious = mMmNow;
    return mNow;
}

double HiResClock::Mark()
{
    const double now = NowMs();
    SetMark(now);
    return now;
}

HiResClock& TheClock()
{
    static HiResClock clock;
    return clock;
}

std::uint32_t SeedFromClock()
{
    const std::uint32_t a = timeGetTime() ^ static_cast<std::uint32_t>(std::rand());
    const std::uint32_t c = static_cast<std::uint32_t>(SystemCounter()) ^ static_cast<std::uint32_t>(std::rand());
    // Reversing the bytes puts the fast-changing low byte of the timer at the top, while the
    // counter's fast bits stay at the bottom: 0x12345678 becomes 0x78563412.
    const std::uint32_t reversed =
        ((a & 0xFFu) << 24) | ((a & 0xFF00u) << 8) | ((a >> 8) & 0xFF00u) | ((a >> 24) & 0xFFu);
    return c ^ reversed;
}

void WZStopwatch::Start()
{
    CInScopeLock guard(&mLock);
    mStart = TheClock().NowMs();
}

double WZStopwatch::ElapsedMs()
{
    CInScopeLock guard(&mLock);
    return TheClock().NowMs() - mStart;
}

std::string WZStopwatch::FormatElapsed()
{
    CInScopeLock guard(&mLock);
    return FormatElapsedMs(TheClock().NowMs() - mStart);
}

std::string WZStopwatch::FormatElapsedMs(double ms)
{
    // Negative times show as 0.0, and the upper limit keeps the hours within an int. For example,
    // 3725400 ms is 3725.4 s, which splits into 1 hour, 2 minutes and 5.4 seconds.
    const double seconds = std::clamp(ms / 1000.0, 0.0, 1e9);
    char text[80];
    // The seconds keep no leading zero: "1:02:5.4".
    if (seconds >= 3600.0) {
        const int h = static_cast<int>(seconds / 3600.0);
        const int m = static_cast<int>((seconds - h * 3600.0) / 60.0);
        std::snprintf(text, sizeof text, "%d:%02d:%02.*f", h, m, 1, seconds - h * 3600.0 - m * 60.0);
    } else if (seconds >= 60.0) {
        const int m = static_cast<int>(seconds / 60.0);
        std::snprintf(text, sizeof text, "%d:%02.*f", m, 1, seconds - m * 60.0);
    } else {
        std::snprintf(text, sizeof text, "%.*f", 1, seconds);
    }
    return text;
}

WZMovingAverage::WZMovingAverage()
{
    Select();
}

WZMovingAverage::~WZMovingAverage()
{
    delete[] mSamples;
}

bool WZMovingAverage::EnsureRing()
{
    if (mSamples)
        return true;
    if (mCapacity == 0)
        return false;
    mSamples = new (std::nothrow) float[mCapacity]();
    return mSamples != nullptr;
}

void WZMovingAverage::Select()
{
    mMask = 0;
    int bits = 0;
    // The highest set bit gives the wrap mask. Capacity 64 yields 0xFFBF, so position 63 + 1 = 64
    // becomes 0. This works only for a power of two; other capacities wrap by comparison.
    for (int bit = 0x8000; bit; bit >>= 1) {
        if (mCapacity & bit) {
            if (!mMask)
                mMask = static_cast<std::uint16_t>(~bit);
            ++bits;
        }
    }
    const bool power = bits == 1;
    mFillMode = power ? Mode::FillMask : Mode::FillCompare;
    if (mCount == mCapacity)
        mMode = power ? Mode::FullMask : Mode::FullCompare;
    else
        mMode = mFillMode;
}

float WZMovingAverage::AddSample(float sample)
{
    CInScopeLock guard(&mLock);
    if (!EnsureRing())
        return 0.0f;
    const bool full = mMode == Mode::FullMask || mMode == Mode::FullCompare;
    const bool mask = mMode == Mode::FillMask || mMode == Mode::FullMask;
    // The slot at mPosition holds the oldest sample once the ring is full, so it must leave the
    // sum before it is overwritten.
    if (full)
        mSum -= mSamples[mPosition];
    mSamples[mPosition] = sample;
    mSum += sample;
    if (mask)
        mPosition = static_cast<std::uint16_t>((mPosition + 1) & mMask);
    else if (++mPosition >= mCapacity)
        mPosition = 0;
    if (full) {
        mAverage = mSum / mDivisor;
        return mAverage;
    }
    ++mCount;
    if (mCount >= mCapacity) {
        mMode = mask ? Mode::FullMask : Mode::FullCompare;
        mDivisor = static_cast<float>(mCapacity);
    }
    // While the ring fills, the mean covers only the samples present: 2 and then 4 give 2 and then
    // 3.
    mAverage = mSum / mCount;
    return mAverage;
}

bool WZMovingAverage::SetCapacity(int n)
{
    CInScopeLock guard(&mLock);
    delete[] mSamples;
    mSamples = nullptr;
    if (n < 2)
        n = 4;
    // 0x8000 is the largest power of two that the 16-bit capacity holds, and the highest bit that
    // Select tests.
    if (n > 0x8000)
        n = 0x8000;
    mCapacity = static_cast<std::uint16_t>(n);
    mSamples = new (std::nothrow) float[mCapacity]();
    if (!mSamples)
        return false;
    // Clear takes mLock again, which the owning thread may do. It must come before Select, which
    // compares mCount with the new capacity to choose between filling and full.
    Clear();
    Select();
    return true;
}

void WZMovingAverage::Clear()
{
    CInScopeLock guard(&mLock);
    mPosition = 0;
    mSum = 0.0f;
    mCount = 0;
    if (mCapacity == 0) {
        delete[] mSamples;
        mSamples = nullptr;
    } else if (EnsureRing()) {
        for (int i = 0; i < mCapacity; ++i)
            mSamples[i] = 0.0f;
    }
    mAverage = 0.0f;
    mMode = mFillMode;
}
