// The main frame's window-size presets, position-width commands and texts of private messages, and
// the commands whose dialogs are not part of the program yet.

#include "app/frame/MainFrame.h"

#include <algorithm>

#include "app/AppCommands.h"
#include "app/AppIds.h"
#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/frame/StandInBars.h"
#include "app/frame/WZStatusBar.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "app/VersionText.h"
#include "foundation/LogFile.h"
#include "ui/dialogs/CustomWindowSizesDlg.h"
#include "ui/system/CSystemInformationDlg.h"
#include "platform/mfc/View.h"
#include "uikit/toolbars/SECUserTool.h"

namespace {

// Linear search of the preset table; the result points into that table, and null means the command
// is no preset, which both callers test before reading a size.
const appcmd::WindowSizePreset* FindPreset(UINT command)
{
    for (const appcmd::WindowSizePreset& preset : appcmd::kWindowSizes)
        if (preset.command == command)
            return &preset;
    return nullptr;
}

// A client rectangle starts at (0, 0), so its width and height are the drawable area without
// borders or scroll bars.
CSize ClientSize(CWnd& window)
{
    CRect client;
    window.GetClientRect(&client);
    return {client.Width(), client.Height()};
}

} // namespace

// With a view of 600 x 800, a request of 1024 x 768 lies across it and comes back as 768 x 1024.
// Asked again once the view is 768 x 1024, the request is returned unturned and the view becomes
// landscape. A square view or a square request is never across, so it passes unchanged.
CSize CMainFrame::OrientedSize(CSize view, CSize request)
{
    const bool viewPortrait = view.cy > view.cx;
    const bool viewLandscape = view.cx > view.cy;
    const bool across = (viewPortrait && request.cx > request.cy) || (viewLandscape && request.cy > request.cx);
    const CSize turned(request.cy, request.cx);
    // The same preset twice switches the orientation: a view that already has the turned size
    // takes the request as given.
    if (!across || view == turned)
        return request;
    return turned;
}

// Steps down by 5 with a floor of 10: 75 gives 70, 15 gives 10, and everything below 15 gives 10,
// so a stored 5 is raised.
int CMainFrame::DecreasedStatusWidth(int statusWidth)
{
    return statusWidth >= 15 ? statusWidth - 5 : 10;
}

// The resource string has to take an integer and then two strings, in this order. The second
// argument carries the plural ending and the verb, so 3 inserts "s were" and 1 inserts " was".
CString CMainFrame::TexturesMissingText(int count, const CString& logPath)
{
    CString format;
    format.LoadString(appid::kTexturesMissing);
    CString text;
    text.Format(format.GetString(), count, count > 1 ? "s were" : " was", logPath.GetString());
    return text;
}

// Works by feedback: resize the frame, lay it out, measure the view, and repeat with the remaining
// difference. One round may not be enough, because bars and menus can take a different amount of
// room at the new frame size.
void CMainFrame::SetPlanViewSize(int width, int height)
{
    CView* view = ActivePlanView();
    if (!view)
        return;
    // The frame's size reaches the plan view through a maximised document window.
    BOOL maximized = FALSE;
    if (CMDIChildWnd* child = MDIGetActive(&maximized); child && !maximized)
        MDIMaximize(child);
    const CSize request = OrientedSize(ClientSize(*view), CSize(width, height));
    // No client size is negative, so the first round can't be mistaken for one that made no
    // progress.
    CSize previous(-1, -1);
    // Each round corrects by what the frame's bars and borders took; it ends when the view has
    // the size or stops growing.
    for (;;) {
        CRect frameClient;
        GetClientRect(&frameClient);
        ClientToScreen(&frameClient);
        const CSize viewSize = ClientSize(*view);
        // The difference between frame and view is kept and the request added to it: a frame
        // client of 1000 x 700 around a view of 900 x 600, asked for 800 x 600, becomes 900 x 700.
        // AdjustWindowRectEx then adds the frame's own borders and menu.
        CRect wanted(frameClient.TopLeft(), CSize(frameClient.Width() - viewSize.cx + request.cx,
                                                  frameClient.Height() - viewSize.cy + request.cy));
        ::AdjustWindowRectEx(&wanted, GetStyle(), ::GetMenu(m_hWnd) != nullptr, GetExStyle());
        // The frame is never made larger than the screen.
        CRect screen;
        ::GetWindowRect(::GetDesktopWindow(), &screen);
        // Left and top stay put, so the limit is taken off the right and bottom edges.
        wanted.right = wanted.left + std::min(wanted.Width(), screen.Width());
        wanted.bottom = wanted.top + std::min(wanted.Height(), screen.Height());
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(&placement);
        // A maximised or minimised frame would not take on the normal rectangle, so it is restored
        // along with the new size.
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = wanted;
        SetWindowPlacement(&placement);
        // The view has to be laid out in the resized frame before it is measured, or the old size
        // would be read.
        RecalcLayout();
        const CSize reached = ClientSize(*view);
        CString shown;
        shown.Format("%d x %d", static_cast<int>(reached.cx), static_cast<int>(reached.cy));
        if (CQvxApp* app = QvxApp(); app && mCreated)
            app->ShowStatusMessage(shown, 3000);
        if (reached == request)
            return;
        // An unchanged width or height is enough to stop, which also keeps the loop from running
        // on when the screen limit makes the request unreachable. The user is told the size that
        // was reached.
        if (reached.cx == previous.cx || reached.cy == previous.cy) {
            CString format, text;
            format.LoadString(appid::kViewAreaLimited);
            text.Format(format.GetString(), static_cast<int>(reached.cx), static_cast<int>(reached.cy));
            AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
            return;
        }
        previous = reached;
    }
}

void CMainFrame::OnWindowSize(UINT id)
{
    if (const appcmd::WindowSizePreset* preset = FindPreset(id))
        SetPlanViewSize(preset->width, preset->height);
}

// The check mark needs the exact size, so a view of 768 x 1024 does not check a preset of 1024 x
// 768.
void CMainFrame::OnUpdateWindowSize(CCmdUI* pCmdUI)
{
    const appcmd::WindowSizePreset* preset = FindPreset(pCmdUI->m_nID);
    CView* view = ActivePlanView();
    pCmdUI->Enable(preset && view);
    pCmdUI->SetCheck(preset && view && ClientSize(*view) == CSize(preset->width, preset->height));
}

// The width travels in wParam and the height in lParam; the orientation rule applies here as for
// the menu presets.
LRESULT CMainFrame::OnSetPlanViewSize(WPARAM wParam, LPARAM lParam)
{
    SetPlanViewSize(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

// The submenu is recognised by the custom-size command inside it, since its title changes with
// each call. Without a plan view the old title stays.
void CMainFrame::RenameSizeMenu(HMENU windowMenu)
{
    // The Window menu's "Size" submenu tells the plan view's client size in its own title.
    int custom = 0;
    for (int i = 0; i < ::GetMenuItemCount(windowMenu); ++i)
    {
        HMENU sizes = ::GetSubMenu(windowMenu, i);
        if (!sizes || !SECFindMenuItem(sizes, appcmd::kCustomWindowSize, custom))
            continue;
        CView* view = ActivePlanView();
        if (!view)
            return;
        const CSize size = ClientSize(*view);
        CString title;
        title.Format("Size  <%d x %d>", static_cast<int>(size.cx), static_cast<int>(size.cy));
        ::ModifyMenu(windowMenu, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sizes),
                     title);
        DrawMenuBar();
        return;
    }
}

// The width is stored before it is applied, so it is kept even when there is no status bar to show
// it. With nothing stored it starts from 75, giving 80 or 70.
void CMainFrame::OnPositionWidth(UINT id)
{
    CWinApp* app = AfxGetApp();
    const int width = static_cast<int>(app->GetProfileInt("Settings", "StatusWidth", 75));
    const int changed = id == appcmd::kIncreasePositionWidth ? width + 5 : DecreasedStatusWidth(width);
    app->WriteProfileInt("Settings", "StatusWidth", changed);
    ApplyPositionWidth(changed);
}

void CMainFrame::ApplyPositionWidth(int width)
{
    if (!mStatusBar || !mStatusBar->m_hWnd)
        return;
    // Panes 3 to 6 are the four position and distance panes. Each one's id and style are read
    // first and handed back, because SetPaneInfo sets all three values together.
    for (int pane = 3; pane < kStatusPanes; ++pane) {
        UINT id = 0, style = 0;
        int oldWidth = 0;
        mStatusBar->GetPaneInfo(pane, id, style, oldWidth);
        mStatusBar->SetPaneInfo(pane, id, style, width);
    }
}

LRESULT CMainFrame::OnTexturesMissing(WPARAM count, LPARAM)
{
    // Without a log the message is still shown, with an empty path.
    const CString logPath = TheLog() ? TheLog()->GetFullPath().c_str() : "";
    AfxMessageBox(TexturesMissingText(static_cast<int>(count), logPath), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

// A phase started or stopped: the bar's state images follow.
LRESULT CMainFrame::OnAnimationStates(WPARAM, LPARAM)
{
    if (mAnimationBar != nullptr && mAnimationBar->m_hWnd != nullptr)
        mAnimationBar->UpdateItemStates();
    return 0;
}

// Asking for 2D or 3D does nothing when the document is already in that mode; any other value of
// view switches whichever mode is on. A zero lParam means the active document, whichever it is.
LRESULT CMainFrame::OnToggle3DView(WPARAM view, LPARAM named)
{
    constexpr UINT k3DViewCommand = 34219;
    CQvxApp* app = QvxApp();
    CQvxDoc* doc = app != nullptr ? app->GetActiveDocument() : nullptr;
    if (doc == nullptr)
        return 0;
    // A switch named for a document is only compared with the active one, never followed: that
    // document may have been closed since it was posted.
    if (named != 0 && reinterpret_cast<const CDocInfo*>(named) != &doc->Info())
        return 0;
    const bool in3D = doc->Info().mIn3DMode;
    // The command sent below is a toggle, so without this test a request for the current mode
    // would leave it.
    if ((view == appmsg::kView3D && in3D) || (view == appmsg::kView2D && !in3D))
        return 0;
    // The command goes straight to the document's own handler instead of through the frame's
    // command routing.
    doc->OnCmdMsg(k3DViewCommand, CN_COMMAND, nullptr, nullptr);
    return 0;
}

void CMainFrame::OnSystemInformation()
{
    CString version;
    CSystemInformationDlg dialog(GetProgramVersionString(version), this);
    dialog.DoModal();
}

// The dialog opens with the view's present size. What is entered still passes through the
// orientation rule: 800 x 500 typed for a view of 600 x 800 asks for 500 x 800.
void CMainFrame::OnCustomWindowSize()
{
    CView* view = ActivePlanView();
    if (view == nullptr)
        return;
    CCustomWindowSizesDlg dialog(this);
    const CSize size = ClientSize(*view);
    dialog.mWidth = size.cx;
    dialog.mHeight = size.cy;
    if (dialog.DoModal() == IDOK)
        SetPlanViewSize(dialog.mWidth, dialog.mHeight);
}

void CMainFrame::OnUpdateCustomWindowSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(ActivePlanView() != nullptr);
}

