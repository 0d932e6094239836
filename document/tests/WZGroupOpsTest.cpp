/*
 * Checks the free functions that do a group's work on its member tree, some directly and some
 * through the object interface of WZGroup. The tests build nested groups of points with the
 * fixture's helpers, call one function and compare the leaves, the found object or the returned
 * value with numbers worked out by hand. Several tests run their steps on the same objects, so
 * later expectations build on what earlier calls left behind. Empty groups and failed searches get
 * particular attention, since each function has its own answer for them.
 */
#include "document/CDocInfo.h"
#include "document/tests/GroupTestFolder.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupOps.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using qvx::test::GroupTestFolder;

// Compares each coordinate on its own with a strict limit of 1e-12, which leaves room for rounding
// in a turn but for no real displacement.
testing::AssertionResult Coincide(const WZVector3& a, const WZVector3& b)
{
    if (std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12 && std::fabs(a.z - b.z) < 1e-12)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

class WZGroupOpsTest : public GroupTestFolder {};

TEST_F(WZGroupOpsTest, AnchoredSubGroupsStayForTranslateButNotForTranslate2DOrRaise)
{
    WZGroup group(&mDoc);
    WZPoint* loose = Point(group, 1, 1, 0);
    auto* anchored = new WZGroup(&mDoc);
    WZPoint* held = Point(*anchored, 5, 5, 0);
    group.AddMember(anchored);
    qvx::SetAnchored(*anchored, 1);
    EXPECT_TRUE(qvx::IsAnchored(*anchored));

    // An anchored member group is skipped with everything in it, so its point stays at (5, 5, 0).
    // The plan move that follows does carry it along, to (6, 6, 0).
    qvx::GroupTranslate(group, WZVector3(1, 2, 3));
    EXPECT_TRUE(Coincide(loose->mStart, WZVector3(2, 3, 3)));
    EXPECT_TRUE(Coincide(held->mStart, WZVector3(5, 5, 0)));
    qvx::GroupTranslate2D(group, 1, 1);
    EXPECT_TRUE(Coincide(held->mStart, WZVector3(6, 6, 0)));
    qvx::GroupRaise(group, 2);
    // The point has been through all three calls by now: (1, 1, 0) became (2, 3, 3), then (3, 4,
    // 3), then (3, 4, 5).
    EXPECT_TRUE(Coincide(loose->mStart, WZVector3(3, 4, 5)));

    qvx::SetAnchored(*anchored, 2);
    EXPECT_FALSE(qvx::IsAnchored(*anchored)) << "only the lowest bit counts";
}

TEST_F(WZGroupOpsTest, ScaleAboutKeepsTheChosenCornerAndScalesTheTextureMapping)
{
    UsePreferences(1, 10);
    WZGroup group(&mDoc);
    WZPoint* low = Point(group, 1, 2, 0);
    WZPoint* high = Point(group, 3, 6, 4);
    group.mTexture = new WZTextureRef;
    group.mTexture->mOrigin[0] = 3.0;

    // With 0 the fixed point of a scaling without a given centre is the low corner of the members,
    // with 2 it is the high corner.
    mPreferences->mResizeBasedOn = 0;
    EXPECT_TRUE(Coincide(qvx::GroupScaleCentre(group), WZVector3(1, 2, 0)));
    // About (1, 2, 0) the high point goes to (1 + 2 * 2, 2 + 4 * 2, 0 + 4 * 2) = (5, 10, 8). The
    // texture origin moves like a point, from 3 to 5, while the axis entry is divided by the
    // factor and drops to 5.
    qvx::GroupScaleAbout(group, 2.0, nullptr);
    EXPECT_TRUE(Coincide(low->mStart, WZVector3(1, 2, 0)));
    EXPECT_TRUE(Coincide(high->mStart, WZVector3(5, 10, 8)));
    EXPECT_EQ(group.mTexture->mOrigin[0], 5.0);
    EXPECT_EQ(group.mTexture->mPlaneS[0], 5.0);
    EXPECT_EQ(group.mTexture->mPlaneS[3], 0.0) << "the planes' d follows the origin when drawn";

    mPreferences->mResizeBasedOn = 2;
    // Now (5, 10, 8) stays and the low point moves halfway towards it, to (3, 6, 4). The axis
    // entry is divided by 0.5 and returns to 10.
    qvx::GroupScaleAbout(group, 0.5, nullptr);
    EXPECT_TRUE(Coincide(high->mStart, WZVector3(5, 10, 8)));
    EXPECT_TRUE(Coincide(low->mStart, WZVector3(3, 6, 4)));

    // Dividing the axes by 0 would ruin them, so they must still hold the 10 from the step before.
    qvx::GroupScaleAbout(group, 0.0, nullptr);
    EXPECT_EQ(group.mTexture->mPlaneS[0], 10.0) << "a factor of 0 leaves the axes";
}

TEST_F(WZGroupOpsTest, MirrorsAndRotations)
{
    WZGroup group(&mDoc);
    WZPoint* point = Point(group, 2, 0, 1);
    group.mTexture = new WZTextureRef;
    group.mTexture->mOrigin[0] = 1.0;
    group.mTexture->mOrigin[2] = 1.0;

    // The axis is given by number, 0 for x and 2 for z. The z mirror moves the point but must
    // leave the texture origin, unlike the x mirror below.
    qvx::GroupMirror(group, 2, WZVector3(0, 0, 0));
    EXPECT_EQ(group.mTexture->mOrigin[2], 1.0) << "mirroring in z leaves the mapping";
    qvx::GroupMirror(group, 0, WZVector3(0, 0, 0));
    EXPECT_EQ(group.mTexture->mOrigin[0], -1.0);

    const WZVector3 before = point->mStart;
    // A quarter turn about the origin takes (x, y) to (-y, x). The texture axes follow it: S ends
    // up along y and T along negative x.
    qvx::GroupRotateZ(group, WZRotation::FromAngle(std::acos(-1.0) / 2, WZVector3(0, 0, 0)));
    EXPECT_TRUE(Coincide(point->mStart, WZVector3(-before.y, before.x, before.z)));
    EXPECT_NEAR(group.mTexture->mPlaneS[1], 10.0, 1e-12) << "the mapping turns with the group";
    EXPECT_NEAR(group.mTexture->mPlaneT[0], -10.0, 1e-12);
}

// Fills in radius and radiusSq together, because the two are separate fields and the merge reads a
// negative radiusSq as an empty sphere.
WZSphere Sphere(double x, double y, double z, double r)
{
    WZSphere s;
    s.center = WZVector3(x, y, z);
    s.radius = r;
    s.radiusSq = r * r;
    return s;
}

TEST_F(WZGroupOpsTest, SphereUnion)
{
    WZSphere all;
    // Marks the running total as empty, so the first merge copies the sphere instead of enclosing
    // the total's centre as well.
    all.radiusSq = -1e-7;
    qvx::MergeSphere(all, Sphere(0, 0, 0, 2));
    EXPECT_EQ(all.radius, 2.0) << "the first sphere is copied";
    qvx::MergeSphere(all, Sphere(0.5, 0, 0, 1));
    EXPECT_EQ(all.radius, 2.0) << "a sphere inside changes nothing";
    // The centres coincide, so there is no direction in which to shift the centre; the larger
    // radius has to be taken as it is.
    qvx::MergeSphere(all, Sphere(0, 0, 0, 3));
    EXPECT_EQ(all.radius, 3.0) << "concentric spheres keep the larger radius";
    // Along x the spheres reach from -3 to 3 and from 4 to 6. The union runs from -3 to 6, which
    // gives the centre 1.5 and the radius 4.5.
    qvx::MergeSphere(all, Sphere(5, 0, 0, 1));
    EXPECT_TRUE(Coincide(all.center, WZVector3(1.5, 0, 0)));
    EXPECT_DOUBLE_EQ(all.radius, 4.5);
    WZSphere before = all;
    WZSphere empty;
    empty.radiusSq = -1.0;
    qvx::MergeSphere(all, empty);
    EXPECT_EQ(all.radius, before.radius);

    WZGroup group(&mDoc);
    WZSphere out;
    qvx::GroupComputeBoundingSphere(group, &out);
    EXPECT_EQ(out.radiusSq, -1e-7) << "an empty group has an empty sphere";
}

TEST_F(WZGroupOpsTest, PickingFindsTrackWithinToleranceAndPrefersTheLater)
{
    mDoc.mZoom = 100.0;
    WZGroup group(&mDoc);
    const auto track = [&](WZGroup& into, double x) {
        WZPoint* p = Point(into, x, 0, 0);
        p->mFlags |= qvx::kFlagTrack;
        p->mScreenRect = RECT{-1000, -1000, 1000, 1000};
        return p;
    };
    WZPoint* first = track(group, 0.01);
    WZPoint* second = track(group, -0.01);
    // Both are 0.01 away, and on a tie the later member wins. The next check stands nearer to the
    // first, 0.01 against 0.03, and shows that distance comes before order.
    EXPECT_EQ(qvx::FindMemberAt(group, WZVector3(0, 0, 0), 0.05), second);
    EXPECT_EQ(qvx::FindMemberAt(group, WZVector3(0.02, 0, 0), 0.05), first);
    EXPECT_EQ(qvx::FindMemberAt(group, WZVector3(0.5, 0, 0), 0.05), nullptr) << "farther than the tolerance";
    EXPECT_EQ(qvx::GroupPickDistance(group, WZVector3(0.5, 0, 0), 0.05), 99999999999.9);

    WZGroup plain(&mDoc);
    WZPoint* scenery = Point(plain, 0, 0, 0);
    scenery->mScreenRect = RECT{-1000, -1000, 1000, 1000};
    EXPECT_EQ(qvx::FindMemberAt(plain, WZVector3(0, 0, 0), 0.05), nullptr) << "only track is picked";

    auto* inner = new WZGroup(&mDoc);
    inner->mScreenRect = RECT{-1000, -1000, 1000, 1000};
    WZPoint* deep = track(*inner, 0.001);
    plain.AddMember(inner);
    // The answer is the track object inside the member group and not the group itself, and the
    // plain point exactly on the spot is still passed over.
    EXPECT_EQ(qvx::FindMemberAt(plain, WZVector3(0, 0, 0), 0.05), deep);
}

TEST_F(WZGroupOpsTest, NamesAndNumbers)
{
    WZGroup group(&mDoc);
    auto* station = new WZGroup(&mDoc);
    station->mName = "Station";
    auto* platform = new WZGroup(&mDoc);
    platform->mName = "Platform";
    station->AddMember(platform);
    group.AddMember(station);
    // Starts as a valid pointer, so the null expected after the failed search shows that the
    // function resets it.
    WZGroup* container = reinterpret_cast<WZGroup*>(&group);
    // Without the recursive search just the direct members are compared, and "Platform" lies
    // inside "Station". When it is found, the container is the group that directly holds it.
    EXPECT_EQ(qvx::FindGroupByName(group, "Platform", false, &container), nullptr);
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(qvx::FindGroupByName(group, "Platform", true, &container), platform);
    EXPECT_EQ(container, station);
    EXPECT_EQ(qvx::RemapObjectNumber(7, {{7, 70}, {8, 80}}), 70);
    // A number with no entry in the map comes back unchanged.
    EXPECT_EQ(qvx::RemapObjectNumber(9, {{7, 70}}), 9);
}

// A point that counts how often a pick measures it.
class CountedPoint : public WZPoint {
public:
    using WZPoint::WZPoint;
    // Counts and then passes the call on, so the pick behaves as with an ordinary point. The
    // counter is mutable because measuring is a const operation.
    double DistanceSquared2D(const WZVector3& p, BOOL clamp) const override
    {
        ++mMeasured;
        return WZPoint::DistanceSquared2D(p, clamp);
    }
    mutable int mMeasured = 0;
};

TEST_F(WZGroupOpsTest, HitTestSearchesEachNestedGroupOnce)
{
    // Ten groups deep: searching each child group while measuring and again to resolve it measured
    // the leaf 2^10 times; once per level is what the pick needs.
    const RECT everywhere{-100000, -100000, 100000, 100000};
    WZGroup group(&mDoc);
    WZGroup* level = &group;
    for (int depth = 0; depth < 10; ++depth) {
        level = SubGroup(*level);
        level->mScreenRect = everywhere;
    }
    auto* leaf = new CountedPoint(&mDoc);
    leaf->mStart = leaf->mEnd = WZVector3(1, 2, 0);
    leaf->mScreenRect = everywhere;
    level->AddMember(leaf);

    WZVector3 vertex;
    EXPECT_EQ(qvx::GroupHitTest(group, WZVector3(1, 2, 0), &vertex, FALSE), leaf);
    EXPECT_TRUE(Coincide(vertex, WZVector3(1, 2, 0)));
    // Eleven groups enclose the leaf, the outer one and the ten nested in it, so one measurement
    // per level is the most allowed.
    EXPECT_LE(leaf->mMeasured, 11);
}

TEST_F(WZGroupOpsTest, HitTestAnswersLeavesAndCornersCoverEveryMember)
{
    WZGroup group(&mDoc);
    const RECT everywhere{-100000, -100000, 100000, 100000};
    WZPoint* first = Point(group, 0.5, 0, 0);
    WZPoint* second = Point(group, 0.5, 0, 0);
    first->mScreenRect = second->mScreenRect = everywhere;
    auto* inner = new WZGroup(&mDoc);
    inner->mScreenRect = everywhere;
    WZPoint* deep = Point(*inner, 3, 4, -2);
    deep->mScreenRect = everywhere;
    group.AddMember(inner);

    WZVector3 vertex;
    // Both points are equally near and the one added first wins, the opposite of the tie rule in
    // FindMemberAt.
    EXPECT_EQ(qvx::GroupHitTest(group, WZVector3(0.4, 0, 0), &vertex, FALSE), first) << "equal distances: nearer the head";
    EXPECT_TRUE(Coincide(vertex, WZVector3(0.5, 0, 0)));
    EXPECT_EQ(qvx::GroupHitTest(group, WZVector3(3, 4, 0), nullptr, FALSE), deep) << "a group answers its leaf";
    WZGroup empty(&mDoc);
    EXPECT_EQ(qvx::GroupHitTest(empty, WZVector3(0, 0, 0), nullptr, FALSE), nullptr);

    // The corners are put together coordinate by coordinate, so no member needs to lie there: here
    // x and y of the low corner come from the direct points and z from the nested one. The
    // farthest vertex, by contrast, is a real member point.
    EXPECT_TRUE(Coincide(qvx::GroupMinCorner(group), WZVector3(0.5, 0, -2)));
    EXPECT_TRUE(Coincide(qvx::GroupMaxCorner(group), WZVector3(3, 4, 0)));
    EXPECT_TRUE(Coincide(qvx::GroupFarthestVertex(group, WZVector3(0, 0, 0)), WZVector3(3, 4, -2)));
    // The nested point lies exactly on the query place, but without the recursive search only
    // direct members count, and of the two equal ones the first is taken.
    EXPECT_EQ(qvx::FindNearestMemberOfType(group, qvx::kKindPoint, WZVector3(3, 4, -2), false), first);
    EXPECT_EQ(qvx::FindNearestMemberOfType(group, qvx::kKindPoint, WZVector3(3, 4, -2), true), deep);
    // The height is not compared: the points lie at z 0 and still touch at z 7, while 0.1 off in x
    // is too far.
    EXPECT_TRUE(qvx::EndsTouchAt(group, nullptr, WZVector3(0.5, 0, 7)));
    EXPECT_FALSE(qvx::EndsTouchAt(group, nullptr, WZVector3(0.6, 0, 0)));
}

TEST_F(WZGroupOpsTest, AnswersOnBehalfOfTheMembers)
{
    WZGroup group(&mDoc);
    // An empty group answers with the extreme start values, which any real elevation replaces when
    // the minimum or maximum is taken.
    EXPECT_EQ(qvx::GroupLowestElevation(group), 999999999999999.0);
    EXPECT_EQ(qvx::GroupHighestElevation(group), -999999999999999.0);
    EXPECT_EQ(group.GetFillColor(), 0xFFFFFFu);

    WZPoint* a = Point(group, 0, 0, -1);
    auto* inner = new WZGroup(&mDoc);
    WZPoint* b = Point(*inner, 1, 1, 4);
    group.AddMember(inner);
    EXPECT_EQ(qvx::GroupLowestElevation(group), -1.0);
    EXPECT_EQ(qvx::GroupHighestElevation(group), 4.0);
    EXPECT_TRUE(qvx::GroupContainsObject(group, b));
    EXPECT_TRUE(qvx::GroupContainsObject(group, &group));
    WZPoint stranger(&mDoc);
    EXPECT_FALSE(qvx::GroupContainsObject(group, &stranger));

    a->mStyle = 10;
    a->mFillColor = 0x000A0000;
    b->mStyle = 10;
    b->mFillColor = 0x00000003;
    // Each byte is averaged separately: (0x0A + 0) / 2 = 5, and (3 + 0) / 2 = 1.5, which rounds up
    // to 2.
    EXPECT_EQ(group.GetFillColor(), 0x00050002u) << "bytes averaged and rounded half up";
    // The nearer point is 49 * 49 * 2 = 4802 away in squared distance, so the large value shows
    // that neither member was considered.
    EXPECT_EQ(qvx::GroupDistanceSquared(group, WZVector3(50, 50, 0), FALSE, true), 9999999999999.9);
}

TEST_F(WZGroupOpsTest, ForgettingAMemberUnlinksItWithoutDeletingIt)
{
    WZGroup group(&mDoc);
    auto* inner = new WZGroup(&mDoc);
    WZPoint* deep = Point(*inner, 1, 1, 1);
    group.AddMember(inner);
    WZPoint outside(&mDoc);
    EXPECT_FALSE(qvx::GroupForgetReference(group, &outside));
    // The object is found inside the member group and taken out of that group's list. The
    // assertion stops the test on failure, because deleting an object that a group still lists
    // would leave a dangling pointer.
    ASSERT_TRUE(qvx::GroupForgetReference(group, deep));
    EXPECT_TRUE(inner->Members().IsEmpty());
    EXPECT_EQ(deep->GetParent(), inner) << "the parent link stays";
    // Having been forgotten, the point is no longer deleted with the group, so the test must do
    // it.
    delete deep;
}

TEST_F(WZGroupOpsTest, VerticesAndAnglesComeFromTheNearestObject)
{
    WZGroup group(&mDoc);
    group.mStart = WZVector3(0, 0, 0);
    group.mEnd = WZVector3(0, 2, 0);
    WZPoint* scenery = Point(group, 1, 0, 0);
    auto* inner = new WZGroup(&mDoc);
    WZPoint* rail = Point(*inner, 1.02, 0, 0);
    rail->mFlags |= qvx::kFlagTrack;
    group.AddMember(inner);

    // The plain point lies exactly on the place and the rail 0.02 off, still within the tolerance
    // of 0.05, so track wins although it is farther.
    EXPECT_TRUE(Coincide(qvx::GroupNearestVertex(group, WZVector3(1, 0, 0), 0.05), rail->mStart)) << "track first";
    EXPECT_TRUE(Coincide(qvx::GroupNearestVertex(group, WZVector3(9, 9, 0), 0.05), group.mStart)) << "nothing near";
    rail->mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
    // With the flag gone distance decides: 0.01 to the plain point against 0.03 to the other.
    EXPECT_TRUE(Coincide(qvx::GroupNearestVertex(group, WZVector3(0.99, 0, 0), 0.05), scenery->mStart));
    // Nothing is within the tolerance, so the angle is that of the line from the group's start (0,
    // 0, 0) to its end (0, 2, 0), a quarter turn.
    EXPECT_DOUBLE_EQ(qvx::GroupAngleAtPoint(group, WZVector3(9, 9, 0), 0.05), std::atan2(2.0, 0.0))
        << "the group's own direction";
    EXPECT_TRUE(Coincide(qvx::GroupFarthestPoint(group, WZVector3(0, 0, 0)), rail->mStart));
    WZGroup empty(&mDoc);
    empty.mStart = WZVector3(4, 4, 4);
    EXPECT_TRUE(Coincide(qvx::GroupFarthestPoint(empty, WZVector3(0, 0, 0)), empty.mStart));
}

TEST_F(WZGroupOpsTest, TransformsThroughTheObjectInterfaceMoveNestedMembers)
{
    const WZVector3 origin;
    const struct {
        const char* name;
        std::function<void(WZObject&)> apply;
        // Where the leaf at (1, 2, 3) in the member group should end up. For example, the quarter
        // turn takes (1, 2) to (-2, 1), and scaling by 2 about the origin doubles every
        // coordinate.
        WZVector3 expected;
    } cases[] = {
        {"Translate", [](WZObject& o) { o.Translate(WZVector3(1, 1, 1)); }, WZVector3(2, 3, 4)},
        {"Translate2D", [](WZObject& o) { o.Translate2D(1, -1); }, WZVector3(2, 1, 3)},
        {"RaiseBy", [](WZObject& o) { o.RaiseBy(2); }, WZVector3(1, 2, 5)},
        {"MirrorX", [&](WZObject& o) { o.MirrorX(origin); }, WZVector3(-1, 2, 3)},
        {"RotateZ", [&](WZObject& o) { o.RotateZ(WZRotation::FromAngle(std::acos(0.0), origin)); }, WZVector3(-2, 1, 3)},
        {"ScaleX", [&](WZObject& o) { o.ScaleX(2, &origin); }, WZVector3(2, 2, 3)},
        {"ScaleAbout", [&](WZObject& o) { o.ScaleAbout(2, &origin); }, WZVector3(2, 4, 6)},
    };
    for (const auto& c : cases) {
        WZGroup group(&mDoc);
        auto* inner = new WZGroup(&mDoc);
        WZPoint* leaf = Point(*inner, 1, 2, 3);
        group.AddMember(inner);
        c.apply(static_cast<WZObject&>(group));
        EXPECT_LT(WZVector3::Distance(leaf->mStart, c.expected), 1e-9) << c.name;
    }
}

TEST_F(WZGroupOpsTest, QueriesThroughTheObjectInterfaceAskTheMembers)
{
    WZGroup group(&mDoc);
    auto* inner = new WZGroup(&mDoc);
    Point(*inner, 1, 2, -3);
    Point(*inner, 4, 6, 8);
    group.AddMember(inner);
    const WZObject& object = group;
    WZVector3 low;
    WZVector3 high;
    // The upper corner is the first argument and the lower one the second.
    object.GetCorners(high, low);
    EXPECT_TRUE(Coincide(low, WZVector3(1, 2, -3)));
    EXPECT_TRUE(Coincide(high, WZVector3(4, 6, 8)));
    EXPECT_EQ(object.GetMinElevation(), -3.0);
    EXPECT_EQ(object.GetMaxElevation(), 8.0);
    EXPECT_TRUE(object.ContainsObject(static_cast<WZObject*>(inner->Members().GetHead())));

    auto* empty = new WZGroup(&mDoc);
    // If this empty group counted with its zero corners, the refreshed start would be pulled to 0
    // in x and y.
    group.AddMember(empty);
    group.RefreshPlanBounds();
    EXPECT_TRUE(Coincide(group.mStart, WZVector3(1, 2, -3))) << "an empty member group has no corners";
    ASSERT_TRUE(group.ForgetReference(empty));
    delete empty;
    EXPECT_EQ(group.Members().GetCount(), 1);
}

} // namespace
