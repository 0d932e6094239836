// The track work over a whole document: links between track ends that meet, the sectional
// builder's attach point and alignment, the objects a mesh carries, and the undo ring handing the
// attach point on while the sectional palette is open.

#include "document/tests/DocFixture.h"
#include "document/tests/EditServiceObjects.h"
#include "objects/WZGroup.h"
#include "objects/tests/RecordingProgramServices.h"
#include "track/TrackJoin.h"
#include "track/TrackWork.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/tests/PlanChecks.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

using qvx::test::kNaN;

// The document's track work, set on it at the first call.
qvx::track::TrackWork& WorkOf(CDocInfo& doc)
{
    if (doc.TrackWork() == nullptr)
        doc.SetTrackWork(std::make_unique<qvx::track::TrackWork>(doc));
    return static_cast<qvx::track::TrackWork&>(*doc.TrackWork());
}

using qvx::test::ExpectAt;

// A track straight of the current layer, numbered and added as a drawing tool adds it.
WZLine* AddStraight(CDocInfo& doc, const WZVector3& from, const WZVector3& to, bool kinkAllowed = false)
{
    auto* line = new WZLine(&doc);
    line->SetStartPoint(from);
    line->SetEndPoint(to);
    line->SetTrack(TRUE, FALSE);
    line->SetLayer(doc.GetCurrentLayer(), FALSE);
    line->SetKinkAllowed(kinkAllowed);
    line->RefreshPlanBounds();
    line->ComputeBoundingSphere(nullptr);
    doc.AssignObjectNumber(line, FALSE, nullptr);
    doc.AddObject(line, FALSE, FALSE);
    return line;
}

class TrackWorkTest : public DocTest {};

TEST_F(TrackWorkTest, TrackEndsLinkWhereTheyMeetOpposed)
{
    auto doc = NewDoc();
    TestPiece* circle = AddPiece(*doc, WZVector3(3, 3, 0), WZVector3(3, 3, 0), qvx::kKindCircle);
    TestPiece* a = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    TestPiece* b = AddPiece(*doc, WZVector3(1, 0, 0), WZVector3(2, 0, 0));
    TestPiece* across = AddPiece(*doc, WZVector3(2, 0, 0), WZVector3(2, 1, 0));
    TestPiece* high = AddPiece(*doc, WZVector3(-1, 0, 1), WZVector3(0, 0, 1));
    WorkOf(*doc).ConnectTrackEnds(false);
    EXPECT_EQ(circle->links[0], circle);
    EXPECT_EQ(circle->links[1], circle);
    EXPECT_EQ(a->links[1], b);
    EXPECT_EQ(b->links[0], a);
    EXPECT_EQ(b->links[1], nullptr) << "a right angle does not link";
    EXPECT_EQ(a->links[0], nullptr) << "1 m higher is beyond the gauge";
    EXPECT_TRUE(a->capped);
    EXPECT_FALSE(circle->capped);

    b->anyAngle = across->anyAngle = true;
    doc->mLinksStale = true;
    WorkOf(*doc).ConnectTrackEnds(true);
    EXPECT_EQ(b->links[1], across);
    EXPECT_EQ(a->links[0], high) << "any height";
}

// Pieces that offer no ends of their own (straights, arcs, turnouts) link by the numbers they keep
// and save: a piece set down end to end with another names it as its neighbour.
TEST_F(TrackWorkTest, PlainPiecesLinkByTheirNumbers)
{
    auto doc = NewDoc();
    const auto straight = [&](const WZVector3& from, const WZVector3& to) { return AddStraight(*doc, from, to); };
    WZLine* a = straight(WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    WZLine* b = straight(WZVector3(1, 0, 0), WZVector3(2, 0, 0));
    WZLine* across = straight(WZVector3(2, 0, 0), WZVector3(2, 1, 0));
    a->SetStartLink(9999);
    WorkOf(*doc).ConnectTrackEnds(false);
    EXPECT_EQ(a->GetEndLink(), b->GetNumber());
    EXPECT_EQ(b->GetStartLink(), a->GetNumber());
    EXPECT_EQ(b->GetEndLink(), 0) << "a right angle does not link";
    EXPECT_EQ(across->GetStartLink(), 0);
    EXPECT_EQ(a->GetStartLink(), 0) << "a link to no piece of the plan goes";
}

// With automatic elevation an end height typed for an arc or a straight carries to the track ends
// touching it, but not to a selected piece nor to one that only passes nearby; one undo gives every
// height back. Without it nothing else moves.
TEST_F(TrackWorkTest, AnEditedEndHeightCarriesToTheTrackEndsTouchingIt)
{
    auto doc = NewDoc();
    WorkOf(*doc);
    auto* arc = new WZCircle(doc.get());
    arc->SetCentre(WZVector3(0, 0, 0));
    arc->SetRadius(1.0);
    arc->SetArcEndAngle(std::numbers::pi / 2);
    arc->SetTrack(TRUE, FALSE);
    arc->SetLayer(doc->GetCurrentLayer(), FALSE);
    arc->RefreshPlanBounds();
    doc->AssignObjectNumber(arc, FALSE, nullptr);
    doc->AddObject(arc, FALSE, FALSE);
    ExpectAt(arc->GetStartPoint(), 1, 0);
    const int arcNumber = arc->GetNumber();
    const int next = AddStraight(*doc, WZVector3(1, 0, 0), WZVector3(1, -1, 0))->GetNumber();
    WZLine* selected = AddStraight(*doc, WZVector3(0, 1, 0), WZVector3(-1, 1, 0));
    const int beside = AddStraight(*doc, WZVector3(1.001, 0, 0), WZVector3(2, 0, 0))->GetNumber();
    doc->SelectObject(selected, FALSE, TRUE, FALSE);
    // Each edit is one undo step, a copy in the place of the piece of that number, as the data bar
    // makes it.
    const auto editRow = [&](int number, int row, double height) {
        WZObject* piece = doc->FindObjectByNumber(number);
        ASSERT_NE(piece, nullptr);
        std::unique_ptr<WZObject> copy(piece->CreateSame());
        ASSERT_EQ(copy->ApplyPropertyEdit(row, doc->FormatLength(height)), 1);
        ASSERT_NE(doc->ReplaceObject(copy.get(), piece, TRUE), nullptr);
        doc->RecordChange(piece, copy.release(), FALSE);
    };
    const auto heightAt = [&](int number, bool end) {
        const WZObject* o = doc->FindObjectByNumber(number);
        return o == nullptr ? -1.0 : (end ? o->GetEndPoint() : o->GetStartPoint()).z;
    };

    prefs->mAutoElevation = 1;
    editRow(arcNumber, 10, 0.2);
    editRow(arcNumber, 13, 0.3);
    EXPECT_NEAR(heightAt(next, false), 0.2, 1e-12);
    EXPECT_EQ(heightAt(next, true), 0.0);
    EXPECT_EQ(selected->GetStartPoint().z, 0.0);
    EXPECT_EQ(heightAt(beside, false), 0.0);
    ASSERT_EQ(doc->UndoAction(), 0);
    ASSERT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(heightAt(next, false), 0.0) << "undo gives the neighbour's height back";
    EXPECT_EQ(heightAt(arcNumber, false), 0.0);

    editRow(next, qvx::kRowStartZ, 0.1);
    EXPECT_NEAR(heightAt(arcNumber, false), 0.1, 1e-12) << "a straight's edit moves the arc";
    EXPECT_NEAR(static_cast<WZCircle*>(doc->FindObjectByNumber(arcNumber))->GetCentre().z, 0.05, 1e-12);
    EXPECT_EQ(heightAt(beside, false), 0.0);

    prefs->mAutoElevation = 0;
    editRow(next, qvx::kRowStartZ, 0.4);
    EXPECT_NEAR(heightAt(arcNumber, false), 0.1, 1e-12) << "the option is off";
}

// The questionable-track check marks every joint that looks closed and is not: two free ends a gap
// narrower than the reach apart, or meeting with a kink; it leaves joined ends, wide gaps and ends
// at another level alone.
TEST_F(TrackWorkTest, OpenJointsAreMarkedWhereFreeEndsNearlyMeet)
{
    struct Case {
        const char* what;
        double gapOfReach; // the second piece's start along x, in reaches from the first's end
        double turn;       // the second piece's heading (radians)
        double height;
        bool kinkAllowed;
        int joints;
    };
    const Case cases[] = {
        {"joined", 0.0, 0.0, 0.0, false, 0},
        {"a small gap", 0.3, 0.0, 0.0, false, 1},
        {"a gap just within the reach", 0.95, 0.0, 0.0, false, 1},
        {"a gap wider than the reach", 1.5, 0.0, 0.0, false, 0},
        {"a kink at one point", 0.0, 0.2, 0.0, false, 1},
        {"a kink both pieces allow", 0.0, 0.2, 0.0, true, 0},
        {"a gap one level up", 0.3, 0.0, 1.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = NewDoc();
        const auto straight = [&](const WZVector3& from, const WZVector3& to) {
            return AddStraight(*doc, from, to, c.kinkAllowed);
        };
        WZLine* a = straight(WZVector3(0, 0, 0), WZVector3(1, 0, 0));
        const double reach = qvx::track::OpenJointReach(*doc, *a);
        ASSERT_GT(reach, 0.001);
        const WZVector3 start(1 + c.gapOfReach * reach, 0, c.height);
        WZLine* b = straight(start, start + WZVector3(std::cos(c.turn), std::sin(c.turn), 0));
        WZLine* away = straight(WZVector3(5, 5, 0), WZVector3(6, 5, 0));
        EXPECT_EQ(WorkOf(*doc).MarkOpenJoints(), c.joints);
        EXPECT_EQ(a->IsAtOpenJoint() != 0, c.joints > 0);
        EXPECT_EQ(b->IsAtOpenJoint() != 0, c.joints > 0);
        EXPECT_FALSE(away->IsAtOpenJoint());
        EXPECT_EQ(a->GetStatusColorIndex(FALSE) == 8, c.joints > 0) << "drawn in the open-joint colour";
    }
}

TEST_F(TrackWorkTest, PiecesAtUndefinedOrFarPointsLinkNothing)
{
    auto doc = NewDoc();
    AddPiece(*doc, WZVector3(kNaN, kNaN, 0), WZVector3(kNaN, 1, 0));
    TestPiece* far = AddPiece(*doc, WZVector3(2147483648.0, -2147483648.0, 0), WZVector3(2147483648.0, 0, 0));
    AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    WorkOf(*doc).ConnectTrackEnds(false);
    EXPECT_EQ(far->links[0], nullptr);
}

TEST_F(TrackWorkTest, TrackEndsOnOtherLayersLinkInTheSecondPass)
{
    auto doc = NewDoc();
    auto* other = new WZLayer(doc.get());
    other->mName = "Other";
    doc->AddLayer(nullptr, other, true);
    TestPiece* a = AddPiece(*doc, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    TestPiece* b = AddPiece(*doc, WZVector3(1, 0, 0), WZVector3(2, 0, 0));
    b->mLayer = other;
    WorkOf(*doc).ConnectTrackEnds(false);
    EXPECT_EQ(a->links[1], b);
    EXPECT_EQ(b->links[0], a);
}

// The grid must give exactly the links of pairing every piece with every later one, including the
// order in which later matches overwrite earlier ones.
TEST_F(TrackWorkTest, SpatialLinkingMatchesThePlainLoop)
{
    auto doc = NewDoc();
    std::mt19937 random(18);
    std::uniform_int_distribution<int> cell(0, 30);
    std::uniform_int_distribution<int> step(-1, 1);
    std::vector<TestPiece*> pieces;
    for (int i = 0; i < 3000; ++i) {
        const WZVector3 a(cell(random) * 0.5, cell(random) * 0.5, 0.0);
        const WZVector3 b = a + WZVector3(step(random) * 0.5, step(random) * 0.5, 0.0);
        TestPiece* p = AddPiece(*doc, a, b, i % 97 == 0 ? qvx::kKindCircle : qvx::kKindLine);
        p->anyAngle = i % 5 == 0;
        pieces.push_back(p);
    }
    pieces.push_back(AddPiece(*doc, WZVector3(kNaN, 0, 0), WZVector3(1, 1, 0)));
    WorkOf(*doc).ConnectTrackEnds(false);
    std::vector<std::pair<WZObject*, WZObject*>> grid;
    int linked = 0;
    for (TestPiece* p : pieces) {
        grid.emplace_back(p->links[0], p->links[1]);
        linked += (p->links[0] != nullptr) + (p->links[1] != nullptr);
    }
    EXPECT_GT(linked, 1000);
    doc->mLinksStale = true;
    WorkOf(*doc).ConnectTrackEndsByPairs(false);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i]->links[0], grid[i].first);
        EXPECT_EQ(pieces[i]->links[1], grid[i].second);
    }
}

TEST_F(TrackWorkTest, TheAttachPointIsTheFreeEndOfTheNearestTrack)
{
    auto doc = NewDoc();
    WorkOf(*doc);
    EXPECT_EQ(doc->FindSectionalAttachPoint(nullptr, WZVector3(1, 1, 0), false), nullptr) << "no track";
    TestPiece* a = AddPiece(*doc, {0, 0, 0}, {1, 0, 0});
    TestPiece* b = AddPiece(*doc, {1, 0, 0}, {2, 0, 0});
    struct Case {
        WZVector3 point;
        bool keepFreeEnd;
        TestPiece* piece;
        TestPiece* attach;
        double x;
    } cases[] = {
        {{1.9, 0.05, 0}, false, nullptr, b, 2.0},
        // The end at the joint is taken: the other end of the piece.
        {{1.1, 0.0, 0}, false, nullptr, b, 2.0},
        {{0.9, 0.0, 0}, false, nullptr, a, 0.0},
        // Keeping the free end of a piece the builder did not place: the joint stays.
        {{1.1, 0.0, 0}, true, nullptr, b, 1.0},
        {{0.2, 0.0, 0}, false, b, b, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(doc->FindSectionalAttachPoint(c.piece, c.point, c.keepFreeEnd), c.attach);
        ExpectAt(doc->mSectionalAttachPoint, c.x, 0.0);
        EXPECT_EQ(doc->mSectionalAttachNumber, c.attach->GetNumber());
    }
}

TEST_F(TrackWorkTest, ANewPieceRunsOnFromTheTrackItTouches)
{
    auto doc = NewDoc();
    AddPiece(*doc, {0, 0, 0}, {1, 0, 0});
    // Touching at (1, 0) but pointing up: turned a quarter to carry the line on.
    TestPiece* piece = AddPiece(*doc, {1, 0, 0}, {1, 1, 0});
    WorkOf(*doc).AlignSectionalPiece(piece);
    ExpectAt(piece->GetStartPoint(), 1, 0);
    ExpectAt(piece->GetEndPoint(), 2, 0);

    // Touching nothing: moved to the attach point, its direction kept.
    auto lone = NewDoc();
    TestPiece* free = AddPiece(*lone, {0, 0, 0}, {1, 0, 0});
    lone->mSectionalAttachPoint = WZVector3(5, 5, 0);
    WorkOf(*lone).AlignSectionalPiece(free);
    ExpectAt(free->GetStartPoint(), 4, 5);
    ExpectAt(free->GetEndPoint(), 5, 5);
}

// A square mesh: its plan area is [0, 10] x [0, 10].
class SquareMesh : public TestPiece {
public:
    using TestPiece::TestPiece;
    BOOL ContainsPlanPoint(const WZVector3& p) const override
    {
        return p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10;
    }
};

TEST_F(TrackWorkTest, AMeshCarriesWhatLiesWhollyInsideItAndAGroupsMembersOneByOne)
{
    auto doc = NewDoc();
    auto* mesh = new SquareMesh(doc.get(), {0, 0, 0}, {10, 10, 0}, qvx::kKindMesh);
    doc->AssignObjectNumber(mesh, TRUE, nullptr);
    doc->AddObject(mesh, FALSE, FALSE);
    TestPiece* inside = AddPiece(*doc, {1, 1, 0}, {2, 2, 0});
    AddPiece(*doc, {9, 9, 0}, {11, 9, 0});
    auto* group = new WZGroup(doc.get());
    auto* member = new TestPiece(doc.get(), {3, 3, 0}, {4, 3, 0});
    group->AddMember(member);
    group->AddMember(new TestPiece(doc.get(), {20, 3, 0}, {21, 3, 0}));
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, FALSE, FALSE);

    CObList& list = WorkOf(*doc).CollectMeshDependents(mesh);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), inside);
    EXPECT_EQ(list.GetTail(), member);
    EXPECT_TRUE(WorkOf(*doc).CollectMeshDependents(nullptr).IsEmpty());
}

// While the sectional palette is open the undo ring moves the document's attach point: a removed
// piece hands it on to its far end, undoing the piece's adding hands it back.
TEST_F(TrackWorkTest, SectionalBuilderFollowsRemovedAndRestoredPieces)
{
    qvx::test::RecordingProgramServices palette;
    CDocInfo doc;
    doc.SetServices(&palette);
    WorkOf(doc);
    auto* piece = new TestPiece(&doc, WZVector3(0, 0, 0), WZVector3(10, 0, 0));
    doc.AssignObjectNumber(piece, FALSE, nullptr);
    doc.AddObject(piece, TRUE, TRUE);
    doc.RecordChange(nullptr, piece, FALSE);
    const auto removeAndRestore = [&] {
        doc.RemoveObject(piece, TRUE, TRUE);
        doc.RecordChange(piece, nullptr, FALSE);
        const WZVector3 afterRemoval = doc.mSectionalAttachPoint;
        EXPECT_EQ(doc.UndoAction(), 0);
        return afterRemoval;
    };
    EXPECT_EQ(removeAndRestore().x, 0.0) << "closed palette";
    EXPECT_EQ(doc.mSectionalAttachNumber, 0);

    palette.sectionalPaletteOpen = true;
    EXPECT_EQ(removeAndRestore().x, 10.0);
    EXPECT_EQ(doc.mSectionalAttachNumber, piece->GetNumber());
    ASSERT_EQ(doc.UndoAction(), 0);
    EXPECT_EQ(doc.mSectionalAttachPoint.x, 0.0);
}

} // namespace
