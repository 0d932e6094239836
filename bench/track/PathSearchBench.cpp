// "Make path" over a layout of 5,000 pieces: a chain of 900 joined straights to search along, among
// 4,100 unjoined ones in a grid beside it.

#include "document/CDocInfo.h"
#include "track/connect/PathSearch.h"
#include "track/line/WZLine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

WZLine* Add(CDocInfo& doc, WZVector3 a, WZVector3 b)
{
    auto* line = new WZLine(a, b, &doc);
    doc.AssignObjectNumber(line, FALSE, nullptr);
    line->RefreshPlanBounds();
    doc.AddObject(line, FALSE, FALSE);
    return line;
}

void BM_MakePath5000(benchmark::State& state)
{
    CDocInfo doc;
    std::vector<WZLine*> chain;
    for (int i = 0; i < 900; ++i)
        chain.push_back(Add(doc, {double(i), 0, 0}, {double(i + 1), 0, 0}));
    for (int i = 0; i < 4100; ++i) {
        const double x = (i % 100) * 2.0, y = 5.0 + (i / 100) * 2.0;
        Add(doc, {x, y, 0}, {x + 1.0, y, 0});
    }
    for (auto _ : state) {
        chain.front()->SetMidPoint(chain.front()->GetEndPoint());
        std::vector<WZObject*> path(1, chain.front());
        qvx::track::PathSearch search(*doc.mCurrentList, 2, false);
        benchmark::DoNotOptimize(search.Run(path, chain.front(), chain.back()));
    }
}
BENCHMARK(BM_MakePath5000)->Unit(benchmark::kMillisecond);

} // namespace
