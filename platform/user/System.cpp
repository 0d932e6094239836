/*
 * Answers system queries from constants, window metrics and the desktop rectangle. The monitor
 * lookups reduce their question to whether something lies on the desktop, and MonitorOr turns that
 * into the single handle that GetMonitorInfo accepts. LoadLibrary turns a position in a static
 * table into a handle, and LibraryOf turns it back for FreeLibrary and GetProcAddress. The state
 * that calls can change is the menu fade flag and, through SetSysColors, the colour table kept by
 * the GDI layer.
 */
#include "platform/user/System.h"

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/SyncError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SysColors.h"
#include "platform/user/Desktop.h"
#include "platform/user/Paint.h"

namespace {

LOGFONT InterfaceFont(LONG weight)
{
    LOGFONT lf{};
    // A negative height asks for the character height in pixels, without the internal leading that
    // a positive cell height would include.
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = static_cast<BYTE>(DEFAULT_PITCH | FF_SWISS);
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    return lf;
}

// The metrics the window system draws with.
NONCLIENTMETRICS NonClientMetrics()
{
    NONCLIENTMETRICS m{};
    m.cbSize = sizeof m;
    m.iBorderWidth = 1;
    m.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    m.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    m.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    // SM_CYCAPTION counts one pixel more than this field, so a metric of 19 gives 18. The small
    // caption and the menu height below follow the same rule.
    m.iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
    m.lfCaptionFont = InterfaceFont(FW_BOLD);
    m.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
    m.iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
    m.lfSmCaptionFont = InterfaceFont(FW_BOLD);
    m.iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
    m.iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
    m.lfMenuFont = InterfaceFont(FW_NORMAL);
    m.lfStatusFont = InterfaceFont(FW_NORMAL);
    m.lfMessageFont = InterfaceFont(FW_NORMAL);
    return m;
}

// Settings a program may switch for the session; nothing is written to a user profile.
struct SessionSettings {
    BOOL menuFade = TRUE;
};

// One instance, created at the first call, shared by SPI_GETMENUFADE and SPI_SETMENUFADE and kept
// until the process ends.
SessionSettings& Settings()
{
    static SessionSettings settings;
    return settings;
}

// Only a value to compare with: nothing here dereferences it. It is not zero, so it stays distinct
// from "no monitor".
HMONITOR const kMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001));

// With a single monitor, "primary" and "nearest" have the same answer, so only
// MONITOR_DEFAULTTONULL can yield null.
HMONITOR MonitorOr(bool inside, DWORD flags) { return inside || flags != MONITOR_DEFAULTTONULL ? kMonitor : nullptr; }

} // namespace

// The second and last arguments are ignored, so the SPIF_ flags have no effect and need not be
// valid.
BOOL SystemParametersInfo(UINT action, UINT, LPVOID pvParam, UINT)
{
    switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
        auto* out = static_cast<NONCLIENTMETRICS*>(pvParam);
        // The size is checked before the whole record is overwritten; a caller with a differently
        // sized structure would otherwise have memory beyond it changed.
        if (!out || out->cbSize != sizeof(NONCLIENTMETRICS))
            return FALSE;
        *out = NonClientMetrics();
        return TRUE;
    }
    case SPI_GETWORKAREA:
        if (!pvParam)
            return FALSE;
        *static_cast<RECT*>(pvParam) = user::GetDesktopRect();
        return TRUE;
    case SPI_GETMENUFADE:
        if (!pvParam)
            return FALSE;
        *static_cast<BOOL*>(pvParam) = Settings().menuFade;
        return TRUE;
    case SPI_SETMENUFADE: // the new value travels in the pointer argument itself
        // The pointer is tested, not followed: a value of 1 cast to a pointer switches fading on,
        // and so would the address of a BOOL holding FALSE.
        Settings().menuFade = pvParam != nullptr ? TRUE : FALSE;
        return TRUE;
    default:
        return FALSE;
    }
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags)
{
    RECT desktop = user::GetDesktopRect();
    return MonitorOr(PtInRect(&desktop, pt) != FALSE, flags);
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags)
{
    RECT desktop = user::GetDesktopRect();
    RECT common;
    // A null or empty rectangle has no overlap and counts as outside the desktop, so the flags
    // decide the answer.
    return MonitorOr(rect && IntersectRect(&common, &desktop, rect) != FALSE, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    RECT r{};
    // An invalid window is not an error here; it is handled like one lying outside the desktop.
    if (!IsWindow(hwnd) || !GetWindowRect(hwnd, &r))
        return MonitorOr(false, flags);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info)
{
    if (monitor != kMonitor || !info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEX)))
        return FALSE;
    info->rcMonitor = info->rcWork = user::GetDesktopRect();
    info->dwFlags = MONITORINFOF_PRIMARY;
    // The downcast is valid only because the caller declared the larger size. Writing the device
    // name into a plain MONITORINFO would run past its end.
    if (info->cbSize == sizeof(MONITORINFOEX))
        std::strcpy(static_cast<MONITORINFOEX*>(info)->szDevice, "\\\\.\\DISPLAY1");
    return TRUE;
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors)
{
    // A count of zero needs no arrays and still goes on to notify and repaint the windows.
    if (count < 0 || (count > 0 && (!elements || !colors)))
        return FALSE;
    // All indexes are checked before the first colour is set, so a bad one late in the list leaves
    // no half-applied change.
    for (int i = 0; i < count; ++i)
        if (elements[i] < COLOR_SCROLLBAR || elements[i] > COLOR_MENUBAR)
            return FALSE;
    for (int i = 0; i < count; ++i)
        GdiSetSysColor(elements[i], colors[i]);
    // The windows are collected before any message is sent, because a handler may create or
    // destroy windows. For the same reason each handle is tested again with IsWindow just before
    // use.
    std::vector<HWND> tops;
    EnumWindows(
        [](HWND h, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    for (HWND h : tops)
        if (IsWindow(h))
            SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
    // A second pass, so that every window has heard of the new colours, and could renew brushes
    // made from them, before this repaint is requested.
    for (HWND h : tops)
        if (IsWindow(h))
            RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

// Major version in the lowest byte, minor in the next, build in the high word: 0x0A280105. The
// clear top bit marks the NT family.
DWORD GetVersion() { return 5u | (1u << 8) | (2600u << 16); }

BOOL GetVersionEx(LPOSVERSIONINFO info)
{
    if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO) &&
                  info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEX)))
        return FALSE;
    const DWORD size = info->dwOSVersionInfoSize;
    // Clears everything after the size field, in the length the caller declared, so fields not set
    // below, such as szCSDVersion, read as zero.
    std::memset(reinterpret_cast<char*>(info) + sizeof size, 0, size - sizeof size);
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (size == sizeof(OSVERSIONINFOEX))
        static_cast<OSVERSIONINFOEX*>(info)->wProductType = VER_NT_WORKSTATION;
    return TRUE;
}

namespace {

HRESULT CommonControlsVersion(DLLVERSIONINFO* info)
{
    // A larger record is accepted, unlike in GetVersionEx; only the fields of DLLVERSIONINFO are
    // written.
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 82;
    info->dwBuildNumber = 2600;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}

// Erases the function's type so that different signatures fit in one table. The caller must cast
// the result back to the exact type before calling it.
template <typename F>
FARPROC Entry(F* f)
{
    return reinterpret_cast<FARPROC>(f);
}

// name is stored without ".dll", the form LoadLibrary reduces its argument to before comparing.
struct Library {
    const char* name;
    std::vector<std::pair<const char*, FARPROC>> exports;
};

// The order matters while the program runs: a handle encodes the position of its entry. Built at
// the first call and never changed, so pointers into it stay valid.
const std::vector<Library>& Libraries()
{
    static const std::vector<Library> table = {
        {"COMCTL32", {{"DllGetVersion", Entry(&CommonControlsVersion)}}},
        {"USER32", {{"TrackMouseEvent", Entry(&TrackMouseEvent)}}},
        {"KERNEL32", {{"GetDiskFreeSpaceExA", Entry(&GetDiskFreeSpaceEx)}}},
    };
    return table;
}

// Handles are the table index plus one, spaced so that they never look like small integers.
HMODULE ModuleHandle(size_t index) { return reinterpret_cast<HMODULE>(static_cast<uintptr_t>((index + 1) << 16)); }

const Library* LibraryOf(HMODULE module)
{
    auto value = reinterpret_cast<uintptr_t>(module);
    // The three entries have the handles 0x10000, 0x20000 and 0x30000. Null, a value with low bits
    // set, or 0x40000 and above is refused before it can index the table.
    if (value == 0 || (value & 0xFFFF) != 0 || (value >> 16) > Libraries().size())
        return nullptr;
    return &Libraries()[(value >> 16) - 1];
}

} // namespace

HMODULE LoadLibrary(LPCSTR name)
{
    std::string base = name ? name : "";
    // Only the suffix is cut: "comctl32.dll" becomes "comctl32", but a name with a directory in
    // front matches no entry.
    if (base.size() > 4 && strcasecmp(base.c_str() + base.size() - 4, ".dll") == 0)
        base.resize(base.size() - 4);
    for (size_t i = 0; i < Libraries().size(); ++i)
        if (strcasecmp(base.c_str(), Libraries()[i].name) == 0)
            return ModuleHandle(i);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// Nothing is counted or released, so a handle still works after this call, and freeing it twice
// succeeds twice.
BOOL FreeLibrary(HMODULE module) { return LibraryOf(module) ? TRUE : FALSE; }

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    const Library* library = LibraryOf(module);
    // Names below 0x10000 are ordinals, which no entry of the table has.
    if (library && reinterpret_cast<uintptr_t>(name) >= 0x10000)
        for (const auto& [exported, entry] : library->exports)
            if (std::strcmp(exported, name) == 0)
                return entry;
    // Also reached for an invalid module handle, which is reported with the same error as an
    // unknown name. Entry names, unlike library names, are compared with case.
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
