#pragma once
// WZClothoid: a clothoid easement, curvature growing linearly with arc length from its inflection
// point O (the base start point) to the end radius at the end (the base end point). The visible piece
// may begin at a later arc length; the elevation is linear in arc length from O to the end.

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

class WZClothoid : public WZEasement {
    DECLARE_SERIAL(WZClothoid)
public:
    static constexpr int kStateSize = 132;
    static constexpr double kMinSize = 1e-8;

    WZClothoid();
    explicit WZClothoid(IDocumentModel* doc);
    WZClothoid(const WZClothoid& source);
    WZClothoid& operator=(const WZClothoid& source)
    {
        CopyFrom(&source);
        return *this;
    }

    static const qvx::fields::Table<WZClothoid>& Fields();

    // ---------------------------------------------------------------- records
    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new (std::nothrow) WZClothoid(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZClothoid)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // ---------------------------------------------------------------- inputs
    double GetHand() const { return mHand; }
    double GetHeading() const { return mHeading; }
    double GetTotalLength() const { return mTotalLength; }
    double CurveLengthOf() const override { return mTotalLength; }
    double GetStartRadius() const { return mStartRadius; }
    double GetStartArcLength() const { return mStartArcLength; }
    const WZVector3& GetOrigin() const { return mStart; }
    void SetHeading(double a);
    // The start returns to the inflection point.
    void SetTotalLength(double length);
    // Limits the length to one turn of the end circle and stores the shift.
    void SetEndRadius(double r);
    void SetStartArcLength(double s);
    void SetStartRadius(double r);
    // Sets up the equation from the inputs.
    void Rebuild();
    void Mark3DPrepared();

    // ---------------------------------------------------------------- evaluation
    // Adds the offset at arc length s from O to p (turned by the heading when rotate) and sets its z.
    WZVector3& PointAtArcLength(WZVector3& p, double s, bool rotate = true) const;
    WZVector3 PlacedPoint(double s) const;
    // The nearest point of the curve to q. clamp: keep to the visible piece; arcLength and direction
    // (optional) receive the arc length from O and the unit tangent there.
    WZVector3 NearestPoint(const WZVector3& q, bool clamp, bool use3D, double* arcLength = nullptr,
                           WZVector3* direction = nullptr) const;
    WZVector3 ProjectPoint(const WZVector3& q, bool clamp) const;

    // ---------------------------------------------------------------- object interface
    double GetRadius() const override { return mEndRadius; }
    const WZVector3& GetStartPoint() const override { return mStartPoint; }
    double GetGradePercent() const override;
    double GetTrackLength() const override;
    double GetEndAngle(BOOL atEnd) const override;
    // Curved track keeps its plane: it turns about the vertical only, or as lines after a conversion.
    BOOL CanTilt() const override { return FALSE; }
    double AngleAtPoint(const WZVector3& p) const override;
    void GetMidPoint(WZVector3& out) const override;
    double CurvatureAt(const WZVector3& p) const override;
    double ParameterOfPoint(const WZVector3& p) const override;
    void PointAtParameter(WZVector3& out, double t) const override { out = PlacedPoint(t * mTotalLength); }
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override { out = ProjectPoint(p, false); }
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
    void SetElevation(double z) override;
    void Flatten() override { SetElevation(0.0); }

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
    // The visible piece as points: the start, the points at s0 + k step below L, and the end.
    std::vector<WZVector3> PiecePoints(int n) const;

    // ---------------------------------------------------------------- drawing and export
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    int ExportToDwg(void* context, void* record, void* entity, void* common, double scale) override;
    void AppendSideOutline(WZPolygon& target) const;

    // ---------------------------------------------------------------- editing
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return (row >= 2 && row <= 5) || (row >= 7 && row <= 13); }
    int ApplyPropertyEdit(int row, const CString& text) override;
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;

    // ---------------------------------------------------------------- fitting
    void InitFromArc(const WZCircle& arc);
    // The easement leaving the straight and ending on the arc's circle; trims the straight, joins the
    // arc and grades the three pieces evenly.
    int InsertBetween(WZCircle& arc, WZLine& straight, double length);
    // The end radius whose radius plus shift is a, the trial length at most b.
    double FitRadiusForShift(double a, double b);
    // This clothoid and the partner (with the connector when they do not meet) between two arcs.
    // 0, or 5032 with every piece as it was when no fit is found.
    int FitBetweenCircles(WZCircle& arc1, WZCircle& arc2, WZClothoid& partner, WZLine& connector);
    int FitToStraight(WZCircle& arc, WZLine& straight, double length) override
    {
        return InsertBetween(arc, straight, length);
    }
    void SetEndRadiusTo(double r) override { SetEndRadius(r); }

    // ---------------------------------------------------------------- pages
    std::unique_ptr<CTrackDataPage> MakeDataPage(IDocumentModel* doc) override;
    double DataPageHeading() const override { return GetEndAngle(TRUE); }

    // ---------------------------------------------------------------- data
    WZVector3 mStartPoint;
    double mEndRadius;
    double mHeadingCos = 1.0;
    double mHeadingSin = 0.0;
    double mTotalLength;
    double mStartArcLength;
    double mStartTangentChange;
    CClothoid mEquation;
    POINT mStartScreen{0, 0};
    POINT mEndScreen{0, 0};
    BYTE mShiftAtPress = 0;

protected:
    double StartLengthOf() const override { return mStartArcLength; }
    void SetStartLengthTo(double s) override { SetStartArcLength(s); }
    WZVector3 NearestOnCurve(const WZVector3& p, double& s) const override { return NearestPoint(p, false, false, &s); }
    bool StartTooNearEnd(double distance) const override { return distance <= 1e-6; }
    // The equation of the current inputs (a temporary one: the embedded equation is not used for points).
    CClothoid MakeEquation() const override;
    // startOffset and startPoint again for the current start arc length.
    void RefreshStart() override;
    // O's height for a new start height (keeps the elevation linear through the start and the end).
    void LevelOriginThrough(double startZ) override;
    // The visible piece's points from PiecePoints, more of them the tighter the end circle.
    std::vector<WZVector3> SpherePoints() const override;
    std::vector<double> PlanBends(const std::vector<WZVector3>& points) const override;
    void DrawEndMarkers(const CDrawContext& view, CDC* dc) override;

private:
    void InitClothoid(IDocumentModel* doc);
    // Repairs what a file or state record may carry: not-a-number and zero sizes.
    void RepairLoaded();
    void TakeStartFrom(const CClothoid& equation);
    // The straight segments of a plan or 3D pass and the first bend's previous direction.
    std::vector<WZVector3> SegmentPoints(double step) const;
    int FitPass(WZCircle& arc1, WZCircle& arc2, WZClothoid& partner, WZLine& connector);
};

namespace qvx::track {
void RegisterClothoidKind();
} // namespace qvx::track
