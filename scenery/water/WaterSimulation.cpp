/*
 * Advances one water. Step moves the floating footprints, then the breakers of wave-train mode,
 * schedules rain, steps the drops in use and last runs the wave grid once. Placed drops point at
 * the grid, so Free and LeaveScene empty the slots along with the grid's disturbances. A next drop
 * time of zero, set by EnterScene, marks a first step. Until Build has made a grid, Step does
 * nothing.
 */
#include "scenery/water/WaterSimulation.h"

#include "foundation/RandomMT.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr double kWaveTrainFrameMs = 16.66666;
constexpr double kFirstStepMs = 0.01;
constexpr double kFirstDropDelayMs = 250.0;
// The breaking disc grows with the deepest trough; a wave that deep has long left linear theory.
constexpr double kMaxBreakerRadius = 31.0;
constexpr int kMaxBreakerCells = 32 * 32;

}  // namespace

WaterSimulation::WaterSimulation(WaveTimer* timer) : mTimer(timer)
{
    for (CRaindrop& drop : mDrops)
        drop.Bind(&RandomUnit, timer);
}

WaterSimulation::~WaterSimulation()
{
    Free();
}

void WaterSimulation::Build(const Settings& settings)
{
    if (mSurface)
        return;
    mSurface = std::make_unique<CFluidSurface>(settings.rows, settings.cols, settings.cellSize, 1.0, 100.0);
    mSurface->mKeepSources = settings.waveTrain;
    mSurface->mBoundaryMode = static_cast<unsigned char>(settings.boundary);
    mBreakers = std::make_unique<SmoothArray<double>>(mSurface->mCols, mSurface->mRows);
    mBreakerKernel.mData.reserve(static_cast<size_t>(kMaxBreakerCells));
}

void WaterSimulation::Free()
{
    if (mSurface)
        mSurface->ClearDisturbances();
    for (CRaindrop& drop : mDrops) {
        drop.mInUse = false;
        drop.mLinked = false;
    }
    mSurface.reset();
    mBreakers.reset();
}

void WaterSimulation::EnterScene(const Settings& settings, double uniform)
{
    if (mTimer != nullptr)
        mTimer->mMs = uniform * 2000.0 + 3000.0;
    mNextDropTime = 0.0;
    mBreakerRadius = 3.5;
    if (!mSurface)
        return;
    mSurface->mBoundaryMode = static_cast<unsigned char>(settings.boundary);
    mSurface->Reset();
    if (settings.heavy) {
        mSurface->mGravity = CFluidSurface::kHeavyGravity;
        mSurface->mDampingScale = 500.0;
    }
    if (mBreakers)
        mBreakers->Fill(0.0);
}

void WaterSimulation::LeaveScene()
{
    if (!mSurface)
        return;
    mSurface->ClearDisturbances();
    for (CRaindrop& drop : mDrops) {
        drop.mInUse = false;
        drop.mLinked = false;
    }
    mSurface->Reset();
}

bool WaterSimulation::PlaceDrop(CRaindrop& drop, const Settings& settings, double frameRatio)
{
    // At 8 columns or fewer the modulus below would be zero or negative. With 128 columns the
    // remainder is 0 to 119, moved to 4 to 123 by half the margin.
    if (!mSurface || mSurface->mCols <= kRainMargin || mSurface->mRows <= kRainMargin)
        return false;
    // The ratio divides and goes under a square root, so zero, negative and non-finite ones count
    // as 1. A ratio of 4 doubles mRemaining and quarters mStrength.
    const double f = frameRatio > 0.0 && std::isfinite(frameRatio) ? frameRatio : 1.0;
    const auto cols = static_cast<std::uint32_t>(mSurface->mCols - kRainMargin);
    const auto rows = static_cast<std::uint32_t>(mSurface->mRows - kRainMargin);
    drop.mColOffset = static_cast<int>(CRandomMT::Next() % cols) + kRainMargin / 2;
    drop.mRowOffset = static_cast<int>(CRandomMT::Next() % rows) + kRainMargin / 2;
    drop.mRemaining = 100.0 * std::sqrt(f);
    drop.mStrength = (RandomUnit() + 10.0) * settings.rainSize / 100000.0 / f;
    drop.mPhase = 0;
    drop.mLinked = false;
    drop.mInUse = true;
    drop.mWaveTrain = settings.waveTrain;
    drop.mSurface = mSurface.get();
    return true;
}

int WaterSimulation::UsableSlots(double framesPerSecond) const
{
    // At 30 frames a second 4 slots may take new drops, at 59 it is 6; drops already running in
    // higher slots go on.
    if (framesPerSecond >= 60.0 || !std::isfinite(framesPerSecond))
        return kDropSlots;
    return std::clamp(static_cast<int>(framesPerSecond / 10.0 + 1.0), 0, kDropSlots);
}

void WaterSimulation::ScheduleRain(const Settings& settings, const Clock& clock)
{
    const double n = static_cast<double>(mSurface->mCellCount);
    const double intensity = settings.rainIntensity;
    const int slots = UsableSlots(clock.framesPerSecond);
    // When no slot is free or the grid is too small, the drop time stays in the past and the next
    // step tries again. A placed drop sets it from now, not from the missed time, so a long pause
    // brings no burst.
    while (mNextDropTime < clock.nowMs) {
        CRaindrop* free = nullptr;
        for (int i = 0; i < slots && free == nullptr; ++i)
            free = mDrops[static_cast<size_t>(i)].mInUse ? nullptr : &mDrops[static_cast<size_t>(i)];
        if (free == nullptr || !PlaceDrop(*free, settings, clock.frameRatio))
            return;
        // For 16384 cells, intensity 10 and a random 0 this is (128 + 163.84) * 10 / 110, about
        // 26.5 ms. Step calls this for intensities above 0 only, as it divides here.
        const double delay =
            (std::sqrt(n) * (1.0 + RandomUnit()) + n / (10.0 * intensity)) * 10.0 / (10.0 * intensity + 10.0);
        mNextDropTime = clock.nowMs + delay;
        if (!(delay < 0.01))
            return;
    }
}

void WaterSimulation::StepBreakers(double dt)
{
    if (mTimer != nullptr)
        mTimer->mMs -= dt;
    if (mBreakers->mCount != mSurface->mCellCount)
        mBreakers->Resize(mSurface->mCols, mSurface->mRows);
    double lowest = -0.1;
    const double* h = mSurface->mHeight.Data();
    double* b = mBreakers->Data();
    for (int i = mSurface->mCellCount - 1; i >= 0; --i) {
        b[i] *= 0.999;
        if (h[i] < -0.1) {
            lowest = std::min(lowest, h[i]);
            // In a trough the cell moves 5% of the way to -0.5, so 0 becomes -0.025; elsewhere it
            // only fades.
            b[i] -= (b[i] + 0.5) * 0.05;
        }
    }
    if (mTimer != nullptr && lowest < -0.5 && mTimer->mMs < 1000.0)
        mTimer->mMs += 2000.0;
    // The radius grows by 1 a step at most and does not shrink when the waves calm; EnterScene
    // sets it back to 3.5.
    if (mBreakerRadius < 0.5 - lowest)
        mBreakerRadius += 1.0;
    mBreakerRadius = std::min(mBreakerRadius, kMaxBreakerRadius);
    const int n = static_cast<int>(mBreakerRadius + 0.9999);
    // Rebuilt only when its size changes. A radius of 3.5 gives n = 4, with (3, 1) inside the disc
    // as 10 <= 12.25 and (3, 2) outside as 13.
    if (mBreakerKernel.mRows != n) {
        mBreakerKernel.Resize(n, n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                mBreakerKernel.At(i, j) = i * i + j * j <= mBreakerRadius * mBreakerRadius ? 0.25 : 0.0;
        }
        mBreakerKernel.At(0, 0) = 0.0;
    }
    SmoothArray<double>::Smooth(mBreakerKernel, *mBreakers, mSurface->mSource);
}

void WaterSimulation::StepFloating(double dt)
{
    std::lock_guard<std::mutex> hold(mSurface->Lock());
    for (FluidObject<double>* o = mSurface->mPushSources; o != nullptr; o = o->mNext)
        o->Step(dt);
    for (FluidObject<double>* o = mSurface->mMaskObstacles; o != nullptr; o = o->mNext)
        o->Step(dt);
}

void WaterSimulation::Step(double dt, const Settings& settings, const Clock& clock)
{
    if (!mSurface)
        return;
    StepFloating(dt);
    double x = dt;
    if (settings.waveTrain && clock.waveTrainRunning) {
        StepBreakers(x);
        x = kWaveTrainFrameMs;
    }
    // The first step is cut to 0.01 ms, even in wave-train mode, and schedules no rain but sets
    // the first drop time.
    if (mNextDropTime == 0.0) {
        x = kFirstStepMs;
        mNextDropTime = clock.nowMs + kFirstDropDelayMs;
    } else if (settings.rainIntensity > 0) {
        ScheduleRain(settings, clock);
    }
    for (int i = kDropSlots - 1; i >= 0; --i) {
        if (mDrops[static_cast<size_t>(i)].mInUse)
            mDrops[static_cast<size_t>(i)].Step(x);
    }
    CFluidSurface& s = *mSurface;
    s.mDt = 0.001 * x;
    if (settings.waveTrain) {
        s.mDamping = 0.0;
        s.mRetention = 1.0;
        s.mGravity = CFluidSurface::kHeavyGravity;
    } else {
        // With a scale of 500 and x at 16.66666 the damping is 30 and the retention 0.999875; a
        // zero step must not divide.
        s.mDamping = x > 0.0 ? s.mDampingScale / x : 0.0;
        s.mRetention = 1.0 - 4.5e-7 * x * x;
    }
    s.Step();
}
