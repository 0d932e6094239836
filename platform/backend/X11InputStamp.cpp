// Kept out of unity batches: the X headers define names (None, Window, Status) that clash with ours.

#include "platform/backend/X11InputStamp.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace backend {

std::optional<std::uint32_t> X11InputStamp(const SDL_SysWMmsg* msg)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const XEvent& e = msg->msg.x11.event;
    // Sent by another client (xdotool's key --window, an input method): the time is whatever the
    // sender wrote, often 0, not the server's clock.
    if (e.xany.send_event)
        return std::nullopt;
    switch (e.type) {
    case KeyPress:
    case KeyRelease: return static_cast<std::uint32_t>(e.xkey.time);
    case ButtonPress:
    case ButtonRelease: return static_cast<std::uint32_t>(e.xbutton.time);
    case MotionNotify: return static_cast<std::uint32_t>(e.xmotion.time);
    default: return std::nullopt;
    }
#else
    (void)msg;
    return std::nullopt;
#endif
}

}  // namespace backend
