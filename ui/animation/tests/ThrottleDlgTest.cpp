// A throttle window keeps its place per plan and train: a move stores where it stands, the next
// opening puts it there, and a place off the desktop comes back onto it. Its Brake brakes only while
// held; a locked throttle snaps back to 0; a deleted train closes its throttle.

#include "animation/AnimationOperations.h"
#include "animation/WZRollingStockData.h"
#include "document/tests/DesktopDocFixture.h"
#include "objects/WZGroup.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "ui/animation/ThrottleDlg.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

class ThrottleTestApp : public CWinApp {
public:
    ThrottleTestApp() : CWinApp("QvxThrottleTest") {}
};

class ThrottleDlgTest : public DesktopDocTest {
protected:
    void SetUp() override
    {
        DesktopDocTest::SetUp();
        qvx::RegisterAnimationParts();
        app.emplace();
        doc = NewDoc();
        doc->mPathName = "/plans/yard.qvx";
        auto* group = new WZGroup(doc.get());
        group->AddMember(NewPoint(*doc, 0.0));
        doc->AssignObjectNumber(group, TRUE, nullptr);
        group->SetRollingStock(TRUE);
        group->SetLocomotive(TRUE);
        group->mRollingStock = new WZRollingStockData();
        doc->AddObject(group, TRUE, FALSE);
        engine = group;
    }
    void TearDown() override
    {
        doc.reset();
        app.reset();
        DesktopDocTest::TearDown();
    }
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
    CString section;
    section.Format("T:/plans/yard-%d", engine->GetNumber());
    OpenAndClose([&](CThrottleDlg& throttle) {
        EXPECT_STREQ(throttle.PlacementSection().GetString(), section.GetString());
        throttle.SetWindowPos(nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CPoint origin(0, 0);
        throttle.ClientToScreen(&origin);
        user::PumpPending();
        EXPECT_EQ(static_cast<int>(app->GetProfileInt(section, "DlgLeft", -1)), origin.x - 2);
        EXPECT_EQ(static_cast<int>(app->GetProfileInt(section, "DlgTop", -1)), origin.y - 22);
    });
    const int left = static_cast<int>(app->GetProfileInt(section, "DlgLeft", -1));
    const int top = static_cast<int>(app->GetProfileInt(section, "DlgTop", -1));
    const CRect again = OpenAndClose();
    EXPECT_EQ(again.left, left);
    EXPECT_EQ(again.top, top);

    app->WriteProfileInt(section, "DlgLeft", -5000);
    app->WriteProfileInt(section, "DlgTop", 90000);
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const CRect rescued = OpenAndClose();
    EXPECT_GE(rescued.left, desktop.left);
    EXPECT_LE(rescued.bottom, desktop.bottom);
}

TEST_F(ThrottleDlgTest, BrakeHoldsTheTrainsBrakeOnlyWhilePressedAndLeavesTheThrottle)
{
    engine->SetThrottle(0.5);
    const auto* record = dynamic_cast<const WZRollingStockData*>(engine->GetRollingStockData());
    ASSERT_NE(record, nullptr);
    const double target = record->mTargetSpeed;
    OpenAndClose([&](CThrottleDlg& throttle) {
        CWnd* brake = throttle.GetDlgItem(CThrottleDlg::kBrake);
        ASSERT_NE(brake, nullptr);
        brake->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        EXPECT_TRUE(engine->GetFlag2Bit10());
        brake->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        user::PumpPending();
        EXPECT_FALSE(engine->GetFlag2Bit10());
        EXPECT_EQ(record->mTargetSpeed, target) << "a click is no stop";

        // A window closed while the button is held lets the brake go.
        brake->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        EXPECT_TRUE(engine->GetFlag2Bit10());
    });
    EXPECT_FALSE(engine->GetFlag2Bit10());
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
    const Case cases[] = {
        {false, TB_ENDTRACK, 60, true},      {true, TB_THUMBTRACK, 60, false}, {true, TB_THUMBPOSITION, 60, false},
        {true, TB_ENDTRACK, 0, false},       {true, TB_PAGEUP, 0, false},
    };
    OpenAndClose([&](CThrottleDlg& throttle) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "locked " << c.locked << ", code " << c.code);
            record->mThrottleLocked = c.locked;
            record->mTargetSpeed = 0.0;
            throttle.SendDlgItemMessage(CThrottleDlg::kSpeedSlider, TBM_SETPOS, TRUE, 60);
            throttle.SendMessage(WM_HSCROLL, MAKEWPARAM(c.code, 60),
                                 reinterpret_cast<LPARAM>(throttle.GetDlgItem(CThrottleDlg::kSpeedSlider)->m_hWnd));
            EXPECT_EQ(throttle.SendDlgItemMessage(CThrottleDlg::kSpeedSlider, TBM_GETPOS, 0, 0), c.slider);
            EXPECT_EQ(record->mTargetSpeed > 0.0, c.drives);
        }
    });
}

TEST_F(ThrottleDlgTest, DeletingTheDrivenTrainClosesItsThrottleAtTheNextMessage)
{
    auto* throttle = new CThrottleDlg(*doc, *engine, nullptr);
    ASSERT_TRUE(throttle->Open(0));
    user::PumpPending();
    doc->RemoveObject(engine, TRUE, FALSE);
    delete engine;
    engine = nullptr;
    EXPECT_EQ(throttle->ValidateTrain(), nullptr);
    EXPECT_NE(throttle->m_hWnd, nullptr) << "the window stays until its next message";
    user::PumpPending();
    EXPECT_EQ(throttle->m_hWnd, nullptr);
    delete throttle;
}

} // namespace
