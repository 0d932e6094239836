/*
 * Feeds short library texts to the reader and checks the parts, the document settings and the
 * exact messages that come out. The tests cover the line syntax, the closing of sections, faulty
 * input, units, definitions, header settings and the stacking of parts. A text goes through Read
 * into the fixture's current library, and the parts are then fetched by their place in the list.
 * Table tests call SetUp for each case to get a new library and a new run; tests of what lasts
 * from file to file call NewLibrary, which keeps the run.
 */
#include "partlib/tests/BdfTestSupport.h"

#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "partlib/BdfMode.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>

using qvx::partlib::test::JoinedMessages;

namespace {

class BdfReaderTest : public qvx::partlib::test::LibraryFixture {
protected:
    // The members of the only part, which must be a group.
    std::vector<WZObject*> OnlyGroupMembers()
    {
        // EXPECT is used because ASSERT cannot return from a function with a result. If the part
        // is no group the list stays empty, so callers check its size before indexing. The
        // pointers belong to the document and end with it.
        std::vector<WZObject*> members;
        EXPECT_EQ(Parts().size(), 1u);
        if (WZGroup* group = GroupAt(0)) {
            for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;)
                members.push_back(static_cast<WZObject*>(group->Members().GetNext(pos)));
        }
        return members;
    }
};

void ExpectPoint(const WZVector3& p, double x, double y, double z = 0.0)
{
    // The expected x and y are written to seven decimals, hence the wider tolerance than for z.
    EXPECT_NEAR(p.x, x, 1e-7);
    EXPECT_NEAR(p.y, y, 1e-7);
    EXPECT_NEAR(p.z, z, 1e-9);
}

} // namespace

TEST_F(BdfReaderTest, SectionLineGivesArticleNameAndComment)
{
    // The second name checks the quoting: a doubled quote inside quotes stands for one quote. The
    // leading blanks and the text after the ; in the first line must have no effect.
    const auto outcome = Read("  Straight 4711 \"Gerade 100\" 100 ; note\nEndStraight\n"
                              "Straight 12 \"T'out; Bogen \"\"B\"\"\" 50\nEndStraight\n");
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.partsPlaced, 2);
    EXPECT_EQ(JoinedMessages(outcome), "");
    ASSERT_NE(GroupAt(0), nullptr);
    EXPECT_EQ(GroupAt(0)->GetTitle(), "4711");
    EXPECT_EQ(GroupAt(0)->GetNameRef(), "Gerade 100");
    ASSERT_NE(GroupAt(1), nullptr);
    // Two blanks follow Curved although the text has one after Bogen; the comparison is exact, so
    // a change to the word replacement shows here.
    EXPECT_EQ(GroupAt(1)->GetNameRef(), "Turnout; Curved  \"B\"") << "the ; inside quotes stays, words replaced";
    EXPECT_TRUE(GroupAt(0)->IsSectionalTrack()) << "library parts keep their size";
}

TEST_F(BdfReaderTest, EndLinesCloseSectionsByTheirNames)
{
    struct Case {
        const char* text;
        int parts;
        const char* messages;
    };
    // Letter case, a blank after End and a shortened name are all accepted. The accepted end name
    // depends on the opening keyword: EndTurnout closes Turnout_Left, but EndTurnout_Left does not
    // match. In the cases with a section after the unmatched end line the count still stays at 1.
    // The slip is placed although its end line is reported. A second EndHeader, unlike a second
    // EndStraight, gives no message.
    const Case cases[] = {
        {"Straight 1 a 100\nEndStraight\n", 1, ""},
        {"Straight 1 a 100\nEND STRAIGHT\n", 1, ""},
        {"Straight 1 a 100\nendst\n", 1, ""},
        {"Straight 1 a 100\nEndStraight\nEndStraight\nStraight 2 b 100\nEndStraight\n", 1,
         "Unmatched End, line 3\nEndStraight\n"},
        {"Turnout_Left 1 a\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\nEndTurnout_Left\nStraight 2 b 9\n"
         "EndStraight\n",
         1, "Unmatched End, line 4\nEndTurnout_Left\n"},
        {"Turnout_Left 1 a\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\nEndTurnout\n", 1, ""},
        {"DKW_Rechts 1 a 50 15 100 80\nEndKreuzung\n", 1, ""},
        {"DoubleSlip_Left 1 a 50 15 100 80\nEndDoubleSlip_Left\n", 1,
         "Unmatched End, line 2\nEndDoubleSlip_Left\n"},
        {"Header\nEnd Header\nEndHeader\nStraight 1 a 5\nEndStraight\n", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts the case with an empty library and new warning counters; otherwise parts would
        // add up and repeated warnings could be missing.
        SetUp();
        const auto outcome = Read(c.text);
        EXPECT_EQ(outcome.partsPlaced, c.parts);
        EXPECT_EQ(static_cast<int>(Parts().size()), c.parts);
        EXPECT_EQ(JoinedMessages(outcome), c.messages);
    }
}

TEST_F(BdfReaderTest, UnknownKeywordsAndUnclosedSections)
{
    // EndFooo ends the skipping and is not reported as unmatched. Straight 1 lies before it and is
    // lost, so the first part is the one titled 2.
    auto outcome = Read("Fooo 1 2\nStraight 1 a 100\nEndFooo\nStraight 2 b 100\nEndStraight\n");
    EXPECT_EQ(JoinedMessages(outcome), "Unrecognized keyword, line 1: Fooo\n");
    ASSERT_EQ(Parts().size(), 1u) << "the lines up to the next end line are skipped";
    EXPECT_EQ(GroupAt(0)->GetTitle(), "2");

    SetUp();
    outcome = Read("Structure 1 outer\nStructure 2 inner\nLine 0 0 100 0\n");
    EXPECT_EQ(JoinedMessages(outcome),
              "Line 2: Structure 2 \"inner\" has no end line (EndStructure) before the file ends\n"
              "Line 1: Structure 1 \"outer\" has no end line (EndStructure) before the file ends; the part is not "
              "made\n");
    EXPECT_TRUE(Parts().empty());
}

// Each error names its line and what is wrong; a part with an error is not made, the others are.
TEST_F(BdfReaderTest, FaultyLinesAreNamedAndTheirPartsLeftOut)
{
    struct Case {
        const char* text;
        const char* messages;
    };
    // A good part comes first (lines 1 to 3); each case then begins on line 4.
    const Case cases[] = {
        {"Structure 1 s\nLine 0 0 100\nEndStructure\n",
         "Line 5: Line has no y2 (it needs x1 y1 x2 y2)\n"
         "Line 6: Structure 1 \"s\" (from line 4) is not made: its lines have errors\n"},
        {"Track 1 t\nStraightTrack 0 0 180\nEndTrack\n",
         "Line 5: StraightTrack has no y2 (it needs x1 y1 x2 y2)\n"
         "Line 6: Track 1 \"t\" (from line 4) is not made: its lines have errors\n"},
        {"Turnout_Left 7 \"X Left\"\nStraightTrack 0 0 200 0\nCurvedTrack 0 0 500 15\n",
         "Line 4: Turnout_Left 7 \"X Left\" has no end line (EndTurnout) before the file ends; the part is not "
         "made\n"},
        {"Straight 1 a abc\nEndStraight\n",
         "Line 4: the length of Straight is \"abc\", not a number\n"
         "Line 5: Straight 1 \"a\" (from line 4) is not made: its lines have errors\n"},
        {"Straight 1 a\nEndStraight\n",
         "Line 4: Straight has no length (it needs length)\n"
         "Line 5: Straight 1 \"a\" (from line 4) is not made: its lines have errors\n"},
        {"Curve 1 r 500\nEndCurve\n",
         "Line 4: Curve has no angle (it needs radius angle)\n"
         "Line 5: Curve 1 \"r\" (from line 4) is not made: its lines have errors\n"},
        {"Structure 1 s\nCurve 500\nCurvedTrack 0 0 500 x15\nEndStructure\n",
         "Line 5: Curve has no angle (it needs radius angle)\n"
         "Line 6: the angle of CurvedTrack is \"x15\", not a number\n"
         "Line 7: Structure 1 \"s\" (from line 4) is not made: its lines have errors\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        const auto outcome = Read("Define L = 100\nStraight 2 b L\nEndStraight\n" + std::string(c.text));
        EXPECT_EQ(JoinedMessages(outcome), c.messages);
        ASSERT_EQ(outcome.partsPlaced, 1) << "only the good part counts";
        ASSERT_NE(GroupAt(0), nullptr);
        EXPECT_EQ(GroupAt(0)->GetTitle(), "2");
    }
}

TEST_F(BdfReaderTest, StatementsBuildTheirObjects)
{
    // Set before reading, since the line takes its elevation while it is built. The arc is
    // expected at z 0, so track does not take this value.
    Info().GetCurrentLayer()->mDefaultElevation = 0.3;
    const auto outcome = Read("Structure 1 s\nLine 0 0 100 0\nCurvedTrack 0 0 500 30\nEndStructure\n");
    EXPECT_EQ(JoinedMessages(outcome), "");
    const std::vector<WZObject*> members = OnlyGroupMembers();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->GetKind(), qvx::kKindLine);
    EXPECT_FALSE(members[0]->IsTrack());
    EXPECT_NEAR(members[0]->Length2D(), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(members[0]->GetStartPoint().z, 0.3) << "lines take the current layer's elevation";
    const auto* arc = dynamic_cast<WZCircle*>(members[1]);
    ASSERT_NE(arc, nullptr);
    EXPECT_TRUE(arc->IsTrack());
    EXPECT_NEAR(arc->GetRadius(), 0.5, 1e-12);
    // The part was moved up the column by nothing: it is the first.
    ExpectPoint(arc->GetStartPoint(), 0.0, 0.0);
    // The end of a 30 degree arc of radius 0.5 from the origin: x = 0.5 * sin 30 = 0.25 and y =
    // 0.5 * (1 - cos 30) = 0.0669873.
    ExpectPoint(arc->GetEndPoint(), 0.25, 0.0669873);
}

TEST_F(BdfReaderTest, CurvedTrackSetsTheSectionOption)
{
    struct Case {
        const char* line;
        bool leftHand; // the option becomes the turnout's second-article flag
    };
    // The flag stays set when the fifth number is missing or 0. A start angle of 120 clears it,
    // and so does a last word beginning with revers in either letter case.
    const Case cases[] = {
        {"CurvedTrack 0 0 500 15", true},
        {"CurvedTrack 0 0 500 15 0", true},
        {"CurvedTrack 0 0 500 15 120", false},
        {"CurvedTrack 0 0 500 15 0 x revers", false},
        {"CurvedTrack 0 0 500 15 0 x REVERSED", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        // The section's own line and a second straight at 15 degrees are needed to make a turnout
        // at all; with a plain group TurnoutAt would give null.
        Read(std::string("Straight 1 T 200\nStraightTrack 40 -2.6795 200 40.1924\n") + c.line + "\nEndStraight\n");
        ASSERT_NE(TurnoutAt(0), nullptr);
        EXPECT_EQ(TurnoutAt(0)->IsLeftRoute(), c.leftHand);
    }
}

TEST_F(BdfReaderTest, CenterRectanglesAndColours)
{
    const auto outcome = Read("Structure 1 s RGB 1 2 3\nRectangle 0 0 10 20\nRectangle 0 0 10 20 grau\n"
                              "Rectangle 0 0 10 20\nRectangle 0 0 10 20 Grau\nRectangle 0 0 10 20 black\n"
                              "Center 10 20 0\nEndStructure\n");
    EXPECT_EQ(JoinedMessages(outcome), "");
    const std::vector<WZObject*> members = OnlyGroupMembers();
    ASSERT_EQ(members.size(), 5u);
    // COLORREF keeps red in the lowest byte, so RGB 1 2 3 is 0x030201. The third rectangle names
    // no colour and takes the grey of the one before it, not the section's colour.
    const COLORREF expected[] = {0x030201, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0};
    for (std::size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* polygon = dynamic_cast<WZPolygon*>(members[i]);
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->GetColor(), expected[i]);
        EXPECT_TRUE(polygon->IsOpen());
        ASSERT_EQ(polygon->GetVertexCount(), 5);
        // The third vertex is the corner opposite the start: 10 and 20 millimetres become 0.01 and
        // 0.02. The Center line must leave it where it is.
        ExpectPoint(polygon->GetVertices()[2].pos, 0.01, 0.02);
    }
}

TEST_F(BdfReaderTest, CenterTakesTheNumbersWithoutTheUnit)
{
    const char* files[] = {"Structure 1 s\nCenter 10 20 0\n", "Inch\nStructure 1 s\nMitte 10 20 0\n",
                           "Inch\nStructure 1 s\nStraight 1 x 100\nCenter 10 20 0\n"};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        // The reader is used directly because the texts leave their section open, and Current can
        // then be asked for its position. Read would report the missing end line instead.
        qvx::partlib::BdfReader reader(Info(), mRun);
        ASSERT_TRUE(reader.ReadLines(text));
        ASSERT_NE(reader.Current(), nullptr);
        // The position stays 10 and 20, whereas a rectangle's 10 becomes 0.01; the Inch line makes
        // no difference either.
        ExpectPoint(reader.Current()->Position(), 10.0, 20.0, 0.0);
    }
}

TEST_F(BdfReaderTest, TheLibraryAsksBeforeRescalingAndShowsOnWhite)
{
    // Both values are cleared after the library was made, so what is found afterwards was set by
    // the reading.
    Info().mOwnerFlags = 0;
    Info().mBackground3D = 0;
    Read("Straight 1 a 100\nEndStraight\n");
    EXPECT_EQ(Info().mOwnerFlags, qvx::partlib::BdfReader::kOwnerWarnWhenRescaling);
    EXPECT_EQ(Info().mBackground3D, 0xFFFFFFu);
}

TEST_F(BdfReaderTest, HeaderScaleAndCurrency)
{
    struct Case {
        const char* header;
        double scale;
        const char* messages;
    };
    // Names are found in either letter case, and the German keyword is accepted in Latin-1 and in
    // UTF-8. With blanks around the equals sign the scale stays as it was and no message is given.
    // An unknown name also leaves the scale alone but is reported. The hex escapes end before the
    // s, which is no hex digit.
    const Case cases[] = {
        {"Scale=h0", 87.08571428571, ""},
        {"Scale N", 160, ""},
        {"Scale = N", 87.08571428571, ""},
        {"Ma\xDFstab N", 160, ""},
        {"Ma\xC3\x9Fstab TT", 120, ""},
        {"Scale XY", 87.08571428571, "Unknown scale: XY\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        SetUp();
        // A known starting value lets the cases with an unchanged scale be told from those that
        // set one.
        Info().mModelScale = 87.08571428571;
        const auto outcome = Read(std::string("Header\n") + c.header + "\nEndHeader\nStraight 1 a 100\nEndStraight\n");
        EXPECT_EQ(JoinedMessages(outcome), c.messages);
        EXPECT_DOUBLE_EQ(Info().mModelScale, c.scale);
    }

    SetUp();
    Read("Header\nCurrency DM\nEndHeader\nStructure 1 a\nPrice 12.5\nLine 0 0 1 0\nEndStructure\n");
    ASSERT_NE(GroupAt(0), nullptr);
    // A price in DM is halved: 12.5 becomes 6.25.
    EXPECT_DOUBLE_EQ(GroupAt(0)->mCost, 6.25);
}

TEST_F(BdfReaderTest, AFileWithoutAHeaderKeepsTheScaleAndCurrencyOfTheRun)
{
    Read("Header\nScale N\nCurrency DM\nEndHeader\n");
    // A second file without a header, into a new library: a straight takes four N track widths, a
    // price is still in marks, and the library is at N.
    NewLibrary();
    // Guards the last check: if a new library already began at 160, that check would prove nothing
    // about the run.
    ASSERT_NE(Info().mModelScale, 160.0);
    Read("Structure 1 a\nPrice 10\nLine 0 0 1 0\nEndStructure\nStraight 2 b 100\nEndStraight\n");
    ASSERT_EQ(Parts().size(), 2u);
    EXPECT_DOUBLE_EQ(GroupAt(0)->mCost, 5.0);
    // 4 * 1.435 / 160 + 0.025 = 0.060875. At the scale of the other tests the place would be about
    // 0.0909, so this shows that the run's scale is also used for the spacing.
    EXPECT_NEAR(GroupAt(1)->GetStartPoint().y, 4 * 1.435 / 160.0 + 0.025, 1e-9);
    EXPECT_DOUBLE_EQ(Info().mModelScale, 160.0);
}

TEST_F(BdfReaderTest, PartsStackAlongYInTheOrderTheyEnd)
{
    const auto outcome = Read("Straight 1 a 100\nEndStraight\nCurve 2 b 500 30 200\nEndCurve\n"
                              "Straight 3 c 100\nEndStraight\n");
    EXPECT_EQ(JoinedMessages(outcome), "");
    const std::vector<WZObject*> parts = Parts();
    ASSERT_EQ(parts.size(), 3u);
    // Four track widths at the library's scale and a gap of 0.025 between parts.
    const double straight = 4 * 1.435 / 87.08571428571 + 0.025;
    EXPECT_NEAR(straight, 0.0909121, 1e-7);
    WZVector3 low;
    parts[1]->GetMinCorner(low);
    EXPECT_NEAR(low.y, straight, 1e-9);
    // The curve's own height is below its minimum spacing of 0.2.
    parts[2]->GetMinCorner(low);
    // 0.0909121 + 0.2 + 0.025 = 0.3159121.
    EXPECT_NEAR(low.y, straight + 0.2 + 0.025, 1e-9);
    // A lower bound only: the drawing must hold all three parts and a margin of 0.1, and may be
    // larger.
    EXPECT_GE(Info().mDrawingSize.y, straight * 2 + 0.225 + 0.1 - 1e-9);
}

TEST_F(BdfReaderTest, UnitsDefinitionsMacrosAndLoops)
{
    // Six straights are written but four parts are expected: the bodies of the macro and of the
    // loop place nothing, and calling Foo adds no message. Zoll stands directly before the second
    // straight, which is still measured in millimetres.
    const auto outcome =
        Read("Inch\nStraight 1 a 100\nEndStraight\nMeter\nZoll\nStraight 2 b 100\nEndStraight\n"
             "Define T = a b\nDefine W = 2*T\nStraight 3 T W\nEndStraight\n"
             "Macro Foo\nStraight 4 x 100\nEndStraight\nEndMacro\nFoo 1 2\n"
             "For i 1 2\nStraight 5 y 100\nEndStraight\nEndFor\n"
             "Define D = 1 5 0\nStraight 6 d D\nEndStraight\n");
    EXPECT_EQ(JoinedMessages(outcome), "");
    const std::vector<WZObject*> parts = Parts();
    ASSERT_EQ(parts.size(), 4u);
    // The straights lie along x, so the width of the bounding box is their length.
    const auto lengthOf = [&](std::size_t i) {
        WZVector3 low, high;
        parts[i]->GetMinCorner(low);
        parts[i]->GetMaxCorner(high);
        return high.x - low.x;
    };
    EXPECT_NEAR(lengthOf(0), 0.254, 1e-12) << "an inch unit is a tenth of an inch";
    EXPECT_NEAR(lengthOf(1), 0.1, 1e-12);
    EXPECT_EQ(GroupAt(2)->GetTitle(), "3");
    EXPECT_EQ(GroupAt(2)->GetNameRef(), "T") << "names are not expressions";
    // W = 2*ab: ab is no number, so the length is 0.
    EXPECT_NEAR(lengthOf(2), 0.0, 1e-12);
    // The definition 1 5 0 is read as 150, which gives 0.15.
    EXPECT_NEAR(lengthOf(3), 0.15, 1e-12) << "the fields of a definition join without spaces";
}

TEST_F(BdfReaderTest, UnsupportedStatementsWarnOncePerRun)
{
    auto outcome = Read("Structure 1 a\nCircle 1 2 3\nKreis 1 2 3\nLine 0 0 1 0\nEndStructure\n"
                        "Mast 2 m\nLine 0 0 1 0\nEndMast\nIf x\nLine 0 0 1 0\nEndIf\nIf y\nEndIf\n");
    // Kreis shares its warning with Circle, so it adds no second line. The two parts are the
    // structure and the first If; the second If is empty and places nothing.
    EXPECT_EQ(JoinedMessages(outcome), "Cannot process: Circle\nNot implemented: (6) Mast\nNot implemented: (9) If\n");
    EXPECT_EQ(Parts().size(), 2u) << "the mast is not placed; the If is a plain section";
    // Keeps the run and its counters. SetUp here would bring the warnings back and the next check
    // would fail.
    NewLibrary();
    outcome = Read("Structure 1 a\nFKreis 1 2 3\nEndStructure\nMast 2 m\nEndMast\n");
    EXPECT_EQ(JoinedMessages(outcome), "") << "the counters live as long as their warnings object";
}
