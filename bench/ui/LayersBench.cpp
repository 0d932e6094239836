// Layer sets applied to many layers, the layer manager opened over a large plan, and the report list
// sorted by a column of many rows.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/user/Desktop.h"
#include "track/line/WZLine.h"
#include "ui/layers/CExtListCtrl.h"
#include "ui/layers/CLayerEnableDlg.h"
#include "ui/layers/LayerDialogResources.h"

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

// Goal: the layer manager over 500 layers and 100,000 straights (spread over the layers) opens and
// paints under 150 ms: the layers' contents counted, every row made, the window drawn.
void BM_OpenLayerDialog500Layers(benchmark::State& state)
{
    constexpr int kLayers = 500;
    constexpr int kLines = 100000;
    user::ResetWindowSystem();
    CDocInfo doc;
    std::vector<WZLayer*> layers;
    for (int i = 0; i < kLayers; ++i) {
        auto* layer = new WZLayer(&doc);
        layer->mName.Format("Layer %d", i);
        doc.AddLayer(nullptr, layer, true);
        layers.push_back(layer);
    }
    doc.SetCurrentLayer(layers.front());
    for (int i = 0; i < kLines; ++i) {
        auto* line = new WZLine(&doc);
        line->SetStartPoint(WZVector3(0.0, i * 0.01, 0.0));
        line->SetEndPoint(WZVector3(1.0, i * 0.01, 0.0));
        line->SetLayer(layers[static_cast<size_t>(i % kLayers)], FALSE);
        doc.AssignObjectNumber(line, TRUE, nullptr);
        doc.AddObject(line, TRUE, TRUE);
    }
    for (auto _ : state) {
        CLayerEnableDlg dialog(doc, nullptr);
        dialog.Create(qvx::ui::kLayerEnableTemplate, nullptr);
        dialog.ShowWindow(SW_SHOW);
        dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        state.PauseTiming();
        state.counters["rows"] = dialog.List().GetItemCount();
        dialog.DestroyWindow();
        state.ResumeTiming();
    }
    user::ResetWindowSystem();
}
BENCHMARK(BM_OpenLayerDialog500Layers)->Unit(benchmark::kMillisecond);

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
