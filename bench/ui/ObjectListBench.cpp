// The object list over 100,000 straights: opening it (every row made and sorted), and following the
// document as it selects every object one notice at a time.

#include <benchmark/benchmark.h>

#include "document/CDocInfo.h"
#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "platform/core/Profile.h"
#include "platform/user/Desktop.h"
#include "track/line/WZLine.h"
#include "ui/layers/CObjectListDlg.h"

#include <memory>

namespace {

constexpr int kLines = 100000;

std::unique_ptr<CDocInfo> LinesDocument()
{
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    layer->mName = "Base";
    doc->AddLayer(nullptr, layer, true);
    doc->SetCurrentLayer(layer);
    for (int i = 0; i < kLines; ++i) {
        auto* line = new WZLine(doc.get());
        line->SetStartPoint(WZVector3(0.0, i * 0.01, 0.0));
        line->SetEndPoint(WZVector3(1.0, i * 0.01, 0.0));
        line->SetLayer(layer, FALSE);
        doc->AssignObjectNumber(line, TRUE, nullptr);
        doc->AddObject(line, TRUE, TRUE);
    }
    return doc;
}

CAppProfile& LinesProfile()
{
    static CAppProfile profile("Quorvantis");
    profile.WriteProfileInt("Settings", "ObjectListType", 1);
    return profile;
}

void BM_OpenObjectList100000(benchmark::State& state)
{
    user::ResetWindowSystem();
    std::unique_ptr<CDocInfo> doc = LinesDocument();
    for (auto _ : state) {
        CObjectListDlg* list = CObjectListDlg::Open(*doc, "plan", &LinesProfile(), nullptr, nullptr);
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        list->Close();
        state.ResumeTiming();
    }
    user::ResetWindowSystem();
}
BENCHMARK(BM_OpenObjectList100000)->Unit(benchmark::kMillisecond);

void BM_FollowSelectAll100000(benchmark::State& state)
{
    user::ResetWindowSystem();
    std::unique_ptr<CDocInfo> doc = LinesDocument();
    CObjectListDlg* list = CObjectListDlg::Open(*doc, "plan", &LinesProfile(), nullptr, nullptr);
    for (auto _ : state) {
        for (int number = 1; number <= kLines; ++number)
            list->SendMessage(qvx::kMsgObjectSelected, 0, number);
        state.PauseTiming();
        list->SendMessage(qvx::kMsgAllDeselected, 0, 0);
        state.ResumeTiming();
    }
    list->Close();
    user::ResetWindowSystem();
}
BENCHMARK(BM_FollowSelectAll100000)->Unit(benchmark::kMillisecond);

} // namespace
