#pragma once
// WZCircle: a circular arc of track, or a whole circle, held by centre, radius and two angles. The arc
// runs counter-clockwise from the start angle to the end angle (equal angles: a full turn); the
// elevation varies linearly with the swept angle between the z of the start and end points.

#include "objects/FieldTable.h"
#include "objects/WZHandle.h"
#include "objects/WZObject.h"
#include "track/TrackDocument.h"

#include <array>
#include <memory>
#include <vector>

class WZLine;
class WZCutAndFill;
class WZPolygon;

class WZCircle : public WZObject {
    DECLARE_SERIAL(WZCircle)
public:
    static constexpr double kMinRadius = 0.0001;
    // Bits of the edit word (mFlags2) used by plan editing and creation.
    static constexpr unsigned short kPickedAtEnd = 0x0002;
    static constexpr unsigned short kSideBit = 0x0008;
    static constexpr unsigned short kToggleRequest = 0x0010;
    static constexpr unsigned short kSizeExempt = 0x1000;
    // A piece is cut into at most this many segments, whatever its size or turns.
    static constexpr int kMaxSegments = 100000;
    // The state record's part after the base record.
    static constexpr int kStateSize = 100;

    explicit WZCircle(IDocumentModel* doc);
    WZCircle();
    WZCircle(const WZCircle& source);
    WZCircle& operator=(const WZCircle& source)
    {
        CopyFrom(&source);
        return *this;
    }

    static const qvx::fields::Table<WZCircle>& Fields();

    // ---------------------------------------------------------------- records
    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZCircle(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZCircle)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;

    // ---------------------------------------------------------------- accessors
    double GetRadius() const override { return mArcRadius; }
    double GetMinRadius() const override { return mArcRadius; }
    double CurvatureAt(const WZVector3& p) const override { return mArcRadius == 0.0 ? 0.0 : 1.0 / mArcRadius; }
    void SetRadius(double r) { mArcRadius = r; }
    void SetCentre(const WZVector3& c) { mArcCenter = c; }
    const WZVector3& GetCentre() const { return mArcCenter; }
    double GetArcStartAngle() const { return mStartAngle; }
    double GetArcEndAngle() const { return mEndAngle; }
    void SetArcStartAngle(double a) { mStartAngle = a; }
    void SetArcEndAngle(double a) { mEndAngle = a; }
    // End angle raised by 2 pi until above the start angle, less the start angle: (0, 2 pi].
    double GetSweepAngle() const;
    // End angle raised by 2 pi once when not above the start angle, less the start angle.
    double SingleSweep() const;
    POINT GetStartScreenPoint() const { return mStartScreen; }
    POINT GetEndScreenPoint() const { return mEndScreen; }
    WZObject* GetNeighbour(int whichEnd) const { return whichEnd == 1 ? mEndNeighbour : mStartNeighbour; }
    void SetNeighbour(int whichEnd, WZObject* piece) { (whichEnd == 1 ? mEndNeighbour : mStartNeighbour) = piece; }
    BOOL HasCutAndFill() const override { return mCutAndFill != nullptr; }
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    void ForgetCutAndFill(WZCutAndFill* record) override;
    // The 16-bit number of the record (the document's first when the circle has none), sign-extended.
    int CutAndFillNumberOf() const;

    BOOL CanBeTrack() const override { return TRUE; }
    // Curved track keeps its plane: it turns about the vertical only, or as lines after a conversion.
    BOOL CanTilt() const override { return FALSE; }
    BOOL IsStraight() const override { return FALSE; }
    BOOL IsTrackPiece() const override { return TRUE; }

    // ---------------------------------------------------------------- measures and points
    double Length2D() const override;
    double LengthSquared2D() const override;
    double LengthSquared3D() const override;
    double Length3D() const override;
    double GetTrackLength() const override;
    void GetMidPoint(WZVector3& out) const override { out = mArcCenter; }
    void GetCenter(WZVector3& out) const override;
    void GetMinCorner(WZVector3& out) const override { out = mBoxMin; }
    void GetMaxCorner(WZVector3& out) const override { out = mBoxMax; }
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    WZVector3 SnapEnd(const WZVector3& p) const override { return NearestEndOrMiddle(p); }
    virtual WZVector3 NearestEndOrMiddle(const WZVector3& p) const;
    // Object snapping offers the arc's snap points, not its nearest point: ends and middle.
    void ProjectOntoLine(WZVector3& out, const WZVector3& p) const override { out = SnapEnd(p); }
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override;
    void FarthestPointPixels(const CDrawContext& view, WZVector3& out, CPoint device) const override;
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override { ClosestPoint3D(out, p); }
    void NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const override;
    // tangent: in, the reference direction; out, the unit tangent there. curvature: out, signed.
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                 double* curvature) const override;
    void PointAtParameter(WZVector3& out, double t) const override;
    // An open polygon through points of the arc at the zoom's conversion steps.
    void ConvertToPolygons(CObList& list) override;
    // The arc's points for the track-sides outline, from the end away from the third point.
    void AppendSideOutline(WZPolygon& target) const;
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    double ParameterOfPoint(const WZVector3& p) const override;
    void TangentAtEnd(WZVector3& out, int whichEnd) const override;
    void TangentAtPoint(WZVector3& out, const WZVector3& p) const override;
    BOOL IsPointInside(const WZVector3& p) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;

    // ---------------------------------------------------------------- transforms
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void RaiseBy(double dz) override;
    void Flatten() override;
    void SetElevation(double z) override;
    BOOL SetElevationAtEnd(const WZVector3& p) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void RotateZ(const WZRotation& rotation) override;
    void TransformByMatrix(const WZMatrix& m) override;
    void SetStartPoint(const WZVector3& p) override;
    void SetEndPoint(const WZVector3& p) override;

    // ---------------------------------------------------------------- bounds
    void GetBounds(const CDrawContext& view) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;
    void MergeBoundingSphere(WZSphere* accumulate) const override;

    // ---------------------------------------------------------------- drawing and export
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    // context: the toolkit drawing; record: its entity list; entity: the common entity record;
    // common: the entity data. Answers the toolkit's result.
    int ExportToDwg(void* context, void* record, void* entity, void* common, double scale) override;
    // The points the arc is drawn through (start, n inner points, end) for a plan or a 3D pass;
    // step: out, the angle between them.
    std::vector<WZVector3> SegmentPoints(const CDrawContext& view, bool plan, double* step = nullptr) const;

    // ---------------------------------------------------------------- properties grid
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    // The "Data" page (with the turns of a helix), then the pages every object has.
    int ShowProperties(CPropertySheet* sheet) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return row >= 2 && row <= 15; }
    int ApplyPropertyEdit(int row, const CString& text) override;
    int SetPropertyFlag(int row, int value) override;
    void SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc) override;
    double GetKindPropertyValue(int row) const override;
    // Clears preset flags that would over-determine the arc with the row just fixed.
    virtual int ClearConflictingPropertyFlags(int row);

    // ---------------------------------------------------------------- intersections and constructions
    int Intersect(WZVector3& out, WZObject* other, BOOL inside) override;
    int OffsetFrom(WZObject* other, double distance, int flag, const WZVector3* reference) override;
    WZObject* SplitAt(const WZVector3& p) override;
    // Moves the end nearer the reference point onto the other object, as seen from the centre.
    int TrimEndToObject(WZObject* other, const WZVector3& reference, BOOL flag);
    // The easement length an arc of the given length allows under the document's spiral settings.
    double LimitEasementLength(double arcLength) const;
    double LimitEasementLength(double arcLength, const qvx::track::ConnectionSettings& s) const;
    // Shift of this radius's circle when an easement of the length leads into it.
    double GetEasementShift(double length) const;
    // Replaces object by a short new piece of the part of it under p; false (nothing changed) when no
    // part lies under p.
    static bool StartContinuationPiece(WZObject*& object, const WZVector3& p);
    // Straight pieces along the arc, as many as the preference LineConversion asks (at least 3).
    void CollectPieces(CObList& list) override;
    std::vector<WZVector3> PiecePoints() const;
    // Moves the arc end nearer the other object's chosen end (1: its end, else its start) onto the
    // circle there and links the two.
    int JoinEndToObject(WZObject* other, int whichEnd);
    // Segments of the lines touching this circle and the other: the two outer ones, then the two
    // crossing ones. Answers how many (4, 2 when the circles overlap, 0 when one holds the other).
    using TangentSegments = std::array<std::array<WZVector3, 2>, 4>;
    int GetTangentLinesToCircle(const WZCircle& other, TangentSegments& out) const;
    // Places the arc of the radius between two straights, moved off their corner by the shift an
    // easement needs; the side nearer the reference point. Answers the easement length.
    double MakeFillet(double radius, WZLine* first, WZLine* second, const WZVector3& reference, WZLine* bisector);
    // The corner of the two straights of the last fillet.
    static WZVector3 GetFilletCorner();

    // ---------------------------------------------------------------- end handles
    void CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    std::vector<WZHandle*> OwnHandles() override { return {mHandles[0].get(), mHandles[1].get()}; }
    void DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p) override;
    // One step of dragging handle index (0 start, 1 end, others change nothing) to p; flags carry Shift.
    void DragHandle(const CDrawContext& view, int index, const WZVector3& p, UINT flags);
    WZHandle* GetHandle(int index) const { return mHandles[index == 1 ? 1 : 0].get(); }

    // ---------------------------------------------------------------- plan-view creation
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanToggle(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y);
    // Deletes the scratch objects of creation; the only place that frees them.
    static void FreeDragScratchObjects();

    // ---------------------------------------------------------------- data
    double mArcRadius;
    double mStartAngle;
    double mEndAngle;
    WZVector3 mArcCenter;
    WZVector3 mBoxMin;
    WZVector3 mBoxMax;
    POINT mStartScreen{0, 0};
    POINT mEndScreen{0, 0};
    WZObject* mStartNeighbour = nullptr;
    WZObject* mEndNeighbour = nullptr;
    WZCutAndFill* mCutAndFill = nullptr;

protected:
    // With Alt held, the crossing with the object under p; else p.
    WZVector3 AltPickTarget(const CDrawContext& view, const WZVector3& p);
    std::unique_ptr<WZHandle> mHandles[2];
    // The arc as it was when its handles were made.
    std::unique_ptr<WZCircle> mHandleOrigin;

    void InitCircle(IDocumentModel* doc);
    // The style index of the drawing tool's template for a kind, or -1 when there is none.
    int TemplateStyle(int kind) const;
    // Repairs what a file or state record may carry: not-a-number and out-of-range values.
    void RepairLoaded();
    // Not-a-number and out-of-range coordinates and angles become 0.
    void RepairNonFinite();
    // Puts the angles into [-pi, pi] without looping over huge values.
    static double NormaliseAngle(double a);
    void AddAnglePointToBounds(const CDrawContext& view, double angle, RECT& rect);
    WZVector3 ArcPoint(double angle) const;
    void SetEndsFromAngles();
    void FinishPlanBounds(const CDrawContext& view, RECT rect);
    bool IsNormalObject() const { return (mFlags2 & (qvx::kFlag2Template | qvx::kFlag2ToolFeedback)) == 0; }
    // Ties the body leaves to the object (drawn as lines): count, first angle past the start, step.
    struct TieLayout {
        int count = 0;
        double firstAngle = 0.0;
        double angleStep = 0.0;
    };
    // Writes the tie spacing evened over the length into the view's track state, before the first
    // segment.
    void StoreTieSpacing(const CDrawContext& view, double length) const;
    // Segment drawing shared with the helix, through the document's track body.
    void DrawSegments2D(const CDrawContext& view, CDC* dc, const std::vector<WZVector3>& points, double bend);
    void DrawSegments3D(CDrawContext& view, const std::vector<WZVector3>& points, double bend, COLORREF colour,
                        const TieLayout& ties);
    void DrawTieLines3D(const CDrawContext& view, const IDocumentModel& doc, const TieLayout& ties);
    // The ties of the stored spacing along a path of the 3D length; the first lies that share of a step past the start.
    TieLayout TiesAlong(const CDrawContext& view, double length, double firstStepShare) const;
    void DrawEndMarkers2D(const CDrawContext& view, CDC* dc);
    // The centre and radius shown in the plan from above while the document marks arc centres.
    bool ShowsRadius(const CDrawContext& view) const;
    void DrawRadius2D(const CDrawContext& view, CDC* dc, const CPen* pen);
    int ExportEntity(void* context, void* record, void* entity, void* common, double scale, bool fullCircle) const;
    // Creation steps shared by the methods.
    WZVector3 PlanPoint(const CDrawContext& view, CDC* dc, int x, int y) const;
    void ApplyCreationPresets(int method, bool fixedRadiusMoves);
    void ApplyCreationElevations(int method);
    void MethodStep(const CDrawContext& view, int method, const WZVector3& mouse, UINT flags);
    void ProjectingStep(const WZVector3& mouse, UINT flags);
    void PlaceLeadIn(const CDrawContext& view, CDC* dc, COLORREF colour);
    void KeepLeadIn();
};

// The process-wide state of one plan creation of a circle or helix.
struct CircleCreation {
    WZObject* firstPicked = nullptr;
    WZObject* secondPicked = nullptr;
    WZVector3 pressPoint;
    // Where the press was on the plan, which the centre-outward method's drag direction starts from.
    WZVector3 pressPlan;
    WZVector3 anchor;
    WZVector3 normalEnd; // the far end of the picked object's normal through the anchor
    POINT pressScreen{0, 0};
    WZObject* scratch[4] = {};
    bool leadIn = false;
    int method = 0;
    // The toolkit entry's variant (233 with Alt).
    int variant = 0;
    COLORREF lastFeedback = 0;
    WZVector3 filletCorner;
};
CircleCreation& TheCircleCreation();

namespace qvx::track {
// The kinds of this folder, for documents and state records.
void RegisterCircleKinds();
} // namespace qvx::track
