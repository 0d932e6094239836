// A water's geometry (its plan rectangle), its drawing in the plan and in 3D, and its creation by
// dragging a rectangle.

#include "scenery/water/WZWater.h"

#include "foundation/WZMatrix.h"
#include "objects/DocumentModel.h"
#include "scenery/BoxRows.h"
#include "scenery/SceneryGeometry.h"
#include "scenery/water/CFluidSurface.h"
#include "objects/DrawContext.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/gdi/AfxGdi.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

using qvx::scenery::PlanDistanceSq;
using qvx::scenery::ScaledAbout;

namespace {

// Least width and least length, in world units, that a dragged sheet needs in order to be kept.
constexpr double kSmallestExtent = 0.001;
// Added on each side twice in GetBounds, first for the screen rectangle and again for the paint
// rectangle.
constexpr LONG kPlanMargin = 20;

// The four corners in order round the rectangle.
std::array<WZVector3, 4> Corners(const WZVector3& a, const WZVector3& b)
{
    // Each corner takes its height from a, so the sheet is level even if b has another z. Corners
    // 0 and 2 are a and b, which Draw2D relies on when it measures the extents.
    return {WZVector3(a.x, a.y, a.z), WZVector3(b.x, a.y, a.z), WZVector3(b.x, b.y, a.z), WZVector3(a.x, b.y, a.z)};
}

// Plan distance from p to the line through a and b; a degenerate side counts by its first corner.
double LineDistance(const WZVector3& p, const WZVector3& a, const WZVector3& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSq = dx * dx + dy * dy;
    if (lengthSq <= 1e-32)
        return std::hypot(p.x - a.x, p.y - a.y);
    // The cross product is twice the area of the triangle a, b, p; dividing by the side's length
    // leaves the height above the line. For a (0,0), b (4,0), p (1,3): |1*0 - 3*4| / 4 = 3.
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::sqrt(lengthSq);
}

} // namespace

void WZWater::GetMidPoint(WZVector3& out) const
{
    out = WZVector3((mStart.x + mEnd.x) / 2.0, (mStart.y + mEnd.y) / 2.0, mStart.z);
}

// The smallest distance to the four side lines, beginning with the closing side from the last
// corner to the first. A point within the sheet is measured to its border and is not at zero: in a
// square from 0 to 4, the point (2,1) gives 1.
double WZWater::Distance2D(const WZVector3& p, BOOL) const
{
    const auto c = Corners(mStart, mEnd);
    double best = LineDistance(p, c.back(), c.front());
    for (size_t i = 0; i + 1 < c.size(); ++i)
        best = std::min(best, LineDistance(p, c[i], c[i + 1]));
    return best;
}

double WZWater::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    const double d = Distance2D(p, clamp);
    return d * d;
}

// The length of a water is the diagonal of its rectangle, not a side.
double WZWater::LengthSquared2D() const
{
    return PlanDistanceSq(mStart, mEnd);
}

double WZWater::Length2D() const
{
    return std::sqrt(LengthSquared2D());
}

// Only the two stored corners count as vertices; on a tie this gives mStart, while FarthestVertex
// gives mEnd.
WZVector3 WZWater::NearestVertex(const WZVector3& p) const
{
    return PlanDistanceSq(p, mEnd) < PlanDistanceSq(p, mStart) ? mEnd : mStart;
}

WZVector3 WZWater::FarthestVertex(const WZVector3& p) const
{
    return PlanDistanceSq(p, mStart) > PlanDistanceSq(p, mEnd) ? mStart : mEnd;
}

// Direction of the diagonal from the middle to mEnd, in radians. For a square with mEnd at the
// larger x and y it is pi/4.
double WZWater::GetEndAngle(BOOL) const
{
    WZVector3 mid;
    GetMidPoint(mid);
    return std::atan2(mEnd.y - mid.y, mEnd.x - mid.x);
}

void WZWater::Translate(const WZVector3& v)
{
    mStart = mStart + v;
    mEnd = mEnd + v;
    mMid = mMid + v;
    mCenter = mCenter + v;
}

void WZWater::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    Translate2D(dx / view.Zoom(), dy / view.Zoom());
}

// Without a centre, mStart is the fixed point. The cell size grows with the sheet, by the absolute
// factor because a negative one mirrors the corners but must not make the cells negative: factor
// -2 turns cells of 0.5 into 1.0. The grid no longer fits and is freed; GetBounds or Draw3D makes
// the next one through Rebuild.
void WZWater::ScaleAbout(double factor, const WZVector3* center)
{
    const WZVector3 c = center != nullptr ? *center : mStart;
    mStart = ScaledAbout(mStart, c, factor);
    mEnd = ScaledAbout(mEnd, c, factor);
    mCellSize *= std::fabs(factor);
    mSimulation.Free();
}

void WZWater::ScaleX(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->x : mStart.x;
    mStart.x = c + (mStart.x - c) * factor;
    mEnd.x = c + (mEnd.x - c) * factor;
    mCellSize *= std::fabs(factor);
    mSimulation.Free();
}

void WZWater::ScaleY(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->y : mStart.y;
    mStart.y = c + (mStart.y - c) * factor;
    mEnd.y = c + (mEnd.y - c) * factor;
    mCellSize *= std::fabs(factor);
    mSimulation.Free();
}

// Height does not enter the plan grid, so the cell size and the simulation stay as they are.
void WZWater::ScaleZ(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->z : mStart.z;
    mStart.z = c + (mStart.z - c) * factor;
    mEnd.z = c + (mEnd.z - c) * factor;
}

// Reflects across the line x = p.x: with p.x = 5, a corner at 2 goes to 8. This swaps which corner
// has the smaller x, until Rebuild orders them again.
void WZWater::MirrorX(const WZVector3& p)
{
    mStart.x = 2.0 * p.x - mStart.x;
    mEnd.x = 2.0 * p.x - mEnd.x;
    RefreshPlanBounds();
}

void WZWater::MirrorY(const WZVector3& p)
{
    mStart.y = 2.0 * p.y - mStart.y;
    mEnd.y = 2.0 * p.y - mEnd.y;
    RefreshPlanBounds();
}

// Only the two diagonal corners are stored and turned, so the sheet remains parallel to the axes.
// A quarter turn about the origin takes (4,4) to (-4,4); z is kept.
void WZWater::RotateZ(const WZRotation& r)
{
    for (WZVector3* p : {&mStart, &mEnd}) {
        const double dx = p->x - r.center.x;
        const double dy = p->y - r.center.y;
        *p = WZVector3(r.center.x + dx * r.cosine - dy * r.sine, r.center.y + dx * r.sine + dy * r.cosine, p->z);
    }
}

void WZWater::TransformByMatrix(const WZMatrix& m)
{
    WZMatrix::TransformPoint(mCenter, m);
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mEnd, m);
}

void WZWater::GetBounds(const CDrawContext& view)
{
    // While the document holds its 3D bounds frozen, a prepared water keeps its rectangles,
    // corners and grid untouched.
    if ((mFlags & qvx::kFlagPrepared3D) && mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    // Rebuild may reorder the corners and make the sheet square. During a drag mStart has to stay
    // where the button went down, so the rebuild waits until the release.
    if (!mCreating)
        Rebuild();
    const POINT a = view.WorldToPlan(mStart);
    const POINT b = view.WorldToPlan(mEnd);
    // Either corner may come out left or above in plan coordinates, hence the minimum and maximum.
    // Corners at (100,300) and (200,200) give 100..200 by 200..300, a screen rectangle from 80 to
    // 220 across and a paint rectangle from 60 to 240.
    const RECT exact{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    mScreenRect = RECT{exact.left - kPlanMargin, exact.top - kPlanMargin, exact.right + kPlanMargin,
                       exact.bottom + kPlanMargin};
    mPaintRect = RECT{mScreenRect.left - kPlanMargin, mScreenRect.top - kPlanMargin,
                      mScreenRect.right + kPlanMargin, mScreenRect.bottom + kPlanMargin};
    GetMidPoint(mCenter);
    // Half the diagonal, so the circle about mCenter passes through the corners. Both are taken
    // after Rebuild, which can move the corners.
    mRadius = std::sqrt(LengthSquared2D()) / 2.0;
    mRadiusSq = mRadius * mRadius;
}

int WZWater::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mPreviewA || view.mPreviewB)
        return 0;
    const auto corners = Corners(mStart, mEnd);
    POINT device[5];
    for (size_t i = 0; i < corners.size(); ++i)
        device[i] = view.WorldToPlan(corners[i]);
    view.LogicalToScrolledPoints(device, 4);
    // The closing point is copied after the conversion, which covers just the first four points.
    device[4] = device[0];
    // A sheet less than one pixel wide or high is not drawn, and 0 reports that.
    if (std::abs(device[2].x - device[0].x) < 1 || std::abs(device[2].y - device[0].y) < 1)
        return 0;
    // The pen used may be this local one, so it must live until the previous pen is selected back
    // at the end.
    CPen own;
    CPen* used = pen != nullptr ? pen : GetPen(view, nullptr, &own);
    CPen* previousPen = used != nullptr ? dc->SelectObject(used) : nullptr;
    // A pen handed in by the caller forces the outline, as does flag bit 0x0002; otherwise the
    // rectangle is filled with the water's colour.
    const bool outline = pen != nullptr || (mFlags & 0x0002) != 0;
    if (outline) {
        dc->Polyline(device, 5);
    } else {
        CBrush fill(AdjustColor(view, mColor));
        CBrush* previousBrush = dc->SelectObject(&fill);
        dc->Polygon(device, 4);
        dc->SelectObject(previousBrush);
    }
    if (previousPen != nullptr)
        dc->SelectObject(previousPen);
    return 1;
}

void WZWater::Draw3D(CDrawContext& view, int /*mode*/, COLORREF colour)
{
    const CFluidSurface* surface = mSimulation.Surface();
    // Scaling and changes of resolution free the grid, so it is made here on demand. If there is
    // still none after Rebuild, nothing is drawn.
    if (surface == nullptr) {
        Rebuild();
        surface = mSimulation.Surface();
    }
    if (surface == nullptr)
        return;
    if (surface->mMeshDirty)
        mSimulation.Surface()->UpdateMesh(1.0);
    // The name pushed for picking must be popped below, so no return may come between the two.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    if (!view.mOutlinesOnly)
        DrawSurface3D(view, *surface);
    if (view.ShowsOutlines())
        DrawOutline3D(view, colour);
    if (view.mPicking)
        glPopName();
}

void WZWater::DrawSurface3D(const CDrawContext& view, const CFluidSurface& surface) const
{
    const COLORREF c = AdjustColor(view, mColor);
    glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
    glPushMatrix();
    // The mesh vertices are relative to the sheet's start corner, so moving the water needs no new
    // vertices.
    glTranslated(mStart.x, mStart.y, mStart.z);
    // Stride 0 means tightly packed triples of doubles. OpenGL reads the arrays during
    // glDrawElements, so the surface must not change before the strips are drawn.
    glVertexPointer(3, GL_DOUBLE, 0, surface.mVertices.data());
    glNormalPointer(GL_DOUBLE, 0, surface.mNormals.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (const auto& strip : mStrips)
        glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(strip.size()), GL_UNSIGNED_INT, strip.data());
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

// A flat loop at the resting height, whatever the waves do. Sorting the sides keeps the loop's
// direction the same for either order of the corners.
void WZWater::DrawOutline3D(const CDrawContext& view, COLORREF colour)
{
    SetGlColor(view, colour);
    const double left = std::min(mStart.x, mEnd.x);
    const double right = std::max(mStart.x, mEnd.x);
    const double front = std::min(mStart.y, mEnd.y);
    const double back = std::max(mStart.y, mEnd.y);
    glBegin(GL_LINE_LOOP);
    glVertex3d(left, back, mStart.z);
    glVertex3d(left, front, mStart.z);
    glVertex3d(right, front, mStart.z);
    glVertex3d(right, back, mStart.z);
    glEnd();
}

int WZWater::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    WZVector3 p = view.ToolPointToWorld(x, y);
    // Holding Alt suspends snapping to the grid, here and during the drag.
    if (mDoc != nullptr && !mDoc->Services().IsAltHeld())
        mDoc->SnapToGrid(p);
    // Set after snapping: the water starts at its layer's default elevation, whatever height the
    // tool point had.
    p.z = mLayer != nullptr ? mLayer->mDefaultElevation : 0.0;
    mStart = mEnd = p;
    // Must be set before GetBounds, which would otherwise rebuild a sheet that has no extent yet.
    mCreating = true;
    GetBounds(view);
    // A width and length fixed on the data bar make the water at once: a click is enough.
    return OnPlanDrag(view, code, dc, flags, x, y);
}

int WZWater::OnPlanDrag(const CDrawContext& view, int /*code*/, CDC* /*dc*/, UINT /*flags*/, int x, int y)
{
    WZVector3 p = view.ToolPointToWorld(x, y);
    if (mDoc != nullptr && !mDoc->Services().IsAltHeld())
        mDoc->SnapToGrid(p);
    mEnd = WZVector3(p.x, p.y, mStart.z);
    // A fixed side reaches from the start towards the mouse.
    double fixed = 0.0;
    // The sign follows the mouse, the size does not: from x = 10 with a fixed width of 5, a mouse
    // at 7 puts the end at 5, and one at 30 puts it at 15.
    if (qvx::scenery::FixedBoxValue(*this, qvx::scenery::kBoxRowWidth, fixed))
        mEnd.x = mStart.x + (p.x < mStart.x ? -fixed : fixed);
    if (qvx::scenery::FixedBoxValue(*this, qvx::scenery::kBoxRowLength, fixed))
        mEnd.y = mStart.y + (p.y < mStart.y ? -fixed : fixed);
    GetBounds(view);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, 70);
    return 1;
}

void WZWater::OnPlanRelease(const CDrawContext& view, int /*code*/, CDC* /*dc*/, UINT /*flags*/, int, int)
{
    // Cleared first, so that the GetBounds below runs Rebuild on the finished rectangle.
    mCreating = false;
    if (std::fabs(mEnd.x - mStart.x) < kSmallestExtent || std::fabs(mEnd.y - mStart.y) < kSmallestExtent) {
        // Too small to be water: the draw tool drops it.
        if (mDoc != nullptr && mDoc->Tools() != nullptr && mDoc->Tools()->CurrentTool() != nullptr)
            mDoc->Tools()->CurrentTool()->SetStateByte5(1);
        return;
    }
    // The drag changed the extents, so the cell size is taken anew from the corners and any
    // earlier grid is dropped before GetBounds builds one.
    CellSizeFromCorners();
    mSimulation.Free();
    GetBounds(view);
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, 72);
}
