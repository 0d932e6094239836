/*
 * Builds phase trees from small sets of groups and checks their branches, their order and what a
 * click does. BuildPhaseTree turns the listed top groups into branches whose phase items hold
 * group numbers, not pointers. ClickPhase and PhaseItemState look those numbers up again through a
 * finder function, so a tree can outlive a group it names. The fixture owns the top groups and,
 * since records are made with new, deletes them before the groups go.
 */
#include "animation/PhaseTree.h"

#include "animation/GroupPhases.h"
#include "animation/WZAnimation.h"
#include "animation/WZAnimationData.h"
#include "objects/WZGroup.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Top groups with records, owned by the fixture, found by number as the document finds them.
class PhaseTreeTest : public ::testing::Test {
protected:
    ~PhaseTreeTest() override
    {
        for (auto& [number, group] : groups)
            ClearRecords(*group);
    }
    // Frees the records of a group and of the groups nested in it, however deep. It must run while
    // the groups still exist, since it reaches the inner ones through their parents.
    static void ClearRecords(WZGroup& group)
    {
        // Pointers to the two members are used, so that each can be set to null once its list is
        // deleted.
        for (CObList** list : {&group.mAnimations, &group.mAnimationData}) {
            if (*list == nullptr)
                continue;
            while (!(*list)->IsEmpty())
                delete (*list)->RemoveHead();
            delete *list;
            *list = nullptr;
        }
        for (POSITION pos = group.GetFirstMemberPosition(); pos != nullptr;)
            if (auto* member = dynamic_cast<WZGroup*>(group.GetNextMember(pos)))
                ClearRecords(*member);
    }
    // Numbers must be unique within a test: using one again would destroy the earlier group while
    // the list still points to it.
    WZGroup& Top(int number, const char* name)
    {
        auto group = std::make_unique<WZGroup>();
        group->SetNumber(number);
        group->mName = name;
        // The reference is taken before the move, which leaves the local pointer null.
        WZGroup& made = *group;
        groups[number] = std::move(group);
        list.AddTail(&made);
        return made;
    }
    static WZAnimation& Record(WZGroup& group, const char* phase, bool hidden = false)
    {
        // The list is made with the first record, so a group that never gets one is a group
        // without records to the tree.
        if (group.mAnimations == nullptr)
            group.mAnimations = new CObList;
        auto* a = new WZAnimation();
        a->mPhase = phase;
        a->mHidden = hidden;
        a->mPeriod = 10;
        a->mDelta = 0.1;
        group.mAnimations->AddTail(a);
        return *a;
    }
    // Gives null for an unknown number. Only top groups are known here; a test that clicks on
    // member groups needs a finder of its own.
    qvx::GroupByNumber Finder()
    {
        return [this](int number) -> WZGroup* {
            auto it = groups.find(number);
            return it != groups.end() ? it->second.get() : nullptr;
        };
    }
    // Empties the list after building, so a test that builds again has to add its groups again
    // first.
    std::vector<qvx::PhaseTreeItem> Build()
    {
        std::vector<qvx::PhaseTreeItem> tree = qvx::BuildPhaseTree(list);
        list.RemoveAll();
        return tree;
    }

    std::map<int, std::unique_ptr<WZGroup>> groups;
    CObList list;
};

TEST_F(PhaseTreeTest, BranchesAndPhasesAreSortedAndHiddenOrRecordlessGroupsMakeNoItem)
{
    WZGroup& windmill = Top(1, "Windmill");
    Record(windmill, "Turn");
    Record(windmill, "First phase");
    Record(windmill, "Secret", true);
    // Has no records at all and so gets no item, whereas a group whose records are all hidden
    // still gets a branch.
    Top(2, "Bridge");
    WZGroup& crane = Top(3, "Crane");
    Record(crane, "Lift", true);
    const std::vector<qvx::PhaseTreeItem> tree = Build();
    ASSERT_EQ(tree.size(), 2u);
    // Only the start is compared, because a branch's text may go on after the group's name. Crane
    // comes first although it was added last.
    EXPECT_EQ(tree[0].text.Find("Crane"), 0);
    EXPECT_TRUE(tree[0].children.empty()) << "every record hidden: an empty branch";
    EXPECT_EQ(tree[1].text.Find("Windmill"), 0);
    ASSERT_EQ(tree[1].children.size(), 2u);
    EXPECT_EQ(tree[1].children[0].text, "First phase");
    EXPECT_EQ(tree[1].children[1].text, "Turn");
    EXPECT_FALSE(tree[1].isPhase);
    EXPECT_TRUE(tree[1].children[0].isPhase);
}

TEST_F(PhaseTreeTest, MarkedMemberGroupsMergeTheirPhasesByName)
{
    WZGroup& station = Top(1, "Station");
    Record(station, "First phase");
    auto* door = new WZGroup();
    door->SetNumber(2);
    // This bit marks the door as a member whose phases show in the tree.
    door->mGroupFlags |= 0x0200;
    Record(*door, "First phase");
    Record(*door, "Open");
    station.AddMember(door);
    auto* unmarked = new WZGroup();
    unmarked->SetNumber(3);
    Record(*unmarked, "Hidden inside");
    station.AddMember(unmarked);
    const std::vector<qvx::PhaseTreeItem> tree = Build();
    ASSERT_EQ(tree.size(), 1u);
    // Two children, not three: the unmarked group's phase is left out. The phase name shared by
    // station and door becomes one item that lists both groups.
    ASSERT_EQ(tree[0].children.size(), 2u);
    EXPECT_EQ(tree[0].children[0].text, "First phase");
    EXPECT_EQ(tree[0].children[0].groups, (std::vector<int>{1, 2}));
    EXPECT_EQ(tree[0].children[1].text, "Open");
}

TEST_F(PhaseTreeTest, ShowingTheHierarchyGivesEachMarkedMemberItsOwnBranchAndOneClickStartsEveryGroupListed)
{
    WZGroup& station = Top(1, "Station");
    WZAnimation& stationRecord = Record(station, "First phase");
    auto* door = new WZGroup();
    door->SetNumber(2);
    door->mName = "Door";
    door->mGroupFlags |= 0x0200;
    WZAnimation& doorRecord = Record(*door, "First phase");
    Record(*door, "Open");
    auto* handle = new WZGroup();
    handle->SetNumber(3);
    handle->mName = "Handle";
    // A different bit from the door's, yet the handle's phase is taken into the tree as well.
    handle->mGroupFlags |= 0x0001;
    Record(*handle, "Turn");
    door->AddMember(handle);
    station.AddMember(door);
    // The door and the handle are members, which the fixture's finder does not know, so all three
    // are listed here.
    const std::map<int, WZGroup*> all = {{1, &station}, {2, door}, {3, handle}};
    const qvx::GroupByNumber finder = [&all](int number) { return all.count(number) != 0 ? all.at(number) : nullptr; };
    const auto build = [&] {
        if (list.IsEmpty())
            list.AddTail(&station);
        return Build();
    };
    // Writes a branch as a plus sign and the first four letters of its text, so Handle gives
    // "+Hand", and a phase by its name. The rest of a branch's text stays out of the comparison.
    const auto texts = [](const qvx::PhaseTreeItem& branch) {
        std::vector<std::string> out;
        for (const qvx::PhaseTreeItem& child : branch.children)
            out.push_back(std::string(child.isPhase ? "" : "+") + child.text.Left(child.isPhase ? 99 : 4).GetString());
        return out;
    };

    std::vector<qvx::PhaseTreeItem> tree = build();
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(texts(tree[0]), (std::vector<std::string>{"First phase", "Open", "Turn"})) << "hierarchy off: merged";
    // Returns the number of groups started, here the station and the door.
    EXPECT_EQ(qvx::ClickPhase(tree[0].children[0], false, finder, nullptr), 2);
    EXPECT_TRUE(stationRecord.mRunning && doorRecord.mRunning) << "one click starts the phase in both groups";

    qvx::ToggleShowHierarchy(station);
    EXPECT_TRUE(qvx::IsShowingHierarchy(station));
    tree = build();
    // The door's phases move into its own branch, so the station's item now lists group 1 alone.
    // Branches and phases are sorted together, which puts Door before First phase.
    ASSERT_EQ(texts(tree[0]), (std::vector<std::string>{"+Door", "First phase"}));
    const qvx::PhaseTreeItem& doorBranch = tree[0].children[0];
    EXPECT_EQ(doorBranch.groups, (std::vector<int>{2})) << "the branch stands for the member";
    // Showing the hierarchy applies to one group at a time: the station's setting leaves the
    // handle merged into the door.
    EXPECT_EQ(texts(doorBranch), (std::vector<std::string>{"First phase", "Open", "Turn"}));
    EXPECT_EQ(tree[0].children[1].groups, (std::vector<int>{1}));

    // Now the door shows its members too, so Turn moves into a branch for the handle, sorted
    // between First phase and Open.
    qvx::ToggleShowHierarchy(*door);
    tree = build();
    EXPECT_EQ(texts(tree[0].children[0]), (std::vector<std::string>{"First phase", "+Hand", "Open"}));

    qvx::ToggleShowHierarchy(station);
    EXPECT_FALSE(qvx::IsShowingHierarchy(station));
    tree = build();
    EXPECT_EQ(texts(tree[0]), (std::vector<std::string>{"First phase", "+Hand", "Open"}))
        << "the door's phases merge again; its own hierarchy still shows";
}

TEST_F(PhaseTreeTest, OneClickStartsThePhaseOnceInEveryGroupListed)
{
    WZGroup& gate = Top(1, "Gate");
    WZAnimation& left = Record(gate, "First phase");
    WZAnimation& right = Record(gate, "First phase");
    const std::vector<qvx::PhaseTreeItem> tree = Build();
    const qvx::PhaseTreeItem& phase = tree[0].children[0];
    // The number appears once for each record, but a click must act once for each group. A second
    // action on a phase just started could begin to stop it again, so 1 is returned and both
    // records run.
    EXPECT_EQ(phase.groups, (std::vector<int>{1, 1}));
    EXPECT_EQ(qvx::PhaseItemState(phase, Finder()), qvx::kPhaseStopped);
    EXPECT_EQ(qvx::ClickPhase(phase, false, Finder(), nullptr), 1);
    EXPECT_TRUE(left.mRunning && right.mRunning);
    EXPECT_EQ(qvx::PhaseItemState(phase, Finder()), qvx::kPhaseRunning);
}

TEST_F(PhaseTreeTest, ClicksOnTheRunningPhaseLetItComeToRestStopItAndShiftStartsItAgain)
{
    WZGroup& gate = Top(1, "Gate");
    WZAnimation& record = Record(gate, "Open");
    const std::vector<qvx::PhaseTreeItem> tree = Build();
    const qvx::PhaseTreeItem& phase = tree[0].children[0];
    // The cases below go on from the running state this click leaves.
    qvx::ClickPhase(phase, false, Finder(), nullptr);
    struct Case {
        bool shift;
        qvx::PhaseState state;
        int started;
    };
    // The cases form one sequence on the same record, so their order matters. A plain click takes
    // a running phase to stopping, a stopping one to stopped and a stopped one to running; with
    // shift, a stopping phase runs again. Only clicks that start it return 1.
    const Case cases[] = {{false, qvx::kPhaseStopping, 0}, {true, qvx::kPhaseRunning, 1}, {false, qvx::kPhaseStopping, 0},
                          {false, qvx::kPhaseStopped, 0}, {false, qvx::kPhaseRunning, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++n);
        EXPECT_EQ(qvx::ClickPhase(phase, c.shift, Finder(), nullptr), c.started);
        EXPECT_EQ(qvx::PhaseItemState(phase, Finder()), c.state);
    }
    EXPECT_TRUE(record.mRunning);
}

TEST_F(PhaseTreeTest, AGroupGoneSinceTheTreeWasBuiltIsPassedOver)
{
    Record(Top(1, "Gate"), "Open");
    WZGroup& other = Top(2, "Signal");
    WZAnimation& record = Record(other, "Open");
    const std::vector<qvx::PhaseTreeItem> tree = Build();
    // The records are freed here because the destructor can no longer reach this group once it is
    // erased.
    ClearRecords(*groups[1]);
    groups.erase(1);
    // The item still names group 1. With the finder giving null for it, the phase counts as
    // stopped and a click starts nothing, while the other branch works as before.
    EXPECT_EQ(qvx::PhaseItemState(tree[0].children[0], Finder()), qvx::kPhaseStopped);
    EXPECT_EQ(qvx::ClickPhase(tree[0].children[0], false, Finder(), nullptr), 0);
    EXPECT_EQ(qvx::ClickPhase(tree[1].children[0], false, Finder(), nullptr), 1);
    EXPECT_TRUE(record.mRunning);
}

} // namespace
