// The workspace manager dialog and its list editor's hooks: choices, renames, additions, moves and
// deletions recorded in the three lists; nothing stored changes until the manager applies them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/Desktop.h"
#include "uikit/controls/SECListBoxEditorHelper.h"
#include "uikit/persist/SECWsMgrDialogEx.h"
#include "uikit/persist/WorkspaceResources.h"
#include "uikit/tests/WorkspaceTestSupport.h"

namespace {

// Turns the list into a plain vector so one comparison covers names, order and count, and a
// failure prints both lists.
std::vector<std::string> Names(const CStringArray& list)
{
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        names.push_back(list[i].str());
    return names;
}

class WorkspaceDialog : public WorkspaceTest {
protected:
    // Puts the same names in both lists, so that index i stands for the same workspace in each. A
    // rename is later read from such a pair: the old name in stored[i], the new one in edited[i].
    void Fill(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            stored.Add(name);
            edited.Add(name);
        }
    }
    // The dialog works on these lists themselves, so the tests read its results here rather than
    // from the dialog.
    CStringArray stored, edited, deleted;
    CString chosen;
};

}  // namespace

TEST_F(WorkspaceDialog, OpenTakesTheSelectedRowAndDoneKeepsTheName)
{
    Fill({"Primary", "Second"});
    chosen = "Primary";
    std::string caption, active;
    bool saveEnabled = true;
    // Runs while DoModal has the dialog open. The window is gone once DoModal returns, so the
    // texts are copied into locals and checked afterwards.
    steps = [&](HWND dlg) {
        char text[64];
        GetWindowText(dlg, text, sizeof text);
        caption = text;
        GetDlgItemText(dlg, SECWsMgrDialogEx::kIdActiveName, text, sizeof text);
        active = text;
        saveEnabled = IsWindowEnabled(GetDlgItem(dlg, SECWsMgrDialogEx::kIdSave)) != FALSE;
        // With no row selected, Open must show its message and leave the dialog running, or the
        // next two steps would have no window to work on. The single entry expected in boxes also
        // shows that the second press raised no message.
        Press(dlg, SECWsMgrDialogEx::kIdOpen);  // nothing selected yet
        SendDlgItemMessage(dlg, SECWsMgrDialogEx::kIdList, LB_SETCURSEL, 1, 0);
        Press(dlg, SECWsMgrDialogEx::kIdOpen);
    };
    // The TRUE here gives open mode. The last dialog of this test passes TRUE as the next argument
    // instead and gets the editor style of save mode.
    SECWsMgrDialogEx open(stored, edited, deleted, chosen, TRUE, FALSE, nullptr);
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(caption, "Open Workspace");
    EXPECT_EQ(active, "Primary");
    EXPECT_FALSE(saveEnabled) << "open mode cannot save";
    EXPECT_EQ(boxes, std::vector<std::string>{"You must select an item for this operation"});
    EXPECT_STREQ(chosen, "Second");
    EXPECT_EQ(open.EditorStyle(), SECWsMgrDialogEx::kOtherModeStyle);

    // An empty name is displayed as "<None>" but must stay empty in the variable. Row 0 is
    // selected before Done to show that Done does not take the selection as Open does.
    chosen.Empty();
    steps = [&](HWND dlg) {
        char text[64];
        GetDlgItemText(dlg, SECWsMgrDialogEx::kIdActiveName, text, sizeof text);
        active = text;
        SendDlgItemMessage(dlg, SECWsMgrDialogEx::kIdList, LB_SETCURSEL, 0, 0);
        Press(dlg, SECWsMgrDialogEx::kIdDone);
    };
    SECWsMgrDialogEx done(stored, edited, deleted, chosen, FALSE, FALSE, nullptr);
    EXPECT_EQ(done.DoModal(), IDOK);
    EXPECT_EQ(active, "<None>");
    EXPECT_STREQ(chosen, "") << "Done leaves the name as it was";

    steps = [&](HWND dlg) { Press(dlg, IDCANCEL); };
    SECWsMgrDialogEx cancelled(stored, edited, deleted, chosen, FALSE, TRUE, nullptr);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.EditorStyle(), SECWsMgrDialogEx::kSaveModeStyle);
}

TEST_F(WorkspaceDialog, RenamesAreRefusedOntoAnyCaseOfAnotherNameAndWhenInvalid)
{
    Fill({"Primary", "Second"});
    SECWsMgrDialogEx dialog(stored, edited, deleted, chosen, FALSE, TRUE, nullptr);
    // Created modeless, so control comes back at once and the test itself types the keys and pumps
    // the messages.
    ASSERT_TRUE(dialog.Create(uikit::kWorkspaceDialog));
    dialog.ShowWindow(SW_SHOW);  // keys reach a shown dialog only
    SECWSLBEditorEx& editor = dialog.Editor();
    CListBox& list = dialog.List();
    // Reads what the list box shows, which must agree with what the edited list records.
    const auto row = [&list](int i) {
        CString text;
        list.GetText(i, text);
        return text.str();
    };
    struct Case {
        const char* to;
        const char* message;
    };
    // "second" differs from the name in row 1 by case alone and still counts as taken. A name of
    // blanks is refused like an empty one.
    const Case refused[] = {
        {"second", "Workspace 'second' already exists. Please enter a unique workspace name."},
        {"", "Invalid workspace name."},
        {"a\\b", "Invalid workspace name."},
        {"  ", "Invalid workspace name."},
    };
    // Types a new text over row 0 and confirms it with Enter.
    const auto rename = [&](const char* to) {
        list.SetCurSel(0);
        editor.EditSelected(0);
        // A failed ASSERT leaves just this lambda, and the caller's checks after it still run.
        ASSERT_NE(editor.GetEdit(), nullptr);
        editor.GetEdit()->SetWindowText(to);
        user::TypeKey(VK_RETURN);
        // The Enter key takes effect while messages are pumped, so the end of the edit can be
        // checked only after this.
        user::PumpPending();
        EXPECT_FALSE(editor.IsEditing());
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.to);
        // Emptied for each case, so the comparison below finds exactly one message, the one for
        // this name.
        boxes.clear();
        rename(c.to);
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(row(0), "Primary");
        EXPECT_EQ(list.GetCurSel(), 0);
        EXPECT_EQ(Names(edited), (std::vector<std::string>{"Primary", "Second"}));
    }
    boxes.clear();
    // The row being renamed is left out of the search for duplicates: "PRIMARY" matches just its
    // own old name "Primary", so it passes where "second" failed.
    rename("PRIMARY");
    EXPECT_EQ(Names(edited), (std::vector<std::string>{"PRIMARY", "Second"})) << "a case-only rename is allowed";
    list.SetCurSel(1);
    editor.EditSelected(0);
    editor.GetEdit()->SetWindowText("Third");
    user::TypeKey(VK_RETURN);
    user::PumpPending();
    EXPECT_EQ(Names(edited), (std::vector<std::string>{"PRIMARY", "Third"}));
    // Renames are written to edited alone. The pair "Second" and "Third" at index 1 is what tells
    // the manager which workspace to rename, so stored must keep the old name.
    EXPECT_EQ(Names(stored), (std::vector<std::string>{"Primary", "Second"}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(list.GetCount(), 3) << "the rows and the empty row for a new name";

    list.SetCurSel(0);
    list.SetFocus();
    // Moving row 0 down has to swap the entries of both lists. Afterwards index 0 pairs "Second"
    // with "Third" and index 1 pairs "Primary" with "PRIMARY"; moving one list alone would turn
    // the move into two renames.
    user::TypeKey(VK_DOWN, false, false, true);  // Alt+Down
    user::PumpPending();
    EXPECT_EQ(row(1), "PRIMARY");
    EXPECT_EQ(Names(stored), (std::vector<std::string>{"Second", "Primary"}));
    EXPECT_EQ(Names(edited), (std::vector<std::string>{"Third", "PRIMARY"}));
    // Row 5 lies outside the two names, so the move is ignored and the lists keep their order.
    editor.OnItemMoved(0, 5, "Third");
    EXPECT_EQ(Names(stored), (std::vector<std::string>{"Second", "Primary"}));
    // The deletion is recorded under the edited name "Third", not the stored name "Second", and
    // the row's entry stays in edited so that the pairs keep their positions.
    EXPECT_TRUE(editor.OnItemDeleting(0, "Third"));
    EXPECT_EQ(Names(deleted), std::vector<std::string>{"Third"});
    EXPECT_EQ(edited.GetSize(), 2) << "the manager drops deleted names when it applies the edits";

    // The hooks are called directly here. Done is disabled during an edit and comes back after it,
    // while Open remains disabled, so ending an edit does not simply enable each button.
    editor.OnEditStarted();
    EXPECT_FALSE(dialog.GetDlgItem(SECWsMgrDialogEx::kIdDone)->IsWindowEnabled());
    editor.OnEditEnded();
    EXPECT_TRUE(dialog.GetDlgItem(SECWsMgrDialogEx::kIdDone)->IsWindowEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(SECWsMgrDialogEx::kIdOpen)->IsWindowEnabled());
    dialog.DestroyWindow();
}

TEST_F(WorkspaceDialog, ANewNameIsSavedOnYesAndItsRowGoesOnNoOrWhenTaken)
{
    Fill({"Primary"});
    SECWsMgrDialogEx dialog(stored, edited, deleted, chosen, FALSE, TRUE, nullptr);
    ASSERT_TRUE(dialog.Create(uikit::kWorkspaceDialog));
    dialog.ShowWindow(SW_SHOW);
    CListBox& list = dialog.List();
    ASSERT_EQ(list.GetCount(), 2) << "an empty row stands for a new name";
    // Types a name into the empty last row.
    const auto type = [&](const char* name) {
        // The empty row comes after the names: with "Primary" alone there are two rows and the new
        // name goes into row 1.
        list.SetCurSel(list.GetCount() - 1);
        dialog.Editor().EditSelected(0);
        user::TypeText(name);
        user::TypeKey(VK_RETURN);
        user::PumpPending();
    };
    // Sets the reply that the question box gives. "Fresh" is asked about and declined, while
    // "primary" is refused as a duplicate before any question, which is why boxes holds one
    // message for each. Both times the count returns to 2, the name and the empty row.
    answer = IDNO;
    type("Fresh");
    EXPECT_EQ(list.GetCount(), 2);
    type("primary");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Save new workspace 'Fresh'?\n",
                         "Workspace 'primary' already exists. Please enter a unique workspace name.",
                     }));
    // Taking a refused row away must not count as a deletion, or "primary" would reach the list of
    // workspaces to delete.
    EXPECT_TRUE(deleted.GetSize() == 0) << "a refused name deletes nothing";
    answer = IDYES;
    type("Fresh");
    EXPECT_STREQ(chosen, "Fresh") << "Yes saves into the new row";
    EXPECT_EQ(Names(edited), std::vector<std::string>{"Primary"}) << "a new name enters no list";
}

TEST_F(WorkspaceDialog, CancelChangesNothingAndDoneAppliesTheEdits)
{
    Start();
    // The workspace saved last comes first in the recent list, so "Two" ends up at index 1, the
    // row renamed further down.
    ASSERT_TRUE(manager.SaveWorkspace("Two"));
    ASSERT_TRUE(manager.SaveWorkspace("One"));
    const std::string before = Dump(manager.mBaseKey);
    CString name;
    steps = [&](HWND dlg) { Press(dlg, IDCANCEL); };
    EXPECT_FALSE(manager.ShowWorkspaceDialog(name, TRUE, FALSE));
    EXPECT_EQ(Dump(manager.mBaseKey), before);

    // A dialog whose user renamed "Two" and pressed Done.
    class Renaming : public SECWsMgrDialogEx {
    public:
        using SECWsMgrDialogEx::SECWsMgrDialogEx;
        // Renames through the editor's hook, once the base class has set the dialog up, so no
        // typing is needed.
        BOOL OnInitDialog() override
        {
            const BOOL result = SECWsMgrDialogEx::OnInitDialog();
            Editor().OnItemRenamed(1, "Two", "Deux");
            return result;
        }
    };
    steps = [&](HWND dlg) { Press(dlg, SECWsMgrDialogEx::kIdDone); };
    CStringArray stored, edited, deleted;
    manager.ReadRecentList(stored);
    // Starts as an exact copy, so the renamed row is the one difference between the lists.
    edited.Copy(stored);
    CString chosen = manager.mCurrentName;
    Renaming dialog(stored, edited, deleted, chosen, FALSE, FALSE, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Applied before the recent list is written, because applying can put an old name back into
    // edited when a rename is refused.
    manager.ApplyWorkspaceEdits(stored, edited, deleted);
    manager.WriteRecentList(edited);
    EXPECT_EQ(Recent(), (std::vector<std::string>{"One", "Deux"}));
    EXPECT_TRUE(Exists(Key("Deux\\WorkState_v1_2\\Frames\\MainFrame")));
    EXPECT_FALSE(Exists(Key("Two")));
    EXPECT_STREQ(chosen, "One");
}
