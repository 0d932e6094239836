#include "app/frame/WZStatusBar.h"

#include "app/frame/FrameResources.h"

BOOL CWZStatusBar::CreateFor(CWnd* frame, int positionWidth)
{
    frameres::LoadFrameResources();
    if (!Create(frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_FLYBY, kBarId) || !SetIndicators(kIndicators, kPanes))
        return FALSE;
    for (UINT i = 0; i < 8; ++i)
        mIndicatorBitmaps[i].LoadBitmap(frameres::kIndicator2D + i);
    mHandCursor = CopyHandCursor();
    // The message pane stretches over what the others leave.
    SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 10);
    Update3DViewIndicator(false);
    SetViewOrientationIcon(2);
    for (int number = 1; number <= 4; ++number) {
        const int pane = CommandToIndex(kIndicators[2 + number]);
        mPositionPanes[number - 1] = pane;
        SECPaneInfoEx info;
        info.pane = pane;
        info.mask = SECPaneInfoEx::kMaskID | SECPaneInfoEx::kMaskStyle | SECPaneInfoEx::kMaskWidth;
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
