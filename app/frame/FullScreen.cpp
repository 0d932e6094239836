// Full screen: the frame loses its border and bars and covers the desktop, the plan view's vertical
// scroll bar just beyond its right edge; switching back restores what was shown.

#include <algorithm>

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/StandInBars.h"
#include "app/frame/WZStatusBar.h"
#include "document/CDocInfo.h"
#include "platform/gdi/SysColors.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECToolBar.h"

void CMainFrame::HideForFullScreen(CControlBar* bar)
{
    if (!bar || !bar->m_hWnd)
        return;
    // The visibility is noted before the bar is hidden, so that coming back shows only the bars
    // that were shown.
    mFullScreenBars.push_back({bar, bar->IsVisible() != FALSE});
    ShowControlBar(bar, FALSE, TRUE);
}

void CMainFrame::ToggleFullScreen()
{
    CQvxApp* app = QvxApp();
    const CWZPreferences* prefs = app ? app->Preferences() : nullptr;
    const bool menuBarButtons = prefs && prefs->mMenuBarButtons;
    if (!mFullScreen) {
        mFullScreenPlacement = {};
        mFullScreenPlacement.length = sizeof(mFullScreenPlacement);
        // Taken before anything changes: it is the template for the full-screen placement and the
        // last thing put back on leaving.
        GetWindowPlacement(&mFullScreenPlacement);
        mFullScreenBars.clear();
        HideForFullScreen(mStatusBar.get());
        for (CControlBar* bar : {static_cast<CControlBar*>(mLineStylePopup.get()),
                                 static_cast<CControlBar*>(mSpiralLengthPopup.get()),
                                 static_cast<CControlBar*>(mDockingWnd.get()), static_cast<CControlBar*>(mLibraryBar.get()),
                                 static_cast<CControlBar*>(mDataBar.get()), static_cast<CControlBar*>(mSnapshotBar.get()),
                                 static_cast<CControlBar*>(mAnimationBar.get())})
            HideForFullScreen(bar);
        if (menuBarButtons)
            HideForFullScreen(mMenuBar.get());
        HideForFullScreen(mToolKit.get());
        SetWorkbookMode(FALSE);
        RecalcLayout();
        mMaximizedBeforeFullScreen = IsZoomed() != FALSE;
        // A maximized frame is restored first, so the styles saved below are those of a normal
        // window; leaving full screen maximizes it again.
        if (mMaximizedBeforeFullScreen)
            ShowWindow(SW_SHOWNOACTIVATE);
        mFullScreen = 1;
        mFullScreenStyle = GetStyle();
        mFullScreenExStyle = GetExStyle();
        RECT desk = user::GetDesktopRect();
        const int edge = ::GetSystemMetrics(SM_CXEDGE);
        desk.left = desk.left + 1 - edge;
        // With a desktop from 0 to 1920, an edge of 2, a frame of 4 and a scroll bar of 17, left
        // becomes 0 + 1 - 2 = -1 and right becomes 1920 + 4 + 17 - 2 + 1 = 1940.
        desk.right = desk.right + ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXVSCROLL) - edge + 1;
        desk.right = std::max(desk.left, desk.right);
        ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_VISIBLE));
        ::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(WS_EX_TOPMOST));
        WINDOWPLACEMENT full = mFullScreenPlacement;
        full.showCmd = SW_SHOWNORMAL;
        full.rcNormalPosition = desk;
        SetWindowPlacement(&full);
        RecalcLayout();
        return;
    }
    mFullScreen = 0;
    ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(mFullScreenStyle));
    ::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(mFullScreenExStyle));
    const CDocInfo* doc = app ? app->GetActiveDocInfo() : nullptr;
    // The workbook tabs come back only in 2D or without a document; with a 3D view active this
    // step is skipped.
    if (!doc || !doc->mIn3DMode) {
        SetWorkbookMode(TRUE);
        SetFlatTabStyle(mWorkbookTabs != 0);
    }
    for (const HiddenBar& hidden : mFullScreenBars) {
        // A bar that was hidden before stays hidden, and one whose window has gone since is passed
        // over.
        if (hidden.wasVisible && hidden.bar->m_hWnd)
            ShowControlBar(hidden.bar, TRUE, TRUE);
    }
    mFullScreenBars.clear();
    RecalcLayout();
    if (mMaximizedBeforeFullScreen)
        ShowWindow(SW_SHOWMAXIMIZED);
    // Comes after the styles are restored, so the old rectangle is applied to a frame that has its
    // border again.
    SetWindowPlacement(&mFullScreenPlacement);
}
