// Toolbars' hot paths: repainting five docked toolbars of twelve buttons, one resize step of a
// floating 60-button toolbar, and one hot-tracking step.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "platform/user/Resources.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/toolbars/SECCustomToolBar.h"
#include "uikit/toolbars/SECToolBarManager.h"

namespace {

// Measures three toolbar operations on a frame window built by one fixture: painting docked bars,
// laying out a floating bar at changing widths, and following the mouse across a bar. The fixture
// loads a small toolbar resource from the script text into a toolbar manager, and the bars added
// later take their manager and style from it. Each benchmark adds the bars it needs and lets the
// frame lay them out before its loop starts.
const char kScript[] = R"(9201 TOOLBAR 16, 15
BEGIN
    BUTTON 101
    BUTTON 102
    BUTTON 103
    BUTTON 104
END
9201 BITMAP 64, 1
BEGIN
    "rrrrrrrrrrrrrrrrggggggggggggggggbbbbbbbbbbbbbbbbyyyyyyyyyyyyyyyy"
END
)";

struct Scene {
    CWinApp app{"QvxToolbarBench"};
    // Allocated with new and ended through DestroyWindow, since MFC frame windows delete
    // themselves when their window goes.
    SECFrameWnd* frame = new SECFrameWnd;
    std::unique_ptr<SECToolBarManager> mgr;
    // Plain pointers for looping over the bars; m_bAutoDelete leaves freeing them to the
    // destruction of their windows.
    std::vector<SECCustomToolBar*> bars;
    Scene()
    {
        user::ResetWindowSystem();
        user::SetDesktopSize(1920, 1080);
        user::LoadResourceScript(kScript);
        frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000));
        app.m_pMainWnd = frame;
        // The frame must accept docking before Add can dock a bar to it.
        frame->EnableDocking(CBRS_ALIGN_ANY);
        mgr = std::make_unique<SECToolBarManager>(frame);
        frame->SetToolBarManager(mgr.get());
        // The number matches the TOOLBAR and BITMAP entries of the script, whose 64 pixel wide
        // bitmap gives 16 pixels to each of the four buttons.
        mgr->LoadToolBarResource(9201u, 0u);
        mgr->EnableCoolLook(TRUE);
    }
    SECCustomToolBar* Add(UINT id, int buttons)
    {
        // Position 5 of each six gets id 0, a separator, and the rest cycle through 101 to 104.
        // For 12 entries that is 101, 102, 103, 104, 101, 0, 103, 104, 101, 102, 103, 0: ten
        // buttons and two separators.
        std::vector<UINT> ids;
        for (int i = 0; i < buttons; ++i)
            ids.push_back(i % 6 == 5 ? 0 : 101 + static_cast<UINT>(i % 4));
        auto* bar = new SECCustomToolBar;
        bar->SetManager(mgr.get());
        bar->m_bAutoDelete = TRUE;
        bar->CreateEx(BAREX_FLAT_BORDERS | BAREX_GRIPPER, frame, mgr->ToolBarStyle(), id, "Bench");
        bar->EnableDocking(CBRS_ALIGN_ANY);
        bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        bars.push_back(bar);
        return bar;
    }
    ~Scene()
    {
        // The bars go down with the frame while the manager they were given still exists; the
        // manager is freed afterwards.
        frame->DestroyWindow();
        mgr.reset();
        user::ResetWindowSystem();
    }
};

void BM_RepaintFiveToolbars(benchmark::State& state)
{
    Scene scene;
    for (UINT i = 0; i < 5; ++i)
        scene.Add(0xE800 + i, 12);
    scene.frame->RecalcLayout();
    user::PumpPending();
    for (auto _ : state) {
        // Paints directly through a client DC, so neither invalidation nor message handling is
        // part of the time.
        for (SECCustomToolBar* bar : scene.bars) {
            CClientDC dc(bar);
            bar->DoPaint(&dc);
        }
    }
}
BENCHMARK(BM_RepaintFiveToolbars)->Unit(benchmark::kMicrosecond);

void BM_ResizeFloatingSixtyButtons(benchmark::State& state)
{
    Scene scene;
    SECCustomToolBar* bar = scene.Add(0xE800, 60);
    scene.frame->FloatControlBar(bar, 300, 300);
    scene.frame->RecalcLayout();
    int width = 200;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bar->CalcDynamicLayout(width, LM_HORZ | LM_COMMIT));
        // Runs through 200, 223, 246 and so on up to 614, then starts again at 200: 19 widths, so
        // consecutive passes never ask for the same one.
        width = width >= 600 ? 200 : width + 23;
    }
}
BENCHMARK(BM_ResizeFloatingSixtyButtons)->Unit(benchmark::kMicrosecond);

void BM_HotTrackingStep(benchmark::State& state)
{
    Scene scene;
    SECCustomToolBar* bar = scene.Add(0xE800, 12);
    scene.frame->RecalcLayout();
    user::PumpPending();
    scene.frame->SetActiveWindow();
    CRect r;
    // Read after layout and pending messages, once the bar has its docked position, because the
    // cursor is placed in screen coordinates.
    bar->GetWindowRect(&r);
    // Selects one of ten spots 23 pixels apart, from 10 to 217 pixels right of the bar's left
    // edge. Neighbouring passes use different spots, so the cursor really moves each time.
    int i = 0;
    for (auto _ : state) {
        // The mouse move reaches the toolbar, which updates its hot button.
        ::SetCursorPos(r.left + 10 + (i % 10) * 23, r.top + r.Height() / 2);
        user::PumpPending();
        ++i;
    }
}
BENCHMARK(BM_HotTrackingStep)->Unit(benchmark::kMicrosecond);

}  // namespace
