// Display-server stamps mapped to the program's ticks: latency, the 32-bit wrap and clock jumps.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/backend/ServerClock.h"

namespace {

TEST(ServerClock, StampsBecomeTheTicksTheInputWasMadeAt)
{
    struct Read {
        std::uint32_t stamp;
        DWORD read;
        DWORD expected;
    };
    struct Case {
        const char* name;
        std::vector<Read> reads;
    };
    // In the second case stamp 5100 lies 100 after 5000, so it is dated 20100 although read at
    // 21000. In the third, 6000 would map to 21000, later than its reading at 20990, so 20990 is
    // taken and the reference moves back by 10, which puts 6100 at 21090. In the last, 5001 would
    // map to 20001, 69999 before the reading, so the reading is used.
    const Case cases[] = {
        {"the first input is dated when read", {{5000, 20000, 20000}}},
        {"input read late keeps its own spacing",
         {{5000, 20000, 20000}, {5100, 21000, 20100}, {5900, 21000, 20900}}},
        {"a prompter reading moves the reference, never past the reading",
         {{5000, 20000, 20000}, {6000, 20990, 20990}, {6100, 21500, 21090}}},
        {"the server's stamps wrap",
         {{0xFFFFFF00u, 20000, 20000}, {0x00000050u, 21000, 20000 + 0x150}}},
        {"the program's ticks wrap",
         {{5000, 0xFFFFFFF0u, 0xFFFFFFF0u}, {5100, 0x00000100u, 0xFFFFFFF0u + 100}}},
        {"a server clock set back is dated when read",
         {{5000, 20000, 20000}, {1000, 20100, 20100}, {1100, 20900, 20200}}},
        {"a server clock set forward is dated when read", {{5000, 20000, 20000}, {900000, 20100, 20100}}},
        {"a wait over a minute is not believed", {{5000, 20000, 20000}, {5001, 90000, 90000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One clock per case: its answers depend on the stamps read before, so the reads run in
        // order.
        backend::ServerClock clock;
        for (const Read& r : c.reads)
            EXPECT_EQ(clock.TickOf(r.stamp, r.read), r.expected) << "stamp " << r.stamp;
    }
}

}  // namespace
