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
    static constexpr double kVertical = 1.7976931348623157e308;
    static constexpr unsigned short kThirdPointPending = qvx::kFlagMidPending;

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
    double GetShift() const;
    // The unit 3D tangent at clothoid length s.
    WZVector3 TangentAt(double s) const;
    // The unit plan normal to the right of the direction of travel at s.
    WZVector3 PlanNormalAt(double s) const;
    // The nearest point of the curve to q; clamp keeps to the spiral's ends, else the tangents at
    // them carry on. length and tangent (optional) receive the clothoid length and unit tangent.
    WZVector3 NearestPoint(const WZVector3& q, bool clamp, bool use3D, double* length = nullptr,
                           WZVector3* tangent = nullptr) const;
    WZVector3 NearestPointClamped(const WZVector3& q, bool clamp) const;

    // ---------------------------------------------------------------- object interface
    BOOL CanBeTrack() const override { return TRUE; }
    BOOL IsStraight() const override { return FALSE; }
    BOOL IsTrackPiece() const override { return TRUE; }
    double GetRadius() const override { return mArcRadius; }
    double GetMinRadius() const override { return mArcRadius; }
    const WZVector3& GetStartPoint() const override { return mSpiralStart; }
    double Length2D() const override { return mLength - mStartLength; }
    double LengthSquared2D() const override { return Length2D() * Length2D(); }
    double LengthSquared3D() const override;
    double Length3D() const override { return std::sqrt(LengthSquared3D()); }
    double GetGradePercent() const override;
    double FormatGrade(CString& out) const override;
    double GetTrackLength() const override;
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    void GetMidPoint(WZVector3& out) const override { out = mArcCentre; }
    void GetCenter(WZVector3& out) const override { out = mMidPoint; }
    double CurvatureAt(const WZVector3& p) const override;
    double ParameterOfPoint(const WZVector3& p) const override;
    void PointAtParameter(WZVector3& out, double t) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override { out = FarthestVertex(p); }
    WZVector3 SnapEnd(const WZVector3& p) const override { return NearestEndOrMiddle(p); }
    WZVector3 NearestEndOrMiddle(const WZVector3& p) const;
    BOOL Coincides2D(const WZVector3& p) const override;
    BOOL Coincides3D(const WZVector3& p) const override;
    BOOL IsPointInside(const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override { out = NearestPointClamped(p, false); }
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override { out = NearestPoint(p, false, true); }
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                 double* curvature) const override;
    void TangentAtPoint(WZVector3& out, const WZVector3& p) const override;
    void TangentAtEnd(WZVector3& out, int whichEnd) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return std::sqrt(DistanceSquared3D(p, clamp)); }
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override { return std::sqrt(DistanceSquared2D(p, clamp)); }
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    WZObject* SplitAt(const WZVector3& p) override;
    // The crossing with another object, refined from the given point: 0, 5007 when the refined point
    // lies off either object, or the code of the tangent's own intersection.
    int Intersect(WZVector3& point, WZObject* other, BOOL inside) override;

    // ---------------------------------------------------------------- ends
    void SetStartPoint(const WZVector3& p) override;
    void SetEndPoint(const WZVector3& p) override;
    bool SetEndZ(const WZVector3& p);
    BOOL SetElevationAtEnd(const WZVector3& p) override { return SetEndZ(p) ? TRUE : FALSE; }
    void SetNearEndElevation(double z) override;
    void SetFarEndElevation(double z) override;
    void RaiseBy(double dz) override;
    void Flatten() override;

    // ---------------------------------------------------------------- transforms
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void RotateZByAngle(double angle, const WZVector3& center) override;
    void TransformByMatrix(const WZMatrix& m) override;

    // ---------------------------------------------------------------- bounds and pieces
    void GetBounds(const CDrawContext& view) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;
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
    double EasementShift() const override { return GetShift(); }

    // ---------------------------------------------------------------- data
    WZVector3 mSpiralStart;
    WZVector3 mMidPoint;
    WZVector3 mArcCentre;
    WZVector3 mStartOffset;
    double mStartLength;
    double mStartAngle;
    double mArcRadius;
    double mHeading;
    double mCosHeading = 1.0;
    double mSinHeading = 0.0;
    double mHand;
    double mLength;
    double mShift;
    double mStartRadius;
    CClothoid mClothoid;

protected:
    double StartLengthOf() const override { return mStartLength; }
    void SetStartLengthTo(double s) override { SetStartLength(s); }
    WZVector3 NearestOnCurve(const WZVector3& p, double& s) const override { return NearestPoint(p, false, false, &s); }

private:
    void InitSpiral(IDocumentModel* doc);
    void TakeArc(const WZCircle& arc);
    void RepairLoaded();
    CClothoid MakeClothoid() const;
    void TakeStartFrom(const CClothoid& clothoid);
    void RefreshStart();
    void LevelOriginThrough(double startZ);
    void DrawEndMarkers(const CDrawContext& view, CDC* dc);
    void ApplyElevationFollowUp();
    int FitPasses(WZCircle& arc1, WZCircle& arc2, WZSpiral& partner, WZLine& connector);
};

namespace qvx::track {
void RegisterSpiralKind();
} // namespace qvx::track
