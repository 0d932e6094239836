#pragma once
// WZCurve: the flexible-track connection curve. A straight lead-in, a clothoid entry easement, a
// circular arc, an exit easement and a straight lead-out join a start point entered along muvStart
// to an end point left along muvEnd; radius and lengths are solved, not stored. Where one arc cannot
// join the ends the curve owns a partner curve that continues it from a joint (a reverse curve).

#include "foundation/Clothoid.h"
#include "objects/EditInterfaces.h"
#include "objects/FieldTable.h"
#include "objects/WZObject.h"

class WZCutAndFill;
class WZPolygon;
class CDocInfo;

namespace qvx::curve {
struct CurveColouring;
struct CurveSettings;
} // namespace qvx::curve

class WZCurve : public WZObject, public qvx::IRoute {
    DECLARE_SERIAL(WZCurve)
public:
    static constexpr int kStateSize = 512;
    static constexpr int kMaxRadiusVersion = 229;
    static constexpr int kReservedVersion = 231;
    static constexpr int kRows = 20;
    // Marks mAttachPoint as not set.
    static constexpr WZVector3 kNoPoint{54545454.54, -54545454.54, 99999999.99};

    WZCurve();
    explicit WZCurve(IDocumentModel* doc);
    WZCurve(const WZCurve& source);
    WZCurve& operator=(const WZCurve&) = delete;
    ~WZCurve() override;

    static const qvx::fields::Table<WZCurve>& Fields();

    // ---------------------------------------------------------------- object and records
    void Define(const WZVector3& start, const WZVector3& end, const WZVector3& startDirection,
                const WZVector3& endDirection, double radius);
    void CheckDirections();
    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    void CopyAttributes(const WZObject* source);
    WZObject* CreateSame() const override;
    CString& GetDisplayName(CString& out) const override { return FormatDisplayName(out, qvx::ObjectText(5652)); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZCurve)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    void LinkChain();
    // Unit direction at an end (atEnd) or the start, pointing out of the curve, with the chain's grade.
    void GetEndDirection(WZVector3& out, bool atEnd) const;

    // ---------------------------------------------------------------- solver and evaluation
    // Solves in place; a non-zero result comes from SplitIntoReverse.
    int Solve(bool allowSplit);
    void MakeStraight();
    double ClampRadius(bool rounding, double r) const;
    // The point at a fraction of the whole chain; the other outputs may be null. direction is the
    // turn sign times the direction of travel.
    const WZVector3& Evaluate(double f, double* curvature, WZVector3* side, WZVector3* direction,
                              WZVector3& point) const;
    const WZVector3& EvaluatePiece(double f, double* curvature, WZVector3* side, WZVector3* direction,
                                   WZVector3& point) const;
    // Replaces the partner by a reverse-curve partner from the chord's middle; 1 when it did.
    int SplitIntoReverse();

    // ---------------------------------------------------------------- settings
    BOOL IsStraight() const override { return mStraight != 0; }
    double GetTurn() const { return mTurn; }
    double GetFixedRadius() const { return mFixedRadius; }
    void SetFixedRadius(double r);
    double GetMaxRadius() const { return mMaxRadius; }
    void SetMaxRadius(double r);
    double GetEntryEasementFactor() const { return mEntryEasementFactor; }
    void SetEntryEasementFactor(double f);
    double GetExitEasementFactor() const { return mExitEasementFactor; }
    void SetExitEasementFactor(double f);
    WZCurve* GetPartner() const { return mPartner; }
    WZCurve* GetOwner() const { return mOwner; }
    // The chain's last curve (this one without a partner).
    const WZCurve& Last() const;

    // ---------------------------------------------------------------- queries
    BOOL CanBeTrack() const override { return TRUE; }
    BOOL IsTrackPiece() const override { return TRUE; }
    BOOL IsCurveTrack() const override { return TRUE; }
    double Length3D() const override;
    double Length2D() const override { return Length3D(); }
    double LengthSquared3D() const override { return Length3D() * Length3D(); }
    double LengthSquared2D() const override { return LengthSquared3D(); }
    double GetTrackLength() const override { return IsTrack() ? Length3D() : 0.0; }
    void GetMidPoint(WZVector3& out) const override { out = mCentre; }
    void GetCenter(WZVector3& out) const override;
    void PointAtParameter(WZVector3& out, double t) const override;
    const WZVector3& GetEndPoint() const override;
    double GetRadius() const override { return mArcRadius; }
    double GetMinRadius() const override;
    double CurvatureAt(const WZVector3& p) const override;
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    void TangentAtPoint(WZVector3& out, const WZVector3& p) const override;
    void TangentAtEnd(WZVector3& out, int whichEnd) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override { out = FarthestVertex(p); }
    WZVector3 SnapEnd(const WZVector3& p) const override { return NearestSnapPoint(p); }
    WZVector3 NearestSnapPoint(const WZVector3& p) const;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    // tangent: the unit direction there, turned along *tangent when it comes in non-zero;
    // curvature: the curvature there.
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                 double* curvature) const override;
    double ParameterOfPoint(const WZVector3& p) const override;
    // The side vector (toward the outside of the arc, see EvaluatePiece) at the nearest point; the
    // plan form with z dropped and normalised.
    WZVector3 SideAtNearest(const WZVector3& p) const;
    WZVector3 PlanSideAtNearest(const WZVector3& p) const;
    WZVector3 DirectionAtNearest(const WZVector3& p) const;
    WZVector3 PlanDirectionAtNearest(const WZVector3& p) const;
    BOOL IsPointInside(const WZVector3& p) const override;
    BOOL TouchesPoint(const WZVector3& p) const override;
    BOOL TouchesAttachedPiece(const WZVector3& p) const override;
    bool LiesOnPlan(const WZVector3& p) const;
    // Within 30 pixels of the plan mapping along the chain from either end.
    BOOL IsNearEnd(const WZObject* object, const WZVector3& p, BOOL exact) const override;
    int Intersect(WZVector3& out, WZObject* other, BOOL excludeEnds) override;
    WZObject* SplitAt(const WZVector3& p) override { return nullptr; }
    BOOL HasCutAndFill() const override { return mCutAndFill != nullptr; }
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    void ForgetCutAndFill(WZCutAndFill* record) override;

    // ---------------------------------------------------------------- transforms and ends
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override { ScaleAxis(0, factor, center); }
    void ScaleY(double factor, const WZVector3* center) override { ScaleAxis(1, factor, center); }
    void ScaleZ(double factor, const WZVector3* center) override { ScaleAxis(2, factor, center); }
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override { MirrorAxis(0, p); }
    void MirrorY(const WZVector3& p) override { MirrorAxis(1, p); }
    void MirrorZ(const WZVector3& p) override { MirrorAxis(2, p); }
    void RotateZ(const WZRotation& rotation) override;
    void RotateX(const WZRotation& rotation) override { RotateAboutX(rotation); }
    void RotateY(const WZRotation& rotation) override { RotateAboutY(rotation); }
    void RotateAboutX(const WZRotation& rotation);
    void RotateAboutY(const WZRotation& rotation);
    void TransformByMatrix(const WZMatrix& m) override;
    void SetStart(const WZVector3& p);
    void SetEnd(const WZVector3& p);
    // The generic end setters keep a chain's joint: the end set is the chain's own end.
    void SetStartPoint(const WZVector3& p) override { SetStart(p); }
    void SetEndPoint(const WZVector3& p) override { SetEnd(p); }
    // As the height rows: the chain's first start and last end.
    BOOL SetElevationAtEnd(const WZVector3& p) override;
    int OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference) override;
    void MarkDisplayListStale() override;
    void DeleteDisplayList() override;

    // ---------------------------------------------------------------- drawing and bounds
    void GetBounds(const CDrawContext& view) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    void ConvertToPolygons(CObList& list) override;
    void CollectPieces(CObList& list) override;
    // Separate track objects equal to the chain: lines, an arc and spirals, then the partner's.
    void ExplodeIntoPieces(CObList& list);
    void ConvertRouteToObjects(CObList& list) override;
    void ConvertRouteToCurves(CObList& list) override;
    // The chain's points for the track-sides outline, running away from the end nearer the third
    // point; that end itself is left to the neighbouring piece.
    void AppendSideOutline(WZPolygon& target) const;

    // ---------------------------------------------------------------- mouse editing
    // Picks the end under the press for dragging: 1 start, 2 end, 0 none.
    int BeginEdit(const CDrawContext& view, CDC* dc, UINT flags, int x, int y);
    // Drags the picked end to the mouse and redraws the XOR feedback; 0 when nothing moved.
    int DragEnd(const CDrawContext& view, CDC* dc, UINT flags, int x, int y);
    void AttachEndTo(WZObject* other, const WZVector3& p, int flag) override;
    void AttachEnd(WZObject* other, const WZVector3& p, int whichEnd, int flag) override;
    // The right button while laying out: the curve goes the other way round.
    void OnHandleAlternate(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void EndEdit(const CDrawContext& view, CDC* dc);
    // The connection tool's two picked objects and method: lines become the tangents the curve is
    // laid out between. The picks are not owned; the release clears them.
    void SetupConnection(WZObject* source, WZObject* target, int method);
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;

    // ---------------------------------------------------------------- properties
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    int ApplyPropertyEdit(int row, const CString& text) override;
    // The "Data" page, then the pages every object has.
    int ShowProperties(CPropertySheet* sheet) override;
    // Whether a data-bar row takes part in the tree's row test.
    static bool TestRowCode(int code) { return code < 2 || code == 17 || code == 18; }

    // ---------------------------------------------------------------- fields
    WZVector3 mAxis{0.0, 0.0, 1.0};
    WZVector3 mCentre;
    WZVector3 mEntrySpiralStart;
    WZVector3 mExitSpiralEnd;
    WZVector3 mAxisLine[2];
    CClothoid mEntrySpiral;
    WZVector3 mArcStart;
    CClothoid mExitSpiral;
    WZVector3 mArcEnd;
    WZVector3 mBisector;
    WZVector3 mArcMiddle;
    WZVector3 mVertex;
    WZVector3 mAttachPoint = kNoPoint;
    double mFixedRadius = 1.0;
    double mMaxRadius = 2.0;
    double mEntryEasementFactor = 0.1;
    double mExitEasementFactor = 0.1;
    double mTurn = 1.0;
    double mEntryShift = 0.0;
    double mExitShift = 0.0;
    double mVertexAngle = 0.0;
    double mLength = 0.0;
    double mEntrySpiralLength = 0.0;
    double mExitSpiralLength = 0.0;
    // The solved radius of the arc (WZObject::mRadius is the bounding sphere's).
    double mArcRadius = 1.0;
    WZVector3 muvStart{1.0, 0.0, 0.0};
    WZVector3 muvEnd{1.0, 0.0, 0.0};
    WZCurve* mStartLinked = nullptr; // the curve joined at the start (not owned)
    WZCurve* mEndLinked = nullptr;   // the curve joined at the end (not owned)
    WZCutAndFill* mCutAndFill = nullptr;
    WZCurve* mPartner = nullptr;
    WZCurve* mOwner = nullptr;
    double mLeadInLength = 0.0;
    double mLeadOutLength = 0.0;
    double mSweep = 1.0;
    double mReserved[4] = {0.0, 0.0, 0.0, 0.0};
    BYTE mEditEnd = 0;
    BYTE mEditState = 0;
    BYTE mStraight = 0;
    BYTE mMarkStart = 1;
    BYTE mMarkEnd = 1;
    BYTE mNoEasements = 0;
    BYTE mFixedRadiusOn = 0;
    BYTE mStartAttached = 0;
    BYTE mEndAttached = 0;
    BYTE mStartAttached2 = 0;
    BYTE mEndAttached2 = 0;
    BYTE mExtend = 0;
    BYTE mParallel = 0;
    WZObject* mConnectSource = nullptr;
    WZObject* mConnectTarget = nullptr;

private:
    void InitCurve(IDocumentModel* doc);
    // Define for a partner: the owner is known before the solve that parallel tangents start.
    void DefineWithOwner(WZCurve* owner, const WZVector3& start, const WZVector3& end, const WZVector3& u0,
                         const WZVector3& u1, double radius);
    void DeletePartner();
    void RepairLoaded();
    qvx::curve::CurveSettings Settings() const;
    bool IsTemporary() const { return (mFlags2 & qvx::kFlag2ToolFeedback) != 0; }
    bool IsTemplateCurve() const { return IsTemporary() || (mFlags2 & qvx::kFlag2Template) != 0; }
    // The solver's two halves (meeting and parallel tangents) and the pieces they end in.
    int SolveMeeting(bool allowSplit, double fIn, double fOut, const qvx::curve::CurveSettings& settings);
    int SolveParallel(bool allowSplit, double fIn, double fOut, const qvx::curve::CurveSettings& settings);
    void BuildPieces();
    // The colouring of a plan (the whole chain) or a 3D (this piece) drawing.
    qvx::curve::CurveColouring Colouring(const CDrawContext& view, bool plan) const;
    void DrawEndMarkers(const CDrawContext& view, CDC* dc);
    void DrawTies3D(const CDrawContext& view, const IDocumentModel& doc);
    WZVector3 PointAtDistance(double d) const;
    WZObject* MakeArcPiece(const WZVector3& from, const WZVector3& to) const;
    WZObject* MakeEasementPiece(const WZVector3& o, const WZVector3& u, double length, const WZVector3& onArc) const;
    // The signed straights for the current centre and tangent offset xm; the shorter is returned.
    double PlaceSpiralEnds(double xm);
    // Every point a transform moves.
    template <class F>
    void ForEachPoint(F&& f);
    void ScaleAxis(int axis, double factor, const WZVector3* center);
    void MirrorAxis(int axis, const WZVector3& p);
    // The nearest-parameter search over the chain (plan or 3D; resetting the best each pass or not).
    double NearestParameter(const WZVector3& p, double firstStep, bool plan, bool resetBest, bool* found) const;
    WZVector3 DraggedEndDirection(const WZVector3& v, const WZVector3& r, const WZVector3& q, bool start) const;
    void DragConnection(const WZVector3& cursor);
    void ReplaceLine(WZObject* line, const WZVector3& from, const WZVector3& to, bool temporary);
    void RemoveLine(WZObject* line, bool temporary);
};

namespace qvx::curve {
void RegisterCurveKind();
}
