// A parallel copy goes on along linked track: each selected neighbour gets one copy beside it,
// linked to its neighbours' copies, all in the caller's undo step; a closed loop ends.

#include "document/tests/DocFixture.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Expected shape of one copy in the plan. Direction counts: start and end are compared each with
// its own end of the object, so a copy running backwards doesn't match.
struct Ends {
    WZVector3 start;
    WZVector3 end;
    double radius = 0.0; // 0 for a straight
};

class ParallelChainTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    // The document goes before the base fixture is torn down, the reverse of the order in SetUp.
    void TearDown() override
    {
        doc.reset();
        DocTest::TearDown();
    }
    // The object gets its number before it joins the document, because links refer to pieces by
    // number. It is also noted in pieces, whose order LinkInOrder and the tests' indices rely on.
    WZObject* Add(WZObject* o, bool selected)
    {
        doc->AssignObjectNumber(o, FALSE, nullptr);
        o->RefreshPlanBounds();
        doc->AddObject(o, FALSE, FALSE);
        o->SetSecondarySelected(selected ? TRUE : FALSE, FALSE, FALSE);
        pieces.push_back(o);
        return o;
    }
    WZObject* Line(const WZVector3& a, const WZVector3& b, bool selected = true)
    {
        return Add(new WZLine(a, b, doc.get()), selected);
    }
    // Angles are in radians and the arc runs from the first to the second: centre (0, 1), radius
    // 1, from -M_PI_2 to 0 starts at (0, 0) and ends at (1, 1).
    WZObject* Arc(const WZVector3& centre, double r, double from, double to, bool selected = true)
    {
        auto* arc = new WZCircle(doc.get());
        arc->mArcCenter = centre;
        arc->mArcRadius = r;
        arc->mStartAngle = from;
        arc->mEndAngle = to;
        return Add(arc, selected);
    }
    // Links each piece to the one added after it, so pieces must be added in running order. A
    // closed chain also joins the last to the first and needs at least one piece.
    void LinkInOrder(bool closed)
    {
        for (size_t i = 0; i + 1 < pieces.size(); ++i)
            pieces[i]->LinkEnds(pieces[i + 1]);
        if (closed)
            pieces.back()->LinkEnds(pieces.front());
    }
    // The caller's part of "Copy parallel": a numbered copy of the piece joins the document, is made
    // parallel and closes the undo step. Answers the new objects.
    std::vector<WZObject*> CopyParallel(WZObject* piece, double d, const WZVector3& reference)
    {
        // New objects are expected at the end of the list, so the old count is the index of the
        // first one. The copy made here comes first in the answer, followed by those that the
        // offset adds further along the chain.
        const int before = doc->mObjects.GetCount();
        WZObject* copy = piece->CreateSame();
        doc->AssignObjectNumber(copy, FALSE, nullptr);
        doc->AddObject(copy, FALSE, TRUE);
        // The reference point picks the side on which the copy lies. The copy is already numbered
        // and in the document at this point, as the run links neighbours by number.
        EXPECT_EQ(copy->OffsetFrom(piece, d, 1, &reference), 0);
        doc->RecordChange(nullptr, copy, FALSE);
        std::vector<WZObject*> added;
        for (POSITION pos = doc->mObjects.FindIndex(before); pos != nullptr;)
            added.push_back(static_cast<WZObject*>(doc->mObjects.GetNext(pos)));
        return added;
    }
    std::unique_ptr<CDocInfo> doc;
    std::vector<WZObject*> pieces;
};

bool Matches(const WZObject& o, const Ends& e)
{
    // A radius of 0 stands for a straight, so a straight never matches an arc with the same ends,
    // nor the other way round.
    const bool straight = e.radius == 0.0;
    if (straight != (o.GetKind() == qvx::kKindLine))
        return false;
    if (!straight && std::fabs(o.GetRadius() - e.radius) > 1e-9)
        return false;
    // The distances are squared: 1e-18 means the ends agree within 1e-9. Heights are not compared.
    return WZVector3::PlanDistanceSq(o.GetStartPoint(), e.start) < 1e-18 &&
           WZVector3::PlanDistanceSq(o.GetEndPoint(), e.end) < 1e-18;
}

// Searches the given objects, not the document. A link of 0, or one that leads to a source piece
// instead of a copy, therefore gives null and fails the comparison in ExpectCopies.
const WZObject* ByNumber(const std::vector<WZObject*>& objects, int number)
{
    for (const WZObject* o : objects) {
        if (o->GetNumber() == number)
            return o;
    }
    return nullptr;
}

// Each expected piece is there once; the copies are linked to one another in the expected order.
void ExpectCopies(const std::vector<WZObject*>& added, const std::vector<Ends>& expected, bool closed)
{
    // With equal counts and each expected piece found, there is no room for a surplus copy. A
    // failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(added.size(), expected.size());
    std::vector<const WZObject*> ordered;
    for (const Ends& e : expected) {
        const WZObject* found = nullptr;
        for (const WZObject* o : added) {
            if (Matches(*o, e))
                found = o;
        }
        ASSERT_NE(found, nullptr) << "no copy from (" << e.start.x << ", " << e.start.y << ") to (" << e.end.x << ", "
                                  << e.end.y << ")";
        // Collected in the order of the expected list, since the order in which copies join the
        // document depends on the piece the run started from.
        ordered.push_back(found);
    }
    for (size_t i = 0; i < ordered.size(); ++i) {
        const bool last = i + 1 == ordered.size();
        if (last && !closed) {
            EXPECT_EQ(ordered[i]->GetEndLink(), 0) << "the copy at the end of the chain links nothing beyond";
            continue;
        }
        // In a closed chain the copy after the last one is the first. Both directions are checked:
        // the end link of one copy and the start link of the next must name each other.
        const WZObject* next = ordered[last ? 0 : i + 1];
        EXPECT_EQ(ByNumber(added, ordered[i]->GetEndLink()), next) << "copy " << i;
        EXPECT_EQ(ByNumber(added, next->GetStartLink()), ordered[i]) << "copy " << i;
    }
}

TEST_F(ParallelChainTest, CopyRunsOnAlongAStraightAnArcAndAStraight)
{
    // A straight along y = 0 into a quarter arc about (0, 1) and a straight up x = 1; copied 0.5 to
    // the arc's inside or outside, starting from any of the three.
    const struct {
        // Index into pieces of the one copied first. Starting at 0, 1 or 2 makes the run go
        // forward, both ways or backward, and the expected copies are the same.
        int start;
        // Inside means the side of the arc's centre. For the first straight, y = 0.4 is above the
        // line, towards (0, 1). For the arc, (0.3, 0.9) is about 0.32 from the centre, less than
        // the radius of 1, while (1.2, 0) is about 1.56 away and so outside.
        WZVector3 reference;
        bool inside;
        bool lastSelected;
    } cases[] = {
        {0, {-1.0, 0.4, 0.0}, true, true},   {0, {-1.0, -0.4, 0.0}, false, true}, {1, {0.3, 0.9, 0.0}, true, true},
        {1, {1.2, 0.0, 0.0}, false, true},   {2, {0.6, 2.0, 0.0}, true, true},    {0, {-1.0, 0.4, 0.0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << (c.inside ? " inside" : " outside")
                                        << (c.lastSelected ? "" : ", last straight not selected"));
        // Each case needs its own document, and pieces must be emptied with it because its
        // pointers belong to the previous one.
        doc = NewDoc();
        pieces.clear();
        Line({-2.0, 0.0, 0.0}, {0.0, 0.0, 0.0});
        Arc({0.0, 1.0, 0.0}, 1.0, -M_PI_2, 0.0);
        Line({1.0, 1.0, 0.0}, {1.0, 3.0, 0.0}, c.lastSelected);
        LinkInOrder(false);
        // Noted before the copy is made, to show afterwards that the run links the copies among
        // themselves and leaves the source pieces alone.
        const int links[3][2] = {{pieces[0]->GetStartLink(), pieces[0]->GetEndLink()},
                                 {pieces[1]->GetStartLink(), pieces[1]->GetEndLink()},
                                 {pieces[2]->GetStartLink(), pieces[2]->GetEndLink()}};
        const int before = doc->mObjects.GetCount();

        const std::vector<WZObject*> added = CopyParallel(pieces[c.start], 0.5, c.reference);

        // Inside gives s = 1: the first straight moves to y = 0.5, the arc shrinks to radius 0.5
        // and the last straight stands at x = 0.5. Outside gives s = -1: y = -0.5, radius 1.5 and
        // x = 1.5.
        const double s = c.inside ? 1.0 : -1.0;
        std::vector<Ends> expected = {{{-2.0, 0.5 * s, 0.0}, {0.0, 0.5 * s, 0.0}},
                                      {{0.0, 0.5 * s, 0.0}, {1.0 - 0.5 * s, 1.0, 0.0}, 1.0 - 0.5 * s},
                                      {{1.0 - 0.5 * s, 1.0, 0.0}, {1.0 - 0.5 * s, 3.0, 0.0}}};
        // The run stops at a neighbour that isn't selected, so two copies remain and the arc's
        // copy becomes the open end.
        if (!c.lastSelected)
            expected.pop_back();
        ExpectCopies(added, expected, false);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(pieces[i]->GetStartLink(), links[i][0]) << "the source chain keeps its links";
            EXPECT_EQ(pieces[i]->GetEndLink(), links[i][1]);
        }
        EXPECT_EQ(doc->UndoAction(), 0);
        EXPECT_EQ(doc->mObjects.GetCount(), before) << "one undo takes every copy away";
    }
}

TEST_F(ParallelChainTest, ClosedLoopIsCopiedOnceAround)
{
    // A stadium of two straights and two half circles, every piece selected and linked round.
    Line({-1.0, -1.0, 0.0}, {1.0, -1.0, 0.0});
    Arc({1.0, 0.0, 0.0}, 1.0, -M_PI_2, M_PI_2);
    Line({1.0, 1.0, 0.0}, {-1.0, 1.0, 0.0});
    // The end angle is 3.0 * M_PI_2 rather than -M_PI_2 so that the angle grows from start to end:
    // the arc passes (-2, 0) and ends at (-1, -1), where the first straight starts.
    Arc({-1.0, 0.0, 0.0}, 1.0, M_PI_2, 3.0 * M_PI_2);
    LinkInOrder(true);
    const int before = doc->mObjects.GetCount();

    // The reference lies below the bottom straight, outside the loop, so both half circles grow
    // from radius 1 to 1.5. Exactly four copies are expected: the run must stop on coming back to
    // its start and still link the last copy to the first.
    const std::vector<WZObject*> added = CopyParallel(pieces[0], 0.5, {0.0, -1.5, 0.0});

    ExpectCopies(added,
                 {{{-1.0, -1.5, 0.0}, {1.0, -1.5, 0.0}},
                  {{1.0, -1.5, 0.0}, {1.0, 1.5, 0.0}, 1.5},
                  {{1.0, 1.5, 0.0}, {-1.0, 1.5, 0.0}},
                  {{-1.0, 1.5, 0.0}, {-1.0, -1.5, 0.0}, 1.5}},
                 true);
    EXPECT_EQ(doc->mParallelRun, nullptr) << "the run closes with the copy";
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_EQ(doc->mObjects.GetCount(), before);
}

} // namespace
