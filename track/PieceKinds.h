#pragma once
// Kind tests on pieces that may be missing, as the track tools ask them.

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

} // namespace qvx::track
