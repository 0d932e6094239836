// Tab windows with 100 tabs: a full repaint and a re-fit of the labels after a resize; and 40 faded
// 16 x 15 toolbar images.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/user/Desktop.h"
#include "uikit/controls/BitmapDrawing.h"
#include "uikit/controls/SEC3DTabWnd.h"

namespace {

// Times three drawing jobs against a simulated desktop that is reset before and after the two tab
// tests. Those two share one fixture, which builds a host window, a tab window with its labels
// below and 100 page windows; one redraws all of it at once, the other changes the width of the
// label strip and lays it out again. The third test needs no window: it draws from an image list
// into a memory bitmap.
constexpr int kTabs = 100;

// A tab window with 100 pages whose labels need shortening at the widths used.
struct Scene {
    CWnd host;
    SEC3DTabWnd window;
    // Owns the page objects. The tab window receives raw pointers, which stay good when a
    // unique_ptr moves into the vector because the page itself does not move.
    std::vector<std::unique_ptr<CWnd>> pages;
    Scene()
    {
        user::ResetWindowSystem();
        user::SetDesktopSize(1920, 1080);
        host.CreateEx(0, nullptr, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, 1800, 600, nullptr, nullptr);
        window.Create(&host, WS_CHILD | WS_VISIBLE | TAB_STRIP_BELOW, 1);
        window.MoveWindow(0, 0, 1800, 600);
        for (int i = 0; i < kTabs; ++i) {
            auto page = std::make_unique<CWnd>();
            page->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), &window, 100 + i);
            window.AddTab(page.get(), ("Layout sheet " + std::to_string(i + 1)).c_str());
            pages.push_back(std::move(page));
        }
        // Opens tab index 50, in the middle of the strip, then handles the pending messages so
        // that set-up work does not leak into the timed loop.
        window.ActivateTab(kTabs / 2);
        user::PumpPending();
    }
    ~Scene()
    {
        // The tab window goes first, while the pages it points to still exist; only then are the
        // pages freed and the host destroyed.
        window.DestroyWindow();
        pages.clear();
        host.DestroyWindow();
        user::ResetWindowSystem();
    }
};

void BM_TabWindowRepaint100Tabs(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        scene.window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
BENCHMARK(BM_TabWindowRepaint100Tabs)->Unit(benchmark::kMillisecond);

void BM_TabLabelRefit100Tabs(benchmark::State& state)
{
    Scene scene;
    SEC3DTabControl* control = scene.window.Get3DTabControl();
    // Flips between 1 and 0, so the first pass uses a width of 3000, the second 4500, the third
    // 3000 again.
    int narrow = 0;
    for (auto _ : state) {
        // Alternate widths so that every pass shortens the labels anew, one character after another.
        control->SetWindowPos(nullptr, 0, 0, (narrow ^= 1) ? 3000 : 4500, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        control->RecalcLayout();
    }
}
BENCHMARK(BM_TabLabelRefit100Tabs)->Unit(benchmark::kMillisecond);

void BM_FadedImages40(benchmark::State& state)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP target = ::CreateBitmap(40 * 16, 15, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, target);
    HBITMAP strip = ::CreateBitmap(16 * 8, 15, 1, 32, nullptr);
    HDC stripDc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ oldStrip = ::SelectObject(stripDc, strip);
    // Pixels where x + y divides by 5 get the mask colour. The others cannot equal it by accident:
    // x * 2 = 192 needs x = 96, where blue is 255 - 96 = 159.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16 * 8; ++x)
            ::SetPixelV(stripDc, x, y, (x + y) % 5 == 0 ? RGB(192, 192, 192) : RGB(x * 2, y * 16, 255 - x));
    ::SelectObject(stripDc, oldStrip);
    // The strip left its DC just before, since a bitmap must not be selected into one while the
    // image list reads it. Its 128 pixels of width give 8 images of 16.
    HIMAGELIST list = ImageList_Create(16, 15, ILC_COLOR32 | ILC_MASK, 8, 1);
    ImageList_AddMasked(list, strip, RGB(192, 192, 192));
    // One pass draws the 8 images five times over, side by side: i = 39 takes image 7 and lands at
    // x = 624, so it ends exactly at the target's width of 640.
    for (auto _ : state)
        for (int i = 0; i < 40; ++i)
            SECDrawDisabledImage(dc, list, i % 8, i * 16, 0, 16, 15, TRUE);
    ImageList_Destroy(list);
    ::DeleteDC(stripDc);
    ::DeleteObject(strip);
    ::SelectObject(dc, old);
    ::DeleteObject(target);
    ::DeleteDC(dc);
}
BENCHMARK(BM_FadedImages40)->Unit(benchmark::kMillisecond);

}  // namespace
