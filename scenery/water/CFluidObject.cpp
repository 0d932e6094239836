/*
 * Turns the part of a group's hull below the water level into a square stamp of values for the
 * water's simulation grid. UpdateFootprint finds the water, sizes the footprint, and then attaches
 * the owner, sets up and links, in that order, since set-up needs the owner and linking needs the
 * grid that set-up found. Set-up samples the hull once into a mask four times finer than the grid;
 * each step then reads that mask, turned and shifted to where the group stands. Set-up and
 * destruction hold the grid's lock while they change what they share with the simulation.
 */
#include "scenery/water/CFluidObject.h"

#include "document/CDocInfo.h"
#include "foundation/Profiler.h"
#include "objects/FloatingFootprints.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "scenery/water/CFluidSurface.h"
#include "scenery/water/WZWater.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// Set by the 3D view on the user-interface thread, read by the step on the calculation thread.
std::atomic<int> gVideoFrameMultiple{1};

// Serves as the starting value for minimum and maximum searches, and in CellsFor as the limit
// beyond which an extent is refused.
constexpr double kNoFaceExtent = 99999999999.0;

// A face without vertices yields kNoFaceExtent and so doesn't count as lying below a water level.
double LowestZ(const WZPolygon& polygon)
{
    double lowest = kNoFaceExtent;
    for (const WZColorVertex& v : polygon.GetVertices())
        lowest = std::min(lowest, v.pos.z);
    return lowest;
}

// Newell's normal of the face, unit length; (0, 0, 0) for a degenerate one.
WZVector3 FaceNormal(const WZPolygon& polygon)
{
    // Summing over the edges works for concave and slightly bent faces too. The unit square (0,
    // 0), (1, 0), (1, 1), (0, 1) at z = 0 sums to (0, 0, 2), twice its area, and gives (0, 0, 1):
    // counter-clockwise faces point up.
    const auto& v = polygon.GetVertices();
    WZVector3 n;
    for (size_t i = 0; i < v.size(); ++i) {
        const WZVector3& a = v[i].pos;
        const WZVector3& b = v[(i + 1) % v.size()].pos;
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const double length = n.Length();
    return length > 1e-16 ? n * (1.0 / length) : WZVector3();
}

struct FaceBox {
    double x0, y0, x1, y1;
};

// A face without vertices leaves the box inverted, with x0 above x1, so the box test in SampleMask
// rejects its points.
FaceBox PlanBox(const WZPolygon& polygon)
{
    FaceBox box{kNoFaceExtent, kNoFaceExtent, -kNoFaceExtent, -kNoFaceExtent};
    for (const WZColorVertex& v : polygon.GetVertices()) {
        box.x0 = std::min(box.x0, v.pos.x);
        box.y0 = std::min(box.y0, v.pos.y);
        box.x1 = std::max(box.x1, v.pos.x);
        box.y1 = std::max(box.y1, v.pos.y);
    }
    return box;
}

// Even-odd crossings of a ray towards +x: a point on the line between two of the face's triangles
// is inside as much as any other.
bool InsidePlan(const WZPolygon& polygon, const WZVector3& p)
{
    const auto& v = polygon.GetVertices();
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const WZVector3& a = v[i].pos;
        const WZVector3& b = v[j].pos;
        // One end must lie above p.y and the other not. That counts a shared vertex once, skips
        // horizontal edges and keeps the divisor from being zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The height of the face's plane over a plan point; false for an upright face.
bool PlaneHeight(const WZPolygon& polygon, const WZVector3& normal, const WZVector3& p, double& z)
{
    if (std::fabs(normal.z) < 1e-11 || polygon.GetVertices().empty())
        return false;
    const WZVector3& a = polygon.GetVertices().front().pos;
    // Solves the plane equation for z. With normal (0.6, 0, 0.8) through (0, 0, 5), the point x =
    // 4 gives 5 - 2.4 / 0.8 = 2.
    z = a.z - (normal.x * (p.x - a.x) + normal.y * (p.y - a.y)) / normal.z;
    return true;
}

// Turns counter-clockwise about the vertical axis for a positive angle in radians; z is kept.
WZVector3 Turned(const WZVector3& v, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return WZVector3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

WZVector3 PlanUnit(const WZVector3& v)
{
    const double length = std::hypot(v.x, v.y);
    return length > 0.0 ? WZVector3(v.x / length, v.y / length, 0.0) : WZVector3();
}

// The recorded water while it is still in the owner's document, else the water found for the group,
// whose number is then recorded; null without one or while its layer shows in no view.
WZWater* WaterFor(WZGroup& group, int& number)
{
    auto* info = dynamic_cast<CDocInfo*>(group.GetDocument());
    if (info == nullptr)
        return nullptr;
    WZObject* found = number != 0
                          ? info->FindObjectByNumber(qvx::kKindWater, number, true, nullptr, nullptr, nullptr)
                          : nullptr;
    if (found == nullptr)
        found = info->FindWaterFor(&group);
    auto* water = dynamic_cast<WZWater*>(found);
    // The number is recorded before the layer is checked, so a water on a hidden layer stays the
    // recorded one although null is returned.
    number = water != nullptr ? water->GetNumber() : 0;
    const WZLayer* layer = water != nullptr ? water->GetLayer() : nullptr;
    if (layer != nullptr && !layer->mVisible && !layer->mAlwaysVisible3D)
        return nullptr;
    return water;
}

// Builds the simulation at the first need, provided the water has rows and columns; the result can
// still be null.
CFluidSurface* GridOf(WZWater& water)
{
    if (water.Simulation().Surface() == nullptr && water.mRows > 0 && water.mColumns > 0)
        water.Simulation().Build(water.SimulationSettings());
    return water.Simulation().Surface();
}

class FloatingWater final : public qvx::IFloatingFootprints {
public:
    // The footprint passed in is either returned again or deleted, so the caller must replace its
    // pointer with the result, null included. The recorded water number is taken from the old
    // footprint before that and handed on.
    CObject* UpdateFootprint(WZGroup& group, CObject* footprint) override
    {
        auto* old = dynamic_cast<CFluidObject*>(footprint);
        int number = old != nullptr ? old->mWaterNumber : 0;
        WZWater* water = WaterFor(group, number);
        const int n = water != nullptr ? CFluidObject::CellsFor(group, water->mCellSize, water->mStart.z) : 0;
        // The arrays are sized at construction, so another cell count needs a new object. A count
        // of 0, for no water or nothing submerged, ends here too, with the old footprint deleted.
        if (old != nullptr && old->mRows != n) {
            delete old;
            old = nullptr;
        }
        if (n == 0)
            return nullptr;
        CFluidObject* made = old != nullptr ? old : new CFluidObject(n);
        made->AttachSurface(group);
        made->mWaterNumber = number;
        // Set-up looks the water up again for the attached owner, which may be the linked group
        // rather than this one, and can fail even though cells were counted.
        if (!made->Setup()) {
            delete made;
            return nullptr;
        }
        made->Link();
        return made;
    }

    int RecordedWater(const WZObject& object) const override
    {
        const auto* group = dynamic_cast<const WZGroup*>(&object);
        const auto* footprint = group != nullptr ? dynamic_cast<const CFluidObject*>(group->mFluidSurface) : nullptr;
        return footprint != nullptr ? footprint->mWaterNumber : 0;
    }
};

} // namespace

CFluidObject::CFluidObject(int n) : FluidObject<double>(n, n), mShifted(n, n) {}

// With no surface, after Detach or a failed set-up, there is no list to leave. Otherwise both
// lists are tried, because whether the body pushes or masks may have changed since it was linked.
CFluidObject::~CFluidObject()
{
    CFluidSurface* surface = mSurface;
    if (surface == nullptr)
        return;
    std::lock_guard<std::mutex> hold(surface->Lock());
    UnlinkFrom(surface->mPushSources);
    UnlinkFrom(surface->mMaskObstacles);
}

// Measures the plan box of the faces that dip below the level, counting all vertices of such a
// face. A box from (-3, -4) to (3, 4) around the centre has a reach of 5 and an extent of 10; with
// cells of 2 that makes 10 / 2 + 2 = 7, raised to 8.
int CFluidObject::CellsFor(WZGroup& group, double cellSize, double level)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(cellSize > 0.0))
        return 0;
    CObList list;
    group.CollectPolygonsIf(list, FALSE);
    double x0 = kNoFaceExtent, y0 = kNoFaceExtent, x1 = -kNoFaceExtent, y1 = -kNoFaceExtent;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const auto* polygon = dynamic_cast<const WZPolygon*>(static_cast<CObject*>(list.GetNext(pos)));
        if (polygon == nullptr || !(LowestZ(*polygon) < level))
            continue;
        for (const WZColorVertex& v : polygon->GetVertices()) {
            x0 = std::min(x0, v.pos.x);
            y0 = std::min(y0, v.pos.y);
            x1 = std::max(x1, v.pos.x);
            y1 = std::max(y1, v.pos.y);
        }
    }
    // The box is still inverted when no face lies below the level.
    if (x0 > x1)
        return 0;
    // The box's corners seen from the group's centre, both pushed out to the farther one's distance.
    WZVector3 c;
    group.GetMidPoint(c);
    const WZVector3 a(x0 - c.x, y0 - c.y, 0.0), b(x1 - c.x, y1 - c.y, 0.0);
    const double reach = std::max(std::hypot(a.x, a.y), std::hypot(b.x, b.y));
    const WZVector3 span = PlanUnit(b) * reach - PlanUnit(a) * reach;
    const double extent = std::hypot(span.x, span.y);
    if (!std::isfinite(extent) || extent >= kNoFaceExtent)
        return 0;
    // The limit is applied before the conversion, which would be undefined for a value too large
    // for int. An even count lets the footprint be halved exactly around its centre.
    int n = static_cast<int>(std::min(extent / cellSize + 2.0, static_cast<double>(kMaxCells)));
    n += n % 2;
    return std::min(n, kMaxCells);
}

void CFluidObject::AttachSurface(WZGroup& group)
{
    WZGroup* lead = group.FollowsLinkedGroup() ? group.GetLinkedGroup() : nullptr;
    mOwner = lead != nullptr ? lead : &group;
}

void CFluidObject::SetVideoFrameMultiple(int multiple)
{
    // Keeps the multiple from 1 to 100: 0 becomes 1, and 250 becomes 100. Step uses its cube, so 0
    // would wipe out the push of a moving hull.
    gVideoFrameMultiple = std::clamp(multiple, 1, 100);
}

int CFluidObject::VideoFrameMultiple()
{
    return gVideoFrameMultiple;
}

bool CFluidObject::Moving() const
{
    return mOwner != nullptr && (mOwner->IsRollingStock() || mOwner->IsAnimated());
}

bool CFluidObject::Heavy() const
{
    return mWater != nullptr && mWater->mHeavy;
}

std::vector<WZPolygon*> CFluidObject::HullBelow(double level) const
{
    CObList list;
    mOwner->CollectPolygonsIf(list, FALSE);
    std::vector<WZPolygon*> hull;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* polygon = dynamic_cast<WZPolygon*>(static_cast<CObject*>(list.GetNext(pos)));
        if (polygon != nullptr && LowestZ(*polygon) < level)
            hull.push_back(polygon);
    }
    // SampleMask takes the first face that fits a cell, so this order lets the lowest face win;
    // faces of equal height keep the order they were collected in.
    std::stable_sort(hull.begin(), hull.end(),
                     [](const WZPolygon* a, const WZPolygon* b) { return LowestZ(*a) < LowestZ(*b); });
    return hull;
}

bool CFluidObject::Setup()
{
    // Cleared first, so that after a failed set-up Step returns at once and Link adds nothing.
    mSurface = nullptr;
    mHeadingMember = nullptr;
    mWater = mOwner != nullptr ? WaterFor(*mOwner, mWaterNumber) : nullptr;
    CFluidSurface* grid = mWater != nullptr ? GridOf(*mWater) : nullptr;
    if (grid == nullptr)
        return false;
    std::lock_guard<std::mutex> hold(grid->Lock());
    mSurface = grid;
    const double level = mWater->mStart.z;
    WZVector3 centre;
    mOwner->WorldCenter(centre);
    // The first step measures its travel from here and not from the far-off initial value.
    mLastPosition = centre;
    const std::vector<WZPolygon*> hull = HullBelow(level);
    // Picks the lowest face whose first edge has a plan length of at least 1e-8. The direction is
    // stored from the vertices as they are; Turn compares it with the same edge after ToWorld.
    for (const WZPolygon* polygon : hull) {
        const auto& v = polygon->GetVertices();
        if (v.size() < 2)
            continue;
        const WZVector3 edge = v[1].pos - v[0].pos;
        if (edge.x * edge.x + edge.y * edge.y >= 1e-16) {
            mHeadingMember = polygon;
            mHeading = PlanUnit(edge);
            break;
        }
    }
    WZVector3 local;
    mOwner->GetMidPoint(local);
    // The mask is centred on the group's midpoint, not its world centre, to match the coordinates
    // of the face vertices.
    SampleMask(hull, local, level, Heavy());
    Fill(0.0);
    return true;
}

// Fills the mask cell by cell from the first hull face found there. For a moving body a cell holds
// the depth of the hull and 0 elsewhere; for a resting one, 0 under the hull and 1 elsewhere.
void CFluidObject::SampleMask(const std::vector<WZPolygon*>& hull, const WZVector3& centre, double level, bool heavy)
{
    const int rows = 4 * mRows, cols = 4 * mCols;
    if (mMask == nullptr || mMask->mRows != rows || mMask->mCols != cols)
        mMask = std::make_unique<SmoothArray<double>>(cols, rows);
    mFaceNormals.assign(static_cast<size_t>(rows) * cols, WZVector3());
    const bool moving = Moving();
    mMask->Fill(moving ? 0.0 : 1.0);
    std::vector<WZVector3> normals;
    std::vector<FaceBox> boxes;
    for (WZPolygon* polygon : hull) {
        normals.push_back(FaceNormal(*polygon));
        boxes.push_back(PlanBox(*polygon));
    }
    const double q = mWater->mCellSize / 4.0;
    for (int k = rows - 1; k >= 0; --k) {
        for (int i = 0; i < cols; ++i) {
            // Index 2 * mCols falls on the centre. With 8 columns and cells of 2, q is 0.5 and i
            // runs from 0 to 31, so i = 0 lies 8 to the left and i = 16 on the centre.
            const WZVector3 p((i - 2 * mCols) * q + centre.x, (k - 2 * mRows) * q + centre.y, level);
            for (size_t h = 0; h < hull.size(); ++h) {
                double bottom = 0.0;
                const FaceBox& box = boxes[h];
                // The box test comes first because it is much cheaper than the plane and crossing
                // tests.
                if (p.x < box.x0 || p.x > box.x1 || p.y < box.y0 || p.y > box.y1)
                    continue;
                // Only what lies under the water takes part.
                if (hull[h]->IsDegenerate() || !PlaneHeight(*hull[h], normals[h], p, bottom) || bottom >= level ||
                    !InsidePlan(*hull[h], p))
                    continue;
                const WZVector3& n = normals[h];
                double value = moving ? level - bottom : 0.0;
                // Flat bottoms leave the water be; steep sides push it.
                if (!heavy)
                    value *= 1.0 - std::sqrt(std::fabs(n.z));
                mMask->At(k, i) = value;
                mFaceNormals[static_cast<size_t>(k) * cols + i] = n;
                break;
            }
        }
    }
    if (heavy || moving) {
        // Smoothing reads neighbouring cells, so it works from a copy while the mask is
        // overwritten. A resting body on a water that isn't heavy keeps its hard edge.
        const SmoothArray<double> sampled = *mMask;
        SmoothArray<double>::SmoothBinomial(sampled, *mMask);
    }
}

void CFluidObject::Link()
{
    if (mSurface != nullptr)
        mSurface->AddFloating(this, Moving());
}

// Drops the references and leaves the lists alone: from then on Step does nothing and the
// destructor no longer uses the grid's lock or lists.
void CFluidObject::Detach()
{
    mSurface = nullptr;
    mHeadingMember = nullptr;
}

double CFluidObject::Turn() const
{
    const auto& v = mHeadingMember->GetVertices();
    if (v.size() < 2)
        return 0.0;
    WZVector3 a = v[0].pos, b = v[1].pos;
    mOwner->ToWorld(a);
    mOwner->ToWorld(b);
    const WZVector3 now = PlanUnit(b - a);
    // Cross and dot product give the signed angle: a stored heading of (1, 0) that now points to
    // (0, 1) yields a quarter turn, +pi/2. Step makes sure there is a heading face before calling
    // this.
    return std::atan2(mHeading.x * now.y - mHeading.y * now.x, mHeading.x * now.x + mHeading.y * now.y);
}

void CFluidObject::Step(double dt)
{
    static CProfilePoint zone("FluidObj", 0u);
    WZProfileScope timing(zone);
    if (mSurface == nullptr || mWater == nullptr || mOwner == nullptr || mMask == nullptr || !(dt > 0.0))
        return;
    const double s = mWater->mCellSize;
    WZVector3 p, q;
    mWater->WorldStart(p);
    mOwner->WorldCenter(q);
    // The group's centre in grid cells from the water's start. The small addition keeps a centre
    // on a cell border from being rounded down into the cell before.
    const double gx = (q.x - p.x + 1e-9) / s, gy = (q.y - p.y + 1e-9) / s;
    // Refuses positions that couldn't be converted to int below.
    if (!std::isfinite(gx) || !std::isfinite(gy) || std::fabs(gx) > 1e9 || std::fabs(gy) > 1e9)
        return;
    const double wholeX = std::floor(gx), wholeY = std::floor(gy);
    // The whole cells place the stamp and the fraction is left for the shift at the end. With gx =
    // 10.25 and 8 columns the stamp starts at column 6 and fx is 0.25.
    mColOffset = static_cast<int>(wholeX) - mCols / 2;
    mRowOffset = static_cast<int>(wholeY) - mRows / 2;
    const double fx = gx - wholeX, fy = gy - wholeY;

    mTravel = q - mLastPosition;
    double moved = 0.0;
    // Below this length the group counts as standing still: moved stays 0 and the division is
    // avoided.
    if (mTravel.LengthSq() > 1e-11) {
        moved = mTravel.Length();
        mTravel = mTravel * (1.0 / moved);
    }
    mLastPosition = q;

    const bool moving = Moving();
    const bool heavy = Heavy();
    const double outside = moving ? 0.0 : 1.0;
    if (mHeadingMember == nullptr) {
        // Without a heading the hull is unknown: the stamp changes nothing.
        Fill(outside);
        return;
    }
    const double v = 10000.0 * moved + 0.001;
    const double k = VideoFrameMultiple();
    // For a heavy water a move of 0.01 gives v of about 100 and a strength near 100 * (1 + 10) =
    // 1100; a frame multiple of 2 makes that eight times as much.
    const double strength = (heavy ? v * (0.01 * v + 10.0) : v * 0.025 * std::log(dt)) * k * k * k;
    if (heavy)
        mSurface->mObstructionGain = 1.0;
    const double scale = moving ? strength : 1.0;
    // Into the footprint's own frame: back by the turn since the set-up.
    const double theta = -Turn();
    const WZVector3 travel = Turned(mTravel, theta);
    const double quarter = s / 4.0;
    const int maskRows = mMask->mRows, maskCols = mMask->mCols;
    for (int k = 0; k < mRows; ++k) {
        for (int j = 0; j < mCols; ++j) {
            const WZVector3 offset = Turned(WZVector3((j - mCols / 2) * s, (k - mRows / 2) * s, 0.0), theta);
            // Moves the origin to the mask's corner and counts quarter cells. With s = 2, 8
            // columns and no turn, j = 5 lies 2 from the centre: (2 + 8) / 0.5 = 20. The small
            // addition keeps the floor from giving 19.
            const int mi = static_cast<int>(std::floor((offset.x + 2 * mCols * quarter + 1e-8) / quarter));
            const int mk = static_cast<int>(std::floor((offset.y + 2 * mRows * quarter + 1e-8) / quarter));
            double value = outside;
            // A turned stamp's corners can reach past the mask; those cells keep the neutral
            // value.
            if (mi >= 0 && mi < maskCols && mk >= 0 && mk < maskRows) {
                const double mask = mMask->At(mk, mi);
                const WZVector3& n = mFaceNormals[static_cast<size_t>(mk) * maskCols + mi];
                if (heavy) {
                    value = mask * scale;
                } else if (n.LengthSq() > 0.0) {
                    // Compares the direction of travel with the face's normal in plan, both in the
                    // footprint's own frame. For a resting hull the mask is 0 here, so the value
                    // is 0 whatever the travel.
                    const float d = static_cast<float>(travel.x) * static_cast<float>(n.x) +
                                    static_cast<float>(travel.y) * static_cast<float>(n.y);
                    value = d >= 0.0f ? -mask * scale * d : mask * scale * d * 0.5;
                }
            }
            At(k, j) = value;
        }
    }
    // Makes up for the part of a cell dropped by the floor, so the stamp glides instead of jumping
    // from cell to cell. The two calls pass through mShifted and back, which needs no new memory
    // in the step.
    Array<double>::ShiftBilinear(1.0 - fy, 1.0 - fx, *this, mShifted);
    Array<double>::AverageFivePoint(mShifted, *this);
}

namespace qvx {

void RegisterFloatingWater()
{
    // Static, because the registration receives its address and the object must outlive this call.
    static FloatingWater footprints;
    RegisterFloatingFootprints(&footprints);
}

} // namespace qvx
