/*
 * Checks the system-wide calls: parameters and metrics, the monitor, system colours, version
 * numbers, library lookup and GUID creation. Calls that take a sized struct are tried with a wrong
 * size first, which must fail, and then with the right one. The colour test relies on the
 * fixture's message recording to see which windows were told of a change. Several expectations are
 * tied together, such as the work area following the desktop size set at the start of the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Guid.h"
#include "platform/core/SyncError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SysColors.h"
#include "platform/user/System.h"
#include "platform/user/tests/Fixture.h"

namespace {

using SystemTest = UserTest;

} // namespace

TEST_F(SystemTest, ParametersAndTheOneMonitorFollowTheDesktop)
{
    // The work area, the monitor rectangles and the "outside" window position below all depend on
    // this size.
    user::SetDesktopSize(1024, 768);
    NONCLIENTMETRICS m{};
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &m, 0)); // size not filled in
    m.cbSize = sizeof m;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
    // The struct's heights leave out one pixel that the system metric includes, for the menu and
    // for the caption alike.
    EXPECT_EQ(m.iMenuHeight + 1, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(m.iCaptionHeight + 1, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_STREQ(m.lfMenuFont.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(m.lfCaptionFont.lfWeight, FW_BOLD);
    HFONT menuFont = CreateFontIndirect(&m.lfMenuFont);
    EXPECT_NE(menuFont, nullptr);
    DeleteObject(menuFont);

    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(EqualRect(&work, &(const RECT&)RECT{0, 0, 1024, 768}));
    EXPECT_FALSE(SystemParametersInfo(0x7777, 0, &work, 0));

    BOOL fade = FALSE;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUFADE, 0, &fade, 0));
    EXPECT_TRUE(fade);
    // The setter takes the new value in the pointer argument itself, not through it: nullptr means
    // FALSE here, and TRUE is cast to a pointer below. The getter does write through its pointer.
    SystemParametersInfo(SPI_SETMENUFADE, 0, nullptr, 0);
    SystemParametersInfo(SPI_GETMENUFADE, 0, &fade, 0);
    EXPECT_FALSE(fade);
    // Turns fading back on, the state this test found.
    SystemParametersInfo(SPI_SETMENUFADE, 0, reinterpret_cast<LPVOID>(TRUE), 0);

    HWND inside = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    // At (2000, 2000) the window lies wholly beyond the 1024 by 768 desktop, so it has no monitor
    // unless the nearest one is asked for.
    HWND outside = Make(WS_POPUP, 2000, 2000, 50, 50);
    HMONITOR monitor = MonitorFromWindow(inside, MONITOR_DEFAULTTONULL);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(MonitorFromWindow(outside, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromWindow(outside, MONITOR_DEFAULTTONEAREST), monitor);
    EXPECT_EQ(MonitorFromPoint({-1, 5}, MONITOR_DEFAULTTONULL), nullptr);
    MONITORINFOEX info{};
    // One byte more than MONITORINFO matches neither that struct nor MONITORINFOEX, so the call
    // must refuse it.
    info.cbSize = sizeof(MONITORINFO) + 1;
    EXPECT_FALSE(GetMonitorInfo(monitor, &info));
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfo(monitor, &info));
    EXPECT_EQ(info.rcWork.right, 1024);
    EXPECT_EQ(info.rcMonitor.bottom, 768);
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_FALSE(GetMonitorInfo(nullptr, &info));
}

TEST_F(SystemTest, SetSysColorsTellsTopLevelWindowsAndRepaints)
{
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 7);
    Pump();
    Clear();
    // The index 99 names no colour. The call must then change nothing at all, so even the valid
    // COLOR_BTNFACE entry in front of it keeps its old value.
    const INT bad[] = {COLOR_BTNFACE, 99};
    const COLORREF colours[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    EXPECT_FALSE(SetSysColors(2, bad, colours));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));

    const INT face[] = {COLOR_BTNFACE};
    // Fetched before the change: the same handle must come back afterwards and carry the new
    // colour, so code holding on to a system brush stays up to date.
    HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_TRUE(SetSysColors(1, face, colours));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(1, 2, 3));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), brush);
    LOGBRUSH lb{};
    GetObject(brush, sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    // Read without pumping first, so the message must have reached the window by the time
    // SetSysColors returns.
    std::vector<UINT> got = Messages(top);
    EXPECT_NE(std::find(got.begin(), got.end(), WM_SYSCOLORCHANGE), got.end());
    got = Messages(child);
    EXPECT_EQ(std::find(got.begin(), got.end(), WM_SYSCOLORCHANGE), got.end()); // the frame passes it on
    recordAll = true;
    // WM_PAINT comes out of the message loop, so the child's repaint shows up only after pumping.
    Pump();
    got = Messages(child);
    EXPECT_NE(std::find(got.begin(), got.end(), WM_PAINT), got.end());
}

TEST_F(SystemTest, VersionLibrariesAndGuids)
{
    DWORD v = GetVersion();
    // The low byte is the major version, the next byte the minor one, and the high word the build
    // number.
    EXPECT_EQ(LOBYTE(LOWORD(v)), 5);
    EXPECT_EQ(HIBYTE(LOWORD(v)), 1);
    EXPECT_EQ(HIWORD(v), 2600);
    OSVERSIONINFOEX ex{};
    EXPECT_FALSE(GetVersionEx(&ex));
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionEx(&ex));
    EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(ex.dwBuildNumber, 2600u);
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

    HMODULE comctl = LoadLibrary("comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    auto dllGetVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl, "DllGetVersion"));
    ASSERT_NE(dllGetVersion, nullptr);
    DLLVERSIONINFO dvi{};
    EXPECT_NE(dllGetVersion(&dvi), S_OK);
    dvi.cbSize = sizeof dvi;
    ASSERT_EQ(dllGetVersion(&dvi), S_OK);
    // Major and minor version are packed into one number to compare both at once: 5 << 16 | 82 is
    // 0x00050052.
    EXPECT_EQ(dvi.dwMajorVersion << 16 | dvi.dwMinorVersion, 0x00050052u);
    EXPECT_TRUE(FreeLibrary(comctl));

    using TrackProc = BOOL (*)(TRACKMOUSEEVENT*);
    // The library name works without its extension and in another case, and the address found is
    // that of the function linked into this program.
    EXPECT_EQ(reinterpret_cast<TrackProc>(GetProcAddress(LoadLibrary("USER32"), "TrackMouseEvent")), &TrackMouseEvent);
    EXPECT_NE(GetProcAddress(LoadLibrary("Kernel32.dll"), "GetDiskFreeSpaceExA"), nullptr);
    // Two ways to fail: the module is not found, or the module is found but has no such entry.
    // Library names ignore case, but entry names do not, so "trackmouseevent" is missing from
    // USER32.
    struct Missing {
        const char* library;
        const char* entry;
        DWORD error;
    } missing[] = {{"UXTHEME.DLL", "IsAppThemed", ERROR_MOD_NOT_FOUND},
                   {"/tmp/evil.so", "x", ERROR_MOD_NOT_FOUND},
                   {"COMCTL32", "InitCommonControlsEx", ERROR_PROC_NOT_FOUND},
                   {"USER32", "trackmouseevent", ERROR_PROC_NOT_FOUND}};
    for (const Missing& m : missing) {
        SCOPED_TRACE(m.library);
        HMODULE module = LoadLibrary(m.library);
        // Saved before GetProcAddress runs, as that call can set an error of its own. A null
        // module is judged by this saved value, a loaded one by the error left by GetProcAddress.
        DWORD error = GetLastError();
        EXPECT_EQ(GetProcAddress(module, m.entry), nullptr);
        EXPECT_EQ(module ? GetLastError() : error, m.error);
    }
    EXPECT_EQ(GetProcAddress(comctl, reinterpret_cast<LPCSTR>(12)), nullptr); // ordinal
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x400000), "DllGetVersion"), nullptr);

    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_FALSE(a == b);
    // The top four bits of Data3 hold the GUID version, so 0x4A3C >> 12 gives 4. The top two bits
    // of Data4[0] must be binary 10, which allows 0x80 to 0xBF.
    EXPECT_EQ(a.Data3 >> 12, 4);         // random
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);  // standard variant
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}
