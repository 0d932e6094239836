#pragma once
// A fixture for modal dialogs: the test's steps run once inside the dialog's loop (through the
// message-filter hook), with message boxes answered and recorded.

#include <functional>
#include <utility>

#include "platform/mfc/tests/WindowSystemTest.h"

class DialogStepsTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        current = this;
        hook = SetWindowsHookEx(WH_MSGFILTER, RunSteps, nullptr, 0);
        user::InjectMouseMove(1, 1); // something for the dialog's loop to take
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(hook);
        steps = nullptr;
        current = nullptr;
        MessageBoxTest::TearDown();
    }
    static void Press(HWND dlg, int id)
    {
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
    }

    std::function<void(HWND)> steps; // given the active dialog
    HHOOK hook = nullptr;

private:
    static LRESULT RunSteps(int code, WPARAM, LPARAM)
    {
        if (code == MSGF_DIALOGBOX && current && current->steps) {
            auto run = std::move(current->steps);
            current->steps = nullptr;
            run(GetActiveWindow());
        }
        return 0;
    }
    static inline DialogStepsTest* current = nullptr;
};
