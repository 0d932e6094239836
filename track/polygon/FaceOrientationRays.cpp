// Faces turned outward by rays: from a face that looks into a closed body, a ray toward its front
// crosses the body's other faces an odd number of times.

#include "foundation/RandomMT.h"
#include "objects/GroupPolygonOperations.h"
#include "objects/WZGroup.h"
#include "track/polygon/GroupPolygonOps.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Upper limit of random draws for one face; draws that give no usable ray count as well.
constexpr int kMaxProbes = 10;
// Once this many points are remembered, further crossings still count, but are no longer stored
// for the duplicate check.
constexpr int kMaxHitPoints = 1000;
// Points on the face the normal rays start from: this far from each corner toward the middle,
// then the further tries when the first one splits evenly.
constexpr double kCornerFractions[] = {0.4, 0.3, 0.5};

struct Face {
    WZPolygon* polygon = nullptr;
    WZVector3 middle;
    WZVector3 normal;
};

struct Votes {
    int keep = 0;
    int flip = 0;
};

// A face without area has no direction and gets straight up, which avoids a division by zero.
WZVector3 UnitNormalOf(const WZPolygon& p)
{
    const WZVector3 n = p.NormalVector();
    const double l = n.Length();
    return l > 0.0 ? n * (1.0 / l) : WZVector3(0.0, 0.0, 1.0);
}

bool IsFace(const WZPolygon& p)
{
    return p.GetVertexCount() >= 3 && !p.IsLineOnly();
}

// Holds the triangles of all faces and tests each ray against every one of them. mHits is scratch
// space that Cross clears at its start.
class RayCaster {
public:
    explicit RayCaster(std::vector<SurfaceTriangleRecord> triangles) : mTriangles(std::move(triangles)) {}

    int TriangleCount() const { return static_cast<int>(mTriangles.size()); }
    const SurfaceTriangleRecord& Triangle(int i) const { return mTriangles[static_cast<size_t>(i)]; }

    // The crossings of the line through origin along d with the faces other than face, counted
    // once per point where faces meet: (ahead, behind).
    std::pair<int, int> Cross(const WZPolygon* face, const WZVector3& origin, const WZVector3& d)
    {
        mHits.clear();
        int ahead = 0;
        int behind = 0;
        for (const SurfaceTriangleRecord& t : mTriangles) {
            if (t.polygon == face)
                continue;
            const WZVector3 n = WZVector3::Cross(t.q2 - t.q1, t.q3 - t.q1);
            const double length = n.Length();
            // Triangles without area have no plane to cut.
            if (length < 1e-32)
                continue;
            const double along = WZVector3::Dot(n, d);
            // A line almost parallel to the plane would put the crossing point far away or divide
            // by nearly zero.
            if (std::fabs(along / length) < 1e-11)
                continue;
            // Solves the plane equation for the distance along d. With n (0,0,3), d (0,0,1) and q1
            // two units above the origin this is 6 / 3 = 2.
            const WZVector3 p = origin + d * (WZVector3::Dot(n, t.q1 - origin) / along);
            const auto outside = [&](const WZVector3& a, const WZVector3& b) {
                // n comes from the same three corners, so the test works for either winding. The
                // small negative limit lets points on an edge count as hits.
                return WZVector3::Dot(WZVector3::Cross(b - a, p - a), n) < -1e-20;
            };
            if (outside(t.q1, t.q2) || outside(t.q2, t.q3) || outside(t.q3, t.q1))
                continue;
            // A crossing at the origin itself lies neither ahead nor behind, and a point already
            // met belongs to a neighbouring face.
            if ((p - origin).Length() <= 1e-13 || Seen(p))
                continue;
            if (mHits.size() < kMaxHitPoints)
                mHits.push_back(p);
            (WZVector3::Dot(p - origin, d) >= 0.0 ? ahead : behind) += 1;
        }
        return {ahead, behind};
    }

private:
    // A ray through an edge or corner meets every face there at one point.
    bool Seen(const WZVector3& p) const
    {
        return std::any_of(mHits.begin(), mHits.end(), [&](const WZVector3& q) { return (p - q).LengthSq() < 1e-18; });
    }

    std::vector<SurfaceTriangleRecord> mTriangles;
    std::vector<WZVector3> mHits;
};

// One probe's vote; none without crossings.
void Vote(Votes& votes, int ahead, int behind)
{
    if (ahead + behind == 0)
        return;
    // An outward face of a simple closed body sees (0, 1) and stays; turned inward it sees (1, 0)
    // and votes to flip. Equal counts keep the face, while unequal counts of the same parity, such
    // as (2, 0), vote to flip.
    const bool keep = ahead == behind || (ahead % 2 == 0 && behind % 2 == 1);
    (keep ? votes.keep : votes.flip) += 1;
}

// Aims from the middle of the face at the centres of randomly drawn triangles, so that the line
// has something to meet.
Votes ProbeRandom(RayCaster& rays, const Face& face)
{
    Votes votes;
    const int count = rays.TriangleCount();
    // With no triangles the loop does not run, so the remainder below is never taken by zero.
    for (int probe = 0; probe < std::min(kMaxProbes, count); ++probe) {
        const SurfaceTriangleRecord& t = rays.Triangle(static_cast<int>(CRandomMT::Next() % static_cast<std::uint32_t>(count)));
        if (t.polygon == face.polygon)
            continue;
        WZVector3 d = (t.q1 + t.q2 + t.q3) * 0.3333333333333333 - face.middle;
        const double length = d.Length();
        if (length < 1e-13)
            continue;
        d = d * (1.0 / length);
        const double facing = WZVector3::Dot(d, face.normal);
        // A ray nearly in the face's own plane cannot tell its front from its back.
        if (std::fabs(facing) < 0.0001)
            continue;
        // The ray must leave through the front, because Vote reads ahead as the side the normal
        // points to.
        if (facing < 0.0)
            d = d * -1.0;
        const auto [ahead, behind] = rays.Cross(face.polygon, face.middle, d);
        Vote(votes, ahead, behind);
        // A first vote to keep settles the face at once; after any vote to flip, the remaining
        // probes run and the majority decides.
        if (votes.flip == 0 && votes.keep > 0)
            break;
    }
    return votes;
}

// Sends rays parallel to the normal from points near each corner. An even split moves the start,
// for a corner 10 units from the middle to 4, then 3, then 5 units from the corner. A corner that
// splits evenly all three times gives no vote.
Votes ProbeAlongNormal(RayCaster& rays, const Face& face)
{
    Votes votes;
    for (const WZColorVertex& corner : face.polygon->GetVertices()) {
        for (double fraction : kCornerFractions) {
            const WZVector3 origin = corner.pos + (face.middle - corner.pos) * fraction;
            const auto [ahead, behind] = rays.Cross(face.polygon, origin, face.normal);
            if (ahead == behind && ahead > 0)
                continue;
            Vote(votes, ahead, behind);
            break;
        }
        if (votes.flip == 0 && votes.keep > 0)
            break;
    }
    return votes;
}

// How many faces the normal rays may still turn: fewer as more of the faces seen needed it.
int CorrectionBudget(int changed, int steps)
{
    // The share reaches 1 once a quarter of the steps were changes.
    const double share = steps > 0 ? std::min(1.0, 4.0 * changed / steps) : 0.0;
    // With no changes the budget is 10 + 316 = 326; with 10 changes in 80 steps the share is 0.5
    // and it is 10 + 224 = 234; from a quarter upwards it stays at 10.
    return 10 + static_cast<int>(std::lround(std::sqrt((1.0 - share) * 100000.0)));
}

} // namespace

void qvx::poly::OrientFacesByRays(WZGroup& group, WZGroup& reference, qvx::IProgress* progress, int* changed,
                                  int* steps, bool alongNormals)
{
    int ownChanged = 0;
    int ownSteps = 0;
    int& changes = changed != nullptr ? *changed : ownChanged;
    int& step = steps != nullptr ? *steps : ownSteps;
    // Starting at one keeps the first face from triggering the status text that appears at
    // multiples of 16.
    if (step == 0)
        step = 1;
    CObList polygons;
    group.CollectPolygons(polygons, TRUE);
    std::vector<Face> faces;
    // The triangles are gathered before any face is flipped. Since crossings do not depend on
    // winding, flips made during the loop leave later votes unaffected.
    std::vector<SurfaceTriangleRecord> triangles;
    for (POSITION pos = polygons.GetHeadPosition(); pos != nullptr;) {
        auto* p = dynamic_cast<WZPolygon*>(static_cast<WZObject*>(polygons.GetNext(pos)));
        if (p == nullptr || !IsFace(*p))
            continue;
        Face face{p, WZVector3(), UnitNormalOf(*p)};
        for (const WZColorVertex& v : p->GetVertices())
            face.middle = face.middle + v.pos;
        face.middle = face.middle * (1.0 / p->GetVertexCount());
        faces.push_back(face);
        int index = static_cast<int>(triangles.size());
        p->BuildTriangleRecords(triangles, index, FALSE);
    }
    RayCaster rays(std::move(triangles));
    int corrections = 0;
    for (const Face& face : faces) {
        // Cancelling stops here, and the flips already made remain.
        if (progress != nullptr && progress->IsCancelled())
            break;
        const Votes votes = alongNormals ? ProbeAlongNormal(rays, face) : ProbeRandom(rays, face);
        // The budget limits just the normal rays. It compares this call's corrections with a share
        // taken from the running counters, which may include earlier calls.
        const bool allowed = !alongNormals || corrections < CorrectionBudget(changes, step);
        // A tie leaves the face as it is, and a locked normal wins over any vote.
        if (votes.flip > votes.keep && !face.polygon->IsNormalLocked() && allowed) {
            face.polygon->FlipFace();
            // A working copy's decisions reach the original through the faces' numbers.
            if (&reference != &group && face.polygon->GetNumber() != 0) {
                auto* twin = dynamic_cast<WZPolygon*>(reference.FindByNumber(face.polygon->GetNumber()));
                if (twin != nullptr)
                    twin->FlipFace();
            }
            ++changes;
            ++corrections;
        }
        if (step % 16 == 0)
            ShowChangedFaces(group, changes);
        ++step;
        if (progress != nullptr)
            progress->Update(step);
    }
    if (group.GetParent() == nullptr)
        ShowChangedFaces(group, changes);
}
