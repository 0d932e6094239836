/*
 * Builds a drawing matrix from a linked chain of rotators, each adding a turn about its axis
 * object and then a shift. ApplyTo walks the chain and feeds the same matrix to ApplyToMatrix, so
 * chain order decides the result. JoinChain keeps the links free of repeats.
 */
#include "animation/WZRotator.h"

#include "objects/WZObject.h"

#include <cmath>

namespace {

constexpr double kRotatorRadiansPerDegree = 0.017453292519943295;

// Column 3 holds the translation, so the shift takes effect after what m already does.
void AddToTranslation(WZMatrix& m, const WZVector3& v)
{
    m.at(0, 3) += v.x;
    m.at(1, 3) += v.y;
    m.at(2, 3) += v.z;
}

} // namespace

bool WZRotator::AxisOf(const WZObject& axis, WZVector3& centre, WZVector3& direction)
{
    axis.GetCenter(centre);
    direction = axis.GetEndPoint() - axis.GetStartPoint();
    const double length = direction.Length();
    // Rejects zero and NaN lengths before the division; centre has been requested by then even
    // when the answer is false.
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    direction *= 1.0 / length;
    return true;
}

const WZRotator* WZRotator::ApplyToMatrix(WZMatrix& m) const
{
    WZVector3 centre;
    WZVector3 direction;
    if (mRotatorAxis != nullptr && mAngle != 0.0 && std::isfinite(mAngle) &&
        AxisOf(*mRotatorAxis, centre, direction)) {
        // The centre is first carried through m, so the turn happens where earlier rotators have
        // put the axis.
        WZMatrix::TransformPoint(centre, m);
        AddToTranslation(m, centre * -1.0);
        WZMatrix::RotationAboutAxis(mAngle * kRotatorRadiansPerDegree, direction, m);
        AddToTranslation(m, centre);
    }
    if (std::isfinite(mTranslation.x) && std::isfinite(mTranslation.y) && std::isfinite(mTranslation.z))
        AddToTranslation(m, mTranslation);
    return mNextRotator;
}

void WZRotator::ApplyTo(WZMatrix& m) const
{
    // A chain is never longer than the records that could join it; the bound keeps a damaged
    // chain from looping.
    int left = kMaxChainLength;
    for (const WZRotator* r = this; r != nullptr && left > 0; --left)
        r = r->ApplyToMatrix(m);
}

bool WZRotator::ChainContains(const WZRotator* head, const WZRotator* rotator)
{
    int left = kMaxChainLength;
    for (const WZRotator* r = head; r != nullptr && left > 0; r = r->mNextRotator, --left)
        if (r == rotator)
            return true;
    return false;
}

void WZRotator::JoinChain(ITransformChain*& head, bool atHead)
{
    auto* first = dynamic_cast<WZRotator*>(head);
    if (head != nullptr && first == nullptr)
        return;
    // Linking a rotator twice would close the chain into a loop.
    if (ChainContains(first, this))
        return;
    if (first == nullptr || atHead) {
        mNextRotator = first;
        head = this;
        return;
    }
    WZRotator* last = first;
    while (last->mNextRotator != nullptr)
        last = last->mNextRotator;
    // Drops a link left from an earlier chain.
    mNextRotator = nullptr;
    last->mNextRotator = this;
}
