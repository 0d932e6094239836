#pragma once
// The reports the train motion leaves for throttle windows: a ring of 16 entries that the motion
// writes under the train-motion lock and the 3D view drains when the lock is free. When the reader
// falls behind, the oldest entries are overwritten.

#include <array>
#include <vector>

namespace qvx {

struct ThrottleReport {
    enum Kind { kSpeed = 1, kStopped = 2, kBrakeLamp = 3, kCoupled = 4 };
    int kind = 0;
    void* throttle = nullptr; // the window the report is for (not owned)
    double a = 0.0;
    double b = 0.0;
    int flag = 0;
};

class ThrottleReportRing {
public:
    static constexpr int kSize = 16;

    // Waits for the train-motion lock without limit.
    void Write(const ThrottleReport& report);
    // The entries written since the last take, oldest first (at most kSize); empty when the lock is
    // busy, so the reader tries again later.
    std::vector<ThrottleReport> TryTake();
    int WriteIndex() const { return mWrite; }

private:
    std::array<ThrottleReport, kSize> mEntries{};
    int mWrite = 0;
    long long mWritten = 0;
    long long mRead = 0;
};

} // namespace qvx
