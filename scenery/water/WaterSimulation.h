#pragma once
// The moving part of a water: its wave grid, its sixteen raindrop slots, the rain schedule and the
// breaking waves of wave-train mode. The water object owns one and steps it from the animation step.

#include "scenery/water/CFluidSurface.h"
#include "scenery/water/FluidObject.h"

#include <array>
#include <memory>

class WaterSimulation {
public:
    static constexpr int kDropSlots = 16;
    // A grid needs this many rows and columns beyond the 4-cell margins before it gets rain.
    static constexpr int kRainMargin = 8;

    struct Settings {
        int rows = 128;
        int cols = 128;
        double cellSize = 0.01;
        int rainIntensity = 0;
        int rainSize = 100;
        int boundary = 0;
        bool waveTrain = false;
        bool heavy = false;
    };
    // What the document's clock says at a step.
    struct Clock {
        double nowMs = 0.0;
        double framesPerSecond = 60.0;
        double frameRatio = 1.0;
        bool waveTrainRunning = false;  // the frame counters are more than 10 apart
    };

    explicit WaterSimulation(WaveTimer* timer);
    ~WaterSimulation();
    WaterSimulation(const WaterSimulation&) = delete;
    WaterSimulation& operator=(const WaterSimulation&) = delete;

    // Makes the grid when there is none (it allocates everything the steps use).
    void Build(const Settings& settings);
    // Frees the grid; the next Build makes a new one.
    void Free();
    void EnterScene(const Settings& settings, double uniform);
    void LeaveScene();
    // dt in milliseconds. Allocates nothing.
    void Step(double dt, const Settings& settings, const Clock& clock);
    // Places one drop in the slot; false on grids too small for rain.
    bool PlaceDrop(CRaindrop& drop, const Settings& settings, double frameRatio);

    CFluidSurface* Surface() { return mSurface.get(); }
    const CFluidSurface* Surface() const { return mSurface.get(); }
    CRaindrop& Drop(int i) { return mDrops[static_cast<size_t>(i)]; }
    double mNextDropTime = 0.0;
    double mBreakerRadius = 3.5;

private:
    // The footprints of floating groups move with their groups before the waves do.
    void StepFloating(double dt);
    void StepBreakers(double dt);
    void ScheduleRain(const Settings& settings, const Clock& clock);
    int UsableSlots(double framesPerSecond) const;

    std::unique_ptr<CFluidSurface> mSurface;
    std::unique_ptr<SmoothArray<double>> mBreakers;
    SmoothArray<double> mBreakerKernel{0, 0};  // its storage is reserved once, so a step never allocates
    std::array<CRaindrop, kDropSlots> mDrops;
    WaveTimer* mTimer;  // refers
};
