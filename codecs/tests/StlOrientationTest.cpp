#include "codecs/StlOrientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using qvx::StlTriangle;

StlTriangle Facet(WZVector3f a, WZVector3f b, WZVector3f c, WZVector3f normal = {0, 0, 0})
{
    return StlTriangle{normal, {a, b, c}};
}

// The unit normal of the corners' order.
WZVector3f Winding(const StlTriangle& t)
{
    const WZVector3f u = t.corners[1] - t.corners[0], v = t.corners[2] - t.corners[0];
    const WZVector3f n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return n * (1.0f / length);
}

// Every directed edge is run by one facet only: neighbours run a shared edge the other way round.
bool Consistent(const std::vector<StlTriangle>& facets)
{
    for (size_t i = 0; i < facets.size(); ++i)
        for (size_t j = i + 1; j < facets.size(); ++j)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    const auto same = [](WZVector3f p, WZVector3f q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
                    if (same(facets[i].corners[a], facets[j].corners[b]) &&
                        same(facets[i].corners[(a + 1) % 3], facets[j].corners[(b + 1) % 3]))
                        return false;
                }
    return true;
}

TEST(StlOrientation, FacetsAgreeWithTheirNeighboursAndFaceOutward)
{
    const WZVector3f o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, xy{1, 1, 0.2f};
    struct Case {
        const char* what;
        std::vector<StlTriangle> facets;
        // A closed body faces away from its centre; an open piece faces up.
        bool closed;
    } cases[] = {
        // A terrain of two facets, the second wound downward with an upward normal written.
        {"terrain with one facet wound down", {Facet(o, x, xy), Facet(o, y, xy, {0, 0, 1})}, false},
        {"terrain wholly wound down", {Facet(o, xy, x), Facet(o, y, xy)}, false},
        // A tetrahedron about (0.25, 0.25, 0.25).
        {"closed body wound outward", {Facet(o, y, x), Facet(o, x, z), Facet(o, z, y), Facet(x, y, z)}, true},
        {"closed body wound inward but one", {Facet(o, x, y, {0, 0, 1}), Facet(o, z, x), Facet(o, y, z), Facet(x, y, z)},
         true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvx::OrientOutward(c.facets);
        EXPECT_TRUE(Consistent(c.facets));
        for (const StlTriangle& t : c.facets) {
            const WZVector3f w = Winding(t);
            EXPECT_NEAR(t.normal.x, w.x, 1e-6f);
            EXPECT_NEAR(t.normal.y, w.y, 1e-6f);
            EXPECT_NEAR(t.normal.z, w.z, 1e-6f);
            if (!c.closed) {
                EXPECT_GT(t.normal.z, 0.0f);
                continue;
            }
            // Outward: from the body's centre towards the facet.
            const WZVector3f centre{0.25f, 0.25f, 0.25f};
            const WZVector3f out = t.corners[0] - centre;
            EXPECT_GT(out.x * t.normal.x + out.y * t.normal.y + out.z * t.normal.z, 0.0f);
        }
    }
}

TEST(StlOrientation, AFacetOfNoAreaKeepsItsNormalAndEmptyListsStayEmpty)
{
    std::vector<StlTriangle> none;
    qvx::OrientOutward(none);
    EXPECT_TRUE(none.empty());
    std::vector<StlTriangle> flat{Facet({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1})};
    qvx::OrientOutward(flat);
    EXPECT_EQ(flat[0].normal.z, 1.0f);
}

} // namespace
