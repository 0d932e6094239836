// Group picking for snapping (the member that carries trains under the point answers), the matrix
// composition through enclosing groups, and the searches by name and the tree listing.

#include "objects/WZGroup.h"
#include "objects/WZGroupOps.h"
#include "objects/WZGroupWalk.h"

#include <algorithm>

namespace {

constexpr double kNoNearest = 999999999.9;

bool ScreenRectHolds(const RECT& r, long x, long y)
{
    const long top = std::min(r.top, r.bottom);
    const long bottom = std::max(r.top, r.bottom);
    return x >= r.left && x < r.right && y >= top && y < bottom;
}

// The object of the list with the smallest squared plan distance (the later among equals), passing
// over unpickable texts and, when screen is given, objects whose screen rectangle misses it.
void NearestInList(const CObList& list, const WZVector3& p, bool textsPickable, const POINT* screen,
                   WZObject*& best, double& bestDistance)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetNext(pos));
        if (qvx::IsUnpickableText(*object, textsPickable))
            continue;
        if (screen != nullptr && !ScreenRectHolds(object->GetScreenRect(), screen->x, screen->y))
            continue;
        const double distance = object->DistanceSquared2D(p, TRUE);
        if (distance <= bestDistance) {
            best = object;
            bestDistance = distance;
        }
    }
}

POINT ScreenPoint(const CDocContext* doc, const WZVector3& p)
{
    const double zoom = doc != nullptr ? doc->mZoom : 1.0;
    return POINT{static_cast<LONG>(p.x * zoom), static_cast<LONG>(p.y * zoom)};
}

// The member the snapping queries ask: the picked track member, else the leaf under the point.
WZObject* SnapMember(const WZGroup& group, const WZVector3& p)
{
    if (WZObject* member = group.FindMemberAt(p))
        return member;
    return qvx::GroupHitTest(group, p, nullptr, FALSE);
}

// The sphere from the members given the group's composed matrix; with the "include subgroups only"
// switch, other members take the matrix but stay out of the sphere.
void MergeTransformedMembers(WZGroup& group)
{
    WZSphere sphere;
    sphere.center = group.mGroupCenter;
    sphere.radius = 0.0;
    sphere.radiusSq = -1e-7;
    const bool groupsOnly = (group.mGroupFlags3 & 0x0004) != 0;
    qvx::ForEachMemberThenAttached(group, [&](WZObject& child) {
        child.UpdateTransform(group.mMatrix);
        if (groupsOnly && child.GetKind() != qvx::kKindGroup)
            return;
        WZSphere own;
        own.center = child.mCenter;
        own.radius = child.mRadius;
        own.radiusSq = child.mRadiusSq;
        qvx::MergeSphere(sphere, own);
    });
    group.mCenter = sphere.center;
    group.mRadius = sphere.radius;
    group.mRadiusSq = sphere.radiusSq;
}

// One tree item for the object: its display name, the state image 2 when marked (else 1), itself as
// data and its tree image.
ObjectTreeItem InsertObjectItem(IObjectTree& tree, ObjectTreeItem parent, WZObject& object)
{
    CString name;
    object.GetDisplayName(name);
    const UINT state = static_cast<UINT>(object.IsSelected() ? 2 : 1) << 12;
    return tree.InsertLast(parent, name, state, 0xF000, &object, object.GetTreeImage());
}

} // namespace

WZObject* WZGroup::FindMemberAt(const WZVector3& p) const
{
    return qvx::FindMemberAt(*this, p, qvx::GroupPickTolerance(*this));
}

double WZGroup::TrackDistance2D(const WZVector3& p, BOOL mode) const
{
    const WZObject* member = FindMemberAt(p);
    return member != nullptr ? member->Distance2D(p, mode) : kNoDistance;
}

void WZGroup::NearestPointCopy(WZVector3& out, const WZVector3& p) const
{
    if (const WZObject* member = SnapMember(*this, p)) {
        member->NearestPointCopy(out, p);
        return;
    }
    out = mGroupCenter;
}

void WZGroup::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment, double* parameter) const
{
    if (const WZObject* member = SnapMember(*this, p)) {
        member->NearestPointWithSegment(out, p, segment, parameter);
        return;
    }
    out = mGroupCenter;
}

WZVector3 WZGroup::SnapEnd(const WZVector3& p) const
{
    const WZObject* member = SnapMember(*this, p);
    return member != nullptr ? member->SnapEnd(p) : mStart;
}

void WZGroup::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    WZObject* best = FindMemberAt(p);
    if (best == nullptr) {
        const bool textsPickable = qvx::TextsPickable(mDoc);
        double bestDistance = kNoNearest;
        if (mAttachedObjects != nullptr)
            NearestInList(*mAttachedObjects, p, textsPickable, nullptr, best, bestDistance);
        NearestInList(mMembers, p, textsPickable, nullptr, best, bestDistance);
    }
    if (best == nullptr) {
        out = mGroupCenter;
        return;
    }
    best->NearestPointOnObject(out, p);
}

void WZGroup::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    const bool textsPickable = qvx::TextsPickable(mDoc);
    const POINT screen = ScreenPoint(mDoc, p);
    WZObject* best = nullptr;
    double bestDistance = kNoNearest;
    if (mAttachedObjects != nullptr)
        NearestInList(*mAttachedObjects, p, textsPickable, &screen, best, bestDistance);
    NearestInList(mMembers, p, textsPickable, nullptr, best, bestDistance);
    if (best == nullptr) {
        out = mGroupCenter;
        return;
    }
    best->ClosestPoint3D(out, p);
}

// ------------------------------------------------------------------------------------------- matrices

void WZGroup::BuildMatrix(WZMatrix& m, BOOL withYAndX) const
{
    qvx::BuildGroupMatrix(*this, m, withYAndX != FALSE);
}

void WZGroup::TransformCenter(const WZMatrix& parent)
{
    qvx::ResetGroupMatrix(*this);
    WZMatrix::PreMultiply(parent, mMatrix);
    MergeTransformedMembers(*this);
}

void WZGroup::UpdateTransformFromParents()
{
    qvx::ResetGroupMatrix(*this);
    for (const WZGroup* outer = mParent; outer != nullptr; outer = outer->mParent)
        WZMatrix::PreMultiply(outer->mMatrix, mMatrix);
    MergeTransformedMembers(*this);
}

// ------------------------------------------------------------------------------------------- names and trees

WZObject* WZGroup::FindGroupByName(const CString& name, BOOL recursive, WZGroup** container) const
{
    return qvx::FindGroupByName(*this, name, recursive != FALSE, container);
}

CObject* WZGroup::FindAnimationByName(const CString& name) const
{
    if (mAnimations != nullptr) {
        for (POSITION pos = mAnimations->GetHeadPosition(); pos != nullptr;) {
            CObject* record = mAnimations->GetNext(pos);
            const auto* named = dynamic_cast<const INamedRecord*>(record);
            if (named != nullptr && named->GetRecordName() == name)
                return record;
        }
    }
    const auto searchGroups = [&](const CObList& list) -> CObject* {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const auto* object = static_cast<const WZObject*>(list.GetNext(pos));
            if (object->GetKind() != qvx::kKindGroup)
                continue;
            if (CObject* found = static_cast<const WZGroup*>(object)->FindAnimationByName(name))
                return found;
        }
        return nullptr;
    };
    if (CObject* found = searchGroups(mMembers))
        return found;
    return mAttachedObjects != nullptr ? searchGroups(*mAttachedObjects) : nullptr;
}

ObjectTreeItem WZGroup::InsertIntoTree(IObjectTree& tree, ObjectTreeItem parent)
{
    const ObjectTreeItem item = InsertObjectItem(tree, parent, *this);
    qvx::ForEachMemberThenAttached(*this, [&](WZObject& child) {
        if (child.GetKind() == qvx::kKindGroup)
            static_cast<WZGroup&>(child).InsertIntoTree(tree, item);
        else
            InsertObjectItem(tree, item, child);
    });
    return item;
}

void WZGroup::ReleaseFirstMember()
{
    qvx::ReleaseFirstMember(*this);
}
