#pragma once
// The pieces of the library's own tracking loops (dragging a list row, holding a header button):
// each pass waits for the next message instead of polling, so a held mouse costs no processor time.

#include "platform/user/WinUser.h"

namespace uikit {

// Takes the next message of the thread, waiting for one when the queue is empty; false when none came
// (a timer or other work woke the wait), so that the caller can run its timed step.
bool TakeNextMessage(MSG& msg);
// The message through the thread's pre-translation and dispatched, then one idle call with count 0.
void DispatchThroughThread(MSG& msg);

}  // namespace uikit
