#include "document/CDocInfo.h"
#include "document/tests/GroupTestFolder.h"
#include "objects/FaceInterfaces.h"
#include "objects/GroupInterfaces.h"
#include "objects/MeshInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupOps.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvx::test::GroupTestFolder;
using qvx::test::Piece;

constexpr double kPi = 3.14159265358979323846;

// Compares by the distance between the points, not per coordinate. The comparison is strict, so a
// distance equal to the tolerance fails, and so does a NaN coordinate, because any comparison with
// NaN is false.
testing::AssertionResult Near(const WZVector3& a, const WZVector3& b, double tolerance = 1e-9)
{
    if (WZVector3::Distance(a, b) < tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// A level square patch standing in for a polygon: kind 11, four vertices at height h.
class PlanePatch : public WZObject, public qvx::IPolygonFace, public qvx::IMeshContents {
public:
    // The corners run from (x0, y0) through (x1, y0) and (x1, y1) to (x0, y1). Vertex 0 is
    // therefore the low corner and vertex 2 the high one, which ContainsPlanPoint relies on, so
    // callers must pass x0 <= x1 and y0 <= y1.
    PlanePatch(IDocumentModel* doc, double x0, double y0, double x1, double y1, double h) : WZObject(doc)
    {
        mKind = qvx::kKindPolygon;
        mVertices = {WZVector3(x0, y0, h), WZVector3(x1, y0, h), WZVector3(x1, y1, h), WZVector3(x0, y1, h)};
        mStart = mVertices[0];
        mEnd = mVertices[2];
    }
    // The edges count as inside and z is ignored. The limits are read from the current vertices,
    // so a weld that moves vertex 0 or 2 also moves the covered area.
    BOOL ContainsPlanPoint(const WZVector3& p) const override
    {
        return p.x >= mVertices[0].x && p.x <= mVertices[2].x && p.y >= mVertices[0].y && p.y <= mVertices[2].y;
    }
    double GetPlaneHeightAt(const WZVector3& p) const override { return mVertices[0].z; }
    double GetMinElevation() const override { return mVertices[0].z; }
    // Answers zero or a negative number: a patch at -2 gives -2 for level 0, and a patch at or
    // above the level gives 0. The point is not looked at, so a caller that cares whether the
    // patch lies under it must ask ContainsPlanPoint first.
    double DepthBelowLevel(const WZVector3& p, double level) const override
    {
        return mVertices[0].z < level ? mVertices[0].z - level : 0.0;
    }
    int GetVertexCount() const override { return static_cast<int>(mVertices.size()); }
    // Hands out a pointer into mVertices, so a weld writes straight into the patch and the tests
    // can read the result there. The index is not checked, and the pointer lasts only as long as
    // the vector is not resized.
    WZVector3* GetVertexAt(int index) override { return &mVertices[static_cast<size_t>(index)]; }
    void GetFacingNormal(float normal[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            normal[i] = mNormal[i];
    }
    std::vector<WZVector3> mVertices;
    float mNormal[3] = {0.0f, 0.0f, 1.0f};
};


// A record of the animation subsystem as far as groups can see it: a name.
class NamedRecord : public CObject, public INamedRecord {
public:
    explicit NamedRecord(const char* name) : mName(name) {}
    CString GetRecordName() const override { return mName; }
    CString mName;
};

// Does not implement INamedRecord, so a search by name has to step over it instead of taking every
// record in the list to have a name.
class UnnamedRecord : public CObject {};

// A tree control that writes down what was inserted.
class RecordingTree : public IObjectTree {
public:
    struct Entry {
        ObjectTreeItem parent;
        std::string text;
        UINT state;
        UINT stateMask;
        WZObject* data;
        int image;
    };
    // The handle is the number of entries after the insertion, so entry i has handle i + 1. The
    // first insertion answers 1, and the parent numbers expected in the tree test are built on
    // that.
    ObjectTreeItem InsertLast(ObjectTreeItem parent, const CString& text, UINT state, UINT stateMask, WZObject* data,
                              int image) override
    {
        entries.push_back({parent, text.GetString(), state, stateMask, data, image});
        return static_cast<ObjectTreeItem>(entries.size());
    }
    std::vector<Entry> entries;
};

class WZGroupGeometryTest : public GroupTestFolder {
protected:
    // Gives the object a screen rectangle large enough to hold every point these tests pick at, so
    // that the distances and the object's kind decide the pick and not the rectangle.
    static void Everywhere(WZObject& object) { object.mScreenRect = RECT{-100000, -100000, 100000, 100000}; }
};

// A group of three levels and the same points on their own: every transform moves the nested points as
// it moves the loose ones, and the group's own start point (where the transform moves it) as a point.
TEST_F(WZGroupGeometryTest, NestedTransformsMatchTheFlattenedPoints)
{
    const WZVector3 centre(0.5, -1, 2);
    // Combines a move and a turn, so that a group applying the two in another order than a loose
    // point does would show up in the comparison.
    WZMatrix matrix = WZMatrix::Translation(1, 2, 3);
    WZMatrix::PreRotateZ(matrix, 0.3);
    // The movesOwnStart column switches off just the check of the group's own start, for the
    // scalings and mirrors. The nested points are compared in all cases.
    const struct {
        const char* name;
        std::function<void(WZObject&)> apply;
        bool movesOwnStart;
    } cases[] = {
        {"Translate", [](WZObject& o) { o.Translate(WZVector3(1, -2, 3)); }, true},
        {"Translate2D", [](WZObject& o) { o.Translate2D(1, -2); }, true},
        {"Raise", [](WZObject& o) { o.Raise(1.5); }, true},
        {"ScaleAbout", [&](WZObject& o) { o.ScaleAbout(1.5, &centre); }, false},
        {"ScaleX", [&](WZObject& o) { o.ScaleX(2, &centre); }, false},
        {"ScaleY", [&](WZObject& o) { o.ScaleY(3, &centre); }, false},
        {"ScaleZ", [&](WZObject& o) { o.ScaleZ(0.5, &centre); }, false},
        {"MirrorX", [&](WZObject& o) { o.MirrorX(centre); }, false},
        {"MirrorY", [&](WZObject& o) { o.MirrorY(centre); }, false},
        {"MirrorZ", [&](WZObject& o) { o.MirrorZ(centre); }, false},
        {"RotateZ", [&](WZObject& o) { o.RotateZ(WZRotation::FromAngle(0.7, centre)); }, true},
        {"RotateX", [&](WZObject& o) { o.RotateXByAngle(0.7, centre); }, true},
        {"RotateY", [&](WZObject& o) { o.RotateYByAngle(-1.1, centre); }, true},
        {"TransformByMatrix", [&](WZObject& o) { o.TransformByMatrix(matrix); }, true},
    };
    const WZVector3 places[] = {WZVector3(1, 2, 3), WZVector3(-4, 0.5, 1), WZVector3(2, -3, -2), WZVector3(0, 0, 7)};
    // Each case builds a fresh tree, because the transforms change the points in place and a
    // second case would otherwise start from moved ones.
    for (const auto& c : cases) {
        WZGroup top(&mDoc);
        WZGroup* middle = SubGroup(top);
        WZGroup* inner = SubGroup(*middle);
        std::vector<WZPoint*> nested = {Point(top, places[0].x, places[0].y, places[0].z),
                                        Point(*middle, places[1].x, places[1].y, places[1].z),
                                        Point(*inner, places[2].x, places[2].y, places[2].z),
                                        Point(*inner, places[3].x, places[3].y, places[3].z)};
        // Set by hand to a place that no member has, so the check below can tell the group's own
        // start from the members' points.
        top.mStart = WZVector3(3, 1, -1);
        WZPoint ownStart(&mDoc);
        // A loose point carries its place in both mStart and mEnd, so both are set before a
        // transform is applied.
        ownStart.mStart = ownStart.mEnd = top.mStart;
        c.apply(top);
        c.apply(ownStart);
        for (size_t i = 0; i < nested.size(); ++i) {
            WZPoint loose(&mDoc);
            loose.mStart = loose.mEnd = places[i];
            c.apply(loose);
            EXPECT_TRUE(Near(nested[i]->mStart, loose.mStart)) << c.name << " point " << i;
        }
        if (c.movesOwnStart) {
            EXPECT_TRUE(Near(top.mStart, ownStart.mStart)) << c.name << " own start";
        }
    }
}

// Anchoring while the document has an animating group bakes that group's turn into the member
// points and copies its offset and stored motion value to the anchored group. The offset is not
// added to the points: the expected point is turned but never moved by (1, 2, 3).
TEST_F(WZGroupGeometryTest, AnchoringInsideTheAnimationStepTakesTheAnimatingGroupsPlace)
{
    WZGroup moving(&mDoc);
    moving.mAnimAngleY = 30;
    moving.mAnimAngleX = 20;
    moving.mAnimAngleZ = 45;
    moving.mAnimOffset = WZVector3(1, 2, 3);
    moving.mStoredMotionValue = 0.25;

    WZGroup group(&mDoc);
    WZPoint* member = Point(group, 1, 2, 3);
    WZPoint expected(&mDoc);
    expected.mStart = expected.mEnd = member->mStart;
    const double degree = kPi / 180.0;
    // The order y, x, z is part of the expectation, since turns about different axes do not
    // commute. The y and x angles go in negated and the z angle as it is, all about the origin.
    expected.RotateYByAngle(-30 * degree, WZVector3());
    expected.RotateXByAngle(-20 * degree, WZVector3());
    expected.RotateZ(WZRotation::FromAngle(45 * degree, WZVector3()));

    // This pointer is what makes the next SetAnchored count as being inside the animation step; it
    // is cleared again below to test the other case.
    mDoc.mAnimatingGroup = &moving;
    group.SetAnchored(1);
    EXPECT_TRUE(group.IsAnchored());
    EXPECT_TRUE(Near(member->mStart, expected.mStart));
    EXPECT_TRUE(Near(group.mAnimOffset, WZVector3(1, 2, 3)));
    EXPECT_EQ(group.mStoredMotionValue, 0.25);

    const WZVector3 placed = member->mStart;
    // The animating group is still set here, so it is the anchored bit already being on that keeps
    // the point from being turned a second time.
    group.SetAnchored(1);
    EXPECT_TRUE(Near(member->mStart, placed)) << "an anchored group is not moved again";
    group.SetAnchored(0);
    EXPECT_FALSE(group.IsAnchored());
    EXPECT_TRUE(Near(member->mStart, placed)) << "releasing only clears the bit";

    mDoc.mAnimatingGroup = nullptr;
    // The value 3 has its lowest bit set and therefore anchors. The group was released before, so
    // the point stays because there is no animating group, not because the bit was already on.
    group.SetAnchored(3);
    EXPECT_TRUE(group.IsAnchored());
    EXPECT_TRUE(Near(member->mStart, placed)) << "outside the animation step only the bit changes";
}

TEST_F(WZGroupGeometryTest, DepthAndSurfaceHeightComeFromTheMembersUnderThePoint)
{
    WZGroup group(&mDoc);
    // A group without members answers 0 to both questions, the same value as when no member lies
    // under the point.
    EXPECT_EQ(group.DepthBelowLevel(WZVector3(), 0.0), 0.0);
    EXPECT_EQ(group.SurfaceHeightAt(WZVector3()), 0.0);

    group.AddMember(new PlanePatch(&mDoc, 0, 0, 1, 1, 0.5));
    group.AddMember(new PlanePatch(&mDoc, 0, 0, 1, 1, -2));
    WZGroup* inner = SubGroup(group);
    inner->mFlags |= qvx::kFlagCopied; // a contour sheet covers what its members cover
    inner->AddMember(new PlanePatch(&mDoc, 2, 0, 3, 1, -3));
    // This point lies lower than every patch, yet the answers below stop at -3, so a member that
    // is no surface does not take part.
    Point(group, 5, 5, -9);
    // The direct patches give 0 and -2 here. The nested patch lies at x 2 to 3, away from the
    // point, but its -3 still wins because the member group's answer is taken without a second
    // check of the place.
    EXPECT_EQ(group.DepthBelowLevel(WZVector3(0.5, 0.5, 0), 0.0), -3.0) << "nested answers count as they are";
    // With the level at -2.5 the patch at -2 is above it and gives 0, while the nested one at -3
    // gives -3 + 2.5 = -0.5.
    EXPECT_EQ(group.DepthBelowLevel(WZVector3(0.5, 0.5, 0), -2.5), -0.5);

    // Two patches cover this point, at 0.5 and -2. The one added first decides, so the order of
    // the members matters and not the height.
    EXPECT_EQ(group.SurfaceHeightAt(WZVector3(0.5, 0.5, 0)), 0.5) << "the first covering member answers";
    EXPECT_EQ(group.SurfaceHeightAt(WZVector3(2.5, 0.5, 0)), -3.0) << "through a member group";
    EXPECT_EQ(group.SurfaceHeightAt(WZVector3(9, 9, 0)), 0.0);

    WZPoint tree(&mDoc);
    tree.mStart = tree.mEnd = WZVector3(2.5, 0.5, 4);
    // The object keeps its x and y and takes the surface height found under it, here falling from
    // 4 to the nested patch's -3.
    group.SetOnSurface(&tree);
    EXPECT_TRUE(Near(tree.mStart, WZVector3(2.5, 0.5, -3)));
}

TEST_F(WZGroupGeometryTest, WeldingMakesCoincidingVerticesEqualAcrossSubGroups)
{
    WZGroup group(&mDoc);
    auto* a = new PlanePatch(&mDoc, 0, 0, 1, 1, 0);
    group.AddMember(a);
    WZGroup* inner = SubGroup(*SubGroup(group));
    // Vertex 0 of this patch is off from vertex 1 of the first by 4e-10 in x and 3e-10 in z, a
    // distance of 5e-10 and so within the 1e-9 limit. The checks below use exact equality, because
    // a weld must leave identical coordinates and not merely close ones.
    auto* b = new PlanePatch(&mDoc, 1 + 4e-10, 0, 2, 1, 3e-10);
    auto* c = new PlanePatch(&mDoc, 1 + 1e-6, 1, 2, 2, 0);
    inner->AddMember(b);
    inner->AddMember(c);

    // The call starts at the innermost group but is given the top group, which is how the vertices
    // here meet those of a patch two levels up.
    inner->WeldPolygonVertices(&group, nullptr);
    EXPECT_EQ(b->mVertices[0].x, a->mVertices[1].x) << "welded through the top group";
    EXPECT_EQ(b->mVertices[0].z, a->mVertices[1].z);
    EXPECT_NE(c->mVertices[0].x, a->mVertices[2].x) << "a vertex farther than 1e-9 stays";

    const WZVector3 target(2, 1, 0);
    // Placed 5e-10 above the target. With a target given, the weld must reach down two levels and
    // put the vertex exactly on it, so z becomes 0.0 and not merely close.
    c->mVertices[0] = WZVector3(2, 1, 5e-10);
    group.WeldPolygonVertices(nullptr, &target);
    EXPECT_EQ(c->mVertices[0].z, 0.0);
}

TEST_F(WZGroupGeometryTest, RandomDirectionsLeanTheWayAskedAndNeverHang)
{
    PlanePatch patch(&mDoc, 0, 0, 1, 1, 0);
    // The result is random, so the properties are checked over many draws: the new direction must
    // have a positive dot product with the one passed in, and the factor must lie between 0.1 and
    // 0.9.
    for (int i = 0; i < 200; ++i) {
        WZVector3 direction(0, 1, 0.2);
        // Starts outside the allowed range, so a call that fails to write the factor is caught by
        // the check of the lower limit.
        double factor = -1;
        WZGroup::RandomDirection(patch, direction, factor);
        EXPECT_GT(direction.x * 0 + direction.y * 1 + direction.z * 0.2, 0.01);
        EXPECT_GE(factor, 0.1);
        EXPECT_LE(factor, 0.9);
    }
    // Points straight against the patch's normal (0, 0, 1). The call must come to an end with the
    // direction as it was, and still write a factor.
    WZVector3 opposed(0, 0, -1);
    double factor = -1;
    WZGroup::RandomDirection(patch, opposed, factor);
    EXPECT_TRUE(Near(opposed, WZVector3(0, 0, -1))) << "no turn reaches it: the direction stays";
    EXPECT_GE(factor, 0.1);
}

TEST_F(WZGroupGeometryTest, HitTestPrefersAttachedObjectsAndPassesOverUnpickableTexts)
{
    mDoc.mZoom = 100;
    WZGroup group(&mDoc);
    WZPoint* far = Point(group, 0.3, 0, 0);
    WZPoint* text = Point(group, 0.1, 0, 0);
    text->mKind = qvx::kKindText;
    Everywhere(*far);
    Everywhere(*text);

    mDoc.mTextsPickable = false;
    // The text is nearer, at 0.1 against 0.3, so the farther point can win only because texts are
    // passed over while mTextsPickable is off. Switching the setting on turns the answer round.
    EXPECT_EQ(group.HitTest(WZVector3(0, 0, 0), nullptr, FALSE), far);
    EXPECT_TRUE(Near(group.FarthestVertex(WZVector3()), far->mStart));
    mDoc.mTextsPickable = true;
    EXPECT_EQ(group.HitTest(WZVector3(0, 0, 0), nullptr, FALSE), text);

    // Its rectangle contains the point although it has no members. This proves that an attached
    // object which finds nothing does not end the search.
    auto* blind = new WZGroup(&mDoc); // an attached group with nothing under the point
    Everywhere(*blind);
    group.mAttachedObjects = new CObList;
    group.mAttachedObjects->AddTail(blind);
    EXPECT_EQ(group.HitTest(WZVector3(0, 0, 0), nullptr, FALSE), text) << "falls back to the members";
    auto* attached = new WZPoint(&mDoc);
    // At 0.5 this is farther away than both members, so it wins by being attached and not by
    // distance.
    attached->mStart = attached->mEnd = WZVector3(0.5, 0, 0);
    Everywhere(*attached);
    group.mAttachedObjects->AddTail(attached);
    WZVector3 vertex;
    EXPECT_EQ(group.HitTest(WZVector3(0, 0, 0), &vertex, FALSE), attached) << "attached objects come first";
    EXPECT_TRUE(Near(vertex, attached->mStart));
}

TEST_F(WZGroupGeometryTest, NearestVertexAndAngleWritesTheVertexOnlyForTrack)
{
    WZGroup group(&mDoc);
    // Gives the group a direction of its own, 45 degrees, so that the 0.0 expected below must come
    // from a member and not from the fallback.
    group.mEnd = WZVector3(1, 1, 0);
    WZPoint* scenery = Point(group, 5, 0, 0);
    // A marker value that no object has, used to see whether the call wrote the vertex at all.
    WZVector3 vertex(9, 9, 9);
    EXPECT_EQ(group.NearestVertexAndAngle(WZVector3(5, 0, 0), vertex), 0.0);
    EXPECT_TRUE(Near(vertex, WZVector3(9, 9, 9))) << "a plain member answers without the vertex";

    // Lies 45 units from the query point while the plain point lies exactly on it, so the track
    // flag outweighs any distance here, even from inside a member group.
    WZPoint* rail = Point(*SubGroup(group), 50, 0, 0);
    rail->mFlags |= qvx::kFlagTrack;
    EXPECT_EQ(group.NearestVertexAndAngle(WZVector3(5, 0, 0), vertex), 0.0);
    EXPECT_TRUE(Near(vertex, rail->mStart)) << "track is taken first, however far";
    (void)scenery;

    WZGroup empty(&mDoc);
    empty.mEnd = WZVector3(0, 1, 0);
    EXPECT_DOUBLE_EQ(empty.NearestVertexAndAngle(WZVector3(), vertex), kPi / 2) << "the group's own direction";
}

TEST_F(WZGroupGeometryTest, PickQueriesAskTheTrackMemberThenFallBack)
{
    // A pick tolerance of about 0.05.
    mDoc.mZoom = 600;
    WZGroup group(&mDoc);
    // The start and the centre are set to places where no member lies, so an answer from a
    // fallback cannot be mistaken for one from a member.
    group.mStart = WZVector3(-1, -1, 0);
    group.mGroupCenter = WZVector3(7, 7, 7);
    WZPoint* scenery = Point(group, 0.2, 0, 0);
    Everywhere(*scenery);
    WZVector3 out;

    // The plain point is 0.2 away, but with no track in the group the answer is the large value
    // that means nothing was picked.
    EXPECT_EQ(group.PickDistance(WZVector3(), FALSE), 99999999999.9) << "only track is picked";
    group.PickPointOnObject(out, WZVector3(0.19, 0, 0));
    EXPECT_TRUE(Near(out, scenery->mStart)) << "the leaf under the point answers";
    EXPECT_TRUE(Near(group.PickVertex(WZVector3(0.19, 0, 0)), scenery->mStart));

    WZPoint* rail = Point(*SubGroup(group), 0.001, 0, 0);
    rail->mFlags |= qvx::kFlagTrack;
    Everywhere(*rail);
    // The member group made for the rail was appended last, so it is the tail of the list. It
    // needs the wide rectangle as well as the rail, since the pick passes through it to reach the
    // rail.
    Everywhere(*static_cast<WZObject*>(group.Members().GetTail()));
    EXPECT_NEAR(group.PickDistance(WZVector3(), FALSE), 0.001, 1e-12);
    // The rail is 0.189 away, beyond the tolerance, so the pick goes on to the plain point 0.01
    // away. At 0.002 the rail is 0.001 away and answers itself.
    group.PickPointOnObject(out, WZVector3(0.19, 0, 0));
    EXPECT_TRUE(Near(out, scenery->mStart)) << "the rail is beyond the pick tolerance there";
    group.PickPointOnObject(out, WZVector3(0.002, 0, 0));
    EXPECT_TRUE(Near(out, rail->mStart));

    // The plain point is 0.05 away and the rail 0.149, so the nearer one answers whether it is
    // track or not.
    group.ClosestPoint3D(out, WZVector3(0.15, 0, 0));
    EXPECT_TRUE(Near(out, scenery->mStart)) << "nearest over the whole member list";
    group.NearestPointOnObject(out, WZVector3(0.15, 0, 0));
    EXPECT_TRUE(Near(out, scenery->mStart));

    // Without members the two point queries fall back to the group's centre, while PickVertex
    // falls back to mStart.
    WZGroup empty(&mDoc);
    empty.mStart = WZVector3(-1, -2, -3);
    empty.mGroupCenter = WZVector3(1, 2, 3);
    empty.NearestPointOnObject(out, WZVector3());
    EXPECT_TRUE(Near(out, empty.mGroupCenter));
    empty.PickPointOnObject(out, WZVector3());
    EXPECT_TRUE(Near(out, empty.mGroupCenter));
    EXPECT_TRUE(Near(empty.PickVertex(WZVector3()), empty.mStart)) << "the box's lower corner";

    // Pixel 120 at zoom 600 is 120 / 600 = 0.2, exactly where the plain point lies.
    group.NearestPointOnObjectPixels(mDoc.PlanContext(), out, CPoint(120, 0));
    EXPECT_TRUE(Near(out, scenery->mStart)) << "pixels are divided by the zoom";
}

// Follows the point (1, 0, 0) outward: the inner offset makes it (1, 0, 2), the middle turn of 90
// degrees makes it (0, 1, 2) and the top offset makes it (1, 1, 2). If the inner x angle counted
// or the order were changed, the result would differ.
TEST_F(WZGroupGeometryTest, UpdateTransformComposesThreeLevels)
{
    WZGroup top(&mDoc);
    top.mAnimOffset = WZVector3(1, 0, 0);
    WZGroup* middle = SubGroup(top);
    middle->mAnimAngleZ = 90;
    WZGroup* inner = SubGroup(*middle);
    inner->mAnimOffset = WZVector3(0, 0, 2);
    inner->mAnimAngleX = 90;
    inner->mGroupFlags2 |= 0x80; // holds track: the x angle does not count
    WZPoint* point = Point(*inner, 1, 0, 0);
    // The leaf's own sphere has to exist before the matrices are applied, since its centre is what
    // UpdateTransform carries into place.
    point->ComputeBoundingSphere(nullptr);

    top.UpdateTransform(WZMatrix::Identity());
    EXPECT_TRUE(Near(point->mCenter, WZVector3(1, 1, 2)));
    EXPECT_TRUE(Near(top.mCenter, WZVector3(1, 1, 2))) << "the spheres are merged upward";

    const WZMatrix composed = inner->mMatrix;
    top.ComputeBoundingSphere(nullptr); // every group back to its own matrix
    // The composed matrix had the top group's 1 in its x translation. Finding 0 there, with 2
    // still in z, shows that the inner group is back to its own offset alone.
    EXPECT_NEAR(inner->mMatrix.at(2, 3), 2.0, 1e-12);
    EXPECT_NEAR(inner->mMatrix.at(0, 3), 0.0, 1e-12);
    // Wiped so that the check after the next call cannot pass on the value left by the earlier
    // update.
    point->mCenter = WZVector3();
    inner->UpdateTransformFromParents();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(inner->mMatrix.m[i], composed.m[i], 1e-12) << i;
    EXPECT_TRUE(Near(point->mCenter, WZVector3(1, 1, 2)));

    middle->mGroupFlags3 |= 0x0004;
    // Through the middle and top groups this point would land at (1, 40, 0) and pull the merged
    // sphere far off, so the unchanged centre shows that it was left out.
    Point(*middle, 40, 0, 0)->ComputeBoundingSphere(nullptr);
    top.UpdateTransform(WZMatrix::Identity());
    EXPECT_TRUE(Near(middle->mCenter, WZVector3(1, 1, 2))) << "only member groups count for the sphere";

    WZSphere out;
    WZGroup plain(&mDoc);
    plain.mAnimAngleZ = 90;
    // An outdated matrix put in on purpose: the translation of 5 must be gone after the sphere is
    // computed, as the group has no offset.
    plain.mMatrix = WZMatrix::Translation(5, 5, 5);
    plain.ComputeBoundingSphere(&out);
    EXPECT_NEAR(plain.mMatrix.at(0, 1), -1.0, 1e-12) << "the sphere rebuilds the matrix from the angles";
    EXPECT_EQ(plain.mMatrix.at(0, 3), 0.0);
}

TEST_F(WZGroupGeometryTest, AnimationsAreFoundByNameThroughMemberAndAttachedGroups)
{
    WZGroup group(&mDoc);
    EXPECT_EQ(group.FindAnimationByName("Door"), nullptr);
    WZGroup* inner = SubGroup(group);
    inner->mAnimations = new CObList;
    // Put in front of the named record, so the search has to get past it to find "Door".
    inner->mAnimations->AddTail(new UnnamedRecord);
    auto* door = new NamedRecord("Door");
    inner->mAnimations->AddTail(door);
    auto* attached = new WZGroup(&mDoc);
    attached->mAnimations = new CObList;
    auto* crane = new NamedRecord("Crane");
    attached->mAnimations->AddTail(crane);
    group.mAttachedObjects = new CObList;
    group.mAttachedObjects->AddTail(attached);

    EXPECT_EQ(group.FindAnimationByName("Door"), door);
    EXPECT_EQ(group.FindAnimationByName("Crane"), crane);
    // The comparison respects case, so "door" does not find "Door".
    EXPECT_EQ(group.FindAnimationByName("door"), nullptr);
}

TEST_F(WZGroupGeometryTest, TreeListsTheGroupWithItsMembersAndAttachedObjects)
{
    WZGroup group(&mDoc);
    group.mName = "Yard";
    WZPoint* first = Point(group, 0, 0, 0);
    WZGroup* inner = SubGroup(group);
    inner->mName = "Shed";
    WZPoint* deep = Point(*inner, 1, 1, 1);
    deep->SetSelectionMark(TRUE, FALSE, FALSE);
    auto* attached = new WZPoint(&mDoc);
    group.mAttachedObjects = new CObList;
    group.mAttachedObjects->AddTail(attached);

    RecordingTree tree;
    // The return value is the handle of the group's own entry, which its members and attached
    // objects then use as their parent.
    EXPECT_EQ(group.InsertIntoTree(tree, kObjectTreeRoot), 1);
    // Must stop the test when it fails, because the loop below uses the entry number as an index
    // into a table of five.
    ASSERT_EQ(tree.entries.size(), 5u);
    // The handles are 1 for the group, 2 for the first point, 3 for the member group, 4 for its
    // leaf and 5 for the attached point. The marked leaf and both groups above it carry state
    // image 2, the unmarked points 1; tree controls keep that number in bits 12 to 15, hence the
    // shift and the mask 0xF000.
    const struct {
        ObjectTreeItem parent;
        WZObject* data;
        UINT state;
    } expected[] = {
        {kObjectTreeRoot, &group, 2u << 12}, {1, first, 1u << 12}, {1, inner, 2u << 12}, {3, deep, 2u << 12},
        {1, attached, 1u << 12},
    };
    for (size_t i = 0; i < tree.entries.size(); ++i) {
        EXPECT_EQ(tree.entries[i].parent, expected[i].parent) << i;
        EXPECT_EQ(tree.entries[i].data, expected[i].data) << i;
        EXPECT_EQ(tree.entries[i].state, expected[i].state) << i;
        EXPECT_EQ(tree.entries[i].stateMask, 0xF000u) << i;
    }
    // Searching backwards from position 0 tests whether the text begins with the name; whatever
    // follows the name is left open.
    EXPECT_EQ(tree.entries[0].text.rfind("Yard", 0), 0u) << tree.entries[0].text;
}


TEST_F(WZGroupGeometryTest, BoundsCoverMembersAndAttachedObjectsButNotEmptyGroups)
{
    mDoc.mZoom = 100;
    WZGroup group(&mDoc);
    group.RefreshPlanBounds();
    EXPECT_TRUE(Near(group.mStart, WZVector3()));
    EXPECT_TRUE(Near(group.mEnd, WZVector3()));
    EXPECT_EQ(group.mRadiusSq, -1e-7) << "an empty group has an empty sphere";

    auto* rail = new Piece(&mDoc, WZVector3(0, 0, 0), WZVector3(1, 1, 1), RECT{0, 0, 100, 100});
    rail->mFlags |= qvx::kFlagTrack;
    group.AddMember(rail);
    auto* empty = new WZGroup(&mDoc);
    // Much larger than the other rectangles, so it would show in mScreenRect if a group without
    // members were counted.
    empty->mScreenRect = RECT{-5000, -5000, 5000, 5000};
    group.AddMember(empty);
    auto* attached = new Piece(&mDoc, WZVector3(2, 2, -1), WZVector3(3, 4, 0), RECT{200, 200, 300, 400});
    group.mAttachedObjects = new CObList;
    group.mAttachedObjects->AddTail(attached);
    group.mFlags |= qvx::kFlagMidPending;

    group.RefreshPlanBounds();
    // The rail spans (0, 0, 0) to (1, 1, 1) and the attached piece (2, 2, -1) to (3, 4, 0). The
    // joint box takes its lowest z from the attached piece and its highest from the rail, and its
    // middle is (1.5, 2, 0).
    EXPECT_TRUE(Near(group.mStart, WZVector3(0, 0, -1)));
    EXPECT_TRUE(Near(group.mEnd, WZVector3(3, 4, 1)));
    EXPECT_TRUE(Near(group.mBoxMax, group.mEnd));
    EXPECT_TRUE(Near(group.mGroupCenter, WZVector3(1.5, 2, 0)));
    EXPECT_TRUE(Near(group.GetThirdPoint(), WZVector3(1.5, 2, 0))) << "a stale third point is taken again";
    EXPECT_EQ(group.mFlags & qvx::kFlagMidPending, 0);
    EXPECT_EQ(group.mScreenRect.left, 0);
    EXPECT_EQ(group.mScreenRect.bottom, 400) << "the empty member group's rectangle does not count";
    EXPECT_TRUE(group.CanCarryTrains()) << "a member carries trains";
    EXPECT_EQ(rail->GetParent(), &group);
    EXPECT_EQ(attached->GetParent(), nullptr) << "attached objects are no members";

    // The group has to be refreshed after a member's flag changes, and the refresh must be able to
    // take the answer back, not just set it.
    rail->mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
    group.RefreshPlanBounds();
    EXPECT_FALSE(group.CanCarryTrains());
}

TEST_F(WZGroupGeometryTest, BoundsTakeThePlanSphereOfTheScreenRectangleInEachViewDirection)
{
    mDoc.mZoom = 10;
    const struct {
        int direction;
        // The 60 by 40 pixel rectangle at zoom 10 is 6 by 4 units with its middle at 3 and 2. The
        // view direction decides which two axes receive these, and the third stays 0; directions 0
        // and 3, 1 and 4, and 2 and 5 share their axes.
        WZVector3 centre;
    } cases[] = {
        {0, WZVector3(0, 3, 2)}, {1, WZVector3(3, 0, 2)}, {2, WZVector3(3, 2, 0)},
        {3, WZVector3(0, 3, 2)}, {4, WZVector3(3, 0, 2)}, {5, WZVector3(3, 2, 0)},
    };
    for (const auto& c : cases) {
        mDoc.mViewDirection = c.direction;
        WZGroup group(&mDoc);
        group.AddMember(new Piece(&mDoc, WZVector3(), WZVector3(1, 1, 1), RECT{0, 0, 60, 40}));
        group.RefreshPlanBounds();
        EXPECT_TRUE(Near(group.mCenter, c.centre)) << c.direction;
        EXPECT_DOUBLE_EQ(group.mRadiusSq, (36.0 + 16.0) / 4.0) << c.direction;
    }

    mDoc.mIn3DMode = true;
    WZGroup group(&mDoc);
    // A value the screen rectangle could not give, so finding it unchanged shows that the plan
    // sphere was not computed in 3D mode.
    group.mRadius = 7;
    group.AddMember(new Piece(&mDoc, WZVector3(), WZVector3(1, 1, 1), RECT{0, 0, 60, 40}));
    group.RefreshPlanBounds();
    EXPECT_EQ(group.mRadius, 7.0) << "in 3D the sphere comes from the members' spheres";
    EXPECT_NE(group.mFlags & qvx::kFlagPrepared3D, 0) << "without a 3D view link the bounds are kept while it runs";

    mDoc.m3DBoundsFrozen = true;
    // Would stretch the box to (9, 9, 9) if the bounds were taken again.
    group.AddMember(new Piece(&mDoc, WZVector3(), WZVector3(9, 9, 9), RECT{0, 0, 60, 40}));
    group.RefreshPlanBounds();
    EXPECT_TRUE(Near(group.mEnd, WZVector3(1, 1, 1))) << "kept while the 3D view renders";
}

TEST_F(WZGroupGeometryTest, AGroupIsLargeWhenItSpansMoreThanHalfOfABusyDocument)
{
    mDoc.mZoom = 1;
    mDoc.mBoundingSphere.radius = 100;
    WZGroup group(&mDoc);
    // At zoom 1 the piece is 120 units wide. The document's sphere of radius 100 is 200 across, so
    // the group spans more than half of it; at radius 200 it is 400 across and the group falls
    // short.
    group.AddMember(new Piece(&mDoc, WZVector3(), WZVector3(1, 1, 1), RECT{0, 0, 120, 0 + 1}));
    std::vector<std::unique_ptr<WZPoint>> others;
    for (int i = 0; i < 100; ++i) {
        others.push_back(std::make_unique<WZPoint>(&mDoc));
        mDoc.mObjects.AddTail(others.back().get());
    }
    group.RefreshPlanBounds();
    EXPECT_EQ(group.mGroupFlags3 & 0x0080, 0) << "100 objects are not many";
    others.push_back(std::make_unique<WZPoint>(&mDoc));
    mDoc.mObjects.AddTail(others.back().get());
    group.RefreshPlanBounds();
    EXPECT_NE(group.mGroupFlags3 & 0x0080, 0);
    // The flag must be cleared again when the document outgrows the group, so each refresh decides
    // it afresh.
    mDoc.mBoundingSphere.radius = 200;
    group.RefreshPlanBounds();
    EXPECT_EQ(group.mGroupFlags3 & 0x0080, 0);
    // The document's list holds plain pointers to points owned by the vector. It is emptied first,
    // because the points are destroyed at the end of the test while the fixture's document lives
    // on.
    mDoc.mObjects.RemoveAll();
}


TEST_F(WZGroupGeometryTest, TheTransformChainComesBeforeTheGroupsOwnMoveAndTurn)
{
    // A chain of one record that moves by 1 along x.
    struct MoveAlongX : ITransformChain {
        void ApplyTo(WZMatrix& m) const override { m.at(0, 3) += 1.0; }
    } chain;
    WZGroup group(&mDoc);
    group.mRotatorChain = &chain;
    group.mAnimOffset = WZVector3(0, 0, 2);
    group.mAnimAngleZ = 90;
    WZMatrix m;
    group.BuildMatrix(m, TRUE);
    EXPECT_NEAR(m.at(0, 3), 0.0, 1e-12);
    EXPECT_NEAR(m.at(1, 3), 1.0, 1e-12) << "the chain's move is turned with the group";
    EXPECT_NEAR(m.at(2, 3), 2.0, 1e-12);
}

} // namespace
