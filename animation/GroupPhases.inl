#pragma once
// The record walks of GroupPhases.h.

#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "objects/WZGroup.h"

namespace qvx {

template <class Visit> void ForEachAnimation(const WZGroup& group, Visit visit)
{
    for (POSITION pos = group.GetAnimationList1Head(); pos != nullptr;)
        if (auto* a = dynamic_cast<WZAnimation*>(group.NextInAnimationList1(pos)))
            visit(*a);
}

template <class Visit> void ForEachAnimationData(const WZGroup& group, Visit visit)
{
    for (POSITION pos = group.GetAnimationList2Head(); pos != nullptr;)
        if (auto* d = dynamic_cast<WZAnimationData*>(group.NextInAnimationList2(pos)))
            visit(*d);
}

} // namespace qvx
