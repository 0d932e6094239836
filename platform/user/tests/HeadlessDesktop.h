#pragma once
// The headless desktop for one test: a fresh window system on a virtual clock while it lives, and an
// empty window system on the real clock after it.

#include "platform/user/Desktop.h"

namespace qvx::test {

class HeadlessDesktop {
public:
    HeadlessDesktop()
    {
        user::ResetWindowSystem();
        // The window system keeps its size over a reset: a test that changed it must not pass it on.
        user::SetDesktopSize(1920, 1080);
        user::UseVirtualClock(true);
    }
    ~HeadlessDesktop()
    {
        user::ResetWindowSystem();
        user::UseVirtualClock(false);
    }
    HeadlessDesktop(const HeadlessDesktop&) = delete;
    HeadlessDesktop& operator=(const HeadlessDesktop&) = delete;
};

} // namespace qvx::test
