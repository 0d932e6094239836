// The object list over 100,000 straights or points: opening and painting it (every row made and
// sorted), and following the document as it selects every object one notice at a time.

#include <benchmark/benchmark.h>

#include "document/CDocInfo.h"
#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "platform/core/Profile.h"
#include "platform/user/Desktop.h"
#include "objects/WZPoint.h"
#include "track/line/WZLine.h"
#include "ui/layers/CObjectListDlg.h"

#include <memory>

namespace {

constexpr int kLines = 100000;

// A document of kLines objects on one layer, object i made by make(doc, i).
template <typename Make>
std::unique_ptr<CDocInfo> DocumentOf(Make make)
{
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    layer->mName = "Base";
    doc->AddLayer(nullptr, layer, true);
    doc->SetCurrentLayer(layer);
    for (int i = 0; i < kLines; ++i) {
        WZObject* object = make(doc.get(), i);
        object->SetLayer(layer, FALSE);
        doc->AssignObjectNumber(object, TRUE, nullptr);
        doc->AddObject(object, TRUE, TRUE);
    }
    return doc;
}

std::unique_ptr<CDocInfo> LinesDocument()
{
    return DocumentOf([](CDocInfo* doc, int i) {
        auto* line = new WZLine(doc);
        line->SetStartPoint(WZVector3(0.0, i * 0.01, 0.0));
        line->SetEndPoint(WZVector3(1.0, i * 0.01, 0.0));
        return line;
    });
}

std::unique_ptr<CDocInfo> PointsDocument()
{
    return DocumentOf([](CDocInfo* doc, int i) {
        auto* point = new WZPoint(doc);
        point->mStart = point->mEnd = WZVector3(i * 0.01, i * 0.02, 0.0);
        return point;
    });
}

// The stored list type: the kind whose objects the list opens with.
CAppProfile& ListProfile(int kind)
{
    static CAppProfile profile("Quorvantis");
    profile.WriteProfileInt("Settings", "ObjectListType", kind);
    return profile;
}

CAppProfile& LinesProfile() { return ListProfile(1); }

// Opens the list of the document's objects of that kind and paints it, as the user first sees it.
void OpenAndPaint(benchmark::State& state, CDocInfo& doc, int kind)
{
    for (auto _ : state) {
        CObjectListDlg* list = CObjectListDlg::Open(doc, "plan", &ListProfile(kind), nullptr, nullptr);
        list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        state.PauseTiming();
        state.counters["rows"] = list->List().GetItemCount();
        list->Close();
        state.ResumeTiming();
    }
}

// Goal: under 1 s.
void BM_OpenObjectList100000(benchmark::State& state)
{
    user::ResetWindowSystem();
    std::unique_ptr<CDocInfo> doc = LinesDocument();
    OpenAndPaint(state, *doc, 1);
    user::ResetWindowSystem();
}
BENCHMARK(BM_OpenObjectList100000)->Unit(benchmark::kMillisecond);

// Goal: under 400 ms.
void BM_OpenObjectListPoints100000(benchmark::State& state)
{
    user::ResetWindowSystem();
    std::unique_ptr<CDocInfo> doc = PointsDocument();
    OpenAndPaint(state, *doc, 4);
    user::ResetWindowSystem();
}
BENCHMARK(BM_OpenObjectListPoints100000)->Unit(benchmark::kMillisecond);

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
