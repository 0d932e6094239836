// The menu bar: buttons from menu resources, menu switching, and its keyboard use and popup tracking
// through the frame's menu-bar feature, driven by injected keys on the headless desktop.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/user/Menu.h"
#include "platform/user/Resources.h"
#include "uikit/tests/DockingTestSupport.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/toolbars/SECCustomToolBarInfoEx.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECMenuBar.h"
#include "uikit/toolbars/SECMenuBarFeature.h"
#include "uikit/toolbars/SECTBMenuBtn.h"

namespace {

// Both menus are registered in this order, which decides their button indexes and mask bits in the
// tests below.
constexpr UINT kMainMenu = 24501;
constexpr UINT kDocMenu = 24502;

// The menus give 3 + 4 = 7 buttons. "&File" and "&Help" occur in both on purpose, so a lookup by
// mnemonic must respect which menu is showing. The accelerator table is for the F10 test.
const char kMenuScript[] = R"(24501 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open", 201
    END
    POPUP "&View"
    BEGIN
        MENUITEM "&Toolbars", 202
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
        MENUITEM "Save &As", 212
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Undo", 213
    END
    POPUP "&Window"
    BEGIN
        MENUITEM "&Cascade", 214
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&Index", 215
    END
END
24503 ACCELERATORS
BEGIN
    VK_F10, 220, VIRTKEY
END
)";

// A frame that answers the menu bar with both menus and records the popups it initialises.
class MenuFrame : public SECFrameWnd {
public:
    // The menus come from the loaded script, so a frame must be constructed after
    // LoadResourceScript has run.
    MenuFrame()
    {
        menus[kMainMenu] = ::LoadMenu(nullptr, MAKEINTRESOURCE(kMainMenu));
        menus[kDocMenu] = ::LoadMenu(nullptr, MAKEINTRESOURCE(kDocMenu));
    }
    ~MenuFrame() override
    {
        for (auto& [id, menu] : menus)
            ::DestroyMenu(menu);
    }
    // An id that is not in the map gives null, which is how a test presents a menu that cannot be
    // read.
    HMENU GetMenuForID(UINT nID) override
    {
        auto it = menus.find(nID);
        return it == menus.end() ? nullptr : it->second;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = SECFrameWnd::WindowProc(message, wParam, lParam);
        if (message == WM_INITMENUPOPUP) {
            popups.push_back(reinterpret_cast<HMENU>(wParam));
            // The user's next key reaches the popup's own loop after it has opened.
            auto next = keysAfterPopup.find(popups.size());
            // The key of the map is the number of popups recorded so far, counting the current
            // one: the entry for 1 is typed into the first popup. A popup without an entry gets no
            // keys and needs its Escape from the test.
            for (int vk : next == keysAfterPopup.end() ? std::vector<int>{} : next->second) {
                user::InjectKey(vk, true);
                user::InjectKey(vk, false);
            }
        }
        return result;
    }
    std::map<UINT, HMENU> menus;
    std::vector<HMENU> popups;
    std::map<size_t, std::vector<int>> keysAfterPopup;
};

class MenuBarTest : public TempRegistry {
protected:
    // The script is loaded before the frame, whose constructor reads the menus from it. The bar is
    // known to the frame before either window exists, and it frees itself with its window.
    // SwitchMenu is not called, so a test starts with the buttons of both menus showing.
    void SetUp() override
    {
        TempRegistry::SetUp();
        user::ResetWindowSystem();
        user::UseVirtualClock(true);
        user::SetDesktopSize(1024, 768);
        std::string error;
        ASSERT_TRUE(user::LoadResourceScript(kMenuScript, &error)) << error;
        app = std::make_unique<DockTestApp>();
        frame = new MenuFrame;
        bar = new SECMenuBar;
        bar->m_bAutoDelete = TRUE;
        frame->m_pMenuBar = bar;
        // Create takes no resource id, so the one that SEC_IDR_MAINFRAME_MENU stands for is set by
        // hand.
        frame->m_nIDHelp = kMainMenu;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(100, 50, 900, 650)));
        app->m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(bar->CreateEx(BAREX_FLAT_BORDERS, frame));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar);
        ASSERT_TRUE(bar->SetMenuInfo({kMainMenu, kDocMenu}));
        frame->RecalcLayout();
        ::SetActiveWindow(frame->m_hWnd);
        Pump();
    }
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

    // The application's message loop: every window from the target up may pre-translate.
    static void Pump()
    {
        MSG m;
        // PeekMessage returns when the queue is empty instead of waiting, so a test goes on as
        // soon as its input is used up.
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            bool done = false;
            for (HWND h = m.hwnd; h && !done; h = ::GetParent(h)) {
                // The permanent lookup yields just the windows that have a lasting C++ object.
                // Others are passed over and the walk continues with their parent, which is how
                // the frame gets to see keys sent to a child.
                if (CWnd* w = CWnd::FromHandlePermanent(h))
                    done = w->PreTranslateMessage(&m) != FALSE;
            }
            if (!done) {
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            }
        }
    }
    // This only queues the key; nothing reacts until the queue is pumped or a popup's loop reads
    // it.
    static void Press(int vk)
    {
        user::InjectKey(vk, true);
        user::InjectKey(vk, false);
    }
    // Indexes of the shown buttons and of the hot one (-1 when none).
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < bar->GetBtnCount(); ++i) {
            const auto* btn = dynamic_cast<const SECTBMenuBtn*>(bar->GetButton(i));
            if (btn && !btn->IsHidden())
                out.emplace_back(static_cast<const char*>(btn->m_strText));
        }
        return out;
    }
    // Hidden buttons are counted, so the result is the bar's index and not the position among the
    // shown ones.
    int Hot() const
    {
        for (int i = 0; i < bar->GetBtnCount(); ++i) {
            if (bar->GetButton(i)->GetStyle() & SEC_TBBS_HOT)
                return i;
        }
        return -1;
    }
    // Looks the popup up by its position in the menu resource, for comparison with the handles the
    // frame recorded.
    HMENU Popup(UINT menu, int index) { return ::GetSubMenu(frame->menus[menu], index); }

    std::unique_ptr<DockTestApp> app;
    MenuFrame* frame = nullptr;
    SECMenuBar* bar = nullptr;
};

TEST_F(MenuBarTest, ButtonsComeFromEveryMenuAndTheMaskChoosesOne)
{
    ASSERT_EQ(bar->GetBtnCount(), 7);
    EXPECT_EQ(bar->GetButtonID(0), 0x80000001u);
    EXPECT_EQ(bar->GetButtonID(6), 0x80000007u);
    // Before any switch every menu's buttons show; both "&File" buttons are there.
    EXPECT_EQ(bar->GetMenuMask(), 0xFFFFFFFFu);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"&File", "&View", "&Help", "&File", "&Edit", "&Window", "&Help"}));
    EXPECT_EQ(bar->FindMnemonic('F'), 0);
    const auto* docFile = dynamic_cast<const SECTBMenuBtn*>(bar->GetButton(3));
    ASSERT_NE(docFile, nullptr);
    // At this stage the button's m_hMenu holds the id of its menu and not a handle, with the
    // popup's position in m_nParam.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(docFile->m_hMenu), kDocMenu);
    EXPECT_EQ(docFile->m_nParam, 0);
    EXPECT_EQ(docFile->m_nExtra, 2);

    ASSERT_TRUE(bar->SwitchMenu(kDocMenu));
    // Registered second, the document menu has the second bit, which is 2.
    EXPECT_EQ(bar->GetMenuMask(), 2u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"&File", "&Edit", "&Window", "&Help"}));
    // The main menu's three buttons are hidden but keep their places, so the document's "&File" is
    // still at index 3.
    EXPECT_EQ(bar->FindMnemonic('F'), 3);
    EXPECT_EQ(bar->FindMnemonic('V'), -1) << "a hidden menu's mnemonic does not count";

    // An unknown menu changes nothing; the main frame's menu is found through its resource id.
    EXPECT_FALSE(bar->SwitchMenu(9999));
    EXPECT_EQ(bar->GetCurrentMenuID(), kDocMenu);
    ASSERT_TRUE(bar->SwitchMenu(SEC_IDR_MAINFRAME_MENU));
    EXPECT_EQ(bar->GetCurrentMenuID(), SEC_IDR_MAINFRAME_MENU);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"&File", "&View", "&Help"}));
}

TEST_F(MenuBarTest, MissingMenusGiveNoBitAndNoButtons)
{
    EXPECT_FALSE(bar->SetMenuInfo({9998, 9999}));
    EXPECT_EQ(bar->GetBtnCount(), 0);
    // One readable menu is enough for success; the unreadable one is passed over without using up
    // a bit.
    ASSERT_TRUE(bar->SetMenuInfo({9998, kDocMenu}));
    EXPECT_EQ(bar->GetBtnCount(), 4);
    EXPECT_EQ(bar->GetMenuBit(kDocMenu), 1u) << "the readable menu takes the first bit";
    EXPECT_FALSE(bar->SwitchMenu(9998));
}

TEST_F(MenuBarTest, AltMnemonicOpensTheCurrentMenusPopup)
{
    ASSERT_TRUE(bar->SwitchMenu(kDocMenu));
    // The whole sequence is queued before pumping. The popup opens inside Pump and runs its own
    // loop there, so the Escape that closes it must already be waiting.
    user::InjectKey(VK_MENU, true);
    Press('F');
    user::InjectKey(VK_MENU, false);
    Press(VK_ESCAPE);
    Pump();
    ASSERT_FALSE(frame->popups.empty());
    EXPECT_EQ(frame->popups.front(), Popup(kDocMenu, 0));
    EXPECT_FALSE(bar->IsInMenuMode());
}

TEST_F(MenuBarTest, AltAloneEntersMenuModeAndArrowsWrapThroughNone)
{
    ASSERT_TRUE(bar->SwitchMenu(kMainMenu));
    Press(VK_MENU);
    Pump();
    ASSERT_TRUE(bar->IsInMenuMode());
    EXPECT_EQ(Hot(), 0);
    // From button 0, Right gives 1 and 2, then none, then 0 again; the final Left goes from 0 back
    // to none. Menu mode stays on even while no button is hot.
    const std::vector<int> expected{1, 2, -1, 0, -1};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        Press(i == 4 ? VK_LEFT : VK_RIGHT);
        Pump();
        EXPECT_TRUE(bar->IsInMenuMode());
        EXPECT_EQ(Hot(), expected[i]);
    }
    // Alt again leaves menu mode and its release does not enter it again.
    Press(VK_MENU);
    Pump();
    EXPECT_FALSE(bar->IsInMenuMode());
    EXPECT_EQ(Hot(), -1);
}

TEST_F(MenuBarTest, AltUsedWithAnotherKeyDoesNotEnterMenuModeOnItsRelease)
{
    ASSERT_TRUE(bar->SwitchMenu(kDocMenu));
    // A letter, a digit and a function key. None is a mnemonic of the document menu, so no popup
    // may open either.
    for (const UINT key : {UINT('K'), UINT('1'), UINT(VK_F5)}) {
        SCOPED_TRACE(key);
        user::InjectKey(VK_MENU, true);
        Press(key);
        user::InjectKey(VK_MENU, false);
        Pump();
        EXPECT_FALSE(bar->IsInMenuMode());
        EXPECT_TRUE(frame->popups.empty());
    }
    Press(VK_MENU);
    Pump();
    EXPECT_TRUE(bar->IsInMenuMode()) << "Alt alone still enters menu mode afterwards";
}

TEST_F(MenuBarTest, AltRightDownOpensTheSecondMenu)
{
    ASSERT_TRUE(bar->SwitchMenu(kDocMenu));
    Press(VK_MENU);
    Pump();
    Press(VK_RIGHT);
    Pump();
    // Down opens the popup under the hot button, which is "&Edit" after one step right, and the
    // Escape behind it closes that popup.
    user::InjectKey(VK_DOWN, true);
    Press(VK_ESCAPE);
    Pump();
    ASSERT_FALSE(frame->popups.empty());
    EXPECT_EQ(frame->popups.front(), Popup(kDocMenu, 1));
    EXPECT_FALSE(bar->IsInMenuMode());
}

TEST_F(MenuBarTest, ArrowsInAnOpenPopupSwitchToTheNextMenuWithoutNesting)
{
    ASSERT_TRUE(bar->SwitchMenu(kDocMenu));
    // The first popup gets Right, the second Left and the third Escape, so the path is "&File",
    // "&Edit" and "&File" again. The exact list of three shows that each switch opened one popup.
    frame->keysAfterPopup = {{1, {VK_RIGHT}}, {2, {VK_LEFT}}, {3, {VK_ESCAPE}}};
    user::InjectKey(VK_MENU, true);
    Press('F');
    user::InjectKey(VK_MENU, false);
    Pump();
    EXPECT_EQ(frame->popups, (std::vector<HMENU>{Popup(kDocMenu, 0), Popup(kDocMenu, 1), Popup(kDocMenu, 0)}));
    EXPECT_FALSE(bar->IsInMenuMode());
    EXPECT_EQ(Hot(), -1);
}

TEST_F(MenuBarTest, F10EntersMenuModeUnlessAnAcceleratorBindsIt)
{
    Press(VK_F10);
    Pump();
    EXPECT_TRUE(bar->IsInMenuMode());
    Press(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(bar->IsInMenuMode());

    // The table binds F10 to a command, so the same key now belongs to the accelerator and must no
    // longer reach the bar.
    frame->m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(24503));
    ASSERT_NE(frame->m_hAccelTable, nullptr);
    Press(VK_F10);
    Pump();
    EXPECT_FALSE(bar->IsInMenuMode());
}

TEST_F(MenuBarTest, AMouseButtonLeavesMenuMode)
{
    Press(VK_MENU);
    Pump();
    ASSERT_TRUE(bar->IsInMenuMode());
    // The point is inside the frame, which spans 100 to 900 by 50 to 650, and well below the
    // docked bar, so the click hits no button.
    user::InjectMouseButton(user::LeftButton, true, 500, 400);
    user::InjectMouseButton(user::LeftButton, false, 500, 400);
    Pump();
    EXPECT_FALSE(bar->IsInMenuMode());
}

TEST_F(MenuBarTest, AnEmptiedMenuBarStays)
{
    ASSERT_EQ(bar->GetDlgCtrlID(), static_cast<int>(SEC_IDW_MENUBAR));
    while (bar->GetBtnCount() > 0)
        bar->RemoveButton(0);
    // Any message posted by the removals is delivered here, before the check that the bar is still
    // there.
    Pump();
    EXPECT_TRUE(::IsWindow(bar->m_hWnd));
    EXPECT_EQ(frame->GetControlBar(SEC_IDW_MENUBAR), bar);
}

// The multiple-document bar keeps the child's caption buttons at its ends and out of stored layouts.
TEST(MDIMenuBar, CaptionButtonsStayAtTheEndsAndAreNeverStored)
{
    // There is no fixture here, so the test resets the window system itself at both ends. The bar
    // stays without a window throughout; buttons and stored layout work without one.
    user::ResetWindowSystem();
    std::string error;
    ASSERT_TRUE(user::LoadResourceScript(kMenuScript, &error)) << error;
    SECMDIMenuBar bar;
    ASSERT_TRUE(bar.SetMenuInfo({kDocMenu}));
    // The document menu's four buttons, with one caption button added at each end.
    ASSERT_EQ(bar.GetBtnCount(), 6);
    EXPECT_EQ(bar.GetButton(0), &bar.SysMenuButton());
    EXPECT_EQ(bar.GetButton(5), &bar.CaptionButton());
    EXPECT_TRUE(bar.SysMenuButton().IsHidden()) << "no maximised child";
    EXPECT_TRUE(bar.CaptionButton().IsHidden());
    EXPECT_FALSE(bar.UpdateCaptionButtons(FALSE)) << "nothing to change";

    SECControlBarInfo info;
    bar.GetBarInfoEx(&info);
    auto* stored = dynamic_cast<SECCustomToolBarInfoEx*>(info.m_pExtension);
    ASSERT_NE(stored, nullptr);
    // Just the four menu buttons are stored, and the bar still has its six afterwards.
    EXPECT_EQ(stored->m_btnInfo.size(), 4u);
    EXPECT_EQ(bar.GetBtnCount(), 6);
    user::ResetWindowSystem();
}

TEST(MDIMenuBar, CaptionPartsHitOnlyWhatTheChildAllows)
{
    SECBtnCaption caption;
    caption.m_cxGlyph = 16;
    caption.m_cyGlyph = 14;
    // From x = 100 with 16-pixel glyphs, minimise covers 100 to 115, restore 116 to 131, the gap
    // 132 and 133, and close 134 to 149.
    caption.SetPos(100, 2);
    struct Case {
        DWORD style;
        int x;
        int part;
    };
    // Without a minimise box a click on minimise hits nothing while close still works. Without a
    // system menu even close gives nothing.
    const Case cases[] = {
        {WS_SYSMENU | WS_MINIMIZEBOX, 100, SECBtnCaption::kMinimize},
        {WS_SYSMENU | WS_MINIMIZEBOX, 116, SECBtnCaption::kRestore},
        {WS_SYSMENU | WS_MINIMIZEBOX, 134, SECBtnCaption::kClose},
        {WS_SYSMENU | WS_MINIMIZEBOX, 132, SECBtnCaption::kNone},  // the gap before close
        {WS_SYSMENU | WS_MINIMIZEBOX, 150, SECBtnCaption::kNone},  // right edge exclusive
        {WS_SYSMENU, 100, SECBtnCaption::kNone},
        {WS_SYSMENU, 140, SECBtnCaption::kClose},
        {WS_MINIMIZEBOX, 140, SECBtnCaption::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        caption.m_dwChildStyle = c.style;
        // The height 5 lies inside the glyphs, which run from 2 to 15, so x alone decides the
        // result.
        EXPECT_EQ(caption.HitTestPart(c.x, 5), c.part);
    }
}

}  // namespace
