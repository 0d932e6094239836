// The group's "Animation" page on a sheet of the headless desktop: its tree of phases and steps, the
// first step of a group made from the "running at start" switch through the name prompt, the kind
// chooser and the step's sheet, and moving steps in the group's list.

#include "animation/GroupRecords.h"
#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "document/tests/DesktopDocFixture.h"
#include "objects/WZGroup.h"
#include "platform/user/Desktop.h"
#include "ui/animation/GroupAnimationPage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

enum : int { kRunningCheck = 3316 };

// Keeps the page and its sheet open as members, so a test can call the page's handlers directly
// and compare the tree with the group's list. Steps are added before Open, and mPeriod serves as a
// mark that tells them apart in both places.
class GroupAnimationPageTest : public DesktopDocTest {
protected:
    void SetUp() override
    {
        DesktopDocTest::SetUp();
        doc = NewDoc();
        group = std::make_unique<WZGroup>(doc.get());
        group->AddMember(NewPoint(*doc, 0.0));
        doc->AssignObjectNumber(group.get(), TRUE, nullptr);
    }
    void TearDown() override
    {
        page.reset();
        sheet.reset();
        group.reset();
        doc.reset();
        DesktopDocTest::TearDown();
    }
    // The step is handed to the group's list and not deleted here. The pointer comes back so that
    // a test can still set its fields.
    WZAnimation* AddStep(const char* phase, int kind = WZAnimation::kRotate)
    {
        auto* record = new WZAnimation(group.get());
        record->mPhase = phase;
        record->mKind = kind;
        qvx::AddAnimation(*group, record);
        return record;
    }
    // A failed ASSERT leaves this function only, not the test that called it.
    void Open()
    {
        page = std::make_unique<CGroupAnimationPageNew>(group.get());
        sheet = std::make_unique<CPropertySheet>("Group");
        sheet->AddPage(page.get());
        ASSERT_TRUE(sheet->Create());
        user::PumpPending();
    }
    // "phase: step, step | phase: ..." as the tree shows it.
    std::string TreeText()
    {
        // The top items are the phases and their children the steps. The data of a step's item is
        // its WZAnimation pointer, from which the period is taken; an empty tree gives an empty
        // text.
        CTreeCtrl& tree = page->Tree();
        std::string text;
        for (HTREEITEM phase = tree.GetRootItem(); phase != nullptr; phase = tree.GetNextSiblingItem(phase)) {
            if (!text.empty())
                text += " | ";
            text += std::string(tree.GetItemText(phase).GetString()) + ":";
            for (HTREEITEM step = tree.GetChildItem(phase); step != nullptr; step = tree.GetNextSiblingItem(step))
                text += " " + std::to_string(static_cast<WZAnimation*>(reinterpret_cast<void*>(tree.GetItemData(step)))->mPeriod);
        }
        return text;
    }
    std::vector<int> ListPeriods() const
    {
        std::vector<int> periods;
        // NextInAnimationList1 moves pos on by itself and leaves null after the last step, which
        // ends the loop.
        for (POSITION pos = group->GetAnimationList1Head(); pos != nullptr;)
            periods.push_back(static_cast<WZAnimation*>(group->NextInAnimationList1(pos))->mPeriod);
        return periods;
    }
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZGroup> group;
    std::unique_ptr<CGroupAnimationPageNew> page;
    std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(GroupAnimationPageTest, RunningAtStartOnAGroupWithoutStepsAsksForTheFirstOne)
{
    Open();
    page->GotoDlgCtrl(page->GetDlgItem(kRunningCheck));
    user::PumpPending();
    // Space ticks the switch; the name prompt comes preset, Enter takes it; Home and Enter choose the
    // first kind (rotate); Enter confirms the step's sheet.
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_HOME);
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_RETURN);
    // All five keys are typed before this one pump, and each window that opens takes its own.
    // Their number and order must therefore match the windows exactly.
    user::PumpPending();
    ASSERT_TRUE(group->HasAnimationList1Entries());
    POSITION pos = group->GetAnimationList1Head();
    auto* record = static_cast<WZAnimation*>(group->NextInAnimationList1(pos));
    EXPECT_STREQ(record->mPhase.GetString(), "First phase");
    EXPECT_EQ(record->mKind, WZAnimation::kRotate);
    // One call has already moved pos on, so null here means that no second step follows.
    EXPECT_EQ(pos, nullptr) << "one step";
    // The switch is checked on the group only after OK on the group's own sheet.
    sheet->PressButton(PSBTN_OK);
    user::PumpPending();
    EXPECT_TRUE(group->GetFlag3Bit0100()) << "running at start";
}

// "Close" stands first although "Open" was added earlier, so the phases don't follow the list; the
// steps within a phase do, 1 before 3.
TEST_F(GroupAnimationPageTest, StepsOfAPhaseStandTogetherInListOrder)
{
    AddStep("Open")->mPeriod = 1;
    AddStep("Close")->mPeriod = 2;
    AddStep("Open")->mPeriod = 3;
    Open();
    EXPECT_EQ(TreeText(), "Close: 2 | Open: 1 3");
}

TEST_F(GroupAnimationPageTest, MovingTheFirstStepUpKeepsOrderAndSelection)
{
    AddStep("Open")->mPeriod = 1;
    AddStep("Open")->mPeriod = 2;
    Open();
    CTreeCtrl& tree = page->Tree();
    HTREEITEM first = tree.GetChildItem(tree.GetRootItem());
    tree.SelectItem(first);
    // There is no step above the first one, so the list stays 1, 2 and the selection must survive
    // the call.
    page->OnMoveUp();
    EXPECT_EQ(ListPeriods(), (std::vector<int>{1, 2}));
    ASSERT_NE(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(static_cast<WZAnimation*>(reinterpret_cast<void*>(tree.GetItemData(tree.GetSelectedItem())))->mPeriod, 1);
    // Now the steps do change places, from 1, 2 to 2, 1. The selected item must still carry step
    // 1, not whatever stands in the old place.
    page->OnMoveDown();
    EXPECT_EQ(ListPeriods(), (std::vector<int>{2, 1}));
    EXPECT_EQ(static_cast<WZAnimation*>(reinterpret_cast<void*>(tree.GetItemData(tree.GetSelectedItem())))->mPeriod, 1)
        << "the moved step stays selected";
}

// The older steps are in the group's second list. Opening the page moves them to the first one,
// with phase and period kept, and leaves the second empty.
TEST_F(GroupAnimationPageTest, OpeningConvertsOlderStepsFirst)
{
    auto* data = new WZAnimationData();
    data->mPhase = "Swing";
    data->mPeriod = 7;
    qvx::AddAnimationData(*group, data);
    Open();
    EXPECT_FALSE(group->HasAnimationList2Entries());
    EXPECT_EQ(TreeText(), "Swing: 7");
}

// A selected phase is refused by OnRemoveEntry with a message and taken by OnRemovePhase, which
// removes its steps from the list as well. A selected step is what OnRemoveEntry needs.
TEST_F(GroupAnimationPageTest, RemovingAStepOrAPhaseAsksForTheRightItem)
{
    AddStep("Open")->mPeriod = 1;
    AddStep("Close")->mPeriod = 2;
    Open();
    CTreeCtrl& tree = page->Tree();
    tree.SelectItem(tree.GetRootItem()); // "Close"
    page->OnRemoveEntry();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Please select an animation entry"}));
    page->OnRemovePhase();
    EXPECT_EQ(TreeText(), "Open: 1");
    EXPECT_EQ(ListPeriods(), (std::vector<int>{1}));
    // With "Close" gone the root item is "Open", and its first child is the last step left.
    tree.SelectItem(tree.GetChildItem(tree.GetRootItem()));
    page->OnRemoveEntry();
    EXPECT_FALSE(group->HasAnimationList1Entries());
}

TEST_F(GroupAnimationPageTest, ThePageOfACopyLeavesTheGroupAsItWas)
{
    // Object sheets run on a copy of the object, which replaces it on OK as one undo step: a
    // cancelled sheet leaves the group's steps untouched.
    AddStep("Open")->mPeriod = 1;
    // From here on the fixture's group is the copy, so Open and TearDown work on that. The
    // original is a local and is freed at the end of the test, while the document still exists.
    std::unique_ptr<WZGroup> original = std::move(group);
    group.reset(static_cast<WZGroup*>(original->CreateSame()));
    Open();
    CTreeCtrl& tree = page->Tree();
    tree.SelectItem(tree.GetRootItem());
    page->OnRemovePhase();
    EXPECT_FALSE(group->HasAnimationList1Entries());
    // By now the copy has lost its step; after Cancel the original must still have it.
    sheet->PressButton(PSBTN_CANCEL);
    user::PumpPending();
    ASSERT_TRUE(original->HasAnimationList1Entries());
    POSITION pos = original->GetAnimationList1Head();
    EXPECT_EQ(static_cast<WZAnimation*>(original->NextInAnimationList1(pos))->mPeriod, 1);
}

TEST_F(GroupAnimationPageTest, TheOlderPageAddsAnOlderStepThroughItsOwnChooserAndSheet)
{
    // Declared before its sheet, so it outlives it; both are gone before TearDown frees the group.
    auto older = std::make_unique<CGroupAnimationPage>(group.get());
    CPropertySheet olderSheet("Group");
    olderSheet.AddPage(older.get());
    ASSERT_TRUE(olderSheet.Create());
    user::PumpPending();
    older->GotoDlgCtrl(older->GetDlgItem(kRunningCheck));
    user::PumpPending();
    // Space ticks "Animation is running": the name prompt (preset), the chooser's second kind (move),
    // the step's sheet.
    user::TypeKey(VK_SPACE);
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_END);
    user::TypeKey(VK_RETURN);
    user::TypeKey(VK_RETURN);
    user::PumpPending();
    ASSERT_TRUE(group->HasAnimationList2Entries());
    // The older page puts its step in the second list and converts nothing, unlike the newer page
    // when it opens.
    EXPECT_FALSE(group->HasAnimationList1Entries());
    POSITION pos = group->GetAnimationList2Head();
    auto* record = static_cast<WZAnimationData*>(group->NextInAnimationList2(pos));
    EXPECT_STREQ(record->mPhase.GetString(), "First phase");
    EXPECT_EQ(record->mKind, WZAnimationData::kMove);
    CTreeCtrl& tree = older->Tree();
    // The root item is a phase. The newer page answers the same call with a message; here nothing
    // may be shown or removed.
    tree.SelectItem(tree.GetRootItem());
    older->OnRemoveEntry();
    EXPECT_TRUE(boxes.empty()) << "the older page passes over a phase quietly";
    EXPECT_TRUE(group->HasAnimationList2Entries());
    olderSheet.PressButton(PSBTN_OK);
    user::PumpPending();
}

} // namespace
