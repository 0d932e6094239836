/*
 * Checks which pieces of track are reported as too close, beside each other or above one another.
 * Pieces are put on a shared layer that supplies the clearances, and the whole list is then
 * examined. Conflicts beside each other come back in the result and as marks on the pieces, while
 * those above show as marks alone. Each run works out the marks afresh, so a test can change the
 * pieces and check again.
 */
#include "animation/ClearanceCheck.h"
#include "foundation/Progress.h"
#include "objects/WZLayer.h"
#include "track/circle/WZHelix.h"
#include "track/line/WZLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Pieces on one layer: clearance 0.05 beside, 0.06 above, build-up 0.01.
class ClearanceCheckTest : public ::testing::Test {
protected:
    ClearanceCheckTest()
    {
        layer.mHorizontalClearance = 0.05;
        layer.mVerticalClearance = 0.06;
        layer.mBallastHeight = 0.006;
        layer.mRoadbedHeight = 0.004;
        layer.mSecondBallast = 0;
    }
    // The list merely borrows the pieces, so it is emptied before the owning vector destroys them.
    // The layer is declared first and thus outlives the pieces that refer to it.
    ~ClearanceCheckTest() override { list.RemoveAll(); }

    // The returned pointer is for looking at the piece; it stays valid until owned is cleared.
    WZObject* Line(const WZVector3& a, const WZVector3& b)
    {
        auto line = std::make_unique<WZLine>();
        line->mStart = a;
        line->mEnd = b;
        line->SetLayer(&layer, FALSE);
        list.AddTail(line.get());
        owned.push_back(std::move(line));
        return owned.back().get();
    }

    bool Marked(const WZObject* o) const { return o->IsClearanceConflict() != 0; }
    bool MarkedAbove(const WZObject* o) const { return o->IsVerticalConflict() != 0; }

    WZLayer layer;
    CObList list;
    std::vector<std::unique_ptr<WZObject>> owned;
};

TEST_F(ClearanceCheckTest, ParallelsAtTheClearanceExactlyPassAndCloserOnesAreListedInOrder)
{
    WZObject* a = Line({0, 0, 0}, {2, 0, 0});
    WZObject* b = Line({0, 0.05, 0}, {2, 0.05, 0});
    EXPECT_TRUE(qvx::CheckClearances(list, nullptr).conflicts.empty());
    EXPECT_FALSE(Marked(a) || Marked(b));

    // This line is 0.049 from a, just under the 0.05 needed, but 0.099 from b. So a and c
    // conflict, and b, exactly at the limit, stays unmarked.
    WZObject* c = Line({0.5, -0.049, 0}, {1.5, -0.049, 0});
    const auto result = qvx::CheckClearances(list, nullptr);
    EXPECT_EQ(result.conflicts, (std::vector<WZObject*>{a, c}));
    EXPECT_TRUE(Marked(a) && Marked(c));
    EXPECT_FALSE(Marked(b));
    EXPECT_FALSE(MarkedAbove(a) || MarkedAbove(c));
}

TEST_F(ClearanceCheckTest, CrossingsAreOnlyVerticalAndSharedEndsNeverHorizontal)
{
    struct Case {
        const char* name;
        double height; // of the crossing piece
        bool above;
    };
    // The lines cross at (1, 0). A height of 0.05 is less than the vertical clearance of 0.06,
    // while 0.08 exceeds even clearance and build-up together, 0.07. Conflicts in height are
    // marked but do not enter the result list.
    for (const Case& k : {Case{"level", 0.0, true}, Case{"too low a bridge", 0.05, true}, Case{"bridge", 0.08, false}}) {
        SCOPED_TRACE(k.name);
        owned.clear();
        list.RemoveAll();
        WZObject* a = Line({0, 0, 0}, {2, 0, 0});
        WZObject* b = Line({1, -1, k.height}, {1, 1, k.height});
        EXPECT_TRUE(qvx::CheckClearances(list, nullptr).conflicts.empty());
        EXPECT_EQ(MarkedAbove(a), k.above);
        EXPECT_EQ(MarkedAbove(b), k.above);
        EXPECT_FALSE(Marked(a) || Marked(b));
    }
    owned.clear();
    list.RemoveAll();
    // Two pieces leaving one point at a small angle come closer than the clearance by it.
    WZObject* a = Line({0, 0, 0}, {2, 0, 0});
    // The gap grows by 0.1 per unit of length, so for the first half unit the lines are closer
    // than 0.05. Sharing an end excuses that.
    WZObject* b = Line({0, 0, 0}, {2, 0.2, 0});
    qvx::CheckClearances(list, nullptr);
    EXPECT_FALSE(Marked(a) || Marked(b) || MarkedAbove(a) || MarkedAbove(b));
}

TEST_F(ClearanceCheckTest, ATightHelixIsMarkedAndItsPairsAreSkipped)
{
    auto helix = std::make_unique<WZHelix>();
    helix->SetWholeTurns(2);
    helix->mArcRadius = 0.5;
    helix->mArcCenter = WZVector3(0, 0, 0);
    helix->mStartAngle = 0.0;
    helix->mEndAngle = 1.0;
    helix->mStart = WZVector3(0.5, 0, 0);
    // The whole rise of 0.015 is below the vertical clearance of 0.06, so the turns are bound to
    // be too close to one another.
    helix->mEnd = WZVector3(0.5 * std::cos(1.0), 0.5 * std::sin(1.0), 0.015);
    helix->SetLayer(&layer, FALSE);
    list.AddTail(helix.get());
    // Beside the helix's first turn: a conflict, were the helix's pairs examined.
    WZObject* beside = Line({0.52, -0.3, 0}, {0.52, 0.3, 0});
    const auto result = qvx::CheckClearances(list, nullptr);
    EXPECT_TRUE(MarkedAbove(helix.get()));
    EXPECT_TRUE(result.conflicts.empty());
    EXPECT_FALSE(Marked(beside));
    // With room between its turns the same helix conflicts with the line.
    helix->mEnd.z = 0.5;
    EXPECT_EQ(qvx::CheckClearances(list, nullptr).conflicts.size(), 2u);
    EXPECT_FALSE(MarkedAbove(helix.get()));
    // The helix is local to the test and goes before the fixture does, so the list must let go of
    // it here.
    list.RemoveAll();
}

TEST_F(ClearanceCheckTest, APieceJoiningTheClosePointsExplainsThem)
{
    // Two tracks whose ends lie 0.02 apart, with and without the short piece that joins them.
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined" : "apart");
        owned.clear();
        list.RemoveAll();
        WZObject* a = Line({0, 0, 0}, {1, 0, 0});
        WZObject* b = Line({1, 0.02, 0}, {2, 0.02, 0});
        // The short piece ends exactly on the end of a and the start of b. The empty result also
        // shows that it does not itself conflict with either.
        if (joined)
            Line({1, 0, 0}, {1, 0.02, 0});
        EXPECT_EQ(qvx::CheckClearances(list, nullptr).conflicts.empty(), joined);
        EXPECT_EQ(Marked(a) && Marked(b), !joined);
    }
}

// Cancels after the given number of pieces.
class CancellingProgress : public qvx::SilentProgress {
public:
    explicit CancellingProgress(int after) : mAfter(after) {}
    // Depends on the check counting finished pieces as it goes; once the count reaches the limit,
    // it stays cancelled.
    bool IsCancelled() const override { return GetDone() >= mAfter; }

private:
    int mAfter;
};

// Searching by cells must be a pure speed-up, so its result is compared with that of testing every
// pair, in content, order and marks. The fixed seed makes a failure repeatable, and 300 lines of
// length 0.3 started within a 3 by 3 square give plenty of close pairs.
TEST_F(ClearanceCheckTest, CellsFindTheSamePairsAsEveryPairAndCancelKeepsWhatWasFound)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0.0, 3.0);
    std::uniform_real_distribution<double> turn(0.0, 6.283185307179586);
    for (int i = 0; i < 300; ++i) {
        const WZVector3 start(at(random), at(random), 0.0);
        const double a = turn(random);
        Line(start, start + WZVector3(std::cos(a), std::sin(a), 0.0) * 0.3);
    }
    const auto cells = qvx::CheckClearances(list, nullptr, qvx::ClearancePairs::kCells);
    // The marks are copied out because the next run rewrites them on the same objects.
    std::vector<bool> marks;
    for (const auto& o : owned)
        marks.push_back(Marked(o.get()));
    const auto pairs = qvx::CheckClearances(list, nullptr, qvx::ClearancePairs::kEveryPair);
    EXPECT_FALSE(cells.conflicts.empty());
    EXPECT_EQ(cells.conflicts, pairs.conflicts);
    for (std::size_t i = 0; i < owned.size(); ++i)
        EXPECT_EQ(Marked(owned[i].get()), marks[i]) << i;

    // Stopping after 10 of 300 pieces must be reported as cancelled and must find fewer conflicts
    // than the full run.
    CancellingProgress progress(10);
    const auto cut = qvx::CheckClearances(list, &progress);
    EXPECT_TRUE(cut.cancelled);
    EXPECT_EQ(progress.GetTotal(), 300);
    EXPECT_LT(cut.conflicts.size(), cells.conflicts.size());
}

} // namespace
