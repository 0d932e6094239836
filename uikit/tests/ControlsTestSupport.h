#pragma once
// Fixtures for the library's controls on the headless desktop: a host window, and input that a
// test schedules on the virtual clock so that it arrives while a control's own loop runs.

#include <functional>
#include <utility>
#include <vector>

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Cursor.h"
#include "platform/mfc/tests/WindowSystemTest.h"

// An opaque square icon of one colour with its hot spot in the middle; the caller destroys it.
inline HICON MakeSquareIcon(int size, COLORREF colour)
{
    const DWORD pixel = (static_cast<DWORD>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    std::vector<DWORD> bits(static_cast<size_t>(size) * static_cast<size_t>(size), pixel);
    CBitmap bitmap, mask;
    bitmap.CreateBitmap(size, size, 1, 32, bits.data());
    mask.CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{TRUE, static_cast<DWORD>(size / 2), static_cast<DWORD>(size / 2),
                  static_cast<HBITMAP>(mask.m_hObject), static_cast<HBITMAP>(bitmap.m_hObject)};
    return ::CreateIconIndirect(&info);
}

// Runs each action after its delay (milliseconds after the previous one) from a timer.
class InputScript : public CWnd {
public:
    using Step = std::pair<DWORD, std::function<void()>>;

    void Start(std::vector<Step> steps)
    {
        mSteps = std::move(steps);
        mNext = 0;
        if (m_hWnd == nullptr)
            CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
        Arm();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_TIMER)
            return CWnd::WindowProc(message, wParam, lParam);
        KillTimer(1);
        if (mNext < mSteps.size()) {
            auto action = mSteps[mNext++].second;
            Arm();
            action();
        }
        return 0;
    }

private:
    void Arm()
    {
        if (mNext < mSteps.size())
            SetTimer(1, std::max<DWORD>(1, mSteps[mNext].first), nullptr);
    }
    std::vector<Step> mSteps;
    size_t mNext = 0;
};

// A visible host window at the desktop's top-left, so that client and desktop points agree.
class ControlsTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "Host",
                                  WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override
    {
        if (script.m_hWnd != nullptr)
            script.DestroyWindow();
        if (host.m_hWnd != nullptr)
            host.DestroyWindow();
        MessageBoxTest::TearDown();
    }
    CWnd host;
    InputScript script;
};
