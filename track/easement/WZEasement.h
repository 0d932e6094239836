#pragma once
// WZEasement: what the clothoid and the spiral share. Both are stretches of a clothoid that end on a
// circle (the end circle, whose centre GetMidPoint gives); both carry a cut-and-fill record, a start
// handle that slides along the curve, a read-only "Data" page and a parallel copy that takes the
// neighbouring straight and arc along. The visible piece runs from GetStartPoint (StartLengthOf along
// the clothoid from its origin mStart) to mEnd (CurveLengthOf from the origin).

#include "foundation/Clothoid.h"
#include "objects/WZHandle.h"
#include "objects/WZObject.h"

#include <cmath>
#include <memory>
#include <vector>

class IDocumentModel;
class CTrackDataPage;
class WZCircle;
class WZCutAndFill;
class WZLine;

class WZEasement : public WZObject {
public:
    static constexpr double kVertical = 1.7976931348623157e308;
    // Bit of the object-state word asking GetBounds to refresh the third point.
    static constexpr unsigned short kThirdPointPending = qvx::kFlagMidPending;

    WZEasement() = default;
    explicit WZEasement(IDocumentModel* doc) : WZObject(doc) {}

    // ---------------------------------------------------------------- the curve
    // The clothoid's length from its origin to the end circle.
    virtual double CurveLengthOf() const = 0;
    // The end circle's shift from the straight the easement leaves.
    double GetShift() const;
    // The unit 3D tangent at length s from the origin: its plan part turned by the heading, its z the grade.
    WZVector3 TangentAt(double s) const;

    // ---------------------------------------------------------------- object interface
    BOOL CanBeTrack() const override { return TRUE; }
    BOOL IsStraight() const override { return FALSE; }
    BOOL IsTrackPiece() const override { return TRUE; }
    double GetMinRadius() const override { return GetRadius(); }
    void GetCenter(WZVector3& out) const override { out = mMidPoint; }
    double Length2D() const override { return CurveLengthOf() - StartLengthOf(); }
    double LengthSquared2D() const override { return Length2D() * Length2D(); }
    double LengthSquared3D() const override;
    double Length3D() const override { return std::sqrt(LengthSquared3D()); }
    double FormatGrade(CString& out) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override { out = FarthestVertex(p); }
    WZVector3 SnapEnd(const WZVector3& p) const override { return NearestEndOrMiddle(p); }
    WZVector3 NearestEndOrMiddle(const WZVector3& p) const;
    BOOL Coincides2D(const WZVector3& p) const override;
    BOOL Coincides3D(const WZVector3& p) const override;
    BOOL IsPointInside(const WZVector3& p) const override;
    // The outward unit tangent at the start (0) or the end (1).
    void TangentAtEnd(WZVector3& out, int whichEnd) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return std::sqrt(DistanceSquared3D(p, clamp)); }
    double Distance2D(const WZVector3& p, BOOL clamp) const override { return std::sqrt(DistanceSquared2D(p, clamp)); }

    // ---------------------------------------------------------------- ends
    // The start moves the origin along (its height keeps the elevation linear); the end moves alone.
    void SetStartPoint(const WZVector3& p) override;
    void SetEndPoint(const WZVector3& p) override;
    // Sets the height of the end that lies on p in plan; false when neither does.
    bool SetEndZ(const WZVector3& p);
    BOOL SetElevationAtEnd(const WZVector3& p) override { return SetEndZ(p) ? TRUE : FALSE; }
    void SetNearEndElevation(double z) override;
    void SetFarEndElevation(double z) override;

    // ---------------------------------------------------------------- transforms and bounds
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void RotateZByAngle(double angle, const WZVector3& center) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;

    // ---------------------------------------------------------------- cut and fill
    BOOL HasCutAndFill() const override { return mCutAndFill != nullptr; }
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    void ForgetCutAndFill(WZCutAndFill* record) override;
    // The 16-bit number of the record (the document's first when there is none), sign-extended.
    int CutAndFillNumberOf() const;

    // ---------------------------------------------------------------- the start handle
    void CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    // One step of dragging the start handle to p along the curve.
    void DragHandle(const CDrawContext& view, CDC* dc, const WZVector3& p);
    WZHandle* GetHandle() const { return mHandle.get(); }

    // ---------------------------------------------------------------- pages
    // The "Data" page, then the base pages; the sheet's answer.
    int ShowProperties(CPropertySheet* sheet) override;
    virtual std::unique_ptr<CTrackDataPage> MakeDataPage(IDocumentModel* doc) = 0;
    // The heading the "Data" page shows.
    virtual double DataPageHeading() const = 0;

    // ---------------------------------------------------------------- fitting
    // The easement leaving the straight and ending on the arc; trims both and grades all three.
    virtual int FitToStraight(WZCircle& arc, WZLine& straight, double length) = 0;
    virtual void SetEndRadiusTo(double r) = 0;
    // Makes this easement (a fresh copy of source) the parallel copy of source at distance d, with
    // copies of its straight and arc neighbours: 0, 5007 (another kind, or a negative radius) or
    // 5032 (the straight cannot be eased onto the arc; the message is shown).
    int MakeParallel(WZObject* source, double d, const WZObject* neighbour, const WZVector3* reference);
    int OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference) override
    {
        return MakeParallel(other, distance, nullptr, reference);
    }

    WZCutAndFill* mCutAndFill = nullptr;
    WZObject* mStartNeighbour = nullptr;
    WZObject* mEndNeighbour = nullptr;
    // The point halfway along the visible piece.
    WZVector3 mMidPoint;
    // The visible start less the origin.
    WZVector3 mStartOffset;
    double mHeading = 0.0;
    // 1 turning left, -1 turning right.
    double mHand = 1.0;
    double mShift = 0.0;
    double mStartRadius = 0.0;

protected:
    // The clothoid of the current inputs from its origin (its start offset not applied).
    virtual CClothoid MakeEquation() const = 0;
    // mStartOffset and the visible start again for the current start length.
    virtual void RefreshStart() = 0;
    // The origin's height for a new start height (keeps the elevation linear through the start and the end).
    virtual void LevelOriginThrough(double startZ) = 0;
    // The points the bounding sphere takes in, in order.
    virtual std::vector<WZVector3> SpherePoints() const = 0;
    // The look of a new easement in doc: the toolkit's spiral style (styles above maxStyle give 0),
    // the current layer's track switch and the current cut-and-fill record.
    void TakeNewObjectLook(IDocumentModel* doc, int maxStyle);

    // ---------------------------------------------------------------- drawing
    // Draws the chain of points through the document's track body (bends from PlanBends), as track
    // edges, or as plain lines without a document; then the end markers. 1 when drawn.
    int DrawChain2D(const CDrawContext& view, CPen* pen, CDC* dc, const std::vector<WZVector3>& points);
    // The 3D pass of the chain; bends gives each segment's bend to the track body. cullFaces: the
    // body's strips are drawn with back faces culled.
    void DrawChain3D(CDrawContext& view, COLORREF colour, const std::vector<WZVector3>& points,
                     const std::vector<double>& bends, bool cullFaces);
    // The ties as lines of their own in 3D, where the document draws them so.
    void DrawTieLines3D(const CDrawContext& view, const IDocumentModel& doc);
    // The bend of each segment of a plan chain that the track body draws.
    virtual std::vector<double> PlanBends(const std::vector<WZVector3>& points) const = 0;
    virtual void DrawEndMarkers(const CDrawContext& view, CDC* dc) = 0;
    // The chain exported as line entities; the last line's result.
    int ExportChain(const std::vector<WZVector3>& points, void* context, void* record, void* entity, void* common,
                    double scale);
    // The chain as lines (pieces) or as one open polygon, added to list.
    void AddChainLines(CObList& list, const std::vector<WZVector3>& points);
    void AddChainPolygon(CObList& list, const std::vector<WZVector3>& points);

    // The visible piece's start length along the clothoid.
    virtual double StartLengthOf() const = 0;
    virtual void SetStartLengthTo(double s) = 0;
    // The nearest point of the whole clothoid to p in plan, and its length from the origin.
    virtual WZVector3 NearestOnCurve(const WZVector3& p, double& s) const = 0;
    // A start dragged this near the end would leave nothing: it stays where it was.
    virtual bool StartTooNearEnd(double distance) const { return distance < 1e-6; }
    std::unique_ptr<WZHandle> mHandle;

private:
    // A partner of the parallel copy joins the document (numbered, recorded) and this easement.
    void AddPartner(WZObject& partner);
};
