/*
 * Lays out the panes of the main window's bottom bar, swaps the pictures in two of them and turns
 * mouse clicks into hint steps. CreateFor has to run first: it loads the bitmaps and the cursor
 * that ShowPicture later hands to the panes by address and handle, so these stay members. A click
 * asks ActiveHintView for a 3D view at that moment and falls back to the base class when there is
 * none.
 */
#include "app/frame/WZStatusBar.h"

#include "app/frame/FrameResources.h"
#include "platform/mfc/FrameWnd.h"
#include "render3d/OpenGLView.h"

BEGIN_MESSAGE_MAP(CWZStatusBar, SECCustomStatusBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONDBLCLK()
END_MESSAGE_MAP()

BOOL CWZStatusBar::CreateFor(CWnd* frame, int positionWidth)
{
    frameres::LoadFrameResources();
    if (!Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_FLYBY, kBarId) || !SetIndicators(kIndicators, kPanes))
        return FALSE;
    // The picture ids are consecutive from kIndicator2D: 0 and 1 serve the view button, 2 to 7 the
    // six orientations.
    for (UINT i = 0; i < 8; ++i)
        mIndicatorBitmaps[i].LoadBitmap(frameres::kIndicator2D + i);
    mHandCursor = CopyHandCursor();
    // The message pane stretches over what the others leave.
    SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 10);
    Update3DViewIndicator(false);
    SetViewOrientationIcon(2);
    for (int number = 1; number <= 4; ++number) {
        // The position panes follow the first three ids, so number 1 looks up kIndicators[3],
        // which is 34259.
        const int pane = CommandToIndex(kIndicators[2 + number]);
        mPositionPanes[number - 1] = pane;
        SECPaneInfoEx info;
        info.pane = pane;
        info.mask = SECPaneInfoEx::kMaskID | SECPaneInfoEx::kMaskStyle | SECPaneInfoEx::kMaskWidth;
        // Reads the id and style first, so that writing them back changes only the width and the
        // alignment.
        GetPaneInfoEx(info);
        info.width = positionWidth;
        info.mask |= SECPaneInfoEx::kMaskAlign;
        info.align = 0;
        SetPaneInfoEx(info);
    }
    return TRUE;
}

void CWZStatusBar::ShowPicture(UINT paneId, CBitmap& picture, HCURSOR cursor)
{
    // Does nothing before the window exists or when the bitmap failed to load.
    if (!m_hWnd || !picture.m_hObject)
        return;
    SECPaneInfoEx info;
    info.pane = CommandToIndex(paneId);
    info.mask = SECPaneInfoEx::kMaskBitmap;
    info.bitmap = &picture;
    if (cursor) {
        info.mask |= SECPaneInfoEx::kMaskCursor;
        info.cursor = cursor;
    }
    SetPaneInfoEx(info);
}

void CWZStatusBar::Update3DViewIndicator(bool in3D)
{
    // The button is a link to the other view: it shows the hand like one.
    ShowPicture(kViewButton, mIndicatorBitmaps[in3D ? 1 : 0], mHandCursor.get());
}

void CWZStatusBar::SetViewOrientationIcon(int index)
{
    if (index >= 0 && index < 6)
        ShowPicture(kOrientation, mIndicatorBitmaps[2 + index]);
}

int CWZStatusBar::PositionPaneIndex(int number) const
{
    return number >= 1 && number <= 4 ? mPositionPanes[number - 1] : -1;
}

COpenGLView* CWZStatusBar::ActiveHintView()
{
    // A document shown in 3D has its 3D view in place of the plan in its window.
    auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
    CFrameWnd* child = frame ? frame->GetActiveFrame() : nullptr;
    // GetActiveFrame answers the frame itself when no child window is active, hence the
    // comparison.
    return child && child != frame ? dynamic_cast<COpenGLView*>(child->GetActiveView()) : nullptr;
}

void CWZStatusBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (COpenGLView* view = ActiveHintView())
        view->NextStatusHint(1);
    else
        SECCustomStatusBar::OnLButtonDown(nFlags, point);
}

// Windows reports the second press of a quick pair as a double click, so it has to step too or
// fast clicking would lose hints.
void CWZStatusBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (COpenGLView* view = ActiveHintView())
        view->NextStatusHint(1);
    else
        SECCustomStatusBar::OnLButtonDblClk(nFlags, point);
}

void CWZStatusBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (COpenGLView* view = ActiveHintView())
        view->NextStatusHint(-1);
    else
        SECCustomStatusBar::OnRButtonDown(nFlags, point);
}

void CWZStatusBar::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    if (COpenGLView* view = ActiveHintView())
        view->NextStatusHint(-1);
    else
        SECCustomStatusBar::OnRButtonDblClk(nFlags, point);
}
