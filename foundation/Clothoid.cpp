/*
 * Computes points, tangents, centres and nearest points of a transition curve whose curvature
 * grows evenly from zero to 1 / mRadius over mLength. Positions come from Fresnel integrals in a
 * local frame that starts along +x and turns left; mDirection then mirrors y, and mCos and mSin
 * rotate the result into the plan. Update derives mA, mScale and the end's centre from length and
 * radius, so it has to follow a change of either before points are asked for. A start offset lets
 * the usable curve begin part way along, where the radius is still larger than at the end.
 */
#include "foundation/Clothoid.h"

#include "foundation/ErrorCodes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kSqrtPi = 1.772453850905516;
constexpr double kPiPow15 = 5.568327996831708;
constexpr double kHalfPi = qvx::kPi / 2.0;
constexpr int kMaxTerms = 49;

struct Cx {
    double re;
    double im;
};
Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
Cx operator*(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// Smith's scaled complex division.
Cx operator/(Cx a, Cx b)
{
    // Scaling by the larger part avoids forming |b| squared, which would overflow for the DBL_MAX
    // that FresnelPositive starts its continued fraction with.
    if (std::fabs(b.im) <= std::fabs(b.re)) {
        const double r = b.im / b.re, m = b.re + r * b.im;
        return {(a.re + a.im * r) / m, (a.im - a.re * r) / m};
    }
    const double r = b.re / b.im, m = b.im + r * b.re;
    return {(a.re * r + a.im) / m, (a.im * r - a.re) / m};
}

// Reciprocals of 1..kMaxTerms and of the odd numbers 3, 5, ...: the series multiplies by them, as
// a division costs several multiplications.
struct SeriesReciprocals {
    double ofK[kMaxTerms + 1] = {};
    double ofOdd[kMaxTerms + 1] = {};
    constexpr SeriesReciprocals()
    {
        for (int k = 1; k <= kMaxTerms; ++k) {
            ofK[k] = 1.0 / k;
            ofOdd[k] = 1.0 / (2 * k + 1);
        }
    }
};
constexpr SeriesReciprocals kReciprocals;

// Fresnel integrals for t >= 0 by series or continued fraction.
int FresnelPositive(double t, double tolerance, double& C, double& S)
{
    if (std::isnan(t)) {
        C = S = 0.0;
        return qvx::kErrNotFound;
    }
    // Past this the phase pi t^2 / 2 keeps no digit below a whole turn: both integrals are 1/2 within
    // 1 / (pi t), for infinity too, where the continued fraction would only meet NaNs.
    if (t > 1e8) {
        C = S = 0.5;
        return 0;
    }
    // The limit is the square root of the smallest normal double, below which t * t underflows. It
    // also takes t = 0, for which the series' strict test term < test could not succeed.
    if (t < 1.4916681462400413e-154) {
        C = t;
        S = 0.0;
        return 0;
    }
    if (t <= 1.5) {
        const double fact = kHalfPi * t * t;
        double term = t, sum = 0.0, sumS = 0.0, sumC = t, sign = 1.0;
        bool odd = true;
        for (int k = 1; k <= kMaxTerms; ++k) {
            // term is t * fact^k / k!. Odd k extend S and even k extend C, so sum swaps between
            // the two; the signs run + - - + + because the flip comes after each odd k.
            term *= fact * kReciprocals.ofK[k];
            sum += sign * term * kReciprocals.ofOdd[k];
            const double test = std::fabs(sum) * tolerance;
            if (odd) {
                sign = -sign;
                sumS = sum;
                sum = sumC;
            } else {
                sumC = sum;
                sum = sumS;
            }
            if (term < test) {
                C = sumC;
                S = sumS;
                return 0;
            }
            odd = !odd;
        }
        C = S = 0.0;
        return qvx::kErrNotFound;
    }
    const Cx one{1.0, 0.0};
    Cx b{1.0, -qvx::kPi * t * t};
    // The huge start value makes the first a / cc vanish, as Lentz's method for continued
    // fractions needs. a runs through -2, -12, -30 and so on.
    Cx cc{DBL_MAX, 0.0};
    Cx d = one / b;
    Cx h = d;
    int n = -1;
    bool converged = false;
    for (int k = 0; k < kMaxTerms; ++k) {
        n += 2;
        const double a = -static_cast<double>(n) * (n + 1);
        b = b + Cx{4.0, 0.0};
        d = one / (Cx{a * d.re, a * d.im} + b);
        cc = b + Cx{a, 0.0} / cc;
        const Cx del = cc * d;
        h = h * del;
        if (std::fabs(del.re - 1.0) + std::fabs(del.im) < tolerance) {
            converged = true;
            break;
        }
    }
    // The zeros are placeholders: the error code sends FresnelOrQuadrature to its fixed-point rule
    // instead.
    if (!converged) {
        C = S = 0.0;
        return qvx::kErrNotFound;
    }
    // From here h is the scaled complementary error function's part of C + iS = (1 + i) / 2 * (1 -
    // e^(i phase) h); it shrinks as t grows, leaving 1/2 for both.
    h = Cx{t, -t} * h;
    const double phase = kHalfPi * t * t;
    const Cx cs = Cx{0.5, 0.5} * (one - Cx{std::cos(phase), std::sin(phase)} * h);
    C = cs.re;
    S = cs.im;
    return 0;
}

// Coefficients of the unit easement's series in h = length / 2 (the end heading):
// shift = sum (-1)^n h^(2n+2) / ((2n+2)! (4n+3)), offset = sum (-1)^n h^(2n+1) / ((2n)! (4n+1) (2n+1)).
// Twelve terms reach double precision for h up to 2, seven up to 0.5 and six up to 0.25.
constexpr int kUnitTerms = 12;
struct UnitEasementSeries {
    double shift[kUnitTerms] = {};
    double offset[kUnitTerms] = {};
    constexpr UnitEasementSeries()
    {
        double factorial = 1.0;  // (2n)!
        for (int n = 0; n < kUnitTerms; ++n) {
            // offset needs (2n)! and shift (2n + 2)!, so the factorial is advanced between the two
            // lines. For n = 0 they are 1 and 1/6.
            offset[n] = 1.0 / (factorial * (4 * n + 1) * (2 * n + 1));
            factorial *= (2 * n + 1) * (2 * n + 2);
            shift[n] = 1.0 / (factorial * (4 * n + 3));
        }
    }
};
constexpr UnitEasementSeries kUnitSeries;

int GaussPanel(double t, const double* x, const double* w, int n, double& C, double& S)
{
    // One panel spans 0 to t: nodes from -1..1 map to h + h * x. A negative t makes h negative and
    // so flips both results, as the odd integrals require. Accuracy drops as t grows, since the
    // integrand turns through pi t^2 / 2 within the single panel.
    const double h = t / 2.0;
    double c = 0.0, s = 0.0;
    for (int i = 0; i < n; ++i) {
        const double u = h + h * x[i];
        const double arg = kHalfPi * u * u;
        c += w[i] * std::cos(arg);
        s += w[i] * std::sin(arg);
    }
    C = h * c;
    S = h * s;
    return 0;
}

}  // namespace

CClothoid::CClothoid() = default;

CClothoid::CClothoid(double L, double R, double zStart, double zEnd)
{
    mLength = L;
    mRadius = R;
    Update();
    // SetGrade takes the end height first, unlike this constructor, and divides by mLength, which
    // must be set by then.
    SetGrade(zEnd, zStart);
}

CClothoid::CClothoid(double L, double R, double zEnd, double angle, double s0, double direction,
                     const WZVector3& origin)
{
    mLength = L;
    mRadius = R;
    mDirection = direction;
    SetAngle(angle, std::sin(angle), std::cos(angle));
    Update();
    // Frame and grade come before the start offset, because the start point is evaluated with
    // them.
    SetGrade(zEnd, origin.z);
    SetStartOffset(s0, origin);
}

void CClothoid::SetGrade(double zEnd, double zStart)
{
    mGrade = mLength > 0.0 ? (zEnd - zStart) / mLength : 0.0;
}

int CClothoid::Fresnel(double t, double& C, double& S) const
{
    // The integrals are odd functions of t.
    const int rc = FresnelPositive(std::fabs(t), mTolerance, C, S);
    if (t < 0.0) {
        C = -C;
        S = -S;
    }
    return rc;
}

bool CClothoid::UnitShiftAndOffset(double length, double& shift, double& offset)
{
    // Written so that NaN is refused too; the outputs are then left untouched. The limit 4 is h =
    // 2, up to which the coefficients suffice.
    if (!(length >= 0.0 && length <= 4.0))
        return false;
    const double h = length / 2.0, q = -h * h;
    // Short easements, the usual ones, reach double precision with fewer terms.
    const int terms = h <= 0.25 ? 6 : h <= 0.5 ? 7 : kUnitTerms;
    double s = 0.0, o = 0.0;
    // Horner's scheme from the smallest term up; q carries the alternating sign. For length 0.2, h
    // is 0.1, and shift is about 0.01 / 6 = 0.00167 and offset about 0.1.
    for (int n = terms - 1; n >= 0; --n) {
        s = s * q + kUnitSeries.shift[n];
        o = o * q + kUnitSeries.offset[n];
    }
    shift = h * h * s;
    offset = h * o;
    return true;
}

int CClothoid::FresnelGauss8(double t, double& C, double& S)
{
    static const double x[8] = {-0.960289856498, -0.796666477414, -0.525532409916, -0.183434642496,
                                0.183434642496,  0.525532409916,  0.796666477414,  0.960289856498};
    static const double w[8] = {0.10122853629,  0.222381034453, 0.313706645878, 0.362683783378,
                                0.362683783378, 0.313706645878, 0.222381034453, 0.10122853629};
    return GaussPanel(t, x, w, 8, C, S);
}

int CClothoid::FresnelGauss4(double t, double& C, double& S)
{
    static const double x[4] = {-0.861136311, -0.339981043, 0.339981043, 0.861136311};
    static const double w[4] = {0.347854854, 0.652145154, 0.652145154, 0.347854854};
    return GaussPanel(t, x, w, 4, C, S);
}

int CClothoid::FresnelOrQuadrature(double t, double& C, double& S) const
{
    if (Fresnel(t, C, S) == 0)
        return 0;
    // The quadrature returns 0 as well, so callers get 0 either way; a NaN argument shows in C and
    // S, not in the code.
    return FresnelGauss8(t, C, S);
}

int CClothoid::Update()
{
    // For length 20 and radius 100, mA is 44.72, mScale 79.27, t 0.2523 and phi 0.1, which is L /
    // (2 R), the heading at the end.
    mA = std::sqrt(mLength * mRadius);
    mScale = mA * kSqrtPi;
    const double t = mLength / std::max(mScale, 1e-10);
    const double phi = kHalfPi * t * t;
    double C = 0.0, S = 0.0;
    const int rc = FresnelOrQuadrature(t, C, S);
    // The centre lies one radius to the left of the end point, in the local frame without
    // mirroring or rotation. NearestPoint compares its query with it in that same frame.
    mCentreX = mScale * C - mRadius * std::sin(phi);
    mCentreY = mScale * S + mRadius * std::cos(phi);
    return rc;
}

void CClothoid::FillFrame(EquationPoint& rec) const
{
    rec.direction = mDirection;
    rec.cosA = mCos;
    rec.sinA = mSin;
}

int CClothoid::LocalPointAt(double s, WZVector3& out)
{
    const double t = s / std::max(mScale, 1e-10);
    double C = 0.0, S = 0.0;
    const int rc = FresnelOrQuadrature(t, C, S);
    // s is measured in plan from the zero-curvature point, and the height is relative to the
    // start. Neither mDirection nor the rotation is applied.
    out = {mScale * C, mScale * S, s * mGrade};
    return rc;
}

int CClothoid::AddWorldOffsetAt(double s, WZVector3& p)
{
    const double t = s / std::max(mScale, 1e-10);
    double C = 0.0, S = 0.0;
    const int rc = FresnelOrQuadrature(t, C, S);
    const double ax = mScale * C, ay = mDirection * mScale * S;
    // Adds to p, so p must hold the curve's origin on entry.
    p.x += ax * mCos - ay * mSin;
    p.y += ax * mSin + ay * mCos;
    p.z += s * mGrade;
    return rc;
}

int CClothoid::PointAndCentreAt(double s, WZVector3& p, WZVector3* centre)
{
    mA = std::sqrt(mLength * mRadius);
    mScale = mA * kSqrtPi;
    const double t = s / std::max(mScale, 1e-10);
    double C = 0.0, S = 0.0;
    const int rc = FresnelOrQuadrature(t, C, S);
    p = {mScale * C, mDirection * mScale * S, s * mGrade};
    // mRadius is the radius at the end, so this is the centre of curvature for s = mLength. It is
    // mirrored by mDirection, and replaces the stored centre until the next Update.
    if (centre) {
        const double phi = kHalfPi * t * t;
        *centre = {p.x - mRadius * std::sin(phi), p.y + mDirection * mRadius * std::cos(phi), mGrade * mLength / 2.0};
        mCentreX = centre->x;
        mCentreY = centre->y;
    }
    return rc;
}

int CClothoid::Evaluate(double s, EquationPoint& rec)
{
    rec.parameter = s;
    const double t = s / std::max(mScale, 1e-10);
    double C = 0.0, S = 0.0;
    const int rc = FresnelOrQuadrature(t, C, S);
    const double A2 = std::max(mA * mA, 1e-300);
    // The heading after s: curvature is s / A2, and its integral s^2 / (2 A2). The point and
    // derivatives stored here are in the local, unmirrored frame.
    const double psi = s * s / (2.0 * A2);
    rec.point = {mScale * C, mScale * S, s * mGrade};
    rec.d1 = {std::cos(psi), std::sin(psi), 0.0};
    // At the very start the curvature is zero and the second derivative would have no direction,
    // so one is taken from the frame.
    if (s >= 1e-12)
        rec.d2 = {-std::sin(psi) * s / A2, std::cos(psi) * s / A2, 0.0};
    else
        rec.d2 = {mSin, mCos, 0.0};
    return rc;
}

int CClothoid::EvaluateWorld(double s, WZVector3& p, EquationPoint& rec)
{
    int rc = Evaluate(s, rec);
    rec.d1.z = mGrade;
    if (s < 1e-12) {
        const double A = std::max(mA, 1e-300);
        rec.d2 = {mSin / A, -mDirection * mCos / A, 0.0};
    }
    // Just p is moved into world coordinates; rec.point stays local. On entry p holds the origin.
    const int rc2 = AddWorldOffsetAt(s, p);
    return rc != 0 ? rc : rc2;
}

int CClothoid::Set(double L, double R, const WZVector3& origin, double zEnd, double angle, double s0,
                   double direction, double sinA, double cosA, double tolerance)
{
    mLength = L;
    mRadius = R;
    mDirection = direction;
    SetAngle(angle, sinA, cosA);
    mTolerance = tolerance;
    mStartRadius = 0.0;
    mStartOffsetVector = {};
    mStartOffset = 0.0;
    mStartHeadingOffset = 0.0;
    const int rc = Update();
    // The grade must be known before SetStartOffset, which evaluates the height of the start
    // point.
    SetGrade(zEnd, origin.z);
    const int rc2 = SetStartOffset(s0, origin);
    return rc != 0 ? rc : rc2;
}

int CClothoid::SetWithAngle(double L, double R, const WZVector3& origin, double zEnd, double angle, double s0,
                            double direction, double tolerance)
{
    return Set(L, R, origin, zEnd, angle, s0, direction, std::sin(angle), std::cos(angle), tolerance);
}

int CClothoid::PointAtNormalized(double t, double A2, WZVector3& point, double* length, WZVector3* centre)
{
    // Despite its name, A2 is used as the parameter mA is elsewhere, not as its square. length is
    // written just when a centre is asked for too.
    const double a2 = A2 * kSqrtPi;
    double C = 0.0, S = 0.0;
    const int rc = FresnelOrQuadrature(t, C, S);
    point = {a2 * C, a2 * S, 0.0};
    if (centre) {
        const double len = t * a2;
        if (length)
            *length = len;
        const double r = len != 0.0 ? A2 * A2 / len : DBL_MAX;
        const double phi = kHalfPi * t * t;
        *centre = {point.x - r * std::sin(phi), point.y + r * std::cos(phi), 0.0};
    }
    return rc;
}

void CClothoid::AddLimitPoint(WZVector3& p) const
{
    // Both Fresnel integrals tend to 1/2 as the curve goes on, hence half of mScale.
    const double h = mScale / 2.0;
    p.x += h * (mCos - mSin);
    p.y += mDirection * h * (mCos + mSin);
    p.z += mGrade * mLength / (2.0 * qvx::kPi);
}

void CClothoid::PlanTangent(double s, double& tx, double& ty) const
{
    const double u = s / std::max(mScale, 1e-10);
    const double phi = kHalfPi * u * u;
    const double c = std::cos(phi), sn = std::sin(phi);
    // A rotation of the local heading, so the result already has unit length.
    tx = c * mCos - mDirection * sn * mSin;
    ty = c * mSin + mDirection * sn * mCos;
}

WZVector3& CClothoid::TangentAt(WZVector3& out, double s) const
{
    double tx = 0.0, ty = 0.0;
    PlanTangent(s, tx, ty);
    const double plan = std::sqrt(tx * tx + ty * ty);
    // With the plan part at length 1, mGrade, the rise per plan length, is the matching z.
    out = {tx / plan, ty / plan, mGrade};
    return out.Normalize();
}

WZVector3& CClothoid::RightNormalAt(WZVector3& out, double s) const
{
    double tx = 0.0, ty = 0.0;
    PlanTangent(s, tx, ty);
    out = {ty, -tx, 0.0};
    return out.Normalize();
}

void CClothoid::AddTangentAt(double s, WZVector3& v) const
{
    double tx = 0.0, ty = 0.0;
    PlanTangent(s, tx, ty);
    // v's previous content takes part in the result. From a zero vector mScale cancels and the
    // outcome equals TangentAt; otherwise mScale weighs the tangent against what v held.
    v.x += mScale * tx;
    v.y += mScale * ty;
    v.z += mGrade;
    const double plan = std::sqrt(v.x * v.x + v.y * v.y);
    if (plan > 0.0) {
        v.x /= plan;
        v.y /= plan;
    }
    v.Normalize();
}

void CClothoid::AddRightNormalAt(double s, WZVector3& v) const
{
    double tx = 0.0, ty = 0.0;
    PlanTangent(s, tx, ty);
    v.x += mScale * ty;
    v.y -= mScale * tx;
    const double plan = std::sqrt(v.x * v.x + v.y * v.y);
    if (plan > 0.0) {
        v.x /= plan;
        v.y /= plan;
    }
}

double CClothoid::Length3D() const
{
    // Plan length past the start offset, stretched by the slope: length 20, offset 4 and grade
    // 0.75 give 16 * 1.25 = 20.
    return (mLength - mStartOffset) * std::sqrt(1.0 + mGrade * mGrade);
}

double CClothoid::CurvatureAtFraction(double u) const
{
    const double A2 = mA * mA;
    // u counts from the zero-curvature point, not from the start offset. At u = 1 the value is 1 /
    // mRadius, with the sign of mDirection.
    return A2 > 0.0 ? mDirection * u * mLength / A2 : 0.0;
}

double CClothoid::RadiusAtFraction(double u) const
{
    const double k = CurvatureAtFraction(u);
    return k != 0.0 ? 1.0 / k : DBL_MAX;
}

double CClothoid::ScaledRadiusAt(double x) const
{
    // Equals the radius mA^2 / x at length x, times the square root of pi, without a sign.
    return x < 1e-12 ? DBL_MAX : mScale * mA / x;
}

double CClothoid::TangentSlopeAt(double s) const
{
    const double u = s / std::max(mScale, 1e-10);
    // Slope in the local frame, before rotation; it grows without bound as the heading nears a
    // quarter turn.
    return mDirection * std::tan(kHalfPi * u * u);
}

int CClothoid::SetRadius(double R)
{
    mRadius = R;
    return Update();
}

int CClothoid::SetLength(double L)
{
    // Grade and start offset values are kept, so the end height changes with the length.
    mLength = L;
    return Update();
}

double CClothoid::SolveLength(double shift, int* status)
{
    const double original = mLength;
    double c = shift - GetShift();
    int steps = 0;
    while (std::fabs(c) > 1e-11 && steps < 1000) {
        // The length is scaled by 1 + c, so 20 with c = 0.05 tries 21. GetShift is compared again
        // after Update has refreshed the derived values.
        mLength += c * mLength;
        Update();
        c = shift - GetShift();
        ++steps;
        // Leaving the valid range restores the old length and its derived values. Running out of
        // steps also reports kErrNotFound but keeps the last length tried.
        if (!std::isfinite(mLength) || mLength <= 0.0 || !std::isfinite(c)) {
            mLength = original;
            Update();
            if (status)
                *status = qvx::kErrNotFound;
            return mLength;
        }
    }
    if (status)
        *status = std::fabs(c) > 1e-11 ? qvx::kErrNotFound : 0;
    return mLength;
}

int CClothoid::SetStartOffset(double s0, const WZVector3& origin)
{
    s0 = std::max(s0, 0.0);
    if (s0 == 0.0 || mLength <= 0.0) {
        mStartOffset = 0.0;
        mStartOffsetVector = {};
        mStartRadius = 0.0;
        mStartHeadingOffset = 0.0;
        mStartPoint = origin;
        return Update();
    }
    // Leaves a last 0.0001 of curve when the offset reaches the end or passes it.
    if (s0 >= mLength)
        s0 = mLength - 0.0001;
    return ApplyStartOffset(s0, origin);
}

int CClothoid::SetStartRadius(double R0, const WZVector3& origin)
{
    R0 = std::max(R0, 0.0);
    if (R0 == 0.0 || mLength <= 0.0)
        return SetStartOffset(0.0, origin);
    // Along the curve the radius falls towards mRadius, so a start radius must be larger; one that
    // is not becomes twice mRadius. With length 20 and radius 100, a start radius of 400 gives
    // offset 5, and 80 becomes 200 and gives offset 10.
    if (R0 <= mRadius)
        R0 = 2.0 * mRadius;
    return ApplyStartOffset(mLength * mRadius / R0, origin);
}

int CClothoid::ApplyStartOffset(double s0, const WZVector3& origin)
{
    mStartOffset = s0;
    mStartRadius = mA * mA / s0;
    int rc = Update();
    EquationPoint rec;
    FillFrame(rec);
    rec.target = 0.0;
    mStartPoint = origin;
    const int rc2 = EvaluateWorld(s0, mStartPoint, rec);
    const WZVector3& n = rec.d2;
    // The first atan2 is the signed heading turned through by s0. The other two terms cancel
    // except for a whole turn: an mAngle of 3 pi / 2 comes back as -pi / 2, and the line below
    // removes the resulting -2 pi.
    mStartHeadingOffset = std::atan2(-mDirection * n.x, n.y) + std::atan2(mSin, mCos) - mAngle;
    if (mStartHeadingOffset < -qvx::kPi)
        mStartHeadingOffset += qvx::kTwoPi;
    mStartOffsetVector = mStartPoint - origin;
    return rc != 0 ? rc : rc2;
}

int CClothoid::NearestPoint(const WZVector3& q, WZVector3& p, EquationPoint& rec, bool use3D)
{
    if (mRadius < 1e-8) {
        p = {};
        return 0;
    }
    // p is the curve's origin on entry and the nearest point on return, so the origin is kept
    // aside.
    const WZVector3 origin = p;
    const double dx = q.x - origin.x, dy = q.y - origin.y;
    const double x = mCos * dx + mSin * dy;
    // Mirror a right-turning curve into its left-turning form; the sign of y is kept,
    // so a point beside the convex side is not taken for one on the concave side.
    const double y = mDirection * (mCos * dy - mSin * dx);
    rec.query = {x, y, q.z - origin.z};
    FillFrame(rec);
    rec.target = 0.0;
    const double cx = mCentreX, cy = mCentreY;
    const double L = mLength, R = mRadius, pi = qvx::kPi;

    double lo = 0.0, hi = L;
    bool solve = true;
    double s = 0.0;
    // The heading at the end is L / (2 R), so here the curve turns through more than 3 pi / 2 and
    // can pass the query several times; a single bracket guess would not do.
    if (L > 3.0 * pi * R) {
        // Sample the whole curve at a step finer than the gap between successive turns
        // of the spiral near its end (about 2 pi R^2 / L).
        constexpr int kMaxSamples = 100000;
        double h = std::min(pi * R / 4.0, pi * R * R / L);
        if (L / h > kMaxSamples)
            h = L / kMaxSamples;
        double best = 0.0, bestD = 999999999.9;
        for (int i = 0; i <= kMaxSamples; ++i) {
            const double si = i * h;
            // Runs half a step past the end, and the parameter is capped at L, so the end region
            // is sampled too.
            if (si > L + h / 2.0)
                break;
            WZVector3 pt;
            LocalPointAt(std::min(si, L), pt);
            const double ddx = pt.x - x, ddy = pt.y - y, ddz = pt.z - rec.query.z;
            const double d = ddx * ddx + ddy * ddy + (use3D ? ddz * ddz : 0.0);
            if (d < bestD) {
                bestD = d;
                best = std::min(si, L);
            }
        }
        lo = std::max(best - h / 2.0, 0.0);
        hi = std::min(best + h / 2.0, L);
    } else if (L > kPiPow15 * R) {
        if (y > cy) {
            lo = x > cx ? kSqrtPi * R : kPiPow15 * R;
        } else if (x > cx) {
            lo = pi * R / 2.0;
            hi = std::min(2.0 * pi * R, L);
        } else {
            hi = std::min(pi * R, L);
        }
    } else if (L < pi * R) {
        if (y > cy) {
            solve = false;
            if (x <= cx) {
                // p still holds the origin, which is the point at parameter 0, so nothing needs
                // evaluating.
                rec.parameter = 0.0;
                return 0;
            }
            s = L;
        }
    } else if (x < cx) {
        if (y > cy) {
            solve = false;
            s = L;
        } else {
            hi = std::min(pi * R, L);
        }
    }
    if (solve) {
        s = (lo + L) / 2.0;
        // Halving runs just when Newton fails. Both use the plan distance, so heights do not
        // affect s here, and if both fail p is still the origin.
        if (SolveNewton(s, lo, hi, rec, static_cast<TermsFn>(&CEquation::DistanceTerms2D)) != 0 &&
            SolveByHalving(s, lo, hi, rec, static_cast<TermsFn>(&CEquation::DistanceTerms2D)) != 0)
            return qvx::kErrNotFound;
    }
    // The stretch before the start offset is not part of the usable curve; this limit applies in
    // 3D mode alone.
    if (use3D && s < mStartOffset)
        s = mStartOffset;
    rec.parameter = s;
    p = origin;
    return AddWorldOffsetAt(s, p);
}
