#pragma once
// A ring of the last N samples with its running mean, guarded by its own lock so that one thread may
// feed it while another reads it.

#include <cstdint>
#include <mutex>
#include <vector>

class WZSampleWindow {
public:
    // A capacity below 2 becomes 4; one above 65535 becomes 65535.
    explicit WZSampleWindow(int capacity);
    WZSampleWindow(const WZSampleWindow&) = delete;
    WZSampleWindow& operator=(const WZSampleWindow&) = delete;

    // Stores the sample and returns the mean of the samples held; constant time.
    double Add(double sample);
    // Empties the window and gives it the new capacity.
    void Resize(int capacity);
    void Clear();

    double GetMean() const;
    double FillRatio() const;
    bool IsFull() const;
    int GetCapacity() const;
    int GetCount() const;

private:
    static std::uint16_t ClampCapacity(int capacity);
    void ClearLocked();

    mutable std::mutex mLock;
    std::vector<double> mSamples;  // allocated on first use
    double mSum = 0.0;
    double mMean = 0.0;
    std::uint16_t mCapacity = 4;
    std::uint16_t mCount = 0;
    std::uint16_t mPosition = 0;
};
