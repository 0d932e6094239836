#pragma once
// The display server stamps input in ms of its own clock (32 bits, wrapping). This maps a stamp to
// the program's tick the input happened at, so that input read late keeps its own times.

#include <cstdint>

#include "platform/user/WinUser.h"

namespace backend {

class ServerClock {
public:
    // The tick of input stamped `stamp` and read at tick `readTick`; never later than the reading.
    DWORD TickOf(std::uint32_t stamp, DWORD readTick);

private:
    // Reading tick minus stamp for the promptest input seen: the stamp's own tick plus the least
    // latency. Later input with a larger difference waited that much longer to be read.
    DWORD offset_ = 0;
    std::uint32_t lastStamp_ = 0;
    bool known_ = false;
};

}  // namespace backend
