// Plan drawing of a mesh: its faces filled in their colours (down-facing ones in the underside
// colour), its outline loops over them, or the outline path while the mesh is being drawn.

#include "objects/DrawContext.h"
#include "platform/gdi/AfxGdi.h"
#include "terrain/mesh/WZMesh.h"

#include <vector>

namespace {

// Draws the mesh in plan view and as feedback in a given colour. Draw2D picks between the outline
// path, while one exists, and the finished surface, for which DrawFaces2D fills the triangles
// before DrawOutlineLoops strokes the edges. Points pass from world to plan to scrolled
// coordinates on the way to the device context. Pens and brushes are put back before they are
// destroyed, so the context is returned with the objects it came with.
constexpr int kPlanPassFirst = 0;
constexpr int kPlanPassLast = 4;
constexpr int kNativeStyle = 3;

// One pen and one brush kept while their colour repeats, so a large surface makes few GDI objects.
class FacePainter {
public:
    explicit FacePainter(CDC* dc) : mDC(dc) {}
    ~FacePainter()
    {
        // Runs before the members are destroyed, so the pen and brush are out of the context when
        // they are deleted. The painter must therefore not outlive its CDC.
        if (mOldPen != nullptr)
            mDC->SelectObject(mOldPen);
        if (mOldBrush != nullptr)
            mDC->SelectObject(mOldBrush);
    }
    FacePainter(const FacePainter&) = delete;
    FacePainter& operator=(const FacePainter&) = delete;

    void Paint(const POINT* corners, COLORREF fill, COLORREF edge)
    {
        // mHasPen is needed because the colour starts at 0, which is also black: without it a
        // first black edge would be drawn with whatever pen the context held.
        if (!mHasPen || edge != mPenColour) {
            CPen next;
            next.CreatePen(PS_SOLID, 0, edge);
            Swap(mPen, next, mOldPen);
            mPenColour = edge;
            mHasPen = true;
        }
        if (!mHasBrush || fill != mBrushColour) {
            CBrush next;
            next.CreateSolidBrush(fill);
            Swap(mBrush, next, mOldBrush);
            mBrushColour = fill;
            mHasBrush = true;
        }
        mDC->Polygon(corners, 3);
    }

private:
    // Selects the new object before deleting the old, since one still selected cannot be deleted
    // properly. old is filled only the first time, so it keeps the context's own object. The
    // handle then moves into current, leaving next nothing to delete when it goes out of scope.
    template <class G>
    void Swap(G& current, G& next, G*& old)
    {
        G* previous = mDC->SelectObject(&next);
        if (old == nullptr)
            old = previous;
        current.DeleteObject();
        current.Attach(next.Detach());
    }

    CDC* mDC;
    CPen mPen;
    CBrush mBrush;
    CPen* mOldPen = nullptr;
    CBrush* mOldBrush = nullptr;
    COLORREF mPenColour = 0;
    COLORREF mBrushColour = 0;
    bool mHasPen = false;
    bool mHasBrush = false;
};

POINT ScrolledPlanPoint(const CDrawContext& view, const WZVector3& p)
{
    POINT q = view.WorldToPlan(p);
    view.LogicalToScrolledPoints(&q, 1);
    return q;
}

void DrawPolyline(const CDrawContext& view, CDC* dc, const std::vector<WZVector3>& points, bool closed)
{
    std::vector<POINT> device;
    device.reserve(points.size() + 1);
    for (const WZVector3& p : points)
        device.push_back(ScrolledPlanPoint(view, p));
    // Repeats the first point to close the line, since Polyline does not do so itself.
    if (closed && !device.empty())
        device.push_back(device.front());
    if (device.size() >= 2)
        dc->Polyline(device.data(), static_cast<int>(device.size()));
}

// A preview draws the whole plan into a small control: faces wholly outside what it shows, grown by
// 40 pixels, are skipped. The box is in the DC's logical units, smaller coordinates first.
constexpr int kPreviewMarginPixels = 40;

// Goes to device units so that the margin is in pixels at any scale, then back to logical units
// for comparing with the corners.
RECT PreviewBox(CDC* dc)
{
    RECT box{};
    dc->GetClipBox(&box);
    dc->LPtoDP(&box);
    CRect grown(box);
    // The mapping may turn an axis round, and growing a box with swapped sides would shrink it;
    // the same can happen on the way back, hence the second call.
    grown.NormalizeRect();
    grown.InflateRect(kPreviewMarginPixels, kPreviewMarginPixels);
    dc->DPtoLP(reinterpret_cast<LPPOINT>(static_cast<RECT*>(&grown)), 2);
    grown.NormalizeRect();
    return grown;
}

// True only if all three corners lie beyond the same side. For a box from x 0 to 100, corners at
// -5, -3 and -1 are outside, but -5, 50 and 105 are not, because the face may cross the box. Some
// faces past a corner of the box are kept, which costs only time.
bool WhollyOutside(const RECT& box, const POINT* corners)
{
    const auto beyond = [&](auto test) { return test(corners[0]) && test(corners[1]) && test(corners[2]); };
    return beyond([&](POINT p) { return p.x < box.left; }) || beyond([&](POINT p) { return p.x > box.right; }) ||
           beyond([&](POINT p) { return p.y < box.top; }) || beyond([&](POINT p) { return p.y > box.bottom; });
}

}  // namespace

// Returns 1 if it drew the path or the surface, and 0 if there was nothing to draw or the pass or
// style rules it out.
int WZMesh::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    const bool drawnPass = view.mDrawingPass == kPlanPassFirst || view.mDrawingPass == kPlanPassLast;
    if (dc == nullptr || !drawnPass || view.mColorMode == kHiddenStyle)
        return 0;
    // Declared here so that a pen GetPen builds in it lasts until the drawing is done.
    CPen own;
    CPen* used = pen != nullptr ? pen : GetPen(view, nullptr, &own);
    const bool closed = !Has(mFlagsB, kPathOpen);
    if (!mOutlinePath.empty()) {
        CPen* previous = dc->SelectObject(used);
        // In the objects' own colours a finished path shows each segment in its start point's colour.
        if (view.mColorMode == kNativeStyle && pen == nullptr && !mBeingCreated)
            DrawPathSegments(view, dc, *used, closed);
        else
            DrawPolyline(view, dc, PathPoints(), closed);
        dc->SelectObject(previous);
        return 1;
    }
    if (mSurface.Vertices().empty())
        return 0;
    DrawFaces2D(view, dc);
    DrawOutlineLoops(view, dc, used);
    return 1;
}

std::vector<WZVector3> WZMesh::PathPoints() const
{
    std::vector<WZVector3> points;
    for (const WZMeshNode* n : mOutlinePath)
        points.push_back(n->pos);
    return points;
}

// The path must not be empty: count - 1 is unsigned and would wrap. Draw2D checks this before
// calling.
void WZMesh::DrawPathSegments(const CDrawContext& view, CDC* dc, const CPen& shape, bool closed) const
{
    LOGPEN style{};
    shape.GetLogPen(&style);
    const std::size_t count = mOutlinePath.size();
    // Three points make three segments when closed, the last running from point 2 back to point 0
    // through the modulo, and two when open.
    const std::size_t segments = closed ? count : count - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const WZMeshNode* from = mOutlinePath[i];
        // Only the colour changes from segment to segment; style and width stay those of the given
        // pen.
        style.lopnColor = AdjustColor(view, from->colour);
        CPen pen;
        pen.CreatePenIndirect(&style);
        CPen* previous = dc->SelectObject(&pen);
        DrawPolyline(view, dc, {from->pos, mOutlinePath[(i + 1) % count]->pos}, false);
        dc->SelectObject(previous);
    }
}

void WZMesh::DrawOutlineLoops(const CDrawContext& view, CDC* dc, CPen* pen) const
{
    if (mSurface.Outline().empty() || (view.mViewDirection != 2 && view.mViewDirection != 5))
        return;
    const bool closed = !Has(mFlagsB, kPathOpen);
    CPen* previous = dc->SelectObject(pen);
    std::vector<WZVector3> loop;
    // All loops share one list and a flagged node begins the next. With A and D flagged, A B C D E
    // F is drawn as A B C and D E F; the last loop has no successor to trigger it and is drawn
    // after the list ends.
    for (const WZMeshNode* n : mSurface.Outline()) {
        if (n->Has(qvx::kNodeLoopStart) && !loop.empty()) {
            DrawPolyline(view, dc, loop, closed);
            loop.clear();
        }
        loop.push_back(n->pos);
    }
    DrawPolyline(view, dc, loop, closed);
    dc->SelectObject(previous);
}

void WZMesh::DrawFeedback(const CDrawContext& view, COLORREF colour, CDC* dc)
{
    if (dc == nullptr || view.mColorMode == kHiddenStyle)
        return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    if (!mOutlinePath.empty()) {
        // Passing a pen makes Draw2D stroke the whole path in the feedback colour instead of
        // segment by segment.
        Draw2D(view, &pen, dc);
        return;
    }
    DrawOutlineLoops(view, dc, &pen);
    if (!Has(mFlagsA, kInnerDetail))
        return;
    CPen* previous = dc->SelectObject(&pen);
    for (const WZMeshNode* node : mSurface.Vertices()) {
        for (const MeshFace* face : node->mOwnedFaces) {
            // The first null ends a node's list of owned faces. Going through owned faces visits a
            // face under its owner rather than once for each corner.
            if (face == nullptr)
                break;
            if (face->corners[0] != nullptr && face->corners[1] != nullptr && face->corners[2] != nullptr)
                DrawPolyline(view, dc, {face->Corner(0), face->Corner(1), face->Corner(2)}, true);
        }
    }
    dc->SelectObject(previous);
}

void WZMesh::DrawFaces2D(const CDrawContext& view, CDC* dc) const
{
    const bool innerDetail = Has(mFlagsA, kInnerDetail);
    // Inner detail overrides hidden faces, so they are skipped only when both flags agree.
    if (mHideFaces && !innerDetail)
        return;
    // The inner edges disappear only if there is an outline to show the shape instead.
    const bool edgesHidden = !mSurface.Outline().empty() && !innerDetail;
    const COLORREF line = AdjustColor(view, GetLineColor());
    const COLORREF underside = AdjustColor(view, mUndersideColor);
    // A preview shows each face in its own colour, edges too.
    const bool preview = view.mPreviewA || view.mPreviewB;
    const RECT shown = preview ? PreviewBox(dc) : RECT{};
    FacePainter painter(dc);
    for (const WZMeshNode* node : mSurface.Vertices()) {
        for (const MeshFace* face : node->mOwnedFaces) {
            if (face == nullptr)
                break;
            // A face lacking a corner is passed over, but the faces after it are still drawn.
            if (face->corners[0] == nullptr || face->corners[1] == nullptr || face->corners[2] == nullptr)
                continue;
            POINT corners[3];
            for (int i = 0; i < 3; ++i)
                corners[i] = ScrolledPlanPoint(view, face->corners[i]->pos);
            if (preview && WhollyOutside(shown, corners))
                continue;
            // A vertical face, with a z normal of 0, counts as facing up and keeps its own colour.
            const COLORREF fill = face->normal[2] >= 0.0f ? AdjustColor(view, face->colour) : underside;
            // Hidden edges are stroked in the fill colour rather than left out, so the painter
            // always has a pen and neighbouring faces meet without gaps.
            painter.Paint(corners, fill, edgesHidden || preview ? fill : line);
        }
    }
}
