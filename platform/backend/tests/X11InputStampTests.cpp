// Kept out of unity batches: the X headers define names (None, Window, Status) that clash with ours.
// Which X events carry a stamp of the server's clock.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <optional>

#include "platform/backend/X11InputStamp.h"

namespace {

TEST(X11InputStamp, OnlyInputTheServerMadeCarriesItsTime)
{
    struct Case {
        const char* name;
        int type;
        bool sent;
        std::uint32_t time;
        std::optional<std::uint32_t> expected;
    };
    // The fifth case has a time other than 0, so being sent by another client must rule an event
    // out by itself.
    const Case cases[] = {
        {"a key", KeyPress, false, 1234, 1234},
        {"a button let go", ButtonRelease, false, 77, 77},
        {"a pointer move", MotionNotify, false, 0xFFFFFFF0u, 0xFFFFFFF0u},
        {"a key another client sent, at time 0", KeyPress, true, 0, std::nullopt},
        {"a press another client sent with a time of its own", ButtonPress, true, 5000, std::nullopt},
        {"not input", ConfigureNotify, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_SysWMmsg msg{};
        msg.subsystem = SDL_SYSWM_X11;
        XEvent& e = msg.msg.x11.event;
        e.type = c.type;
        // Xlib sets this flag on events that came from XSendEvent.
        e.xany.send_event = c.sent ? True : False;
        // Xlib keeps the time in a different structure for different kinds of event, and a
        // configure event has none, so that case writes no time and the value in its row goes
        // unused.
        if (c.type == MotionNotify)
            e.xmotion.time = c.time;
        else if (c.type == ButtonPress || c.type == ButtonRelease)
            e.xbutton.time = c.time;
        else if (c.type == KeyPress)
            e.xkey.time = c.time;
        EXPECT_EQ(backend::X11InputStamp(&msg), c.expected);
    }
    // A null message gives no stamp.
    EXPECT_EQ(backend::X11InputStamp(nullptr), std::nullopt);
}

}  // namespace
