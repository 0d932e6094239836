#pragma once
// System information: parameters, the one monitor, system colours, the version the program is
// told, and the few libraries and entry points it looks up by name (a fixed table: no file is
// ever loaded).

#include "platform/core/Paths.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/WinUser.h"

// SystemParametersInfo
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETMENUFADE = 0x1012;
constexpr UINT SPI_SETMENUFADE = 0x1013;
constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
constexpr UINT SPIF_SENDCHANGE = 0x0002;

struct NONCLIENTMETRICS {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONT lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONT lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONT lfMenuFont;
    LOGFONT lfStatusFont;
    LOGFONT lfMessageFont;
};
using NONCLIENTMETRICSA = NONCLIENTMETRICS;

// FALSE for an unknown action or a record whose size field is not its size.
BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);

// Monitors: the desktop is one primary monitor whose work area is all of it.
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
struct MONITORINFOEX : MONITORINFO {
    CHAR szDevice[CCHDEVICENAME];
};
using LPMONITORINFO = MONITORINFO*;

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
// cbSize chooses MONITORINFO or MONITORINFOEX; FALSE for another size or another handle.
BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info);

// Changes system colours, then sends WM_SYSCOLORCHANGE to every top-level window and repaints
// everything. FALSE (nothing changed) when an index is outside the table.
BOOL SetSysColors(int count, const INT* elements, const COLORREF* colors);

// The version: Windows NT 5.1, build 2600.
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
struct OSVERSIONINFOEX : OSVERSIONINFO {
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
using OSVERSIONINFOA = OSVERSIONINFO;
using LPOSVERSIONINFO = OSVERSIONINFO*;
constexpr BYTE VER_NT_WORKSTATION = 1;

DWORD GetVersion();
// dwOSVersionInfoSize chooses the plain or the extended record; FALSE for another size.
BOOL GetVersionEx(LPOSVERSIONINFO info);

// Libraries by name, without case and with or without ".dll": "COMCTL32" (DllGetVersion answers
// 5.82), "USER32" (TrackMouseEvent) and "KERNEL32" (GetDiskFreeSpaceExA). Any other name, such as
// the visual-style library, is missing (NULL, last error ERROR_MOD_NOT_FOUND).
// A plain function type, so that callers cast it to the entry's type without a warning.
using FARPROC = void (*)();
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
HMODULE LoadLibrary(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// NULL (last error ERROR_PROC_NOT_FOUND) for a name the library does not export, or an ordinal.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

struct DLLVERSIONINFO {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
constexpr DWORD DLLVER_PLATFORM_NT = 2;
using DLLGETVERSIONPROC = HRESULT (*)(DLLVERSIONINFO*);
