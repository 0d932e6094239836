// The rebuild: the control curve refitted through the control points and the track path made anew.

#include "track/spline/WZSpline.h"

#include "track/TrackDocument.h"

void WZSpline::Rebuild(int)
{
    const int count = GetVertexCount();
    if (count == 0)
        return;
    const bool closed = IsClosedOutline() != 0;
    const int n = count + (closed ? 1 : 0);
    const double fixedDefault = qvx::track::ConnectionSettingsOf(mDoc).fixedRadius;
    if (mFixedRadius < 0.01 * fixedDefault || mFixedRadius == 0.0)
        mFixedRadius = fixedDefault;
    SizeControlRecords();
    if (mEditEnd == qvx::spline::kEditNone) {
        SplineRecord& first = mSplineRecords.front();
        if (WZVector3(first[0], first[1], first[2]).LengthSq() < 1e-16)
            first[0] = mStartTangent.x, first[1] = mStartTangent.y, first[2] = mStartTangent.z;
        SplineRecord& last = mSplineRecords.back();
        if (WZVector3(last[0], last[1], last[2]).LengthSq() < 1e-16)
            last[0] = mEndTangent.x, last[1] = mEndTangent.y, last[2] = mEndTangent.z;
    }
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
        if (i > 0 && WZVector3::DistanceSq(p, previous) < 1e-16)
            continue;
        mCurve.mControlPoints.push_back(p);
        mCurve.AddControlPoint(p);
        previous = p;
    }
    for (int i = 0; i < mCurve.NodeCount(); ++i) {
        const SplineRecord& r = mSplineRecords[static_cast<size_t>(std::min(i, count - 1))];
        mCurve.SetGivenNodeTangent(i, mSplineType == qvx::spline::kRoute ? WZVector3(r[0], r[1], r[2]) : WZVector3());
    }
    const bool roundedOrCubic = mSplineType <= qvx::spline::kCubic;
    mCurve.closed = closed && roundedOrCubic;
    if (mCurve.closed && count >= 3 && WZVector3::DistanceSq(ControlPoint(count - 1), ControlPoint(0)) >= 1e-16)
        mCurve.AddControlPoint(ControlPoint(0));
    mCurve.FitSpline();
    if (mOptimize != 0)
        mStraightenFraction = mCurve.mStraightenFraction;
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
    if (mSplineType == qvx::spline::kRoute)
        BuildRoute();
    else
        mPath.Reset(true);
    mMinRadius = mPath.mMinRadius;
    mCurve.ComputeLengths();
}

// The route's connection curves come with the curve object; until then a route answers from its
// control curve.
void WZSpline::BuildRoute()
{
    mPath.Reset(true);
}

void WZSpline::JoinSpline(WZSpline&, const WZVector3&, BOOL) {}
