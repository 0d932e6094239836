// CDocInfo: the neighbours a polygon shares its vertex normals with during smooth shading, and the
// terrain sheets whose normals a mesh's edge makes stale.

#include "document/CDocInfo.h"

#include "objects/ShadingInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"

namespace {

bool SpheresOverlap(const WZObject& a, const WZObject& b)
{
    return WZVector3::Distance(a.mCenter, b.mCenter) <= a.mRadius + b.mRadius;
}

} // namespace

// Shows the progress count without raising it; ResetNeighbourShading does the raising. An object
// without a layer shares with nobody.
void CDocInfo::ShareShadingWithNeighbours(WZObject* object, bool anyLayer)
{
    if (mCancelRequested || object == nullptr)
        return;
    if (mProgressWindow != nullptr)
        mProgressWindow->Update(mProgressCount);
    const WZLayer* layer = object->GetLayer();
    if (layer == nullptr || mCurrentList == nullptr)
        return;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* neighbour = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (neighbour == nullptr || neighbour == object)
            continue;
        const WZLayer* other = neighbour->GetLayer();
        if (other == nullptr || !(other->mVisible || other->mAlwaysVisible3D))
            continue;
        const int kind = neighbour->GetKind();
        if (kind != qvx::kKindGroup && kind != qvx::kKindMesh)
            continue;
        if (other != layer && !anyLayer)
            continue;
        // On a layer that does not smooth everything, a neighbour takes part only if it contains
        // the object itself, as a group does with its member.
        if (!other->mSmoothShadeAll && !neighbour->ContainsObject(object))
            continue;
        // The kind test above does not promise this interface, so the cast may give null. The
        // cheaper layer and kind tests come first in the walk.
        auto* shading = dynamic_cast<qvx::ISmoothShading*>(neighbour);
        if (shading == nullptr || !SpheresOverlap(*neighbour, *object))
            continue;
        shading->ShareShadingWith(object);
    }
}

// The count goes up before any early return, so progress moves on by one for each call, even after
// a cancel or for a null object.
void CDocInfo::ResetNeighbourShading(WZObject* object, int value, bool anyLayer)
{
    ++mProgressCount;
    if (mProgressWindow != nullptr)
        mProgressWindow->Update(mProgressCount);
    if (mCancelRequested || object == nullptr || mCurrentList == nullptr)
        return;
    // Visibility is not asked: a hidden sheet shown later must not keep normals from before.
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* neighbour = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        auto* group = dynamic_cast<WZGroup*>(neighbour);
        if (group == nullptr || neighbour == object || !group->IsContourSheet())
            continue;
        // Two objects without a layer compare equal here and count as being on the same one,
        // unlike in ShareShadingWithNeighbours.
        if (neighbour->GetLayer() != object->GetLayer() && !anyLayer)
            continue;
        if (!SpheresOverlap(*neighbour, *object))
            continue;
        group->ResetShading(value);
    }
}
