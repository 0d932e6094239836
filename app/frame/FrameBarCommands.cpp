// The View menu's bar commands and the Customize sheet. A toggle shows its bar when hidden and hides it
// when shown, so a bar closed by its close box, in this run or an earlier one, always comes back.

#include <iterator>
#include <vector>

#include "app/AppCommands.h"
#include "app/frame/FrameResources.h"
#include "app/frame/MainFrame.h"
#include "app/frame/StandInBars.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/toolbars/SECToolBarCmdPage.h"
#include "uikit/toolbars/SECToolBarManager.h"
#include "uikit/toolbars/SECToolBarsDlg.h"
#include "uikit/toolbars/ToolBarResources.h"

namespace {

struct BarCommand {
    UINT command;
    UINT title;
};

constexpr BarCommand kBarCommands[] = {
    {appcmd::kDocumentBar, frameres::kTitleDocument},   {appcmd::kPropertyBar, frameres::kTitleProperties},
    {appcmd::kObjectDataBar, frameres::kTitleData},     {appcmd::kLibraryBar, frameres::kTitleLibraryBar},
    {appcmd::kSnapshotBar, frameres::kTitleSnapshots},  {appcmd::kAnimationBar, frameres::kTitleAnimations},
    {appcmd::kViewBar, frameres::kTitleView},           {appcmd::kInfoBar, frameres::kTitleInfoBar},
    {appcmd::kUserToolsBar, frameres::kTitleUserTools}, {appcmd::kDiagnosticsBar, frameres::kTitleDiagnostics},
};

// The Customize sheet's command groups: the toolbars' buttons by toolbar.
struct CommandGroup {
    const char* name;
    UINT toolbar;
};

constexpr CommandGroup kCommandGroups[] = {
    {"File", frameres::kFileBar},
    {"Document", frameres::kDocumentBar},
    {"Properties", frameres::kPropertiesBar},
    {"View", frameres::kViewBar},
};

constexpr UINT kCustomizeItem = 5588;
constexpr UINT kCommandsTitle = 201;

// With the tabbed bar the Data and Library commands name its tabs.
int TabOfCommand(UINT id)
{
    if (id == appcmd::kObjectDataBar)
        return CDockingWnd::kDataTab;
    if (id == appcmd::kLibraryBar)
        return CDockingWnd::kLibraryTab;
    return -1;
}

} // namespace

// Data shows or hides the bar on its Data tab, or with Shift held turns a shown bar to its other tab;
// Library hides the bar only when it shows the Library tab, else shows it there.
bool CMainFrame::ToggleInfoBarTab(UINT id)
{
    const int tab = TabOfCommand(id);
    if (!mDockingWnd || mDockingWnd->m_hWnd == nullptr || tab < 0)
        return false;
    const bool visible = mDockingWnd->IsVisible() != FALSE;
    if (tab == CDockingWnd::kDataTab && visible && ::GetKeyState(VK_SHIFT) < 0) {
        const bool onData = mDockingWnd->ActiveTab() == CDockingWnd::kDataTab;
        mDockingWnd->SelectTab(onData ? CDockingWnd::kLibraryTab : CDockingWnd::kDataTab);
        return true;
    }
    const bool show = tab == CDockingWnd::kDataTab ? !visible : !(visible && mDockingWnd->ActiveTab() == tab);
    ShowControlBar(mDockingWnd.get(), show ? TRUE : FALSE, FALSE);
    mDockingWnd->SelectTab(tab);
    RecalcLayout();
    return true;
}

CControlBar* CMainFrame::BarOfCommand(UINT id) const
{
    if (id == appcmd::kToolKitBar)
        return mToolKit && mToolKit->m_hWnd ? mToolKit.get() : nullptr;
    for (const BarCommand& c : kBarCommands) {
        if (c.command != id)
            continue;
        CString title;
        title.LoadString(c.title);
        return FindControlBarByTitle(title);
    }
    return nullptr;
}

void CMainFrame::OnToggleBar(UINT id)
{
    if (ToggleInfoBarTab(id))
        return;
    CControlBar* bar = BarOfCommand(id);
    if (!bar)
        return;
    const bool show = !bar->IsVisible();
    ShowControlBar(bar, show ? TRUE : FALSE, FALSE);
    if (bar == mToolKit.get())
        mToolKitShown = show;
    RecalcLayout();
}

void CMainFrame::OnUpdateToggleBar(CCmdUI* pCmdUI)
{
    if (const int tab = TabOfCommand(pCmdUI->m_nID); tab >= 0 && mDockingWnd && mDockingWnd->m_hWnd != nullptr) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(mDockingWnd->IsVisible() && mDockingWnd->ActiveTab() == tab ? 1 : 0);
        return;
    }
    const CControlBar* bar = BarOfCommand(pCmdUI->m_nID);
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar && bar->IsVisible() ? 1 : 0);
}

void CMainFrame::OnCustomize()
{
    if (mCustomizing)
        return;
    mCustomizing = 1;
    CString caption;
    caption.LoadString(IDS_SEC_CUSTOMIZE);
    SECToolBarSheet sheet(caption, this);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    SECToolBarsPage bars;
    bars.SetManager(mToolBarManager.get());
    SECToolBarCmdPage commands(IDD_SEC_TOOLBAR_CMDS, kCommandsTitle);
    commands.SetManager(mToolBarManager.get());
    std::vector<std::vector<UINT>> groups;
    groups.reserve(std::size(kCommandGroups));
    for (const CommandGroup& g : kCommandGroups) {
        groups.push_back(frameres::BarButtons(g.toolbar));
        commands.DefineBtnGroup(g.name, static_cast<int>(groups.back().size()), groups.back().data());
    }
    sheet.AddPage(&bars);
    sheet.AddPage(&commands);
    sheet.DoModal();
    mCustomizing = 0;
    RecalcLayout();
}

LRESULT CMainFrame::OnExtendBarMenu(WPARAM, LPARAM menu)
{
    CString text;
    text.LoadString(kCustomizeItem);
    if (auto* popup = reinterpret_cast<CMenu*>(menu))
        popup->AppendMenu(MF_STRING, appcmd::kCustomize, text);
    return 0;
}
