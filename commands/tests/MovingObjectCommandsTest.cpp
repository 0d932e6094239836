// The moving object and its camera modes, the cross section, the document map and the GL report
// switch: what each command changes, when it is refused, and the check marks the items show.

#include "animation/AnimationOperations.h"
#include "commands/tests/CommandFixture.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "render3d/GLReport.h"
#include "track/TrackWork.h"
#include "track/line/WZLine.h"

#include <cmath>

using namespace qvx::test;

namespace {

constexpr int kSelectMovingObject = 34387;
constexpr int kFollow = 34386;
constexpr int kLookFrom = 34455;
constexpr int kLookAt = 35249;
constexpr int kEngineersView = 34381;
constexpr int kFlipDirection = 34811;
constexpr int kSetCabHeight = 34382;

// Answers the number prompt with one value and notes the labels.
class CabHeightServices : public ToolServices {
public:
    double answer = 0.0;
    std::vector<std::string> labels;
    // Plays a user who accepts the prompt with the prepared number whatever value was offered.
    // Refusing a bad number is left to the command.
    bool PromptNumber(const CString& label, IDocumentModel*, double& value) override
    {
        labels.push_back(label.str());
        value = answer;
        return true;
    }
};

// The host notes map and stereo adjust requests; the map "opens" by setting the document's map window.
class MapHost : public StandInHost {
public:
    void ShowStereoAdjust(CQvxDoc&) override { calls.push_back("stereo adjust"); }
    void ToggleDocumentMap(CQvxDoc& doc) override
    {
        calls.push_back("map");
        // The window's address serves as an "open" mark and a second call sets null again. The
        // window lives in this host, so a test should toggle it an even number of times before the
        // host goes away.
        doc.mDocInfo.mMapWindow = doc.mDocInfo.mMapWindow == nullptr ? &window : nullptr;
    }
    bool IsFullScreen() const override { return fullScreen; }
    void ToggleFullScreen() override
    {
        calls.push_back("full screen");
        fullScreen = !fullScreen;
    }
    void ShowPageSetup(CQvxDoc&) override { calls.push_back("page setup"); }
    CWnd window;
    bool fullScreen = false;
};

void ExpectPoint(const WZVector3& a, const WZVector3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

class MovingObjectCommandsTest : public CommandFixture {
protected:
    // The three camera items' check marks: follow, look from, look at.
    std::string Checks()
    {
        // One character for each item in a fixed order, so "110" means that follow and look from
        // are checked and look at is not.
        std::string marks;
        for (int id : {kFollow, kLookFrom, kLookAt})
            marks += Query(id).checked == 1 ? '1' : '0';
        return marks;
    }
};

} // namespace

TEST_F(MovingObjectCommandsTest, CameraModesWaitForAMovingObjectChosenFromOneSelectedObject)
{
    // Run answers true even for an item that is disabled. A refusal can therefore be seen only in
    // the state it leaves, here the camera's flags.
    for (int id : {kFollow, kLookFrom, kLookAt}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Query(id).enabled, 0);
        ASSERT_TRUE(Run(id));
    }
    EXPECT_FALSE(Commands().MovingCamera().follow || Commands().MovingCamera().lookFrom) << "nothing to follow";

    AddSelectedPoint(1.0);
    WZObject* car = AddSelectedPoint(2.0);
    EXPECT_EQ(Query(kSelectMovingObject).enabled, 0) << "two selected";
    ASSERT_TRUE(Run(kSelectMovingObject));
    // The number 0 stands for no moving object. With two objects selected the command has to leave
    // it so and not pick one of them.
    EXPECT_EQ(Commands().MovingCamera().number, 0);
    Info().DeselectAll(TRUE, nullptr, nullptr, FALSE);
    Info().SelectObject(car, FALSE, TRUE, FALSE);
    ASSERT_TRUE(Run(kSelectMovingObject));
    EXPECT_EQ(Commands().MovingCamera().number, car->mNumber);
    for (int id : {kFollow, kLookFrom, kLookAt})
        EXPECT_EQ(Query(id).enabled, 1) << id;
}

TEST_F(MovingObjectCommandsTest, EachModeSwitchesItsPartnersAndEndsTheEngineersView)
{
    // The number is set directly, so this test does not depend on the selecting command.
    Commands().MovingCamera().number = AddSelectedPoint(1.0)->mNumber;
    struct Step {
        int id;
        const char* checks; // follow, look from, look at
    };
    // The steps build on one another, so their order matters. Look at goes back to plain following
    // whenever look from is already on, "110" or "111" to "100". From plain following it switches
    // on both look from and itself, "100" to "111".
    const Step steps[] = {
        {kFollow, "100"},  {kLookFrom, "110"}, {kLookAt, "100"} /* look at ends riding */,
        {kLookAt, "111"},  {kLookAt, "100"} /* twice: back to following */,
        {kLookFrom, "110"}, {kFollow, "000"} /* follow off ends riding too */,
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        // Set again before each step, so that the step itself must clear it. While following is on
        // afterwards the setting has to be 0, and after the last step, which ends following, it
        // has to be still 1.
        mPreferences->mSnapCameraToTrack = 1;
        ASSERT_TRUE(Run(step.id));
        EXPECT_EQ(Checks(), step.checks);
        EXPECT_EQ(mPreferences->mSnapCameraToTrack, Commands().MovingCamera().follow ? 0 : 1);
    }
}

TEST_F(MovingObjectCommandsTest, ModesWaitForAnEdit)
{
    WZObject* car = AddSelectedPoint(1.0);
    Commands().MovingCamera().number = car->mNumber;
    // An edited object in the tools' input state is what counts as an edit in progress. The
    // command is then handled but leaves follow off.
    doc->Tools().mInput.editedObject = car;
    ASSERT_TRUE(Run(kFollow));
    EXPECT_FALSE(Commands().MovingCamera().follow);
    doc->Tools().mInput.editedObject = nullptr;
}

TEST_F(MovingObjectCommandsTest, DocumentMapOpensAndClosesInThePlanOnly)
{
    MapHost mapHost;
    doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &mapHost));
    ASSERT_TRUE(Run(34250));
    EXPECT_EQ(Query(34250).checked, 1);
    ASSERT_TRUE(Run(34250));
    EXPECT_EQ(Query(34250).checked, 0);
    // In 3D the command is still handled, yet the host is not asked: its list holds two "map"
    // entries after three runs. The two toggles before this have also put the map window back to
    // null.
    Info().mIn3DMode = true;
    ASSERT_TRUE(Run(34250));
    Info().mIn3DMode = false;
    EXPECT_EQ(mapHost.calls, (std::vector<std::string>{"map", "map"}));
}

TEST_F(MovingObjectCommandsTest, OpenGLDumpAsksForOneReportAndSaysSo)
{
    // The request is kept outside the document and may have been left on earlier, so the test
    // starts by switching it off. Its two runs leave it off again.
    qvx::view3d::RequestGLReport(false);
    ASSERT_TRUE(Run(34574));
    EXPECT_TRUE(qvx::view3d::GLReportRequested());
    ASSERT_TRUE(Run(34574));
    EXPECT_FALSE(qvx::view3d::GLReportRequested());
    ASSERT_EQ(services.boxes.size(), 2u);
    EXPECT_EQ(services.boxes[0], "OpenGL data will be dumped when you enter 3D");
    EXPECT_EQ(services.boxes[1], "OpenGL dump disabled");
}

TEST_F(MovingObjectCommandsTest, CrossSectionLineComesAndGoesWithItsSwitch)
{
    // A view of 8 by 4 has its middle at (4, 2). A quarter of the width is 2, so the line should
    // reach from x 3 to x 5 at y 2.
    Info().mVisibleMin = WZVector3(0.0, 0.0, 0.0);
    Info().mVisibleMax = WZVector3(8.0, 4.0, 0.0);
    // Collected afresh at each call, because the command puts the line into the list and takes it
    // out again. GetNext moves pos on, which is why the loop has no step of its own.
    const auto sectionLines = [this] {
        std::vector<WZObject*> lines;
        for (POSITION pos = Info().mCurrentList->GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(Info().mCurrentList->GetNext(pos));
            if (object->IsSectionLine())
                lines.push_back(object);
        }
        return lines;
    };
    ASSERT_TRUE(Run(34399));
    EXPECT_TRUE(Info().mCrossSectionMode);
    EXPECT_EQ(Query(34399).checked, 1);
    auto lines = sectionLines();
    ASSERT_EQ(lines.size(), 1u);
    // Centred in the plan view, a quarter of its width long, at height 0.5.
    ExpectPoint(lines[0]->GetStartPoint(), WZVector3(3.0, 2.0, 0.5));
    ExpectPoint(lines[0]->GetEndPoint(), WZVector3(5.0, 2.0, 0.5));
    EXPECT_EQ(lines[0]->GetStyleIndex(), 2);
    // The camera faces the line's middle.
    ExpectPoint(Info().mCameraTarget, WZVector3(4.0, 2.0, 0.5));
    ASSERT_EQ(services.boxes.size(), 1u);
    // Find gives the place of the match, so 0 means that the message begins with these words. The
    // rest of the hint is left open.
    EXPECT_EQ(services.boxes[0].Find("Position the Cross Section Line"), 0);

    ASSERT_TRUE(Run(34399));
    EXPECT_FALSE(Info().mCrossSectionMode);
    EXPECT_TRUE(sectionLines().empty());
    // The ends were set: the line comes back there, without the hint.
    Info().mVisibleMax = WZVector3(20.0, 20.0, 0.0);
    // In the view of 20 by 20 a newly placed line would run from x 7.5 to 12.5 at y 10. Finding it
    // at (3, 2) shows that the earlier ends were kept and not worked out again.
    ASSERT_TRUE(Run(34399));
    ASSERT_EQ(sectionLines().size(), 1u);
    ExpectPoint(sectionLines()[0]->GetStartPoint(), WZVector3(3.0, 2.0, 0.5));
    EXPECT_EQ(services.boxes.size(), 1u);

    Info().mIn3DMode = true;
    EXPECT_EQ(Query(34399).enabled, 0);
    // The mode is on at this point, so a toggle that wrongly went through in 3D would switch it
    // off and show below.
    ASSERT_TRUE(Run(34399));
    EXPECT_TRUE(Info().mCrossSectionMode) << "switched in the plan only";
    Info().mIn3DMode = false;
}

TEST_F(MovingObjectCommandsTest, OriginAndCameraShownTwiceLeaveNone)
{
    const auto count = [this](int kind) {
        int n = 0;
        for (POSITION pos = Info().mCurrentList->GetHeadPosition(); pos != nullptr;)
            n += static_cast<WZObject*>(Info().mCurrentList->GetNext(pos))->GetKind() == kind ? 1 : 0;
        return n;
    };
    // The camera object's kind is the animation's, not made here: the origin stands for both.
    ASSERT_TRUE(Run(34200));
    EXPECT_EQ(count(qvx::kKindOrigin), 1);
    EXPECT_EQ(Query(34200).checked, 1);
    ASSERT_TRUE(Run(34200));
    // The sum takes in both kinds, so a camera object left behind by the second run would fail
    // here even if the origin had gone.
    EXPECT_EQ(count(qvx::kKindOrigin) + count(qvx::kKindCamera), 0);
    EXPECT_EQ(Query(34200).checked, 0);
}

TEST_F(MovingObjectCommandsTest, StereoAdjustOpensIn3DWithAStereoKindOnly)
{
    MapHost adjustHost;
    doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &adjustHost));
    // Three runs, of which the last alone meets both conditions: first a stereo kind in the plan,
    // then 3D without a stereo kind, then 3D with one. The host must have been asked once.
    Info().mAnaglyphic = true;
    ASSERT_TRUE(Run(34584));
    EXPECT_EQ(Query(34584).enabled, 0) << "in the plan";
    Info().mIn3DMode = true;
    Info().mAnaglyphic = false;
    ASSERT_TRUE(Run(34584));
    EXPECT_TRUE(adjustHost.calls.empty());
    Info().mStereographic = true;
    EXPECT_EQ(Query(34584).enabled, 1);
    ASSERT_TRUE(Run(34584));
    EXPECT_EQ(adjustHost.calls, std::vector<std::string>{"stereo adjust"});
    Info().mIn3DMode = false;
}

TEST_F(MovingObjectCommandsTest, EngineersViewStandsTheCameraOnTheTrackAndFlipTurnsItRoundIn3D)
{
    // This test needs a real camera object, which it later finds in the selection, so the
    // animation's parts are registered before the command runs.
    qvx::RegisterAnimationParts();
    Info().SetTrackWork(std::make_unique<qvx::track::TrackWork>(Info()));
    auto* track = new WZLine(&Info());
    track->mStart = WZVector3(0, 0, 0);
    track->mEnd = WZVector3(10, 0, 0);
    track->SetTrack(TRUE, FALSE);
    Info().AssignObjectNumber(track, TRUE, nullptr);
    Info().AddObject(track, TRUE, TRUE);
    mPreferences->mCabOverRailheadHeight = 0.05;
    mPreferences->mSnapCameraToTrack = 0;
    // The eye stands half a unit beside the track and looks along it towards larger x. The command
    // should drop it to the nearest track point (2, 0), take the height 0.05 from the preference
    // and put the target one unit ahead, at x 3.
    Info().mCameraEye = WZVector3(2, 0.5, 0.2);
    Info().mCameraTarget = WZVector3(6, 0.5, 0.2);
    Commands().MovingCamera().number = track->mNumber;
    // Switched on by hand so that the engineer's view has something to end. Without it the "000"
    // expected below would prove nothing.
    Commands().MovingCamera().follow = true;
    EXPECT_EQ(Query(kEngineersView).checked, 0);
    EXPECT_EQ(Query(kFlipDirection).enabled, 0);

    ASSERT_TRUE(Run(kEngineersView));
    EXPECT_EQ(mPreferences->mSnapCameraToTrack, 1);
    EXPECT_EQ(Query(kEngineersView).checked, 1);
    EXPECT_EQ(Query(kFlipDirection).enabled, 1);
    EXPECT_EQ(Checks(), "000") << "riding with the moving object ends";
    ASSERT_EQ(Info().mSelection.GetCount(), 1);
    // This pointer is read again at the end of the test, which relies on the later commands moving
    // this same camera object and not replacing it.
    const auto* camera = static_cast<const WZObject*>(Info().mSelection.GetHead());
    EXPECT_EQ(camera->GetKind(), qvx::kKindCamera);
    ExpectPoint(camera->GetStartPoint(), WZVector3(2, 0, 0.05));
    ExpectPoint(Info().mCameraTarget, WZVector3(3, 0, 0.05));

    // In the plan there is nothing to turn round.
    ASSERT_TRUE(Run(kFlipDirection));
    ExpectPoint(Info().mCameraTarget, WZVector3(3, 0, 0.05));
    Info().mIn3DMode = true;
    ASSERT_TRUE(Run(kFlipDirection));
    // The eye keeps its place and the target passes to its other side: from 3 to 2 * 2 - 3 = 1.
    ExpectPoint(Info().mCameraEye, WZVector3(2, 0, 0.05));
    ExpectPoint(Info().mCameraTarget, WZVector3(1, 0, 0.05));
    // Off the track the camera turns on the spot, level.
    ASSERT_TRUE(Run(kEngineersView));
    EXPECT_EQ(mPreferences->mSnapCameraToTrack, 0);
    // Off the track the target is mirrored through the eye in plan, x to 2 * 4 - 5 = 3 and y to 2
    // * 4 - 6 = 2. Its height becomes the eye's own 1, which makes the view level.
    Info().mCameraEye = WZVector3(4, 4, 1);
    Info().mCameraTarget = WZVector3(5, 6, 0);
    ASSERT_TRUE(Run(kFlipDirection));
    ExpectPoint(Info().mCameraTarget, WZVector3(3, 2, 1));
    Info().mIn3DMode = false;

    // Set Cab Height: a new height stands the camera on the track again at once.
    ASSERT_TRUE(Run(kEngineersView));
    CabHeightServices cab;
    // The prompting services stand in for the fixture's for these two runs. They are a local of
    // this test, so the fixture's must be put back before it ends.
    Info().SetServices(&cab);
    // The valid height comes first and the not-a-number second, so the preference must still read
    // 0.08 afterwards. A stored NaN would compare unequal and fail, and the one message box
    // belongs to the refusal.
    for (const double answer : {0.08, std::nan("")}) {
        cab.answer = answer;
        ASSERT_TRUE(Run(kSetCabHeight));
    }
    Info().SetServices(&services);
    EXPECT_EQ(cab.labels, (std::vector<std::string>{"Cab elevaton", "Cab elevaton"}));
    EXPECT_EQ(mPreferences->mCabOverRailheadHeight, 0.08) << "not a number is refused";
    EXPECT_EQ(cab.boxes.size(), 1u);
    // The camera stays at x 2 although the eye was set to (4, 4, 1) above. The height alone has
    // changed, from 0.05 to 0.08.
    ExpectPoint(camera->GetStartPoint(), WZVector3(2, 0, 0.08));
}

TEST_F(MovingObjectCommandsTest, ARightPickOnAGroupFollowsItAndOnAnythingElseStopsFollowing)
{
    // The group is a local that is not added to the document. That is enough here, since the
    // camera remembers the picked object by its number.
    WZGroup group(&Info());
    group.SetNumber(7);
    mPreferences->mSnapCameraToTrack = 1;
    Commands().FollowPickedObject(group);
    EXPECT_EQ(Commands().MovingCamera().number, 7);
    EXPECT_EQ(Checks(), "100");
    EXPECT_EQ(mPreferences->mSnapCameraToTrack, 0) << "the engineer's view ends";

    // Riding is switched on by hand so that the next pick, on a point, has to end it together with
    // following and set the number back to 0.
    Commands().MovingCamera().lookFrom = true;
    Commands().FollowPickedObject(*AddSelectedPoint(1.0));
    EXPECT_EQ(Checks(), "000");
    EXPECT_EQ(Commands().MovingCamera().number, 0);
}

TEST_F(MovingObjectCommandsTest, FullScreenIsCheckedWhileOnAndPageSetupWaitsForAnEdit)
{
    MapHost windowHost;
    doc->SetCommandTarget(std::make_unique<DocCommands>(*doc, &windowHost));
    EXPECT_EQ(Query(34766).checked, 0);
    ASSERT_TRUE(Run(34766));
    EXPECT_EQ(Query(34766).checked, 1);
    ASSERT_TRUE(Run(34766));
    EXPECT_EQ(Query(34766).checked, 0);
    Info().mLoading = true;
    EXPECT_EQ(Query(34766).enabled, 0);
    Info().mLoading = false;

    ASSERT_TRUE(Run(57605));
    // With an edit open page setup is handled without reaching the host, so the two runs leave one
    // "page setup" entry in its list.
    doc->Tools().mInput.editedObject = AddSelectedPoint(1.0);
    ASSERT_TRUE(Run(57605));
    doc->Tools().mInput.editedObject = nullptr;
    EXPECT_EQ(windowHost.calls, (std::vector<std::string>{"full screen", "full screen", "page setup"}));
}

TEST_F(MovingObjectCommandsTest, Moving3DOriginShowsTheOriginEvenWhenItWasHiddenAndWaitsForAnEdit)
{
    const auto origins = [this] {
        int n = 0;
        for (POSITION pos = Info().mCurrentList->GetHeadPosition(); pos != nullptr;)
            n += static_cast<WZObject*>(Info().mCurrentList->GetNext(pos))->GetKind() == qvx::kKindOrigin ? 1 : 0;
        return n;
    };
    doc->Tools().mInput.editedObject = AddSelectedPoint(1.0);
    // Unlike the menu commands, this call reports a refusal by its result. The origin object must
    // not appear either, which the count of 0 checks.
    EXPECT_FALSE(doc->Move3DOriginTo(WZVector3(3, 4, 0)));
    doc->Tools().mInput.editedObject = nullptr;
    EXPECT_EQ(origins(), 0);

    ASSERT_TRUE(doc->Move3DOriginTo(WZVector3(3, 4, 0)));
    ExpectPoint(Info().mOrigin3D, WZVector3(3, 4, 0));
    EXPECT_EQ(origins(), 1);
    // The second move finds the origin already shown. A plain toggle would hide it at this point,
    // so the count must stay 1.
    ASSERT_TRUE(doc->Move3DOriginTo(WZVector3(5, 6, 0)));
    EXPECT_EQ(origins(), 1) << "shown once, not twice";
}
