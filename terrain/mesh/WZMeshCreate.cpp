// WZMesh: drawing a new mesh in the plan view. The outline path follows the mouse as a rectangle, an
// ellipse or points clicked one by one; the release that ends it builds the surface, and a path the
// surface cannot fill cancels the creation.

#include "terrain/mesh/WZMesh.h"

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/gdi/CDC.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/triangulate/MeshTriangulate.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the outline path from mouse events and turns it into a surface. OnPlanButton sets the
// base height and starts the path, OnPlanDrag reshapes it, and OnPlanRelease either adds a
// freehand point or triangulates. kPathOpen decides which: while it is set, releases add points,
// and EndCreation clears it so that a later release builds the surface. The band on screen is
// erased by drawing it again, so every change to the path has to come after the erase.
constexpr double kFullTurn = 6.283185307179586;
constexpr int kMinSides = 3;
constexpr int kMaxSides = 1000;
constexpr int kDefaultSides = 32;

// The document's setting is held between 3 and 1000 sides; without a CDocInfo document it is 32.
int EllipseSides(const IDocumentModel* doc)
{
    const auto* info = dynamic_cast<const CDocInfo*>(doc);
    return info != nullptr ? std::clamp(info->mMeshSides, kMinSides, kMaxSides) : kDefaultSides;
}

// A document spacing of zero or less counts as not set and gives the fallback.
double DocumentSpacing(const IDocumentModel* doc, double fallback)
{
    const auto* info = dynamic_cast<const CDocInfo*>(doc);
    return info != nullptr && info->mMeshSpacing > 0.0 ? info->mMeshSpacing : fallback;
}

void SetCancelRequested(IDocumentModel* doc, bool on)
{
    if (auto* info = dynamic_cast<CDocInfo*>(doc))
        info->mCancelRequested = on;
}

}  // namespace

// Counts the outline path as long as there is one, and the surface's vertices otherwise.
int WZMesh::GetVertexCount() const
{
    if (!mOutlinePath.empty())
        return static_cast<int>(mOutlinePath.size());
    return static_cast<int>(mSurface.Vertices().size());
}

int WZMesh::CreationMethod() const
{
    if (mDoc == nullptr)
        return kMethodRectangle;
    const int method = mDoc->Services().CurrentDrawMethod(*mDoc);
    // Any method other than freehand or elliptical is treated as a rectangle.
    return method == kMethodFreehand || method == kMethodElliptical ? method : kMethodRectangle;
}

// Takes its elevation from mBaseHeight, so that must be set before the first point is asked for.
WZVector3 WZMesh::CreationPoint(const CDrawContext& view, int x, int y) const
{
    WZVector3 p = view.ToolPointToWorld(x, y);
    p.z = mColouring.mBaseHeight;
    RoundToGrid(p);
    return p;
}

void WZMesh::ShapePath(int method, const WZVector3& corner)
{
    if (method == kMethodFreehand) {
        // In freehand only the last node follows the mouse; the points before it are fixed.
        if (!mOutlinePath.empty())
            mOutlinePath.back()->pos = corner;
        return;
    }
    std::vector<WZVector3> points;
    const WZVector3 a = mStart;
    if (method == kMethodElliptical) {
        // The ellipse fills the dragged box. From (0,0) to (10,6) the centre is (5,3) with radii 5
        // and 3, and with 32 sides point 8 lies at a quarter turn, (5,6).
        const WZVector3 centre((a.x + corner.x) / 2.0, (a.y + corner.y) / 2.0, a.z);
        const double rx = std::fabs(corner.x - a.x) / 2.0;
        const double ry = std::fabs(corner.y - a.y) / 2.0;
        const int sides = EllipseSides(mDoc);
        // Stops one step short of the full turn, so the first point is not repeated; closing the
        // path is left to whoever uses it.
        for (int i = 0; i < sides; ++i) {
            const double t = kFullTurn * i / sides;
            points.emplace_back(centre.x + rx * std::cos(t), centre.y + ry * std::sin(t), a.z);
        }
    } else {
        // The corners go round the box in order; swapping two of them would make the outline cross
        // itself.
        points = {a, WZVector3(corner.x, a.y, a.z), WZVector3(corner.x, corner.y, a.z), WZVector3(a.x, corner.y, a.z)};
    }
    ReleaseOutlinePath();
    for (const WZVector3& p : points) {
        if (WZMeshNode* node = MeshNodePool::New(p, mColor, this))
            mOutlinePath.push_back(node);
    }
}

void WZMesh::DrawCreationBand(const CDrawContext& view, CDC* dc) const
{
    if (dc == nullptr || mOutlinePath.empty())
        return;
    std::vector<POINT> points;
    points.reserve(mOutlinePath.size() + 1);
    for (const WZMeshNode* node : mOutlinePath)
        points.push_back(view.WorldToPlan(node->pos));
    if (!Has(mFlagsB, kPathOpen))
        points.push_back(points.front());
    view.LogicalToScrolledPoints(points.data(), static_cast<int>(points.size()));
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, sFeedbackColour);
    CPen* previousPen = dc->SelectObject(&pen);
    // Not-XOR: drawn twice the band is gone again.
    const int previousRop = dc->SetROP2(R2_NOTXORPEN);
    dc->Polyline(points.data(), static_cast<int>(points.size()));
    dc->SetROP2(previousRop);
    // The pen must leave the device context before it is destroyed at the end of the function.
    dc->SelectObject(previousPen);
}

// Drawing the unchanged path again removes it. With kFlagRedrawBand set nothing is drawn and only
// the flag is cleared.
void WZMesh::EraseCreationBand(const CDrawContext& view, CDC* dc, UINT flags)
{
    if (IsFeedbackDrawn() && (flags & qvx::kFlagRedrawBand) == 0)
        DrawCreationBand(view, dc);
    SetFeedbackDrawn(FALSE);
}

int WZMesh::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    // A press during a freehand path must not start over; its point is added on release.
    if (Has(mFlagsB, kPathOpen))
        return 0;
    mBeingCreated = true;
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    const int method = CreationMethod();
    SetFlagB(kPathOpen, method == kMethodFreehand);
    // A mesh is drawn at its layer's level, below the track that layer's new objects become.
    mColouring.mBaseHeight = mLayer != nullptr ? mLayer->mDefaultElevation - LayerTrackStructure() : 0.0;
    const WZVector3 p = CreationPoint(view, x, y);
    mStart = p;
    mEnd = p;
    SetFeedbackDrawn(FALSE);
    ReleaseOutlinePath();
    // Two nodes at the same place: the first is the fixed start, the second follows the mouse.
    if (method == kMethodFreehand) {
        for (int i = 0; i < 2; ++i) {
            if (WZMeshNode* node = MeshNodePool::New(p, mColor, this))
                mOutlinePath.push_back(node);
        }
    }
    return OnPlanDrag(view, code, dc, flags, x, y);
}

int WZMesh::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (!mBeingCreated)
        return 0;
    // The old band has to go before ShapePath changes the points, or the second drawing would not
    // match the first and leave traces.
    EraseCreationBand(view, dc, flags);
    mEnd = CreationPoint(view, x, y);
    ShapePath(CreationMethod(), mEnd);
    DrawCreationBand(view, dc);
    SetFeedbackDrawn(dc != nullptr);
    return 0;
}

void WZMesh::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (!mBeingCreated)
        return;
    EraseCreationBand(view, dc, flags);
    if (Has(mFlagsB, kPathOpen)) {
        // Fixes the node that followed the mouse and adds a new one to follow it. A press at P
        // gives P, P; a drag to Q makes it P, Q; the release leaves P, Q, Q, and the next drag
        // moves the third.
        if (WZMeshNode* node = MeshNodePool::New(mEnd, mColor, this))
            mOutlinePath.push_back(node);
        const auto& stops = mColouring.Stops();
        if (!stops.empty())
            mColor = stops.front().colour;
        DrawCreationBand(view, dc);
        SetFeedbackDrawn(dc != nullptr);
        return;
    }
    if (mDoc != nullptr)
        mDoc->Services().ReleaseCapture();
    mNormalsReady = false;
    GetBounds(view);
    mSpacing = DocumentSpacing(mDoc, mSpacing);
    mBeingCreated = false;
    // Clears a request left from an earlier attempt before triangulating; FailCreation sets it
    // again if the path cannot be filled.
    SetCancelRequested(mDoc, false);
    if (TriangulatePath() != qvx::kTriangulateOk) {
        FailCreation();
        return;
    }
    GetBounds(view);
    if (mDoc != nullptr)
        mDoc->UpdateAllViews(1, this);
}

void WZMesh::FailCreation()
{
    ReleaseOutlinePath();
    SetCancelRequested(mDoc, true);
    WZToolSet* tools = mDoc != nullptr ? mDoc->Tools() : nullptr;
    if (tools != nullptr && tools->CurrentTool() != nullptr)
        tools->CurrentTool()->SetStateByte5(1);
}

// Erases first, while the points and kPathOpen are still as they were when the band was drawn;
// clearing the flag earlier would add a closing segment that is not on screen.
void WZMesh::EndCreation(const CDrawContext& view, int code, CDC* dc, int x, int y, UINT flags)
{
    EraseCreationBand(view, dc, flags);
    if (Has(mFlagsB, kPathOpen) && !mOutlinePath.empty()) {
        // The last node only followed the mouse and is not a placed point.
        MeshNodePool::Release(mOutlinePath.back());
        mOutlinePath.pop_back();
        // If the user closed the path by clicking the start again, that point is dropped too, so
        // the closing edge has a length. Clicks at P, Q, R, P leave P, Q, R; the limit is a
        // distance of 1e-8.
        if (mOutlinePath.size() > 1 &&
            WZVector3::PlanDistanceSq(mOutlinePath.back()->pos, mOutlinePath.front()->pos) < 1e-16) {
            MeshNodePool::Release(mOutlinePath.back());
            mOutlinePath.pop_back();
        }
    }
    SetFlagB(kPathOpen, false);
}
