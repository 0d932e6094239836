#pragma once
// Fields of the animation records as their records store them: flags a byte each in state records
// and a bit each in file records, and lists of stored fields taken over from another record.

#include "platform/core/Afx.h"

#include <array>
#include <cstddef>

namespace qvx {

inline BYTE FlagByte(bool on)
{
    return on ? 1 : 0;
}

// Bit i of the byte holds flags[i]; a null entry is a bit the record does not keep (stored as 0).
template <std::size_t N>
BYTE PackFlags(const std::array<bool*, N>& flags)
{
    static_assert(N <= 8, "a byte holds eight flags");
    unsigned bits = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (flags[i] != nullptr && *flags[i])
            bits |= 1u << i;
    }
    return static_cast<BYTE>(bits);
}

template <std::size_t N>
void UnpackFlags(BYTE bits, const std::array<bool*, N>& flags)
{
    static_assert(N <= 8, "a byte holds eight flags");
    for (std::size_t i = 0; i < N; ++i) {
        if (flags[i] != nullptr)
            *flags[i] = (bits & (1u << i)) != 0;
    }
}

// Each field of to set from the same field of from.
template <class Field, std::size_t N>
void CopyFields(const std::array<Field*, N>& to, const std::array<Field*, N>& from)
{
    for (std::size_t i = 0; i < N; ++i)
        *to[i] = *from[i];
}

} // namespace qvx
