// Layout and drag speed of the docking frame-work.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/mfc/DockBar.h"
#include "platform/mfc/DockContext.h"
#include "platform/user/Desktop.h"

namespace {

// A bar with a constant size: 150 by 26 lying flat and 26 by 150 standing upright. When stretching
// is requested, the long side becomes 32767. The dynamic layout never stretches and counts as
// horizontal if either of the two flags is set.
class FixedBar : public CControlBar {
public:
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        return bHorz ? CSize(bStretch ? 32767 : 150, 26) : CSize(26, bStretch ? 32767 : 150);
    }
    CSize CalcDynamicLayout(int, DWORD nMode) override { return CalcFixedLayout(FALSE, (nMode & (LM_HORZ | LM_HORZDOCK)) != 0); }
};

// A frame with bars docked three to a side.
struct Scene {
    // A plain pointer without a delete, as an MFC frame window deletes itself once its window has
    // been destroyed.
    CFrameWnd* frame = new CFrameWnd;
    std::vector<std::unique_ptr<FixedBar>> bars;
    Scene()
    {
        // Clears what an earlier scene left behind, and must come before the desktop size is set
        // and windows are created.
        user::ResetWindowSystem();
        user::SetDesktopSize(1920, 1080);
        frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        const UINT sides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
        // The remainder deals the bars round the sides: bars 0, 4 and 8 go to the top, 1, 5 and 9
        // to the bottom.
        for (int i = 0; i < 12; ++i) {
            auto bar = std::make_unique<FixedBar>();
            bar->m_dwStyle = CBRS_TOP;
            bar->CWnd::Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(), frame, 100 + i);
            bar->EnableDocking(CBRS_ALIGN_ANY);
            frame->DockControlBar(bar.get(), sides[i % 4]);
            bars.push_back(std::move(bar));
        }
        frame->RecalcLayout();
        // Handles messages queued by the setup now, so they do not fall into the measurement.
        user::PumpPending();
    }
    ~Scene()
    {
        // The bars are children of the frame and docked in it, so they go first, while it still
        // exists.
        bars.clear();
        frame->DestroyWindow();
        user::ResetWindowSystem();
    }
};

void BM_RecalcLayout12Bars(benchmark::State& state)
{
    Scene scene;
    // Flips between 1 and 0, which makes the frame 1560 and 1600 wide in turn.
    int wide = 0;
    for (auto _ : state) {
        // Alternate sizes so every pass really moves the bars.
        scene.frame->SetWindowPos(nullptr, 0, 0, 1600 - (wide ^= 1) * 40, 1000, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        scene.frame->RecalcLayout();
    }
}
BENCHMARK(BM_RecalcLayout12Bars)->Unit(benchmark::kMicrosecond);

// Makes InitLoop and CancelLoop callable from outside, so the benchmark can feed single moves to a
// drag.
class OpenContext : public CDockContext {
public:
    using CDockContext::CDockContext;
    using CDockContext::CancelLoop;
    using CDockContext::InitLoop;
};

void BM_DragStep(benchmark::State& state)
{
    Scene scene;
    OpenContext context(scene.bars[0].get());
    context.m_pDockSite = scene.frame;
    context.InitLoop();
    CRect r;
    scene.bars[0]->GetWindowRect(&r);
    context.m_rectDragHorz = context.m_rectFrameDragHorz = r;
    // The upright rectangle keeps the corner and swaps width and height.
    context.m_rectDragVert = context.m_rectFrameDragVert = CRect(r.TopLeft(), CSize(r.Height(), r.Width()));
    context.m_ptLast = r.TopLeft();
    int step = 0;
    for (auto _ : state) {
        // 7 and 600 share no factor, so step visits all values from 0 to 599 before repeating, and
        // the pointer covers x from 200 to 799 and y from 150 to 449.
        step = (step + 7) % 600;
        context.Move(CPoint(200 + step, 150 + step / 2));
    }
    context.CancelLoop();
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

