/*
 * Ages raindrops and links or unlinks disturbances in a surface's lists. A drop joins the list as
 * a single disturbed cell, spreads over a 3 x 3 patch while it weakens, and leaves once its phases
 * are used up. List changes happen under the surface's lock, which UnlinkFrom expects its caller
 * to hold.
 */
#include "scenery/water/FluidObject.h"

#include "scenery/water/CFluidSurface.h"

#include <mutex>

template <typename T>
bool FluidObject<T>::UnlinkFrom(FluidObject*& head)
{
    bool found = false;
    for (FluidObject** link = &head; *link != nullptr; link = &(*link)->mNext) {
        if (*link == this) {
            *link = mNext;
            found = true;
            break;
        }
    }
    // Cleared even when the object was not found, so naming the wrong list would cut off the tail
    // of the one it is on.
    mSurface = nullptr;
    mNext = nullptr;
    return found;
}

template class FluidObject<double>;

void CRaindrop::Step(double dt)
{
    if (mPhase >= kPhases) {
        if (mSurface != nullptr) {
            CFluidSurface* surface = mSurface;
            std::lock_guard<std::mutex> hold(surface->Lock());
            UnlinkFrom(surface->mAddSources);
        }
        mInUse = false;
        mLinked = false;
        return;
    }
    if (dt >= mRemaining)
        ++mPhase;
    else
        mRemaining -= dt;

    double v = 0.0;
    if (mWaveTrain) {
        // This is past kPhases, so the next step retires the drop.
        mPhase = kWaveTrainPhase;
        v = -0.2 * mStrength;
        const double u = mUniform != nullptr ? mUniform() : 0.0;
        if (mTimer != nullptr && mTimer->mMs <= 0.0 && mSurface != nullptr) {
            mColOffset = (mSurface->mCols - 2) / 2;
            mRowOffset = mSurface->mRows - ((mSurface->mRows - 2) >> 4) - 3;
            mTimer->mMs = u * 2000.0 + 8000.0;
            v *= 5000.0;
        } else {
            v *= u * 100.0 + 0.5;
        }
    } else {
        // At strength 100, phase 1 gives -5 and phase 4 gives -2.
        v = -0.1 * mStrength / (mPhase + 1);
    }

    const double edge = 0.28 * v;
    const double corner = 0.11 * v;
    if (!mLinked) {
        Fill(0.0);
        At(1, 1) = v;
        if (mSurface != nullptr) {
            CFluidSurface* surface = mSurface;
            std::lock_guard<std::mutex> hold(surface->Lock());
            bool present = false;
            for (FluidObject* o = surface->mAddSources; o != nullptr; o = o->mNext)
                present = present || o == this;
            if (!present) {
                mNext = surface->mAddSources;
                surface->mAddSources = this;
            }
        }
        mLinked = true;
        return;
    }
    At(0, 0) = At(0, 2) = At(2, 0) = At(2, 2) = corner;
    At(0, 1) = At(1, 0) = At(1, 2) = At(2, 1) = edge;
    At(1, 1) = v;
}
