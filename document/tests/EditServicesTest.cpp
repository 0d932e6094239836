// The document's editing services: picking, grouping and selection-wide edits, and
// the group's tilt and group-wide operations.

#include "DocFixture.h"
#include "EditServiceObjects.h"

#include "objects/WZGroup.h"
#include "objects/MeshInterfaces.h"
#include "objects/WZPoint.h"
#include "objects/tests/RecordingProgramServices.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>

namespace {

// Comparisons with this value are false, even against itself, so code that tests "nearer than" or
// "inside" must cope with an answer of no both ways.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Copies the list into a vector in list order, so a test can compare content, order and object
// identity in one expectation. The vector holds the same pointers and owns nothing.
std::vector<WZObject*> ListOf(const CObList& list)
{
    std::vector<WZObject*> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back(static_cast<WZObject*>(list.GetNext(pos)));
    return out;
}

// Builds from the inside out and returns the outermost group. The depth counts groups, not the
// piece: depth 1 is a group holding the piece, depth 2 a group holding that group.
WZGroup* NestedGroup(CDocInfo& doc, int depth)
{
    auto* inner = new WZGroup(&doc);
    inner->AddMember(new TestPiece(&doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0)));
    for (int d = 1; d < depth; ++d) {
        auto* outer = new WZGroup(&doc);
        outer->AddMember(inner);
        inner = outer;
    }
    // Numbering waits until the nest is complete. A later test looks up the innermost piece by the
    // number it has after this call.
    doc.AssignObjectNumber(inner, TRUE, nullptr);
    inner->mLayer = doc.GetCurrentLayer();
    inner->RefreshPlanBounds();
    doc.AddObject(inner, FALSE, FALSE);
    return inner;
}

// A polygon whose edges are its start-end segment; it turns into a spline piece of kind 54.
class TestPolygon : public TestPiece, public qvx::IPolygonEdges {
public:
    TestPolygon(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : TestPiece(doc, a, b, qvx::kKindPolygon)
    {
    }
    // Overridden so that a copy is still a polygon offering its edges; the inherited version would
    // make a plain TestPiece.
    WZObject* CreateSame() const override
    {
        auto* copy = new TestPolygon(mDoc, mStart, mEnd);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        return copy;
    }
    int SegmentCount() const override { return 1; }
    void GetSegment(int, WZVector3& a, WZVector3& b) const override
    {
        a = mStart;
        b = mEnd;
    }
    // Leaves the polygon untouched and returns a new object with its number and layer. The style
    // records which sort of spline was asked for.
    WZObject* MakeSpline(bool cubic) const override
    {
        auto* spline = new TestPiece(mDoc, mStart, mEnd, qvx::kKindSpline);
        spline->mNumber = mNumber;
        spline->mLayer = mLayer;
        spline->mStyle = cubic ? 1 : 0;
        return spline;
    }
};

// A filled rectangle between its start and end corners whose distance is that of its diagonal.
class TestPlate : public TestPiece {
public:
    TestPlate(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : TestPiece(doc, a, b, qvx::kKindPolygon) {}
    // The corners may come in either order, and points on the border count as inside. Height plays
    // no part.
    BOOL ContainsPlanPoint(const WZVector3& p) const override
    {
        return std::min(mStart.x, mEnd.x) <= p.x && p.x <= std::max(mStart.x, mEnd.x) &&
               std::min(mStart.y, mEnd.y) <= p.y && p.y <= std::max(mStart.y, mEnd.y);
    }
};

// A terrain mesh over the rectangle between its corners, its pick distance that of its diagonal.
class TestMesh : public TestPiece, public qvx::IMeshContents {
public:
    TestMesh(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : TestPiece(doc, a, b, qvx::kKindMesh)
    {
        // Takes back the track setting made by the TestPiece constructor, so that the mesh does
        // not compete as track with the piece laid on it.
        SetTrack(FALSE, FALSE);
    }
    // The mesh is its own only surface, so it answers with itself or with null. The border belongs
    // to it.
    WZObject* FindMeshCovering(const WZVector3& p) override
    {
        const bool inside = std::min(mStart.x, mEnd.x) <= p.x && p.x <= std::max(mStart.x, mEnd.x) &&
                            std::min(mStart.y, mEnd.y) <= p.y && p.y <= std::max(mStart.y, mEnd.y);
        return inside ? this : nullptr;
    }
};

// A route standing for two collinear lines that meet and a third apart.
class TestRoute : public TestPiece, public qvx::IRoute {
public:
    explicit TestRoute(IDocumentModel* doc) : TestPiece(doc, WZVector3(0, 0, 0), WZVector3(3, 0, 0), qvx::kKindTrack) {}
    // Both conversions deliver the same three lines, so a difference between their results in a
    // test must come from the document's handling.
    void ConvertRouteToCurves(CObList& list) override { ConvertRouteToObjects(list); }
    void ConvertRouteToObjects(CObList& list) override
    {
        // The first two lines share the point x = 1 and can be joined; the third begins at 5, a
        // gap of 3 after the second ends. The new objects are left in the list for the caller.
        list.AddTail(new TestPiece(mDoc, WZVector3(0, 0, 0), WZVector3(1, 0, 0)));
        list.AddTail(new TestPiece(mDoc, WZVector3(1, 0, 0), WZVector3(2, 0, 0)));
        list.AddTail(new TestPiece(mDoc, WZVector3(5, 0, 0), WZVector3(6, 0, 0)));
    }
};

// A line whose solid (when it is drawn as lumber, style 10 or above) is a group holding a copy.
class WoodLine : public TestPiece, public qvx::IWoodLine {
public:
    WoodLine(IDocumentModel* doc, int style) : TestPiece(doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0))
    {
        mStyle = static_cast<BYTE>(style);
    }
    // The ends are fixed by the constructor, so only the style and the number have to be passed
    // on.
    WZObject* CreateSame() const override
    {
        auto* copy = new WoodLine(mDoc, mStyle);
        copy->mNumber = mNumber;
        return copy;
    }
    WZObject* ConvertWoodLines() override
    {
        // Null tells the caller that there is nothing to convert. Style 10 is the first that gives
        // a solid.
        if (mStyle < 10)
            return nullptr;
        // Neither the solid nor its member gets a number here; that is left to the caller, as is
        // the line itself.
        auto* solid = new WZGroup(mDoc);
        solid->AddMember(new TestPiece(mDoc, mStart, mEnd));
        return solid;
    }
};

// The object list window stands open.
class OpenObjectList : public IDocWindows {
public:
    // Only the object list is reported open, and messages to windows are dropped, so a test sees
    // the effect of the open window on the document alone.
    bool IsOpen(DocWindow window) override { return window == DocWindow::ObjectList; }
    void Send(DocWindow, UINT, WPARAM, LPARAM) override {}
    void Post(DocWindow, UINT, WPARAM, LPARAM) override {}
};

} // namespace

// The fixture supplies NewDoc and boxes, which collects the texts of messages shown so that tests
// can count and read them.
class EditServices : public DocTest {};

// ------------------------------------------------------------------------------------------- picking

TEST_F(EditServices, PickPrefersTheLaterObjectAndAPolygonOverAGroupAtEqualDistance)
{
    auto doc = NewDoc();
    // Both pieces have the same ends, so they are exactly as far from the point and only the
    // drawing order can decide.
    TestPiece* under = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    TestPiece* top = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    const WZVector3 at(5.0, 0.1, 0.0);
    EXPECT_EQ(doc->FindObjectAt(at, false, nullptr, true, false, false, false, false), top);
    // The third argument is an object to pass over: with the upper piece left out, the pick falls
    // through to the one beneath.
    EXPECT_EQ(doc->FindObjectAt(at, false, top, true, false, false, false, false), under);

    // Both insertion orders are tried, because with one alone the polygon could win simply by
    // being the later object.
    for (bool groupOnTop : {true, false}) {
        SCOPED_TRACE(groupOnTop);
        auto pdoc = NewDoc();
        const auto addGroup = [&] {
            // The group has no layer from a constructor argument here, so it is given one by hand,
            // then a number and bounds, before the document receives it.
            auto* group = new WZGroup(pdoc.get());
            group->AddMember(new TestPiece(pdoc.get(), WZVector3(0, 0, 0), WZVector3(10, 0, 0)));
            group->mLayer = pdoc->GetCurrentLayer();
            pdoc->AssignObjectNumber(group, TRUE, nullptr);
            group->RefreshPlanBounds();
            pdoc->AddObject(group, FALSE, FALSE);
        };
        if (!groupOnTop)
            addGroup();
        TestPiece* polygon = AddPiece(*pdoc, WZVector3(0, 0, 0), WZVector3(10, 0, 0), qvx::kKindPolygon);
        if (groupOnTop)
            addGroup();
        EXPECT_EQ(pdoc->FindObjectAt(at, false, nullptr, true, false, false, false, false), polygon);
    }
}

TEST_F(EditServices, ACarIsPickedAnywhereOverItsPlateAndOtherGroupsOnlyNearTheirOutlines)
{
    for (bool rollingStock : {true, false}) {
        SCOPED_TRACE(rollingStock);
        auto doc = NewDoc();
        // A pick tolerance of about 0.05.
        doc->mZoom = 600.0;
        // The track runs through the whole car along y = 0, so a click on that line touches both
        // objects.
        TestPiece* track = AddPiece(*doc, WZVector3(-5, 0, 0), WZVector3(15, 0, 0));
        auto* car = new WZGroup(doc.get());
        // The diagonal is at y = 0.4 where x = 7. The point (7,0.5) is therefore about 0.098 from
        // it, outside the tolerance of 0.05 though well inside the plate.
        car->AddMember(new TestPlate(doc.get(), WZVector3(0, -1, 0), WZVector3(10, 1, 0)));
        // This flag is the only difference between the two passes, so it alone accounts for the
        // different picks.
        car->SetRollingStock(rollingStock);
        car->mLayer = doc->GetCurrentLayer();
        doc->AssignObjectNumber(car, TRUE, nullptr);
        car->RefreshPlanBounds();
        doc->AddObject(car, FALSE, FALSE);
        // Inside the plate, away from its diagonal; over the track; beside the plate.
        EXPECT_EQ(doc->FindObjectAt(WZVector3(7, 0.5, 0), false, nullptr, true, false, false, false, false),
                  rollingStock ? car : nullptr);
        // Here the track is at distance 0 and the plate's diagonal about 0.39 away. Rolling stock
        // still wins, since being over its plate is enough; an ordinary group loses to the track.
        EXPECT_EQ(doc->FindObjectAt(WZVector3(7, 0, 0), false, nullptr, true, false, false, false, false),
                  rollingStock ? static_cast<WZObject*>(car) : track);
        // The plate ends at x = 10 and the track is 0.5 away, so nothing is hit in either pass.
        EXPECT_EQ(doc->FindObjectAt(WZVector3(12, 0.5, 0), false, nullptr, true, false, false, false, false), nullptr);
    }
}

TEST_F(EditServices, AMeshIsPickedAnywhereInsideButTrackLyingOnItWins)
{
    // The picks must come out the same whether or not the mesh is selected; selecting it must not
    // lift it above the track.
    for (bool meshSelected : {false, true}) {
        SCOPED_TRACE(meshSelected);
        auto doc = NewDoc();
        // A pick tolerance of about 0.05.
        doc->mZoom = 600.0;
        // At x = 7 the diagonal is at y = 0.8, so the point (7,-1) is about 1.67 from it. Only the
        // test for lying inside the mesh can find it there.
        auto* mesh = new TestMesh(doc.get(), WZVector3(0, -2, 0), WZVector3(10, 2, 0));
        doc->AssignObjectNumber(mesh, TRUE, nullptr);
        mesh->RefreshPlanBounds();
        doc->AddObject(mesh, FALSE, FALSE);
        TestPiece* track = AddPiece(*doc, WZVector3(2, 1, 0), WZVector3(8, 1, 0));
        if (meshSelected)
            doc->SelectObject(mesh, FALSE, TRUE, FALSE);
        // Inside, away from its diagonal and the track; on the track; outside.
        EXPECT_EQ(doc->FindObjectAt(WZVector3(7, -1, 0), false, nullptr, true, false, false, false, false), mesh);
        // The track is at distance 0 here, while the point is also inside the mesh, so this is
        // where the two rules meet.
        EXPECT_EQ(doc->FindObjectAt(WZVector3(5, 1, 0), false, nullptr, true, false, false, false, false), track);
        EXPECT_EQ(doc->FindObjectAt(WZVector3(12, 1, 0), false, nullptr, true, false, false, false, false), nullptr);
    }
}

TEST_F(EditServices, PickSkipsHiddenLayersAndFindsNothingOutsideTheTolerance)
{
    auto doc = NewDoc();
    TestPiece* piece = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    const WZVector3 at(5.0, 0.1, 0.0);
    // The piece is 3 away from this point, against 0.1 for the point used below, which does hit.
    EXPECT_EQ(doc->FindObjectAt(WZVector3(5.0, 3.0, 0.0), false, nullptr, true, false, false, false, false), nullptr);
    // The piece took this layer when it was made, so hiding the layer hides the piece.
    doc->GetCurrentLayer()->mVisible = 0;
    EXPECT_EQ(doc->FindObjectAt(at, false, nullptr, true, false, false, false, false), nullptr);
    // Showing the layer again brings the pick back, which proves that the miss above came from the
    // layer and not from the point.
    doc->GetCurrentLayer()->mVisible = 1;
    EXPECT_EQ(doc->FindObjectAt(at, false, nullptr, true, false, false, false, false), piece);
    EXPECT_TRUE(doc->AreTextsPickable());
}

TEST_F(EditServices, PickSurvivesNaNObjectsAndFarCoordinates)
{
    auto doc = NewDoc();
    // Distances to this piece are not numbers. It comes first in the list, so a search that took
    // such a distance as its best so far could miss the good piece added last.
    AddPiece(*doc, WZVector3(kNaN, kNaN, 0), WZVector3(kNaN, 1, 0));
    // 2147483648 is one more than the largest signed 32-bit value, so these ends do not fit the
    // LONG coordinates of a POINT when the plan bounds are computed.
    AddPiece(*doc, WZVector3(2147483648.0, -2147483648.0, 0), WZVector3(2147483648.0, 0, 0));
    TestPiece* piece = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    EXPECT_EQ(doc->FindObjectAt(WZVector3(5.0, 0.1, 0.0), false, nullptr, true, false, false, false, false), piece);
    EXPECT_EQ(doc->FindObjectAt(WZVector3(kNaN, kNaN, 0.0), false, nullptr, true, false, false, false, false), nullptr);
    // The result is left unchecked on purpose: the call only has to return with a point whose
    // coordinate lies beyond the 32-bit range.
    doc->FindObjectAt(WZVector3(2147483648.0, -1.0, 0.0), false, nullptr, true, false, false, false, false);
}

TEST_F(EditServices, FindByNumberReportsTheContainer)
{
    auto doc = NewDoc();
    // Two levels: the returned group holds one inner group, which holds the piece.
    WZGroup* group = NestedGroup(*doc, 2);
    auto* inner = static_cast<WZGroup*>(group->Members().GetHead());
    auto* piece = static_cast<WZObject*>(inner->Members().GetHead());
    WZObject* container = nullptr;
    WZObject* top = nullptr;
    EXPECT_EQ(doc->FindObjectByNumber(qvx::kKindAny, piece->GetNumber(), true, &container, nullptr, &top), piece);
    // The container reported is the outermost group, not the inner group that holds the piece
    // directly.
    EXPECT_EQ(container, group);
    EXPECT_EQ(top, group);
    // With the third argument false the search stays at the top level, where the piece is not
    // listed. The next line finds nothing for another reason: the number fits but the kind does
    // not.
    EXPECT_EQ(doc->FindObjectByNumber(qvx::kKindAny, piece->GetNumber(), false, &container, nullptr, &top), nullptr);
    EXPECT_EQ(doc->FindObjectByNumber(qvx::kKindCircle, piece->GetNumber(), true, nullptr, nullptr, nullptr), nullptr);
}

namespace {

// A turnout of test pieces: parts 0 and 1 always, part 5 as an extra, the rest absent.
class TestTurnout : public WZObject, public qvx::ITurnoutParts {
public:
    // Numbers the parts while the turnout itself has none yet, so they come before it in the
    // numbering. The gap between parts 1 and 5 makes a search step over absent ones.
    explicit TestTurnout(CDocInfo& doc) : WZObject(&doc)
    {
        mKind = qvx::kKindTurnout;
        for (int i : {0, 1, 5}) {
            parts[i] = std::make_unique<TestPiece>(&doc, WZVector3(i, 0, 0), WZVector3(i + 1, 0, 0));
            doc.AssignObjectNumber(parts[i].get(), FALSE, nullptr);
        }
    }
    // Gives null for an absent part. The index is used as it comes, so it must lie from 0 to below
    // kPartCount.
    WZObject* TurnoutPart(int index) const override { return parts[index].get(); }
    // The turnout owns its parts; callers receive plain pointers that are good only as long as it
    // lives.
    std::unique_ptr<TestPiece> parts[kPartCount];
};

} // namespace

TEST_F(EditServices, FindByNumberLooksAtATurnoutsPartsInTheirOrder)
{
    auto doc = NewDoc();
    // An ordinary piece stands ahead of the turnout, so the search has to go past an object that
    // is no answer.
    AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    auto* turnout = new TestTurnout(*doc);
    doc->AssignObjectNumber(turnout, FALSE, nullptr);
    doc->AddObject(turnout, FALSE, FALSE);
    for (int i : {0, 1, 5}) {
        SCOPED_TRACE(i);
        WZObject* container = nullptr;
        WZObject* top = nullptr;
        const int number = turnout->parts[i]->GetNumber();
        EXPECT_EQ(doc->FindObjectByNumber(qvx::kKindAny, number, true, &container, nullptr, &top),
                  turnout->parts[i].get());
        // A turnout's parts lie just one level down, so container and top object are the same.
        EXPECT_EQ(container, turnout);
        EXPECT_EQ(top, turnout);
        EXPECT_EQ(doc->FindObjectByNumber(qvx::kKindCircle, number, true, nullptr, nullptr, nullptr), nullptr);
    }
    // Two parts with one number (a file that repeats numbers): the earlier part is the answer.
    turnout->parts[5]->SetNumber(turnout->parts[1]->GetNumber());
    EXPECT_EQ(doc->FindObjectByNumber(qvx::kKindAny, turnout->parts[1]->GetNumber(), true, nullptr, nullptr, nullptr),
              turnout->parts[1].get());
}

TEST_F(EditServices, ObjectsPickThroughTheirDocumentModel)
{
    auto doc = NewDoc();
    TestPiece* piece = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    // Calls through the const interface that objects hold, so it is the model's own pick taking a
    // drawing context that is tested, not the longer one of CDocInfo.
    const IDocumentModel& model = *doc;
    EXPECT_EQ(model.FindObjectAt(doc->PlanContext(), WZVector3(5.0, 0.1, 0.0)), piece);
    EXPECT_EQ(model.FindObjectAt(doc->PlanContext(), WZVector3(5.0, 3.0, 0.0)), nullptr);
}

// ------------------------------------------------------------------------------------------- grouping

TEST_F(EditServices, GroupingRefusesGroupsNestedTooDeeply)
{
    // The two depths stand on either side of the limit: 20 is the deepest group that may still be
    // put into another, 21 the first refused.
    for (int depth : {20, 21}) {
        SCOPED_TRACE(depth);
        auto doc = NewDoc();
        WZGroup* nested = NestedGroup(*doc, depth);
        TestPiece* piece = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
        doc->SelectObject(nested, FALSE, TRUE, FALSE);
        doc->SelectObject(piece, FALSE, TRUE, FALSE);
        // Drops earlier messages, so that those counted below come from the grouping alone.
        boxes.clear();
        WZGroup* group = doc->GroupSelection(true, true, false);
        if (depth == 21) {
            EXPECT_EQ(group, nullptr);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "One of the selected objects is a group nested too deeply.");
            // A refusal must come before anything is changed: the list, its order and the
            // selection are as they were.
            EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{nested, piece}));
            EXPECT_EQ(doc->mSelection.GetCount(), 2);
        } else {
            ASSERT_NE(group, nullptr);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(ListOf(doc->mObjects), std::vector<WZObject*>{group});
            EXPECT_EQ(group->GetMemberCount(), 2);
        }
    }
}

TEST_F(EditServices, GroupAndUngroupAreOneUndoStepEach)
{
    auto doc = NewDoc();
    for (int i = 0; i < 3; ++i)
        doc->SelectObject(AddPiece(*doc, WZVector3(i, 0, 0), WZVector3(i + 1, 0, 0)), FALSE, TRUE, FALSE);
    // Taken before the grouping so that the final comparison is by pointer: undo has to bring back
    // these very objects and not copies of them.
    const std::vector<WZObject*> start = ListOf(doc->mObjects);
    WZGroup* group = doc->GroupSelection(true, true, false);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetLayer(), doc->GetCurrentLayer());
    EXPECT_EQ(ListOf(doc->mSelection), std::vector<WZObject*>{group});

    doc->Ungroup(true, true);
    EXPECT_EQ(doc->mObjects.GetCount(), 3);
    EXPECT_EQ(doc->mSelection.GetCount(), 3);
    // The group has left the list, yet the undo below returns the same pointer. It must therefore
    // stay alive outside the list, and nothing may delete it here.
    EXPECT_EQ(doc->mObjects.Find(group), nullptr);

    // Each undo takes back one whole command: the first the ungrouping, the second the grouping.
    // Had either been recorded in several steps, the lists would not match.
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(ListOf(doc->mObjects), std::vector<WZObject*>{group});
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(ListOf(doc->mObjects), start);
}

TEST_F(EditServices, GroupAndUngroupKeepTheDrawingOrder)
{
    // A terrain drawn first, two objects over it; then the terrain grouped alone, and two of
    // four grouped with one object between them.
    auto doc = NewDoc();
    std::vector<WZObject*> o;
    for (int i = 0; i < 4; ++i)
        o.push_back(AddPiece(*doc, WZVector3(i, 0, 0), WZVector3(i + 1, 0, 0)));
    doc->SelectObject(o[0], FALSE, TRUE, FALSE);
    // A group of one takes its member's place at the front. Were it appended instead, the terrain
    // would be drawn over the objects lying on it.
    WZGroup* terrain = doc->GroupSelection(true, true, false);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{terrain, o[1], o[2], o[3]}));
    // The same order must come out when the step is undone and done again, so the group's place
    // has to be remembered too.
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(doc->RedoAction(), 0);
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{terrain, o[1], o[2], o[3]}));

    // The new group is selected after grouping; without this it would be drawn into the next one.
    doc->DeselectAll(FALSE, nullptr, nullptr, FALSE);
    doc->SelectObject(o[1], FALSE, TRUE, FALSE);
    doc->SelectObject(o[3], FALSE, TRUE, FALSE);
    WZGroup* pair = doc->GroupSelection(true, true, false);
    ASSERT_NE(pair, nullptr);
    // The members stood second and fourth with o[2] between them. The group takes the place of the
    // later one, so it is drawn after o[2].
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{terrain, o[2], pair}));

    doc->DeselectAll(FALSE, nullptr, nullptr, FALSE);
    doc->SelectObject(terrain, FALSE, TRUE, FALSE);
    doc->Ungroup(true, true);
    const std::vector<WZObject*> after = ListOf(doc->mObjects);
    ASSERT_EQ(after.size(), 3u);
    // Compared by number, so the test does not demand that the member coming out is the same
    // object after undo and redo. Its place at the front is what counts.
    EXPECT_EQ(after[0]->GetNumber(), o[0]->GetNumber());
    EXPECT_EQ(after[1], o[2]);
    EXPECT_EQ(after[2], pair);
}

TEST_F(EditServices, UngroupOnAHiddenLayerWarnsOnce)
{
    auto doc = NewDoc();
    for (int i = 0; i < 3; ++i)
        doc->SelectObject(AddPiece(*doc, WZVector3(i, 0, 0), WZVector3(i + 1, 0, 0)), FALSE, TRUE, FALSE);
    ASSERT_NE(doc->GroupSelection(true, true, false), nullptr);
    // The layer is hidden only after grouping, so the members return to a layer the user cannot
    // see.
    doc->GetCurrentLayer()->mVisible = 0;
    boxes.clear();
    doc->Ungroup(true, true);
    // Ungrouping goes ahead all the same. Three objects land on the hidden layer, but the user is
    // told once and not three times.
    EXPECT_EQ(doc->mObjects.GetCount(), 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("not visible"), std::string::npos);
}

TEST_F(EditServices, SortAlongViewAxisOrdersTheDrawingList)
{
    auto doc = NewDoc();
    // The heights 3, 1, 2 are in neither rising nor falling order, so both sorts below have real
    // work to do.
    TestPiece* high = AddPiece(*doc, WZVector3(0, 0, 3), WZVector3(1, 0, 3));
    TestPiece* low = AddPiece(*doc, WZVector3(0, 0, 1), WZVector3(1, 0, 1));
    TestPiece* middle = AddPiece(*doc, WZVector3(0, 0, 2), WZVector3(1, 0, 2));
    // Value 2 puts the lowest first, so the highest is drawn last and ends on top; value 5 gives
    // the reverse.
    doc->SortAlongViewAxis(2);
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{low, middle, high}));
    doc->SortAlongViewAxis(5);
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{high, middle, low}));
}

TEST_F(EditServices, PolygonsBecomeSplinesInOneUndoStep)
{
    auto doc = NewDoc();
    auto* polygon = new TestPolygon(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    doc->AssignObjectNumber(polygon, FALSE, nullptr);
    doc->AddObject(polygon, FALSE, FALSE);
    // Selected along with the polygon but unable to become a spline: it must keep its place in the
    // list and only lose its selection.
    TestPiece* line = AddPiece(*doc, WZVector3(0, 1, 0), WZVector3(1, 1, 0));
    doc->SelectObject(polygon, FALSE, TRUE, FALSE);
    doc->SelectObject(line, FALSE, TRUE, FALSE);
    doc->ConvertPolygonsToSplines(true);
    const std::vector<WZObject*> after = ListOf(doc->mObjects);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]->GetKind(), qvx::kKindSpline);
    EXPECT_EQ(after[1], line);
    // Afterwards only the new spline is selected, ready for the next command.
    EXPECT_EQ(ListOf(doc->mSelection), std::vector<WZObject*>{after[0]});
    EXPECT_EQ(doc->UndoAction(), 0);
    // The original polygon itself comes back, which works because the conversion made a new object
    // and did not alter the old one.
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{polygon, line}));

    // Without polygons only the selection changes.
    doc->SelectObject(line, FALSE, TRUE, FALSE);
    doc->ConvertPolygonsToSplines(false);
    EXPECT_TRUE(doc->mSelection.IsEmpty());
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{polygon, line}));
}

// ------------------------------------------------------------------------------------------- group operations

TEST_F(EditServices, TiltingAboutTheYAxisTurnsXTowardZ)
{
    // The tilt line is given once as a member and once by a point near it; both ways must turn the
    // group by the same amount in the same direction.
    for (bool picked : {false, true}) {
        SCOPED_TRACE(picked);
        auto doc = NewDoc();
        auto* group = new WZGroup(doc.get());
        auto* line = new TestPiece(doc.get(), WZVector3(0, 0, 0), WZVector3(0, 1, 0));
        // One end lies off the axis and must move, the other lies on it and must stay. The probe
        // is 0.5 or more from the pick point (0,0.75), which the line passes through, so the line
        // is the nearer.
        auto* probe = new TestPiece(doc.get(), WZVector3(1, 0, 0), WZVector3(0, 0.25, 0), qvx::kKindPoint);
        group->AddMember(line);
        group->AddMember(probe);
        doc->AssignObjectNumber(group, TRUE, nullptr);
        group->RefreshPlanBounds();
        const double a = 0.3;
        const int result = picked ? group->TiltAboutPickedLine(a, WZVector3(0, 0.75, 0), nullptr, nullptr, nullptr)
                                  : group->TiltAboutLine(a, line);
        EXPECT_EQ(result, 0);
        // The point (1,0,0) turns toward positive z: for 0.3 it goes to about (0.955, 0, 0.296). A
        // sign error in the sine would show in z.
        EXPECT_NEAR(probe->mStart.x, std::cos(a), 1e-12);
        EXPECT_NEAR(probe->mStart.y, 0.0, 1e-12);
        EXPECT_NEAR(probe->mStart.z, std::sin(a), 1e-12);
        EXPECT_NEAR(probe->mEnd.y, 0.25, 1e-12) << "points on the line stay";
        EXPECT_NEAR(probe->mEnd.x, 0.0, 1e-12);
        if (picked) {
            EXPECT_EQ(group->GetTiltLineNumber(), line->GetNumber());
        }
        // The group was not added to the document, so the test has to delete it.
        delete group;
    }
}

TEST_F(EditServices, TiltRefusesWhatIsNoLine)
{
    auto doc = NewDoc();
    WZGroup group(doc.get());
    auto* point = new TestPiece(doc.get(), WZVector3(1, 0, 0), WZVector3(1, 0, 0), qvx::kKindPoint);
    group.AddMember(point);
    boxes.clear();
    // The member is a point whose ends coincide, so it gives no direction to turn about. The error
    // is returned, and the user is told once.
    EXPECT_EQ(group.TiltAboutLine(0.5, point), qvx::kErrInvalidArgument);
    EXPECT_EQ(boxes.size(), 1u);
    // The refusal comes before the members are moved.
    EXPECT_EQ(point->mStart.x, 1.0);
    // The only member is about 70 away from this point, so the pick finds no line and gives the
    // same error code.
    EXPECT_EQ(group.TiltAboutPickedLine(0.5, WZVector3(50, 50, 0), nullptr, nullptr, nullptr),
              qvx::kErrInvalidArgument);
}

TEST_F(EditServices, GroupSortKeepsOrReversesEqualBoxesAndSortsNestedGroupsFirst)
{
    auto doc = NewDoc();
    WZGroup group(doc.get());
    std::vector<WZObject*> same;
    // AddMember returns the member, so the vector records the order in which they went in.
    for (int i = 0; i < 3; ++i)
        same.push_back(group.AddMember(new TestPiece(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0))));
    // All three boxes are equal, so the result depends only on how ties are treated: value 0 keeps
    // their order, value 1 turns it round.
    group.SortAlongViewAxis(0);
    EXPECT_EQ(ListOf(group.Members()), same);
    group.SortAlongViewAxis(1);
    EXPECT_EQ(ListOf(group.Members()), (std::vector<WZObject*>{same[2], same[1], same[0]}));

    WZGroup tops(doc.get());
    // The higher piece goes in first, so the ascending sort has to swap the two.
    WZObject* high = tops.AddMember(new TestPiece(doc.get(), WZVector3(0, 0, 5), WZVector3(1, 0, 5)));
    WZObject* low = tops.AddMember(new TestPiece(doc.get(), WZVector3(0, 0, 1), WZVector3(1, 0, 1)));
    tops.SortAlongViewAxis(2);
    EXPECT_EQ(ListOf(tops.Members()), (std::vector<WZObject*>{low, high}));
}

TEST_F(EditServices, MarkedColoursAreListedOncePerColour)
{
    auto doc = NewDoc();
    WZGroup group(doc.get());
    auto* red = new TestPiece(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    auto* blue = new TestPiece(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    auto* alsoRed = new TestPiece(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    auto* unmarked = new TestPiece(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    // The unmarked piece has the same red as two marked ones. It would show up in the red entry if
    // the marks were ignored.
    red->mColor = alsoRed->mColor = unmarked->mColor = 0x0000FF;
    blue->mColor = 0xFF0000;
    auto* inner = new WZGroup(doc.get());
    // One marked piece sits a level deeper, so the collecting has to go into nested groups, even
    // though the inner group itself is not marked.
    inner->AddMember(alsoRed);
    group.AddMember(red);
    group.AddMember(blue);
    group.AddMember(inner);
    group.AddMember(unmarked);
    for (WZObject* o : {static_cast<WZObject*>(red), static_cast<WZObject*>(blue), static_cast<WZObject*>(alsoRed)})
        o->mFlags4 |= qvx::kFlag4Selected;
    std::vector<WZGroup::ColorEntry> table;
    // With all three switches off nothing is collected, marked or not.
    group.CollectMarkedColors(table, FALSE, FALSE, FALSE);
    EXPECT_TRUE(table.empty());
    group.CollectMarkedColors(table, TRUE, FALSE, FALSE);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].colour, 0x0000FFu);
    // Colours appear in the order first met. The nested red piece is met after the blue one but
    // joins the entry already there.
    EXPECT_EQ(table[0].objects, (std::vector<WZObject*>{red, alsoRed}));
    EXPECT_EQ(table[1].objects, std::vector<WZObject*>{blue});
}

// ------------------------------------------------------------------------------------------- markers

TEST_F(EditServices, OriginHiddenAndShownAgainStandsWhereItWas)
{
    auto doc = NewDoc();
    doc->mCameraTarget = WZVector3(1, 2, 0);
    doc->MakeOriginAndCamera(true);
    WZObject* origin = doc->FindObjectByNumber(qvx::kKindOrigin, doc->mOriginNumber, false, nullptr, nullptr, nullptr);
    ASSERT_NE(origin, nullptr);
    EXPECT_NE(dynamic_cast<WZOrigin*>(origin), nullptr) << "a plain point is filed as a point";
    // Moves the origin away from where it was made, so that a return to the old camera target
    // would be noticed below.
    origin->SetStartPoint(WZVector3(4, 5, 0));
    // Hiding saves the origin's position in the camera target and sets its number to 0, which
    // stands for no origin shown. Showing it again reads the position back from there.
    doc->MakeOriginAndCamera(false);
    EXPECT_EQ(doc->mOriginNumber, 0);
    EXPECT_EQ(doc->mCameraTarget.x, 4.0);
    EXPECT_EQ(doc->mCameraTarget.y, 5.0);
    doc->MakeOriginAndCamera(true);
    // The earlier pointer must not be used any more: the origin was taken away and has to be
    // looked up again by its new number.
    origin = doc->FindObjectByNumber(qvx::kKindOrigin, doc->mOriginNumber, false, nullptr, nullptr, nullptr);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->GetStartPoint().x, 4.0);
    EXPECT_EQ(origin->GetStartPoint().y, 5.0);
}

TEST_F(EditServices, TheCrossSectionCameraLooksSquarelyAtTheLineFromTheSideItWasOn)
{
    auto doc = NewDoc();
    WZObject* selected = AddPiece(*doc, WZVector3(5, 5, 0), WZVector3(6, 5, 0));
    doc->SelectObject(selected, FALSE, TRUE, FALSE);
    // South of the stored line from (1,1) to (3,1) and off its middle, so both the choice of side
    // and the centring can be checked.
    doc->mCameraEye = WZVector3(2.5, 0.5, 0.25);
    doc->ShowCrossSection();
    EXPECT_TRUE(selected->IsSelected()) << "the view off changes nothing";
    EXPECT_EQ(doc->mCameraEye.x, 2.5);
    EXPECT_EQ(doc->mOriginNumber, 0);

    // A new document's stored line from (1, 1) to (3, 1); the eye south of it stays south.
    doc->mCrossSectionMode = true;
    doc->ShowCrossSection();
    EXPECT_FALSE(selected->IsSelected());
    // Allows for rounding only. A coordinate that is not a number makes the comparison false, so a
    // spoiled camera cannot pass.
    const auto near = [](const WZVector3& p, double x, double y, double z) {
        return std::fabs(p.x - x) < 1e-12 && std::fabs(p.y - y) < 1e-12 && std::fabs(p.z - z) < 1e-12;
    };
    // The target is the line's middle, (2,1), and the eye stands off at a right angle by the
    // line's length, which is 2: from y = 1 south to y = -1.
    EXPECT_TRUE(near(doc->mCameraEye, 2, -1, 0));
    EXPECT_TRUE(near(doc->mCameraTarget, 2, 1, 0));
    EXPECT_NE(doc->mOriginNumber, 0) << "the target is shown in the plan";

    // The first marked object is the line: 4 long, north; the eye east of it stays east.
    WZObject* line = AddPiece(*doc, WZVector3(0, 0, 1), WZVector3(0, 4, 1));
    line->mFlags |= qvx::kFlagSectionLine;
    doc->ShowCrossSection();
    // The eye left by the last call, (2,-1), lies east of this line. From the middle (0,2,1) it
    // goes 4 to the east, the length of the line, to (4,2,1), at the line's own height.
    EXPECT_TRUE(near(doc->mCameraEye, 4, 2, 1));
    EXPECT_TRUE(near(doc->mCameraTarget, 0, 2, 1));
    // The marked line's end has been stored in the document, replacing the former section.
    EXPECT_EQ(doc->mSectionEnd[1], 4.0);

    // Ends that are no numbers leave the camera where it is.
    doc->RemoveObject(line, FALSE, FALSE);
    // Removed from the document, the line belongs to the test again. With it gone, the next call
    // falls back on the stored ends.
    delete line;
    doc->mSectionStart[0] = kNaN;
    doc->ShowCrossSection();
    EXPECT_TRUE(near(doc->mCameraEye, 4, 2, 1));
}

TEST_F(EditServices, MarkersGoOnTheFirstEditableLayerInTheMarkerColour)
{
    auto doc = NewDoc();
    WZObject* body = doc->AddTestMath(1, 0.5);
    AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    // The marker comes back complete: already last in the list, numbered, coloured and on a layer,
    // with no further call from the test.
    WZObject* point = doc->AddTestPoint(WZVector3(1, 1, 0));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(doc->mObjects.GetHead(), body) << "drawn first";
    EXPECT_EQ(doc->mObjects.GetTail(), point);
    EXPECT_EQ(point->GetLineColor(), doc->mMarkerColour);
    EXPECT_EQ(point->GetLayer(), doc->GetFirstEditableLayer());
    EXPECT_NE(point->GetNumber(), 0);
}

TEST_F(EditServices, FlexTrackJoinsCollinearLinesThatMeetAsOneUndoStep)
{
    for (bool toObjects : {true, false}) {
        SCOPED_TRACE(toObjects);
        auto doc = NewDoc();
        // The route stands alone in the document, so whatever is in the list afterwards comes from
        // the conversion.
        auto* route = new TestRoute(doc.get());
        doc->AssignObjectNumber(route, FALSE, nullptr);
        doc->AddObject(route, FALSE, FALSE);
        doc->SelectObject(route, FALSE, TRUE, FALSE);
        if (toObjects)
            doc->FlexTrackToObjects();
        else
            doc->RouteToCurves();
        const std::vector<WZObject*> after = ListOf(doc->mObjects);
        // Converting to objects joins 0 to 1 and 1 to 2 into one line ending at 2 and leaves the
        // distant third, so two remain. Converting to curves keeps the three as delivered, the
        // first ending at 1.
        ASSERT_EQ(after.size(), toObjects ? 2u : 3u);
        EXPECT_EQ(after[0]->GetEndPoint().x, toObjects ? 2.0 : 1.0);
        // All the new objects are selected in place of the route.
        EXPECT_EQ(doc->mSelection.GetCount(), static_cast<INT_PTR>(after.size()));
        EXPECT_EQ(doc->UndoAction(), 0);
        EXPECT_EQ(ListOf(doc->mObjects), std::vector<WZObject*>{route});
    }
}

TEST_F(EditServices, ResizeIsOneUndoStepEachWayOrAsAGroup)
{
    for (bool asGroup : {false, true}) {
        SCOPED_TRACE(asGroup);
        auto doc = NewDoc();
        TestPiece* a = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
        TestPiece* b = AddPiece(*doc, WZVector3(3, 0, 0), WZVector3(4, 0, 0));
        doc->SelectObject(a, FALSE, TRUE, FALSE);
        doc->SelectObject(b, FALSE, TRUE, FALSE);
        doc->ResizeSelection(2.0, asGroup);
        // The results are read from the list again, since the resize puts other objects in the
        // place of a and b.
        const std::vector<WZObject*> after = ListOf(doc->mObjects);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(ListOf(doc->mSelection).size(), 2u);
        // Each about its own centre, or both about their common centre (2, 0).
        EXPECT_DOUBLE_EQ(after[0]->GetStartPoint().x, asGroup ? -2.0 : -0.5);
        // Alone, the second piece has its centre at 3.5, so its end goes to 3.5 + 0.5 * 2 = 4.5.
        // As a group the centre is 2 and the end goes to 2 + 2 * 2 = 6.
        EXPECT_DOUBLE_EQ(after[1]->GetEndPoint().x, asGroup ? 6.0 : 4.5);
        EXPECT_EQ(doc->UndoAction(), 0);
        EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{a, b}));
        // The original kept its own coordinates throughout, so undo only has to put it back in the
        // list.
        EXPECT_EQ(a->GetStartPoint().x, 0.0);
    }
}

// A selected object replaced by a copy stays selected though it left the list: a resize passes over
// it, and undoing everything brings back exactly the objects there were.
TEST_F(EditServices, ResizePassesOverSelectedObjectsThatLeftTheList)
{
    for (bool asGroup : {false, true}) {
        SCOPED_TRACE(asGroup);
        auto doc = NewDoc();
        // A braced list is evaluated from left to right, so the pieces are numbered in the order
        // they stand here; the comparison by number at the end relies on it.
        const std::vector<WZObject*> start{AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0)),
                                           AddPiece(*doc, WZVector3(3, 0, 0), WZVector3(4, 0, 0)),
                                           AddPiece(*doc, WZVector3(6, 0, 0), WZVector3(7, 0, 0))};
        doc->SelectAll(FALSE);
        // The copy takes the middle piece's place in the list, but the selection still names the
        // original.
        WZObject* copy = doc->ReplaceWithCopy(start[1], nullptr, true);
        ASSERT_NE(copy, nullptr);
        doc->ResizeSelection(2.0, asGroup);
        EXPECT_EQ(doc->mObjects.GetCount(), 3);
        EXPECT_EQ(doc->mObjects.Find(start[1]), nullptr);
        // The two pieces still in the list are resized and selected. The stale entry is gone, and
        // the unselected copy was left alone.
        EXPECT_EQ(doc->mSelection.GetCount(), 2);
        // Two undo steps: the first takes back the resize, the second the replacement with the
        // copy.
        EXPECT_EQ(doc->UndoAction(), 0);
        EXPECT_EQ(doc->UndoAction(), 0);
        std::vector<WZObject*> back = ListOf(doc->mObjects);
        // Sorted by number because only the set of objects matters here, not the order undo leaves
        // them in.
        std::sort(back.begin(), back.end(), [](WZObject* a, WZObject* b) { return a->GetNumber() < b->GetNumber(); });
        EXPECT_EQ(back, start);
    }
}

TEST_F(EditServices, ReplaceWithCopyReplacesTheTopLevelHolder)
{
    auto doc = NewDoc();
    TestPiece* loose = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    WZObject* copy = doc->ReplaceWithCopy(loose, nullptr, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ListOf(doc->mObjects), std::vector<WZObject*>{copy});

    WZGroup* group = NestedGroup(*doc, 2);
    auto* inner = static_cast<WZGroup*>(group->Members().GetHead());
    auto* member = static_cast<WZObject*>(inner->Members().GetHead());
    WZObject* newTop = nullptr;
    // The member lies two groups down, but what gets replaced in the list is the outermost group.
    // The call returns the member's copy and hands back the new outermost group through the second
    // argument.
    WZObject* memberCopy = doc->ReplaceWithCopy(member, &newTop, true);
    ASSERT_NE(newTop, nullptr);
    ASSERT_NE(memberCopy, nullptr);
    EXPECT_NE(memberCopy, member);
    // The copy keeps the number, so whatever refers to the object by number still finds it.
    EXPECT_EQ(memberCopy->GetNumber(), member->GetNumber());
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{copy, newTop}));
    EXPECT_TRUE(newTop->ContainsObject(memberCopy));

    EXPECT_EQ(doc->UndoAction(), 0);
    // Only the last replacement is undone; the loose piece's copy stays.
    EXPECT_EQ(ListOf(doc->mObjects), (std::vector<WZObject*>{copy, group}));
    // This piece was not added to the document, so there is nothing to replace and the answer is
    // null.
    TestPiece stranger(doc.get(), WZVector3(), WZVector3());
    stranger.mNumber = 999;
    EXPECT_EQ(doc->ReplaceWithCopy(&stranger, &newTop, true), nullptr);
}

TEST_F(EditServices, WoodLinesBecomeSolidsInAFreshlyNumberedCopy)
{
    auto doc = NewDoc();
    WZGroup plain(doc.get());
    // Style 3 is below the limit of 10, so the member has no solid and the group as a whole
    // answers null instead of an unchanged copy.
    plain.AddMember(new WoodLine(doc.get(), 3));
    doc->AssignObjectNumber(&plain, TRUE, nullptr);
    EXPECT_EQ(plain.ConvertWoodLines(), nullptr);

    WZGroup group(doc.get());
    for (int i = 0; i < 3; ++i)
        group.AddMember(new WoodLine(doc.get(), 10));
    doc->AssignObjectNumber(&group, TRUE, nullptr);
    // The converted group is a new object that the caller must delete, and the source group keeps
    // its own lines.
    std::unique_ptr<WZObject> converted(group.ConvertWoodLines());
    ASSERT_NE(converted, nullptr);
    auto& result = static_cast<WZGroup&>(*converted);
    ASSERT_EQ(result.GetMemberCount(), 3);
    for (WZObject* m : ListOf(result.Members())) {
        // Each line has been replaced by its solid, which is itself a group.
        EXPECT_EQ(m->GetKind(), qvx::kKindGroup);
        // The new members are looked up in the old group: finding one would mean that a number is
        // used twice.
        EXPECT_EQ(group.FindByNumber(m->GetNumber()), nullptr) << "new numbers";
    }
    EXPECT_NE(result.GetNumber(), group.GetNumber());
}

TEST_F(EditServices, DissolvingWithTheObjectListOpenSelectsNothing)
{
    auto doc = NewDoc();
    qvx::test::RecordingProgramServices services;
    OpenObjectList windows;
    // The window object has to be in place before the services are given to the document, so that
    // it sees the object list as open from the start.
    services.windows = &windows;
    doc->SetServices(&services);
    WZGroup group(doc.get());
    group.AddMember(new TestPiece(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0)));
    group.AddMember(new TestPiece(doc.get(), WZVector3(1, 0, 0), WZVector3(2, 0, 0)));
    group.Dissolve(TRUE, FALSE);
    EXPECT_EQ(doc->mObjects.GetCount(), 2);
    EXPECT_TRUE(doc->mSelection.IsEmpty());
    EXPECT_EQ(group.GetMemberCount(), 2) << "the group keeps its own members";
    // The services and windows are destroyed before the document, as they were declared after it.
    // Without this the document would still point to them while it is being torn down.
    doc->SetServices(nullptr);
}
