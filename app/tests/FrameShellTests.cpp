// What the main frame shows about the work: the Tools menu, the menu bar's command buttons per
// mode, the position panes, the object data, full screen, activation and the end of a session.

#include "app/BetaDialog.h"
#include "app/tests/ShellFixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/AppCommands.h"
#include "app/AppIds.h"
#include "app/AppMessages.h"
#include "app/frame/StandInBars.h"
#include "app/frame/WZStatusBar.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/tools/WZToolSet.h"
#include "objects/WZPoint.h"
#include "platform/core/MessageBox.h"
#include "platform/user/ListView.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/DataTree.h"
#include "ui/options/CSettingsDlg.h"
#include "ui/options/SettingsPage.h"
#include "uikit/toolbars/ArchiveFiles.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECShortcutTable.h"
#include "uikit/toolbars/SECToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/SECUserTool.h"
#include "uikit/toolbars/ShortcutResources.h"
#include "uikit/treelist/SECListEdit.h"

namespace {

// Items of a menu: ids, separators as 0.
std::vector<UINT> MenuIds(HMENU menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        ids.push_back((::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) ? 0
                                                                                             : ::GetMenuItemID(menu, i));
    return ids;
}

// A small menu of the shape the frame looks for: one command, a separator and Options. The caller
// destroys it.
HMENU ToolsMenu()
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, appcmd::kViewTools, "&View tools");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, appcmd::kOptions, "&Options...");
    return menu;
}

void AddTool(CObArray& tools, const char* text, const char* command)
{
    auto* tool = new SECUserTool;
    tool->m_strMenuText = text;
    tool->m_strCommand = command;
    tool->m_bWait = FALSE;
    tools.Add(tool);
}

// Adds one tool in the user tools dialog and answers OK.
void AddToolInDialog(HWND dlg)
{
    qvx::test::PressButton(dlg, uikit::kIdcAddTool);
    SetDlgItemText(dlg, uikit::kIdcMenuText, "&Editor");
    // Tells the dialog about the new text as typing would, so that it takes the text over into the
    // selected tool.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(uikit::kIdcMenuText, EN_CHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, uikit::kIdcMenuText)));
    SetDlgItemText(dlg, uikit::kIdcCommand, "/bin/true");
    qvx::test::PressButton(dlg, IDOK);
}

// Selects the first tool and removes it, then presses the button given.
std::function<void(HWND)> RemoveFirstTool(int button)
{
    // The button is captured by value, because the steps run later, when this function has long
    // returned.
    return [button](HWND dlg) {
        SendDlgItemMessage(dlg, uikit::kIdcToolList, LB_SETCURSEL, 0, 0);
        // Setting the selection by message does not make a list box notify its parent, so the
        // notification is sent by hand.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(uikit::kIdcToolList, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(dlg, uikit::kIdcToolList)));
        qvx::test::PressButton(dlg, uikit::kIdcRemoveTool);
        qvx::test::PressButton(dlg, button);
    };
}

// Cuts the text at 127 characters, which is enough for the captions compared here.
std::string WindowText(HWND window)
{
    char text[128] = {};
    ::GetWindowText(window, text, sizeof(text));
    return text;
}

// The number is that of a position pane, 1 to 4; the status bar translates it into its own pane
// index.
CString PaneText(CMainFrame& frame, int number)
{
    return frame.mStatusBar->GetPaneText(frame.mStatusBar->PositionPaneIndex(number));
}

std::vector<int> Ints(std::initializer_list<int> ids)
{
    return ids;
}

} // namespace

using FrameShell = qvx::test::ShellTest;

TEST_F(FrameShell, ToolsMenuListsUserToolsWithOneSeparatorBeforeOptions)
{
    ASSERT_TRUE(Start());
    HMENU menu = ToolsMenu();
    // Popping up three times would show entries or separators piling up if the rebuild added to
    // the menu without clearing its earlier work.
    for (int round = 0; round < 3; ++round) {
        // The frame rebuilds it whenever it pops up.
        Main().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 4);
        EXPECT_EQ(MenuIds(menu), (std::vector<UINT>{appcmd::kViewTools, 0, appcmd::kOptions})) << round;
    }
    AddTool(Main().mUserTools, "&Editor", "/bin/true");
    AddTool(Main().mUserTools, "&Missing", "/nonexistent/tool");
    for (int round = 0; round < 3; ++round) {
        Main().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 4);
        // The tools take consecutive ids from 43044 in the order of the array, and a second
        // separator sets them off from Options.
        EXPECT_EQ(MenuIds(menu), (std::vector<UINT>{appcmd::kViewTools, 0, 43044, 43045, 0, appcmd::kOptions}))
            << round;
    }
    char text[64] = {};
    ::GetMenuString(menu, appcmd::kOptions, text, sizeof(text), MF_BYCOMMAND);
    // Options has to come through the rebuild with its text, including the mnemonic.
    EXPECT_STREQ(text, "&Options...");
    const bool documentOpen = QvxApp() != nullptr && QvxApp()->GetActiveDocInfo() != nullptr;
    EXPECT_EQ((::GetMenuState(menu, appcmd::kOptions, MF_BYCOMMAND) & MF_GRAYED) != 0, !documentOpen)
        << "the rebuild keeps the item enabled exactly while a document is open";
    ::DestroyMenu(menu);

    // A tool that cannot start says so; a command beyond the tools does nothing.
    std::vector<std::string> shown;
    // The hook writes into a local vector, so the previous one must be put back before the test
    // ends.
    auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    // 43045 is the second tool, whose program does not exist. 43046 would be a third, which there
    // is none of, so a single message is expected.
    Main().SendMessage(WM_COMMAND, 43045);
    Main().SendMessage(WM_COMMAND, 43046);
    qvx::SetMessageBoxHook(previous);
    EXPECT_EQ(shown, (std::vector<std::string>{"Could not execute tool"}));
}

TEST_F(FrameShell, UserToolsDialogKeepsTheToolsInTheirFileAndTheMenuFollows)
{
    ASSERT_TRUE(Start());
    // The path the frame itself uses, so the test can watch the file come and go.
    const std::string file = uikit::ConfigFilePath("Tools.dat");
    auto runDialog = [this](std::function<void(HWND)> steps) {
        // The steps are left for the dialog first, because the command below does not return until
        // the dialog has ended.
        InNextDialog(std::move(steps));
        Main().SendMessage(WM_COMMAND, appcmd::kUserTools);
    };
    auto menuIds = [this] {
        // A fresh menu each time, so that the result depends on the current tools and not on an
        // earlier rebuild.
        HMENU menu = ToolsMenu();
        Main().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 4);
        std::vector<UINT> ids = MenuIds(menu);
        ::DestroyMenu(menu);
        return ids;
    };

    runDialog(AddToolInDialog);
    ASSERT_EQ(Main().mUserTools.GetSize(), 1);
    EXPECT_EQ(menuIds(), (std::vector<UINT>{appcmd::kViewTools, 0, 43044, 0, appcmd::kOptions}));
    CObArray stored;
    // Read into a separate array, which shows what is in the file and not what the frame holds in
    // memory. SECFreeUserTools releases these copies.
    ASSERT_TRUE(SECLoadUserTools("Tools.dat", stored));
    ASSERT_EQ(stored.GetSize(), 1);
    EXPECT_STREQ(static_cast<SECUserTool*>(stored[0])->m_strMenuText.GetString(), "&Editor");
    EXPECT_STREQ(static_cast<SECUserTool*>(stored[0])->m_strCommand.GetString(), "/bin/true");
    SECFreeUserTools(stored);

    // The tool is removed in the dialog and then Cancel is pressed: both the frame's list and the
    // file must stay as they were.
    runDialog(RemoveFirstTool(IDCANCEL));
    EXPECT_EQ(Main().mUserTools.GetSize(), 1) << "Cancel keeps the tools";
    EXPECT_TRUE(std::filesystem::exists(file));

    runDialog(RemoveFirstTool(IDOK));
    EXPECT_EQ(Main().mUserTools.GetSize(), 0);
    EXPECT_FALSE(std::filesystem::exists(file)) << "no tools, no file";
    EXPECT_EQ(menuIds(), (std::vector<UINT>{appcmd::kViewTools, 0, appcmd::kOptions}));
    // None of the saves ran into an error that had to be reported.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameShell, UserToolsThatCannotBeSavedAreReportedAndStayForTheSession)
{
    ASSERT_TRUE(Start());
    // A folder stands where the file would go.
    std::filesystem::create_directories(uikit::ConfigFilePath("Tools.dat") + "/taken");
    InNextDialog(AddToolInDialog);
    Main().SendMessage(WM_COMMAND, appcmd::kUserTools);
    // Failing to write the file must not cost the user the tool just entered.
    EXPECT_EQ(Main().mUserTools.GetSize(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Tools.dat"), std::string::npos) << boxes[0];
    // The folder has something in it, so it can be neither overwritten nor removed like a file,
    // and it must still be there.
    EXPECT_TRUE(std::filesystem::exists(uikit::ConfigFilePath("Tools.dat") + "/taken"));
}

// The frame's private messages from views and the periodic work: a plan of an earlier version is
// reported once it has opened; the Tool Kit comes back when asked; two queries get their fixed answers.
TEST_F(FrameShell, PrivateMessagesTellOfAnEarlierVersionAndShowTheToolKit)
{
    ASSERT_TRUE(Start());
    // The lParam decides: 0 stays silent, 1 brings the message.
    Main().SendMessage(appmsg::kEarlierVersion, 0, 0);
    EXPECT_TRUE(boxes.empty());
    Main().SendMessage(appmsg::kEarlierVersion, 0, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "This file was saved by an earlier version of Quorvantis.\n\nBefore working on your file, you "
                        "should save it with a new name.\nThis way, you can open your existing document with\nan "
                        "earlier version of Quorvantis if necessary.");
    EXPECT_EQ(Main().SendMessage(appmsg::kLayersChanged), 1);
    EXPECT_EQ(Main().SendMessage(appmsg::kDockingQuery), 0);
    // Hidden first, so that the message has something to bring back.
    Main().HideToolKit(true);
    ASSERT_FALSE(Main().IsToolKitVisible());
    Main().SendMessage(appmsg::kShowToolKit);
    EXPECT_TRUE(Main().IsToolKitVisible());
}

// File Settings tells the tool and data bar whatever the answer; Cancel leaves the plan unchanged and
// OK marks it changed even when no page was visited.
TEST_F(FrameShell, FileSettingsCancelKeepsThePlanUnchangedAndOkMarksIt)
{
    ASSERT_TRUE(Start());
    CDocInfo* doc = app.GetActiveDocInfo();
    ASSERT_NE(doc, nullptr);
    // Clears what the start left in the queue, so that a message found later comes from the
    // dialog.
    Pump();
    const auto toldAndModified = [&](int button) {
        // Reset on each call, so the answer returned belongs to this button alone.
        doc->mModified = false;
        InNextDialog([button](HWND dlg) { qvx::test::PressButton(dlg, button); });
        Main().SendMessage(WM_COMMAND, appcmd::kFileSettings);
        MSG told{};
        // Takes just this one kind of message for the frame out of the queue. Removing it keeps
        // the first call's message from being counted for the second.
        const bool posted = ::PeekMessage(&told, Main().m_hWnd, qvx::kMsgObjectDataChanged,
                                          qvx::kMsgObjectDataChanged, PM_REMOVE) != FALSE;
        EXPECT_TRUE(posted) << button;
        EXPECT_EQ(told.lParam, reinterpret_cast<LPARAM>(doc)) << button;
        return doc->mModified;
    };
    EXPECT_FALSE(toldAndModified(IDCANCEL));
    EXPECT_TRUE(toldAndModified(IDOK));
}

// Alt+Q and Alt+Shift+Q choose the questionable style without and with the strict switch, and the
// File Settings 2D Display page opens on the matching choice.
TEST_F(FrameShell, QuestionableTrackKeysChooseThePlainOrStrictStyleOfTheSettingsPage)
{
    ASSERT_TRUE(Start());
    CDocInfo* doc = app.GetActiveDocInfo();
    ASSERT_NE(doc, nullptr);
    Pump();
    constexpr int kPlain = 2577;
    constexpr int kStrict = 2578;
    // Opens File Settings, reads which of the two choices on page 0 is checked and leaves with
    // Cancel, so that looking changes nothing. The result 0 means that neither was checked.
    const auto shownChoice = [this] {
        int shown = 0;
        InNextDialog([&shown](HWND dlg) {
            // Finds the C++ object behind the handle; for any other dialog the cast gives null and
            // the result stays 0.
            auto* settings = dynamic_cast<CSettingsDlg*>(CWnd::FromHandlePermanent(dlg));
            if (settings != nullptr) {
                settings->SelectPage(0);
                for (int id : {kPlain, kStrict})
                    if (settings->Page(0)->IsDlgButtonChecked(id) == BST_CHECKED)
                        shown = id;
            }
            // Outside the test above, so that whatever dialog opened is closed and the command can
            // return.
            qvx::test::PressButton(dlg, IDCANCEL);
        });
        Main().SendMessage(WM_COMMAND, appcmd::kFileSettings);
        return shown;
    };
    // The strict command comes first, so that the plain one afterwards has a switch to clear.
    Main().SendMessage(WM_COMMAND, 35271);
    EXPECT_TRUE(doc->mQuestionableStrict);
    EXPECT_EQ(shownChoice(), kStrict);
    Main().SendMessage(WM_COMMAND, 34505);
    EXPECT_EQ(doc->mColorMode, 5);
    EXPECT_FALSE(doc->mQuestionableStrict);
    EXPECT_EQ(shownChoice(), kPlain);
}

// A new plan draws the turnout stands at half strength; after Options ends with OK it holds the
// preferences' turnout colours, each also as a GL colour at full strength. Cancel leaves them.
TEST_F(FrameShell, OptionsOkGivesThePlanTheTurnoutColours)
{
    ASSERT_TRUE(Start());
    CDocInfo* doc = app.GetActiveDocInfo();
    ASSERT_NE(doc, nullptr);
    Pump();
    // The fourth component is the opacity. Starting at a half makes it visible below that Options
    // sets it to full.
    EXPECT_FLOAT_EQ(doc->mRoutingColorGL[3], 0.5f);
    CWZPreferences* prefs = CWZPreferences::Instance();
    // Two colours set directly in the preferences, with channels that divide evenly by 255.
    prefs->mRoutingColor = RGB(255, 51, 0);
    prefs->mNonRoutingColor = RGB(0, 102, 255);
    const auto options = [this](int button) {
        InNextDialog([button](HWND dlg) { qvx::test::PressButton(dlg, button); });
        Main().SendMessage(WM_COMMAND, appcmd::kOptions);
    };
    options(IDCANCEL);
    // The preferences have changed already, but the plan must not follow them after Cancel.
    EXPECT_NE(doc->mRoutingColor, RGB(255, 51, 0));
    options(IDOK);
    EXPECT_EQ(doc->mRoutingColor, RGB(255, 51, 0));
    EXPECT_EQ(doc->mNonRoutingColor, RGB(0, 102, 255));
    // Each channel divided by 255: 51 gives 0.2 and 102 gives 0.4. The last value is the full
    // opacity.
    const float routing[4] = {1.0f, 0.2f, 0.0f, 1.0f};
    const float normal[4] = {0.0f, 0.4f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(doc->mRoutingColorGL[i], routing[i]) << i;
        EXPECT_FLOAT_EQ(doc->mNonRoutingColorGL[i], normal[i]) << i;
    }
}

TEST_F(FrameShell, AboutNoticeOpensTheCreditsListOnlyWhileShiftAndCtrlAreHeld)
{
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        std::vector<int> held;
        bool shown;
    };
    const Case cases[] = {{"no key", {}, false},
                          {"Shift", {VK_SHIFT}, false},
                          {"Ctrl", {VK_CONTROL}, false},
                          {"Shift and Ctrl", {VK_SHIFT, VK_CONTROL}, true}};
    for (const Case& c : cases) {
        for (int vk : c.held)
            user::InjectKey(vk, true);
        // The injected keys count as held only once their messages have been handled.
        Pump();
        std::string caption;
        // Values that no opened list would leave behind, so a case in which the credits do not
        // appear can be told apart.
        LRESULT items = -1;
        DWORD view = 0;
        std::string firstRow;
        InNextDialog([&](HWND about) {
            // Set while the About box is open, because the credits dialog opens from inside the
            // click sent below and that call returns when it has closed.
            InNextDialog([&](HWND credits) {
                caption = WindowText(credits);
                HWND list = GetDlgItem(credits, appid::kCreditsList);
                items = SendMessage(list, LVM_GETITEMCOUNT, 0, 0);
                char text[256] = "";
                LVITEM item{};
                item.iSubItem = 0;
                item.pszText = text;
                // The list copies the text into the caller's buffer and needs its size; the item
                // stays valid while the dialog is open, so the text is copied out before OK.
                item.cchTextMax = sizeof text;
                SendMessage(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
                firstRow = text;
                view = static_cast<DWORD>(GetWindowLong(list, GWL_STYLE)) & LVS_TYPEMASK;
                qvx::test::PressButton(credits, IDOK);
            });
            SendMessage(about, WM_COMMAND, MAKEWPARAM(appid::kAboutNotice, STN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(about, appid::kAboutNotice)));
            // Without both keys no second dialog came and the steps for it are still waiting; they
            // are dropped here so that they cannot run in a later dialog.
            InNextDialog(nullptr);
            qvx::test::PressButton(about, IDOK);
        });
        app.OnAppAbout();
        // Released before the next case, which would otherwise start with these keys still held.
        for (int vk : c.held)
            user::InjectKey(vk, false);
        Pump();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(caption, c.shown ? "Beta Test Team" : "");
        if (c.shown) {
            EXPECT_EQ(items, static_cast<LRESULT>(CBetaDialog::Credits().size())) << "one row per entry of the table";
            EXPECT_EQ(firstRow, CBetaDialog::Credits()[0]);
            EXPECT_EQ(view, LVS_LIST);
        }
    }
}

TEST_F(FrameShell, MenuBarButtonsFollowTheModeAndKeepTheUsersChanges)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    CWZPreferences& prefs = *app.Preferences();
    CDocInfo* doc = app.GetActiveDocInfo();
    ASSERT_NE(doc, nullptr);
    // The expected ids in the order of the bar, with 0 for a separator.
    const std::vector<int> default2D = Ints({0, 34219, 34766, 34211, 0, 34386, 34455, 35249, 34556, 34381, 0, 34200,
                                             34244, 34245, 0, 34217, 34227});
    const std::vector<int> default3D = Ints({0, 34904, 34766, 34586, 34211, 0, 34386, 34455, 35249, 34556, 34381,
                                             34811, 0, 34221, 34249, 34456, 35084, 34402, 34388});
    // The plan view put the 2D set up on a first start.
    EXPECT_EQ(frame.MenuBarCommandButtons(), default2D);
    EXPECT_EQ(prefs.mShutDownIn3D, 0);
    // The 7 would come back if nothing had been stored, so a 0 shows that the value was written.
    EXPECT_EQ(app.GetProfileInt("Preferences", "ShutDownIn3D", 7), 0u);

    // The user drops a button in 2D; going to 3D keeps that as the 2D set.
    frame.mMenuBar->RemoveButton(frame.mMenuBar->CommandToIndex(34227), TRUE);
    std::vector<int> custom2D = default2D;
    // 34227 is the last id of the default set, so dropping the last element gives the set
    // expected.
    custom2D.pop_back();
    frame.SwitchToolbarTo3D(doc);
    EXPECT_EQ(frame.MenuBarCommandButtons(), default3D);
    EXPECT_EQ(frame.MenuBarButtonList(false), custom2D);
    // The default set has 17 entries, 0 to 16. With one button gone the last is entry 15, and
    // entry 16 has to be overwritten with -1 to end the list, or the old button would come back.
    EXPECT_EQ(app.GetProfileInt("Menu buttons", "MenuBtnID-0-16", 7), static_cast<UINT>(-1));
    EXPECT_EQ(prefs.mShutDownIn3D, 1);
    frame.SwitchToolbarTo3D(doc);
    EXPECT_EQ(frame.MenuBarCommandButtons(), default3D) << "a second switch changes nothing";

    // The way back is taken from a plan that is in 3D, so the flag is set just for the call.
    doc->mIn3DMode = true;
    frame.SwitchToolbarTo2D(doc);
    doc->mIn3DMode = false;
    EXPECT_EQ(frame.MenuBarCommandButtons(), custom2D);
    // The 3D set is kept as well, ready for the next switch.
    EXPECT_EQ(frame.MenuBarButtonList(true), default3D);

    // View tools turns the buttons off and on again; the menus and caption buttons stay.
    const int menus = frame.mMenuBar->GetBtnCount() - static_cast<int>(custom2D.size());
    frame.SendMessage(WM_COMMAND, appcmd::kViewTools);
    EXPECT_TRUE(frame.MenuBarCommandButtons().empty());
    EXPECT_EQ(frame.mMenuBar->GetBtnCount(), menus);
    frame.SendMessage(WM_COMMAND, appcmd::kViewTools);
    // The user's own set comes back, not the default one.
    EXPECT_EQ(frame.MenuBarCommandButtons(), custom2D);
}

TEST_F(FrameShell, ProgramThatEndedIn3DKeepsItsStoredBarOnTheFirstSwitch)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    // With this flag set the bar that was stored counts as the 3D one already. The first switch
    // therefore leaves the buttons alone and merely clears the flag, so that later switches work
    // normally.
    app.Preferences()->SetShutDownIn3D(1);
    const std::vector<int> before = frame.MenuBarCommandButtons();
    frame.SwitchToolbarTo3D(app.GetActiveDocInfo());
    EXPECT_EQ(frame.MenuBarCommandButtons(), before);
    EXPECT_EQ(app.Preferences()->mShutDownIn3D, 0);
}

TEST_F(FrameShell, PositionPanesNameTheAxesOfThePlanOrientation)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    CDocInfo& doc = *app.GetActiveDocInfo();
    // With snapping on, the point shown could be moved to the grid and would not match the numbers
    // below.
    doc.mSnapToGrid = false;
    doc.mDisplayOffset = WZVector3(10, 20, 30);
    const WZVector3 point(1, 2, 3);
    struct Case {
        int orientation;
        const char* first;
        const char* second;
        double a, b; // with the display offset
    };
    // The panes show the point plus the display offset along the two axes of the plan. For
    // orientation 1 these are x and z: 1 + 10 = 11 and 3 + 30 = 33.
    const Case cases[] = {{0, "Y ", "Z ", 22, 33}, {3, "Y ", "Z ", 22, 33}, {1, "X ", "Z ", 11, 33},
                          {4, "X ", "Z ", 11, 33}, {2, "X ", "Y ", 11, 22}, {5, "X ", "Y ", 11, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        doc.mViewDirection = c.orientation;
        frame.UpdatePositionPanes(doc, point, false);
        EXPECT_STREQ(PaneText(frame, 1).GetString(), (CString(c.first) + doc.FormatLength(c.a)).GetString());
        EXPECT_STREQ(PaneText(frame, 2).GetString(), (CString(c.second) + doc.FormatLength(c.b)).GetString());
        // The axis name is tabled with the blank that stands before a value; trimming gives "Y
        // distance".
        EXPECT_STREQ(PaneText(frame, 3).GetString(), (CString(c.first).Trim() + " distance").GetString());
        EXPECT_STREQ(PaneText(frame, 4).GetString(), (CString(c.second).Trim() + " distance").GetString());
    }
    // The distance panes are labelled once per orientation, then measure from the last point.
    frame.SetPositionPaneText(3, "kept");
    frame.UpdatePositionPanes(doc, point, false);
    EXPECT_STREQ(PaneText(frame, 3).GetString(), "kept");
    // The last case left orientation 5, so the axes are x and y. Measured from (1, 2, 3), the
    // distances are 1.5 - 1 = 0.5 and 1.75 - 2 = -0.25.
    frame.UpdatePositionPanes(doc, WZVector3(1.5, 1.75, 3), true);
    EXPECT_STREQ(PaneText(frame, 3).GetString(), ("dX " + doc.FormatLength(0.5)).GetString());
    EXPECT_STREQ(PaneText(frame, 4).GetString(), ("dY " + doc.FormatLength(-0.25)).GetString());
    // Once the drag ends, the measurement gives way to the labels: it is not left for another plan.
    frame.UpdatePositionPanes(doc, point, false);
    EXPECT_STREQ(PaneText(frame, 3).GetString(), "X distance");
    EXPECT_STREQ(PaneText(frame, 4).GetString(), "Y distance");
    // Puts a measurement back into the panes, so that the 3D call below has something it must
    // leave untouched.
    frame.UpdatePositionPanes(doc, WZVector3(1.5, 1.75, 3), true);

    doc.mIn3DMode = true;
    // A point far from the last one: had the call been taken up, the distance would no longer read
    // 0.5.
    frame.UpdatePositionPanes(doc, WZVector3(7, 7, 7), true);
    doc.mIn3DMode = false;
    EXPECT_STREQ(PaneText(frame, 3).GetString(), ("dX " + doc.FormatLength(0.5)).GetString()) << "3D shows none";
}

TEST_F(FrameShell, ObjectDataShowsTheSelectionCountOrTheOneSelectedObject)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    CDocInfo& doc = *app.GetActiveDocInfo();
    CDataTree& pane = *frame.DataPane();
    // The test owns the points and the selection holds bare pointers, so the selection is emptied
    // before they are destroyed.
    std::unique_ptr<WZPoint> points[3];
    for (auto& p : points) {
        p = std::make_unique<WZPoint>(&doc);
        doc.mSelection.AddTail(p.get());
    }
    EXPECT_TRUE(frame.RefreshObjectData(1, &doc));
    EXPECT_STREQ(pane.mTitle.GetString(), "[3 objects]");
    // With several objects the bar shows a summary of the plan and remembers which plan it belongs
    // to.
    EXPECT_EQ(pane.mSummaryOf, &doc);

    doc.mSelection.RemoveAll();
    doc.mSelection.AddTail(points[1].get());
    // A title left over from a tool; the bar must take the selected object's own name instead.
    doc.mCurrentObjectTitle = "Line [defaults]"; // as a quiet selection leaves it
    EXPECT_TRUE(frame.RefreshObjectData(1, &doc));
    EXPECT_EQ(pane.mObject, points[1].get());
    CString name;
    EXPECT_STREQ(pane.mTitle.GetString(), points[1]->GetDisplayName(name).GetString());
    ASSERT_EQ(pane.Rows().Rows().size(), 5u);
    // The mark that asks for a refresh. The first call uses it up, so the second finds nothing to
    // do and returns false.
    doc.mDataBarRefresh = true;
    EXPECT_TRUE(frame.RefreshObjectData(CMainFrame::kRefreshMarked, &doc));
    EXPECT_FALSE(pane.mRebuilt) << "only changed rows are rewritten";
    EXPECT_FALSE(frame.RefreshObjectData(CMainFrame::kRefreshMarked, &doc)) << "nothing marked";

    doc.mIn3DMode = true;
    // In 3D the refresh is refused and the bar keeps what it shows.
    EXPECT_FALSE(frame.RefreshObjectData(1, &doc));
    doc.mIn3DMode = false;
    // A null plan empties the bar, which must happen before the points it refers to are gone.
    frame.RefreshObjectData(1, nullptr);
    EXPECT_EQ(pane.mObject, nullptr);
    EXPECT_TRUE(pane.mTitle.IsEmpty());
    doc.mSelection.RemoveAll();
}

TEST_F(FrameShell, AValueTypedIntoTheDataTreeEditsTheSelectedObject)
{
    ASSERT_TRUE(Start());
    CDocInfo& doc = *app.GetActiveDocInfo();
    CDataTree& pane = *Main().DataPane();
    auto* point = new WZPoint(&doc);
    point->mStart = point->mEnd = WZVector3(1, 2, 3);
    doc.AddObject(point, TRUE, TRUE);
    // Selecting tells the frame, which shows the rows without a move of the mouse.
    doc.SelectObject(point, TRUE, FALSE, TRUE);
    // Handles messages and idle work until nothing is left; by then the bar has followed the
    // selection.
    ASSERT_TRUE(RunUntilDry());
    ASSERT_EQ(pane.mObject, point);
    // The item of the X row; the tree is built anew as the frame follows the document.
    auto xItem = [&pane] {
        const std::vector<DataRow>& rows = pane.Rows().Rows();
        // The root's children stand in the order of the rows, so both are walked in step until the
        // row numbered 2, the one for X.
        HTREEITEM item = pane.GetChildItem(pane.GetRootItem());
        for (size_t i = 0; i < rows.size() && item && rows[i].row != 2; ++i)
            item = pane.GetNextSiblingItem(item);
        return item;
    };
    // Found again before each use, because an item handle kept from before would be stale once the
    // tree is rebuilt.
    ASSERT_NE(xItem(), nullptr);

    ASSERT_NE(pane.EditLabel(xItem()), nullptr);
    // Typed in the plan's own length format, which is what the row expects to read back.
    pane.GetEditControl()->SetWindowText(doc.FormatLength(2.5));
    // True ends the edit by taking the text over, as Enter would.
    pane.EndLabelEdit(true);
    EXPECT_STREQ(pane.GetItemText(xItem()).GetString(), ("X: " + doc.FormatLength(2.5)).GetString())
        << "the label shows the object's new value";
    ASSERT_TRUE(RunUntilDry());
    auto* edited = dynamic_cast<WZPoint*>(pane.mObject);
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited, point) << "an edited copy replaces the object";
    // The typed text is a rounded form of 2.5, so the value read back may differ slightly.
    EXPECT_NEAR(edited->mStart.x, 2.5, 1e-3) << "as the length was shown, to a fraction of an inch";

    // A refused value puts the row's text back.
    const CString shown = pane.GetItemText(xItem());
    ASSERT_NE(pane.EditLabel(xItem()), nullptr);
    pane.GetEditControl()->SetWindowText("not a length");
    pane.EndLabelEdit(true);
    // The same object is still shown, so the refused text made no edited copy.
    EXPECT_EQ(pane.mObject, edited);
    EXPECT_STREQ(pane.GetItemText(xItem()).GetString(), shown.GetString());
}

TEST_F(FrameShell, TheEditKeysReachTheDocumentFromTheDataTreeButNotFromItsTextField)
{
    ASSERT_TRUE(Start());
    CDocInfo& doc = *app.GetActiveDocInfo();
    CDataTree& pane = *Main().DataPane();
    auto* point = new WZPoint(&doc);
    doc.AddObject(point, TRUE, TRUE);
    doc.SelectObject(point, TRUE, FALSE, TRUE);
    ASSERT_TRUE(RunUntilDry());
    // The keyboard is given to the tree, so the keys have to find their way from there to the
    // document.
    pane.SetFocus();
    const auto type = [this](int key, bool ctrl) {
        // The second argument is Shift and the third Ctrl; the key then takes the same way as in
        // the running program, accelerators included.
        user::TypeKey(key, false, ctrl);
        RunAsTheProgram();
    };
    type(VK_DELETE, false);
    EXPECT_EQ(doc.mObjects.GetCount(), 0) << "Delete";
    // Undo brings the point back and selects it again, which lets the next steps continue from the
    // same state.
    type('Z', true);
    ASSERT_EQ(doc.mObjects.GetCount(), 1) << "Ctrl+Z";
    EXPECT_EQ(doc.mSelection.GetCount(), 1);
    type('Y', true);
    EXPECT_EQ(doc.mObjects.GetCount(), 0) << "Ctrl+Y";
    type('Z', true);
    ASSERT_EQ(doc.mObjects.GetCount(), 1);
    EXPECT_EQ(::GetFocus(), pane.m_hWnd) << "the tree keeps the keyboard";

    // While a row's value is typed, the keys edit the text.
    ASSERT_TRUE(RunUntilDry());
    // The undone point is the very same object, so the pointer is still good for the comparison at
    // the end.
    ASSERT_EQ(pane.mObject, point);
    const std::vector<DataRow>& rows = pane.Rows().Rows();
    HTREEITEM row = pane.GetChildItem(pane.GetRootItem());
    // The same walk to the X row as in the test before.
    for (size_t i = 0; i < rows.size() && row && rows[i].row != 2; ++i)
        row = pane.GetNextSiblingItem(row);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(pane.EditLabel(row), nullptr);
    // From here on the text field has the keyboard and no longer the tree.
    pane.GetEditControl()->SetFocus();
    type(VK_DELETE, false);
    type('Z', true);
    type('Y', true);
    // Had one of the three keys reached the document, the point or its selection would have
    // changed.
    EXPECT_EQ(doc.mObjects.GetCount(), 1);
    EXPECT_EQ(doc.mSelection.GetCount(), 1);
    // Commands whose key is a plain letter (J regenerates plants, Shift+S sorts the drawing) leave
    // the letters to the text.
    type('J', false);
    user::TypeKey('S', true);
    RunAsTheProgram();
    CString typed;
    pane.GetEditControl()->GetWindowText(typed);
    // Just the last two characters are compared, since the field still holds the earlier text. J
    // without Shift gives the small letter, S with Shift the capital.
    EXPECT_STREQ(typed.Right(2).GetString(), "jS");
    EXPECT_EQ(doc.mObjects.GetHead(), point) << "the point was not replaced by a copy";
    // False drops the typed text, so the object is not edited.
    pane.EndLabelEdit(false);
}

TEST_F(FrameShell, WithNothingSelectedOnlyTheCurrentToolsDefaultsAreShown)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    CQvxDoc& qvx = *app.GetActiveDocument();
    CDocInfo& doc = *app.GetActiveDocInfo();
    CDataTree& pane = *frame.DataPane();
    qvx.SelectToolFamily(qvx::kToolDraw, false);
    // The object from which the draw tool takes its defaults; the bar shows it as it would show a
    // selected one.
    WZObject* defaults = doc.DrawToolTemplate();
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(frame.RefreshObjectData(1, &doc));
    EXPECT_EQ(pane.mObject, defaults) << "the draw tool's defaults, to edit before drawing";

    qvx.SelectToolFamily(qvx::kToolSelect, false);
    EXPECT_TRUE(frame.RefreshObjectData(1, &doc));
    // The draw tool's defaults still exist, so the bar must go by the tool in use and not by
    // whether there is a template.
    EXPECT_EQ(pane.mObject, nullptr) << "the select tool draws nothing with the draw tool's defaults";
    EXPECT_TRUE(pane.Rows().Rows().empty());
    // Takes the bar off the plan's objects before the program is taken down.
    frame.RefreshObjectData(1, nullptr);
}

// Choosing an entry, the bar may take up the entry's name while the tool still holds the entry before:
// it shows the name alone. The next refresh gives it the entry's rows, not an empty summary.
TEST_F(FrameShell, DefaultsTheBarIsHeadedWithGetTheirRows)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    CQvxDoc& qvx = *app.GetActiveDocument();
    CDocInfo& doc = *app.GetActiveDocInfo();
    CDataTree& pane = *frame.DataPane();
    qvx.SelectTool(qvx::kToolDraw, qvx::kKindWater, 0);
    WZObject* water = doc.DrawToolTemplate();
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(water->GetKind(), qvx::kKindWater);
    CString name;
    // Sets up the state in question: the heading is already the entry's name, but there are no
    // rows and no object yet.
    pane.Reset(water->GetDisplayName(name));
    // Just the refresh is asked for, not a change of object, so the frame has to notice by itself
    // that the rows are missing.
    doc.mDataBarChanged = false;
    doc.mDataBarRefresh = true;
    EXPECT_TRUE(frame.RefreshObjectData(CMainFrame::kRefreshMarked, &doc));
    EXPECT_EQ(pane.mObject, water);
    EXPECT_FALSE(pane.Rows().Rows().empty());
    frame.RefreshObjectData(1, nullptr);
}

TEST_F(FrameShell, TheDataTreeIsPaintedOnceAtAnySize)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    CDocInfo& doc = *app.GetActiveDocInfo();
    CDataTree& pane = *frame.DataPane();
    ASSERT_TRUE(pane.IsWindowVisible());
    // Lives on the stack, so the selection and the bar must let go of it before the test returns;
    // the last two lines see to that.
    WZPoint point(&doc);
    doc.mSelection.AddTail(&point);
    EXPECT_TRUE(frame.RefreshObjectData(1, &doc));
    // Small enough for both scroll bars, then large enough for none.
    for (const CRect& place : {CRect(0, 0, 30, 20), CRect(0, 0, 600, 400)}) {
        SCOPED_TRACE(place.Width());
        pane.MoveWindow(&place);
        pane.Invalidate();
        // Painting that asked for more painting would keep the queue from running dry, and the
        // call would give false.
        EXPECT_TRUE(RunUntilDry()) << "the tree asks to be painted from its own painting";
        // No part of the tree may be left waiting to be painted.
        EXPECT_FALSE(::GetUpdateRect(pane.m_hWnd, nullptr, FALSE));
    }
    doc.mSelection.RemoveAll();
    frame.RefreshObjectData(1, nullptr);
}

TEST_F(FrameShell, FullScreenCoversTheDesktopAndReturnsToTheMaximisedFrame)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    // Maximised first, so that there is a state to which leaving full screen must return.
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    frame.ToggleFullScreen();
    EXPECT_FALSE(frame.mStatusBar->IsVisible());
    EXPECT_FALSE(frame.mToolKit->IsVisible());
    // Full screen is a plain window larger than the desktop, not a maximised one, and it has no
    // caption.
    EXPECT_FALSE(frame.IsZoomed());
    EXPECT_EQ(frame.GetStyle() & WS_CAPTION, 0u);
    CRect window;
    frame.GetWindowRect(&window);
    const RECT desk = user::GetDesktopRect();
    EXPECT_LE(window.left, desk.left + 1);
    EXPECT_GT(window.right, desk.right) << "the vertical scroll bar lies beyond the screen";

    frame.ToggleFullScreen();
    EXPECT_TRUE(frame.IsZoomed());
    EXPECT_TRUE(frame.mStatusBar->IsVisible());
    EXPECT_TRUE(frame.mToolKit->IsVisible());
    EXPECT_NE(frame.GetStyle() & WS_CAPTION, 0u);

    // Exit leaves full screen first, so the frame is recorded as it was.
    frame.ToggleFullScreen();
    // Stands for the first step of Exit. Saving while in full screen would otherwise record the
    // wrong window state.
    ASSERT_TRUE(app.SaveAllModified());
    EXPECT_EQ(frame.mFullScreen, 0);
    // The 7 is the answer for a missing value, so 1 shows that the maximised state was really
    // stored.
    EXPECT_EQ(app.GetProfileInt("Preferences", "WasMaximized", 7), 1u);
}

TEST_F(FrameShell, LosingActivationToTheDocumentWindowIn3DKeepsCapsLockForIt)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    CFrameWnd* child = frame.MDIGetActive();
    ASSERT_NE(child, nullptr);
    CDocInfo& doc = *app.GetActiveDocInfo();
    // The frame is told that it loses activation to its own document window. In 2D this must leave
    // no trace.
    frame.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(child->m_hWnd));
    EXPECT_EQ(frame.mKeepCapsLockFor, nullptr) << "in 2D";
    doc.mIn3DMode = true;
    frame.SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(child->m_hWnd));
    // Put back at once, so that the checks and the closing of the program run in 2D again.
    doc.mIn3DMode = false;
    EXPECT_EQ(frame.mKeepCapsLockFor, child);
    EXPECT_FALSE(frame.mFrameActive);
    // The document window belongs to the program, so it does not count as another one.
    EXPECT_EQ(frame.mActivatedOther, 0);
}

namespace {

// Answers FALSE when asked whether the session may end, which is how a window vetoes it; all else
// gets the default handling.
LRESULT CALLBACK RefusingWindow(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYENDSESSION)
        return FALSE;
    return ::DefWindowProc(h, message, wParam, lParam);
}

} // namespace

TEST_F(FrameShell, SessionEndSavesTheSettingsAndEndsTheProgram)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(user::EndSession());
    EXPECT_EQ(app.mSessionEnding, 1);
    EXPECT_FALSE(app.GetProfileString("Settings", "WindowPos", "").IsEmpty());
    HKEY key = nullptr;
    // Opened just to see that the workspace was written under this key.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Workspace\\v9.00.000\\Primary", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Saving the frame's state cleared the data bar, which asks to be painted: only a loop that
    // paints what it is asked to runs dry.
    bool quit = false;
    EXPECT_TRUE(RunUntilDry(&quit));
    EXPECT_TRUE(quit) << "the message loop ends";
    // Where the loop ended, the program closes its frame and documents.
    started = false;
    app.ExitInstance();
    EXPECT_EQ(app.mMainFrame, nullptr);
}

TEST_F(FrameShell, SessionEndRefusedElsewhereLeavesTheProgramRunning)
{
    ASSERT_TRUE(Start());
    WNDCLASS wc{};
    wc.lpfnWndProc = RefusingWindow;
    wc.lpszClassName = "QvxRefusesEnd";
    ::RegisterClass(&wc);
    HWND other = ::CreateWindowEx(0, "QvxRefusesEnd", "other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // One refusal is enough to call off the end of the session for all programs.
    EXPECT_FALSE(user::EndSession());
    ASSERT_NE(app.mMainFrame, nullptr);
    EXPECT_TRUE(::IsWindow(Main().m_hWnd));
    // The program may have agreed before the other window refused, so its flags must be back to
    // normal, or it would go on running as if it were closing.
    EXPECT_EQ(app.mSessionEnding, 0);
    EXPECT_FALSE(app.mShuttingDown);
    ::DestroyWindow(other);
}

TEST_F(FrameShell, UserToolbarsLeaveAndComeBackWithTheModeTheStandardOnesStay)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    SECCustomToolBar* mine = frame.mToolBarManager->NewToolBar("Mine");
    ASSERT_NE(mine, nullptr);
    frame.ShowControlBar(mine, TRUE, FALSE);
    EXPECT_TRUE(frame.IsCustomToolBar(mine));
    // The snapshot bar comes with the program, so it does not count as the user's even though it
    // is a toolbar.
    EXPECT_FALSE(frame.IsCustomToolBar(frame.mSnapshotBar.get()));
    CControlBar* file = frame.FindControlBarByTitle("File");
    ASSERT_NE(file, nullptr);

    frame.HideUserToolbarsForMode();
    // The bar made by the user goes, while the File bar, which the program supplies, stays.
    EXPECT_FALSE(mine->IsVisible());
    EXPECT_TRUE(file->IsVisible());
    frame.ShowUserToolbarsForMode();
    EXPECT_TRUE(mine->IsVisible()) << "it was visible when the mode was left";
    // Now the user hides the bar before the mode changes. It must not be among those brought back.
    frame.ShowControlBar(mine, FALSE, FALSE);
    frame.HideUserToolbarsForMode();
    frame.ShowUserToolbarsForMode();
    EXPECT_FALSE(mine->IsVisible()) << "hidden by the user, it stays hidden";
}

namespace {

// The check and grey states the frame gives the items of a menu when it pops up.
struct ItemState {
    bool checked;
    bool greyed;
};
// Asks through a throwaway menu with this one item. The frame updates the items of any menu about
// to pop up, so the states read back are those the user would see.
ItemState StateAfterPopup(CMainFrame& frame, UINT id)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, id, "item");
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    const UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
    ::DestroyMenu(menu);
    return {(state & MF_CHECKED) != 0, (state & MF_GRAYED) != 0};
}

// Every command of a menu and its submenus.
void CollectCommands(HMENU menu, std::vector<UINT>& ids)
{
    // Goes down into submenus and adds to the same list. Separators give the id 0 and popups -1,
    // and neither is a command.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            CollectCommands(sub, ids);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        if (id != 0 && id != static_cast<UINT>(-1))
            ids.push_back(id);
    }
}

} // namespace

// Each command gives its preference a value (written at once) and ticks its own item, not its siblings'.
TEST_F(FrameShell, SettingsCommandsSetTheirPreferencesAndTickTheirItems)
{
    ASSERT_TRUE(Start());
    CWZPreferences* prefs = QvxPreferences();
    ASSERT_NE(prefs, nullptr);
    // One row per command: the preference it sets, the name under which that is stored, the value
    // expected and the other commands of its group.
    struct Case {
        UINT id;
        int CWZPreferences::*member;
        const char* name;
        int value;
        std::vector<UINT> siblings;
    };
    const Case cases[] = {
        {appcmd::kFixedEnd, &CWZPreferences::mFixedStart, "FixedStart", 0, {appcmd::kFixedStart}},
        {appcmd::kFixedStart, &CWZPreferences::mFixedStart, "FixedStart", 1, {appcmd::kFixedEnd}},
        {appcmd::kSpaceLeft + 2, &CWZPreferences::mSpaceBasedOn, "SpaceBasedOn", 2, {appcmd::kSpaceLeft, appcmd::kSpaceLeft + 1}},
        {appcmd::kResizeLeft + 1, &CWZPreferences::mResizeBasedOn, "ResizeBasedOn", 1, {appcmd::kResizeLeft, appcmd::kResizeLeft + 2}},
        {appcmd::kResizeLeft, &CWZPreferences::mResizeBasedOn, "ResizeBasedOn", 0, {appcmd::kResizeLeft + 1}},
        {appcmd::kNonproportionalResizing, &CWZPreferences::mNonproportionalResizing, "NonproportionalResizing", 1,
         {appcmd::kProportionalResizing}},
        {appcmd::kConnectOppositeDirection, &CWZPreferences::mConnectDirection, "ConnectDirection", 2,
         {appcmd::kConnectAutomatically, appcmd::kConnectSameDirection}},
        {appcmd::kWideLayerPopup, &CWZPreferences::mWideLayerPopupMenu, "WideLayerPopupMenu", 1, {}},
        {appcmd::kThinLayerPopup, &CWZPreferences::mWideLayerPopupMenu, "WideLayerPopupMenu", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Main().SendMessage(WM_COMMAND, c.id);
        EXPECT_EQ(prefs->*(c.member), c.value);
        // The 99 would come back if nothing had been stored, so the match shows that the command
        // wrote its value at once.
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("Preferences", c.name, 99)), c.value);
        // The two layer popup commands list no siblings, and their ticks are not checked.
        if (c.siblings.empty())
            continue;
        EXPECT_TRUE(StateAfterPopup(Main(), c.id).checked);
        for (UINT sibling : c.siblings)
            EXPECT_FALSE(StateAfterPopup(Main(), sibling).checked) << sibling;
    }
    // The switches turn over and back.
    for (UINT id : {appcmd::kResizeAsGroup, appcmd::kArrowsRotateCamera}) {
        const bool before = StateAfterPopup(Main(), id).checked;
        Main().SendMessage(WM_COMMAND, id);
        EXPECT_NE(StateAfterPopup(Main(), id).checked, before) << id;
        Main().SendMessage(WM_COMMAND, id);
        EXPECT_EQ(StateAfterPopup(Main(), id).checked, before) << id;
    }
}

TEST_F(FrameShell, ProfilerCommandsWaitForProfilingAndShowOneTrackerAtATime)
{
    ASSERT_TRUE(Start());
    CWZPreferences* prefs = QvxPreferences();
    ASSERT_NE(prefs, nullptr);
    // Switched off explicitly, so the test does not depend on the preference's stored value.
    prefs->SetEnableProfiling(0);
    for (UINT id : {appcmd::kShowProfileTracker, appcmd::kShowMiniTracker, appcmd::kShowActivityMap,
                    appcmd::kWriteProfileReport, appcmd::kProfileReportAtExit, appcmd::kTrackerDisplayedValue,
                    appcmd::kTrackerStatistics})
        EXPECT_TRUE(StateAfterPopup(Main(), id).greyed) << id;
    EXPECT_FALSE(StateAfterPopup(Main(), appcmd::kEnableProfiling).greyed);
    // Sent directly, the command gets past the greyed menu item, so the preference shows whether
    // the frame refuses it as well.
    Main().SendMessage(WM_COMMAND, appcmd::kShowProfileTracker);
    EXPECT_EQ(prefs->mShowProfileTracker, 0) << "greyed commands do nothing";

    Main().SendMessage(WM_COMMAND, appcmd::kEnableProfiling);
    EXPECT_EQ(prefs->mEnableProfiling, 1);
    EXPECT_FALSE(StateAfterPopup(Main(), appcmd::kShowProfileTracker).greyed);
    // The two trackers exclude each other: showing either clears the other's preference, which is
    // tried in both directions.
    Main().SendMessage(WM_COMMAND, appcmd::kShowProfileTracker);
    Main().SendMessage(WM_COMMAND, appcmd::kShowMiniTracker);
    EXPECT_EQ(prefs->mShowMiniTracker, 1);
    EXPECT_EQ(prefs->mShowProfileTracker, 0) << "the mini-tracker replaces the full one";
    Main().SendMessage(WM_COMMAND, appcmd::kShowProfileTracker);
    EXPECT_EQ(prefs->mShowMiniTracker, 0);
    EXPECT_EQ(prefs->mShowProfileTracker, 1);

    // Statistics twice from the value ends in mode 3; Displayed Value then gives 1.
    EXPECT_EQ(Main().mTrackerDisplayMode, 0);
    // From mode 0 two Statistics commands lead to 3, and its item is then the one ticked.
    Main().SendMessage(WM_COMMAND, appcmd::kTrackerStatistics);
    Main().SendMessage(WM_COMMAND, appcmd::kTrackerStatistics);
    EXPECT_EQ(Main().mTrackerDisplayMode, 3);
    EXPECT_TRUE(StateAfterPopup(Main(), appcmd::kTrackerStatistics).checked);
    EXPECT_FALSE(StateAfterPopup(Main(), appcmd::kTrackerDisplayedValue).checked);
    Main().SendMessage(WM_COMMAND, appcmd::kTrackerDisplayedValue);
    EXPECT_EQ(Main().mTrackerDisplayMode, 1);
    prefs->SetEnableProfiling(0);
}

TEST_F(FrameShell, PortraitAndLandscapeTurnThePlanView)
{
    ASSERT_TRUE(Start());
    CView* view = Main().ActivePlanView();
    ASSERT_NE(view, nullptr);
    Main().SetPlanViewSize(400, 300);
    // Reads the client size anew on each call, so it can be compared after every command.
    const auto size = [&] {
        CRect r;
        view->GetClientRect(&r);
        return CSize(r.Width(), r.Height());
    };
    ASSERT_EQ(size(), CSize(400, 300));
    EXPECT_TRUE(StateAfterPopup(Main(), appcmd::kLandscape).checked);
    // The view is wider than it is high already, so the command must not swap the sides.
    Main().SendMessage(WM_COMMAND, appcmd::kLandscape);
    EXPECT_EQ(size(), CSize(400, 300)) << "a landscape view stays";
    Main().SendMessage(WM_COMMAND, appcmd::kPortrait);
    // Portrait exchanges width and height: 400 x 300 becomes 300 x 400.
    EXPECT_EQ(size(), CSize(300, 400));
    EXPECT_TRUE(StateAfterPopup(Main(), appcmd::kPortrait).checked);
    EXPECT_FALSE(StateAfterPopup(Main(), appcmd::kLandscape).checked);
    Main().SendMessage(WM_COMMAND, appcmd::kLandscape);
    EXPECT_EQ(size(), CSize(400, 300));

    // The Window menu's Size submenu tells the size whenever the menu pops up.
    HMENU window = ::CreatePopupMenu();
    // Once appended as a popup, this menu belongs to the Window menu and is destroyed with it.
    HMENU sizes = ::CreatePopupMenu();
    ::AppendMenu(sizes, MF_STRING, appcmd::kCustomWindowSize, "&Custom...");
    ::AppendMenu(window, MF_STRING, 57650, "&Cascade");
    ::AppendMenu(window, MF_POPUP, reinterpret_cast<UINT_PTR>(sizes), "&Size");
    Main().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 1);
    char text[64] = {};
    ::GetMenuString(window, 1, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ(text, "Size  <400 x 300>");
    // The new text must not cost the item its submenu.
    EXPECT_EQ(::GetSubMenu(window, 1), sizes);
    ::DestroyMenu(window);
}

// The Document bar's spiral-length button opens the popup at the plan's length; a length chosen
// there closes it and the button shows that length, and opens the popup again.
TEST_F(FrameShell, SpiralLengthButtonOpensItsPopupAndShowsTheChosenLength)
{
    ASSERT_TRUE(Start());
    CDocInfo* doc = QvxApp()->GetActiveDocInfo();
    ASSERT_NE(doc, nullptr);
    SECToolBar& popup = *Main().mSpiralLengthPopup;
    SECCustomToolBar* bar = Main().FindToolBarByTitle("Document");
    ASSERT_NE(bar, nullptr);
    // The plan's window took the button to the plan's length when it became active.
    const UINT shown = 34886 + static_cast<UINT>(doc->mSpiralLength);
    // A negative index means that the bar has no such button.
    EXPECT_LT(bar->CommandToIndex(34884), 0);
    ASSERT_GE(bar->CommandToIndex(shown), 0);
    EXPECT_FALSE(popup.IsVisible());
    Main().SendMessage(WM_COMMAND, shown);
    EXPECT_TRUE(popup.IsVisible());
    // The popup numbers its buttons from 34269 plus the length, so 2 is 34271; length 3 lies
    // outside that row at 34484.
    const UINT current = doc->mSpiralLength == 3 ? 34484 : 34269 + static_cast<UINT>(doc->mSpiralLength);
    EXPECT_NE(popup.SendMessage(TB_GETSTATE, current) & TBSTATE_CHECKED, 0);

    Main().SendMessage(WM_COMMAND, 34271);
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_EQ(doc->mSpiralLength, 2u);
    EXPECT_GE(bar->CommandToIndex(34888), 0) << "the long length's button";
    // If the plan started at length 2, the earlier button and the new one are the same and it has
    // to stay.
    EXPECT_TRUE(shown == 34888 || bar->CommandToIndex(shown) < 0) << "the earlier length's button is gone";
    // The replaced button carries another id, so opening the popup is tried again with that one.
    Main().SendMessage(WM_COMMAND, 34888);
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_NE(popup.SendMessage(TB_GETSTATE, 34271) & TBSTATE_CHECKED, 0);
    Main().HideSpiralLengthToolbar();
}

// Every command of the frame's menus reaches a handler. Left out: Close and Save, which the document
// answers in its own routing, and Record 3D and the Lighting bar, which only the 3D view answers.
TEST_F(FrameShell, EveryMenuCommandHasAHandler)
{
    const std::vector<UINT> answeredElsewhere = {57602, 57603, 34586, 34721};
    ASSERT_TRUE(Start());
    for (UINT menuId : {128u, 7063u}) {
        HMENU menu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(menuId));
        ASSERT_NE(menu, nullptr) << menuId;
        std::vector<UINT> ids;
        CollectCommands(menu, ids);
        ::DestroyMenu(menu);
        for (UINT id : ids) {
            // These ids have no handler along the main frame's route, so asking for one would fail
            // though the commands work.
            if (std::find(answeredElsewhere.begin(), answeredElsewhere.end(), id) != answeredElsewhere.end())
                continue;
            AFX_CMDHANDLERINFO info{};
            // Given an info structure, OnCmdMsg merely reports whether a handler exists and does
            // not run it, so no dialog opens and nothing is changed.
            EXPECT_TRUE(Main().OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << "menu " << menuId << ": " << id;
        }
    }
}

// Shortcuts... opens the shortcut dialog; a change ended with OK is saved, Cancel saves nothing.
TEST_F(FrameShell, ShortcutsKeepTheChangesOfTheDialogEndedWithOk)
{
    ASSERT_TRUE(Start());
    const std::string file = uikit::ConfigFilePath(kShortcutFileName);
    // Removed first, so that a file found later was written by the dialog.
    std::filesystem::remove(file);
    // Builds the steps for the dialog: reset all the shortcuts, which counts as a change, then
    // press the button given.
    const auto resetAllAnd = [](int button) {
        return [button](HWND dlg) {
            qvx::test::PressButton(dlg, uikit::kIdcResetAll);
            qvx::test::PressButton(dlg, button);
        };
    };
    InNextDialog(resetAllAnd(IDCANCEL));
    Main().SendMessage(WM_COMMAND, appcmd::kShortcuts);
    // The reset was made in the dialog, but Cancel must keep it out of the file.
    EXPECT_FALSE(std::filesystem::exists(file));
    InNextDialog(resetAllAnd(IDOK));
    Main().SendMessage(WM_COMMAND, appcmd::kShortcuts);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(StateAfterPopup(Main(), appcmd::kShortcuts).greyed);
}
