#pragma once
// The clothoid easement: curvature growing linearly with arc length from its
// inflection point, optionally used from a later arc length and rising at a grade.

#include "foundation/Equation.h"

class CClothoid : public CEquation {
public:
    CClothoid();
    explicit CClothoid(double L, double R, double zStart = 0.0, double zEnd = 0.0);
    CClothoid(double L, double R, double zEnd, double angle, double s0, double direction, const WZVector3& origin);

    int LocalPointAt(double s, WZVector3& out) override;
    int PointAndCentreAt(double s, WZVector3& p, WZVector3* centre) override;
    int Evaluate(double s, EquationPoint& rec) override;
    int NearestPoint(const WZVector3& query, WZVector3& p, EquationPoint& rec, bool use3D) override;
    int AddWorldOffsetAt(double s, WZVector3& p) override;
    int EvaluateWorld(double s, WZVector3& p, EquationPoint& rec) override;
    int Update() override;
    void FillFrame(EquationPoint& rec) const override;

    int Set(double L, double R, const WZVector3& origin, double zEnd, double angle, double s0, double direction,
            double sinA, double cosA, double tolerance);
    int SetWithAngle(double L, double R, const WZVector3& origin, double zEnd, double angle, double s0,
                     double direction, double tolerance);

    double GetA() const { return mA; }
    double GetScale() const { return mScale; }
    double GetLength() const { return mLength; }
    double GetGrade() const { return mGrade; }

    // Point of the clothoid of parameter A2 at the normalised argument t; with a centre
    // wanted, also the arc length there and the centre of the osculating circle.
    int PointAtNormalized(double t, double A2, WZVector3& point, double* length, WZVector3* centre);
    int FitTwoArcs(double t, double A2, WZVector3& point, double* length, WZVector3* centre)
    {
        return PointAtNormalized(t, A2, point, length, centre);
    }
    void AddLimitPoint(WZVector3& p) const;

    WZVector3& RightNormalAt(WZVector3& out, double s) const;
    WZVector3& RightNormalAt(double s, WZVector3& out) const { return RightNormalAt(out, s); }
    void AddRightNormalAt(double s, WZVector3& v) const;
    WZVector3& TangentAt(WZVector3& out, double s) const;
    WZVector3& TangentAt(double s, WZVector3& out) const { return TangentAt(out, s); }
    WZVector3 RightNormalInto(WZVector3& out, double s) const { return RightNormalAt(out, s); }
    WZVector3 TangentInto(WZVector3& out, double s) const { return TangentAt(out, s); }
    void AddTangentAt(double s, WZVector3& v) const;

    double Length3D() const;
    double Length2D() const { return mLength - mStartOffset; }
    double RadiusAtFraction(double u) const;
    double GetRadius() const { return mRadius; }
    double ScaledRadiusAt(double x) const;
    double CurvatureAtFraction(double u) const;
    double TangentSlopeAt(double s) const;
    int SetRadius(double R);
    int SetLength(double L);

    // Length for which the end circle lies the given shift from the start tangent.
    // The clothoid keeps that length; status (when given) is 0, or 5032 when the
    // iteration does not converge (the length is then the last one reached, or the
    // original one when the iteration ran away).
    double SolveLength(double shift, int* status = nullptr);

    // The shift (of the end circle from the start tangent) and the tangent offset (of its centre
    // along that tangent) of the clothoid of the given length ending in radius 1, by their own
    // series in half the length; false, with nothing set, for lengths above 4, where a clothoid
    // must be built instead. Other radii scale both.
    static bool UnitShiftAndOffset(double length, double& shift, double& offset);

    int Fresnel(double t, double& C, double& S) const;
    static int FresnelGauss8(double t, double& C, double& S);
    static int FresnelGauss4(double t, double& C, double& S);

    double GetShift() const { return mCentreY - mRadius; }
    double GetStartRadius() const { return mStartRadius; }
    double GetStartOffset() const { return mStartOffset; }
    const WZVector3& GetStartOffsetVector() const { return mStartOffsetVector; }
    const WZVector3& GetStartPoint() const { return mStartPoint; }
    double GetStartHeadingOffset() const { return mStartHeadingOffset; }
    double GetCentreX() const { return mCentreX; }
    double GetCentreY() const { return mCentreY; }
    int SetStartOffset(double s0, const WZVector3& origin);
    int SetStartRadius(double R0, const WZVector3& origin);

private:
    int FresnelOrQuadrature(double t, double& C, double& S) const;
    void PlanTangent(double s, double& tx, double& ty) const;
    int ApplyStartOffset(double s0, const WZVector3& origin);
    void SetGrade(double zEnd, double zStart);

    double mLength = 0.0;
    double mRadius = 0.0;
    double mGrade = 0.0;
    double mA = 0.0;
    double mScale = 0.0;
    double mCentreX = 0.0;
    double mCentreY = 0.0;
    double mStartOffset = 0.0;
    double mStartRadius = 0.0;
    double mStartHeadingOffset = 0.0;
    WZVector3 mStartOffsetVector;
    WZVector3 mStartPoint;
};
