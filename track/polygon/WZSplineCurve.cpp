/*
 * Feeds points, end conditions and options into a spline path and reads lengths, points and
 * directions back from it. Two ways lead to a fitted curve: Fit() works from closed and mode,
 * while FitSpline() hands over the end conditions and options first and then stores what the fit
 * found. Both leave the chord total in length, which Scale() reads, so a fit has to come before
 * it. The setters for end tangents and curvatures update the record and the path together, without
 * a refit.
 */
#include "track/polygon/WZSplineCurve.h"

#include <algorithm>
#include <cmath>

WZSplineCurve::WZSplineCurve(int capacity)
{
    mPath.Init(capacity, false);
    mPath.SetTension(1.0);
}

void WZSplineCurve::AddControlPoint(const WZVector3& p)
{
    mPath.AddNode(p);
}

bool WZSplineCurve::Fit()
{
    mPath.SetClosed(closed);
    // Modes above 1 share one fit method: a mode of 5 is passed on as 2.
    mPath.SetFitMethod(mode <= 1 ? mode : 2);
    const int fitted = mode <= 1 ? mPath.FitBisector() : mPath.Fit(false);
    if (fitted == 0 && mPath.GetCount() < 2)
        return false;
    length = mPath.GetChordTotal();
    return length > 0.0;
}

WZVector3 WZSplineCurve::Evaluate(double t, double& curvature) const
{
    WZVector3 point;
    curvature = 0.0;
    mPath.Evaluate(t, &curvature, nullptr, nullptr, point);
    return point;
}

double WZSplineCurve::Scale() const
{
    // A length of 250 gives 0.004; a curve without length gives 0 instead of a division by zero.
    return length > 0.0 ? 1.0 / length : 0.0;
}

namespace {

// Needs a vector that has passed IsUsable(), since a zero vector would divide by zero here.
WZVector3 UnitOf(const WZVector3& v)
{
    return v * (1.0 / std::sqrt(v.LengthSq()));
}

} // namespace

bool WZSplineCurve::IsUsable(const WZVector3& v)
{
    constexpr double kLimit = 1e10;
    // NaN fails these comparisons too, so it is rejected along with huge and near-zero vectors.
    return std::fabs(v.x) < kLimit && std::fabs(v.y) < kLimit && std::fabs(v.z) < kLimit && v.LengthSq() > 1e-32;
}

int WZSplineCurve::Size(int n, bool quintic)
{
    mQuintic = quintic;
    const int code = mPath.Init(n, quintic);
    mPath.SetEndSecondDerivatives(mStartCurvature, mEndCurvature);
    return code;
}

void WZSplineCurve::FreeArrays()
{
    mPath = SplinePath();
    mControlPoints.clear();
    length = 0.0;
}

void WZSplineCurve::FitSpline()
{
    mPath.SetClosed(closed);
    // A free end follows the curve; a held one keeps its given direction.
    mPath.SetGivenStartTangent(mStartFree != 0 ? WZVector3() : mStartTangent);
    mPath.SetGivenEndTangent(mEndFree != 0 ? WZVector3() : mEndTangent);
    mPath.SetEndSecondDerivatives(mStartCurvature, mEndCurvature);
    mPath.SetCentralDifferences(mCatmullRom != 0);
    mPath.SetOptimise(mOptimize != 0);
    mPath.SetRadiusLimits(mFixedRadius, mMaxRadius);
    mPath.SetTension(1.0);
    // From type 2 up, the path may solve its own tension, which is then read back. Type 1 reworks
    // the tangents three times after the plain fit, and type 0 stops at the plain fit.
    if (mType >= 2) {
        mPath.SetSolveTension(mOptimize != 0);
        mPath.Fit(true);
        if (mOptimize != 0)
            mStraightenFraction = mPath.GetTension();
    } else {
        mPath.Fit(false);
        if (mType == 1) {
            for (int pass = 0; pass < 3; ++pass)
                mPath.SetWeightedTangents();
        }
    }
    // A free end takes over the tangent the fit gave its node, so the direction methods follow the
    // fitted curve. The next fit passes a zero vector for it again, so the stored value does not
    // hold the end.
    if (mStartFree != 0 && NodeCount() > 0)
        mStartTangent = Node(0).tangent;
    if (mEndFree != 0 && NodeCount() > 0)
        mEndTangent = Node(NodeCount() - 1).tangent;
    ComputeLengths();
}

void WZSplineCurve::ComputeLengths()
{
    mPath.ComputeLength(nullptr);
    length = mPath.GetChordTotal();
}

int WZSplineCurve::EvaluateAt(double u, double* curvature, WZVector3* tangent, WZVector3* second,
                              WZVector3& point) const
{
    return mPath.Evaluate(u, curvature, tangent, second, point);
}

double WZSplineCurve::NearestFraction(const WZVector3& p) const
{
    return std::clamp(mPath.NearestFraction2D(p), 0.0, 1.0);
}

WZVector3 WZSplineCurve::StartDirection() const
{
    const int n = NodeCount();
    if (IsUsable(mStartTangent))
        return UnitOf(mStartTangent);
    if (n > 0 && IsUsable(Node(0).tangent))
        return UnitOf(Node(0).tangent);
    if (n > 1 && IsUsable(Node(1).position - Node(0).position))
        return UnitOf(Node(1).position - Node(0).position);
    return WZVector3(1.0, 0.0, 0.0);
}

WZVector3 WZSplineCurve::EndDirection() const
{
    const int n = NodeCount();
    if (IsUsable(mEndTangent))
        return UnitOf(mEndTangent);
    if (n > 0 && IsUsable(Node(n - 1).tangent))
        return UnitOf(Node(n - 1).tangent);
    if (n > 1 && IsUsable(Node(n - 1).position - Node(n - 2).position))
        return UnitOf(Node(n - 1).position - Node(n - 2).position);
    return WZVector3(1.0, 0.0, 0.0);
}

double WZSplineCurve::StartHeading() const
{
    const WZVector3 d = StartDirection();
    // The tangent points into the curve, so half a turn is added: a start running along +x gives
    // pi.
    return std::atan2(d.y, d.x) + M_PI;
}

double WZSplineCurve::EndHeading() const
{
    const WZVector3 d = EndDirection();
    return std::atan2(d.y, d.x);
}

void WZSplineCurve::SetControlPoint(int index, const WZVector3& p)
{
    if (mControlPoints.empty())
        return;
    // With 5 points, index -1 writes point 0 and index 9 writes point 4. An empty list has to
    // leave earlier, because the clamp would get an upper bound of -1.
    mControlPoints[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(mControlPoints.size()) - 1))] = p;
}

void WZSplineCurve::SetStartTangent(const WZVector3& t)
{
    mStartTangent = t;
    mPath.SetGivenStartTangent(t);
    // The node is changed as well as the given tangent. With mStartFree set, the next FitSpline()
    // replaces the stored value.
    mPath.SetNodeTangent(0, t);
}

void WZSplineCurve::SetEndTangent(const WZVector3& t)
{
    mEndTangent = t;
    mPath.SetGivenEndTangent(t);
    mPath.SetNodeTangent(NodeCount() - 1, t);
}

void WZSplineCurve::SetStartCurvature(const WZVector3& c)
{
    mStartCurvature = c;
    mPath.SetEndSecondDerivatives(mStartCurvature, mEndCurvature);
}

void WZSplineCurve::SetEndCurvature(const WZVector3& c)
{
    mEndCurvature = c;
    mPath.SetEndSecondDerivatives(mStartCurvature, mEndCurvature);
}
