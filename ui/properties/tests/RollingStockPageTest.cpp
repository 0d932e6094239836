// The rolling-stock page on a sheet of the headless desktop, driven with keys: a plain group made a
// locomotive on its first two points, and the maximum speed as typed, capped and refused.

#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "ui/properties/RollingStockPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <cmath>

namespace {

enum : int { kRollingStockBox = 3376, kLocomotiveBox = 3388, kSpeedEdit = 3391 };

class RollingStockPageTest : public qvx::test::SheetTest {
protected:
    // Shows the page on a modeless sheet, lets act work on it, then presses OK.
    template <class Act>
    void RunRollingStockPage(CGroupRollingStockPage& page, Act act)
    {
        CPropertySheet sheet("Sheet");
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        user::PumpPending();
        act(page);
        user::PumpPending();
        if (sheet.m_hWnd != nullptr)
            sheet.PressButton(PSBTN_OK);
        user::PumpPending();
        ASSERT_EQ(sheet.m_hWnd, nullptr);
    }
    static void PressSpace(CPropertyPage& page, int id)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
        user::TypeKey(VK_SPACE);
        user::PumpPending();
    }
    static void TypeSpeed(CPropertyPage& page, const char* text)
    {
        page.GotoDlgCtrl(page.GetDlgItem(kSpeedEdit));
        user::PumpPending();
        user::TypeText(text);
        user::PumpPending();
    }
    std::unique_ptr<WZGroup> NewCarGroup()
    {
        auto group = std::make_unique<WZGroup>(doc.get());
        for (int i = 0; i < 3; ++i)
            group->AddMember(NewPoint(*doc, i));
        doc->AssignObjectNumber(group.get(), TRUE, nullptr);
        return group;
    }
    static int MemberNumber(WZGroup& group, int index)
    {
        POSITION pos = group.GetFirstMemberPosition();
        for (int i = 0; i < index; ++i)
            group.mMembers.GetNext(pos);
        return static_cast<WZObject*>(group.mMembers.GetNext(pos))->GetNumber();
    }
};

TEST_F(RollingStockPageTest, TickedGroupBecomesALocomotiveOnItsFirstTwoPoints)
{
    std::unique_ptr<WZGroup> group = NewCarGroup();
    CGroupRollingStockPage page(group.get());
    RunRollingStockPage(page, [&](CPropertyPage& p) {
        EXPECT_FALSE(p.GetDlgItem(kLocomotiveBox)->IsWindowEnabled()) << "only rolling stock can be a locomotive";
        PressSpace(p, kRollingStockBox);
        PressSpace(p, kLocomotiveBox);
    });
    EXPECT_TRUE(group->IsRollingStock());
    EXPECT_TRUE(group->IsLocomotive());
    const auto* record = dynamic_cast<WZRollingStockData*>(group->GetRollingStockData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mPivotNumber1, MemberNumber(*group, 0));
    EXPECT_EQ(record->mPivotNumber2, MemberNumber(*group, 1));
    EXPECT_DOUBLE_EQ(record->mMaxSpeed, WZRollingStockData::kDefaultMaxSpeed) << "an untouched speed stays";
}

TEST_F(RollingStockPageTest, TypedMaximumSpeedIsCappedAndATypoChangesNothing)
{
    struct Case {
        const char* typed;
        int unitMode;
        double stored; // scale speed of the stored maximum; 0: the default kept
    } cases[] = {
        {"30000", 1, CGroupRollingStockPage::kSpeedLimitMph},
        {"41000", 8, 40320.0},
        {"60", 1, 60.0},
        {"abc", 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        doc->mUnitMode = c.unitMode;
        std::unique_ptr<WZGroup> group = NewCarGroup();
        group->SetRollingStock(TRUE);
        group->SetLocomotive(TRUE);
        group->mRollingStock = new WZRollingStockData();
        CGroupRollingStockPage page(group.get());
        RunRollingStockPage(page, [&](CPropertyPage& p) {
            p.SetDlgItemText(kSpeedEdit, "");
            TypeSpeed(p, c.typed);
        });
        const auto* record = dynamic_cast<WZRollingStockData*>(group->GetRollingStockData());
        ASSERT_NE(record, nullptr);
        const double metric = c.unitMode > 5 ? 1.0 : 0.621371192237334;
        const double expected = c.stored > 0.0 ? c.stored / (doc->mModelScale * 216.0 * metric)
                                               : WZRollingStockData::kDefaultMaxSpeed;
        EXPECT_NEAR(record->mMaxSpeed, expected, expected * 1e-4);
    }
}

} // namespace
