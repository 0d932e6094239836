/*
 * Lays out the tool button bar, tells the main frame whether it is shown, and opens a
 * demonstration picture on a right click. CToolKitBar wraps the bar for callers that build it:
 * AddBitmap hands out picture numbers, which AddButton then takes, so bitmaps must be added before
 * the buttons that use them. Its button and layout calls do nothing while the bar has no window.
 */
#include "app/frame/ToolKit.h"

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/CDemoDlg.h"
#include "uikit/toolbars/SECBmpMgr.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CToolKit, SECCustomToolBar)

BEGIN_MESSAGE_MAP(CToolKit, SECCustomToolBar)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {
// Past the end of any bar: appends.
constexpr int kAppend = 999;

struct Demonstration {
    UINT command;
    const char* file;
};
// The tools whose buttons show a demonstration on a right click, and its picture.
constexpr Demonstration kDemonstrations[] = {
    {33020, "Connect2Lines.gif"}, {33021, "ConnectEasement.gif"}, {33022, "ConnectFixed.gif"},
    {33023, "ConnectCircles.gif"}, {33029, "ConnectCrossover.gif"}, {33030, "ConnectTurnout.gif"},
    {33034, "ConnectPolygons.gif"}, {33035, "ConnectTerrain.gif"}, {33013, "Zoom.gif"}, {34000, "DrawLine.gif"},
};
} // namespace

int CToolKit::FloatingWidth() const
{
    // Three gaps are allowed for, each half a separator plus one: a separator width of 8 adds 3 *
    // 5 = 15 to the buttons.
    return kFamilyButtons * GetButtonWidth() + 3 * (GetSeparatorWidth() / 2 + 1);
}

CSize CToolKit::CalcDynamicLayout(int nLength, DWORD nMode)
{
    if (IsFloating()) {
        // Set before the base class lays the bar out, replacing whatever width was remembered.
        m_nMRUWidth = static_cast<UINT>(FloatingWidth());
        return SECCustomToolBar::CalcDynamicLayout(nLength, nMode);
    }
    CSize size = SECCustomToolBar::CalcDynamicLayout(nLength, nMode);
    // A column or two of buttons; wider answers come from layouts before the frame has a height.
    const int mostColumns = 3 * GetButtonWidth() + GetSeparatorWidth();
    // The docked column may grow but not shrink. With buttons of 24 and separators of 8 the limit
    // is 80: a width of 50 followed by 26 answers 50 both times, while 200 is returned as it is
    // and not remembered.
    if ((nMode & LM_VERTDOCK) != 0 && size.cx <= mostColumns) {
        mWidestDocked = std::max(mWidestDocked, static_cast<int>(size.cx));
        size.cx = mWidestDocked;
    }
    return size;
}

void CToolKit::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    SECCustomToolBar::OnWindowPosChanging(lpwndpos);
    CQvxApp* app = QvxApp();
    // Read after the base class has had its chance to change the position. A sum of 0, as when all
    // four numbers are 0, counts as hidden.
    if (app && app->mMainFrame)
        app->mMainFrame->mToolKitShown = lpwndpos->x + lpwndpos->y + lpwndpos->cx + lpwndpos->cy != 0;
}

// Never passed to the bar: the tool kit has no right-click menu of its own.
void CToolKit::OnRButtonDown(UINT, CPoint point)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const CString folder = prefs != nullptr ? prefs->mGifPath : CString();
    for (int i = 0; i < GetBtnCount(); ++i) {
        CRect button;
        GetItemRect(i, &button);
        if (!button.PtInRect(point))
            continue;
        for (const Demonstration& demonstration : kDemonstrations) {
            if (demonstration.command != GetButtonID(i))
                continue;
            // Folder and file name are joined as they are, so mGifPath has to end with its own
            // separator.
            CDemoDlg dialog(folder + demonstration.file, this);
            dialog.DoModal();
        }
    }
}

void CToolKitBar::InsertButton(int position, int commandId, bool separator, bool wrap)
{
    if (!HasWindow())
        return;
    const int count = mBar->GetBtnCount();
    // A position below zero or past the end appends: with 5 buttons, both -1 and 999 become 5.
    // Separators get the id 0.
    mBar->InsertButton(position < 0 || position > count ? count : position, static_cast<UINT>(separator ? 0 : commandId),
                       separator, wrap);
}

void CToolKitBar::RemoveButton(int index)
{
    if (HasWindow() && index >= 0 && index < mBar->GetBtnCount())
        mBar->RemoveButton(index, FALSE);
}

int CToolKitBar::ButtonCount() const
{
    return HasWindow() ? mBar->GetBtnCount() : 0;
}

bool CToolKitBar::HasWindow() const
{
    return mBar && mBar->m_hWnd && ::IsWindow(mBar->m_hWnd);
}

void CToolKitBar::CalcDynamicLayout()
{
    if (!HasWindow())
        return;
    // Docked, the bar takes the length of its side from the frame's layout; the floating width
    // would lay a docked column out as a row.
    if (!mBar->IsFloating()) {
        // A docked bar without a docking frame skips the layout and is only repainted.
        if (CFrameWnd* frame = mBar->GetDockingFrame())
            frame->RecalcLayout();
    } else {
        mBar->CalcDynamicLayout(static_cast<int>(mBar->m_nMRUWidth), LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    }
    mBar->Invalidate();
}

int CToolKitBar::AddBitmap(int bitmapId)
{
    mBitmaps.push_back(bitmapId);
    // The number returned counts from 1, the first bitmap giving 1, so that 0 can mean no picture;
    // AddButton takes the 1 off again.
    return static_cast<int>(mBitmaps.size());
}

void CToolKitBar::AddButton(int imageIndex, int commandId, bool, bool separator)
{
    if (!HasWindow())
        return;
    if (separator) {
        InsertButton(kAppend, 0, true, true);
        return;
    }
    const UINT id = static_cast<UINT>(commandId);
    SECBmpMgr* images = mBar->GetBmpMgr();
    HBITMAP known = nullptr;
    int index = 0;
    const bool hasPicture = imageIndex >= 1 && imageIndex <= static_cast<int>(mBitmaps.size());
    // The picture is loaded only when the manager finds none for this command, so adding a button
    // again does not load it twice. A number outside 1 to the count of bitmaps still adds the
    // button, without loading a picture.
    if (images && hasPicture && !images->GetBitmap(id, known, index, TRUE))
        images->AddBitmapResource(MAKEINTRESOURCE(mBitmaps[static_cast<size_t>(imageIndex - 1)]), nullptr, &id, 1);
    InsertButton(kAppend, commandId, false, false);
}
