/*
 * Passes reports from a writer to a reader under one shared mutex, with growing written and read
 * counts deciding what is still due.
 */
#include "animation/ThrottleReportRing.h"

#include "foundation/Locks.h"

#include <algorithm>

namespace qvx {

void ThrottleReportRing::Write(const ThrottleReport& report)
{
    CInScopeLock guard(&TrainMotionMutex());
    mEntries[mWrite] = report;
    mWrite = (mWrite + 1) % kSize;
    ++mWritten;
}

std::vector<ThrottleReport> ThrottleReportRing::TryTake()
{
    Mutex& lock = TrainMotionMutex();
    if (!lock.TryLock(0))
        return {};
    // With 20 written and 0 read, first is 4, because entries 0 to 3 are already overwritten.
    const long long first = std::max(mRead, mWritten - kSize);
    std::vector<ThrottleReport> taken;
    for (long long i = first; i < mWritten; ++i)
        taken.push_back(mEntries[static_cast<std::size_t>(i % kSize)]);
    mRead = mWritten;
    lock.Unlock();
    return taken;
}

} // namespace qvx
