// The workspace manager: saving and opening workspaces of the main frame, the recent list and its
// menu, names, the edits of the manager dialog, and bad stored data.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "uikit/persist/SECPTNStrategy.h"
#include "uikit/persist/WorkspacePlacement.h"
#include "uikit/tests/WorkspaceTestSupport.h"

namespace {

// A stored tree under a workspace key, written the way another program version would.
void StoreTree(const CString& key, const char* rootName, const char* title)
{
    // Builds the path root, Frames, MainFrame, with the title as its one value. Saving the root
    // writes the nodes below it too. Tests choose the root name to store either tree version, and
    // the title to recognise the tree later.
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode(rootName, nullptr);
    SECPersistentTreeNode* frames = factory.CreateNode("Frames", root);
    SECPersistentTreeNode* main = factory.CreateNode("MainFrame", frames);
    main->AddValue("Title", CString(title), TRUE);
    SECPTNStrategyRegistry strategy(key);
    // A failure here returns from this helper alone; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(root->SaveTree(&strategy));
}

}  // namespace

TEST(WorkspaceKeys, BuiltFromTheProgramsBranch)
{
    EXPECT_STREQ(WorkspaceRegistryKey("Software\\Zeltor\\Quorvantis", false),
                 "Software\\Zeltor\\Quorvantis\\Workspace\\v9.00.000");
    // The trailing backslash of the branch must not be doubled in the result. The flag chooses
    // which version ends the key.
    EXPECT_STREQ(WorkspaceRegistryKey("Software\\Zeltor\\Other\\", true), "Software\\Zeltor\\Other\\Workspace\\v7.99.017");
}

TEST_F(WorkspaceTest, APlugInOnTheMainFrameThatNeverReplacesIt)
{
    Start();
    // Made through its runtime class, as a framework that knows just the class would do it. The
    // pointer owns the object, so resetting it below is the same as deleting the manager.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(SECWorkspaceManagerEx)->CreateObject());
    auto* plugIn = dynamic_cast<SECWorkspaceManagerEx*>(made.get());
    ASSERT_NE(plugIn, nullptr);
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "Child", WS_CHILD, CRect(0, 0, 10, 10), frame, 1));
    EXPECT_FALSE(plugIn->PlugInTo(&child)) << "only a frame hosts it";
    // After the refused child window the manager is attached to nothing, so it must leave its own
    // Close command unhandled.
    EXPECT_FALSE(plugIn->OnCmdMsg(SECWorkspaceManagerEx::kCmdClose, CN_COMMAND, nullptr, nullptr));

    ASSERT_TRUE(plugIn->PlugInTo(frame));
    EXPECT_EQ(plugIn->GetSafeHwnd(), frame->GetSafeHwnd());
    // Plugging in shares the frame's window handle, but the handle map must still lead to the
    // frame object. If it led to the plug-in, code that looks up the frame by its handle would get
    // the wrong object.
    EXPECT_EQ(CWnd::FromHandlePermanent(frame->GetSafeHwnd()), frame);
    EXPECT_TRUE(plugIn->OnCmdMsg(SECWorkspaceManagerEx::kCmdClose, CN_COMMAND, nullptr, nullptr));
    plugIn->UnPlug();
    EXPECT_EQ(plugIn->mFrame, nullptr);
    EXPECT_FALSE(plugIn->OnCmdMsg(SECWorkspaceManagerEx::kCmdClose, CN_COMMAND, nullptr, nullptr));

    // Attached again and then deleted without UnPlug, so the destructor itself has to let go of
    // the frame's window.
    ASSERT_TRUE(plugIn->PlugInTo(frame));
    made.reset();
    EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd())) << "deleting an attached manager leaves the frame";
    EXPECT_EQ(CWnd::FromHandlePermanent(frame->GetSafeHwnd()), frame);
}

TEST_F(WorkspaceTest, SavingTwiceMovesTheNameOnceAndReplacesTheOldTree)
{
    Start();
    FakeDockingLink link;
    manager.SetDockingLink(&link);
    // Starts with another name in the list, so that the first save shows the new name going in
    // front instead of just filling an empty list.
    SetRecent({"Other"});
    ASSERT_TRUE(manager.SaveWorkspace("Primary"));
    EXPECT_EQ(Recent(), (std::vector<std::string>{"Primary", "Other"}));
    CString current;
    EXPECT_TRUE(manager.GetCurrentWorkspace(current));
    EXPECT_STREQ(current, "Primary");

    const CString tree = Key("Primary\\WorkState_v1_2");
    EXPECT_TRUE(Exists(tree + "\\DockState"));
    EXPECT_TRUE(Exists(tree + "\\ToolBarMgr"));
    EXPECT_FALSE(Exists(tree + "\\Frames\\ChildFrames")) << "the plain save writes no documents";
    const std::string mainFrame = Dump(tree + "\\Frames\\MainFrame");
    EXPECT_NE(mainFrame.find("Title=Quorvantis"), std::string::npos) << mainFrame;
    EXPECT_NE(mainFrame.find("WindowPlacement=MCAAAAAA"), std::string::npos) << "44 bytes, length first";

    // The second save: the name is current, so the list stays as the user left it.
    SetRecent({"Other", "Primary"});
    // Changes what the docking link will save, so the DockState checked below can only come from
    // the second save.
    link.bars = 0;
    {
        // A node that the new tree no longer has must not survive.
        SECRegistry stale;
        ASSERT_TRUE(stale.Create(tree + "\\Stale"));
        ASSERT_TRUE(stale.SetStringValue("x", "1"));
    }
    // The save has to replace the stored tree as a whole. Writing the new values over the old ones
    // would leave the Stale node in place, and a later load would find it.
    ASSERT_TRUE(manager.SaveWorkspace("Primary"));
    EXPECT_EQ(Recent(), (std::vector<std::string>{"Other", "Primary"}));
    EXPECT_FALSE(Exists(tree + "\\Stale"));
    EXPECT_NE(Dump(tree + "\\DockState").find("Bars=0"), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WorkspaceTest, OpeningRestoresTitlePlacementAndBarsOfEitherTreeVersion)
{
    Start();
    FakeDockingLink link;
    manager.SetDockingLink(&link);
    // MoveWindow takes a width and a height, while the check below compares edges: 100 + 500 = 600
    // on the right and 80 + 300 = 380 at the bottom.
    frame->MoveWindow(100, 80, 500, 300);
    frame->SetWindowText("Saved title");
    ASSERT_TRUE(manager.SaveWorkspace("Layout"));
    // Title and placement are both changed after the save, so finding the saved ones again proves
    // that opening restored them.
    frame->MoveWindow(10, 10, 200, 150);
    frame->SetWindowText("Changed");
    manager.CloseWorkspace();
    // Drops the calls recorded so far, so that the list below holds those of the open alone.
    link.calls.clear();

    ASSERT_TRUE(manager.OpenWorkspace("Layout", FALSE));
    EXPECT_STREQ(WindowText(frame), "Saved title");
    CRect rect;
    frame->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(100, 80, 600, 380));
    // The order matters: the bars are hidden before their state is loaded, and the docking child
    // is dealt with last.
    EXPECT_EQ(link.calls, (std::vector<std::string>{"hide", "load", "first docking child"}));
    EXPECT_EQ(link.loadedBars, 3);
    CString current;
    EXPECT_TRUE(manager.GetCurrentWorkspace(current));
    EXPECT_STREQ(current, "Layout");

    // A tree of the older version opens when no new one exists.
    StoreTree(Key("Old"), "WorkState_v1_1", "Old title");
    // This tree has a title but neither a placement nor bars, so opening must manage without them.
    // The opened name still goes to the front of the recent list.
    ASSERT_TRUE(manager.OpenWorkspace("Old", TRUE));
    EXPECT_STREQ(WindowText(frame), "Old title");
    EXPECT_EQ(Recent(), (std::vector<std::string>{"Old", "Layout"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WorkspaceTest, AVanishedWorkspaceChosenFromTheMenuIsReportedAndDropped)
{
    Start();
    frame->SetWindowText("Before");
    ASSERT_TRUE(manager.SaveWorkspace("Kept"));
    // "Gone" has no stored tree. It stands first in the list, so the first recent command picks
    // it.
    SetRecent({"Gone", "Kept"});
    // TRUE says that the command was handled, not that the workspace opened. The failure shows in
    // the message and in the shortened list.
    EXPECT_TRUE(manager.OnCmdMsg(SECWorkspaceManagerEx::kCmdRecentFirst, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(boxes, std::vector<std::string>{"Invalid workspace. Operation has been cancelled."});
    EXPECT_EQ(Recent(), std::vector<std::string>{"Kept"});
    CString current;
    EXPECT_TRUE(manager.GetCurrentWorkspace(current)) << "the open workspace stays open";
    EXPECT_STREQ(current, "Kept");
    EXPECT_STREQ(WindowText(frame), "Before");

    // Quiet: no message, still dropped.
    SetRecent({"Gone", "Kept"});
    EXPECT_FALSE(manager.OpenWorkspace("Gone", TRUE));
    // Still the one message from the menu command above, so the quiet open added none.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Recent(), std::vector<std::string>{"Kept"});
}

TEST_F(WorkspaceTest, RecentMenuNumbersEightEntriesOrShowsADisabledNone)
{
    Start();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, SECWorkspaceManagerEx::kCmdOpen, "&Open");
    // A single placeholder item. The update replaces it in place, so the entries must appear
    // between Open and Exit.
    menu.AppendMenu(MF_STRING, SECWorkspaceManagerEx::kCmdRecentFirst, "Recent");
    menu.AppendMenu(MF_STRING, 57665, "E&xit");
    // Reads by position rather than by command, which shows the order of the items as well as
    // their texts.
    const auto texts = [&menu] {
        std::vector<std::string> out;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            out.push_back(text.str());
        }
        return out;
    };

    // With an empty recent list the placeholder stays as a single grayed line.
    AfxUpdateMenuPopup(&menu, &manager, FALSE);
    EXPECT_EQ(texts(), (std::vector<std::string>{"&Open", "(none)", "E&xit"}));
    EXPECT_NE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED, 0u);

    SetRecent({"a", "b", "c", "d", "e", "f", "g", "h"});
    // The name is set directly, without saving a workspace. "c" is the third entry, and since Open
    // takes position 0 its check mark is expected at position 3.
    manager.mCurrentName = "c";
    AfxUpdateMenuPopup(&menu, &manager, FALSE);
    EXPECT_EQ(texts(), (std::vector<std::string>{"&Open", "&1 a", "&2 b", "&3 c", "&4 d", "&5 e", "&6 f", "&7 g",
                                                 "&8 h", "E&xit"}));
    EXPECT_NE(menu.GetMenuState(3, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuState(2, MF_BYPOSITION) & MF_CHECKED, 0u);
    // Command numbers follow the entries: position 8 holds the eighth name and so has the first
    // number plus 7. The manager relies on this to get from a command back to a name.
    EXPECT_EQ(menu.GetMenuItemID(8), SECWorkspaceManagerEx::kCmdRecentFirst + 7);

    // Close is enabled only while a workspace is open.
    CCmdUI state;
    state.m_nID = SECWorkspaceManagerEx::kCmdClose;
    state.m_pMenu = &menu;
    state.m_nIndexMax = 1;
    menu.AppendMenu(MF_STRING, SECWorkspaceManagerEx::kCmdClose, "&Close");
    // Taken after the item is appended, so that it points at Close, now the last item.
    state.m_nIndex = static_cast<UINT>(menu.GetMenuItemCount() - 1);
    state.DoUpdate(&manager, FALSE);
    // Close is grayed although mCurrentName still holds "c": a name by itself does not count as an
    // open workspace.
    EXPECT_NE(menu.GetMenuState(SECWorkspaceManagerEx::kCmdClose, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(WorkspaceTest, NamesThatCannotBeKeysAreRefusedAndSkippedInTheList)
{
    Start();
    // The names are used as parts of a key path, so separators, the dot names, control characters
    // and names that are empty or blank are refused.
    const char* bad[] = {"", "   ", ".", "..", "a\\b", "a/b", "tab\there", "\x7F"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(manager.IsValidWorkspaceName(name));
    }
    // The limit lies between these two lines: 255 characters are accepted and 256 are not.
    EXPECT_FALSE(manager.IsValidWorkspaceName(CString(std::string(256, 'n'))));
    EXPECT_TRUE(manager.IsValidWorkspaceName(CString(std::string(255, 'n'))));
    EXPECT_TRUE(manager.IsValidWorkspaceName("My layout (2)"));

    ASSERT_TRUE(manager.SaveWorkspace("Keep"));
    const std::string before = Dump(manager.mBaseKey);
    // Would lead out of the base key if it were taken as a path. It must be refused before
    // anything is written, which the unchanged dump below confirms.
    EXPECT_FALSE(manager.SaveWorkspace("..\\Escape"));
    EXPECT_EQ(boxes, std::vector<std::string>{"Invalid workspace name."});
    EXPECT_FALSE(manager.OpenWorkspace("..", TRUE));
    EXPECT_EQ(Dump(manager.mBaseKey), before);

    // Entries that another program put in the list are skipped: never opened, never deleted.
    {
        SECRegistry list;
        ASSERT_TRUE(list.Create(manager.mBaseKey + "__MRURegList"));
        // The unusable entries stand before and after the good one. Reading therefore has to skip
        // each of them and go on; stopping at the empty Workspace0 would lose "Keep".
        list.SetStringValue("Workspace0", "");
        list.SetStringValue("Workspace1", "..");
        list.SetStringValue("Workspace2", "Keep");
        list.SetStringValue("Workspace3", "a\\b");
    }
    EXPECT_EQ(Recent(), std::vector<std::string>{"Keep"});
    EXPECT_FALSE(manager.OnCmdMsg(0, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(Exists(Key("Keep\\WorkState_v1_2")));
}

TEST_F(WorkspaceTest, AnotherBranchIsNeverTouched)
{
    Start(nullptr, "Software\\Zeltor\\Other");
    // The fixture's usual branch, here in the part of the neighbour. It stores a workspace with
    // the same name, so an operation that mixed up the two base keys would change this dump.
    const CString ours = WorkspaceRegistryKey(kBranch, false);
    StoreTree(ours + "\\Primary", "WorkState_v1_2", "theirs");
    {
        SECRegistry list;
        ASSERT_TRUE(list.Create(ours + "\\__MRURegList"));
        list.SetStringValue("Workspace0", "Primary");
    }
    const std::string before = Dump(ours);
    // From here on the manager saves, opens, renames, deletes and edits its recent list, each in
    // its own branch. The dump of the other branch is compared once, after the last of them.
    ASSERT_TRUE(manager.SaveWorkspace("Primary"));
    ASSERT_TRUE(manager.OpenWorkspace("Primary", TRUE));
    CStringArray stored, edited, deleted;
    stored.Add("Primary");
    edited.Add("Renamed");
    manager.ApplyWorkspaceEdits(stored, edited, deleted);
    EXPECT_TRUE(Exists(manager.mBaseKey + "Renamed"));
    // The first round moved the workspace, so its stored name is now "Renamed". With edited
    // holding the same name, the second round contains no rename, just the deletion.
    stored[0] = "Renamed";
    deleted.Add("Renamed");
    manager.ApplyWorkspaceEdits(stored, edited, deleted);
    manager.RemoveFromRecentList("Primary");
    EXPECT_EQ(Dump(ours), before);
    EXPECT_FALSE(Exists(manager.mBaseKey + "Renamed"));
}

namespace {

// One workspace to set up: its key name and the root name that fixes its tree version. The name
// also becomes the title, which stays with the tree when it moves and so tells where it came from.
struct Store {
    const char* name;
    const char* root;
};

struct EditCase {
    const char* label;
    std::vector<Store> before;
    // stored and edited are read in pairs by index: "A" against "B" at the same index renames A to
    // B. Names in deleted are the edited ones, so a row renamed to "X" is deleted as "X".
    std::vector<std::string> stored;
    std::vector<std::string> edited;
    std::vector<std::string> deleted;
    // What the manager must leave in edited: refused renames back at their old names, deleted rows
    // gone.
    std::vector<std::string> editedAfter;
    // Workspace key, root and title after the edits; keys not listed must be gone.
    std::vector<std::vector<std::string>> after;
};

}  // namespace

TEST_F(WorkspaceTest, DialogEditsRenameAndDeleteWithoutLosingAWorkspace)
{
    Start();
    // In the swap, each target key is still in use by the other workspace, so copying one straight
    // over the other would lose a tree. Afterwards key A must hold the tree titled "B" and key B
    // the one titled "A". In the case-only rename the list shows "a" while the workspace stays
    // under key A, because registry keys ignore case.
    const EditCase cases[] = {
        {"rename", {{"A", "WorkState_v1_2"}}, {"A"}, {"B"}, {}, {"B"}, {{"B", "WorkState_v1_2", "A"}}},
        {"case only keeps the key", {{"A", "WorkState_v1_2"}}, {"A"}, {"a"}, {}, {"a"}, {{"A", "WorkState_v1_2", "A"}}},
        {"onto another name in any case is refused",
         {{"A", "WorkState_v1_2"}, {"B", "WorkState_v1_2"}},
         {"A", "B"},
         {"b", "B"},
         {},
         {"A", "B"},
         {{"A", "WorkState_v1_2", "A"}, {"B", "WorkState_v1_2", "B"}}},
        {"onto a stored workspace outside the list is refused",
         {{"A", "WorkState_v1_2"}, {"Hidden", "WorkState_v1_2"}},
         {"A"},
         {"HIDDEN"},
         {},
         {"A"},
         {{"A", "WorkState_v1_2", "A"}, {"Hidden", "WorkState_v1_2", "Hidden"}}},
        {"swap",
         {{"A", "WorkState_v1_2"}, {"B", "WorkState_v1_2"}},
         {"A", "B"},
         {"B", "A"},
         {},
         {"B", "A"},
         {{"A", "WorkState_v1_2", "B"}, {"B", "WorkState_v1_2", "A"}}},
        {"an old tree moves as it is", {{"A", "WorkState_v1_1"}}, {"A"}, {"C"}, {}, {"C"}, {{"C", "WorkState_v1_1", "A"}}},
        {"delete", {{"A", "WorkState_v1_2"}, {"B", "WorkState_v1_2"}}, {"A", "B"}, {"A", "B"}, {"A"}, {"B"},
         {{"B", "WorkState_v1_2", "B"}}},
        {"deleting a renamed row deletes its workspace",
         {{"A", "WorkState_v1_2"}, {"B", "WorkState_v1_2"}},
         {"A", "B"},
         {"X", "B"},
         {"X"},
         {"B"},
         {{"B", "WorkState_v1_2", "B"}}},
        {"an invalid new name is refused", {{"A", "WorkState_v1_2"}}, {"A"}, {".."}, {}, {"A"}, {{"A", "WorkState_v1_2", "A"}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the previous case left. The base key ends in a separator, since names are
        // appended to it directly, so the path is trimmed before the call.
        RegDeleteTree(HKEY_CURRENT_USER, SECRegistry::TrimKeyPath(manager.mBaseKey));
        for (const Store& s : c.before)
            StoreTree(Key(s.name), s.root, s.name);
        CStringArray stored, edited, deleted;
        for (const auto& n : c.stored)
            stored.Add(CString(n));
        for (const auto& n : c.edited)
            edited.Add(CString(n));
        for (const auto& n : c.deleted)
            deleted.Add(CString(n));
        // edited is input and output here: it comes back with refused renames undone and deleted
        // rows removed.
        manager.ApplyWorkspaceEdits(stored, edited, deleted);
        std::vector<std::string> editedAfter;
        for (INT_PTR i = 0; i < edited.GetSize(); ++i)
            editedAfter.push_back(edited[i].str());
        EXPECT_EQ(editedAfter, c.editedAfter);

        std::string keys;
        for (const auto& a : c.after) {
            SECPTNFactory factory;
            // The root is created with the expected version name, so a tree stored under the other
            // version would not be found by the load.
            SECPersistentTreeNode* root = factory.CreateNode(CString(a[1]), nullptr);
            SECPTNStrategyRegistry strategy(Key(CString(a[0])));
            // Stops the test when a tree is missing, because the next lines follow its child nodes
            // without checking them.
            ASSERT_TRUE(root->LoadTree(&strategy)) << a[0];
            CString title;
            root->FindChild("Frames")->FindChild("MainFrame")->GetValue("Title", title, "");
            EXPECT_STREQ(title, CString(a[2])) << a[0];
            keys += "[" + a[0] + "]";
        }
        // The loop above finds missing workspaces; this one finds leftovers, such as the old key
        // of a rename. Both strings are built by walking the same names in the same order, so they
        // can be compared directly. For the delete case both are "[B]".
        std::string present;
        for (const char* name : {"A", "B", "C", "X", "Hidden"}) {
            if (Exists(Key(name)))
                present += "[" + std::string(name) + "]";
        }
        std::string expected;
        for (const char* name : {"A", "B", "C", "X", "Hidden"}) {
            // Compared without regard to case, as the registry does with key names.
            for (const auto& a : c.after)
                if (CString(a[0]).CompareNoCase(name) == 0)
                    expected += "[" + std::string(name) + "]";
        }
        EXPECT_EQ(present, expected);
    }
}

namespace {

// Its first write below one workspace fails, as a store that ran out of room would.
class FirstWriteFails : public SECPTNStrategyRegistry {
public:
    // The flag is held by reference because it belongs to the manager, not to this object. Once
    // used up it stays so for later strategies, and the writes that put things back can succeed.
    FirstWriteFails(const CString& key, bool& armed) : SECPTNStrategyRegistry(key), mArmed(armed) {}
    BOOL WriteValue(const SECPTNPath& path, const CString& name, const CString& text) override
    {
        if (mArmed) {
            // Disarmed before returning, so exactly one write fails.
            mArmed = false;
            return FALSE;
        }
        return SECPTNStrategyRegistry::WriteValue(path, name, text);
    }

private:
    bool& mArmed;
};

class FailingCopies : public SECWorkspaceManagerEx {
public:
    // Makes the failing strategy for the one chosen target name and the normal one for the rest,
    // so a case can decide which copy of a rename breaks.
    SECPTNStrategy* CreateStrategy(const CString& name) override
    {
        if (name == failing)
            return new FirstWriteFails(mBaseKey + name, armed);
        return SECWorkspaceManagerEx::CreateStrategy(name);
    }
    CString failing;
    // Turns false at the failed write. The test checks this, or a case whose failing name was
    // never written to would pass without testing anything.
    bool armed = true;
};

// Gives an empty string when no current tree can be loaded, so a lost workspace fails the title
// check instead of stopping the test.
CString StoredTitle(const CString& key)
{
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode("WorkState_v1_2", nullptr);
    SECPTNStrategyRegistry strategy(key);
    CString title;
    if (root->LoadTree(&strategy))
        root->FindChild("Frames")->FindChild("MainFrame")->GetValue("Title", title, "");
    return title;
}

}  // namespace

TEST_F(WorkspaceTest, ARenameWhoseCopyFailsPutsEveryWorkspaceBack)
{
    Start();
    struct Case {
        const char* label;
        std::vector<std::string> stored, edited;
        const char* failing;
    };
    // failing names the target of the copy. In the swap, row 0 goes to B and row 1 to A, so "B"
    // breaks the first copy and "A" the second, when one workspace has already been moved.
    const Case cases[] = {
        {"a plain rename", {"A", "B"}, {"C", "B"}, "C"},
        {"a swap whose second copy fails", {"A", "B"}, {"B", "A"}, "A"},
        {"a swap whose first copy fails", {"A", "B"}, {"B", "A"}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RegDeleteTree(HKEY_CURRENT_USER, SECRegistry::TrimKeyPath(manager.mBaseKey));
        StoreTree(Key("A"), "WorkState_v1_2", "A");
        StoreTree(Key("B"), "WorkState_v1_2", "B");
        FailingCopies failing;
        // Uses the same base key as the fixture's manager, so the trees stored through Key are the
        // ones it edits.
        failing.Initialize(manager.mBaseKey, TRUE, HKEY_CURRENT_USER, FALSE);
        failing.failing = c.failing;
        CStringArray stored, edited, deleted;
        for (size_t i = 0; i < c.stored.size(); ++i) {
            stored.Add(CString(c.stored[i]));
            edited.Add(CString(c.edited[i]));
        }
        failing.ApplyWorkspaceEdits(stored, edited, deleted);
        EXPECT_FALSE(failing.armed) << "the failure was met";
        // After a failure, edited has to match the stored workspaces again. With the new names
        // left in it, the recent list would offer a workspace that does not exist.
        EXPECT_STREQ(edited[0], "A") << "the list keeps the old names";
        EXPECT_STREQ(edited[1], "B");
        EXPECT_STREQ(StoredTitle(Key("A")), "A");
        EXPECT_STREQ(StoredTitle(Key("B")), "B");
        // The target of the broken copy must not stay behind half written.
        EXPECT_FALSE(Exists(Key("C")));
    }
}

TEST(WorkspacePlacement, ShortOrInsideOutRecordsAreIgnoredAndOffDesktopOnesMovedOnto)
{
    WINDOWPLACEMENT placement{};
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = {10, 20, 310, 220};
    const std::vector<BYTE> bytes = workspace::EncodePlacement(placement);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes[0], 44);
    WINDOWPLACEMENT read{};
    // One byte short of the full record is already refused, although the data behind it is
    // complete.
    EXPECT_FALSE(workspace::DecodePlacement(bytes.data(), 43, read));
    ASSERT_TRUE(workspace::DecodePlacement(bytes.data(), 44, read));
    EXPECT_EQ(read.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(read.rcNormalPosition.right, 310);

    std::vector<BYTE> inside = bytes;
    // The right edge starts at byte 36, after 28 bytes of other fields and 4 each for left and
    // top. 310 is 0x136 and fills the two low bytes, so both are cleared to make it 0.
    inside[36] = inside[37] = 0;  // right 0 < left 10
    EXPECT_FALSE(workspace::DecodePlacement(inside.data(), 44, read));

    const RECT desktop{0, 0, 1024, 768};
    struct Case {
        RECT in;
        RECT out;
    };
    // A window that fits keeps its size and is shifted. The second is 300 wide, so its left edge
    // becomes 1024 - 300 = 724 and its top stays 20. The third lies beyond the upper left corner
    // and goes to 0, 0 with its 300 by 200. The last is larger than the desktop and is cut to it.
    const Case cases[] = {
        {{10, 20, 310, 220}, {10, 20, 310, 220}},
        {{5000, 20, 5300, 220}, {724, 20, 1024, 220}},
        {{-900, -700, -600, -500}, {0, 0, 300, 200}},
        {{-10, -10, 3000, 2000}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        WINDOWPLACEMENT p{};
        p.rcNormalPosition = c.in;
        // Not a valid show command, so it must be replaced by the normal one even where the
        // rectangle needs no change.
        p.showCmd = 99;
        workspace::KeepOnDesktop(p, desktop);
        EXPECT_EQ(CRect(p.rcNormalPosition), CRect(c.out));
        EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    }
}

TEST_F(WorkspaceTest, BadStoredPlacementsAreIgnoredOrMovedOntoTheDesktop)
{
    Start();
    // 600 by 450 from 40, 30 gives the edges 640 and 480 of the unchanged rectangle below.
    frame->MoveWindow(40, 30, 600, 450);
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    WINDOWPLACEMENT far{};
    far.showCmd = SW_SHOWNORMAL;
    // 300 wide and well past the right edge. It is computed from the real desktop, so the expected
    // result, the last 300 columns, holds for any screen size.
    far.rcNormalPosition = {desktop.right + 5000, 10, desktop.right + 5300, 210};
    const std::string farText = SECPersistentTreeNode::EncodeBinary(workspace::EncodePlacement(far).data(), 44).str();
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, std::string>> values;
        CRect rect;
    };
    const CRect unchanged(40, 30, 640, 480);
    // A record takes two letters a byte, 88 in all. 40 letters make just 20 bytes; 88 times "z"
    // has the right length but characters outside the encoding; the third case announces pieces
    // that were never stored.
    const Case cases[] = {
        {"under 44 bytes", {{"WindowPlacement", std::string(40, 'A')}}, unchanged},
        {"not letters", {{"WindowPlacement", std::string(88, 'z')}}, unchanged},
        {"a piece count no node holds", {{"WindowPlacement_BinCount", "65535"}}, unchanged},
        {"off the desktop", {{"WindowPlacement", farText}}, CRect(desktop.right - 300, 10, desktop.right, 210)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Puts the frame back before each case, so a bad placement that is ignored can be told
        // from one that moved it.
        frame->MoveWindow(unchanged);
        {
            SECPTNFactory factory;
            SECPersistentTreeNode* root = factory.CreateNode("WorkState_v1_2", nullptr);
            SECPersistentTreeNode* main = factory.CreateNode("MainFrame", factory.CreateNode("Frames", root));
            // The label is the title as well. Seeing it on the frame shows that a bad placement is
            // passed over and the rest of the workspace is still restored.
            main->AddValue("Title", CString(c.label), TRUE);
            for (const auto& [name, text] : c.values)
                main->AddValue(name, CString(text), TRUE);
            SECPTNStrategyRegistry strategy(Key("Bad"));
            ASSERT_TRUE(root->SaveTree(&strategy));
        }
        ASSERT_TRUE(manager.OpenWorkspace("Bad", FALSE));
        EXPECT_STREQ(WindowText(frame), c.label);
        CRect rect;
        frame->GetWindowRect(&rect);
        EXPECT_EQ(rect, c.rect);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WorkspaceTest, FileWorkspacesAreIniFilesAndAForeignFileIsRefused)
{
    Start();
    // From here on workspace names are file paths, not key names.
    manager.SetStorageMode(FALSE, FALSE);
    const CString path = folder.File("layout.wsp");
    frame->SetWindowText("In a file");
    ASSERT_TRUE(manager.SaveWorkspace(path));
    frame->SetWindowText("Changed");
    ASSERT_TRUE(manager.OpenWorkspace(path, FALSE));
    EXPECT_STREQ(WindowText(frame), "In a file");

    const char bytes[] = "\x00\x01[[[\xFF\xFE binary\n=\n";
    // The length is given because the data begins with a zero byte, at which a string built from
    // the pointer alone would end. The 1 taken off is the literal's own terminator.
    const std::string garbage(bytes, sizeof bytes - 1);
    const CString foreign = folder.File("foreign.wsp");
    std::ofstream(foreign.str(), std::ios::binary) << garbage;
    EXPECT_FALSE(manager.OpenWorkspace(foreign, FALSE));
    EXPECT_EQ(boxes, std::vector<std::string>{"Invalid workspace. Operation has been cancelled."});
    std::ifstream in(foreign.str(), std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), garbage) << "a file that is not ours is left as it was";
    // The refused file must not change the open workspace, so the title restored from the first
    // file is still there.
    EXPECT_STREQ(WindowText(frame), "In a file");
}

TEST_F(WorkspaceTest, PythonsIniReaderReadsOurFilesAndWeReadItsFiles)
{
    Start();
    manager.SetStorageMode(FALSE, FALSE);
    const CString ours = folder.File("ours.wsp");
    frame->SetWindowText("Checked outside");
    ASSERT_TRUE(manager.SaveWorkspace(ours));
    const std::string script = folder.File("check.py");
    // The script first checks our file, then writes one of its own with the same sections, reusing
    // our placement text. A section name is the dotted path of its node, and ptn_Child1 names the
    // node's child. optionxform is replaced because the parser would otherwise turn key names to
    // lower case, and interpolation is off so that a percent sign stays plain text.
    std::ofstream(script) << R"(import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read(sys.argv[1])
assert c["WorkState_v1_2"]["ptn_Child1"] == "Frames", dict(c["WorkState_v1_2"])
assert c["WorkState_v1_2.Frames"]["ptn_Child1"] == "MainFrame"
main = c["WorkState_v1_2.Frames.MainFrame"]
assert main["Title"] == "Checked outside"
assert len(main["WindowPlacement"]) == 88
w = configparser.ConfigParser(interpolation=None)
w.optionxform = str
w["WorkState_v1_2"] = {"ptn_Child1": "Frames"}
w["WorkState_v1_2.Frames"] = {"ptn_Child1": "MainFrame"}
w["WorkState_v1_2.Frames.MainFrame"] = {"Title": "Written by Python", "WindowPlacement": main["WindowPlacement"]}
with open(sys.argv[2], "w") as f:
    w.write(f)
)";
    const CString theirs = folder.File("theirs.wsp");
    const std::string command = "/usr/bin/python3 " + script + " " + ours.str() + " " + theirs.str();
    // A failed assert in the script ends Python with a nonzero status, which stops the test here.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Python puts blanks around the equals sign, so our reader has to drop them to find the names
    // and values.
    ASSERT_TRUE(manager.OpenWorkspace(theirs, FALSE));
    EXPECT_STREQ(WindowText(frame), "Written by Python");
    EXPECT_TRUE(boxes.empty());
}
