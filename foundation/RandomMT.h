#pragma once
// The process-wide Mersenne twister (MT19937) with its state kept twice: words are
// handed out from one array while the other is regenerated one word per call.

#include <cstdint>

class CRandomMT {
public:
    static constexpr int kDegree = 624;

    static void EnsureSeeded();
    // Refills both arrays with seed XOR rand() and regenerates them; keeps the position.
    static void Seed(std::uint32_t seed);
    static std::uint32_t Next();
    static std::uint64_t Next64();
    static std::uint32_t Temper(std::uint32_t y);
    // One in-place generation step of word k of the array w.
    static void RegenerateWord(std::uint32_t* w, int k);
};

std::uint32_t RandomBelow(std::uint32_t n);
double RandomUnit();
double RandomScaled(double x);
