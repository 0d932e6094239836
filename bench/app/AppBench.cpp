// The shell on the memory desktop: start to the first painted plan view (goal under 1 s), one idle
// call once started (under 50 us), one timer tick over 1,000 waiting timed messages (under 1 ms), and
// the Animations bar filled for 2,000 animated groups of five phases (under 50 ms).

#include <benchmark/benchmark.h>

#include "app/QvxApp.h"
#include "bench/app/BenchShell.h"
#include "bench/AnimatedGroup.h"
#include "animation/WZAnimation.h"
#include "app/frame/MainFrame.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "objects/WZGroup.h"
#include "ui/animation/AnimationBar.h"
#include "foundation/TimedMsg.h"
#include "foundation/ZelThread.h"
#include "platform/mfc/View.h"

namespace {

using qvx::bench::Environment;
using qvx::bench::Pump;

// Runs start-up until the plan view of the first document has painted.
void StartUp(CQvxApp& app)
{
    char name[] = "qvx";
    char* argv[] = {name};
    app.SetCommandLine(1, argv);
    app.InitInstance();
    for (long round = 0; !app.mStartupDone && round < 100000; ++round) {
        Pump();
        app.OnIdle(round);
    }
    if (CView* view = app.mMainFrame ? app.mMainFrame->ActivePlanView() : nullptr)
        view->UpdateWindow();
}

void ShutDown(CQvxApp& app)
{
    app.SaveAllModified();
    if (app.mMainFrame)
        app.mMainFrame->DestroyWindow();
    app.ExitInstance();
    ClearShuttingDown();
    SetProgramExiting(false);
}

void BM_StartToFirstPaintedPlanView(benchmark::State& state)
{
    for (auto _ : state) {
        Environment environment;
        CQvxApp app;
        StartUp(app);
        benchmark::DoNotOptimize(app.mStartupDone);
        state.PauseTiming();
        ShutDown(app);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaintedPlanView)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SteadyIdleCall(benchmark::State& state)
{
    Environment environment;
    CQvxApp app;
    StartUp(app);
    long count = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(app.OnIdle(++count));
        Pump();
    }
    ShutDown(app);
}
BENCHMARK(BM_SteadyIdleCall)->Unit(benchmark::kMicrosecond);

class NullPoster : public IMessagePoster {
public:
    bool IsWindow(HWND) override { return true; }
    bool PostMessage(HWND, UINT, WPARAM, LPARAM) override { return true; }
    LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

void BM_TimerTickOverThousandMessages(benchmark::State& state)
{
    TimedMessageQueue queue;
    SetTickTime(0);
    for (int i = 0; i < 1000; ++i)
        queue.PostTimedMessage(reinterpret_cast<HWND>(1), 0x8860, 60000 + i, 0, 0);
    NullPoster poster;
    for (auto _ : state)
        benchmark::DoNotOptimize(queue.PostDue(poster, 1000.0)); // none due: the whole list is walked
}
BENCHMARK(BM_TimerTickOverThousandMessages)->Unit(benchmark::kMicrosecond);

// The bar's tree filled anew, items, state images and all, as on entering 3D.
void BM_AnimationBarFill(benchmark::State& state)
{
    Environment environment;
    CQvxApp app;
    StartUp(app);
    CQvxDoc* doc = app.GetActiveDocument();
    CAnimationBar* bar = app.mMainFrame != nullptr ? app.mMainFrame->AnimationBar() : nullptr;
    if (doc == nullptr || bar == nullptr) {
        state.SkipWithError("no plan or no bar");
        ShutDown(app);
        return;
    }
    CDocInfo& info = doc->Info();
    for (int g = 0; g < 2000; ++g) {
        auto* group = new WZGroup(&info);
        NameAndAnimate(*group, g, 5);
        info.AssignObjectNumber(group, TRUE, nullptr);
        info.AddObject(group, FALSE, TRUE);
    }
    info.mIn3DMode = true;
    for (auto _ : state)
        bar->Rebuild(&info, nullptr);
    state.counters["items"] = static_cast<double>(bar->Tree().GetCount());
    bar->Clear();
    info.mIn3DMode = false;
    info.mModified = false;
    ShutDown(app);
}
BENCHMARK(BM_AnimationBarFill)->Unit(benchmark::kMillisecond);

} // namespace
