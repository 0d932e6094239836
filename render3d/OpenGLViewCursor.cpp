// The cursor over the 3D scene: it shows while the mouse moves and goes once it has rested, so it
// does not stand in the picture.

#include "render3d/OpenGLView.h"

#include "foundation/HiResClock.h"
#include "platform/user/Cursor.h"
#include "platform/user/Resources.h"

#include <vector>

namespace {

// The scene's cursors: in flyover four arrows that show on the background (white edged in black on
// a dark one, black edged in white otherwise), elsewhere a sight, black edged in white.
constexpr int kDarkSceneCursor = 3502;
constexpr int kLightSceneCursor = 474;
constexpr int kSceneCursor = 275;
constexpr int kBlankCursorSize = 16;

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

HCURSOR LoadSceneCursor(int id)
{
    static const bool loaded = user::LoadResourceScript(kCursorScript);
    HCURSOR cursor = loaded ? ::LoadCursor(nullptr, MAKEINTRESOURCE(id)) : nullptr;
    return cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_ARROW);
}

} // namespace

HCURSOR COpenGLView::BlankCursor()
{
    static const HCURSOR blank = user::CreateCursorFromPixels(
        kBlankCursorSize, kBlankCursorSize, POINT{0, 0},
        std::vector<std::uint32_t>(static_cast<std::size_t>(kBlankCursorSize * kBlankCursorSize), 0u));
    return blank;
}

HCURSOR COpenGLView::SceneCursor() const
{
    const bool dark = mBackground[0] + mBackground[1] + mBackground[2] < 0.5f;
    const int id = mFlyover ? (dark ? kDarkSceneCursor : kLightSceneCursor) : kSceneCursor;
    return LoadSceneCursor(id);
}

void COpenGLView::UpdateCursor(int delayMs, const CPoint* screenPoint)
{
    if (mDoc == nullptr || m_hWnd == nullptr)
        return;
    CPoint point;
    if (screenPoint != nullptr)
        point = *screenPoint;
    else
        ::GetCursorPos(&point);
    // The client rectangle starts at the client area's own corner: the point comes into it first.
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return;
    mCursorHidden = false;
    ::SetCursor(SceneCursor());
    mCursorHideTime = TheClock().NowMs() + delayMs;
}

void COpenGLView::HideIdleCursor()
{
    if (mCursorHideTime <= 0.0 || TheClock().NowMs() < mCursorHideTime || !mAutoHideCursor || IsMeshEditorActive())
        return;
    mCursorHideTime = 0.0;
    mCursorHidden = true;
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        ::SetCursor(BlankCursor());
}

BOOL COpenGLView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (!mReady || mDoc == nullptr)
        return FALSE;
    if (hitTest != HTCLIENT || !mMotion)
        return CView::OnSetCursor(wnd, hitTest, message);
    ::SetCursor(mCursorHidden && mAutoHideCursor && !IsMeshEditorActive() ? BlankCursor() : SceneCursor());
    return TRUE;
}
