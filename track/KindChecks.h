#pragma once
// Small questions the track tools ask of track objects: their kind (of one that may be missing) and
// their nearest point.

#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"

namespace qvx::track {

inline bool IsKind(const WZObject* object, int kind)
{
    return object != nullptr && object->GetKind() == kind;
}

// Circles and helices: the pieces with an arc.
inline bool IsArcKind(const WZObject* object)
{
    return IsKind(object, qvx::kKindCircle) || IsKind(object, qvx::kKindHelix);
}

inline WZVector3 NearestOn(const WZObject& object, const WZVector3& p)
{
    WZVector3 q;
    object.NearestPointOnObject(q, p);
    return q;
}

} // namespace qvx::track
