// Group operations on polygons: subgroups of connected faces, faces turned outward, lumber solids,
// tessellation and groups filled from a loaded model.

#include "codecs/LoadedModel.h"
#include "document/tests/DocFixture.h"
#include "foundation/RandomMT.h"
#include "objects/WZGroup.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <cmath>

namespace {

// Runs group and polygon operations on small hand-built shapes in a fresh document and checks
// counts, corner positions and face directions. SetUp makes the document, Face builds a numbered
// polygon on its current layer, AddCube puts six of those into a group, and NewGroup gives a group
// that the test owns. The operation under test then works on the group in place, and the test
// reads the outcome from its members. The document is a member of the fixture, so it outlives the
// groups held in the test bodies.
class PolygonGroupTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    // The pointer returned has no owner yet: a test either hands it to a group or deletes it
    // itself.
    WZPolygon* Face(std::initializer_list<WZVector3> corners)
    {
        auto* p = new WZPolygon(doc.get());
        p->mLayer = doc->mCurrentLayer;
        for (const WZVector3& c : corners)
            p->AppendPoint(c);
        // The normal and the plan bounds are taken from the corners, so both calls have to follow
        // the loop that appends them.
        p->UpdateNormal();
        doc->AssignObjectNumber(p, FALSE, nullptr);
        p->RefreshPlanBounds();
        return p;
    }
    // The six faces of a unit cube at the corner o, facing outward (or inward).
    void AddCube(WZGroup& group, const WZVector3& o, bool inward = false)
    {
        const auto c = [&](double x, double y, double z) { return o + WZVector3(x, y, z); };
        // Corner order sets the side a face looks to. In the first face the edges run (0,1,0) then
        // (1,0,0), whose cross product is (0,0,-1), so the bottom looks down. In the second,
        // (1,0,0) then (0,1,0) gives (0,0,1), so the top looks up.
        const std::initializer_list<WZVector3> faces[6] = {
            {c(0, 0, 0), c(0, 1, 0), c(1, 1, 0), c(1, 0, 0)}, {c(0, 0, 1), c(1, 0, 1), c(1, 1, 1), c(0, 1, 1)},
            {c(0, 0, 0), c(1, 0, 0), c(1, 0, 1), c(0, 0, 1)}, {c(0, 1, 0), c(0, 1, 1), c(1, 1, 1), c(1, 1, 0)},
            {c(0, 0, 0), c(0, 0, 1), c(0, 1, 1), c(0, 1, 0)}, {c(1, 0, 0), c(1, 1, 0), c(1, 1, 1), c(1, 0, 1)},
        };
        for (const auto& f : faces) {
            WZPolygon* face = Face(f);
            if (inward)
                face->FlipFace();
            group.AddMember(face);
        }
    }
    std::unique_ptr<WZGroup> NewGroup()
    {
        auto g = std::make_unique<WZGroup>(doc.get());
        g->mLayer = doc->mCurrentLayer;
        return g;
    }
    std::unique_ptr<CDocInfo> doc;
};

// CObList does not delete what it points to, so the polygons stay with the group when the local
// list goes away.
int PolygonsIn(WZGroup& group)
{
    CObList list;
    group.CollectPolygons(list, TRUE);
    return static_cast<int>(list.GetCount());
}

} // namespace

TEST_F(PolygonGroupTest, SubgroupsOfConnectedPieces)
{
    auto one = NewGroup();
    AddCube(*one, WZVector3());
    // A group that is already one connected piece gives 0, not 1, and its six faces stay direct
    // members.
    EXPECT_EQ(one->BuildSubgroups(-1.0, 0, nullptr, TRUE), 0);
    EXPECT_EQ(one->Members().GetCount(), 6);

    auto two = NewGroup();
    AddCube(*two, WZVector3());
    // This cube spans x from 10 to 11 while the first ends at x = 1. They share no corner, so the
    // twelve faces fall into two pieces.
    AddCube(*two, WZVector3(10, 0, 0));
    ASSERT_EQ(two->BuildSubgroups(-1.0, 0, nullptr, TRUE), 2);
    ASSERT_EQ(two->Members().GetCount(), 2);
    auto* first = dynamic_cast<WZGroup*>(two->Members().GetHead());
    auto* second = dynamic_cast<WZGroup*>(two->Members().GetTail());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The new groups are numbered in member order, with three digits.
    EXPECT_EQ(first->GetNameRef(), "Group.001");
    EXPECT_EQ(second->GetNameRef(), "Group.002");
    EXPECT_EQ(first->Members().GetCount(), 6);

    auto sharp = NewGroup();
    AddCube(*sharp, WZVector3());
    AddCube(*sharp, WZVector3(10, 0, 0));
    // Neighbouring faces of a cube have normals 90 degrees apart. A limit of 10 degrees is below
    // that, so no faces join: the result is 0 and the twelve faces remain direct members. The
    // untouched group can then be used again with 100 degrees, which joins across the edges and
    // finds both cubes.
    EXPECT_EQ(sharp->BuildSubgroups(10.0 * qvx::kPi / 180.0, 0, nullptr, TRUE), 0);
    EXPECT_EQ(sharp->Members().GetCount(), 12);
    EXPECT_EQ(sharp->BuildSubgroups(100.0 * qvx::kPi / 180.0, 0, nullptr, TRUE), 2);
    // Counting (an angle below -5, here a limit beyond a right angle) changes nothing.
    auto counted = NewGroup();
    AddCube(*counted, WZVector3());
    AddCube(*counted, WZVector3(10, 0, 0));
    // The angle passed is about -8.28. The result is 2, as in the real split above, but there the
    // group ended with 2 members and here it keeps its 12.
    EXPECT_EQ(counted->BuildSubgroups(-(2.0 * qvx::kPi + 2.0), 0, nullptr, TRUE), 2);
    EXPECT_EQ(counted->Members().GetCount(), 12);
}

TEST_F(PolygonGroupTest, OverlappingSquaresAndShortPolygonsStayApart)
{
    auto group = NewGroup();
    group->AddMember(Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    // This rectangle covers the lower half of the square and shares its whole bottom edge, yet the
    // two must not count as connected neighbours.
    group->AddMember(Face({{0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {0, 0.5, 0}}));
    // Two corners enclose no area, so this polygon has no face to connect.
    group->AddMember(Face({{5, 5, 0}, {6, 5, 0}}));
    EXPECT_EQ(group->BuildSubgroups(-1.0, 0, nullptr, TRUE), 0);
    ASSERT_EQ(group->Members().GetCount(), 3);
    // The last member is now a group holding one polygon. It has the plain name without a number,
    // and the result of 0 above does not count it.
    auto* holder = dynamic_cast<WZGroup*>(group->Members().GetTail());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetNameRef(), "Group");
    EXPECT_EQ(holder->Members().GetCount(), 1);
}

TEST_F(PolygonGroupTest, InwardCubeTurnsOutward)
{
    auto group = NewGroup();
    AddCube(*group, WZVector3(2, 2, 2), true);
    int changed = 0, steps = 0;
    group->HarmonizeFaces(nullptr, &changed, &steps, FALSE, FALSE);
    EXPECT_EQ(changed, 6);
    for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;) {
        auto* face = static_cast<WZPolygon*>(group->Members().GetNext(pos));
        // The cube starts at (2,2,2), so its centre is (2.5,2.5,2.5). From any corner of the
        // bottom face the centre lies 0.5 higher; with the outward normal (0,0,-1) the dot product
        // is -0.5. A negative value therefore means outward, whichever corner comes first after
        // the flip.
        WZVector3 toCentre = WZVector3(2.5, 2.5, 2.5) - face->mVertices[0].pos;
        EXPECT_LT(WZVector3::Dot(face->NormalVector(), toCentre), 0.0);
    }
    // Cleared so that the 0 expected below speaks for the second call alone, which finds the faces
    // already outward.
    changed = 0;
    group->HarmonizeFaces(nullptr, &changed, &steps, FALSE, TRUE);
    EXPECT_EQ(changed, 0);
}

// Rays toward random faces and rays along each face's normal both find the outside of a closed
// body: an inward cube turns out, an outward one stays, and a locked face keeps its side.
TEST_F(PolygonGroupTest, RaysTurnFacesOutward)
{
    // A fixed seed makes the random rays the same on each run, so a failure can be repeated.
    CRandomMT::Seed(7);
    for (const bool alongNormals : {false, true}) {
        SCOPED_TRACE(alongNormals ? "normal rays" : "random rays");
        const auto orient = [&](WZGroup& g) {
            int changed = 0, steps = 0;
            if (alongNormals)
                g.OrientFacesByNormalRays(nullptr, nullptr, &changed, &steps);
            else
                g.OrientFacesByRandomRays(nullptr, nullptr, &changed, &steps);
            return changed;
        };
        // Counts outward faces by the opposite sign to the test above: here the vector runs from
        // the centre to a corner, so an outward normal gives +0.5.
        const auto outward = [](WZGroup& g) {
            int n = 0;
            for (POSITION pos = g.Members().GetHeadPosition(); pos != nullptr;) {
                auto* face = static_cast<WZPolygon*>(g.Members().GetNext(pos));
                const WZVector3 fromCentre = face->mVertices[0].pos - WZVector3(2.5, 2.5, 2.5);
                n += WZVector3::Dot(face->NormalVector(), fromCentre) > 0.0 ? 1 : 0;
            }
            return n;
        };
        auto inward = NewGroup();
        AddCube(*inward, WZVector3(2, 2, 2), true);
        EXPECT_EQ(orient(*inward), 6);
        EXPECT_EQ(outward(*inward), 6);
        // A second pass over the cube just corrected must turn nothing, which shows that the
        // method settles and does not flip faces back and forth.
        EXPECT_EQ(orient(*inward), 0);

        auto locked = NewGroup();
        AddCube(*locked, WZVector3(2, 2, 2), true);
        // The head is the first face AddCube added, the bottom one. It stays inward under its
        // lock, so five faces turn and five end up outward.
        static_cast<WZPolygon*>(locked->Members().GetHead())->SetNormalLocked(TRUE);
        EXPECT_EQ(orient(*locked), 5);
        EXPECT_EQ(outward(*locked), 5);
    }
}

TEST_F(PolygonGroupTest, LumberSolidsOfProfileLines)
{
    // The board runs 1 unit along y, so length is measured in y, width in x and depth in z.
    WZLine board(WZVector3(1, 1, 0), WZVector3(1, 2, 0), doc.get());
    board.mStyle = 13;
    board.mWidth = 0.1f;
    board.mDepth = 0.02f;
    WZGroup solid(doc.get());
    solid.BuildLumberSolid(&board, 0, 0, 0.0);
    ASSERT_EQ(PolygonsIn(solid), 6);
    WZVector3 low, high;
    solid.GetMinCorner(low);
    solid.GetMaxCorner(high);
    // Width and depth are stored as floats, and 0.1f is not exactly 0.1, hence the tolerance. Low
    // and high z adding up to 0 means the solid lies centred on the line's height.
    EXPECT_NEAR(high.y - low.y, 1.0, 1e-6);
    EXPECT_NEAR(high.x - low.x, 0.1, 1e-6);
    EXPECT_NEAR(high.z + low.z, 0.0, 1e-6);

    board.mStyle = 21;
    // Building again replaces the earlier solid. If the six faces of the box were still there, the
    // count would be 24 and not 18.
    solid.BuildLumberSolid(&board, 0, 0, 0.0);
    CObList faces;
    solid.CollectPolygons(faces, TRUE);
    ASSERT_EQ(faces.GetCount(), 18);
    int quads = 0, caps = 0;
    for (POSITION pos = faces.GetHeadPosition(); pos != nullptr;) {
        // A 16-corner outline drawn out along the line gives 16 four-cornered sides and two
        // 16-cornered caps, 18 faces in all.
        const int n = static_cast<WZPolygon*>(faces.GetNext(pos))->GetVertexCount();
        quads += n == 4;
        caps += n == 16;
    }
    EXPECT_EQ(quads, 16);
    EXPECT_EQ(caps, 2);

    board.mStyle = 24;
    solid.BuildLumberSolid(&board, 0, 0, 0.0);
    solid.GetMinCorner(low);
    // Unlike the first profile, which reaches equally far below and above z = 0, this one may not
    // go below it.
    EXPECT_GE(low.z, -1e-9);
}

TEST_F(PolygonGroupTest, TessellateCutsByTheFlag)
{
    auto group = NewGroup();
    group->AddMember(Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    // With flag 0 the square is cut too, into two triangles that take its place in the group.
    group->Tessellate(0);
    EXPECT_EQ(group->Members().GetCount(), 2);

    auto kept = NewGroup();
    kept->AddMember(Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    kept->AddMember(Face({{5, 0, 0}, {6, 0, 0}, {6.5, 1, 0}, {5.5, 2, 0}, {4.5, 1, 0}}));
    // With flag 1 the square stays whole and the pentagon becomes 5 - 2 = 3 triangles, so 1 + 3 =
    // 4 members. The head still having four corners shows that the square was the one kept.
    kept->Tessellate(1);
    EXPECT_EQ(kept->Members().GetCount(), 4);
    EXPECT_EQ(static_cast<WZPolygon*>(kept->Members().GetHead())->GetVertexCount(), 4);
}

TEST_F(PolygonGroupTest, ModelFacesBecomePolygonsAndBadIndicesAreSkipped)
{
    qvx::LoadedModel model;
    model.hasMaterials = true;
    model.materials.push_back({10, 20, 30});
    qvx::LoadedModel::Object object;
    object.name = "Roof";
    object.material = 0;
    object.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    object.faces.push_back({{0, 1, 2}});
    // The object has three vertices, so index 7 points past the end. That face must be dropped
    // without losing the good one before it.
    object.faces.push_back({{0, 1, 7}});
    model.objects.push_back(object);
    // An object without vertices or faces leaves no empty group behind, so one member is expected.
    model.objects.push_back(qvx::LoadedModel::Object{});
    auto group = NewGroup();
    group->FillFromModel(model);
    ASSERT_EQ(group->Members().GetCount(), 1);
    auto* roof = static_cast<WZGroup*>(group->Members().GetHead());
    EXPECT_EQ(roof->GetNameRef(), "Roof");
    ASSERT_EQ(roof->Members().GetCount(), 1);
    auto* face = static_cast<WZPolygon*>(roof->Members().GetHead());
    // Corners in the order third, second, first; (x, y, z) becomes (x, -z, y).
    EXPECT_DOUBLE_EQ(face->mVertices[0].pos.z, 1.0);
    // The third corner (0,1,0) becomes (0,0,1) and stands first, giving z = 1. The second,
    // (1,0,0), stays in the middle with x = 1.
    EXPECT_DOUBLE_EQ(face->mVertices[1].pos.x, 1.0);
    EXPECT_EQ(face->mVertices[2].colour, RGB(10, 20, 30));
}

TEST_F(PolygonGroupTest, NeighboursShareNormalsWhenTheLayerShadesAll)
{
    WZPolygon* flat = Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // Meets the flat square along the edge from (1,0,0) to (1,1,0) and climbs at 45 degrees, so
    // its normal leans toward negative x.
    WZPolygon* tilted = Face({{1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1, 1, 0}});
    auto* group = new WZGroup(doc.get());
    group->mLayer = doc->mCurrentLayer;
    group->AddMember(tilted);
    doc->AddObject(group, FALSE, FALSE);
    for (WZObject* o : {static_cast<WZObject*>(flat), static_cast<WZObject*>(tilted), static_cast<WZObject*>(group)}) {
        // Centres and radii are set by hand because the search for neighbours compares these
        // spheres. With the group's centre moved to x = 3, the distance is 2, exactly the two
        // radii added together.
        o->mCenter = WZVector3(1.0, 0.5, 0.0);
        o->mRadius = 1.0;
    }
    // Spheres that only touch still count.
    group->mCenter = WZVector3(3.0, 0.5, 0.0);
    doc->mCurrentLayer->mSmoothShadeAll = 0;
    flat->PrepareSmoothShading(TRUE);
    // With the layer setting at 0 the flat square keeps its own normal, which has no x part, even
    // at the shared corner.
    EXPECT_FLOAT_EQ(flat->mVertices[1].normal[0], 0.0f);
    EXPECT_EQ(doc->mProgressCount, 4);
    doc->mCurrentLayer->mSmoothShadeAll = 1;
    flat->PrepareSmoothShading(FALSE);
    // Corner 1 lies on the shared edge and takes in the tilted neighbour's normal, so x is no
    // longer 0. Corner 0 touches no neighbour and stays as it was.
    EXPECT_NE(flat->mVertices[1].normal[0], 0.0f);
    EXPECT_FLOAT_EQ(flat->mVertices[0].normal[0], 0.0f);
    // The second call adds its 4 to the 4 already counted.
    EXPECT_EQ(doc->mProgressCount, 8);
    // The flat square was never handed to the document or a group, so the test frees it.
    delete flat;
}

TEST_F(PolygonGroupTest, GridEditsScaleMoveAndRaise)
{
    auto* open = new WZPolygon(doc.get());
    open->mLayer = doc->mCurrentLayer;
    open->AppendPoint(WZVector3(0, 0, 0));
    open->AppendPoint(WZVector3(1, 0, 0));
    open->SetOpen(TRUE);
    open->RefreshPlanBounds();
    doc->AddObject(open, FALSE, FALSE);
    // Another object ends at the first vertex: the length grows away from it.
    auto* neighbour = new WZLine(WZVector3(-1, 0, 0), WZVector3(0, 0, 0), doc.get());
    doc->AddObject(neighbour, FALSE, FALSE);
    // The value goes in as text, so FormatLength writes it in the document's own format. The
    // length grows from 1 to 2 by moving the far vertex, since the neighbour holds the first. A
    // result of 1 means the edit was applied, 0 that it was not.
    EXPECT_EQ(open->ApplyPropertyEdit(2, doc->FormatLength(2.0)), 1);
    EXPECT_DOUBLE_EQ(open->mVertices[1].pos.x, 2.0);
    EXPECT_DOUBLE_EQ(open->mVertices[0].pos.x, 0.0);
    EXPECT_EQ(open->ApplyPropertyEdit(4, doc->FormatLength(1.0)), 0);
    EXPECT_FALSE(open->IsPropertyEditable(12, 0));
    EXPECT_EQ(open->ApplyPropertyEdit(12, "1"), 0);
    // Raises the far end by itself to 2, while the first vertex keeps its height.
    EXPECT_EQ(open->ApplyPropertyEdit(11, doc->FormatLength(2.0)), 1);
    EXPECT_DOUBLE_EQ(open->mVertices[1].pos.z, 2.0);
    EXPECT_DOUBLE_EQ(open->mVertices[0].pos.z, 0.0);

    WZPolygon* closed = Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    closed->RefreshPlanBounds();
    // On the closed polygon this edit sets one height for all corners.
    EXPECT_EQ(closed->ApplyPropertyEdit(8, doc->FormatLength(0.5)), 1);
    for (const WZColorVertex& v : closed->mVertices)
        EXPECT_DOUBLE_EQ(v.pos.z, 0.5);
    CString text, value;
    int icon = 0;
    BOOL readOnly = FALSE;
    // Here 0 means success, the reverse of ApplyPropertyEdit, and a row that does not exist gives
    // an error code.
    EXPECT_EQ(closed->FillPropertyGrid(3, text, value, icon, readOnly), 0);
    EXPECT_EQ(icon, 4);
    EXPECT_EQ(closed->FillPropertyGrid(13, text, value, icon, readOnly), qvx::kErrNotFound);
    delete closed;
}

TEST_F(PolygonGroupTest, HandlesNotchesAndOffsetCopies)
{
    WZPolygon* p = Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    CDrawContext view;
    p->CreateHandles(view, 0, nullptr, 0, 0, 0);
    ASSERT_EQ(p->GetHandles().size(), 4u);
    p->DragHandle(2, WZVector3(5, 5, 0));
    EXPECT_DOUBLE_EQ(p->mVertices[2].pos.x, 5.0);
    // The handle must follow its vertex, or it would be drawn and picked at the old place.
    EXPECT_DOUBLE_EQ(p->GetHandles()[2]->mStart.x, 5.0);
    p->GetHandles()[1]->SetSelected(TRUE);
    p->GetHandles()[3]->SetSelected(TRUE);
    EXPECT_EQ(p->DeleteSelectedVertices(), 2);
    ASSERT_EQ(p->GetVertexCount(), 2);
    // With vertices 1 and 3 gone, the dragged corner moves from index 2 to 1. Its handle's value
    // has to be renumbered too, or later drags would use a stale index.
    EXPECT_DOUBLE_EQ(p->mVertices[1].pos.x, 5.0);
    EXPECT_EQ(p->GetHandles()[1]->GetValue(), 1);
    for (const auto& h : p->GetHandles())
        h->SetSelected(TRUE);
    // Both remaining vertices are selected but one is deleted: the polygon is never emptied this
    // way.
    EXPECT_EQ(p->DeleteSelectedVertices(), 1);
    EXPECT_EQ(p->GetVertexCount(), 1);
    delete p;

    WZPolygon* edge = Face({{0, 0, 0}, {10, 0, 0}});
    edge->SetOpen(TRUE);
    // The notch is centred at x = 5 and 2 wide, so it runs from x = 4 to x = 6, 0.5 deep toward
    // the side of the given point and raised by 0.1 inside. It adds seven vertices to the two of
    // the edge.
    edge->InsertNotch(WZVector3(5, 1, 0), 2.0, 0.5, 0.1);
    ASSERT_EQ(edge->GetVertexCount(), 9);
    EXPECT_DOUBLE_EQ(edge->mVertices[1].pos.x, 4.0);
    EXPECT_DOUBLE_EQ(edge->mVertices[2].pos.y, 0.5);
    EXPECT_DOUBLE_EQ(edge->mVertices[4].pos.z, 0.1);
    EXPECT_DOUBLE_EQ(edge->mVertices[7].pos.x, 6.0);

    // The call also moves the polygon it is called on: the original shifts 1 to the left, to y =
    // 1, while the returned copy, which the caller owns, lies 2 to the right, at y = -2.
    std::unique_ptr<WZPolygon> right(edge->MakeOffsetCopy(1.0, 2.0, 0.0, 0.0));
    EXPECT_EQ(right->GetVertexCount(), 9);
    EXPECT_DOUBLE_EQ(right->mVertices[0].pos.y, -2.0);
    EXPECT_DOUBLE_EQ(edge->mVertices[0].pos.y, 1.0);
    delete edge;
}

TEST_F(PolygonGroupTest, TriangleListsOfOwnClosedPolygonsWalkedThreeLevelsDeep)
{
    auto top = NewGroup();
    top->AddMember(Face({WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(0, 1, 0)}));
    top->AddMember(Face({WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(1, 1, 0), WZVector3(0, 1, 0)}));
    top->AddMember(Face({WZVector3(0, 0, 0), WZVector3(2, 0, 0), WZVector3(2, 1, 0), WZVector3(1, 2, 0),
                         WZVector3(0, 1, 0)}));
    // This triangle would raise the count to 7 if open polygons were included.
    WZPolygon* open = Face({WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(1, 1, 0)});
    open->SetOpen(TRUE);
    top->AddMember(open);
    // Four nested levels below, one triangle each.
    WZGroup* parent = top.get();
    std::vector<WZGroup*> levels;
    for (int level = 1; level <= 4; ++level) {
        auto* nested = new WZGroup(doc.get());
        nested->AddMember(Face({WZVector3(level, 0, 0), WZVector3(level + 1, 0, 0), WZVector3(level, 1, 0)}));
        parent->AddMember(nested);
        levels.push_back(nested);
        parent = nested;
    }
    top->BuildTriangleList();
    // Three, four and five corners give 1 + 2 + 3 = 6 triangles. Those of the nested groups are
    // not counted here.
    EXPECT_EQ(top->mTriangleCount, 6);
    for (const SurfaceTriangleRecord& t : top->mTriangles)
        EXPECT_NE(t.polygon, open);

    const auto walk = [&](BOOL deep) {
        std::vector<int> counts;
        CObList work;
        // Starts at -1 so that the 0 checked after the loop must have been set by the walk itself.
        int count = -1;
        POSITION pos = nullptr;
        for (const SurfaceTriangleRecord* list = top->FirstTriangleList(work, count, pos, deep); list != nullptr;
             list = WZGroup::NextTriangleList(work, count, pos))
            counts.push_back(count);
        EXPECT_EQ(count, 0);
        return counts;
    };
    // The deep walk gives the group's own list and then three nested levels; the fourth level's
    // triangle is not reached. The shallow walk stops after the first list.
    EXPECT_EQ(walk(TRUE), (std::vector<int>{6, 1, 1, 1}));
    EXPECT_EQ(walk(FALSE), (std::vector<int>{6}));

    top->FreeTriangleLists();
    EXPECT_TRUE(levels[3]->mTriangles.empty());
    // Freeing empties the lists but leaves the count, so a count above 0 does not prove that a
    // list exists.
    EXPECT_EQ(top->mTriangleCount, 6);
    EXPECT_TRUE(walk(TRUE).empty());
}
