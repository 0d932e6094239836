// The status bar's position panes, its 3D button and orientation picture, and small frame services
// around the bars and the clipboard.

#include <cstring>

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/WZStatusBar.h"
#include "document/CDocInfo.h"
#include "platform/user/Clipboard.h"
#include "uikit/toolbars/SECToolBarManager.h"

namespace {

// Axis letters of the two panes for a plan orientation: 0 and 3 look along X, 1 and 4 along Y.
struct PaneAxes {
    const char* first;
    const char* second;
    int a; // 0 x, 1 y, 2 z
    int b;
};

// Orientations that differ by three share their axes: 1 and 4 both give X and Z, 2 and 5 both give
// X and Y. The caller passes 0 to 5.
PaneAxes AxesFor(int orientation)
{
    switch (orientation % 3) {
    case 0:
        return {"Y", "Z", 1, 2};
    case 1:
        return {"X", "Z", 0, 2};
    default:
        return {"X", "Y", 0, 1};
    }
}

double Component(const WZVector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

void CMainFrame::SetPositionPaneText(int number, const CString& text)
{
    if (!mStatusBar || !mStatusBar->m_hWnd)
        return;
    const int pane = mStatusBar->PositionPaneIndex(number);
    // A negative index is taken to mean that there is no such pane, and the text is dropped.
    if (pane >= 0)
        mStatusBar->SetPaneText(pane, text, TRUE);
}

void CMainFrame::ClearPositionPanes()
{
    for (int number = 1; number <= 4; ++number)
        SetPositionPaneText(number, CString());
    // The distance panes get their names back at the next move over the plan.
    mDistanceMeasured = true;
}

// Panes 1 and 2 show the position, 3 and 4 the distance from mDistanceOrigin. Each move without
// measuring shifts that origin to the current point, so the first measuring move counts from the
// last point seen before it.
void CMainFrame::UpdatePositionPanes(CDocInfo& doc, const WZVector3& point, bool measuring)
{
    if (doc.mIn3DMode || !mStatusBar || !mStatusBar->m_hWnd)
        return;
    // A view direction outside 0 to 5 is treated as 2, which shows X and Y.
    const int orientation = doc.mViewDirection >= 0 && doc.mViewDirection < 6 ? doc.mViewDirection : 2;
    const PaneAxes axes = AxesFor(orientation);
    const WZVector3& offset = doc.mDisplayOffset;
    SetPositionPaneText(1, CString(axes.first) + " " +
                               doc.FormatLength(Component(offset, axes.a) + Component(point, axes.a)));
    SetPositionPaneText(2, CString(axes.second) + " " +
                               doc.FormatLength(Component(offset, axes.b) + Component(point, axes.b)));
    if (measuring) {
        // The display offset is left out of the distances: it would be in both ends and cancel
        // out. From an origin of 100 on the first axis, a point at 350 gives 250.
        mDistanceOrientation = orientation;
        mDistanceMeasured = true;
        SetPositionPaneText(3, CString("d") + axes.first + " " +
                                   doc.FormatLength(Component(point, axes.a) - Component(mDistanceOrigin, axes.a)));
        SetPositionPaneText(4, CString("d") + axes.second + " " +
                                   doc.FormatLength(Component(point, axes.b) - Component(mDistanceOrigin, axes.b)));
    } else {
        // Measuring starts where the mouse was last seen outside it, on the grid.
        mDistanceOrigin = point;
        doc.SnapToGrid(mDistanceOrigin);
        // The names are written only when the axes have changed or numbers may stand in the panes;
        // further moves leave them alone.
        if (orientation != mDistanceOrientation || mDistanceMeasured) {
            mDistanceOrientation = orientation;
            mDistanceMeasured = false;
            SetPositionPaneText(3, CString(axes.first) + " distance");
            SetPositionPaneText(4, CString(axes.second) + " distance");
        }
    }
    RefreshObjectData(kRefreshMarked, &doc);
}

void CMainFrame::Update3DViewIndicator()
{
    CQvxApp* app = QvxApp();
    const CDocInfo* doc = app ? app->GetActiveDocInfo() : nullptr;
    if (mStatusBar && mStatusBar->m_hWnd)
        mStatusBar->Update3DViewIndicator(doc && doc->mIn3DMode);
}

void CMainFrame::SetViewOrientationIcon(int index)
{
    if (mStatusBar && mStatusBar->m_hWnd)
        mStatusBar->SetViewOrientationIcon(index);
}

void CMainFrame::ToggleStatusBar()
{
    if (mStatusBar && mStatusBar->m_hWnd)
        ShowControlBar(mStatusBar.get(), !mStatusBar->IsVisible(), FALSE);
}

void CMainFrame::SetToolTipsEnabled(bool on)
{
    if (!mToolBarManager)
        return;
    mToolBarManager->EnableToolTips(on);
    mToolBarManager->EnableFlyBy(on);
}

bool CMainFrame::CopyTextToClipboard(CWnd* owner, const CString& text)
{
    if (!::OpenClipboard(owner ? owner->m_hWnd : nullptr))
        return false;
    ::EmptyClipboard();
    const size_t length = static_cast<size_t>(text.GetLength());
    // The eight extra zeroed bytes end the text: "abc" gets a block of 11 bytes, three copied and
    // eight zero. Readers of CF_TEXT look for that terminating zero.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 8);
    // The clipboard is open by now, so this exit has to close it too; otherwise other programs
    // could not open it.
    if (!block) {
        ::CloseClipboard();
        return false;
    }
    std::memcpy(::GlobalLock(block), text.GetString(), length);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
    // The block is not freed here: once SetClipboardData has taken it, it belongs to the system.
    return true;
}
