// Shot groups measured as targets: the markers and text added to the group, the csv line, nesting,
// and the command that writes target.csv and replaces the groups as one undo step.

#include "commands/CommandTable.h"
#include "commands/TargetStatistics.h"
#include "commands/tests/CommandFixture.h"

#include "foundation/LogFile.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "platform/core/Paths.h"
#include "track/circle/WZCircle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qvx::test::CommandFixture;

// In metres. The csv line gives it in yards as its third field, 100.0.
constexpr double kTargetDistance = 91.44;

class TargetStatisticsTest : public CommandFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since Info() and Path() are used straight after it.
        CommandFixture::SetUp();
        // At a scale of 1 the plan lengths go into the csv unscaled: the 6 m spread comes out as 6
        // x 39.37 = 236.220 inches.
        Info().mModelScale = 1.0;
        // The documents folder inside the test's own folder.
        ::setenv("XDG_DOCUMENTS_DIR", Path("docs").GetString(), 1);
    }
    // The variable belongs to the whole process, so it is removed here to keep later tests from
    // finding this test's folder.
    void TearDown() override
    {
        ::unsetenv("XDG_DOCUMENTS_DIR");
        CommandFixture::TearDown();
    }
    // A group of shots (circles of 5 mm) at the plan points, on the current layer, not in the document.
    WZGroup* ShotGroup(const std::vector<WZVector3>& shots)
    {
        auto* group = new WZGroup(&Info());
        group->SetLayer(Info().mCurrentLayer, FALSE);
        for (const WZVector3& at : shots) {
            auto* shot = new WZCircle(&Info());
            shot->SetCentre(at);
            shot->SetRadius(0.005);
            shot->SetLayer(Info().mCurrentLayer, FALSE);
            Info().AssignObjectNumber(shot, TRUE, nullptr);
            group->AddMember(shot);
        }
        Info().AssignObjectNumber(group, TRUE, nullptr);
        // The caller holds the group: two tests delete theirs, the command test hands it to the
        // document with AddObject.
        return group;
    }
    // Copies the member pointers in list order, so that tests can use size() and back(). An empty
    // group has a null head position and gives an empty vector.
    static std::vector<WZObject*> Members(const WZGroup& group)
    {
        std::vector<WZObject*> out;
        for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;)
            out.push_back(static_cast<WZObject*>(group.Members().GetNext(pos)));
        return out;
    }
    // Returns the first member of the kind, or null. Shots and the radius marker are both circles,
    // so for that kind alone the third-rail flag decides: false finds a shot, true the marker. For
    // other kinds the argument is ignored.
    static WZObject* OfKind(const WZGroup& group, int kind, bool thirdRail = false)
    {
        for (WZObject* member : Members(group)) {
            const bool flagged = member->HasThirdRail() != FALSE;
            if (member->GetKind() == kind && (kind != qvx::kKindCircle || flagged == thirdRail))
                return member;
        }
        return nullptr;
    }
};

TEST_F(TargetStatisticsTest, ThreeShotsGainTheFiveMarkersOnceAndTheLineOfTheirValues)
{
    WZGroup* group = ShotGroup({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    std::string csv;
    // Passed by reference and moved on by one for each target that gets a csv line.
    int number = 1;
    ASSERT_EQ(qvx::TargetStatistics(Info(), *group, &csv, number, kTargetDistance), 1);
    EXPECT_EQ(number, 2);
    // Spread 6, mean (3, 0): distances 3, 0, 3 give ATC = ATA = 2 and a standard deviation of sqrt(3);
    // one metre is 39.37 inches at a model scale of 1, 91.44 m are 100 yards.
    EXPECT_EQ(csv, "1,3,100.0,236.220,78.740,78.740,236.220,0.000,68.191\n");

    const WZObject* aim = OfKind(*group, qvx::kKindReferencePoint);
    const WZObject* centre = OfKind(*group, qvx::kKindPoint);
    const WZObject* line = OfKind(*group, qvx::kKindLine);
    const auto* radius = dynamic_cast<const WZCircle*>(OfKind(*group, qvx::kKindCircle, true));
    ASSERT_NE(aim, nullptr);
    ASSERT_NE(centre, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(aim->GetLineColor(), 0x00FF00u);
    EXPECT_EQ(centre->GetLineColor(), 0x0000FFu);
    EXPECT_EQ(radius->GetLineColor(), 0x00FF00u);
    // The group brought no aim point of its own, so the new one stands at the mean of the shots,
    // on the centre point.
    EXPECT_NEAR(WZVector3::Distance(aim->GetStartPoint(), WZVector3(3, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(WZVector3::Distance(centre->GetStartPoint(), WZVector3(3, 0, 0)), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(radius->GetRadius(), 2.0);
    // Shots count from the end of the list: the first pair found at the greatest distance is (6, 0)-(0, 0).
    EXPECT_NEAR(line->GetStartPoint().x, 6.0, 1e-12);
    EXPECT_NEAR(line->GetEndPoint().x, 0.0, 1e-12);
    const std::vector<WZObject*> after = Members(*group);
    // Three shots and five markers: aim, centre, spread line, radius circle and text.
    ASSERT_EQ(after.size(), 8u);
    EXPECT_EQ(after.back()->GetKind(), qvx::kKindText) << "the text goes last";

    // Measured again, the markers are reused and the values stay; the flagged circle is no shot.
    csv.clear();
    ASSERT_EQ(qvx::TargetStatistics(Info(), *group, &csv, number, kTargetDistance), 1);
    EXPECT_EQ(Members(*group).size(), 8u);
    // Only the leading number differs from the first line. Had the radius circle been taken for a
    // shot, the second field would be 4.
    EXPECT_EQ(csv, "2,3,100.0,236.220,78.740,78.740,236.220,0.000,68.191\n");
    delete group;
}

TEST_F(TargetStatisticsTest, TooFewShotsAreLeftAloneButNestedTargetsAreMeasured)
{
    WZGroup* pair = ShotGroup({{0, 0, 0}, {1, 0, 0}});
    std::string csv;
    int number = 1;
    EXPECT_EQ(qvx::TargetStatistics(Info(), *pair, &csv, number, kTargetDistance), 0);
    EXPECT_EQ(Members(*pair).size(), 2u);
    EXPECT_TRUE(csv.empty());
    // A group that is passed over uses up no number, so the nested targets below start at 1.
    EXPECT_EQ(number, 1);

    // With no points the loop adds nothing, which leaves an empty group to hold the two targets.
    WZGroup* outer = ShotGroup({});
    outer->AddMember(ShotGroup({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    outer->AddMember(ShotGroup({{5, 5, 0}, {6, 5, 0}, {5, 6, 0}}));
    // The result tells whether something was measured, not how much: two targets still give 1,
    // while number moves on by two.
    ASSERT_EQ(qvx::TargetStatistics(Info(), *outer, &csv, number, kTargetDistance), 1);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2);
    EXPECT_EQ(Members(*outer).size(), 2u) << "the outer group gains no markers";
    delete pair;
    delete outer;
}

TEST_F(TargetStatisticsTest, TheCommandWritesTargetCsvInTheDocumentsFolderAndUndoesAsOneStep)
{
    constexpr int kTargetGroupStatistics = 35305;
    WZGroup* group = ShotGroup({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    Info().AddObject(group, TRUE, TRUE);
    Info().SelectObject(group, FALSE, TRUE, FALSE);
    AddSelectedPoint(9.0);
    const std::string path = qvx::DocumentFolder(GetProductRegistryBranch()) + "target.csv";
    // rfind from position 0 tests for a prefix. The test stops here if the documents folder was
    // not redirected, before the command can write into the user's own.
    ASSERT_EQ(path.rfind(Path("docs").GetString(), 0), 0u) << path;

    // host.targetDistance is not set yet, which stands for the cancelled dialog. Run still returns
    // true, because the command was handled.
    ASSERT_TRUE(Run(kTargetGroupStatistics));
    EXPECT_FALSE(std::filesystem::exists(path)) << "a cancelled dialog writes nothing";
    EXPECT_NE(Info().mObjects.Find(group), nullptr);

    host.targetDistance = kTargetDistance;
    ASSERT_TRUE(Run(kTargetGroupStatistics));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), std::string(qvx::kTargetCsvHeader) + "1,3,100.0,236.220,78.740,78.740,236.220,0.000,68.191\n");
    // An outside reader: python3's csv finds nine columns on every line.
    if (std::system("command -v python3 >/dev/null 2>&1") == 0) {
        // The path reaches the script as sys.argv[1]. It exits with 0 only for two rows, the
        // header and one target, of nine fields each.
        const std::string read = "python3 -c 'import csv, sys; rows = list(csv.reader(open(sys.argv[1], newline=\"\")));"
                                 " sys.exit(0 if len(rows) == 2 and all(len(r) == 9 for r in rows) else 1)' '" +
                                 path + "'";
        EXPECT_EQ(std::system(read.c_str()), 0) << path;
    }
    EXPECT_EQ(Info().mObjects.Find(group), nullptr) << "a measured copy takes the group's place";
    // The point selected beside the group has dropped out of the selection.
    ASSERT_EQ(Info().mSelection.GetCount(), 1);
    auto* copy = dynamic_cast<WZGroup*>(static_cast<WZObject*>(Info().mSelection.GetHead()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Members(*copy).size(), 8u);

    ASSERT_TRUE(Run(cmd::kUndo));
    EXPECT_NE(Info().mObjects.Find(group), nullptr);
    // Undo brings back the very same object, still with its three shots: the markers went into the
    // copy alone.
    EXPECT_EQ(Members(*group).size(), 3u);
}

} // namespace
