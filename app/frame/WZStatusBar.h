#pragma once
// The main frame's status bar: the message pane, the 3D button, the plan-orientation picture and
// the four position panes.

#include "app/frame/HandCursor.h"
#include "platform/gdi/AfxGdi.h"
#include "uikit/toolbars/SECCustomStatusBar.h"

class COpenGLView;

class CWZStatusBar : public SECCustomStatusBar {
public:
    static constexpr int kPanes = 7;
    static constexpr UINT kBarId = 59393;
    static constexpr UINT kViewButton = 35196;
    static constexpr UINT kOrientation = 35197;
    static constexpr UINT kIndicators[kPanes] = {0, kViewButton, kOrientation, 34259, 34260, 34261, 34262};

    // Creates the bar with its panes; the four position panes get positionWidth. False on failure.
    BOOL CreateFor(CWnd* frame, int positionWidth);
    // The 3D button's picture for the active document's mode, with the hand cursor over it.
    void Update3DViewIndicator(bool in3D);
    // Shows orientation picture 0..5 (others are ignored).
    void SetViewOrientationIcon(int index);
    // The bar index of position pane 1..4 (X, Y, X distance, Y distance); -1 for others.
    int PositionPaneIndex(int number) const;

protected:
    // In 3D a click on the bar steps through the view's hints: left forward, right back.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The active document's 3D view while the document is shown in 3D; none otherwise.
    COpenGLView* ActiveHintView();
    void ShowPicture(UINT paneId, CBitmap& picture, HCURSOR cursor = nullptr);

    CBitmap mIndicatorBitmaps[8];
    int mPositionPanes[4] = {-1, -1, -1, -1};
    OwnedCursor mHandCursor;
};
