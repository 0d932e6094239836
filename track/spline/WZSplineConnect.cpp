// WZSpline as the connection tool's object: "Connect Ends" (a quintic spline between the ends of two
// track objects) and the grade connections between two straights that meet at a common end.

#include "track/spline/WZSpline.h"

#include "objects/ProgramServices.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "track/TrackDocument.h"
#include "track/spline/SplineEditing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kConnectEnds = 68;
using qvx::spline::kGradeConnect;
using qvx::spline::kGradeConnectFixed;
using qvx::spline::kCurrentObjectDone;

// A vector shorter than 1e-16 comes back as it is, so the division by a zero length never happens;
// callers that multiply the result by a length then get next to nothing instead of a not-a-number.
WZVector3 Unit(WZVector3 v)
{
    if (v.LengthSq() >= 1e-32)
        v.Normalize();
    return v;
}

// The first end of a that meets an end of b in plan, or null.
const WZVector3* CommonEnd(const WZObject& a, const WZObject& b)
{
    // Only plan distance counts, with a tolerance of 1e-7 (1e-14 squared), so ends at different
    // heights still meet. The pointer refers to a's own point, z included; callers copy the value
    // before they change or replace objects.
    for (const WZVector3* p : {&a.GetStartPoint(), &a.GetEndPoint()}) {
        if (WZVector3::PlanDistanceSq(*p, b.GetStartPoint()) < 1e-14 ||
            WZVector3::PlanDistanceSq(*p, b.GetEndPoint()) < 1e-14)
            return p;
    }
    return nullptr;
}

// The end of a straight away from the joint.
WZVector3 FarEnd(const WZObject& line, const WZVector3& joint)
{
    // When both ends are equally far from the joint, the strict comparison picks the start.
    return WZVector3::DistanceSq(line.GetStartPoint(), joint) < WZVector3::DistanceSq(line.GetEndPoint(), joint)
               ? line.GetEndPoint()
               : line.GetStartPoint();
}

// The foot of p on the straight (its start when the straight has no length).
WZVector3 Foot(const WZObject& line, const WZVector3& p)
{
    const WZVector3 a = line.GetStartPoint();
    const WZVector3 d = line.GetEndPoint() - a;
    const double dd = d.LengthSq();
    if (dd < 1e-32)
        return a;
    // The foot lies on the unbounded line, not just between the ends. For a straight from (0,0,0)
    // to (10,0,0) and p at (15,3,0) the factor is 150 / 100 = 1.5 and the foot is (15,0,0), past
    // the end. DragBetweenLines therefore limits the length itself.
    return a + d * (WZVector3::Dot(p - a, d) / dd);
}

// A copy of the object cut at p, the piece away from the common point kept; null when the cut fails.
std::unique_ptr<WZObject> TrimmedCopy(const WZObject& object, const WZVector3& p, const WZVector3& common)
{
    std::unique_ptr<WZObject> copy(object.CreateSame());
    if (copy == nullptr)
        return nullptr;
    // The cut is made on the copy, so the given object stays whole. SplitAt leaves one piece in
    // the copy and hands back the other, which belongs to this function from here on.
    std::unique_ptr<WZObject> second(copy->SplitAt(p));
    if (second == nullptr)
        return nullptr;
    auto touches = [&](const WZObject& piece) {
        return WZVector3::PlanDistanceSq(piece.GetStartPoint(), common) < 1e-16 ||
               WZVector3::PlanDistanceSq(piece.GetEndPoint(), common) < 1e-16;
    };
    // The piece that still reaches the common point is dropped and freed with its unique_ptr. If
    // neither piece reaches it within 1e-8 in plan, the copy is the one returned.
    return touches(*copy) ? std::move(second) : std::move(copy);
}

// The grade angles of the two objects through their common point; false when they are one grade.
bool GradeAngles(const WZObject& a, const WZObject& b, const WZVector3& common, double& g1, double& g2)
{
    const WZVector3 far1 = a.FarthestVertex(common);
    const WZVector3 far2 = b.FarthestVertex(common);
    // Both angles are read in one direction of travel: up to the common point on a, away from it
    // on b. If a climbs from 0 to 1 over 100 and b from 1 to 2 over the next 100, both are
    // atan(0.01) and the result is false.
    g1 = std::atan2(common.z - far1.z, std::sqrt(WZVector3::PlanDistanceSq(common, far1)));
    g2 = std::atan2(far2.z - common.z, std::sqrt(WZVector3::PlanDistanceSq(common, far2)));
    return !(g1 - g2 > -1e-11 && g1 - g2 < 1e-11);
}

// The smallest radius of the control curve in space (a vertical curve too), from the circles
// through neighbouring samples.
double SmallestSpatialRadius(const WZSplineCurve& curve)
{
    // 200 steps give 201 points. With fewer than two nodes the list stays empty, and the function
    // returns kNoRadius.
    constexpr int kSamples = 200;
    std::vector<WZVector3> points;
    for (int i = 0; i <= kSamples && curve.NodeCount() > 1; ++i) {
        WZVector3 p;
        curve.EvaluateAt(static_cast<double>(i) / kSamples, nullptr, nullptr, nullptr, p);
        points.push_back(p);
    }
    double smallest = WZTrackPath::kNoRadius;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const WZVector3 ab = points[i] - points[i - 1];
        const WZVector3 bc = points[i + 1] - points[i];
        const WZVector3 ac = points[i + 1] - points[i - 1];
        // Three samples in line have no circle through them; they are skipped, which also avoids a
        // division by zero.
        const double twiceArea = std::sqrt(WZVector3::Cross(ab, ac).LengthSq());
        if (twiceArea < 1e-300)
            continue;
        // The circle's radius is the product of the three sides over four times the triangle's
        // area. For (0,0), (1,1), (2,0) the product is 4 and twiceArea is 2, so the radius is 4 /
        // (2 * 2) = 1.
        smallest = std::min(smallest, std::sqrt(ab.LengthSq() * bc.LengthSq() * ac.LengthSq()) / (2.0 * twiceArea));
    }
    return smallest;
}

void ShowMessage(IDocumentModel* doc, const char* text, UINT id)
{
    if (doc != nullptr)
        doc->Services().MessageBox(text, MB_OK, id);
}

} // namespace

// The connection methods below use both objects without testing them, so this must hold before
// they are called.
bool WZSpline::IsConnecting() const
{
    return GetConnectFrom() != nullptr && GetConnectTo() != nullptr;
}

// The method of the tool that handed this spline the mouse: the current tool's current entry.
int WZSpline::ConnectMethod() const
{
    // The entry is looked up afresh on each call, so the branch taken during a drag and in
    // FinishConnection follows whatever the tool has current at that moment. A missing document,
    // tool or entry gives 0.
    const WZToolSet* tools = mDoc != nullptr ? mDoc->Tools() : nullptr;
    const WZTool* tool = tools != nullptr ? tools->CurrentTool() : nullptr;
    const WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    return entry != nullptr ? entry->GetMethodId() : 0;
}

// Returns true once the first drag step has run, and false after telling the user why the two
// objects can't be connected.
bool WZSpline::BeginConnection(const CDrawContext& view, CDC* dc, UINT flags, int x, int y)
{
    // DragBetweenLines reuses work copies that already exist, so copies left from an earlier pair
    // must go before a new connection starts.
    DeleteWorkCopies();
    const bool track = GetConnectFrom()->IsTrack() || GetConnectTo()->IsTrack();
    SetTrack(track, FALSE);
    mSplineType = qvx::spline::kStraightened;
    // Connect Ends joins objects that may lie apart, so it leaves before the test for a common
    // end.
    if (ConnectMethod() == kConnectEnds) {
        GetConnectFrom()->SetPicked(TRUE);
        GetConnectTo()->SetPicked(TRUE);
        OnPlanDrag(view, 0, dc, flags, x, y);
        return true;
    }
    const int m = ConnectMethod();
    // With mFixedRadiusOn set, DragBetweenLines takes its tangent length from FittedTangentLength
    // instead of from the mouse.
    mFixedRadiusOn = m == 59 || m == 63 || m == kGradeConnectFixed;
    mNoEasements = m == 58 || m == 59;
    const WZVector3* joint = CommonEnd(*GetConnectFrom(), *GetConnectTo());
    if (joint == nullptr) {
        ShowMessage(mDoc, "The objects must be connected -\nthey must have one endpoint in common.", 5680);
        return false;
    }
    // Copied by value: this point stays the reference for the whole drag, and FinishConnection
    // falls back on it.
    mJointPoint = *joint;
    GetConnectFrom()->SetPicked(TRUE);
    GetConnectTo()->SetPicked(TRUE);
    if (GetConnectFrom()->GetKind() == qvx::kKindLine && GetConnectTo()->GetKind() == qvx::kKindLine) {
        const WZVector3 a = GetConnectFrom()->GetEndPoint() - GetConnectFrom()->GetStartPoint();
        const WZVector3 b = GetConnectTo()->GetEndPoint() - GetConnectTo()->GetStartPoint();
        const WZVector3 cross = WZVector3::Cross(Unit(a), Unit(b));
        // The cross product of two unit vectors has the sine of their angle as its length, so this
        // catches straights parallel within about 1e-12. It is taken in space: two straights in
        // line in plan but on different grades are not parallel here.
        if (cross.LengthSq() < 1e-24) {
            if (m == kGradeConnect || m == kGradeConnectFixed) {
                ShowMessage(mDoc, "Both lines are on the same grade", 5681);
                return false;
            }
            mEndTangent = WZVector3();
        }
    }
    OnPlanDrag(view, 0, dc, flags, x, y);
    return true;
}

// Puts the spline on two given ends, for the drag, the trial and the finished spline alike. A
// spline with fewer than two vertices is first created from the current tangents; otherwise just
// its first and last vertices move. Callers attach the ends afterwards, because the last step
// clears the curve's end tangents.
void WZSpline::TakeConnectedEnds(const WZVector3& start, const WZVector3& end)
{
    if (GetVertexCount() < 2)
        SetFromEnds(mEndTangent, start, end, mStartTangent);
    mVertices.front().pos = mStart = start;
    mVertices.back().pos = mEnd = end;
    // Feedback is off while the ends are being moved. The drag methods switch it on again as their
    // last step on the spline; trial and finished splines leave it off.
    SetToolFeedback(FALSE);
    // Both ends are held by the objects they join.
    mStartFree = mEndFree = 0;
    // These settings are held twice, in the spline and in its curve, and are written together so
    // that the two agree.
    mStraightenFraction = mCurve.mStraightenFraction = 0.0;
    mQuinticEnds = mCurve.mQuinticEnds = 1;
    mOptimize = mCurve.mOptimize = 0;
    mStraighten = mCurve.mStraighten = 0;
    ClearCurveEndTangents();
}

void WZSpline::DragConnectEnds()
{
    // The mouse position plays no part here: on each object the vertex nearest to its third point
    // decides which end is joined.
    const WZVector3 start = GetConnectFrom()->NearestVertex(GetConnectFrom()->GetThirdPoint());
    const WZVector3 end = GetConnectTo()->NearestVertex(GetConnectTo()->GetThirdPoint());
    TakeConnectedEnds(start, end);
    AttachEnd(GetConnectFrom(), start, 0, 0);
    ClearCurveEndTangents();
    AttachEnd(GetConnectTo(), end, 1, 0);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, kCurrentObjectDone);
    SetToolFeedback(TRUE);
}

void WZSpline::DragBetweenLines(const WZVector3& mouse)
{
    WZObject* lines[2] = {GetConnectFrom(), GetConnectTo()};
    const WZVector3 feet[2] = {Foot(*lines[0], mouse), Foot(*lines[1], mouse)};
    // The straight nearer the mouse carries the spline's end.
    const int endLine =
        WZVector3::DistanceSq(feet[1], mouse) < WZVector3::DistanceSq(feet[0], mouse) ? 1 : 0;
    const WZVector3 far[2] = {FarEnd(*lines[0], mJointPoint), FarEnd(*lines[1], mJointPoint)};
    // Both directions run from the joint outwards along the straights, so their sum points along
    // the bisector, into the corner between them.
    const WZVector3 u0 = Unit(far[0] - mJointPoint);
    const WZVector3 u1 = Unit(far[1] - mJointPoint);
    WZVector3 sum = u0 + u1;
    // Straights that run on in line cancel to a zero sum, so a perpendicular in plan is used: u0 =
    // (1,0,0) gives (0,-1,0). For a vertical u0 = (0,0,1) that is zero too, and the next fallback
    // gives (-1,0,0).
    if (sum.LengthSq() < 1e-16)
        sum = WZVector3(u0.y, -u0.x, 0.0);
    if (sum.LengthSq() < 1e-16)
        sum = WZVector3(-u0.z, 0.0, u0.x);
    sum = Unit(sum);
    // The mouse beyond the joint is mirrored back to the side of the straights.
    WZVector3 foot = mJointPoint + sum * WZVector3::Dot(mouse - mJointPoint, sum);
    if (WZVector3::Dot(foot - mJointPoint, sum) < 0.0)
        foot = mJointPoint * 2.0 - foot;
    mJointTangent = Unit(foot - mJointPoint) * mTangentScale;
    // Both spline ends lie equally far from the joint, and no farther than the shorter straight
    // reaches. With the nearer foot at 40 and straights of 100 and 30, n is 30.
    double n = std::min({std::sqrt(WZVector3::DistanceSq(mJointPoint, feet[endLine])),
                               std::sqrt(WZVector3::DistanceSq(mJointPoint, far[0])),
                               std::sqrt(WZVector3::DistanceSq(mJointPoint, far[1]))});
    if (mFixedRadiusOn != 0) {
        n = FittedTangentLength(mouse);
        // A negative length means the straights are on one grade; the spline and the work copies
        // are then left as they were.
        if (n < 0.0)
            return;
    }
    const int startLine = 1 - endLine;
    const WZVector3 start = mJointPoint + Unit(far[startLine] - mJointPoint) * n;
    const WZVector3 end = mJointPoint + Unit(far[endLine] - mJointPoint) * n;
    // Both tangents point along the travel from start to end: the first towards the joint, the
    // second away from it.
    mStartTangent = Unit(mJointPoint - start) * mTangentScale;
    mEndTangent = Unit(end - mJointPoint) * mTangentScale;
    if (GetVertexCount() < 2)
        SetFromEnds(mEndTangent, start, end, mStartTangent);
    mVertices.front().pos = mStart = start;
    mVertices.back().pos = mEnd = end;

    // Copies are made on the first step of a drag and only adjusted after that. The picked objects
    // keep their shape until FinishConnection replaces them.
    if (mFirstWorkCopy == nullptr)
        mFirstWorkCopy = GetConnectFrom()->CreateSame();
    if (mSecondWorkCopy == nullptr)
        mSecondWorkCopy = GetConnectTo()->CreateSame();
    WZObject* copies[2] = {mFirstWorkCopy, mSecondWorkCopy};
    for (int i = 0; i < 2; ++i) {
        if (copies[i] == nullptr)
            return;
        const WZVector3& to = i == endLine ? end : start;
        // The end of the copy at the joint is pulled back to the spline's end, and the far end
        // stays put.
        if (copies[i]->IsNearerEnd(mJointPoint))
            copies[i]->SetEndPoint(to);
        else
            copies[i]->SetStartPoint(to);
        copies[i]->GetBounds(PlanContext());
    }
    TakeConnectedEnds(start, end);
    AttachEnd(copies[endLine], end, 0, 0);
    ClearCurveEndTangents();
    AttachEnd(copies[startLine], start, 1, 0);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, kCurrentObjectDone);
    SetToolFeedback(TRUE);
}

// Two straights are solved directly from the mouse position; any other pair goes through a trial
// spline between cut copies.
void WZSpline::DragConnection(const WZVector3& mouse)
{
    if (ConnectMethod() == kConnectEnds) {
        DragConnectEnds();
        return;
    }
    if (GetConnectFrom()->GetKind() == qvx::kKindLine && GetConnectTo()->GetKind() == qvx::kKindLine)
        DragBetweenLines(mouse);
    else
        DragBetweenTrack(mouse);
}

// Cuts a copy of each object back from the common point and builds a separate spline between the
// cut ends. The pieces come back in trimmed and belong to the caller; the result is null when
// either cut fails, and trimmed[0] may be filled even then.
std::unique_ptr<WZSpline> WZSpline::TrialBetween(const WZObject& a, const WZObject& b, const WZVector3& common,
                                                 double length, double radius, std::unique_ptr<WZObject> trimmed[2])
{
    const WZObject* objects[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        WZVector3 d;
        objects[i]->TangentAtPoint(d, common);
        // With the height taken out, length is a step in plan; the stepped point is then brought
        // back onto the object, which supplies its height.
        d.z = 0.0;
        WZVector3 back;
        objects[i]->NearestPointOnObject(back, common - Unit(d) * length);
        trimmed[i] = TrimmedCopy(*objects[i], back, common);
        if (trimmed[i] == nullptr)
            return nullptr;
    }
    auto trial = std::make_unique<WZSpline>(mDoc, qvx::spline::kStraightened);
    trial->mFixedRadius = trial->mCurve.mFixedRadius = radius;
    trial->SetTrack(IsTrack(), FALSE);
    const WZVector3 start = trimmed[0]->NearestVertex(common);
    const WZVector3 end = trimmed[1]->NearestVertex(common);
    trial->TakeConnectedEnds(start, end);
    trial->Rebuild();
    trial->AttachEnd(trimmed[0].get(), start, 0, 0);
    trial->ClearCurveEndTangents();
    trial->AttachEnd(trimmed[1].get(), end, 1, 0);
    return trial;
}

// The length back from the common point, cut down to 0.99 of the way to each object's far end.
double WZSpline::LimitedLength(const WZVector3& common, double length) const
{
    // The second object is tested with the length the first has already shortened. For level
    // straights of 50 and 30 and a length of 80, the first pass gives 49.5 and the second 29.7.
    // The last hundredth keeps a piece of each object after the cut.
    for (const WZObject* object : {GetConnectFrom(), GetConnectTo()}) {
        const double limit = 0.99 * std::sqrt(WZVector3::DistanceSq(common, object->FarthestVertex(common)));
        WZVector3 d;
        object->TangentAtPoint(d, common);
        d.z = 0.0;
        WZVector3 back;
        object->NearestPointOnObject(back, common - Unit(d) * length);
        if (WZVector3::DistanceSq(back, common) > limit * limit)
            length = limit;
    }
    return length;
}

void WZSpline::DragBetweenTrack(const WZVector3& mouse)
{
    const WZVector3* found = CommonEnd(*GetConnectFrom(), *GetConnectTo());
    if (found == nullptr)
        return;
    // Copied because the pointer refers into the first picked object.
    const WZVector3 common = *found;
    double g1 = 0.0;
    double g2 = 0.0;
    if (!GradeAngles(*GetConnectFrom(), *GetConnectTo(), common, g1, g2)) {
        ShowMessage(mDoc, "Both track objects are on the same grade", 0);
        return;
    }
    const double length = LimitedLength(common, std::sqrt(WZVector3::PlanDistanceSq(common, mouse)));
    // Declared before the trial, so that the trial spline is destroyed first, while the pieces it
    // was attached to still exist.
    std::unique_ptr<WZObject> trimmed[2];
    std::unique_ptr<WZSpline> trial =
        TrialBetween(*GetConnectFrom(), *GetConnectTo(), common, length, mFixedRadius, trimmed);
    if (trial == nullptr)
        return;
    // Only the ends are taken from the trial; this spline is then attached to the same trimmed
    // pieces.
    TakeConnectedEnds(trial->mStart, trial->mEnd);
    AttachEnd(trimmed[0].get(), mStart, 0, 0);
    ClearCurveEndTangents();
    AttachEnd(trimmed[1].get(), mEnd, 1, 0);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, kCurrentObjectDone);
    SetToolFeedback(TRUE);
    // The old copies go only now, once the new pieces are attached; a failed trial has returned
    // earlier and keeps them. Deleting must come before the release below, which overwrites the
    // only pointers to them.
    DeleteWorkCopies();
    mFirstWorkCopy = trimmed[0].release();
    mSecondWorkCopy = trimmed[1].release();
}

// Ends the connection and returns the object put in the document: this spline itself for Connect
// Ends, otherwise a new one, since this one served only as the tool's preview. Null means that
// there was nothing to finish.
WZSpline* WZSpline::FinishConnection()
{
    GetConnectFrom()->SetPicked(FALSE);
    GetConnectTo()->SetPicked(FALSE);
    if (ConnectMethod() == kConnectEnds) {
        if (mDoc != nullptr) {
            mDoc->AssignObjectNumber(this, FALSE, nullptr);
            mDoc->AddObject(this, FALSE, TRUE);
            mDoc->RecordChange(nullptr, this, FALSE);
            mDoc->SelectObject(this, TRUE, FALSE, TRUE);
        }
        return this;
    }
    // Without both copies no drag step has succeeded, so the picked objects stay in the document
    // unchanged.
    if (mFirstWorkCopy == nullptr || mSecondWorkCopy == nullptr) {
        DeleteWorkCopies();
        return nullptr;
    }
    // Once cut back, the two copies normally no longer touch, and the joint stored by
    // BeginConnection is used.
    const WZVector3* common = CommonEnd(*mFirstWorkCopy, *mSecondWorkCopy);
    const WZVector3 joint = common != nullptr ? *common : mJointPoint;
    auto* spline = new (std::nothrow) WZSpline(mDoc, qvx::spline::kStraightened);
    if (spline == nullptr)
        return nullptr;
    spline->mFixedRadius = spline->mCurve.mFixedRadius = mFixedRadius;
    spline->SetTrack(IsTrack(), FALSE);
    // The vertex of each copy nearest to the joint is its cut end, which is where the spline
    // attaches.
    const WZVector3 a = mFirstWorkCopy->NearestVertex(joint);
    const WZVector3 b = mSecondWorkCopy->NearestVertex(joint);
    spline->TakeConnectedEnds(a, b);
    spline->Rebuild();
    spline->AttachEnd(mFirstWorkCopy, a, 0, 0);
    spline->ClearCurveEndTangents();
    spline->AttachEnd(mSecondWorkCopy, b, 1, 0);
    if (mDoc != nullptr) {
        // Each picked object is exchanged for its shortened copy under the same number, and the
        // pair is recorded as one change.
        for (auto [picked, copy] : {std::pair{GetConnectFrom(), mFirstWorkCopy}, std::pair{GetConnectTo(), mSecondWorkCopy}}) {
            copy->SetNumber(picked->GetNumber());
            mDoc->RemoveObject(picked, FALSE, TRUE);
            mDoc->AddObject(copy, FALSE, TRUE);
            mDoc->RecordChange(picked, copy, TRUE);
        }
        // The copies are now objects of the document. Clearing the pointers keeps a later
        // DeleteWorkCopies from deleting them.
        mFirstWorkCopy = mSecondWorkCopy = nullptr;
        mDoc->AssignObjectNumber(spline, FALSE, nullptr);
        mDoc->AddObject(spline, FALSE, TRUE);
        mDoc->RecordChange(nullptr, spline, FALSE);
        mDoc->SelectObject(spline, TRUE, FALSE, TRUE);
    }
    return spline;
}

// The tangent length at which a trial spline between the two straights bends with the fixed
// vertical radius; -1 when they lie on one grade.
double WZSpline::FittedTangentLength(const WZVector3& mouse)
{
    const WZVector3* found = CommonEnd(*GetConnectFrom(), *GetConnectTo());
    const WZVector3 common = found != nullptr ? *found : mJointPoint;
    double g1 = 0.0;
    double g2 = 0.0;
    if (!GradeAngles(*GetConnectFrom(), *GetConnectTo(), common, g1, g2)) {
        ShowMessage(mDoc, "Both track objects are on the same grade", 0);
        return -1.0;
    }
    // A curve of radius R turning through an angle A has the tangent length R * tan(A / 2). With
    // grades 0.02 apart and a radius of 1000 the first length is 1000 * tan(0.01), about 10. The
    // loop then corrects this, because the spline is not a true arc.
    const double t = std::tan(std::fabs(g2 - g1) / 2.0);
    const double radius = mFixedRadius;
    double scale = 1.0;
    double length = 0.0;
    // At most 100 trials are made; if the radius has not been met by then, the last length tried
    // is returned.
    for (int pass = 0; pass < 100; ++pass) {
        length = t == 0.0 ? std::sqrt(WZVector3::PlanDistanceSq(mJointPoint, mouse)) : t * radius * scale;
        length = LimitedLength(common, length);
        std::unique_ptr<WZObject> trimmed[2];
        const std::unique_ptr<WZSpline> trial =
            TrialBetween(*GetConnectFrom(), *GetConnectTo(), common, length, radius, trimmed);
        if (trial == nullptr || t == 0.0)
            break;
        const double r = SmallestSpatialRadius(trial->mCurve);
        // Stops on a match within 1e-11, and also when the trial gives no usable radius to steer
        // by.
        if (r >= WZTrackPath::kNoRadius || r < 1e-10 || std::fabs(r - radius) < 1e-11)
            break;
        // Too tight a trial lengthens the tangents, too wide a one shortens them, by at most 0.1 a
        // pass. With radius 1000, r 950 and scale 1 the raw step of 50 is clamped to 0.1, so the
        // next length is 1.1 times the first estimate.
        scale += std::clamp(std::sqrt(scale) * (radius - r), -0.1, 0.1);
    }
    return length;
}
