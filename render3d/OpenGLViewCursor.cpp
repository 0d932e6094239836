// The cursor over the 3D scene: it shows while the mouse moves and goes once it has rested, so it
// does not stand in the picture.

#include "render3d/OpenGLView.h"

#include "foundation/HiResClock.h"
#include "platform/user/Cursor.h"

#include <vector>

namespace {

// The scene's cursors: in flyover one that shows on the background, otherwise the plain one. The
// program has no pictures for them; the standard arrow stands in.
constexpr int kDarkSceneCursor = 3502;
constexpr int kLightSceneCursor = 474;
constexpr int kSceneCursor = 275;
constexpr int kBlankCursorSize = 16;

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
    HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(id));
    return cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_ARROW);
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
