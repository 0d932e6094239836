/*
 * Feeds a tracking loop one message at a time and sends each along the thread's usual path.
 */
#include "uikit/controls/TrackingLoop.h"

#include "platform/mfc/WinApp.h"

namespace uikit {

bool TakeNextMessage(MSG& msg)
{
    if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        return true;
    ::WaitMessage();
    // The wait can end without a message to remove, so callers must expect false.
    return ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
}

void DispatchThroughThread(MSG& msg)
{
    CWinThread* thread = AfxGetThread();
    if (thread == nullptr || !thread->PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (thread != nullptr)
        thread->OnIdle(0);
}

}  // namespace uikit
