// The shell on the memory desktop: start to the first painted plan view (goal under 1 s), one idle
// call once started (under 50 us), and one timer tick over 1,000 waiting timed messages (under 1 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "foundation/TimedMsg.h"
#include "foundation/ZelThread.h"
#include "platform/backend/Backends.h"
#include "platform/core/Registry.h"
#include "platform/mfc/View.h"
#include "platform/user/Desktop.h"

namespace {

// A temporary registry and documents folder with the start-up dialogs switched off.
class Environment {
public:
    Environment()
    {
        char pattern[] = "/tmp/qvx-bench-XXXXXX";
        mFolder = ::mkdtemp(pattern);
        setenv("QVX_REGISTRY", (mFolder + "/registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (mFolder + "/docs").c_str(), 1);
        for (const char* name : {"StartupWizard1", "EnableTip"}) {
            HKEY key = nullptr;
            RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Preferences", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
            const DWORD off = 0;
            RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off));
            RegCloseKey(key);
        }
        user::SetBackend(&mDesktop);
    }
    ~Environment()
    {
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

private:
    std::string mFolder;
    backend::HeadlessBackend mDesktop;
};

void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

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

} // namespace
