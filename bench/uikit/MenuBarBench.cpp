// Menus' hot paths: one hot-tracking step of the mouse along the menu bar in menu mode, opening a
// 40-item popup with command images (initialise, measure and draw every item), and installing 500
// shortcuts into a frame whose menu has 300 items.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/Resources.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/toolbars/SECMenuBar.h"
#include "uikit/toolbars/SECShortcutTable.h"
#include "uikit/toolbars/SECToolBarManager.h"

namespace {

// The picture row is 64 pixels wide, 16 for each of the four buttons. Menu 9302 has five popups,
// the number the hot-tracking loop counts by; its command 105 has no button and so no picture
// here.
const char kScript[] = R"(9301 TOOLBAR 16, 15
BEGIN
    BUTTON 101
    BUTTON 102
    BUTTON 103
    BUTTON 104
END
9301 BITMAP 64, 1
BEGIN
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyy"
END
9302 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open", 101
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Undo", 102
    END
    POPUP "&View"
    BEGIN
        MENUITEM "&Grid", 103
    END
    POPUP "&Tools"
    BEGIN
        MENUITEM "&Options", 104
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About", 105
    END
END
)";

// A frame with a toolbar manager and, on request, a menu bar; bitmap menus are on.
struct Scene {
    CWinApp app{"QvxMenuBarBench"};
    SECFrameWnd* frame = new SECFrameWnd;
    // Destroyed after the body of ~Scene, so the manager outlives the frame's window, which holds
    // a bare pointer to it.
    std::unique_ptr<SECToolBarManager> mgr;
    SECMenuBar* bar = nullptr;

    explicit Scene(bool withMenuBar)
    {
        user::ResetWindowSystem();
        user::SetDesktopSize(1920, 1080);
        // Must come before LoadToolBarResource and SetMenuInfo, which look up 9301 and 9302 among
        // the resources registered here.
        user::LoadResourceScript(kScript);
        mgr = std::make_unique<SECToolBarManager>(frame);
        frame->SetToolBarManager(mgr.get());
        mgr->LoadToolBarResource(9301u, 0u);
        frame->EnableBitmapMenus(TRUE);
        if (withMenuBar) {
            bar = new SECMenuBar;
            // The bar frees itself when its window is destroyed, so Scene keeps only a plain
            // pointer and never deletes it.
            bar->m_bAutoDelete = TRUE;
            frame->m_pMenuBar = bar;
        }
        frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000));
        app.m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        if (bar) {
            // The bar was handed to the frame before the frame's Create, but its own window has to
            // wait until now, since it needs the frame's window as parent.
            bar->CreateEx(BAREX_FLAT_BORDERS, frame);
            bar->EnableDocking(CBRS_ALIGN_ANY);
            frame->DockControlBar(bar);
            bar->SetMenuInfo({9302u});
            frame->RecalcLayout();
        }
        user::PumpPending();
        frame->SetActiveWindow();
    }
    ~Scene()
    {
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        user::ResetWindowSystem();
    }
};

void BM_MenuBarHotTrackingStep(benchmark::State& state)
{
    Scene scene(true);
    // Menu mode is entered once, outside the loop, so the passes time only the move from one item
    // to the next.
    scene.bar->EnterMenuMode(0);
    int i = 0;
    for (auto _ : state) {
        CRect r;
        // Neighbouring items in turn, going back to the first after the fifth, so each step lands
        // on a different item from the one before.
        scene.bar->GetItemRect(i % 5, &r);
        scene.bar->EnterMenuModeAt(r.CenterPoint());
        ++i;
    }
    scene.bar->ExitMenuMode();
}
BENCHMARK(BM_MenuBarHotTrackingStep)->Unit(benchmark::kMicrosecond);

void BM_OpenFortyItemBitmapPopup(benchmark::State& state)
{
    Scene scene(false);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made compatible with the screen and not with dc: a new memory DC holds a monochrome bitmap,
    // and a copy of its format would have no colours. The height leaves 24 pixels for each of the
    // 40 items.
    HBITMAP surface = ::CreateCompatibleBitmap(screen, 300, 40 * 24);
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept so that it can be selected back at the end; a bitmap still selected
    // into a DC must not be deleted.
    HGDIOBJ old = ::SelectObject(dc, surface);
    for (auto _ : state) {
        state.PauseTiming();
        // Built afresh in each pass, outside the timing, so that WM_INITMENUPOPUP meets a popup
        // the frame has not prepared yet.
        HMENU popup = ::CreatePopupMenu();
        for (int i = 0; i < 40; ++i) {
            // Item 13 reads "Command &13", a tab and "Ctrl+3", and gets command 101 + 13 % 4 =
            // 102. The ids stay within 101 to 104, the toolbar's buttons, so each item has a
            // picture to draw.
            const std::string text = "Command &" + std::to_string(i) + "\tCtrl+" + std::to_string(i % 10);
            ::AppendMenu(popup, MF_STRING, static_cast<UINT_PTR>(101 + i % 4), text.c_str());
        }
        state.ResumeTiming();
        scene.frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        int y = 0;
        for (int i = 0; i < 40; ++i) {
            MENUITEMINFO mi{};
            mi.cbSize = sizeof mi;
            // The item data is read after the popup was initialised, so whatever the frame
            // attached there reaches the measure and draw messages, as it would from the system.
            mi.fMask = MIIM_DATA | MIIM_ID;
            ::GetMenuItemInfo(popup, static_cast<UINT>(i), TRUE, &mi);
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, mi.wID, 0, 0, mi.dwItemData};
            scene.frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            DRAWITEMSTRUCT draw{ODT_MENU, 0, mi.wID, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(popup), dc,
                                RECT{0, y, 300, y + static_cast<LONG>(measure.itemHeight)}, mi.dwItemData};
            scene.frame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            // The measured height places the next item: with heights of 20, the second is drawn
            // from 20 to 40.
            y += static_cast<int>(measure.itemHeight);
        }
        state.PauseTiming();
        ::DestroyMenu(popup);
        state.ResumeTiming();
    }
    ::SelectObject(dc, old);
    ::DeleteObject(surface);
    ::DeleteDC(dc);
}
BENCHMARK(BM_OpenFortyItemBitmapPopup)->Unit(benchmark::kMicrosecond);

void BM_ApplyFiveHundredShortcuts(benchmark::State& state)
{
    Scene scene(false);
    // The frame's menu: 10 popups of 30 commands.
    HMENU menu = ::CreateMenu();
    for (int p = 0; p < 10; ++p) {
        HMENU popup = ::CreatePopupMenu();
        for (int i = 0; i < 30; ++i) {
            // Commands run from 1000 to 1299; popup 2, item 5 is "Item &65" with command 1065.
            const std::string text = "Item &" + std::to_string(p * 30 + i);
            ::AppendMenu(popup, MF_STRING, static_cast<UINT_PTR>(1000 + p * 30 + i), text.c_str());
        }
        ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), ("Menu &" + std::to_string(p)).c_str());
    }
    ::DestroyMenu(scene.frame->m_hMenuDefault);
    scene.frame->m_hMenuDefault = menu;
    SECShortcutTable table;
    for (int i = 0; i < 500; ++i) {
        // The two low bits of i choose the modifiers: Ctrl when odd, otherwise Alt, with Shift
        // added for the second bit. For i = 263 that is Ctrl+Shift, the key is VK_F1 + 11 = F12
        // and the command 1263.
        const auto flags = static_cast<BYTE>(FVIRTKEY | (i & 1 ? FCONTROL : FALT) | (i & 2 ? FSHIFT : 0));
        const auto key = static_cast<WORD>(i < 260 ? 'A' + i % 26 : VK_F1 + i % 12);
        // The command wraps at 300, so shortcuts 300 to 499 give commands 1000 to 1199 a second
        // entry.
        ACCEL a{flags, key, static_cast<WORD>(1000 + i % 300)};
        table.Add(a);
    }
    // The table is filled beforehand; the loop times Apply alone, over the same table and menu in
    // each pass.
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Apply());
}
BENCHMARK(BM_ApplyFiveHundredShortcuts)->Unit(benchmark::kMicrosecond);

}  // namespace
