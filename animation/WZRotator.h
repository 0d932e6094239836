#pragma once
// WZRotator: the transform an animation record applies without changing the stored coordinates of
// the objects it moves; the group chains the rotators of its records and applies the chain when drawn.
// Also the direction turns the animation and rolling-stock records share.

#include "foundation/WZMatrix.h"
#include "foundation/WZVector3.h"
#include "objects/GroupInterfaces.h"

class WZObject;

class WZRotator : public ITransformChain {
public:
    // Longer chains are damaged: walking stops there.
    static constexpr int kMaxChainLength = 100000;


    // Angle 0 and no translation.
    void Reset()
    {
        mAngle = 0.0;
        mTranslation = WZVector3();
    }

    // Turns m about the axis object (through its centre, along start to end) by mAngle degrees, then
    // moves it by mTranslation; answers the next rotator of the chain.
    const WZRotator* ApplyToMatrix(WZMatrix& m) const;
    // ITransformChain: this rotator and those after it, in order.
    void ApplyTo(WZMatrix& m) const override;
    // Joins the chain that starts at head: as its head when it is empty or atHead, else at its tail;
    // nothing when it is already in it (or the head is no rotator).
    void JoinChain(ITransformChain*& head, bool atHead);
    static bool ChainContains(const WZRotator* head, const WZRotator* rotator);
    // The axis object's centre and unit direction; false for a degenerate axis.
    static bool AxisOf(const WZObject& axis, WZVector3& centre, WZVector3& direction);

    double mAngle = 0.0;         // degrees, kept within -360..360
    double mTotalRotation = 0.0; // degrees, never wrapped
    double mUserValue = 0.0;     // free for scripts
    WZVector3 mTranslation;
    WZRotator* mNextRotator = nullptr; // next of the group's chain (not owned)
    WZObject* mRotatorAxis = nullptr;  // null: no rotation (not owned)
};

namespace qvx {

// Turns a direction about axis (0 x, 1 y, 2 z) through the origin, in the sense of the group's
// rotations: z: x' = x c - y s, y' = y c + x s; x: y' = y c + z s, z' = z c - y s;
// y: z' = z c + x s, x' = x c - z s.
inline void TurnDirection(int axis, WZVector3& v, double sine, double cosine)
{
    const WZVector3 d = v;
    switch (axis) {
    case 0:
        v.y = d.y * cosine + d.z * sine;
        v.z = d.z * cosine - d.y * sine;
        break;
    case 1:
        v.z = d.z * cosine + d.x * sine;
        v.x = d.x * cosine - d.z * sine;
        break;
    default:
        v.x = d.x * cosine - d.y * sine;
        v.y = d.y * cosine + d.x * sine;
        break;
    }
}

} // namespace qvx
