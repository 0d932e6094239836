// WZPolygon: bounds and bounding sphere, plan drawing, 3D drawing, plane and vertex normals and the
// drawing export.

#include "track/polygon/WZPolygon.h"

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitRecords.h"
#include "foundation/CoordGuard.h"
#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "objects/FillPatterns.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZLayer.h"
#include "objects/WZTextureRef.h"
#include "preferences/CWZPreferences.h"
#include "objects/DrawingPalette.h"
#include "track/GlCalls.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// The box starts inside out, minimum huge and maximum hugely negative, so that the first vertex
// replaces both ends.
constexpr double kBoxStart = 999999999999.0;

RECT OrderedRect(RECT r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

LONG Rounded(double v)
{
    return WZObject::ToLogical(std::round(v));
}

// The plan point of p in view direction d, at the zoom, to the nearest integer.
POINT PlanPoint(const CDrawContext& view, const WZVector3& p)
{
    // Picks the two world axes seen from the view direction; direction 2 falls to the default, x
    // and y. The point (3, 4, 5) from direction 3 at zoom 10 becomes (-40, 50). With an output
    // origin of (100, 200) it becomes (60, 150), since y then runs the other way.
    double u = p.x, v = p.y;
    switch (view.mViewDirection) {
    case 0: u = p.y; v = p.z; break;
    case 1: u = -p.x; v = p.z; break;
    case 3: u = -p.y; v = p.z; break;
    case 4: u = p.x; v = p.z; break;
    case 5: u = -p.x; v = p.y; break;
    default: break;
    }
    const double z = view.Zoom();
    POINT q{Rounded(u * z), Rounded(v * z)};
    if (view.mOutputOrigin.x != 0 || view.mOutputOrigin.y != 0) {
        q.x += view.mOutputOrigin.x;
        q.y = view.mOutputOrigin.y - q.y;
    }
    return q;
}

using qvx::track::GlColour;

void GlColourAlpha(COLORREF c, BYTE alpha)
{
    glColor4ub(GetRValue(c), GetGValue(c), GetBValue(c), alpha);
}

using qvx::track::GlVertex;
using qvx::track::GlNormal;

WZVector3 DefaultNormal()
{
    return WZVector3(0.0, 0.0, 1.0);
}

// The texture generated over what is drawn now, when there is one.
const WZTextureRef* GeneratedTexture(const CDrawContext& view)
{
    // Only the innermost texture on the stack counts. If it is not a generated one, an outer
    // generated texture is not used in its place.
    if (view.mTextureStack.empty() || view.mTextureStack.back()->mGenerated == 0)
        return nullptr;
    return view.mTextureStack.back();
}

// Triangles a, b, c and b, d, c of a quad (a, b one edge, c, d the other) wound counter-clockwise
// about the normal, so that the lit side is the front and two-sided lighting keeps it lit.
void QuadTowards(const WZVector3& a, const WZVector3& b, const WZVector3& c, const WZVector3& d,
                 const WZVector3& normal)
{
    GlNormal(normal);
    // Tests the winding of a, c, b against the normal and exchanges two corners in both triangles
    // if it is opposite. For a = (0,0), b = (1,0), c = (0,1), d = (1,1) and an upward normal the
    // product is -1, so a, b, c and b, d, c are drawn, both counter-clockwise.
    const bool flip = WZVector3::Dot(WZVector3::Cross(c - a, b - a), normal) < 0.0;
    const WZVector3* order[6] = {&a, &c, &b, &b, &c, &d};
    if (flip) {
        std::swap(order[1], order[2]);
        std::swap(order[4], order[5]);
    }
    for (const WZVector3* p : order)
        GlVertex(*p);
}

} // namespace

// Each quad of a strip is a face of its own (a box's four walls): one normal for the whole quad, not
// one carried into the next, which shaded walls from light to black.
void WZPolygon::DrawQuadStrip() const
{
    const int n = GetVertexCount();
    const auto p = [&](int i) -> const WZVector3& { return mVertices[static_cast<size_t>(i)].pos; };
    glBegin(GL_TRIANGLES);
    // Neighbouring quads share an edge, hence the step of two: ten vertices give four quads,
    // starting at 0, 2, 4 and 6. An odd vertex left over is not drawn, and fewer than four draw
    // nothing.
    for (int k = 0; k + 3 < n; k += 2)
        QuadTowards(p(k), p(k + 1), p(k + 2), p(k + 3), PrimitiveNormal(k, DefaultNormal()));
    glEnd();
}

// As DrawQuadStrip, each face with the texture laid on it as on a wall or a roof.
void WZPolygon::DrawTexturedQuadStrip(const WZTextureRef& texture) const
{
    const int n = GetVertexCount();
    const auto p = [&](int i) -> const WZVector3& { return mVertices[static_cast<size_t>(i)].pos; };
    for (int k = 0; k + 3 < n; k += 2) {
        const WZVector3 normal = PrimitiveNormal(k, DefaultNormal());
        // The layout is changed outside glBegin and glEnd, as OpenGL accepts little but vertex
        // data between them. That is why each quad has a pair of its own here.
        texture.LayOnFace(normal);
        glBegin(GL_TRIANGLES);
        QuadTowards(p(k), p(k + 1), p(k + 2), p(k + 3), normal);
        glEnd();
    }
    // Puts the layout back to that of a horizontal face, so the slope of the last quad does not
    // carry over into what is drawn next.
    texture.LayOnFace(DefaultNormal());
}

bool WZPolygon::FacesViewer(const float n[3], int direction)
{
    // Tests the sign of the normal's component along the line of sight. An upward normal faces
    // direction 2 but not 5, and from the sides it is edge-on: a zero component counts as not
    // facing.
    switch (direction) {
    case 0: return n[0] > 0.0f;
    case 1: return n[1] < 0.0f;
    case 2: return n[2] > 0.0f;
    case 3: return n[0] < 0.0f;
    case 4: return n[1] > 0.0f;
    case 5: return n[2] < 0.0f;
    default: return false;
    }
}

// ------------------------------------------------------------------------------------------- bounds

void WZPolygon::ComputeBoundingSphere(WZSphere* accumulate)
{
    // A polygon without strips on a layer hidden in 3D gets a negative squared radius, which marks
    // it as having no extent at all, unlike the zero given to an empty polygon.
    if (mLayer != nullptr && mLayer->mNeverVisible3D && !mStrips) {
        mCenter = mAnchor;
        mRadius = 0.0;
        mRadiusSq = -1e-7;
        return;
    }
    // With a sphere passed in, that sphere's centre stays where it is and its radius grows to
    // reach the farthest vertex. The polygon's own centre and radius are left as they were.
    if (accumulate != nullptr) {
        for (const WZColorVertex& v : mVertices) {
            const double d = WZVector3::DistanceSq(v.pos, accumulate->center);
            if (d >= accumulate->radiusSq) {
                accumulate->radiusSq = d;
                accumulate->radius = std::sqrt(d);
            }
        }
        return;
    }
    if (mVertices.empty()) {
        mCenter = (mStart + mEnd) * 0.5;
        mRadius = mRadiusSq = 0.0;
        return;
    }
    WZVector3 sum;
    for (const WZColorVertex& v : mVertices)
        sum += v.pos;
    // The centre is the average of the vertices, so the sphere encloses all of them but need not
    // be the smallest possible: many vertices at one end draw the centre towards it.
    mCenter = sum * (1.0 / static_cast<double>(mVertices.size()));
    double farthest = 0.0;
    for (const WZColorVertex& v : mVertices)
        farthest = std::max(farthest, WZVector3::DistanceSq(v.pos, mCenter));
    mRadiusSq = farthest;
    mRadius = std::sqrt(farthest);
}

void WZPolygon::GetMinCorner(WZVector3& out) const
{
    // Without vertices the result stays at 1e15, and GetMaxCorner's at -1e15. Merged with other
    // corners by minimum and maximum, an empty polygon thus changes nothing.
    out = WZVector3(1e15, 1e15, 1e15);
    for (const WZColorVertex& v : mVertices)
        out = WZVector3(std::min(out.x, v.pos.x), std::min(out.y, v.pos.y), std::min(out.z, v.pos.z));
}

void WZPolygon::GetMaxCorner(WZVector3& out) const
{
    out = WZVector3(-1e15, -1e15, -1e15);
    for (const WZColorVertex& v : mVertices)
        out = WZVector3(std::max(out.x, v.pos.x), std::max(out.y, v.pos.y), std::max(out.z, v.pos.z));
}

// Refreshes more than the box: layer, closed flag, texture and transparency flags, normal, facing,
// anchor, screen rectangles and the pending mid point all follow from here. The drawing and
// creation code relies on those flags, so call it after changing vertices. It returns without any
// update when 3D bounds are frozen for a prepared polygon, or while tool feedback is being
// created.
void WZPolygon::GetBounds(const CDrawContext& view)
{
    const bool in3D = mDoc != nullptr && mDoc->mIn3DMode;
    if (in3D && (mFlags & qvx::kFlagPrepared3D) && mDoc->m3DBoundsFrozen)
        return;
    if (IsBeingCreated() && (mFlags2 & qvx::kFlag2ToolFeedback))
        return;
    if (mLayer == nullptr && mDoc != nullptr)
        mLayer = mDoc->mCurrentLayer;
    RepairVertices();
    const bool plain = mKind == qvx::kKindPolygon;
    if (plain)
        SetBit(mFlags, qvx::kFlagClosedOutline, !IsOpen());
    if (IsTrack() && mLayer != nullptr)
        mLayer->mHasTrackMark = 1;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool texturesOn = prefs == nullptr || prefs->mShowTextures != 0;
    SetPolyFlag(qvx::kPolyTextured, mTextureRef != nullptr && mTextureRef->HasLoadedTexture() && texturesOn);
    SetPolyFlag(qvx::kPolyTransparent, (mTextureRef != nullptr && mTextureRef->mUseAlpha != 0) || mFillStyle == 4);
    if (plain && mVertices.size() >= 3 && !in3D) {
        // A closed outline must not store its first point twice. After the last vertex is dropped,
        // cached triangles may still refer to its index and have to go as well, and the normal is
        // worked out anew.
        if (!IsOpen() && WZVector3::Coincide(mVertices.back().pos, mVertices.front().pos)) {
            mVertices.pop_back();
            DropTriangles();
            UpdateNormal();
        }
        SetPolyFlag(qvx::kPolyActiveSegmentOnly, FALSE);
        if (!HasNormal()) {
            UpdateNormal();
            SetHasNormal(TRUE);
        }
        SetPolyFlag(qvx::kPolyFrontFacing, FacesViewer(mNormal, view.mViewDirection));
    }
    if (plain) {
        mStart = WZVector3(kBoxStart, kBoxStart, kBoxStart);
        mEnd = WZVector3(-kBoxStart, -kBoxStart, -kBoxStart);
    }
    mScreenRect = RECT{99999999, -99999999, -99999999, 99999999};
    mAnchor = WZVector3();
    WZVector3 sum;
    int counted = 0;
    for (size_t i = 0; i < mVertices.size(); ++i) {
        const WZVector3& p = mVertices[i].pos;
        // A plain polygon's box was reset above: it takes its vertices whether it is track or not.
        if (plain || !IsTrack()) {
            mStart = WZVector3(std::min(mStart.x, p.x), std::min(mStart.y, p.y), std::min(mStart.z, p.z));
            mEnd = WZVector3(std::max(mEnd.x, p.x), std::max(mEnd.y, p.y), std::max(mEnd.z, p.z));
        }
        // A final vertex lying on the first ends the loop before it is counted, or the anchor
        // would lean towards it. For a 10 by 10 square from the origin with its start repeated,
        // four points average to (5, 5), whereas five would give (4, 4).
        if (i + 1 == mVertices.size() && i > 0 && plain && !IsBeingCreated() &&
            WZVector3::Coincide(p, mVertices.front().pos)) {
            SetBit(mFlags, qvx::kFlagClosedOutline, TRUE);
            break;
        }
        GrowScreenRectBy3D(view, p);
        sum += p;
        ++counted;
    }
    if (counted > 0) {
        mAnchor = sum * (1.0 / counted);
    } else {
        // Without any vertex the box of a plain polygon is still inside out and is reset to the
        // origin. Other kinds keep their start point, and the box shrinks to it.
        if (mStart.x > mEnd.x)
            mStart = mEnd = WZVector3();
        mEnd = mStart;
        mAnchor = mStart;
        GrowScreenRectBy3D(view, mAnchor);
    }
    mScreenRect = OrderedRect(mScreenRect);
    mPaintRect = mScreenRect;
    const double zoom = view.Zoom();
    LONG m = ToLogical(LineStyleEntry(mStyle).width * zoom * view.mLineWidthFactor + 0.1);
    if (view.mObjectWidth)
        m = std::max(m, ToLogical((0.5 * zoom + 0.5) * mWidth));
    if (IsTrack() && (view.mTrackBody || view.mOutputOrigin.x != 0 || view.mOutputOrigin.y != 0)) {
        const double trackWidth = mDoc != nullptr && mLayer != nullptr ? mDoc->ScaledTrackWidth(0) : 0.0;
        m = std::max(m, std::max<LONG>(40, ToLogical(0.5 * trackWidth * zoom + 0.9) + 14));
    }
    // However thin the line or small the zoom, the rectangle keeps a margin of at least 18 on
    // every side, so that even a single point has some area.
    m = std::max<LONG>(m, 18);
    mScreenRect = RECT{mScreenRect.left - m, mScreenRect.top - m, mScreenRect.right + m, mScreenRect.bottom + m};
    mPaintRect = RECT{mPaintRect.left - 20, mPaintRect.top - 20, mPaintRect.right + 32, mPaintRect.bottom + 20};
    if (!in3D) {
        const double l = mScreenRect.left / zoom, r = mScreenRect.right / zoom;
        const double t = mScreenRect.top / zoom, b = mScreenRect.bottom / zoom;
        const double u = (l + r) / 2.0, v = (t + b) / 2.0;
        switch (view.mViewDirection) {
        case 0:
        case 3: mCenter = WZVector3(0.0, u, v); break;
        case 1:
        case 4: mCenter = WZVector3(u, 0.0, v); break;
        default: mCenter = WZVector3(u, v, 0.0); break;
        }
        // In the plan the sphere is derived from the widened screen rectangle converted back to
        // world units, with half the diagonal as radius: 6 by 8 gives (36 + 64) / 4 = 25, so a
        // radius of 5.
        mRadiusSq = ((r - l) * (r - l) + (b - t) * (b - t)) / 4.0;
        mRadius = std::sqrt(mRadiusSq);
    } else if (!mDoc->m3DBoundsFrozen) {
        mFlags |= qvx::kFlagPrepared3D;
    }
    // The mid point is computed once on request. The flag is cleared first, so later calls leave
    // mMid alone until it is requested again.
    if (mFlags & qvx::kFlagMidPending) {
        mFlags &= static_cast<unsigned short>(~qvx::kFlagMidPending);
        GetMidPoint(mMid);
    }
}

// ------------------------------------------------------------------------------------------- plan drawing

int WZPolygon::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    const int count = GetVertexCount();
    if (dc == nullptr || count < 1 || count > qvx::kPolyMaxDrawnVertices)
        return 0;
    const bool editing = (mFlags & qvx::kFlagEditHighlight) != 0;
    const bool hover = this == GetHoverObject();
    // A contour plane's lines are hidden in 2D by its layer or by the document's layout settings.
    const auto* doc = dynamic_cast<const CDocInfo*>(mDoc);
    const bool linesHidden = (mLayer != nullptr && mLayer->mHideContourPlaneLines != 0) ||
                             (doc != nullptr && doc->Switch(2, 0));
    const bool hiddenLined = !Has(qvx::kPolyActiveSegmentOnly) && !hover &&
                             ((IsContourPlane() && linesHidden) || IsInvisibleIn3D());
    const bool blendedPlane = IsContourPlane() && IsColorBlending() && view.mColorMode == 3;
    // Where the lines of a filled polygon are to be hidden, the outline is drawn in the fill
    // colour and so merges with the area. While the polygon is edited the normal pen is used, and
    // the outline stays visible.
    const bool fillPen = !editing && mFillStyle != 0 && !IsOpen() && (hiddenLined || blendedPlane);
    CPen own;
    CPen* used = pen;
    if (fillPen) {
        own.CreatePen(PS_SOLID, 1, AdjustColor(view, mColor));
        used = &own;
    } else if (used == nullptr) {
        used = GetPen(view, nullptr, &own);
    }
    CPen* previous = dc->SelectObject(used);

    std::vector<POINT> points(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i)
        points[static_cast<size_t>(i)] = PlanPoint(view, mVertices[static_cast<size_t>(i)].pos);
    view.LogicalToScrolledPoints(points.data(), count);
    // Far or damaged coordinates are clipped to what the device takes.
    std::vector<POINT> clamped(static_cast<size_t>(count) * 5 + 8);
    // Clipping can change the number of points, so from here on drawn is the valid count and count
    // refers to the vertices. The spare point pushed after them provides the slot for closing the
    // outline further down.
    int drawn = GdiClampPoints(clamped.data(), points.data(), count);
    points.assign(clamped.begin(), clamped.begin() + drawn);
    points.push_back(POINT{0, 0});

    COLORREF fill = IsFrontFacing() ? mColor : mBackColor;
    if (IsColorBlending()) {
        unsigned sums[3] = {0, 0, 0};
        for (const WZColorVertex& v : mVertices) {
            sums[0] += GetRValue(v.colour);
            sums[1] += GetGValue(v.colour);
            sums[2] += GetBValue(v.colour);
        }
        const unsigned n = static_cast<unsigned>(count);
        // A blended polygon cannot show a gradient in the plan, so it is filled with the average
        // of its vertex colours: red values of 200 and 101 give 150, rounded down. The count was
        // checked above, so there is no division by zero.
        fill = RGB(sums[0] / n, sums[1] / n, sums[2] / n);
    }
    fill = AdjustColor(view, fill);
    if (!editing && mFillStyle >= 1 && mFillStyle <= 4 && !IsOpen() && drawn >= 3) {
        CBrush brush;
        if (mFillStyle == 2)
            brush.CreateHatchBrush(mHatchIndex % 6, fill);
        else if (mFillStyle == 3)
            qvx::CreateFillBitmapBrush(brush, mHatchIndex);
        else
            brush.CreateSolidBrush(fill);
        std::optional<qvx::FillBitmapColours> colours;
        // A bitmap fill shows its picture as drawn, black on white, whatever the fill colour.
        if (mFillStyle == 3)
            colours.emplace(*dc, RGB(0, 0, 0));
        CBrush* oldBrush = dc->SelectObject(&brush);
        dc->Polygon(points.data(), drawn);
        dc->SelectObject(oldBrush);
    }
    if (!IsBeingCreated() && !IsOpen() && drawn > 0)
        points[static_cast<size_t>(drawn++)] = points[0];
    if (count == 1) {
        // A single vertex would leave no mark as a polyline, so it is drawn as a short horizontal
        // stroke whose length follows the zoom, or is 1 on an output device.
        const bool output = view.mOutputOrigin.x != 0 || view.mOutputOrigin.y != 0;
        const LONG length = output ? 1 : Rounded(view.Zoom() * view.mLineWidthFactor * 2.0);
        dc->MoveTo(points[0].x, points[0].y);
        dc->LineTo(points[0].x + length, points[0].y);
    } else if (drawn >= 2) {
        const bool perSegment =
            IsOpen() && (GetSegmentColors() || (!hover && !IsBeingCreated() && !editing && view.mColorMode == 3));
        // Segment k takes the colour of vertex k, which holds only while points and vertices still
        // correspond. If clipping changed the count, the whole line is drawn in one pen instead.
        // Four vertices give three segments, and the last vertex's colour is not used.
        if (perSegment && drawn == count) {
            LOGPEN style{};
            used->GetLogPen(&style);
            for (int k = 0; k + 1 < drawn; ++k) {
                CPen segment;
                segment.CreatePen(static_cast<int>(style.lopnStyle), style.lopnWidth.x,
                                  AdjustColor(view, mVertices[static_cast<size_t>(k)].colour));
                CPen* before = dc->SelectObject(&segment);
                dc->MoveTo(points[static_cast<size_t>(k)].x, points[static_cast<size_t>(k)].y);
                dc->LineTo(points[static_cast<size_t>(k) + 1].x, points[static_cast<size_t>(k) + 1].y);
                // The old pen goes back before the segment's pen is destroyed at the end of the
                // pass, because GDI does not delete a pen that is still selected.
                dc->SelectObject(before);
            }
        } else {
            dc->Polyline(points.data(), drawn);
        }
    }
    dc->SelectObject(previous);
    return 1;
}

// ------------------------------------------------------------------------------------------- normals

WZVector3 WZPolygon::ComputeFaceNormal(int count) const
{
    // Uses the first three vertices alone, which suits flat faces. Callers must not pass more than
    // the polygon holds, as the vertices are read without a further check. Open outlines, splines
    // and tracks have no face and get the upward normal.
    if (mKind == qvx::kKindSpline || mKind == qvx::kKindTrack || IsOpen() || count < 2)
        return DefaultNormal();
    if (count == 2)
        return WZVector3::PlanDistanceSq(mVertices[0].pos, mVertices[1].pos) < 1e-10 ? WZVector3(0.2, 0.2, 0.92)
                                                                                    : DefaultNormal();
    const WZVector3& p0 = mVertices[0].pos;
    // The cross product follows the winding: (0,0,0), (1,0,0), (0,1,0) gives straight up, the
    // reverse order straight down. Three points in a line give almost no length and fall back to
    // up, which avoids dividing by zero.
    const WZVector3 n = WZVector3::Cross(mVertices[1].pos - p0, mVertices[2].pos - p0);
    return n.LengthSq() < 1e-24 ? DefaultNormal() : n * (1.0 / n.Length());
}

WZVector3 WZPolygon::ComputeNormalOf(int count) const
{
    count = std::min(count, GetVertexCount());
    if (mKind == qvx::kKindSpline || mKind == qvx::kKindTrack || IsOpen() || count < 2)
        return DefaultNormal();
    if (count == 2)
        return ComputeFaceNormal(count);
    const auto p = [&](int i) -> const WZVector3& { return mVertices[static_cast<size_t>(i % count)].pos; };
    WZVector3 n = WZVector3::Cross(p(1) - p(0), p(2) - p(0));
    if (count > 3) {
        // Adds the cross product at every corner, with indices wrapping round to the start, so
        // three collinear points at the beginning do not spoil the result. A unit square adds (0,
        // 0, 1) four times, and (0, 0, 4) is then scaled to length 1.
        for (int k = 1; k < count; ++k)
            n += WZVector3::Cross(p(k + 1) - p(k), p(k + 2) - p(k));
    }
    return n.LengthSq() < 1e-24 ? DefaultNormal() : n * (1.0 / n.Length());
}

void WZPolygon::ComputeNormalFromFirstThree()
{
    SetNormal(ComputeFaceNormal(GetVertexCount()));
}

void WZPolygon::UpdateNormal()
{
    if (!IsNormalLocked())
        SetNormal(ComputeNormalOf(GetVertexCount()));
}

void WZPolygon::GetFacingNormal(float normal[3]) const
{
    std::copy(std::begin(mNormal), std::end(mNormal), normal);
}

void WZPolygon::ResetVertexNormals(int* counter, BOOL count)
{
    if (IsOpen() || mVertices.size() <= 2) {
        SetPolyFlag(qvx::kPolyNoVertexNormals, TRUE);
        SetNormal(DefaultNormal());
        return;
    }
    SetNormal(ComputeNormalOf(GetVertexCount()));
    if (counter == nullptr)
        return;
    // Gives every vertex the face normal as the starting value for smoothing.
    // AddNormalsFromPolygon then adds the neighbours' normals and NormalizeVertexNormals brings
    // the sums back to unit length. Until that has run, the flag set below keeps DrawFace3D on the
    // flat face normal.
    for (WZColorVertex& v : mVertices)
        std::copy(std::begin(mNormal), std::end(mNormal), v.normal);
    if (count)
        *counter += GetVertexCount();
    SetPolyFlag(qvx::kPolyNoVertexNormals, TRUE);
}

void WZPolygon::AddNormalsFromPolygon(WZPolygon& other)
{
    if (IsOpen() || other.mVertices.size() < 3 || mVertices.size() <= 2)
        return;
    for (WZColorVertex& v : mVertices) {
        for (WZColorVertex& o : other.mVertices) {
            if (!WZVector3::Coincide(v.pos, o.pos))
                continue;
            for (int i = 0; i < 3; ++i) {
                // Both polygons receive the other's face normal in one go, so a pair must be
                // visited once; a second call from the other side would count it twice. Faces
                // pointing (0, 0, 1) and (1, 0, 0) leave (1, 0, 1) at a shared corner, which
                // normalises to about (0.707, 0, 0.707).
                v.normal[i] += other.mNormal[i];
                o.normal[i] += mNormal[i];
            }
            break;
        }
    }
}

void WZPolygon::NormalizeVertexNormals(BOOL flag)
{
    if (IsOpen() || !flag)
        return;
    for (WZColorVertex& v : mVertices) {
        const WZVector3 n = v.Normal();
        // Opposite neighbours can cancel each other out. Such a vertex takes the face normal,
        // since a sum near zero has no direction to scale.
        if (n.LengthSq() < 1e-16)
            std::copy(std::begin(mNormal), std::end(mNormal), v.normal);
        else
            v.SetNormal(n * (1.0 / n.Length()));
    }
    SetPolyFlag(qvx::kPolyNoVertexNormals, FALSE);
}

void WZPolygon::PrepareSmoothShading(int force)
{
    if (IsOpen() || mVertices.size() < 3)
        return;
    const bool layerShades = mLayer != nullptr && mLayer->mSmoothShadeAll != 0;
    // Smooth shading needs either the layer's setting or a caller that forces it, as
    // ConnectContours does through its skin group. Otherwise the vertex normals are switched off,
    // and the face is lit as flat.
    if (!layerShades && !force) {
        SetPolyFlag(qvx::kPolyNoVertexNormals, TRUE);
        return;
    }
    SetPolyFlag(qvx::kPolyNoVertexNormals, FALSE);
    auto* neighbours = dynamic_cast<qvx::IShadingNeighbours*>(mDoc);
    if (neighbours == nullptr)
        return;
    neighbours->ShareShadingWithNeighbours(this, false);
    neighbours->CountShadingProgress(GetVertexCount());
}

void WZPolygon::ShareShadingWith(WZObject* other)
{
    if (auto* polygon = dynamic_cast<WZPolygon*>(other); polygon != nullptr && polygon != this)
        AddNormalsFromPolygon(*polygon);
}

void WZPolygon::ResetShading(int flag)
{
    int counted = 0;
    ResetVertexNormals(&counted, flag);
}

WZVector3 WZPolygon::PrimitiveNormal(int k, const WZVector3& current) const
{
    const int n = GetVertexCount();
    const auto p = [&](int i) -> const WZVector3& { return mVertices[static_cast<size_t>(i)].pos; };
    const auto unit = [&](const WZVector3& v) { return v.LengthSq() < 1e-24 ? current : v * (1.0 / v.Length()); };
    switch (mPrimitiveMode) {
    case 1:
    case 2: {
        // The vertex that completes a triangle comes one or two places later, so k is moved back
        // by one and vertices 0 and 1 share the first triangle. In mode 1 vertex 4 uses points 0,
        // 4 and 5; in mode 2 it uses 3, 4 and 5.
        const int j = std::max(k - 1, 0);
        // The last vertex has no vertex after it to make a triangle with: it keeps the normal before.
        if (j + 2 >= n)
            return current;
        const WZVector3& base = mPrimitiveMode == 1 ? p(0) : p(j);
        return unit(WZVector3::Cross(p(j + 1) - base, p(j + 2) - base));
    }
    case 3:
        // Quads begin at even vertices and need three more after them. Odd vertices and the
        // closing pair keep the normal passed in, which is that of their own quad when the caller
        // carries it along.
        if (k % 2 == 0 && k < n - 3)
            return unit(WZVector3::Cross(p(k) - p(k + 1), p(k + 3) - p(k + 1)));
        return current;
    default: return current;
    }
}

// ------------------------------------------------------------------------------------------- 3D

void WZPolygon::UpdateDrawn3D(bool planMode, bool linesAroundPlanes2D, bool contourLines2D, bool planesHidden3D,
                              bool linesHidden3D)
{
    // Plan and 3D mode look at different pairs of switches. In 3D an open polygon marked plain is
    // drawn even when lines are hidden; in the plan that mark makes no difference. DrawsOutline3D
    // later reads the resulting flag.
    const bool hidden = planMode ? (IsContourPlane() && linesAroundPlanes2D) || (IsOpen() && contourLines2D)
                                 : (IsContourPlane() && planesHidden3D) || (IsOpen() && linesHidden3D && !IsPlain());
    SetPolyFlag(qvx::kPolyDrawn3D, !IsInvisibleIn3D() && !hidden && mPrimitiveMode == 0);
}

void WZPolygon::PrepareFor3D()
{
    MarkDisplayListStale();
    mFlags |= qvx::kFlagPrepared3D;
    // Triangles are built when missing, and only for closed, filled polygons, as others have no
    // face to draw. After a change of the outline LeaveFor3D must empty the cache, or the old
    // triangles would be kept here.
    if (mTriangles.empty() && !IsOpen() && mFillStyle != 0)
        BuildTriangleCache(3);
    // The layout settings' contour switches: lines and planes invisible in 3D.
    const auto* doc = dynamic_cast<const CDocInfo*>(mDoc);
    UpdateDrawn3D(false, false, false, doc != nullptr && doc->Switch(4, 0), doc != nullptr && doc->Switch(3, 0));
}

void WZPolygon::LeaveFor3D()
{
    mFlags &= static_cast<unsigned short>(~qvx::kFlagPrepared3D);
    MarkDisplayListStale();
    mTriangles.clear();
}

void WZPolygon::Draw3D(CDrawContext& view, int, COLORREF colour)
{
    // Preparation happens on the first drawing after LeaveFor3D cleared the flag. Tool feedback
    // changes with every mouse move and is drawn without it.
    if (!(mFlags & qvx::kFlagPrepared3D) && !(mFlags2 & qvx::kFlag2ToolFeedback))
        PrepareFor3D();
    // Under a translucent texture (a group's) the polygon is translucent too: it waits for the
    // translucent pass like one of its own.
    const bool translucentBound = view.mAlphaTexture != nullptr;
    if ((translucentBound || IsTransparent()) && !view.mPicking && !view.mDeferredSwitch) {
        // Returning here, before glPushName, keeps the name stack balanced. Picking does not wait
        // for the translucent pass, because it needs the object's name on the stack and not its
        // blending.
        QueueTransparent(view);
        return;
    }
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    const bool ownColours = colour == qvx::kDocumentColour;
    const bool whiteBase = !view.mTextureStack.empty() && view.mTextureStack.back()->mReplaceColor != 0;
    if (mPrimitiveMode != 0) {
        // Under a texture that replaces the colour (a textured group's) the texture shows as it is.
        if (whiteBase)
            glColor3ub(255, 255, 255);
        else if (!translucentBound)
            SetGlColor(view, ownColours ? mColor : colour);
        if (mPrimitiveMode != kQuadStripMode)
            DrawPrimitive3D();
        else if (const WZTextureRef* texture = GeneratedTexture(view))
            DrawTexturedQuadStrip(*texture);
        else
            DrawQuadStrip();
    } else {
        const bool highlighted = (mFlags & qvx::kFlagEditHighlight) != 0;
        if (!IsOpen() && (!highlighted || (mFlags2 & qvx::kFlag2ToolFeedback)) && mFillStyle != 0)
            DrawFace3D(view, translucentBound, whiteBase);
        if (DrawsOutline3D(ownColours))
            DrawOutline3D(view, ownColours, colour);
    }
    if (view.mPicking)
        glPopName();
}

void WZPolygon::DrawPrimitive3D() const
{
    static constexpr GLenum kModes[] = {GL_POLYGON, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP, GL_TRIANGLE_STRIP,
                                        GL_LINE_LOOP, GL_LINE_STRIP};
    glBegin(kModes[std::min<int>(mPrimitiveMode, 5)]);
    WZVector3 normal = DefaultNormal();
    for (int k = 0; k < GetVertexCount(); ++k) {
        if (mPrimitiveMode <= 3) {
            // The running normal is handed in and comes back unchanged where no new triangle
            // starts, so a degenerate one inherits its predecessor's lighting. Line modes, above
            // 3, send no normals.
            const WZVector3 next = PrimitiveNormal(k, normal);
            if (mPrimitiveMode != 3 || k % 2 == 0) {
                normal = next;
                GlNormal(normal);
            }
        }
        GlVertex(mVertices[static_cast<size_t>(k)].pos);
    }
    glEnd();
}

void WZPolygon::DrawFace3D(CDrawContext& view, bool translucentBound, bool whiteBase)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool frontAndBack = prefs == nullptr || prefs->mFrontAndBack != 0;
    // The polygon's own texture, laid by its coordinate planes; white where it replaces the colour.
    const bool textured = Has(qvx::kPolyTextured) && mTextureRef != nullptr;
    // Bind reports whether the texture replaces the colour, in which case the face is drawn white
    // so that the texture is not tinted. Without a texture of its own the polygon follows the one
    // on top of the stack.
    const bool white = textured ? mTextureRef->Bind(view, true) != 0 : whiteBase;
    const COLORREF front = AdjustColor(view, mColor);
    const auto setColour = [&](COLORREF c) { mFillStyle == 4 ? GlColourAlpha(c, mAlpha) : GlColour(c); };
    if (!translucentBound && !white) {
        if (frontAndBack) {
            setColour(front);
        } else {
            // The back faces' material is set at once: drivers may take a tracked colour into a
            // material only when the next primitive is drawn.
            const COLORREF back = AdjustColor(view, mBackColor);
            const GLfloat backMaterial[4] = {GetRValue(back) / 255.0f, GetGValue(back) / 255.0f,
                                             GetBValue(back) / 255.0f, mFillStyle == 4 ? mAlpha / 255.0f : 1.0f};
            glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, backMaterial);
            glEnable(GL_COLOR_MATERIAL);
            // Colour tracking is limited to the front, otherwise the front colour set next would
            // overwrite the back material too. Tracking is set to both sides again at the end of
            // the method, so that later objects are not affected.
            glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
            setColour(front);
        }
    } else if (white && !translucentBound) {
        setColour(RGB(255, 255, 255));
    }
    const bool smooth = (prefs == nullptr || prefs->mSmoothShading != 0) && !Has(qvx::kPolyNoVertexNormals);
    // A texture that replaces the colour shows as it is: no vertex colours over it.
    const bool blend = IsColorBlending() && !white;
    // OpenGL attaches the current colour and normal to a vertex at the moment glVertex is called,
    // so both have to be set before it. When neither varies, one normal sent before glBegin serves
    // the whole face.
    const auto corner = [&](const WZColorVertex& v) {
        if (blend)
            setColour(AdjustColor(view, v.colour));
        if (smooth || blend)
            GlNormal(smooth ? v.Normal() : NormalVector());
        GlVertex(v.pos);
    };
    if (!smooth && !blend)
        GlNormal(NormalVector());
    // An upright face (a gable end) shows a generated texture's courses, not streaks down it.
    const WZTextureRef* generated = textured ? nullptr : GeneratedTexture(view);
    if (generated != nullptr)
        generated->LayOnFace(NormalVector());
    if (!mTriangles.empty()) {
        glBegin(GL_TRIANGLES);
        for (const PolygonTriangle& t : mTriangles) {
            for (const std::uint16_t i : t.v) {
                // The indices come from a cache and may be older than the vertex list. One beyond
                // its end is skipped and not read out of range.
                if (i < mVertices.size())
                    corner(mVertices[i]);
            }
        }
        glEnd();
    } else {
        // Without cached triangles the outline is passed on as one polygon, which OpenGL draws
        // reliably only if it is convex; concave faces depend on the cache. An outline still being
        // drawn appears as a line.
        glBegin(IsBeingCreated() ? GL_LINE_STRIP : GL_POLYGON);
        for (const WZColorVertex& v : mVertices)
            corner(v);
        glEnd();
    }
    if (generated != nullptr)
        generated->LayOnFace(DefaultNormal());
    if (!frontAndBack)
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    if (textured)
        mTextureRef->Unbind(view);
}

bool WZPolygon::DrawsOutline3D(bool ownColours) const
{
    // A colour given from outside, such as a highlight, draws the outline even where the layout
    // settings hide it.
    if (!ownColours || (mDoc != nullptr && mDoc->mIn3DMode && Has(qvx::kPolyDrawn3D)))
        return true;
    // Emphasised ends show the outline, except while a group is open in the group editor.
    const auto* doc = dynamic_cast<const CDocInfo*>(mDoc);
    return (mFlags4 & qvx::kFlag4Secondary) != 0 && (doc == nullptr || doc->mGroupEditor == nullptr);
}

void WZPolygon::DrawOutline3D(CDrawContext& view, bool ownColours, COLORREF colour)
{
    // A given colour (a highlight) shows over the face, untextured.
    const bool textures = !ownColours && !view.mTextureStack.empty();
    if (!ownColours)
        glDepthFunc(GL_LEQUAL);
    if (textures)
        glDisable(GL_TEXTURE_2D);
    const COLORREF line = ownColours ? GetLineColor() : colour;
    if (mFillStyle == 4)
        GlColourAlpha(AdjustColor(view, line), mAlpha);
    else
        SetGlColor(view, line);
    const bool showBallast = mDoc == nullptr || mDoc->mShowBallast;
    if (!showBallast && view.mColorMode == 3 && IsColorBlending()) {
        // Native colours: each vertex in the colour it holds (or the given one), no normal.
        glBegin(IsClosedNow() ? GL_LINE_LOOP : GL_LINE_STRIP);
        for (const WZColorVertex& v : mVertices) {
            const COLORREF c = ownColours ? v.colour : colour;
            mFillStyle == 4 ? GlColourAlpha(c, mAlpha) : GlColour(c);
            GlVertex(v.pos);
        }
        glEnd();
    } else {
        GlNormal(NormalVector());
        glBegin(IsClosedNow() && !IsBeingCreated() ? GL_LINE_LOOP : GL_LINE_STRIP);
        for (const WZColorVertex& v : mVertices)
            GlVertex(v.pos);
        glEnd();
    }
    if (textures)
        glEnable(GL_TEXTURE_2D);
    if (!ownColours)
        glDepthFunc(GL_LESS);
}

// ------------------------------------------------------------------------------------------- export

int WZPolygon::WriteDwgFace(const WZVector3& a, const WZVector3& b, const WZVector3& c, void* drawing, void* record,
                            void* entity, void* common, double scale)
{
    auto* d = static_cast<DwgKitDrawing*>(drawing);
    auto* list = static_cast<DwgKitRecordList*>(record);
    auto* e = static_cast<DwgKitEntityRecord*>(entity);
    auto* data = static_cast<DwgKitEntityData*>(common);
    if (d == nullptr || list == nullptr || e == nullptr || data == nullptr)
        return 0;
    e->type = kDwgKit3dFace;
    DwgKitEntityDefaults(d, e, data);
    // The face entity has four corners, so the triangle repeats its first one as the fourth.
    // Scaling applies to the exported copy only.
    const WZVector3 corners[4] = {a, b, c, a};
    for (int i = 0; i < 4; ++i)
        data->face.corner[i] = DwgKitPoint3{corners[i].x * scale, corners[i].y * scale, corners[i].z * scale};
    e->colour = static_cast<int16_t>(NearestPaletteIndex(mColor, qvx::DrawingPalette()));
    DwgKitNextHandle(d, &e->handle);
    if (mLayer != nullptr) {
        DwgKitHandle layer;
        std::memcpy(layer.b, mLayer->mDwgHandle, sizeof(layer.b));
        // A layer whose handle is null has no counterpart in the drawing, and the entity then
        // keeps the layer from its defaults.
        if (!layer.IsNull())
            e->layer = layer;
    }
    return DwgKitAddEntity(d, list, e, data);
}

int WZPolygon::ExportToDwg(void* drawing, void* record, void* entity, void* common, double scale)
{
    auto* d = static_cast<DwgKitDrawing*>(drawing);
    auto* list = static_cast<DwgKitRecordList*>(record);
    auto* e = static_cast<DwgKitEntityRecord*>(entity);
    auto* data = static_cast<DwgKitEntityData*>(common);
    if (d == nullptr || list == nullptr || e == nullptr || data == nullptr)
        return 0;
    if (!IsOpen() && mFillStyle != 0) {
        int written = 0;
        // Splits the face into a fan from vertex 0: five vertices give (0,1,2), (0,2,3) and
        // (0,3,4). The same entity and data records are refilled for every triangle. One written
        // triangle is enough for success, while fewer than three vertices return 0.
        for (size_t k = 1; k + 1 < mVertices.size(); ++k)
            written += WriteDwgFace(mVertices[0].pos, mVertices[k].pos, mVertices[k + 1].pos, drawing, record,
                                    entity, common, scale) > 0;
        return written > 0 ? 1 : 0;
    }
    DwgKitHandle layer;
    if (mLayer != nullptr)
        std::memcpy(layer.b, mLayer->mDwgHandle, sizeof(layer.b));
    const auto add = [&](int16_t type, const WZVector3* at) {
        e->type = type;
        DwgKitEntityDefaults(d, e, data);
        if (at != nullptr)
            data->vertex.location = DwgKitPoint3{at->x * scale, at->y * scale, at->z * scale};
        if (type == kDwgKitSeqend)
            e->colour = static_cast<int16_t>(NearestPaletteIndex(GetLineColor(), qvx::DrawingPalette()));
        DwgKitNextHandle(d, &e->handle);
        if (!layer.IsNull())
            e->layer = layer;
        return DwgKitAddEntity(d, list, e, data);
    };
    // The polyline record comes first, then one record per vertex, then the end marker, and this
    // order makes them one polyline. If adding a vertex fails the method returns 0 at once,
    // without the end marker and with the earlier records left in the list.
    if (!add(kDwgKitPolyline, nullptr))
        return 0;
    for (const WZColorVertex& v : mVertices) {
        if (!add(kDwgKitVertex, &v.pos))
            return 0;
    }
    return add(kDwgKitSeqend, nullptr);
}
