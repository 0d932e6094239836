// A throttle window keeps its place per plan and train: a move stores where it stands, the next
// opening puts it there, and a place off the desktop comes back onto it.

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

} // namespace
