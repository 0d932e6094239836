/*
 * Runs dialogs built from an in-memory template and drives them with injected keys and clicks,
 * then checks the values that data exchange left in the dialog object. A modal dialog blocks its
 * caller, so the input is queued beforehand: by a script called during the dialog's
 * initialisation, or ahead of the call for a message box. The dialog's own loop then consumes the
 * queue, which has to end with something that closes the dialog. Further tests cover validation
 * messages, a modal dialog opened inside a mouse handler, message boxes and a modeless dialog in
 * the application loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"

namespace {

enum : int { IDC_NAME = 100, IDC_COUNT, IDC_CHECK, IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C, IDC_COMBO, IDC_LIST, IDC_SCROLL, IDC_RATIO, IDC_SLIDER };

// The order of the items is the Tab order, and the keyboard tests count on it. A label stands
// directly before its edit because its mnemonic moves the focus to the next control that can take
// it. WS_GROUP on radio A and on the combo box marks where the radio group starts and ends; a new
// control placed between them would join the group.
DialogTemplate everyControl()
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = "Every control";
    t.x = 20;
    t.y = 20;
    t.cx = 240;
    t.cy = 200;
    // Makes each item visible; the dialog's own style has no WS_VISIBLE, which matters for
    // modeless use.
    auto add = [&](const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
        t.items.push_back({cls, text, style | WS_VISIBLE, 0, x, y, cx, cy, id});
    };
    add(WC_STATIC, "&Name:", SS_LEFT, 5, 5, 40, 10, -1);
    add(WC_EDIT, "", WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 50, 5, 100, 12, IDC_NAME);
    add(WC_STATIC, "C&ount:", SS_LEFT, 5, 20, 40, 10, -1);
    add(WC_EDIT, "", WS_TABSTOP | WS_GROUP | WS_BORDER, 50, 20, 100, 12, IDC_COUNT);
    add(WC_STATIC, "&Ratio:", SS_LEFT, 5, 35, 40, 10, -1);
    add(WC_EDIT, "", WS_TABSTOP | WS_GROUP | WS_BORDER, 50, 35, 100, 12, IDC_RATIO);
    add(WC_BUTTON, "&Check", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 5, 50, 80, 10, IDC_CHECK);
    add(WC_BUTTON, "Radio &A", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 5, 65, 60, 10, IDC_RADIO_A);
    add(WC_BUTTON, "Radio &B", BS_AUTORADIOBUTTON, 70, 65, 60, 10, IDC_RADIO_B);
    add(WC_BUTTON, "Radio C", BS_AUTORADIOBUTTON, 135, 65, 60, 10, IDC_RADIO_C);
    add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP | WS_VSCROLL, 5, 80, 100, 60, IDC_COMBO);
    add(WC_LISTBOX, "", LBS_NOTIFY | WS_TABSTOP | WS_GROUP | WS_BORDER | WS_VSCROLL, 5, 100, 100, 40, IDC_LIST);
    add(WC_SCROLLBAR, "", SBS_HORZ | WS_GROUP, 110, 100, 100, 10, IDC_SCROLL);
    add(TRACKBAR_CLASS, "", WS_TABSTOP | WS_GROUP, 110, 120, 100, 20, IDC_SLIDER);
    add(WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 120, 170, 50, 14, IDOK);
    add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 180, 170, 50, 14, IDCANCEL);
    return t;
}

// One member for each control that exchanges data. The defaults are valid, so a test that leaves a
// field alone can still close with OK, and the expected results are counted from them.
class CEveryDlg : public CDialog {
public:
    CString m_name;
    int m_count = 3;
    double m_ratio = 0.5;
    int m_check = 0;
    int m_radio = 0;
    int m_combo = 0;
    int m_list = -1;
    int m_slider = 10;
    std::function<void(CEveryDlg&)> script;  // runs once the dialog exists

    // Takes the template in memory, so the tests need no dialog resource.
    explicit CEveryDlg(const DialogTemplate* t) { InitModalIndirect(t); }

    // In screen coordinates, which is what the injected clicks take.
    CRect ItemScreenRect(int id)
    {
        CRect r;
        ::GetWindowRect(::GetDlgItem(m_hWnd, id), &r);
        return r;
    }

protected:
    // The combo and list are filled and the slider gets its range before the base call, because
    // that call copies the members into the controls and an index can only be selected once its
    // row exists. The script comes last, so it finds the initial values in place and may overwrite
    // them. Returning TRUE leaves the focus to the dialog, which gives it to the name edit, where
    // the scripts start typing.
    BOOL OnInitDialog() override
    {
        for (const char* s : {"one", "two", "three"}) {
            SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendDlgItemMessage(IDC_SLIDER, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
        CDialog::OnInitDialog();
        // Placed before the script queues its clicks, so that they land where the dialog stays.
        CenterWindow();
        if (script)
            script(*this);
        return TRUE;
    }
    // Runs in both directions: members to controls at the start, controls to members on OK. A
    // range check must directly follow the exchange of its own field, since a failure puts the
    // focus on the control exchanged last. A failure also ends the exchange, so a bad count is
    // reported before the ratio is looked at and only one message appears.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 10);
        DDX_Text(pDX, IDC_RATIO, m_ratio);
        DDV_MinMaxDouble(pDX, m_ratio, 0.0, 1.0);
        DDX_Check(pDX, IDC_CHECK, m_check);
        // Given the first button of the group, the value is the index of the checked one: A is 0,
        // B is 1, C is 2.
        DDX_Radio(pDX, IDC_RADIO_A, m_radio);
        DDX_CBIndex(pDX, IDC_COMBO, m_combo);
        // -1 stands for no selection, which is how the list starts.
        DDX_LBIndex(pDX, IDC_LIST, m_list);
        DDX_Slider(pDX, IDC_SLIDER, m_slider);
    }
};

class DialogTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        // Built afresh for each test, so a change to it cannot reach the next one.
        tmpl = everyControl();
    }
    DialogTemplate tmpl;
};

}  // namespace

TEST_F(DialogTest, EveryControlWorksByKeyboard)
{
    CEveryDlg dlg(&tmpl);
    dlg.script = [](CEveryDlg&) {
        user::TypeText("Bob");
        user::TypeKey(VK_TAB);
        user::TypeText("7");          // the count's text was selected on entry: typing replaces it
        user::TypeKey(VK_TAB);
        user::TypeKey(VK_TAB);        // past the ratio
        user::TypeKey(VK_SPACE);      // check box on
        user::TypeKey(VK_TAB);        // into the radio group, on the checked button
        user::TypeKey(VK_DOWN);       // arrows move and check within the group
        user::TypeKey(VK_TAB);
        user::TypeKey(VK_DOWN);       // combo: next item
        user::TypeKey(VK_DOWN);
        user::TypeKey(VK_TAB);
        user::TypeKey(VK_DOWN);       // list: first item
        user::TypeKey(VK_DOWN);
        user::TypeKey(VK_TAB);        // the slider
        user::TypeKey(VK_RIGHT);
        user::TypeKey(VK_RIGHT);
        user::TypeKey(VK_NEXT);       // a page
        user::TypeKey(VK_RETURN);     // the default button
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_name, "Bob");
    EXPECT_EQ(dlg.m_count, 7);
    EXPECT_EQ(dlg.m_check, 1);
    EXPECT_EQ(dlg.m_radio, 1);
    // Two steps down from index 0.
    EXPECT_EQ(dlg.m_combo, 2);
    // The list starts at -1, so the first Down gives 0 and the second 1.
    EXPECT_EQ(dlg.m_list, 1);
    // 10 at the start, 1 for each Right and 20 for the page: 10 + 1 + 1 + 20 = 32.
    EXPECT_EQ(dlg.m_slider, 32);
    // No validation message came up on the way.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogTest, TabIntoARadioGroupLandsOnItsCheckedButton)
{
    // Radio C is checked; Up from where the focus lands checks B only if that was C (from A it wraps to C).
    for (bool backwards : {false, true}) {
        CEveryDlg dlg(&tmpl);
        // Only A has WS_TABSTOP in the template, so reaching C shows that the focus follows the
        // check mark and not the template's style.
        dlg.m_radio = 2;
        dlg.script = [backwards](CEveryDlg&) {
            for (int i = 0; i < 4; ++i)
                user::TypeKey(VK_TAB);  // name, count, ratio, check box, the group
            if (backwards) {
                user::TypeKey(VK_TAB);        // the combo box
                user::TypeKey(VK_TAB, true);  // back into the group
            }
            user::TypeKey(VK_UP);
            user::TypeKey(VK_RETURN);
        };
        ASSERT_EQ(dlg.DoModal(), IDOK) << backwards;
        EXPECT_EQ(dlg.m_radio, 1) << (backwards ? "Shift+Tab" : "Tab");
    }
}

TEST_F(DialogTest, ShiftTabWrapsEscapeCancelsAndMnemonicsJump)
{
    {
        CEveryDlg dlg(&tmpl);
        dlg.script = [](CEveryDlg&) {
            user::TypeKey(VK_TAB, true);  // backwards from the first control: Cancel
            user::TypeKey(VK_RETURN);     // Enter presses the focused button
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        CEveryDlg dlg(&tmpl);
        dlg.script = [](CEveryDlg&) { user::TypeKey(VK_ESCAPE); };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    {
        CEveryDlg dlg(&tmpl);
        dlg.script = [](CEveryDlg&) {
            // The second argument of TypeKey stands for Shift and the fourth for Alt.
            user::TypeKey('O', false, false, true);  // Alt+O: the label's edit
            // The jump selects the edit's text, so 9 replaces the initial 3 instead of joining it.
            user::TypeText("9");
            user::TypeKey('B', false, false, true);  // Alt+B: radio B
            // "Radio C" has no mnemonic of its own, so Alt+C can only mean the check box.
            user::TypeKey('C', false, false, true);  // Alt+C: toggles the check box
            // The focus is on a check box, not a push button, so Enter goes to the default button,
            // OK.
            user::TypeKey(VK_RETURN);
        };
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_count, 9);
        EXPECT_EQ(dlg.m_radio, 1);
        EXPECT_EQ(dlg.m_check, 1);
    }
}

TEST_F(DialogTest, ValidationRefusesBadNumbersWithTheLibraryMessages)
{
    struct Case {
        const char* count;
        const char* ratio;
        const char* message;
    };
    // Covers both stages: "abc" and "x" fail when the text is converted, the others convert but
    // fall outside 1 to 10 or 0 to 1. The bounds in the messages are those passed in
    // DoDataExchange.
    const Case cases[] = {
        {"0", "0.5", "Enter an integer between 1 and 10."},
        {"11", "0.5", "Enter an integer between 1 and 10."},
        {"abc", "0.5", "Enter an integer."},
        {"5", "x", "Enter a number."},
        {"5", "1.5", "Enter a number between 0 and 1."},
    };
    for (const Case& c : cases) {
        boxes.clear();
        CEveryDlg dlg(&tmpl);
        dlg.script = [&](CEveryDlg& d) {
            d.SetDlgItemText(IDC_COUNT, c.count);
            d.SetDlgItemText(IDC_RATIO, c.ratio);
            user::TypeKey(VK_RETURN);  // refused: the dialog stays, the bad field has the focus
            // Needed to end the dialog, as Enter was refused. The IDCANCEL result therefore also
            // proves that Enter did not close it.
            user::TypeKey(VK_ESCAPE);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.count << " " << c.ratio;
        ASSERT_EQ(boxes.size(), 1u) << c.count << " " << c.ratio;
        EXPECT_EQ(boxes[0], c.message);
    }
    // After a refusal, typing goes into the refused field with its text selected.
    boxes.clear();
    CEveryDlg dlg(&tmpl);
    dlg.script = [](CEveryDlg& d) {
        d.SetDlgItemText(IDC_COUNT, "99");
        user::TypeKey(VK_RETURN);
        user::TypeText("4");
        user::TypeKey(VK_RETURN);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The 4 replaced the selected 99. Had it been added to the old text, the value would still be
    // above 10 and a second message would follow.
    EXPECT_EQ(dlg.m_count, 4);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DialogTest, EveryControlWorksByMouse)
{
    CEveryDlg dlg(&tmpl);
    dlg.m_combo = 0;
    dlg.script = [](CEveryDlg& d) {
        // Clicks the middle of a control, or dx pixels from its left edge when dx is given; 5
        // lands on the mark of a check box or radio button.
        auto clickOn = [&](int id, int dx = -1) {
            CRect r = d.ItemScreenRect(id);
            int x = dx < 0 ? r.CenterPoint().x : r.left + dx;
            // A second between clicks is longer than the default double-click time of 500 ms, so
            // two of them are not taken as a pair.
            user::AdvanceClock(1000);
            user::Click(x, r.CenterPoint().y);
        };
        clickOn(IDC_CHECK, 5);
        clickOn(IDC_RADIO_C, 5);
        clickOn(IDC_NAME);
        user::TypeText("Ann");
        // The list's second row.
        CRect lr = d.ItemScreenRect(IDC_LIST);
        int rowHeight = static_cast<int>(::SendDlgItemMessage(d.m_hWnd, IDC_LIST, LB_GETITEMHEIGHT, 0, 0));
        user::AdvanceClock(1000);
        // Skips 2 pixels of border and one whole row, then goes half a row further: with rows 16
        // high that is 2 + 16 + 8 = 26 below the top.
        user::Click(lr.left + 10, lr.top + 2 + rowHeight + rowHeight / 2);
        // The combo opens on a click and takes the clicked row of its list.
        clickOn(IDC_COMBO);
        // The click has opened the list; the row is then chosen by keys, Down going from index 0
        // to 1 and Enter taking it.
        user::TypeKey(VK_DOWN);
        user::TypeKey(VK_RETURN);
        clickOn(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_check, 1);
    EXPECT_EQ(dlg.m_radio, 2);
    EXPECT_STREQ(dlg.m_name, "Ann");
    EXPECT_EQ(dlg.m_list, 1);
    EXPECT_EQ(dlg.m_combo, 1);
}

namespace {

// Opens a modal dialog from its button-down handler and keeps the outcome for the test. Its other
// handler counts a message that the test posts after the click.
class COwnerWnd : public CWnd {
public:
    const DialogTemplate* tmpl = nullptr;
    INT_PTR result = 0;
    int after = 0;

protected:
    afx_msg void OnLButtonDown(UINT, CPoint)
    {
        // A modal dialog inside a mouse handler.
        CEveryDlg dlg(tmpl);
        dlg.script = [](CEveryDlg&) { user::TypeKey(VK_ESCAPE); };
        // Returns only when the dialog has closed, so a second message loop runs inside this
        // handler.
        result = dlg.DoModal();
    }
    afx_msg LRESULT OnAfter(WPARAM, LPARAM)
    {
        ++after;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_APP + 3, OnAfter)
END_MESSAGE_MAP()

}  // namespace

TEST_F(DialogTest, ModalDialogInsideAMouseHandlerDisablesAndRestoresTheOwner)
{
    COwnerWnd owner;
    owner.tmpl = &tmpl;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr));
    user::Click(300, 300);
    // Queued behind the click. Whichever loop dispatches it, the dialog's or the outer one, it
    // must arrive exactly once.
    owner.PostMessage(WM_APP + 3);
    user::PumpPending();
    EXPECT_EQ(owner.result, IDCANCEL);
    EXPECT_EQ(owner.after, 1);
    // The dialog disables its owner while it is open; afterwards the owner must be enabled and
    // active again.
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(::GetActiveWindow(), owner.m_hWnd);
}

TEST_F(DialogTest, MessageBoxDialogAnswersWithTheChosenButton)
{
    user::InstallMessageBoxDialog();
    // Typed before the box exists, because AfxMessageBox does not return until it is answered. The
    // focus starts on Yes, so one Tab reaches No and Enter presses it.
    user::TypeKey(VK_TAB);
    user::TypeKey(VK_RETURN);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL), IDNO);
    // In a message box the bare letter is enough, without Alt.
    user::TypeKey('Y');
    EXPECT_EQ(AfxMessageBox("Again?", MB_YESNO), IDYES);
    user::TypeKey(VK_ESCAPE);
    EXPECT_EQ(AfxMessageBox("Stop?", MB_OKCANCEL), IDCANCEL);
}

namespace {

// How high the open message box's text is and how high its words wrap; the box is then closed.
int sTextHeight = 0;
int sWrappedHeight = 0;
// A message-filter hook that runs inside the box's own loop. It measures on the first call that
// finds the box's text and asks the box to close; later calls stop at the sTextHeight test. It
// returns 0 throughout, so the messages go on to the dialog.
LRESULT CALLBACK MeasureMessageText(int code, WPARAM, LPARAM)
{
    HWND box = ::GetActiveWindow();
    HWND text = box != nullptr ? ::GetWindow(box, GW_CHILD) : nullptr;
    if (code != MSGF_DIALOGBOX || text == nullptr || sTextHeight != 0)
        return 0;
    RECT client{};
    ::GetClientRect(text, &client);
    // A client rectangle starts at 0, so its bottom is the height.
    sTextHeight = client.bottom;
    char words[1024] = {};
    ::GetWindowText(text, words, sizeof words);
    // The width is fixed to that of the control, so DT_CALCRECT finds the height the words need
    // when wrapped at that width.
    RECT need{0, 0, client.right, 0};
    HDC dc = ::GetDC(text);
    // DrawText measures with the font selected in the device context, and a new one does not have
    // the control's font. The old font goes back before the context is released.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(text, WM_GETFONT, 0, 0)));
    ::DrawText(dc, words, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(dc, old);
    ::ReleaseDC(text, dc);
    sWrappedHeight = need.bottom;
    ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

}  // namespace

// A script error's long first line wraps: the lines after it keep their whole height in the box.
TEST_F(DialogTest, AMessageBoxIsTallEnoughForEveryWrappedLine)
{
    user::InstallMessageBoxDialog();
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, MeasureMessageText, nullptr, 0);
    // Gives the box's loop a message to take, so that the hook gets called.
    user::InjectMouseMove(1, 1);
    const std::string error = "[string \"Hill and tunnel\"]:12: attempt to call global 'setSpeedOfTheTrainThatRuns"
                              "ThroughTheTunnel' (a nil value) while the script ran its step for the second time\n"
                              "stack traceback:\n[C]: in function 'setSpeedOfTheTrainThatRunsThroughTheTunnel'";
    EXPECT_EQ(AfxMessageBox(error.c_str(), MB_OK), IDOK);
    UnhookWindowsHookEx(hook);
    // Shows that the hook did measure; with both heights still 0 the comparison below would pass
    // without testing anything.
    EXPECT_GT(sWrappedHeight, 0);
    EXPECT_GE(sTextHeight, sWrappedHeight);
}

namespace {

// Closes by destroying its window, since the EndDialog call in CDialog's own OnOK and OnCancel is
// meant for modal dialogs.
class CModelessDlg : public CEveryDlg {
public:
    using CEveryDlg::CEveryDlg;
    // Stays readable after the window is gone, because the test owns the object; the application
    // polls it.
    bool closed = false;

protected:
    void OnOK() override
    {
        // Reads the controls while they still exist, so it has to come before DestroyWindow. If
        // validation fails, the dialog stays open.
        if (!UpdateData(TRUE))
            return;
        closed = true;
        DestroyWindow();
    }
    void OnCancel() override
    {
        closed = true;
        DestroyWindow();
    }
};

// Ends its loop once the watched dialog has closed. The check is made in idle time, that is, when
// the queue has run empty.
class CQuitApp : public CWinApp {
public:
    CModelessDlg* dlg = nullptr;
    BOOL OnIdle(LONG lCount) override
    {
        CWinApp::OnIdle(lCount);
        if (dlg && dlg->closed)
            PostQuitMessage(0);
        // Asks for no further idle calls until another message has been handled.
        return FALSE;
    }
};

}  // namespace

TEST_F(DialogTest, ModelessDialogWorksByKeyboardInsideTheApplicationLoop)
{
    CQuitApp app;
    DialogTemplate visible = tmpl;
    // DoModal shows its dialog itself, but a modeless one appears only if its style says so or
    // someone shows it.
    visible.style |= WS_VISIBLE;
    CModelessDlg dlg(&visible);
    app.dlg = &dlg;
    ASSERT_TRUE(dlg.CreateIndirect(&visible, nullptr));
    EXPECT_TRUE(dlg.IsWindowVisible());
    user::TypeText("Zed");
    user::TypeKey(VK_TAB);
    user::TypeText("2");
    user::TypeKey(VK_RETURN);
    // The keys typed above wait in the queue until this loop runs, and its message pre-translation
    // gives them their dialog meaning. The result is the 0 passed to PostQuitMessage.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(dlg.closed);
    EXPECT_STREQ(dlg.m_name, "Zed");
    EXPECT_EQ(dlg.m_count, 2);
    // Destroying the window detached the object from its handle.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}
