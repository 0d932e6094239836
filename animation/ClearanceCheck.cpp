/*
 * Samples each piece's path into a polyline with a plan bounding box, then compares pieces pair by
 * pair against the limits of their layers. A grid of plan cells supplies the candidate pairs, and
 * a box test discards the distant ones. The vertical test comes first, and a pair that fails it is
 * not tested horizontally. Both conflict flags are cleared while the shapes are built, so they
 * reflect the latest run. Vertical and helix conflicts set only a flag, while horizontal pairs
 * also enter the result list.
 */
#include "animation/ClearanceCheck.h"

#include "foundation/Progress.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "track/TrackSample.h"
#include "track/circle/WZHelix.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qvx {

namespace {

constexpr double kRelativeTolerance = 1e-9;
// Compared with squared distances, so two points closer than 1e-6 count as the same point.
constexpr double kSharedEndSq = 1e-12;
// Floor for the clearance when the sampling step is derived from it: a clearance of 0 still gives
// a step of 0.0005 and not an endless walk.
constexpr double kMinSampleStep = 0.001;
// At 0.005 per segment the cap is reached at a length of 20.48; longer curves get longer segments.
constexpr int kMaxSegments = 4096;
constexpr double kCurvedSegment = 0.005;

// Absorbs rounding at the strict comparisons: a limit of 0.05 becomes 0.04999999995, so a gap that
// should equal the limit but is computed a hair smaller still passes.
double Reduced(double limit)
{
    return limit - limit * kRelativeTolerance;
}

double BuildUpHeight(const WZLayer& layer)
{
    return layer.mBallastHeight + layer.mRoadbedHeight + (layer.mSecondBallast ? layer.mLowerBallastHeight : 0.0);
}

// Points borrow the sampled path, object and layer are not owned. Once MakeShape has succeeded
// there are at least two points, which is why the helpers may call front() and back() without a
// check.
struct Shape {
    WZObject* object = nullptr;
    const WZLayer* layer = nullptr;
    std::vector<WZVector3> points; // the path as a polyline
    double length = 0.0;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

bool FinitePoint(const WZVector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// False means that the piece takes no part in the check: it has no layer, no usable length, or a
// sample that failed or was not finite. The negated comparison of the length also turns away NaN.
bool MakeShape(WZObject* object, Shape& shape)
{
    shape.object = object;
    shape.layer = object->GetLayer();
    shape.length = TrackPathLength(*object);
    if (shape.layer == nullptr || !(shape.length > 0.0) || !std::isfinite(shape.length))
        return false;
    TrackSample mid;
    // Zero curvature at the middle is not enough by itself; the kind must be a line too before two
    // end points may stand for the whole path.
    const bool straight = SampleTrack(*object, 0, shape.length * 0.5, mid) && mid.curvature == 0.0 &&
                          object->GetKind() == kKindLine;
    // A curve of length 0.102 gives 20.4, hence 21 segments; one of length 0.02 gives 4, raised to
    // 8 so that short curves keep their shape.
    const int segments = straight ? 1 : std::clamp(static_cast<int>(std::ceil(shape.length / kCurvedSegment)), 8, kMaxSegments);
    for (int i = 0; i <= segments; ++i) {
        TrackSample s;
        // The minimum keeps rounding from asking for a sample beyond the end of the path.
        const double d = std::min(shape.length, shape.length * i / segments);
        if (!SampleTrack(*object, 0, d, s) || !FinitePoint(s.point))
            return false;
        shape.points.push_back(s.point);
    }
    shape.x0 = shape.y0 = 1e300;
    shape.x1 = shape.y1 = -1e300;
    for (const WZVector3& p : shape.points) {
        shape.x0 = std::min(shape.x0, p.x);
        shape.y0 = std::min(shape.y0, p.y);
        shape.x1 = std::max(shape.x1, p.x);
        shape.y1 = std::max(shape.y1, p.y);
    }
    return true;
}

// The point of the polyline nearest p in plan, with its height interpolated.
WZVector3 NearestOnShape(const Shape& shape, const WZVector3& p)
{
    WZVector3 best = shape.points.front();
    double bestSq = 1e300;
    for (std::size_t i = 0; i + 1 < shape.points.size(); ++i) {
        const WZVector3& a = shape.points[i];
        const WZVector3& b = shape.points[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double lengthSq = dx * dx + dy * dy;
        // The projection is clamped to the segment. A segment without plan length, such as a
        // vertical one, would divide by zero, so its start is used.
        const double t = lengthSq > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq, 0.0, 1.0) : 0.0;
        const WZVector3 q = a + (b - a) * t;
        const double d = WZVector3::PlanDistanceSq(p, q);
        if (d < bestSq) {
            bestSq = d;
            best = q;
        }
    }
    return best;
}

// Compares in plan only: ends lying one above the other count as shared whatever their heights.
bool SharesEnd(const Shape& a, const Shape& b)
{
    for (const WZVector3& p : {a.points.front(), a.points.back()})
        for (const WZVector3& q : {b.points.front(), b.points.back()})
            if (WZVector3::PlanDistanceSq(p, q) < kSharedEndSq)
                return true;
    return false;
}

bool IsEndOf(const Shape& shape, const WZVector3& p)
{
    return WZVector3::PlanDistanceSq(p, shape.points.front()) < kSharedEndSq ||
           WZVector3::PlanDistanceSq(p, shape.points.back()) < kSharedEndSq;
}

// The point must be an end of both pieces. Where one piece ends in the middle of another, the
// crossing still counts.
bool IsSharedEndPoint(const Shape& a, const Shape& b, const WZVector3& p)
{
    return IsEndOf(a, p) && IsEndOf(b, p);
}

// Where the two paths cross in plan (away from an end they share): the heights of both there.
bool FindCrossing(const Shape& a, const Shape& b, double& za, double& zb)
{
    for (std::size_t i = 0; i + 1 < a.points.size(); ++i) {
        const WZVector3& p = a.points[i];
        const WZVector3 r = a.points[i + 1] - p;
        for (std::size_t j = 0; j + 1 < b.points.size(); ++j) {
            const WZVector3& q = b.points[j];
            const WZVector3 s = b.points[j + 1] - q;
            // Solves p + r*t = q + s*u with plan cross products. For p (0,0), r (2,0), q (1,-1), s
            // (0,2) the denominator is 4 and t and u are both 0.5, so the paths cross at (1,0).
            // Parallel segments give 0 and are skipped.
            const double denom = r.x * s.y - r.y * s.x;
            if (denom == 0.0)
                continue;
            const WZVector3 qp = q - p;
            const double t = (qp.x * s.y - qp.y * s.x) / denom;
            const double u = (qp.x * r.y - qp.y * r.x) / denom;
            if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0)
                continue;
            const WZVector3 at = p + r * t;
            if (IsSharedEndPoint(a, b, at))
                continue;
            // Each height is interpolated along its own segment. The first crossing found decides;
            // later ones of the same pair are not looked at.
            za = at.z;
            zb = q.z + s.z * u;
            return true;
        }
    }
    return false;
}

// A gap up to grow still counts as meeting: with a ending at 1.0, b starting at 1.04 and a grow of
// 0.05, 0.99 <= 1.0 holds.
bool BoxesMeet(const Shape& a, const Shape& b, double grow)
{
    return a.x0 - grow <= b.x1 && b.x0 - grow <= a.x1 && a.y0 - grow <= b.y1 && b.y0 - grow <= a.y1;
}

bool VerticalConflict(const Shape& a, const Shape& b)
{
    if (!a.layer->mCheckVerticalClearance && !b.layer->mCheckVerticalClearance)
        return false;
    double za = 0.0, zb = 0.0;
    if (!FindCrossing(a, b, za, zb))
        return false;
    // The upper piece contributes its build-up and the lower one its clearance, so the roles must
    // be settled before the limit is formed. With a build-up of 0.01 and a clearance of 0.065, a
    // height difference of 0.07 is a conflict, since about 0.075 is needed.
    const Shape& upper = za >= zb ? a : b;
    const Shape& lower = za >= zb ? b : a;
    return std::fabs(za - zb) < Reduced(BuildUpHeight(*upper.layer) + lower.layer->mVerticalClearance);
}

// The end of the piece within reach of p, else p itself: the point a close pair is judged by.
WZVector3 NearEndOr(const Shape& shape, const WZVector3& p, double reach)
{
    const double reachSq = reach * reach;
    const double startSq = WZVector3::PlanDistanceSq(p, shape.points.front());
    const double endSq = WZVector3::PlanDistanceSq(p, shape.points.back());
    // Beyond reach of both ends the point stays as it is; otherwise the nearer end replaces it,
    // the start winning a tie.
    if (std::min(startSq, endSq) > reachSq)
        return p;
    return startSq <= endSq ? shape.points.front() : shape.points.back();
}

// Measures in space, not just in plan, so a piece passing over or under the point does not count
// as going through it.
bool LiesOn(const Shape& shape, const WZVector3& p)
{
    const WZVector3 q = NearestOnShape(shape, p);
    const WZVector3 d = q - p;
    return d.x * d.x + d.y * d.y + d.z * d.z < kSharedEndSq;
}

// A third piece through both points joins them, which explains their closeness.
bool JoinedByThird(const std::vector<Shape>& shapes, const Shape& a, const Shape& b, const WZVector3& x,
                   const WZVector3& y)
{
    for (const Shape& c : shapes) {
        // Each of the two pieces runs through its own point, so neither may serve as the joining
        // third.
        if (c.object == a.object || c.object == b.object)
            continue;
        // A cheap rejection before the polyline search. The margin of 1e-6 matches the tolerance
        // of LiesOn, so no piece that would pass there is lost here.
        if (c.x0 - 1e-6 > std::min(x.x, y.x) || c.x1 + 1e-6 < std::max(x.x, y.x) ||
            c.y0 - 1e-6 > std::min(x.y, y.y) || c.y1 + 1e-6 < std::max(x.y, y.y))
            continue;
        if (LiesOn(c, x) && LiesOn(c, y))
            return true;
    }
    return false;
}

// Here f is the reduced clearance of the pair. Pieces that share an end are neighbours in one run
// and necessarily close near it, so the whole pair is exempt, as is a pair with a converging
// piece.
bool HorizontalConflict(const std::vector<Shape>& shapes, const Shape& a, const Shape& b, double f)
{
    if (!a.layer->mCheckHorizontalClearance || SharesEnd(a, b) ||
        a.object->IsConverging() || b.object->IsConverging())
        return false;
    // Samples lie at most half a clearance apart, and a short piece is still split into four. With
    // f at 0.04 and a length of 0.31 the share is about 0.0645, which gives 16 steps and 17
    // samples.
    const double step = std::max(f, kMinSampleStep) * 0.5;
    const double share = std::min(step / a.length, 0.25);
    if (!(share > 0.0))
        return false;
    // A point of a and its nearest on b (or the other way round) closer than the clearance, at
    // about one height.
    const auto tooClose = [&](const WZVector3& onA, const WZVector3& onB) {
        const double d = std::sqrt(WZVector3::PlanDistanceSq(onA, onB));
        if (!(d < f))
            return false;
        const bool aUpper = onA.z >= onB.z;
        const WZLayer& upper = aUpper ? *a.layer : *b.layer;
        const WZLayer& lower = aUpper ? *b.layer : *a.layer;
        // Pieces further apart in height than this are one above the other, not side by side, and
        // are left to the crossing test.
        if (!(std::fabs(onA.z - onB.z) < BuildUpHeight(upper) + lower.mVerticalClearance))
            return false;
        // Judged at the pieces' ends where they are near.
        return !JoinedByThird(shapes, a, b, NearEndOr(a, onA, f), NearEndOr(b, onB, f));
    };
    // Two pieces come closest where one of them ends: a's samples take in both its ends, and b's
    // ends are measured too, so a piece ending within the clearance beside another is never
    // passed over between two samples.
    const long long last = static_cast<long long>(std::min(std::ceil(1.0 / share), 1e12));
    for (long long i = 0; i <= last; ++i) {
        const double u = std::min(1.0, static_cast<double>(i) * share);
        TrackSample s;
        if (SampleTrack(*a.object, 0, u * a.length, s) && tooClose(s.point, NearestOnShape(b, s.point)))
            return true;
    }
    for (const WZVector3& end : {b.points.front(), b.points.back()}) {
        if (tooClose(NearestOnShape(a, end), end))
            return true;
    }
    return false;
}

// The pieces after a in list order whose plan boxes come within the grow of a's.
class PairGrid {
public:
    // Enters each shape's index in every cell its grown box covers. The grow must be at least the
    // largest clearance any pair will use, or close pairs could share no cell.
    PairGrid(const std::vector<Shape>& shapes, double grow) : mGrow(grow)
    {
        double extent = 0.0;
        for (const Shape& s : shapes)
            extent = std::max({extent, s.x1 - s.x0, s.y1 - s.y0});
        // Cells follow the largest piece up to 2.0, but are never smaller than 0.05 or twice the
        // grow. A grow of 0.05 and a largest extent of 1.2 give cells of 1.2.
        mCell = std::max({0.05, grow * 2.0, std::min(extent, 2.0)});
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Shape& s = shapes[i];
            const long long cx0 = Cell(s.x0 - grow), cx1 = Cell(s.x1 + grow);
            const long long cy0 = Cell(s.y0 - grow), cy1 = Cell(s.y1 + grow);
            // A box over more than 4096 cells would flood the map, so the piece goes on a list
            // that every query reads instead.
            if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > 4096) {
                mLarge.push_back(static_cast<int>(i));
                continue;
            }
            for (long long x = cx0; x <= cx1; ++x)
                for (long long y = cy0; y <= cy1; ++y)
                    mCells[Key(x, y)].push_back(static_cast<int>(i));
        }
    }

    // Needs the same, unchanged vector the grid was built from, since the cells hold indices into
    // it. The result may hold pairs that are too far apart; the caller's box test removes them.
    void After(const std::vector<Shape>& shapes, int a, std::vector<int>& out) const
    {
        out.clear();
        const Shape& s = shapes[a];
        const long long cx0 = Cell(s.x0 - mGrow), cx1 = Cell(s.x1 + mGrow);
        const long long cy0 = Cell(s.y0 - mGrow), cy1 = Cell(s.y1 + mGrow);
        const bool large = (cx1 - cx0 + 1) * (cy1 - cy0 + 1) > 4096;
        for (int i : mLarge)
            if (i > a)
                out.push_back(i);
        // A large piece takes all later pieces as candidates instead of visiting its many cells.
        if (large) {
            for (int i = a + 1; i < static_cast<int>(shapes.size()); ++i)
                out.push_back(i);
        } else {
            for (long long x = cx0; x <= cx1; ++x) {
                for (long long y = cy0; y <= cy1; ++y) {
                    const auto it = mCells.find(Key(x, y));
                    if (it == mCells.end())
                        continue;
                    for (int i : it->second)
                        if (i > a)
                            out.push_back(i);
                }
            }
        }
        // A piece is met once per shared cell. Sorting makes the duplicates adjacent for unique
        // and restores list order, so conflicts come out in the same order as when every pair is
        // tried.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    long long Cell(double v) const { return static_cast<long long>(std::clamp(std::floor(v / mCell), -1e15, 1e15)); }
    static unsigned long long Key(long long x, long long y)
    {
        // Two cells may share a key. That only adds candidates, which the box test sorts out, and
        // never loses one.
        return static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<unsigned long long>(y);
    }

    double mGrow;
    double mCell = 1.0;
    std::unordered_map<unsigned long long, std::vector<int>> mCells;
    std::vector<int> mLarge;
};

// The turns of one helix lie over each other, which the pair tests cannot see because they compare
// different pieces. The rise per turn is therefore held against the layer's build-up height.
bool HelixTooTight(const WZObject& piece, const WZLayer& layer)
{
    const auto* helix = dynamic_cast<const WZHelix*>(&piece);
    return helix != nullptr && layer.mCheckVerticalClearance && helix->GetRisePerTurn() < Reduced(BuildUpHeight(layer));
}

} // namespace

ClearanceResult CheckClearances(const CObList& pieces, IProgress* progress, ClearancePairs pairs)
{
    ClearanceResult result;
    std::vector<Shape> shapes;
    std::vector<WZObject*> helices;
    double widest = 0.0;
    for (POSITION pos = pieces.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(pieces.GetNext(pos));
        if (object == nullptr)
            continue;
        // Cleared before MakeShape, so a piece that cannot be sampled does not keep a mark from an
        // earlier run.
        object->SetClearanceConflict(FALSE);
        object->SetVerticalConflict(FALSE);
        Shape shape;
        if (!MakeShape(object, shape))
            continue;
        widest = std::max(widest, shape.layer->mHorizontalClearance);
        shapes.push_back(std::move(shape));
    }
    if (progress != nullptr)
        progress->SetTotal(static_cast<int>(shapes.size()));
    // Built with the widest clearance of all layers, because the clearance of a single pair is not
    // known until both pieces are.
    const PairGrid grid(shapes, std::isfinite(widest) ? widest : 0.0);
    std::vector<int> after;
    for (int a = 0; a < static_cast<int>(shapes.size()); ++a) {
        if (progress != nullptr && progress->IsCancelled()) {
            result.cancelled = true;
            break;
        }
        const Shape& first = shapes[a];
        // A helix marked here is not compared with later pieces; earlier ones have already been
        // compared with it.
        if (HelixTooTight(*first.object, *first.layer)) {
            first.object->SetVerticalConflict(TRUE);
        } else {
            if (pairs == ClearancePairs::kCells) {
                grid.After(shapes, a, after);
            } else {
                after.clear();
                for (int b = a + 1; b < static_cast<int>(shapes.size()); ++b)
                    after.push_back(b);
            }
            for (int b : after) {
                const Shape& second = shapes[b];
                // The stricter layer decides: clearances of 0.05 and 0.06 are judged by 0.06.
                const double c = std::max(first.layer->mHorizontalClearance, second.layer->mHorizontalClearance);
                const double f = Reduced(c);
                if (!BoxesMeet(first, second, f))
                    continue;
                if (VerticalConflict(first, second)) {
                    first.object->SetVerticalConflict(TRUE);
                    second.object->SetVerticalConflict(TRUE);
                    continue;
                }
                if (HorizontalConflict(shapes, first, second, f)) {
                    first.object->SetClearanceConflict(TRUE);
                    second.object->SetClearanceConflict(TRUE);
                    result.conflicts.push_back(first.object);
                    result.conflicts.push_back(second.object);
                }
            }
        }
        if (progress != nullptr)
            progress->Update(a + 1);
    }
    return result;
}

} // namespace qvx
