// The data bar's summary of a large selection: its extents and layer worked out and shown in the tree.

#include <benchmark/benchmark.h>

#include <memory>

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "platform/user/Desktop.h"
#include "ui/bars/DataTree.h"

namespace {

// Goal: the summary of 100,000 selected objects (on two layers, so "<Multiple>") in 20 ms.
void BM_DataBarSummary100000(benchmark::State& state)
{
    constexpr int kPoints = 100000;
    user::ResetWindowSystem();
    auto doc = std::make_unique<CDocInfo>();
    // The points alternate between these two layers, 50,000 on each, which is what makes the
    // selection a mixed one.
    WZLayer* layers[2] = {new WZLayer(doc.get()), new WZLayer(doc.get())};
    layers[0]->mName = "Base";
    layers[1]->mName = "Upper";
    for (WZLayer* layer : layers)
        doc->AddLayer(nullptr, layer, true);
    doc->SetCurrentLayer(layers[0]);
    for (int i = 0; i < kPoints; ++i) {
        auto* point = new WZPoint(doc.get());
        // Start and end are the same place. All three coordinates rise with i, so the extents keep
        // growing up to the last point, at about (999.99, 1999.98, 100.0).
        point->mStart = point->mEnd = WZVector3(i * 0.01, i * 0.02, i * 0.001);
        point->SetLayer(layers[i % 2], FALSE);
        doc->AssignObjectNumber(point, TRUE, nullptr);
        doc->AddObject(point, TRUE, TRUE);
    }
    doc->SelectAll(TRUE);
    CWnd owner;
    owner.CreateEx(0, nullptr, "Data", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr);
    CDataTree tree;
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS,
                CRect(0, 0, 300, 400), &owner, CDataTree::kTreeId);
    for (auto _ : state) {
        tree.ShowSelectionSummary(doc.get());
        // Paints the tree at once instead of leaving it to a later paint message, so the drawing
        // is timed with the summary.
        tree.UpdateWindow();
    }
    // Read after the loop, so the counters show the final rows and selection without adding to the
    // time.
    state.counters["rows"] = static_cast<double>(tree.Rows().Rows().size());
    state.counters["selected"] = static_cast<double>(doc->mSelection.GetCount());
    // The tree goes before the window that holds it, and both before the window system is reset.
    tree.DestroyWindow();
    owner.DestroyWindow();
    user::ResetWindowSystem();
}
BENCHMARK(BM_DataBarSummary100000)->Unit(benchmark::kMillisecond);

} // namespace
