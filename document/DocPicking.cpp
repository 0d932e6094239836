// Which object lies at a place: the plan pick with its tolerance and tie-breaks, and the searches by
// number, kind, name and position.

#include "document/CDocInfo.h"

#include "objects/DrawContext.h"
#include "objects/EditInterfaces.h"
#include "objects/FloatingFootprints.h"
#include "objects/MeshInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZMath.h"
#include "objects/tools/WZZoomTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Answers which object lies under a point or carries a number, kind or name. The plan pick tries
// the hover object, the selection, the path and finally the current list, and the first stage with
// a hit decides. Distances are compared squared, against the squared pick tolerance;
// PlanPickDistanceSq adjusts them for track width and filled cars, and Replaces settles which of
// two candidates in the current list wins. The other searches walk the current list, some going
// down into groups and turnouts, and return null when nothing fits.
constexpr double kTie = 1e-5;
// Larger than any real distance and also the start value of the nearest search. As that search
// asks for strictly less, an object whose distance came out as not a number cannot be chosen.
constexpr double kNoNearest = 9999999999999.9;

// Accepts rectangles with swapped sides and counts all four edges as inside. So the rectangle of
// an upright line, with left and right both 10, still holds a point at x 10, which the Windows
// PtInRect would refuse.
bool InRect(const RECT& r, POINT p)
{
    const LONG left = r.left < r.right ? r.left : r.right;
    const LONG right = r.left < r.right ? r.right : r.left;
    const LONG top = r.top < r.bottom ? r.top : r.bottom;
    const LONG bottom = r.top < r.bottom ? r.bottom : r.top;
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

bool IsKind(const WZObject* o, int kind)
{
    return o != nullptr && o->GetKind() == kind;
}

// The kind is tested before the cast, so the flag is only asked of a real group; null answers
// false.
bool IsGroupWith(const WZObject* o, BOOL (WZGroup::*flag)() const)
{
    return IsKind(o, qvx::kKindGroup) && (static_cast<const WZGroup*>(o)->*flag)();
}

bool KindFits(const WZObject* o, int kind)
{
    return kind == qvx::kKindAny || o->GetKind() == kind;
}

// A number that is not a number or beyond any drawing compares as no distance at all.
double Sane(double d)
{
    return std::isnan(d) ? kNoNearest : d;
}

// Whether candidate n (distance d) takes the place of the result r (best distance b).
bool Replaces(const WZObject* r, double b, const WZObject* n, double d)
{
    if (r == nullptr)
        return true;
    const bool rSelected = r->IsSelected();
    const bool nSelected = n->IsSelected();
    // An unselected result gives way to a candidate at least as near, or to a selected one at any
    // distance the caller let through. A selected result gives way only to a selected candidate
    // that is strictly nearer. An origin gets past this test in either case, and once it is the
    // result it stays.
    const bool may = (!rSelected && d <= b) || (!rSelected && nSelected) || IsKind(n, qvx::kKindOrigin) ||
                     (nSelected && d < b);
    if (!may || IsKind(r, qvx::kKindOrigin))
        return false;
    // Within the tie width the earlier candidate stays: 4.0 against 4.000001 changes nothing,
    // while 3.5 would win. The exception is a polygon, which may take the place of a group or mesh
    // at the same distance.
    if (std::fabs(b - d) <= kTie &&
        !((IsKind(r, qvx::kKindGroup) || IsKind(r, qvx::kKindMesh)) && IsKind(n, qvx::kKindPolygon)))
        return false;
    // A contour sheet does not take the pick from a line-only polygon, however much nearer it is.
    if (IsGroupWith(n, &WZGroup::IsContourSheet) && IsKind(r, qvx::kKindPolygon) && r->IsLineOnly())
        return false;
    return true;
}

// A car is drawn with its plates filled: a point over any of them is on the car.
bool OverCarPlate(const WZObject* o, const WZVector3& p)
{
    if (!IsGroupWith(o, &WZGroup::IsRollingStock))
        return false;
    const CObList& members = static_cast<const WZGroup*>(o)->Members();
    for (POSITION pos = members.GetHeadPosition(); pos != nullptr;) {
        const auto* member = static_cast<const WZObject*>(members.GetNext(pos));
        if (IsKind(member, qvx::kKindPolygon) && member->ContainsPlanPoint(p))
            return true;
    }
    return false;
}

// Track is drawn as wide as its ties: a point over them is on the track, off its centre line. Past a
// piece's end the track stops, so there the distance stays the end's.
double OffTrackDistanceSq(const CDocInfo& doc, const WZObject* o, const WZVector3& p, double d)
{
    // Written as a negated comparison so that a distance that is not a number also leaves here.
    if (!o->IsTrack() || !(d > 0.0))
        return d;
    const double half = doc.TrackDimension(o->GetLayer(), IDocumentModel::kTieLength) / 2.0;
    // The two distances differ when the nearest point is the piece's end, and then d is returned
    // unchanged. The allowance of 1e-9 grows with d, so rounding on large distances is not taken
    // for an end.
    if (!(half > 0.0) || std::fabs(Sane(o->DistanceSquared2D(p, FALSE)) - d) > 1e-9 * std::max(1.0, d))
        return d;
    // Half the tie length comes off the plain distance, not off the square: with d 9 and half
    // 1.25, 3 becomes 1.75 and the result is 3.0625. Over the ties themselves it is 0.
    const double off = std::max(0.0, std::sqrt(d) - half);
    return off * off;
}

// A mesh is drawn filled: a point inside its outline is on it, though only when nothing else is
// within reach there (the track lying on the mesh wins, even over a selected mesh).
bool InsideMesh(WZObject* o, const WZVector3& p)
{
    if (!IsKind(o, qvx::kKindMesh))
        return false;
    // The mesh covering the point must be this very object; another one answered by the contents
    // does not count.
    auto* contents = dynamic_cast<qvx::IMeshContents*>(o);
    return contents != nullptr && contents->FindMeshCovering(p) == o;
}

// The squared plan distance a pick compares: nought over a car's plate, from the drawn edge of track.
double PlanPickDistanceSq(const CDocInfo& doc, const WZObject* o, const WZVector3& p, double toleranceSq)
{
    const double d = OffTrackDistanceSq(doc, o, p, Sane(o->DistanceSquared2D(p, TRUE)));
    // The plates are only tried when the drawn lines are out of reach, which spares the walk
    // through the members. A car already within tolerance keeps its measured distance.
    return d < toleranceSq || !OverCarPlate(o, p) ? d : 0.0;
}

} // namespace

// Turns the current zoom into a pick distance. If the zoom tool is present, the view it reports
// replaces the stored zoom. Handle mode only counts while an object is being edited by its
// handles.
double CDocInfo::GetPickTolerance(bool handleMode) const
{
    double zoom = mZoom;
    WZVector3 position;
    const WZTool* tool = mToolSet != nullptr ? mToolSet->ToolOfKind(qvx::kToolZoom) : nullptr;
    if (const auto* zoomTool = dynamic_cast<const WZZoomTool*>(tool))
        zoomTool->CurrentView(mViewDirection, zoom, position);
    return PixelPickTolerance(zoom, handleMode && mHandleEditObject != 0);
}

// Returns the object picked at a plan point, or null. An excluded object is recognised by its
// number, so a copy carrying the same number is passed over too; excludeByIdentity changes this to
// the address for the selection stage only. With descendIntoGroups the answer is still the group
// itself, as the member hit only influences the comparison.
WZObject* CDocInfo::FindObjectAt(const WZVector3& point, bool handleMode, WZObject* exclude, bool includeTexts,
                                 bool flaggedPolygonsOnly, bool descendIntoGroups, bool edgeDistance,
                                 bool excludeByIdentity)
{
    // The flag holds for the duration of the search. The guard sets it back to true on every way
    // out, including the early returns of the first stages.
    mTextsPickable = includeTexts;
    struct Restore {
        bool& flag;
        ~Restore() { flag = true; }
    } restore{mTextsPickable};

    const double tolerance = GetPickTolerance(handleMode);
    const double toleranceSq = tolerance * tolerance;
    const POINT plan = PlanContext().WorldToPlan(point);
    const int excludeNumber = exclude != nullptr ? exclude->GetNumber() : 0;
    const auto excludedByNumber = [&](const WZObject* o) { return exclude != nullptr && o->GetNumber() == excludeNumber; };
    const auto excludedPick = [&](WZObject* o) { return mPickExclusions.Find(o) != nullptr; };

    // The hover object first.
    if (WZObject* hover = mHoverObject; hover != nullptr && !excludedPick(hover) && mHandleEditObject == 0 &&
                                        (hover->GetLayer() == nullptr || hover->GetLayer()->mVisible) &&
                                        !hover->IsDragging() && !excludedByNumber(hover)) {
        // The hover object wins as soon as it is within tolerance, even if something else lies
        // nearer, so the pick agrees with what is already highlighted.
        if (PlanPickDistanceSq(*this, hover, point, toleranceSq) < toleranceSq)
            return hover;
    }

    // The selection.
    WZObject* result = nullptr;
    double best = toleranceSq;
    if (!IsLocked()) {
        for (POSITION pos = mSelection.GetHeadPosition(); pos != nullptr;) {
            auto* o = static_cast<WZObject*>(mSelection.GetNext(pos));
            const bool excluded = exclude != nullptr && (excludeByIdentity ? o == exclude : excludedByNumber(o));
            if (excluded || o->IsDragging() || (IsKind(o, qvx::kKindHandle) && !handleMode) || excludedPick(o))
                continue;
            if (!InRect(o->GetScreenRect(), plan))
                continue;
            const double d = PlanPickDistanceSq(*this, o, point, toleranceSq);
            // The nearest selected object wins; at equal distance the one earlier in the selection
            // stays, because the comparison is strict.
            if (d < toleranceSq && d < best) {
                best = d;
                result = o;
            }
        }
    }
    if (result != nullptr)
        return result;

    // The path, from its last object: the qualifying one nearest its start wins.
    for (POSITION pos = mPath.GetTailPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mPath.GetPrev(pos));
        if (excludedByNumber(o) || o->IsDragging() || !InRect(o->GetScreenRect(), plan))
            continue;
        // There is no break and no comparison of distances: each hit overwrites the one before,
        // which leaves the object closest to the path's start.
        if (Sane(o->DistanceSquared2D(point, TRUE)) < toleranceSq)
            result = o;
    }
    if (result != nullptr)
        return result;

    // The current list from the top: every object whose rectangle holds the point, through the index.
    best = toleranceSq;
    bool resultInsideOnly = false;
    std::vector<WZObject*> candidates;
    // The index is built on the first pick after a list change that dropped it. Without it the
    // list is walked from the tail. The order matters, since Replaces keeps the earlier candidate
    // when distances tie.
    if (mUsePlanIndex) {
        if (!mPlanIndex.Describes(*mCurrentList))
            mPlanIndex.Build(*mCurrentList);
        mPlanIndex.Query(plan, candidates);
    } else {
        for (POSITION pos = mCurrentList->GetTailPosition(); pos != nullptr;)
            candidates.push_back(static_cast<WZObject*>(mCurrentList->GetPrev(pos)));
    }
    for (WZObject* o : candidates) {
        // The rectangle first: it turns away nearly every object of a large drawing.
        if (!InRect(o->GetScreenRect(), plan))
            continue;
        if (excludedByNumber(o) || o->IsDragging())
            continue;
        // An object without a layer is put on the current layer here, so the visibility and lock
        // tests below have something to ask.
        if (o->GetLayer() == nullptr)
            o->SetLayer(mCurrentLayer, FALSE);
        const WZLayer* layer = o->GetLayer();
        if (layer != nullptr) {
            if (!layer->mVisible)
                continue;
            // A layer is locked by its own freezing or because editing is limited to the current
            // layer. Its objects can still be picked if it allows references while frozen.
            const bool locked = layer->mFrozen || (mOnlyCurrentLayerEditable && layer != mCurrentLayer);
            if (locked && !layer->mAllowReferencesWhileFrozen)
                continue;
        }
        if (IsKind(o, qvx::kKindText) &&
            (!includeTexts || (layer != nullptr && layer->mTextDisplay == 2 && !layer->mIsCurrent)))
            continue;
        // While an object is edited by its handles, handle mode accepts only handles and that
        // object; outside handle mode the handles are passed over instead.
        if (mHandleEditObject != 0) {
            if (IsKind(o, qvx::kKindHandle) && !handleMode)
                continue;
            if (handleMode && !IsKind(o, qvx::kKindHandle) && o->GetNumber() != mHandleEditObject)
                continue;
        }
        if (excludedPick(o))
            continue;
        if (flaggedPolygonsOnly && !(IsKind(o, qvx::kKindPolygon) && o->IsLineOnly()))
            continue;
        double d = 0.0;
        bool insideOnly = false;
        if (edgeDistance && !IsGroupWith(o, &WZGroup::IsRollingStock)) {
            // PickDistance is a plain distance and has to be squared to compare with the
            // tolerance. Objects that carry no trains take kNoDistance instead.
            const double edge = o->CanCarryTrains() ? o->PickDistance(point, TRUE) : WZObject::kNoDistance;
            d = edge * edge;
        } else {
            d = PlanPickDistanceSq(*this, o, point, toleranceSq);
            // Only here, not for the hover or the selection: those are looked at first and would win
            // over track lying on the mesh.
            insideOnly = !(Sane(d) < toleranceSq) && InsideMesh(o, point);
            // The largest value still below the tolerance: it passes the test further down but is
            // not nearer than a true hit.
            if (insideOnly)
                d = std::nextafter(toleranceSq, 0.0);
        }
        d = Sane(d);
        WZObject* hit = o;
        if (descendIntoGroups && IsKind(o, qvx::kKindGroup)) {
            hit = o->HitTest(point, nullptr, FALSE);
            // If no member answers, or only a text that does not count, the group is judged by its
            // midpoint. It is then left out when that point is farther away than the best so far.
            if (hit == nullptr || (IsKind(hit, qvx::kKindText) && !includeTexts)) {
                WZVector3 mid;
                o->GetMidPoint(mid);
                d = Sane(WZVector3::PlanDistanceSq(mid, point));
                if (d > best)
                    continue;
                hit = o;
            }
        }
        // A style index of 10 or more halves the squared distance for the comparison: at a squared
        // tolerance of 4, an object at 5 counts as 2.5 and qualifies. The best value keeps the
        // unhalved 5.
        const double compared = hit->GetStyleIndex() >= 10 ? d * 0.5 : d;
        if (!(compared < toleranceSq))
            continue;
        // A mesh hit only through its inside needs an empty result, and the next test lets any
        // true hit replace it without asking Replaces. So such a mesh is returned only if nothing
        // else is in reach, whatever the order.
        if (insideOnly && result != nullptr)
            continue;
        if (!resultInsideOnly && !Replaces(result, best, o, compared))
            continue;
        result = o;
        best = d;
        resultInsideOnly = insideOnly;
    }
    return result;
}

WZObject* CDocInfo::FindObjectAt(const CDrawContext& view, const WZVector3& p) const
{
    // The search notes whether texts count while it runs; it changes nothing an object can see.
    return const_cast<CDocInfo*>(this)->FindObjectAt(p, false, nullptr, true, false, false, false, false);
}

WZObject* CDocInfo::FindObjectAtScreen(CPoint device, bool handleMode, WZObject* exclude, bool includeTexts,
                                       bool flaggedPolygonsOnly, bool descendIntoGroups, bool edgeDistance,
                                       bool excludeByIdentity)
{
    return FindObjectAt(PlanContext().DeviceToWorld(device), handleMode, exclude, includeTexts, flaggedPolygonsOnly,
                        descendIntoGroups, edgeDistance, excludeByIdentity);
}

// Picks like FindObjectAt, then follows the groups down to the innermost member under the point.
// If a group has no member there, the group itself is the answer.
WZObject* CDocInfo::FindObjectAtScreenDeep(CPoint device)
{
    const WZVector3 point = PlanContext().DeviceToWorld(device);
    WZObject* found = FindObjectAt(point, true, nullptr, true, false, true, false, false);
    // Each level answers its member under the point; a level that answers nothing keeps the group.
    for (int depth = 0; IsKind(found, qvx::kKindGroup) && depth <= kMaxUndoLevel * 64; ++depth) {
        WZObject* member = found->HitTest(point, nullptr, FALSE);
        if (member == nullptr || member == found)
            return found;
        found = member;
    }
    return found;
}

// Looks for a part of a turnout by number and kind. Returns null if the object is not a turnout
// with parts, and passes over places that are empty.
WZObject* CDocInfo::FindTurnoutPart(WZObject* turnout, int number, int kind, WZObject** topContainer)
{
    const auto* parts = dynamic_cast<const qvx::ITurnoutParts*>(turnout);
    if (parts == nullptr)
        return nullptr;
    for (int i = 0; i < qvx::ITurnoutParts::kPartCount; ++i) {
        WZObject* part = parts->TurnoutPart(i);
        if (part == nullptr || !KindFits(part, kind) || part->GetNumber() != number)
            continue;
        // Written only while still null, so a container noted earlier is kept.
        if (topContainer != nullptr && *topContainer == nullptr)
            *topContainer = turnout;
        return part;
    }
    return nullptr;
}

// Searches a container depth first and returns the first match in list order. Here topContainer
// receives the container that directly holds the match, because it is written at the moment of the
// hit and not changed on the way back up.
WZObject* CDocInfo::FindObjectInContainer(WZObject* container, int number, int kind, const WZSphere* filter,
                                          WZObject** topContainer)
{
    if (IsKind(container, qvx::kKindTurnout))
        return FindTurnoutPart(container, number, kind, topContainer);
    if (!IsKind(container, qvx::kKindGroup))
        return nullptr;
    const CObList& members = static_cast<WZGroup*>(container)->Members();
    for (POSITION pos = members.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(members.GetNext(pos));
        if (KindFits(member, kind) && member->GetNumber() == number) {
            if (topContainer != nullptr && *topContainer == nullptr)
                *topContainer = container;
            return member;
        }
        // Besides groups, members with flag bit 14 set are entered. If such a member is neither a
        // group nor a turnout, the call for it returns null at once.
        if (!member->GetFlagBit14() && !IsKind(member, qvx::kKindGroup))
            continue;
        if (filter != nullptr) {
            // The sphere only saves descents: a nested container of radius 5 and a filter of
            // radius 3 are skipped when their centres are more than 8 apart. Direct members are
            // compared by number without regard to it.
            const double reach = member->mRadius + filter->radius;
            if (WZVector3::Distance(member->mCenter, filter->center) > reach)
                continue;
        }
        if (WZObject* hit = FindObjectInContainer(member, number, kind, filter, topContainer))
            return hit;
    }
    return nullptr;
}

// Searches the current list and, with deep set, the groups and turnouts in it. Both container
// results start as null and stay null for a match at the top level, so null there together with a
// returned object means it lies in no container.
WZObject* CDocInfo::FindObjectByNumber(int kind, int number, bool deep, WZObject** container,
                                       const WZSphere* filter, WZObject** topContainer) const
{
    if (container != nullptr)
        *container = nullptr;
    if (topContainer != nullptr)
        *topContainer = nullptr;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (KindFits(o, kind) && o->GetNumber() == number)
            return o;
        if (!deep || !(IsKind(o, qvx::kKindGroup) || IsKind(o, qvx::kKindTurnout)))
            continue;
        // Passes null for the inner container, so that both results name the top-level object of
        // the list and not a nested group.
        if (WZObject* hit = FindObjectInContainer(o, number, kind, filter, nullptr)) {
            if (container != nullptr)
                *container = o;
            if (topContainer != nullptr && *topContainer == nullptr)
                *topContainer = o;
            return hit;
        }
    }
    return nullptr;
}

// Measures in 3D and considers the nearest fitting member of each group as well. At equal distance
// the object earlier in the list is kept.
WZObject* CDocInfo::FindNearestObjectOfType(int kind, const WZVector3& point) const
{
    double best = kNoNearest;
    WZObject* found = nullptr;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        WZObject* candidate = nullptr;
        // An object that fits is taken as it is, so a search for groups, or for any kind, weighs a
        // group as a whole and does not look inside it.
        if (KindFits(o, kind))
            candidate = o;
        else if (IsKind(o, qvx::kKindGroup))
            candidate = static_cast<WZGroup*>(o)->FindNearestMemberOfType(kind, point, TRUE);
        if (candidate == nullptr)
            continue;
        const double d = Sane(candidate->DistanceSquared3D(point, TRUE));
        if (d < best) {
            best = d;
            found = candidate;
        }
    }
    return found;
}

WZObject* CDocInfo::FindWaterFor(const WZObject* object) const
{
    if (object == nullptr)
        return nullptr;
    // The water the object's footprint recorded, while it is still in the document; else the nearest.
    const qvx::IFloatingFootprints* footprints = qvx::FloatingFootprints();
    // A recorded number of 0 means no water was noted, and without the footprint service the
    // number is 0 as well. The search goes deep, so a water inside a group is found too.
    if (const int number = footprints != nullptr ? footprints->RecordedWater(*object) : 0) {
        if (WZObject* water = FindObjectByNumber(qvx::kKindWater, number, true, nullptr, nullptr, nullptr))
            return water;
    }
    WZVector3 mid;
    object->GetMidPoint(mid);
    return FindNearestObjectOfType(qvx::kKindWater, mid);
}

// Returns the first mesh in list order that covers the point, not the nearest or highest. Objects
// on a hidden layer are passed over, and one without mesh contents simply gives null.
WZObject* CDocInfo::FindMeshAt(const WZVector3& point) const
{
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (o->GetLayer() != nullptr && !o->GetLayer()->mVisible)
            continue;
        auto* contents = dynamic_cast<qvx::IMeshContents*>(o);
        if (WZObject* mesh = contents != nullptr ? contents->FindMeshCovering(point) : nullptr)
            return mesh;
    }
    return nullptr;
}

// Finds the first object that coincides in 3D with the point, for instance the partner at another
// object's end. That other object would match its own end, so anything with its number is left
// out; with null nothing is.
WZObject* CDocInfo::FindObjectWithEndAt(const WZObject* other, const WZVector3& point) const
{
    const int otherNumber = other != nullptr ? other->GetNumber() : 0;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        const WZLayer* layer = o->GetLayer();
        // Visible in either the plan or 3D is enough to count here, unlike the plan pick, which
        // asks for plan visibility.
        if (layer != nullptr && !layer->mVisible && !layer->mAlwaysVisible3D)
            continue;
        if (IsKind(o, qvx::kKindOrigin) || IsKind(o, qvx::kKindText))
            continue;
        if (o->Coincides3D(point) && (other == nullptr || o->GetNumber() != otherNumber))
            return o;
    }
    return nullptr;
}

// Returns the first group or math object with this name; callers must not take the result for a
// group without checking its kind. A group's own name is tested before the groups inside it, and
// those before the next object in the list.
WZObject* CDocInfo::FindGroupByName(const CString& name) const
{
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (IsKind(o, qvx::kKindGroup)) {
            auto* group = static_cast<WZGroup*>(o);
            if (group->mName == name)
                return group;
            if (WZObject* inner = group->FindGroupByName(name, TRUE, nullptr))
                return inner;
        } else if (IsKind(o, qvx::kKindMath)) {
            if (static_cast<WZMath*>(o)->GetBodyName() == name)
                return o;
        }
    }
    return nullptr;
}
