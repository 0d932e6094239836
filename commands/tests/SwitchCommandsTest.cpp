// The show switches and preference switches: each flips its setting, the item's check mark follows,
// preferences are written at once, and some say what they did.

#include "commands/tests/CommandFixture.h"
#include "preferences/CWZPreferences.h"

#include <functional>

using namespace qvx::test;

namespace {

// Adds nothing to CommandFixture; it gives these tests a suite name of their own, and GoogleTest
// builds a new fixture object for each of them.
class SwitchCommandsTest : public CommandFixture {};


} // namespace

// Works from a table that pairs a command id with a way to read the setting behind it. A row
// compares against the value it found, so it holds whether the setting starts on or off.
TEST_F(SwitchCommandsTest, EachSwitchFlipsItsSettingAndItsCheckMarkFollows)
{
    CWZPreferences& prefs = *mPreferences;
    const struct {
        int id;
        // Reads the setting anew at every call, so the same function gives the value before and
        // after a run.
        std::function<bool()> on;
    } cases[] = {
        {34222, [&] { return Info().mNativeLineWidths2D && Info().mNativeLineWidths3D; }},
        {34402, [&] { return Info().mSwitchstands; }},
        {34456, [&] { return Info().mShowBallast; }},
        {34556, [&] { return prefs.mUseViewPoints != 0; }},
        {34563, [&] { return prefs.mBallastTexture != 0; }},
        {35084, [&] { return prefs.mAutoRoadbed != 0; }},
        {35102, [&] { return prefs.mDisableScripts != 0; }},
        {35272, [&] { return prefs.mShowTextures != 0; }},
        {34258, [&] { return Info().mGridMode == 1; }},
        {34582, [&] { return Info().mStereographic; }},
        {34583, [&] { return Info().mAnaglyphic; }},
    };
    for (const auto& c : cases) {
        // With a setting that starts off, the row goes: mark 0, run, setting on, mark 1, run,
        // setting off.
        const bool before = c.on();
        EXPECT_EQ(Query(c.id).checked, before ? 1 : 0) << c.id;
        ASSERT_TRUE(Run(c.id)) << c.id;
        EXPECT_NE(c.on(), before) << c.id;
        EXPECT_EQ(Query(c.id).checked, before ? 0 : 1) << c.id;
        // The second run also puts the setting back, so a row leaves nothing behind for the next.
        // That matters for 34582 and 34583, which turn each other off.
        ASSERT_TRUE(Run(c.id));
        EXPECT_EQ(c.on(), before) << c.id << " switched twice";
    }
    // Eleven rows run twice make 22 commands, and none of them may have added a message.
    EXPECT_TRUE(services.boxes.empty()) << "these switches say nothing";
    EXPECT_EQ(prefs.mAutoBallast != 0, Info().mShowBallast) << "the plan's ballast switch is the preference";
}

TEST_F(SwitchCommandsTest, StereoKindsExcludeEachOtherAndWaitForAnEdit)
{
    ASSERT_TRUE(Run(34582));
    // Stereographic was switched on first so that this run has something to turn off.
    ASSERT_TRUE(Run(34583));
    EXPECT_TRUE(Info().mAnaglyphic);
    EXPECT_FALSE(Info().mStereographic) << "anaglyphic turns stereographic off";
    EXPECT_EQ(Query(34582).checked, 0);
    ASSERT_TRUE(Run(34582));
    EXPECT_TRUE(Info().mStereographic);
    EXPECT_FALSE(Info().mAnaglyphic);

    // A non-null edited object stands for an edit in progress.
    doc->Tools().mInput.editedObject = AddSelectedPoint(1.0);
    // Anaglyphic is off at this point, so a run that was not refused would show as true below.
    Run(34583);
    EXPECT_FALSE(Info().mAnaglyphic) << "refused while an object is edited";
    doc->Tools().mInput.editedObject = nullptr;
}

TEST_F(SwitchCommandsTest, SplineEndsStepThroughThreeStatesAndMarkTheDocument)
{
    // Cleared first, so the flag found set at the end must come from the command.
    Info().mModified = false;
    // Starting from 0 the command goes to 1, then 2, then back to 0; the check mark is on for both
    // non-zero states.
    const int steps[] = {1, 2, 0};
    for (int expected : steps) {
        ASSERT_TRUE(Run(35291));
        EXPECT_EQ(Info().mSplineEnds, expected);
        EXPECT_EQ(Query(35291).checked, expected != 0 ? 1 : 0);
    }
    EXPECT_TRUE(Info().mModified);
}

TEST_F(SwitchCommandsTest, AnimationSetupsExcludeEachOtherAndSayWhatTheyDid)
{
    CWZPreferences& prefs = *mPreferences;
    ASSERT_TRUE(Run(34575));
    EXPECT_EQ(prefs.mAnimationEditing, 1);
    // Needs the first setup still on from the run above, or the exclusion would not be tested.
    ASSERT_TRUE(Run(34620));
    EXPECT_EQ(prefs.mAnimationEditingNew, 1);
    EXPECT_EQ(prefs.mAnimationEditing, 0) << "the second-generation setup turns the first off";
    ASSERT_TRUE(Run(34620));
    EXPECT_EQ(prefs.mAnimationEditingNew, 0);
    ASSERT_TRUE(Run(34579));
    // Four runs give four messages: the first setup being turned off by the second adds none. A
    // shorter list ends the test here, before the indexes below read past its end.
    ASSERT_EQ(services.boxes.size(), 4u);
    EXPECT_EQ(services.boxes[0], "Animation setup enabled");
    EXPECT_EQ(services.boxes[1], "2nd-gen Animation setup enabled");
    EXPECT_EQ(services.boxes[2], "2nd-gen Animation setup disabled");
    EXPECT_EQ(services.boxes[3], "Turnout Calculator enabled");
}

TEST_F(SwitchCommandsTest, ShowBallastIn3DLeavesThePreferenceAndViewPointsWaitForAnEdit)
{
    CWZPreferences& prefs = *mPreferences;
    const int kept = prefs.mAutoBallast;
    const int keptTrack = prefs.mShowTrack;
    // Must be set before the two runs: in the plan, the ballast switch and its preference go
    // together.
    Info().mIn3DMode = true;
    ASSERT_TRUE(Run(34456));
    EXPECT_EQ(prefs.mAutoBallast, kept);
    ASSERT_TRUE(Run(34249));
    EXPECT_EQ(prefs.mShowTrack, keptTrack) << "Show Track in 3D";
    Info().mIn3DMode = false;

    doc->Tools().mInput.editedObject = AddSelectedPoint(1.0);
    const int viewPoints = prefs.mUseViewPoints;
    Run(34556);
    EXPECT_EQ(prefs.mUseViewPoints, viewPoints) << "refused while an object is edited";
    doc->Tools().mInput.editedObject = nullptr;
}

// Grid switches the plan's grid in the plan and the 3D view's own grid in 3D; the check mark shows
// the one of the mode.
TEST_F(SwitchCommandsTest, GridSwitchesTheGridOfTheMode)
{
    constexpr int kGrid = 34221;
    // The two grids start with opposite values, so a mark or a switch that used the wrong one
    // would show.
    Info().mShowGrid = 1;
    Info().mGrid3D = 0;
    Info().mIn3DMode = true;
    EXPECT_EQ(Query(kGrid).checked, 0);
    ASSERT_TRUE(Run(kGrid));
    EXPECT_EQ(Info().mGrid3D, 1);
    EXPECT_EQ(Info().mShowGrid, 1) << "the plan's grid stays";
    EXPECT_EQ(Query(kGrid).checked, 1);
    Info().mIn3DMode = false;
    // Now the plan's grid goes from 1 to 0 while the 3D grid keeps its 1, and the mark follows the
    // plan.
    ASSERT_TRUE(Run(kGrid));
    EXPECT_EQ(Info().mShowGrid, 0);
    EXPECT_EQ(Info().mGrid3D, 1);
    EXPECT_EQ(Query(kGrid).checked, 0);
}

// The View menu's zoom items work before the zoom family was ever chosen (its Tool Kit entries are made
// only then): the document's own handlers answer them.
TEST_F(SwitchCommandsTest, ZoomItemsWorkBeforeTheZoomFamilyWasChosen)
{
    constexpr int kZoomOut = 33016;
    constexpr int kZoomPrevious = 33014;
    constexpr int kZoomNext = 33015;
    Info().mZoom = 16.0;
    const double start = Info().mZoom;
    EXPECT_EQ(Query(kZoomOut).enabled, 1);
    EXPECT_EQ(Query(kZoomPrevious).enabled, 0) << "nothing to go back to yet";
    ASSERT_TRUE(Run(kZoomOut));
    // Zooming out twice leaves a level between the start and the current one, for Previous to
    // return to.
    ASSERT_TRUE(Run(kZoomOut));
    const double out = Info().mZoom;
    EXPECT_LT(out, start);
    EXPECT_EQ(Query(kZoomPrevious).enabled, 1);
    ASSERT_TRUE(Run(kZoomPrevious));
    EXPECT_GT(Info().mZoom, out);
    EXPECT_EQ(Query(kZoomNext).enabled, 1);
    // Next undoes the Previous above and must land on the very zoom saved in out.
    ASSERT_TRUE(Run(kZoomNext));
    EXPECT_DOUBLE_EQ(Info().mZoom, out);

    // While a polygon's vertices are edited Previous does nothing; Next still steps.
    Info().mHandleEditObject = 1;
    // The command still counts as run; only the zoom stays as it was.
    ASSERT_TRUE(Run(kZoomPrevious));
    EXPECT_DOUBLE_EQ(Info().mZoom, out);
    Info().mHandleEditObject = 0;
    // With the flag cleared Previous steps again, which also gives Next a level to go forward to.
    ASSERT_TRUE(Run(kZoomPrevious));
    EXPECT_GT(Info().mZoom, out);
    Info().mHandleEditObject = 1;
    ASSERT_TRUE(Run(kZoomNext));
    EXPECT_DOUBLE_EQ(Info().mZoom, out);
    Info().mHandleEditObject = 0;

    Info().mIn3DMode = true;
    EXPECT_EQ(Query(kZoomOut).enabled, 0);
    Info().mIn3DMode = false;
}
