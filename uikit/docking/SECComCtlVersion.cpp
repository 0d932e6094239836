// The common-controls version the toolbars compare against, asked once per process.

#include <optional>

#include "platform/user/System.h"
#include "uikit/docking/SECSystemData.h"

namespace {

constexpr DWORD kComCtlFallback = 0x00040000;

// Packs the major version into the high word and the minor into the low one, so 5.81 becomes
// 0x00050051. The fallback stands when the library, the export or the call fails.
DWORD askComCtlVersion()
{
    HMODULE library = ::LoadLibrary("COMCTL32.DLL");
    if (!library)
        return kComCtlFallback;
    DWORD version = kComCtlFallback;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(library, "DllGetVersion"));
    DLLVERSIONINFO info{};
    // DllGetVersion reads the size to tell which structure it was given, so it must be set before
    // the call.
    info.cbSize = sizeof(info);
    if (getVersion && getVersion(&info) >= 0)
        version = (info.dwMajorVersion & 0xFFFF) << 16 | (info.dwMinorVersion & 0xFFFF);
    ::FreeLibrary(library);
    return version;
}

std::optional<DWORD>& cachedComCtlVersion()
{
    static std::optional<DWORD> version;
    return version;
}

}  // namespace

DWORD SECGetComCtlVersion()
{
    std::optional<DWORD>& cached = cachedComCtlVersion();
    if (!cached)
        cached = askComCtlVersion();
    return *cached;
}

void SECSetComCtlVersionForTest(DWORD version)
{
    // Zero empties the cache, and the next query asks the library again.
    if (version == 0)
        cachedComCtlVersion().reset();
    else
        cachedComCtlVersion() = version;
}

