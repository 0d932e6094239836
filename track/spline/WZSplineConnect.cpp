// WZSpline as the connection tool's object: "Connect Ends" (a quintic spline between the ends of two
// track objects) and the grade connections between two straights that meet at a common end.

#include "track/spline/WZSpline.h"

#include "objects/ProgramServices.h"
#include "track/TrackDocument.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kConnectEnds = 68;
constexpr int kGradeConnect = 64;
constexpr int kGradeConnectFixed = 65;
constexpr int kCurrentObjectDone = 72;

WZVector3 Unit(WZVector3 v)
{
    if (v.LengthSq() >= 1e-32)
        v.Normalize();
    return v;
}

// The first end of a that meets an end of b in plan, or null.
const WZVector3* CommonEnd(const WZObject& a, const WZObject& b)
{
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
    return a + d * (WZVector3::Dot(p - a, d) / dd);
}

void ShowMessage(IDocumentModel* doc, const char* text, UINT id)
{
    if (doc != nullptr)
        doc->Services().MessageBox(text, MB_OK, id);
}

} // namespace

void WZSpline::SetConnection(WZObject* source, WZObject* target, int method)
{
    mConnectSource = source;
    mConnectTarget = target;
    mConnectMethod = method;
}

bool WZSpline::BeginConnection(const CDrawContext& view, CDC* dc, UINT flags, int x, int y)
{
    DeleteWorkCopies();
    const bool track = mConnectSource->IsTrack() || mConnectTarget->IsTrack();
    SetTrack(track, FALSE);
    mSplineType = qvx::spline::kStraightened;
    if (mConnectMethod == kConnectEnds) {
        mConnectSource->SetPicked(TRUE);
        mConnectTarget->SetPicked(TRUE);
        OnPlanDrag(view, 0, dc, flags, x, y);
        return true;
    }
    const int m = mConnectMethod;
    mFixedRadiusOn = m == 59 || m == 63 || m == kGradeConnectFixed;
    mNoEasements = m == 58 || m == 59;
    const WZVector3* joint = CommonEnd(*mConnectSource, *mConnectTarget);
    if (joint == nullptr) {
        ShowMessage(mDoc, "The objects must be connected -\nthey must have one endpoint in common.", 5680);
        return false;
    }
    mJointPoint = *joint;
    mConnectSource->SetPicked(TRUE);
    mConnectTarget->SetPicked(TRUE);
    if (mConnectSource->GetKind() == qvx::kKindLine && mConnectTarget->GetKind() == qvx::kKindLine) {
        const WZVector3 a = mConnectSource->GetEndPoint() - mConnectSource->GetStartPoint();
        const WZVector3 b = mConnectTarget->GetEndPoint() - mConnectTarget->GetStartPoint();
        const WZVector3 cross = WZVector3::Cross(Unit(a), Unit(b));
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

void WZSpline::TakeConnectedEnds(const WZVector3& start, const WZVector3& end)
{
    if (GetVertexCount() < 2)
        SetFromEnds(mEndTangent, start, end, mStartTangent);
    mVertices.front().pos = mStart = start;
    mVertices.back().pos = mEnd = end;
    SetToolFeedback(FALSE);
    mStraightenFraction = mCurve.mStraightenFraction = 0.0;
    mQuinticEnds = mCurve.mQuinticEnds = 1;
    mOptimize = mCurve.mOptimize = 0;
    mStraighten = mCurve.mStraighten = 0;
    ClearCurveEndTangents();
}

void WZSpline::DragConnectEnds()
{
    const WZVector3 start = mConnectSource->NearestVertex(mConnectSource->GetThirdPoint());
    const WZVector3 end = mConnectTarget->NearestVertex(mConnectTarget->GetThirdPoint());
    TakeConnectedEnds(start, end);
    AttachEnd(mConnectSource, start, 0, 0);
    ClearCurveEndTangents();
    AttachEnd(mConnectTarget, end, 1, 0);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, kCurrentObjectDone);
    SetToolFeedback(TRUE);
}

void WZSpline::DragBetweenLines(const WZVector3& mouse)
{
    WZObject* lines[2] = {mConnectSource, mConnectTarget};
    const WZVector3 feet[2] = {Foot(*lines[0], mouse), Foot(*lines[1], mouse)};
    // The straight nearer the mouse carries the spline's end.
    const int endLine =
        WZVector3::DistanceSq(feet[1], mouse) < WZVector3::DistanceSq(feet[0], mouse) ? 1 : 0;
    const WZVector3 far[2] = {FarEnd(*lines[0], mJointPoint), FarEnd(*lines[1], mJointPoint)};
    const WZVector3 u0 = Unit(far[0] - mJointPoint);
    const WZVector3 u1 = Unit(far[1] - mJointPoint);
    WZVector3 sum = u0 + u1;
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
    const double n = std::min({std::sqrt(WZVector3::DistanceSq(mJointPoint, feet[endLine])),
                               std::sqrt(WZVector3::DistanceSq(mJointPoint, far[0])),
                               std::sqrt(WZVector3::DistanceSq(mJointPoint, far[1]))});
    const int startLine = 1 - endLine;
    const WZVector3 start = mJointPoint + Unit(far[startLine] - mJointPoint) * n;
    const WZVector3 end = mJointPoint + Unit(far[endLine] - mJointPoint) * n;
    mStartTangent = Unit(mJointPoint - start) * mTangentScale;
    mEndTangent = Unit(end - mJointPoint) * mTangentScale;
    if (GetVertexCount() < 2)
        SetFromEnds(mEndTangent, start, end, mStartTangent);
    mVertices.front().pos = mStart = start;
    mVertices.back().pos = mEnd = end;

    if (mFirstWorkCopy == nullptr)
        mFirstWorkCopy = mConnectSource->CreateSame();
    if (mSecondWorkCopy == nullptr)
        mSecondWorkCopy = mConnectTarget->CreateSame();
    WZObject* copies[2] = {mFirstWorkCopy, mSecondWorkCopy};
    for (int i = 0; i < 2; ++i) {
        if (copies[i] == nullptr)
            return;
        const WZVector3& to = i == endLine ? end : start;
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

void WZSpline::DragConnection(const WZVector3& mouse)
{
    if (mConnectMethod == kConnectEnds) {
        DragConnectEnds();
        return;
    }
    if (mConnectSource->GetKind() == qvx::kKindLine && mConnectTarget->GetKind() == qvx::kKindLine)
        DragBetweenLines(mouse);
}

WZSpline* WZSpline::FinishConnection()
{
    mConnectSource->SetPicked(FALSE);
    mConnectTarget->SetPicked(FALSE);
    if (mConnectMethod == kConnectEnds) {
        if (mDoc != nullptr) {
            mDoc->AssignObjectNumber(this, FALSE, nullptr);
            mDoc->AddObject(this, FALSE, TRUE);
            mDoc->RecordChange(nullptr, this, FALSE);
            mDoc->SelectObject(this, TRUE, FALSE, TRUE);
        }
        return this;
    }
    if (mFirstWorkCopy == nullptr || mSecondWorkCopy == nullptr) {
        DeleteWorkCopies();
        return nullptr;
    }
    const WZVector3* common = CommonEnd(*mFirstWorkCopy, *mSecondWorkCopy);
    const WZVector3 joint = common != nullptr ? *common : mJointPoint;
    auto* spline = new (std::nothrow) WZSpline(mDoc, qvx::spline::kStraightened);
    if (spline == nullptr)
        return nullptr;
    spline->mFixedRadius = spline->mCurve.mFixedRadius = mFixedRadius;
    spline->SetTrack(IsTrack(), FALSE);
    const WZVector3 a = mFirstWorkCopy->NearestVertex(joint);
    const WZVector3 b = mSecondWorkCopy->NearestVertex(joint);
    spline->TakeConnectedEnds(a, b);
    spline->Rebuild();
    spline->AttachEnd(mFirstWorkCopy, a, 0, 0);
    spline->ClearCurveEndTangents();
    spline->AttachEnd(mSecondWorkCopy, b, 1, 0);
    if (mDoc != nullptr) {
        for (auto [picked, copy] : {std::pair{mConnectSource, mFirstWorkCopy}, std::pair{mConnectTarget, mSecondWorkCopy}}) {
            copy->SetNumber(picked->GetNumber());
            mDoc->RemoveObject(picked, FALSE, TRUE);
            mDoc->AddObject(copy, FALSE, TRUE);
            mDoc->RecordChange(picked, copy, TRUE);
        }
        mFirstWorkCopy = mSecondWorkCopy = nullptr;
        mDoc->AssignObjectNumber(spline, FALSE, nullptr);
        mDoc->AddObject(spline, FALSE, TRUE);
        mDoc->RecordChange(nullptr, spline, FALSE);
        mDoc->SelectObject(spline, TRUE, FALSE, TRUE);
    }
    return spline;
}
