/*
 * Holds a terrain mesh's settings and carries out the operations on it as a whole: copying,
 * moving, turning, mirroring, scaling, measuring its extent and intersecting its outline. The
 * geometry is in mSurface, or in mOutlinePath while an outline is being drawn, and the transforms
 * move the nodes of both. After moving nodes a transform renews the normals if they change, then
 * the cached box in mStart, mEnd and mCenter, and ends with MarkGeometryChanged; a new transform
 * has to do the same.
 */
#include "terrain/mesh/WZMesh.h"

#include "codecs/StlWriter.h"
#include "foundation/ErrorCodes.h"
#include "objects/DocumentModel.h"

#include "terrain/mesh/MeshPools.h"
#include "track/TrackDocument.h"
#include "track/TrackPreferences.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

IMPLEMENT_SERIAL(WZMesh, WZObject, 1)

namespace {

// The reading defaults in InitMesh keep the same ratio, 0.05 to 0.3 and 0.0508 to 0.3048, so the
// two go together.
constexpr double kColourRangeSpacings = 6.0;
constexpr LONG kNoScreenExtent = 99999999;
constexpr LONG kScreenMargin = 2;  // the outline pen's width

WZVector3 ScaledAbout(const WZVector3& p, const WZVector3& c, double factor)
{
    return c + (p - c) * factor;
}

WZVector3 RotatedAbout(const WZVector3& p, const WZRotation& r)
{
    const double dx = p.x - r.center.x;
    const double dy = p.y - r.center.y;
    return {r.center.x + dx * r.cosine - dy * r.sine, r.center.y + dx * r.sine + dy * r.cosine, p.z};
}

}  // namespace

WZMesh::WZMesh(IDocumentModel* doc, double documentSpacing) : WZObject(doc)
{
    InitMesh(doc, documentSpacing);
}

WZMesh::WZMesh() : WZObject()
{
    InitMesh(nullptr, 0.0);
}

WZMesh::WZMesh(const WZMesh& source) : WZObject()
{
    InitMesh(nullptr, 0.0);
    CopyFrom(&source);
}

WZMesh::~WZMesh()
{
    ClearSurface();
}

// With no document, as for a mesh about to be read or copied into, spacing and colour range get
// fixed defaults and the method stops there. With one, the caller's spacing sets both, and the
// cut-and-fill record and style come from the document; without a mesh template mStyle is left
// alone.
void WZMesh::InitMesh(IDocumentModel* doc, double documentSpacing)
{
    const bool metric = qvx::track::MetricDefaults();
    mKind = qvx::kKindMesh;
    mColor = RGB(49, 204, 45);
    SetBit(mFlags, qvx::kFlagTrack, FALSE);
    mFasciaMinHeight = metric ? 0.1 : 0.1016;
    mFasciaHeight = metric ? 0.02 : 0.2032;
    if (doc == nullptr) {
        // The reading defaults: every value the file holds is read over them.
        mSpacing = metric ? 0.05 : 0.0508;
        mColouring.mColorRange = metric ? 0.3 : 0.3048;
        return;
    }
    mSpacing = documentSpacing;
    mColouring.mColorRange = kColourRangeSpacings * documentSpacing;
    mCutAndFill = qvx::track::CurrentCutAndFill(doc);
    if (const WZObject* prototype = qvx::track::TemplateOf(doc, qvx::kKindMesh))
        mStyle = static_cast<BYTE>(prototype->GetStyleIndex());
}

// The path nodes are raw pointers from MeshNodePool that this mesh owns, so each goes back to the
// pool before the list is emptied.
void WZMesh::ClearSurface()
{
    mSurface.Clear();
    for (WZMeshNode* node : mOutlinePath)
        MeshNodePool::Release(node);
    mOutlinePath.clear();
}

void WZMesh::CopyFrom(const WZObject* source)
{
    const auto* other = dynamic_cast<const WZMesh*>(source);
    // The cast gives null for a null source or another kind of object. Copying onto itself must
    // stop here, because ClearSurface below would destroy the source.
    if (other == nullptr || other == this)
        return;
    WZObject::CopyFrom(source);
    ClearSurface();
    mHideFaces = other->mHideFaces;
    mFlagsA = static_cast<BYTE>(other->mFlagsA & ~kFasciaListStale);
    // The changed bit is this mesh's own state: it stays as it was here whatever the source has,
    // while the other bits are taken over.
    mFlagsB = static_cast<BYTE>((other->mFlagsB & ~kGeometryChanged) | (mFlagsB & kGeometryChanged));
    mSmoothing = other->mSmoothing;
    mCutAndFill = other->mCutAndFill;
    mFillStyle = other->mFillStyle;
    mSpacing = other->mSpacing;
    mFasciaMinHeight = other->mFasciaMinHeight;
    mConeColor = other->mConeColor;
    mFasciaColor = other->mFasciaColor;
    mUndersideColor = other->mUndersideColor;
    mColor = other->mColor;
    mFasciaHeight = other->mFasciaHeight;
    mEditOrigin = other->mEditOrigin;
    mSpread = other->mSpread;
    mReservedFlag = other->mReservedFlag;
    mShininess = other->mShininess;
    mPolish = other->mPolish;
    mOpacity = other->mOpacity;
    mName = other->mName;
    mPickTolerance = other->mPickTolerance;
    mNormalsReady = other->mNormalsReady;
    mColouring = other->mColouring;
    mFasciaList = 0;
    ReleaseDrawCaches();
    mTexCoords = other->mTexCoords;
    for (const WZMeshNode* node : other->mOutlinePath) {
        if (WZMeshNode* copy = MeshNodePool::Clone(*node, this))
            mOutlinePath.push_back(copy);
    }
    // A failed copy leaves an empty surface instead of a partial one; the settings are copied all
    // the same.
    if (!mSurface.CopyFrom(other->mSurface, this))
        mSurface.Clear();
    mSurface.LinkAfterLoad();
    mAttachedObjects = other->mAttachedObjects;
    mFlags = static_cast<unsigned short>(mFlags & ~qvx::kFlagMidPending);
    mTextureRef = other->mTextureRef ? std::make_unique<WZTextureRef>(*other->mTextureRef) : nullptr;
    mCenter = other->mCenter;
}

void WZMesh::ForgetCutAndFill(WZCutAndFill* record)
{
    if (mCutAndFill == record)
        mCutAndFill = nullptr;
}

int WZMesh::CutAndFillNumberOf() const
{
    const WZCutAndFill* record = mCutAndFill;
    if (record == nullptr && mDoc != nullptr)
        record = mDoc->FirstCutAndFill();
    if (record == nullptr || mDoc == nullptr)
        return 0;
    return mDoc->CutAndFillNumber(record);
}

// After RefreshExtent mStart and mEnd are the box's low and high corners, so this is its plan
// diagonal squared: a box 3 by 4 gives 25, and Length2D gives 5.
double WZMesh::LengthSquared2D() const
{
    const double dx = mEnd.x - mStart.x;
    const double dy = mEnd.y - mStart.y;
    return dx * dx + dy * dy;
}

double WZMesh::Length3D() const
{
    return std::sqrt(LengthSquared3D());
}

double WZMesh::Length2D() const
{
    return std::sqrt(LengthSquared2D());
}

void WZMesh::RefreshExtent()
{
    ReleaseDrawCaches();
    // While the outline path is being drawn it is all the mesh has.
    const auto& nodes = mSurface.Vertices().empty() ? mOutlinePath : mSurface.Vertices();
    // With no nodes the earlier box stays, so in that case ScaleAbout's own scaling of mStart and
    // mEnd is what counts.
    if (nodes.empty())
        return;
    WZVector3 low = nodes.front()->pos;
    WZVector3 high = low;
    for (const WZMeshNode* n : nodes) {
        low = {std::min(low.x, n->pos.x), std::min(low.y, n->pos.y), std::min(low.z, n->pos.z)};
        high = {std::max(high.x, n->pos.x), std::max(high.y, n->pos.y), std::max(high.z, n->pos.z)};
    }
    mStart = low;
    mEnd = high;
    mCenter = (low + high) * 0.5;
    // Half the diagonal, so the sphere about mCenter holds the whole box: 2 by 4 by 4 has a
    // diagonal of 6 and a radius of 3.
    mRadius = (high - low).Length() * 0.5;
    mRadiusSq = mRadius * mRadius;
}

void WZMesh::GetBounds(const CDrawContext& view)
{
    RefreshExtent();
    // The rectangle starts inside out, so that the first corner taken in can set all four sides.
    mScreenRect = RECT{kNoScreenExtent, -kNoScreenExtent, -kNoScreenExtent, kNoScreenExtent};
    for (int corner = 0; corner < 8; ++corner) {
        const WZVector3 p((corner & 1) ? mEnd.x : mStart.x, (corner & 2) ? mEnd.y : mStart.y,
                          (corner & 4) ? mEnd.z : mStart.z);
        GrowScreenRectBy3D(view, p);
    }
    // The plan keeps y upwards; the rectangle the views cull by is ordered as a window's.
    RECT& r = mScreenRect;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    r = RECT{r.left - kScreenMargin, r.top - kScreenMargin, r.right + kScreenMargin, r.bottom + kScreenMargin};
    mPaintRect = mScreenRect;
}

// Appends to out without clearing it. Faces are reached through the nodes that own them, which
// gives each once as long as no face has two owners.
void WZMesh::CollectTriangles(std::vector<qvx::StlTriangle>& out)
{
    const auto single = [](const WZVector3& p) {
        return WZVector3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    };
    for (const WZMeshNode* n : mSurface.Vertices()) {
        for (const MeshFace* f : n->mOwnedFaces) {
            qvx::StlTriangle t;
            float normal[3] = {f->normal[0], f->normal[1], f->normal[2]};
            qvx::NormalizeFloat3(normal);
            t.normal = WZVector3f(normal[0], normal[1], normal[2]);
            for (int k = 0; k < 3; ++k)
                t.corners[k] = single(f->Corner(k));
            out.push_back(t);
        }
    }
}

// A shift leaves normals and radius valid, so the box is moved along and not measured again.
void WZMesh::Translate(const WZVector3& v)
{
    for (WZMeshNode* n : mSurface.Vertices())
        n->pos = n->pos + v;
    for (WZMeshNode* n : mOutlinePath)
        n->pos = n->pos + v;
    mStart = mStart + v;
    mEnd = mEnd + v;
    mCenter = mCenter + v;
    if (mTextureRef) {
        // (&v.x)[i] reads y and z as the doubles right after x, so the member order of WZVector3
        // matters here.
        for (int i = 0; i < 3; ++i)
            mTextureRef->mOrigin[i] += (&v.x)[i];
    }
    MarkGeometryChanged();
}

void WZMesh::RotateZ(const WZRotation& rotation)
{
    for (WZMeshNode* n : mSurface.Vertices()) {
        n->pos = RotatedAbout(n->pos, rotation);
        n->mNodeFlags &= ~qvx::kNodeWorkMark;
    }
    for (WZMeshNode* n : mOutlinePath)
        n->pos = RotatedAbout(n->pos, rotation);
    // Plan rotation turns the normals with the surface.
    const WZRotation turn{rotation.angle, rotation.cosine, rotation.sine, WZVector3()};
    // This needs its own pass: a face's corners are shared between nodes, and its normal comes out
    // right only when all of them have moved.
    for (WZMeshNode* n : mSurface.Vertices()) {
        const WZVector3 normal = RotatedAbout(WZVector3::FromFloat3(n->normal), turn);
        n->normal[0] = static_cast<float>(normal.x);
        n->normal[1] = static_cast<float>(normal.y);
        for (MeshFace* f : n->mOwnedFaces)
            f->ComputeNormal();
    }
    RefreshExtent();
    MarkGeometryChanged();
}

// Turns positions and vertex normals about the x axis (axis 0) or the y axis (axis 1) through the
// rotation's centre; faces take their normals from their turned corners.
void WZMesh::RotateAboutPlanAxis(int axis, const WZRotation& r)
{
    const double c = r.cosine;
    const double s = r.sine;
    // Both differences are taken before either coordinate is written, as each result needs the two
    // old values. A quarter turn with cosine 0 and sine 1 takes an offset along +y to -z for axis
    // 0, and one along +x to +z for axis 1.
    const auto turn = [&](WZVector3 p, const WZVector3& centre) {
        if (axis == 0) {
            const double dy = p.y - centre.y;
            const double dz = p.z - centre.z;
            p.y = centre.y + c * dy + s * dz;
            p.z = centre.z + c * dz - s * dy;
        } else {
            const double dx = p.x - centre.x;
            const double dz = p.z - centre.z;
            p.z = centre.z + c * dz + s * dx;
            p.x = centre.x + c * dx - s * dz;
        }
        return p;
    };
    for (WZMeshNode* n : mOutlinePath)
        n->pos = turn(n->pos, r.center);
    for (WZMeshNode* n : mSurface.Vertices()) {
        n->pos = turn(n->pos, r.center);
        // Normals are directions, so they turn about the origin and not about the rotation's
        // centre.
        n->SetNormal(turn(n->Normal(), WZVector3()));
    }
    for (WZMeshNode* n : mSurface.Vertices()) {
        for (MeshFace* f : n->mOwnedFaces)
            f->ComputeNormal();
    }
    RefreshExtent();
    MarkGeometryChanged();
}

void WZMesh::RotateX(const WZRotation& rotation)
{
    RotateAboutPlanAxis(0, rotation);
}

void WZMesh::RotateY(const WZRotation& rotation)
{
    RotateAboutPlanAxis(1, rotation);
}

// A mirror image turns the faces' corner order round: the faces are turned back so the side that
// faced up still does, and the outline loops keep the surface on their right.
void WZMesh::MirrorOnAxis(int axis, const WZVector3& point)
{
    double WZVector3::*const coordinate = axis == 0 ? &WZVector3::x : axis == 1 ? &WZVector3::y : &WZVector3::z;
    const auto mirror = [&](WZVector3& p) { p.*coordinate = 2.0 * point.*coordinate - p.*coordinate; };
    for (WZMeshNode* n : mOutlinePath)
        mirror(n->pos);
    for (WZMeshNode* n : mSurface.Vertices())
        mirror(n->pos);
    // Mirroring in x or y reverses the winding seen in plan. Mirroring in z keeps it and only
    // tilts the slopes the other way, so the normals are worked out anew without a flip.
    if (axis != 2) {
        FlipFaces();
        mSurface.RebuildOutline();
    } else {
        mNormalsReady = false;
        UpdateNormals();
    }
    RefreshExtent();
    MarkGeometryChanged();
}

void WZMesh::MirrorX(const WZVector3& point)
{
    MirrorOnAxis(0, point);
}

void WZMesh::MirrorY(const WZVector3& point)
{
    MirrorOnAxis(1, point);
}

void WZMesh::MirrorZ(const WZVector3& point)
{
    MirrorOnAxis(2, point);
}

// The outline as segments: the path while one is drawn, else the outline list, closed.
std::vector<std::pair<WZVector3, WZVector3>> WZMesh::OutlineSegments() const
{
    const auto& nodes = mOutlinePath.empty() ? mSurface.Outline() : mOutlinePath;
    std::vector<std::pair<WZVector3, WZVector3>> out;
    if (nodes.size() < 2)
        return out;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        out.emplace_back(nodes[i]->pos, nodes[(i + 1) % nodes.size()]->pos);
    return out;
}

// Returns 0 when a crossing is written to out, and otherwise an error code with out untouched. The
// crossing is the first one met in outline order, not the nearest to anything.
int WZMesh::Intersect(WZVector3& out, WZObject* other, BOOL inside)
{
    if (other == nullptr)
        return qvx::kErrInvalidArgument;
    const auto* mesh = dynamic_cast<const WZMesh*>(other);
    return mesh != nullptr ? IntersectMesh(out, *mesh) : IntersectObject(out, *other);
}

int WZMesh::IntersectMesh(WZVector3& out, const WZMesh& mesh) const
{
    const auto theirs = mesh.OutlineSegments();
    for (const auto& [a, b] : OutlineSegments()) {
        for (const auto& [c, d] : theirs) {
            const WZVector3 r = b - a;
            const WZVector3 q = d - c;
            const double denominator = r.x * q.y - r.y * q.x;
            if (std::fabs(denominator) < 1e-300)
                continue;
            const WZVector3 ac = c - a;
            // For (0, 0) to (4, 0) against (1, -1) to (1, 1) the denominator is 8, t is 2 / 8 and
            // u is 4 / 8, so they cross at (1, 0).
            const double t = (ac.x * q.y - ac.y * q.x) / denominator;
            const double u = (ac.x * r.y - ac.y * r.x) / denominator;
            if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0) {
                // The elevation is the one on this mesh's segment; the other mesh's plays no part.
                out = a + r * t;
                return 0;
            }
        }
    }
    return qvx::kErrNotFound;
}

// Where an outline segment crosses the object inside both: touching at a segment's end or at the
// object's own ends does not count.
int WZMesh::IntersectObject(WZVector3& out, WZObject& other) const
{
    constexpr double kSamePointSq = 1e-16;
    const WZVector3 otherStart = other.GetStartPoint();
    const WZVector3 otherEnd = other.GetEndPoint();
    for (const auto& [s, e] : OutlineSegments()) {
        const double lengthSq = WZVector3::PlanDistanceSq(s, e);
        if (lengthSq <= 0.0)
            continue;
        WZLine segment(s, e, mDoc);
        WZVector3 at;
        if (segment.Intersect(at, &other, FALSE) != 0)
            continue;
        const double f = ((at.x - s.x) * (e.x - s.x) + (at.y - s.y) * (e.y - s.y)) / lengthSq;
        if (!(f > 0.0 && f < 1.0) || !other.IsPointInside(at))
            continue;
        const bool atAnEnd = WZVector3::PlanDistanceSq(at, s) < kSamePointSq ||
                             WZVector3::PlanDistanceSq(at, e) < kSamePointSq ||
                             WZVector3::PlanDistanceSq(at, otherStart) < kSamePointSq ||
                             WZVector3::PlanDistanceSq(at, otherEnd) < kSamePointSq;
        if (!atAnEnd) {
            out = at;
            return 0;
        }
    }
    return qvx::kErrNotFound;
}

WZObject* WZMesh::FindMeshCovering(const WZVector3& p)
{
    // Minus infinity marks a miss because no real ground elevation can equal it; with 0, a mesh at
    // that level would seem not to cover the point.
    const double outside = -std::numeric_limits<double>::infinity();
    return mSurface.ElevationAtPoint(p, nullptr, outside) != outside ? this : nullptr;
}

void WZMesh::PlaceOnSurface(WZObject* object)
{
    if (object == nullptr)
        return;
    WZVector3 mid;
    object->GetMidPoint(mid);
    // Off the mesh the ground is taken as mStart.z, the box's lowest elevation. With ground at 5
    // and the object's lowest point at 3 it is raised by 2; a negative difference lowers it.
    const double ground = mSurface.ElevationAtPoint(mid, nullptr, mStart.z);
    object->RaiseBy(ground - object->GetMinElevation());
    object->RefreshPlanBounds();
}

void WZMesh::MakeOutlineObject(WZPolygon& polygon)
{
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(&polygon, FALSE, nullptr);
    polygon.mLayer = mLayer;
    polygon.mMid = mMid;
    polygon.SetColor(GetLineColor());
    polygon.mFillColor = mFillColor;
    polygon.SetOpen(TRUE);
    const auto& outline = mSurface.Outline();
    for (const WZMeshNode* n : outline)
        polygon.AppendPoint(n->pos);
    // The polygon is set open, so the ring is closed by repeating its first point.
    if (!outline.empty())
        polygon.AppendPoint(outline.front()->pos);
    polygon.RefreshPlanBounds();
    mAttachedObjects.push_back(polygon.GetNumber());
}

void WZMesh::UpdateAttachedObject(int oldNumber, int newNumber, bool add)
{
    const auto at = std::find(mAttachedObjects.begin(), mAttachedObjects.end(), oldNumber);
    if (at == mAttachedObjects.end())
        return;
    if (add)
        mAttachedObjects.push_back(newNumber);
    else
        *at = newNumber;
    // Replacing 3 by 7 in the list 3, 7 gives 7, 7; the last one is erased and the earlier place
    // kept. base() - 1 points at the element the reverse search found.
    if (std::count(mAttachedObjects.begin(), mAttachedObjects.end(), newNumber) > 1)
        mAttachedObjects.erase(std::find(mAttachedObjects.rbegin(), mAttachedObjects.rend(), newNumber).base() - 1);
}

void WZMesh::RemapReferences(const std::map<int, int>& numbers)
{
    // One pass: a new number may equal another entry's old one.
    for (int& number : mAttachedObjects) {
        // With 1 to 2 and 2 to 3 in the map, the list 1, 2 becomes 2, 3; numbers not in the map
        // stay.
        const auto found = numbers.find(number);
        if (found != numbers.end())
            number = found->second;
    }
}

void WZMesh::ScaleAbout(double factor, const WZVector3* center)
{
    if (!std::isfinite(factor))
        return;
    // A copy, since mStart itself is scaled below and may be the centre.
    const WZVector3 c = center != nullptr ? *center : mStart;
    for (WZMeshNode* n : mSurface.Vertices())
        n->pos = ScaledAbout(n->pos, c, factor);
    for (WZMeshNode* n : mOutlinePath)
        n->pos = ScaledAbout(n->pos, c, factor);
    mStart = ScaledAbout(mStart, c, factor);
    mEnd = ScaledAbout(mEnd, c, factor);
    // A negative factor turns the mesh over through the centre, but the spacing keeps its sign:
    // 0.05 scaled by -2 gives 0.1.
    mSpacing *= std::fabs(factor);
    mNormalsReady = false;
    RefreshExtent();
    MarkGeometryChanged();
}

WZVector3 WZMesh::NearestVertex(const WZVector3& p) const
{
    const WZMeshNode* best = nullptr;
    double bestDistance = 0.0;
    for (const WZMeshNode* n : mSurface.Vertices()) {
        const double dx = n->pos.x - p.x;
        const double dy = n->pos.y - p.y;
        const double d = dx * dx + dy * dy;
        // At equal plan distance the higher node wins; with z equal too, the earlier one stays.
        if (best == nullptr || d < bestDistance || (d == bestDistance && n->pos.z > best->pos.z)) {
            best = n;
            bestDistance = d;
        }
    }
    // An empty surface returns the query point itself, which the caller cannot tell from a vertex
    // lying there.
    return best != nullptr ? best->pos : p;
}
