// The list with 100,000 rows at 1920 x 1080: scrolling with repaint, inserting, deleting all and
// deleting a block of 10,000 selected rows, type-ahead; the tree with 100,000 nodes: expanding all and
// collapsing the top item.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/user/Desktop.h"
#include "uikit/treelist/SECTreeBase.h"

namespace {

// Times the list and tree controls at a size where any work per row shows. The list tests share
// helpers that create a two-column report list in a full-desktop host window and append the rows;
// the tree tests share one that builds three levels of items. Tests that change their control
// restore it with the timer paused, so each pass starts from the same state. Each control's window
// is destroyed before the host that contains it.
constexpr int kRows = 100000;

// Declared first in each benchmark, so it is destructed last, after the control that sits in its
// window.
struct Host {
    CWnd window;
    Host()
    {
        user::ResetWindowSystem();
        user::SetDesktopSize(1920, 1080);
        window.CreateEx(0, nullptr, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr, nullptr);
    }
    ~Host()
    {
        window.DestroyWindow();
        user::ResetWindowSystem();
    }
};

void MakeList(SECListCtrl& list, CWnd& host)
{
    list.CreateEx(WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, CRect(0, 0, 1920, 1080), &host, 1);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 600);
    list.InsertColumn(1, "Size", LVCFMT_LEFT, 200);
}

// Appends rows at index 0 upwards and so expects an empty list. Building each text is part of what
// a timed caller measures.
void FillList(SECListCtrl& list)
{
    for (int i = 0; i < kRows; ++i)
        list.InsertItem(i, ("Track piece " + std::to_string(i)).c_str());
}

void BM_ListScrollOneRow(benchmark::State& state)
{
    Host host;
    SECListCtrl list;
    MakeList(list, host.window);
    FillList(list);
    list.UpdateScrollBars();
    list.UpdateWindow();
    // Alternates one line down and one line up, starting at the top. The list therefore never runs
    // into its end, where a scroll would have nothing to move or repaint.
    int step = 1;
    for (auto _ : state) {
        list.SendMessage(WM_VSCROLL, step > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        // Paints the exposed part immediately; without it the loop would time only the scroll
        // message.
        list.UpdateWindow();
        step = -step;
    }
    list.DestroyWindow();
}
BENCHMARK(BM_ListScrollOneRow)->Unit(benchmark::kMillisecond);

void BM_ListScrollOnePage(benchmark::State& state)
{
    Host host;
    SECListCtrl list;
    MakeList(list, host.window);
    FillList(list);
    list.UpdateScrollBars();
    list.UpdateWindow();
    int step = 1;
    for (auto _ : state) {
        // Same back and forth as the one-row test, but a page at a time, so much more has to be
        // redrawn.
        list.SendMessage(WM_VSCROLL, step > 0 ? SB_PAGEDOWN : SB_PAGEUP, 0);
        list.UpdateWindow();
        step = -step;
    }
    list.DestroyWindow();
}
BENCHMARK(BM_ListScrollOnePage)->Unit(benchmark::kMillisecond);

void BM_ListInsert100000(benchmark::State& state)
{
    Host host;
    for (auto _ : state) {
        state.PauseTiming();
        // A new list for each pass, created and destroyed with the timer paused, so rows go into
        // an empty control and only FillList is meant to count.
        SECListCtrl list;
        MakeList(list, host.window);
        state.ResumeTiming();
        FillList(list);
        state.PauseTiming();
        list.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListInsert100000)->Unit(benchmark::kMillisecond);

void BM_ListDeleteAll100000(benchmark::State& state)
{
    Host host;
    SECListCtrl list;
    MakeList(list, host.window);
    for (auto _ : state) {
        state.PauseTiming();
        // The previous pass left the list empty, which is what FillList needs; refilling it is not
        // timed.
        FillList(list);
        state.ResumeTiming();
        list.DeleteAllItems();
    }
    list.DestroyWindow();
}
BENCHMARK(BM_ListDeleteAll100000)->Unit(benchmark::kMillisecond);

void BM_ListDelete10000Selected(benchmark::State& state)
{
    Host host;
    SECListCtrl list;
    MakeList(list, host.window);
    for (auto _ : state) {
        state.PauseTiming();
        // The pass before left 90,000 rows behind. They are cleared so that the refill again ends
        // at exactly 100,000.
        list.DeleteAllItems();
        FillList(list);
        list.SelectRange(40000, 49999, true);
        state.ResumeTiming();
        // The arguments come to 40000, the first selected row, and 9999, the selected count less
        // one. Finding both is part of the timed work.
        list.DeleteItems(list.GetNextItem(-1, LVNI_SELECTED), list.GetSelectedCount() - 1);
    }
    list.DestroyWindow();
}
BENCHMARK(BM_ListDelete10000Selected)->Unit(benchmark::kMillisecond);

void BM_ListTypeAhead100000(benchmark::State& state)
{
    Host host;
    SECListCtrl list;
    MakeList(list, host.window);
    FillList(list);
    // The other rows begin with "Track piece", so none of them can match. The search text is in
    // lower case, so this row is found only by a comparison that ignores case.
    list.SetItemText(kRows - 1, 0, "Zebra crossing");
    for (auto _ : state) {
        // The only match is the last row: the search walks every row.
        benchmark::DoNotOptimize(list.FindItemByPrefix(1, "zeb"));
    }
    list.DestroyWindow();
}
BENCHMARK(BM_ListTypeAhead100000)->Unit(benchmark::kMillisecond);

// One top item with 1,000 groups of 99 pieces each.
void FillTree(SECTreeCtrl& tree, HTREEITEM* top)
{
    *top = tree.InsertItem("Layout");
    // Together with the top item this makes 1 + 1,000 + 99,000 = 100,000 nodes.
    for (int g = 0; g < 1000; ++g) {
        const HTREEITEM group = tree.InsertItem(("Group " + std::to_string(g)).c_str(), *top);
        for (int i = 0; i < 99; ++i)
            tree.InsertItem("Piece", group);
    }
}

void BM_TreeExpandAll100000(benchmark::State& state)
{
    Host host;
    SECTreeCtrl tree;
    tree.CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 0, CRect(0, 0, 1920, 1080), &host.window, 2);
    HTREEITEM top = nullptr;
    FillTree(tree, &top);
    for (auto _ : state) {
        tree.ExpandAll(TVI_ROOT, false);
        state.PauseTiming();
        // Collapses again off the clock; otherwise the second pass would find everything already
        // expanded.
        tree.CollapseAll(TVI_ROOT, false);
        state.ResumeTiming();
    }
    tree.DestroyWindow();
}
BENCHMARK(BM_TreeExpandAll100000)->Unit(benchmark::kMillisecond);

void BM_TreeCollapseTop100000(benchmark::State& state)
{
    Host host;
    SECTreeCtrl tree;
    tree.CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 0, CRect(0, 0, 1920, 1080), &host.window, 2);
    HTREEITEM top = nullptr;
    FillTree(tree, &top);
    for (auto _ : state) {
        state.PauseTiming();
        // Opens all levels again before timing, so that collapsing the top item hides 99,999
        // visible descendants each time.
        tree.ExpandAll(TVI_ROOT, false);
        state.ResumeTiming();
        tree.Expand(top, TVE_COLLAPSE, false);
    }
    tree.DestroyWindow();
}
BENCHMARK(BM_TreeCollapseTop100000)->Unit(benchmark::kMillisecond);

}  // namespace
