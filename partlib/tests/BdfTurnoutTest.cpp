/*
 * Checks how the reader turns sections of lines and arcs into turnout records, and when it leaves
 * a plain group or places nothing. Each test reads a text, fetches the turnout by its place and
 * compares its type and numbers by index through Values and ExpectValues. Later tests cover the
 * joining of left and right versions, with a chooser that gives a fixed answer, and a comparison
 * with numbers computed by a Python script. Lengths are in metres; angles are in degrees or
 * radians depending on the turnout type and field.
 */
#include "partlib/tests/BdfTestSupport.h"

#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>
#include <cstdio>
#include <memory>

using qvx::partlib::test::JoinedMessages;

namespace {

class BdfTurnoutTest : public qvx::partlib::test::LibraryFixture {};

// The record values in order: frog, lengths 1 to 7, frog 2, lengths 8 and 9.
std::vector<double> Values(const WZTurnoutData& d)
{
    // The indices in the tests and the cells written by the Python script follow this order. The
    // second frog value sits at index 8, so lengths 8 and 9 are at indices 9 and 10.
    return {d.frogValue,      d.entryLength,    d.normalLength, d.routingLength, d.closureRadius, d.entryLength2,
            d.routingLength2, d.closureRadius2, d.frogValue2,   d.radiusN,       d.radiusR};
}

// Compares just the listed indices, which must lie between 0 and 10; a field left out of the list
// is not checked.
void ExpectValues(const WZTurnoutData& d, const std::vector<std::pair<int, double>>& expected)
{
    const std::vector<double> values = Values(d);
    for (const auto& [index, value] : expected)
        EXPECT_NEAR(values[static_cast<std::size_t>(index)], value, 1e-7) << "value index " << index;
}

// Gives the same answer each time. The answer is an index from 0 into the candidates; offered
// keeps the count from the last call, while asked collects every name.
class RecordingChooser : public qvx::partlib::ITurnoutChooser {
public:
    explicit RecordingChooser(int answer) : mAnswer(answer) {}
    int ChoosePairedTurnout(const CString& turnout, const std::vector<CString>& candidates) override
    {
        asked.emplace_back(turnout.GetString());
        offered = candidates.size();
        return mAnswer;
    }
    std::vector<std::string> asked;
    std::size_t offered = 0;

private:
    int mAnswer;
};

} // namespace

TEST_F(BdfTurnoutTest, StraightSectionBecomesATurnout)
{
    // The second straight rises 42.8719 over 160, which is the tangent of 15 degrees. It is 2.6795
    // below the axis at x = 40 and so crosses it at x = 50, which gives the entry length 0.05. The
    // main line of 200 comes from the section line itself.
    const auto outcome = Read("Straight 1 T 200\nStraightTrack 40 -2.6795 200 40.1924\nCurvedTrack 0 0 500 15\n"
                              "Price 30\nEndStraight\n");
    EXPECT_EQ(JoinedMessages(outcome), "");
    WZTurnout* turnout = TurnoutAt(0);
    ASSERT_NE(turnout, nullptr);
    EXPECT_EQ(turnout->GetType(), WZTurnoutData::Straight);
    ExpectValues(turnout->GetData(), {{0, 15}, {1, 0.05}, {2, 0.2}, {3, 0.2}, {4, 0.5}, {5, 0}, {10, 0}});
    EXPECT_EQ(turnout->GetPartNumber(), "1");
    EXPECT_EQ(turnout->GetData().name, "T");
    EXPECT_DOUBLE_EQ(turnout->GetCost(), 30.0);

    SetUp();
    Read("Straight 1 T 200\nStraightTrack 40 -2.6795 200 40.1924\nCurvedTrack 0 0 500 15\nCurvedTrack 0 0 500 9\n"
         "EndStraight\n");
    ASSERT_NE(GroupAt(0), nullptr) << "two arcs: a plain group";
    // The section's own line, the straight and the two arcs make four members.
    EXPECT_EQ(GroupAt(0)->Members().GetCount(), 4);
}

TEST_F(BdfTurnoutTest, TrackSectionRecognisesItsLines)
{
    // One horizontal straight, one crossing straight and an arc.
    Read("Track 1 T\nStraightTrack 0 0 200 0\nStraightTrack 40 -2.6795 200 40.1924\nCurvedTrack 0 0 500 15\n"
         "EndTrack\n");
    ASSERT_NE(TurnoutAt(0), nullptr);
    ExpectValues(TurnoutAt(0)->GetData(), {{0, 15}, {1, 0.05}, {2, 0.2}, {3, 0.2}, {4, 0.5}});

    // Two parallel straights: the shorter is main, their lengths add, value 4 is measured to the longer.
    SetUp();
    Read("Track 1 T\nStraightTrack 0 0 100 0\nStraightTrack 0 10 300 10\nStraightTrack 40 -2.6795 200 40.1924\n"
         "CurvedTrack 0 0 500 15\nEndTrack\n");
    ASSERT_NE(TurnoutAt(0), nullptr);
    // The two parallel lengths 100 and 300 add up to 0.4.
    ExpectValues(TurnoutAt(0)->GetData(), {{2, 0.4}, {4, 0.5}});

    SetUp();
    Read("Track 1 T\nStraightTrack 0 0 100 0\nStraightTrack 0 0 100 50\nStraightTrack 0 0 100 -80\n"
         "CurvedTrack 0 0 500 15\nEndTrack\n");
    EXPECT_NE(GroupAt(0), nullptr) << "three pairwise non-parallel straights stay a plain group";

    // Three connecting points and more than four members: the angle between main and the rising line.
    SetUp();
    Read("Track 1 T\nConnectingPoint\nConnectingPoint\nConnectingPoint\nLine 0 0 1 0\nStraightTrack 0 0 100 0\n"
         "StraightTrack 100 0 200 0\nStraightTrack 20 -2 200 16\nCurvedTrack 0 0 500 30\nEndTrack\n");
    ASSERT_NE(TurnoutAt(0), nullptr);
    // The rising line goes from (20, -2) to (200, 16), a slope of 18 / 180 = 0.1 or about 5.71
    // degrees. The arc's 30 degrees must not be used. The factor turns radians into degrees.
    EXPECT_NEAR(TurnoutAt(0)->GetData().frogValue, std::atan(0.1) * 57.29577951308232, 1e-9);
    EXPECT_NEAR(TurnoutAt(0)->GetData().normalLength, 0.2, 1e-12);
}

TEST_F(BdfTurnoutTest, LeftAndRightTurnouts)
{
    const auto outcome = Read("Turnout_Left 7 L\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\nEndTurnout\n"
                              "Weiche_Rechts 8 R\nStraightTrack 0 0 300 0\nCurvedTrack 0 0 500 15\nEndWeiche\n");
    EXPECT_EQ(JoinedMessages(outcome), "");
    ASSERT_EQ(Parts().size(), 2u);
    WZTurnout* left = TurnoutAt(0);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetType(), WZTurnoutData::Snap);
    // For this type the angle is held in radians at index 3: 15 degrees is 0.2617994. The frog
    // value stays 0.
    ExpectValues(left->GetData(), {{0, 0}, {1, 0.01}, {2, 0.2}, {3, 0.2617994}, {4, 0.5}, {5, 0}, {10, 0}});
    EXPECT_TRUE(left->IsLeftRoute());
    EXPECT_EQ(left->GetData().partLeft, "7");
    ASSERT_NE(TurnoutAt(1), nullptr);
    EXPECT_FALSE(TurnoutAt(1)->IsLeftRoute());
    EXPECT_EQ(TurnoutAt(1)->GetData().partRight, "8");

    struct Case {
        const char* body;
        const char* message;
    };
    // These turnouts need exactly one line and one arc. With too many or too few the part is
    // dropped with a message, not kept as a plain group.
    const Case refused[] = {
        {"StraightTrack 0 0 200 0\nStraightTrack 0 0 100 0\nCurvedTrack 0 0 500 15\n",
         "Two lines defined: (5) Turnout\n"},
        {"StraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\nCurvedTrack 0 0 500 9\n", "Two curves defined: (5) Turnout\n"},
        {"StraightTrack 0 0 200 0\n", "Missing a curve: (3) Turnout\n"},
        {"CurvedTrack 0 0 500 15\n", "Missing a line: (3) Turnout\n"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.body);
        SetUp();
        const auto result = Read(std::string("Turnout_Left 7 L\n") + c.body + "EndTurnout\n");
        EXPECT_EQ(JoinedMessages(result), c.message);
        EXPECT_TRUE(Parts().empty());
    }
}

TEST_F(BdfTurnoutTest, WyesAndThreeWayTurnouts)
{
    Read("Wye 1 Y\n500 15\n500 15\nEndTurnout\n");
    WZTurnout* wye = TurnoutAt(0);
    ASSERT_NE(wye, nullptr);
    EXPECT_EQ(wye->GetType(), WZTurnoutData::Wye);
    // For radius 0.5 and 15 degrees: 0.5 * tan 7.5 = 0.0658262 is the entry length and 0.5 * sin
    // 15 = 0.1294095 the length along x. The closure radius is 95 percent of the drawn one, 0.475.
    // Both arcs are alike, so both routes carry the same numbers.
    ExpectValues(wye->GetData(), {{0, 15},
                                  {8, 15},
                                  {1, 0.0658262},
                                  {5, 0.0658262},
                                  {2, 0.1294095},
                                  {3, 0.1294095},
                                  {6, 0.1294095},
                                  {4, 0.475},
                                  {7, 0.475},
                                  {9, 0},
                                  {10, 0}});

    for (const char* lines : {"", "500 15\n"}) {
        SCOPED_TRACE(lines);
        SetUp();
        const auto outcome = Read(std::string("Wye 1 Y\n") + lines + "EndTurnout\n");
        EXPECT_EQ(JoinedMessages(outcome), "");
        EXPECT_EQ(TurnoutAt(0), nullptr) << "a wye needs both arcs";
        // Without any arc there is nothing to place; one arc is kept as a plain part.
        EXPECT_EQ(Parts().size(), lines[0] == '\0' ? 0u : 1u);
    }

    SetUp();
    Read("ThreeWayTurnout 1 D\nStraightTrack 0 0 0 0\nCurvedTrack 0 0 500 15\nCurvedTrack 0 0 600 12 180\n"
         "EndTurnout\n");
    WZTurnout* threeWay = TurnoutAt(0);
    ASSERT_NE(threeWay, nullptr);
    EXPECT_EQ(threeWay->GetType(), WZTurnoutData::ThreeWay);
    // The straight has no length here, and the main length equals that of the first arc, 0.5 * sin
    // 15. The second arc gives 0.95 * 0.6 = 0.57 and its own angle of 12.
    ExpectValues(threeWay->GetData(), {{0, 15}, {2, 0.1294095}, {3, 0.1294095}, {4, 0.475}, {7, 0.57}, {8, 12}});

    SetUp();
    Read("ThreeWayTurnout 1 D\nStraightTrack 0 0 100 0\nCurvedTrack 0 0 500 15\nEndTurnout\n");
    EXPECT_NE(GroupAt(0), nullptr) << "a missing arc leaves a plain group";
}

TEST_F(BdfTurnoutTest, CrossingsAndSlips)
{
    struct Case {
        const char* text;
        int type;
        std::vector<std::pair<int, double>> values;
    };
    // The last length follows from the ratio of the two lines: 50 * 80 / 100 = 40. The right-hand
    // crossing holds the four lengths in reverse order, and the symmetric one uses 100 for both
    // lines and ignores the 80. A slip without arcs has type 8, and the two arcs change it to 7.
    const Case cases[] = {
        {"Crossing_Left 1 X 50 15 100 80\nEndCrossing_Left\n", 6, {{0, 15}, {1, 0.05}, {2, 0.1}, {3, 0.08}, {4, 0.04}}},
        {"Crossing_Right 1 X 50 15 100 80\nEnd\n", 6, {{1, 0.04}, {2, 0.08}, {3, 0.1}, {4, 0.05}}},
        {"Kreuzung_Symmetrisch 1 X 50 15 100 80\nEndKreuzung\n", 6, {{1, 0.05}, {2, 0.1}, {3, 0.1}, {4, 0.05}}},
        {"DoubleSlip_Symmetric 1 X 50 15 100\nEndCrossing\n", 8, {{2, 0.1}}},
        {"DoubleSlip_Symmetric 1 X 50 15 100\nCurvedTrack 0 0 500 15\nCurvedTrack 0 0 500 15\nEndCrossing\n", 7,
         {{2, 0.1}}},
        {"DKW_Links 1 X 50 15 100 80\nEndKreuzung\n", 8, {{2, 0.1}, {3, 0.08}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        const auto outcome = Read(c.text);
        EXPECT_EQ(JoinedMessages(outcome), "");
        WZTurnout* turnout = TurnoutAt(0);
        ASSERT_NE(turnout, nullptr);
        EXPECT_EQ(turnout->GetType(), c.type);
        ExpectValues(turnout->GetData(), c.values);
    }

    // A crossing inside another section places nothing of its own; the outer group keeps its members.
    SetUp();
    Read("Structure 1 S\nLine 0 0 1 0\nCrossing_Left 2 X 50 15 100 80\nCurvedTrack 0 0 500 15\nEndCrossing_Left\n"
         "EndStructure\n");
    ASSERT_EQ(Parts().size(), 1u);
    ASSERT_NE(GroupAt(0), nullptr);
    EXPECT_EQ(GroupAt(0)->Members().GetCount(), 2);
}

TEST_F(BdfTurnoutTest, CurvedTurnouts)
{
    Read("Curvedturnout_Right 1 C\n600 15\n800 12\nEndTurnout\nBogenweiche_Links 2 C\n600 15\n800 10\nEndWeiche\n");
    ASSERT_EQ(Parts().size(), 2u);
    WZTurnout* right = TurnoutAt(0);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetType(), WZTurnoutData::Offset);
    // The first arc gives the radius 0.6 for both routes, and the entry length is the difference
    // 800 - 600 = 0.2. Indices 2 and 3 are the two angles in radians. Both frog values are half
    // the second angle, 12 / 2 = 6.
    ExpectValues(right->GetData(), {{9, 0.6}, {10, 0.6}, {1, 0.2}, {2, 0.2617994}, {3, 0.2094395}, {0, 6}, {8, 6}});
    EXPECT_FALSE(right->IsLeftRoute());
    ASSERT_NE(TurnoutAt(1), nullptr);
    EXPECT_TRUE(TurnoutAt(1)->IsLeftRoute());

    // Drawn as arcs: the larger radius is route 8 whatever the order.
    SetUp();
    Read("Curvedturnout2_Right 1 C\n800 12\n600 15\nEndTurnout\n");
    ASSERT_NE(TurnoutAt(0), nullptr);
    // Each angle moves with its radius: 12 degrees stays with 0.8 and 15 degrees with 0.6.
    ExpectValues(TurnoutAt(0)->GetData(), {{9, 0.8}, {10, 0.6}, {2, 0.2094395}, {3, 0.2617994}});

    for (const char* keyword : {"Curvedturnout_Right", "Curvedturnout2_Left"}) {
        SCOPED_TRACE(keyword);
        SetUp();
        Read(std::string(keyword) + " 1 C\n600 15\nEndTurnout\n");
        EXPECT_EQ(TurnoutAt(0), nullptr) << "one coordinate line: a plain part";
    }
}

TEST_F(BdfTurnoutTest, LeftAndRightVersionsArePaired)
{
    const std::string pair = "Turnout_Left 7 \"X Left\"\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\n"
                             "EndTurnout\nTurnout_Right 8 \"X Right\"\nStraightTrack 0 0 200 0\n"
                             "CurvedTrack 0 0 500 15\nEndTurnout\n";
    auto outcome = Read(pair);
    EXPECT_EQ(outcome.partsPlaced, 1);
    ASSERT_EQ(Parts().size(), 1u);
    WZTurnout* merged = TurnoutAt(0);
    ASSERT_NE(merged, nullptr);
    // The merged turnout takes the name without its side word and both article numbers, and stays
    // left-handed like the first of the pair.
    EXPECT_EQ(merged->GetData().name, "X");
    EXPECT_EQ(merged->GetData().partLeft, "7");
    EXPECT_EQ(merged->GetData().partRight, "8");
    EXPECT_TRUE(merged->IsLeftRoute());

    // A third matching right hand: the chooser is asked; without one the answer is Cancel.
    const std::string three = pair + "Turnout_Right 9 \"X rechts\"\nStraightTrack 0 0 200 0\n"
                                     "CurvedTrack 0 0 500 15\nEndTurnout\n";
    SetUp();
    Read(three);
    // Two candidates and no chooser: nothing is joined, and all three parts stay.
    EXPECT_EQ(Parts().size(), 3u);

    SetUp();
    // Answer 1 picks the second candidate, article 9, whose name shows that the German word for
    // right is recognised too.
    RecordingChooser chooser(1);
    outcome = Read(three, &chooser);
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0], "X Left - 7");
    EXPECT_EQ(chooser.offered, 2u);
    ASSERT_EQ(Parts().size(), 2u);
    // Article 8 was offered but not chosen, so it remains as the second part.
    EXPECT_EQ(TurnoutAt(0)->GetData().partRight, "9");
    EXPECT_EQ(TurnoutAt(0)->GetData().name, "X");
    EXPECT_EQ(TurnoutAt(1)->GetData().name, "X Right") << "the unpaired one keeps its name";
}

TEST_F(BdfTurnoutTest, RecordsAgreeWithClosedFormsFromPython)
{
    // The script's arguments are fixed, so each run asks for the same thing. An output line has
    // the form type|values|text, with the line ends of the text written as a backslash and an n.
    const std::string command = std::string("/usr/bin/python3 ") + PARTLIB_SECTION_ORACLE + " 20261214 150";
    // The deleter closes the pipe even when an ASSERT below leaves the test early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    char buffer[8192];
    int compared = 0;
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        std::string line(buffer);
        const std::size_t bar1 = line.find('|');
        const std::size_t bar2 = line.find('|', bar1 + 1);
        // Catches a line with one bar or none: without a first bar, bar1 + 1 wraps to 0 and the
        // second search fails as well.
        ASSERT_NE(bar2, std::string::npos) << line;
        std::string text = line.substr(bar2 + 1);
        // Turns each two-character mark back into a line end and goes on searching behind it.
        for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
            text.replace(at, 2, "\n");
        SCOPED_TRACE(text);
        SetUp();
        const auto outcome = Read(text);
        EXPECT_EQ(JoinedMessages(outcome), "");
        WZTurnout* turnout = TurnoutAt(0);
        ASSERT_NE(turnout, nullptr);
        EXPECT_EQ(turnout->GetType(), std::stoi(line.substr(0, bar1)));
        const std::vector<double> values = Values(turnout->GetData());
        std::size_t index = 0;
        std::size_t pos = bar1 + 1;
        while (pos < bar2 && index < values.size()) {
            // The last cell has no comma before the bar, so its end is clipped to bar2. In
            // 8|15,-,0.1|... the bars are at 1 and 10, the cells begin at 2, 5 and 7, and the last
            // one ends at 10.
            const std::size_t comma = std::min(line.find(',', pos), bar2);
            const std::string cell = line.substr(pos, comma - pos);
            // A dash marks a value that is not compared; the index still moves on, so the later
            // cells keep their places.
            if (cell != "-") {
                const double expected = std::stod(cell);
                // The tolerance is absolute up to 1 and grows with the value above that.
                EXPECT_NEAR(values[index], expected, 1e-9 * std::max(1.0, std::fabs(expected))) << "value " << index;
            }
            ++index;
            pos = comma + 1;
        }
        // Fails when a line has fewer cells than the record has values.
        EXPECT_EQ(index, values.size());
        ++compared;
    }
    EXPECT_GT(compared, 0) << "the oracle wrote nothing";
}
