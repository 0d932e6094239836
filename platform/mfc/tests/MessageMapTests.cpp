/*
 * Tests how messages reach handlers through MFC message maps: window messages, commands, ranges,
 * notifications, private and registered messages, and the update handlers that enable or check
 * menu items. CTestWnd chains to CBaseWnd, so an entry missing from the derived map is looked up
 * in the base. Handlers store what they received in public members, which the tests read after
 * sending a message or pumping the queue. Two further classes cover the idle loop of an
 * application and the updating of a menu as it opens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/DC.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/Desktop.h"

namespace {

constexpr UINT ID_ONE = 32001;
constexpr UINT ID_RANGE_FIRST = 32010;
constexpr UINT ID_RANGE_LAST = 32019;
constexpr UINT ID_DISABLED = 32020;
// The number is assigned at run time, so it can't be a constant like the ids above. The message
// map refers to this variable.
const UINT kRegistered = RegisterWindowMessage("QvxTestRegistered");

class CBaseWnd : public CWnd {
public:
    // Log of handler calls in order, including the sizes reported during creation. A test that
    // compares the whole log has to clear it first.
    std::vector<std::string> calls;

protected:
    afx_msg void OnOne() { calls.push_back("base-one"); }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        calls.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
        CWnd::OnSize(type, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_COMMAND(ID_ONE, OnOne)
    ON_WM_SIZE()
END_MESSAGE_MAP()

class CTestWnd : public CBaseWnd {
public:
    int created = 0;
    int paints = 0;
    int destroyed = 0;
    UINT lastRange = 0;
    CPoint lastClick;
    UINT lastFlags = 0;
    // Read by the update handler for ID_ONE. It decides both how the menu item looks and whether
    // the command is carried out.
    bool oneEnabled = true;
    LRESULT privateResult = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        // Returning -1 makes window creation fail, so created counts windows the base class
        // accepted.
        if (CWnd::OnCreate(cs) == -1)
            return -1;
        ++created;
        return 0;
    }
    afx_msg void OnPaint()
    {
        // Constructing the paint DC validates the window's update region. Without it WM_PAINT
        // would keep coming and the count of one paint would not hold.
        CPaintDC dc(this);
        ++paints;
        dc.FillSolidRect(CRect(0, 0, 10, 10), RGB(255, 0, 0));
    }
    afx_msg void OnDestroy()
    {
        ++destroyed;
        CWnd::OnDestroy();
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint p)
    {
        lastFlags = flags;
        lastClick = p;
    }
    afx_msg void OnRange(UINT id) { lastRange = id; }
    afx_msg void OnUpdateOne(CCmdUI* ui) { ui->Enable(oneEnabled); }
    afx_msg void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    // Has a log entry so that a wrongly executed command shows up in calls.
    afx_msg void OnDisabled() { calls.push_back("disabled ran"); }
    afx_msg LRESULT OnPrivate(WPARAM wp, LPARAM lp) { return static_cast<LRESULT>(wp + static_cast<WPARAM>(lp)); }
    afx_msg LRESULT OnRegistered(WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp * 2); }
    afx_msg void OnItemClicked(NMHDR* hdr, LRESULT* result)
    {
        calls.push_back("notify " + std::to_string(hdr->idFrom));
        *result = 42;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestWnd, CBaseWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
    ON_UPDATE_COMMAND_UI(ID_ONE, OnUpdateOne)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_COMMAND(ID_DISABLED, OnDisabled)
    ON_MESSAGE(WM_APP + 7, OnPrivate)
    ON_REGISTERED_MESSAGE(kRegistered, OnRegistered)
    ON_NOTIFY(NM_CLICK, 77, OnItemClicked)
END_MESSAGE_MAP()

class MfcTest : public WindowSystemTest {};

}  // namespace

TEST_F(MfcTest, CreationHandlersAndTheHandleMap)
{
    CTestWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "Test", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr));
    EXPECT_EQ(w.created, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
    // The base class's entries are found through the chain; the derived class's OnSize is the base's.
    ASSERT_FALSE(w.calls.empty());
    // A popup without borders has a client area as large as the window, 200 by 100. Type 0 is an
    // ordinary resize, neither minimized nor maximized.
    EXPECT_EQ(w.calls.front(), "size 0 200x100");
    // Painting happens when the queue is pumped, so the count and the pixel are checked
    // afterwards.
    user::PumpPending();
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(user::GetWindowPixel(w.m_hWnd, 5, 5), RGB(255, 0, 0));

    user::Click(30, 40);
    user::PumpPending();
    // The click is given in screen coordinates and the handler gets client ones: (30, 40) less the
    // window's origin (10, 10) is (20, 30).
    EXPECT_EQ(w.lastClick, CPoint(20, 30));
    EXPECT_EQ(w.lastFlags, MK_LBUTTON);

    // A window known only by handle gets a temporary object.
    HWND plain = CreateWindowEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 5, 5, w.m_hWnd, nullptr, nullptr, nullptr);
    CWnd* temp = CWnd::FromHandle(plain);
    EXPECT_EQ(temp->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    // The parent is found in the permanent map, so this returns the real object w and not another
    // temporary one.
    EXPECT_EQ(temp->GetParent(), &w);

    w.DestroyWindow();
    EXPECT_EQ(w.destroyed, 1);
    // Destroying the window also detaches the object from its handle.
    EXPECT_EQ(w.m_hWnd, nullptr);
}

TEST_F(MfcTest, CommandsRangesUpdatesNotificationsAndPrivateMessages)
{
    CTestWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "Test", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // Drops the size entries made during creation, so that the comparison below sees commands
    // alone.
    w.calls.clear();
    w.SendMessage(WM_COMMAND, ID_ONE, 0);
    // 32010 + 3 = 32013 lies within the range 32010 to 32019, and the handler receives the actual
    // id.
    w.SendMessage(WM_COMMAND, ID_RANGE_FIRST + 3, 0);
    w.SendMessage(WM_COMMAND, ID_DISABLED, 0);  // disabled by its update handler: not carried out
    EXPECT_EQ(w.calls, (std::vector<std::string>{"base-one"}));
    EXPECT_EQ(w.lastRange, ID_RANGE_FIRST + 3);
    w.oneEnabled = false;
    // The handler exists, but the update handler now disables the command, so the log stays at one
    // entry.
    w.SendMessage(WM_COMMAND, ID_ONE, 0);
    EXPECT_EQ(w.calls.size(), 1u);

    EXPECT_EQ(w.SendMessage(WM_APP + 7, 3, 4), 7);
    EXPECT_EQ(w.SendMessage(kRegistered, 21, 0), 42);

    // The map entry matches on the control id 77 and the code NM_CLICK. The value the handler
    // stores through result becomes the return value of SendMessage.
    NMHDR hdr{w.m_hWnd, 77, NM_CLICK};
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&hdr)), 42);
    EXPECT_EQ(w.calls.back(), "notify 77");

    // Update-command-UI on menu items: enable, check and disable when nobody handles the command.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_ONE, "One");
    menu.AppendMenu(MF_STRING, 32999, "Nobody");
    for (UINT i = 0; i < 2; ++i) {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nIndex = i;
        ui.m_nID = menu.GetMenuItemID(static_cast<int>(i));
        // TRUE disables an item whose command has no handler. Item 32999 is grayed for that
        // reason, while ID_ONE is grayed by its update handler.
        ui.DoUpdate(&w, TRUE);
    }
    EXPECT_TRUE(menu.GetMenuState(ID_ONE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(32999, MF_BYCOMMAND) & MF_GRAYED);
    w.oneEnabled = true;
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nIndex = 0;
    ui.m_nID = ID_ONE;
    ui.DoUpdate(&w, TRUE);
    EXPECT_FALSE(menu.GetMenuState(ID_ONE, MF_BYCOMMAND) & MF_GRAYED);
}

namespace {

class CIdleApp : public CWinApp {
public:
    std::vector<LONG> idleCounts;
    // Number of idle calls after which the application posts its quit message.
    int quitAfter = 3;
    BOOL OnIdle(LONG lCount) override
    {
        idleCounts.push_back(lCount);
        // The base class still does its idle work, but its answer is ignored. Returning true below
        // 5 asks for another idle call, so the quit at the third call ends the loop first.
        CWinApp::OnIdle(lCount);
        if (static_cast<int>(idleCounts.size()) == quitAfter)
            PostQuitMessage(5);
        return lCount < 5;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_APP + 1) {
            ++eaten;
            // TRUE means the message is used up, so the loop neither translates nor dispatches it.
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
    int eaten = 0;
};

}  // namespace

TEST_F(MfcTest, RunCountsIdleCallsAndPreTranslatesMessages)
{
    CIdleApp app;
    CTestWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "Main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    app.m_pMainWnd = &w;
    PostMessage(w.m_hWnd, WM_APP + 1, 0, 0);
    app.quitAfter = 3;
    // Run returns the code given to PostQuitMessage, 5. The idle count starts at 0 and rises by
    // one per call, which gives 0, 1, 2.
    EXPECT_EQ(app.Run(), 5);
    EXPECT_EQ(app.idleCounts, (std::vector<LONG>{0, 1, 2}));
    EXPECT_EQ(app.eaten, 1);
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetMainWnd(), &w);
}

namespace {

constexpr UINT ID_GRID = 33001;
constexpr UINT ID_SNAP = 33002;
constexpr UINT ID_LOCKED = 33003;
constexpr UINT ID_NOBODY = 33004;

class CMenuFrame : public CWnd {
public:
    bool grid = true;
    // Ids of the commands carried out, in order.
    std::vector<UINT> done;

protected:
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
    {
        // The system menu holds no application commands, so it is left out. For other popups the
        // update handlers run before the menu shows, and TRUE disables items nobody handles.
        if (!sysMenu)
            AfxUpdateMenuPopup(popup, this, TRUE);
    }
    afx_msg void OnGrid() { done.push_back(ID_GRID); }
    afx_msg void OnSnap() { done.push_back(ID_SNAP); }
    afx_msg void OnLocked() { done.push_back(ID_LOCKED); }
    afx_msg void OnUpdateGrid(CCmdUI* ui) { ui->SetCheck(grid ? 1 : 0); }
    // SetRadio both checks the item and changes its mark to a bullet, so the test looks at the
    // state and at the type.
    afx_msg void OnUpdateSnap(CCmdUI* ui) { ui->SetRadio(TRUE); }
    afx_msg void OnUpdateLocked(CCmdUI* ui) { ui->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuFrame, CWnd)
    ON_WM_INITMENUPOPUP()
    ON_COMMAND(ID_GRID, OnGrid)
    ON_COMMAND(ID_SNAP, OnSnap)
    ON_COMMAND(ID_LOCKED, OnLocked)
    ON_UPDATE_COMMAND_UI(ID_GRID, OnUpdateGrid)
    ON_UPDATE_COMMAND_UI(ID_SNAP, OnUpdateSnap)
    ON_UPDATE_COMMAND_UI(ID_LOCKED, OnUpdateLocked)
END_MESSAGE_MAP()

}  // namespace

TEST_F(MfcTest, MenuUpdateHandlersEnableAndCheckItemsAsTheMenuOpens)
{
    CMenuFrame frame;
    CMenu view, bar;
    view.CreatePopupMenu();
    view.AppendMenu(MF_STRING, ID_GRID, "&Grid");
    view.AppendMenu(MF_STRING, ID_SNAP, "&Snap");
    view.AppendMenu(MF_STRING, ID_LOCKED, "&Locked");
    view.AppendMenu(MF_STRING, ID_NOBODY, "&Nobody");
    bar.CreateMenu();
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view.Detach()), "&View");
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, bar.Detach()));
    // Reached through the frame, because view and bar gave up their handles with Detach.
    CMenu* popup = frame.GetMenu()->GetSubMenu(0);

    user::TypeKey('V', false, false, true);  // Alt+V opens View; the handlers run first
    // The menu must stay open after this key, as the next one still picks from it.
    user::TypeKey('L');                       // Locked is disabled: nothing happens
    user::TypeKey('G');                       // Grid is chosen
    user::PumpPending();
    EXPECT_EQ(frame.done, (std::vector<UINT>{ID_GRID}));
    EXPECT_TRUE(popup->GetMenuState(ID_GRID, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(popup->GetMenuState(ID_SNAP, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(popup->GetMenuState(ID_LOCKED, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(popup->GetMenuState(ID_NOBODY, MF_BYCOMMAND) & MF_GRAYED);  // no handler: disabled
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    // The radio mark belongs to the item's type, not its state, so it has to be asked for
    // separately.
    mi.fMask = MIIM_FTYPE;
    popup->GetMenuItemInfo(ID_SNAP, &mi);
    EXPECT_TRUE(mi.fType & MFT_RADIOCHECK);

    frame.grid = false;
    // F10 activates the menu bar and Down opens View, which runs the update handlers again with
    // grid now false. The two Escapes close the popup and then leave the bar without choosing
    // anything.
    user::TypeKey(VK_F10);
    user::TypeKey(VK_DOWN);
    user::TypeKey(VK_ESCAPE);
    user::TypeKey(VK_ESCAPE);
    user::PumpPending();
    EXPECT_FALSE(popup->GetMenuState(ID_GRID, MF_BYCOMMAND) & MF_CHECKED);
    frame.DestroyWindow();
}
