#pragma once
// The colour dialog a page opens runs the test's steps once inside its own loop (through the
// message-filter hook), given the dialog.

#include "platform/user/WinUser.h"

#include <functional>
#include <utility>

namespace qvx::test {

struct ColourDialogSteps {
    static LRESULT Run(int code, WPARAM, LPARAM)
    {
        if (code == MSGF_DIALOGBOX && steps) {
            auto run = std::move(steps);
            steps = nullptr;
            run(GetActiveWindow());
        }
        return 0;
    }
    static inline std::function<void(HWND)> steps;
};

} // namespace qvx::test
