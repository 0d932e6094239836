#pragma once
// Test fixture for group operations: a document in a temporary folder, and helpers that build
// points and sub-groups inside a group.

#include "document/CDocInfo.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"

namespace qvx::test {

class GroupTestFolder : public QvxTestFolder {
protected:
    WZPoint* Point(WZGroup& into, double x, double y, double z)
    {
        auto* point = new WZPoint(&mDoc);
        point->mStart = point->mEnd = WZVector3(x, y, z);
        into.AddMember(point);
        return point;
    }
    WZGroup* SubGroup(WZGroup& into)
    {
        auto* inner = new WZGroup(&mDoc);
        into.AddMember(inner);
        return inner;
    }
    CDocInfo mDoc;
};

} // namespace qvx::test
