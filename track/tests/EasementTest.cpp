// What clothoids and spirals share: the parallel copy with its neighbours, the property sheet, and
// the spiral that runs into a curve at one of its points.

#include "document/tests/DocFixture.h"
#include "platform/mfc/PropertySheet.h"
#include "track/circle/WZCircle.h"
#include "track/clothoid/CWZClothoidPropertyPage.h"
#include "track/clothoid/WZClothoid.h"
#include "track/TrackDocument.h"
#include "track/easement/EasementMath.h"
#include "track/line/WZLine.h"
#include "track/spiral/CWZSpiralPropertyPage.h"
#include "track/spiral/WZSpiral.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

int CountObjects(const CDocInfo& doc)
{
    return static_cast<int>(doc.mObjects.GetCount());
}

// Gives every test a fresh document and can fill it with a straight, an easement and an arc that
// join smoothly. Both easement kinds go through the same template helpers, so what they share is
// tested with the same numbers.
class EasementTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    void TearDown() override
    {
        // The document has to go while the base fixture is still set up, so it is released before
        // DocTest::TearDown.
        doc.reset();
        DocTest::TearDown();
    }
    // The object gets its number and its bounds before it joins the list. Callers pass a bare new
    // and do not delete it, because the document keeps the object from here on.
    WZObject* Add(WZObject* o)
    {
        doc->AssignObjectNumber(o, FALSE, nullptr);
        o->RefreshPlanBounds();
        doc->AddObject(o, FALSE, FALSE);
        return o;
    }
    // A straight along y = lineY eased onto an arc of radius 2 about (0, 4) by an easement 0.25 long:
    // the source chain.
    template <class Easement> Easement* Chain()
    {
        // An easement needs the straight to lie slightly outside the arc, by the shift. For length
        // 0.25 and radius 2 that is about 0.25² / (24 * 2) = 0.0013, so the line runs near y =
        // 1.9987, just below the arc's lowest point (0, 2).
        lineY = 4.0 - 2.0 - CClothoid(0.25, 2.0, 0.0, 0.0).GetShift();
        auto* arc = new WZCircle(doc.get());
        arc->mArcRadius = 2.0;
        arc->mArcCenter = WZVector3(0.0, 4.0, 0.0);
        // The quarter circle runs from (0, 2) to (2, 4). The first point faces the straight, the
        // second is where CheckCopyGoesOnBeyondTheArc attaches another line.
        arc->mStartAngle = -M_PI / 2.0;
        arc->mEndAngle = 0.0;
        auto* straight = new WZLine(WZVector3(-10.0, lineY, 0.0), WZVector3(0.0, lineY, 0.0), doc.get());
        auto* easement = new Easement(doc.get());
        easement->FitToStraight(*arc, *straight, 0.25);
        // The order of insertion is relied on: CheckCopyGoesOnBeyondTheArc takes the head of the
        // list as the straight and the tail as the arc.
        for (WZObject* o : {static_cast<WZObject*>(straight), static_cast<WZObject*>(easement), static_cast<WZObject*>(arc)})
            Add(o);
        return easement;
    }
    std::unique_ptr<CDocInfo> doc;
    double lineY = 0.0;
};

// Makes a copy at distance 0.5 on each side of the source. The reference point picks the side:
// (-0.5, 3.5) is about 0.7 from the centre and so inside the radius of 2, giving 2 - 0.5 = 1.5,
// while a point below the straight gives 2.5.
template <class Easement> void CheckParallelCopies(Easement* source, double lineY, CDocInfo& doc)
{
    // Toward the centre the copy is tighter, away from it wider; the straight moves with it.
    const struct {
        WZVector3 reference;
        double radius;
        double straightY;
    } cases[] = {{{-0.5, 3.5, 0.0}, 1.5, lineY + 0.5}, {{-0.5, lineY - 1.0, 0.0}, 2.5, lineY - 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        // Counted anew for each case because the copies of the previous one stay in the document:
        // 3 objects before the first, 5 before the second.
        const int before = CountObjects(doc);
        // The copied easement stays with the test and is not in the document, so the count grows
        // by two rather than three.
        std::unique_ptr<Easement> copy(static_cast<Easement*>(source->CreateSame()));
        ASSERT_EQ(copy->MakeParallel(source, 0.5, nullptr, &c.reference), 0);
        EXPECT_NEAR(copy->GetRadius(), c.radius, 1e-12);
        WZVector3 centre;
        copy->GetMidPoint(centre);
        EXPECT_NEAR(centre.x, 0.0, 1e-6);
        EXPECT_NEAR(centre.y, 4.0, 1e-6);
        ASSERT_EQ(CountObjects(doc), before + 2) << "copies of the straight and the arc join the document";
        // New objects are appended, so the zero-based index equal to the old count is the first
        // addition, the arc, and the tail is the second, the straight. A different order makes the
        // casts return null and the asserts below stop.
        auto* arcCopy = dynamic_cast<WZCircle*>(static_cast<WZObject*>(doc.mObjects.GetAt(doc.mObjects.FindIndex(before))));
        auto* lineCopy = dynamic_cast<WZLine*>(static_cast<WZObject*>(doc.mObjects.GetTail()));
        ASSERT_NE(lineCopy, nullptr);
        ASSERT_NE(arcCopy, nullptr);
        EXPECT_NEAR(lineCopy->mStart.y, c.straightY, 1e-9);
        EXPECT_NEAR(lineCopy->mEnd.y, c.straightY, 1e-9);
        EXPECT_NEAR(arcCopy->GetRadius(), c.radius, 1e-12);
        EXPECT_LT(lineCopy->Distance2D(copy->GetStartPoint(), FALSE), 1e-6) << "the copy leaves the parallel straight";
        // The limit is for a squared distance: 1e-12 allows the ends to be 1e-6 apart.
        EXPECT_LT(WZVector3::PlanDistanceSq(copy->GetEndPoint(), arcCopy->NearestVertex(copy->GetEndPoint())), 1e-12);
        // Joining the two link numbers with OR asks for a link at one end at least, whichever it
        // is.
        EXPECT_NE(copy->GetStartLink() | copy->GetEndLink(), 0);
    }
}

TEST_F(EasementTest, ParallelCopyTakesStraightAndArcAlong)
{
    {
        SCOPED_TRACE("spiral");
        WZSpiral* source = Chain<WZSpiral>();
        CheckParallelCopies(source, lineY, *doc);
    }
    // Both chains occupy the same place, so the clothoid gets a document without the spiral's
    // pieces. The replaced document takes the old source with it, hence the inner scope around
    // that pointer.
    doc = NewDoc();
    {
        SCOPED_TRACE("clothoid");
        WZClothoid* source = Chain<WZClothoid>();
        CheckParallelCopies(source, lineY, *doc);
    }
}

// Checks that the copying does not stop at the arc: with the whole chain linked and selected, the
// line beyond it has to be copied too, and the copies have to be linked to one another.
template <class Easement> void CheckCopyGoesOnBeyondTheArc(Easement* source, CDocInfo& doc)
{
    // The arc's far end (2, 4) leads into a selected straight up x = 2: its copy follows the arc's.
    auto* straight = static_cast<WZObject*>(doc.mObjects.GetHead());
    // Fetched before the next line is added, since that line then becomes the tail.
    auto* arc = static_cast<WZObject*>(doc.mObjects.GetTail());
    auto* beyond = new WZLine(WZVector3(2.0, 4.0, 0.0), WZVector3(2.0, 8.0, 0.0), &doc);
    doc.AssignObjectNumber(beyond, FALSE, nullptr);
    beyond->RefreshPlanBounds();
    doc.AddObject(beyond, FALSE, FALSE);
    // Links all three joints, straight to easement, easement to arc and arc to the line beyond, so
    // the chain can be followed from end to end.
    source->LinkEnds(straight);
    source->LinkEnds(arc);
    arc->LinkEnds(beyond);
    for (WZObject* o : {straight, static_cast<WZObject*>(source), arc, static_cast<WZObject*>(beyond)})
        o->SetSecondarySelected(TRUE, FALSE, FALSE);
    const int before = CountObjects(doc);

    std::unique_ptr<Easement> copy(static_cast<Easement*>(source->CreateSame()));
    const WZVector3 inside(-0.5, 3.5, 0.0);
    ASSERT_EQ(copy->MakeParallel(source, 0.5, nullptr, &inside), 0);

    ASSERT_EQ(CountObjects(doc), before + 3) << "the straight, the arc and the straight beyond it, once each";
    auto* beyondCopy = dynamic_cast<WZLine*>(static_cast<WZObject*>(doc.mObjects.GetTail()));
    ASSERT_NE(beyondCopy, nullptr);
    // The arc copy has radius 1.5 about (0, 4) and so ends at (1.5, 4). The line beyond has to
    // move 0.5 to the left to meet it; its length stays 4.
    EXPECT_LT(WZVector3::PlanDistanceSq(beyondCopy->mStart, WZVector3(1.5, 4.0, 0.0)), 1e-18);
    EXPECT_LT(WZVector3::PlanDistanceSq(beyondCopy->mEnd, WZVector3(1.5, 8.0, 0.0)), 1e-18);
    // Finds the arc copy through the link number of the line copy, which proves that the link
    // names an object in the document. The check of GetEndLink below confirms the opposite
    // direction.
    const auto* arcCopy = doc.FindObjectByNumber(beyondCopy->GetStartLink());
    ASSERT_NE(arcCopy, nullptr);
    EXPECT_EQ(arcCopy->GetKind(), qvx::kKindCircle);
    EXPECT_NEAR(arcCopy->GetRadius(), 1.5, 1e-12);
    EXPECT_EQ(arcCopy->GetEndLink(), beyondCopy->GetNumber());
    EXPECT_EQ(beyond->GetStartLink(), arc->GetNumber()) << "the source chain keeps its links";
}

TEST_F(EasementTest, ParallelCopyGoesOnBeyondTheArc)
{
    {
        SCOPED_TRACE("spiral");
        CheckCopyGoesOnBeyondTheArc(Chain<WZSpiral>(), *doc);
    }
    // The helper takes the head and tail of the list as its straight and arc, so it needs a
    // document holding one new chain and nothing else.
    doc = NewDoc();
    {
        SCOPED_TRACE("clothoid");
        CheckCopyGoesOnBeyondTheArc(Chain<WZClothoid>(), *doc);
    }
}

TEST_F(EasementTest, RefusedParallelCopyLeavesTheDocument)
{
    WZSpiral* source = Chain<WZSpiral>();
    const int before = CountObjects(*doc);
    // Neither a plain line nor an easement of the other kind is accepted as the source, even
    // though a clothoid and a spiral share their base class.
    WZLine notAnEasement(WZVector3(), WZVector3(1, 0, 0), doc.get());
    std::unique_ptr<WZSpiral> copy(static_cast<WZSpiral*>(source->CreateSame()));
    WZClothoid otherKind(doc.get());
    EXPECT_EQ(copy->MakeParallel(&notAnEasement, 0.5, nullptr, nullptr), qvx::kErrInvalidArgument);
    EXPECT_EQ(copy->MakeParallel(&otherKind, 0.5, nullptr, nullptr), qvx::kErrInvalidArgument);
    // Toward the centre by more than the radius.
    const WZVector3 inside(-0.5, 3.5, 0.0);
    // An offset of 3 towards the centre would leave a radius of 2 - 3 = -1. The refusal must come
    // before anything changes, so the object count and the copy's radius of 2 are checked
    // afterwards.
    EXPECT_EQ(copy->MakeParallel(source, 3.0, nullptr, &inside), qvx::kErrInvalidArgument);
    EXPECT_EQ(CountObjects(*doc), before);
    EXPECT_DOUBLE_EQ(copy->GetRadius(), 2.0);
}

// The spiral is alone in its document, so there is no straight or arc to copy along with it, and
// the parallel curve still has to be found.
TEST_F(EasementTest, ParallelCopyWithoutNeighboursUsesStandIns)
{
    auto* source = new WZSpiral(doc.get());
    source->mLength = 0.25;
    source->mArcRadius = 2.0;
    Add(source);
    const int before = CountObjects(*doc);
    std::unique_ptr<WZSpiral> copy(static_cast<WZSpiral*>(source->CreateSame()));
    WZVector3 centre;
    source->GetMidPoint(centre);
    // The source's own centre serves as the reference point and selects the inner side: 2 - 0.25 =
    // 1.75.
    ASSERT_EQ(copy->MakeParallel(source, 0.25, nullptr, &centre), 0);
    EXPECT_NEAR(copy->GetRadius(), 1.75, 1e-12);
    EXPECT_EQ(CountObjects(*doc), before) << "stand-in pieces never join the document";
}

TEST_F(EasementTest, ContinueCurveAtMeetsTheCurveWithItsRadiusAndDirection)
{
    // The same point on circles bending left and right of the direction of travel.
    const struct {
        WZVector3 centre;
        double start;
        double end;
    } cases[] = {{{0.0, 0.0, 0.0}, 0.0, M_PI}, {{0.0, 4.0, 0.0}, -M_PI, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.centre.y);
        WZCircle curve(doc.get());
        curve.mArcRadius = 2.0;
        curve.mArcCenter = c.centre;
        curve.mStartAngle = c.start;
        curve.mEndAngle = c.end;
        curve.RefreshPlanBounds();
        // The top of the circle about (0, 0) and the bottom of the one about (0, 4), halfway along
        // the arc in both cases.
        const WZVector3 at(0.0, 2.0, 0.0);
        // The returned spiral belongs to the caller. It has a number already but is not handed to
        // the document here.
        std::unique_ptr<WZSpiral> spiral(WZSpiral::ContinueCurveAt(curve, nullptr, {at, 50.0}));
        ASSERT_NE(spiral, nullptr);
        EXPECT_NE(spiral->GetNumber(), 0);
        EXPECT_DOUBLE_EQ(spiral->GetRadius(), 2.0);
        // The 50.0 passed in acts as a percentage: the length is half of the largest allowed,
        // which is maxFactor times the radius of 2.
        EXPECT_NEAR(spiral->GetLength(), qvx::track::ConnectionSettingsOf(doc.get()).maxFactor * 2.0 * 0.5, 1e-12);
        EXPECT_NEAR(spiral->GetEndPoint().x, at.x, 1e-9);
        EXPECT_NEAR(spiral->GetEndPoint().y, at.y, 1e-9);
        // The spiral's own arc centre may miss the circle's by up to one percent of the spiral's
        // length, a much wider limit than for the meeting point.
        EXPECT_LT(std::sqrt(WZVector3::PlanDistanceSq(spiral->mArcCentre, c.centre)), 0.01 * spiral->GetLength());
        WZVector3 along;
        WZVector3 leaving;
        curve.TangentAtPoint(along, at);
        spiral->TangentAtPoint(leaving, spiral->GetEndPoint());
        // The directions may point opposite ways along the same tangent, so the sign is dropped:
        // (1, 0) and (-1, 0) give -1, which counts as parallel.
        EXPECT_NEAR(std::fabs(along.x * leaving.x + along.y * leaving.y), 1.0, 1e-6) << "tangent where they meet";
    }
    WZLine straight(WZVector3(), WZVector3(4, 0, 0), doc.get());
    // A straight has no radius to run into, so the result is null.
    EXPECT_EQ(WZSpiral::ContinueCurveAt(straight, nullptr, {WZVector3(1, 0, 0), 50.0}), nullptr);
}

// A sheet that records what it would show.
class RecordingSheet : public CPropertySheet {
public:
    RecordingSheet() : CPropertySheet("Properties") {}
    INT_PTR DoModal() override
    {
        shown = GetPageCount();
        // Keeps the runtime class instead of the page: the class object is static and can still be
        // compared after the page has been removed.
        first = GetPageCount() > 0 ? GetPage(0)->GetRuntimeClass() : nullptr;
        return IDOK;
    }
    int shown = 0;
    CRuntimeClass* first = nullptr;
};

TEST_F(EasementTest, PropertySheetOpensWithTheDataPage)
{
    WZSpiral spiral(doc.get());
    WZClothoid clothoid(doc.get());
    const struct {
        WZEasement* easement;
        CRuntimeClass* page;
    } cases[] = {{&spiral, RUNTIME_CLASS(CWZSpiralPropertyPage)}, {&clothoid, RUNTIME_CLASS(CWZClothoidPropertyPage)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page->m_lpszClassName);
        RecordingSheet sheet;
        EXPECT_EQ(c.easement->ShowProperties(&sheet), IDOK);
        EXPECT_EQ(sheet.shown, 1);
        EXPECT_EQ(sheet.first, c.page);
        EXPECT_EQ(sheet.GetPageCount(), 0) << "the pages live only for the call";
    }
    // With no sheet to show, the call reports a cancel.
    EXPECT_EQ(spiral.ShowProperties(nullptr), IDCANCEL);
}

} // namespace

// The sample count has to stay between 10 and 100000 whatever the input. Zero or tiny radii reach
// the ceiling, while negative radii and NaN fall back to the floor.
TEST(EasementSamplesTest, BoundsSamplesStayWithinTheirRangeForDamagedRadii)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the last case 1e300 / 1e-300 is beyond the range of a double and becomes infinite.
    // Converting infinity or NaN to int is undefined in C++, so the limits have to take effect
    // before the conversion.
    const struct {
        double length, radius;
        int want;
    } cases[] = {
        {1.0, 1.0, 10}, {4.0, 0.01, 200}, {1.0, 1e-300, 100000}, {1.0, 0.0, 100000},
        {1.0, -1.0, 10}, {nan, 1.0, 10}, {1.0, nan, 10}, {1e300, 1e-300, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " / " << c.radius);
        EXPECT_EQ(qvx::track::SphereSampleCount(c.length, c.radius), c.want);
    }
}
