// The frames with a menu bar: the menu they answer, the document frames' menus, help mode over the
// menu bar, and the frame while its toolbars are customised.

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/View.h"
#include "platform/user/Menu.h"
#include "platform/user/Resources.h"
#include "uikit/controls/Theme.h"
#include "uikit/tests/DockingTestSupport.h"
#include "uikit/tests/ToolbarTestSupport.h"
#include "uikit/toolbars/SECBtnDrawContext.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECMenuBar.h"
#include "uikit/toolbars/SECTBMenuBtn.h"
#include "uikit/toolbars/SECToolBarCmdPage.h"
#include "uikit/toolbars/SECToolBarsDlg.h"

namespace {

// Each of these ids names both a MENU and a STRINGTABLE entry in the script below. In
// MdiMenuBarFrame the first loads the frame and the second builds the document template, so a test
// can tell whose menu is showing.
constexpr UINT kFrameMainMenu = 24501;
constexpr UINT kFrameDocMenu = 24502;

// The first menu has two popups and the second three, so a bar that registers both in this order
// holds 2 + 3 = 5 menu buttons. Both begin with "&File", which makes the caption useless for
// telling them apart; the first command under it, 201 or 211, does that. Tests below rely on these
// counts and positions.
const char kFrameMenuScript[] = R"(24501 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open", 201
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About", 203
    END
END
24502 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Save", 211
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Undo", 213
    END
    POPUP "&Window"
    BEGIN
        MENUITEM "&Cascade", 214
    END
END
STRINGTABLE
BEGIN
    24501 "Main"
    24502 "Plan"
END
)";

class HelpRecordingApp : public DockTestApp {
public:
    // Stores the context instead of starting help. Tests compare the whole list, so a second or
    // stray request fails them as surely as a wrong number.
    void WinHelp(DWORD_PTR dwData, UINT) override { contexts.push_back(static_cast<DWORD>(dwData)); }
    std::vector<DWORD> contexts;
};

// Records each popup it initialises with whether help mode was on, closes it at once with Escape and
// then lets the clicks queued for after the popup through.
class PopupRecordingFrame : public SECMDIFrameWnd {
public:
    // The defaulted comparison lets a test match the complete list of popups in one expectation,
    // including their order and number.
    struct Popup {
        HMENU menu;
        BOOL inHelpMode;
        bool operator==(const Popup&) const = default;
    };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The base class handles the message first, so the popup is already initialised when it is
        // recorded.
        const LRESULT result = SECMDIFrameWnd::WindowProc(message, wParam, lParam);
        if (message == WM_INITMENUPOPUP) {
            popups.push_back({reinterpret_cast<HMENU>(wParam), IsTracking()});
            // The keys are only queued here; the popup's own loop reads them once it runs, which
            // is how the menu closes without a user.
            user::InjectKey(VK_ESCAPE, true);
            user::InjectKey(VK_ESCAPE, false);
            // These clicks go into the queue behind the Escape, so they arrive after the popup has
            // closed and fall to whatever loop runs next.
            for (const CPoint& p : clicksAfterPopup) {
                user::InjectMouseMove(p.x, p.y);
                user::InjectMouseButton(user::LeftButton, true, p.x, p.y);
                user::InjectMouseButton(user::LeftButton, false, p.x, p.y);
            }
            // Emptied so that a second popup in the same test does not repeat the clicks.
            clicksAfterPopup.clear();
        }
        return result;
    }
    std::vector<Popup> popups;
    std::vector<CPoint> clicksAfterPopup;
};

// A multiple-document frame loaded from menu 24501 with a menu bar that knows both menus, and the
// document template of menu 24502.
class MdiMenuBarFrame : public TempRegistry {
protected:
    // The order matters. The script is loaded before the template and frame that name its menus,
    // and m_pMenuBar is set before LoadFrame so the frame knows during loading that a bar shows
    // its menu. The bar's window needs the frame's window as parent, and SetMenuInfo must register
    // the ids before SwitchMenu can choose one.
    void SetUp() override
    {
        TempRegistry::SetUp();
        user::ResetWindowSystem();
        user::UseVirtualClock(true);
        user::SetDesktopSize(1024, 768);
        std::string error;
        ASSERT_TRUE(user::LoadResourceScript(kFrameMenuScript, &error)) << error;
        app = std::make_unique<HelpRecordingApp>();
        // There are no document or view classes: the tests need the template only for its menu and
        // accelerators, and MenuQueryDoc and PlainView are attached by hand where a document
        // matters.
        docTemplate = new CMultiDocTemplate(kFrameDocMenu, nullptr, RUNTIME_CLASS(SECMDIChildWnd), nullptr);
        app->AddDocTemplate(docTemplate);
        frame = new PopupRecordingFrame;
        bar = new SECMDIMenuBar;
        // The fixture has no delete for the bar, so it must free itself along with its window.
        bar->m_bAutoDelete = TRUE;
        frame->m_pMenuBar = bar;
        ASSERT_TRUE(frame->LoadFrame(kFrameMainMenu, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        app->m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 900, 700);
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(bar->CreateEx(BAREX_FLAT_BORDERS, frame));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar);
        ASSERT_TRUE(bar->SetMenuInfo({kFrameMainMenu, kFrameDocMenu}));
        ASSERT_TRUE(bar->SwitchMenu(kFrameMainMenu));
        frame->RecalcLayout();
        user::PumpPending();
    }
    // The frame's window goes first, while the application object still exists. The window system
    // is reset after both are gone, so nothing is left holding handles into it.
    void TearDown() override
    {
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.reset();
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
        CWnd::DeleteTempMap();
        TempRegistry::TearDown();
    }
    // The template travels in the create context, which is where the child finds the menu it
    // should show. Pumping afterwards lets the messages of creation and activation finish, so
    // callers see the bar already switched. The child is closed by MDIDestroy or together with the
    // frame.
    SECMDIChildWnd* NewChild()
    {
        auto* child = new SECMDIChildWnd;
        CCreateContext context;
        context.m_pNewDocTemplate = docTemplate;
        EXPECT_TRUE(child->LoadFrame(kFrameDocMenu, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frame, &context));
        user::PumpPending();
        return child;
    }
    // A click in help mode at a point of the menu bar's client area.
    CFrameWnd::HelpClick HelpClickAt(CPoint onBar, DWORD& context)
    {
        // The message below is addressed to the frame, so its lParam must be in the frame's client
        // coordinates. The point therefore goes from the bar's client area to the screen and back
        // into the frame.
        bar->ClientToScreen(&onBar);
        frame->ScreenToClient(&onBar);
        MSG msg{frame->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onBar.x, onBar.y), 0, {}};
        // Cleared first, so a context left from an earlier click cannot pass for the answer to
        // this one.
        context = 0;
        return frame->OnHelpModeClick(msg, &context);
    }

    std::unique_ptr<HelpRecordingApp> app;
    CMultiDocTemplate* docTemplate = nullptr;
    PopupRecordingFrame* frame = nullptr;
    SECMDIMenuBar* bar = nullptr;
};

TEST_F(MdiMenuBarFrame, GetMenuIsTheMenuTheBarShows)
{
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr) << "the window itself has no menu";
    ASSERT_NE(frame->GetMenu(), nullptr);
    // Compared by handle rather than by content, so a second copy of the same menu resource would
    // fail.
    EXPECT_EQ(frame->GetMenu()->m_hMenu, frame->m_hMenuDefault2);

    // A document type's menu is its template's.
    ASSERT_TRUE(bar->SwitchMenu(kFrameDocMenu));
    ASSERT_NE(docTemplate->m_hMenuShared, nullptr);
    ASSERT_NE(frame->GetMenu(), nullptr);
    EXPECT_EQ(frame->GetMenu()->m_hMenu, docTemplate->m_hMenuShared);

    // The main frame's own menu by its standing id; a menu the frame has not loaded gives none.
    ASSERT_TRUE(bar->SwitchMenu(SEC_IDR_MAINFRAME_MENU));
    ASSERT_NE(frame->GetMenu(), nullptr);
    EXPECT_EQ(frame->GetMenu()->m_hMenu, frame->m_hMenuDefault2);
    bar->SetMenuMap({{7777, 1}});
    // The map alone decides whether a switch succeeds, so this passes although no resource 7777
    // exists. GetMenu then holds an id that it cannot turn into a menu, and answers null.
    ASSERT_TRUE(bar->SwitchMenu(7777));
    EXPECT_EQ(frame->GetMenu(), nullptr);
}

TEST_F(MdiMenuBarFrame, DocumentFramesShowTheirTemplatesMenuInTheBar)
{
    SECMDIChildWnd* child = NewChild();
    EXPECT_TRUE(child->m_bHasMenuID);
    EXPECT_EQ(child->m_nMenuID, kFrameDocMenu);
    EXPECT_EQ(child->m_hMenuShared, nullptr) << "the bar shows it: nothing goes to the MDI client";
    EXPECT_EQ(child->m_hAccelTable, docTemplate->m_hAccelTable);
    EXPECT_EQ(frame->MDIGetActive(), child);
    EXPECT_EQ(bar->GetCurrentMenuID(), kFrameDocMenu);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr) << "no window menu comes back with a document";

    // No activation or pumping follows this call, so the bar must change within SetMenuID itself.
    child->SetMenuID(kFrameMainMenu);
    EXPECT_EQ(child->m_nMenuID, kFrameMainMenu);
    EXPECT_EQ(bar->GetCurrentMenuID(), kFrameMainMenu) << "the active frame's new menu shows at once";
    // Puts the document's menu back in the bar. Otherwise the main menu would already be showing,
    // and the check after MDIDestroy would pass without anything having changed.
    child->SetMenuID(kFrameDocMenu);

    // The last document going brings the frame's own menu back.
    child->MDIDestroy();
    user::PumpPending();
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(bar->GetCurrentMenuID(), kFrameMainMenu);

    // Without a menu bar the frame shares the template's menu the usual way.
    frame->m_pMenuBar = nullptr;
    // This child has no window; SetTemplateMenu works on the members alone and finds out from the
    // main frame whether there is a menu bar.
    SECMDIChildWnd plain;
    plain.SetTemplateMenu(docTemplate);
    EXPECT_FALSE(plain.m_bHasMenuID);
    EXPECT_EQ(plain.m_hMenuShared, docTemplate->m_hMenuShared);
    // Restored so that teardown runs with the frame and its bar connected again.
    frame->m_pMenuBar = bar;
}

TEST_F(MdiMenuBarFrame, HelpModeOverTheMenuBar)
{
    SECMDIChildWnd* child = NewChild();
    // The caption buttons are shown for a maximised child. They are updated by hand, and the
    // layout is recalculated after that, because PartRect gives usable positions only once the
    // shown buttons have been placed.
    child->MDIMaximize();
    user::PumpPending();
    bar->UpdateCaptionButtons(FALSE);
    frame->RecalcLayout();
    user::PumpPending();
    SECBtnCaption& caption = bar->CaptionButton();
    ASSERT_FALSE(caption.IsHidden());

    // A glyph of the maximised child and the help context that a click on it must report.
    struct Case {
        const char* what;
        int part;
        DWORD context;
    };
    const Case cases[] = {
        {"minimise", SECBtnCaption::kMinimize, 0x1EF02},
        {"restore", SECBtnCaption::kRestore, 0x1EF12},
        {"close", SECBtnCaption::kClose, 0x1EF06},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD context = 0;
        // The centre of a part is well inside it, so the result does not depend on how its edges
        // are treated.
        EXPECT_EQ(HelpClickAt(caption.PartRect(c.part).CenterPoint(), context), CFrameWnd::helpClickEnd);
        EXPECT_EQ(context, c.context);
    }

    // Beside the buttons the click is dropped; outside the bar the frame's own help decides.
    CRect client;
    bar->GetClientRect(&client);
    const int y = caption.Rect().CenterPoint().y;
    // Looks for a point on the bar that belongs to nothing. The first loop walks right past any
    // button under the left edge, since HitTest returns an index of 0 or more there. The second
    // goes on through the free pixels until OnToolHitTest also answers -1.
    int beside = client.left;
    while (beside < client.right && bar->HitTest(beside, y) >= 0)
        ++beside;
    for (; beside < client.right && bar->HitTest(beside, y) < 0; ++beside) {
        TOOLINFO info{};
        info.cbSize = sizeof info;
        if (bar->OnToolHitTest(CPoint(beside, y), &info) == -1)
            break;
    }
    // If no free point exists the search ends at client.right, which is outside the bar and would
    // test the wrong case.
    ASSERT_LT(beside, client.right);
    DWORD context = 0;
    EXPECT_EQ(HelpClickAt(CPoint(beside, y), context), CFrameWnd::helpClickIgnore);
    // A point 40 pixels below the bar's client area belongs to the frame, which shows that the bar
    // claims clicks just within its own bounds.
    EXPECT_EQ(HelpClickAt(CPoint(client.left + 5, client.bottom + 40), context), CFrameWnd::helpClickDefault);

    // The whole mode: a click on the close glyph ends it with that button's help.
    CPoint close = caption.PartRect(SECBtnCaption::kClose).CenterPoint();
    bar->ClientToScreen(&close);
    // The click is queued before help mode starts because OnContextHelp runs its own message loop
    // and returns only when the mode ends. Input injected after the call would come too late to
    // end it.
    user::InjectMouseMove(close.x, close.y);
    user::InjectMouseButton(user::LeftButton, true, close.x, close.y);
    user::InjectMouseButton(user::LeftButton, false, close.x, close.y);
    frame->OnContextHelp();
    EXPECT_EQ(app->contexts, (std::vector<DWORD>{0x1EF06}));
    EXPECT_FALSE(frame->IsTracking());
}

TEST_F(MdiMenuBarFrame, HelpModeOpensAnOrdinaryMenuAndGoesOn)
{
    // The button is searched for by caption because its index on this bar is not its position in
    // the menu: the bar also carries the child's system menu and caption buttons, for which the
    // cast can give null. Hidden buttons are skipped since they have no place to click.
    int help = -1;
    for (int i = 0; i < bar->GetBtnCount() && help < 0; ++i) {
        const auto* btn = dynamic_cast<const SECTBMenuBtn*>(bar->GetButton(i));
        if (btn && !btn->IsHidden() && std::string(btn->m_strText) == "&Help")
            help = i;
    }
    ASSERT_GE(help, 0);
    CRect button;
    bar->GetItemRect(help, &button);
    bar->ClientToScreen(&button);
    const CPoint onButton = button.CenterPoint();
    // After the menu a click on the frame's client area ends help mode with the frame's context.
    CRect client;
    ::GetClientRect(frame->m_hWndMDIClient, &client);
    CPoint onClient = client.CenterPoint();
    ::ClientToScreen(frame->m_hWndMDIClient, &onClient);
    // Queued from inside the popup's initialisation and not here. If this click were already
    // waiting, the open popup's loop could take it, and help mode would not see it.
    frame->clicksAfterPopup = {onClient};

    user::InjectMouseMove(onButton.x, onButton.y);
    user::InjectMouseButton(user::LeftButton, true, onButton.x, onButton.y);
    user::InjectMouseButton(user::LeftButton, false, onButton.x, onButton.y);
    // Returns after both clicks: the first opens the popup while the mode goes on, and the one on
    // the client area ends it.
    frame->OnContextHelp();

    // "&Help" is the second popup of menu 24501, hence position 1.
    const HMENU helpPopup = ::GetSubMenu(frame->m_hMenuDefault2, 1);
    EXPECT_EQ(frame->popups, (std::vector<PopupRecordingFrame::Popup>{{helpPopup, TRUE}}));
    // The frame's context is 0x20000 plus the id it was loaded from, here 131072 + 24501 = 155573.
    // The single entry also shows that opening the menu asked for no help of its own.
    EXPECT_EQ(app->contexts, (std::vector<DWORD>{0x20000 + kFrameMainMenu}));
    EXPECT_FALSE(frame->IsTracking());
}

// Counts how often the frame asks the document for a menu. The null answer means the document has
// none to offer, so the caller has to settle on a menu without it.
class MenuQueryDoc : public CDocument {
public:
    HMENU GetDefaultMenu() override
    {
        ++queries;
        return nullptr;
    }
    int queries = 0;
};

class PlainView : public CView {
public:
    // CView leaves OnDraw pure virtual, so even a view that shows nothing has to define it.
    void OnDraw(CDC*) override {}
};

TEST_F(MdiMenuBarFrame, ActivatingAChildQueriesItsDocumentAndDropsTheWindowMenu)
{
    MenuQueryDoc doc;
    // The document lives on the stack, so it must not delete itself when its last view goes.
    doc.m_bAutoDelete = FALSE;
    SECMDIChildWnd* child = NewChild();
    auto* view = new PlainView;
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), child, AFX_IDW_PANE_FIRST));
    // The child reaches its document through its active view, so the view is joined to the
    // document before it is made active.
    doc.AddView(view);
    child->SetActiveView(view, FALSE);
    // Separate copies, so the handles compared below cannot be confused with those the frame or
    // template loaded. The test owns them and destroys them at the end.
    HMENU windowMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(kFrameMainMenu));
    HMENU alternate = ::LoadMenu(nullptr, MAKEINTRESOURCE(kFrameDocMenu));

    struct Case {
        const char* what;
        BOOL activate;
        HMENU alt;
        int queries;
        HMENU shown;  // the main window's own menu afterwards
    };
    // Activating without an alternate asks the document once, gets null and leaves the window
    // without a menu. An alternate is used as given, so the document is not asked. Deactivating
    // asks nothing and leaves the window's menu in place.
    const Case cases[] = {
        {"activating", TRUE, nullptr, 1, nullptr},
        {"with an alternate menu", TRUE, alternate, 0, alternate},
        {"deactivating", FALSE, nullptr, 0, windowMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count and the window's menu are set afresh for each case, since the case before may
        // have changed both.
        doc.queries = 0;
        ::SetMenu(frame->m_hWnd, windowMenu);
        child->OnUpdateFrameMenu(c.activate, c.activate ? child : nullptr, c.alt);
        EXPECT_EQ(doc.queries, c.queries);
        EXPECT_EQ(::GetMenu(frame->m_hWnd), c.shown);
        EXPECT_EQ(child->m_hMenuAlt, c.alt);
    }
    ::SetMenu(frame->m_hWnd, nullptr);
    // The window menu has been detached just above, so neither copy is in use when it is
    // destroyed. Closing the child also takes its view away while the document is still in scope.
    child->MDIDestroy();
    user::PumpPending();
    ::DestroyMenu(windowMenu);
    ::DestroyMenu(alternate);
}

// While customising, activation and enabling first clear the frame's stay-active look.
void ExpectCustomisingClearsStayActive(CFrameWnd* frame, SECToolBarManager& mgr)
{
    // Both messages go through the same steps: the flag must survive outside customising and be
    // cleared inside it.
    for (UINT message : {WM_NCACTIVATE, WM_ENABLE}) {
        SCOPED_TRACE(message == WM_ENABLE ? "enable" : "activate");
        // Set again for each message because the previous round ends with it cleared.
        frame->m_bStayActive = TRUE;
        frame->SendMessage(message, TRUE, 0);
        EXPECT_TRUE(frame->m_bStayActive) << "kept outside customising";
        mgr.SetCustomizeMode(TRUE);
        frame->SendMessage(message, TRUE, 0);
        EXPECT_FALSE(frame->m_bStayActive);
        // Leaves the mode so the next message again starts outside customising, and so the caller
        // gets the manager back as it was.
        mgr.SetCustomizeMode(FALSE);
    }
}

TEST_F(MdiMenuBarFrame, CustomisingClearsTheStayActiveLook)
{
    SECToolBarManager mgr(frame);
    frame->SetToolBarManager(&mgr);
    ExpectCustomisingClearsStayActive(frame, mgr);
    // The manager is a local object and the frame outlives it, so the frame must let go of it
    // before the test returns.
    frame->SetToolBarManager(nullptr);
}

// The frame while the toolbars are customised, and the menu bar in the customisation dialogs.
class MenuBarCustomizing : public ToolbarTest {
protected:
    // The base fixture supplies the frame and the manager, so it runs first. The menus are
    // registered through the manager before the bar's window is created, and ResetMenuBar then
    // builds the buttons from them. No menu is chosen here, so a test starts with both menus'
    // buttons on the bar.
    void SetUp() override
    {
        ToolbarTest::SetUp();
        std::string error;
        ASSERT_TRUE(user::LoadResourceScript(kFrameMenuScript, &error)) << error;
        bar = new SECMenuBar;
        bar->m_bAutoDelete = TRUE;
        bar->SetManager(mgr.get());
        frame->m_pMenuBar = bar;
        ASSERT_TRUE(SECSetMenuBarMenus(mgr.get(), {kFrameMainMenu, kFrameDocMenu}));
        ASSERT_TRUE(bar->CreateEx(BAREX_FLAT_BORDERS, frame));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar);
        ASSERT_TRUE(bar->ResetMenuBar(TRUE));
        frame->RecalcLayout();
    }
    // Hidden buttons are listed too, and a button that is not a menu button gives "?", so
    // positions in the result match the bar's indexes.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < bar->GetBtnCount(); ++i) {
            const auto* btn = dynamic_cast<const SECTBMenuBtn*>(bar->GetButton(i));
            out.emplace_back(btn ? static_cast<const char*>(btn->m_strText) : "?");
        }
        return out;
    }
    SECMenuBar* bar = nullptr;
};

TEST_F(MenuBarCustomizing, SingleDocumentFrameAnswersTheMenuItLoaded)
{
    // Switching through the frame also loads the menu into m_hMenuBarMenu; switching the bar
    // directly, as further down, does not, and the two then disagree.
    frame->SwitchMenu(kFrameDocMenu);
    EXPECT_EQ(bar->GetCurrentMenuID(), kFrameDocMenu);
    ASSERT_NE(frame->GetMenu(), nullptr);
    EXPECT_EQ(frame->GetMenu()->m_hMenu, frame->m_hMenuBarMenu);
    // Command 211 is the first item under "&File" in menu 24502. The main menu would give 201.
    EXPECT_EQ(::GetMenuItemID(::GetSubMenu(frame->GetMenu()->m_hMenu, 0), 0), 211u);
    // The bar showing a menu the frame has not loaded: none.
    ASSERT_TRUE(bar->SwitchMenu(kFrameMainMenu));
    EXPECT_EQ(frame->GetMenu(), nullptr);
}

TEST_F(MenuBarCustomizing, MenuGroupHoldsTheCurrentMenusButtons)
{
    // Two buttons of the main menu followed by three of the document menu.
    ASSERT_EQ(bar->GetBtnCount(), 5);
    ASSERT_TRUE(bar->SwitchMenu(kFrameDocMenu));
    // A mask set without switching does not change which menu is current.
    bar->SetMenuMask(bar->GetMenuBit(kFrameMainMenu), FALSE);

    SECToolBarCmdPage page;
    page.SetManager(mgr.get());
    page.DefineMenuGroup("Menu");
    ASSERT_EQ(page.GetGroupCount(), 1);
    const SECBtnGroup* group = page.GetGroup(0);
    // Ids are numbered from 0x80000001 in the order the menus were registered. The main menu takes
    // 1 and 2, so the document menu's three buttons are 3, 4 and 5.
    EXPECT_EQ(std::vector<UINT>(group->m_pIds, group->m_pIds + group->m_nCount),
              (std::vector<UINT>{0x80000003, 0x80000004, 0x80000005}));

    // Before any switch every registered menu counts.
    bar->SetMenuMap({});
    // A second page is used because the first already holds its "Menu" group.
    SECToolBarCmdPage all;
    all.SetManager(mgr.get());
    all.DefineMenuGroup("Menu");
    ASSERT_EQ(all.GetGroupCount(), 1);
    EXPECT_EQ(all.GetGroup(0)->m_nCount, 5);
}

TEST_F(MenuBarCustomizing, ResetRebuildsTheMenuBarFromItsMenus)
{
    ASSERT_TRUE(bar->SwitchMenu(kFrameDocMenu));
    // The higher index goes first, so that removing it does not shift the other. Button 4 is the
    // document menu's "&Window" and button 0 the main menu's "&File", so each menu loses one.
    bar->RemoveButton(4);
    bar->RemoveButton(0);
    ASSERT_EQ(bar->GetBtnCount(), 3);

    SECToolBarsDlg dialog;
    dialog.SetManager(mgr.get());
    ASSERT_TRUE(dialog.Create(IDD_SEC_TOOLBARS, frame));
    dialog.m_toolbarList.SetCurSel(dialog.FindToolBarLine(SEC_IDW_MENUBAR));
    // Selecting a line from code sends no selection message, so the dialog is told by hand before
    // it acts on the line.
    dialog.UpdateSelection();
    EXPECT_TRUE(dialog.ResetOrDeleteToolBar());
    // The result covers both menus in registration order, not just the one that was showing.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"&File", "&Help", "&File", "&Edit", "&Window"}));
    EXPECT_TRUE(bar->GetButton(0)->IsHidden()) << "the document menu stays the one shown";
    EXPECT_FALSE(bar->GetButton(2)->IsHidden());
    // The same call can also delete a toolbar; for the menu bar it must rebuild the buttons and
    // keep the window.
    EXPECT_TRUE(::IsWindow(bar->m_hWnd));
    dialog.DestroyWindow();
}

TEST_F(MenuBarCustomizing, TheFrameStaysWhileCustomising)
{
    CRect window;
    frame->GetWindowRect(&window);
    // WM_NCHITTEST takes screen coordinates. Two pixels in from the window's corner lies on the
    // frame itself, away from the controls inside it.
    const LPARAM onFrame = MAKELPARAM(window.left + 2, window.top + 2);
    // Kept as the normal answer for this point. It must differ from HTERROR, or the check during
    // customising would prove nothing.
    const LRESULT outside = frame->SendMessage(WM_NCHITTEST, 0, onFrame);
    ASSERT_NE(outside, HTERROR);

    mgr->SetCustomizeMode(TRUE);
    EXPECT_EQ(frame->SendMessage(WM_NCHITTEST, 0, onFrame), HTERROR) << "neither moved, sized nor closed";
    // A relayout waiting for idle time runs while a dialog idles.
    frame->DelayRecalcLayout();
    // A modal dialog sends this message to its owner when it has no messages left. The
    // application's own idle loop does not run meanwhile, so the frame has to do the layout here.
    frame->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
    EXPECT_EQ(frame->m_nIdleFlags & CFrameWnd::idleLayout, 0u);

    mgr->SetCustomizeMode(FALSE);
    EXPECT_EQ(frame->SendMessage(WM_NCHITTEST, 0, onFrame), outside);
    frame->DelayRecalcLayout();
    frame->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
    EXPECT_NE(frame->m_nIdleFlags & CFrameWnd::idleLayout, 0u) << "outside customising the frame's idle does it";
    // Drops the relayout that was deliberately left waiting, so it does not carry over into the
    // checks that follow.
    frame->m_nIdleFlags = 0;

    ExpectCustomisingClearsStayActive(frame, *mgr);
}

// The maximised child's caption glyphs: minimise at 0, restore one glyph on, close a glyph and 2 further.
class CaptionGlyphs : public ::testing::Test {
protected:
    // Three glyphs and the gap before close: 3 * 16 + 2 = 50 pixels wide.
    static constexpr int kGlyphW = 16, kGlyphH = 14, kWidth = 3 * kGlyphW + 2;

    void SetUp() override
    {
        screen = ::GetDC(nullptr);
        target.Attach(screen);
        ASSERT_TRUE(ctx.Prepare(target, kWidth, kGlyphH));
    }
    // The context is cleaned up while its target still has a DC. The target must then detach,
    // because a CDC deletes the DC it holds, while one obtained from GetDC has to be released.
    void TearDown() override
    {
        ctx.Cleanup();
        target.Detach();
        ::ReleaseDC(nullptr, screen);
    }
    // Replaces the glyph size that the constructor took from the system with fixed numbers, so
    // pixel positions do not depend on metrics. The size is set before AdjustSize, which works out
    // the extent from it.
    static void Place(SECBtnCaption& caption)
    {
        caption.m_cxGlyph = kGlyphW;
        caption.m_cyGlyph = kGlyphH;
        caption.SetPos(0, 0);
        caption.AdjustSize();
    }
    // The face is painted into the context's own m_dcButton, which is where the tests read the
    // pixels.
    void Draw(SECBtnCaption& caption)
    {
        int x = 0, y = 0, cx = kWidth, cy = kGlyphH;
        caption.DrawFace(ctx, FALSE, x, y, cx, cy);
    }
    // The classic glyphs drawn on their own: the face, then each part's frame control.
    static std::vector<COLORREF> Expected(const UINT (&states)[3], const std::vector<int>& parts = {0, 1, 2})
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        // A new memory DC holds a one-pixel monochrome bitmap, so a 32-bit one is selected to keep
        // the colours.
        HBITMAP bitmap = ::CreateBitmap(kWidth, kGlyphH, 1, 32, nullptr);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all{0, 0, kWidth, kGlyphH};
        HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        ::FillRect(dc, &all, face);
        ::DeleteObject(face);
        static constexpr UINT kGlyphs[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
        // The left edges are 0, 16 and 34; the last includes the two-pixel gap, so close covers 34
        // up to but not including 50.
        static constexpr int kLefts[] = {0, kGlyphW, 2 * kGlyphW + 2};
        // An empty list draws no glyph and leaves the bare face, which serves as the picture of a
        // caption without buttons.
        for (int part : parts) {
            RECT r{kLefts[part], 0, kLefts[part] + kGlyphW, kGlyphH};
            ::DrawFrameControl(dc, &r, DFC_CAPTION, kGlyphs[part] | states[part]);
        }
        // Read while the bitmap is still selected. The old one then goes back in first, since a
        // selected bitmap cannot be deleted.
        std::vector<COLORREF> pixels = Pixels(dc);
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return pixels;
    }
    // Pixels are stored row by row, so (x, y) is at y * 50 + x: the pixel at (34, 7) is element
    // 384.
    static std::vector<COLORREF> Pixels(HDC dc)
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < kGlyphH; ++y)
            for (int x = 0; x < kWidth; ++x)
                out.push_back(::GetPixel(dc, x, y));
        return out;
    }

    HDC screen = nullptr;
    CDC target;
    SECBtnDrawContext ctx;
};

TEST_F(CaptionGlyphs, ClassicGlyphsShowTheChildsButtonsAndThePress)
{
    struct Case {
        const char* what;
        DWORD style;
        int pressed;
        UINT states[3];
    };
    // Without a minimise box both minimise and restore are drawn inactive, while close stays
    // usable. A press pushes the named glyph and leaves the others as they were.
    const Case cases[] = {
        {"normal", WS_SYSMENU | WS_MINIMIZEBOX, SECBtnCaption::kNone, {0, 0, 0}},
        {"no minimise box", WS_SYSMENU, SECBtnCaption::kNone, {DFCS_INACTIVE, DFCS_INACTIVE, 0}},
        {"close pressed", WS_SYSMENU | WS_MINIMIZEBOX, SECBtnCaption::kClose, {0, 0, DFCS_PUSHED}},
        {"restore pressed", WS_SYSMENU | WS_MINIMIZEBOX, SECBtnCaption::kRestore, {0, DFCS_PUSHED, 0}},
    };
    // If DrawFrameControl drew nothing, every comparison below would be between two blank faces
    // and would hold for no good reason.
    ASSERT_NE(Expected({0, 0, 0}), Expected({0, 0, 0}, {})) << "the frame controls draw glyphs";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SECBtnCaption caption;
        Place(caption);
        caption.m_dwChildStyle = c.style;
        // A press takes both the part and the style bit, so they are set together.
        if (c.pressed != SECBtnCaption::kNone) {
            caption.m_nPressedPart = c.pressed;
            caption.m_nStyle |= SEC_TBBS_PRESSED;
        }
        Draw(caption);
        EXPECT_EQ(Pixels(ctx.m_dcButton.m_hDC), Expected(c.states));
    }
    SECBtnCaption none;
    Place(none);
    // The minimise box is left on to show that a missing system menu outweighs it.
    none.m_dwChildStyle = WS_MINIMIZEBOX;
    Draw(none);
    EXPECT_EQ(Pixels(ctx.m_dcButton.m_hDC), Expected({0, 0, 0}, {})) << "no system menu: the face alone";
}

// A visual style that paints each part in a colour of its state and records what it was asked for.
struct StyleRecorder {
    std::vector<std::string> classes;
    std::vector<std::pair<int, int>> drawn;  // part, state
    // No part has the number -1, so by default nothing is refused.
    int refusedPart = -1;
    int closes = 0;
};
// The theme procedures below capture nothing, so they reach their record through this variable.
// The test must reset it before use.
StyleRecorder recorder;
// Just a recognisable non-null value, which tells the caller that the theme opened. The procedures
// here do not look into it.
HTHEME fakeTheme() { return reinterpret_cast<HTHEME>(static_cast<uintptr_t>(0x7E)); }
// State 1 is blue, 3 is red and anything else, such as 4, is green, so one pixel is enough to tell
// how a part was drawn.
COLORREF stateColour(int state) { return state == 1 ? RGB(0, 0, 255) : state == 3 ? RGB(255, 0, 0) : RGB(0, 255, 0); }

TEST_F(CaptionGlyphs, VisualStylesDrawTheWindowClassesMdiParts)
{
    recorder = StyleRecorder{};
    SECThemeStandIn::Procs procs;
    procs.isAppThemed = [] { return TRUE; };
    procs.isThemeActive = [] { return TRUE; };
    procs.open = [](HWND, const wchar_t* name) {
        recorder.classes.emplace_back(name, name + std::wcslen(name));
        return fakeTheme();
    };
    procs.close = [](HTHEME) {
        ++recorder.closes;
        return HRESULT{S_OK};
    };
    // A refused part returns before it is recorded, so the list holds just the parts that were
    // really painted.
    procs.drawBackground = [](HTHEME, HDC dc, int part, int state, const RECT* r, const RECT*) {
        if (part == recorder.refusedPart)
            return HRESULT{E_FAIL};
        recorder.drawn.emplace_back(part, state);
        HBRUSH brush = ::CreateSolidBrush(stateColour(state));
        ::FillRect(dc, r, brush);
        ::DeleteObject(brush);
        return HRESULT{S_OK};
    };
    // Installed before the caption draws, and in force until the end of the test.
    SECThemeStandIn style(procs);

    SECBtnCaption caption;
    // Checked before Place overwrites the size with the fixed one.
    EXPECT_EQ(caption.m_cxGlyph, ::GetSystemMetrics(SM_CXMENUSIZE));
    EXPECT_EQ(caption.m_cyGlyph, ::GetSystemMetrics(SM_CYMENUSIZE));
    Place(caption);
    caption.m_dwChildStyle = WS_SYSMENU;
    caption.m_nPressedPart = SECBtnCaption::kClose;
    caption.m_nStyle |= SEC_TBBS_PRESSED;
    Draw(caption);
    EXPECT_EQ(recorder.classes, (std::vector<std::string>{"Window"}));
    // In drawing order these are minimise, restore and close. The first two get state 4 because
    // the child has no minimise box, and close gets 3 because it is pressed.
    EXPECT_EQ(recorder.drawn, (std::vector<std::pair<int, int>>{{16, 4}, {22, 4}, {20, 3}}));
    EXPECT_EQ(recorder.closes, 1);
    const HDC dc = ctx.m_dcButton.m_hDC;
    // The samples lie at half height, at x = 8, 24, 33 and 42: the middle of each glyph, with 33
    // falling in the gap that spans 32 and 33.
    EXPECT_EQ(::GetPixel(dc, kGlyphW / 2, 7), stateColour(4)) << "minimise inactive";
    EXPECT_EQ(::GetPixel(dc, kGlyphW + kGlyphW / 2, 7), stateColour(4)) << "restore inactive";
    EXPECT_EQ(::GetPixel(dc, 2 * kGlyphW + 1, 7), ::GetSysColor(COLOR_BTNFACE)) << "the gap before close";
    EXPECT_EQ(::GetPixel(dc, 2 * kGlyphW + 2 + kGlyphW / 2, 7), stateColour(3)) << "close pushed";

    // A part the style cannot draw is drawn the classic way.
    recorder.refusedPart = 20;
    caption.m_dwChildStyle = WS_SYSMENU | WS_MINIMIZEBOX;
    caption.m_nPressedPart = SECBtnCaption::kNone;
    caption.m_nStyle &= ~SEC_TBBS_PRESSED;
    Draw(caption);
    // Only the close glyph is drawn for comparison, so just the columns from 34 to 49 are
    // compared. The other two still come from the style and would differ.
    const std::vector<COLORREF> classic = Expected({0, 0, 0}, {2});
    const std::vector<COLORREF> drawn = Pixels(dc);
    for (int y = 0; y < kGlyphH; ++y)
        for (int x = 2 * kGlyphW + 2; x < kWidth; ++x)
            ASSERT_EQ(drawn[static_cast<size_t>(y * kWidth + x)], classic[static_cast<size_t>(y * kWidth + x)])
                << x << "," << y;
    // One refused part does not switch the whole caption to classic drawing: minimise still has
    // the style's colour.
    EXPECT_EQ(::GetPixel(dc, kGlyphW / 2, 7), stateColour(1)) << "minimise normal";
}

}  // namespace
