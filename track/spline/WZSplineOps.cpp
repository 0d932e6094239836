// The rebuild: the control curve refitted through the control points and the track path made anew;
// and the operations that change the spline's shape or make new objects from it.

#include "track/spline/WZSpline.h"

#include "foundation/Angles.h"
#include "foundation/ErrorCodes.h"
#include "platform/core/CObList.h"
#include "track/TrackDocument.h"
#include "track/curve/CurveSettings.h"
#include "track/curve/WZCurve.h"
#include "preferences/CWZPreferences.h"
#include "track/line/TurnoutPlacement.h"
#include "track/spline/SplineEditing.h"

#include <cmath>

namespace {

using qvx::spline::SetTangent;

// The object numbered like the link, searched in groups and turnouts too, when it has a vertex on p.
WZObject* FindLinkAt(IDocumentModel* doc, int number, const WZVector3& p)
{
    // Zero stands for no link.
    if (doc == nullptr || number == 0)
        return nullptr;
    WZObject* found = nullptr;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr && found == nullptr;) {
        auto* object = static_cast<WZObject*>(doc->mObjects.GetNext(pos));
        found = object->FindByNumber(number);
    }
    // Only the plan is compared; RefreshLink deals with a difference in height.
    if (found == nullptr || WZVector3::PlanDistanceSq(found->NearestVertex(p), p) >= 1e-14)
        return nullptr;
    return found;
}

} // namespace

// Fills in missing radii, refreshes the links, hands the settings and control points to the
// control curve, fits it, reads back what the fit decided and builds the path for a route. The
// curve works on its own copies, so a changed setting or control point reaches it only through
// here. Without control points nothing happens, and the earlier fit stays.
void WZSpline::Rebuild(int)
{
    const int count = GetVertexCount();
    if (count == 0)
        return;
    const bool closed = IsClosedOutline() != 0;
    // A closed spline needs room for one more node, the return to the first point.
    const int n = count + (closed ? 1 : 0);
    const double fixedDefault = qvx::track::ConnectionSettingsOf(mDoc).fixedRadius;
    // A radius under a hundredth of the default counts as not set: with a default of 300, a value
    // of 2 becomes 300.
    if (mFixedRadius < 0.01 * fixedDefault || mFixedRadius == 0.0)
        mFixedRadius = fixedDefault;
    const double maxDefault = qvx::curve::CurveSettingsOf(mDoc, mLayer).maxConnectRadius;
    if (mMaxRadius < 0.01 * maxDefault)
        mMaxRadius = maxDefault;
    SizeControlRecords();
    // Empty end records take the spline's end tangents, and records already filled are kept. While
    // an end is being edited they stay as they are.
    if (mEditEnd == qvx::spline::kEditNone) {
        SplineRecord& first = mSplineRecords.front();
        if (WZVector3(first[0], first[1], first[2]).LengthSq() < 1e-16)
            first[0] = mStartTangent.x, first[1] = mStartTangent.y, first[2] = mStartTangent.z;
        SplineRecord& last = mSplineRecords.back();
        if (WZVector3(last[0], last[1], last[2]).LengthSq() < 1e-16)
            last[0] = mEndTangent.x, last[1] = mEndTangent.y, last[2] = mEndTangent.z;
    }
    // RefreshLink clears the number of a link it cannot find. During loading that would lose links
    // to objects not yet read.
    if (mDoc == nullptr || !mDoc->mLoading) {
        RefreshLink(0);
        RefreshLink(1);
    }
    // Comes after the links are refreshed, so an end whose link was just dropped counts as free in
    // this same fit.
    if (mFreeEndsFromLinks != 0) {
        mStartFree = mStartLink == nullptr;
        mEndFree = mEndLink == nullptr;
    }
    mCurve.mType = mSplineType;
    mCurve.mStraightenFraction = mStraightenFraction;
    mCurve.mStartFree = mStartFree;
    mCurve.mEndFree = mEndFree;
    mCurve.mCatmullRom = mCatmullRom;
    mCurve.mOptimize = mOptimize;
    mCurve.mStraighten = mStraighten;
    mCurve.mQuinticEnds = mQuinticEnds;
    mCurve.mBendsPerSegment = mBendsPerSegment;
    mCurve.mFixedRadius = mFixedRadius;
    mCurve.mMaxRadius = mMaxRadius;
    mCurve.mStartTangent = mStartTangent;
    mCurve.mEndTangent = mEndTangent;
    mCurve.mStartCurvature = mStartCurvature;
    mCurve.mEndCurvature = mEndCurvature;
    mCurve.Size(n, mQuinticEnds != 0);
    mCurve.mControlPoints.clear();
    WZVector3 previous;
    for (int i = 0; i < count; ++i) {
        const WZVector3 p = ControlPoint(i);
        // Coincident neighbours would give a segment without length. Skipping them can leave the
        // curve with fewer nodes than there are control points, so code that uses both counts has
        // to limit its index.
        if (i > 0 && WZVector3::DistanceSq(p, previous) < 1e-16)
            continue;
        mCurve.mControlPoints.push_back(p);
        mCurve.AddControlPoint(p);
        previous = p;
    }
    for (int i = 0; i < mCurve.NodeCount(); ++i) {
        const SplineRecord& r = mSplineRecords[static_cast<size_t>(std::min(i, count - 1))];
        // Only a route passes its recorded tangents on; for the other types the zero vector leaves
        // the direction to the fit.
        mCurve.SetGivenNodeTangent(i, mSplineType == qvx::spline::kRoute ? WZVector3(r[0], r[1], r[2]) : WZVector3());
    }
    const bool roundedOrCubic = mSplineType <= qvx::spline::kCubic;
    mCurve.closed = closed && roundedOrCubic;
    // The first point is added again only when the outline has at least three points and does not
    // already return to its start.
    if (mCurve.closed && count >= 3 && WZVector3::DistanceSq(ControlPoint(count - 1), ControlPoint(0)) >= 1e-16)
        mCurve.AddControlPoint(ControlPoint(0));
    mCurve.FitSpline();
    // With optimising on, the fraction belongs to the result of the fit and is taken back from the
    // curve.
    if (mOptimize != 0)
        mStraightenFraction = mCurve.mStraightenFraction;
    // A free end takes its direction, and with quintic ends its curvature, from the finished fit.
    // An end that is not free keeps what it was given.
    if (mStartFree != 0) {
        mStartTangent = mCurve.StartDirection();
        if (mQuinticEnds != 0)
            mStartCurvature = mCurve.mStartCurvature;
    }
    if (mEndFree != 0) {
        mEndTangent = mCurve.EndDirection();
        if (mQuinticEnds != 0)
            mEndCurvature = mCurve.mEndCurvature;
    }
    // Has to follow the fit, because BuildRoute reads the curve's nodes. For the other types the
    // path is emptied, so the queries go to the control curve.
    if (mSplineType == qvx::spline::kRoute)
        BuildRoute();
    else
        mPath.Reset(true);
    mMinRadius = mPath.mMinRadius;
    mCurve.ComputeLengths();
}

namespace {

WZVector3 UnitOrAsIs(WZVector3 v)
{
    if (v.LengthSq() >= 1e-32)
        v.Normalize();
    return v;
}

using qvx::spline::TangentOf;

} // namespace

// Makes one route piece between two neighbouring nodes. The caller owns the curve, and null means
// that memory ran out. A direction recorded for a control point takes precedence over the node's
// fitted one.
WZCurve* WZSpline::MakeSpanCurve(int span, const WZCurve* previous)
{
    const int last = mCurve.NodeCount() - 1;
    const SplineNode& from = mCurve.Node(std::min(span, last));
    const SplineNode& to = mCurve.Node(std::min(span + 1, last));
    auto* curve = new (std::nothrow) WZCurve(mDoc);
    if (curve == nullptr)
        return nullptr;
    curve->mLayer = mLayer;
    curve->SetEntryEasementFactor(mEntryEasementFactor);
    curve->SetExitEasementFactor(mExitEasementFactor);
    curve->mNoEasements = mNoEasements;
    curve->SetMaxRadius(mMaxRadius);

    const size_t records = mSplineRecords.size();
    SplineRecord* here = static_cast<size_t>(span) < records ? &mSplineRecords[static_cast<size_t>(span)] : nullptr;
    const SplineRecord* next =
        static_cast<size_t>(span + 1) < records ? &mSplineRecords[static_cast<size_t>(span + 1)] : nullptr;
    WZVector3 d0 = from.tangent;
    WZVector3 d1 = to.tangent;
    if (previous != nullptr && previous->IsStraight()) {
        // A straight span hands its direction on, so that the track does not kink at the node.
        previous->TangentAtEnd(d0, 1);
        // Recorded as well, so the next Rebuild hands this direction to the fit as given.
        if (here != nullptr)
            (*here)[0] = d0.x, (*here)[1] = d0.y, (*here)[2] = d0.z;
    } else if (here != nullptr && TangentOf(*here).LengthSq() >= 1e-16) {
        d0 = TangentOf(*here);
    }
    if (next != nullptr && TangentOf(*next).LengthSq() >= 1e-16)
        d1 = TangentOf(*next);
    // A radius of zero stands for no fixed radius; the stored value is set separately afterwards,
    // so it survives while the option is off.
    curve->Define(from.position, to.position, UnitOrAsIs(d0), UnitOrAsIs(d1),
                  mFixedRadiusOn != 0 ? mFixedRadius : 0.0);
    curve->SetFixedRadius(mFixedRadius);
    // The definition may consist of several linked curves, and the options have to reach each of
    // them.
    for (WZCurve* c = curve; c != nullptr; c = c->mPartner) {
        c->mFixedRadiusOn = mFixedRadiusOn;
        c->mNoEasements = mNoEasements;
    }
    if (span == 0 && mEditEnd == qvx::spline::kEditStart)
        curve->mEditEnd = 1;
    if (span + 1 == last && mEditEnd == qvx::spline::kEditEnd)
        curve->mEditEnd = 2;
    // The attributes (layer, style, track flag) leave the solution alone: one update solves it.
    curve->CopyAttributes(this);
    curve->SetPicked(IsPicked());
    curve->GetBounds(PlanContext());
    return curve;
}

// Makes a curve for each span, checks that they meet, grades them and hands them to the path.
// Until BuildFromList succeeds the curves belong to this method, which deletes them on failure.
// Fewer than two nodes leave an empty path.
void WZSpline::BuildRoute()
{
    mPath.Reset(true);
    const int nodes = mCurve.NodeCount();
    if (nodes < 2)
        return;
    std::vector<WZCurve*> curves;
    const WZCurve* previous = nullptr;
    int status = 0;
    for (int span = 0; span + 1 < nodes && status == 0; ++span) {
        WZCurve* curve = MakeSpanCurve(span, previous);
        if (curve == nullptr)
            status = qvx::kErrNoMemory;
        else
            curves.push_back(curve);
        // MakeSpanCurve looks at the curve before it to carry on the direction of a straight, so
        // the spans have to be made in order.
        previous = curve;
    }
    for (size_t i = 1; i < curves.size() && status == 0; ++i) {
        // A gap of 1e-8 or more in plan between neighbours rejects the whole route rather than
        // leaving a break in it.
        if (WZVector3::PlanDistanceSq(curves[i - 1]->GetEndPoint(), curves[i]->GetStartPoint()) >= 1e-16)
            status = WZTrackPath::kErrPiecesApart;
    }
    CObList pieces;
    for (WZCurve* curve : curves)
        pieces.AddTail(curve);
    if (status == 0) {
        GradeRoute(curves);
        status = mPath.BuildFromList(pieces);
    }
    if (status == 0) {
        // LinkChain walks the path's segments and so has to wait until the path holds them.
        LinkChain();
        return;
    }
    // The path took none of them; the spline then answers from its control curve.
    for (WZCurve* curve : curves)
        delete curve;
    mPath.Reset(false);
    mPath.mStatus = status;
}

// The even grade between the route's end elevations, laid through the curves' own end setters so
// that a reverse curve keeps its joint. Each piece leaves at its end.
void WZSpline::GradeRoute(const std::vector<WZCurve*>& curves)
{
    // The list must not be empty, as its first and last curves give the heights. Two curves of 100
    // and 300 between heights 0 and 8 have a grade of 0.02, so the joint lies at 2 and the end at
    // 8.
    double plan = 0.0;
    for (const WZCurve* curve : curves)
        plan += curve->Length2D();
    const double startZ = curves.front()->GetStartPoint().z;
    const double endZ = curves.back()->GetEndPoint().z;
    const double grade = plan >= 1e-9 ? (endZ - startZ) / plan : 0.0;
    double z = startZ;
    for (WZCurve* curve : curves) {
        // Both plan positions are read before the first setter runs, so moving the start cannot
        // alter the end that is written back.
        const WZVector3 s = curve->GetStartPoint();
        const WZVector3 e = curve->GetEndPoint();
        curve->SetStart(WZVector3(s.x, s.y, z));
        z += curve->Length2D() * grade;
        curve->SetEnd(WZVector3(e.x, e.y, z));
        curve->SetMidPoint(curve->GetEndPoint());
    }
}

// A link found again by its number, or dropped when it no longer ends where the spline does; a
// link that meets the end in plan but not in height gives the end its direction.
void WZSpline::RefreshLink(int whichEnd)
{
    // References let the same code serve either end while writing straight to the members.
    WZObject*& link = whichEnd == 0 ? mStartLink : mEndLink;
    int& number = whichEnd == 0 ? mStartLinkNumber : mEndLinkNumber;
    const WZVector3& end = whichEnd == 0 ? mStart : mEnd;
    // A live pointer wins over the number, which is brought up to date from it. The search by
    // number runs only when there is no pointer.
    if (link != nullptr)
        number = link->GetNumber();
    else
        link = FindLinkAt(mDoc, number, end);
    if (link != nullptr) {
        const WZVector3 vertex = link->NearestVertex(end);
        if (WZVector3::PlanDistanceSq(vertex, end) >= 1e-14) {
            link = nullptr;
        } else if (WZVector3::DistanceSq(vertex, end) >= 1e-14) {
            WZVector3& tangent = whichEnd == 0 ? mStartTangent : mEndTangent;
            WZVector3 d;
            link->TangentAtPoint(d, vertex);
            // The linked object may run against the spline; its direction is reversed so that the
            // end does not flip. Without an earlier tangent it is taken as it comes.
            if (tangent.LengthSq() >= 1e-16 && WZVector3::Dot(d, tangent) < 0.0)
                d = d * -1.0;
            tangent = d;
            // A quintic between just two points keeps its end curvatures and gives up optimising.
            // With more points the quintic ends are switched off.
            if (GetVertexCount() == 2 && mQuinticEnds != 0) {
                mOptimize = 0;
                mCurve.mQuinticEnds = 1;
                (whichEnd == 0 ? mCurve.mStartCurvature : mCurve.mEndCurvature) =
                    whichEnd == 0 ? mStartCurvature : mEndCurvature;
            } else {
                mQuinticEnds = mCurve.mQuinticEnds = 0;
            }
        }
    }
    // A cleared number keeps later rebuilds from searching again for an object that no longer
    // fits.
    if (link == nullptr)
        number = 0;
}

// Takes the other spline's control points in after its own, together with the link and tangent of
// the far end. The other spline is only read, and it stays with the caller. When either spline has
// no control points nothing changes.
void WZSpline::JoinSpline(WZSpline& other, const WZVector3& joint, BOOL dropLast)
{
    const int count = GetVertexCount();
    const int otherCount = other.GetVertexCount();
    if (count == 0 || otherCount == 0)
        return;
    // Points are appended at the end only, so a spline whose start lies nearer the joint is
    // reversed first and turned back afterwards.
    const bool reversed =
        WZVector3::PlanDistanceSq(ControlPoint(count - 1), joint) > WZVector3::PlanDistanceSq(ControlPoint(0), joint);
    const WZVector3 c = reversed ? ControlPoint(0) : ControlPoint(count - 1);
    if (reversed)
        Reverse();
    // The other spline's point at the joint is skipped below in any case, so with this option the
    // joint itself disappears and the curve runs straight on between the points beside it.
    if (dropLast != 0 && GetVertexCount() > 1)
        RemoveVertex(GetVertexCount() - 1);
    const bool forwards = WZVector3::DistanceSq(other.ControlPoint(otherCount - 1), joint) >
                          WZVector3::DistanceSq(other.ControlPoint(0), joint);
    // This spline moves and the other stays put: with the joint end at (10, 0, 0) and the other's
    // near end at (12, 0, 0), each point here shifts by (2, 0, 0).
    const WZVector3 move = (forwards ? other.ControlPoint(0) : other.ControlPoint(otherCount - 1)) - c;
    for (WZColorVertex& v : mVertices)
        v.pos = v.pos + move;
    for (int k = 1; k < otherCount; ++k)
        AppendPoint(other.ControlPoint(forwards ? k : otherCount - 1 - k));
    WZObject* farLink = forwards ? other.mEndLink : other.mStartLink;
    const int farNumber = forwards ? other.mEndLinkNumber : other.mStartLinkNumber;
    // Tangents follow the direction of travel. A spline taken in backwards leaves through its
    // start, so that tangent is negated.
    const WZVector3 farTangent = forwards ? other.mEndTangent : other.mStartTangent * -1.0;
    SizeControlRecords();
    if (reversed) {
        // The joined points now lie in front, so the far link becomes the start link, and the far
        // tangent is negated once more to point into the spline.
        Reverse();
        mStartLink = farLink;
        mStartLinkNumber = farNumber;
        mStartTangent = farTangent * -1.0;
        mStart = ControlPoint(0);
        mEnd = ControlPoint(GetVertexCount() - 1);
    } else {
        mEndLink = farLink;
        mEndLinkNumber = farNumber;
        mEndTangent = farTangent;
        mStart = ControlPoint(0);
        mEnd = ControlPoint(GetVertexCount() - 1);
    }
    for (int end = 0; end < 2; ++end) {
        WZObject* link = end == 0 ? mStartLink : mEndLink;
        if (link == nullptr)
            continue;
        // The outer neighbours have to name this spline in turn.
        qvx::spline::SetObjectNeighbour(*link, link->IsNearerEnd(end == 0 ? mStart : mEnd) ? 1 : 0, this);
        (end == 0 ? mStartLinkNumber : mEndLinkNumber) = link->GetNumber();
    }
    Rebuild();
}

// This spline keeps the part up to the cut and the answer is the part after it. The new part has a
// number but is not added to the document; that is left to the caller, as in InsertTurnout. Fewer
// than two points, or a cut on the first or last control point, answer null.
WZObject* WZSpline::SplitAt(const WZVector3& q)
{
    const int count = GetVertexCount();
    if (count < 2)
        return nullptr;
    if (mCurve.NodeCount() == 0)
        Rebuild();
    const double f = ParameterOfPoint(q);
    WZVector3 onCurve;
    const int segment = mCurve.EvaluateAt(f, nullptr, nullptr, nullptr, onCurve);
    WZVector3 point;
    WZVector3 direction;
    PointAtFraction(f, point, nullptr, &direction);
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i) {
        // A cut on an existing control point uses it instead of inserting a second one in the same
        // place.
        if (WZVector3::PlanDistanceSq(q, ControlPoint(i)) < 1e-16)
            at = i;
    }
    if (at == 0 || at == count - 1)
        return nullptr;
    if (mSplineType != qvx::spline::kRoute)
        ClearControlTangents();
    if (at < 0) {
        // The limits keep the new point strictly between the first and last, so each part has at
        // least two points.
        at = std::clamp(segment + 1, 1, count - 1);
        InsertVertex(at, point);
        SizeControlRecords();
        SetTangent(mSplineRecords[static_cast<size_t>(at)], direction);
    }
    Rebuild();
    auto* second = static_cast<WZSpline*>(CreateSame());
    std::vector<WZVector3> tail;
    // The cut point goes to both parts: of five points cut at index 2, the first part keeps 0 to 2
    // and the second gets 2 to 4.
    for (int i = at; i < GetVertexCount(); ++i)
        tail.push_back(ControlPoint(i));
    std::vector<SplineRecord> tailRecords(mSplineRecords.begin() + at, mSplineRecords.end());
    second->SetControlPoints(tail);
    second->mSplineRecords = tailRecords;
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(second, FALSE, nullptr);
    while (GetVertexCount() > at + 1)
        RemoveVertex(GetVertexCount() - 1);
    mEnd = ControlPoint(at);
    // One direction for both sides of the cut, so that the track runs on without a kink.
    second->mStartTangent = mEndTangent = direction;
    // The second part takes over the far neighbour before this spline's own end link is replaced
    // by the second part.
    second->SetNeighbour(1, mEndLink);
    second->mEndLinkNumber = mEndLinkNumber;
    second->SetNeighbour(0, this);
    SetNeighbour(1, second);
    if (mQuinticEnds != 0) {
        AttachEnd(second, mEnd, 1, 0);
        second->AttachEnd(this, mEnd, 0, 0);
    }
    Rebuild();
    second->Rebuild();
    return second;
}

// Without the insert flag the point is appended, nothing is rebuilt and the answer is the new
// number of points. Otherwise the answer is the index of the inserted point.
int WZSpline::InsertVertexAt(const WZVector3& q, bool insert, bool withHandle)
{
    if (!insert) {
        AppendPoint(q);
        SizeControlRecords();
        return GetVertexCount();
    }
    if (mCurve.NodeCount() == 0)
        Rebuild();
    const double f = ParameterOfPoint(q);
    WZVector3 onCurve;
    WZVector3 tangent;
    int segment = 0;
    // Segment and tangent are read before the insertion, because the rebuild changes the course
    // they describe.
    if (IsPathMode())
        segment = mPath.SegmentAtFraction(f, onCurve, tangent);
    else
        segment = mCurve.EvaluateAt(f, nullptr, &tangent, nullptr, onCurve);
    WZVector3 nearest;
    NearestPointOnObject(nearest, q);
    const int at = std::clamp(segment + 1, 0, GetVertexCount());
    InsertVertex(at, nearest);
    SizeControlRecords();
    Rebuild();
    if (!withHandle)
        return at;
    if (mSplineType == qvx::spline::kRoute) {
        // The route keeps its course through the new point.
        tangent.z = 0.0;
        if (tangent.LengthSq() >= 1e-32)
            tangent.Normalize();
        // The first rebuild has already run without this direction, so a second one is needed to
        // bring it into the route.
        SetTangent(mSplineRecords[static_cast<size_t>(at)], tangent);
        Rebuild();
    }
    PlaceHandles();
    return at;
}

void WZSpline::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    if (IsPathMode()) {
        out = mPath.PointAtFraction(mPath.FractionAtPoint(p));
        return;
    }
    double curvature = 0.0;
    mCurve.EvaluateAt(mCurve.NearestFraction(p), &curvature, nullptr, nullptr, out);
}

// The caller owns the new spline, which is not added to the document here; null means memory ran
// out. Having just two control points is what lets RefreshLink leave the quintic ends on when a
// neighbour differs in height.
WZSpline* WZSpline::MakeQuinticBetween(const WZObject& model, const WZVector3& start, WZObject* a,
                                       const WZVector3& end, WZObject* b, int number)
{
    IDocumentModel* doc = model.GetDocument();
    auto* spline = new (std::nothrow) WZSpline(doc, qvx::spline::kStraightened);
    if (spline == nullptr)
        return nullptr;
    spline->mQuinticEnds = spline->mCurve.mQuinticEnds = 1;
    spline->SetTrack(model.IsTrack(), FALSE);
    spline->mLayer = model.GetLayer();
    // Numbered first: the pieces it joins keep its number as their link.
    if (number != 0)
        spline->SetNumber(number);
    else if (doc != nullptr)
        doc->AssignObjectNumber(spline, FALSE, nullptr);
    spline->SetControlPoints({start, end});
    spline->Rebuild();
    spline->AttachEnd(a, start, 0, 0);
    spline->AttachEnd(b, end, 1, 0);
    // The neighbours were attached after the first rebuild, so the curve is fitted again with them
    // in place.
    spline->Rebuild();
    return spline;
}

// The spline takes the connection's number and layer.
WZSpline* WZSpline::MakeQuinticConnection(WZObject*& connection, WZObject* a, WZObject* b)
{
    // The connection is deleted, and the caller's pointer cleared, only after the spline exists.
    // When null is answered for lack of memory the caller still owns it. Other pointers to the
    // connection become invalid on success.
    if (connection == nullptr)
        return nullptr;
    WZSpline* spline = MakeQuinticBetween(*connection, connection->GetStartPoint(), a, connection->GetEndPoint(), b,
                                          connection->GetNumber());
    if (spline == nullptr)
        return nullptr;
    delete connection;
    connection = nullptr;
    return spline;
}

// The first part answers unless it was too short to keep; the second part is kept in the document
// only beside a kept first part, and a part that was deleted is never answered.
WZObject* WZSpline::InsertTurnout(ITurnoutPlacement& turnout, const WZVector3& q, BOOL moreFollows)
{
    WZObject* leg = turnout.MainLeg();
    const int count = GetVertexCount();
    if (leg == nullptr || count < 2)
        return nullptr;
    WZVector3 legMid;
    leg->GetCenter(legMid);
    double nearest = 999999999999.9;
    // Distance from the middle of the leg to the closest control point. A leg longer than that
    // moves the cut to a control point instead of leaving one so close beside it.
    for (int i = 0; i < count; ++i)
        nearest = std::min(nearest, std::sqrt(WZVector3::DistanceSq(ControlPoint(i), legMid)));
    WZVector3 cut = q;
    if (leg->Length3D() > nearest) {
        for (int i = 0; i < count; ++i) {
            // The cut starts on q itself, at distance zero, so no control point could ever be
            // nearer. The first one is therefore taken unconditionally and the others compete with
            // it.
            if (WZVector3::DistanceSq(ControlPoint(i), q) < WZVector3::DistanceSq(cut, q) || i == 0)
                cut = ControlPoint(i);
        }
    }

    IDocumentModel* doc = mDoc;
    // The work is done on a copy, and this spline stays unaltered for the document's record of the
    // change.
    auto* first = static_cast<WZSpline*>(CreateSame());
    if (mSplineType != qvx::spline::kRoute)
        first->ClearControlTangents();
    first->Rebuild();
    // Whether the spline was in the document decides if a change is recorded at the end.
    const bool inDocument = doc != nullptr && doc->RemoveObject(this, FALSE, TRUE) != nullptr;
    if (doc != nullptr && first->GetNumber() == 0)
        doc->AssignObjectNumber(first, FALSE, nullptr);
    WZVector3 cutPoint;
    WZVector3 cutDirection;
    first->PointAtFraction(first->ParameterOfPoint(cut), cutPoint, nullptr, &cutDirection);
    if (doc != nullptr)
        doc->AddObject(first, FALSE, TRUE);
    auto* second = static_cast<WZSpline*>(first->SplitAt(cutPoint));

    WZVector3 legDirection;
    leg->TangentAtPoint(legDirection, cutPoint);
    const double turn = LineAngleDifference(std::atan2(cutDirection.y, cutDirection.x),
                                            std::atan2(legDirection.y, legDirection.x));
    if (turn != 0.0)
        turnout.RotateAboutStart(turn);
    // The leg is asked again after the rotation, which has moved its ends. The shift then puts its
    // connection on the cut in plan; heights follow separately.
    const WZVector3 e = leg->NearestVertex(turnout.FirstConnection());
    turnout.TranslatePlan(cutPoint.x - e.x, cutPoint.y - e.y);
    const WZVector3 near = leg->NearestVertex(cutPoint);
    const WZVector3 far = leg->FarthestVertex(cutPoint);
    turnout.MatchHeightsAndRefit(cutPoint);

    if (second != nullptr) {
        // The turnout lies over the part its own direction points into from the cut.
        WZVector3 outward;
        first->TangentAtEnd(outward, 1);
        // The end of the first part points out towards the second. With the cut at 50 and a leg
        // reaching on to 70, the first part ends at 50 and the second starts at 70. A leg reaching
        // back to 30 shortens the first part instead.
        const bool overSecond = WZVector3::Dot(outward, far - near) > 0.0;
        first->SetEndPoint(overSecond ? near : far);
        first->AttachEnd(leg, first->mEnd, 1, 0);
        second->SetStartPoint(overSecond ? far : near);
        second->AttachEnd(leg, second->mStart, 0, 0);
        first->Rebuild();
        second->Rebuild();
    }
    WZObject* answer = first;
    // A first part without length is taken out of the document again and deleted. The second part
    // then answers, which may be null.
    if (first->Length3D() < 1e-10) {
        if (doc != nullptr)
            doc->RemoveObject(first, FALSE, TRUE);
        delete first;
        answer = second;
        if (second != nullptr && doc != nullptr)
            doc->AddObject(second, FALSE, TRUE);
    } else if (second != nullptr && second->Length3D() < 1e-10) {
        delete second;
    } else if (second != nullptr && doc != nullptr) {
        doc->AddObject(second, FALSE, TRUE);
    }
    // The document may free this spline when it records the replacement: that happens last.
    if (doc != nullptr && inDocument)
        doc->RecordChange(this, answer, moreFollows);
    return answer;
}

// Samples the spline more or less densely according to its curvature and appends the points to the
// target, which is not emptied first.
void WZSpline::ConvertToPolygon(WZPolygon& target) const
{
    static constexpr double kPrecisions[] = {6, 12, 20, 8, 16, 32, 64};
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The setting is an index into the table, so it is limited to its seven entries. Without
    // preferences entry 1 is used, which holds 12.
    const int setting = std::clamp(prefs != nullptr ? prefs->mLineConversion : 1, 0, 6);
    const double length = Length3D();
    CurveStepLimits limits(std::max(length, length * length), kPrecisions[setting]);
    std::vector<WZVector3> samples;
    double curvature = 0.0;
    // The loop stops short of 1, and the end is sampled separately, so the last point is exact
    // whatever the step size. Each step comes from the curvature at the point just taken.
    for (double f = 0.0; f < 1.0 && f <= limits.end;) {
        WZVector3 p;
        PointAtFraction(f, p, &curvature);
        samples.push_back(p);
        f += limits.Step(curvature);
    }
    WZVector3 last;
    PointAtFraction(1.0, last);
    samples.push_back(last);
    // A closed spline gives its first point last, so that the outline does not start twice.
    if (WZVector3::PlanDistanceSq(mStart, mEnd) < 1e-16 && samples.size() > 1) {
        samples.push_back(samples.front());
        samples.erase(samples.begin());
    }
    for (const WZVector3& p : samples)
        target.AppendPoint(p, mColor);
}
