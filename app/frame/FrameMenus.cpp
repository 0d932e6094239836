// The frame's menus: the Tools menu with the user tools, the command buttons the menu bar carries
// in 2D and in 3D, and the user toolbars that follow the document's mode.

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/AppCommands.h"
#include "app/QvxApp.h"
#include "app/frame/FrameResources.h"
#include "app/frame/MainFrame.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "foundation/LogFile.h"
#include "platform/mfc/Menu.h"
#include "preferences/CWZPreferences.h"
#include "uikit/toolbars/SECMDIMenuBar.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/ArchiveFiles.h"
#include "uikit/toolbars/SECUserTool.h"
#include "uikit/toolbars/SECUserToolsDlg.h"

namespace {

// Rebuilds the Tools menu as it opens, edits and runs the user tools, and swaps the menu bar's
// buttons and the user toolbars with the document's mode. Button sets travel as lists of command
// ids, 0 being a separator: MenuBarButtonList gives the wanted set, MenuBarCommandButtons the one
// on the bar, and SwitchToolbar replaces the second with the first. The tool commands share
// mUserTools, where a tool's place is its command id less kFirstUserTool. Toolbar visibility is
// remembered per mode in the document's bar records.
constexpr int kDefault2DButtons[] = {0,     34219, 34766, 34211, 0, 34386, 34455, 35249, 34556,
                                     34381, 0,     34200, 34244, 34245, 0,     34217, 34227};
constexpr int kDefault3DButtons[] = {0,     34904, 34766, 34586, 34211, 0,     34386, 34455, 35249, 34556,
                                     34381, 34811, 0,     34221, 34249, 34456, 35084, 34402, 34388};
// These two values select the stored button list in GetMenuButtonId and SetMenuButtonId.
constexpr int kMode2D = 0;
constexpr int kMode3D = 1;
// Titles of the bars the program makes itself; any other customisable toolbar is the user's.
constexpr UINT kStandardTitles[] = {frameres::kTitleFile,        frameres::kTitleProperties, frameres::kTitleDocument,
                                    frameres::kTitleView,        frameres::kTitleToolKit,    20619,
                                    frameres::kTitleUserTools, frameres::kTitleDiagnostics};

// The menus and a maximised document window's icon and caption buttons belong to the menu bar itself.
bool IsMenuButton(const SECStdBtn* button)
{
    return button->m_nType == kSECTBMenuBtn || button->m_nType == kSECCapMenuBtn || button->m_nType == kSECBtnCaption;
}

// Command buttons go before the caption buttons, which stay last.
int CommandButtonEnd(const SECCustomToolBar& bar)
{
    // Walks back from the end over the caption buttons: with ten buttons of which the last three
    // are captions, the result is 7, the index at which a new button lands just before them.
    int end = bar.GetBtnCount();
    while (end > 0 && bar.GetButton(end - 1)->m_nType == kSECBtnCaption)
        --end;
    return end;
}

} // namespace

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    SECWorkbookWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    HMENU menu = pPopupMenu ? pPopupMenu->GetSafeHmenu() : nullptr;
    int options = 0;
    // The Tools menu is recognised by its content, as the popup that holds the Options command.
    if (menu && !bSysMenu && SECFindMenuItem(menu, appcmd::kOptions, options))
        RebuildToolsMenu(menu);
    if (menu && !bSysMenu)
        RenameSizeMenu(menu);
    ClearHoverHighlight();
}

void CMainFrame::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    SECWorkbookWnd::OnNcMouseMove(nHitTest, point);
    ClearHoverHighlight();
}

void CMainFrame::ClearHoverHighlight()
{
    // No hover highlight stays behind while the mouse is over a menu or the frame's border.
    CQvxApp* app = QvxApp();
    if (!app || app->mShuttingDown)
        return;
    CQvxDoc* doc = app->GetActiveDocument();
    if (doc && !doc->Info().mIn3DMode && !doc->Info().mHighlighted.IsEmpty())
        doc->ClearHighlight();
}

void CMainFrame::RebuildToolsMenu(HMENU tools)
{
    // Options is deleted and appended again after the user tools and a separator, so that it stays
    // the last item. Its caption and state must be read before the deletion.
    int position = 0;
    if (!tools || !SECFindMenuItem(tools, appcmd::kOptions, position))
        return;
    char text[256] = {};
    ::GetMenuString(tools, appcmd::kOptions, text, sizeof(text), MF_BYCOMMAND);
    // The item keeps the state its command gave it before the rebuild.
    const UINT grayed = ::GetMenuState(tools, appcmd::kOptions, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED);
    ::DeleteMenu(tools, appcmd::kOptions, MF_BYCOMMAND);
    SECAppendUserToolsMenu(tools, appcmd::kFirstUserTool, mUserTools);
    ::AppendMenu(tools, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(tools, MF_STRING | grayed, appcmd::kOptions, text);
}

void CMainFrame::OnUserTools()
{
    SECUserToolsDlg dialog(this);
    dialog.m_pTools = &mUserTools;
    if (dialog.DoModal() != IDOK)
        return;
    // The menu is rebuilt from mUserTools whenever it pops up, so only the file is left to do.
    if (mUserTools.GetSize() == 0) {
        // The error_code form of remove does not throw, and a file that was never written is no
        // failure here, so the result is not looked at.
        std::error_code error;
        std::filesystem::remove(uikit::ConfigFilePath(kUserToolsFile), error);
        return;
    }
    std::string error;
    if (!SECSaveUserTools(kUserToolsFile, mUserTools, &error)) {
        LogPrintf("<Warning> %s", error.c_str());
        AfxMessageBox(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainFrame::OnUserTool(UINT id)
{
    // With three user tools, kFirstUserTool + 2 runs the last one and kFirstUserTool + 3 has no
    // tool and returns. OnUpdateUserTool uses the same sum to disable such ids.
    const INT_PTR index = static_cast<INT_PTR>(id - appcmd::kFirstUserTool);
    if (index >= mUserTools.GetSize())
        return;
    auto* tool = static_cast<SECUserTool*>(mUserTools[index]);
    BeginWaitCursor();
    std::string error;
    const bool started = tool->Execute(nullptr, &error);
    EndWaitCursor();
    if (!started) {
        if (!error.empty())
            LogPrintf("<Warning> %s", error.c_str());
        AfxMessageBox("Could not execute tool", MB_OK | MB_ICONEXCLAMATION);
    }
}

void CMainFrame::OnUpdateUserTool(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(static_cast<INT_PTR>(pCmdUI->m_nID - appcmd::kFirstUserTool) < mUserTools.GetSize());
}

void CMainFrame::OnViewTools()
{
    CWZPreferences* prefs = QvxPreferences();
    if (!prefs)
        return;
    // With the preference off, MenuBarButtonList returns an empty list, so the switch below strips
    // the command buttons; with it on, the switch brings in the 2D set.
    prefs->SetMenuBarButtons(prefs->mMenuBarButtons ? 0 : 1);
    CQvxApp* app = QvxApp();
    SwitchToolbarTo2D(app ? app->GetActiveDocInfo() : nullptr);
}

std::vector<int> CMainFrame::MenuBarCommandButtons() const
{
    std::vector<int> ids;
    if (!mMenuBar)
        return ids;
    for (int i = 0; i < mMenuBar->GetBtnCount(); ++i) {
        const SECStdBtn* button = mMenuBar->GetButton(i);
        // Menu and caption buttons are left out and separators become 0, so the result can be
        // compared directly with MenuBarButtonList.
        if (!IsMenuButton(button))
            ids.push_back(button->IsSeparator() ? 0 : static_cast<int>(button->m_nID));
    }
    return ids;
}

std::vector<int> CMainFrame::MenuBarButtonList(bool in3D) const
{
    std::vector<int> ids;
    const CWZPreferences* prefs = QvxPreferences();
    if (!prefs || !prefs->mMenuBarButtons)
        return ids;
    const int mode = in3D ? kMode3D : kMode2D;
    for (int slot = 0; slot < CWZPreferences::kMenuSlots; ++slot) {
        const int id = prefs->GetMenuButtonId(mode, slot);
        // A negative id ends the stored list; SwitchToolbar writes -1 after the last button.
        if (id < 0)
            break;
        ids.push_back(id);
    }
    // A list that ends at its first slot counts as not stored, so an emptied set comes back as the
    // defaults.
    if (ids.empty()) {
        if (in3D)
            ids.assign(std::begin(kDefault3DButtons), std::end(kDefault3DButtons));
        else
            ids.assign(std::begin(kDefault2DButtons), std::end(kDefault2DButtons));
    }
    return ids;
}

void CMainFrame::SwitchToolbarTo2D(CDocInfo* doc)
{
    SwitchToolbar(doc, false);
    if (doc)
        UpdateSpiralLengthButton(static_cast<int>(doc->mSpiralLength));
}

void CMainFrame::SwitchToolbarTo3D(CDocInfo* doc)
{
    SwitchToolbar(doc, true);
}

void CMainFrame::SwitchToolbar(CDocInfo* doc, bool to3D)
{
    CWZPreferences* prefs = QvxPreferences();
    if (!prefs || !mMenuBar || !mMenuBar->m_hWnd)
        return;
    // The program ended in 3D last time: the stored bar already holds the 3D set.
    if (to3D && prefs->mShutDownIn3D) {
        // The flag serves for one switch only; once cleared, the next change to 3D takes the full
        // path below.
        prefs->SetShutDownIn3D(0);
        return;
    }
    const std::vector<int> target = MenuBarButtonList(to3D);
    // Read before the buttons are removed, because the same list is stored further down for the
    // mode being left.
    const std::vector<int> shown = MenuBarCommandButtons();
    if (shown == target)
        return;
    // Runs backwards so that a removal does not shift the buttons still to be visited.
    for (int i = mMenuBar->GetBtnCount() - 1; i >= 0; --i) {
        if (!IsMenuButton(mMenuBar->GetButton(i)))
            mMenuBar->RemoveButton(i, TRUE);
    }
    // The user's changes to the set of the mode being left are kept for that mode.
    if (doc && doc->mIn3DMode != to3D) {
        // The mode being left is the opposite of the target. This needs mIn3DMode to hold the old
        // mode still: if the caller has already changed it, nothing is stored.
        const int mode = to3D ? kMode2D : kMode3D;
        // One slot is held back for the closing -1. Five buttons fill slots 0 to 4 and the -1 goes
        // into slot 5.
        const int count = std::min<int>(static_cast<int>(shown.size()), CWZPreferences::kMenuSlots - 1);
        for (int slot = 0; slot < count; ++slot)
            prefs->SetMenuButtonId(mode, slot, shown[static_cast<size_t>(slot)]);
        prefs->SetMenuButtonId(mode, count, -1);
    }
    prefs->SetShutDownIn3D(to3D ? 1 : 0);
    // The insertion point is worked out anew for each button, since the bar grows by one each
    // time; this keeps the buttons in list order.
    for (int id : target)
        mMenuBar->InsertButton(CommandButtonEnd(*mMenuBar), static_cast<UINT>(id), id == 0, TRUE);
    mMenuBar->Invalidate();
    RecalcLayout();
}

bool CMainFrame::IsStandardBarTitle(const CString& title)
{
    // Bars are told apart by their title text alone, so a user's toolbar with one of these titles
    // counts as standard.
    for (UINT id : kStandardTitles) {
        CString text;
        if (text.LoadString(id) && text == title)
            return true;
    }
    return false;
}

bool CMainFrame::IsCustomToolBar(const CWnd* window) const
{
    if (!window || !mToolBarManager)
        return false;
    for (SECCustomToolBar* bar : mToolBarManager->ToolBars()) {
        if (bar == window)
            return true;
    }
    return false;
}

namespace {

// Each user toolbar's record in the document for its current mode; calls act(bar, record, mode).
template <class Act>
void ForEachUserToolBar(SECToolBarManager& bars, CDocInfo& doc, Act act)
{
    const int mode = doc.CurrentBarMode();
    for (SECCustomToolBar* bar : bars.ToolBars()) {
        if (!bar->m_hWnd)
            continue;
        CString title;
        bar->GetWindowText(title);
        if (CMainFrame::IsStandardBarTitle(title))
            continue;
        CDocInfo::BarRecord& record = doc.mBars[doc.RegisterBarWindow(bar)];
        // The last recorded state moves to previous before the present one overwrites it. A bar
        // visible when HideUserToolbarsForMode runs in 2D gets visible 1 and is then hidden; when
        // ShowUserToolbarsForMode next runs in 2D, previous becomes 1 and visible 0, which brings
        // the bar back. A bar the user had hidden is recorded as 0 and stays hidden.
        record.previous[mode] = record.visible[mode];
        record.visible[mode] = bar->IsVisible() ? 1 : 0;
        act(bar, record, mode);
    }
}

} // namespace

void CMainFrame::ShowUserToolbarsForMode()
{
    CQvxApp* app = QvxApp();
    CDocInfo* doc = app ? app->GetActiveDocInfo() : nullptr;
    if (!doc || !mToolBarManager)
        return;
    ForEachUserToolBar(*mToolBarManager, *doc, [this](SECCustomToolBar* bar, const CDocInfo::BarRecord& record, int mode) {
        if (!bar->IsVisible() && record.previous[mode])
            ShowControlBar(bar, TRUE, TRUE);
    });
    // The bars are shown with the delay argument set, so this one layout pass settles them
    // together.
    RecalcLayout();
}

void CMainFrame::HideUserToolbarsForMode()
{
    CQvxApp* app = QvxApp();
    CDocInfo* doc = app ? app->GetActiveDocInfo() : nullptr;
    if (!doc || !mToolBarManager)
        return;
    // ForEachUserToolBar has recorded the visibility before this runs; hiding the bar first would
    // lose what the next showing depends on.
    ForEachUserToolBar(*mToolBarManager, *doc, [this](SECCustomToolBar* bar, const CDocInfo::BarRecord&, int) {
        if (bar->IsVisible())
            ShowControlBar(bar, FALSE, TRUE);
    });
    RecalcLayout();
}
