#pragma once
// WZSpline: spline track. The polygon's vertices are control points; a smooth control curve is fitted
// through them and, for a route, a chain of connection curves is built along it into the track path.
// Every question about the shape is answered from the path when it holds pieces, else from the curve.
// The per-vertex records of the polygon (mSplineRecords) hold each control point's tangent, a scalar
// value and a second-derivative vector.

#include "objects/tools/DrawingHooks.h"
#include "track/path/WZTrackPath.h"
#include "track/polygon/WZPolygon.h"
#include "track/polygon/WZSplineCurve.h"

#include <array>
#include <memory>
#include <vector>

class CDocInfo;
class CObList;
class ITurnoutPlacement;
class WZCurve;
class WZHandle;

namespace qvx::spline {
// Spline types.
constexpr int kRounded = 0;
constexpr int kCubic = 1;
constexpr int kStraightened = 2;
constexpr int kRoute = 3;
// Splines with more control points than this are not drawn.
constexpr int kMaxDrawnPoints = 16384;
// mEditEnd values.
constexpr int kEditNone = 0;
constexpr int kEditStart = 1;
constexpr int kEditEnd = 2;
// Whether two path pieces' ends a and b (with their headings) join: same plan point, elevations
// within the tolerance, and headings facing each other within 0.001 rad.
bool PieceEndsJoin(const WZVector3& a, double headingA, const WZVector3& b, double headingB, double tolerance);
// An object's neighbour at an end: a spline keeps the object, others its number.
void SetObjectNeighbour(WZObject& object, int whichEnd, WZObject* other);
// The object's direction at p; a straight's with its grade.
WZVector3 DirectionWithGrade(const WZObject& object, const WZVector3& p);
// The unit side vector towards which the object bends at p.
WZVector3 SideOf(const WZObject& object, const WZVector3& p);
// Tells a path piece which of its ends is being edited (0 none, 1 start, 2 end).
void SetPieceEditEnd(WZObject& piece, int end);
} // namespace qvx::spline

class WZSpline : public WZPolygon, public ISplineTemplate, public IPlanAlternate, public qvx::IRoute {
    DECLARE_SERIAL(WZSpline)
public:
    // A reserved record of the file: four doubles and an int.
    struct ReservedRecord {
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        int number = 0;
    };

    WZSpline();
    WZSpline(IDocumentModel* doc, int type);
    // A spline made from a polygon or another spline: its vertices, ends and (from a spline) the
    // quintic-ends flag; everything else takes the defaults.
    WZSpline(const WZObject& source, int type);
    ~WZSpline() override;
    WZSpline(const WZSpline&) = delete;
    WZSpline& operator=(const WZSpline&) = delete;

    // ---------------------------------------------------------------- records (WZSplineRecord.cpp)
    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZSpline)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    // Splines of files before version 204 are routes.
    WZObject* TrackFromOldSpline() const override;
    // The option word of the file record.
    DWORD PackOptionBits(bool olderForm) const;
    void UnpackOptionBits(DWORD bits, int version);

    // ---------------------------------------------------------------- spline's own operations
    void SetSplineType(int type) override { mSplineType = static_cast<BYTE>(type); }
    virtual int GetSplineType() const { return mSplineType; }
    // Named by its spline type.
    CString& GetDisplayName(CString& out) const override;
    virtual WZTrackPath* GetPath() { return &mPath; }
    const WZTrackPath& GetPath() const { return mPath; }
    virtual void ClearCurveEndTangents();
    virtual void NearestPointOnPath(WZVector3& out, const WZVector3& p, double* fraction) const;
    // The point at a fraction of the length; the path piece there (null in curve mode). direction is
    // in/out: the tangent is turned to agree with it. Curvature is positive for a left turn.
    virtual WZObject* PointAtFraction(double f, WZVector3& point, double* curvature = nullptr,
                                      WZVector3* direction = nullptr, WZVector3* second = nullptr) const;
    // Appends another spline at the joint point (WZSplineOps.cpp).
    virtual void JoinSpline(WZSpline& other, const WZVector3& joint, BOOL dropLast);
    void ClearControlTangents();
    bool IsPathMode() const { return mPath.mCount > 0; }
    int ControlPointCount() const { return GetVertexCount(); }
    WZVector3 ControlPoint(int i) const { return mVertices[static_cast<size_t>(i)].pos; }
    void SetControlPoints(const std::vector<WZVector3>& points);

    // ---------------------------------------------------------------- rebuild (WZSplineOps.cpp)
    // Refits the control curve through the control points and rebuilds the track path.
    void Rebuild(int flag = 0);
    // A route: one connection curve per span of the control curve, into the path, the pieces linked.
    void BuildRoute();

    // ---------------------------------------------------------------- geometry (WZSplineGeometry.cpp)
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;
    double LengthSquared3D() const override;
    double LengthSquared2D() const override;
    double Length3D() const override;
    double Length2D() const override;
    void GetCenter(WZVector3& out) const override;
    int OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference) override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    void NearestPointOnObjectPixels(const CDrawContext& view, WZVector3& out, CPoint device) const override;
    // segment: in, the reference direction; out, the direction there. parameter: out, the curvature.
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment,
                                 double* parameter) const override;
    void PointAtParameter(WZVector3& out, double t) const override;
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    int Intersect(WZVector3& out, WZObject* other, BOOL inside) override;
    BOOL IsPointInside(const WZVector3& p) const override;
    BOOL TouchesAttachedPiece(const WZVector3& p) const override;
    double CurvatureAt(const WZVector3& p) const override;
    // The outward direction at end 0 (start) or 1 (end).
    void TangentAtEnd(WZVector3& out, int whichEnd) const override;
    void TangentAtPoint(WZVector3& out, const WZVector3& p) const override;
    const WZVector3& GetEndPoint() const override { return mEnd; }
    WZVector3 GetEndVertex(int whichEnd) const;
    // 0 when p is strictly farther (plan) from the end than from the start, else 1 (0 while the
    // start is being edited).
    int NearerEndIndex(const WZVector3& p) const;
    BOOL IsNearerEnd(const WZVector3& p) const override { return NearerEndIndex(p) == 1; }
    WZVector3 DirectionAtNearest(const WZVector3& p) const;
    WZVector3 PlanDirectionAtNearest(const WZVector3& p) const;
    WZVector3 SideAtNearest(const WZVector3& p) const;
    WZVector3 PlanSideAtNearest(const WZVector3& p) const;
    WZObject* HitTest(const WZVector3& p, WZVector3* end, BOOL insideCheck) override;
    double ParameterOfPoint(const WZVector3& p) const override;
    void GetDirection3D(WZVector3& out) const override;
    void GetDirection2D(WZVector3& out) const override;
    void UnitDirection3D(WZVector3& out) const override;
    void UnitDirection2D(WZVector3& out) const override;
    // The start (end) direction given to the spline, or the control curve's.
    WZVector3 GetStartTangent() const;
    WZVector3 GetEndTangent() const;

    // ---------------------------------------------------------------- transforms (WZSplineTransform.cpp)
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void RotateZParams(double angle, double sine, double cosine, const WZVector3& center) override;
    void RotateZByAngle(double angle, const WZVector3& center) override;
    void RotateZ(const WZRotation& r) override;
    void RotateX(const WZRotation& r) override;
    void RotateXByAngle(double angle, const WZVector3& center) override;
    void RotateY(const WZRotation& r) override;
    void RotateYByAngle(double angle, const WZVector3& center) override;
    void TransformByMatrix(const WZMatrix& m) override;

    // ---------------------------------------------------------------- flags and lists, passed to the pieces
    void CollectNumbers(WZObject**& objects, int*& numbers) override;
    double GetTrackLength() const override { return IsTrack() ? Length3D() : 0.0; }
    void SetSelectionMark(BOOL on, BOOL recurse, BOOL updateList) override;
    // Deletes the display lists when track; true when any was held.
    BOOL ReleaseGraphics();
    void DeleteDisplayList() override;
    // The 3D preparation mark and the drag mark, passed to the pieces.
    void PrepareFor3D() override;
    void LeaveFor3D() override;
    void SetEditHighlighted(BOOL on) override;
    void MarkDisplayListStale() override;
    void SetSelected(BOOL on) override;
    void CollectForConform(BOOL flag, BOOL force, const WZObject* object) override;
    // Explodes into the path's pieces, or a copy of the spline while it has none.
    void CollectPieces(CObList& list) override;
    // A route spline stands for the pieces of its path (copies); other splines for nothing.
    void ConvertRouteToCurves(CObList& list) override { CopyRoutePieces(list); }
    void ConvertRouteToObjects(CObList& list) override { CopyRoutePieces(list); }
    void CopyRoutePieces(CObList& list) const;
    void CollectCopies(CObList& list) override;
    BOOL AllowsPropertyRow(int row) const;
    BOOL CanBeTrack() const override { return TRUE; }
    BOOL IsStraight() const override { return TRUE; }
    int CountObjects() const override { return 1; }
    // The polygon's vertex normals mean nothing to a spline.
    void PrepareSmoothShading(int) override {}
    void ResetShading(int) override {}
    void ShareShadingWith(WZObject*) override {}
    int GetEditMode() const override { return mReoptimize; }
    int GetEditEnd() const { return mEditEnd; }
    void SetEditEnd(int end);
    BOOL GetMarkStart() const { return mMarkStart; }
    void SetMarkStart(BOOL on) { mMarkStart = static_cast<BYTE>(on != 0); }
    BOOL GetMarkEnd() const { return mMarkEnd; }
    void SetMarkEnd(BOOL on) { mMarkEnd = static_cast<BYTE>(on != 0); }
    WZObject* GetStartNeighbour() const { return mStartLink; }
    void SetStartNeighbour(WZObject* object) { mStartLink = object; }
    WZObject* GetEndNeighbour() const { return mEndLink; }
    void SetEndNeighbour(WZObject* object) { mEndLink = object; }
    WZObject* GetNeighbour(int whichEnd) const { return whichEnd == 1 ? mEndLink : mStartLink; }
    // Also stores the object's number (0 for none).
    void SetNeighbour(int whichEnd, WZObject* object);

    // ---------------------------------------------------------------- editing, ends, grades, rows
    // Joining and grades (WZSplineJoin.cpp).
    // Links the path's pieces to each other where their ends meet.
    void LinkChain();
    void SetStartPoint(const WZVector3& p) override;
    void SetEndPoint(const WZVector3& p) override;
    // Sets the elevation of the end at p (plan) and spreads the grade; FALSE when p is at neither end.
    BOOL SetElevationAtEnd(const WZVector3& p) override;
    void SetNearEndElevation(double z) override;
    void SetFarEndElevation(double z) override;

    // End editing (WZSplineEnds.cpp).
    // Picks the end within the grab distance of the press (pixels); the edit end chosen.
    int BeginEdit(const CDrawContext& view, UINT flags, int x, int y);
    // Moves the end being edited to the mouse; 1 when it redrew.
    int DragEnd(const CDrawContext& view, CDC* dc, int x, int y);
    void EndEdit(const CDrawContext& view);
    // Attaches the end being edited (mEditEnd) to another object at p.
    void AttachEndTo(WZObject* object, const WZVector3& p, int flag) override;
    // Attaches end 0 (start) or 1 (end) to another object at p.
    void AttachEnd(WZObject* object, const WZVector3& p, int whichEnd, int flag) override;
    void SetFromEnds(const WZVector3& endDirection, const WZVector3& a, const WZVector3& b,
                     const WZVector3& startDirection);
    void TakeNodeTangents();
    // Turns the bends to the other side and redoes the drag.
    void OnPlanFlip(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y);
    void OnPlanAlternate(const CDrawContext& view, int colour, CDC* dc, unsigned flags, int x, int y) override
    {
        OnPlanFlip(view, colour, dc, flags, x, y);
    }
    // The drawing tool's template: a route's easement and fixed-radius choices.
    void SetRouteFlags(bool withoutEasements, bool fixedRadius) override;
    // The straightening amount an end drag gives a spline of this length.
    static double StraighteningForLength(double length);
    // The new unit tangent of a dragged end Q with neighbour V and reference direction R (plan),
    // for end 1 (start) or 2 (end); k the bend factor, rho the minimum radius.
    static WZVector3 DraggedEndTangent(int end, const WZVector3& q, const WZVector3& v, const WZVector3& r,
                                       double k, double rho);
    // Grab distance in pixels, and the bend factors of plain and quintic ends.
    static constexpr double kGrabPixels = 21.0;
    static constexpr double kGoldenBend = 1.618033988749895;
    static constexpr double kQuinticBend = 2.0;

    // Drawing click by click and the edit handles (WZSplineEdit.cpp).
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p) override;
    // A handle of this spline was dragged to p: a control point's or a free end's direction handle.
    void MoveHandle(const CDrawContext& view, CDC* dc, WZHandle& handle, UINT flags, WZVector3 p);
    WZHandle* DirectionHandleOf(int index) const;
    void PlaceHandles();
    // The pop-up menu's "Add vertex" and "Delete vertex"; the code less 34890 for another command.
    int HandleCommand(const CDrawContext& view, CDC* dc, int code, const WZVector3& p) override;

    // The connection tool's objects (WZSplineConnect.cpp): the process-wide connection source and
    // target, which the tool sets before it hands this spline the mouse and the release clears.
    bool IsConnecting() const;
    // The spline the last connection entered into the document (this one for "Connect Ends"), or null.
    WZSpline* ConnectionResult() const { return mConnectResult; }

    // Operations (WZSplineOps.cpp).
    WZObject* SplitAt(const WZVector3& p) override;
    // Adds a control point: appended (the new count), or inserted on the curve nearest p (its index).
    // withHandle also places the edit handles, a route's new point with its direction.
    int InsertVertexAt(const WZVector3& p, bool insert, bool withHandle = false);
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    // Appends points sampled along the spline, closer where it bends, to the polygon.
    void ConvertToPolygon(WZPolygon& target) const;
    // Replaces a connection object by a quintic spline between a and b; the new spline.
    static WZSpline* MakeQuinticConnection(WZObject*& connection, WZObject* a, WZObject* b);
    // A quintic spline from start (joined to a) to end (joined to b), on model's layer and as much
    // track as model is, with the number given (0: a new one); not yet in the document.
    static WZSpline* MakeQuinticBetween(const WZObject& model, const WZVector3& start, WZObject* a,
                                        const WZVector3& end, WZObject* b, int number);
    // Places a turnout into the spline at p: the spline is replaced by the parts on either side,
    // attached to the turnout's main route. The surviving first part, or null.
    WZObject* InsertTurnout(ITurnoutPlacement& turnout, const WZVector3& p, BOOL moreFollows) override;

    // Data-bar rows (WZSplineRows.cpp).
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    int ApplyPropertyEdit(int row, const CString& text) override;
    int ShowProperties(CPropertySheet* sheet) override;
    // The path's smallest radius, else that of the control curve's sharpest bend.
    double SmallestRadius() const;
    // The property page's combo index of a spline type, and back (-1 / unchanged outside).
    static int TypeToComboIndex(int type);
    static int ComboIndexToType(int index);

private:
    // The route's connection curve over one span of the control curve; null when out of memory.
    WZCurve* MakeSpanCurve(int span, const WZCurve* previous);
    static void GradeRoute(const std::vector<WZCurve*>& curves);
    // End 0 (start) or 1 (end) to the elevation; both tangents take the even grade.
    void SetEndElevation(int whichEnd, double z);
    // Fits the quintic end curvatures to the links' curvatures (the attached end and, unless skipped, the other).
    void MatchEndCurvatures(bool attachedStart, bool skipFar, double step);
    WZVector3 PlanPoint(const CDrawContext& view, CDC* dc, int x, int y) const;
    void EraseFeedback(const CDrawContext& view, CDC* dc, UINT flags);
    WZObject* EndObjectAt(const CDrawContext& view, const WZVector3& p) const;
    void MoveControlPoint(const CDrawContext& view, WZHandle& handle, int c, UINT flags, WZVector3 p);
    void MoveDirectionHandle(WZHandle& handle, int c, bool ctrl, const WZVector3& p);
    WZVector3 SnappedOntoOtherEnd(const CDrawContext& view, int c, const WZVector3& p) const;
    int ConnectMethod() const;
    bool BeginConnection(const CDrawContext& view, CDC* dc, UINT flags, int x, int y);
    void DragConnection(const WZVector3& mouse);
    void DragConnectEnds();
    void DragBetweenLines(const WZVector3& mouse);
    // Track objects other than two straights: a trial spline between copies cut back from the common
    // point by the mouse's distance.
    void DragBetweenTrack(const WZVector3& mouse);
    std::unique_ptr<WZSpline> TrialBetween(const WZObject& a, const WZObject& b, const WZVector3& common,
                                           double length, double radius, std::unique_ptr<WZObject> trimmed[2]);
    double LimitedLength(const WZVector3& common, double length) const;
    double FittedTangentLength(const WZVector3& mouse);
    // Two control points at the ends, a quintic fit without straightening.
    void TakeConnectedEnds(const WZVector3& start, const WZVector3& end);
    WZSpline* FinishConnection();
    // Finds the end's link again by number and checks it still meets the end (rebuild).
    void RefreshLink(int whichEnd);
    // Length and size rows: scale to the typed value (1 / 0 when the edit is taken or refused).
    int ApplyLength(double value);
    int ApplyExtent(int axis, double value);

    // The first click of the drawing step, which the first segment's direction is measured from.
    WZVector3 mLastClick;
    // The polygon's own press handling is running: its drag is the polygon's.
    bool mInBaseButton = false;
    WZSpline* mConnectResult = nullptr;

public:
    // ---------------------------------------------------------------- drawing and bounds (WZSplineDraw.cpp)
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    void GetBounds(const CDrawContext& view) override;
    // One drawing sample: position, curvature, and half the heading change from the previous one.
    struct Sample {
        WZVector3 point;
        double curvature = 0.0;
        double halfTurn = 0.0;
        double fraction = 0.0;
        WZObject* piece = nullptr;
    };
    // Samples by curvature with the precision (plan drawing negates the half turns).
    std::vector<Sample> SampleCurve(double precision, bool plan) const;

    // ---------------------------------------------------------------- data
    WZObject* mFirstWorkCopy = nullptr;
    WZObject* mSecondWorkCopy = nullptr;
    WZSplineCurve mCurve;
    WZVector3 mStartCurvature;
    WZVector3 mEndCurvature;
    WZVector3 mStartTangent;
    WZVector3 mEndTangent;
    WZVector3 mJointTangent;
    WZVector3 mJointPoint;
    WZObject* mStartLink = nullptr;
    WZObject* mEndLink = nullptr;
    int mStartLinkNumber = 0;
    int mEndLinkNumber = 0;
    int mReservedRecordCount = 0;
    std::vector<ReservedRecord> mReservedRecords;
    WZTrackPath mPath;
    double mStraightenFraction = 0.5;
    double mMinRadius = WZTrackPath::kNoRadius;
    double mFixedRadius = 1.0;
    double mMaxRadius = 2.0;
    double mEntryEasementFactor = 0.5;
    double mExitEasementFactor = 0.5;
    double mTangentScale = 1.0;
    double mReserved[4] = {0.0, 0.0, 0.0, 0.0};
    BYTE mCatmullRom = 0;
    BYTE mStraighten = 0;
    BYTE mBendsPerSegment = 0;
    BYTE mOptimize = 0;
    BYTE mEditEnd = 0;
    BYTE mReoptimize = 0;
    BYTE mNoEasements = 0;
    BYTE mSplineType = 0;
    BYTE mFixedRadiusOn = 0;
    BYTE mStartFree = 1;
    BYTE mEndFree = 1;
    BYTE mFreeEndsFromLinks = 0;
    BYTE mQuinticEnds = 0;
    BYTE mMarkStart = 1;
    BYTE mMarkEnd = 1;

private:
    void InitSpline(IDocumentModel* doc, int type);
    void DeleteWorkCopies();
    // Makes the per-vertex records one per control point, keeping what there is.
    void SizeControlRecords();
    template <class F>
    void ForEachPiece(F&& f) const
    {
        for (int i = 0; i < mPath.mCount; ++i)
            f(*mPath.GetSegment(i));
    }
    void DrawSamples2D(const CDrawContext& view, CPen* pen, CDC* dc);
    // 0 the object's colour, 1 too tight for the layer, 2 at the fixed radius, 3 a marked end portion.
    int SampleColour(const CDrawContext& view, const Sample& s, bool in3D) const;
    void DrawEndMarkers(const CDrawContext& view, CDC* dc);
    void DrawTies3D(const CDrawContext& view, const IDocumentModel& doc);
    void RemoveRepeatedControlPoints();
    // The four direction vectors, for the transforms.
    std::array<WZVector3*, 4> DirectionVectors();
    void ReadFileRecord(CArchive& ar, int version);
    void RepairDirections();
    void ReadReservedRecords(CArchive& ar);
    // Curve-mode evaluation at the nearest fraction of p.
    double CurveFraction(const WZVector3& p) const;
};

namespace qvx::track {
// Registers kind 54 with the object factory.
void RegisterSplineKind();
} // namespace qvx::track
