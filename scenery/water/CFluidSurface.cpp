/*
 * Moves a grid of water heights forward in time and turns it into vertices and normals. The
 * constructor computes the kernel once and lays the water flat; after that, Step rebuilds the
 * source and obstruction fields from three linked lists of disturbances and advances potential and
 * height, and UpdateMesh writes the result into the mesh. Step and the list changes share one
 * mutex that is not recursive, so code holding it must not call the adding, removing or clearing
 * methods. The lists do not own their objects.
 */
#include "scenery/water/CFluidSurface.h"

#include "foundation/Profiler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKernelStep = 0.01;
constexpr double kKernelEnd = 10.0;

// Sum of q^2 e^(-q^2) f(q) over q = 0.01, 0.02, ... below 10, ending once a term changes nothing.
template <typename F>
double KernelSum(F weight)
{
    double sum = 0.0;
    for (double q = kKernelStep; q < kKernelEnd; q += kKernelStep) {
        const double next = sum + q * q * std::exp(-q * q) * weight(q);
        // For a weight of 1 the total settles near 44.3 and the loop ends a little past q = 6,
        // where e^(-q^2) is too small to alter it.
        if (next == sum)
            break;
        sum = next;
    }
    return sum;
}

}  // namespace

CFluidSurface::CFluidSurface(int rows, int cols, double cellSize, double /*scale*/, double stiffness)
    : mCols(std::max(cols, 0)), mRows(std::max(rows, 0)), mCellCount(mCols * mRows),
      mKernelStiffness(stiffness), mKernel(kKernelSize, kKernelSize), mPotential(mCols, mRows),
      mObstruction(mCols, mRows), mSource(mCols, mRows), mDerivative(mCols, mRows), mHeight(mCols, mRows),
      mLevel(mCols, mRows), mShore(0, 0)
{
    mVertexSpacing = mRows > 0 ? (mRows + 1.0) / mRows * cellSize : cellSize;
    mVertices.assign(static_cast<size_t>(mCellCount) * 3, 0.0);
    mNormals.assign(static_cast<size_t>(mCellCount) * 3, 0.0);
    BuildKernel();
    Reset();
    UpdateMesh(1.0);
}

CFluidSurface::~CFluidSurface()
{
    ClearDisturbances();
}

void CFluidSurface::BuildKernel()
{
    const double g0 = KernelSum([](double) { return 1.0; });
    const double kappa = mKernelStiffness;
    for (int i = 0; i < kKernelSize; ++i) {
        for (int j = 0; j < kKernelSize; ++j) {
            // Entry (i, j) is the weight of a cell i rows and j columns from the centre. Dividing
            // by g0 cancels the step width, so the plain sums can stand in for integrals.
            const double r = std::sqrt(static_cast<double>(i * i + j * j));
            const double g = KernelSum([&](double q) {
                return std::sqrt(1.0 + kappa * q * q) * std::cyl_bessel_j(0.0, q * r);
            });
            mKernel.At(i, j) = g / g0;
        }
    }
    // The quadrant's axis weights are met twice by the mirrored sums; the centre four times as well,
    // but it keeps its weight.
    for (int k = 1; k < kKernelSize; ++k) {
        mKernel.At(0, k) *= 0.5;
        mKernel.At(k, 0) *= 0.5;
    }
}

double CFluidSurface::SourceFactor(double t, double alpha)
{
    const double a = t * alpha;
    if (std::fabs(a) < 1e-5)
        return t * (1.0 + (a / 2.0) * (1.0 - a / 3.0));
    return (1.0 - std::exp(-a)) / alpha;
}

void CFluidSurface::Reset()
{
    mHeight.mBoundaryMode = mBoundaryMode;
    for (int r = 0; r < mRows; ++r) {
        for (int c = 0; c < mCols; ++c) {
            double* v = &mVertices[(static_cast<size_t>(r) * mCols + c) * 3];
            double* n = &mNormals[(static_cast<size_t>(r) * mCols + c) * 3];
            v[0] = c * mVertexSpacing;
            v[1] = r * mVertexSpacing;
            v[2] = 0.0;
            n[0] = 0.0;
            n[1] = 0.0;
            n[2] = 1.0;
        }
    }
    mHeight.Fill(0.0);
    mLevel.Fill(0.0);
    mPotential.Fill(0.0);
    mSource.Fill(0.0);
    mDerivative.Fill(0.0);
    mObstruction.Fill(1.0);
    mDampingScale = 0.0;
    mMeshDirty = true;
}

// Clips the object against the grid: rows and columns before 0 are skipped, and the first one past
// the far side ends the loop. A 3 x 3 object at row offset -1 reaches only grid rows 0 and 1.
void CFluidSurface::StampAdd(const FluidObject<double>& object, bool obstruct)
{
    for (int i = 0; i < object.mRows; ++i) {
        const int r = object.mRowOffset + i;
        if (r < 0)
            continue;
        if (r >= mRows)
            return;
        for (int j = 0; j < object.mCols; ++j) {
            const int c = object.mColOffset + j;
            if (c < 0)
                continue;
            if (c >= mCols)
                break;
            const double a = object.At(i, j);
            mSource.At(r, c) += a;
            // Assigned, not multiplied, so where pushing objects overlap the last one stamped
            // decides. With a gain of 1, a value of 0.25 leaves a factor of 0.75.
            if (obstruct)
                mObstruction.At(r, c) = std::max(0.0, 1.0 - std::fabs(a) * mObstructionGain);
        }
    }
}

void CFluidSurface::StampMask(const FluidObject<double>& object)
{
    for (int i = 0; i < object.mRows; ++i) {
        const int r = object.mRowOffset + i;
        if (r < 0)
            continue;
        if (r >= mRows)
            return;
        for (int j = 0; j < object.mCols; ++j) {
            const int c = object.mColOffset + j;
            if (c < 0)
                continue;
            if (c >= mCols)
                break;
            mObstruction.At(r, c) *= object.At(i, j);
        }
    }
}

void CFluidSurface::Step()
{
    static CProfilePoint zone("H2Ocalc", 0u);
    WZProfileScope timing(zone);
    std::lock_guard<std::mutex> hold(mLock);
    if (!mKeepSources) {
        mSource.Fill(0.0);
        if (mShore.mCount == mCellCount && mCellCount > 0)
            std::copy(mShore.mData.begin(), mShore.mData.end(), mObstruction.mData.begin());
        else
            mObstruction.Fill(1.0);
    }
    for (FluidObject<double>* o = mAddSources; o != nullptr; o = o->mNext)
        StampAdd(*o, false);
    for (FluidObject<double>* o = mPushSources; o != nullptr; o = o->mNext)
        StampAdd(*o, true);
    // Masks come after the pushing objects because they multiply the factor, which StampAdd would
    // overwrite.
    for (FluidObject<double>* o = mMaskObstacles; o != nullptr; o = o->mNext)
        StampMask(*o);

    // The potential takes half a time step before the height's full step and half after it, the
    // second half using the new height. The default mDt of 0.016 makes t 0.008.
    const double t = mDt / 2.0;
    const double a = t * mDamping;
    const double e = std::exp(-a);
    const double f = SourceFactor(t, mDamping);
    const double k = mGravity * t * e;
    const double beta = mRetention;

    double* phi = mPotential.Data();
    double* h = mHeight.Data();
    const double* s = mSource.Data();
    const double* o = mObstruction.Data();
    for (int i = 0; i < mCellCount; ++i)
        phi[i] += k * h[i] + f * s[i];
    SmoothArray<double>::Smooth(mKernel, mPotential, mDerivative);
    const double* b = mDerivative.Data();
    for (int i = 0; i < mCellCount; ++i) {
        h[i] += mDt * b[i];
        phi[i] += k * h[i] + f * s[i];
        h[i] *= beta * o[i];
        phi[i] *= beta * o[i];
    }
    mMeshDirty = true;
}

// Only interior points move: the rim keeps the zero height and upright normal given by Reset, and
// a grid with fewer than three rows or columns has no interior to update.
void CFluidSurface::UpdateMesh(double zScale)
{
    const double a = mVertexSpacing / std::max(zScale, 0.01);
    for (int r = 1; r + 1 < mRows; ++r) {
        for (int c = 1; c + 1 < mCols; ++c) {
            const size_t at = (static_cast<size_t>(r) * mCols + c) * 3;
            mVertices[at + 2] = mHeight.At(r, c) + mLevel.At(r, c);
            const double nx = mHeight.At(r, c - 1) - mHeight.At(r, c + 1);
            const double ny = mHeight.At(r + 1, c) - mHeight.At(r - 1, c);
            const double length = std::sqrt(nx * nx + ny * ny + a * a);
            if (length <= 0.0)
                continue;
            mNormals[at] = nx / length;
            mNormals[at + 1] = ny / length;
            mNormals[at + 2] = a / length;
        }
    }
    mMeshDirty = false;
}

// The caller holds the lock. Without the search, adding the head object again would make it its
// own successor and the list endless. An object has one mNext, so it can be on only one list at a
// time.
void CFluidSurface::PushFront(FluidObject<double>*& head, FluidObject<double>* object)
{
    for (FluidObject<double>* o = head; o != nullptr; o = o->mNext) {
        if (o == object)
            return;
    }
    object->mNext = head;
    object->mSurface = this;
    head = object;
}

void CFluidSurface::AddSource(FluidObject<double>* object)
{
    std::lock_guard<std::mutex> hold(mLock);
    PushFront(mAddSources, object);
}

void CFluidSurface::RemoveSource(FluidObject<double>* object)
{
    std::lock_guard<std::mutex> hold(mLock);
    object->UnlinkFrom(mAddSources);
}

void CFluidSurface::AddFloating(FluidObject<double>* object, bool moving)
{
    std::lock_guard<std::mutex> hold(mLock);
    PushFront(moving ? mPushSources : mMaskObstacles, object);
}

// Moves the head on before clearing mNext, so the rest of the list stays reachable. The lock is
// held meanwhile, so an override of Detach must not take it.
void CFluidSurface::DetachAll(FluidObject<double>*& head)
{
    while (head != nullptr) {
        FluidObject<double>* o = head;
        head = o->mNext;
        o->mNext = nullptr;
        o->mLinked = false;
        o->Detach();
    }
}

void CFluidSurface::ClearDisturbances()
{
    std::lock_guard<std::mutex> hold(mLock);
    DetachAll(mAddSources);
    DetachAll(mMaskObstacles);
    DetachAll(mPushSources);
}

// A mask of the wrong size is ignored and the earlier marking stays. Copying into mObstruction as
// well makes the marking count even when mKeepSources stops Step from restoring it.
void CFluidSurface::SetShore(const std::vector<double>& mask)
{
    if (static_cast<int>(mask.size()) != mCellCount)
        return;
    mShore.Resize(mCols, mRows);
    std::copy(mask.begin(), mask.end(), mShore.mData.begin());
    std::copy(mask.begin(), mask.end(), mObstruction.mData.begin());
}

void CFluidSurface::ClearShore()
{
    // An empty marking no longer matches the cell count, so Step goes back to filling the
    // obstruction with 1.
    mShore.Resize(0, 0);
}
