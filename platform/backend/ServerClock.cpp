#include "platform/backend/ServerClock.h"

namespace backend {

namespace {

// Beyond this wait the stamp is not believed: the server's clock has jumped.
constexpr std::int32_t kLongestWaitMs = 60000;

std::int32_t signedDiff(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b); }

}  // namespace

DWORD ServerClock::TickOf(std::uint32_t stamp, DWORD readTick)
{
    const DWORD sample = readTick - stamp;
    // The server's clock never runs back but when it jumps; input read sooner than any before moves
    // the reference, as does a jump either way.
    const bool wentBack = known_ && signedDiff(stamp, lastStamp_) < 0;
    const std::int32_t wait = signedDiff(sample, offset_);
    lastStamp_ = stamp;
    if (!known_ || wentBack || wait < 0 || wait > kLongestWaitMs) {
        offset_ = sample;
        known_ = true;
        return readTick;
    }
    return stamp + offset_;
}

}  // namespace backend
