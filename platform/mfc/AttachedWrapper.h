#pragma once
// A wrapper object that follows a window a control hands out (its header, its label's edit box).

#include "platform/mfc/Wnd.h"

// Keeps `wrapper` attached to `now` (detached when the control has no such window) and answers it.
template <class T>
T* AttachedWrapper(T& wrapper, HWND now)
{
    if (wrapper.m_hWnd != now) {
        wrapper.Detach();
        if (now)
            wrapper.Attach(now);
    }
    return now ? &wrapper : nullptr;
}
