// The group page and the cut-and-fill page on sheets of the headless desktop, driven with keys.

#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "ui/properties/CutAndFillPage.h"
#include "ui/properties/GroupPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

// The tests look controls up by these numbers, so they must agree with the page templates. The
// first four are used on the group page.
enum : int { kCounts = 3301, kCost = 3222, kOpen = 3111, kReflectsWater = 2813, kCutAngle = 2991, kFillAngle = 2995 };

class MemberPagesTest : public qvx::test::SheetTest {
protected:
    // Shows the page on a modeless sheet, lets act type into it, then presses OK; true when it closed.
    template <class Act>
    bool RunPage(CPropertyPage& page, Act act)
    {
        CPropertySheet sheet("Sheet");
        sheet.AddPage(&page);
        // A sheet that can't be created returns false without running act, which looks to the
        // caller like a sheet that stayed open.
        if (!sheet.Create())
            return false;
        user::PumpPending();
        act(page, sheet);
        user::PumpPending();
        // The act may have closed the sheet itself, as the Open test does. Then there is no window
        // left to press OK on, and the run counts as closed.
        if (sheet.m_hWnd != nullptr)
            sheet.PressButton(PSBTN_OK);
        user::PumpPending();
        // Noted before Cancel is pressed, so that clearing away a sheet that refused OK isn't
        // taken for a successful close.
        const bool closed = sheet.m_hWnd == nullptr;
        if (!closed)
            sheet.PressButton(PSBTN_CANCEL);
        return closed;
    }
    static void TypeInto(CPropertyPage& page, int id, const char* text)
    {
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
        // Nothing empties the field first: the keys must replace the old text that is selected
        // when the focus arrives. A cost of 5 overtyped with 99999 has to give 99999, not 599999.
        user::TypeText(text);
        user::PumpPending();
    }
    WZGroup* NewGroup(int members)
    {
        auto* group = new WZGroup(doc.get());
        for (int i = 0; i < members; ++i)
            group->AddMember(NewPoint(*doc, i));
        // Numbered once its members are in. The Open test later finds the group in the queue by
        // this number.
        doc->AssignObjectNumber(group, TRUE, nullptr);
        return group;
    }
};

TEST_F(MemberPagesTest, GroupPageCountsObjectsAndLevelsInTheSingularWhereTheyAreOne)
{
    struct Case {
        const char* name;
        int inner;
        int outerPoints;
        const char* shown;
    };
    // Only the points count as objects, not the inner groups: one inner group of three beside one
    // point gives 3 + 1 = 4 objects. The inner groups add a single level however many there are.
    const Case cases[] = {
        {"one point", 0, 1, "1 object, 1 level"},
        {"two groups of three", 2, 0, "6 objects, 2 levels"},
        {"one group of three beside a point", 1, 1, "4 objects, 2 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no outer points this starts as an empty group, which the loop below fills with
        // inner groups.
        std::unique_ptr<WZGroup> group(NewGroup(c.outerPoints));
        for (int i = 0; i < c.inner; ++i)
            group->AddMember(NewGroup(3));
        CWZGroupPropertyPage page(group.get());
        CString shown;
        RunPage(page, [&](CPropertyPage& p, CPropertySheet&) { p.GetDlgItemText(kCounts, shown); });
        EXPECT_STREQ(shown.GetString(), c.shown);
    }
}

TEST_F(MemberPagesTest, GroupCostOutsideItsRangeKeepsTheSheetOpen)
{
    struct Case {
        const char* typed;
        bool closes;
        float cost;
    };
    for (const Case c : {Case{"99999", true, 99999.0f}, Case{"100000", false, 5.0f}, Case{"-1", false, 5.0f}}) {
        SCOPED_TRACE(c.typed);
        std::unique_ptr<WZGroup> group(NewGroup(1));
        // The starting cost differs from every typed value, so a refused entry shows as an
        // unchanged 5.
        group->SetCost(5.0f);
        // The list of message boxes lives in the fixture and would otherwise carry the message of
        // one case into the next.
        boxes.clear();
        CWZGroupPropertyPage page(group.get());
        EXPECT_EQ(RunPage(page, [&](CPropertyPage& p, CPropertySheet&) { TypeInto(p, kCost, c.typed); }), c.closes);
        EXPECT_EQ(boxes.empty(), c.closes) << "the range message";
        EXPECT_FLOAT_EQ(group->GetGroupCost(), c.cost);
    }
}

TEST_F(MemberPagesTest, OpenWithoutAMemberQueuesTheGroupAloneAndClosesWithOk)
{
    std::unique_ptr<WZGroup> group(NewGroup(2));
    group->SetCost(5.0f);
    CWZGroupPropertyPage page(group.get());
    bool closedByOpen = false;
    RunPage(page, [&](CPropertyPage& p, CPropertySheet& sheet) {
        TypeInto(p, kCost, "7");
        p.GotoDlgCtrl(p.GetDlgItem(kOpen));
        user::PumpPending();
        user::TypeKey(VK_SPACE);
        user::PumpPending();
        // Read inside the act, because RunPage presses OK afterwards and would close a sheet that
        // Open had left standing.
        closedByOpen = sheet.m_hWnd == nullptr;
    });
    EXPECT_TRUE(closedByOpen);
    // The group has two members but none was chosen, so its own number is the only entry.
    EXPECT_EQ(doc->mOpenQueue, std::vector<int>{group->GetNumber()});
    EXPECT_FLOAT_EQ(group->GetGroupCost(), 7.0f) << "Open applies the pages as OK does";
}

TEST_F(MemberPagesTest, ReflectsWaterShowsTheGroupsSwitchAndSpaceTurnsIt)
{
    // The one control that floats a group on a water: shown, ticked as the group stands, and stored.
    for (const bool was : {false, true}) {
        SCOPED_TRACE(was ? "on" : "off");
        std::unique_ptr<WZGroup> group(NewGroup(1));
        group->SetReflectsWater(was);
        CWZGroupPropertyPage page(group.get());
        bool visible = false;
        // Neither expected state, so the check below fails if the act never gets to read the box.
        UINT shown = BST_INDETERMINATE;
        RunPage(page, [&](CPropertyPage& p, CPropertySheet&) {
            visible = p.GetDlgItem(kReflectsWater)->IsWindowVisible() != FALSE;
            shown = p.IsDlgButtonChecked(kReflectsWater);
            p.GotoDlgCtrl(p.GetDlgItem(kReflectsWater));
            user::PumpPending();
            // Space only turns the tick on the page; the group takes the new state when RunPage
            // presses OK.
            user::TypeKey(VK_SPACE);
        });
        EXPECT_TRUE(visible);
        EXPECT_EQ(shown, was ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(group->GetReflectsWater() != FALSE, !was);
    }
}

TEST_F(MemberPagesTest, CutAndFillAnglesAreClampedToARightAngle)
{
    struct Case {
        const char* typed;
        double degrees;
    };
    for (const Case c : {Case{"120", 90.0}, Case{"-5", 0.0}, Case{"30", 30.0}, Case{"steep", 0.0}}) {
        SCOPED_TRACE(c.typed);
        WZCutAndFill record(doc.get());
        record.mFillAngle = 0.3;
        WZCutAndFillPropertyPage page;
        // The page gets its document and record through fields, which have to be set before it is
        // shown.
        page.mDoc = doc.get();
        page.mRecord = &record;
        // The sheet closes in all four cases: an angle out of range is clamped and a text without
        // a number counts as 0, with neither refused.
        EXPECT_TRUE(RunPage(page, [&](CPropertyPage& p, CPropertySheet&) { TypeInto(p, kCutAngle, c.typed); }));
        // The field is typed in degrees and the record holds radians, so "120" is cut to 90 and
        // then divided by the factor.
        EXPECT_DOUBLE_EQ(record.mCutAngle, c.degrees / WZCutAndFillPropertyPage::kDegreesPerRadian);
        EXPECT_EQ(record.mFillAngle, 0.3) << "untouched";
    }
}

TEST_F(MemberPagesTest, CutAndFillOkWithoutTypingLeavesEveryValueBitForBit)
{
    WZCutAndFill record(doc.get());
    record.mName = "Ballast";
    // These values have more digits than a short field text can carry, and 1/3 has no finite
    // decimal form. Reading the texts back on OK would change them.
    record.mLevelWidth = 0.123456789123;
    record.mCutAngle = 0.7777777777;
    record.mCutWidth = 1.0 / 3.0;
    record.mFillAngle = 0.1111111111;
    record.mFillWidth = 2.0 / 7.0;
    record.mTunnelHeight = 0.0987654321;
    WZCutAndFill before(doc.get());
    before.CopyFrom(record);
    WZCutAndFillPropertyPage page;
    page.mDoc = doc.get();
    page.mRecord = &record;
    // The act does nothing, but RunPage still presses OK, so the page's store step runs with no
    // field touched.
    EXPECT_TRUE(RunPage(page, [](CPropertyPage&, CPropertySheet&) {}));
    // Comparing bytes is stricter than ==, which would let 0.0 pass for -0.0. A new double field
    // in the record has to be added to this list to be covered.
    for (auto field : {&WZCutAndFill::mLevelWidth, &WZCutAndFill::mCutAngle, &WZCutAndFill::mCutWidth,
                       &WZCutAndFill::mFillAngle, &WZCutAndFill::mFillWidth, &WZCutAndFill::mTunnelHeight})
        EXPECT_EQ(std::memcmp(&(record.*field), &(before.*field), sizeof(double)), 0);
    EXPECT_STREQ(record.mName.GetString(), "Ballast");
}

} // namespace
