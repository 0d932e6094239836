/*
 * Keeps a running sum beside a ring buffer so that the mean needs no pass over the samples. Add
 * writes at mPosition and the getters read the results, all under the same lock.
 */
#include "foundation/SampleWindow.h"

#include <algorithm>

WZSampleWindow::WZSampleWindow(int capacity) : mCapacity(ClampCapacity(capacity)) {}

std::uint16_t WZSampleWindow::ClampCapacity(int capacity)
{
    if (capacity < 2)
        return 4;
    return static_cast<std::uint16_t>(std::min(capacity, 65535));
}

double WZSampleWindow::Add(double sample)
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mSamples.empty())
        mSamples.assign(mCapacity, 0.0);
    // In a full window mPosition points at the oldest sample, which leaves the sum before it is
    // overwritten: with 1, 2, 3, 4 held, adding 5 gives 10 - 1 + 5 = 14 and a mean of 3.5.
    if (mCount == mCapacity)
        mSum -= mSamples[mPosition];
    else
        ++mCount;
    mSamples[mPosition] = sample;
    mSum += sample;
    if (++mPosition == mCapacity)
        mPosition = 0;
    mMean = mSum / mCount;
    return mMean;
}

void WZSampleWindow::Resize(int capacity)
{
    std::lock_guard<std::mutex> guard(mLock);
    mCapacity = ClampCapacity(capacity);
    mSamples.assign(mCapacity, 0.0);
    ClearLocked();
}

void WZSampleWindow::Clear()
{
    std::lock_guard<std::mutex> guard(mLock);
    ClearLocked();
}

// The caller holds mLock already; std::mutex cannot be locked twice by one thread.
void WZSampleWindow::ClearLocked()
{
    std::fill(mSamples.begin(), mSamples.end(), 0.0);
    mSum = 0.0;
    mMean = 0.0;
    mCount = 0;
    mPosition = 0;
}

double WZSampleWindow::GetMean() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mMean;
}

double WZSampleWindow::FillRatio() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<double>(mCount) / mCapacity;
}

bool WZSampleWindow::IsFull() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCount == mCapacity;
}

int WZSampleWindow::GetCapacity() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCapacity;
}

int WZSampleWindow::GetCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mCount;
}
