/*
 * Hands out random numbers from a generator state shared by the whole process. A static object
 * seeds both arrays during static initialisation; after that Next gives out one tempered word of
 * gCurrent and advances the same word of gNext, and the arrays change places after 624 draws.
 */
#include "foundation/RandomMT.h"

#include <cstdlib>
#include <mutex>

namespace {

std::uint32_t gA[CRandomMT::kDegree];
std::uint32_t gB[CRandomMT::kDegree];
std::uint32_t* gCurrent = nullptr;
std::uint32_t* gNext = nullptr;
int gPosition = 0;

// Guards the arrays and the position for Next.
std::mutex gLock;

struct StaticSeed {
    StaticSeed() { CRandomMT::EnsureSeeded(); }
} gStaticSeed;

}  // namespace

void CRandomMT::RegenerateWord(std::uint32_t* w, int k)
{
    const int next = k + 1 == kDegree ? 0 : k + 1;
    // Wraps at the array's end: for k = 227, 227 + 397 = 624 becomes 0.
    const int middle = k + 397 >= kDegree ? k + 397 - kDegree : k + 397;
    const std::uint32_t y = (w[k] & 0x80000000u) | (w[next] & 0x7FFFFFFFu);
    // The bracket is all ones for an odd y and zero for an even one, which applies the constant
    // without a branch.
    w[k] = w[middle] ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908B0DFu);
}

std::uint32_t CRandomMT::Temper(std::uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void CRandomMT::EnsureSeeded()
{
    if (gCurrent)
        return;
    gCurrent = gA;
    gNext = gB;
    Seed(0);
}

void CRandomMT::Seed(std::uint32_t seed)
{
    if (!gCurrent) {
        gCurrent = gA;
        gNext = gB;
    }
    for (std::uint32_t& w : gA)
        w = seed ^ static_cast<std::uint32_t>(std::rand());
    for (std::uint32_t& w : gB)
        w = seed ^ static_cast<std::uint32_t>(std::rand());
    for (int k = 0; k < kDegree; ++k)
        RegenerateWord(gCurrent, k);
    for (int k = 0; k < kDegree; ++k)
        RegenerateWord(gNext, k);
}

std::uint32_t CRandomMT::Next()
{
    std::lock_guard<std::mutex> guard(gLock);
    if (gPosition >= kDegree) {
        std::uint32_t* t = gCurrent;
        gCurrent = gNext;
        gNext = t;
        gPosition = 0;
    }
    const int i = gPosition++;
    const std::uint32_t y = Temper(gCurrent[i]);
    RegenerateWord(gNext, i);
    return y;
}

std::uint64_t CRandomMT::Next64()
{
    // A statement of its own fixes the order: the first draw becomes the high half.
    const std::uint64_t hi = Next();
    return (hi << 32) | Next();
}

std::uint32_t RandomBelow(std::uint32_t n)
{
    return n ? CRandomMT::Next() % n : 0;
}

double RandomUnit()
{
    // Dividing by the largest 32-bit value makes both 0 and 1 possible results.
    return CRandomMT::Next() / 4294967295.0;
}

double RandomScaled(double x)
{
    return x * RandomUnit();
}
