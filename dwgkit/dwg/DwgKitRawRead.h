// Numbers read straight from the bytes of a file section that no bit stream frames.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t DwgKitRawLong(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint16_t DwgKitRawShort(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
