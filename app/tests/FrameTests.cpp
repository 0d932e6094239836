// The main frame's bars, menus, workspace keys, titles and exit records, on the memory desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/StandInBars.h"
#include "app/frame/ToolKit.h"
#include "app/frame/WZStatusBar.h"
#include "app/tests/ShellFixture.h"
#include "document/CDocInfo.h"
#include "document/DocBars.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/CDemoDlg.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/SECToolBarManager.h"

namespace {

// A frame whose Tool Kit cannot be made, as when its toolbar resource is damaged.
class CFrameWithoutToolKit : public CMainFrame {
protected:
    bool CreateToolKit() override { return false; }
};

class CFrameApp : public CQvxApp {
public:
    bool failToolKit = false;

protected:
    CMainFrame* NewMainFrame() override
    {
        return failToolKit ? new CFrameWithoutToolKit : new CMainFrame;
    }
};

// Records what an update handler asks of a button.
struct StateProbe : CCmdUI {
    int enabled = -1;
    int checked = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int check) override { checked = check; }
};

class Frame : public qvx::test::ProgramTest<CFrameApp> {
protected:
    std::vector<UINT> ToolKitButtons()
    {
        std::vector<UINT> ids;
        for (int i = 0; i < Main().mToolKit->GetBtnCount(); ++i)
            ids.push_back(Main().mToolKit->GetButtonID(i));
        return ids;
    }
    // The kit's first four buttons, the tool families.
    std::vector<UINT> FamilyButtons()
    {
        std::vector<UINT> ids = ToolKitButtons();
        ids.resize(std::min<size_t>(ids.size(), 4));
        return ids;
    }
};

TEST_F(Frame, CreationMakesEveryBarWithItsTitleAndTheToolKitKeepsFourButtons)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    for (const char* title : {"File", "Document", "Properties", "Tool Kit", "Library Bar", "Data", "Snapshots",
                              "Animations", "Line styles", "Spiral length", "Menu bar"})
        EXPECT_NE(frame.FindControlBarByTitle(title), nullptr) << title;
    EXPECT_EQ(frame.FindControlBarByTitle("Info Bar"), nullptr);
    EXPECT_NE(frame.FindToolBarByTitle("Properties"), nullptr);
    EXPECT_EQ(frame.FindToolBarByTitle("Snapshots"), nullptr) << "a docking bar is no toolbar";
    EXPECT_EQ(FamilyButtons(), (std::vector<UINT>{33000, 33001, 33002, 33003}))
        << "the kit keeps the four families; the plan opened at start puts its tools after them";
    EXPECT_EQ(frame.mToolKit->GetDlgCtrlID(), 59403);
    EXPECT_TRUE(frame.IsToolKitVisible());
    EXPECT_FALSE(frame.mLineStylePopup->IsVisible()) << "the popups start hidden";
    EXPECT_TRUE(frame.IsInDockingBars(frame.mSnapshotBar.get()));
    EXPECT_FALSE(frame.IsInDockingBars(frame.mToolKit.get())) << "keys typed in the Tool Kit are the frame's";

    // The menu bar holds both menus' top-level items; the status bar its seven panes.
    ASSERT_TRUE(frame.mMenuBar->m_hWnd);
    EXPECT_GE(frame.mMenuBar->GetBtnCount(), 5);
    EXPECT_EQ(frame.mStatusBar->CommandToIndex(34262), 6);
    EXPECT_EQ(frame.mStatusBar->PositionPaneIndex(1), 3);
    EXPECT_STREQ(frame.GetWorkspaceKey().GetString(), "Software\\Zeltor\\Quorvantis\\Workspace\\v9.00.000");
    EXPECT_STREQ(frame.GetBarStateKey().GetString(), "Workspace\\v9.00.000\\Bar");
    EXPECT_NE(frame.GetWorkspaceManager(), nullptr);
}

TEST_F(Frame, DockingWindowReplacesLibraryAndDataBarsUnderItsOwnKey)
{
    SetValue("Software\\Acme\\Quorvantis\\Preferences", "UseDockingWindow1", 1);
    SetValue("Software\\Acme\\Quorvantis\\Preferences", "StartupWizard1", 0);
    ASSERT_TRUE(Start({"/reg=Acme"}));
    CMainFrame& frame = Main();
    EXPECT_NE(frame.FindControlBarByTitle("Info Bar"), nullptr);
    EXPECT_EQ(frame.FindControlBarByTitle("Library Bar"), nullptr);
    EXPECT_EQ(frame.FindControlBarByTitle("Data"), nullptr);
    EXPECT_STREQ(frame.GetWorkspaceKey().GetString(), "Software\\Acme\\Quorvantis\\Workspace\\v7.99.017");

    // The data tree writes in the bar's narrow fonts.
    CDockingWnd& bar = *frame.mDockingWnd;
    for (auto [font, weight] : {std::pair{bar.mDataPane.GetTextFont(), 400}, {bar.mDataPane.GetHeaderFont(), 850}}) {
        LOGFONT lf{};
        ASSERT_TRUE(font->GetLogFont(&lf));
        EXPECT_STREQ(lf.lfFaceName, "Arial Narrow");
        EXPECT_EQ(lf.lfHeight, 15);
        EXPECT_EQ(lf.lfWeight, weight);
    }

    // View > Object Data Window and Library bar show the bar on their tab; Library hides it only from its
    // own tab, and Data with Shift held turns the shown bar to the other tab.
    constexpr int kData = CDockingWnd::kDataTab;
    constexpr int kLibrary = CDockingWnd::kLibraryTab;
    struct Step {
        const char* what;
        UINT command;
        bool shift;
        bool shown;
        int tab;
    };
    const Step steps[] = {{"Library from Data", 34303, false, true, kLibrary},
                          {"Library again", 34303, false, false, kLibrary},
                          {"Library when hidden", 34303, false, true, kLibrary},
                          {"Data from Library", 34231, false, false, kData},
                          {"Data when hidden", 34231, false, true, kData},
                          {"Shift+Data", 34231, true, true, kLibrary},
                          {"Shift+Data again", 34231, true, true, kData}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        user::InjectKey(VK_SHIFT, step.shift);
        Pump();
        frame.SendMessage(WM_COMMAND, step.command);
        EXPECT_EQ(bar.IsVisible() != FALSE, step.shown);
        EXPECT_EQ(bar.ActiveTab(), step.tab);
        for (auto [command, tab] : {std::pair{34231u, kData}, {34303u, kLibrary}}) {
            StateProbe state;
            state.m_nID = command;
            frame.OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &state, nullptr);
            EXPECT_EQ(state.enabled, 1);
            EXPECT_EQ(state.checked, step.shown && step.tab == tab ? 1 : 0) << command;
        }
    }
    user::InjectKey(VK_SHIFT, false);
    Pump();
}

TEST_F(Frame, BadStoredPlacementAndBarStateLeaveDefaults)
{
    SetText(kSettings, "WindowPos", "0,1,-1,-1,-1,-1,10,20,810");  // nine numbers
    SetValue(kSettings, "StatusWidth", 0x7FFFFFFF);
    const std::string bars = "Software\\Zeltor\\Quorvantis\\Workspace\\v9.00.000\\Bar";
    for (const char* name : {"Bars", "ScreenCX", "Bar#0", "BarID"})
        SetText((bars + "-Summary").c_str(), name, "\x01\xff broken");
    SetValue((bars + "-Summary").c_str(), "Bars", 0x7FFFFFFF);
    SetValue((bars + "-ToolBarManager").c_str(), "LargeButtons", 0x7FFFFFFF);
    ASSERT_TRUE(Start());
    CRect r;
    Main().GetWindowRect(&r);
    EXPECT_NE(r.right, 810) << "the nine-number placement is ignored";
    EXPECT_NE(Main().FindControlBarByTitle("File"), nullptr);
    EXPECT_EQ(FamilyButtons(), (std::vector<UINT>{33000, 33001, 33002, 33003}));
    UINT id = 0, style = 0;
    int width = 0;
    Main().mStatusBar->GetPaneInfo(3, id, style, width);
    EXPECT_EQ(width, 75) << "a huge StatusWidth gives the default";
}

TEST_F(Frame, AFailingBarEndsStartUp)
{
    app.failToolKit = true;
    EXPECT_FALSE(Start());
    EXPECT_EQ(app.mMainFrame, nullptr);
}

TEST_F(Frame, ExitKeepsLayoutWorkspaceAndBarVisibilityAndResetDropsThem)
{
    ASSERT_TRUE(Start());
    Main().ShowControlBar(Main().mDataBar.get(), FALSE, FALSE);
    ASSERT_TRUE(app.SaveAllModified());
    EXPECT_EQ(app.GetProfileInt("Preferences", "DataBarVisibleAtClose", 7), 0u);
    EXPECT_EQ(app.GetProfileInt("Preferences", "LibraryBarVisibleAtClose", 7), 1u);
    EXPECT_EQ(app.GetProfileInt("Preferences", "ToolkitFloatingAtClose", 7), 0u);
    EXPECT_TRUE(KeyExists("Software\\Zeltor\\Quorvantis\\Workspace\\v9.00.000\\Primary"));
    EXPECT_FALSE(app.GetProfileString("Settings", "WindowPos", "").IsEmpty());

    Main().mResetOnClose = 1;
    Main().SaveFrameStateAtClose();
    EXPECT_FALSE(KeyExists("Software\\Zeltor\\Quorvantis\\Workspace"));
}

// A bar closed by its close box comes back by the View menu: each command shows its bar when hidden and
// hides it when shown; a bar the frame does not have leaves its command disabled.
TEST_F(Frame, ViewMenuCommandsShowAndHideEachBar)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Main();
    const std::pair<UINT, const char*> cases[] = {{32785, "Tool Kit"},  {34239, "Document"},  {34216, "Properties"},
                                                  {34231, "Data"},      {34303, "Library Bar"}, {34377, "Snapshots"},
                                                  {34400, "Animations"}};
    for (auto [command, title] : cases) {
        SCOPED_TRACE(title);
        CControlBar* bar = frame.FindControlBarByTitle(title);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(frame.BarOfCommand(command), bar);
        frame.ShowControlBar(bar, FALSE, FALSE);
        frame.SendMessage(WM_COMMAND, command);
        EXPECT_TRUE(bar->IsVisible()) << "the menu brings a closed bar back";
        frame.SendMessage(WM_COMMAND, command);
        EXPECT_FALSE(bar->IsVisible());
        frame.SendMessage(WM_COMMAND, command);
        EXPECT_TRUE(bar->IsVisible());
    }
    EXPECT_TRUE(frame.mToolKitShown);
    EXPECT_EQ(frame.BarOfCommand(34837), nullptr) << "no View toolbar until the user makes one";
    EXPECT_EQ(frame.BarOfCommand(35232), nullptr) << "the Info bar only with the docking window";
    frame.SendMessage(WM_COMMAND, 34837);
    // The User Toolbar and Diagnostic bar commands take a toolbar the user made under that title.
    for (auto [command, title] : {std::pair<UINT, const char*>{35294, "User tools"}, {35295, "Diagnostics"}}) {
        SCOPED_TRACE(title);
        EXPECT_EQ(frame.BarOfCommand(command), nullptr);
        CControlBar* made = frame.mToolBarManager->NewToolBar(title);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(frame.BarOfCommand(command), made);
        const BOOL shown = made->IsVisible();
        frame.SendMessage(WM_COMMAND, command);
        EXPECT_NE(made->IsVisible(), shown);
    }

    // A bar's own menu offers the Customize sheet, where toolbars are shown again.
    CMenu menu;
    menu.CreatePopupMenu();
    frame.SendMessage(0x38FF, 0, reinterpret_cast<LPARAM>(&menu));
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.GetMenuItemID(0), 34767u);
    CString text;
    menu.GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text.GetString(), "&Customize");
}

TEST_F(Frame, DocumentWindowIsTitledWithoutExtensionAndBarsFollowTheDocument)
{
    SetValue(kPrefs, "WasChildMaximized", 0);
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetTitle("plan.qvx");
    Main().UpdateTitleText();
    CString text;
    Main().GetWindowText(text);
    EXPECT_STREQ(text.GetString(), "Quorvantis");
    Main().MDIGetActive()->GetWindowText(text);
    EXPECT_STREQ(text.GetString(), "plan");

    // The document hides and shows a bar of the frame found by its caption.
    IProgramServices& services = app.Services();
    CWnd* bar = FindBarByCaption(services, 3603);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SetActiveBarVisible(services, bar, -1), 1);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(SetActiveBarVisible(services, bar, -1), 0);
    EXPECT_TRUE(bar->IsWindowVisible());
}

TEST_F(Frame, ToolKitServicesChangeTheBarTheToolsSee)
{
    ASSERT_TRUE(Start());
    IToolKitBar* bar = app.Services().ToolKitBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->HasWindow());
    const int before = bar->ButtonCount();
    std::vector<UINT> expected = ToolKitButtons();
    bar->InsertButton(999, 0, true, true);
    bar->InsertButton(999, 34000, false, false);
    const int picture = bar->AddBitmap(196);
    EXPECT_EQ(picture, 1) << "image indexes start at 1, 0 means none yet";
    bar->AddButton(picture, 33013, false, false);
    expected.insert(expected.end(), {0, 34000, 33013});
    EXPECT_EQ(ToolKitButtons(), expected);
    bar->RemoveButton(before + 7);  // outside: ignored
    while (bar->ButtonCount() > before)
        bar->RemoveButton(before);
    EXPECT_EQ(bar->ButtonCount(), before);
    bar->CalcDynamicLayout();
    EXPECT_TRUE(app.Services().IsToolKitVisible());
    EXPECT_FALSE(app.Services().IsToolKitFloating());
}

// A right click on a tool's Tool Kit button shows the tool's demonstration from the pictures folder;
// a tool without one shows nothing.
TEST_F(Frame, ARightClickOnTheZoomToolShowsItsDemonstration)
{
    ASSERT_TRUE(Start());
    CWZPreferences::Instance()->mGifPath = (folder.File("gifs") + "/").c_str();
    IToolKitBar* bar = app.Services().ToolKitBar();
    ASSERT_NE(bar, nullptr);
    bar->InsertButton(999, 33013, false, false);
    const auto rightClick = [this](UINT command) {
        std::string shown = "no dialog";
        InNextDialog([&shown](HWND dlg) {
            auto* demo = dynamic_cast<CDemoDlg*>(CWnd::FromHandlePermanent(dlg));
            shown = demo != nullptr ? demo->Picture().Message().GetString() : "another dialog";
            qvx::test::PressButton(dlg, IDOK);
        });
        CToolKit& kit = *Main().mToolKit;
        for (int i = 0; i < kit.GetBtnCount(); ++i) {
            if (kit.GetButtonID(i) != command)
                continue;
            CRect button;
            kit.GetItemRect(i, &button);
            kit.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
            break;
        }
        InNextDialog(nullptr);
        return shown;
    };
    EXPECT_NE(rightClick(33013).find(folder.File("gifs") + "/Zoom.gif"), std::string::npos);
    EXPECT_EQ(rightClick(33000), "no dialog");
}

TEST(MainFrameKeys, NavigationKeysOfThePlanView)
{
    const std::pair<UINT, UINT> cases[] = {{33, 37}, {37, 37}, {34, 39}, {39, 39}, {38, 38}, {40, 40}, {46, 41}, {65, 65}};
    for (auto [code, mapped] : cases)
        EXPECT_EQ(CMainFrame::MapNavigationKey(code), mapped) << code;
}

} // namespace

namespace {

// The Tool Kit's buttons reach the active document's tools through the frame, and show their state.
TEST_F(Frame, ToolKitCommandsPickTheActiveDocumentsToolAndShowItsState)
{
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    const auto state = [&](UINT id) {
        StateProbe probe;
        probe.m_nID = id;
        EXPECT_TRUE(Main().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr)) << id;
        return std::pair{probe.enabled, probe.checked};
    };
    Main().SendMessage(WM_COMMAND, 33000);
    ASSERT_NE(doc->Tools().CurrentTool(), nullptr);
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolDraw);
    EXPECT_EQ(state(33000), std::pair(1, 1));
    EXPECT_EQ(state(33001), std::pair(1, 0));

    Main().SendMessage(WM_COMMAND, 33005);  // the circle entry
    const WZPrototypeObject* entry = doc->Tools().CurrentTool()->GetCurrentPrototype();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetMethodId(), qvx::kKindCircle);
    Main().SendMessage(WM_COMMAND, 34010);  // its second method
    EXPECT_EQ(entry->GetSubItem(), 8);
    EXPECT_EQ(state(34010), std::pair(1, 1));
    EXPECT_EQ(state(34009), std::pair(1, 0));
}

} // namespace

namespace {

// Docked on the left, the Tool Kit is a column that keeps its place and size whatever the tool shows,
// so the document windows beside it neither shrink nor move.
TEST_F(Frame, DockedToolKitIsAColumnOfFixedWidth)
{
    ASSERT_TRUE(Start());
    CToolKit& kit = *Main().mToolKit;
    ASSERT_FALSE(kit.IsFloating());
    const auto place = [&](const char* step) {
        SCOPED_TRACE(step);
        CRect bar;
        kit.GetWindowRect(&bar);
        CRect client;
        kit.GetClientRect(&client);
        for (int i = 0; i < kit.GetBtnCount(); ++i) {
            CRect button;
            kit.GetItemRect(i, &button);
            EXPECT_LT(button.right, client.right + 1) << "button " << i << " lies outside the bar";
            EXPECT_LT(button.bottom, client.bottom + 1) << "button " << i << " lies outside the bar";
        }
        CRect mdi;
        ::GetWindowRect(Main().m_hWndMDIClient, &mdi);
        // The column's height follows the buttons shown; its place and width do not.
        return std::tuple{bar.left, bar.top, bar.Width(), mdi.left};
    };
    Main().SendMessage(WM_COMMAND, 33000);  // the draw family: its entries and the entry's methods
    const auto drawing = place("draw family");
    CRect bar;
    kit.GetWindowRect(&bar);
    EXPECT_LT(bar.Width(), 2 * kit.GetButtonWidth()) << "one button wide";
    EXPECT_GT(bar.Height(), 10 * kit.GetButtonHeight()) << "the buttons stand in a column";
    Main().SendMessage(WM_COMMAND, 33005);  // the circle entry: other methods
    EXPECT_EQ(place("circle entry"), drawing);
    Main().SendMessage(WM_COMMAND, 33001);  // another family
    EXPECT_EQ(place("second family"), drawing);
}

// The plan's first display: its window maximised as the last one was at exit (so by default), the
// draw tools on the Tool Kit, or the select tool when asked for.
TEST_F(Frame, FirstDisplayMaximisesThePlanAndPutsTheDrawToolsOn)
{
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(Main().MDIGetActive()->IsZoomed());
    ASSERT_NE(doc->Tools().CurrentTool(), nullptr);
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolDraw);
}

TEST_F(Frame, FirstDisplayLeavesThePlanWindowAndStartsWithSelectWhenSet)
{
    SetValue(kPrefs, "WasChildMaximized", 0);
    SetValue(kPrefs, "StartWithSelect", 1);
    ASSERT_TRUE(Start());
    CQvxDoc* doc = app.GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(Main().MDIGetActive()->IsZoomed());
    ASSERT_NE(doc->Tools().CurrentTool(), nullptr);
    EXPECT_EQ(doc->Tools().CurrentTool()->GetKind(), qvx::kToolSelect);
}

} // namespace
