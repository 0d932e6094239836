// The customisation dialogs: the toolbar list and its buttons, renaming, deleting and the manager's
// notifications, and the commands page's palettes and descriptions.

#include <gtest/gtest.h>

#include <functional>

#include "uikit/tests/ToolbarTestSupport.h"
#include "uikit/toolbars/SECToolBarCmdPage.h"
#include "uikit/toolbars/SECToolBarsDlg.h"

namespace {

// Fixture with two toolbars made before the dialog: 0xE800, which the dialog can reset but not
// rename, and 0xE820, a user toolbar that it can rename and delete. The tests call the dialog's
// handlers directly and then read its list, the manager and the bars.
class ToolbarDialogs : public ToolbarTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because Bar and SetManager need the frame and the manager
        // it creates.
        ToolbarTest::SetUp();
        file = Bar(0xE800, {101, 102});
        user = Bar(0xE820, {103});
        // The dialog gets its manager before its window, since the tests expect a filled list
        // right after Create.
        dialog.SetManager(mgr.get());
        ASSERT_TRUE(dialog.Create(IDD_SEC_TOOLBARS, frame));
    }
    void TearDown() override
    {
        // The dialog goes before the base tear-down, which frees the manager the dialog points to.
        if (dialog.m_hWnd)
            dialog.DestroyWindow();
        ToolbarTest::TearDown();
    }
    void Select(UINT id)
    {
        // Setting the selection from code sends no selection-change notification, so
        // UpdateSelection is called by hand to refresh the button text and the name field.
        dialog.m_toolbarList.SetCurSel(dialog.FindToolBarLine(id));
        dialog.UpdateSelection();
    }
    CString ResetText()
    {
        CString text;
        dialog.GetDlgItemText(IDC_SEC_RESET, text);
        return text;
    }
    // Plain pointers: both bars are deleted with their windows, so a pointer is dead once its
    // toolbar has been deleted through the dialog.
    SECCustomToolBar* file = nullptr;
    SECCustomToolBar* user = nullptr;
    SECToolBarsDlg dialog;
};

TEST_F(ToolbarDialogs, ListAndResetOrDelete)
{
    ASSERT_EQ(2, dialog.m_toolbarList.GetCount());
    EXPECT_TRUE(mgr->InCustomizeMode());
    EXPECT_TRUE(file->InCustomizeMode());

    Select(0xE800);
    EXPECT_EQ("&Reset", std::string(ResetText()));
    EXPECT_FALSE(dialog.GetDlgItem(IDC_SEC_NAME)->IsWindowEnabled());
    EXPECT_FALSE(dialog.ResetOrDeleteToolBar()) << "no default record: nothing changes";
    EXPECT_EQ((std::vector<UINT>{101, 102}), Ids(*file));
    // The record replaces the whole row of buttons: {101, 102} becomes {105, 0, 104}, where 0 is a
    // separator.
    const UINT defaults[] = {105, 0, 104};
    mgr->DefineDefaultToolBar(0xE800, "File", 3, defaults);
    EXPECT_TRUE(dialog.ResetOrDeleteToolBar());
    EXPECT_EQ((std::vector<UINT>{105, 0, 104}), Ids(*file));

    Select(0xE820);
    EXPECT_EQ("&Delete", std::string(ResetText()));
    EXPECT_TRUE(dialog.GetDlgItem(IDC_SEC_NAME)->IsWindowEnabled());
    // For a user toolbar the same call destroys the window, so user must not be used from here on.
    EXPECT_TRUE(dialog.ResetOrDeleteToolBar());
    EXPECT_EQ(-1, dialog.FindToolBarLine(0xE820)) << "the destroyed notification removes the line";
    EXPECT_EQ(1, dialog.m_toolbarList.GetCount());
}

TEST_F(ToolbarDialogs, MenuBarStaysCheckedAndNewToolbarsGetALine)
{
    // This bar is made while the dialog is open, so its line can come only from a notification and
    // not from the first filling of the list.
    SECCustomToolBar* menu = Bar(SEC_IDW_MENUBAR, {104});
    const int line = dialog.FindToolBarLine(SEC_IDW_MENUBAR);
    ASSERT_GE(line, 0) << "the created notification added the line";
    dialog.m_toolbarList.SetCurSel(line);
    // SetCheck followed by ToggleToolBar plays the part of a click on the check box. For the menu
    // bar the cleared check is put back and the window stays visible.
    dialog.m_toolbarList.SetCheck(line, 0);
    dialog.ToggleToolBar();
    EXPECT_EQ(1, dialog.m_toolbarList.GetCheck(line));
    EXPECT_TRUE(menu->IsWindowVisible());

    // The same steps on an ordinary toolbar do hide it, which shows that the menu bar is the
    // special case.
    Select(0xE800);
    dialog.m_toolbarList.SetCheck(dialog.m_toolbarList.GetCurSel(), 0);
    dialog.ToggleToolBar();
    EXPECT_FALSE(file->IsWindowVisible());

    SECCustomToolBar* made = mgr->NewToolBar();
    ASSERT_NE(nullptr, made);
    // SetUp already holds 0xE820, so the new toolbar takes 0xE821. That sorts before the menu bar,
    // whose id lies above the user range.
    const int at = dialog.FindToolBarLine(static_cast<UINT>(made->GetDlgCtrlID()));
    ASSERT_GE(at, 0);
    EXPECT_EQ(1, dialog.m_toolbarList.GetCheck(at));
    EXPECT_LT(at, dialog.FindToolBarLine(SEC_IDW_MENUBAR)) << "lines stay in id order";
}

TEST_F(ToolbarDialogs, RenamingAFloatingToolbarRenamesItsFrame)
{
    // A floating bar sits in a frame window of its own with its own title, so a rename has to
    // reach the bar, that frame and the list line.
    frame->FloatControlBar(user, 400, 300);
    Select(0xE820);
    CWnd* edit = dialog.GetDlgItem(IDC_SEC_NAME);
    edit->SetWindowText("Mine");
    // Setting an edit control's text from code clears its modified flag. The flag is set here as
    // typing would have set it.
    edit->SendMessage(EM_SETMODIFY, TRUE, 0);
    dialog.RenameToolBar();
    CString title;
    user->GetWindowText(title);
    EXPECT_EQ("Mine", std::string(title));
    user->GetParentFrame()->GetWindowText(title);
    EXPECT_EQ("Mine", std::string(title));
    CString line;
    dialog.m_toolbarList.GetText(dialog.FindToolBarLine(0xE820), line);
    EXPECT_EQ("Mine", std::string(line));
}

TEST_F(ToolbarDialogs, OptionsApplyOnClickAndEndingLeavesCustomise)
{
    dialog.CheckDlgButton(IDC_SEC_LARGE, 1);
    // CheckDlgButton changes the state without sending a command, so the click is sent separately
    // to run the handler.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEC_LARGE, BN_CLICKED), 0);
    EXPECT_TRUE(mgr->LargeButtonsEnabled());
    // Ending the dialog takes the manager out of customise mode and makes it forget the dialog,
    // while the option applied by the click stays.
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(mgr->InCustomizeMode());
    EXPECT_TRUE(mgr->LargeButtonsEnabled()) << "Cancel does not undo a click";
    EXPECT_EQ(nullptr, mgr->GetCustomizeDialog());
}

// Fixture for the commands page, which is created as a child of a plain popup host. Two button
// groups become two palettes, one of three buttons and one of two.
class CommandsPage : public ToolbarTest {
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        host.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_POPUP | WS_VISIBLE, CRect(200, 200, 700, 600), nullptr, 0);
        page.SetManager(mgr.get());
        // Groups are defined before the page's window is created, as the tests look for the
        // palettes straight after Create.
        page.DefineBtnGroup("File", 3, kFileIds);
        page.DefineBtnGroup("Edit", 2, kEditIds);
        ASSERT_TRUE(page.Create(IDD_SEC_TOOLBAR_CMDS, &host));
    }
    void TearDown() override
    {
        if (page.m_hWnd)
            page.DestroyWindow();
        // The page is a member and so outlives TearDown, while the manager is freed in the base
        // class. Clearing the pointer keeps the page from holding a dead manager.
        page.SetManager(nullptr);
        host.DestroyWindow();
        ToolbarTest::TearDown();
    }
    static constexpr UINT kFileIds[] = {101, 102, 103};
    static constexpr UINT kEditIds[] = {104, 105};
    CWnd host;
    SECToolBarCmdPage page;
};

TEST_F(CommandsPage, PalettesCopyAndRefuseDrops)
{
    ASSERT_EQ(2, page.GetGroupCount());
    auto* palette = dynamic_cast<SECCustomizeToolBar*>(page.GetGroup(0)->GetWnd());
    ASSERT_NE(nullptr, palette);
    EXPECT_EQ(0xE8FE, palette->GetDlgCtrlID());
    // Palette ids count down from 0xE8FE, so the second group gets 0xE8FD.
    EXPECT_EQ(0xE8FD, page.GetGroup(1)->GetWnd()->GetDlgCtrlID());
    EXPECT_TRUE(palette->IsCopyDrag());
    EXPECT_FALSE(palette->AcceptsDrops());
    EXPECT_FALSE(page.GetGroup(1)->GetWnd()->IsWindowVisible()) << "only the first group shows";

    SECCustomToolBar* target = Bar(0xE800, {104});
    // The point is 12 pixels into a 23-pixel button, just past its middle, so the dropped button
    // lands after 104 and not before it.
    CPoint at(target->GetButton(0)->m_x + 12, target->GetButton(0)->m_y + 2);
    target->ClientToScreen(&at);
    // The tracker stands in for the mouse loop. It receives the rectangle in the capture window's
    // client coordinates, so the screen point is converted before the rectangle is moved there;
    // TRUE means the button was dropped.
    mgr->SetDragTracker([at](CWnd* capture, CRect& rect, CPoint, BOOL) {
        CPoint p = at;
        capture->ScreenToClient(&p);
        rect.OffsetRect(p - rect.TopLeft());
        return TRUE;
    });
    SECStdBtn* btn = palette->GetButton(1);
    SECCustomToolBar::DragButton(mgr.get(), btn, 1, btn->m_x + 1, btn->m_y + 1, palette, palette, palette->IsCopyDrag());
    EXPECT_EQ((std::vector<UINT>{104, 102}), Ids(*target));
    EXPECT_EQ((std::vector<UINT>{101, 102, 103}), Ids(*palette)) << "a palette button is copied";
}

TEST_F(CommandsPage, DescriptionIsTheFirstLineOfThePrompt)
{
    // The script holds the two characters \n, which the resource loader turns into a line break.
    // The text before it is the prompt, the text after it the tool tip.
    const char script[] = "STRINGTABLE\nBEGIN\n    101 \"Open a plan\\nOpen\"\nEND\n";
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(script, &error)) << error;
    page.ShowDescription(101);
    CString text;
    page.GetDlgItemText(IDC_SEC_DESCRIPTION, text);
    EXPECT_EQ("Open a plan", std::string(text));
    page.ShowDescription(-1);
    page.GetDlgItemText(IDC_SEC_DESCRIPTION, text);
    EXPECT_EQ("", std::string(text));
}

}  // namespace

namespace {

// Steps run one by one inside modal dialog loops, the newest dialog given.
class ToolbarModal : public ToolbarTest {
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        // RunStep is static and finds the fixture through this pointer, so it is set before the
        // hook can fire.
        current = this;
        hook = ::SetWindowsHookEx(WH_MSGFILTER, RunStep, nullptr, 0);
        // The hook runs only when a dialog loop fetches a message, so a mouse move is queued to
        // give it one.
        user::InjectMouseMove(1, 1);
    }
    void TearDown() override
    {
        ::UnhookWindowsHookEx(hook);
        current = nullptr;
        ToolbarTest::TearDown();
    }
    // Sends what a clicked button sends: id and BN_CLICKED in wParam, the control in lParam. The
    // call returns after the handler has finished, so a button that opens a modal dialog returns
    // once that dialog has closed.
    static void Press(HWND dlg, int id)
    {
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
    }
    // Taken from the front, one for each dialog message the hook sees.
    std::vector<std::function<void(HWND)>> steps;
    HHOOK hook = nullptr;

private:
    static LRESULT RunStep(int code, WPARAM, LPARAM)
    {
        // Returning 0 lets the message go on to the dialog as usual.
        if (code != MSGF_DIALOGBOX || !current || current->steps.empty())
            return 0;
        // The step leaves the list before it runs. It may open another modal dialog whose loop
        // calls this hook again while the step is still busy, and that call must find the next
        // step, not the same one.
        auto step = std::move(current->steps.front());
        current->steps.erase(current->steps.begin());
        step(::GetActiveWindow());
        return 0;
    }
    static inline ToolbarModal* current = nullptr;
};

TEST_F(ToolbarModal, NewToolbarFloatsBelowTheTopDockBarAndEndsTheDialog)
{
    Bar(0xE800, {101});
    // Starts as true, so the check below also fails if the second step never runs.
    bool okEnabledEmpty = true;
    steps.push_back([](HWND dlg) { Press(dlg, IDC_SEC_NEW); });
    // This step runs in the name dialog, nested inside the first step's Press call.
    steps.push_back([&](HWND dlg) {
        okEnabledEmpty = ::IsWindowEnabled(::GetDlgItem(dlg, IDOK)) != FALSE;
        ::SetDlgItemText(dlg, IDC_SEC_NEW_NAME, "Tracks");
        Press(dlg, IDOK);
    });
    // Returns after both dialogs have closed. The steps may therefore capture locals by reference.
    EXPECT_EQ(IDC_SEC_CUSTOMIZE, mgr->ShowToolBarsDialog());
    EXPECT_FALSE(okEnabledEmpty) << "OK waits for a name";
    SECCustomToolBar* made = mgr->FindToolBar(0xE820);
    ASSERT_NE(nullptr, made);
    CString title;
    made->GetWindowText(title);
    EXPECT_EQ("Tracks", std::string(title));
    EXPECT_TRUE(made->IsFloating());
    EXPECT_FALSE(mgr->InCustomizeMode());
    EXPECT_FALSE(mgr->IsFrameCustomizing());
}

}  // namespace
