#pragma once
// Globally unique identifiers: random (version 4) values in the Windows record layout.

#include <cstring>

#include "platform/core/Paths.h"
#include "platform/core/Types.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using UUID = GUID;
using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && std::memcmp(a.Data4, b.Data4, 8) == 0;
}

// S_OK with a fresh identifier from the system's random source; E_FAIL (out cleared) when that
// source fails, E_INVALIDARG for no out.
HRESULT CoCreateGuid(GUID* out);
