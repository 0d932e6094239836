#pragma once
// WZPolygon: filled polygons, open polylines and terrain contours (contour lines and planes). Its
// geometry is an ordered list of coloured vertices, its plane one stored normal. Routes and splines
// derive from it, so the operations they answer differently are virtual.

#include "objects/EditInterfaces.h"
#include "objects/FaceInterfaces.h"
#include "objects/GroupPolygonOperations.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZHandle.h"
#include "objects/WZObject.h"
#include "objects/WZTextureRef.h"
#include "objects/tools/DrawingHooks.h"
#include "objects/SurfaceTriangleRecord.h"
#include "track/polygon/WZColorVertex.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class CDocInfo;
class WZGroup;
class WZLine;
class WZCutAndFill;

namespace qvx {
// polygonFlags.
constexpr WORD kPolyCreating = 0x0001;
constexpr WORD kPolyOpen = 0x0002;
constexpr WORD kPolyContourPlane = 0x0004;
constexpr WORD kPolyPlain = 0x0008;
constexpr WORD kPolyStepOwn = 0x0010;
constexpr WORD kPolyStepOther = 0x0020;
constexpr WORD kPolyConstructed = 0x0040;
constexpr WORD kPolyActiveSegmentOnly = 0x0080;
constexpr WORD kPolyNoVertexNormals = 0x0100;
constexpr WORD kPolyKeepVertexColors = 0x0200;
constexpr WORD kPolyFrontFacing = 0x0400;
constexpr WORD kPolyDrawn3D = 0x0800;
constexpr WORD kPolyTextured = 0x1000;
constexpr WORD kPolyTransparent = 0x2000;
constexpr WORD kPolyColorBlending = 0x4000;
constexpr WORD kPolyFlag15 = 0x8000;
// storageFlags.
constexpr BYTE kPolyLegacy = 0x01;
constexpr BYTE kPolySegmentColors = 0x02;
constexpr BYTE kPolyStyleHighBit = 0x04;
constexpr BYTE kPolyHasVertexNormals = 0x08;
constexpr BYTE kPolyHasNormal = 0x10;
// Bits of the base's flag byte the polygon uses.
constexpr BYTE kPolyInvisible3D = 0x02;
constexpr BYTE kPolyNormalLocked = 0x80;
constexpr COLORREF kPolyDefaultBackColor = 0xE3E3E3;
// The most vertices a polygon holds, and the most its ear clipping takes.
constexpr int kPolyMaxVertices = 65535;
constexpr int kPolyMaxClipVertices = 2047;
constexpr int kPolyMaxDrawnVertices = 16384;
} // namespace qvx

class WZPolygon : public WZObject,
                  public qvx::IPolygonEdges,
                  public qvx::IVertexEdits,
                  public qvx::IVertexCommands,
                  public qvx::IPolygonFace,
                  public qvx::ISmoothShading,
                  public IMultiClickObject {
    DECLARE_SERIAL(WZPolygon)
public:
    using SplineRecord = std::array<double, 7>;

    WZPolygon();
    explicit WZPolygon(IDocumentModel* doc);
    WZPolygon(const WZPolygon& source);
    WZPolygon& operator=(const WZPolygon& source);
    ~WZPolygon() override;

    // ---------------------------------------------------------------- records
    void Serialize(CArchive& ar) override;
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZPolygon(*this); }
    // A plain polygon is named by its type (polyline, contour line or plane); the polygon entry's
    // template by the shape it draws now.
    CString& GetDisplayName(CString& out) const override;
    CString TemplateDisplayName() const override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZPolygon)); }
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    // The vertex records of a polygon of the same non-zero count.
    void CopyVertexRecords(const WZObject* polygon);
    // What groups forward: positions and colours from the polygon's coinciding vertices.
    void CopyVertexData(WZObject* polygon) override;
    void CopyStyleFrom(const WZObject* other) override;
    void ClearVertices();

    // ---------------------------------------------------------------- flags and members
    BOOL IsBeingCreated() const { return Has(qvx::kPolyCreating); }
    // Drawing click by click goes on until the creation ends.
    bool WantsMoreClicks() const override { return IsBeingCreated() != 0; }
    BOOL IsFrontFacing() const { return Has(qvx::kPolyFrontFacing); }
    BOOL IsNormalLocked() const { return (mFlags4 & qvx::kPolyNormalLocked) != 0; }
    void SetNormalLocked(BOOL on) { SetBit(mFlags4, qvx::kPolyNormalLocked, on); }
    BOOL IsOpen() const { return Has(qvx::kPolyOpen); }
    void SetOpen(BOOL on) { SetPolyFlag(qvx::kPolyOpen, on); }
    BOOL IsPlain() const { return Has(qvx::kPolyPlain); }
    void SetPlain(BOOL on) { SetPolyFlag(qvx::kPolyPlain, on); }
    BOOL IsContourPlane() const { return Has(qvx::kPolyContourPlane); }
    void SetContourPlane(BOOL on) { SetPolyFlag(qvx::kPolyContourPlane, on); }
    BOOL IsTransparent() const override { return Has(qvx::kPolyTransparent); }
    BOOL GetSegmentColors() const { return (mStorageFlags & qvx::kPolySegmentColors) != 0; }
    void SetSegmentColors(BOOL on) { SetBit(mStorageFlags, qvx::kPolySegmentColors, on); }
    BOOL HasVertexNormals() const { return (mStorageFlags & qvx::kPolyHasVertexNormals) != 0; }
    void SetHasVertexNormals(BOOL on) { SetBit(mStorageFlags, qvx::kPolyHasVertexNormals, on); }
    BOOL HasNormal() const { return (mStorageFlags & qvx::kPolyHasNormal) != 0; }
    void SetHasNormal(BOOL on) { SetBit(mStorageFlags, qvx::kPolyHasNormal, on); }
    BOOL GetFlag15() const { return Has(qvx::kPolyFlag15); }
    void SetFlag15(BOOL on) { SetPolyFlag(qvx::kPolyFlag15, on); }
    BOOL IsColorBlending() const { return Has(qvx::kPolyColorBlending); }
    void SetColorBlending(BOOL on) { SetPolyFlag(qvx::kPolyColorBlending, on); }
    // A group's "Enable color blending" reaches its polygons.
    BOOL GetGroupSwitchA() const override { return IsColorBlending(); }
    void SetGroupSwitchA(BOOL on) override { SetColorBlending(on); }
    BOOL IsInvisibleIn3D() const { return (mFlags4 & qvx::kPolyInvisible3D) != 0; }
    int GetPrimitiveMode() const { return mPrimitiveMode; }
    void SetPrimitiveMode(int mode) { mPrimitiveMode = static_cast<BYTE>(mode & 0x0F); }
    BOOL IsLineOnly() const override { return IsOpen(); }
    BOOL IsCurveOrLinePiece() const { return TRUE; }
    BOOL CanBeTrack() const override { return FALSE; }
    int CountPolygons() const override { return 1; }

    const float* GetNormal() const { return mNormal; }
    WZVector3 NormalVector() const { return WZVector3::FromFloat3(mNormal); }
    void SetNormal(const WZVector3& n);
    std::vector<WZColorVertex>& GetVertices() { return mVertices; }
    const std::vector<WZColorVertex>& GetVertices() const { return mVertices; }
    int GetVertexCount() const override { return static_cast<int>(mVertices.size()); }
    WZVector3* GetVertexAt(int index) override;
    WZColorVertex* LastVertex() { return mVertices.empty() ? nullptr : &mVertices.back(); }
    WZColorVertex* VertexAtClamped(int index);
    BOOL IsIndexPastEnd(int index) const { return index >= GetVertexCount(); }
    WZColorVertex* FirstVertex(int& index);
    WZColorVertex* NextVertex(int& index);
    WZVector3* FirstVertexPoint(int& index);
    WZVector3* NextVertexPoint(int& index);
    const WZVector3& GetFirstVertex() const override;
    const WZVector3& GetLastVertex() const override;
    void SetThirdPointToMiddleVertex();
    void SetStartPoint(const WZVector3&) override {}
    void SetEndPoint(const WZVector3&) override {}
    const std::vector<int>& GetAttachedGroups() const { return mAttachedGroups; }
    std::vector<int>& AttachedGroups() { return mAttachedGroups; }
    WZTextureRef* GetTextureRef() const { return mTextureRef.get(); }
    void SetTextureRef(std::unique_ptr<WZTextureRef> ref);
    BOOL HasTexture() const override { return mTextureRef != nullptr; }
    void ClearTexture() override { mTextureRef.reset(); }
    BOOL UsesTexture(const WZTextureBase* texture) const override;
    void ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture) override;
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    BOOL HasCutAndFill() const override { return mCutAndFill != nullptr; }
    void ForgetCutAndFill(WZCutAndFill* record) override;
    COLORREF GetBackColor() const override { return mBackColor; }
    void SetBackColor(COLORREF colour) override { mBackColor = colour; }
    BOOL HasBackColor() const override { return TRUE; }
    int GetFillStyle() const override { return mFillStyle; }
    void SetFillStyle(int style) override { mFillStyle = static_cast<BYTE>(style); }
    int GetFillPattern() const override { return mHatchIndex; }
    void SetFillPattern(int index) override { mHatchIndex = static_cast<BYTE>(index); }
    BOOL HasFill() const override { return mFillStyle != 0 && !IsOpen(); }
    void SetOpacity(int value) override { mAlpha = static_cast<BYTE>(value); }
    int GetOpacity() const override;
    BOOL IsTranslucent() const override { return GetOpacity() != 255; }
    // Sets the object colour and the colour of every vertex.
    void SetColor(COLORREF colour) override;
    // The front face is filled with the object colour: the fill colour is that colour, so the fill
    // the Appearance page, the paint bucket and imports set is the one drawn.
    COLORREF GetFillColor() const override { return mColor; }
    void SetFillColor(COLORREF colour) override { SetColor(colour); }
    void CollectPoints(void* points) override;
    void ConvertToPolygons(CObList& list) override { list.AddTail(CreateSame()); }
    void CollectPolygons(CObList& list, BOOL intoSubgroups) override;
    void CollectPolygonsIf(CObList& list, BOOL include) override;
    // The object numbers of linked groups become those of linked copies that take this polygon's
    // vertex data; numbers of groups no longer found are dropped.
    void RenewAttachedGroups();
    // Only closed, plain track polygons follow the terrain unless forced.
    void CollectForConform(BOOL flag, BOOL force, const WZObject* object) override;

    // ---------------------------------------------------------------- measures and nearest points
    double Length3D() const override;
    double Length2D() const override;
    double LengthSquared3D() const override;
    double LengthSquared2D() const override;
    double GetTrackLength() const override { return IsTrack() ? Length3D() : 0.0; }
    double PlanPerimeter() const;
    double GetPlanPerimeter() const override { return PlanPerimeter(); }
    double ShortestSegmentLength() const;
    void GetCenter(WZVector3& out) const override { out = mAnchor; }
    void GetMidPoint(WZVector3& out) const override { out = mAnchor; }
    double GetMaxElevation() const override;
    double GetMinElevation() const override;
    BOOL Coincides2D(const WZVector3& p) const override;
    BOOL Coincides3D(const WZVector3& p) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    int NearestVertexIndex(const WZVector3& p) const;
    WZColorVertex* FindNearestVertexRecord(const WZVector3& p);
    void FarthestPoint(WZVector3& out, const WZVector3& p) const override;
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* segment,
                                 double* parameter) const override;
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    WZVector3 NearestEndOrMiddle(const WZVector3& p) const;
    WZVector3 SnapEnd(const WZVector3& p) const override { return NearestEndOrMiddle(p); }
    BOOL IsPointInside(const WZVector3& p) const override;
    double AngleAtPoint(const WZVector3& p) const override;
    double GetEndAngle(BOOL atEnd) const override;
    double GetHighestAt(const WZVector3& p) const override;
    double GetLowestAt(const WZVector3& p) const override;
    double DistanceAlongPath(const WZVector3& p) const;
    double GetHeading() const;
    double PlaneHeightAt(const WZVector3& p) const;
    double GetPlaneHeightAt(const WZVector3& p) const override { return PlaneHeightAt(p); }
    double GetSurfaceDrop(const WZVector3& p, double z) const;
    BOOL HasSameVertices(const WZPolygon& other) const;
    int CountSharedVertices(const WZPolygon& a, const WZPolygon& b) const;
    BOOL SharesVerticesWith(const WZPolygon& other) const;
    void CollectPieces(CObList& list) override;
    // The segment walk: false at the end.
    int FirstSegment(WZLine& line) const;
    BOOL NextSegment(WZLine& line, int& index) const;
    BOOL NextSegmentEnds(WZVector3 ends[2], int& index) const;
    int SegmentCount() const override;
    void GetSegment(int index, WZVector3& start, WZVector3& end) const override;

    // ---------------------------------------------------------------- transforms and heights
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
    void RaiseBy(double dz) override;
    void SetElevation(double z) override { SetAllElevations(z, FALSE); }
    void Flatten() override { SetAllElevations(0.0, FALSE); }
    void SetAllElevations(double z, BOOL relative);
    void EvenGrade();
    int RandomHeights(double upper, double lower, double spread);
    void TakeVertexDataFrom(const WZPolygon& other);

    // ---------------------------------------------------------------- bounds and plan drawing
    void GetBounds(const CDrawContext& view) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;
    void GetMinCorner(WZVector3& out) const override;
    void GetMaxCorner(WZVector3& out) const override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    // Front-facing for the normal n in view direction d.
    static bool FacesViewer(const float n[3], int direction);

    // ---------------------------------------------------------------- 3D drawing, normals and export
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    void PrepareFor3D() override;
    void LeaveFor3D() override;
    WZVector3 ComputeFaceNormal(int count) const;
    WZVector3 ComputeNormalOf(int count) const;
    void ComputeNormalFromFirstThree();
    void UpdateNormal();
    void ResetVertexNormals(int* counter, BOOL count);
    void AddNormalsFromPolygon(WZPolygon& other);
    void NormalizeVertexNormals(BOOL flag);
    // Smooth shading: vertex normals from the neighbours that touch the polygon.
    void PrepareSmoothShading(int force) override;
    void ShareShadingWith(WZObject* other) override;
    void ResetShading(int flag) override;
    void GetFacingNormal(float normal[3]) const override;
    int ExportToDwg(void* drawing, void* record, void* entity, void* common, double scale) override;
    int WriteDwgFace(const WZVector3& a, const WZVector3& b, const WZVector3& c, void* drawing, void* record,
                     void* entity, void* common, double scale);
    // The normal sent before vertex k of primitive modes 1 to 3 (current: the one sent last).
    WZVector3 PrimitiveNormal(int k, const WZVector3& current) const;
    // The parts of Draw3D: a primitive of primitiveMode, the filled face (with the polygon's own
    // texture) and the outline with the rule for when it shows.
    void DrawPrimitive3D() const;
    void DrawFace3D(CDrawContext& view, bool translucentBound, bool whiteBase);
    bool DrawsOutline3D(bool ownColours) const;
    void DrawOutline3D(CDrawContext& view, bool ownColours, COLORREF colour);
    static constexpr int kQuadStripMode = 3;
    // Whether the outline is drawn over the fill in 3D (the document's contour switches given).
    void UpdateDrawn3D(bool planMode, bool linesAroundPlanes2D, bool contourLines2D, bool planesHidden3D,
                       bool linesHidden3D);

    // ---------------------------------------------------------------- triangulation and containment
    int Triangulate(std::vector<PolygonTriangle>& out, float* normal, int minimum) const;
    // Appends (or writes from index on) the records of the triangles; the count of the pass that ends.
    int BuildTriangleRecords(std::vector<SurfaceTriangleRecord>& records, int& index, BOOL reversed);
    // Rebuilds the triangle cache (and the stored normal); its triangle count.
    int BuildTriangleCache(int minimum);
    const std::vector<PolygonTriangle>& GetTriangles() const { return mTriangles; }
    BOOL IsConcave() const;
    BOOL ContainsPointPlan(const WZVector3& p);
    BOOL ContainsPlanPoint(const WZVector3& p) const override;
    BOOL ContainsPoint3D(const WZVector3& p) const;
    BOOL OverlapsPolygon(const WZPolygon& other) const;

    // ---------------------------------------------------------------- intersections and parallel copies
    int Intersect(WZVector3& out, WZObject* other, BOOL check) override;
    int MakeParallel(WZObject* other, double distance, const WZVector3* reference);
    int OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference) override
    {
        return MakeParallel(other, distance, reference);
    }

    // ---------------------------------------------------------------- vertex editing
    int AppendPoint(const WZVector3& p, COLORREF colour = 0);
    int AppendVertex(const WZColorVertex& v);
    int InsertVertex(int index, const WZVector3& p);
    int InsertVertex(int index, const WZVector3& p, COLORREF colour);
    void RemoveVertex(int index);
    void DropLastVertex();
    void AppendClosingVertex();
    void AppendReversed();
    void Reverse();
    void FlipFace() override { Reverse(); }
    // The vertex normals count in 3D (the solid's round sides are shaded smoothly).
    void SetSmoothShaded(BOOL on) { SetPolyFlag(qvx::kPolyNoVertexNormals, !on); }
    void RemoveDuplicateVertices();
    void RemoveRedundantVertices();
    void RemoveCollinearVertices() override { RemoveRedundantVertices(); }
    int InterpolateVertices(double distance) override;
    void RandomizeHeights(double maximum, double minimum, double between) override;
    void Close();
    void Open();
    void OpenAt(const WZVector3& p);
    int AddPoint(const WZVector3& p, BOOL insert);
    int AddPointAtNearestSegment(const WZVector3& p, COLORREF colour, BOOL insert);
    void Simplify(double tolerance);
    void Subdivide(double maximum);
    WZObject* SplitAt(const WZVector3& p) override;
    WZPolygon* SplitInHalves();
    void Join(WZPolygon& other, const WZVector3& p);
    // Handles on the vertices (value: the vertex index); dragging one moves its vertex.
    void PlaceVertexHandles();
    void CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    std::vector<WZHandle*> OwnHandles() override;
    void DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p) override;
    void DragHandle(int index, const WZVector3& p);
    // Removes the vertices whose handles are selected, keeping at least one; how many went.
    int DeleteSelectedVertices();
    // Add vertex: a vertex on the outline's segment nearest p; Delete vertex: the selected ones.
    int HandleCommand(const CDrawContext& view, CDC* dc, int code, const WZVector3& p) override;
    int InsertVertexWithHandle(const WZVector3& p, int index);
    const std::vector<std::unique_ptr<WZHandle>>& GetHandles() const { return mHandles; }
    // A raised, offset section of the given length, offset and rise at the segment nearest p.
    void InsertNotch(const WZVector3& p, double length, double offset, double rise);
    // This outline moves to the left offset and a new polygon at the right one is answered.
    WZPolygon* MakeOffsetCopy(double leftOffset, double rightOffset, double leftRise, double rightRise);
    // Splits at every intersection with the other object: new pieces go to the list, the points to
    // the map by the other object's parameter.
    void SplitAtIntersections(WZObject* other, CObList& pieces, std::map<double, WZVector3>& points, int depth = 0);
    // Adds the four corners of a square of the size about the centre, turned along the direction.
    int MakeSquareAbout(const WZVector3& direction, const WZVector3& centre, double size);
    // Every vertex takes the highest elevation of the linked terrain faces under it.
    void ConformToMeshes(qvx::IProgress* progress);

    // ---------------------------------------------------------------- smoothing and contour skins
    // A new open, plain polyline sampled along a spline through the vertices, or null.
    WZPolygon* FitSpline(int mode) const;
    // The proportional skin between this contour and the other (smoothChoice: negative asks, 0 no,
    // positive yes); the group it builds, or null.
    WZGroup* ConnectContours(WZPolygon& other, int smoothChoice, BOOL fixedPairing);
    // The careful skin by the two-front walk; failure becomes 5032 when the faces fall short.
    WZGroup* ConnectVertexLists(WZPolygon& other, BOOL closing, int& failure, COLORREF faceColour);
    // The terrain connection with interpolation and retries; the skin group added to the document.
    WZGroup* ConnectContoursInterpolated(WZPolygon& other);
    // Terrain between this contour and the other: a group of triangles filling the band between them,
    // each corner at its contour's height, added to the document with undo. Null, with nothing
    // changed, when the contours cannot bound a band (too few vertices, not finite, coincident).
    WZGroup* BuildTerrainWith(const WZPolygon& other);
    // The solid between this (top) outline and the bottom one, which is this outline turned over (its
    // vertex order reversed) and lower: a new group of side faces, one for each edge, facing the same
    // way as the caps; the closing edge too unless this is an open contour line. Null, when the two
    // outlines do not pair up.
    WZGroup* MakeSolid(const WZPolygon& bottom, bool smooth) const;
    // Stands the profile upright as a half meridian and builds the sphere's strips round the anchor;
    // the number of strip groups made.
    int BuildSphere(int sides);
    // The smallest step value of the last careful connection.
    double mSmallestStep = 99999999.9;

    // ---------------------------------------------------------------- properties grid
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    // The "Polygon" page, then the pages every object has.
    int ShowProperties(CPropertySheet* sheet) override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    int ApplyPropertyEdit(int row, const CString& text) override;
    void SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc) override;
    // The first (0) or second reference point of the grid: the end vertices of an open polygon,
    // else the corners of the box.
    WZVector3* ReferencePoint(int which);

    // ---------------------------------------------------------------- creation in the plan view
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void EndCreation(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags) override;
    // The creation method used instead of the current tool's (0: the tool's).
    void SetCreationMethod(int method) { mCreationMethod = method; }
    static bool IsClickByClick(int method);
    static int SidesOf(int method);
    int mCreationMethod = 0;
    int mSides = 2;

    // ---------------------------------------------------------------- shapes
    // The vertices of a shape of the given sides between s and e in the view direction.
    void BuildShape(int method, int sides, const WZVector3& s, const WZVector3& e, int direction);
    // The caption of a creation method: the text after the first line break of its resource text.
    static CString GetShapeCaption(int method);
    // The cells of a terrain sheet between s and e, copies of this polygon, each a contour plane
    // facing up.
    std::vector<std::unique_ptr<WZPolygon>> MakeTerrainSheet(const WZVector3& s, const WZVector3& e,
                                                             double cellSize) const;

    // ---------------------------------------------------------------- data
    WZVector3 mAnchor;
    float mNormal[3] = {0.0f, 0.0f, 1.0f};
    std::vector<int> mAttachedGroups;
    std::unique_ptr<WZTextureRef> mTextureRef;
    WZCutAndFill* mCutAndFill = nullptr;
    std::vector<WZColorVertex> mVertices;
    std::vector<PolygonTriangle> mTriangles;
    std::vector<SplineRecord> mSplineRecords;
    COLORREF mBackColor = qvx::kPolyDefaultBackColor;
    BYTE mHatchIndex = 0;
    BYTE mAlpha = 255;
    BYTE mFillStyle = 1;
    BYTE mPrimitiveMode = 0;
    WORD mActiveSegmentStart = 0;
    WORD mActiveSegmentEnd = 0;
    WORD mPolygonFlags = 0;
    BYTE mStorageFlags = 0;
    std::vector<std::unique_ptr<WZHandle>> mHandles;

protected:
    void DrawQuadStrip() const;
    void DrawTexturedQuadStrip(const WZTextureRef& texture) const;
    void InitPolygon(IDocumentModel* doc);
    BOOL Has(WORD bit) const { return (mPolygonFlags & bit) != 0; }
    void SetPolyFlag(WORD bit, BOOL on) { SetBit(mPolygonFlags, bit, on); }
    // The triangles no longer match the vertices.
    void DropTriangles() { mTriangles.clear(); }
    int CutAndFillNumberOf() const;
    bool IsClosedNow() const { return IsClosedOutline() != 0; }
    // Every non-finite or far coordinate to 0.
    void RepairVertices();
    void ReadVertices(CArchive& ar, int version, DWORD header, int count);
    int CreationMethod() const;
    // The world point under a device point at the layer's elevation, on the grid when snapping.
    WZVector3 CreationPoint(const CDrawContext& view, int x, int y) const;
    // The rubber band while the polygon is drawn: its outline in not-XOR, so a second call erases it.
    void DrawCreationBand(const CDrawContext& view, CDC* dc) const;
    // Erases the band when one is shown, unless the view has just repainted (flag 0x8000).
    void EraseCreationBand(const CDrawContext& view, CDC* dc, UINT flags);
    // Draws the band and notes that it is shown.
    void ShowCreationBand(const CDrawContext& view, CDC* dc);
    void WriteVertices(CArchive& ar, int exportVersion, bool longRecords) const;
};

// Registers kind 11 with the state-record factory and the polygon operations of groups.
void RegisterPolygonKind();
