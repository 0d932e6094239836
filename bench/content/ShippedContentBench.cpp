// What ships, as a user first meets it, in the program started on the memory desktop beside the data
// folder the build made: the first start with empty settings up to the library bar listing the shipped
// libraries, and each shipped sample plan opened from the command line and drawn in its 3D view.

#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/MainFrame.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "platform/backend/Backends.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/mfc/DC.h"
#include "platform/user/Desktop.h"
#include "render3d/OpenGLView.h"
#include "ui/bars/DockingWnd.h"
#include "ui/bars/LibraryBar.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 1000;

// A fresh home for one start: empty settings and documents folders, and the memory desktop, which
// answers and records message boxes.
class FreshHome {
public:
    FreshHome()
    {
        char pattern[] = "/tmp/qvx-content-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        mFolder = made != nullptr ? made : "/tmp/qvx-content-bench";
        ::setenv("XDG_CONFIG_HOME", (mFolder + "/config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (mFolder + "/docs").c_str(), 1);
        ::setenv("QVX_REGISTRY", (mFolder + "/config/quorvantis/registry").c_str(), 1);
        ::unsetenv("QVX_SHIPPED_CONTENT");
        user::SetBackend(&mDesktop);
        user::SetDesktopSize(1920, 1080);
    }
    ~FreshHome()
    {
        user::ResetWindowSystem();
        user::SetBackend(nullptr);
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    // The start-up dialogs of a first start (wizard, tip of the day) left out.
    static void SkipStartupDialogs()
    {
        HKEY key = nullptr;
        ::RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zeltor\\Quorvantis\\Preferences", 0, nullptr, 0,
                         KEY_ALL_ACCESS, nullptr, &key, nullptr);
        const DWORD off = 0;
        for (const char* name : {"StartupWizard1", "EnableTip"})
            ::RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off));
        ::RegCloseKey(key);
    }
    std::size_t MessageCount() const { return mDesktop.MessageBoxes().size(); }
    std::string FirstMessage() const
    {
        return mDesktop.MessageBoxes().empty() ? std::string() : mDesktop.MessageBoxes().front().text;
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

// The program with its command line; shut down at the end.
class Program {
public:
    explicit Program(const std::vector<std::string>& args)
    {
        mArguments.push_back("qvx");
        mArguments.insert(mArguments.end(), args.begin(), args.end());
        for (std::string& argument : mArguments)
            mArgv.push_back(argument.data());
        mApp.SetCommandLine(static_cast<int>(mArgv.size()), mArgv.data());
    }
    ~Program()
    {
        if (mApp.mMainFrame != nullptr && mApp.mMainFrame->m_hWnd != nullptr)
            mApp.mMainFrame->DestroyWindow();
        mApp.ExitInstance();
        ClearShuttingDown();
        SetProgramExiting(false);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Start() { return mApp.InitInstance() != FALSE && mApp.mMainFrame != nullptr; }
    // The start-up steps the first idle calls take, until they are done (the splash stays up for two
    // seconds); false after a minute.
    bool FinishStartup()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (long round = 0; !mApp.mStartupDone && std::chrono::steady_clock::now() < until; ++round) {
            Pump();
            mApp.OnIdle(round);
            if (round % 10 == 9)
                ::usleep(2000);
        }
        return mApp.mStartupDone != 0;
    }
    CQvxApp& App() { return mApp; }

private:
    std::vector<std::string> mArguments;
    std::vector<char*> mArgv;
    CQvxApp mApp;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds since the kernel started this process (its exec, before the loader and static
// initialisation), in the kernel's clock ticks of 10 ms; -1 when it cannot be read.
double MillisecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1.0;
    // The name in parentheses may hold blanks; the start time is the 20th field after it.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 0; i < 19; ++i)
        fields >> field;
    unsigned long long startTicks = 0;
    timespec now{};
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1.0;
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(ticksPerSecond);
}

// The libraries the program ships, by file name.
std::set<std::string> ShippedLibraries()
{
    std::set<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(qvx::DataFolder() + "Standard Library/", error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".qvx")
            names.insert(it->path().filename().string());
    }
    return names;
}

// The libraries a tree lists parts of (by file name), and how many parts.
void CollectListed(WZTreeCtrl& tree, HTREEITEM first, std::set<std::string>& libraries, int& parts)
{
    for (HTREEITEM item = first; item != nullptr; item = tree.GetNextSiblingItem(item)) {
        if (tree.EntryOf(item) != nullptr) {
            ++parts;
            libraries.insert(fs::path(tree.LibraryOfItem(item).GetString()).filename().string());
        }
        CollectListed(tree, tree.GetChildItem(item), libraries, parts);
    }
}

// The bar the frame made, or null.
CLibraryBar* LibraryBarOf(CMainFrame* frame)
{
    if (frame == nullptr)
        return nullptr;
    return frame->mLibraryBar != nullptr ? frame->mLibraryBar.get() : frame->mDockingWnd.get();
}

// Goal: on a first start with an empty settings folder the window is complete (drawn and answering)
// at once and the library bar lists the shipped libraries within 0.3 s, run on two pinned cores: from
// the program object's start-up (InitInstance) through the messages and idle calls that follow, as
// the program's own loop makes them, to the first frame drawn with every shipped library listed. Each
// start copies what ships into the empty documents folder and reads every library, as no index of
// them exists yet. Counters of the process's first start, the one a user waits for, timed from the
// process's own start as the program's would be (loading, static set-up and the program object
// included): start_ms until the program's start-up begins (InitInstance), window_ms until the first
// complete frame, listed_ms until the bar is listed and drawn.
// They hold only when this benchmark is the first the process runs.
void BM_FirstStartLibraryBar(benchmark::State& state)
{
    const std::set<std::string> shipped = ShippedLibraries();
    if (shipped.empty()) {
        state.SkipWithError("no shipped libraries beside the program (build qvx_content)");
        return;
    }
    std::set<std::string> listed;
    int parts = 0;
    double startMs = -1.0;
    double windowMs = -1.0;
    double listedMs = -1.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<FreshHome>();
        // The wizard would wait for a choice once the bar is listed.
        FreshHome::SkipStartupDialogs();
        auto program = std::make_unique<Program>(std::vector<std::string>{});
        state.ResumeTiming();
        const double starting = MillisecondsSinceProcessStart();
        const bool started = program->Start();
        Pump();
        const double window = MillisecondsSinceProcessStart();
        CLibraryBar* bar = LibraryBarOf(program->App().mMainFrame);
        for (long round = 0; started && bar != nullptr && bar->IsRebuilding(); ++round) {
            program->App().OnIdle(round);
            Pump();
        }
        const double listedNow = MillisecondsSinceProcessStart();
        state.PauseTiming();
        if (windowMs < 0.0) {
            startMs = starting;
            windowMs = window;
            listedMs = listedNow;
        }
        listed.clear();
        parts = 0;
        if (bar != nullptr) {
            CollectListed(bar->Tree(), bar->Tree().GetRootItem(), listed, parts);
            for (const auto& pane : bar->Panes().mPanes)
                CollectListed(*pane, pane->GetRootItem(), listed, parts);
        }
        program.reset();
        home.reset();
        if (!started || bar == nullptr) {
            state.SkipWithError("the program did not start with a library bar");
            return;
        }
        if (listed != shipped) {
            state.SkipWithError(("the library bar lists " + std::to_string(listed.size()) + " of the " +
                                 std::to_string(shipped.size()) + " shipped libraries").c_str());
            return;
        }
        state.ResumeTiming();
    }
    state.counters["start_ms"] = startMs;
    state.counters["window_ms"] = windowMs;
    state.counters["listed_ms"] = listedMs;
    state.counters["libraries"] = static_cast<double>(listed.size());
    state.counters["parts"] = parts;
}
BENCHMARK(BM_FirstStartLibraryBar)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame drawn and put on the window, as the view's paint does.
void Frame(COpenGLView& view)
{
    view.RequestRedraw();
    view.RenderFrame();
    CClientDC dc(&view);
    view.Present(&dc);
}

// Goal: the sample plans open with no message and their 3D frame draws on two cores within the 3D
// view's speed goals (no frame time is written down for them: the bench reports what it measures).
// Run it as a user's two-core machine draws: taskset -c 0,1 with LP_NUM_THREADS=2 for the software
// renderer. The plan is opened from the command line out of the documents folder's Samples, where the
// first start copied it; the View bar's 3D switch enters 3D with the plan's own camera, and its view is
// 1280 x 1000. Counters: entering 3D with its first frame (enter_ms) and the messages shown (must be 0).
void BM_SamplePlan3DFrame(benchmark::State& state, const char* sample)
{
    FreshHome home;
    FreshHome::SkipStartupDialogs();
    const std::string path = qvx::CommonDocumentsFolder() + "Quorvantis/Samples/" + sample;
    Program program({path});
    if (!program.Start()) {
        state.SkipWithError(("the program did not start: " + home.FirstMessage()).c_str());
        return;
    }
    if (!program.FinishStartup()) {
        state.SkipWithError("the program's start-up steps did not end");
        return;
    }
    CQvxDoc* doc = program.App().GetActiveDocument();
    if (doc == nullptr || fs::path(doc->GetPathName().GetString()).filename() != sample) {
        state.SkipWithError(("the sample did not open: " + home.FirstMessage()).c_str());
        return;
    }
    CMainFrame& frame = *program.App().mMainFrame;
    const auto entering = std::chrono::steady_clock::now();
    frame.SendMessage(appmsg::kToggle3DView, appmsg::kView3D, 0);
    Pump();
    auto* child = dynamic_cast<CChildFrame*>(frame.MDIGetActive());
    auto* view = child != nullptr ? dynamic_cast<COpenGLView*>(child->GetActiveView()) : nullptr;
    if (view == nullptr || !view->IsReady()) {
        state.SkipWithError("no 3D view");
        return;
    }
    // The view's border lies outside the 1280 x 1000 it draws.
    CRect outer;
    CRect inner;
    view->GetWindowRect(&outer);
    view->GetClientRect(&inner);
    view->MoveWindow(0, 0, kWidth + outer.Width() - inner.Width(), kHeight + outer.Height() - inner.Height());
    Pump();
    Frame(*view);
    const double enterMs = MillisecondsSince(entering);
    if (view->ClientWidth() != kWidth || view->ClientHeight() != kHeight) {
        state.SkipWithError(("the 3D view is " + std::to_string(view->ClientWidth()) + " x " +
                             std::to_string(view->ClientHeight()) + ", not 1280 x 1000").c_str());
        return;
    }
    // The program's loop after entering, until its timer tells the view it has entered 3D and the
    // plan's script hears of it (the hill's train starts); a minute at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (long round = 0; view->Entered3DCount() == 0 && std::chrono::steady_clock::now() < until; ++round) {
        Pump();
        program.App().OnIdle(round);
        if (round % 10 == 9)
            ::usleep(2000);
    }
    if (view->Entered3DCount() == 0) {
        state.SkipWithError("the view never finished entering 3D");
        return;
    }
    for (auto _ : state)
        Frame(*view);
    state.counters["enter_ms"] = enterMs;
    state.counters["messages"] = static_cast<double>(home.MessageCount());
    if (home.MessageCount() != 0)
        state.SkipWithError(("a message came up: " + home.FirstMessage()).c_str());
}
BENCHMARK_CAPTURE(BM_SamplePlan3DFrame, H0Oval, "H0 oval.qvx")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SamplePlan3DFrame, H0HillAndTunnel, "H0 hill and tunnel.qvx")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
