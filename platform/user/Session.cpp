#include <vector>

#include "platform/user/Desktop.h"

namespace user {

bool EndSession()
{
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND h, LPARAM list) {
            if (!GetWindow(h, GW_OWNER))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::vector<HWND> asked;
    bool agreed = true;
    for (HWND h : windows) {
        if (!IsWindow(h))
            continue;
        asked.push_back(h);
        if (!SendMessage(h, WM_QUERYENDSESSION, 0, 0)) {
            agreed = false;
            break;
        }
    }
    for (HWND h : asked) {
        if (IsWindow(h))
            SendMessage(h, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
    }
    if (!agreed)
        return false;
    // The system would end the process now. Here the message loops end instead, modal ones first,
    // so no window is destroyed under code that still runs in it.
    PostQuitMessage(0);
    return true;
}

} // namespace user
