#pragma once
// Test fixture for group operations: a document in a temporary folder, helpers that build
// points and sub-groups inside a group, and a member with fixed bounds.

#include "document/CDocInfo.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"

namespace qvx::test {

// A member with fixed bounds and screen rectangle.
class Piece : public WZObject {
public:
    Piece(IDocumentModel* doc, const WZVector3& low, const WZVector3& high, const RECT& screen) : WZObject(doc)
    {
        mKind = kKindPoint;
        mStart = low;
        mEnd = high;
        mScreenRect = mPaintRect = screen;
    }
};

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
