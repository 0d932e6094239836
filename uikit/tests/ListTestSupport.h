#pragma once
// Fixtures for the list and tree tests: a host window that records the notifications it gets and can
// answer or act on them.

#include <functional>
#include <vector>

#include "platform/mfc/DC.h"
#include "platform/mfc/tests/WindowSystemTest.h"
#include "platform/user/ListView.h"
#include "platform/user/TreeView.h"

namespace listtest {

constexpr UINT kControlId = 91;

class NotifyHost : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NOTIFY)
            return CWnd::WindowProc(message, wParam, lParam);
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        codes.push_back(static_cast<int>(header->code));
        return onNotify ? onNotify(header) : 0;
    }
    int Count(UINT code) const
    {
        int n = 0;
        for (int c : codes)
            n += c == static_cast<int>(code);
        return n;
    }
    std::vector<int> codes;
    std::function<LRESULT(NMHDR*)> onNotify;
};

class HostTest : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    }
    void TearDown() override
    {
        host.DestroyWindow();
        WindowSystemTest::TearDown();
    }
    NotifyHost host;
};

// Paints the window and reads one pixel back.
inline COLORREF PixelAt(CWnd& window, int x, int y)
{
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CClientDC dc(&window);
    return dc.GetPixel(x, y);
}

}  // namespace listtest
