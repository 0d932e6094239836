#pragma once
// The groups the Animations bar benchmarks fill a plan with: "Group NNNN", each with the phases
// "Phase 0" onwards.

#include "animation/WZAnimation.h"
#include "objects/WZGroup.h"

inline void NameAndAnimate(WZGroup& group, int index, int phases)
{
    CString name;
    name.Format("Group %04d", index);
    group.SetName(name);
    group.mAnimations = new CObList;
    for (int p = 0; p < phases; ++p) {
        auto* record = new WZAnimation();
        record->mPhase.Format("Phase %d", p);
        group.mAnimations->AddTail(record);
    }
}
