// Layer sets applied to many layers, and the report list sorted by a column of many rows.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/user/Desktop.h"
#include "ui/layers/CExtListCtrl.h"

namespace {

// A set of every other layer visible and every tenth frozen, applied to 5,000 layers.
void BM_ApplyLayerSet5000(benchmark::State& state)
{
    CDocInfo doc;
    CLayerList set;
    for (int i = 0; i < 5000; ++i) {
        auto* layer = new WZLayer(&doc);
        doc.AddLayer(nullptr, layer, true);
        layer->mVisible = i % 2 == 0;
        layer->mFrozen = i % 10 == 0;
    }
    doc.SetCurrentLayer(doc.FindLayer(0));
    set.CaptureLayers(doc, true);
    CLayerList all;
    all.mPermanent = all.mShowAll = true;
    for (auto _ : state) {
        all.ApplyToLayers(doc, {});
        set.ApplyToLayers(doc, {});
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ApplyLayerSet5000)->Unit(benchmark::kMillisecond);

// 100,000 rows (each with its own item data, as the lists give them) sorted by their number column and
// by their text column in turn.
void BM_SortListColumn100000(benchmark::State& state)
{
    user::ResetWindowSystem();
    CWnd host;
    host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
    CExtListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 600, 400), &host, 100);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    list.InsertColumn(1, "Count", LVCFMT_RIGHT, 80);
    std::vector<COLORREF> colours;
    for (int row = 0; row < 100000; ++row) {
        list.InsertItem(row, ("Object " + std::to_string(row)).c_str());
        list.SetItemText(row, 1, std::to_string((row * 7919) % 100003).c_str());
        list.SetItemData(row, static_cast<DWORD_PTR>(row) + 1);
        colours.push_back(static_cast<COLORREF>(row));
    }
    list.SetColumnFormats({0, CExtListCtrl::kSortAsInteger});
    list.SetRowColors(colours);
    int column = 0;
    for (auto _ : state) {
        column ^= 1;
        list.SortByColumn(column);
    }
    list.DestroyWindow();
    host.DestroyWindow();
    user::ResetWindowSystem();
}
BENCHMARK(BM_SortListColumn100000)->Unit(benchmark::kMillisecond);

} // namespace
