#pragma once
// Disturbances of a wave grid: a small array stamped into the grid's source or obstruction field at an
// offset, stepped once per water step. Raindrops are the water's own; floating groups own theirs.

#include "scenery/water/FluidArray.h"

#include <cstdint>

class CFluidSurface;

template <typename T>
class FluidObject : public SmoothArray<T> {
public:
    FluidObject(int cols, int rows) : SmoothArray<T>(cols, rows) {}
    virtual ~FluidObject() = default;
    FluidObject(const FluidObject&) = delete;
    FluidObject& operator=(const FluidObject&) = delete;

    // Forgets the surface (its lists were emptied).
    virtual void Detach() { mSurface = nullptr; }
    // dt in milliseconds.
    virtual void Step(double /*dt*/) {}
    // Removes this object from a surface list; true when it was there.
    bool UnlinkFrom(FluidObject*& head);

    double mWeights[4] = {};  // a, b, 1 - a, 1 - b of the last shift
    FluidObject* mNext = nullptr;
    CFluidSurface* mSurface = nullptr;  // refers
    int mColOffset = 0;
    int mRowOffset = 0;
    double mRemaining = 0.0;
    double mStrength = 0.0;
    std::uint8_t mPhase = 0;
    bool mLinked = false;
    bool mInUse = false;
    bool mWaveTrain = false;
};

// The shared wave timer of wave-train waters and their drops (milliseconds).
class WaveTimer {
public:
    double mMs = 0.0;
};

class CRaindrop : public FluidObject<double> {
public:
    static constexpr int kPhases = 5;  // stamping steps; the drop leaves at the next
    static constexpr std::uint8_t kWaveTrainPhase = 99;

    CRaindrop() : FluidObject<double>(3, 3) {}
    // uniform draws a number in [0, 1]; the timer is shared by the waters of a document.
    void Bind(double (*uniform)(), WaveTimer* timer)
    {
        mUniform = uniform;
        mTimer = timer;
    }
    void Step(double dt) override;

private:
    double (*mUniform)() = nullptr;
    WaveTimer* mTimer = nullptr;
};

extern template class FluidObject<double>;
