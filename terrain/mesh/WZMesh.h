#pragma once
// WZMesh: the terrain surface object (kind 41). Its nodes and faces live on the mesh pools and are
// held by its MeshSurface; colouring by height, the fascia and the mesh editor's settings are its own.

#include "objects/MeshInterfaces.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZObject.h"
#include "objects/WZTextureRef.h"
#include "objects/tools/DrawingHooks.h"
#include "terrain/mesh/MeshColouring.h"
#include "terrain/mesh/MeshConform.h"
#include "terrain/mesh/MeshSurface.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class WZGroup;
class WZLayer;
class WZPolygon;
namespace qvx {
struct TriangulationOutput;
class ITunnelOpening;
class TunnelNotch;
struct WaterCells;
}

class WZMesh : public WZObject, public IMultiClickObject, public qvx::IMeshContents, public qvx::ISmoothShading {
    DECLARE_SERIAL(WZMesh)
public:
    // Flags of mFlagsA.
    static constexpr BYTE kFasciaListStale = 0x01;
    static constexpr BYTE kEditFlag = 0x02;
    static constexpr BYTE kWorking = 0x04;
    static constexpr BYTE kHideUnderside = 0x10;
    static constexpr BYTE kConformOthers = 0x20;
    static constexpr BYTE kSmoothAfterConform = 0x40;
    static constexpr BYTE kInnerDetail = 0x80;
    // Flags of mFlagsB.
    static constexpr BYTE kPathOpen = 0x01;
    static constexpr BYTE kGeometryChanged = 0x02;
    static constexpr BYTE kShowFascia = 0x04;
    static constexpr BYTE kLockPerimeter = 0x08;
    static constexpr BYTE kNoOriginCentring = 0x10;
    static constexpr BYTE kLightBothSides = 0x20;
    static constexpr BYTE kSmoothShading = 0x40;
    static constexpr BYTE kNotColouredByHeight = 0x80;

    static constexpr double kDefaultDocumentSpacing = 0.05;
    static constexpr BYTE kDefaultSmoothing = 225;
    static constexpr BYTE kHiddenStyle = 5;
    static constexpr double kSmoothingStrength = 0.1;
    // Outline shapes of the drawing tool's methods.
    static constexpr int kMethodFreehand = 1;
    static constexpr int kMethodRectangle = 4;
    static constexpr int kMethodElliptical = 24;
    // Shapes of the vertex edit.
    static constexpr int kShapeFractal = 0;
    static constexpr int kShapeMound = 1;
    static constexpr int kShapePeak = 2;
    static constexpr int kShapeFlat = 3;
    static constexpr int kShapeSmooth = 4;
    // Results of building a surface.
    static constexpr int kTooFewPathPoints = 5001;

    // A new mesh of a document, spaced as the document asks.
    WZMesh(IDocumentModel* doc, double documentSpacing);
    explicit WZMesh(IDocumentModel* doc) : WZMesh(doc, kDefaultDocumentSpacing) {}
    WZMesh();
    WZMesh(const WZMesh& source);
    ~WZMesh() override;
    WZMesh& operator=(const WZMesh&) = delete;

    void Serialize(CArchive& ar) override;
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZMesh)); }
    // Empties this mesh first, then takes the other mesh's settings, surface, stops and links.
    void CopyFrom(const WZObject* source) override;
    WZObject* CreateSame() const override { return new WZMesh(*this); }
    CString& GetDisplayName(CString& out) const override { return FormatDisplayName(out, mName); }
    int TriangleCount() const override { return mSurface.FaceCount(); }
    void CollectTriangles(std::vector<qvx::StlTriangle>& out) override;
    void CollectMeshes(CObList& list) override { list.AddTail(this); }
    // The mesh itself when a face (not a vertical one) lies under the plan point.
    WZObject* FindMeshCovering(const WZVector3& p) override;
    // Raises or lowers the object so its lowest point stands on the surface under its mid point (the
    // lower corner's height outside the mesh).
    void PlaceOnSurface(WZObject* object) override;
    int WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const override;
    // The whole record or nothing: on a short or damaged record the mesh is left as it was.
    const BYTE* ReadState(const BYTE* pos, const BYTE* end) override;
    // Terrain sheets touching the mesh's edge drop their shared normals: once for each face with a
    // corner on the edge, as the shading pass counts its steps.
    void PrepareSmoothShading(int flag) override;

    // With another mesh: the first crossing of the two outlines strictly inside a segment of each, its
    // height on this mesh's segment. With any other object: the first crossing of an outline segment
    // with it inside both, away from the segment's and the object's ends. 0, or 5032 when they only
    // touch or stay apart.
    int Intersect(WZVector3& out, WZObject* other, BOOL inside) override;
    // The polygon becomes a contour line round the outline loops (the first point repeated at the
    // end), on the mesh's layer in its colours, and is recorded as attached.
    void MakeOutlineObject(WZPolygon& polygon);
    // The first attached number equal to oldNumber becomes newNumber (with add, newNumber is appended
    // instead); a newNumber listed twice keeps its first place only.
    void UpdateAttachedObject(int oldNumber, int newNumber, bool add) override;
    // Copied with its outlines (pasted, or in a group copy): the numbers follow the copies'.
    void RemapReferences(const std::map<int, int>& numbers) override;
    // The plan: faces in their colours, down-facing ones in the underside colour, and the outline.
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    // The highlight: the outline loops (and the face edges with inner detail) in the colour, no fill.
    void DrawFeedback(const CDrawContext& view, COLORREF colour, CDC* dc) override;
    // 3D: the surface (compiled into a display list when flat shaded, from vertex arrays when
    // smooth), the fascia in the frame's second pass; a translucent mesh queues itself. Picking names
    // an ordinary mesh 0 (it hides what lies behind but is never picked); the mesh open in the mesh
    // editor names the vertex nearest the hit within the face.
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    void PrepareFor3D() override;
    void DeleteDisplayList() override;
    BOOL IsTransparent() const override;
    // The smooth shading arrays: one entry per vertex in list order, three indices per face.
    void BuildVertexArrays();
    // Drops the arrays and marks both display lists stale: the next frame draws the mesh anew.
    void ReleaseDrawCaches();
    // The geometry changed flag, and the drawing caches go.
    void MarkGeometryChanged()
    {
        SetFlagB(kGeometryChanged, true);
        ReleaseDrawCaches();
    }
    // The back-face culling switch groups pass to their members: on a mesh it hides the underside.
    BOOL GetGroupSwitchD() const override { return Has(mFlagsA, kHideUnderside) ? TRUE : FALSE; }
    void SetGroupSwitchD(BOOL on) override
    {
        SetFlagA(kHideUnderside, on != FALSE);
        ReleaseDrawCaches();
    }
    WZCutAndFill* GetCutAndFill() const override { return mCutAndFill; }
    void SetCutAndFill(WZCutAndFill* record) override { mCutAndFill = record; }
    void ForgetCutAndFill(WZCutAndFill* record) override;


    double LengthSquared3D() const override { return (mEnd - mStart).LengthSq(); }
    double LengthSquared2D() const override;
    double Length3D() const override;
    double Length2D() const override;
    void GetCenter(WZVector3& out) const override { out = mCenter; }
    void GetBounds(const CDrawContext& view) override;

    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void RotateZ(const WZRotation& rotation) override;
    void RotateX(const WZRotation& rotation) override;
    void RotateY(const WZRotation& rotation) override;
    void MirrorX(const WZVector3& point) override;
    void MirrorY(const WZVector3& point) override;
    void MirrorZ(const WZVector3& point) override;
    void ScaleAbout(double factor, const WZVector3* center) override;
    // The vertex nearest in plan; of equal distances the higher one. The point itself without vertices.
    WZVector3 NearestVertex(const WZVector3& p) const override;
    void ScaleX(double factor, const WZVector3* center) override { ScaleOnAxis(0, factor, center); }
    void ScaleY(double factor, const WZVector3* center) override { ScaleOnAxis(1, factor, center); }
    void ScaleZ(double factor, const WZVector3* center) override { ScaleOnAxis(2, factor, center); }
    void RaiseBy(double dz) override;
    // Every vertex at the elevation; colours, normals and the extent follow.
    void SetAllElevations(double z);
    // The grid rows: name, layer, the three sizes, the lower and the upper corner. A size edit scales
    // about the fixed corner (one axis when resizing is not proportional); sizes of 0 or less are
    // refused as unreadable.
    int FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly) override;
    BOOL IsPropertyEditable(int row, int ignored) const override;
    int ApplyPropertyEdit(int row, const CString& text) override;
    // Plan distance to the nearest outline segment: a mesh is picked by its edge.
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance2D(const WZVector3& p, BOOL clamp) const override;
    // One 3D face per face, in the face's colour.
    int ExportToDwg(void* drawing, void* record, void* entity, void* common, double scale) override;
    // The outline path's points while it is drawn, else the surface's vertices.
    int GetVertexCount() const override;

    // Drawing a new mesh in the plan: the outline path follows the mouse (a rectangle, an ellipse or
    // points clicked one by one), and the release that ends it builds the surface.
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    int OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void EndCreation(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags) override;
    bool WantsMoreClicks() const override { return Has(mFlagsB, kPathOpen); }

    // A flat surface inside polygons: the last is the outline, the others are holes. 0, or the
    // triangulation's failure code after the user was told. The outline path is consumed either way.
    int BuildFromPolygons(const WZPolygon* const* polygons, int count);
    // The surface inside the outline path; kTooFewPathPoints below three points.
    int TriangulatePath();
    // Every node of the outline list carries the fascia.
    void MarkOutlineFascia();

    // One pass exchanging the shared diagonal of two faces of one owner wherever the other diagonal
    // gives the smaller surface, at most once per vertex; the surface area afterwards.
    double SwapDiagonalsPass();
    static double AreaOfTwoFaces(const MeshFace& a, const MeshFace& b);
    double Area() const;
    // Takes the rows' nodes and joins each row to the next with a strip of faces; 0, or
    // kTooFewPathPoints for fewer than two rows or when no face could be made.
    int BuildFacesFromRows(std::vector<std::vector<WZMeshNode*>> rows);
    void RemoveUnusedVertices();
    // Cuts the surface down to a closed plan outline: faces outside go, crossed faces keep their part
    // inside, and the faces on both sides of a cut edge share its new node. An open outline is closed
    // first; the outline keeps the polyline mark. A stop leaves the faces walked so far trimmed and the
    // lists consistent. False, nothing changed, for fewer than three points or one not finite.
    bool TrimToSize(WZPolygon& outline);
    bool TrimToSize(WZPolygon& outline, qvx::IProgress& progress);
    bool TrimToOutline(WZObject& outline) override;
    // Takes the node out: links to it and its own faces go, and so do removed faces that use it.
    void RemoveVertex(WZMeshNode* node);
    // Takes every tunnel cut out: the nodes made on openings go and the faces the cuts removed come
    // back, in their corners' mean colour unless all their corners keep their own. False when the
    // mesh held no cut.
    bool RemoveAllTunnels();
    // Opens the terrain in front of a tunnel opening: the faces the notch between its base line and
    // its ticks reaches leave the surface (kept to come back), their parts outside stay, split along
    // the notch on nodes made at the opening's elevation. An earlier cut of the same opening goes
    // first. False when no face was reached.
    bool CutTunnelOpening(const qvx::ITunnelOpening& opening);
    // Takes one opening's cut out again: its nodes go and the faces it took out come back. False when
    // the mesh held no cut of it.
    bool RemoveTunnelOpening(const qvx::ITunnelOpening& opening);
    // The water's grid points over the surface become dry (0.0) where the ground stands at or
    // above the water's level and wet (1.0) where it lies below; points off the surface or outside the
    // water's rectangle keep their cell. A grid without a usable spacing, or whose mask does not match
    // its rows and columns, is left alone. The number of cells marked; the normals are brought up to date.
    int MarkWaterCells(qvx::WaterCells& water);
    // Nodes the opening's cut made lie on its notch.
    bool HoldsTunnelCut(const qvx::ITunnelOpening& opening) const;
    // Face and vertex normals, unless they are current.
    void UpdateNormals();
    // Turns every face over.
    void FlipFaces();
    // Perimeter flags from the faces and links around each vertex, then the outline list.
    void MarkEdgeVertices();
    // The texture table keeps the entries faces use, renumbered in order of first use; their count.
    int CompactTextureCoordinates();
    // A square grid at the spacing over the plan extent (at least 25 spacings across), its heights
    // from the plane of three outline path points near each node, or the lower corner's when flat.
    // 0 when built or the extent is too small; kTriangulateTooLarge past a million nodes.
    int BuildRegularGrid(bool tight, bool flat);
    // Contour lines from lowest up to below maximum, every majorEvery-th red, as a new group of the
    // document (also returned); null when none was made, a value is refused or the user cancelled.
    WZGroup* CreateContourLines(double lowest, double maximum, double spacing, int majorEvery);
    // Two smoothing edits at every vertex, the spread from mSmoothing; the original is kept first.
    // False when the user stopped it (the vertices done so far stay smoothed).
    bool SmoothTerrain();
    bool SmoothTerrain(qvx::IProgress& progress);
    // Keeps a copy of the mesh as it was before a long change, unless the document keeps one already.
    void SaveOriginal();
    // Conforming: vertex elevations (and colours) follow surveyed points, contour lines or track; the
    // perimeter stays while it is locked, vertices made on tunnel openings always do. The original is
    // kept first and, when asked, the terrain is smoothed afterwards. False when the user stopped it:
    // the vertices done so far keep their new elevations and nothing is smoothed.
    bool ConformToTopography(const std::vector<WZVector3>& points);
    bool ConformToContours(const std::vector<qvx::ConformPath>& contours);
    bool ConformToObjects(const std::vector<qvx::ConformTarget>& targets);
    // Inner vertices move by their curvature until the area stops shrinking (or the user stops it);
    // the new area.
    double MinimizeArea();
    // The document's open polygons on visible, unlocked layers, lowest first, with their records.
    std::vector<qvx::ConformPath> DocumentContours() const;
    // The document's track and polygons that terrain follows, and the meshes and groups that ask for
    // it, each with its record and depth.
    std::vector<qvx::ConformTarget> DocumentConformTargets() const;
    // One vertex edit's parameters, fixed for the whole edit.
    struct VertexEdit {
        int shape = kShapeSmooth;
        double height = 0.0;  // the change at the centre
        double radius = 0.0;  // the shape's radius factor
        double rate = 0.0;
        double reach = 0.0;   // the spacing and a little: distances are counted in reaches
        double scale = 0.0;
        double size = 0.5;    // how far the random falloff may shorten
        bool shift = false;
        double flatElevation = 0.0;
        WZVector3 centre;
        // The random draw of the fractal shape.
        std::uint32_t (*draw)() = &DrawRandom;
        static std::uint32_t DrawRandom();
    };
    VertexEdit MakeVertexEdit(double h, double spread, int shape, double strength, bool shift) const;
    // Changes the surface around the centre node by the shape: h at the centre, fading with distance.
    void EditVertex(WZMeshNode* centre, double h, double spread, int shape, double strength, bool shift);
    void EditVertex(WZMeshNode* centre, const VertexEdit& edit);
    // The heights of an undo copy taken before a height change (a copy with as many vertices), with
    // colours and normals again; false and nothing changed for any other mesh.
    bool RestoreHeightsFrom(const WZMesh& copy);

    // The elevation at a plan point on the plane through three outline path points near it.
    double SampledElevation(double x, double y, double fallback) const;
    // The base height becomes the mean vertex elevation, and the vertices take their colours again.
    void SetBaseHeightToMean();
    // Vertices and faces take the colours of their heights, unless the mesh is not coloured by height.
    void RecolourByHeight();
    void SetFasciaHeight(double height);
    // The "Mesh" page beside the pages every object shows.
    int ShowProperties(CPropertySheet* sheet) override;

    bool Has(BYTE flags, BYTE bit) const { return (flags & bit) != 0; }
    void SetFlagA(BYTE bit, bool on) { mFlagsA = static_cast<BYTE>(on ? (mFlagsA | bit) : (mFlagsA & ~bit)); }
    void SetFlagB(BYTE bit, bool on) { mFlagsB = static_cast<BYTE>(on ? (mFlagsB | bit) : (mFlagsB & ~bit)); }
    bool IsColouredByHeight() const { return !Has(mFlagsB, kNotColouredByHeight); }
    // Other meshes conform to this one, taking its surface where they lie under it.
    BOOL IsConformSource() const { return Has(mFlagsA, kConformOthers) ? TRUE : FALSE; }
    void SetConformSource(BOOL on) { SetFlagA(kConformOthers, on != FALSE); }
    // The identifier the faces keep for the mesh's texture reference; 0 without one.
    std::uint32_t TextureIdentity() const { return mTextureRef ? mTextureRef->mOwnKey : 0; }
    // Releases every node, face and outline path node.
    void ClearSurface();
    // The corners of the plan extent from the vertices; the centre of the bounding sphere as well.
    void RefreshExtent();

    MeshSurface mSurface;
    MeshColouring mColouring;  // base height, colour range and stops
    std::vector<WZMeshNode*> mOutlinePath;  // owned
    std::vector<int> mAttachedObjects;
    std::vector<std::pair<float, float>> mTexCoords;  // entry 0 is (0, 0)
    std::unique_ptr<WZTextureRef> mTextureRef;
    WZCutAndFill* mCutAndFill = nullptr;  // refers
    CString mName;
    WZVector3 mEditOrigin;
    double mSpacing = 0.0508;
    double mSpread = 0.7;
    double mFasciaMinHeight = 0.1016;
    double mFasciaHeight = 0.2032;
    double mPickTolerance = 0.1;
    COLORREF mConeColor = RGB(200, 200, 255);
    COLORREF mFasciaColor = RGB(103, 90, 46);
    COLORREF mUndersideColor = RGB(222, 222, 222);
    BYTE mSmoothing = kDefaultSmoothing;
    BYTE mReservedFlag = 0;
    BYTE mOpacity = 0;
    BYTE mFillStyle = 1;
    BYTE mShininess = 0;
    BYTE mPolish = 0;
    BYTE mFlagsA = kHideUnderside;
    BYTE mFlagsB = kShowFascia | kSmoothShading;
    bool mHideFaces = false;
    bool mNormalsReady = false;
    bool mBeingCreated = false;
    WZMeshNode* mEditCentre = nullptr;  // refers, during a vertex edit
    unsigned int mFasciaList = 0;
    // One vertex of the smooth shading arrays (36 bytes, the stride of all three arrays).
    struct ArrayVertex {
        float position[3];
        float normal[3];
        BYTE colour[4];
        std::uint32_t unused[2];
    };
    std::vector<ArrayVertex> mArrayVertices;
    std::vector<std::uint32_t> mArrayIndices;
    // The index array ordered by tiles of the plan, each a run of whole faces with a sphere round
    // its corners: a view looking away from most of a large mesh draws only the tiles it may see.
    struct ArrayTile {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        WZVector3 centre;
        double radius = 0.0;
    };
    std::vector<ArrayTile> mArrayTiles;
    bool mArraysBuilt = false;
    // The fascia list is compiled again (kept apart from the stored flags).
    bool mFasciaStale = true;

private:
    void InitMesh(IDocumentModel* doc, double documentSpacing);
    void StoreFile(CArchive& ar);
    void LoadFile(CArchive& ar);
    void FinishLoad(int version, std::uint32_t textureIdentity);
    int CutAndFillNumberOf() const;
    void DrawFaces2D(const CDrawContext& view, CDC* dc) const;
    void OrderIndicesByTiles();
    void DrawArrayTiles(const CDrawContext& view) const;
    void DrawOutlineLoops(const CDrawContext& view, CDC* dc, CPen* pen) const;
    std::vector<WZVector3> PathPoints() const;
    void DrawPathSegments(const CDrawContext& view, CDC* dc, const CPen& shape, bool closed) const;
    bool DrawFromLists(CDrawContext& view);
    void DrawSurface3D(CDrawContext& view);
    void DrawFlatFaces(CDrawContext& view, bool replaceColour) const;
    void DrawFascia(CDrawContext& view, bool edited);
    void DrawEditMarker(const CDrawContext& view) const;
    void DrawEditPickRegions(const CDrawContext& view) const;
    // Face culling and normal rescaling around the surface and the fascia: culling follows the
    // mesh's own switch, also inside a group that culls otherwise; the end puts back what was on.
    bool BeginSurfaceState() const;
    void EndSurfaceState(bool cullWasOn) const;
    BYTE SurfaceAlpha() const;
    int CreationMethod() const;
    WZVector3 CreationPoint(const CDrawContext& view, int x, int y) const;
    void ShapePath(int method, const WZVector3& corner);
    void DrawCreationBand(const CDrawContext& view, CDC* dc) const;
    void EraseCreationBand(const CDrawContext& view, CDC* dc, UINT flags);
    void ReleaseOutlinePath();
    void FailCreation();
    void ScaleOnAxis(int axis, double factor, const WZVector3* center);
    void RotateAboutPlanAxis(int axis, const WZRotation& r);
    std::vector<std::pair<WZVector3, WZVector3>> OutlineSegments() const;
    int IntersectMesh(WZVector3& out, const WZMesh& mesh) const;
    int IntersectObject(WZVector3& out, WZObject& other) const;
    void MirrorOnAxis(int axis, const WZVector3& point);
    // Perimeter flags from the faces: a node is on the boundary when one of its edges has one face.
    void MarkBoundaryFromFaces();
    // The depth of the track the layer's new objects become, below the layer's level.
    double LayerTrackStructure() const;
    double TrackStructureOf(const WZLayer* layer) const;
    template <typename Rule>
    bool ConformNodes(const char* title, Rule&& rule);
    void ColourConformed(WZMeshNode& node, bool roadbed, const qvx::ConformSection& section) const;
    // The vertical face of a covered opening below the terrain's edge on the base line.
    void CoverTunnelOpening(const qvx::ITunnelOpening& opening, const qvx::TunnelNotch& notch);
    // Links, boundary, outline loops, normals and extent after faces came or went.
    void FinishTunnelChange();
    // Faces take their corners' colours again; normals and the extent follow the new elevations.
    void FinishElevationChange();
    int ReportBuildFailure(int code);
    int BuildSurface(const qvx::TriangulationOutput& out, double elevation);
    bool EditVertexStep(WZMeshNode* node, const VertexEdit& e, std::vector<WZMeshNode*>& changed,
                        std::deque<WZMeshNode*>& queue);
    bool ChangeElevation(WZMeshNode& node, const VertexEdit& e) const;
    bool SmoothTowardsNeighbours(WZMeshNode& node, const VertexEdit& e, double d) const;
    bool FacesAroundPointDown(WZMeshNode& centre) const;
    bool SwapDiagonalAt(WZMeshNode* n, WZMeshNode* m);
    int JoinRows(const std::vector<WZMeshNode*>& p, const std::vector<WZMeshNode*>& q);
    static int MakeRowFace(WZMeshNode* owner, WZMeshNode* a, WZMeshNode* b, WZMeshNode* c);
};
