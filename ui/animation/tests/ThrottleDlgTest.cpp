// A throttle window keeps its place per plan and train: a move stores where it stands, the next
// opening puts it there, and a place off the desktop comes back onto it. Its Brake brakes only while
// held; a locked throttle snaps back to 0; a deleted train closes its throttle.

#include "animation/AnimationOperations.h"
#include "animation/CarSpeed.h"
#include "animation/ThrottleReportRing.h"
#include "animation/WZRollingStockData.h"
#include "document/tests/DesktopDocFixture.h"
#include "objects/WZGroup.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/TrackBarRects.h"
#include "ui/animation/ThrottleDlg.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Supplies the profile in which throttle windows store their places.
class ThrottleTestApp : public CWinApp {
public:
    ThrottleTestApp() : CWinApp("QvxThrottleTest") {}
};

// The 3D view as a throttle sees it: it follows the train a throttle asks for, and answers.
class FollowingView : public CWnd {
public:
    // The number of the train being followed, 0 for none. The tests also set it directly, as if
    // the user had chosen a train in the view.
    int followed = 0;
    // The requests in order of arrival, so a test can check which came first.
    std::vector<LPARAM> asked;

protected:
    // Answers 1 if the train named in wParam is followed once the request has been carried out,
    // otherwise 0. A request to stop counts only for the train now followed: with train 3
    // followed, a stop for train 5 changes nothing and gets 0. A plain question changes nothing
    // either.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kMsgThrottleFollow)
            return CWnd::WindowProc(message, wParam, lParam);
        asked.push_back(lParam);
        if (lParam == kFollowOn)
            followed = static_cast<int>(wParam);
        else if (lParam == kFollowOff && followed == static_cast<int>(wParam))
            followed = 0;
        return followed == static_cast<int>(wParam) ? 1 : 0;
    }
};

class ThrottleDlgTest : public DesktopDocTest {
protected:
    // The animation parts and the application exist before the document and its first engine. The
    // path is fixed because the tests expect it, less its extension, in the name of the section
    // that holds a window's place.
    void SetUp() override
    {
        DesktopDocTest::SetUp();
        qvx::RegisterAnimationParts();
        app.emplace();
        doc = NewDoc();
        doc->mPathName = "/plans/yard.qvx";
        engine = AddCar("Diesel", true);
    }
    // Builds a one-point group that passes for a car. It gets its number, flags and running record
    // before it joins the document, so the document receives a finished car.
    WZGroup* AddCar(const char* name, bool locomotive)
    {
        auto* group = new WZGroup(doc.get());
        group->AddMember(NewPoint(*doc, 0.0));
        doc->AssignObjectNumber(group, TRUE, nullptr);
        group->SetName(name);
        group->SetRollingStock(TRUE);
        group->SetLocomotive(locomotive ? TRUE : FALSE);
        group->mRollingStock = new WZRollingStockData();
        doc->AddObject(group, TRUE, FALSE);
        return group;
    }
    // Releases the document while the application still exists, the reverse of SetUp.
    void TearDown() override
    {
        doc.reset();
        app.reset();
        DesktopDocTest::TearDown();
    }
    // Runs one whole life of a throttle window and returns where it stood at the end. The first
    // pump settles the opening before act runs, the second settles what act caused. The rectangle
    // is read before DestroyWindow, since afterwards there is no window to ask, and the object is
    // deleted separately once its window is gone.
    CRect OpenAndClose(const std::function<void(CThrottleDlg&)>& act = {})
    {
        auto* throttle = new CThrottleDlg(*doc, *engine, nullptr);
        EXPECT_TRUE(throttle->Open(0));
        user::PumpPending();
        if (act)
            act(*throttle);
        user::PumpPending();
        CRect where;
        throttle->GetWindowRect(&where);
        throttle->DestroyWindow();
        user::PumpPending();
        delete throttle;
        return where;
    }
    std::optional<ThrottleTestApp> app;
    std::unique_ptr<CDocInfo> doc;
    WZGroup* engine = nullptr;
};

TEST_F(ThrottleDlgTest, AMovedThrottleOpensWhereItWasLeftAndNeverOffTheDesktop)
{
    // The section name is built from the plan's path and the engine's number; for number 1 it
    // would be T:/plans/yard-1.
    CString section;
    section.Format("T:/plans/yard-%d", engine->GetNumber());
    OpenAndClose([&](CThrottleDlg& throttle) {
        EXPECT_STREQ(throttle.PlacementSection().GetString(), section.GetString());
        throttle.SetWindowPos(nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The stored place is worked out from the client area's corner, less 2 across and 22 down
        // for the frame and caption. A client corner at 122, 112 is stored as 120, 90.
        CPoint origin(0, 0);
        throttle.ClientToScreen(&origin);
        user::PumpPending();
        EXPECT_EQ(static_cast<int>(app->GetProfileInt(section, "DlgLeft", -1)), origin.x - 2);
        EXPECT_EQ(static_cast<int>(app->GetProfileInt(section, "DlgTop", -1)), origin.y - 22);
    });
    // Read again after the window has closed, so the reopening is compared with what is stored at
    // that moment.
    const int left = static_cast<int>(app->GetProfileInt(section, "DlgLeft", -1));
    const int top = static_cast<int>(app->GetProfileInt(section, "DlgTop", -1));
    const CRect again = OpenAndClose();
    EXPECT_EQ(again.left, left);
    EXPECT_EQ(again.top, top);

    app->WriteProfileInt(section, "DlgLeft", -5000);
    app->WriteProfileInt(section, "DlgTop", 90000);
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // The same section now holds a place far off to the left and below, and opening has to bring
    // the window back inside the desktop.
    const CRect rescued = OpenAndClose();
    EXPECT_GE(rescued.left, desktop.left);
    EXPECT_LE(rescued.bottom, desktop.bottom);
}

// Engine - box car - second engine: the title names both engines (not the car), the window's place is
// kept for the pair, and an uncoupled engine's title goes back to its own name.
TEST_F(ThrottleDlgTest, TitleAndPlaceNameTheOtherLocomotivesOfTheTrain)
{
    WZGroup* car = AddCar("Box car", false);
    WZGroup* second = AddCar("Steam", true);
    // Sets both ends of a joint, each car holding the other's number: a has b in front, b has a
    // behind.
    const auto couple = [](WZGroup& a, WZGroup& b) {
        static_cast<WZRollingStockData*>(a.mRollingStock)->mFrontNeighbour = b.GetNumber();
        static_cast<WZRollingStockData*>(b.mRollingStock)->mRearNeighbour = a.GetNumber();
    };
    couple(*engine, *car);
    couple(*car, *second);
    CString section;
    // The place belongs to the pair, so both locomotives' numbers are in the section name, joined
    // by a comma. Numbers 1 and 3 would give yard-1,3; the car between them is left out.
    section.Format("T:/plans/yard-%d,%d", engine->GetNumber(), second->GetNumber());
    OpenAndClose([&](CThrottleDlg& throttle) {
        CString title;
        throttle.GetWindowText(title);
        EXPECT_STREQ(title.GetString(), "Diesel, Steam");
        EXPECT_STREQ(throttle.PlacementSection().GetString(), section.GetString());
        // Cuts the joint between car and second engine at both ends and leaves the engine coupled
        // to the car. A neighbour of 0 means none, so the second engine is no longer reached from
        // the first.
        static_cast<WZRollingStockData*>(car->mRollingStock)->mFrontNeighbour = 0;
        static_cast<WZRollingStockData*>(second->mRollingStock)->mRearNeighbour = 0;
        qvx::ThrottleReport report{};
        report.kind = qvx::ThrottleReport::kCoupled;
        // SendMessage returns after the report has been handled, so passing the address of a local
        // is fine here.
        throttle.SendMessage(kMsgThrottleAction, 0, reinterpret_cast<LPARAM>(&report));
        throttle.GetWindowText(title);
        EXPECT_STREQ(title.GetString(), "Diesel");
    });
}

TEST_F(ThrottleDlgTest, BrakeHoldsTheTrainsBrakeOnlyWhilePressedAndLeavesTheThrottle)
{
    engine->SetThrottle(0.5);
    const auto* record = dynamic_cast<const WZRollingStockData*>(engine->GetRollingStockData());
    ASSERT_NE(record, nullptr);
    // Remembered so that the test can show the brake leaves the speed asked for as it was.
    const double target = record->mTargetSpeed;
    OpenAndClose([&](CThrottleDlg& throttle) {
        CWnd* brake = throttle.GetDlgItem(CThrottleDlg::kBrake);
        ASSERT_NE(brake, nullptr);
        // The press goes to the button itself, and braking is checked with no pump between: it has
        // to start on the press and not on a completed click.
        brake->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        EXPECT_TRUE(qvx::IsBraking(*engine));
        brake->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        user::PumpPending();
        EXPECT_FALSE(qvx::IsBraking(*engine));
        EXPECT_EQ(record->mTargetSpeed, target) << "a click is no stop";

        // A window closed while the button is held lets the brake go.
        brake->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        EXPECT_TRUE(qvx::IsBraking(*engine));
    });
    // OpenAndClose has destroyed the window by now, with no button release sent after the second
    // press.
    EXPECT_FALSE(qvx::IsBraking(*engine));
}

TEST_F(ThrottleDlgTest, ALockedThrottleFollowsOnlyADraggedThumbAndNeverTheTrain)
{
    auto* record = dynamic_cast<WZRollingStockData*>(engine->GetRollingStockData());
    ASSERT_NE(record, nullptr);
    record->mMaxSpeed = 0.01;
    struct Case {
        bool locked;
        UINT code;
        int slider;     // where the slider stands after the scroll
        bool drives;    // the train takes the slider's throttle
    };
    // A locked throttle leaves the slider at 60 while the thumb is dragged or dropped and puts it
    // back to 0 for the other scroll codes. In none of the locked cases does the train take the
    // speed.
    const Case cases[] = {
        {false, TB_ENDTRACK, 60, true},      {true, TB_THUMBTRACK, 60, false}, {true, TB_THUMBPOSITION, 60, false},
        {true, TB_ENDTRACK, 0, false},       {true, TB_PAGEUP, 0, false},
    };
    OpenAndClose([&](CThrottleDlg& throttle) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "locked " << c.locked << ", code " << c.code);
            record->mThrottleLocked = c.locked;
            // Cleared for each case, so a speed above 0 at the end can come only from that case's
            // scroll.
            record->mTargetSpeed = 0.0;
            // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message a
            // track bar would send follows by hand, with the code, the position and the slider's
            // handle.
            throttle.SendDlgItemMessage(CThrottleDlg::kSpeedSlider, TBM_SETPOS, TRUE, 60);
            throttle.SendMessage(WM_HSCROLL, MAKEWPARAM(c.code, 60),
                                 reinterpret_cast<LPARAM>(throttle.GetDlgItem(CThrottleDlg::kSpeedSlider)->m_hWnd));
            EXPECT_EQ(throttle.SendDlgItemMessage(CThrottleDlg::kSpeedSlider, TBM_GETPOS, 0, 0), c.slider);
            EXPECT_EQ(record->mTargetSpeed > 0.0, c.drives);
        }
    });
}

TEST_F(ThrottleDlgTest, TheNeedleStandsOverTheThumbAtTheSpeedRunAndMomentumIsTheDocuments)
{
    auto* record = dynamic_cast<WZRollingStockData*>(engine->GetRollingStockData());
    ASSERT_NE(record, nullptr);
    doc->mThrottleMomentum = 12.0;
    // The thumb's middle in the window's client: where the needle points at the same fraction.
    const auto thumbMiddle = [](CThrottleDlg& throttle) {
        // The thumb's rectangle comes in the slider's own coordinates and the needle's place in
        // the window's, so it is mapped before the two are compared.
        CWnd* slider = throttle.GetDlgItem(CThrottleDlg::kSpeedSlider);
        CRect thumb;
        slider->SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&thumb)));
        slider->MapWindowPoints(&throttle, &thumb);
        return (thumb.left + thumb.right) / 2;
    };
    OpenAndClose([&](CThrottleDlg& throttle) {
        CWnd* momentum = throttle.GetDlgItem(CThrottleDlg::kMomentumSlider);
        ASSERT_NE(momentum, nullptr);
        EXPECT_EQ(momentum->SendMessage(TBM_GETPOS, 0, 0), 2) << "the document's momentum less 10";
        // Both ends and one point between them: a needle with the wrong offset fails at the ends,
        // one with the wrong scale fails at one end at least. One pixel is allowed for rounding.
        for (double fraction : {0.0, 0.37, 1.0}) {
            SCOPED_TRACE(fraction);
            throttle.SetThrottlePosition(fraction);
            throttle.ShowSpeed(fraction, record->mMaxSpeed);
            EXPECT_NEAR(throttle.NeedleX(), thumbMiddle(throttle), 1.0);
        }
        // The right end and Home on the momentum slider: the slowest and the quickest trains.
        doc->mModified = false;
        // End puts the slider at 99 and Home at 1; with the 10 added, the document holds 109 and
        // 11.
        momentum->SendMessage(WM_KEYDOWN, VK_END, 0);
        EXPECT_EQ(doc->mThrottleMomentum, 109.0);
        EXPECT_TRUE(doc->mModified) << "the plan keeps its momentum";
        momentum->SendMessage(WM_KEYDOWN, VK_HOME, 0);
        EXPECT_EQ(doc->mThrottleMomentum, 11.0);
        EXPECT_EQ(record->mTargetSpeed, 0.0) << "momentum drives no train";
    });
}

TEST_F(ThrottleDlgTest, TheOdometerShowsOnlyWhenThePreferencesAskForItAndTheLengthAlways)
{
    auto* record = dynamic_cast<WZRollingStockData*>(engine->GetRollingStockData());
    ASSERT_NE(record, nullptr);
    // The odometer counts in model metres. At a scale of 87, 2.0 becomes 174 m, shown as 0.2 km,
    // and the later 20.0 becomes 1740 m, shown as 1.7 km.
    record->mOdometer = 2.0;
    doc->mModelScale = 87.0;
    doc->SetUnitMode(7);
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        // Set before the window opens, so each pass gets a new window that starts with this
        // choice.
        prefs->mShowOdometers = shown;
        OpenAndClose([&](CThrottleDlg& throttle) {
            CString text;
            throttle.GetDlgItemText(CThrottleDlg::kOdometerText, text);
            EXPECT_EQ(throttle.GetDlgItem(CThrottleDlg::kOdometerText)->IsWindowVisible() != FALSE, shown != 0);
            EXPECT_STREQ(text.GetString(), shown != 0 ? "000000.2" : "");
            // The odometer runs on while the window is open.
            record->mOdometer = 20.0;
            // Called directly, so the test does not wait for a timer.
            throttle.RefreshSpeed();
            throttle.GetDlgItemText(CThrottleDlg::kOdometerText, text);
            EXPECT_STREQ(text.GetString(), shown != 0 ? "000001.7" : "");
            // Put back for the second pass, which expects the first reading again.
            record->mOdometer = 2.0;
            throttle.GetDlgItemText(CThrottleDlg::kLengthText, text);
            EXPECT_STREQ(text.GetString(), "0.0 m") << "a car with no couplers, trucks or body";
        });
    }
}

TEST_F(ThrottleDlgTest, FollowAsksTheViewAndShowsWhatItFollows)
{
    FollowingView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "View", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    // The view follows the engine before the throttle exists, so the box can be ticked at opening
    // only if the throttle asks the view.
    view.followed = engine->GetNumber();
    auto* throttle = new CThrottleDlg(*doc, *engine, &view);
    ASSERT_TRUE(throttle->Open(0));
    user::PumpPending();
    EXPECT_EQ(throttle->IsDlgButtonChecked(CThrottleDlg::kFollow), BST_CHECKED) << "the view already follows it";
    CWnd* follow = throttle->GetDlgItem(CThrottleDlg::kFollow);
    ASSERT_NE(follow, nullptr);
    // The first click finds the box ticked and so asks the view to let go; the second asks it to
    // follow again.
    follow->SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(view.followed, 0);
    EXPECT_EQ(throttle->IsDlgButtonChecked(CThrottleDlg::kFollow), BST_UNCHECKED);
    follow->SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(view.followed, engine->GetNumber());
    EXPECT_EQ(throttle->IsDlgButtonChecked(CThrottleDlg::kFollow), BST_CHECKED);
    // Another train followed from the view (a right click on it): the box clears at the next tick.
    view.followed = engine->GetNumber() + 100;
    // The timer message is sent by hand in place of waiting for the tick.
    throttle->SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(throttle->IsDlgButtonChecked(CThrottleDlg::kFollow), BST_UNCHECKED);
    // The throttle's first request is a question, so opening a window does not change what the
    // view follows.
    EXPECT_EQ(view.asked.front(), kFollowAsk);
    // The throttle was given a pointer to the view, so it goes first.
    throttle->DestroyWindow();
    user::PumpPending();
    delete throttle;
    view.DestroyWindow();
}

TEST_F(ThrottleDlgTest, DeletingTheDrivenTrainClosesItsThrottleAtTheNextMessage)
{
    auto* throttle = new CThrottleDlg(*doc, *engine, nullptr);
    ASSERT_TRUE(throttle->Open(0));
    user::PumpPending();
    // Taken out of the document before it is deleted, so the document is not left with a pointer
    // to a deleted train. Clearing engine keeps the fixture from using it again.
    doc->RemoveObject(engine, TRUE, FALSE);
    delete engine;
    engine = nullptr;
    // Finding the train gone returns null and leaves the closing to a later message, so the caller
    // still has its window when the call returns. The pump below delivers that message.
    EXPECT_EQ(throttle->ValidateTrain(), nullptr);
    EXPECT_NE(throttle->m_hWnd, nullptr) << "the window stays until its next message";
    user::PumpPending();
    EXPECT_EQ(throttle->m_hWnd, nullptr);
    delete throttle;
}

} // namespace
