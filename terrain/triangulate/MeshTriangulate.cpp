/*
 * Fills the region bounded by closed polylines with triangles, inserting points one at a time and
 * replacing the triangles whose circumcircle holds the new point. Run encloses the input in a
 * rectangle of two triangles, inserts the points, restores missing boundary edges, marks what lies
 * outside, refines, smooths and numbers. This order matters: refinement, smoothing and numbering
 * rely on the outside marks. Nodes and faces live in two tables and refer to each other by index,
 * 0 meaning none. Insertion reuses face slots, so an index may name a different triangle
 * afterwards.
 */
#include "terrain/triangulate/MeshTriangulate.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qvx {
namespace {

constexpr int kCavityStop = 400;
constexpr int kNewTriangleCapacity = 1200;
constexpr int kLocateSteps = 1000000;
// The side test yields twice a triangle's area, not a distance. Slightly negative values count as
// inside, so rounding does not send the walk back and forth over an edge the point lies on.
constexpr double kLocateTolerance = -1e-12;
constexpr double kCavityShrink = 0.999999999;
constexpr std::size_t kMissingEdgeCapacity = 799;
// Each cycle halves the edges still missing; past this many halvings they can never appear.
constexpr int kRecoveryCycles = 64;
constexpr int kRefinePasses = 16;
constexpr int kSmoothTriangleLimit = 99;
constexpr int kSmoothPasses = 3;
// Three neighbours and up to three neighbours of each: 3 + 3 * 3 = 12, so the table holds whatever
// AcceptsCentroid can find.
constexpr int kMarkCapacity = 12;

// spacing is the wanted triangle size at the node. polyline is 0 for an interior node; next is the
// following node on its closed polyline. pending equals next while the edge to it has not been
// seen in a triangle and is 0 afterwards.
struct TriNode {
    double spacing = 0.0;
    double x = 0.0;
    double y = 0.0;
    int polyline = 0;
    int next = 0;
    int pending = 0;
};

// Corners run anticlockwise, which SetCircle enforces. The neighbours stand in no fixed order
// relative to the edges, so FindAcross has to search them. source has two uses: in an insertion
// the cavity triangle a new one replaces, in refinement the node made at this triangle's centroid.
struct TriFace {
    int source = 0;
    int v[3] = {0, 0, 0};
    int outside = 0;
    int nb[3] = {0, 0, 0};
    int nbCount = 0;
    double centreX = 0.0;
    double centreY = 0.0;
    double radiusSquared = 0.0;

    bool Has(int node) const { return v[0] == node || v[1] == node || v[2] == node; }
    bool HasEdge(int a, int b) const { return Has(a) && Has(b); }
    bool AddNeighbour(int face)
    {
        if (nbCount >= 3)
            return false;
        nb[nbCount++] = face;
        return true;
    }
};

enum class Inserted { Done, NotLocated, Refused };

struct Candidate {
    int face;
    int fromNumber;  // number of the first numbered triangle that reaches it
    int slot;        // its place among that triangle's neighbours
    int from;
};

class TriangulationRun {
public:
    TriangulationRun(double alpha, double beta) : mAlpha(alpha), mBeta(beta) {}
    int Run(const WZVector3* points, int polylineCount, const int* first, const int* last, int n,
            TriangulationOutput& out);

private:
    bool ReadInput(const WZVector3* points, int polylineCount, const int* first, const int* last, int n);
    bool IsOneRegion(const int* first, const int* last) const;
    bool Enclose();
    bool SetCircle(TriFace& f) const;
    int FindAcross(int face, int a, int b) const;
    int Locate(double x, double y);
    Inserted Insert(int node, bool refining, int near = 0);
    void CollectCavity(int start, double x, double y);
    bool BuildNewFaces(int node);
    int RecoverBoundary();
    void MarkOutside();
    bool IsOutsideOnPolyline(const TriFace& f) const;
    int Refine();
    bool AcceptsCentroid(int face, double cx, double cy, double s) const;
    void Smooth();
    double CentroidX(const TriFace& f) const;
    double CentroidY(const TriFace& f) const;
    int Number(TriangulationOutput& out);
    int NearestToCentre() const;

    double mAlpha;
    double mBeta;
    std::vector<TriNode> mNodes;  // entry 0 unused; 1 to 4 the enclosing corners
    std::vector<TriFace> mFaces;  // entry 0 unused
    std::vector<int> mCavity;
    std::vector<TriFace> mNew;
    std::vector<int> mNumbers;  // the numbers the new triangles of an insertion receive
    std::vector<int> mListed;  // per face: the insertion that listed it in its cavity
    int mInsertion = 0;
    int mInputCount = 0;
    int mPolylines = 0;
    int mMidpoints = 0;
    int mOutsideCount = 0;
    int mLastLocated = 1;
    double mXmin = 0.0, mXmax = 0.0, mYmin = 0.0, mYmax = 0.0;

    int NodeCount() const { return static_cast<int>(mNodes.size()) - 1; }
    int FaceCount() const { return static_cast<int>(mFaces.size()) - 1; }
};

bool TriangulationRun::ReadInput(const WZVector3* points, int polylineCount, const int* first, const int* last,
                                 int n)
{
    if (!points || !first || !last || n < 3 || polylineCount < 1 || polylineCount > n)
        return false;
    mInputCount = n;
    mPolylines = polylineCount;
    mNodes.assign(5, TriNode());
    mNodes.reserve(static_cast<std::size_t>(n) * 3 + 8);
    for (int k = 0; k < n; ++k) {
        const WZVector3& p = points[k];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
        // The z of an input point is read as the wanted spacing, not as a height.
        mNodes.push_back({p.z, p.x, p.y, 0, 0, 0});
    }
    mXmin = mXmax = points[0].x;
    mYmin = mYmax = points[0].y;
    for (int k = 1; k < n; ++k) {
        mXmin = std::min(mXmin, points[k].x);
        mXmax = std::max(mXmax, points[k].x);
        mYmin = std::min(mYmin, points[k].y);
        mYmax = std::max(mYmax, points[k].y);
    }
    for (int j = 0; j < polylineCount; ++j) {
        if (first[j] < 1 || last[j] > n || first[j] > last[j])
            return false;
        // first and last count from 1 and include both ends. A polyline from 1 to 4 takes nodes 5
        // to 8, and the line after the loop closes it by linking 8 back to 5.
        const int from = first[j] + 4, to = last[j] + 4;
        for (int k = from; k <= to; ++k) {
            mNodes[k].polyline = j + 1;
            mNodes[k].next = k + 1;
        }
        mNodes[to].next = from;
    }
    for (TriNode& node : mNodes)
        node.pending = node.next;
    return true;
}

// Holes run clockwise around what they keep: a second anticlockwise polyline is a second region,
// which one numbering walk cannot reach.
bool TriangulationRun::IsOneRegion(const int* first, const int* last) const
{
    // The sum below is twice the signed area: a unit square gives 2 anticlockwise and -2
    // clockwise. A polyline with a sum of 0 is not counted.
    int anticlockwise = 0;
    for (int j = 0; j < mPolylines; ++j) {
        double twiceArea = 0.0;
        for (int k = first[j] + 4; k <= last[j] + 4; ++k) {
            const TriNode& a = mNodes[k];
            const TriNode& b = mNodes[mNodes[k].next];
            twiceArea += a.x * b.y - b.x * a.y;
        }
        anticlockwise += twiceArea > 0.0;
    }
    return anticlockwise <= 1;
}

// Finds the circle through the three corners. d is four times the signed area, so (0, 0), (1, 0),
// (0, 1) give d = 2, centre (0.5, 0.5) and squared radius 0.5. The divisions run before d is
// tested, so on false the circle must not be used.
bool TriangulationRun::SetCircle(TriFace& f) const
{
    const TriNode& u = mNodes[f.v[0]];
    const TriNode& v = mNodes[f.v[1]];
    const TriNode& w = mNodes[f.v[2]];
    const double d = 2.0 * ((v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x));
    const double qv = v.x * v.x + v.y * v.y - u.x * u.x - u.y * u.y;
    const double qw = w.x * w.x + w.y * w.y - u.x * u.x - u.y * u.y;
    f.centreX = ((w.y - u.y) * qv - (v.y - u.y) * qw) / d;
    f.centreY = ((v.x - u.x) * qw - (w.x - u.x) * qv) / d;
    const double dx = f.centreX - u.x, dy = f.centreY - u.y;
    f.radiusSquared = dx * dx + dy * dy;
    // A triangle without area or turned clockwise would poison every later circle test.
    return d > 0.0 && std::isfinite(f.radiusSquared);
}

bool TriangulationRun::Enclose()
{
    // The rectangle is a fifth of the extent wider on each side: a width of 10 gains 2 left and
    // right. Input with no width or no height gets no margin that way, its enclosing triangles
    // have no area, and SetCircle fails the run.
    const double dx = std::fabs(0.2 * (mXmax - mXmin));
    const double dy = std::fabs(0.2 * (mYmax - mYmin));
    mNodes[1] = {0.0, mXmin - dx, mYmin - dy, 0, 0, 0};
    mNodes[2] = {0.0, mXmax + dx, mYmin - dy, 0, 0, 0};
    mNodes[3] = {0.0, mXmax + dx, mYmax + dy, 0, 0, 0};
    mNodes[4] = {0.0, mXmin - dx, mYmax + dy, 0, 0, 0};
    mFaces.assign(3, TriFace());
    mFaces.reserve(static_cast<std::size_t>(mInputCount) * 6 + 16);
    mFaces[1].v[0] = 1, mFaces[1].v[1] = 2, mFaces[1].v[2] = 3;
    mFaces[2].v[0] = 1, mFaces[2].v[1] = 3, mFaces[2].v[2] = 4;
    mFaces[1].AddNeighbour(2);
    mFaces[2].AddNeighbour(1);
    mLastLocated = 1;
    mMidpoints = 0;
    return SetCircle(mFaces[1]) && SetCircle(mFaces[2]);
}

int TriangulationRun::FindAcross(int face, int a, int b) const
{
    const TriFace& f = mFaces[face];
    for (int i = 0; i < f.nbCount; ++i) {
        if (mFaces[f.nb[i]].HasEdge(a, b))
            return f.nb[i];
    }
    return 0;
}

// Walks from the triangle found last across an edge that has the point on its outer side, until no
// edge does. Gives 0 when the walk leaves the rectangle or uses up its steps; mLastLocated then
// stays as it was.
int TriangulationRun::Locate(double x, double y)
{
    int t = mLastLocated;
    for (int step = 0; step < kLocateSteps; ++step) {
        const TriFace& f = mFaces[t];
        bool outside = false;
        int across = 0;
        for (int k = 0; k < 3 && !across; ++k) {
            const TriNode& a = mNodes[f.v[k]];
            const TriNode& b = mNodes[f.v[(k + 1) % 3]];
            const double side = (y - a.y) * (b.x - a.x) - (x - a.x) * (b.y - a.y);
            if (side < kLocateTolerance) {
                outside = true;
                across = FindAcross(t, f.v[k], f.v[(k + 1) % 3]);
            }
        }
        if (!outside) {
            mLastLocated = t;
            return t;
        }
        if (!across)
            return 0;
        t = across;
    }
    return 0;
}

// Gathers the triangles whose circle holds the point, spreading from start over neighbours, so the
// cavity stays connected. The vector serves as queue and result at once.
void TriangulationRun::CollectCavity(int start, double x, double y)
{
    ++mInsertion;
    // Entries are stamps: a face is listed when its entry equals the current insertion number,
    // which spares clearing the table. New entries of 0 match no insertion, as the number was just
    // raised above 0.
    mListed.resize(mFaces.size(), 0);
    mCavity.clear();
    mCavity.push_back(start);
    mListed[start] = mInsertion;
    for (std::size_t i = 0; i < mCavity.size() && mCavity.size() < kCavityStop; ++i) {
        const TriFace& f = mFaces[mCavity[i]];
        for (int k = 0; k < f.nbCount; ++k) {
            const int g = f.nb[k];
            const TriFace& h = mFaces[g];
            // Marked triangles stay out, so refinement cannot eat across the boundary and
            // mOutsideCount remains right.
            if (mListed[g] == mInsertion || h.outside)
                continue;
            const double dx = x - h.centreX, dy = y - h.centreY;
            if (h.radiusSquared * kCavityShrink > dx * dx + dy * dy) {
                mListed[g] = mInsertion;
                mCavity.push_back(g);
            }
        }
    }
}

// Joins the node to each border edge of the cavity. A disc of c triangles without inner nodes has
// c + 2 border edges, as one triangle has 3 and two have 4, and that count is what accepts the
// result. mListed must still hold the stamps of this cavity.
bool TriangulationRun::BuildNewFaces(int node)
{
    mNew.clear();
    for (const int c : mCavity) {
        const TriFace& f = mFaces[c];
        for (int k = 0; k < 3; ++k) {
            const int a = f.v[k], b = f.v[(k + 1) % 3];
            const int across = FindAcross(c, a, b);
            if (across && mListed[across] == mInsertion)
                continue;
            if (mNew.size() >= kNewTriangleCapacity)
                return false;
            TriFace made;
            made.source = c;
            made.v[0] = a, made.v[1] = b, made.v[2] = node;
            if (!SetCircle(made))
                return false;
            mNew.push_back(made);
        }
    }
    // A cavity that is not a disc (cut short, or around a point it cannot hold) cannot be refilled.
    return mNew.size() == mCavity.size() + 2;
}

// The reasons to refuse are tested before the first change to mFaces, so a refusal changes no
// triangle, just the search position. After that the order is fixed: outer links, links among the
// new triangles, then the copy into mFaces.
Inserted TriangulationRun::Insert(int node, bool refining, int near)
{
    const double x = mNodes[node].x, y = mNodes[node].y;
    if (near > 0 && near <= FaceCount())
        mLastLocated = near;
    const int start = Locate(x, y);
    if (!start)
        return Inserted::NotLocated;
    if (refining && mFaces[start].outside)
        return Inserted::Refused;
    CollectCavity(start, x, y);
    if (!BuildNewFaces(node))
        return Inserted::Refused;
    const int cavityCount = static_cast<int>(mCavity.size());
    const int newCount = static_cast<int>(mNew.size());
    if (FaceCount() + newCount - cavityCount > kTriangulateTriangleCapacity)
        return Inserted::Refused;
    std::vector<int>& numbers = mNumbers;
    numbers.resize(mNew.size());
    // New triangles take over the cavity's slots first and then extend the table, leaving no gaps.
    // With cavity {4, 9} and 20 faces, four new triangles get 4, 9, 21 and 22.
    for (int k = 0; k < newCount; ++k)
        numbers[k] = k < cavityCount ? mCavity[k] : FaceCount() + (k - cavityCount) + 1;
    for (int k = 0; k < newCount; ++k) {
        TriFace& made = mNew[k];
        // Reads the old cavity triangle's neighbours, so it has to run before the slots are
        // overwritten.
        const int outer = FindAcross(made.source, made.v[0], made.v[1]);
        if (!outer)
            continue;
        made.AddNeighbour(outer);
        TriFace& o = mFaces[outer];
        for (int i = 0; i < o.nbCount; ++i) {
            if (o.nb[i] == made.source) {
                o.nb[i] = numbers[k];
                break;
            }
        }
    }
    for (int k = 0; k < newCount; ++k) {
        TriFace& made = mNew[k];
        const int edges[2][2] = {{made.v[1], made.v[2]}, {made.v[2], made.v[0]}};
        for (const auto& e : edges) {
            for (int j = 0; j < newCount; ++j) {
                if (j != k && mNew[j].HasEdge(e[0], e[1])) {
                    made.AddNeighbour(numbers[j]);
                    break;
                }
            }
        }
    }
    if (static_cast<int>(mFaces.size()) < FaceCount() + newCount - cavityCount + 1)
        mFaces.resize(static_cast<std::size_t>(FaceCount() + newCount - cavityCount + 1));
    for (int k = 0; k < newCount; ++k) {
        mFaces[numbers[k]] = mNew[k];
        mFaces[numbers[k]].source = 0;
    }
    return Inserted::Done;
}

// Repeats until no polyline edge is pending: edges found in a triangle are ticked off, those
// missing are split at their midpoint and the midpoints inserted. The next cycle checks whether
// the halves have appeared.
int TriangulationRun::RecoverBoundary()
{
    for (int cycle = 0;; ++cycle) {
        for (int t = 1; t <= FaceCount(); ++t) {
            const TriFace& f = mFaces[t];
            for (const int v : f.v) {
                if (mNodes[v].pending && f.Has(mNodes[v].pending))
                    mNodes[v].pending = 0;
            }
        }
        std::vector<int> missing;
        for (int a = 1; a <= NodeCount(); ++a) {
            if (!mNodes[a].pending)
                continue;
            if (missing.size() >= kMissingEdgeCapacity)
                return kTriangulateFailed;
            missing.push_back(a);
        }
        if (missing.empty())
            return kTriangulateOk;
        // A boundary that crosses itself keeps losing edges: stop before the table fills.
        if (cycle >= kRecoveryCycles || NodeCount() + static_cast<int>(missing.size()) >= kTriangulateNodeCapacity)
            return kTriangulateFailed;
        const int firstNew = NodeCount() + 1;
        for (const int a : missing) {
            const TriNode& from = mNodes[a];
            const TriNode& to = mNodes[from.next];
            // Built as a separate value before push_back, which may move the table and invalidate
            // from and to. With 20 nodes, a missing edge 5 to 6 becomes 5 to 21 to 6, and both
            // halves are pending.
            TriNode mid{from.spacing, (from.x + to.x) * 0.5, (from.y + to.y) * 0.5, from.polyline, from.next,
                        from.next};
            mNodes.push_back(mid);
            mNodes[a].next = mNodes[a].pending = NodeCount();
        }
        mMidpoints += static_cast<int>(missing.size());
        for (int node = firstNew; node <= NodeCount(); ++node) {
            if (Insert(node, false) != Inserted::Done)
                return kTriangulateFailed;
        }
    }
}

// The region lies to the left of its polylines, so a triangle is inside when its anticlockwise
// corners follow each other in polyline order. Direct links are tried first; otherwise the walk
// from w decides by whether it meets u or v first. On a polyline 5 to 10, triangle (5, 7, 9) walks
// from 9 past 10 to 5, which is u: inside.
bool TriangulationRun::IsOutsideOnPolyline(const TriFace& f) const
{
    const int u = f.v[0], v = f.v[1], w = f.v[2];
    if (mNodes[u].next == v)
        return false;
    if (mNodes[u].next == w)
        return true;
    if (mNodes[v].next == w)
        return false;
    if (mNodes[v].next == u)
        return true;
    if (mNodes[w].next == u)
        return false;
    if (mNodes[w].next == v)
        return true;
    // The polyline is closed, so the walk meets u or v within one round.
    int k = mNodes[mNodes[w].next].next;
    for (int steps = 0; steps <= NodeCount(); ++steps) {
        if (k == u)
            return false;
        if (k == v)
            return true;
        k = mNodes[k].next;
    }
    return true;
}

// Needs the boundary edges restored first. A triangle touching an enclosing corner is outside; one
// with its corners on a single polyline is judged by their order; any other, such as one with an
// interior node or corners on two polylines, counts as inside.
void TriangulationRun::MarkOutside()
{
    mOutsideCount = 0;
    for (int t = 1; t <= FaceCount(); ++t) {
        TriFace& f = mFaces[t];
        f.outside = 0;
        if (f.v[0] <= 4 || f.v[1] <= 4 || f.v[2] <= 4) {
            f.outside = 1;
        } else {
            const int line = mNodes[f.v[0]].polyline;
            if (line && mNodes[f.v[1]].polyline == line && mNodes[f.v[2]].polyline == line)
                f.outside = IsOutsideOnPolyline(f) ? 1 : 0;
        }
        mOutsideCount += f.outside;
    }
}

double TriangulationRun::CentroidX(const TriFace& f) const
{
    return (mNodes[f.v[0]].x + mNodes[f.v[1]].x + mNodes[f.v[2]].x) / 3.0;
}

double TriangulationRun::CentroidY(const TriFace& f) const
{
    return (mNodes[f.v[0]].y + mNodes[f.v[1]].y + mNodes[f.v[2]].y) / 3.0;
}

// Refuses a centroid too close to the triangle's own corners or to a node already made nearby in
// this pass. With alpha 0.5 and a spacing of 2, a corner nearer than 1 refuses it. Nodes of this
// pass are not connected yet, so they are found through source.
bool TriangulationRun::AcceptsCentroid(int face, double cx, double cy, double s) const
{
    const TriFace& f = mFaces[face];
    for (const int v : f.v) {
        if (std::hypot(mNodes[v].x - cx, mNodes[v].y - cy) < mAlpha * s)
            return false;
    }
    int marks[kMarkCapacity];
    int markCount = 0;
    const auto addMark = [&](int g) {
        if (mFaces[g].source && markCount < kMarkCapacity)
            marks[markCount++] = mFaces[g].source;
    };
    for (int i = 0; i < f.nbCount; ++i) {
        const TriFace& g = mFaces[f.nb[i]];
        addMark(f.nb[i]);
        for (int j = 0; j < g.nbCount; ++j)
            addMark(g.nb[j]);
    }
    for (int i = 0; i < markCount; ++i) {
        const TriNode& m = mNodes[marks[i]];
        if (std::hypot(m.x - cx, m.y - cy) < mBeta * s)
            return false;
    }
    return true;
}

int TriangulationRun::Refine()
{
    int added = 0;
    int before = 0;
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        // Goes on while the last pass added more than a tenth of the nodes it started with: from
        // 200, a gain of 15 ends it and 25 does not.
        if (pass > 0 && !(added > 0.1 * before))
            break;
        before = NodeCount();
        for (int t = 1; t <= FaceCount(); ++t)
            mFaces[t].source = 0;
        // Centroids are chosen first and inserted afterwards, because an insertion rewrites
        // triangles that the loop has still to judge.
        const int firstNew = NodeCount() + 1;
        std::vector<int> madeIn;
        for (int t = 1; t <= FaceCount(); ++t) {
            const TriFace& f = mFaces[t];
            if (f.outside)
                continue;
            const double s =
                (mNodes[f.v[0]].spacing + mNodes[f.v[1]].spacing + mNodes[f.v[2]].spacing) / 3.0;
            const double cx = CentroidX(f), cy = CentroidY(f);
            if (!AcceptsCentroid(t, cx, cy, s))
                continue;
            mNodes.push_back({s, cx, cy, 0, 0, 0});
            madeIn.push_back(t);
            mFaces[t].source = NodeCount();
            if (NodeCount() >= kTriangulateNodeCapacity)
                return kTriangulateUnnumbered;
        }
        // Walk from the triangle each node was made in: numbers are reused, so it is still nearby.
        for (int node = firstNew; node <= NodeCount(); ++node)
            Insert(node, true, madeIn[node - firstNew]);  // a node left out stays unconnected
        added = NodeCount() - before;
    }
    return kTriangulateOk;
}

void TriangulationRun::Smooth()
{
    // The enclosing corners, input points and midpoints have numbers below this limit and must
    // keep their place, or the boundary would move.
    const int fixedUpTo = mInputCount + mMidpoints + 8;
    const int nodeCount = NodeCount();
    if (fixedUpTo >= nodeCount)
        return;
    // Counts triangles per node, shifted by one, then sums them up, so the triangles of node v lie
    // in around from start[v] up to start[v + 1]. If the first two movable nodes have 5 and 6
    // triangles, the starts are 0, 5 and 11. A node over the limit cancels smoothing before
    // anything has moved.
    std::vector<int> start(static_cast<std::size_t>(nodeCount) + 2, 0);
    for (int t = 1; t <= FaceCount(); ++t) {
        const TriFace& f = mFaces[t];
        if (f.outside)
            continue;
        for (const int v : f.v) {
            if (v > fixedUpTo && ++start[v + 1] > kSmoothTriangleLimit)
                return;
        }
    }
    for (int v = 1; v <= nodeCount + 1; ++v)
        start[v] += start[v - 1];
    std::vector<int> fill(start.begin(), start.end() - 1);
    std::vector<int> around(static_cast<std::size_t>(start[nodeCount + 1]));
    for (int t = 1; t <= FaceCount(); ++t) {
        const TriFace& f = mFaces[t];
        if (f.outside)
            continue;
        for (const int v : f.v) {
            if (v > fixedUpTo)
                around[fill[v]++] = t;
        }
    }
    for (int pass = 0; pass < kSmoothPasses; ++pass) {
        for (int v = fixedUpTo + 1; v <= nodeCount; ++v) {
            const int count = start[v + 1] - start[v];
            if (count == 0)
                continue;
            double sx = 0.0, sy = 0.0;
            for (int i = start[v]; i < start[v + 1]; ++i) {
                sx += CentroidX(mFaces[around[i]]);
                sy += CentroidY(mFaces[around[i]]);
            }
            // Moved at once, so later nodes in the same pass already use the new place and the
            // result depends on node order. The stored circles are not updated, so no insertion
            // may follow.
            mNodes[v].x = sx / count;
            mNodes[v].y = sy / count;
        }
    }
}

int TriangulationRun::NearestToCentre() const
{
    const double mx = (mXmin + mXmax) * 0.5, my = (mYmin + mYmax) * 0.5;
    int best = 0;
    double bestDistance = 0.0;
    for (int t = 1; t <= FaceCount(); ++t) {
        const TriFace& f = mFaces[t];
        if (f.outside)
            continue;
        const double dx = CentroidX(f) - mx, dy = CentroidY(f) - my;
        const double d = dx * dx + dy * dy;
        if (!best || d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

// The unnumbered neighbours of the numbered triangles, in a heap by their distance from a reference
// centre. The running centre drifts slowly, so the nearest candidate is among the few whose reference
// distance lies within the drift of the heap's top; the heap is rebuilt around the running centre when
// that band grows wide.
class CandidateHeap {
public:
    // The distance must be measured from RefX and RefY, or the heap order and the cut-off in
    // TakeNearest no longer hold.
    void Push(const Candidate& c, double distance) { mHeap.push_back({distance, c}); Up(); }
    bool Empty() const { return mHeap.empty(); }
    // The candidate nearest (x, y), ties going to the one the front met first; removed from the heap.
    template <class Centroid>
    Candidate TakeNearest(double x, double y, const Centroid& centroid)
    {
        // A true distance differs from a stored one by at most drift. With drift 1 and a best of
        // 4, a heap top of 6 is at least 5 away, and so is whatever lies below it, so the search
        // can stop.
        const double drift = std::hypot(x - mRefX, y - mRefY);
        std::vector<Entry>& popped = mPopped;
        popped.clear();
        std::size_t best = 0;
        double bestSq = 0.0;
        while (!mHeap.empty()) {
            const double bestDistance = std::sqrt(bestSq);
            if (!popped.empty() && mHeap.front().distance - drift > bestDistance * (1.0 + 1e-12) + 1e-12)
                break;
            popped.push_back(PopTop());
            const Candidate& c = popped.back().candidate;
            double cx = 0.0, cy = 0.0;
            centroid(c.face, cx, cy);
            const double dx = cx - x, dy = cy - y;
            const double d = dx * dx + dy * dy;
            const Candidate& b = popped[best].candidate;
            if (popped.size() == 1 || d < bestSq ||
                (d == bestSq && (c.fromNumber < b.fromNumber || (c.fromNumber == b.fromNumber && c.slot < b.slot)))) {
                best = popped.size() - 1;
                bestSq = d;
            }
        }
        const Candidate winner = popped[best].candidate;
        for (std::size_t i = 0; i < popped.size(); ++i) {
            if (i != best)
                mHeap.push_back(popped[i]), Up();
        }
        if (popped.size() > kWideBand)
            Rebuild(x, y, centroid);
        return winner;
    }
    template <class Centroid>
    void Rebuild(double x, double y, const Centroid& centroid)
    {
        mRefX = x;
        mRefY = y;
        for (Entry& e : mHeap) {
            double cx = 0.0, cy = 0.0;
            centroid(e.candidate.face, cx, cy);
            e.distance = std::hypot(cx - x, cy - y);
        }
        std::make_heap(mHeap.begin(), mHeap.end(), Later);
    }
    double RefX() const { return mRefX; }
    double RefY() const { return mRefY; }

private:
    static constexpr std::size_t kWideBand = 24;
    struct Entry {
        double distance;
        Candidate candidate;
    };
    // Reversed on purpose: the standard heap keeps its largest element on top, and this puts the
    // smallest distance there.
    static bool Later(const Entry& a, const Entry& b) { return a.distance > b.distance; }
    void Up() { std::push_heap(mHeap.begin(), mHeap.end(), Later); }
    Entry PopTop()
    {
        std::pop_heap(mHeap.begin(), mHeap.end(), Later);
        const Entry e = mHeap.back();
        mHeap.pop_back();
        return e;
    }
    std::vector<Entry> mHeap;
    std::vector<Entry> mPopped;
    double mRefX = 0.0;
    double mRefY = 0.0;
};

// Numbers triangles outward from the middle, taking next the candidate nearest the mean centroid
// of those numbered so far. Nodes get their numbers as triangles first reach them. out is filled
// only after the completeness check.
int TriangulationRun::Number(TriangulationOutput& out)
{
    const int start = NearestToCentre();
    if (!start)
        return kTriangulateUnnumbered;
    std::vector<double> centroids(mFaces.size() * 2, 0.0);
    for (int t = 1; t <= FaceCount(); ++t) {
        centroids[t * 2] = CentroidX(mFaces[t]);
        centroids[t * 2 + 1] = CentroidY(mFaces[t]);
    }
    const auto centroid = [&](int t, double& x, double& y) {
        x = centroids[t * 2];
        y = centroids[t * 2 + 1];
    };
    std::vector<int> nodeNumber(mNodes.size(), 0);
    std::vector<int> faceNumber(mFaces.size(), 0);
    std::vector<bool> listed(mFaces.size(), false);
    std::vector<int> order;
    std::vector<int> nodeOrder;
    order.reserve(static_cast<std::size_t>(FaceCount() - mOutsideCount));
    nodeOrder.reserve(mNodes.size());
    // Each candidate keeps the first numbered triangle that reached it: the front meets candidates in
    // numbering order, so equal distances go to the one met first.
    CandidateHeap candidates;
    double sumX = 0.0, sumY = 0.0;
    const auto numberFace = [&](int t) {
        order.push_back(t);
        faceNumber[t] = static_cast<int>(order.size());
        sumX += centroids[t * 2];
        sumY += centroids[t * 2 + 1];
        const TriFace& f = mFaces[t];
        for (int i = 0; i < f.nbCount; ++i) {
            const int g = f.nb[i];
            if (faceNumber[g] || mFaces[g].outside || listed[g])
                continue;
            listed[g] = true;
            const double d = std::hypot(centroids[g * 2] - candidates.RefX(), centroids[g * 2 + 1] - candidates.RefY());
            candidates.Push({g, faceNumber[t], i, t}, d);
        }
    };
    // Comes before the first numberFace, whose pushes measure from the reference set here.
    candidates.Rebuild(centroids[start * 2], centroids[start * 2 + 1], centroid);
    numberFace(start);
    for (const int v : mFaces[start].v) {
        nodeOrder.push_back(v);
        nodeNumber[v] = static_cast<int>(nodeOrder.size());
    }
    const int inside = FaceCount() - mOutsideCount;
    while (static_cast<int>(order.size()) < inside && !candidates.Empty()) {
        const double cx = sumX / static_cast<double>(order.size());
        const double cy = sumY / static_cast<double>(order.size());
        const Candidate winner = candidates.TakeNearest(cx, cy, centroid);
        numberFace(winner.face);
        for (const int v : mFaces[winner.face].v) {
            // The two corners shared with the triangle it was reached from already have numbers,
            // so at most one new node arrives here.
            if (!mFaces[winner.from].Has(v) && !nodeNumber[v]) {
                nodeOrder.push_back(v);
                nodeNumber[v] = static_cast<int>(nodeOrder.size());
            }
        }
    }
    // The four enclosing corners are the nodes meant to stay unreached. A node refused in
    // refinement, or a part of the region the walk did not reach, leaves the count short.
    if (static_cast<int>(nodeOrder.size()) != NodeCount() - 4)
        return kTriangulateUnnumbered;
    out.pointCount = static_cast<int>(nodeOrder.size());
    out.triangleCount = static_cast<int>(order.size());
    out.points.resize(static_cast<std::size_t>(out.pointCount) * 3);
    for (std::size_t i = 0; i < nodeOrder.size(); ++i) {
        const TriNode& node = mNodes[nodeOrder[i]];
        out.points[i * 3] = node.x;
        out.points[i * 3 + 1] = node.y;
        // The third value is the polyline number, 0 for an interior node, not a height.
        out.points[i * 3 + 2] = node.polyline;
    }
    // Triangles refer to points by numbers from 1, so point i starts at (i - 1) * 3 in points.
    out.triangles.resize(static_cast<std::size_t>(out.triangleCount) * 3);
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            out.triangles[i * 3 + k] = nodeNumber[mFaces[order[i]].v[k]];
    }
    return kTriangulateOk;
}

int TriangulationRun::Run(const WZVector3* points, int polylineCount, const int* first, const int* last, int n,
                          TriangulationOutput& out)
{
    if (n > kTriangulateNodeCapacity - 4)
        return kTriangulateTooLarge;
    if (!ReadInput(points, polylineCount, first, last, n))
        return kTriangulateFailed;
    if (!IsOneRegion(first, last))
        return kTriangulateUnnumbered;
    if (!Enclose())
        return kTriangulateFailed;
    // A repeated point would make a triangle without area with the node it falls on, so it is
    // refused and the run fails.
    for (int node = 5; node <= n + 4; ++node) {
        if (Insert(node, false) != Inserted::Done)
            return kTriangulateFailed;
    }
    if (const int recovered = RecoverBoundary(); recovered != kTriangulateOk)
        return recovered;
    MarkOutside();
    if (const int refined = Refine(); refined != kTriangulateOk)
        return refined;
    Smooth();
    if (const int numbered = Number(out); numbered != kTriangulateOk)
        return numbered;
    if (out.pointCount < 1)
        return kTriangulateUnnumbered;
    // Kept triangles of a region with P - 1 holes, its boundary nodes and its interior nodes.
    const int boundaryNodes = n + 4 + mMidpoints;
    // boundaryNodes includes the four enclosing corners. A plain square that needs no further
    // nodes has 8 nodes, 8 of them in boundaryNodes, and one polyline: 16 - 8 + 2 - 8 = 2
    // triangles.
    const int expected = 2 * NodeCount() - boundaryNodes + 2 * mPolylines - 8;
    return FaceCount() - mOutsideCount == expected ? kTriangulateOk : kTriangulateFailed;
}

}  // namespace

// firstIndex and lastIndex count from 1 and include both ends. out is cleared first, and left
// empty when memory runs out. After another failure it may already hold points and triangles, so
// the result code has to be checked before out is used.
int MeshTriangulate(const WZVector3* points, int polylineCount, const int* firstIndex, const int* lastIndex,
                    int pointCount, TriangulationOutput& out, double alpha, double beta)
{
    out = TriangulationOutput();
    try {
        TriangulationRun run(alpha, beta);
        const int result = run.Run(points, polylineCount, firstIndex, lastIndex, pointCount, out);
        return result;
    } catch (const std::bad_alloc&) {
        out = TriangulationOutput();
        return kTriangulateTooLarge;
    }
}

}  // namespace qvx
