#pragma once
// WZLine: a straight piece: track, a drawn line in one of the line styles, or benchwork shown as a
// solid. The tunnel opening derives from it, so its operations are virtual where a subclass may
// answer differently.

#include "objects/EditInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZObject.h"

#include <memory>

class WZCutAndFill;
class ITurnoutPlacement;

namespace qvx {
// First-flag-word (mFlags2) bits of the plan creation.
constexpr unsigned short kLineRubberBand = 0x0001;
constexpr unsigned short kLineAltMode = 0x0002;
constexpr unsigned short kLinePickedAtPress = 0x0004;
constexpr unsigned short kLineCreating = 0x0020;
constexpr unsigned short kLineFarSide = 0x0200;
// The connection's straight is laid along a picked straight piece (an easement onto an arc).
constexpr unsigned short kLineJoinsStraight = 0x0400;
constexpr unsigned short kLinePreview = 0x2000;
// Second-flag-word (mFlags) bit: bounds and sphere reach beyond the end (couplers).
constexpr unsigned short kLineExtendedEnd = 0x0020;
// The cut-and-fill reference of files and state records carries the show-length flag in bit 31.
constexpr unsigned int kShowLengthBit = 0x80000000u;
// Coordinates beyond this are damage and become 0.
constexpr double kLineCoordinateLimit = 999999999.9;
// Creation option rows of the line kind.
enum LineRow : int {
    kRowName = 0, kRowLayer = 1, kRowLength = 2, kRowExtentX = 3, kRowExtentY = 4, kRowExtentZ = 5,
    kRowHeading = 6, kRowGrade = 7, kRowStartX = 8, kRowStartY = 9, kRowStartZ = 10, kRowEndX = 11,
    kRowEndY = 12, kRowEndZ = 13, kRowCutAndFill = 14, kLineRows = 15
};
} // namespace qvx

// What the connection tool hands a straight it lays between two picked objects: its family (27
// "Connect", 29 its fixed-radius variant, 31 "Connect ends"), the picked objects and their pick points.
class WZCircle;
class WZLine;
class WZSpiral;

// The process-wide state of one plan creation of a line.
struct LineCreation {
    int method = 1;
    // The toolkit entry's variant (221 with Alt).
    int variant = 0;
    // The object under the press, for the methods that start on one.
    WZObject* firstPicked = nullptr;
    // The object the document holds there: firstPicked, or a group firstPicked lies in.
    WZObject* pickedRoot = nullptr;
    // The press point (or S), which the horizontal and vertical constraint keep to.
    WZVector3 reference;
    WZVector3 pickPoint;
    // The press was on track while the new line is track: it runs on from it.
    bool continueTrack = false;
    // Nothing was under the press: the release keeps nothing.
    bool cancelled = false;
    // Feedback lines: the first marks the direction a line from an object keeps; a rectangle uses
    // all four for its sides.
    std::unique_ptr<WZLine> feedback[4];
    WZLine& Feedback(int index);
    // Scratch spirals until the release hands them to the document: the first is the curve-and-line
    // spiral (or a connection's first easement), the second a connection's second easement.
    std::unique_ptr<WZSpiral> spirals[2];
    // The curve-and-line spiral replaces the picked curve's end part (else its start part).
    bool trimsCurveEnd = false;
    LineCreation();
    ~LineCreation();
};
LineCreation& TheLineCreation();

struct LineConnection {
    static constexpr int kConnect = 27;
    static constexpr int kConnectEasements = 28;
    static constexpr int kConnectFixedRadius = 29;
    static constexpr int kConnectFixedEasements = 30;
    static constexpr int kConnectEnds = 31;
    static constexpr int kConnectQuintic = 66;
    static constexpr int kConnectQuinticFixed = 67;
    static bool IsEasementFamily(int family);
    int family = kConnect;
    WZObject* first = nullptr;
    WZObject* second = nullptr;
    WZVector3 firstPick;
    WZVector3 secondPick;
    // Tangent on the far side of the first arc.
    bool farSide = false;
    // The first (second) picked arc is itself a copy made for this connection.
    bool firstIsCopy = false;
    bool secondIsCopy = false;
    // No refusal messages.
    bool quiet = false;
};

class WZLine : public WZObject, public qvx::IWoodLine {
    DECLARE_SERIAL(WZLine)
public:
    WZLine();
    explicit WZLine(IDocumentModel* doc);
    WZLine(const WZVector3& start, double heading, IDocumentModel* doc);
    WZLine(const WZVector3& start, const WZVector3& end, IDocumentModel* doc);
    WZLine(const WZLine& source);
    WZLine& operator=(const WZLine& source);
    ~WZLine() override;

    // ---------------------------------------------------------------- records
    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZLine(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZLine)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    // The bytes the line adds to the base state record.
    static constexpr int kStatePartSize = 12;

    // ---------------------------------------------------------------- data
    double GetRotation() const { return mRotation; }
    void SetRotation(double r) { mRotation = static_cast<float>(r); }
    double GetDepth() const { return mDepth; }
    void SetDepth(double d) { mDepth = static_cast<float>(d); }
    WZGroup* GetSolid() const { return mSolid.get(); }
    WZObject* GetShapeSource() const { return mShapeSource; }
    void SetShapeSource(WZObject* o) { mShapeSource = o; }
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    BOOL HasCutAndFill() const override { return mCutAndFill != nullptr; }
    void ForgetCutAndFill(WZCutAndFill* record) override;
    // The objects joined at the start (0) and the end (1); not stored, not copied.
    WZObject* GetJoined(int index) const { return index == 1 ? mEndObject : mStartObject; }
    void SetJoined(int index, WZObject* o) { (index == 1 ? mEndObject : mStartObject) = o; }
    BOOL IsSolidStyle() const { return mStyle > 9; }
    void SetStyleIndex(int style) override;
    double GetSolidWidth() const;
    double GetSolidDepth() const;
    BOOL IsExtendedEnd() const { return (mFlags & qvx::kLineExtendedEnd) != 0; }
    void SetExtendedEnd(BOOL on) { SetBit(mFlags, qvx::kLineExtendedEnd, on); }

    // ---------------------------------------------------------------- kind queries
    BOOL CanBeTrack() const override { return TRUE; }
    BOOL IsTrackPiece() const override { return TRUE; }
    BOOL IsLineLike() const override { return TRUE; }
    double GetTrackLength() const override { return IsTrack() ? Length3D() : 0.0; }
    BOOL IsVertical() const override;
    BOOL IsNearEnd(const WZObject* object, const WZVector3& p, BOOL exact) const override;
    void GetCorners(WZVector3& maximum, WZVector3& minimum) const override;

    // ---------------------------------------------------------------- measures
    double LengthSquared3D() const override { return (mEnd - mStart).LengthSq(); }
    double Length3D() const override { return (mEnd - mStart).Length(); }
    double LengthSquared2D() const override;
    double Length2D() const override;
    void GetMidPoint(WZVector3& out) const override { out = (mStart + mEnd) * 0.5; }
    double GetHeading() const;
    double GetGradeAngle() const;
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    void UnitDirection3D(WZVector3& out) const override;
    void UnitDirection2D(WZVector3& out) const override;
    void TangentAtEnd(WZVector3& out, int whichEnd) const override;
    // Rise over run in a view kind; 3 when the run is below 1e-7.
    int GetSlope(double& out, int kind) const;
    double GetIntercept(double slope, int kind) const;
    int GetInterceptChecked(double& out, int kind) const;
    BOOL IsParallel(const WZLine& other) const;

    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquaredInView(const WZVector3& p, int kind, BOOL clamp) const;

    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override { out = FarthestVertex(p); }
    WZVector3 NearestEndOrMiddle(const WZVector3& p) const;
    WZVector3 SnapEnd(const WZVector3& p) const override { return NearestEndOrMiddle(p); }
    // Object snapping offers the line's snap points, not its foot: ends and middle.
    void ProjectOntoLine(WZVector3& out, const WZVector3& p) const override { out = SnapEnd(p); }
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment,
                                 double* parameter) const override;
    void PointAtParameter(WZVector3& out, double t) const override { out = mStart + (mEnd - mStart) * t; }
    double ParameterOfPoint(const WZVector3& p) const override;
    BOOL IsPointInside(const WZVector3& p) const override;
    BOOL IsWithinPlanSpan(const WZVector3& p) const;
    void CollectPieces(CObList& list) override;
    // An open polygon of the two ends.
    void ConvertToPolygons(CObList& list) override;
    // The solid of a lumber style, built anew into the line's own group (none for line styles).
    WZGroup* BuildSolid(int sides, double endSize);
    // The solid of a solid style, built and bounded when missing; null for a line style.
    WZGroup* EnsureSolid(const CDrawContext& view);
    // A lumber line's solid as a new numbered group of faces on the line's layer; null for a line style.
    WZObject* ConvertWoodLines() override;

    // ---------------------------------------------------------------- transforms
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    void ScaleX(double factor, const WZVector3* center) override;
    void ScaleY(double factor, const WZVector3* center) override;
    void ScaleZ(double factor, const WZVector3* center) override;
    void ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center) override;
    void MirrorX(const WZVector3& p) override;
    void MirrorY(const WZVector3& p) override;
    void MirrorZ(const WZVector3& p) override;
    void RotateZ(const WZRotation& r) override;
    void RotateX(const WZRotation& r) override;
    void RotateY(const WZRotation& r) override;
    void TransformByMatrix(const WZMatrix& m) override;
    void Reverse();
    void SetEnds(const WZVector3& start, const WZVector3& end, BOOL bumpNumber);
    // A point standing upright on the solid's cross-section, turned by the rotation; rotating it
    // with the ends keeps the rotation meaningful.
    WZVector3 GetRotationReference() const;
    double RotationFromReference(const WZVector3& r) const;

    // ---------------------------------------------------------------- bounds and drawing
    void GetBounds(const CDrawContext& view) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;
    void MergeBoundingSphere(WZSphere* accumulate) const override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    int BuildDisplayList(CDrawContext& view, int mode, BOOL rebuild) override;
    // drawing: DwgKitDrawing, record: the block's DwgKitRecordList, entity: DwgKitEntityRecord,
    // common: DwgKitEntityData.
    int ExportToDwg(void* drawing, void* record, void* entity, void* common, double scale) override;
    // The end the bounds and the sphere use: beyond E for an extended-end line.
    WZVector3 DrawnEnd() const;
    void DrawLengthLabel2D(const CDrawContext& view, CDC* dc, double length) const;

    // ---------------------------------------------------------------- constructions
    int Intersect(WZVector3& out, WZObject* other, BOOL check) override;
    int SetToBisector(WZLine* a, WZLine* b, BOOL usePickPoints, WZVector3* out);
    int SetPerpendicularThrough(WZObject* object, const WZVector3& p);
    // Places this line parallel to source at the distance, on the reference point's side.
    int MakeParallel(WZObject* source, double distance, const WZVector3* reference);
    // The copy-parallel operation: placed as above, then carried on along the linked track.
    int OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference) override;
    int PlaceChordOnTrack(WZObject* object, const WZVector3& p, double offset);
    int SetTangentFromEnd(WZObject* circle, double offset, BOOL farSide);
    int SetTangentFromStart(WZObject* circle, double offset);
    int AimAtObject(WZObject* object, const WZVector3& q, BOOL reverse);
    int FitSpiralToCircle(WZObject* circle, double& length);
    // The message of a refused FitSpiralToCircle (5100 too far, 5101 too near the centre).
    static const char* FitRefusalText(int code);
    // Two directions agree when they differ by less than tolerance as they are, or after both are
    // brought into (-pi, pi], or into [0, 2 pi).
    static bool DirectionsAgree(double a, double b, double tolerance);
    // The plan heading from one point to another.
    static double PlanAngle(const WZVector3& from, const WZVector3& to);
    WZObject* CopyPickedPiece(WZObject*& object, const WZVector3& p);
    WZObject* SplitAt(const WZVector3& p) override;
    // The radial shift a clothoid easement of that length makes against an arc of that radius.
    static double EasementShift(double length, double radius);

    // ---------------------------------------------------------------- handles and turnouts
    void CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    std::vector<WZHandle*> OwnHandles() override { return {mHandles[0].get(), mHandles[1].get()}; }
    void DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p) override;
    // Moves the end handle index stands for to p; without slide the end may leave the line.
    void DragHandle(int index, const WZVector3& p, BOOL slide);
    WZObject* InsertTurnout(ITurnoutPlacement& turnout, const WZVector3& p, BOOL moreFollows) override;
    WZHandle* GetHandle(int index) const { return mHandles[index == 1 ? 1 : 0].get(); }

    // ---------------------------------------------------------------- properties grid and options
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    // The "Data" page, then the pages every object has.
    int ShowProperties(CPropertySheet* sheet) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return row >= 2 && row <= 13; }
    int ApplyPropertyEdit(int row, const CString& text) override;
    int SetPropertyFlag(int row, int value) override;
    void SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc) override;
    static void ClearConflictingPropertyFlags(int row);
    // Compass degrees of a heading and back ("RotationDirection" m).
    static double CompassFromHeading(double heading);
    static double HeadingFromCompassDegrees(double compass);

    // ---------------------------------------------------------------- creation in the plan view
    // The draw tool's line methods.
    static constexpr int kMethodFreehand = 1;
    static constexpr int kMethodPerpendicular = 2;
    // The line entry's alternate toolbar variant: free ends snap to the object under the cursor.
    static constexpr int kAlternateVariant = 221;
    static constexpr int kMethodTangent = 3;
    static constexpr int kMethodRectangle = 4;
    static constexpr int kMethodMultiSegment = 5;
    static constexpr int kMethodVertical = 6;
    static constexpr int kMethodCoupler = 35;
    static constexpr int kMethodProjecting = 49;
    static constexpr int kMethodCurveAndLine = 50;
    // Messages of two curves that cannot be joined by a tangent straight.
    static constexpr int kFirstCurveInside = 5387;
    static constexpr int kSecondCurveInside = 5388;

    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    // The tool's event while it holds the capture: the tangent to a picked arc on its far side.
    void OnPlanToggle(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y);
    // Forgets the picked object and frees the feedback lines (the tool is switched off).
    static void FreeDragScratchObjects();
    // The connection tool's press check of two picked curves: 0, or the message shown.
    int CheckCurvesApart(const LineConnection& c);
    // The connection tool's drag: lays the straight between the picked objects (m: the model point
    // under the cursor); 0, 3 when no tangent exists, or the refusal shown (5100, 5101) when a picked
    // straight cannot be eased onto the picked arc: the line is then as before and marked for the
    // tool to drop.
    int ConnectDrag(const LineConnection& c, const WZVector3& m);
    // An easement from a picked arc onto a picked straight (or a turnout's straight part): this line
    // is laid along that straight, up to its vertex beyond the arc. 0, or FitSpiralToCircle's answer.
    int JoinPickedStraight(const LineConnection& c);
    // The tangent from the other end to the first (second) picked arc, pushed out by the easement's
    // shift for the easement families; 0, or 3 when no tangent exists.
    int TangentAtPickedArc(const LineConnection& c, bool firstArc, BOOL farSide);
    // The release: family 31 adds the straight alone; the others also join it to the picked objects.
    void ConnectRelease(const LineConnection& c);
    // Easement families: the straight leaves the first picked arc, and a second picked arc, through
    // spirals; the arcs' copies and the spirals join the document. 0, or the refusal shown (5337,
    // 5338, 5545, 5546), the line then marked for the tool to drop. retries receives how often a
    // pass was repeated (for both arcs together).
    int ConnectWithEasement(const LineConnection& c, int* retries = nullptr);
    WZObject* ReplaceByJoinedArc(WZCircle* arc, int end);
    static bool UsesPickedObject(const LineCreation& c);
    static bool FixedHeadingOption();
    bool StartOnPickedObject(const CDrawContext& view, const WZVector3& m, bool alt);
    bool StartOnFreeTrackEnd(const CDrawContext& view, const WZVector3& press);
    void ConstrainByMethod(const CDrawContext& view, const WZVector3& m, UINT flags);
    // The free end onto the object under m (neither this line nor the one picked at the press): its
    // nearest end or middle when toEndOrMiddle, else the crossing with it when there is one.
    void SnapEndToObjectUnder(const CDrawContext& view, const WZVector3& m, bool toEndOrMiddle);
    // Curve and line: the spiral from the picked curve to the straight, laid on every drag (m: the
    // model point under the cursor); the release trims the curve at it and hands it to the document.
    void PlaceCurveAndLineSpiral(const WZVector3& m);
    // Draws the spiral in exclusive-or mode (a second drawing erases it).
    void DrawCurveAndLineSpiral(const CDrawContext& view, CDC* dc, COLORREF colour) const;
    void JoinCurveAndLine();
    void SetRectangleFeedback() const;
    void DrawRubberBand(const CDrawContext& view, CDC* dc, COLORREF colour);
    void AddRectangleSides();
    bool AskEndHeights();
    void CancelCreation();
    // The fixed creation options applied to E (and S for a fixed end height with a grade); m is the
    // model point under the cursor.
    void ApplyCreationOptions(const WZVector3& m);

    // ---------------------------------------------------------------- data
    float mRotation = 0.0f;
    float mDepth = 0.0f;
    WZObject* mShapeSource = nullptr;
    WZObject* mStartObject = nullptr;
    WZObject* mEndObject = nullptr;
    std::unique_ptr<WZGroup> mSolid;
    WZCutAndFill* mCutAndFill = nullptr;
    std::unique_ptr<WZHandle> mHandles[2];
    // The line as it was when its handles were made: ends dragged without Shift slide along it.
    WZVector3 mHandleLine[2];

protected:
    void InitLine(IDocumentModel* doc);
    void TakeStyleSection(int style);
    // The document's spiral-length factor (the medium choice of its spiral lengths, a fraction).
    double SpiralLengthFactor() const;
    WZCutAndFill* AttachedCutAndFill();
    unsigned int CutAndFillWord() const;
    void TakeCutAndFillWord(unsigned int word);
    // Every non-finite or out-of-range coordinate of both ends to 0; true when one was.
    bool RepairCoordinates();
    void RotatePoints(const WZRotation& r, int axis);
    // The line changed as a value typed into the row asks (lengths in metres); false when the row
    // changes nothing of its shape.
    bool Reshape(int row, double v);
};

// Registers kind 1 with the state-record factory (and keeps the archive's class in the program).
void RegisterLineKind();
