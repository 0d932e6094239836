#include "platform/user/Desktop.h"
#include "ui/system/CWaitDialog.h"
#include "ui/system/WaitProgress.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Goal: a computation reporting 1,000,000 steps spends under 100 ms in UpdateProgress.
void BM_WaitDialogMillionReports(benchmark::State& state)
{
    user::ResetWindowSystem();
    for (auto _ : state) {
        state.PauseTiming();
        auto wait = std::make_unique<CWaitDialog>(nullptr, "Computing", 1'000'000);
        state.ResumeTiming();
        for (int done = 1; done <= 1'000'000; ++done)
            wait->UpdateProgress(done);
        // Closing waits a third of a second on purpose: not part of the reports.
        state.PauseTiming();
        wait.reset();
        state.ResumeTiming();
    }
    user::ResetWindowSystem();
}

// The arithmetic alone, without a window.
void BM_WaitEstimateMillionReports(benchmark::State& state)
{
    for (auto _ : state) {
        qvx::ui::WaitProgress progress(1'000'000);
        qvx::ui::WaitProgress::Estimate e;
        for (int done = 1; done <= 1'000'000; ++done)
            e = progress.Report(done * 0.001, done);
        benchmark::DoNotOptimize(e);
    }
}

} // namespace

BENCHMARK(BM_WaitDialogMillionReports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitEstimateMillionReports)->Unit(benchmark::kMillisecond);
