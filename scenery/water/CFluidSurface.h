#pragma once
// CFluidSurface: the height-field wave grid of one water. Each step convolves the velocity potential
// with a fixed propagation kernel (linear surface-wave theory), with damping, obstructions and sources
// stamped in by disturbances; the vertex and normal arrays are then ready for GL vertex arrays.

#include "scenery/water/FluidArray.h"
#include "scenery/water/FluidObject.h"

#include <mutex>
#include <vector>

class CFluidSurface {
public:
    static constexpr int kKernelSize = 7;
    static constexpr double kGravity = -0.08825985;  // -0.009 x 9.80665
    static constexpr double kHeavyGravity = -0.980665;

    CFluidSurface(int rows, int cols, double cellSize, double scale, double stiffness);
    ~CFluidSurface();
    CFluidSurface(const CFluidSurface&) = delete;
    CFluidSurface& operator=(const CFluidSurface&) = delete;

    void BuildKernel();
    // The source factor F of a step of half-length t with damping alpha: the series form for tiny
    // damping, where (1 - e^-a) / alpha loses its digits.
    static double SourceFactor(double t, double alpha);
    // Flat water and still potential. The level field stays 0: the water's drawing translates to its
    // elevation, so a level here would lift the interior above the rim.
    void Reset();
    // The caller sets mDt, mRetention and mDamping first. Allocates nothing.
    void Step();
    void UpdateMesh(double zScale);

    void AddSource(FluidObject<double>* object);
    void RemoveSource(FluidObject<double>* object);
    // Puts a floating footprint in the push or the mask list.
    void AddFloating(FluidObject<double>* object, bool moving);
    void ClearDisturbances();
    // The terrain's shore marking (1 open water, 0 dry); kept and applied at every step.
    void SetShore(const std::vector<double>& mask);
    void ClearShore();
    std::mutex& Lock() { return mLock; }

    int mCols = 0;
    int mRows = 0;
    int mCellCount = 0;
    double mGravity = kGravity;
    double mKernelStiffness = 100.0;
    double mDampingScale = 0.0;
    double mRetention = 0.83;
    double mDamping = 1.0 / 0.83;
    double mVertexSpacing = 0.0;
    double mDt = 0.016;
    double mObstructionGain = 1.0;
    bool mMeshDirty = true;
    unsigned char mBoundaryMode = 0;
    bool mKeepSources = false;
    FluidObject<double>* mAddSources = nullptr;
    FluidObject<double>* mMaskObstacles = nullptr;
    FluidObject<double>* mPushSources = nullptr;
    std::vector<double> mVertices;  // rows x cols x 3
    std::vector<double> mNormals;   // rows x cols x 3
    SmoothArray<double> mKernel;
    SmoothArray<double> mPotential;
    SmoothArray<double> mObstruction;
    SmoothArray<double> mSource;
    SmoothArray<double> mDerivative;
    SmoothArray<double> mHeight;
    SmoothArray<double> mLevel;
    SmoothArray<double> mShore;  // empty without a marking

private:
    void StampAdd(const FluidObject<double>& object, bool obstruct);
    void StampMask(const FluidObject<double>& object);
    void PushFront(FluidObject<double>*& head, FluidObject<double>* object);
    void DetachAll(FluidObject<double>*& head);

    std::mutex mLock;
};
