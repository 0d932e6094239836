// The cursor over the 3D scene: it shows while the mouse moves and goes once it has rested, so it
// does not stand in the picture.

#include "render3d/OpenGLView.h"

#include "foundation/HiResClock.h"
#include "platform/user/Cursor.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <vector>

namespace {

// The scene's cursors: in flyover four arrows that show on the background (white edged in black on
// a dark one, black edged in white otherwise), elsewhere a sight, black edged in white.
constexpr int kDarkSceneCursor = 3502;
constexpr int kLightSceneCursor = 474;
constexpr int kSceneCursor = 275;
constexpr int kBlankCursorSize = 16;

// The ids here must match the constants above, since LoadSceneCursor looks the cursors up by
// number. In the drawings '#' is black, 'o' is white and '.' is left clear. The hot spot 15, 15
// counts from zero, so in cursor 275 it falls on the '#' where the cross lines meet; moving a
// drawing means moving its hot spot too.
const char* const kCursorScript = R"rc(
275 CURSOR 32, 32, 15, 15
BEGIN
    "................................"
    "..............ooo..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "...........oooo#oooo............"
    ".........ooo#######ooo.........."
    "........oo###oo#oo###oo........."
    ".......oo##oooo#oooo##oo........"
    ".......o##oo..o#o..oo##o........"
    "......oo#oo...o#o...oo#oo......."
    "......o##o....o#o....o##o......."
    "......o#oo....ooo....oo#o......."
    ".oooooo#ooooooooooooooo#oooooo.."
    ".o###########oo#oo###########o.."
    ".oooooo#ooooooooooooooo#oooooo.."
    "......o#oo....ooo....oo#o......."
    "......o##o....o#o....o##o......."
    "......oo#oo...o#o...oo#oo......."
    ".......o##oo..o#o..oo##o........"
    ".......oo##oooo#oooo##oo........"
    "........oo###oo#oo###oo........."
    ".........ooo#######ooo.........."
    "...........oooo#oooo............"
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............o#o..............."
    "..............ooo..............."
    "................................"
    "................................"
END

474 CURSOR 32, 32, 15, 15
BEGIN
    "................................"
    "................................"
    "..............ooo..............."
    ".............oo#oo.............."
    "............oo###oo............."
    "...........oo#####oo............"
    "..........oo#######oo..........."
    "..........o#########o..........."
    "..........ooooo#ooooo..........."
    "..............o#o..............."
    "......ooo.....o#o.....ooo......."
    ".....oo#o.....o#o.....o#oo......"
    "....oo##o.....o#o.....o##oo....."
    "...oo###o....oo#oo....o###oo...."
    "..oo####oooooo###oooooo####oo..."
    "..o#########################o..."
    "..oo####oooooo###oooooo####oo..."
    "...oo###o....oo#oo....o###oo...."
    "....oo##o.....o#o.....o##oo....."
    ".....oo#o.....o#o.....o#oo......"
    "......ooo.....o#o.....ooo......."
    "..............o#o..............."
    "..........ooooo#ooooo..........."
    "..........o#########o..........."
    "..........oo#######oo..........."
    "...........oo#####oo............"
    "............oo###oo............."
    ".............oo#oo.............."
    "..............ooo..............."
    "................................"
    "................................"
    "................................"
END

3502 CURSOR 32, 32, 15, 15
BEGIN
    "................................"
    "................................"
    "..............###..............."
    ".............##o##.............."
    "............##ooo##............."
    "...........##ooooo##............"
    "..........##ooooooo##..........."
    "..........#ooooooooo#..........."
    "..........#####o#####..........."
    "..............#o#..............."
    "......###.....#o#.....###......."
    ".....##o#.....#o#.....#o##......"
    "....##oo#.....#o#.....#oo##....."
    "...##ooo#....##o##....#ooo##...."
    "..##oooo######ooo######oooo##..."
    "..#ooooooooooooooooooooooooo#..."
    "..##oooo######ooo######oooo##..."
    "...##ooo#....##o##....#ooo##...."
    "....##oo#.....#o#.....#oo##....."
    ".....##o#.....#o#.....#o##......"
    "......###.....#o#.....###......."
    "..............#o#..............."
    "..........#####o#####..........."
    "..........#ooooooooo#..........."
    "..........##ooooooo##..........."
    "...........##ooooo##............"
    "............##ooo##............."
    ".............##o##.............."
    "..............###..............."
    "................................"
    "................................"
    "................................"
END
)rc";

// Falls back to the system arrow when the script did not load or holds no cursor of that id, so
// the view still has something to show.
HCURSOR LoadSceneCursor(int id)
{
    // The static runs the script once, on the first call. A failure is remembered as well: later
    // calls go straight to the arrow without another try.
    static const bool loaded = user::LoadResourceScript(kCursorScript);
    HCURSOR cursor = loaded ? ::LoadCursor(nullptr, MAKEINTRESOURCE(id)) : nullptr;
    return cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_ARROW);
}

} // namespace

// Built on the first call from 16 * 16 = 256 zero pixels, then kept for the life of the program.
// Callers share the one handle, so none of them may destroy it.
HCURSOR COpenGLView::BlankCursor()
{
    static const HCURSOR blank = user::CreateCursorFromPixels(
        kBlankCursorSize, kBlankCursorSize, POINT{0, 0},
        std::vector<std::uint32_t>(static_cast<std::size_t>(kBlankCursorSize * kBlankCursorSize), 0u));
    return blank;
}

HCURSOR COpenGLView::SceneCursor() const
{
    // The sum of the three components decides, not each one: 0.1, 0.1, 0.2 gives 0.4 and counts as
    // dark, while 0.2, 0.2, 0.2 gives 0.6 and does not.
    const bool dark = mBackground[0] + mBackground[1] + mBackground[2] < 0.5f;
    const int id = mFlyover ? (dark ? kDarkSceneCursor : kLightSceneCursor) : kSceneCursor;
    return LoadSceneCursor(id);
}

// Shows the cursor and starts the wait for HideIdleCursor afresh. A null screenPoint means the
// mouse's present position. With the point outside the client area nothing changes, not even a
// wait already running.
void COpenGLView::UpdateCursor(int delayMs, const CPoint* screenPoint)
{
    if (mDoc == nullptr || m_hWnd == nullptr)
        return;
    CPoint screen;
    if (screenPoint != nullptr)
        screen = *screenPoint;
    else
        ::GetCursorPos(&screen);
    // The client rectangle starts at the client area's own corner: the point comes into it first.
    CPoint point = screen;
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return;
    // Cleared so that the next OnSetCursor keeps the scene's cursor instead of putting the blank
    // one back.
    mCursorHidden = false;
    ::SetCursor(SceneCursor());
    // Takes the screen point, not the client one, because the throttles are compared by their
    // window rectangles, which are in screen coordinates.
    if (mAutoHideThrottles)
        ShowThrottlesNear(screen);
    // A point in time, not a length: at 10000 ms with a delay of 2000 the cursor may go from 12000
    // on, and each further call inside the view sets it anew.
    mCursorHideTime = TheClock().NowMs() + delayMs;
}

void COpenGLView::ShowThrottlesNear(const CPoint& screenPoint)
{
    for (CWnd* throttle : ThrottleWindows()) {
        if (throttle->IsWindowVisible())
            continue;
        // The margin lets the mouse bring a throttle back before it reaches the throttle's edge.
        CRect reach;
        throttle->GetWindowRect(&reach);
        // A quarter of the shorter side, added on all four sides: a throttle of 80 by 200 gets a
        // margin of 20 and answers within 120 by 240. SW_SHOWNA then shows it without taking the
        // activation from the current window.
        const int margin = std::min(reach.Width(), reach.Height()) / 4;
        reach.InflateRect(margin, margin);
        if (reach.PtInRect(screenPoint))
            throttle->ShowWindow(SW_SHOWNA);
    }
}

void COpenGLView::HideThrottlesAwayFrom(const CPoint& screenPoint)
{
    // The program's main window holds the view.
    CWnd* mainWindow = GetTopLevelParent();
    if (mainWindow == nullptr)
        return;
    CRect mainClient;
    mainWindow->GetClientRect(&mainClient);
    // The client rectangle starts at 0, 0; it has to be in screen coordinates before it can be
    // compared with the throttles' bounds.
    mainWindow->ClientToScreen(&mainClient);
    for (CWnd* throttle : ThrottleWindows()) {
        CRect bounds;
        throttle->GetWindowRect(&bounds);
        // Only whether IntersectRect finds a common area matters, and a partial overlap is enough.
        // The rectangle itself is not used afterwards.
        CRect overlap;
        // A throttle moved off the program's window is out of the picture's way and stays.
        if (!bounds.PtInRect(screenPoint) && overlap.IntersectRect(&bounds, &mainClient))
            throttle->ShowWindow(SW_HIDE);
    }
}

// Has to be called again and again, as it only compares the clock with the time UpdateCursor left.
void COpenGLView::HideIdleCursor()
{
    // Zero means that no wait is running. When auto-hide is off or the mesh editor is active the
    // time is kept, so an expired wait takes effect on the first call after that ends.
    if (mCursorHideTime <= 0.0 || TheClock().NowMs() < mCursorHideTime || !mAutoHideCursor || IsMeshEditorActive())
        return;
    // Makes the hiding happen once per wait; the next one starts with UpdateCursor.
    mCursorHideTime = 0.0;
    mCursorHidden = true;
    CPoint point;
    ::GetCursorPos(&point);
    // Must come before ScreenToClient, which overwrites the point with client coordinates.
    if (mAutoHideThrottles)
        HideThrottlesAwayFrom(point);
    ScreenToClient(&point);
    // Outside the client area the cursor may belong to another window, so it is not blanked there.
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        ::SetCursor(BlankCursor());
}

// Windows asks this as the mouse moves, so the choice between blank and scene cursor is made again
// here. Auto-hide and the mesh editor are checked along with mCursorHidden: a change in either
// brings the cursor back even while the flag is still set.
BOOL COpenGLView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (!mReady || mDoc == nullptr)
        return FALSE;
    // Borders and other parts outside the client area keep their standard cursors through the base
    // class.
    if (hitTest != HTCLIENT || !mMotion)
        return CView::OnSetCursor(wnd, hitTest, message);
    ::SetCursor(mCursorHidden && mAutoHideCursor && !IsMeshEditorActive() ? BlankCursor() : SceneCursor());
    // TRUE ends the handling, so no default cursor replaces the one just set.
    return TRUE;
}
