// WZObj: nearest points and distances on the model's triangles, the vertex queries, and the rows
// of the data bar with the values typed into them.

#include "scenery/model/WZObj.h"

#include "codecs/ObjModel.h"
#include "foundation/ErrorCodes.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "scenery/SceneryResize.h"

#include <cmath>

namespace {

// Squared distance reported when there is no foot to measure to, so a search for the nearest
// object passes over this one. Distance2D and Distance3D take its root, about 3.16e6.
constexpr double kModelNoHit = 1e13;
constexpr double kSmallestModelExtent = 1e-6;
constexpr unsigned int kModelValueNotValid = 5364;

// The numbers are the row numbers the data bar passes in. Start Y (6) and End Y (9) have no name
// here: the corner rows run X, Y, Z twice from 5 on, and the axis is worked out from the row.
enum ObjRow : int {
    kObjRowName = 0,
    kObjRowLayer = 1,
    kObjRowWidth = 2,
    kObjRowLength = 3,
    kObjRowHeight = 4,
    kObjRowStartX = 5,
    kObjRowStartZ = 7,
    kObjRowEndX = 8,
    kObjRowEndZ = 10,
    kObjRowCount = 11,
};

struct ObjRowInfo {
    const char* caption;
    int icon;
};

// Indexed by row number, so the order must follow ObjRow; a row added in one place has to be added
// in the other.
constexpr ObjRowInfo kObjRowInfo[kObjRowCount] = {
    {"Name", 0},
    {"Layer", 24},
    {"Width", 4},
    {"Length", 5},
    {"Height", 19},
    {"Start X", 8},
    {"Start Y", 9},
    {"Start Z", 10},
    {"End X", 11},
    {"End Y", 12},
    {"End Z", 13},
};

struct ModelPoint3f {
    float x, y, z;
};

// An index past the vertex array gives the model's origin instead of failing. Widening to size_t
// before the multiplication keeps a large 32-bit index from wrapping back into range.
ModelPoint3f ModelVertexOf(const qvx::ObjModel& model, std::uint32_t index)
{
    if (3 * static_cast<std::size_t>(index) + 2 >= model.vertices.size())
        return {0.0f, 0.0f, 0.0f};
    const float* v = &model.vertices[3 * static_cast<std::size_t>(index)];
    return {v[0], v[1], v[2]};
}

// The foot of q on the edge a-b when it falls strictly inside the edge and nearer than best.
void ModelEdgeFoot(const ModelPoint3f& q, const ModelPoint3f& a, const ModelPoint3f& b, bool plan, float& best,
    ModelPoint3f& foot, bool& found)
{
    // With plan set the z parts drop out of the length, the parameter and the distance. Example: a
    // (0,0), b (10,0) and q (3,4) give t = 30 / 100 = 0.3, the foot (3,0) and the squared distance
    // 16.
    const float dx = b.x - a.x, dy = b.y - a.y, dz = plan ? 0.0f : b.z - a.z;
    const float lengthSq = dx * dx + dy * dy + dz * dz;
    float t = 0.0f;
    // An edge of practically no length keeps t at 0 and is dropped by the test below, which also
    // avoids dividing by zero.
    if (lengthSq > 1e-32f)
        t = ((q.x - a.x) * dx + (q.y - a.y) * dy + (plan ? 0.0f : (q.z - a.z) * dz)) / lengthSq;
    // Written as a negated range so that a NaN parameter is refused too. The ends themselves do
    // not count: a foot at t = 0 or t = 1 is no hit.
    if (!(t > 0.0f && t < 1.0f))
        return;
    const ModelPoint3f f{a.x + t * dx, a.y + t * dy, plan ? a.z : a.z + t * dz};
    const float ex = f.x - q.x, ey = f.y - q.y, ez = plan ? 0.0f : f.z - q.z;
    const float d = ex * ex + ey * ey + ez * ez;
    if (d < best) {
        best = d;
        foot = f;
        found = true;
    }
}

// Gets the plain inverse by transposing the inverse transpose. False when the matrix cannot be
// inverted or an entry comes out infinite or NaN; out may then be partly or wholly written and
// must not be used.
bool ModelInverse(const WZMatrix& m, WZMatrix& out)
{
    WZMatrix transposed;
    if (WZMatrix::InverseTranspose(m, transposed) != 0)
        return false;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out.at(r, c) = transposed.at(c, r);
    }
    for (double v : out.m) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

} // namespace

// Takes p into model coordinates, searches the triangles' edges there and brings the winning foot
// back to the world, so the shared model's vertices need not be transformed. Edges are measured,
// not faces: a point over the middle of a triangle gets a foot on one of its sides. On false, foot
// is left as it was, and callers put in their own fallback.
bool WZObj::NearestFoot(const WZVector3& p, bool plan, WZVector3& foot) const
{
    WZMatrix inverse;
    if (mModel == nullptr || !ModelInverse(mModelMatrix, inverse))
        return false;
    WZVector3 local = p;
    WZMatrix::TransformPoint(local, inverse);
    const ModelPoint3f q{static_cast<float>(local.x), static_cast<float>(local.y), static_cast<float>(local.z)};
    const float reach = mModel->largestPerimeter;
    float bestOverall = 1e30f;
    ModelPoint3f bestFoot{};
    bool any = false;
    for (const qvx::ObjTriangle& t : mModel->triangles) {
        const ModelPoint3f a = ModelVertexOf(*mModel, t.vindices[0]);
        const float ax = a.x - q.x, ay = a.y - q.y, az = plan ? 0.0f : a.z - q.z;
        if (ax * ax + ay * ay + az * az > reach)
            continue;
        const ModelPoint3f b = ModelVertexOf(*mModel, t.vindices[1]), c = ModelVertexOf(*mModel, t.vindices[2]);
        // The limit starts anew for each triangle and is narrowed by its three edges in turn, so f
        // ends as the nearest of the three feet. The comparison across triangles follows below.
        float best = 1e10f;
        ModelPoint3f f{};
        bool found = false;
        ModelEdgeFoot(q, a, b, plan, best, f, found);
        ModelEdgeFoot(q, a, c, plan, best, f, found);
        ModelEdgeFoot(q, b, c, plan, best, f, found);
        if (found && best < bestOverall) {
            bestOverall = best;
            bestFoot = f;
            any = true;
        }
    }
    if (!any)
        return false;
    foot = WZVector3(bestFoot.x, bestFoot.y, bestFoot.z);
    WZMatrix::TransformPoint(foot, mModelMatrix);
    return true;
}

// The flag is ignored. The distance is measured again between the world points, because the search
// compares distances in model units, which differ from world units once the matrix scales.
double WZObj::DistanceSquared2D(const WZVector3& p, BOOL) const
{
    WZVector3 foot;
    return NearestFoot(p, true, foot) ? WZVector3::PlanDistanceSq(foot, p) : kModelNoHit;
}

double WZObj::Distance2D(const WZVector3& p, BOOL clamp) const { return std::sqrt(DistanceSquared2D(p, clamp)); }

double WZObj::DistanceSquared3D(const WZVector3& p, BOOL) const
{
    WZVector3 foot;
    if (!NearestFoot(p, false, foot))
        return kModelNoHit;
    const WZVector3 d = foot - p;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

double WZObj::Distance3D(const WZVector3& p, BOOL clamp) const { return std::sqrt(DistanceSquared3D(p, clamp)); }

// Uses the plan measure, while ClosestPoint3D uses the full one. Both fall back to the start
// corner when no foot exists, so out is set either way.
void WZObj::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    if (!NearestFoot(p, true, out))
        out = mStart;
}

void WZObj::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    if (!NearestFoot(p, false, out))
        out = mStart;
}

// Despite the name this picks the model vertex nearest to p in plan. Without vertices, or with all
// of them farther than about 100 km (the start limit is a squared distance), the start corner is
// the answer.
void WZObj::ProjectOntoLine(WZVector3& out, const WZVector3& p) const
{
    out = mStart;
    double best = 9999999999.9;
    ForEachWorldVertex([&](const WZVector3& v) {
        const double d = WZVector3::PlanDistanceSq(v, p);
        if (d < best) {
            best = d;
            out = v;
        }
    });
}

// Chooses between the two box corners, not among the model's vertices. At equal distances this
// gives mStart and FarthestVertex gives mEnd, so the two still answer with different corners.
WZVector3 WZObj::NearestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(mEnd, p) < WZVector3::PlanDistanceSq(mStart, p) ? mEnd : mStart;
}

WZVector3 WZObj::FarthestVertex(const WZVector3& p) const
{
    return WZVector3::PlanDistanceSq(mStart, p) > WZVector3::PlanDistanceSq(mEnd, p) ? mStart : mEnd;
}

// Distances are to the endless line through each side. Example: the rectangle (0,0)-(4,2) and p
// (1,-3) give 3, 3, 5 and 1; the side y = 2 wins, and its end nearer to p, (0,2), is returned with
// z 0.
void WZObj::FarthestPoint(WZVector3& out, const WZVector3& p) const
{
    // The near end of the rectangle's side farthest from p.
    const double x0 = std::min(mStart.x, mEnd.x), x1 = std::max(mStart.x, mEnd.x);
    const double y0 = std::min(mStart.y, mEnd.y), y1 = std::max(mStart.y, mEnd.y);
    const WZVector3 sides[4][2] = {{{x0, y0, 0}, {x1, y0, 0}}, {{x1, y1, 0}, {x1, y0, 0}}, {{x1, y1, 0}, {x0, y1, 0}},
        {{x0, y0, 0}, {x0, y1, 0}}};
    out = mStart;
    double best = -1.0;
    for (const auto& side : sides) {
        const WZVector3 &a = side[0], &b = side[1];
        const double lengthSq = WZVector3::PlanDistanceSq(a, b);
        // A side shrunk to a point has no direction to measure across, so the distance to that
        // point is used.
        const double d = lengthSq <= 1e-32
            ? std::sqrt(WZVector3::PlanDistanceSq(a, p))
            : std::fabs((b.x - a.x) * (a.y - p.y) - (b.y - a.y) * (a.x - p.x)) / std::sqrt(lengthSq);
        // The limit starts below zero so that a side at distance 0 can still be taken; among
        // equals the first side stays.
        if (d > best) {
            best = d;
            const WZVector3 da = a - p, db = b - p;
            out = da.x * da.x + da.y * da.y + da.z * da.z <= db.x * db.x + db.y * db.y + db.z * db.z ? a : b;
        }
    }
}

// Returns 0 for a filled row and kErrNotFound outside the table. Without a document the lengths
// are empty and the shift is zero.
int WZObj::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    if (row < 0 || row >= kObjRowCount)
        return qvx::kErrNotFound;
    text = kObjRowInfo[row].caption;
    rowKind = kObjRowInfo[row].icon;
    readOnly = !IsPropertyEditable(row, 0);
    const auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    const WZVector3 shift = mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    switch (row) {
    case kObjRowName: value = mName; break;
    case kObjRowLayer: value = mLayer != nullptr ? mLayer->mName : CString(); break;
    case kObjRowWidth: value = length(std::fabs(mEnd.x - mStart.x)); break;
    case kObjRowLength: value = length(std::fabs(mEnd.y - mStart.y)); break;
    case kObjRowHeight: value = length(std::fabs(mEnd.z - mStart.z)); break;
    default: {
        // Rows 5 to 7 are the start corner and 8 to 10 the end corner. Row 9 gives (9 - 5) % 3 =
        // 1, the y of mEnd. The shift turns world coordinates into the displayed ones;
        // ApplyPropertyEdit takes it off again.
        const WZVector3& corner = row >= kObjRowEndX ? mEnd : mStart;
        const int axis = (row - kObjRowStartX) % 3;
        value = length(axis == 0 ? corner.x + shift.x : axis == 1 ? corner.y + shift.y : corner.z + shift.z);
        break;
    }
    }
    return 0;
}

BOOL WZObj::IsPropertyEditable(int row, int) const
{
    return row >= 0 && row < kObjRowCount && row != kObjRowLayer && row != kObjRowHeight;
}

// Returns 1 when the object was changed and 0 when the text was refused. An empty text or a row
// that is not editable is refused silently, a text that is no finite length with a message.
int WZObj::ApplyPropertyEdit(int row, const CString& text)
{
    if (!IsPropertyEditable(row, 0) || text.IsEmpty())
        return 0;
    // A name changes neither the shape nor the 3D picture, so it returns before the display list
    // and the bounds are renewed.
    if (row == kObjRowName) {
        mName = text;
        return 1;
    }
    double v = 0.0;
    if (mDoc == nullptr || !mDoc->ParseLength(text, v) || !std::isfinite(v)) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kModelValueNotValid, MB_OK);
        return 0;
    }
    const WZVector3 shift = mDoc->mGridOrigin + mDoc->mDisplayOffset;
    if (row == kObjRowWidth || row == kObjRowLength) {
        if (!qvx::scenery::ScaleToTypedSide(*this, mStart, mEnd, row == kObjRowWidth, v, kSmallestModelExtent))
            return 0;
    } else {
        // A typed corner moves the model with it: the bounds are taken from the model again.
        const int axis = (row - kObjRowStartX) % 3;
        const WZVector3& corner = row >= kObjRowEndX ? mEnd : mStart;
        // Only the typed axis moves, by the difference to the present corner. With a shift of 100
        // and a corner at 12 the row shows 112; typing 115 moves the model by 115 - 100 - 12 = 3.
        WZVector3 move;
        if (axis == 0)
            move.x = v - shift.x - corner.x;
        else if (axis == 1)
            move.y = v - shift.y - corner.y;
        else
            move.z = v - shift.z - corner.z;
        Translate(move);
    }
    MarkDisplayListStale();
    RefreshPlanBounds();
    return 1;
}
