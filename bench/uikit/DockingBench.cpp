// The docking library's hot paths: laying out 30 sized bars on four sides, one drag step and one
// splitter step, and saving and restoring the layout of those 30 bars.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/CMemFile.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Desktop.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECWorkbookWnd.h"

namespace {

// Dealt round four sides and two rows, 30 bars put 8 on the top, 8 on the bottom, 7 on the left
// and 7 on the right.
constexpr int kBars = 30;

class BenchBar : public SECControlBar {
public:
    BOOL Make(CWnd* parent, UINT id)
    {
        if (!Create(parent, "Bar", WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC,
                    BAREX_FILL_CHILD | BAREX_FLAT_BORDERS | BAREX_GRIPPER, id))
            return FALSE;
        // Docking needs consent from both ends: the bar gives its own here, and Scene enables the
        // same sides on the frame.
        EnableDocking(CBRS_ALIGN_ANY);
        return TRUE;
    }
};

// A 1600 x 1000 frame with 30 bars: two rows on each side, shares spread over each row.
struct Scene {
    // Declared first so that the application object exists before the frame and is destroyed after
    // everything else in the scene.
    CWinApp app{"QvxDockBench"};
    // A plain pointer because an MFC frame deletes itself once its window is destroyed; ~Scene
    // calls DestroyWindow and must not delete it as well.
    SECFrameWnd* frame = new SECFrameWnd;
    std::vector<std::unique_ptr<BenchBar>> bars;
    Scene()
    {
        user::ResetWindowSystem();
        user::SetDesktopSize(1920, 1080);
        frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000));
        app.m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        const UINT sides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
        for (int i = 0; i < kBars; ++i) {
            auto bar = std::make_unique<BenchBar>();
            bar->Make(frame, static_cast<UINT>(8000 + i));
            // The side changes with each bar and the row with every fourth: bar 13 goes to
            // sides[1], the bottom, in row (13 / 4) % 2 = 1.
            frame->DockControlBarEx(bar.get(), sides[i % 4], 9, (i / 4) % 2, 0.25f, 80);
            // Only the unique_ptr moves, so the address given to the frame stays valid while the
            // vector grows.
            bars.push_back(std::move(bar));
        }
        frame->RecalcLayout();
        // Messages queued by the set-up are handled now, so that they do not land in a timed loop.
        user::PumpPending();
    }
    ~Scene()
    {
        // The bars must go while the frame still exists. Left to the member destructors, they
        // would be destroyed after this body, when the frame has already deleted itself.
        bars.clear();
        frame->DestroyWindow();
        user::ResetWindowSystem();
    }
    // Null when the frame has no bar of that id or the bar is of another class.
    SECDockBar* Dock(UINT id) { return dynamic_cast<SECDockBar*>(frame->GetControlBar(id)); }
};

void BM_RecalcLayoutThirtyBars(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.frame->RecalcLayout();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecalcLayoutThirtyBars)->Unit(benchmark::kMicrosecond);

// What a drag does per mouse step over a dock bar: the side found, the drop rectangle, the outline.
void BM_DragStep(benchmark::State& state)
{
    Scene scene;
    SECDockBar* top = scene.Dock(AFX_IDW_DOCKBAR_TOP);
    CRect dock;
    top->GetWindowRect(&dock);
    HDC dc = ::GetDC(nullptr);
    CRect last;
    int x = 0;
    for (auto _ : state) {
        // The dragged rectangle is 300 x 190 in screen coordinates, like the dock bar's own
        // rectangle.
        CRect drag(dock.left + 100 + x, dock.top + 10, dock.left + 400 + x, dock.top + 200);
        CDockBar* found = nullptr;
        scene.frame->CanDock(drag, CBRS_ALIGN_ANY, &found);
        int row = -1;
        CRect cached;
        CPoint cachedPoint;
        // The top dock bar is asked directly, whatever CanDock found, so each step pays for both
        // calls. Bar 1 was docked at the bottom, so this is a move to another side.
        CRect outline = top->CalcDropRect(scene.bars[1].get(), drag, drag.CenterPoint(), row, cached, cachedPoint);
        ::DrawDragRect(dc, &outline, CSize(1, 1), last.IsRectEmpty() ? nullptr : &last, CSize(1, 1), nullptr, nullptr);
        // Kept so that the next step can erase this outline while drawing its own; the first step
        // has none and passes null.
        last = outline;
        // Moves 7 pixels a step and wraps at 200 (196 is followed by 3), so successive outlines
        // differ.
        x = (x + 7) % 200;
    }
    ::ReleaseDC(nullptr, dc);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_SplitterStep(benchmark::State& state)
{
    Scene scene;
    SECDockBar* top = scene.Dock(AFX_IDW_DOCKBAR_TOP);
    SECDockBar::Splitter* between = nullptr;
    for (auto& s : top->m_arrSplitters)
        if (s->m_nKind == 1)
            between = s.get();
    // The sign flips each pass, so the splitter swings between two places instead of drifting to a
    // limit.
    int delta = 3;
    for (auto _ : state) {
        if (between)
            top->MoveSplitter(between, delta);
        delta = -delta;
        scene.frame->RecalcLayout();
        // The pointer is looked up again after the layout, not carried over it, because the array
        // owns the splitters and the layout may change it.
        for (auto& s : top->m_arrSplitters)
            if (s->m_nKind == 1)
                between = s.get();
    }
}
BENCHMARK(BM_SplitterStep)->Unit(benchmark::kMicrosecond);

void BM_SaveAndRestoreThirtyBars(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        SECDockState saved;
        saved.GetState(scene.frame);
        CMemFile file;
        {
            // The inner scope ends the archive before the file is read: its destructor flushes the
            // buffered tail into the file.
            CArchive ar(&file, CArchive::store);
            saved.Serialize(ar);
        }
        // Storing left the position at the end, where loading would find nothing.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        SECDockState loaded;
        loaded.Serialize(ar);
        // The state goes back to the frame it was taken from, so each pass starts from the layout
        // just saved.
        loaded.SetState(scene.frame);
    }
}
BENCHMARK(BM_SaveAndRestoreThirtyBars)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A workbook of 50 sheets in workbook mode: the tab strip painted afresh.
void BM_TabStripFiftySheets(benchmark::State& state)
{
    user::ResetWindowSystem();
    user::SetDesktopSize(1920, 1080);
    CWinApp app("QvxTabBench");
    auto* book = new SECWorkbookWnd;
    book->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 1000));
    app.m_pMainWnd = book;
    book->EnableDocking(CBRS_ALIGN_ANY);
    book->SetWorkbookMode(TRUE);
    for (int i = 0; i < 50; ++i) {
        auto* sheet = new SECWorksheetWnd;
        CString title;
        title.Format("Layout sheet %d with a long name", i + 1);
        sheet->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, book);
    }
    user::PumpPending();
    for (auto _ : state) {
        book->InvalidateTabStrip();
        // Paints at once. Without it the invalidations would merge into one pending paint, and the
        // loop would time only the marking.
        book->UpdateWindow();
    }
    // Takes the sheets with it, as they are child windows of the book.
    book->DestroyWindow();
    user::ResetWindowSystem();
}
BENCHMARK(BM_TabStripFiftySheets)->Unit(benchmark::kMicrosecond);

}  // namespace
