#pragma once
// WZRotator: the transform an animation record applies without changing the stored coordinates of
// the objects it moves; the group chains the rotators of its records and applies the chain when drawn.
// Also the direction turns the animation and rolling-stock records share.

#include "foundation/WZVector3.h"

class WZObject;

class WZRotator {
public:
    // Angle 0 and no translation.
    void Reset()
    {
        mAngle = 0.0;
        mTranslation = WZVector3();
    }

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
