#pragma once
// WZSpiral: a spiral easement, the stretch of a clothoid between a start length and its length L,
// where it meets a circle of radius R (the end circle). The base start point is the clothoid's
// origin O (curvature 0); the base end point is the spiral's end. Heights run linearly from O to it.

#include "foundation/Clothoid.h"
#include "objects/FieldTable.h"
#include "track/easement/WZEasement.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

class WZCircle;
class WZLine;
class WZCutAndFill;
class WZPolygon;

class WZSpiral : public WZEasement {
    DECLARE_SERIAL(WZSpiral)
public:
    static constexpr int kStateSize = 156;

    WZSpiral();
    explicit WZSpiral(IDocumentModel* doc);
    // The easement for an arc: its radius, ends, style, layer and cut-and-fill record.
    explicit WZSpiral(const WZCircle& arc);
    WZSpiral(const WZSpiral& source);
    WZSpiral& operator=(const WZSpiral& source)
    {
        CopyFrom(&source);
        return *this;
    }

    static const qvx::fields::Table<WZSpiral>& Fields();

    // ---------------------------------------------------------------- records
    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new (std::nothrow) WZSpiral(*this); }
    // Curved track keeps its plane: it turns about the vertical only, or as lines after a conversion.
    BOOL CanTilt() const override { return FALSE; }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZSpiral)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    // Turns this spiral into the easement for an arc, keeping its number.
    void InitFromObject(const WZCircle& arc);

    // ---------------------------------------------------------------- inputs
    void UpdateClothoid();
    double GetHand() const { return mHand; }
    double GetHeading() const { return mHeading; }
    double GetLength() const { return mLength; }
    double CurveLengthOf() const override { return mLength; }
    double GetStartRadius() const { return mStartRadius; }
    double GetStartLength() const { return mStartLength; }
    double GetStartAngle() const { return mStartAngle; }
    const WZVector3& GetOrigin() const { return mStart; }
    void SetHeading(double a);
    // The spiral starts at O again.
    void SetLength(double length);
    // At most one full turn; caches the shift.
    void SetRadius(double r);
    void SetStartRadius(double r);
    void SetStartLength(double s);
    void ResetHand() { mHand = 1.0; }
    void SetHandFromSign(double v) { mHand = v < 0.0 ? -1.0 : 1.0; }
    void FlipHand() { mHand = -mHand; }
    bool IsHandNegative() const { return mHand < 0.0; }
    void Mark3DPrepared();

    // ---------------------------------------------------------------- evaluation
    // Adds the clothoid point at arc length s from O to p (turned by the heading when placed) and
    // sets its height.
    WZVector3& PointAtLength(WZVector3& p, double s, bool placed = true) const;
    WZVector3 PlacedPoint(double s) const;
    // The placed point at s and the signed curvature there.
    WZVector3 PointAndCurvatureAt(double s, double& curvature) const;
    // The unit plan normal to the right of the direction of travel at s.
    WZVector3 PlanNormalAt(double s) const;
    // The nearest point of the curve to q; clamp keeps to the spiral's ends, else the tangents at
    // them carry on. length and tangent (optional) receive the clothoid length and unit tangent.
    WZVector3 NearestPoint(const WZVector3& q, bool clamp, bool use3D, double* length = nullptr,
                           WZVector3* tangent = nullptr) const;
    WZVector3 NearestPointClamped(const WZVector3& q, bool clamp) const;

    // ---------------------------------------------------------------- object interface
    double GetRadius() const override { return mArcRadius; }
    const WZVector3& GetStartPoint() const override { return mSpiralStart; }
    double GetGradePercent() const override;
    double GetTrackLength() const override;
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    void GetMidPoint(WZVector3& out) const override { out = mArcCentre; }
    double CurvatureAt(const WZVector3& p) const override;
    double ParameterOfPoint(const WZVector3& p) const override;
    void PointAtParameter(WZVector3& out, double t) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override { out = NearestPointClamped(p, false); }
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override { out = NearestPoint(p, false, true); }
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                 double* curvature) const override;
    void TangentAtPoint(WZVector3& out, const WZVector3& p) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    WZObject* SplitAt(const WZVector3& p) override;
    // The crossing with another object, refined from the given point: 0, 5007 when the refined point
    // lies off either object, or the code of the tangent's own intersection.
    int Intersect(WZVector3& point, WZObject* other, BOOL inside) override;

    // ---------------------------------------------------------------- ends
    void RaiseBy(double dz) override;
    void Flatten() override;

    // ---------------------------------------------------------------- transforms
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;

    // ---------------------------------------------------------------- bounds and pieces
    void GetBounds(const CDrawContext& view) override;
    void CollectPieces(CObList& list) override;
    void ConvertToPolygons(CObList& list) override;
    // Points from the end back to the start, at curvature-driven steps of the detail.
    std::vector<WZVector3> WalkFromEnd(double detail) const;

    // ---------------------------------------------------------------- drawing and export
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    int ExportToDwg(void* context, void* record, void* entity, void* common, double scale) override;
    void AppendSideOutline(WZPolygon& target) const;

    // ---------------------------------------------------------------- editing
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return row >= 2 && row <= 13; }
    int ApplyPropertyEdit(int row, const CString& text) override;

    // ---------------------------------------------------------------- fitting
    // The easement leaving the straight and ending on the arc; trims both and grades all three.
    int FitBetweenLineAndArc(WZCircle& arc, WZLine& straight, double length);
    // This spiral on the smaller arc and the partner on the other, with the connector between them
    // when they do not meet. 0, or 5032 with every piece as it was when no fit is found.
    int FitBetweenArcs(WZCircle& arc1, WZCircle& arc2, WZSpiral& partner, WZLine& connector);
    double FitToOffset(double a, double b);
    int FitToStraight(WZCircle& arc, WZLine& straight, double length) override
    {
        return FitBetweenLineAndArc(arc, straight, length);
    }
    void SetEndRadiusTo(double r) override { SetRadius(r); }
    double ScaleToMeet(WZObject& other);
    // A point of a curve and the share (percent) of the longest easement for its radius there.
    struct CurvePoint {
        WZVector3 point;
        double percentage = 100.0;
    };
    // The spiral (the given one, or a new numbered one the caller owns) whose end joins curve at the
    // point with the curve's radius and direction; the given spiral, or none, where the curve is
    // straight.
    static WZSpiral* ContinueCurveAt(const WZObject& curve, WZSpiral* spiral, const CurvePoint& at);

    // ---------------------------------------------------------------- pages
    std::unique_ptr<CTrackDataPage> MakeDataPage(IDocumentModel* doc) override;
    double DataPageHeading() const override { return mHeading; }

    // ---------------------------------------------------------------- data
    WZVector3 mSpiralStart;
    WZVector3 mArcCentre;
    double mStartLength;
    double mStartAngle;
    double mArcRadius;
    double mCosHeading = 1.0;
    double mSinHeading = 0.0;
    double mLength;
    CClothoid mClothoid;

protected:
    double StartLengthOf() const override { return mStartLength; }
    void SetStartLengthTo(double s) override { SetStartLength(s); }
    WZVector3 NearestOnCurve(const WZVector3& p, double& s) const override { return NearestPoint(p, false, false, &s); }
    CClothoid MakeEquation() const override;
    void RefreshStart() override;
    void LevelOriginThrough(double startZ) override;
    // The start, the points at start length + k step below the length, and the end.
    std::vector<WZVector3> SpherePoints() const override;
    std::vector<double> PlanBends(const std::vector<WZVector3>& points) const override;
    void DrawEndMarkers(const CDrawContext& view, CDC* dc) override;

private:
    void InitSpiral(IDocumentModel* doc);
    void TakeArc(const WZCircle& arc);
    // The start and the points at the conversion's steps, short of the end.
    std::vector<WZVector3> ConversionPoints() const;
    void RepairLoaded();
    void TakeStartFrom(const CClothoid& clothoid);
    int FitPasses(WZCircle& arc1, WZCircle& arc2, WZSpiral& partner, WZLine& connector);
};

namespace qvx::track {
void RegisterSpiralKind();
} // namespace qvx::track
