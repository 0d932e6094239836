#pragma once
// What the animation step asks of objects: the animation records, animated groups and rolling stock
// an object holds, and a reset when it leaves the document. Groups answer for themselves and their
// members; an object without the interface holds none and has nothing to reset.

#include "platform/core/Afx.h"

namespace qvx {

class IAnimatedContents {
public:
    virtual ~IAnimatedContents() = default;
    virtual void CollectAnimations(CObList& list) {}
    virtual void CollectAnimatedGroups(CObList& list) {}
    virtual void CollectRollingStock(CObList& list) {}
    virtual void ResetAnimation() {}
};

} // namespace qvx
