// A tunnel opening in the plan (its base line, the portal outline and two ticks on the open side),
// in a plan drawn with OpenGL, in 3D with the lining behind a terrain cut open for it, and while it is
// placed.

#include "scenery/tunnel/WZTunnelOpening.h"

#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/ProgramServices.h"
#include "platform/gdi/AfxGdi.h"
#include "scenery/tunnel/TunnelLining.h"
#include "terrain/mesh/WZMesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Compared with the squared plan length, so an opening counts as too short below a length of 1e-4.
constexpr double kShortestPlan = 1e-8;
constexpr LONG kTickMargin = 10;
constexpr int kPerpendicularMethod = 2;
// Soot: what a user sees of a tunnel's inside from the daylight outside.
constexpr COLORREF kLiningColour = RGB(22, 20, 18);

// Gives the position to draw at, with the view's scrolling applied. GetBounds works with the
// unscrolled WorldToPlan points instead.
POINT ScrolledPoint(const CDrawContext& view, const WZVector3& p)
{
    POINT q = view.WorldToPlan(p);
    view.LogicalToScrolledPoints(&q, 1);
    return q;
}

} // namespace

// Both ticks run along one horizontal normal of the base line, on its left seen from start to end,
// or on its right when flipped. From (0, 0, 0) to (6, 0, 0) the normal is (0, 1, 0) and the tick 1
// long, so the ends are (0, 1, 0) and (6, 1, 0).
void WZTunnelOpening::TickEnds(WZVector3& fromStart, WZVector3& fromEnd) const
{
    const WZVector3 d = mEnd - mStart;
    const double plan = std::hypot(d.x, d.y);
    // Without any plan length the normal stays zero: nothing is divided by zero and the tick ends
    // fall on the line's own ends.
    WZVector3 normal = plan > 0.0 ? WZVector3(-d.y / plan, d.x / plan, 0.0) : WZVector3();
    if (mFlipped != 0)
        normal = normal * -1.0;
    // The length is taken in 3D, so a sloping base line has longer ticks than its plan suggests.
    const double tick = d.Length() / 6.0;
    fromStart = mStart + normal * tick;
    fromEnd = mEnd + normal * tick;
}

// The base class draws the line itself; without a device context or enough plan length its result
// is returned and nothing is added.
int WZTunnelOpening::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    const int drawn = WZLine::Draw2D(view, pen, dc);
    const double dx = mEnd.x - mStart.x;
    const double dy = mEnd.y - mStart.y;
    if (dc == nullptr || dx * dx + dy * dy < kShortestPlan)
        return drawn;
    if (view.mViewDirection != 2 && view.mViewDirection != 5)
        mOutline->Draw2D(view, pen, dc);
    // Holds the pen GetPen may set up when the caller passes none, so it has to outlive the
    // drawing below.
    CPen own;
    CPen* used = pen != nullptr ? pen : GetPen(view, nullptr, &own);
    CPen* previous = used != nullptr ? dc->SelectObject(used) : nullptr;
    WZVector3 a, b;
    TickEnds(a, b);
    for (const auto& [from, to] : {std::pair{mStart, a}, std::pair{mEnd, b}}) {
        const POINT p = ScrolledPoint(view, from);
        const POINT q = ScrolledPoint(view, to);
        dc->MoveTo(p.x, p.y);
        dc->LineTo(q.x, q.y);
    }
    // The old pen goes back before own is destroyed, since a GDI pen must not be deleted while it
    // is selected.
    if (previous != nullptr)
        dc->SelectObject(previous);
    return 1;
}

// While picking, the lines carry the object's number as their OpenGL name and the lining is left
// out, so a hit comes from the lines alone.
void WZTunnelOpening::Draw3D(CDrawContext& view, int /*mode*/, COLORREF colour)
{
    const double dx = mEnd.x - mStart.x;
    const double dy = mEnd.y - mStart.y;
    if (dx * dx + dy * dy <= 1e-22)
        return;
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    SetGlColor(view, colour);
    WZVector3 a, b;
    TickEnds(a, b);
    glBegin(GL_LINES);
    for (const auto& [from, to] : {std::pair{mEnd, mStart}, std::pair{mStart, a}, std::pair{mEnd, b}}) {
        glVertex3d(from.x, from.y, from.z);
        glVertex3d(to.x, to.y, to.z);
    }
    glEnd();
    if (view.mPicking)
        glPopName();
    else if (mLined)
        DrawLining(view);
}

// The lining reaches as deep into the hill as the portal is wide: far enough that no look through the
// portal passes it, near enough to stay under the hillside over the portal.
void WZTunnelOpening::DrawLining(const CDrawContext& view) const
{
    const double depth = std::hypot(mEnd.x - mStart.x, mEnd.y - mStart.y);
    const std::vector<qvx::scenery::LiningQuad> quads = qvx::scenery::TunnelLining(*this, depth);
    if (quads.empty())
        return;
    // Saves the enable switches and the current colour, so the changes below end with glPopAttrib
    // and don't reach the next object drawn.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Without culling the quads show whichever way their corners run.
    glDisable(GL_CULL_FACE);
    const COLORREF shown = AdjustColor(view, kLiningColour);
    glColor3ub(GetRValue(shown), GetGValue(shown), GetBValue(shown));
    glBegin(GL_QUADS);
    for (const qvx::scenery::LiningQuad& quad : quads) {
        for (const WZVector3& p : quad.corners)
            glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
    glPopAttrib();
}

// Works out afresh whether a lining is drawn: the search stops at the first mesh that holds this
// opening's cut. Draw3D relies on the result, so a cut made later shows its lining after the next
// call.
void WZTunnelOpening::PrepareFor3D()
{
    WZLine::PrepareFor3D();
    mLined = false;
    if (mDoc == nullptr)
        return;
    for (POSITION pos = mDoc->mObjects.GetHeadPosition(); pos != nullptr && !mLined;) {
        const auto* mesh = dynamic_cast<const WZMesh*>(static_cast<CObject*>(mDoc->mObjects.GetNext(pos)));
        mLined = mesh != nullptr && mesh->HoldsTunnelCut(*this);
    }
}

void WZTunnelOpening::GetBounds(const CDrawContext& view)
{
    // With frozen 3D bounds the rectangles of the last calculation stay in force.
    if ((mFlags & qvx::kFlagPrepared3D) && mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    WZLine::GetBounds(view);
    mOutline->GetBounds(view);
    WZVector3 a, b;
    TickEnds(a, b);
    RECT r = mScreenRect;
    for (const WZVector3& p : {mStart, mEnd, a, b}) {
        const POINT q = view.WorldToPlan(p);
        r.left = std::min(r.left, q.x - kTickMargin);
        r.right = std::max(r.right, q.x + kTickMargin);
        r.top = std::min(r.top, q.y - kTickMargin);
        r.bottom = std::max(r.bottom, q.y + kTickMargin);
    }
    mScreenRect = r;
    // The paint rectangle adds the margin a second time: a point at x = 100 pushes the screen
    // rectangle's left side to 90 or less and this one's to 80 or less.
    mPaintRect = RECT{r.left - kTickMargin, r.top - kTickMargin, r.right + kTickMargin, r.bottom + kTickMargin};
}

int WZTunnelOpening::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    // The base class handles the drag first, so the outline is rebuilt from the line as the drag
    // left it.
    const int result = WZLine::OnPlanDrag(view, code, dc, flags, x, y);
    RebuildOutline();
    return result;
}

WZObject* WZTunnelOpening::TrackUnder(const CDrawContext& view) const
{
    if (mDoc == nullptr)
        return nullptr;
    WZVector3 mid;
    GetMidPoint(mid);
    WZObject* hit = mDoc->FindObjectAt(view, mid);
    // A group is refused even if it answers as track, and so is the opening itself, which lies
    // under its own midpoint.
    if (hit == nullptr || hit == this || !hit->IsTrack() || hit->GetKind() == qvx::kKindGroup)
        return nullptr;
    return hit;
}

// The crossed track is split before the base class handles the release, and the outline is rebuilt
// on both sides of that call because either step may work with changed ends.
void WZTunnelOpening::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    RebuildOutline();
    const bool perpendicular =
        mDoc != nullptr && mDoc->Services().CurrentDrawMethod(*mDoc) == kPerpendicularMethod;
    if (perpendicular) {
        if (WZObject* track = TrackUnder(view))
            SplitCrossedTrack(*track);
    }
    WZLine::OnPlanRelease(view, code, dc, flags, x, y);
    RebuildOutline();
}
