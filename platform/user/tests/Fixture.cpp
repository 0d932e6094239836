/*
 * Backs the shared test base: windows of one registered class append each message they receive to
 * a static log before default handling, and tests read the log back as a filtered list of message
 * codes. The log and the filter switch are static because a plain window procedure has no fixture
 * object to reach. SetUp therefore resets both, so nothing carries over from one test to the next.
 */
#include "platform/user/tests/Fixture.h"

std::vector<Recorded> UserTest::log;
bool UserTest::recordAll = false;

namespace {

LRESULT recordingProc(HWND h, UINT m, WPARAM wp, LPARAM lp)
{
    UserTest::log.push_back({h, m, wp, lp});
    return DefWindowProc(h, m, wp, lp);
}

bool noisy(UINT m)
{
    return m == WM_SETCURSOR || m == WM_NCHITTEST || m == WM_GETTEXT || m == WM_GETTEXTLENGTH || m == WM_NCPAINT ||
           m == WM_PAINT || m == WM_ERASEBKGND || m == WM_GETMINMAXINFO || m == WM_MOUSEACTIVATE;
}

}  // namespace

HWND MakeOwnWindow(WNDPROC proc, LPCSTR className, DWORD style, int x, int y, int cx, int cy)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    return CreateWindowEx(0, className, "", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
}

void UserTest::SetUp()
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = "Recorder";
    // A class brush may be a system colour index plus one; the one keeps index 0 distinct from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<void*>(static_cast<uintptr_t>(5 + 1));  // COLOR_WINDOW
    RegisterClass(&wc);
    log.clear();
    recordAll = false;
}

HWND UserTest::Make(DWORD style, int x, int y, int cx, int cy, HWND parent, int id, DWORD exStyle)
{
    return CreateWindowEx(exStyle, "Recorder", "w", style, x, y, cx, cy, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

std::vector<UINT> UserTest::Messages(HWND only) const
{
    std::vector<UINT> out;
    // Without a window filter the messages of all recorded windows come out interleaved, in order
    // of arrival.
    for (auto& r : log)
        if ((!only || r.hwnd == only) && (recordAll || !noisy(r.msg)))
            out.push_back(r.msg);
    return out;
}

// Fontconfig keeps caches for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
