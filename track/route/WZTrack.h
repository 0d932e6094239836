#pragma once
// WZTrack: a route, track drawn as a path of vertices and built into straights, arcs and spiral
// easements. The path is the polygon's vertex list (the first two normal components of a vertex are
// the easement factors of the curve that ends there); the pieces are made again from it after every
// load, copy and edit and are never stored.

#include "track/path/WZTrackPath.h"
#include "track/polygon/WZPolygon.h"

#include <memory>
#include <vector>

class WZTrack : public WZPolygon, public qvx::IRoute {
    DECLARE_SERIAL(WZTrack)
public:
    // Routes with more vertices than this are not drawn.
    static constexpr int kMaxDrawnVertices = 16384;
    static constexpr double kNoDistance = 9999999999999.9;

    WZTrack();
    explicit WZTrack(IDocumentModel* doc);
    // A route copied from another object (a route, a polygon or an old spline), built at once.
    explicit WZTrack(const WZObject& other);
    WZTrack(const WZTrack& source);
    WZTrack& operator=(const WZTrack& source)
    {
        InitFromObject(source);
        return *this;
    }
    ~WZTrack() override;

    void InitFromObject(const WZObject& other);
    WZObject* CreateSame() const override { return new (std::nothrow) WZTrack(*this); }
    int GetObjectSize() const override { return static_cast<int>(sizeof(WZTrack)); }
    void Serialize(CArchive& ar) override;

    // ---------------------------------------------------------------- pieces
    // Turns the path into pieces (see WZTrackBuild.cpp).
    void BuildPieces();
    int GetPieceCount() const { return static_cast<int>(mPieces.size()); }
    WZObject* GetPiece(int index) const { return mPieces[static_cast<size_t>(index)].get(); }
    const WZTrackPath& GetPath() const { return mPath; }
    // 1-based position of the piece, 0 when it is not one of the route's.
    int IndexOfPiece(const WZObject* piece) const;
    int CountObjects() const override { return GetPieceCount() + 1; }
    int RemoveMember(WZObject* piece) override;
    void CollectNumbers(WZObject**& objects, int*& numbers) override;
    // The next build reads the Ctrl key: called by the interactive edits of this route only.
    void TakeFixedRadiusRequest();
    bool WantsFixedRadius() const { return mFixedRadius; }

    // ---------------------------------------------------------------- passed on to the pieces
    BOOL CanBeTrack() const override { return TRUE; }
    void Translate(const WZVector3& v) override;
    void Translate2D(double dx, double dy) override;
    void TranslatePixels(const CDrawContext& view, double dx, double dy) override;
    void RotateZ(const WZRotation& r) override;
    void RotateX(const WZRotation& r) override;
    void RotateY(const WZRotation& r) override;
    void RotateZByAngle(double angle, const WZVector3& center) override;
    void SetStyleIndex(int style) override;
    void SetColor(COLORREF colour) override;
    void SetWidth(double width) override;
    void SetTrack(BOOL on, BOOL passOn) override;
    void PrepareFor3D() override;
    void LeaveFor3D() override;
    void DeleteDisplayList() override;
    void CollectForConform(BOOL flag, BOOL force, const WZObject* object) override;
    // The vertex normals carry the corner values: shading leaves them alone.
    void PrepareSmoothShading(int) override {}
    void ResetShading(int) override {}
    void ShareShadingWith(WZObject*) override {}

    // ---------------------------------------------------------------- lengths and elevations
    double GetTrackLength() const override;
    // Only the heights: the start or end elevation and an even grade over the pieces.
    void SetStartPoint(const WZVector3& p) override;
    void SetEndPoint(const WZVector3& p) override;

    // ---------------------------------------------------------------- measures through the pieces
    // The piece under a plan point (the nearest within the pick tolerance, else the first);
    // vertex receives its nearest end.
    WZObject* PickPiece(const WZVector3& p, WZVector3* vertex) const;
    double DistanceSquared3D(const WZVector3& p, BOOL clamp) const override;
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override;
    double Distance3D(const WZVector3& p, BOOL clamp) const override { return std::sqrt(DistanceSquared3D(p, clamp)); }
    double Distance2D(const WZVector3& p, BOOL clamp) const override { return std::sqrt(DistanceSquared2D(p, clamp)); }
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override;
    void NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                 double* curvature) const override;
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override;
    WZVector3 NearestVertex(const WZVector3& p) const override;
    WZVector3 FarthestVertex(const WZVector3& p) const override;
    double GetEndAngle(BOOL atEnd) const override;
    double AngleAtPoint(const WZVector3& p) const override;

    // ---------------------------------------------------------------- drawing, bounds and editing
    void GetBounds(const CDrawContext& view) override;
    void ComputeBoundingSphere(WZSphere* accumulate) override;
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override;
    void Draw3D(CDrawContext& view, int mode, COLORREF colour) override;
    int OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    void OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y) override;
    // Drags vertex index to p: Alt snaps to another object or closes the path, else to the grid.
    void DragVertex(const CDrawContext& view, CDC* dc, int index, WZVector3 p, bool alt);
    // The plan view's context commands; the code less 34890 for a command the route does not take.
    int HandleCommand(const CDrawContext& view, CDC* dc, int code, const WZVector3& p) override;
    BOOL IsPropertyEditable(int row, int ignored) const override { return row != 0 && row != 1 && row != 12; }
    int ApplyPropertyEdit(int row, const CString& text) override;
    // "Route to objects": copies of the pieces added to the document, consecutive straights merged.
    void ConvertToObjects(bool select, bool record);
    // The route's pieces as new objects (copies), for the document's route conversions.
    void ConvertRouteToCurves(CObList& list) override { CopyPiecesTo(list); }
    void ConvertRouteToObjects(CObList& list) override { CopyPiecesTo(list); }
    void CopyPiecesTo(CObList& list) const;

private:
    void InitTrack();
    void DeletePieces();
    // The radius a piece is warned about: arcs and spirals only.
    static double WarnedRadius(const WZObject& piece);
    void Regrade();

    std::vector<std::unique_ptr<WZObject>> mPieces;
    WZTrackPath mPath;
    bool mSkipNextBuild = false;
    bool mFixedRadius = false;
    bool mBeingDragged = false;

    friend class RouteBuilder;
};

namespace qvx::track {
void RegisterTrackKind();
} // namespace qvx::track
