// The toolkit's matrix helpers: the object coordinate system of an extrusion direction, checked
// against ezdxf's OCS (ezdxf 0.18: OCS(extrusion).to_wcs of a point and of the two plane axes).

#include "dwgkit/core/DwgKitMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One direction and the results expected for it. The point depends on the axes: it is 2 times
// xAxis plus 3 times yAxis plus 4 times the extrusion scaled to length one. For (1, 0, 0) that is
// 2*(0,1,0) + 3*(0,0,1) + 4*(1,0,0) = (4, 2, 3), so a new row can be checked by hand.
struct OcsCase {
    DwgKitPoint3 extrusion;
    DwgKitPoint3 point;  // (2, 3, 4) of the plane in world coordinates
    DwgKitPoint3 xAxis;
    DwgKitPoint3 yAxis;
};

// Written by ezdxf: below 1/64 in both x and y the plane's x axis is taken across the world's y axis,
// at 1/64 and above across the world's z axis.
const OcsCase kEzdxf[] = {
    {{0.0, 0.0, 1.0}, {2, 3, 4}, {1, 0, 0}, {0, 1, 0}},
    {{0.0, 0.0, -1.0}, {-2, 3, -4}, {-1, 0, 0}, {0, 1, 0}},
    {{1.0, 0.0, 0.0}, {4, 2, 3}, {0, 1, 0}, {0, 0, 1}},
    {{0.0, 1.0, 0.0}, {-2, 4, 3}, {-1, 0, 0}, {0, 0, 1}},
    {{0.01, 0.01, 1.0}, {2.0395960530921511, 3.0398460268452134, 3.9496055592026269},
     {0.99995000374968757, 0, -0.0099995000374968751}, {-9.9985002374606302e-05, 0.99995000874843776, -0.0099985002374606315}},
    {{0.02, 0.0, 1.0}, {-2.9194161751416208, 2, 4.0591882435188289}, {0, 1, 0}, {-0.99980005998000709, 0, 0.019996001199600141}},
    {{1.0, 2.0, 3.0}, {-1.7955151627510886, 0.88110562949740245, 4.9999778169506826},
     {-0.89442719099991586, 0.44721359549995793, 0}, {-0.35856858280031811, -0.71713716560063623, 0.59761430466719678}},
    {{-0.5, 0.25, -1.0}, {-4.982330487964334, 0.25509726648237752, -2.0276361343530782},
     {-0.44721359549995793, -0.89442719099991586, 0}, {-0.78072005835882652, 0.39036002917941326, 0.4879500364742666}},
    {{0.0, -3.0, 0.0}, {2, -4, 3}, {1, 0, 0}, {0, 0, 1}},
};

// The tolerance is absolute, which suits the small coordinates used here; the trace tells which of
// a test's several calls failed.
void ExpectNear(const DwgKitPoint3& got, const DwgKitPoint3& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x, expected.x, 1e-12);
    EXPECT_NEAR(got.y, expected.y, 1e-12);
    EXPECT_NEAR(got.z, expected.z, 1e-12);
}

} // namespace

TEST(DwgKitMatrix, ThePlaneOfAnExtrusionPlacesPointsAsEzdxfDoes)
{
    for (const OcsCase& c : kEzdxf) {
        SCOPED_TRACE(testing::Message() << "extrusion " << c.extrusion.x << " " << c.extrusion.y << " " << c.extrusion.z);
        ExpectNear(DwgKitOcsToWcs(c.extrusion, {2, 3, 4}), c.point, "point");
        DwgKitMatrix m;
        // The matrix is laid out for row vectors, so the plane's axes are its rows. A transposed
        // result would still pass for the first two directions, whose matrices are diagonal, and
        // fail from the third on.
        DwgKitArbitraryAxis(c.extrusion, m);
        ExpectNear({m[0][0], m[0][1], m[0][2]}, c.xAxis, "x axis");
        ExpectNear({m[1][0], m[1][1], m[1][2]}, c.yAxis, "y axis");
        EXPECT_EQ(m[3][3], 1.0);
    }
}

TEST(DwgKitMatrix, ADirectionOfNoLengthOrNoNumberIsTheWorldsZ)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The second direction has a usable z of 1, yet one NaN is enough to drop it whole. With the
    // world's z the plane is the world itself, so the point must come back exactly, without a
    // tolerance.
    for (const DwgKitPoint3 e : {DwgKitPoint3{0, 0, 0}, DwgKitPoint3{nan, 0, 1}, DwgKitPoint3{inf, 0, 0}}) {
        const DwgKitPoint3 p = DwgKitOcsToWcs(e, {2, 3, 4});
        EXPECT_EQ(p.x, 2.0);
        EXPECT_EQ(p.y, 3.0);
        EXPECT_EQ(p.z, 4.0);
    }
}

TEST(DwgKitMatrix, RowVectorsTakeTheTranslationFromTheLastRow)
{
    DwgKitMatrix m;
    DwgKitMatrixIdentity(m);
    m[3][0] = 10.0;
    m[3][2] = -1.0;
    m[0][1] = 2.0;  // x feeds y
    double v[4] = {1.0, 1.0, 1.0, 1.0};
    // Input and output are the same array, so the result must not be built from values already
    // replaced. x is 1*1 + 1*10 = 11 and y is 1*2 + 1*1 = 3; a y computed from the new x would be
    // 23.
    DwgKitTransformVector4(v, m, v);
    EXPECT_EQ(v[0], 11.0);
    EXPECT_EQ(v[1], 3.0);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], 1.0);
    double cross[4];
    DwgKitCrossPoint({1, 0, 0}, {0, 1, 0}, cross);
    EXPECT_EQ(cross[2], 1.0);
    EXPECT_EQ(cross[3], 1.0);
}

namespace {

// Starts from the identity, so whatever m held before is gone; the same m can be set up again
// between checks.
void Translation(DwgKitMatrix m, double x, double y, double z)
{
    DwgKitMatrixIdentity(m);
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
}

void Scaling(DwgKitMatrix m, double s)
{
    DwgKitMatrixIdentity(m);
    m[0][0] = m[1][1] = m[2][2] = s;
}

} // namespace

// Each composition worked by hand on a point: which transform comes first decides where it lands.
TEST(DwgKitMatrix, CompositionsPlacePointsAsWorkedByHand)
{
    DwgKitMatrix move, twice, m;
    Translation(move, 1, 2, 3);
    Scaling(twice, 2);

    // The first operand acts first: the origin moves to (1, 2, 3) and is then doubled. In the
    // other order the scaling leaves the origin where it is and only the move shows.
    DwgKitMatrixMultiply(move, twice, m);
    ExpectNear(DwgKitTransformPoint(m, {0, 0, 0}), {2, 4, 6}, "moved, then scaled");
    DwgKitMatrixMultiply(twice, move, m);
    ExpectNear(DwgKitTransformPoint(m, {0, 0, 0}), {1, 2, 3}, "scaled, then moved");
    Translation(m, 1, 2, 3);
    // The output is also the first operand, so the product must not read entries it has already
    // overwritten. (1, 0, 0) moves to (2, 2, 3) and doubles to (4, 4, 6).
    DwgKitMatrixMultiply(m, twice, m);
    ExpectNear(DwgKitTransformPoint(m, {1, 0, 0}), {4, 4, 6}, "the product written over its first operand");

    Scaling(m, 2);
    // Ahead of the scaling the step in x is doubled too, (1 + 1)*2 = 4; after it the step counts
    // once, 1*2 + 1 = 3.
    DwgKitMatrixPreTranslate(m, {1, 0, 0});
    ExpectNear(DwgKitTransformPoint(m, {1, 1, 1}), {4, 2, 2}, "translated before");
    Scaling(m, 2);
    DwgKitMatrixPostTranslate(m, {1, 0, 0});
    ExpectNear(DwgKitTransformPoint(m, {1, 1, 1}), {3, 2, 2}, "translated after");

    Translation(m, 10, 0, 0);
    // The scaling acts before the translation already in m, so the 10 is not multiplied: x is 1*2
    // + 10 = 12, not 22.
    DwgKitMatrixScaleAbout(m, 2, 3, 4);
    ExpectNear(DwgKitTransformPoint(m, {1, 1, 1}), {12, 3, 4}, "scaled about the translation point");
    ExpectNear(DwgKitTransformPoint(m, {0, 0, 0}), {10, 0, 0}, "the translation point stays");

    Translation(m, 5, 5, 0);
    // The turn also acts before the translation: (1, 0, 0) becomes (0, 1, 0) and then moves by (5,
    // 5, 0).
    DwgKitMatrixRotateZ(m, std::acos(-1.0) / 2);
    ExpectNear(DwgKitTransformPoint(m, {1, 0, 0}), {5, 6, 0}, "x turned a quarter to y");
    ExpectNear(DwgKitTransformPoint(m, {0, 1, 0}), {4, 5, 0}, "y turned a quarter to -x");
    ExpectNear(DwgKitTransformPoint(m, {0, 0, 2}), {5, 5, 2}, "z untouched");
}

TEST(DwgKitMatrix, DistancesAndTurnsAboutAnAxis)
{
    EXPECT_DOUBLE_EQ(DwgKitDistance3({1, 2, 3}, {4, 6, 3}), 5.0);
    EXPECT_DOUBLE_EQ(DwgKitDistance3({0, 0, 0}, {1, 2, 2}), 3.0);

    const double pi = std::acos(-1.0);
    struct Case {
        const char* what;
        DwgKitPoint3 point, origin, axis;
        double angle;
        DwgKitPoint3 expected;
    };
    // Turns follow the right-hand rule about the axis. In the first case the offset from the
    // origin point, (1, 0, 0), becomes (0, 1, 0) and is added back to (1, 1, 0), giving (1, 2, 0).
    const Case cases[] = {
        {"a quarter about a vertical axis off the origin", {2, 1, 0}, {1, 1, 0}, {0, 0, 1}, pi / 2, {1, 2, 0}},
        {"a third about the diagonal swaps the axes round", {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 2 * pi / 3, {0, 1, 0}},
        {"the axis's length does not count", {0, 3, 0}, {0, 0, 0}, {5, 0, 0}, pi / 2, {0, 0, 3}},
        {"a point on the axis stays", {0, 0, 7}, {0, 0, 0}, {0, 0, 1}, 1.0, {0, 0, 7}},
        {"an axis of no length leaves the point", {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, 1.0, {1, 2, 3}},
    };
    for (const Case& c : cases)
        ExpectNear(DwgKitRotateAboutAxis(c.point, c.origin, c.axis, c.angle), c.expected, c.what);
}
