/*
 * Feeds definition text to the part-library reader and checks the objects it places and the
 * messages it gives. The first tests cover 3D sections and plan polygons, the later ones
 * unreadable files, odd line ends, limits and damaged text. Read adds to the fixture's current
 * library, so parts of successive calls pile up until SetUp is called again. Lengths in the text
 * are a thousand times those of the placed objects, so 100 is expected as 0.1.
 */
#include "partlib/tests/BdfTestSupport.h"

#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZMath.h"
#include "testsupport/TempFolder.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <fstream>

using qvx::partlib::test::JoinedMessages;

namespace {

// Adds access to the objects inside a placed part. The bad-input tests use the same class under a
// second name, which gives them their own suite name in the test output.
class Bdf3DTest : public qvx::partlib::test::LibraryFixture {
protected:
    // Gives the members of the part's group in list order. A part that is not there gives an empty
    // list, so callers check the size or use at(0), which throws instead of reading past the end.
    std::vector<WZObject*> Members(std::size_t part)
    {
        std::vector<WZObject*> members;
        if (WZGroup* group = GroupAt(part)) {
            for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;)
                members.push_back(static_cast<WZObject*>(group->Members().GetNext(pos)));
        }
        return members;
    }
};

using BdfBadInputTest = Bdf3DTest;

} // namespace

TEST_F(Bdf3DTest, BoxSidesAndGroupedPolygons)
{
    Read("3DSquare 1 box\n0 0 0\n10 20 5\nEnd\n");
    // A second Read into the same library: the box stays part 0 and the quads become part 1.
    Read("3DQuads 2 q\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n5 5 5\nEnd\n");
    ASSERT_EQ(Parts().size(), 2u);
    const std::vector<WZObject*> box = Members(0);
    ASSERT_EQ(box.size(), 1u);
    const auto* strip = dynamic_cast<WZPolygon*>(box[0]);
    ASSERT_NE(strip, nullptr);
    // The side strip visits the four corners and then the first again, with a lower and an upper
    // point at each: 5 * 2 = 10 vertices.
    ASSERT_EQ(strip->GetVertexCount(), 10);
    EXPECT_EQ(strip->GetPrimitiveMode(), 3);
    EXPECT_TRUE(strip->IsOpen());
    // Corners run (0,0), (10,0), (10,20), (0,20) and back to (0,0), each at height 0 and then 5,
    // all divided by 1000.
    const double expected[10][3] = {{0, 0, 0},     {0, 0, 0.005},     {0.01, 0, 0},     {0.01, 0, 0.005},
                                    {0.01, 0.02, 0}, {0.01, 0.02, 0.005}, {0, 0.02, 0},     {0, 0.02, 0.005},
                                    {0, 0, 0},     {0, 0, 0.005}};
    for (int i = 0; i < 10; ++i) {
        const WZVector3& p = strip->GetVertices()[static_cast<std::size_t>(i)].pos;
        EXPECT_NEAR(p.x, expected[i][0], 1e-12) << i;
        EXPECT_NEAR(p.y, expected[i][1], 1e-12) << i;
        EXPECT_NEAR(p.z, expected[i][2], 1e-12) << i;
    }
    const std::vector<WZObject*> quads = Members(1);
    ASSERT_EQ(quads.size(), 3u);
    // Nine points are taken in fours: two full quads, and a third polygon holding the one point
    // left over.
    const int counts[] = {4, 4, 1};
    for (std::size_t i = 0; i < quads.size(); ++i)
        EXPECT_EQ(dynamic_cast<WZPolygon*>(quads[i])->GetVertexCount(), counts[i]) << i;
}

// One text with five sections, each checked by its position among the placed parts. The plan
// polygon at the top level comes last, so it shifts no index.
TEST_F(Bdf3DTest, LinesStripsBodiesAndPlanPolygons)
{
    const auto outcome = Read("3DLines 1 l\n0 0 0\n100 0 0\n0 50 0\nEnd\n"
                              "3DTriangle_Fan 2 f RGB 255 0 0\n0 0 0\n1 0 0\n0 1 0\nEnd\n"
                              "3DSphere 50 12\nCenter 100 200 0\nEnd\n"
                              "Structure 4 p\nPolygon 0 p\n0 0\n0 10\n10 10\nEndPolygon\nEndStructure\n"
                              "Polygon 5 top\n0 0\n10 0\n10 10\nEndPolygon\n");
    // No messages at all, so the count of four below comes from an accepted text and not from a
    // section dropped with an error.
    EXPECT_EQ(JoinedMessages(outcome), "");
    ASSERT_EQ(Parts().size(), 4u) << "a plan polygon at the top level places nothing";
    const std::vector<WZObject*> lines = Members(0);
    // Three points make two lines: points one and two form the first, and point three starts the
    // second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0]->Length2D(), 0.1, 1e-12);
    EXPECT_FALSE(lines[0]->IsTrack());
    EXPECT_NEAR(lines[1]->GetStartPoint().y, 0.05, 1e-12) << "the second line has only its start";

    const auto* fan = dynamic_cast<WZPolygon*>(Members(1).at(0));
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(fan->GetPrimitiveMode(), 1);
    EXPECT_EQ(fan->GetVertexCount(), 3);
    // Red sits in the lowest byte, so RGB 255 0 0 is 0x0000FF and not 0xFF0000.
    EXPECT_EQ(fan->GetColor(), 0x0000FFu);

    // The body line gives radius and facets where other sections give article and name.
    const auto* sphere = dynamic_cast<WZMath*>(Members(2).at(0));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetBodyKind(), 0);
    EXPECT_NEAR(sphere->GetRadius(), 0.05, 1e-12);
    EXPECT_EQ(sphere->GetSegments(), 12);
    EXPECT_EQ(sphere->GetFillStyle(), 1) << "solid";
    // The library lays each part below the ones before it: the body moves down the list with its part.
    EXPECT_NEAR(sphere->mBodyCentre.x, 0.1, 1e-12);
    // Only a lower bound is checked, since the distance moved depends on the parts placed before;
    // the entered centre alone would give exactly 0.2.
    EXPECT_GT(sphere->mBodyCentre.y, 0.2 + 1e-3);
    // The start point has to move along with the centre: it stays one radius, 50 / 1000 = 0.05,
    // below it in y.
    EXPECT_NEAR(sphere->GetStartPoint().y, sphere->mBodyCentre.y - 0.05, 1e-12);

    // Entered clockwise, so its normal pointed down: the order is reversed to face up.
    const auto* plan = dynamic_cast<WZPolygon*>(Members(3).at(0));
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->GetVertexCount(), 3);
    // The points (0,0), (0,10), (10,10) reversed begin with (10,10), hence x = 0.01 at the first
    // vertex; without the reversal it would be 0.
    EXPECT_NEAR(plan->GetVertices()[0].pos.x, 0.01, 1e-12);
    EXPECT_GT(plan->NormalVector().z, 0.0);
}

// Separates a file that cannot be opened from one with nothing in it. A folder path and a missing
// file each report opened as false and add one message box; an empty file opens, places no part
// and is no error.
TEST_F(BdfBadInputTest, FilesThatCannotBeReadPlaceNothing)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.Path().string();
    auto outcome = qvx::partlib::ReadBdfFile(path, Info(), mRun);
    EXPECT_FALSE(outcome.opened);
    ASSERT_EQ(mServices.boxes.size(), 1u);
    // The box has to name the path, so the user can tell which file failed.
    EXPECT_NE(mServices.boxes[0].find(path), std::string::npos);
    outcome = qvx::partlib::ReadBdfFile(folder.File("missing.bdf"), Info(), mRun);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(mServices.boxes.size(), 2u);

    const std::string empty = folder.File("empty.bdf");
    std::ofstream(empty).close();
    outcome = qvx::partlib::ReadBdfFile(empty, Info(), mRun);
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.partsPlaced, 0);
    EXPECT_TRUE(Parts().empty());
}

TEST_F(BdfBadInputTest, LinesAndLimits)
{
    // CR-only line ends, a NUL in a name, Windows-1252 bytes and a line over 64 KiB.
    std::string text = "Straight 1 \"Gr\xFC" "n\" 100\rEndStraight\r";
    text += "Straight 2 \"a";
    // Appended as a single char because a NUL inside a string literal would end it for this
    // operator, and the text after it would never reach the reader.
    text += '\0';
    text += "b\" 100\nEndStraight\n";
    // 70 * 1024 is 71,680 digits, above the 65,536 bytes a line may have. The refused line opens
    // no section, which is why the EndStraight after it is reported as unmatched.
    text += "Straight 3 c " + std::string(70 * 1024, '1') + "\nEndStraight\n";
    auto outcome = Read(text);
    // The NUL ends its line: the second straight has lost its length.
    EXPECT_EQ(JoinedMessages(outcome), "Line 3: Straight has no length (it needs length)\n"
                                       "Line 4: Straight 2 \"a\" (from line 3) is not made: its lines have errors\n"
                                       "Line too long, line 5\nUnmatched End, line 6\nEndStraight\n");
    // Only the first straight survives, with its 0xFC byte kept unconverted in the name.
    ASSERT_EQ(Parts().size(), 1u);
    EXPECT_EQ(GroupAt(0)->GetNameRef(), "Gr\xFCn");

    // 1,000 open sections at most; the rest is refused without overrun.
    SetUp();
    std::string deep;
    for (int i = 0; i < 1002; ++i)
        deep += "Structure 1 s\n";
    deep += "Line 0 0 1 0\n";
    outcome = Read(deep);
    EXPECT_NE(JoinedMessages(outcome).find("Too many open sections, line 1001: Structure"), std::string::npos);
    EXPECT_NE(JoinedMessages(outcome).find("Line 1: Structure 1 \"s\" has no end line (EndStructure) before the file "
                                           "ends; the part is not made"),
              std::string::npos);
    EXPECT_TRUE(Parts().empty());

    // Many fields, many definitions.
    SetUp();
    std::string wide = "Structure 1 s";
    for (int i = 0; i < 150; ++i)
        wide += " 7";
    std::string defines;
    for (int i = 0; i < 10002; ++i)
        defines += "Define N" + std::to_string(i) + "x=" + std::to_string(i) + "\n";
    outcome = Read(defines + wide + "\nLine 0 0 N9999x 0\nEndStructure\n");
    EXPECT_NE(JoinedMessages(outcome).find("Too many definitions, line 10001"), std::string::npos);
    ASSERT_EQ(Parts().size(), 1u);
    // The line runs from 0 to N9999x = 9999, giving 9.999. This shows that the last accepted
    // definition still works and that 150 extra fields do not stop the part from being made.
    EXPECT_NEAR(Members(0).at(0)->Length2D(), 9.999, 1e-9);
}

// Checks no particular result, only that reading returns and that the reported number of parts
// matches the library, for a valid text cut short or with bytes changed.
TEST_F(BdfBadInputTest, CutAndMutatedFilesReadSafely)
{
    const std::string file = "Header\nScale N\nCurrency EU\nEndHeader\nDefine L = 100\n"
                             "Turnout_Left 7 \"X Left\"\nStraightTrack 0 0 2*L 0\nCurvedTrack 0 0 500 15\nPrice 3\n"
                             "EndTurnout\nWye 1 Y\n500 15\n500 15\nEndTurnout\nCrossing_Left 1 X 50 15 100 80\n"
                             "EndCrossing_Left\nCurvedturnout2_Right 1 C\n800 12\n600 15\nEndTurnout\n"
                             "3DSquare 1 box\n0 0 0\n10 20 5\nEnd\nStructure 1 s RGB 1 2 3\nRectangle 0 0 10 20 grau\n"
                             "Polygon 0 p\n0 0\n0 10\n10 10\nEndPolygon\nEndStructure\n";
    const auto consistent = [&](const std::string& text) {
        // A new library for each text; otherwise parts from earlier rounds would add to the size
        // and the comparison would fail.
        SetUp();
        const auto outcome = Read(text);
        EXPECT_EQ(outcome.partsPlaced, static_cast<int>(Parts().size())) << text;
    };
    // Cuts at every third byte from the empty text onward, so the text ends inside numbers, quoted
    // names and open sections.
    for (std::size_t cut = 0; cut <= file.size(); cut += 3)
        consistent(file.substr(0, cut));
    // The fixed seed gives the same texts on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 32 bits by definition.
    std::uint32_t seed = 20261214;
    const auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round) {
        // Each round changes a fresh copy, so damage does not build up and no text differs from
        // the valid one in more than four bytes.
        std::string text = file;
        for (int edits = 1 + static_cast<int>(next() % 4); edits > 0; --edits)
            text[next() % text.size()] = static_cast<char>(next() >> 24);
        consistent(text);
    }
}
