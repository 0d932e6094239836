#include "track/line/TwoArcEasementSolver.h"

#include "objects/DocumentModel.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::track::kSqrtPi;
// Neither easement is made shorter than this.
constexpr double kShortestEasement = 0.001;
constexpr int kMaxCorrections = 100;
constexpr double kCorrected = 1e-11;
constexpr double kCorrectionGain = 0.001;

using qvx::track::PlanDistance;

WZVector3 Foot(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const WZVector3 d(b.x - a.x, b.y - a.y, 0.0);
    const double dd = d.PlanLengthSq();
    if (dd <= 1e-32)
        return a;
    const double u = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dd;
    return WZVector3(a.x + d.x * u, a.y + d.y * u, 0.0);
}

// The straight crosses the line of centres: the arcs bend to opposite sides.
bool IsReverse(const WZLine& line, const WZVector3& cA, const WZVector3& cB)
{
    if (WZVector3::PlanDistanceSq(cA, cB) <= 1e-32)
        return false;
    const WZVector3 fs = Foot(line.mStart, cA, cB), fe = Foot(line.mEnd, cA, cB);
    return (line.mStart.x - fs.x) * (line.mEnd.x - fe.x) + (line.mStart.y - fs.y) * (line.mEnd.y - fe.y) < 0.0;
}

// The angle between the line of centres and the straight's run from a's foot to b's foot.
double CrossingAngle(const WZLine& line, const WZVector3& cA, const WZVector3& cB)
{
    WZVector3 footA, footB;
    line.NearestPointOnObject(footA, cA);
    line.NearestPointOnObject(footB, cB);
    const double vx = footB.x - footA.x, vy = footB.y - footA.y;
    const double wx = cB.x - cA.x, wy = cB.y - cA.y;
    const double norms = std::sqrt((vx * vx + vy * vy) * (wx * wx + wy * wy));
    if (!(norms > 0.0))
        return 0.0;
    return std::acos(std::clamp((vx * wx + vy * wy) / norms, -1.0, 1.0));
}

// The parameter of one arc's easement: the common one, unless the easement would fall below the
// shortest length on this arc while the smaller arc's stays above it.
double ArcParameter(double common, double radius, double smallerRadius)
{
    const double squared = common * common;
    if (squared / radius < kShortestEasement && kShortestEasement <= squared / smallerRadius)
        return std::sqrt(kShortestEasement * radius);
    return common;
}

} // namespace

TwoArcEasementSolver::TwoArcEasementSolver(WZCircle& a, WZCircle& b, double factorA, double factorB)
    : mA(a), mB(b), mFactorA(factorA), mFactorB(factorB)
{
}

double TwoArcEasementSolver::PlaceBetween(WZLine& line, double& rememberedShift, double& shiftB) const
{
    if (IDocumentModel* doc = line.GetDocument())
        doc->UpdateAllViews(1, &line);
    line.AimAtObject(&mA, line.mStart, FALSE);
    line.SetTangentFromStart(&mA, mA.GetEasementShift(mLengthA));
    // b is aimed at from the other end.
    line.Reverse();
    line.AimAtObject(&mB, line.mStart, FALSE);
    line.Reverse();
    line.SetTangentFromEnd(&mB, rememberedShift, FALSE);
    shiftB = mB.GetEasementShift(mLengthB);
    rememberedShift = shiftB;
    line.SetTangentFromEnd(&mB, shiftB, FALSE);
    const double shiftA = mA.GetEasementShift(mLengthA);
    line.SetTangentFromStart(&mA, shiftA);
    line.RefreshPlanBounds();
    return shiftA;
}

void TwoArcEasementSolver::CorrectShifts(WZLine& line, double shiftA, double shiftB) const
{
    double errorA = kCorrected, errorB = kCorrected;
    for (int i = 0; i < kMaxCorrections && std::fabs(errorA) + std::fabs(errorB) > kCorrected; ++i) {
        line.SetTangentFromEnd(&mB, shiftB - kCorrectionGain * errorB, FALSE);
        line.SetTangentFromStart(&mA, shiftA - kCorrectionGain * errorA);
        line.RefreshPlanBounds();
        double fittedA = 0.0, fittedB = 0.0;
        line.FitSpiralToCircle(&mA, fittedA);
        line.FitSpiralToCircle(&mB, fittedB);
        errorA = fittedA - mLengthA;
        errorB = fittedB - mLengthB;
    }
}

int TwoArcEasementSolver::Solve(WZLine& line, double& rememberedShift)
{
    WZVector3 cA, cB;
    mA.GetMidPoint(cA);
    mB.GetMidPoint(cB);
    const double rA = mA.GetRadius(), rB = mB.GetRadius();
    const double r1 = std::min(rA, rB);
    // The smaller arc governs; the second one when both are equal.
    const WZCircle& governing = rA < rB ? mA : mB;
    const double d = PlanDistance(cA, cB);
    const bool reverse = IsReverse(line, cA, cB);
    const double rho = reverse ? (rA + rB) / d : 1.0;
    // Arcs too close for any easement get none rather than the root of a negative length.
    const double theta = CrossingAngle(line, cA, cB);
    const double x = std::max(0.0, governing.LimitEasementLength(M_PI * r1 - kSqrtPi * rho * r1 * theta));
    const double common = std::sqrt(x * r1);
    const double paramA = ArcParameter(common, rA, r1), paramB = ArcParameter(common, rB, r1);

    double scale = 1.0, previousGap = 0.0, previousA = 10000000000.0, previousB = 10000000000.0;
    mChange = 1.0;
    int steps = 0;
    for (; steps < kMaxSteps && mChange > kSettled; ++steps) {
        mLengthA = mFactorA * scale * paramA * paramA / rA;
        mLengthB = mFactorB * scale * paramB * paramB / rB;
        double shiftB = 0.0;
        const double shiftA = PlaceBetween(line, rememberedShift, shiftB);
        CorrectShifts(line, shiftA, shiftB);
        const double g = (mLengthA - 0.5 * kSqrtPi * paramA) + (mLengthB - 0.5 * kSqrtPi * paramB);
        const double gap = d - 1.1 * g;
        if (gap < 0.0)
            scale += 0.1 * gap;
        if (reverse) {
            mChange = std::fabs(gap - previousGap);
        } else {
            // Each centre to the straight's far end from it.
            const double toA = PlanDistance(cA, line.mStart), toB = PlanDistance(cB, line.mEnd);
            mChange = std::fabs(toA - previousA) + std::fabs(toB - previousB);
            previousA = toA;
            previousB = toB;
        }
        previousGap = gap;
    }
    return steps;
}
