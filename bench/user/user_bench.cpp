// Message throughput and desktop repaint speed of the window system.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"
#include "platform/user/WinUser.h"

namespace {

// Measures how fast messages pass through a queue and how fast a desktop full of windows is
// repainted. Two window classes supply the work: one adds up what it receives in the counter
// declared here, the other fills its client area and draws a diagonal. The benchmarks register the
// classes, reset the window system, create their windows and then loop, resetting once more at the
// end.
LONG_PTR counter = 0;

LRESULT countingProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_APP) {
        // Adds the message's parameter, which is 1 in this benchmark, so a pass raises the counter
        // by the number of messages dispatched.
        counter += static_cast<LONG_PTR>(wp);
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

LRESULT paintingProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also marks the window as painted. Without the pair BeginPaint and EndPaint it
        // would stay due for painting.
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        // The low byte of the handle becomes the red part, so windows can differ in colour. The
        // brush is made anew for each paint and has to be deleted again.
        HBRUSH b = CreateSolidBrush(RGB(static_cast<int>(reinterpret_cast<uintptr_t>(h) & 0xFF), 128, 200));
        FillRect(dc, &r, b);
        DeleteObject(b);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, r.right, r.bottom);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

void registerClasses()
{
    // Registers the classes once per process. They must therefore outlive ResetWindowSystem, which
    // the callers run right after this.
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = countingProc;
    wc.lpszClassName = "BenchCount";
    RegisterClass(&wc);
    wc.lpfnWndProc = paintingProc;
    wc.lpszClassName = "BenchPaint";
    // Win32 accepts a system colour index plus one here in place of a brush. It is set after the
    // first registration, so only the painting class has a background.
    wc.hbrBackground = reinterpret_cast<void*>(static_cast<uintptr_t>(5 + 1));
    RegisterClass(&wc);
}

// Posting and dispatching a million messages to one window.
void BM_PostAndDispatch(benchmark::State& state)
{
    registerClasses();
    user::ResetWindowSystem();
    HWND w = CreateWindowEx(0, "BenchCount", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Posts the whole batch before taking anything out, so the queue must hold all n messages
        // at once, a million here.
        for (int i = 0; i < n; ++i)
            PostMessage(w, WM_APP, 1, 0);
        MSG m;
        // PeekMessage returns zero once the queue is empty, which ends the pass; GetMessage would
        // wait there for more.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    benchmark::DoNotOptimize(counter);
    // Lets the report show messages per second as well as the time per pass.
    state.SetItemsProcessed(state.iterations() * n);
    user::ResetWindowSystem();
}
BENCHMARK(BM_PostAndDispatch)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Repainting a full-HD desktop: a maximised frame with 50 child windows, composed and presented.
void BM_RepaintDesktop(benchmark::State& state)
{
    registerClasses();
    user::ResetWindowSystem();
    user::SetDesktopSize(1920, 1080);
    HWND frame = CreateWindowEx(0, "BenchPaint", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr, nullptr,
                                nullptr, nullptr);
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    for (int i = 0; i < 50; ++i) {
        // Ten columns and five rows with gaps of 10 pixels. The last child, i = 49, sits at 1710,
        // 800 and ends at 1890, 990, so the grid fits the desktop's width and height.
        int x = (i % 10) * 190, y = (i / 10) * 200;
        CreateWindowEx(0, "BenchPaint", "", WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, 180, 190, frame, nullptr, nullptr, nullptr);
    }
    // Completes the first paint and presentation before the loop, so that passes measure
    // repainting only.
    user::PaintAll();
    user::ComposeAndPresent();
    for (auto _ : state) {
        // Only marks the frame and its children, borders included, as due for painting. Without
        // RDW_UPDATENOW the drawing itself happens in PaintAll.
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        user::PaintAll();
        user::ComposeAndPresent();
    }
    user::ResetWindowSystem();
}
BENCHMARK(BM_RepaintDesktop)->Unit(benchmark::kMillisecond);

}  // namespace
