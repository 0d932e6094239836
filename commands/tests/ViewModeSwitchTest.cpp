/*
 * Switches the document between the plan and the 3D view and checks what each change keeps,
 * converts or restores. A fake host says whether a 3D view exists and can be made, and records the
 * calls it receives, so their order can be compared as a list. State set in one view is read again
 * after the way back: colour mode, selection, display switches and the cross-section line, which
 * follows the camera.
 */
#include "commands/CommandTable.h"
#include "commands/tests/CommandFixture.h"
#include "objects/tools/WZTool.h"

using namespace qvx::test;

namespace {

// A plan colour mode that 3D does not keep: entering turns it into 4.
constexpr int kQuestionableTrack = 5;

class ViewModeSwitchTest : public CommandFixture {};

TEST_F(ViewModeSwitchTest, WithoutA3DViewTheSwitchChangesNothing)
{
    Info().mColorMode = kQuestionableTrack;
    EXPECT_FALSE(Commands().Toggle3DView());
    EXPECT_FALSE(Info().mIn3DMode);
    EXPECT_EQ(Info().mColorMode, kQuestionableTrack);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ViewModeSwitchTest, RefusedDuringAnEditInAGroupOrWhileLoading)
{
    host.has3DView = true;
    struct Case {
        const char* what;
        // Turns one blocking condition on or off. The lambdas capture nothing, so they convert to
        // plain function pointers.
        void (*set)(CQvxDoc&, bool on);
    };
    const Case cases[] = {
        {"edit", [](CQvxDoc& d, bool on) { d.mDocInfo.mHandleEditObject = on ? 1 : 0; }},
        {"loading", [](CQvxDoc& d, bool on) { d.mDocInfo.mLoading = on; }},
        {"group",
         [](CQvxDoc& d, bool on) {
             if (on)
                 d.mDocInfo.mOpenGroups.push_back({});
             else
                 d.mDocInfo.mOpenGroups.pop_back();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(*doc, true);
        EXPECT_FALSE(Commands().Toggle3DView());
        EXPECT_FALSE(Info().mIn3DMode);
        // Cleared before the next case, so that each refusal has a single cause.
        c.set(*doc, false);
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ViewModeSwitchTest, QuestionableTrackEntersAsRailColourAndTheWayBackRestoresThePlan)
{
    host.has3DView = true;
    Info().mColorMode = kQuestionableTrack;
    // Another tool than select is made current, so that the select tool found after the return is
    // the switch's doing.
    doc->SelectToolFamily(qvx::kToolDraw, false);

    ASSERT_TRUE(Run(cmd::k3DView));
    EXPECT_TRUE(Info().mIn3DMode);
    EXPECT_EQ(Info().mColorMode, 4);
    EXPECT_EQ(Query(cmd::k3DView).checked, 1);
    EXPECT_EQ(Query(cmd::kUndo).enabled, 0) << "no undo in 3D";

    ASSERT_TRUE(Run(cmd::k2DView));
    EXPECT_FALSE(Info().mIn3DMode);
    EXPECT_TRUE(Info().mViewSwitching) << "the plan view made anew is told to keep its place";
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolSelect);
    // The bars are hidden before the 3D view is made and restored after the plan view is back.
    // Each switch ends with the timer.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide 2D bars", "3D view", "timer", "plan view", "restore 2D bars", "timer"}));
}

TEST_F(ViewModeSwitchTest, AViewThatCannotBeMadeLeavesThePlanAsItWas)
{
    host.has3DView = true;
    // The host has a 3D view but fails to make it.
    host.viewMade = false;
    Info().mColorMode = kQuestionableTrack;
    Run(cmd::k3DView);
    EXPECT_FALSE(Info().mIn3DMode);
    EXPECT_EQ(Info().mColorMode, kQuestionableTrack);
    // The bars were already hidden when the view failed, so they have to be restored; no plan view
    // is made, as the old one was never left.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide 2D bars", "3D view", "restore 2D bars", "timer"}));
}

TEST_F(ViewModeSwitchTest, BackInThePlanTheCrossSectionLineLiesWhereThe3DViewCut)
{
    host.has3DView = true;
    Info().mVisibleMin = WZVector3(0.0, 0.0, 0.0);
    Info().mVisibleMax = WZVector3(8.0, 4.0, 0.0);
    ASSERT_TRUE(Run(34399));
    ASSERT_TRUE(Run(cmd::k3DView));
    // Walked to look along +y at (10, 12); the line ran along +x and keeps its two metres.
    Info().mCameraEye = WZVector3(10, 10, 1);
    Info().mCameraTarget = WZVector3(10, 12, 1);
    ASSERT_TRUE(Run(cmd::k2DView));
    const WZObject* line = nullptr;
    for (POSITION pos = Info().mCurrentList->GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(Info().mCurrentList->GetNext(pos));
        if (object->IsSectionLine())
            line = object;
    }
    ASSERT_NE(line, nullptr);
    const WZVector3 start = line->GetStartPoint();
    const WZVector3 end = line->GetEndPoint();
    // The cut lies at the camera's target, square to the view. Looking along +y at (10, 12), the
    // two metres reach one metre to either side, from x = 9 to x = 11 at y = 12.
    EXPECT_NEAR(start.x, 9.0, 1e-12);
    EXPECT_NEAR(start.y, 12.0, 1e-12);
    EXPECT_NEAR(start.z, 0.5, 1e-12);
    EXPECT_NEAR(end.x, 11.0, 1e-12);
    EXPECT_NEAR(end.y, 12.0, 1e-12);
    // The document keeps the ends of the section as well, and they must agree with the line in the
    // plan.
    EXPECT_EQ(Info().mSectionStart[0], start.x);
    EXPECT_EQ(Info().mSectionEnd[1], end.y);

    // Straight down (no plan direction) says nothing about the cut: the line stays.
    ASSERT_TRUE(Run(cmd::k3DView));
    Info().mCameraEye = WZVector3(10, 12, 5);
    ASSERT_TRUE(Run(cmd::k2DView));
    EXPECT_EQ(line->GetStartPoint().x, start.x);
}

// The plan gets back its selection and its own track and ballast switches; 3D keeps its own.
TEST_F(ViewModeSwitchTest, ThePlanGetsBackItsSelectionAndItsOwnTrackAndBallastSwitches)
{
    host.has3DView = true;
    WZObject* first = AddSelectedPoint(1.0);
    WZObject* second = AddSelectedPoint(2.0);
    // Noted before entering 3D, to be compared after the return.
    const bool ballast2D = Info().mShowBallast;
    const bool track2D = Info().mShowTrackDetail[0];
    ASSERT_TRUE(Run(cmd::k3DView));
    EXPECT_TRUE(Info().mShowTrackDetail[0]) << "3D shows track until it is switched off there";
    ASSERT_TRUE(Run(34456));
    ASSERT_TRUE(Run(34249));
    // Emptied while in 3D, so the selection found in the plan must have been kept from before the
    // switch.
    Info().DeselectAll(TRUE, nullptr, nullptr, FALSE);

    ASSERT_TRUE(Run(cmd::k2DView));
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(Info().mShowBallast, ballast2D);
    EXPECT_EQ(Info().mShowTrackDetail[0], track2D);

    ASSERT_TRUE(Run(cmd::k3DView));
    // The second entry brings back what was switched off in 3D, although the plan used its own
    // settings in between.
    EXPECT_FALSE(Info().mShowBallast) << "3D's own ballast switch, turned off there";
    EXPECT_FALSE(Info().mShowTrackDetail[0]);
}

} // namespace
