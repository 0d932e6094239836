#pragma once
// The 3D mesh editor's side in the view: what a drag and a hover work out, and the two links it
// works through. The mesh does the terrain work itself (IMeshEditTarget); the terrain editor window
// beside the view shows the current vertex and holds the smoothing slider (ITerrainEditorLink).
// Kept apart from GL and the window so tests drive them with stand-ins.

#include "foundation/WZVector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qvx::view3d {

// The whole-mesh commands of the editor's menu.
constexpr int kMeshSmoothCommand = 34744;
constexpr int kMeshConformObjectsCommand = 34746;
constexpr int kMeshConformContoursCommand = 34747;
constexpr int kMeshConformBothCommand = 34748;
// The edit shape whose smoothing strength comes from the terrain editor's slider.
constexpr int kSmoothShape = 4;

// A quadrilateral of the hover's pick regions, and what walks them.
using PickQuad = std::array<WZVector3, 4>;
using PickQuadVisitor = std::function<void(std::uint32_t name, const PickQuad& quad)>;
// Whether a face (its three corners) may hold a region the pick sees; a walk may skip the regions of
// a face it answers false for.
using PickFaceTest = std::function<bool(const WZVector3& a, const WZVector3& b, const WZVector3& c)>;

// The mesh open in the editor, as the editor uses it.
class IMeshEditTarget {
public:
    virtual ~IMeshEditTarget() = default;
    // The vertex a pick name stands for; false when the mesh has no such vertex.
    virtual bool VertexPosition(std::uint32_t name, WZVector3& out) const = 0;
    // The pick regions the mesh draws in a selection pass (1 near around, 2 wider, 0 every vertex),
    // in drawing order, less those of faces mayHold rules out; and whether its faces turned away are
    // culled then.
    virtual void ForEachPickRegion(int attempt, const WZVector3& around, const PickFaceTest& mayHold,
                                   const PickQuadVisitor& visit) const = 0;
    virtual bool CullsUnderside() const = 0;
    // How much a pixel of drag moves the terrain (times 0.1), and the size of the pick window (times
    // 10 pixels) and of the light's height above the cone (over 20).
    virtual double EditSize() const = 0;
    virtual double BrushSize() const = 0;
    virtual WZVector3 StartPoint() const = 0;
    // The cone's place relative to the mesh's start point (the mesh keeps it).
    virtual WZVector3 ConeOffset() const = 0;
    virtual void SetConeOffset(const WZVector3& offset) = 0;
    // Changes the terrain around the vertex by height at its centre, by the shape's profile; false
    // when the vertex is gone.
    virtual bool EditAt(std::uint32_t name, double height, int shape, double spread, double growth, bool shift) = 0;
    // Outline and faces, bounds, and the vertex arrays after a change.
    virtual void Refresh() = 0;
    // The whole-mesh operations, each with its own wait window; false when the user stopped one.
    virtual void SetSmoothing(int value) = 0;
    virtual bool Smooth() = 0;
    virtual bool ConformToObjects() = 0;
    virtual bool ConformToContours() = 0;
};

// The terrain editor window, when one is open beside the view.
class ITerrainEditorLink {
public:
    virtual ~ITerrainEditorLink() = default;
    virtual void ShowVertex(const WZVector3& position) = 0;
    // A drag is about to change the terrain (the window keeps what it needs to undo it), and ended.
    virtual void BeginDrag() = 0;
    virtual void EndDrag() = 0;
    // The slider smoothing reads; false when the window has none (it was closed).
    virtual bool SmoothingSlider(int& position, int& low, int& high) const = 0;
};

// The smoothing a slider position gives: 0 at the low end, 255 at the high end, halves away from
// zero; 0 for an empty or reversed range.
int SmoothingOfSlider(int position, int low, int high);

// How a drag spreads and how strongly, by edit shape and the keys held.
struct DragFactors {
    double growth = 1.0;
    double spread = 1.0;
};
DragFactors DragFactorsFor(int shape, bool shift, bool ctrl);

// The change at the dragged vertex: the mouse moving up (negative dy) raises the terrain.
double DragHeight(double editSize, int dyPixels);

// The client rectangle of the hover pick: a square of size pixels centred at the cursor, kept inside
// the view (at least one pixel).
struct PickWindow {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
};
PickWindow HoverPickWindow(double size, int cursorX, int cursorY, int clientWidth, int clientHeight);

// Of the names that are vertices, the one nearest the eye in plan (the first of equals); false when
// no name is a vertex.
bool NearestVertex(const std::vector<std::uint32_t>& names, const WZVector3& eye,
                   const std::function<bool(std::uint32_t, WZVector3&)>& position, std::uint32_t& name,
                   WZVector3& where);

// Selection mode's answer worked out on the CPU: the names of the quadrilaterals of which a pick
// projection keeps any part, in the order offered, as many as a selection buffer of words holds
// (one name a record), faces turned away (clockwise on the screen) left out when culling. The
// matrices are GL's, column-major.
class QuadSelector {
public:
    QuadSelector(const std::array<double, 16>& modelView, const std::array<double, 16>& projection, bool cullBack,
                 std::size_t words);
    void Offer(std::uint32_t name, const PickQuad& quad);
    // False when no quadrilateral within the triangle can be kept: the buffer is full or the whole
    // triangle lies outside one plane of the pick volume.
    bool MayKeepWithin(const WZVector3& a, const WZVector3& b, const WZVector3& c) const;
    const std::vector<std::uint32_t>& Names() const { return mNames; }

    // A point in clip space.
    using ClipPoint = std::array<double, 4>;

private:
    ClipPoint Transform(const WZVector3& v) const;

    std::array<double, 16> mMatrix{};
    bool mCullBack = false;
    std::size_t mMaxNames = 0;
    std::vector<std::uint32_t> mNames;
};

} // namespace qvx::view3d
