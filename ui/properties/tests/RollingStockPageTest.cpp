// The rolling-stock page on a sheet of the headless desktop, driven with keys: a plain group made a
// locomotive on its first two points, and the maximum speed as typed, capped and refused.

#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "objects/tests/RecordingProgramServices.h"
#include "ui/properties/RollingStockPage.h"
#include "ui/properties/tests/SheetTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Numbers of the page's controls. The tests find a control by its number alone, so these have to
// match the page's dialog template.
enum : int { kRollingStockBox = 3376, kLocomotiveBox = 3388, kSpeedEdit = 3391, kTruckBox = 3400, kLeadingLabel = 3404,
             kTrailingLabel = 3402, kLeadingHeight = 3382, kBrakingEdit = 3408, kOdometerText = 3611,
             kLeadingPivot = 3378 };

// Makes groups of points in the fixture's document, shows the page on them and presses keys. The
// document belongs to SheetTest and is released in its TearDown, after the groups and pages, which
// live in the test bodies.
class RollingStockPageTest : public qvx::test::SheetTest {
protected:
    // Shows the page on a modeless sheet, lets act work on it, then presses OK.
    template <class Act>
    void RunRollingStockPage(CGroupRollingStockPage& page, Act act)
    {
        // The sheet is modeless, so messages move when the queue is pumped: once for the page to
        // appear, once for what act left behind, once for OK to close the sheet.
        CPropertySheet sheet("Sheet");
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        user::PumpPending();
        act(page);
        user::PumpPending();
        // act may have closed the sheet itself, and then there is no button left to press.
        if (sheet.m_hWnd != nullptr)
            sheet.PressButton(PSBTN_OK);
        user::PumpPending();
        // A page that refuses its values keeps its window and fails here. A fatal assertion needs
        // a function that returns nothing, and it leaves this helper alone: the calling test goes
        // on.
        ASSERT_EQ(sheet.m_hWnd, nullptr);
    }
    static void PressSpace(CPropertyPage& page, int id)
    {
        // The key goes to the control that has the focus, so the change of focus is pumped through
        // before the key is typed. The second pump delivers the key, so the box has reacted by the
        // time this returns.
        page.GotoDlgCtrl(page.GetDlgItem(id));
        user::PumpPending();
        user::TypeKey(VK_SPACE);
        user::PumpPending();
    }
    // Does not empty the field itself; the caller does that first, so that the typed text stands
    // alone.
    static void TypeSpeed(CPropertyPage& page, const char* text)
    {
        page.GotoDlgCtrl(page.GetDlgItem(kSpeedEdit));
        user::PumpPending();
        user::TypeText(text);
        user::PumpPending();
    }
    // Three members, so that a test on the first two leaves one over that must not be taken as a
    // pivot.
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
        // GetNext returns the member at pos and then moves pos on, so the loop skips index members
        // and the last call reads the wanted one. index has to be below the member count: 0 to 2
        // for NewCarGroup.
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
        // The order matters: the locomotive box is disabled until the group is ticked as rolling
        // stock.
        PressSpace(p, kRollingStockBox);
        PressSpace(p, kLocomotiveBox);
    });
    EXPECT_TRUE(group->IsRollingStock());
    EXPECT_TRUE(group->IsLocomotive());
    const auto* record = dynamic_cast<WZRollingStockData*>(group->GetRollingStockData());
    ASSERT_NE(record, nullptr);
    // A pivot is stored as the object number of a member, not as its place in the group, hence the
    // lookup.
    EXPECT_EQ(record->mPivotNumber1, MemberNumber(*group, 0));
    EXPECT_EQ(record->mPivotNumber2, MemberNumber(*group, 1));
    EXPECT_DOUBLE_EQ(record->mMaxSpeed, WZRollingStockData::kDefaultMaxSpeed) << "an untouched speed stays";
}

TEST_F(RollingStockPageTest, TypedMaximumSpeedIsCappedAndATypoChangesNothing)
{
    // The two capped rows are the same limit in two units: 40320 km/h times 0.621371 is about
    // 25053.7 mph, which the page shows as 25054.
    struct Case {
        const char* typed;
        int unitMode;
        double stored; // scale speed of the stored maximum; 0: the default kept
        const char* shown; // the page opened again
    } cases[] = {
        {"30000", 1, CGroupRollingStockPage::kSpeedLimitMph, "25054"},
        {"41000", 8, 40320.0, "40320"},
        {"60", 1, 60.0, "60"},
        {"abc", 1, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        doc->mUnitMode = c.unitMode;
        std::unique_ptr<WZGroup> group = NewCarGroup();
        group->SetRollingStock(TRUE);
        group->SetLocomotive(TRUE);
        // A new record carries the default maximum, which is what "abc" has to leave in place.
        group->mRollingStock = new WZRollingStockData();
        CGroupRollingStockPage page(group.get());
        RunRollingStockPage(page, [&](CPropertyPage& p) {
            p.SetDlgItemText(kSpeedEdit, "");
            TypeSpeed(p, c.typed);
        });
        const auto* record = dynamic_cast<WZRollingStockData*>(group->GetRollingStockData());
        ASSERT_NE(record, nullptr);
        // Unit modes above 5 count in kilometres, the others in miles. At a model scale of 100,
        // for example, 60 mph is stored as 60 / (100 * 216 * 0.621371), about 0.00447.
        const double metric = c.unitMode > 5 ? 1.0 : 0.621371192237334;
        const double expected = c.stored > 0.0 ? c.stored / (doc->mModelScale * 216.0 * metric)
                                               : WZRollingStockData::kDefaultMaxSpeed;
        // The tolerance is relative, one part in ten thousand, because the stored speeds are far
        // smaller than the typed ones.
        EXPECT_NEAR(record->mMaxSpeed, expected, expected * 1e-4);
        if (c.shown == nullptr)
            continue;
        // A second page on the same group has to take its text from the stored record, so this
        // checks the way back from model speed to scale speed.
        CGroupRollingStockPage again(group.get());
        RunRollingStockPage(again, [&](CPropertyPage& p) {
            CString text;
            p.GetDlgItemText(kSpeedEdit, text);
            EXPECT_STREQ(text.GetString(), c.shown);
        });
    }
}

TEST_F(RollingStockPageTest, ATruckIsRollingStockThatPivotsOnAPointAndAlignsAlongALine)
{
    std::unique_ptr<WZGroup> group = NewCarGroup();
    CGroupRollingStockPage page(group.get());
    RunRollingStockPage(page, [&](CPropertyPage& p) {
        PressSpace(p, kRollingStockBox);
        PressSpace(p, kTruckBox);
        // The labels and boxes are checked while the page is still open: they follow the truck box
        // at once, without waiting for OK.
        EXPECT_EQ(p.IsDlgButtonChecked(kRollingStockBox), static_cast<UINT>(BST_CHECKED));
        EXPECT_FALSE(p.GetDlgItem(kRollingStockBox)->IsWindowEnabled()) << "a truck stays rolling stock";
        EXPECT_FALSE(p.GetDlgItem(kLeadingHeight)->IsWindowEnabled());
        CString label;
        p.GetDlgItemText(kLeadingLabel, label);
        EXPECT_STREQ(label.GetString(), "Pivot point");
        p.GetDlgItemText(kTrailingLabel, label);
        EXPECT_STREQ(label.GetString(), "Alignment line");
    });
    EXPECT_TRUE(group->IsTruck());
    EXPECT_TRUE(group->IsRollingStock());
}

TEST_F(RollingStockPageTest, ATypedHeightOrFactorThatIsNoNumberKeepsThePageOpenAndTheCarAsItWas)
{
    std::unique_ptr<WZGroup> group = NewCarGroup();
    group->SetRollingStock(TRUE);
    group->SetLocomotive(TRUE);
    group->mRollingStock = new WZRollingStockData();
    auto* record = dynamic_cast<WZRollingStockData*>(group->GetRollingStockData());
    record->mPivot1.mHeight = 0.01;
    record->mBrakingFactor = 3.0;
    // The helper cannot be used here, since it demands that OK closes the sheet. Both fields go
    // through the same steps on a new page, one bad field at a time.
    for (int id : {kLeadingHeight, kBrakingEdit}) {
        SCOPED_TRACE(id);
        // Emptied for each round, so that the comparison below demands exactly one message from
        // this OK.
        boxes.clear();
        CGroupRollingStockPage page(group.get());
        CPropertySheet sheet("Sheet");
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        user::PumpPending();
        page.SetDlgItemText(id, "abc");
        user::PumpPending();
        sheet.PressButton(PSBTN_OK);
        user::PumpPending();
        EXPECT_NE(sheet.m_hWnd, nullptr) << "the page stays open";
        EXPECT_EQ(boxes, (std::vector<std::string>{"The value in the field is not valid."}));
        // Takes the refused sheet down without another OK or Cancel, before its page goes out of
        // scope and the next round opens a new one.
        sheet.DestroyWindow();
        EXPECT_DOUBLE_EQ(record->mPivot1.mHeight, 0.01);
        EXPECT_DOUBLE_EQ(record->mBrakingFactor, 3.0);
    }
}

TEST_F(RollingStockPageTest, TheOdometerShowsOnlyWhenThePreferencesAskForIt)
{
    std::unique_ptr<WZGroup> group = NewCarGroup();
    group->SetRollingStock(TRUE);
    group->mRollingStock = new WZRollingStockData();
    dynamic_cast<WZRollingStockData*>(group->GetRollingStockData())->mOdometer = 2.0;
    for (int shown : {0, 1}) {
        SCOPED_TRACE(shown);
        // Set before the page is built, so that the page opens with the preference already in
        // force.
        prefs->mShowOdometers = shown;
        CGroupRollingStockPage page(group.get());
        RunRollingStockPage(page, [&](CPropertyPage& p) {
            EXPECT_EQ(p.GetDlgItem(kOdometerText)->IsWindowVisible() != FALSE, shown != 0);
            CString text;
            p.GetDlgItemText(kOdometerText, text);
            // Hiding the control is not enough: its text has to stay empty too.
            EXPECT_EQ(text.IsEmpty(), shown == 0) << text.GetString();
        });
    }
}

// The distance run on the model, then what it stands for at the model's scale in miles or kilometres,
// both as the document writes lengths; the document's own settings stay as they were.
TEST_F(RollingStockPageTest, TheOdometerShowsTheModelDistanceAndTheScaleDistanceAsLengths)
{
    std::unique_ptr<WZGroup> group = NewCarGroup();
    group->SetRollingStock(TRUE);
    group->mRollingStock = new WZRollingStockData();
    dynamic_cast<WZRollingStockData*>(group->GetRollingStockData())->mOdometer = 2.0;
    prefs->mShowOdometers = 1;
    doc->mModelScale = 100.0;
    doc->mPrototypeUnits = true;
    doc->mPrecision = 4;
    const struct {
        int unitMode;
        // 2 m on the model at a scale of 100 stand for 200 m, which is 0.20 km or about 0.124
        // miles. The model distance itself is 2 m or about 6.56 feet.
        const char* shown;
    } cases[] = {{6, "2m    (0.20 km)"}, {0, "6.56'    (0.12 mi)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unitMode);
        doc->mUnitMode = c.unitMode;
        CGroupRollingStockPage page(group.get());
        RunRollingStockPage(page, [&](CPropertyPage& p) {
            CString text;
            p.GetDlgItemText(kOdometerText, text);
            EXPECT_STREQ(text.GetString(), c.shown);
        });
        // Checked after the sheet has closed: a page that switched these settings to write its
        // text and did not put them back would fail here.
        EXPECT_EQ(doc->mUnitMode, c.unitMode);
        EXPECT_TRUE(doc->mPrototypeUnits);
        EXPECT_EQ(doc->mPrecision, 4);
    }
}

// Choosing a pivot in its list points it out in the plan with the big circle; opening the page does not.
TEST_F(RollingStockPageTest, ChoosingAPivotFlashesItInThePlan)
{
    qvx::test::RecordingProgramServices services;
    doc->SetServices(&services);
    std::unique_ptr<WZGroup> group = NewCarGroup();
    group->SetRollingStock(TRUE);
    group->mRollingStock = new WZRollingStockData();
    CGroupRollingStockPage page(group.get());
    const auto circles = [&] { return std::count(services.calls.begin(), services.calls.end(), "big circle"); };
    RunRollingStockPage(page, [&](CPropertyPage& p) {
        EXPECT_EQ(circles(), 0);
        // Setting the selection by message does not notify the parent as a user's choice does, so
        // the notification is sent by hand.
        p.SendDlgItemMessage(kLeadingPivot, CB_SETCURSEL, 1, 0);
        p.SendMessage(WM_COMMAND, MAKEWPARAM(kLeadingPivot, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(p.GetDlgItem(kLeadingPivot)->m_hWnd));
        // Counted before OK is pressed, so the one circle comes from the choice itself.
        EXPECT_EQ(circles(), 1);
    });
    // The recorder is a local of this test and the document outlives it, so the document must let
    // go of it first.
    doc->SetServices(nullptr);
}

} // namespace
