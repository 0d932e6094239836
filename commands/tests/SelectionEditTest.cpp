/*
 * Drives the edit commands by their numbers against a test document and checks the object list,
 * the selection, the undo state and the messages that result. The base fixture adds objects that
 * are numbered, listed and by default selected, and gives the document services whose prompts
 * answer from a queue. A typical test arranges objects, sets the answers, runs a command, reads
 * the outcome back from the list and the selection, then undoes it. Most of these commands put
 * copies in the objects' place, so pointers taken beforehand tell the originals from their
 * replacements. Further fixtures build on the first for solids, cut and fill records and path
 * simplification.
 */
#include "commands/CommandTable.h"
#include "commands/tests/CommandFixture.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZMath.h"
#include "objects/tools/WZSelectTool.h"
#include "preferences/CWZPreferences.h"
#include "scenery/text/WZText.h"
#include "scenery/water/WZWater.h"
#include "track/circle/WZCircle.h"
#include "track/curve/WZCurve.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/spline/WZSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

using namespace qvx::test;

namespace {

constexpr int kEditAlignTop = 34389;
constexpr int kEditAlignBottom = 34391;
constexpr int kEditAlignLeft = 34392;
constexpr int kEditAlignCenter = 34393;
constexpr int kEditAlignRight = 34394;
constexpr int kEditAlignFront = 34397;
constexpr int kEditSpaceEastWest = 34938;
constexpr int kEditCenterAtZ = 34758;
constexpr int kEditMoveToFront = 34273;
constexpr int kEditMoveToBack = 34274;
constexpr int kEditSortInZ = 34385;
constexpr int kEditSortAlongView = 34502;
constexpr int kEditMirrorRight = 34733;
constexpr int kEditFlipRightLeft = 34214;
constexpr int kEditPromptRotate = 34265;
constexpr int kEditRepeatRotate = 34229;
constexpr int kEditRepeatTilt = 34480;
constexpr int kEditRotateFreehand = 34494;
constexpr int kEditTiltFreehand = 34495;
constexpr int kEditConvertToLines = 34248;
constexpr int kEditConvertCurvesToLines = 34555;
constexpr int kEditSliceHere = 34206;
constexpr int kEditSliceAtRememberedPoint = 34253;
constexpr int kEditSliceAtNearestVertex = 34515;
constexpr int kEditSliceIntoSegments = 34209;
constexpr int kEditTiltUp = 34247;
constexpr int kEditRepeatTiltAtClick = 34384;
constexpr int kEditResizeByFactor = 34212;
constexpr int kEditScaleFromMeasurement = 35303;
constexpr int kEditColorFromTemperature = 35237;
constexpr int kEditSimplifyPolygon = 35250;
constexpr int kEditInterpolateVertices = 34379;
const char* const kEditNotValid = "The value in the field is not valid.";

// Program services whose number and angle prompts answer from a script (empty: Cancel).
class ScriptedServices : public ToolServices {
public:
    // Number and angle prompts take from the front of this one queue, so a test lists its answers
    // in the order in which the command asks. An answer is used up when given; a second prompt
    // with nothing left counts as Cancel.
    std::deque<double> answers;
    // Holds the labels of the number prompts only; an angle prompt leaves no entry here.
    std::vector<std::string> prompts;
    bool PromptNumber(const CString& label, IDocumentModel*, double& value) override
    {
        prompts.push_back(label.str());
        return Answer(value);
    }
    // Passes the queued number on unchanged, so tests write the answer in radians, not degrees.
    bool PromptAngle(IDocumentModel&, UINT, double& radians) override { return Answer(radians); }

private:
    // Returns false without touching the value when the queue is empty, so the caller keeps
    // whatever it had put there, as after a real Cancel.
    bool Answer(double& value)
    {
        if (answers.empty())
            return false;
        value = answers.front();
        answers.pop_front();
        return true;
    }
};

// Adds objects as a user's drawing would leave them and reads the document back as plain vectors.
// Because Listed and Selected return copies of the lists, a result taken before a command can
// still be compared with the state after it.
class SelectionEditTest : public CommandFixture {
protected:
    // The base set-up runs first because Info() is used right after it. The services are passed as
    // the address of a fixture member, so messages raised by the commands are read from
    // scripted.boxes in these tests.
    void SetUp() override
    {
        CommandFixture::SetUp();
        Info().SetServices(&scripted);
    }

    // Gives the line a layer and a number before it enters the document. The returned pointer is
    // for comparing and inspecting; tests do not delete it. Pass select as false for an object
    // that a command should pass over.
    WZLine* AddLine(WZVector3 a, WZVector3 b, bool select = true)
    {
        auto* line = new WZLine(a, b, &Info());
        line->mLayer = Info().mCurrentLayer;
        Info().AssignObjectNumber(line, TRUE, nullptr);
        Info().AddObject(line, TRUE, TRUE);
        line->RefreshPlanBounds();
        if (select)
            Info().SelectObject(line, TRUE, TRUE, FALSE);
        return line;
    }
    // A quarter of a circle of radius 2 about the origin. It serves as the curve that tilting
    // refuses and that the conversions to lines break up.
    WZCircle* AddQuarterCircle(bool select = true)
    {
        auto* arc = new WZCircle(&Info());
        arc->SetCentre({0, 0, 0});
        arc->SetRadius(2.0);
        arc->SetArcStartAngle(0.0);
        arc->SetArcEndAngle(std::numbers::pi / 2);
        // The end points are set by hand and have to agree with the angles: angle 0 at radius 2 is
        // (2, 0) and angle pi/2 is (0, 2).
        arc->SetStartPoint({2, 0, 0});
        arc->SetEndPoint({0, 2, 0});
        arc->mLayer = Info().mCurrentLayer;
        Info().AssignObjectNumber(arc, TRUE, nullptr);
        arc->RefreshPlanBounds();
        Info().AddObject(arc, TRUE, TRUE);
        if (select)
            Info().SelectObject(arc, TRUE, TRUE, FALSE);
        return arc;
    }
    // An open polyline through the points, selected.
    WZPolygon* AddPolyline(std::initializer_list<WZVector3> points)
    {
        auto* polygon = new WZPolygon(&Info());
        for (const WZVector3& p : points)
            polygon->AppendPoint(p, 0);
        // The outline is marked open here; a test that needs a closed one calls SetOpen(FALSE) on
        // the result, after the object is already listed and selected.
        polygon->SetOpen(TRUE);
        polygon->mLayer = Info().mCurrentLayer;
        Info().AssignObjectNumber(polygon, TRUE, nullptr);
        polygon->RefreshPlanBounds();
        Info().AddObject(polygon, TRUE, TRUE);
        Info().SelectObject(polygon, TRUE, TRUE, FALSE);
        return polygon;
    }
    // A snapshot in list order, where later entries were added or placed later. GetNext moves pos
    // on as it returns the object, so the loop has no step of its own.
    std::vector<WZObject*> Listed()
    {
        std::vector<WZObject*> objects;
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;)
            objects.push_back(static_cast<WZObject*>(Info().mObjects.GetNext(pos)));
        return objects;
    }
    // A snapshot in the order of the selection, which need not be the order of the document's
    // list. Index 0 is the first selected object, the one some commands take as their reference.
    std::vector<WZObject*> Selected()
    {
        std::vector<WZObject*> objects;
        for (POSITION pos = Info().mSelection.GetHeadPosition(); pos != nullptr;)
            objects.push_back(static_cast<WZObject*>(Info().mSelection.GetNext(pos)));
        return objects;
    }
    static double StartX(const WZObject* o) { return o->GetStartPoint().x; }

    ScriptedServices scripted;
};

// Compares all three coordinates within 1e-9, which absorbs rounding from turns and divisions but
// not a real displacement.
void ExpectPoint(const WZVector3& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

// Each alignment is worked out from the common box of both lines. For the right edge at x = 5 the
// line of length 1 starts at 4 and the one of length 2 at 3; for the centre at 2.5 they start at 2
// and 1.5. Top and bottom change y alone.
TEST_F(SelectionEditTest, AlignmentsMoveCopiesToTheCommonEdgeAndOneUndoRestoresAll)
{
    struct Case {
        int id;
        double x1, y1, x2, y2; // expected start points of the two lines
    };
    // Lines (0,0)-(1,0) and (3,2)-(5,2): box x 0..5, y 0..2.
    const Case cases[] = {
        {kEditAlignLeft, 0, 0, 0, 2},
        {kEditAlignRight, 4, 0, 3, 2},
        {kEditAlignCenter, 2, 0, 1.5, 2},
        {kEditAlignTop, 0, 2, 3, 2},
        {kEditAlignBottom, 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The lines of the earlier cases stay in the document, so they must be deselected or they
        // would widen the box that the next alignment uses.
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        WZLine* a = AddLine({0, 0, 0}, {1, 0, 0});
        WZLine* b = AddLine({3, 2, 0}, {5, 2, 0});
        ASSERT_TRUE(Run(c.id));
        const std::vector<WZObject*> now = Selected();
        ASSERT_EQ(now.size(), 2u);
        EXPECT_NE(now[0], a) << "replaced by a copy";
        ExpectPoint(now[0]->GetStartPoint(), c.x1, c.y1, 0);
        ExpectPoint(now[1]->GetStartPoint(), c.x2, c.y2, 0);

        ASSERT_TRUE(Run(cmd::kUndo));
        const std::vector<WZObject*> back = Listed();
        // At least two, not exactly two, because the lines of earlier cases are still listed. The
        // pair of this case is therefore looked for at the end of the list.
        ASSERT_GE(back.size(), 2u);
        // The same pointers must come back, not equal copies, and in their old order.
        EXPECT_EQ(back[back.size() - 2], a);
        EXPECT_EQ(back.back(), b);
        ExpectPoint(a->GetStartPoint(), 0, 0, 0);
        ExpectPoint(b->GetStartPoint(), 3, 2, 0);
    }
}

// One object is its own box, so aligning it moves nothing but still swaps in a copy. With several
// objects the reference is either the first selected one or the box of them all, depending on the
// preference and the anchor.
TEST_F(SelectionEditTest, AlignmentOfOneObjectAndToTheFirstSelected)
{
    WZLine* only = AddLine({1, 1, 0}, {2, 3, 0});
    ASSERT_TRUE(Run(kEditAlignTop));
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_NE(Selected()[0], only) << "an unmoved copy still takes its place";
    ExpectPoint(Selected()[0]->GetStartPoint(), 1, 1, 0);

    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    AddLine({5, 0, 2}, {6, 0, 2});
    AddLine({0, 0, 0}, {1, 0, 7});
    // The preference or a picked anchor asks for the first selected object alone; both together
    // take them all again.
    mPreferences->mAlignToFirstSelectedObject = 1;
    // The first line runs from x = 5 to 6 and alone gives the edge, so the second moves from 0 to
    // 5. Taken over both lines the left edge would have been 0 and the first would have moved
    // instead.
    ASSERT_TRUE(Run(kEditAlignLeft));
    EXPECT_NEAR(StartX(Selected()[0]), 5, 1e-9) << "the first keeps its place";
    EXPECT_NEAR(StartX(Selected()[1]), 5, 1e-9);
    // The number is read from the line selected now, since the alignment just before replaced the
    // original by a copy.
    Info().mAnchorObjectNumber = Selected()[0]->GetNumber();
    ASSERT_TRUE(Run(kEditAlignFront));
    // Both lines count here: the first lies flat at z = 2 and the second reaches 7, so the first
    // is lifted by 5. With the first as the only reference it would have stayed at 2.
    EXPECT_NEAR(Selected()[0]->GetEndPoint().z, 7, 1e-9) << "the highest points meet";
    EXPECT_NEAR(StartX(Selected()[0]), 5, 1e-9) << "plan positions stay";
}

// The lines start at 0, 10 and 4 and are equally long, so the outer two stay and the one between
// them goes halfway, to 5. The order on the plan counts, not the order of adding: the middle line
// was added last.
TEST_F(SelectionEditTest, SpaceEvenlyPlacesBetweenTheOutermostAndNeedsThree)
{
    AddLine({0, 0, 0}, {1, 0, 0});
    AddLine({10, 1, 0}, {11, 1, 0});
    AddLine({4, 2, 0}, {5, 2, 0});
    ASSERT_TRUE(Run(kEditSpaceEastWest));
    std::vector<double> xs;
    for (WZObject* o : Listed())
        xs.push_back(StartX(o));
    // Read in list order, so the moved line is still third although it lies between the other two.
    // An exact comparison works because these starts are whole numbers.
    EXPECT_EQ(xs, (std::vector<double>{0, 10, 5}));
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_NEAR(StartX(Listed()[2]), 4, 1e-12);

    // Selects only the first and third lines, one fewer than spacing needs, and checks both that
    // the item is disabled and that running it anyway leaves the same objects in the list.
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Info().SelectObject(Listed()[0], TRUE, TRUE, FALSE);
    Info().SelectObject(Listed()[2], TRUE, TRUE, FALSE);
    const std::vector<WZObject*> before = Listed();
    EXPECT_EQ(Query(kEditSpaceEastWest).enabled, 0);
    Run(kEditSpaceEastWest);
    EXPECT_EQ(Listed(), before) << "two objects: nothing";
}

// The outcome is as if each selected object in turn went to the head of the list: the lines at y =
// 0, 1 and 2 end up as 2, 1, 0, ahead of the unselected one. Undo has to restore the order of the
// whole list, not just the membership.
TEST_F(SelectionEditTest, MoveToBackReversesTheSelectionAndFrontWithNothingOnlyMarks)
{
    WZLine* other = AddLine({9, 9, 0}, {9, 8, 0}, false);
    AddLine({0, 0, 0}, {1, 0, 0});
    AddLine({0, 1, 0}, {1, 1, 0});
    AddLine({0, 2, 0}, {1, 2, 0});
    ASSERT_TRUE(Run(kEditMoveToBack));
    const std::vector<WZObject*> order = Listed();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_NEAR(order[0]->GetStartPoint().y, 2, 1e-12) << "R first";
    EXPECT_NEAR(order[1]->GetStartPoint().y, 1, 1e-12);
    EXPECT_NEAR(order[2]->GetStartPoint().y, 0, 1e-12);
    EXPECT_EQ(order[3], other);
    EXPECT_EQ(Selected().size(), 3u);
    ASSERT_TRUE(Run(cmd::kUndo));
    const std::vector<WZObject*> back = Listed();
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0], other) << "the objects return to their places";
    EXPECT_NEAR(back[1]->GetStartPoint().y, 0, 1e-12);
    EXPECT_NEAR(back[3]->GetStartPoint().y, 2, 1e-12);
    ASSERT_TRUE(Run(cmd::kRedo));
    EXPECT_EQ(Listed().back(), other);

    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // Clears the flag that the earlier steps set, so that the check at the end shows what the
    // command does with an empty selection: the order stays, yet the document counts as modified.
    doc->SetModifiedFlag(FALSE);
    const std::vector<WZObject*> before = Listed();
    ASSERT_TRUE(Run(kEditMoveToFront));
    EXPECT_EQ(Listed(), before);
    EXPECT_TRUE(doc->IsModified());
}

// The z of the first member after the sort tells which member came first: 3 is the one at the
// origin that was added first, 1 the one further along x. The first two cases therefore need the
// members swapped, while the third keeps them as added.
TEST_F(SelectionEditTest, SortsSortOnlyGroupsAlongTheirAxisAndSelectThem)
{
    // The high member lies low in x, the low one far along x: the axis decides which comes first.
    struct Case {
        int command;
        int viewDirection;
        double firstZ;
    };
    for (const Case& c : {Case{kEditSortInZ, 0, 1}, Case{kEditSortAlongView, 2, 1}, Case{kEditSortAlongView, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.command << " view " << c.viewDirection);
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        Info().mViewDirection = c.viewDirection;
        // Left unselected for now and selected after the group, so that the sort meets an object
        // that is no group and has to pass over it.
        WZLine* line = AddLine({0, 0, 5}, {1, 0, 5}, false);
        auto* group = new WZGroup(&Info());
        // The members belong to the group alone; they are not numbered or added to the document's
        // list, which gets just the group.
        group->AddMember(new WZLine({0, 0, 3}, {1, 0, 3}, &Info()));
        group->AddMember(new WZLine({4, 1, 1}, {5, 1, 1}, &Info()));
        Info().AssignObjectNumber(group, TRUE, nullptr);
        group->RefreshPlanBounds();
        Info().AddObject(group, TRUE, TRUE);
        Info().SelectObject(group, TRUE, TRUE, FALSE);
        Info().SelectObject(line, TRUE, FALSE, FALSE);

        ASSERT_TRUE(Run(c.command));
        // Only the sorted group remains selected; the line drops out of the selection although it
        // stays in the document.
        ASSERT_EQ(Selected().size(), 1u);
        auto* sorted = dynamic_cast<WZGroup*>(Selected()[0]);
        ASSERT_NE(sorted, nullptr);
        EXPECT_NEAR(static_cast<WZObject*>(sorted->mMembers.GetHead())->GetStartPoint().z, c.firstZ, 1e-12);
        // The sorted copy takes the last place, which the group had, so the line is the one just
        // before it.
        EXPECT_EQ(Listed()[Listed().size() - 2], line) << "the line is left alone";
        ASSERT_TRUE(Run(cmd::kUndo));
        EXPECT_EQ(Listed().back(), group);
    }
}

// Mirroring to the right reflects about the right edge x = 2, so x becomes 4 - x and the copy runs
// from 4 to 2. The flip reflects about the line's own middle x = 1, so x becomes 2 - x and the
// line runs from 2 to 0 on its old ground.
TEST_F(SelectionEditTest, MirrorRightAddsASelectedCopyAndFlipMirrorsInPlace)
{
    WZLine* line = AddLine({0, 0, 0}, {2, 0, 0});
    ASSERT_TRUE(Run(kEditMirrorRight));
    ASSERT_EQ(Listed().size(), 2u);
    EXPECT_EQ(Listed()[0], line);
    ASSERT_EQ(Selected().size(), 1u);
    ExpectPoint(Selected()[0]->GetStartPoint(), 4, 0, 0);
    ExpectPoint(Selected()[0]->GetEndPoint(), 2, 0, 0);
    // The copy stands beside the original in the same document, so it needs a number of its own.
    EXPECT_NE(Selected()[0]->GetNumber(), line->GetNumber());
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed().size(), 1u);

    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Info().SelectObject(line, TRUE, TRUE, FALSE);
    ASSERT_TRUE(Run(kEditFlipRightLeft));
    ExpectPoint(Selected()[0]->GetStartPoint(), 2, 0, 0);
    ExpectPoint(Selected()[0]->GetEndPoint(), 0, 0, 0);
}

// The ends lie at z = 1 and 3 with mean 2; taking 2 from both gives -1 and 1, so the slope of the
// line is kept.
TEST_F(SelectionEditTest, CenterAtZMovesTheMeanOfTheEndsToZero)
{
    AddLine({0, 0, 1}, {1, 0, 3});
    ASSERT_TRUE(Run(kEditCenterAtZ));
    EXPECT_NEAR(Selected()[0]->GetStartPoint().z, -1, 1e-12);
    EXPECT_NEAR(Selected()[0]->GetEndPoint().z, 1, 1e-12);
}

// A quarter turn anticlockwise about the origin takes (2, 0) to (0, 2) and (0, 2) to (-2, 0). Both
// lines turn about the one set centre, not about their own middles.
TEST_F(SelectionEditTest, RotateTurnsAboutTheSetCentreAndIsKeptForRepeat)
{
    AddLine({1, 0, 0}, {2, 0, 0});
    AddLine({0, 1, 0}, {0, 2, 0});
    Info().mRotationCentreSet = true;
    Info().mRotationCentre = WZVector3(0, 0, 0);
    scripted.answers = {std::numbers::pi / 2};
    ASSERT_TRUE(Run(kEditPromptRotate));
    ExpectPoint(Selected()[0]->GetEndPoint(), 0, 2, 0);
    ExpectPoint(Selected()[1]->GetEndPoint(), -2, 0, 0);
    // The queue is empty by now, so a prompt would mean Cancel and no movement. That the line
    // turns once more shows that the angle was kept from the first command.
    ASSERT_TRUE(Run(kEditRepeatRotate));
    ExpectPoint(Selected()[0]->GetEndPoint(), -2, 0, 0);

    const std::vector<WZObject*> before = Listed();
    // The angle and the centre are still set, so the 3D mode is the only thing left that can stop
    // this turn.
    Info().mIn3DMode = true;
    Run(kEditRepeatRotate);
    EXPECT_EQ(Listed(), before) << "in 3D no object turns";
}

// One curve in the selection refuses the whole tilt: the line beside it is not tilted either, a
// single message is shown and no undo step is made.
TEST_F(SelectionEditTest, TiltRefusesCurvesWithTheMessageAndTiltsATextAsALine)
{
    AddLine({0, 0, 0}, {1, 0, 0});
    AddQuarterCircle();
    const std::vector<WZObject*> before = Listed();
    ASSERT_TRUE(Run(kEditRepeatTilt));
    EXPECT_EQ(Listed(), before);
    // One message for the whole selection, not one for each object. The same count is checked
    // again after the text, to show that the second run added none.
    ASSERT_EQ(scripted.boxes.size(), 1u);
    EXPECT_NE(scripted.boxes[0].Find("Only lines, polygons and points"), -1);
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0);

    // A text tilts as a line does.
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    auto* text = new WZText(&Info());
    text->SetLayer(Info().mCurrentLayer, FALSE);
    Info().AssignObjectNumber(text, TRUE, nullptr);
    Info().AddObject(text, TRUE, TRUE);
    Info().SelectObject(text, TRUE, TRUE, FALSE);
    ASSERT_TRUE(Run(kEditRepeatTilt));
    EXPECT_EQ(scripted.boxes.size(), 1u) << "no second message";
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_NE(Selected()[0], text) << "replaced by a tilted copy";
}

// The first run starts the turn and captures the mouse, moves turn the object, and the second run
// of the same command ends it. The moves in between must not make undo steps of their own.
TEST_F(SelectionEditTest, FreehandRotateFollowsTheMouseAndTheCommandAgainEndsItAsOneStep)
{
    FakeToolView view;
    view.context.mZoom = 1.0;
    doc->Tools().SetPlanView(&view);
    // Makes another tool family current first, so that the later check proves that the command
    // itself switches to the select tool.
    doc->SelectToolFamily(qvx::kToolDraw, false);
    WZLine* line = AddLine({0, 0, 0}, {100, 0, 0});
    EXPECT_EQ(Query(kEditRotateFreehand).enabled, 1);
    ASSERT_TRUE(Run(kEditRotateFreehand));
    auto* select = dynamic_cast<WZSelectTool*>(doc->Tools().CurrentTool());
    ASSERT_NE(select, nullptr) << "the select family becomes current";
    ASSERT_TRUE(select->IsTurning());
    EXPECT_TRUE(view.captured);
    EXPECT_EQ(Query(kEditRotateFreehand).enabled, 1) << "enabled while it runs, with nothing selected";

    // The arm from the centre (50, 0) points east: a quarter turn clockwise from its start.
    select->OnMouseMove(view, 0, 150, 0);
    ASSERT_TRUE(Run(kEditRotateFreehand));
    EXPECT_FALSE(select->IsTurning());
    EXPECT_FALSE(view.captured);
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_NE(Selected()[0], line);
    // The start (0, 0) lies 50 to the left of the centre (50, 0); after a quarter turn it lies 50
    // above or below it. Only the size of y is checked, so the test does not depend on which way y
    // runs on the screen.
    EXPECT_NEAR(Selected()[0]->GetStartPoint().x, 50.0, 1e-9);
    EXPECT_NEAR(std::abs(Selected()[0]->GetStartPoint().y), 50.0, 1e-9);

    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{line});
    // The view is a local of this test, so the tools must let go of its address before it goes out
    // of scope.
    doc->Tools().SetPlanView(nullptr);
}

// The select tool's turning state tells whether a freehand turn began. A curve in the selection
// stops the tilt with the same message as the typed tilt, and 3D mode stops the rotate.
TEST_F(SelectionEditTest, FreehandTiltRefusesCurvesAndFreehandRotateWaitsOutside3D)
{
    FakeToolView view;
    view.context.mZoom = 1.0;
    doc->Tools().SetPlanView(&view);
    // Fetches the tool by kind without making it current, so that its state can be watched even
    // when a command refuses to start.
    auto* select = dynamic_cast<WZSelectTool*>(doc->Tools().ToolOfKind(qvx::kToolSelect));
    ASSERT_NE(select, nullptr);
    AddLine({0, 0, 0}, {1, 0, 0});
    AddQuarterCircle();
    ASSERT_TRUE(Run(kEditTiltFreehand));
    EXPECT_FALSE(select->IsTurning());
    ASSERT_EQ(scripted.boxes.size(), 1u);
    EXPECT_NE(scripted.boxes[0].Find("Only lines, polygons and points"), -1);

    Info().mIn3DMode = true;
    Run(kEditRotateFreehand);
    EXPECT_FALSE(select->IsTurning()) << "no freehand rotate in 3D";
    // Sets the mode back and takes the view away, since the view is a local of this test.
    Info().mIn3DMode = false;
    doc->Tools().SetPlanView(nullptr);
}

// The selection afterwards mixes the two treatments: the line is the very same object, while the
// arc has given way to something that is no longer a circle. Both commands are held to the same
// result here.
TEST_F(SelectionEditTest, ConvertToLinesBreaksOnlyCurvesAndKeepsBothSelected)
{
    for (const int id : {kEditConvertToLines, kEditConvertCurvesToLines}) {
        SCOPED_TRACE(id);
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        WZLine* line = AddLine({5, 5, 0}, {6, 5, 0});
        WZCircle* arc = AddQuarterCircle();
        ASSERT_TRUE(Run(id));
        const std::vector<WZObject*> now = Selected();
        ASSERT_EQ(now.size(), 2u);
        EXPECT_EQ(now[0], line);
        EXPECT_NE(now[1], arc);
        EXPECT_NE(now[1]->GetKind(), qvx::kKindCircle);
        ASSERT_TRUE(Run(cmd::kUndo));
        EXPECT_NE(Info().mObjects.Find(arc), nullptr);
        // Found in the list and found at its end: the arc returns to the place it had, not just to
        // the document.
        EXPECT_EQ(Listed().back(), arc);
    }
}

// The same selection goes through both commands. The one for curves finds nothing to convert and
// leaves no undo step; the general one breaks the polygon but still leaves the text as the same
// object.
TEST_F(SelectionEditTest, ConvertCurvesToLinesLeavesTextsAndPolygonsConvertToLinesBreaksPolygons)
{
    auto* text = new WZText(&Info());
    text->SetLayer(Info().mCurrentLayer, FALSE);
    Info().AssignObjectNumber(text, TRUE, nullptr);
    Info().AddObject(text, TRUE, TRUE);
    Info().SelectObject(text, TRUE, TRUE, FALSE);
    WZPolygon* polygon = AddPolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ASSERT_TRUE(Run(kEditConvertCurvesToLines));
    EXPECT_EQ(Listed(), (std::vector<WZObject*>{text, polygon}));
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0) << "nothing converted: no step";
    ASSERT_TRUE(Run(kEditConvertToLines));
    const std::vector<WZObject*> listed = Listed();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], text);
    EXPECT_NE(listed[1]->GetKind(), qvx::kKindPolygon) << "the polygon is broken into lines";
}

// The line is 3 long and rises 0.3, so three pieces are 1 long in plan and start at z = 0, 0.1 and
// 0.2. Undo has to take away all the pieces and bring the one line back together.
TEST_F(SelectionEditTest, SliceIntoSegmentsGivesEqualRisingPiecesAsOneStep)
{
    WZLine* line = AddLine({0, 0, 0}, {3, 0, 0.3});
    scripted.promptOk = true;
    scripted.promptValue = 3;
    ASSERT_TRUE(Run(kEditSliceIntoSegments));
    const std::vector<WZObject*> pieces = Listed();
    ASSERT_EQ(pieces.size(), 3u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pieces[i]->Length2D(), 1.0, 1e-9);
        EXPECT_NEAR(pieces[i]->GetStartPoint().z, 0.1 * static_cast<double>(i), 1e-9);
    }
    // Of the new pieces only the last one is selected.
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Selected()[0], pieces.back());
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{line});

    // One segment would be no cut at all, and 16384 is more than the command accepts. In both
    // cases the line stays whole.
    for (const int n : {1, 16384}) {
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        Info().SelectObject(line, TRUE, TRUE, FALSE);
        scripted.promptValue = n;
        Run(kEditSliceIntoSegments);
        EXPECT_EQ(Listed().size(), 1u) << n << " segments are ignored";
    }
}

// Slice here cuts at the point on the object nearest the click: the copy keeps the first part in
// the object's place and is selected, the rest follows it; one Undo gives the object back.
TEST_F(SelectionEditTest, SliceHereCutsAtTheClickAsOneStep)
{
    auto* tool = dynamic_cast<WZSelectTool*>(doc->Tools().ToolOfKind(qvx::kToolSelect));
    ASSERT_NE(tool, nullptr);
    WZLine* line = AddLine({0, 0, 0}, {3, 0, 0.3});
    // A line alone is enough to enable the item; the place of the cut is read from the select tool
    // when the command runs.
    EXPECT_EQ(Query(kEditSliceHere).enabled, 1);
    tool->SetClickPoint({1, 0.2, 0});
    ASSERT_TRUE(Run(kEditSliceHere));
    const std::vector<WZObject*> pieces = Listed();
    ASSERT_EQ(pieces.size(), 2u);
    ExpectPoint(pieces[0]->GetStartPoint(), 0, 0, 0);
    // The nearest point on the line to the click at (1, 0.2) is (1, 0). Its height comes from the
    // line, a third of the way up a rise of 0.3, not from the z of the click.
    ExpectPoint(pieces[0]->GetEndPoint(), 1, 0, 0.1);
    ExpectPoint(pieces[1]->GetStartPoint(), 1, 0, 0.1);
    ExpectPoint(pieces[1]->GetEndPoint(), 3, 0, 0.3);
    // Both parts stay in the document, so they cannot share the number of the object they were cut
    // from.
    EXPECT_NE(pieces[1]->GetNumber(), pieces[0]->GetNumber());
    EXPECT_EQ(Selected(), std::vector<WZObject*>{pieces[0]});
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{line});
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0) << "the cut was one step";

    // A click at an end leaves nothing to cut off: no change and no step.
    Info().SelectObject(line, TRUE, TRUE, FALSE);
    tool->SetClickPoint({-1, 0, 0});
    Run(kEditSliceHere);
    EXPECT_EQ(Listed(), std::vector<WZObject*>{line});
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0);

    // The remembered press goes through the plan's whole pixels first.
    Info().mZoom = 100.0;
    // At zoom 100 this x is 200.49 pixels, which becomes 200 whole pixels and hence 2.00 on the
    // plan. The cut therefore falls at exactly 2, two thirds along the line, where the height is
    // 0.2.
    doc->Tools().mInput.selectPressPoint = WZVector3(2.0049, 0.3, 0);
    ASSERT_TRUE(Run(kEditSliceAtRememberedPoint));
    ASSERT_EQ(Listed().size(), 2u);
    ExpectPoint(Listed()[0]->GetEndPoint(), 2, 0, 0.2);
}

// The click at x = 1.3 lies on the second segment, but the cut goes to its nearer end at (1, 0).
// That vertex closes the first part and opens the second, so four vertices become 2 + 3.
TEST_F(SelectionEditTest, SliceAtNearestVertexSplitsAPolygonThere)
{
    auto* tool = dynamic_cast<WZSelectTool*>(doc->Tools().ToolOfKind(qvx::kToolSelect));
    ASSERT_NE(tool, nullptr);
    AddLine({0, 5, 0}, {1, 5, 0});
    EXPECT_EQ(Query(kEditSliceAtNearestVertex).enabled, 0) << "a polygon only";
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    AddPolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    EXPECT_EQ(Query(kEditSliceAtNearestVertex).enabled, 1);
    tool->SetClickPoint({1.3, 0.1, 0});
    ASSERT_TRUE(Run(kEditSliceAtNearestVertex));
    const std::vector<WZObject*> listed = Listed();
    // The line added at the start is still at index 0, so the two parts of the polygon are at 1
    // and 2.
    ASSERT_EQ(listed.size(), 3u);
    const auto* first = static_cast<WZPolygon*>(listed[1]);
    const auto* second = static_cast<WZPolygon*>(listed[2]);
    ASSERT_EQ(first->GetVertexCount(), 2);
    ASSERT_EQ(second->GetVertexCount(), 3);
    ExpectPoint(first->GetEndPoint(), 1, 0, 0);
    ExpectPoint(second->GetStartPoint(), 1, 0, 0);
    EXPECT_EQ(Selected(), std::vector<WZObject*>{listed[1]});
}

// Tilt up stands a polygon up about its edge at the last click, and the repeat turns it on by the
// same -pi/2, so that it lies flat again beyond that edge; each is one undo step. A line does not tilt.
TEST_F(SelectionEditTest, TiltUpAndItsRepeatTurnAPolygonAboutTheClickedEdge)
{
    auto* tool = dynamic_cast<WZSelectTool*>(doc->Tools().ToolOfKind(qvx::kToolSelect));
    ASSERT_NE(tool, nullptr);
    // A line is selected first to see the item disabled; it then stays in the document unselected
    // and is not touched.
    AddLine({0, 5, 0}, {1, 5, 0});
    EXPECT_EQ(Query(kEditTiltUp).enabled, 0);
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZPolygon* square = AddPolyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    square->SetOpen(FALSE);
    // Room in the undo ring for both turns.
    CWZPreferences::Instance()->mUndoSize = 1 << 24;
    tool->SetClickPoint({1, 0, 0});
    ASSERT_EQ(Query(kEditTiltUp).enabled, 1);
    ASSERT_TRUE(Run(kEditTiltUp));
    // The turn is written to the document's stored angles, and the repeat below reads it from
    // there instead of asking.
    EXPECT_DOUBLE_EQ(Info().mTurnAngles[1], -std::numbers::pi / 2);
    ASSERT_EQ(Selected().size(), 1u);
    const auto* up = static_cast<WZPolygon*>(Selected()[0]);
    for (const WZColorVertex& v : up->GetVertices())
        EXPECT_NEAR(v.pos.y, 0.0, 1e-9) << "standing on the edge";
    // The square's side of 2 has become its height. Taking the difference of the elevations leaves
    // open whether it stands up or hangs down from the edge.
    EXPECT_NEAR(up->GetMaxElevation() - up->GetMinElevation(), 2.0, 1e-9);

    ASSERT_TRUE(Run(kEditRepeatTiltAtClick));
    const auto* over = static_cast<WZPolygon*>(Selected()[0]);
    for (const WZColorVertex& v : over->GetVertices()) {
        EXPECT_NEAR(v.pos.z, 0.0, 1e-9) << "flat again";
        // The two corners on the edge itself sit at y = 0, so the limit is a hair above 0 instead
        // of strictly negative; the other two have swung over to the far side.
        EXPECT_LT(v.pos.y, 1e-9) << "beyond the edge";
    }
    ASSERT_TRUE(Run(cmd::kUndo));
    // The first Undo must bring back the standing copy itself, because the second turn was made on
    // a copy of it and not on the original square.
    EXPECT_EQ(Listed().back(), up);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed().back(), square);
}

// A spiral length chosen with a curve and a text selected gives the curve the length's ratio at both
// ends, on a copy; the text is passed over and left unselected.
TEST_F(SelectionEditTest, SpiralLengthSetsTheRatiosOfTheSelectedCurvesOnly)
{
    constexpr int kSpiralMedium = 34270;
    Info().mSpiralLengths[1] = 60;
    auto* curve = new WZCurve(&Info());
    curve->Define({0, 0, 0}, {4, 4, 0}, {1, 0, 0}, {0, 1, 0}, 4.0);
    curve->SetLayer(Info().mCurrentLayer, FALSE);
    Info().AssignObjectNumber(curve, TRUE, nullptr);
    Info().AddObject(curve, TRUE, TRUE);
    Info().SelectObject(curve, TRUE, TRUE, FALSE);
    auto* text = new WZText(&Info());
    text->SetLayer(Info().mCurrentLayer, FALSE);
    Info().AssignObjectNumber(text, TRUE, nullptr);
    Info().AddObject(text, TRUE, TRUE);
    Info().SelectObject(text, TRUE, TRUE, FALSE);

    ASSERT_TRUE(Run(kSpiralMedium));
    // Only the curve's copy remains selected, although the text was selected with it.
    ASSERT_EQ(Selected().size(), 1u);
    const auto* copy = dynamic_cast<const WZCurve*>(Selected()[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, curve);
    // The length is kept as a percentage, so 60 becomes the ratio 0.6. The medium length is the
    // one at index 1.
    EXPECT_DOUBLE_EQ(copy->GetEntryEasementFactor(), 0.6);
    EXPECT_DOUBLE_EQ(copy->GetExitEasementFactor(), 0.6);
    // The same text, in its old place at the end: it was not replaced by a copy.
    EXPECT_EQ(Listed().back(), text);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed().front(), curve);
}

// Open polygon opens one closed polygon alone at its edge nearest the last click; Close polygon closes
// it again. Each is one step on a copy; an already open polygon is left alone by Open.
TEST_F(SelectionEditTest, OpenPolygonOpensAtTheClickAndCloseClosesIt)
{
    constexpr int kOpenPolygon = 34513;
    constexpr int kClosePolygon = 34514;
    auto* tool = dynamic_cast<WZSelectTool*>(doc->Tools().ToolOfKind(qvx::kToolSelect));
    ASSERT_NE(tool, nullptr);
    WZPolygon* square = AddPolyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    // The helper marks its outlines as open, so the flag is changed and the outline closed by
    // hand. The check below makes sure that there really is something to open.
    square->SetOpen(FALSE);
    square->Close();
    ASSERT_TRUE(square->IsClosedOutline());
    tool->SetClickPoint({2, 1, 0});
    ASSERT_TRUE(Run(kOpenPolygon));
    ASSERT_EQ(Selected().size(), 1u);
    auto* open = static_cast<WZPolygon*>(Selected()[0]);
    EXPECT_FALSE(open->IsClosedOutline());
    // The click lies on the edge from (2, 0) to (2, 2), and that edge becomes the gap: the outline
    // now begins at (2, 2), runs the long way round and ends at (2, 0).
    ExpectPoint(open->GetVertices().front().pos, 2, 2, 0);
    ExpectPoint(open->GetVertices().back().pos, 2, 0, 0);

    Run(kOpenPolygon);
    EXPECT_EQ(Selected()[0], open) << "nothing to open";
    ASSERT_TRUE(Run(kClosePolygon));
    EXPECT_TRUE(static_cast<WZPolygon*>(Selected()[0])->IsClosedOutline());
    // Undoing the close returns the open copy, not the original square, since open and close are
    // two separate steps.
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed().back(), open);
}

// Change to polygon: a closed spline gives a closed polygon along its curve, an open one an open polygon;
// the line is left alone, only the polygons come back selected, and one Undo brings both splines back.
TEST_F(SelectionEditTest, ChangeToPolygonFollowsTheSplineAndKeepsItClosedOrOpen)
{
    constexpr int kChangeToPolygon = 35281;
    // Rebuild comes after the control points and the closed flag are both set, so that the curve
    // is worked out from the two together.
    const auto addSpline = [this](std::vector<WZVector3> points, bool closed) {
        auto* spline = new WZSpline(&Info(), qvx::spline::kRounded);
        spline->SetControlPoints(points);
        spline->SetClosedOutline(closed ? TRUE : FALSE);
        spline->Rebuild();
        spline->mLayer = Info().mCurrentLayer;
        Info().AssignObjectNumber(spline, TRUE, nullptr);
        spline->RefreshPlanBounds();
        Info().AddObject(spline, TRUE, TRUE);
        Info().SelectObject(spline, TRUE, TRUE, FALSE);
        return spline;
    };
    WZSpline* ring = addSpline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true);
    WZSpline* arc = addSpline({{10, 0, 0}, {12, 2, 0}, {14, 0, 0}}, false);
    // A line among the selected splines; it must survive under its own pointer and drop out of the
    // selection.
    WZLine* line = AddLine({0, 10, 0}, {1, 10, 0});
    ASSERT_TRUE(Run(kChangeToPolygon));

    ASSERT_EQ(Selected().size(), 2u);
    for (WZObject* object : Selected()) {
        ASSERT_EQ(object->GetKind(), qvx::kKindPolygon);
        auto* polygon = static_cast<WZPolygon*>(object);
        // More vertices than either spline has control points, which shows that the polygon
        // follows the curve and does not merely join the control points.
        EXPECT_GT(polygon->GetVertexCount(), 4);
        const bool closed = polygon->IsClosedOutline() != FALSE;
        // The polygon has two ways of telling whether it is closed, and they must agree.
        EXPECT_EQ(polygon->IsOpen() == FALSE, closed);
        const WZVector3 first = polygon->GetVertices().front().pos;
        if (closed) {
            ExpectPoint(first, 0, 0, 0);
            EXPECT_FALSE(WZVector3::Coincide(polygon->GetVertices().back().pos, first)) << "no repeated vertex";
        } else {
            ExpectPoint(first, 10, 0, 0);
            ExpectPoint(polygon->GetVertices().back().pos, 14, 0, 0);
        }
    }
    // Both results pass through the same loop, so this makes sure that one really came out closed
    // and the other open.
    EXPECT_NE(Selected()[0]->IsClosedOutline(), Selected()[1]->IsClosedOutline());
    const std::vector<WZObject*> listed = Listed();
    EXPECT_NE(std::find(listed.begin(), listed.end(), line), listed.end());
    // The closed spline must have left the document, not just the selection.
    EXPECT_EQ(std::find(listed.begin(), listed.end(), ring), listed.end());

    ASSERT_TRUE(Run(cmd::kUndo));
    const std::vector<WZObject*> restored = Listed();
    EXPECT_NE(std::find(restored.begin(), restored.end(), ring), restored.end());
    EXPECT_NE(std::find(restored.begin(), restored.end(), arc), restored.end());
}

// Smooth polygon: a polyline becomes a finely sampled one through its corners; a two-vertex polygon
// smooths too, the line does not, and Undo brings the corners back.
TEST_F(SelectionEditTest, SmoothPolygonReplacesPolygonsByFinerOnesThroughTheirCorners)
{
    constexpr int kSmoothPolygon = 35277;
    constexpr int kSmoothPolygonTight = 35278;
    for (int id : {kSmoothPolygon, kSmoothPolygonTight}) {
        SCOPED_TRACE(id);
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        WZPolygon* bend = AddPolyline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
        // Also selected, but no polygon, so it must drop out of the selection without being
        // smoothed.
        AddLine({0, 10, 0}, {1, 10, 0});
        ASSERT_TRUE(Run(id));
        ASSERT_EQ(Selected().size(), 1u);
        auto* smooth = static_cast<WZPolygon*>(Selected()[0]);
        // Three corners become more than twenty vertices, which tells a sampled curve from a copy
        // of the corners.
        EXPECT_GT(smooth->GetVertexCount(), 20);
        ExpectPoint(smooth->GetVertices().front().pos, 0, 0, 0);
        ExpectPoint(smooth->GetVertices().back().pos, 4, 4, 0);
        WZVector3 nearest;
        smooth->NearestPointOnObject(nearest, {4, 0, 0});
        // The distance is squared, so 0.01 means within 0.1 of the corner at (4, 0). The corner
        // need not be a vertex, just close to the outline.
        EXPECT_LT(WZVector3::PlanDistanceSq(nearest, {4, 0, 0}), 0.01) << "passes its corner";
        ASSERT_TRUE(Run(cmd::kUndo));
        const std::vector<WZObject*> listed = Listed();
        EXPECT_NE(std::find(listed.begin(), listed.end(), bend), listed.end());
    }
}

// A scale, a resize factor and a temperature all come through the same number prompt. Zero,
// negative, infinite and not-a-number answers must be refused with the message and leave the scale
// and the line untouched.
TEST_F(SelectionEditTest, NumbersThatWouldBreakTheDrawingAreRefused)
{
    WZLine* line = AddLine({0, 0, 0}, {0.1, 0, 0});
    const double scale = Info().mModelScale;
    Info().mPrototypeUnits = false;
    // The line measures 0.1 in the model and the answer says 8.7 in reality, so the scale grows by
    // 8.7 / 0.1 = 87.
    scripted.answers = {8.7};
    ASSERT_TRUE(Run(kEditScaleFromMeasurement));
    EXPECT_NEAR(Info().mModelScale, scale * 87.0, 1e-6);
    EXPECT_TRUE(Info().mPrototypeUnits) << "positions are shown in the new scale";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double bad : {0.0, -2.0, nan, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        scripted.boxes.clear();
        const double before = Info().mModelScale;
        // Each command takes one answer from the queue, so the bad number is put in afresh before
        // every run.
        scripted.answers = {bad};
        Run(kEditScaleFromMeasurement);
        EXPECT_EQ(Info().mModelScale, before);
        scripted.answers = {bad};
        Run(kEditResizeByFactor);
        EXPECT_EQ(Selected()[0], line) << "not resized";
        scripted.answers = {bad};
        Run(kEditColorFromTemperature);
        // One message from each of the three commands; a silent refusal would leave the count
        // short.
        EXPECT_EQ(scripted.boxes.size(), 3u);
        ASSERT_FALSE(scripted.boxes.empty());
        EXPECT_EQ(scripted.boxes[0], kEditNotValid);
    }

    // A line whose two ends coincide. Its length of zero would be the divisor of the scale, so
    // even the good answer 1.0 must be refused.
    WZLine* point = AddLine({1, 1, 0}, {1, 1, 0});
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Info().SelectObject(point, TRUE, TRUE, FALSE);
    scripted.boxes.clear();
    scripted.answers = {1.0};
    const double before = Info().mModelScale;
    Run(kEditScaleFromMeasurement);
    EXPECT_EQ(Info().mModelScale, before) << "a line without length gives no scale";
    EXPECT_EQ(scripted.boxes.size(), 1u);
}

// The typed lengths come from the text prompt of the host, with a unit, and the two settings
// differ in what they allow: a nudge distance must not be negative, an elevation may be.
TEST_F(SelectionEditTest, DocumentSettingsTakeTypedLengthsAndRefuseBadOnes)
{
    constexpr int kNudgeDistance = 34470;
    constexpr int kDefaultElevation = 34230;
    constexpr int kUseModelScale = 34204;
    CWZPreferences* prefs = CWZPreferences::Instance();
    ASSERT_NE(prefs, nullptr);
    WZLayer* layer = Info().mCurrentLayer;
    ASSERT_NE(layer, nullptr);
    layer->mName = "Benchwork";

    prefs->SetMoveDistance(0.01);
    host.textAnswer = CString("0.25m");
    ASSERT_TRUE(Run(kNudgeDistance));
    // The prompt opens with the distance in force, written as the document writes lengths.
    EXPECT_EQ(host.textShown, Info().FormatLength(0.01));
    EXPECT_DOUBLE_EQ(prefs->mMoveDistance, 0.25);

    host.textAnswer = CString("1.5m");
    ASSERT_TRUE(Run(kDefaultElevation));
    EXPECT_EQ(host.textCaption, CString("Default elevation for Layer \"Benchwork\""));
    EXPECT_DOUBLE_EQ(layer->mDefaultElevation, 1.5);
    EXPECT_TRUE(doc->IsModified());

    // Three kinds of bad text: no number at all, a negative length, and a number too large for a
    // double.
    for (const char* bad : {"abc", "-1m", "1e400m"}) {
        SCOPED_TRACE(bad);
        scripted.boxes.clear();
        host.textAnswer = CString(bad);
        Run(kNudgeDistance);
        EXPECT_DOUBLE_EQ(prefs->mMoveDistance, 0.25);
        Run(kDefaultElevation);
        // For "-1m" only the nudge distance complains, so there is one message; for the other two
        // texts both commands do. The elevation command therefore really sets -1.
        EXPECT_EQ(scripted.boxes.size(), bad[0] == '-' ? 1u : 2u) << "a negative elevation is a depth";
        ASSERT_FALSE(scripted.boxes.empty());
        EXPECT_EQ(scripted.boxes[0], kEditNotValid);
    }
    // Left over from "-1m" in the loop; the overflowing text after it was refused and did not
    // change the elevation.
    EXPECT_DOUBLE_EQ(layer->mDefaultElevation, -1.0);

    // No text at all stands for Cancel, which is different from text that cannot be read.
    host.textAnswer.reset();
    Run(kNudgeDistance);
    EXPECT_DOUBLE_EQ(prefs->mMoveDistance, 0.25) << "Cancel keeps the distance";

    Info().mPrototypeUnits = false;
    // The item works as a toggle: its check mark follows the flag, and each run turns the flag
    // over.
    EXPECT_EQ(Query(kUseModelScale).checked, 0);
    ASSERT_TRUE(Run(kUseModelScale));
    EXPECT_TRUE(Info().mPrototypeUnits);
    EXPECT_EQ(Query(kUseModelScale).checked, 1);
    ASSERT_TRUE(Run(kUseModelScale));
    EXPECT_FALSE(Info().mPrototypeUnits);
}

// The test gives the dialog no answer, which counts as Cancel. The polygon must be the very same
// object, still listed and selected, and no undo step may remain.
TEST_F(SelectionEditTest, HeightAndColorCancelledPutsThePolygonBackSelectedWithoutAStep)
{
    constexpr int kHeightAndColor = 34281;
    WZPolygon* polygon = AddPolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ASSERT_TRUE(Run(kHeightAndColor));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{polygon});
    EXPECT_EQ(Selected(), std::vector<WZObject*>{polygon});
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0);
}

// Two commands in a row, each on a copy: the second works on the simplified polygon, so a single
// Undo returns to three vertices and not to the first four.
TEST_F(SelectionEditTest, SimplifyAndInterpolateChangeCopiesOfPolygons)
{
    WZPolygon* polygon = AddPolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    ASSERT_TRUE(Run(kEditSimplifyPolygon));
    ASSERT_EQ(Selected().size(), 1u);
    // The vertex at (1, 0) lies on the straight run from (0, 0) to (2, 0) and adds nothing to the
    // shape; the corner at (2, 0) has to stay.
    EXPECT_EQ(Selected()[0]->GetVertexCount(), 3) << "the middle of the straight run goes";
    EXPECT_EQ(polygon->GetVertexCount(), 4) << "the original is kept for Undo";

    scripted.textOk = true;
    scripted.text = "0.5m";
    ASSERT_TRUE(Run(kEditInterpolateVertices));
    // 2 / 0.5 = 4 and 1 / 0.5 = 2 new vertices on top of the three there were, so 3 + 4 + 2 = 9.
    EXPECT_EQ(Selected()[0]->GetVertexCount(), 9) << "segments of 2 m and 1 m get 4 and 2 new vertices";
    // The typed distance is kept in the document.
    EXPECT_DOUBLE_EQ(Info().mInterpolationDistance, 0.5);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Selected()[0]->GetVertexCount(), 3);
}

// A square inside a group is cut into two triangles, so the group's one member becomes two. The
// selected line is no group with polygons and is left unselected.
TEST_F(SelectionEditTest, TessellateCutsTheGroupsPolygonsIntoTrianglesAsOneStep)
{
    AddLine({5, 5, 0}, {6, 5, 0});
    auto* square = new WZPolygon(&Info());
    for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(1, 1, 0), WZVector3(0, 1, 0)})
        square->AppendPoint(p, 0);
    auto* group = new WZGroup(&Info());
    group->AddMember(square);
    Info().AssignObjectNumber(group, TRUE, nullptr);
    group->RefreshPlanBounds();
    Info().AddObject(group, TRUE, TRUE);
    Info().SelectObject(group, TRUE, TRUE, FALSE);

    ASSERT_TRUE(Run(34722));
    ASSERT_EQ(Selected().size(), 1u) << "only the group comes back selected";
    EXPECT_EQ(static_cast<WZGroup*>(Selected()[0])->mMembers.GetCount(), 2);
    ASSERT_TRUE(Run(cmd::kUndo));
    // The original group still has its single square, since the triangles were made on a copy.
    EXPECT_EQ(group->mMembers.GetCount(), 1);
    EXPECT_NE(Info().mObjects.Find(group), nullptr);
}

// A distance of zero would call for endless vertices and a negative one makes no progress, so both
// are refused like text that is no length: one message, the two vertices kept and no undo step.
TEST_F(SelectionEditTest, InterpolationRefusesDistancesThatNeverEnd)
{
    AddPolyline({{0, 0, 0}, {1, 0, 0}});
    scripted.textOk = true;
    for (const char* text : {"0", "-1m", "nonsense"}) {
        SCOPED_TRACE(text);
        scripted.boxes.clear();
        scripted.text = text;
        Run(kEditInterpolateVertices);
        EXPECT_EQ(Selected()[0]->GetVertexCount(), 2);
        EXPECT_EQ(scripted.boxes.size(), 1u);
        EXPECT_EQ(Query(cmd::kUndo).enabled, 0);
    }
}

// Two limits meet here. Each 100 m outline would need 100,000 vertices and is held to 65,535;
// twenty of those would still make 1,310,700, so the limit on the total also has to act.
TEST_F(SelectionEditTest, InterpolationStopsAtAMillionNewVertices)
{
    // Each outline takes at most 65,535 vertices; twenty 100 m outlines at 1 mm would add two million.
    for (int i = 0; i < 20; ++i)
        AddPolyline({{0, static_cast<double>(i), 0}, {100, static_cast<double>(i), 0}});
    scripted.textOk = true;
    scripted.text = "1mm";
    ASSERT_TRUE(Run(kEditInterpolateVertices));
    long long total = 0;
    for (WZObject* o : Selected())
        total += o->GetVertexCount();
    // The total may pass a million by at most one full outline of 65,535, plus the 40 vertices
    // that the twenty lines had to begin with.
    EXPECT_LE(total, 1000000 + 65535 + 40);
    EXPECT_GE(total, 1000000);
    // However many outlines are cut short, a single message tells it.
    EXPECT_EQ(scripted.boxes.size(), 1u);
}

// The heights are drawn at random, so the test checks bounds and not values. The first and last
// vertices keep their height, which leaves a two-vertex line with nothing to move.
TEST_F(SelectionEditTest, RandomizeHeightMovesInnerVerticesOfContourLinesWithinTheLimits)
{
    WZPolygon* contour = AddPolyline({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}});
    WZPolygon* pair = AddPolyline({{0, 1, 1}, {1, 1, 1}});
    // With no limits set in the host the dialog is cancelled, so the command must leave no undo
    // step.
    Run(34378);
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0);

    // The first limit is the greatest rise and the second the greatest drop, so vertices at height
    // 1 may end between 0.9 and 1.2.
    host.randomElevations = std::array<double, 3>{0.2, -0.1, 0.5};
    ASSERT_TRUE(Run(34378));
    ASSERT_EQ(Selected().size(), 2u) << "a two-vertex line is replaced by an unchanged copy too";
    const auto& moved = static_cast<WZPolygon*>(Selected()[0] == pair ? Selected()[1] : Selected()[0])->GetVertices();
    ASSERT_EQ(moved.size(), 5u);
    EXPECT_EQ(moved.front().pos.z, 1.0);
    EXPECT_EQ(moved.back().pos.z, 1.0);
    bool changed = false;
    for (size_t i = 1; i + 1 < moved.size(); ++i) {
        EXPECT_GE(moved[i].pos.z, 0.9);
        EXPECT_LE(moved[i].pos.z, 1.2);
        // Within the limits alone, a command that did nothing would pass; at least one inner
        // vertex has to have moved.
        changed = changed || moved[i].pos.z != 1.0;
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(contour->GetVertices()[2].pos.z, 1.0) << "the original is kept for Undo";
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_NE(Info().mObjects.Find(contour), nullptr);
    EXPECT_NE(Info().mObjects.Find(pair), nullptr);
}

// Limits that leave no room between lowest and highest, or that are not numbers at all, can be met
// by no random height. The command must still come to an end, and then gives an inner vertex the
// height of the one before it.
TEST_F(SelectionEditTest, RandomizeHeightWithLimitsNoDrawMeetsTakesTheHeightBefore)
{
    AddPolyline({{0, 0, 2}, {1, 0, 5}, {2, 0, 7}, {3, 0, 9}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& limits : {std::array<double, 3>{-1, 1, 0.5}, std::array<double, 3>{nan, nan, nan}}) {
        host.randomElevations = limits;
        ASSERT_TRUE(Run(34378));
        const auto& v = static_cast<WZPolygon*>(Selected()[0])->GetVertices();
        EXPECT_EQ(v[1].pos.z, 2.0);
        // The third vertex takes the second's new height 2, not its old 5, so the value is handed
        // on along the line. The last vertex is an end and keeps its 9. The second round starts
        // from the result of the first.
        EXPECT_EQ(v[2].pos.z, 2.0);
        EXPECT_EQ(v[3].pos.z, 9.0);
    }
}

// Three unit squares in a row whose touching edges are slightly off: the middle one by 5e-7 m,
// close enough to be joined, and the right one by 2e-6 m, too far. The middle square sits in a
// group of its own to show that nested groups are followed.
TEST_F(SelectionEditTest, AlignVerticesJoinsNearlySharedCornersOfAGroupAsOneStep)
{
    // Only the two left corners are shifted, which are the vertices 0 and 3; the right edge stays
    // at exactly x0 + 1 for the next square to meet.
    auto square = [&](double x0, double shift) {
        auto* polygon = new WZPolygon(&Info());
        for (const WZVector3& p : {WZVector3(x0 + shift, 0, 0), WZVector3(x0 + 1, 0, 0), WZVector3(x0 + 1, 1, 0),
                                   WZVector3(x0 + shift, 1, 0)})
            polygon->AppendPoint(p, 0);
        return polygon;
    };
    auto* inner = new WZGroup(&Info());
    inner->AddMember(square(1.0, 5e-7)); // shares the left square's right edge, 0.0005 mm off
    auto* group = new WZGroup(&Info());
    group->AddMember(square(0.0, 0.0));
    group->AddMember(inner);
    group->AddMember(square(2.0, 2e-6)); // 0.002 mm from the middle square: stays apart
    Info().AssignObjectNumber(group, TRUE, nullptr);
    group->RefreshPlanBounds();
    Info().AddObject(group, TRUE, TRUE);
    Info().SelectObject(group, TRUE, TRUE, FALSE);

    ASSERT_TRUE(Run(34755));
    ASSERT_EQ(Selected().size(), 1u);
    ASSERT_NE(Selected()[0], group) << "a copy takes the group's place";
    auto* copy = static_cast<WZGroup*>(Selected()[0]);
    std::vector<WZPolygon*> polygons;
    for (POSITION pos = copy->mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(copy->mMembers.GetNext(pos));
        // Takes the nested group's square in its turn, so the vector holds the left, middle and
        // right squares in that order.
        if (auto* g = dynamic_cast<WZGroup*>(member))
            polygons.push_back(static_cast<WZPolygon*>(g->mMembers.GetHead()));
        else
            polygons.push_back(static_cast<WZPolygon*>(member));
    }
    ASSERT_EQ(polygons.size(), 3u);
    // Compared exactly, since the corner must take over the other's coordinates and not merely
    // come nearer.
    EXPECT_EQ(polygons[1]->GetVertices()[0].pos.x, 1.0) << "moved onto the corner met first";
    EXPECT_EQ(polygons[1]->GetVertices()[3].pos.x, 1.0);
    // Still off by the full 2e-6, bit for bit, so a corner outside the tolerance is not touched at
    // all.
    EXPECT_EQ(polygons[2]->GetVertices()[0].pos.x, 2.0 + 2e-6);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_NE(Info().mObjects.Find(group), nullptr);

    Info().SelectObject(group, TRUE, TRUE, FALSE);
    ASSERT_TRUE(Run(34755));
    ASSERT_TRUE(Run(34755));
    // Two runs but one Undo: if the second run had made a step, this would return only to the
    // first aligned copy and the original group would not be found.
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_NE(Info().mObjects.Find(group), nullptr) << "aligned vertices move no more: the second run makes no step";
}

// The colour is scaled so that its strongest channel reaches 255. It goes to the eyedropper, and
// the temperature itself is kept in the preferences.
TEST_F(SelectionEditTest, ColourFromTemperatureFillsTheEyedropper)
{
    scripted.answers = {6500.0};
    ASSERT_TRUE(Run(kEditColorFromTemperature));
    const COLORREF colour = CWZPreferences::Instance()->mEyedropperColor;
    EXPECT_EQ(std::max({GetRValue(colour), GetGValue(colour), GetBValue(colour)}), 255);
    EXPECT_EQ(doc->PaintColour(), colour) << "the paint buckets give it at once";
    EXPECT_EQ(CWZPreferences::Instance()->mMostRecentTemperature, 6500.0);
}

// Commands that must leave the selected objects as they were, or put unchanged copies in their place
// as one undo step, and one that must change them.
TEST_F(SelectionEditTest, CommandsThatKeepOrOnlyCopyTheirObjects)
{
    // Kept means the same pointers and no undo step, copied means new objects with the same kind
    // and ends and one step, and converted means that the kind or the ends differ, also in one
    // step.
    enum class Outcome { kKept, kCopiedUnchanged, kConverted };
    struct Case {
        const char* what;
        // Run after the document has been emptied, and may also set the mode, the stored angle or
        // the host's answers that its case needs.
        std::function<void()> arrange;
        int id;
        Outcome outcome;
    };
    auto text = [&] {
        auto* t = new WZText(&Info());
        t->SetLayer(Info().mCurrentLayer, FALSE);
        Info().AssignObjectNumber(t, TRUE, nullptr);
        Info().AddObject(t, TRUE, TRUE);
        Info().SelectObject(t, TRUE, TRUE, FALSE);
    };
    auto contour = [&] { AddPolyline({{0, 0, 1}, {1, 0, 2}, {2, 1, 3}}); };
    const Case cases[] = {
        {"height and color cancelled", contour, 34281, Outcome::kKept},
        {"randomize height on two vertices",
         [&] {
             AddPolyline({{0, 0, 1}, {1, 0, 1}});
             host.randomElevations = std::array<double, 3>{0.2, -0.1, 0.5};
         },
         34378, Outcome::kCopiedUnchanged},
        {"curves to lines on a text and a polygon",
         [&] {
             text();
             contour();
         },
         kEditConvertCurvesToLines, Outcome::kKept},
        {"to lines on a polygon", contour, kEditConvertToLines, Outcome::kConverted},
        {"repeat rotate in 3D",
         [&] {
             AddLine({1, 0, 0}, {2, 0, 0});
             // A stored quarter turn, so that a repeat that did act would visibly move the line.
             Info().mTurnAngles[0] = std::numbers::pi / 2;
             Info().mIn3DMode = true;
         },
         kEditRepeatRotate, Outcome::kKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the document between cases. The undo records are cleared after the deletion, or
        // the deletion itself would be a step and the checks for an empty undo would fail.
        Run(cmd::kSelectAll);
        Run(cmd::kDelete);
        Info().ClearUndo();
        // Must come before arrange, which may turn 3D mode on for its own case.
        Info().mIn3DMode = false;
        c.arrange();
        const std::vector<WZObject*> before = Listed();
        // The ends are copied by value before the command runs, so that a change made to an
        // original in place would show up too.
        std::vector<std::pair<WZVector3, WZVector3>> ends;
        for (const WZObject* o : before)
            ends.emplace_back(o->GetStartPoint(), o->GetEndPoint());
        Run(c.id);

        const std::vector<WZObject*> after = Listed();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(Selected(), after) << "what stands there is selected";
        // Exact equality on purpose: a copy that is meant to be unchanged must not differ even by
        // rounding.
        auto at = [](const WZVector3& a, const WZVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
        for (size_t i = 0; i < after.size(); ++i) {
            const bool same = after[i]->GetKind() == before[i]->GetKind() &&
                              at(after[i]->GetStartPoint(), ends[i].first) && at(after[i]->GetEndPoint(), ends[i].second);
            EXPECT_EQ(same, c.outcome != Outcome::kConverted) << i;
        }
        if (c.outcome == Outcome::kKept) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(Query(cmd::kUndo).enabled, 0) << "no undo record";
            continue;
        }
        EXPECT_NE(after, before);
        ASSERT_TRUE(Run(cmd::kUndo));
        EXPECT_EQ(Listed(), before);
        // One Undo has already emptied the records, so the command made a single step.
        EXPECT_EQ(Query(cmd::kUndo).enabled, 0) << "one step";
    }
}

// Follows the enabled states while the selection grows from nothing to three lines: flipping needs
// something selected, spacing needs three objects, and slicing into segments allows just one.
TEST_F(SelectionEditTest, StatesOfTheEditItems)
{
    NotedItem flip = Query(cmd::kFlipTopBottom);
    EXPECT_EQ(flip.enabled, 0);
    AddLine({0, 0, 0}, {1, 0, 0});
    AddLine({0, 1, 0}, {1, 1, 0});
    EXPECT_EQ(Query(kEditAlignLeft).enabled, 1);
    EXPECT_EQ(Query(kEditSpaceEastWest).enabled, 0);
    AddLine({0, 2, 0}, {1, 2, 0});
    EXPECT_EQ(Query(kEditSpaceEastWest).enabled, 1);
    EXPECT_EQ(Query(kEditSliceIntoSegments).enabled, 0) << "one object only";
    // Water first in the selection is not spaced.
    std::vector<WZObject*> lines;
    for (POSITION pos = Info().mSelection.GetHeadPosition(); pos != nullptr;)
        lines.push_back(static_cast<WZObject*>(Info().mSelection.GetNext(pos)));
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    auto* water = new WZWater(&Info());
    water->mLayer = Info().mCurrentLayer;
    Info().AssignObjectNumber(water, TRUE, nullptr);
    Info().AddObject(water, TRUE, TRUE);
    Info().SelectObject(water, TRUE, TRUE, FALSE);
    // The lines are selected again after the water, so that the water heads the selection. There
    // are more than enough objects now, so only its place at the head can disable the spacing.
    for (WZObject* line : lines)
        Info().SelectObject(line, TRUE, TRUE, FALSE);
    EXPECT_EQ(Query(kEditSpaceEastWest).enabled, 0) << "water first";
    EXPECT_EQ(Query(kEditAlignLeft).enabled, 1) << "water first";
    Info().mIn3DMode = true;
    // In 3D the item that asks for an angle is disabled, while the repeat stays enabled.
    EXPECT_EQ(Query(kEditPromptRotate).enabled, 0);
    EXPECT_EQ(Query(kEditRepeatRotate).enabled, 1);
}

// Checks the position in plan only and leaves z out; the text names the vertex meant in the
// failure message.
void ExpectVertexAt(const WZVector3& v, const WZVector3& want, const char* what)
{
    EXPECT_NEAR(v.x, want.x, 1e-12) << what;
    EXPECT_NEAR(v.y, want.y, 1e-12) << what;
}

// In a handle edit Delete takes only the vertices of the selected handles and Add vertex puts one
// where the edit pop-up was opened; both change the working copy, whose handles follow, and the edit
// kept through its sheet is one undo step that brings the whole outline back.
TEST_F(SelectionEditTest, VerticesDeletedAndAddedInAnEditAreKeptAsOneUndoStep)
{
    WZPolygon* source = AddPolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    auto* tool = dynamic_cast<WZSelectTool*>(doc->Tools().ToolOfKind(qvx::kToolSelect));
    ASSERT_NE(tool, nullptr);
    FakeToolView view;
    ASSERT_TRUE(tool->BeginHandleEditing(view, source, 0, 0));
    // The edit works on a copy; the commands below change this object while the source keeps its
    // outline for Undo.
    auto* copy = dynamic_cast<WZPolygon*>(tool->EditedCopy());
    ASSERT_NE(copy, nullptr);
    // During the edit the handles stand in the document's own list beside the objects, so they are
    // counted by their kind.
    const auto listedHandles = [&] {
        const std::vector<WZObject*> all = Listed();
        return std::count_if(all.begin(), all.end(), [](WZObject* o) { return o->GetKind() == qvx::kKindHandle; });
    };
    ASSERT_EQ(listedHandles(), 4);

    EXPECT_FALSE(Query(cmd::kDelete).enabled) << "no handle chosen yet";
    // The handle at index 1 belongs to the vertex at (1, 0), so deleting it makes (2, 0) the new
    // second vertex.
    Info().SelectObject(copy->GetHandles()[1].get(), FALSE, TRUE, FALSE);
    ASSERT_TRUE(Query(cmd::kDelete).enabled);
    ASSERT_TRUE(Run(cmd::kDelete));
    ASSERT_EQ(copy->GetVertexCount(), 3);
    ExpectVertexAt(*copy->GetVertexAt(1), {2, 0, 0}, "the vertex after the deleted one");
    EXPECT_TRUE(Info().mSelection.IsEmpty());
    EXPECT_EQ(listedHandles(), 3) << "a handle on every vertex that is left";
    EXPECT_TRUE(doc->IsEditingHandles()) << "the edit goes on";

    ASSERT_TRUE(Query(cmd::kAddVertex).enabled);
    tool->SetClickPoint(WZVector3(2, 0.5, 0));
    ASSERT_TRUE(Run(cmd::kAddVertex));
    ASSERT_EQ(copy->GetVertexCount(), 4);
    // The click at (2, 0.5) lies on the segment from (2, 0) to (2, 1), so the new vertex goes
    // between these two, at index 2.
    ExpectVertexAt(*copy->GetVertexAt(2), {2, 0.5, 0}, "on the nearest segment");
    EXPECT_EQ(listedHandles(), 4);

    // The double click opens the sheet, and this answer accepts it, which ends the edit and keeps
    // the changes.
    scripted.propertiesAnswer = IDOK;
    tool->OnLButtonDblClk(view, 0, 0, 0);
    ASSERT_FALSE(doc->IsEditingHandles());
    // The copy alone is left: the handles are gone from the list and the source has given way to
    // it.
    ASSERT_EQ(Listed(), std::vector<WZObject*>{copy});

    ASSERT_TRUE(Run(cmd::kUndo));
    ASSERT_EQ(Listed(), std::vector<WZObject*>{source});
    EXPECT_EQ(source->GetVertexCount(), 4);
    ExpectVertexAt(*source->GetVertexAt(1), {1, 0, 0}, "the deleted vertex is back");
    ASSERT_TRUE(Run(cmd::kRedo));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{copy});
}

} // namespace

namespace {

constexpr int kEditMakeSolid = 34376;

// Adds the shapes that can be made solid: closed outlines and lines in a lumber style. The
// thickness dialog answers from host.extrusion, and leaving that unset means Cancel.
class MakeSolidTest : public SelectionEditTest {
protected:
    // A closed polygon through the points, selected.
    WZPolygon* AddOutline(std::initializer_list<WZVector3> points)
    {
        WZPolygon* polygon = AddPolyline(points);
        polygon->SetOpen(FALSE);
        // The helper built the outline as an open one, so the normal is worked out again once it
        // is closed; which way the faces of the solid point is checked through such normals.
        polygon->UpdateNormal();
        return polygon;
    }
    WZLine* AddLumber(int style, double width, double depth)
    {
        WZLine* line = AddLine({0, 0, 0}, {0, 2, 0});
        line->SetStyleIndex(style);
        line->mWidth = static_cast<float>(width);
        line->SetDepth(depth);
        line->SetRotation(0.25);
        return line;
    }
    // The plain mean of the vertices, which for a rectangular wall is its middle. The polygon must
    // have at least one vertex because the sum is divided by their count.
    static WZVector3 Centre(const WZPolygon& p)
    {
        WZVector3 sum;
        for (const WZColorVertex& v : p.GetVertices())
            sum = sum + v.pos;
        return sum * (1.0 / p.GetVertexCount());
    }
};

// A square at height 0.5 made 2 thick gives a bottom at 0.5, a top at 2.5 and a group of four
// walls. They are three entries in the list, so the single Undo has to take all of them away.
TEST_F(MakeSolidTest, APolygonBecomesTwoFacesAndOutwardWallsUndoneInOneStep)
{
    WZPolygon* square = AddOutline({{0, 0, 0.5}, {2, 0, 0.5}, {2, 2, 0.5}, {0, 2, 0.5}});
    EXPECT_EQ(Query(kEditMakeSolid).enabled, 1);
    host.extrusion = std::make_pair(2.0, true);
    ASSERT_TRUE(Run(kEditMakeSolid));

    const std::vector<WZObject*> listed = Listed();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(Info().mObjects.Find(square), nullptr);
    ASSERT_EQ(listed[0]->GetKind(), qvx::kKindPolygon);
    ASSERT_EQ(listed[1]->GetKind(), qvx::kKindPolygon);
    ASSERT_EQ(listed[2]->GetKind(), qvx::kKindGroup);
    const auto& bottom = static_cast<WZPolygon&>(*listed[0]);
    const auto& top = static_cast<WZPolygon&>(*listed[1]);
    EXPECT_EQ(bottom.GetVertices().front().pos.z, 0.5);
    EXPECT_LT(bottom.NormalVector().z, -0.99) << "the bottom faces down";
    EXPECT_EQ(top.GetVertices().front().pos.z, 2.5);
    EXPECT_GT(top.NormalVector().z, 0.99);
    const CObList& walls = static_cast<WZGroup*>(listed[2])->Members();
    ASSERT_EQ(walls.GetCount(), 4);
    const WZVector3 middle(1, 1, 1.5);
    for (POSITION pos = walls.GetHeadPosition(); pos != nullptr;) {
        const auto& wall = *static_cast<WZPolygon*>(walls.GetNext(pos));
        ASSERT_EQ(wall.GetVertexCount(), 4);
        const WZVector3 out = Centre(wall) - middle;
        // The middle of a wall lies 1 from the middle of the block, straight along the wall's
        // normal. With a normal of length 1 the product is 1 when it faces out and would be -1
        // when it faces in.
        EXPECT_NEAR(WZVector3::Dot(wall.NormalVector(), out), 1.0, 1e-9) << "each wall faces out";
        EXPECT_NEAR(wall.GetMaxElevation() - wall.GetMinElevation(), 2.0, 1e-12);
    }
    ASSERT_EQ(Selected(), std::vector<WZObject*>{listed[2]}) << "the solid alone is selected";

    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed(), std::vector<WZObject*>{square}) << "the faces and the walls go with the one Undo";
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0);
}

// An open outline of three points has two segments and so two walls. There are no faces and no
// wall from the last point back to the first, and the group is all that is listed.
TEST_F(MakeSolidTest, AContourLineKeepsOnlyItsWalls)
{
    AddPolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    host.extrusion = std::make_pair(0.5, false);
    ASSERT_TRUE(Run(kEditMakeSolid));
    ASSERT_EQ(Listed().size(), 1u);
    ASSERT_EQ(Listed()[0]->GetKind(), qvx::kKindGroup);
    EXPECT_EQ(static_cast<WZGroup*>(Listed()[0])->Members().GetCount(), 2) << "no closing wall";
}

// The first run has no answer from the dialog and stays silent; the four bad thicknesses give one
// message each, hence four in all. The outline stays the same object, selected and with no undo
// step.
TEST_F(MakeSolidTest, CancelOrAThicknessThatIsNoLengthChangesNothing)
{
    WZPolygon* square = AddOutline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ASSERT_TRUE(Run(kEditMakeSolid));
    for (double thickness : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()}) {
        host.extrusion = std::make_pair(thickness, true);
        ASSERT_TRUE(Run(kEditMakeSolid));
    }
    EXPECT_EQ(Listed(), std::vector<WZObject*>{square});
    EXPECT_EQ(Selected(), std::vector<WZObject*>{square});
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0);
    ASSERT_EQ(scripted.boxes.size(), 4u);
    EXPECT_EQ(scripted.boxes[0].str(), kEditNotValid);
}

TEST_F(MakeSolidTest, OnlyOnePolygonOrALumberLineIsMadeSolid)
{
    host.extrusion = std::make_pair(1.0, true);
    AddOutline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    AddOutline({{3, 0, 0}, {4, 0, 0}, {4, 1, 0}});
    EXPECT_EQ(Query(kEditMakeSolid).enabled, 0);
    // The item is disabled, but the command can still be run by its number and then has to leave
    // both outlines alone.
    ASSERT_TRUE(Run(kEditMakeSolid));
    EXPECT_EQ(Listed().size(), 2u) << "two polygons: nothing";
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);

    WZLine* plain = AddLine({0, 5, 0}, {1, 5, 0});
    plain->SetStyleIndex(9);
    EXPECT_EQ(Query(kEditMakeSolid).enabled, 0);
    ASSERT_TRUE(Run(kEditMakeSolid));
    EXPECT_NE(Info().mObjects.Find(plain), nullptr) << "a line below the lumber styles: nothing";
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    AddLumber(12, 0.01, 0.01);
    EXPECT_EQ(Query(kEditMakeSolid).enabled, 1);
}

// Choosing a wood style replaces a plain line by a copy with that style, and a second command
// turns wood lines into groups of their faces. Both are undone in one step.
TEST_F(MakeSolidTest, WoodStylesAndWoodLinesToGroupsOfFacesAsOneStep)
{
    constexpr int kRoundMedium = 32822;
    constexpr int kPlywoodLarge = 32834;
    constexpr int kWoodToGroups = 34403;
    WZLine* plain = AddLine({5, 0, 0}, {5, 2, 0});
    for (const auto& [id, style] : {std::pair{kRoundMedium, 22}, std::pair{kPlywoodLarge, 34}}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Run(id));
        ASSERT_EQ(Selected().size(), 1u);
        EXPECT_EQ(Selected()[0]->GetStyleIndex(), style);
        ASSERT_TRUE(Run(cmd::kUndo));
        ASSERT_EQ(Listed(), std::vector<WZObject*>{plain});
        EXPECT_EQ(plain->GetStyleIndex(), 0);
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        // Undo brought the line back, but the next style needs it selected, so the selection is
        // built anew each time.
        Info().SelectObject(plain, TRUE, TRUE, FALSE);
    }

    // A board and a plain line: only the board becomes a group of its faces, on its layer.
    WZLayer* benchwork = AddLayer("Benchwork");
    WZLine* board = AddLumber(16, 0.04, 0.09);
    board->SetLayer(benchwork, FALSE);
    EXPECT_EQ(Query(kWoodToGroups).enabled, 1);
    ASSERT_TRUE(Run(kWoodToGroups));
    const std::vector<WZObject*> listed = Listed();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], plain);
    ASSERT_EQ(listed[1]->GetKind(), qvx::kKindGroup);
    const auto& faces = *static_cast<WZGroup*>(listed[1]);
    EXPECT_EQ(faces.GetMemberCount(), 6) << "a board's six sides";
    EXPECT_EQ(faces.GetLayer(), benchwork);
    EXPECT_NE(faces.GetNumber(), board->GetNumber());
    // The plain line was selected as well but made nothing, so just the new group is left
    // selected.
    EXPECT_EQ(Selected(), std::vector<WZObject*>{listed[1]});
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_EQ(Listed(), (std::vector<WZObject*>{plain, board}));

    // Nothing made: no step.
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Info().SelectObject(plain, TRUE, TRUE, FALSE);
    ASSERT_TRUE(Run(kWoodToGroups));
    EXPECT_EQ(Listed(), (std::vector<WZObject*>{plain, board}));
    // A new step would have thrown the undone one away, so a redo that is still possible proves
    // that this run recorded nothing.
    EXPECT_EQ(Query(cmd::kRedo).enabled, 1) << "the undone conversion is still there to redo";
}

// The style decides the body's name, its number of sides and whether a quarter turn is added to
// the line's own rotation. The size comes from the line for these styles, and from the document's
// table for the board further down.
TEST_F(MakeSolidTest, ALumberLineGivesTheBodyOfItsBoard)
{
    struct Case {
        int style;
        const char* name;
        int sides;
        double spin;
    };
    const double turn = std::numbers::pi / 2;
    for (const Case c : {Case{22, "Dowel", 36, 0.25 + turn}, Case{33, "Plywood", 4, 0.25},
                         Case{26, "Wall", 4, 0.25 + turn}}) {
        SCOPED_TRACE(c.style);
        WZLine* line = AddLumber(c.style, 0.04, 0.02);
        // The body is handed over to the caller, so the test owns and deletes it.
        std::unique_ptr<WZMath> body(Commands().MakeLumberBody(*line));
        EXPECT_EQ(body->GetBodyKind(), 3);
        EXPECT_EQ(body->GetBodyName().str(), c.name);
        EXPECT_EQ(body->GetSegments(), c.sides);
        // The width 0.04 is the larger size, so the half-size is 0.02. The radius reaches to the
        // corner of a square of that size, which is the half-size times the root of 2.
        EXPECT_NEAR(body->mBodyRadius, 0.02 * std::numbers::sqrt2, 1e-9) << "the larger half-size times the root of 2";
        EXPECT_DOUBLE_EQ(body->GetSecondSize(), body->mBodyRadius);
        // Here 1 - 0.02 / 0.04 = 0.5. The tolerance is wider than elsewhere because the line keeps
        // its width as a float.
        EXPECT_NEAR(body->mEllipticityZ, 0.5, 1e-6) << "the board's section: 1 - smaller / larger";
        EXPECT_DOUBLE_EQ(body->GetRotation(), c.spin);
        EXPECT_EQ(body->GetAxis().y, 1.0);
        EXPECT_EQ(body->GetEndPoint().y, 2.0);
        EXPECT_EQ(body->GetGroupSwitchB() != FALSE, c.sides == 36) << "only a round body is shaded smoothly";
    }
    // The size of 1 by 1 given here must be ignored: the table entry 0.05 by 0.1 gives the
    // half-size 0.05 and again the ratio 0.5.
    WZLine* board = AddLumber(12, 1.0, 1.0);
    Info().mStyleSection[12] = WZVector3(0.0, 0.05, 0.1);
    std::unique_ptr<WZMath> body(Commands().MakeLumberBody(*board));
    EXPECT_NEAR(body->mBodyRadius, 0.05 * std::numbers::sqrt2, 1e-12) << "boards take their size from the document";
    EXPECT_NEAR(body->mEllipticityZ, 0.5, 1e-12);

    // The body replaces the line only where a plan can store it; Undo brings the line back.
    Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZLine* dowel = AddLumber(22, 0.02, 0.02);
    ASSERT_TRUE(Run(kEditMakeSolid));
    // Where the body's class cannot be stored, the line must stay as it was and there is nothing
    // more to check.
    if (!WZMath().GetRuntimeClass()->IsSerializable()) {
        EXPECT_NE(Info().mObjects.Find(dowel), nullptr);
        return;
    }
    EXPECT_EQ(Info().mObjects.Find(dowel), nullptr);
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_EQ(Selected()[0]->GetKind(), qvx::kKindMath);
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_NE(Info().mObjects.Find(dowel), nullptr);
}

} // namespace

namespace {

constexpr int kEditChangeCutAndFill = 34524;

// Adds named cut and fill records to the document; the dialog's choice is set through
// host.cutAndFill, and leaving that unset means Cancel.
class ChangeCutAndFillTest : public SelectionEditTest {
protected:
    WZCutAndFill* AddRecord(const char* name)
    {
        auto* record = new WZCutAndFill(&Info());
        record->mName = name;
        Info().AddCutAndFill(record, true);
        return record;
    }
};

// A record is changed on copies, so that the originals keep the old one for Undo. Both objects
// start with the same record and must both end with the chosen one.
TEST_F(ChangeCutAndFillTest, TheSelectionTakesTheChosenRecordOnCopiesInOneStep)
{
    WZCutAndFill* gentle = AddRecord("Gentle");
    WZCutAndFill* steep = AddRecord("Steep");
    WZLine* line = AddLine({0, 0, 0}, {1, 0, 0});
    WZPolygon* outline = AddPolyline({{0, 1, 0}, {1, 1, 0}, {1, 2, 0}});
    line->SetCutAndFill(gentle);
    outline->SetCutAndFill(gentle);
    EXPECT_EQ(Query(kEditChangeCutAndFill).enabled, 1);

    ASSERT_TRUE(Run(kEditChangeCutAndFill));
    // Noted even though the dialog was cancelled, so the record is offered before any choice is
    // made.
    EXPECT_EQ(host.cutAndFillOffered, gentle) << "the dialog starts on the first object's record";
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0) << "Cancel changes nothing";

    host.cutAndFill = steep;
    ASSERT_TRUE(Run(kEditChangeCutAndFill));
    const std::vector<WZObject*> copies = Selected();
    ASSERT_EQ(copies.size(), 2u);
    for (WZObject* copy : copies) {
        EXPECT_NE(copy, line);
        EXPECT_NE(copy, outline);
        EXPECT_EQ(copy->GetCutAndFill(), steep);
    }
    EXPECT_EQ(line->GetCutAndFill(), gentle) << "the originals are kept for Undo";
    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_NE(Info().mObjects.Find(line), nullptr);
    EXPECT_NE(Info().mObjects.Find(outline), nullptr);
}

// With nothing selected the choice goes to the template of the draw tool, that is to what is drawn
// next. No object in the plan changes, so there is nothing to undo.
TEST_F(ChangeCutAndFillTest, WithoutASelectionTheTemplateTakesTheRecordWithoutAStep)
{
    WZCutAndFill* steep = AddRecord("Steep");
    // The template belongs to the drawing tools, so their family has to be current before it is
    // asked for.
    doc->SelectToolFamily(qvx::kToolDraw, false);
    WZObject* templ = Info().DrawToolTemplate();
    ASSERT_NE(templ, nullptr);
    ASSERT_TRUE(templ->HasCutAndFill());
    EXPECT_EQ(Query(kEditChangeCutAndFill).enabled, 1);
    host.cutAndFill = steep;
    ASSERT_TRUE(Run(kEditChangeCutAndFill));
    EXPECT_EQ(templ->GetCutAndFill(), steep);
    EXPECT_EQ(Info().CurrentCutAndFill(), steep) << "and it is the document's current record";
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

} // namespace

namespace {

constexpr int kEditSimplifyPath = 35235;

// Builds a path out of lines that are in the document but not selected, since the command works
// from the path and selects what it joins.
class SimplifyPathTest : public SelectionEditTest {
protected:
    WZLine* AddToPath(WZVector3 a, WZVector3 b)
    {
        WZLine* line = AddLine(a, b, false);
        // The path holds the same pointer as the document's list, so the pieces must be added in
        // running order for their ends to meet.
        Info().mPath.AddTail(line);
        return line;
    }
};

// Bends of 0 and 0.04 radians still count as straight and 0.06 does not, on either side, so the
// limit lies between 0.04 and 0.06.
TEST_F(SimplifyPathTest, StraightsInLineBecomeOneAndABendKeepsThemApart)
{
    struct Case {
        double bend;
        size_t pieces;
    };
    double y = 0.0;
    for (const Case c : {Case{0.0, 1}, Case{0.04, 1}, Case{0.06, 2}, Case{-0.06, 2}}) {
        SCOPED_TRACE(c.bend);
        // The lines of earlier cases stay in the document, so each case is drawn 10 further up,
        // where its ends meet none of theirs.
        y += 10.0;
        Info().mPath.RemoveAll();
        Info().DeselectAll(TRUE, nullptr, nullptr, TRUE);
        WZLine* first = AddToPath({0, y, 0}, {1, y, 0});
        // The second line leaves the end of the first at the angle of the bend, 1 long in plan,
        // and climbs to 0.5.
        WZLine* second = AddToPath({1, y, 0}, {1 + std::cos(c.bend), y + std::sin(c.bend), 0.5});
        ASSERT_TRUE(Run(kEditSimplifyPath));
        if (c.pieces == 2) {
            // Too sharp a bend: both lines stay in the document and nothing is selected, so the
            // command left no joined line.
            EXPECT_TRUE(Selected().empty());
            EXPECT_NE(Info().mObjects.Find(first), nullptr);
            EXPECT_NE(Info().mObjects.Find(second), nullptr);
            continue;
        }
        ASSERT_EQ(Selected().size(), 1u);
        const WZObject* joined = Selected()[0];
        EXPECT_EQ(Info().mObjects.Find(first), nullptr);
        EXPECT_EQ(joined->GetStartPoint().x, 0.0);
        // The joined line ends exactly where the second one did, so the slight bend moves neither
        // end of the path.
        EXPECT_NEAR(joined->GetEndPoint().x, 1 + std::cos(c.bend), 1e-12);
        EXPECT_EQ(joined->GetEndPoint().z, 0.5) << "the far end with its height";
    }
}

// Four lines with a right angle at (2, 0) become two, one on each side of it. Both joins belong to
// the same step, so one Undo brings all four lines back.
TEST_F(SimplifyPathTest, ThreePiecesSplicedUndoneInOneStep)
{
    WZLine* a = AddToPath({0, 0, 0}, {1, 0, 0});
    WZLine* b = AddToPath({1, 0, 0}, {2, 0, 0});
    WZLine* c = AddToPath({2, 0, 0}, {2, 1, 0});
    WZLine* d = AddToPath({2, 1, 0}, {2, 3, 0});
    ASSERT_TRUE(Run(kEditSimplifyPath));
    ASSERT_EQ(Listed().size(), 2u);
    EXPECT_EQ(Listed()[0]->GetEndPoint().x, 2.0);
    // The second joined line begins at the corner and takes in both upper pieces, from y = 0 to 3.
    EXPECT_EQ(Listed()[1]->GetStartPoint().y, 0.0);
    EXPECT_EQ(Listed()[1]->GetEndPoint().y, 3.0);
    ASSERT_TRUE(Run(cmd::kUndo));
    for (WZLine* piece : {a, b, c, d})
        EXPECT_NE(Info().mObjects.Find(piece), nullptr);
    EXPECT_EQ(Listed().size(), 4u);
}

// An empty path and a path with only a right angle in it both run through without a change, and
// neither leaves an undo step.
TEST_F(SimplifyPathTest, NothingToSpliceOrNoPathChangesNothing)
{
    ASSERT_TRUE(Run(kEditSimplifyPath));
    AddToPath({0, 0, 0}, {1, 0, 0});
    AddToPath({1, 0, 0}, {1, 1, 0});
    ASSERT_TRUE(Run(kEditSimplifyPath));
    EXPECT_EQ(Listed().size(), 2u);
    EXPECT_TRUE(Info().IsUndoAtBottom());
}

} // namespace
