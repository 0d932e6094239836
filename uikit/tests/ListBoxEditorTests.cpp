// The list editor over a list box: header layout, the placeholder row, editing in place, keys, header
// buttons, dragging, the notifications to the dialog and the hooks a derived editor sees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/Controls.h"
#include "platform/user/Controls.h"
#include "uikit/controls/SECListBoxEditor.h"
#include "uikit/controls/SECListBoxEditorHelper.h"
#include "uikit/tests/ControlsTestSupport.h"

namespace {

// Keeps the notification codes the editor sends for the list box.
class Dialog : public CWnd {
public:
    // Codes in the order they arrive. Make() clears them at its end, so a test sees what its own
    // actions caused.
    std::vector<int> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the control id and the high word the notification code. The
        // list box's own codes and those of the editor come under the same id, so their order can
        // be compared.
        if (message == WM_COMMAND && LOWORD(wParam) == kList)
            codes.push_back(HIWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }

public:
    static constexpr int kList = 50;
    static constexpr int kNext = 51;
};

// Logs each hook as a line of text in one shared list, which shows the order across different
// hooks as well as their arguments. Apart from OnBrowse, the overrides then call the base class,
// so the editor behaves as it would without the log.
class RecordingEditor : public SECListBoxEditor {
public:
    std::vector<std::string> calls;

    void OnItemRenamed(int index, const CString& oldText, const CString& newText) override
    {
        calls.push_back("renamed " + std::to_string(index) + " " + oldText.str() + ">" + newText.str());
        SECListBoxEditor::OnItemRenamed(index, oldText, newText);
    }
    void OnItemAdded(int index, const CString& text) override
    {
        calls.push_back("added " + std::to_string(index) + " " + text.str());
        SECListBoxEditor::OnItemAdded(index, text);
    }
    void OnItemMoved(int source, int target, const CString& text) override
    {
        calls.push_back("moved " + std::to_string(source) + ">" + std::to_string(target) + " " + text.str());
        SECListBoxEditor::OnItemMoved(source, target, text);
    }
    // The base class is not called, so pressing the browse button does nothing but leave its
    // entry.
    void OnBrowse() override { calls.push_back("browse"); }
    // Returns the base class's answer, so logging does not change whether the row may go.
    BOOL OnItemDeleting(int index, const CString& text) override
    {
        calls.push_back("deleting " + std::to_string(index) + " " + text.str());
        return SECListBoxEditor::OnItemDeleting(index, text);
    }
};

constexpr UINT kAllButtons = SECListBoxEditor::kShowNew | SECListBoxEditor::kShowDelete |
                             SECListBoxEditor::kShowMoveUp | SECListBoxEditor::kShowMoveDown;
// Leaves out kBrowseButton and kNoPlaceholder: tests with this style have an empty last row, and
// F2 does not start an edit.
constexpr UINT kFull = SECListBoxEditor::kTypeToEdit | SECListBoxEditor::kHeaderButtons | SECListBoxEditor::kToolTips |
                       SECListBoxEditor::kKeys | SECListBoxEditor::kDragRows | kAllButtons;

class ListBoxEditor : public MessageBoxTest {
protected:
    // Builds the dialog in the order the editor depends on: the list and its rows exist before
    // Initialize looks the list up by its id, and the placeholder is added after them. "next" is
    // created after the list, so it follows it in tab order.
    void Make(UINT style, std::initializer_list<const char*> rows = {"alpha", "beta", "gamma"})
    {
        // A popup without a border at 0,0, so the dialog's client coordinates are also desktop
        // coordinates. The header button test uses this for its fixed point.
        ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                                    "Dialog", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        // A plain list box, as a dialog template makes it: the editor subclasses it.
        user::RegisterControlClasses();
        HWND list = ::CreateWindowEx(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY |
                                     LBS_NOINTEGRALHEIGHT | WS_VSCROLL, 20, 20, 200, 200, dialog.m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(Dialog::kList)), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(next.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(240, 20, 380, 40), &dialog,
                                Dialog::kNext));
        next.SetWindowText("next");
        // An index of -1 appends the row at the end.
        for (const char* row : rows)
            ::SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(row));
        ASSERT_TRUE(editor.Initialize(&dialog, Dialog::kList, style));
        editor.SetWindowText("Names");
        user::PumpPending();
        // Drops whatever was sent during the setup, so that a test can expect an empty list.
        dialog.codes.clear();
    }
    CListBox& List() { return editor.GetListBox(); }
    // The placeholder is included as an empty string at the end, so with it three items give four
    // rows.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < List().GetCount(); ++i) {
            CString text;
            List().GetText(i, text);
            rows.push_back(text.str());
        }
        return rows;
    }
    // Starts editing row, replaces the text and ends with key.
    void Edit(int row, const char* text, int key = VK_RETURN)
    {
        List().SetCurSel(row);
        editor.EditSelected(0);
        ASSERT_TRUE(editor.IsEditing());
        editor.GetEdit()->SetWindowText(text);
        user::TypeKey(key);
        user::PumpPending();
    }
    // Takes a rectangle in the window's client coordinates, since injected mouse input needs
    // desktop points.
    CPoint ScreenCentre(CWnd& window, CRect rect)
    {
        CPoint p = rect.CenterPoint();
        window.ClientToScreen(&p);
        return p;
    }
    void TearDown() override
    {
        // The windows go while the dialog, next and editor objects still exist, as these are
        // members and outlive TearDown. The handle is null when Make() was not called or failed
        // early.
        if (dialog.m_hWnd != nullptr)
            dialog.DestroyWindow();
        MessageBoxTest::TearDown();
    }

    Dialog dialog;
    CEdit next;
    RecordingEditor editor;
};

}  // namespace

TEST_F(ListBoxEditor, TheHeaderTakesTheTopOfTheListAndLaysOutTheShownButtonsFromTheRight)
{
    Make(SECListBoxEditor::kHeaderButtons | SECListBoxEditor::kToolTips | SECListBoxEditor::kShowNew |
         SECListBoxEditor::kShowMoveDown);
    EXPECT_EQ(editor.GetDlgCtrlID(), 32767);
    CRect header;
    editor.GetWindowRect(&header);
    dialog.ScreenToClient(&header);
    EXPECT_GE(editor.mHeaderHeight, 22);
    // The list was created at 20,20 with 200 by 200 pixels, and the two windows must share just
    // that area. With a header of 22 and a border of 1, the list starts at 20 + 22 + 2 = 44 and
    // still ends at 220.
    EXPECT_EQ(header, CRect(20, 20, 220, 20 + editor.mHeaderHeight));
    CRect rest;
    List().GetWindowRect(&rest);
    dialog.ScreenToClient(&rest);
    EXPECT_EQ(rest, CRect(20, 20 + editor.mHeaderHeight + 2 * GetSystemMetrics(SM_CYBORDER), 220, 220));
    EXPECT_EQ(editor.GetWindow(GW_HWNDNEXT), &List()) << "the header comes just before the list in tab order";

    CRect client;
    editor.GetClientRect(&client);
    // Buttons are 22 pixels wide and are placed from the right edge. Delete and Move Up are not
    // shown and take no room, so New stands directly beside Move Down; a hidden button has an
    // empty rectangle.
    EXPECT_EQ(editor.GetButtonRect(SECListBoxEditor::kMoveDown), CRect(client.right - 22, 0, client.right, 20));
    EXPECT_EQ(editor.GetButtonRect(SECListBoxEditor::kNew), CRect(client.right - 44, 0, client.right - 22, 20));
    EXPECT_TRUE(editor.GetButtonRect(SECListBoxEditor::kDelete).IsRectEmpty());
    // One tool for each shown button.
    EXPECT_EQ(editor.mToolTip.GetToolCount(), 2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta", "gamma", ""})) << "the empty row for a new item";

    // The header is painted: face, caption, and the New picture with its raised edge.
    user::PumpPending();
    // A raised edge is light at the top left and dark at the bottom right. The right and bottom of
    // a CRect lie just outside it, hence the - 1.
    const CRect newButton = editor.GetButtonRect(SECListBoxEditor::kNew);
    EXPECT_EQ(user::GetWindowPixel(editor.m_hWnd, 2, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(user::GetWindowPixel(editor.m_hWnd, newButton.left, newButton.top), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(user::GetWindowPixel(editor.m_hWnd, newButton.right - 1, newButton.bottom - 1), GetSysColor(COLOR_BTNSHADOW));

    // The size given is for header and list together: the width goes to both, while the height
    // left under the header goes to the list.
    editor.SetWindowPos(nullptr, 20, 20, 300, 200, SWP_NOZORDER);
    editor.GetWindowRect(&header);
    List().GetWindowRect(&rest);
    EXPECT_EQ(header.Height(), editor.mHeaderHeight) << "a resized editor gives the list all but its header";
    EXPECT_EQ(rest.Width(), 300);
}

TEST_F(ListBoxEditor, ThePlaceholderRowCannotBeDeletedOrMovedAndTypingIntoItAddsAnItem)
{
    Make(kFull);
    // Row 3 is the placeholder behind the three items. A refused action must call no hook and send
    // no code, which is checked after all the attempts.
    List().SetCurSel(3);
    editor.DeleteSelected();
    EXPECT_FALSE(editor.MoveSelectedUp());
    List().SetCurSel(2);
    // Moving gamma down would put it behind the placeholder, which has to stay last.
    EXPECT_FALSE(editor.MoveSelectedDown()) << "the last movable row";
    List().SetCurSel(0);
    EXPECT_FALSE(editor.MoveSelectedUp());
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_TRUE(dialog.codes.empty()) << "nothing moved, nothing reported";

    // Text in the placeholder turns it into item 3 and a new empty row follows as row 4. The hook
    // is OnItemAdded, not OnItemRenamed, although a row was edited.
    Edit(3, "delta");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta", "gamma", "delta", ""}));
    EXPECT_EQ(editor.calls, std::vector<std::string>{"added 3 delta"});
}

TEST_F(ListBoxEditor, EditingRenamesEmptyTextDeletesAndEscapeKeepsOrDropsTheRow)
{
    Make(kFull);
    Edit(1, "bravo");
    // Three blanks count as empty. The row is first renamed to the blanks and then deleted, so
    // both hooks run in that order, and the deleting entry ends in the separator plus three
    // blanks.
    Edit(0, "   ");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bravo", "gamma", ""}));
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"renamed 1 beta>bravo", "renamed 0 alpha>   ", "deleting 0    "}));
    // The deletion is reported before the selection change that follows it, so kItemDeleted has to
    // be searched for, not expected last.
    EXPECT_EQ(dialog.codes.back(), LBN_SELCHANGE);
    EXPECT_NE(std::find(dialog.codes.begin(), dialog.codes.end(), SECListBoxEditor::kItemDeleted), dialog.codes.end());

    editor.calls.clear();
    Edit(0, "changed", VK_ESCAPE);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bravo", "gamma", ""}));
    EXPECT_TRUE(editor.calls.empty()) << "Escape on an item reports nothing";

    List().SetCurSel(0);
    List().SetFocus();
    // Insert adds an empty row and edits it at once. Row 0 is selected, yet the new row goes to
    // the end of the list, beside the placeholder. Escape then removes it, and as no item was
    // really added, no hook runs.
    user::TypeKey(VK_INSERT);
    user::PumpPending();
    ASSERT_TRUE(editor.IsEditing());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bravo", "gamma", "", ""}));
    user::TypeKey(VK_ESCAPE);
    user::PumpPending();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bravo", "gamma", ""})) << "Escape drops the new row";
    EXPECT_TRUE(editor.calls.empty());
}

TEST_F(ListBoxEditor, KeysAndDoubleClicksFollowTheStyle)
{
    Make(kFull);
    List().SetCurSel(0);
    List().SetFocus();
    // The arrow with its modifier key moves the row itself, not just the selection.
    user::TypeKey(VK_DOWN, false, false, true);
    user::PumpPending();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"beta", "alpha", "gamma", ""}));
    // Where the row came from and where it went; a dialog can read them when kItemMoved arrives.
    EXPECT_EQ(editor.mLastIndex, 0);
    EXPECT_EQ(editor.mLastTarget, 1);
    EXPECT_EQ(dialog.codes.back(), SECListBoxEditor::kItemMoved);
    // This works because the selection went along with alpha to row 1; had it stayed on row 0,
    // there would be nothing to move up.
    user::TypeKey(VK_UP, false, false, true);
    user::PumpPending();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta", "gamma", ""}));

    user::TypeKey(VK_F2);
    user::PumpPending();
    EXPECT_FALSE(editor.IsEditing()) << "F2 edits only with the browse button";
    // The character replaces the old text: "alpha" becomes "x", not "alphax". The next one is
    // added behind it, which gives "xy".
    user::TypeText("x");
    user::PumpPending();
    ASSERT_TRUE(editor.IsEditing()) << "a typed character starts editing";
    CString text;
    editor.GetEdit()->GetWindowText(text);
    EXPECT_STREQ(text, "x");
    user::TypeText("y");
    user::TypeKey(VK_RETURN);
    user::PumpPending();
    EXPECT_EQ(Rows()[0], "xy");

    // Row 0 is still selected, so an edit on row 1 shows that the clicked row is the one used.
    CRect row;
    List().GetItemRect(1, &row);
    const CPoint at = ScreenCentre(List(), row);
    user::DoubleClick(at.x, at.y);
    user::PumpPending();
    EXPECT_TRUE(editor.IsEditing()) << "a double click always edits";
    EXPECT_EQ(editor.GetEdit()->mIndex, 1);
    user::TypeKey(VK_ESCAPE);
    user::PumpPending();
}

TEST_F(ListBoxEditor, AHeaderButtonActsOnlyWhenReleasedOnIt)
{
    Make(kFull);
    InputScript script;
    const CPoint deleteAt = ScreenCentre(editor, editor.GetButtonRect(SECListBoxEditor::kDelete));
    List().SetCurSel(0);
    user::InjectMouseMove(deleteAt.x, deleteAt.y);
    user::InjectMouseButton(user::LeftButton, true, deleteAt.x, deleteAt.y);
    // Injected input waits in the queue until it is pumped. The script has to be started before
    // that, because the press keeps PumpPending inside the button's own loop and nothing after it
    // would run. The point 300,250 lies in the dialog but outside the header.
    script.Start({{50, [] { user::InjectMouseMove(300, 250); }},
                  {50, [] { user::InjectMouseButton(user::LeftButton, false, 300, 250); }}});
    user::PumpPending();  // the press runs the button until the release
    EXPECT_EQ(Rows().size(), 4u) << "released outside";
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Press and release are both queued before pumping, so the button's loop finds the release
    // waiting and no script is needed.
    user::InjectMouseButton(user::LeftButton, true, deleteAt.x, deleteAt.y);
    user::InjectMouseButton(user::LeftButton, false, deleteAt.x, deleteAt.y);
    user::PumpPending();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"beta", "gamma", ""}));
    EXPECT_EQ(editor.calls, std::vector<std::string>{"deleting 0 alpha"});
    script.DestroyWindow();
}

TEST_F(ListBoxEditor, DraggingARowReportsTheMove)
{
    Make(kFull);
    InputScript script;
    CRect first, third;
    List().GetItemRect(0, &first);
    List().GetItemRect(2, &third);
    const CPoint from = ScreenCentre(List(), first);
    // Three pixels below the middle of row 2 means before the placeholder, row 3; with row 0 taken
    // out from above, the target is 3 - 1 = 2.
    const CPoint to(from.x, ScreenCentre(List(), third).y + 3);
    user::InjectMouseMove(from.x, from.y);
    // The release comes 100 + 300 = 400 ms after the start, long enough to count as a drag. The
    // script is started before the press because the drag runs inside PumpPending.
    script.Start({{100, [to] { user::InjectMouseMove(to.x, to.y); }},
                  {300, [to] { user::InjectMouseButton(user::LeftButton, false, to.x, to.y); }}});
    user::InjectMouseButton(user::LeftButton, true, from.x, from.y);
    user::PumpPending();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"beta", "gamma", "alpha", ""}));
    EXPECT_EQ(editor.calls, std::vector<std::string>{"moved 0>2 alpha"});
    script.DestroyWindow();
}

TEST_F(ListBoxEditor, SpaceAtTheEndMovesOnWhenSpaceAdvanceIsOn)
{
    Make(kFull);
    editor.SetSpaceAdvance(TRUE);
    List().SetCurSel(0);
    editor.EditSelected(0);
    // The caret stands after "al", so Space has text behind it and is typed as usual.
    editor.GetEdit()->SetSel(2, 2);
    user::TypeKey(VK_SPACE);
    user::PumpPending();
    ASSERT_TRUE(editor.IsEditing()) << "inside the text Space types a blank";
    CString text;
    editor.GetEdit()->GetWindowText(text);
    EXPECT_STREQ(text, "al pha");
    // "al pha" has six characters, so 6 is the end of the text. Space there accepts the edit and
    // moves to the next control in tab order, and the blank itself is kept in the row.
    editor.GetEdit()->SetSel(6, 6);
    user::TypeKey(VK_SPACE);
    user::PumpPending();
    EXPECT_FALSE(editor.IsEditing());
    EXPECT_EQ(CWnd::GetFocus(), &next);
    EXPECT_EQ(Rows()[0], "al pha ");
}

TEST_F(ListBoxEditor, TheBrowseButtonSitsBesideTheEditAndF2ReachesIt)
{
    // kKeys is not set, so F2 here depends on the browse button style alone. Without a placeholder
    // the list holds just the three items.
    Make(SECListBoxEditor::kBrowseButton | SECListBoxEditor::kNoPlaceholder);
    List().SetCurSel(1);
    List().SetFocus();
    user::TypeKey(VK_F2);
    user::PumpPending();
    ASSERT_TRUE(editor.IsEditing());
    ASSERT_NE(editor.mBrowseButton.m_hWnd, nullptr);
    CRect edit, browse;
    editor.GetEdit()->GetWindowRect(&edit);
    editor.mBrowseButton.GetWindowRect(&browse);
    EXPECT_EQ(browse.left, edit.right);
    EXPECT_EQ(editor.mBrowseButton.GetDlgCtrlID(), SECListBoxEditor::kBrowseId);

    // The first F2 opened the edit; a second one, typed in the edit, runs the browse hook and
    // gives the button the focus. The edit has to tell this loss of focus from others and stay
    // open.
    user::TypeKey(VK_F2);
    user::PumpPending();
    EXPECT_EQ(editor.calls, std::vector<std::string>{"browse"});
    EXPECT_TRUE(editor.IsEditing()) << "the focus went to the browse button, not elsewhere";
    EXPECT_EQ(CWnd::GetFocus(), &editor.mBrowseButton);
    next.SetFocus();
    user::PumpPending();
    // The focus goes back to the edit first, so the loss that ends the edit is the edit's own and
    // not the browse button's.
    editor.GetEdit()->SetFocus();
    next.SetFocus();
    user::PumpPending();
    EXPECT_FALSE(editor.IsEditing()) << "losing the focus elsewhere ends the edit";
    // The button lives as long as the edit and its window goes with it. The text was not changed,
    // so the rows stay as they were.
    EXPECT_EQ(editor.mBrowseButton.m_hWnd, nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
}
