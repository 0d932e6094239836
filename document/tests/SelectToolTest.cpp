#include "document/QvxDoc.h"
#include "document/tests/QvxTestFolder.h"
#include "document/tests/SelectToolObjects.h"
#include "objects/GroupAnimationOperations.h"
#include "objects/WZGroup.h"
#include "objects/TrackWork.h"
#include "objects/WZHandle.h"
#include "objects/tests/ToolFakes.h"
#include "objects/tests/WhiteSurface.h"
#include "objects/tools/DrawingHooks.h"
#include "objects/tools/SelectToolShared.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZSelectTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace qvx::test;

namespace {

// The key bits that come with a mouse message. Alt has no bit here; the tests set it in the
// services instead.
constexpr UINT kShift = 0x0004;
constexpr UINT kCtrl = 0x0008;

// The document's track work as the select tool reaches it: the attach requests it is given.
class AttachRequests : public qvx::ITrackWork {
public:
    // The arguments of one call as they came. The point is a copy, while the piece is a bare
    // pointer meant for comparison.
    struct Request {
        WZObject* piece;
        WZVector3 point;
        bool keepFreeEnd;
    };
    void ConnectTrackEnds(bool) override {}
    void RelinkSelection() override {}
    void SnapNeighbourEnds(WZObject*, const WZObject*) override {}
    WZObject* FindSectionalAttachPoint(WZObject* piece, const WZVector3& point, bool keepFreeEnd) override
    {
        requests.push_back({piece, point, keepFreeEnd});
        // Answers with the piece itself, so the tool sees a request that found something.
        return piece;
    }
    int MarkOpenJoints() override { return 0; }
    std::vector<Request> requests;
};

// Owns everything a gesture needs. Tests that change a preference, a key state or the view do so
// through its members between the calls.
class SelectToolTest : public QvxTestFolder {
protected:
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        Prefs().mUndoLevels = 50;
        Prefs().mMouseSensitivity = 20;
        Prefs().mMovingObjectLimit = 50;
        Prefs().mAutoAlign = 1;
        Prefs().mHighlightSelectObjects = 1;
        doc = std::make_unique<CQvxDoc>();
        // The services have to be in place before the new document is set up, since the document
        // works through them from then on.
        doc->mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc->OnNewDocument());
        // With a clock moved by hand, the press delay and the scroll interval do not depend on how
        // fast the test runs.
        doc->Tools().UseClock(clock.clock);
        doc->Tools().SetPlanView(&view);
        // A zoom of 1 in both the document and the view makes one pixel one plan unit, so the
        // mouse positions in the tests read directly as plan coordinates: a press at (150, 100)
        // lies on a line at y = 100.
        doc->mDocInfo.SetZoom(1.0);
        view.context.mZoom = 1.0;
        doc->SelectTool(qvx::kToolSelect, qvx::kMethodSelect, 0);
        // The tool belongs to the document and the pointer is only borrowed. The cast also checks
        // that the right kind of tool was chosen.
        tool = dynamic_cast<WZSelectTool*>(doc->Tools().CurrentTool());
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        // The document goes first, while the preferences and the folder of the base fixture still
        // exist. From here on the tool pointer is no longer valid.
        doc.reset();
        QvxTestFolder::TearDown();
    }
    CDocInfo& Info() { return doc->mDocInfo; }
    CWZPreferences& Prefs() { return *CWZPreferences::Instance(); }
    // A press, then time enough for the drag to start.
    void Press(int x, int y, UINT flags = 0)
    {
        tool->OnLButtonDown(view, flags, x, y);
        // A move within 150 ms of the press does not start a drag, so 200 ms puts every later move
        // past that limit.
        clock.Advance(200);
    }
    // An object numbered, bounded and added as AddLine adds its line.
    template <class Object> Object* Placed(Object* object)
    {
        Info().AssignObjectNumber(object, FALSE, nullptr);
        object->RefreshPlanBounds();
        Info().AddObject(object, FALSE, FALSE);
        return object;
    }
    // An unchecked cast, for tests whose first object is a SelectLine or derives from it.
    SelectLine* Head() { return static_cast<SelectLine*>(Info().mObjects.GetHead()); }
    int Count() { return static_cast<int>(Info().mObjects.GetCount()); }
    // New objects go to the tail, so index 0 is the object that was added first. Tests assert the
    // count before they read by index.
    WZObject* At(int index) { return static_cast<WZObject*>(Info().mObjects.GetAt(Info().mObjects.FindIndex(index))); }

    // Order matters: the document is handed the clock, the services and the view, and members are
    // destroyed in reverse, so it goes before they do.
    ManualClock clock;
    ToolServices services;
    FakeToolView view;
    std::unique_ptr<CQvxDoc> doc;
    WZSelectTool* tool = nullptr;
};

// A line that notes where clicks chose its route.
class RouteLine : public SelectLine, public IRouteSwitch {
public:
    using SelectLine::SelectLine;
    WZObject* CreateSame() const override
    {
        auto* copy = new RouteLine(mDoc, mStart, mEnd, IsTrack());
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        // The clicks travel with each copy. Without this a drag after a click would seem to forget
        // the route chosen before it.
        copy->clicks = clicks;
        return copy;
    }
    void ToggleRouteAt(const WZVector3& p) override { clicks.push_back(p); }
    std::vector<WZVector3> clicks;
};

// Since z defaults to 0, a plan check also proves that the height was not disturbed.
void ExpectNear(const WZVector3& p, double x, double y, double z = 0.0)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

// A drag needs both time and distance. The first move is 10 units long and fails on time alone;
// the next two come late enough and fail or pass on the squared distance, compared with the
// sensitivity of 20.
TEST_F(SelectToolTest, ADragStartsBeyondTheMouseSensitivityAndItsDropIsOneUndoStep)
{
    SelectLine* line = AddLine(Info(), {100, 100, 0}, {300, 100, 0});
    Prefs().mMouseSensitivity = 20;
    tool->OnLButtonDown(view, 0, 150, 100);
    EXPECT_TRUE(line->IsSelected());
    tool->OnMouseMove(view, 0, 160, 100);
    EXPECT_TRUE(tool->MovingCopies().empty()) << "within 150 ms of the press";
    clock.Advance(200);
    tool->OnMouseMove(view, 0, 154, 100);
    EXPECT_TRUE(tool->MovingCopies().empty()) << "4 units: 16 is not above 20";
    tool->OnMouseMove(view, 0, 155, 100);
    ASSERT_EQ(tool->MovingCopies().size(), 1u) << "5 units: 25 is";
    tool->OnLButtonUp(view, 0, 155, 100);
    EXPECT_FALSE(view.captured);
    ASSERT_EQ(Count(), 1);
    // The drop puts a moved copy in the list and leaves the original to the undo step, so the head
    // is another pointer. The 5 units of the drag take the start from 100 to 105.
    ASSERT_NE(Head(), line);
    ExpectNear(Head()->GetStartPoint(), 105, 100);
    EXPECT_TRUE(Head()->IsSelected());

    EXPECT_EQ(Info().UndoAction(), 0);
    // Undo brings back the very object, not an equal one, so pointers held to it from before the
    // drag are good again.
    EXPECT_EQ(Head(), line);
    ExpectNear(line->GetStartPoint(), 100, 100);
}

// A program busy while the user drags reads the press and the moves together: each counts by the
// time it was made at.
TEST_F(SelectToolTest, ADragReadLateFollowsTheMovesMadeAfterTheDelay)
{
    AddLine(Info(), {100, 100, 0}, {300, 100, 0});
    clock.Advance(1000);
    // The clock stands still from here on, and an event's time is the clock less its age. With the
    // clock 1000 ms on, the ages 1000, 950, 500 and 450 mean 0, 50, 500 and 550 ms, so the first
    // move falls inside the delay and the second does not.
    view.inputAgeMs = 1000;
    tool->OnLButtonDown(view, 0, 150, 100);
    view.inputAgeMs = 950;
    tool->OnMouseMove(view, 0, 170, 100);
    EXPECT_TRUE(tool->MovingCopies().empty()) << "made 50 ms after the press";
    view.inputAgeMs = 500;
    tool->OnMouseMove(view, 0, 180, 100);
    ASSERT_EQ(tool->MovingCopies().size(), 1u) << "made 500 ms after the press, read with it";
    view.inputAgeMs = 450;
    tool->OnLButtonUp(view, 0, 180, 100);
    ASSERT_EQ(Count(), 1);
    // The offset is measured from the press point, not from the ignored move: 180 - 150 = 30.
    ExpectNear(Head()->GetStartPoint(), 130, 100);
}

// A camera marker as the plan shows it: a short mark that the select tool drags like any object.
class CameraMark : public SelectLine {
public:
    CameraMark(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : SelectLine(doc, a, b, false)
    {
        // The base constructor makes a plain line; the kind is what marks the object as a camera.
        mKind = qvx::kKindCamera;
    }
    WZObject* CreateSame() const override
    {
        // The copy has to be a CameraMark too. A SelectLine copy would have the kind of a line,
        // and the drop could no longer be recognized as a camera's.
        auto* copy = new CameraMark(mDoc, mStart, mEnd);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        return copy;
    }
};

// The animation folder's operations as the select tool calls them: the camera set on track is noted.
class CameraOnTrack : public qvx::IGroupAnimationOperations {
public:
    // Counts the calls, so a test can tell a camera that was not placed from one placed twice.
    int placed = 0;
    void StartPhase(WZGroup&, const CString&, bool) override {}
    void TogglePhase(WZGroup&, const CString&, bool, bool) override {}
    bool IsAnimating(const WZGroup&, bool*) override { return false; }
    void ResetAnimations(WZGroup&) override {}
    void SetMaximumSpeed(WZGroup&, double) override {}
    void SetThrottle(WZGroup&, double) override {}
    void StopMotion(WZGroup&) override {}
    void SetDirection(WZGroup&, bool) override {}
    bool DrawCarPickBoxes(WZGroup&) override { return false; }
    bool CarDetailFor(const WZGroup&, const CDrawContext&, qvx::CarDetail&) override { return false; }
    void DrawCouplerLines(WZGroup&, const CDrawContext&) override {}
    bool PutCarOnTrack(WZGroup&, WZObject&) override { return false; }
    bool PlaceCameraOnTrack(IDocumentModel&) override
    {
        ++placed;
        return true;
    }
};

TEST_F(SelectToolTest, ACameraDroppedWhileItSnapsToTrackIsSetOnTheTrackAndStaysSelected)
{
    CameraOnTrack operations;
    // The registration is program-wide and operations is a local, so the earlier entry is kept
    // here and put back at the end. A leftover pointer would reach into a finished test.
    qvx::IGroupAnimationOperations* registered = qvx::GroupAnimationOperations();
    qvx::RegisterGroupAnimationOperations(&operations);
    Placed(new CameraMark(&Info(), {100, 100, 0}, {120, 100, 0}));
    // With snapping off the camera is an ordinary object: the drag of (50, 40) takes its start
    // from (100, 100) to (150, 140), and the track operation is not called.
    Prefs().mSnapCameraToTrack = 0;
    Press(110, 100);
    tool->OnMouseMove(view, 0, 160, 140);
    tool->OnLButtonUp(view, 0, 160, 140);
    EXPECT_EQ(operations.placed, 0);
    ExpectNear(Head()->GetStartPoint(), 150, 140);

    Prefs().mSnapCameraToTrack = 1;
    // The mark now runs from x = 150 to 170 at y = 140, so this press is on it again.
    Press(160, 140);
    tool->OnMouseMove(view, 0, 200, 180);
    tool->OnLButtonUp(view, 0, 200, 180);
    EXPECT_EQ(operations.placed, 1);
    EXPECT_TRUE(Head()->IsSelected());
    // The preferences are one shared object, so the snapping is switched off again.
    Prefs().mSnapCameraToTrack = 0;
    qvx::RegisterGroupAnimationOperations(registered);
}

TEST_F(SelectToolTest, MoreObjectsThanTheLimitMoveAsAnOutline)
{
    Prefs().mMovingObjectLimit = 50;
    // 51 is the first count above the limit and 50 is the limit itself, so the pair proves that
    // the comparison is "more than" and not "at least".
    for (int count : {51, 50}) {
        SCOPED_TRACE(count);
        while (!Info().mObjects.IsEmpty()) {
            // Deselecting comes first, so that the selection holds no pointer to an object about
            // to be deleted. RemoveObject only takes it off the list; the delete is up to the
            // caller.
            doc->DeselectAll();
            WZObject* object = static_cast<WZObject*>(Info().mObjects.GetHead());
            Info().RemoveObject(object, TRUE, FALSE);
            delete object;
        }
        // The lines lie 5 units apart from y = 10 upward and are all selected, so the press on the
        // first one drags the whole selection.
        for (int i = 0; i < count; ++i)
            Info().SelectObject(AddLine(Info(), {0, 10.0 + 5 * i, 0}, {50, 10.0 + 5 * i, 0}), TRUE, FALSE, TRUE);
        Press(25, 10);
        tool->OnMouseMove(view, 0, 35, 10);
        ASSERT_EQ(static_cast<int>(tool->MovingCopies().size()), count);
        EXPECT_EQ(tool->UsesOutline(), count > 50);
        // In both cases the copies exist. Above the limit they stay at x = 0 during the move and
        // only the rectangle follows the mouse; at the limit the copies themselves move by 10.
        const double liveX = count > 50 ? 0.0 : 10.0;
        EXPECT_NEAR(tool->MovingCopies().back()->GetStartPoint().x, liveX, 1e-9);
        if (count > 50)
            ExpectNear(tool->FeedbackRectangle()[0], 10, 10);
        // How the drag was shown must not affect the result: after the drop every line stands at x
        // = 10, whichever way it was drawn.
        tool->OnLButtonUp(view, 0, 35, 10);
        for (int i = 0; i < count; ++i)
            ExpectNear(At(i)->GetStartPoint(), 10, 10.0 + 5 * i);
        EXPECT_EQ(Info().UndoAction(), 0);
        for (int i = 0; i < count; ++i)
            ExpectNear(At(i)->GetStartPoint(), 0, 10.0 + 5 * i);
    }
}

// The mouse goes 30 across and 10 up or down. Across is longer, so the 10 is dropped and the start
// moves from (100, 100) to (130, 100).
TEST_F(SelectToolTest, ShiftHoldsADragOnItsLongerAxis)
{
    AddLine(Info(), {100, 100, 0}, {300, 100, 0});
    Press(150, 100);
    tool->OnMouseMove(view, kShift, 180, 110);
    tool->OnLButtonUp(view, kShift, 180, 110);
    ExpectNear(Head()->GetStartPoint(), 130, 100);
}

// Ctrl on the first pick of an empty selection makes the picked object the anchor that alignment
// measures from; a Ctrl pick added to a selection leaves the anchor as it was.
TEST_F(SelectToolTest, ACtrlPickOnAnEmptySelectionMakesTheObjectTheAnchor)
{
    WZObject* first = AddLine(Info(), {100, 100, 0}, {300, 100, 0});
    WZObject* second = AddLine(Info(), {100, 200, 0}, {300, 200, 0});
    Press(150, 100, kCtrl);
    tool->OnLButtonUp(view, kCtrl, 150, 100);
    EXPECT_EQ(Info().mAnchorObjectNumber, first->GetNumber());
    // Both keys are held for the second pick. The count of 2 below shows that it joined the
    // selection instead of replacing it.
    Press(150, 200, kCtrl | kShift);
    tool->OnLButtonUp(view, kCtrl | kShift, 150, 200);
    EXPECT_EQ(Info().mSelection.GetCount(), 2);
    EXPECT_EQ(Info().mAnchorObjectNumber, first->GetNumber());
    EXPECT_NE(second->GetNumber(), first->GetNumber());
}

// With the sectional palette open, a clicked piece is handed to the track work as the piece to
// attach to, at its end point (the track work picks the free end: track/tests).
TEST_F(SelectToolTest, AClickWhileTheSectionalPaletteIsOpenAsksToAttachAtThePiece)
{
    auto requests = std::make_unique<AttachRequests>();
    // The reference is taken before the ownership moves to the document. Moving a unique_ptr
    // leaves the object where it is, so the list can still be read through it afterwards.
    const std::vector<AttachRequests::Request>& asked = requests->requests;
    Info().SetTrackWork(std::move(requests));
    AddLine(Info(), {100, 100, 0}, {300, 100, 0}, true);
    SelectLine* joined = AddLine(Info(), {300, 100, 0}, {500, 100, 0}, true);
    tool->OnLButtonDown(view, 0, 150, 100);
    tool->OnLButtonUp(view, 0, 150, 100);
    EXPECT_TRUE(asked.empty()) << "palette closed";
    // Clears the first pick, so that the second click starts from an empty selection as the first
    // one did.
    doc->DeselectAll();

    services.sectionalPaletteOpen = true;
    tool->OnLButtonDown(view, 0, 450, 100);
    tool->OnLButtonUp(view, 0, 450, 100);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().piece, joined);
    // The click at x = 450 is not on an end; the request carries the piece's end at 500, not the
    // mouse position.
    ExpectNear(asked.back().point, 500, 100);
    EXPECT_FALSE(asked.back().keepFreeEnd);
}

TEST_F(SelectToolTest, AShiftRubberBandTogglesWhatLiesWellInsideIt)
{
    SelectLine* selected = AddLine(Info(), {50, 100, 0}, {150, 100, 0});
    SelectLine* unselected = AddLine(Info(), {50, 200, 0}, {150, 200, 0});
    SelectLine* nearEdge = AddLine(Info(), {250, 200, 0}, {385, 200, 0});
    Info().SelectObject(selected, TRUE, FALSE, TRUE);
    services.shift = true;
    // The view reports this band whatever the mouse did, so the test does not have to draw it. The
    // line nearEdge ends at x = 385, only 15 pixels from the edge at 400, while the other two keep
    // 50 or more.
    view.band = CRect(0, 0, 400, 400);
    view.bandTracked = true;
    Press(10, 10, kShift);
    tool->OnMouseMove(view, kShift, 300, 300);
    // The band is finished within the move, so the mouse is already free without a release.
    EXPECT_FALSE(view.captured);
    EXPECT_FALSE(selected->IsSelected());
    EXPECT_TRUE(unselected->IsSelected());
    EXPECT_FALSE(nearEdge->IsSelected()) << "its rectangle reaches within 20 pixels of the edge";
    EXPECT_EQ(Count(), 3);
}

// Asking for the status text changes what the next call answers: with nothing altered between the
// first two calls, the answer goes from 5425 to 5421. Code that asks more often than it shows the
// text would use up a hint.
TEST_F(SelectToolTest, AnEmptyDocumentShowsEachHintOnce)
{
    services.toolKitFloating = true;
    services.toolKitVisible = true;
    EXPECT_EQ(tool->GetStatusTextId(), 5425);
    EXPECT_EQ(tool->GetStatusTextId(), 5421);
    services.toolKitVisible = false;
    EXPECT_EQ(tool->GetStatusTextId(), 5426);
    AddLine(Info(), {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(tool->GetStatusTextId(), 5421);
}

TEST_F(SelectToolTest, SlicingAtACrossingSplitsTheLineInOneUndoStep)
{
    SelectLine* line = AddLine(Info(), {0, 0, 0}, {100, 0, 0});
    SelectLine* cutter = AddLine(Info(), {50, -50, 0}, {50, 50, 0});
    // The line is picked at x = 30, and that point later decides which of the two pieces stays
    // selected.
    tool->OnLButtonDown(view, 0, 30, 0);
    tool->OnLButtonUp(view, 0, 30, 0);
    ASSERT_TRUE(line->IsSelected());
    tool->GetCurrentPrototype()->SelectSubItem(1, qvx::kVariantSliceAtCrossing);
    // The press on the cutter does the whole slice, so no release follows and the mouse must not
    // stay captured. The click is at y = 20, but the cut is at the crossing (50, 0).
    tool->OnLButtonDown(view, 0, 50, 20);
    EXPECT_FALSE(view.captured);
    ASSERT_EQ(Count(), 3);
    // The original has left the list but not memory: the undo step holds it, so the pointer may
    // still be compared here and read after the undo.
    EXPECT_EQ(Info().mObjects.Find(line), nullptr);
    WZObject* first = At(1);
    WZObject* second = At(2);
    // The pieces follow the cutter in the list, with the split-off rest before the shortened line.
    // The one from 0 to 50 contains the pick at x = 30.
    ExpectNear(second->GetStartPoint(), 0, 0);
    ExpectNear(second->GetEndPoint(), 50, 0);
    ExpectNear(first->GetStartPoint(), 50, 0);
    ExpectNear(first->GetEndPoint(), 100, 0);
    EXPECT_TRUE(second->IsSelected()) << "the piece the line was picked by";
    EXPECT_FALSE(first->IsSelected());

    EXPECT_EQ(Info().UndoAction(), 0);
    ASSERT_EQ(Count(), 2);
    // The line comes back to its old place at the head of the list, before the cutter, and not to
    // the tail.
    EXPECT_EQ(Head(), line);
    EXPECT_NE(Info().mObjects.Find(cutter), nullptr);
    ExpectNear(line->GetEndPoint(), 100, 0);
}

// A mesh stand-in that notes the outline it was trimmed to.
class TrimmedMesh : public SelectLine, public qvx::IMeshContents {
public:
    TrimmedMesh(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : SelectLine(doc, a, b, false)
    {
        // Only the kind makes the tool treat this line as a mesh; its geometry is still that of a
        // line.
        mKind = qvx::kKindMesh;
    }
    WZObject* CreateSame() const override
    {
        auto* copy = new TrimmedMesh(mDoc, mStart, mEnd);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        // Carries the note along, so a copy made after a trim still shows it.
        copy->trimmedAt = trimmedAt;
        return copy;
    }
    bool TrimToOutline(WZObject& outline) override
    {
        // Nothing is cut. The outline's start is enough to prove which object the trim was made
        // with, and true reports success.
        trimmedAt = outline.GetStartPoint();
        return true;
    }
    // Stands for "not trimmed": the outline in the test starts at (50, -50, 0), so a trim cannot
    // leave this value.
    WZVector3 trimmedAt{-1, -1, -1};
};

class OpenPolygonLine : public SelectLine {
public:
    OpenPolygonLine(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : SelectLine(doc, a, b, false)
    {
        mKind = qvx::kKindPolygon;
    }
    // Makes the polygon count as open, which is what lets it serve as a cutting line rather than
    // as an area.
    BOOL IsLineOnly() const override { return TRUE; }
};

// Both selected meshes must be handled by one press, and one undo must bring both back. The trim
// works on copies, so a mesh can be restored even though trimming itself has no way back.
TEST_F(SelectToolTest, SlicingMeshesAtAnOpenPolygonTrimsCopiesInOneUndoStep)
{
    std::vector<TrimmedMesh*> meshes;
    for (double y : {0.0, 10.0}) {
        auto* mesh = new TrimmedMesh(&Info(), {0, y, 0}, {100, y, 0});
        Info().AssignObjectNumber(mesh, FALSE, nullptr);
        mesh->RefreshPlanBounds();
        Info().AddObject(mesh, FALSE, FALSE);
        Info().SelectObject(mesh, TRUE, FALSE, TRUE);
        meshes.push_back(mesh);
    }
    auto* outline = new OpenPolygonLine(&Info(), {50, -50, 0}, {50, 50, 0});
    Info().AssignObjectNumber(outline, FALSE, nullptr);
    outline->RefreshPlanBounds();
    Info().AddObject(outline, FALSE, FALSE);
    tool->GetCurrentPrototype()->SelectSubItem(1, qvx::kVariantSliceAtCrossing);
    // Pressed at y = 30, clear of the meshes at 0 and 10, so the outline is the only object that
    // can be hit.
    tool->OnLButtonDown(view, 0, 50, 30);
    EXPECT_FALSE(view.captured);
    ASSERT_EQ(Count(), 3);
    for (int i = 0; i < 2; ++i) {
        auto* trimmed = dynamic_cast<TrimmedMesh*>(At(i));
        ASSERT_NE(trimmed, nullptr);
        // Each copy stands at the index of the mesh it replaces, so the drawing order is kept.
        EXPECT_NE(trimmed, meshes[static_cast<std::size_t>(i)]);
        ExpectNear(trimmed->trimmedAt, 50, -50);
    }
    EXPECT_EQ(Info().mSelection.GetCount(), 0);
    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(At(0), meshes[0]);
    EXPECT_EQ(At(1), meshes[1]);
    // The restored mesh still has the value it was made with, which proves that the trim did not
    // touch the original.
    ExpectNear(meshes[0]->trimmedAt, -1, -1, -1);
}

// Both directions are (100, 0), so the determinant in Intersect is 0 and it reports an error. The
// slice has to stop before it changes or records anything, and the user is told once.
TEST_F(SelectToolTest, SlicingWithAParallelLineChangesNothing)
{
    SelectLine* line = AddLine(Info(), {0, 0, 0}, {100, 0, 0});
    AddLine(Info(), {0, 10, 0}, {100, 10, 0});
    Info().SelectObject(line, TRUE, FALSE, TRUE);
    tool->GetCurrentPrototype()->SelectSubItem(1, qvx::kVariantSliceAtCrossing);
    tool->OnLButtonDown(view, 0, 50, 10);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0], CString("The objects do not intersect."));
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Head(), line);
    ExpectNear(line->GetEndPoint(), 100, 0);
    EXPECT_FALSE(view.captured);
    EXPECT_NE(Info().UndoAction(), 0) << "nothing was recorded";
}

TEST_F(SelectToolTest, ALumberRiserIsCutBelowTheTrackByItsBuildUpAndClearance)
{
    SelectLine* track = AddLine(Info(), {0, 0, 1}, {100, 0, 1}, true);
    SelectLine* riser = AddLine(Info(), {50, 0, 0}, {50, 0, 2});
    riser->mStyle = 10;
    Info().mRiserClearance = 0.02;
    Info().SelectObject(riser, TRUE, FALSE, TRUE);
    // Asked from the document, so the test holds for whatever build-up it works out. The check
    // that it is above 0 makes sure the value really takes part in the result below.
    const double buildUp = doc->TrackBuildUp(track);
    EXPECT_GT(buildUp, 0.0);
    tool->GetCurrentPrototype()->SelectSubItem(1, qvx::kVariantSliceAtCrossing);
    // Pressed on the track at x = 30, well away from the riser at x = 50, so the track is taken as
    // the cutter.
    tool->OnLButtonDown(view, 0, 30, 0);
    ASSERT_EQ(Count(), 2);
    const WZObject* cut = At(1);
    ExpectNear(cut->GetStartPoint(), 50, 0, 0);
    // The top comes down from 2 to below the track's height of 1. With a build-up of 0.05, for
    // example, it would be 1 - 0.05 - 0.02 = 0.93. The part above is dropped, hence the count of
    // 2.
    ExpectNear(cut->GetEndPoint(), 50, 0, 1.0 - buildUp - 0.02);
    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(At(1), riser);
}

TEST_F(SelectToolTest, ATrackEndDroppedNearAFreeEndLandsOnItTurnedToRunOnAsOneUndoStep)
{
    SelectLine* target = AddLine(Info(), {0, 0, 0}, {100, 0, 0}, true);
    SelectLine* moved = AddLine(Info(), {200, 50, 0}, {230, 90, 0}, true);
    // Pressed exactly on the piece's start, so that end is the one carried to the target. The
    // middle move starts the drag and the last one comes within 1 unit of the free end at (100,
    // 0).
    Press(200, 50);
    tool->OnMouseMove(view, 0, 150, 20);
    tool->OnMouseMove(view, 0, 99, 0);
    tool->OnLButtonUp(view, 0, 99, 0);
    ASSERT_EQ(Count(), 2);
    WZObject* placed = At(1);
    WZObject* joined = At(0);
    EXPECT_NE(placed, moved);
    EXPECT_NE(joined, target) << "the joined piece is replaced so the joint undoes with the drop";
    ExpectNear(placed->GetStartPoint(), 100, 0);
    // Turned by the target's angle there (0) - its own (its heading + pi) - pi: it runs on along x.
    ExpectNear(placed->GetEndPoint(), 150, 0);

    // The drop changed two objects, the moved piece and the one it joined, and a single undo has
    // to restore both.
    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(At(0), target);
    EXPECT_EQ(At(1), moved);
    ExpectNear(moved->GetStartPoint(), 200, 50);
}

// A curve of track that notes what its end was fitted to.
class CurvePiece : public SelectLine {
public:
    CurvePiece(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : SelectLine(doc, a, b, true)
    {
        // The base constructor already made it track; the kind and IsCurveTrack together present
        // it as a curve.
        mKind = qvx::kKindCurve;
    }
    BOOL IsCurveTrack() const override { return TRUE; }
    WZObject* CreateSame() const override
    {
        auto* copy = new CurvePiece(mDoc, mStart, mEnd);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        // The fit may be made on one copy and kept on another, so the note has to travel with it.
        copy->attachedTo = attachedTo;
        return copy;
    }
    void AttachEnd(WZObject* other, const WZVector3& p, int whichEnd, int) override
    {
        // Notes the other piece by its number, which stays the same when a copy takes that piece's
        // place. Only the chosen end moves: 0 is the start, anything else the end.
        attachedTo = other->GetNumber();
        (whichEnd == 0 ? mStart : mEnd) = p;
    }
    int attachedTo = 0;
};

TEST_F(SelectToolTest, ACurveLetGoOnAFreeEndIsFittedToItThereNotTurnedAndJoinsIt)
{
    SelectLine* target = AddLine(Info(), {0, 0, 0}, {100, 0, 0}, true);
    auto* curve = Placed(new CurvePiece(&Info(), {200, 50, 0}, {230, 90, 0}));
    Press(200, 50);
    tool->OnMouseMove(view, 0, 150, 20);
    tool->OnMouseMove(view, 0, 99, 0);
    tool->OnLButtonUp(view, 0, 99, 0);
    ASSERT_EQ(Count(), 2);
    auto* placed = dynamic_cast<CurvePiece*>(At(1));
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed, curve);
    EXPECT_EQ(placed->attachedTo, target->GetNumber());
    ExpectNear(placed->GetStartPoint(), 100, 0);
    // The whole piece first follows the snap from (200, 50) to (100, 0), an offset of (-100, -50)
    // that takes (230, 90) to (130, 40). Measured to the mouse at x = 99 it would have been 129.
    ExpectNear(placed->GetEndPoint(), 130, 40); // the far end stays where the drag to the end took it
    EXPECT_NE(At(0), target) << "joined: the target's copy carries the joint";

    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(At(0), target);
    EXPECT_EQ(At(1), curve);
}

// A part brought in from the library: not in the plan until the release inside the view.
TEST_F(SelectToolTest, APlacedPartFollowsFromOutsideSnapsToAFreeEndAndIsAddedJoinedAsOneUndoStep)
{
    SelectLine* target = AddLine(Info(), {0, 0, 0}, {100, 0, 0}, true);
    auto part = std::make_unique<SelectLine>(&Info(), WZVector3(500, 500, 0), WZVector3(530, 540, 0), true);
    Info().AssignObjectNumber(part.get(), TRUE, nullptr);
    // The tool takes over the part here, and the pointer in the test is empty afterwards. The
    // position (900, 300) lies outside the view, as when a part comes in from another window.
    ASSERT_TRUE(tool->BeginPlacing(view, std::move(part), 900, 300));
    EXPECT_TRUE(view.captured);
    ASSERT_EQ(tool->MovingCopies().size(), 1u);
    // Held by its start.
    ExpectNear(tool->MovingCopies().front()->GetStartPoint(), 900, 300);
    tool->OnMouseMove(view, 0, 850, 300);
    EXPECT_TRUE(view.scrolls.empty()) << "coming in from outside does not scroll the plan";
    // Once inside the view the part is carried like a dragged object, and the next move brings its
    // start within snapping distance of (100, 0).
    tool->OnMouseMove(view, 0, 300, 100);
    tool->OnMouseMove(view, 0, 99, 1);
    EXPECT_EQ(Count(), 1) << "not in the plan while carried";
    tool->OnLButtonUp(view, 0, 99, 1);
    EXPECT_FALSE(view.captured);
    ASSERT_EQ(Count(), 2);
    // Added at the release only, after the target. As with a dragged piece, it is turned to run on
    // along x for its length of 50.
    WZObject* placed = At(1);
    ExpectNear(placed->GetStartPoint(), 100, 0);
    ExpectNear(placed->GetEndPoint(), 150, 0);
    EXPECT_TRUE(placed->IsSelected());
    EXPECT_NE(At(0), target) << "the joined piece is replaced so the joint undoes with the drop";

    // One undo takes the part out again and puts back the original target without the joint.
    EXPECT_EQ(Info().UndoAction(), 0);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(At(0), target);
}

// The last move showed the part snapped to the free end; released a few pixels beside the track, it
// lands there all the same.
TEST_F(SelectToolTest, APlacedPartReleasedBesideTheEndItWasShownAtLandsOnIt)
{
    AddLine(Info(), {0, 0, 0}, {100, 0, 0}, true);
    auto part = std::make_unique<SelectLine>(&Info(), WZVector3(500, 500, 0), WZVector3(530, 540, 0), true);
    Info().AssignObjectNumber(part.get(), TRUE, nullptr);
    ASSERT_TRUE(tool->BeginPlacing(view, std::move(part), 900, 300));
    tool->OnMouseMove(view, 0, 300, 100);
    tool->OnMouseMove(view, 0, 99, 1);
    ExpectNear(tool->MovingCopies().front()->GetStartPoint(), 100, 0);
    // The mouse is now 40 units from the track. The drop uses the place shown by the last move
    // instead of working out a new snap from here.
    tool->OnLButtonUp(view, 0, 99, 40);
    ASSERT_EQ(Count(), 2);
    ExpectNear(At(1)->GetStartPoint(), 100, 0);
    ExpectNear(At(1)->GetEndPoint(), 150, 0);
}

TEST_F(SelectToolTest, APlacedPartReleasedOutsideTheViewOrEscapedIsNotAdded)
{
    AddLine(Info(), {0, 0, 0}, {100, 0, 0}, true);
    // Two ways to give up the same placement; both must leave the document without the part, a
    // selection or an undo step.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "released outside");
        auto part = std::make_unique<SelectLine>(&Info(), WZVector3(0, 0, 0), WZVector3(30, 40, 0), true);
        ASSERT_TRUE(tool->BeginPlacing(view, std::move(part), 300, 300));
        tool->OnMouseMove(view, 0, 400, 200);
        if (escape) {
            tool->OnEscape(view);
            // The button is still down when Escape comes, so its release follows later and must
            // not drop a part that is already gone.
            tool->OnLButtonUp(view, 0, 400, 200);
        } else {
            // The mouse is at x = 820, which is outside the view, so there is no place on the plan
            // to drop on.
            tool->OnLButtonUp(view, 0, 820, 200);
        }
        EXPECT_FALSE(view.captured);
        EXPECT_TRUE(tool->MovingCopies().empty());
        EXPECT_FALSE(tool->IsPlacing());
        EXPECT_EQ(Count(), 1);
        EXPECT_TRUE(Info().mSelection.IsEmpty());
    }
    EXPECT_NE(Info().UndoAction(), 0) << "nothing was recorded";
}

TEST_F(SelectToolTest, LumberGrabbedAtItsEndStandsAtARightAngleOnTheCursorsSide)
{
    SelectLine* beam = AddLine(Info(), {0, 0, 0}, {100, 0, 0});
    SelectLine* post = AddLine(Info(), {200, 50, 0}, {200, 80, 0});
    beam->mStyle = post->mStyle = 10;
    // The width of the beam decides how far the post stands from its centre line.
    beam->width = 0.04;
    Press(200, 50);
    tool->OnMouseMove(view, 0, 120, 30);
    tool->OnMouseMove(view, 0, 50, 0);
    EXPECT_EQ(doc->HoverObject(), beam);
    // Directly on the centre line there is no side to choose. One unit toward larger y settles
    // that the post goes on that side.
    tool->OnMouseMove(view, 0, 50, 1);
    tool->OnLButtonUp(view, 0, 50, 1);
    ASSERT_EQ(Count(), 2);
    const WZObject* placed = At(1);
    // Half the width of 0.04 puts the foot on the beam's face at y = 0.02, and the post's length
    // of 30 takes its top to 30.02.
    ExpectNear(placed->GetStartPoint(), 50, 0.02);
    ExpectNear(placed->GetEndPoint(), 50, 30.02);
}

TEST_F(SelectToolTest, LumberDroppedThroughARisersFootTakesNoSideStep)
{
    SelectLine* riser = AddLine(Info(), {50, 0, 0}, {50, 0, 2});
    SelectLine* beam = AddLine(Info(), {100, 50, 0}, {120, 50, 0});
    riser->mStyle = beam->mStyle = 10;
    // Held in the middle, so the drop at (50, 0) leaves 10 units of the beam on each side of the
    // riser.
    Press(110, 50);
    tool->OnMouseMove(view, 0, 80, 30);
    tool->OnMouseMove(view, 0, 50, 0);
    EXPECT_EQ(doc->HoverObject(), riser);
    tool->OnLButtonUp(view, 0, 50, 0);
    ASSERT_EQ(Count(), 2);
    // Its side vector has no length: no step aside, and no number that is not one.
    ExpectNear(At(1)->GetStartPoint(), 40, 0);
    ExpectNear(At(1)->GetEndPoint(), 60, 0);
}

double Heading(const WZObject* object)
{
    // The plan angle from start to end in radians, read from the object in the list at that
    // moment, as a turn replaces it with copies.
    return std::atan2(object->GetEndPoint().y - object->GetStartPoint().y,
                      object->GetEndPoint().x - object->GetStartPoint().x);
}

TEST_F(SelectToolTest, TheTurningArmTakes15DegreeStepsWithShiftAndTheTurnIsOneUndoStep)
{
    constexpr double kDegree = std::numbers::pi / 180.0;
    SelectLine* line = AddLine(Info(), {0, 0, 0}, {100, 0, 0});
    Info().SelectObject(line, TRUE, FALSE, TRUE);
    // Alt with a double click on empty ground starts the turning arm. It is let go at once,
    // because only the start needs it.
    services.altHeld = true;
    tool->OnLButtonDblClk(view, 0, 500, 500);
    services.altHeld = false;
    ASSERT_TRUE(tool->IsTurning());
    EXPECT_TRUE(view.captured);
    // The second click of a double click has a release of its own. If that ended the turn, the arm
    // could not be used at all.
    tool->OnLButtonUp(view, 0, 500, 500);
    EXPECT_TRUE(tool->IsTurning()) << "the release of the double click keeps the arm";
    // A point 100 units from the centre (50, 0) at 37 degrees, rounded to whole pixels: (130, 60).
    // The true angle of that point is about 36.87 degrees.
    const int x = 50 + static_cast<int>(std::lround(100 * std::cos(37 * kDegree)));
    const int y = static_cast<int>(std::lround(100 * std::sin(37 * kDegree)));
    tool->OnMouseMove(view, kShift, x, y);
    // The nearest multiple of 15 is 30. An arm at 90 degrees means no turn, so the line's heading
    // is 30 - 90 = -60 degrees. The remainder by pi accepts either direction along the line.
    EXPECT_NEAR(std::remainder(Heading(Head()) - (30 - 90) * kDegree, std::numbers::pi), 0.0, 1e-9);
    tool->OnMouseMove(view, 0, x, y);
    // Without Shift the angle is taken from the rounded pixel, not from 37 degrees, so the
    // expected value is computed from x and y again.
    const double free = std::atan2(y, x - 50.0) - std::numbers::pi / 2;
    EXPECT_NEAR(std::remainder(Heading(Head()) - free, std::numbers::pi), 0.0, 1e-9);
    // Start and end add up to twice the centre, so 100 means that the centre is still at x = 50.
    EXPECT_NEAR(Head()->GetStartPoint().x + Head()->GetEndPoint().x, 100.0, 1e-9) << "about the centre";
    tool->OnLButtonUp(view, 0, x, y);
    EXPECT_FALSE(tool->IsTurning());
    EXPECT_FALSE(view.captured);
    ASSERT_NE(Head(), line);
    EXPECT_TRUE(Head()->IsSelected());

    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(Head(), line);
    ExpectNear(line->GetEndPoint(), 100, 0);
}

TEST_F(SelectToolTest, ACancelledTurnPutsTheObjectsBack)
{
    SelectLine* line = AddLine(Info(), {0, 0, 0}, {100, 0, 0});
    Info().SelectObject(line, TRUE, FALSE, TRUE);
    // Starts the turn directly, without the double click, so there is no extra release to wait
    // for.
    tool->StartRotation(view, 1, 500, 500);
    tool->OnMouseMove(view, 0, 90, 40);
    // During the turn the list already holds a turned copy, so Cancel has to exchange the objects
    // again and not merely drop the arm.
    EXPECT_NE(Head(), line);
    tool->Cancel(view);
    EXPECT_FALSE(tool->IsTurning());
    EXPECT_EQ(Head(), line);
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(Count(), 1);
    EXPECT_NE(Info().UndoAction(), 0) << "nothing was recorded";
}

TEST_F(SelectToolTest, XorFeedbackDrawnTwiceLeavesTheSurfaceAsItWas)
{
    WhiteSurface surface;
    view.dc = &surface.dc;
    AddLine(Info(), {10, 10, 0}, {60, 10, 0});
    // The line from (10, 10) to (60, 10) is held at (20, 10). At (30, 40) the copy is shifted by
    // (10, 30) and starts at (20, 40), the pixel tested next.
    Press(20, 10);
    tool->OnMouseMove(view, 0, 30, 40);
    EXPECT_TRUE(surface.Dark(20, 40)) << "the moving copy is drawn";
    // The copy now starts at (25, 50). XOR drawing removes a picture when it is repeated in the
    // same place, so the old one must be drawn again before the copy moves.
    tool->OnMouseMove(view, 0, 35, 50);
    EXPECT_FALSE(surface.Dark(20, 40)) << "and erased before it moves on";
    tool->Cancel(view);
    // The whole corner is searched, because one unpaired XOR line anywhere would leave dark pixels
    // behind.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            ASSERT_FALSE(surface.Dark(x, y)) << x << "," << y;
    }
    EXPECT_EQ(Count(), 1);
    ExpectNear(Head()->GetStartPoint(), 10, 10);
}

// A part a pixel long, as a turnout is at the zoom a plan opens with: its outline shows round the
// pointer while carried, and goes without a trace on Escape and on the drop.
TEST_F(SelectToolTest, ACarriedPartShowsItsOutlineRoundThePointerAndLeavesNoTrace)
{
    WhiteSurface surface;
    view.dc = &surface.dc;
    // Counts dark pixels in a rectangle whose right and bottom edges are left out, clipped to the
    // 100 by 100 pixels that are looked at.
    const auto darkIn = [&](int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, 100); ++y)
            for (int x = std::max(left, 0); x < std::min(right, 100); ++x)
                dark += surface.Dark(x, y) ? 1 : 0;
        return dark;
    };
    // Escape comes first, so the count of 1 at the end can only be the part dropped in the second
    // round.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "dropped");
        auto part = std::make_unique<SelectLine>(&Info(), WZVector3(0, 0, 0), WZVector3(1, 0, 0), false);
        ASSERT_TRUE(tool->BeginPlacing(view, std::move(part), 30, 30));
        tool->OnMouseMove(view, 0, 60, 60);
        // A box 16 pixels wide has an outline of roughly 60 pixels. The part alone would give only
        // one or two, so 50 proves that the box is there.
        EXPECT_GE(darkIn(50, 50, 71, 71), 50) << "a box some 16 pixels wide round the pointer";
        EXPECT_EQ(darkIn(20, 20, 41, 41), 0) << "erased where it was";
        // Equal counts mean that the window round the pointer holds every dark pixel there is.
        EXPECT_EQ(darkIn(0, 0, 100, 100), darkIn(50, 50, 71, 71)) << "nothing away from the pointer";
        if (escape)
            tool->OnEscape(view);
        else
            tool->OnLButtonUp(view, 0, 60, 60);
        EXPECT_EQ(darkIn(0, 0, 100, 100), 0);
        EXPECT_FALSE(tool->IsPlacing());
    }
    EXPECT_EQ(Count(), 1) << "the dropped one";
}

TEST_F(SelectToolTest, TheEyedropperTakesThePixelAndAPaintBucketIsOneUndoStep)
{
    view.pixel = RGB(255, 0, 0);
    // A new method of the same tool, so the fixture's tool pointer is used on.
    doc->SelectTool(qvx::kToolSelect, qvx::kMethodEyedropper, 0);
    tool->OnMouseMove(view, 0, 5, 5);
    EXPECT_EQ(services.calls.back(), "status R: 255   G: 0   B: 0");
    tool->OnLButtonDown(view, 0, 5, 5);
    EXPECT_EQ(doc->PaintColour(), RGB(255, 0, 0));
    // The colour is kept in the document and in the preferences; the second is what can outlast
    // the document.
    EXPECT_EQ(Prefs().mEyedropperColor, RGB(255, 0, 0));
    // Taking a colour ends the eyedropper by itself and goes back to plain selecting.
    EXPECT_EQ(tool->GetCurrentPrototype()->GetMethodId(), qvx::kMethodSelect);

    SelectLine* line = AddLine(Info(), {0, 0, 0}, {100, 0, 0});
    doc->SelectTool(qvx::kToolSelect, 50, 0);
    tool->OnLButtonDown(view, 0, 40, 0);
    // Painting replaces the line by a coloured copy, so undoing it is an exchange of objects and
    // the old colour needs no record of its own.
    ASSERT_NE(Head(), line);
    EXPECT_EQ(Head()->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(Head(), line);

    // The next plan, in this run or after a restart, paints with the colour the eyedropper took.
    CQvxDoc next;
    next.mDocInfo.SetServices(&services);
    ASSERT_TRUE(next.OnNewDocument());
    EXPECT_EQ(next.PaintColour(), RGB(255, 0, 0));
}

TEST_F(SelectToolTest, AHandleEditBegunInAPaintMethodEndsWithACancel)
{
    SelectLine* line = AddLine(Info(), {0, 0, 0}, {100, 0, 0});
    doc->SelectTool(qvx::kToolSelect, qvx::select::kMethodPaintBack, 0);
    // A double click starts a handle edit even in a paint method. Cancel must look for that edit
    // as well as for a drag, or the document would stay in edit mode.
    EXPECT_EQ(tool->OnLButtonDblClk(view, 0, 40, 0), 1);
    ASSERT_TRUE(doc->IsEditingHandles());
    tool->Cancel(view);
    EXPECT_FALSE(doc->IsEditingHandles());
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Head(), line);
    EXPECT_FALSE(view.captured);
}

TEST_F(SelectToolTest, EventsInAnyOrderLeaveTheMouseFreeAndTheDocumentAsItWas)
{
    SelectLine* line = AddLine(Info(), {0, 0, 0}, {100, 0, 0});
    // A release, an Escape and a move without a press before them: the tool has no gesture to
    // finish and must not assume one.
    tool->OnLButtonUp(view, 0, 10, 0);
    tool->OnEscape(view);
    // The extreme coordinates would overflow a difference or a square taken in int, so they try
    // the arithmetic of the hit test and the drag distance.
    tool->OnMouseMove(view, 0, INT32_MAX, INT32_MIN);
    Press(INT32_MIN, INT32_MAX);
    tool->OnMouseMove(view, 0, INT32_MAX, INT32_MAX);
    tool->OnAlternateAction(view, 0, 0, 0);
    Press(50, 0);
    tool->OnMouseMove(view, 0, INT32_MAX, INT32_MIN);
    // A double click in the middle of a drag, which then has to be wound up by the Cancel.
    tool->OnLButtonDblClk(view, 0, 50, 0);
    tool->Cancel(view);
    EXPECT_FALSE(view.captured);
    // Any of the calls may have recorded a step, so everything is undone until UndoAction refuses.
    // What is left has to be the first line, unmoved.
    while (Info().UndoAction() == 0) {
    }
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Head(), line);
    ExpectNear(line->GetStartPoint(), 0, 0);
}

} // namespace

TEST_F(SelectToolTest, WithTheGridOnTheGrabPointAndTheDragMoveInWholeGridSteps)
{
    // Snapping is set to steps of 10 in both directions; each case then differs only in the key
    // that is held.
    Info().mSnapToGrid = true;
    Info().mSnapDistance[0] = Info().mSnapDistance[1] = 10.0;
    // Shift comes with the mouse flags and Alt from the services, so each case has a field for
    // both.
    struct Case {
        const char* name;
        UINT flags;
        bool alt;
        double startX;
    };
    // Pressed 3 right of a grid line and released 18 further: one grid step without Shift or Alt,
    // the plain 18 with either.
    for (const Case& c : {Case{"grid", 0, false, 120}, Case{"shift", kShift, false, 118}, Case{"alt", 0, true, 118}}) {
        SCOPED_TRACE(c.name);
        AddLine(Info(), {100, 100, 0}, {300, 100, 0});
        services.altHeld = c.alt;
        Press(153, 100, c.flags);
        tool->OnMouseMove(view, c.flags, 171, 100);
        tool->OnLButtonUp(view, c.flags, 171, 100);
        services.altHeld = false;
        ExpectNear(Head()->GetStartPoint(), c.startX, 100);
        doc->DeselectAll();
        WZObject* object = Head();
        Info().RemoveObject(object, TRUE, FALSE);
        delete object;
        // The undo step still refers to the object just deleted, so it is cleared before the next
        // case adds its line.
        Info().ClearUndo();
    }
}

TEST_F(SelectToolTest, CtrlWithCopyParallelSelectsEverythingLinkedToThePressedObject)
{
    SelectLine* a = AddLine(Info(), {0, 100, 0}, {100, 100, 0});
    SelectLine* b = AddLine(Info(), {100, 100, 0}, {200, 100, 0});
    SelectLine* c = AddLine(Info(), {200, 100, 0}, {300, 100, 0});
    SelectLine* apart = AddLine(Info(), {0, 300, 0}, {100, 300, 0});
    // Links hold object numbers, not pointers, so the pieces must be numbered first, which AddLine
    // has done.
    a->SetEndLink(b->GetNumber());
    b->SetStartLink(a->GetNumber());
    b->SetEndLink(c->GetNumber());
    c->SetStartLink(b->GetNumber());
    // A loop back to the start must not go round for ever.
    c->SetEndLink(a->GetNumber());
    doc->SelectTool(qvx::kToolSelect, qvx::kMethodParallel, 0);
    // The press is on the middle piece, so its neighbours at both ends have to be found. The piece
    // called apart has no link and shows that the selection does not simply take everything.
    tool->OnLButtonDown(view, kCtrl, 150, 100);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_TRUE(c->IsSelected());
    EXPECT_FALSE(apart->IsSelected());
    tool->Cancel(view);

    // Without Ctrl, or with the plain Select method, only the pressed object.
    doc->DeselectAll();
    tool->OnLButtonDown(view, 0, 150, 100);
    EXPECT_EQ(Info().mSelection.GetCount(), 1);
    tool->Cancel(view);
    doc->SelectTool(qvx::kToolSelect, qvx::kMethodSelect, 0);
    // Ctrl alone is not enough: under the plain method the same press takes one object, although
    // the links are still there.
    tool->OnLButtonDown(view, kCtrl, 150, 100);
    EXPECT_EQ(Info().mSelection.GetCount(), 1);
    tool->Cancel(view);
}

TEST_F(SelectToolTest, DraggingOutOfTheViewScrollsItOncePer200ms)
{
    AddLine(Info(), {100, 100, 0}, {300, 100, 0});
    Press(150, 100);
    tool->OnMouseMove(view, 0, 170, 100);
    ASSERT_EQ(tool->MovingCopies().size(), 1u);
    EXPECT_TRUE(view.scrolls.empty());
    // Lets the interval pass before the mouse leaves the view, so that the first move outside can
    // scroll at once.
    clock.Advance(250);
    tool->OnMouseMove(view, 0, 900, 100);
    clock.Advance(50);
    // Only 50 ms after the first scroll, so this move is skipped, although the mouse is now also
    // above the view.
    tool->OnMouseMove(view, 0, 901, -5);
    ASSERT_EQ(view.scrolls.size(), 1u) << "the second move came too soon";
    EXPECT_EQ(view.scrolls[0], CPoint(100, 0));
    clock.Advance(250);
    tool->OnMouseMove(view, 0, 902, -5);
    ASSERT_EQ(view.scrolls.size(), 2u);
    // 300 ms after the first scroll. The mouse is out past the right and the top, so both
    // directions scroll: 100 across and -75 up.
    EXPECT_EQ(view.scrolls[1], CPoint(100, -75));
    tool->OnLButtonUp(view, 0, 902, -5);
    EXPECT_FALSE(view.captured);
}

TEST_F(SelectToolTest, ACarDraggedOverTrackFollowsTheCursorAndIsNotTurnedOntoIt)
{
    SelectLine* track = AddLine(Info(), {100, 100, 0}, {300, 100, 0}, true);
    auto* car = new WZGroup(&Info());
    // The group takes the line as a member; the line gets no number and no place in the document's
    // list of its own.
    car->AddMember(new SelectLine(&Info(), {0, 300, 0}, {40, 300, 0}, false));
    // This flag is what makes the group a car. Without it the drag would treat it as any other
    // group.
    car->SetRollingStock(TRUE);
    car->mLayer = Info().GetCurrentLayer();
    Info().AssignObjectNumber(car, TRUE, nullptr);
    car->RefreshPlanBounds();
    Info().AddObject(car, FALSE, FALSE);
    Press(20, 300);
    tool->OnMouseMove(view, 0, 40, 300);
    ASSERT_EQ(tool->MovingCopies().size(), 1u);
    // Near the track's start: a track piece would land on the end, the car stays under the cursor.
    tool->OnMouseMove(view, 0, 103, 100);
    EXPECT_EQ(doc->HoverObject(), track);
    tool->OnLButtonUp(view, 0, 103, 100);
    WZObject* dropped = At(1);
    ASSERT_NE(dropped, car);
    // The corners of the bounds show where a group lies, whatever its members are.
    WZVector3 start, end;
    dropped->GetMinCorner(start);
    dropped->GetMaxCorner(end);
    // Held at (20, 300) and let go at (103, 100), the car moves by (83, -200): its ends go from 0
    // and 40 to 83 and 123. Snapped to the track's end it would have landed on x = 100 instead.
    ExpectNear(start, 83, 100);
    ExpectNear(end, 123, 100);
    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(At(1), car);
}

TEST_F(SelectToolTest, AParallelOffsetThatIsNoLengthIsRefusedAndKept)
{
    AddLine(Info(), {100, 100, 0}, {300, 100, 0});
    doc->SelectTool(qvx::kToolSelect, qvx::kMethodParallel, 0);
    // A value that can be told from a default, to prove later that the refused text left it alone.
    Info().mParallelDistance = 0.25;
    Press(150, 100);
    tool->OnMouseMove(view, 0, 150, 120);
    ASSERT_EQ(tool->MovingCopies().size(), 1u);
    // The services answer the question for a distance as if the user had typed this text and
    // pressed OK.
    services.textOk = true;
    services.text = "not a length";
    // The action counts as handled although the text is refused: one message, the old distance
    // kept, and the drag still under way, so the user can try again.
    EXPECT_EQ(tool->OnAlternateAction(view, 0, 150, 120), 1);
    EXPECT_EQ(Info().mParallelDistance, 0.25);
    EXPECT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(Count(), 1) << "nothing dropped";
    EXPECT_TRUE(view.captured) << "the drag goes on";
    tool->Cancel(view);
    EXPECT_FALSE(view.captured);
    EXPECT_EQ(Count(), 1);
}

namespace {

// A turnout stand-in that notes its flips and the direction of the line it was turned onto.
class DraggedTurnout : public SelectLine, public IDraggedTurnout {
public:
    DraggedTurnout(IDocumentModel* doc, const WZVector3& a, const WZVector3& b) : SelectLine(doc, a, b, true)
    {
        // The kind makes the tool see a turnout; the flips and turns arrive through the second
        // base class.
        mKind = qvx::kKindTurnout;
    }
    WZObject* CreateSame() const override
    {
        auto* copy = new DraggedTurnout(mDoc, mStart, mEnd);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        copy->mMid = mMid;
        // Flips and heading are what the test reads from the dropped object, which may be a
        // further copy of the dragged one.
        copy->flips = flips;
        copy->heading = heading;
        return copy;
    }
    void FlipInPlace() override { ++flips; }
    void TurnOntoLine(double lineHeading, const WZVector3&) override { heading = lineHeading; }
    int flips = 0;
    // Means "not turned yet": atan2 gives values between -pi and pi, so no line can have this
    // heading.
    double heading = 99.0;
};

// A piece with a texture: no XOR picture of it can be drawn.
class TexturedLine : public SelectLine {
public:
    using SelectLine::SelectLine;
    WZObject* CreateSame() const override
    {
        // The count of drawings is left out on purpose of the comparison: each copy starts at 0,
        // so its count shows only how often that copy was drawn.
        auto* copy = new TexturedLine(mDoc, mStart, mEnd, false);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        copy->mMid = mMid;
        return copy;
    }
    BOOL HasTexture() const override { return TRUE; }
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override
    {
        // Counted before the base draws, so a call without a device context counts too.
        ++drawn;
        return SelectLine::Draw2D(view, pen, dc);
    }
    int drawn = 0;
};

} // namespace

TEST_F(SelectToolTest, ADraggedTurnoutFlipsOnTheSecondActionAndTurnsOntoALineWithAlt)
{
    auto* turnout = Placed(new DraggedTurnout(&Info(), {100, 100, 0}, {200, 100, 0}));
    // This line rises 200 over 400, so at x = 150 it is at y = 375 and at x = 152 at y = 376. Both
    // moves below are exactly on it.
    AddLine(Info(), {0, 300, 0}, {400, 500, 0});
    Press(150, 100);
    tool->OnMouseMove(view, 0, 150, 130);
    ASSERT_EQ(tool->MovingCopies().size(), 1u);
    // The copy made when the drag starts is used until the drop, so this pointer can be kept and
    // read after each move.
    auto* copy = dynamic_cast<DraggedTurnout*>(tool->MovingCopies().front());
    ASSERT_NE(copy, nullptr);
    // Over the line without Alt nothing turns; with it the turnout takes the line's direction.
    tool->OnMouseMove(view, 0, 150, 375);
    EXPECT_EQ(copy->heading, 99.0);
    services.altHeld = true;
    tool->OnMouseMove(view, 0, 152, 376);
    EXPECT_DOUBLE_EQ(copy->heading, std::atan2(200.0, 400.0));
    services.altHeld = false;
    // Each second action flips it; nothing beeps.
    EXPECT_EQ(tool->OnAlternateAction(view, 0, 152, 376), 1);
    EXPECT_EQ(tool->OnAlternateAction(view, 0, 152, 376), 1);
    EXPECT_EQ(tool->OnAlternateAction(view, 0, 152, 376), 1);
    // The flips go to the copy under the mouse, one for each action, and the drop below keeps all
    // three.
    EXPECT_EQ(copy->flips, 3);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "beep"), 0);
    tool->OnLButtonUp(view, 0, 152, 376);
    auto* dropped = dynamic_cast<DraggedTurnout*>(Head());
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->flips, 3);
    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(Head(), turnout);
}

TEST_F(SelectToolTest, ATexturedObjectIsDrawnOverAFreshPlanWhileDragged)
{
    Placed(new TexturedLine(&Info(), {100, 100, 0}, {200, 100, 0}, false));
    qvx::test::WhiteSurface s;
    view.dc = &s.dc;
    Press(150, 100);
    tool->OnMouseMove(view, 0, 150, 130);
    ASSERT_EQ(tool->MovingCopies().size(), 1u);
    auto* copy = dynamic_cast<TexturedLine*>(tool->MovingCopies().front());
    ASSERT_NE(copy, nullptr);
    // Taken after the first move, so only the repaint caused by the second one is counted.
    const int paints = view.paints;
    tool->OnMouseMove(view, 0, 150, 160);
    EXPECT_GT(view.paints, paints);
    // Two moves, two pictures at least. The old picture cannot be drawn away, so a fresh plan has
    // to wipe it each time.
    EXPECT_GE(copy->drawn, 2);
    tool->OnLButtonUp(view, 0, 150, 160);
    // The surface is a local and goes before the fixture's view does, so the view must not keep
    // pointing to it.
    view.dc = nullptr;
}

TEST_F(SelectToolTest, AViewWithoutZoomChangesNothingAndFreesTheMouse)
{
    SelectLine* line = AddLine(Info(), {100, 100, 0}, {300, 100, 0});
    // With a zoom of 0 there is no scale to turn a pixel into a plan point, and dividing by it
    // would give no usable number. The press, the drag and the double click each have to cope with
    // that by themselves.
    view.context.mZoom = 0.0;
    Press(150, 100);
    tool->OnMouseMove(view, 0, 170, 100);
    tool->OnLButtonUp(view, 0, 170, 100);
    tool->OnLButtonDblClk(view, 0, 170, 100);
    tool->Cancel(view);
    EXPECT_FALSE(view.captured);
    ASSERT_EQ(Count(), 1);
    // Undoes whatever might have been recorded, so the checks after it hold for the undo list as
    // well as for the plan.
    while (Info().UndoAction() == 0) {
    }
    EXPECT_EQ(Head(), line);
    ExpectNear(line->GetStartPoint(), 100, 100);
}

// A group of two lines, as the user would find it in the list.
WZGroup* AddGroupOfTwo(CDocInfo& doc)
{
    auto* group = new WZGroup(&doc);
    // The member at y = 100 becomes the head of the group's list and the one at y = 300 its tail;
    // the tests tell them apart that way.
    group->AddMember(new SelectLine(&doc, {100, 100, 0}, {200, 100, 0}, false));
    group->AddMember(new SelectLine(&doc, {100, 300, 0}, {200, 300, 0}, false));
    group->mLayer = doc.GetCurrentLayer();
    // The members are added first, so that the bounds worked out after this cover both lines.
    doc.AssignObjectNumber(group, TRUE, nullptr);
    group->RefreshPlanBounds();
    doc.AddObject(group, FALSE, FALSE);
    return group;
}

TEST_F(SelectToolTest, ADoubleClickOpensAGroupAndOneBesideItKeepsTheEditsAsOneUndoStep)
{
    WZGroup* group = AddGroupOfTwo(Info());
    EXPECT_EQ(tool->OnLButtonDblClk(view, 0, 150, 100), 1);
    ASSERT_EQ(Info().OpenGroupCount(), 1);
    // Opening a group already puts a copy in its place, and editing goes on in the copy's member
    // list. The original keeps its members as they were for the undo.
    ASSERT_NE(At(0), static_cast<WZObject*>(group));
    auto* copy = static_cast<WZGroup*>(static_cast<WZObject*>(Info().mObjects.GetHead()));
    EXPECT_EQ(Info().mCurrentList, &copy->Members());
    // A member is dragged on its own inside the open group.
    Press(150, 100);
    tool->OnMouseMove(view, 0, 150, 130);
    tool->OnLButtonUp(view, 0, 150, 130);
    // Only the member at y = 100 moved, by 30. Outside an open group the same drag would have
    // carried both.
    ExpectNear(static_cast<WZObject*>(copy->Members().GetHead())->GetStartPoint(), 100, 130);
    ExpectNear(static_cast<WZObject*>(copy->Members().GetTail())->GetStartPoint(), 100, 300);

    // A double click on empty ground closes the group and keeps the copy with its moved member.
    EXPECT_EQ(tool->OnLButtonDblClk(view, 0, 600, 500), 1);
    EXPECT_EQ(Info().OpenGroupCount(), 0);
    EXPECT_EQ(Info().mCurrentList, &Info().mObjects);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(At(0), copy);
    // Opening, dragging and closing come back with one undo, so the drag inside must not remain as
    // a step of its own.
    EXPECT_EQ(Info().UndoAction(), 0);
    EXPECT_EQ(At(0), group);
    ExpectNear(static_cast<WZObject*>(group->Members().GetHead())->GetStartPoint(), 100, 100);
}

TEST_F(SelectToolTest, EscapeLeavesTheOpenGroupWithItsEditAndACancelPutsItBack)
{
    WZGroup* group = AddGroupOfTwo(Info());
    tool->OnLButtonDblClk(view, 0, 150, 100);
    ASSERT_EQ(Info().OpenGroupCount(), 1);
    auto* copy = static_cast<WZGroup*>(static_cast<WZObject*>(Info().mObjects.GetHead()));
    // The drag selects the member, which is why one Escape alone does not leave the group.
    Press(150, 100);
    tool->OnMouseMove(view, 0, 150, 130);
    tool->OnLButtonUp(view, 0, 150, 130);
    // The first Escape empties the selection, the second leaves the group with the member moved; one
    // undo brings the group back as it was.
    tool->OnEscape(view);
    EXPECT_EQ(Info().OpenGroupCount(), 1);
    tool->OnEscape(view);
    EXPECT_EQ(Info().OpenGroupCount(), 0);
    ASSERT_EQ(Count(), 1);
    // Leaving by Escape keeps the copy, unlike the Cancel further down.
    ASSERT_EQ(At(0), copy);
    ExpectNear(static_cast<WZObject*>(copy->Members().GetHead())->GetStartPoint(), 100, 130);
    EXPECT_EQ(Info().UndoAction(), 0);
    ASSERT_EQ(At(0), group);
    ExpectNear(static_cast<WZObject*>(group->Members().GetHead())->GetStartPoint(), 100, 100);

    // A cancel leaves the group without what was done in it.
    tool->OnLButtonDblClk(view, 0, 150, 100);
    ASSERT_EQ(Info().OpenGroupCount(), 1);
    Press(150, 100);
    tool->OnMouseMove(view, 0, 150, 130);
    tool->OnLButtonUp(view, 0, 150, 130);
    // The same drag as before, but Cancel discards it: the original group is back without an undo,
    // and the member is at y = 100 again.
    EXPECT_EQ(tool->Cancel(view), 0);
    EXPECT_EQ(Info().OpenGroupCount(), 0);
    EXPECT_EQ(At(0), group);
    ExpectNear(static_cast<WZObject*>(group->Members().GetHead())->GetStartPoint(), 100, 100);
    EXPECT_FALSE(view.captured);
}

// The route chosen by a click is one undo step: a copy with the points thrown takes the object's
// place, and undo brings the object back as it was.
TEST_F(SelectToolTest, AClickChoosesARouteOnlyWhileThePlanShowsRoutesAndNotAfterADrag)
{
    Prefs().mUndoSize = 20480000;
    auto* line = new RouteLine(&Info(), {100, 100, 0}, {300, 100, 0}, true);
    Info().AssignObjectNumber(line, FALSE, nullptr);
    line->RefreshPlanBounds();
    Info().AddObject(line, FALSE, FALSE);
    // Looks at the list anew on each call, because every click, drag and undo puts another object
    // there.
    const auto current = [&] { return static_cast<RouteLine*>(Info().mObjects.GetHead()); };
    // A click that does not throw a route leaves no trace: the same object, no copy and no sound.
    Press(150, 100);
    tool->OnLButtonUp(view, 0, 150, 100);
    EXPECT_TRUE(line->clicks.empty()) << "routes not shown";
    EXPECT_EQ(current(), line);
    EXPECT_TRUE(doc->Tools().mInput.soundFile.IsEmpty());
    EXPECT_EQ(tool->GetStatusTextId(), 5421);
    Info().mTurnoutRouting2D = true;
    EXPECT_EQ(tool->GetStatusTextId(), 5428) << "Click a turnout to change its routing";
    Press(150, 100);
    tool->OnLButtonUp(view, 0, 150, 100);
    EXPECT_EQ(doc->Tools().mInput.soundFile, "switch.wav");
    ASSERT_EQ(Count(), 1);
    RouteLine* thrown = current();
    ASSERT_NE(thrown, line);
    ASSERT_EQ(thrown->clicks.size(), 1u);
    ExpectNear(thrown->clicks[0], 150, 100);
    // The click was noted on the copy alone, so undo has an unchanged original to bring back.
    EXPECT_TRUE(line->clicks.empty());
    EXPECT_TRUE(thrown->IsSelected());
    EXPECT_EQ(thrown->GetNumber(), line->GetNumber());
    Press(150, 100);
    // Routes are still shown, but the mouse moves far enough for a drag. The single click on the
    // dropped object was copied from before; a second one would mean that the release had thrown
    // the route again.
    tool->OnMouseMove(view, 0, 200, 140);
    tool->OnLButtonUp(view, 0, 200, 140);
    EXPECT_EQ(current()->clicks.size(), 1u) << "a drag moves the object";

    // Steps come back in reverse: first the dragged object returns to the thrown one, then the
    // thrown one to the original.
    EXPECT_EQ(Info().UndoAction(), 0) << "the drag";
    EXPECT_EQ(current(), thrown);
    EXPECT_EQ(Info().UndoAction(), 0) << "the click";
    EXPECT_EQ(current(), line);
    EXPECT_TRUE(current()->clicks.empty());
}

// A line edited through a handle on each end; as a mesh it keeps its first shape to go back to.
class HandleLine : public SelectLine, public qvx::ISavedOriginal {
public:
    HandleLine(IDocumentModel* doc, const WZVector3& a, const WZVector3& b, int kind = qvx::kKindLine)
        : SelectLine(doc, a, b, false)
    {
        // A kind other than a line lets the same class serve as a mesh, which makes
        // HasSavedOriginal answer true.
        mKind = static_cast<BYTE>(kind);
    }
    WZObject* CreateSame() const override
    {
        auto* copy = new HandleLine(mDoc, mStart, mEnd, mKind);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        // The edit works on a copy, and a revert is done there, so the saved shape must be copied
        // too.
        copy->original = original;
        return copy;
    }
    // Puts one handle on each end, numbered 0 for the start and 1 for the end. The line keeps no
    // pointers to them; DrawEndFeedback learns from that number which end is dragged.
    void CreateHandles(const CDrawContext& view, int, CDC* dc, UINT, int, int) override
    {
        (new WZHandle(mDoc))->Place(view, dc, mStart, 0);
        (new WZHandle(mDoc))->Place(view, dc, mEnd, 1);
    }
    void DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC*, const WZVector3& p) override
    {
        auto* handle = static_cast<WZHandle*>(tool->GetObject());
        (handle->GetValue() == 0 ? mStart : mEnd) = p;
        // The handle must follow the point it moves, and both bounds are worked out again, or the
        // next press would look for them at the old place.
        handle->SetStartPoint(p);
        handle->SetEndPoint(p);
        handle->GetBounds(view);
        GetBounds(view);
    }
    // Only the mesh form has something to go back to, so a plain line is edited without a
    // question.
    bool HasSavedOriginal() const override { return mKind == qvx::kKindMesh; }
    void RevertToOriginal() override { mEnd = original; }
    WZVector3 original;
};

// A line that bends at a handle it puts out where a press on it finds none; told not to list that
// handle, it answers a stray one.
class BendingLine : public HandleLine {
public:
    BendingLine(IDocumentModel* doc, const WZVector3& a, const WZVector3& b, bool listsBend)
        : HandleLine(doc, a, b), listsBend(listsBend)
    {
    }
    WZObject* CreateSame() const override
    {
        auto* copy = new BendingLine(mDoc, mStart, mEnd, listsBend);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        return copy;
    }
    WZObject* OnPlanDragPoint(const CDrawContext& view, WZTool*, CDC* dc, UINT, const WZVector3& p) override
    {
        if (!listsBend) {
            // A handle without a document, owned by this line and in no list. It lets the test
            // answer the tool with an object that it must not pick.
            stray = std::make_unique<WZHandle>(nullptr);
            return stray.get();
        }
        // The third handle gets the number 2, so it can be told from the two ends.
        return (new WZHandle(mDoc))->Place(view, dc, p, 2);
    }
    void DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p) override
    {
        auto* handle = static_cast<WZHandle*>(tool->GetObject());
        // The two ends are still the base class's business; only the bend is handled here, and it
        // moves the middle point and neither end.
        if (handle->GetValue() != 2) {
            HandleLine::DrawEndFeedback(view, tool, dc, p);
            return;
        }
        mMid = p;
        handle->SetStartPoint(p);
        handle->SetEndPoint(p);
        handle->GetBounds(view);
    }
    bool listsBend;
    // Kept by the line, so the handle lives as long as the copy does and goes with it when the
    // edit is cancelled.
    std::unique_ptr<WZHandle> stray;
};

class HandleEditTest : public SelectToolTest {
protected:
    HandleLine* AddHandleLine(const WZVector3& a, const WZVector3& b, int kind = qvx::kKindLine)
    {
        auto* line = new HandleLine(&Info(), a, b, kind);
        Info().AssignObjectNumber(line, FALSE, nullptr);
        line->RefreshPlanBounds();
        Info().AddObject(line, FALSE, FALSE);
        return line;
    }
    // Handles stand in the document's own list next to the objects, so they are counted by kind.
    // For the same reason Count includes them during an edit.
    int Handles()
    {
        int n = 0;
        for (POSITION pos = Info().mObjects.GetHeadPosition(); pos != nullptr;)
            n += static_cast<WZObject*>(Info().mObjects.GetNext(pos))->GetKind() == qvx::kKindHandle;
        return n;
    }
    // Find takes a pointer that is not const; it is only compared, so the cast changes nothing.
    bool Listed(const WZObject* object) { return Info().mObjects.Find(const_cast<WZObject*>(object)) != nullptr; }
    // A double click on the line at (150, 100), then its end handle dragged from (300, 100).
    WZObject* EditAndDragEnd(HandleLine* line, int toX, int toY)
    {
        EXPECT_EQ(tool->OnLButtonDblClk(view, 0, 150, 100), 1);
        // Not asserted but only expected, as a function that returns a value cannot use an
        // assertion that leaves it.
        WZObject* copy = tool->EditedCopy();
        EXPECT_NE(copy, nullptr);
        Press(300, 100);
        tool->OnMouseMove(view, 0, toX, toY);
        tool->OnLButtonUp(view, 0, toX, toY);
        EXPECT_FALSE(Listed(line));
        return copy;
    }
};

TEST_F(HandleEditTest, ADoubleClickEditsACopyThroughItsHandlesAndThePropertySheetKeepsItAsOneUndoStep)
{
    RecordingWindows windows;
    services.windows = &windows;
    HandleLine* line = AddHandleLine({100, 100, 0}, {300, 100, 0});
    SelectLine* earlier = AddLine(Info(), {100, 400, 0}, {300, 400, 0});
    // Puts an older step on the undo list. Without it the refusal of undo during the edit could
    // just as well come from an empty list.
    Info().RecordChange(nullptr, earlier, FALSE);
    EXPECT_EQ(tool->OnLButtonDblClk(view, 0, 150, 100), 1);
    WZObject* copy = tool->EditedCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Listed(copy));
    EXPECT_FALSE(Listed(line));
    EXPECT_EQ(Handles(), 2);
    EXPECT_EQ(Info().mHandleEditObject, copy->GetNumber());
    EXPECT_TRUE(doc->HasEditedObject()) << "no tool change meanwhile";

    // The end handle is at (300, 100); the drag takes only that end to (340, 130). The copy's
    // start and the whole original stay where they were.
    Press(300, 100);
    tool->OnMouseMove(view, 0, 340, 130);
    tool->OnLButtonUp(view, 0, 340, 130);
    ExpectNear(copy->GetEndPoint(), 340, 130);
    ExpectNear(copy->GetStartPoint(), 100, 100);
    ExpectNear(line->GetEndPoint(), 300, 100);
    // An undo now could take away objects that the edit still works on, so it is refused until the
    // edit ends.
    EXPECT_NE(Info().UndoAction(), 0) << "undo waits for the edit";
    EXPECT_TRUE(Listed(earlier));

    // The double click on empty ground opens the property sheet, and its OK keeps the edited copy.
    services.propertiesAnswer = IDOK;
    EXPECT_EQ(tool->OnLButtonDblClk(view, 0, 600, 500), 1);
    EXPECT_EQ(services.propertySheets, 1);
    EXPECT_EQ(tool->EditedCopy(), nullptr);
    EXPECT_EQ(Handles(), 0);
    EXPECT_EQ(Info().mHandleEditObject, 0);
    EXPECT_FALSE(doc->HasEditedObject());
    ASSERT_EQ(Count(), 2);
    // The copy has the original's place in the list, and with the handles gone only the two
    // objects remain.
    EXPECT_EQ(At(0), copy);
    EXPECT_TRUE(copy->IsSelected());
    EXPECT_FALSE(view.captured);
    EXPECT_EQ(windows.Count(DocWindow::PlanView, qvx::kMsgOpenQueued), 1);

    EXPECT_EQ(Info().UndoAction(), 0);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(At(0), line);
    ExpectNear(line->GetEndPoint(), 300, 100);
    // Had the edit recorded more than one step, or none, this undo would not have stopped between
    // the edit and the older step.
    EXPECT_TRUE(Listed(earlier)) << "one step for the edit";
}

TEST_F(HandleEditTest, CancellingTheSheetEscapeOrACancelPutsTheObjectBack)
{
    // The sheet is not given an OK in this test, so closing it counts as giving up, the same as
    // the other two endings.
    enum Ending { Sheet, Escape, CancelCall };
    for (Ending ending : {Sheet, Escape, CancelCall}) {
        SCOPED_TRACE(ending);
        HandleLine* line = AddHandleLine({100, 100, 0}, {300, 100, 0});
        EditAndDragEnd(line, 320, 140);
        ExpectNear(tool->EditedCopy()->GetEndPoint(), 320, 140);
        if (ending == Sheet)
            EXPECT_EQ(tool->OnLButtonDblClk(view, 0, 600, 500), 1);
        else if (ending == Escape)
            tool->OnEscape(view);
        else
            EXPECT_EQ(tool->Cancel(view), 0);
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(At(0), line);
        EXPECT_TRUE(line->IsSelected());
        ExpectNear(line->GetEndPoint(), 300, 100);
        EXPECT_EQ(Handles(), 0);
        // Handles also stand in a program-wide table. An entry left there would outlive its
        // handle, so the table has to be empty after each ending.
        EXPECT_EQ(WZHandle::CountTableEntries(), 0);
        EXPECT_EQ(Info().mHandleEditObject, 0);
        EXPECT_EQ(tool->EditedCopy(), nullptr);
        EXPECT_FALSE(view.captured);
        EXPECT_NE(Info().UndoAction(), 0) << "nothing was recorded";
        // Takes the line out by hand so that the next ending starts from an empty plan.
        doc->DeselectAll();
        Info().RemoveObject(line, TRUE, FALSE);
        delete line;
    }
}

TEST_F(HandleEditTest, AMeshWithASavedOriginalAsksWhetherToRevertBeforeEditing)
{
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        services.boxes.clear();
        services.boxAnswer = answer;
        HandleLine* mesh = AddHandleLine({100, 100, 0}, {300, 100, 0}, qvx::kKindMesh);
        // The saved shape ends at y = 200 and the present one at y = 100, so the end point alone
        // shows which of them is being edited.
        mesh->original = WZVector3(300, 200, 0);
        tool->OnLButtonDblClk(view, 0, 150, 100);
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_NE(services.boxes[0].Find("An original copy of this mesh is saved."), -1);
        ASSERT_NE(tool->EditedCopy(), nullptr);
        ExpectNear(tool->EditedCopy()->GetEndPoint(), 300, answer == IDYES ? 200 : 100);
        // The revert happens on the copy. The mesh itself keeps its shape, so a Cancel can still
        // undo the answer Yes.
        ExpectNear(mesh->GetEndPoint(), 300, 100);
        tool->Cancel(view);
        ASSERT_EQ(At(0), mesh);
        doc->DeselectAll();
        Info().RemoveObject(mesh, TRUE, FALSE);
        delete mesh;
    }
    AddHandleLine({100, 100, 0}, {300, 100, 0});
    services.boxes.clear();
    tool->OnLButtonDblClk(view, 0, 150, 100);
    EXPECT_TRUE(services.boxes.empty()) << "only meshes ask";
    tool->Cancel(view);
}

TEST_F(HandleEditTest, APressBesideTheHandlesDragsThePartTheCopyPutsOutThere)
{
    for (const bool listsBend : {true, false}) {
        SCOPED_TRACE(listsBend);
        auto* line = new BendingLine(&Info(), {100, 100, 0}, {300, 100, 0}, listsBend);
        Info().AssignObjectNumber(line, FALSE, nullptr);
        line->RefreshPlanBounds();
        Info().AddObject(line, FALSE, FALSE);
        tool->OnLButtonDblClk(view, 0, 150, 100);
        auto* copy = dynamic_cast<BendingLine*>(tool->EditedCopy());
        ASSERT_NE(copy, nullptr);
        // Halfway between the two end handles, so no existing handle is hit and the copy is asked
        // for a part to drag.
        Press(200, 100);
        tool->OnMouseMove(view, 0, 220, 160);
        tool->OnLButtonUp(view, 0, 220, 160);
        if (listsBend) {
            // The bend handle was added to the two at the ends, and it took the middle point to
            // where the mouse was let go.
            EXPECT_EQ(Handles(), 3);
            ExpectNear(copy->mMid, 220, 160);
        } else {
            EXPECT_EQ(Handles(), 2) << "an unlisted part is not picked";
            // The tool did ask for a part, since the stray exists, but left it alone because it is
            // not in the document's list.
            EXPECT_FALSE(copy->stray->IsSelected());
        }
        // In both cases the drag must not have fallen back on one of the ends.
        ExpectNear(copy->GetEndPoint(), 300, 100);
        tool->Cancel(view);
        EXPECT_EQ(Handles(), 0);
        ASSERT_EQ(At(0), line);
        doc->DeselectAll();
        Info().RemoveObject(line, TRUE, FALSE);
        delete line;
    }
    EXPECT_EQ(WZHandle::CountTableEntries(), 0);
}

// A paint press lands on the working copy or a handle: painting either recorded an object that outlived
// the edit. The press is refused and everything the edit did goes back with Escape and undo.
TEST_F(HandleEditTest, APaintPressDuringAnEditIsRefusedAndUndoingEverythingLeavesTheObject)
{
    using namespace qvx::select;
    doc->SetPaintColour(RGB(255, 0, 0));
    for (const int method : {qvx::kMethodSelect, kMethodPaint, kMethodPaintFill, kMethodPaintBack}) {
        SCOPED_TRACE(method);
        HandleLine* line = AddHandleLine({100, 100, 0}, {300, 100, 0});
        const COLORREF colour = line->GetColor();
        doc->SelectTool(qvx::kToolSelect, method, 0);
        // Fetched again after the tool was chosen, so that the gestures go to the tool the
        // document uses now.
        tool = dynamic_cast<WZSelectTool*>(doc->Tools().CurrentTool());
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->OnLButtonDblClk(view, 0, 150, 100), 1);
        // Forgets what was called before, so that only beeps from the presses during the edit are
        // counted.
        services.calls.clear();
        // The end handle pressed and dragged, then two presses more: on the handle and on the copy.
        Press(300, 100);
        tool->OnMouseMove(view, 0, 330, 140);
        Press(330, 140);
        Press(150, 100);
        const auto beeps = std::count(services.calls.begin(), services.calls.end(), "beep");
        // Three presses, so three refusals in each paint method, while selecting drags the handle
        // without a beep.
        EXPECT_EQ(beeps, method == qvx::kMethodSelect ? 0 : 3);
        tool->OnEscape(view);
        EXPECT_EQ(Handles(), 0);
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(At(0), line);
        EXPECT_FALSE(view.captured);
        // Goes on until nothing is left to undo: a step recorded by a refused press would show up
        // here as another object, colour or end point.
        while (Info().UndoAction() == 0) {
        }
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(At(0), line);
        EXPECT_EQ(line->GetColor(), colour);
        ExpectNear(line->GetEndPoint(), 300, 100);
        doc->DeselectAll();
        Info().RemoveObject(line, TRUE, FALSE);
        delete line;
    }
    EXPECT_EQ(WZHandle::CountTableEntries(), 0);
}

TEST_F(HandleEditTest, ClosingTheDocumentMidEditFreesEverything)
{
    HandleLine* line = AddHandleLine({100, 100, 0}, {300, 100, 0});
    EditAndDragEnd(line, 320, 140);
    // The document goes while the copy, the original and the handles all still exist. After this
    // neither the line nor the tool may be used; only the program-wide table can tell whether the
    // handles were freed.
    doc.reset();
    EXPECT_EQ(WZHandle::CountTableEntries(), 0);
}
