// The main frame's commands that set tool defaults kept as preferences, the workbook tabs, the plan
// view's orientation, keyboard shortcuts, the reset of the window layouts and the profiler switches.

#include "app/frame/MainFrame.h"

#include "app/AppCommands.h"
#include "app/QvxApp.h"
#include "document/CDocInfo.h"
#include "foundation/Profiler.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/View.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/DataTree.h"
#include "uikit/toolbars/SECCommandList.h"
#include "uikit/toolbars/SECShortcutDlg.h"
#include "uikit/toolbars/SECShortcutTable.h"

namespace {

using Member = int CWZPreferences::*;
using Setter = void (CWZPreferences::*)(int);

// A command that gives a preference one value; its item is checked while the preference has it.
struct ValueCommand {
    UINT id;
    Member member;
    Setter set;
    int value;
    // False leaves the item's check mark alone: the two layer popup commands store a value, but
    // the update handler does not call SetCheck for them.
    bool checked;
};

// A command that inverts a switch; its item is checked while the switch is on.
struct SwitchCommand {
    UINT id;
    Member member;
    Setter set;
    // While mEnableProfiling is 0, a switch with this flag ignores its command and its item is
    // disabled.
    bool needsProfiling;
};

using P = CWZPreferences;
// Rows that share a member act as a group of choices. kFixedStart stores 1 and kFixedEnd stores 0
// in mFixedStart, and an item is checked by comparing the member with its row's value, so at most
// one row of a group is checked. A new row also needs its id in the frame's message map, or its
// command never gets here.
constexpr ValueCommand kValueCommands[] = {
    {appcmd::kFixedStart, &P::mFixedStart, &P::SetFixedStart, 1, true},
    {appcmd::kFixedEnd, &P::mFixedStart, &P::SetFixedStart, 0, true},
    {appcmd::kSpaceLeft, &P::mSpaceBasedOn, &P::SetSpaceBasedOn, 0, true},
    {appcmd::kSpaceLeft + 1, &P::mSpaceBasedOn, &P::SetSpaceBasedOn, 1, true},
    {appcmd::kSpaceLeft + 2, &P::mSpaceBasedOn, &P::SetSpaceBasedOn, 2, true},
    {appcmd::kResizeLeft, &P::mResizeBasedOn, &P::SetResizeBasedOn, 0, true},
    {appcmd::kResizeLeft + 1, &P::mResizeBasedOn, &P::SetResizeBasedOn, 1, true},
    {appcmd::kResizeLeft + 2, &P::mResizeBasedOn, &P::SetResizeBasedOn, 2, true},
    {appcmd::kNonproportionalResizing, &P::mNonproportionalResizing, &P::SetNonproportionalResizing, 1, true},
    {appcmd::kProportionalResizing, &P::mNonproportionalResizing, &P::SetNonproportionalResizing, 0, true},
    {appcmd::kWideLayerPopup, &P::mWideLayerPopupMenu, &P::SetWideLayerPopupMenu, 1, false},
    {appcmd::kThinLayerPopup, &P::mWideLayerPopupMenu, &P::SetWideLayerPopupMenu, 0, false},
    {appcmd::kConnectAutomatically, &P::mConnectDirection, &P::SetConnectDirection, 0, true},
    {appcmd::kConnectSameDirection, &P::mConnectDirection, &P::SetConnectDirection, 1, true},
    {appcmd::kConnectOppositeDirection, &P::mConnectDirection, &P::SetConnectDirection, 2, true},
};

// kEnableProfiling does not require profiling itself; if it did, it could not be switched on again
// after being switched off.
constexpr SwitchCommand kSwitchCommands[] = {
    {appcmd::kResizeAsGroup, &P::mResizeObectsAsGroup, &P::SetResizeObectsAsGroup, false},
    {appcmd::kArrowsRotateCamera, &P::mArrowsRotateCamera, &P::SetArrowsRotateCamera, false},
    {appcmd::kShowActivityMap, &P::mAcquireProfileData, &P::SetAcquireProfileData, true},
    {appcmd::kShowProfileTracker, &P::mShowProfileTracker, &P::SetShowProfileTracker, true},
    {appcmd::kShowMiniTracker, &P::mShowMiniTracker, &P::SetShowMiniTracker, true},
    {appcmd::kEnableProfiling, &P::mEnableProfiling, &P::SetEnableProfiling, false},
    {appcmd::kProfileReportAtExit, &P::mProfileReport, &P::SetProfileReport, true},
};

// The result points into the constant table, so it stays valid for the whole run. Null sends the
// caller on to the switch table.
const ValueCommand* FindValueCommand(UINT id)
{
    for (const ValueCommand& c : kValueCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

const SwitchCommand* FindSwitchCommand(UINT id)
{
    for (const SwitchCommand& c : kSwitchCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool ProfilingEnabled(const CWZPreferences& prefs)
{
    return prefs.mEnableProfiling != 0;
}

CSize ViewSize(CWnd& view)
{
    CRect client;
    view.GetClientRect(&client);
    return {client.Width(), client.Height()};
}

} // namespace

// Value rows are looked up first and written as they stand, so repeating such a command stores the
// same value again. Another id is looked up as a switch, whose new value is 0 if the member is
// nonzero and 1 if it is 0.
void CMainFrame::OnPreferenceCommand(UINT id)
{
    CWZPreferences* prefs = QvxPreferences();
    if (prefs == nullptr)
        return;
    if (const ValueCommand* c = FindValueCommand(id)) {
        (prefs->*(c->set))(c->value);
        return;
    }
    const SwitchCommand* c = FindSwitchCommand(id);
    // Repeats the condition that disables the item in OnUpdatePreferenceCommand, so a command that
    // arrives by another way still changes nothing while profiling is off.
    if (c == nullptr || (c->needsProfiling && !ProfilingEnabled(*prefs)))
        return;
    (prefs->*(c->set))(prefs->*(c->member) != 0 ? 0 : 1);
    // One tracker at a time: the one just switched on turns the other off.
    if (id == appcmd::kShowProfileTracker && prefs->mShowProfileTracker && prefs->mShowMiniTracker)
        prefs->SetShowMiniTracker(0);
    // With the profile tracker at 1, switching the mini tracker from 0 to 1 leaves both at 1, and
    // this sets the profile tracker to 0. Switching one off fails the test, so the other keeps its
    // value.
    if (id == appcmd::kShowMiniTracker && prefs->mShowProfileTracker && prefs->mShowMiniTracker)
        prefs->SetShowProfileTracker(0);
}

void CMainFrame::OnUpdatePreferenceCommand(CCmdUI* pCmdUI)
{
    const CWZPreferences* prefs = QvxPreferences();
    if (prefs == nullptr) {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (const ValueCommand* c = FindValueCommand(pCmdUI->m_nID)) {
        if (c->checked)
            pCmdUI->SetCheck(prefs->*(c->member) == c->value ? 1 : 0);
        return;
    }
    if (const SwitchCommand* c = FindSwitchCommand(pCmdUI->m_nID)) {
        pCmdUI->Enable(!c->needsProfiling || ProfilingEnabled(*prefs));
        pCmdUI->SetCheck(prefs->*(c->member) != 0 ? 1 : 0);
    }
}

// True only while the active document's mViewSwitching is set; without a program object or a
// document nothing counts as busy.
bool CMainFrame::FileOrViewBusy() const
{
    CQvxApp* app = QvxApp();
    const CDocInfo* doc = app != nullptr ? app->GetActiveDocInfo() : nullptr;
    return doc != nullptr && doc->mViewSwitching;
}

void CMainFrame::OnWorkbookStyle()
{
    if (FileOrViewBusy())
        return;
    // A nonzero setting becomes 0, so the value stored below is 0 or 1. The layout is recalculated
    // last, when the tabs have their new style.
    mWorkbookTabs = mWorkbookTabs != 0 ? 0 : 1;
    AfxGetApp()->WriteProfileInt("Preferences", "Workbook", mWorkbookTabs);
    SetFlatTabStyle(mWorkbookTabs != 0);
    RecalcLayout();
}

void CMainFrame::OnUpdateWorkbookStyle(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(mWorkbookTabs != 0 ? 1 : 0);
}

void CMainFrame::OnOrientation(UINT id)
{
    CView* view = ActivePlanView();
    if (view == nullptr)
        return;
    const CSize size = ViewSize(*view);
    // The sides are swapped when the view does not have the wanted shape: for portrait, 800 by 600
    // becomes 600 by 800, while 600 by 800 stays. A square view passes the test too and is given
    // the size it already has.
    const bool turn = id == appcmd::kPortrait ? size.cx >= size.cy : size.cy >= size.cx;
    if (turn)
        SetPlanViewSize(size.cy, size.cx);
}

void CMainFrame::OnUpdateOrientation(CCmdUI* pCmdUI)
{
    CView* view = ActivePlanView();
    pCmdUI->Enable(view != nullptr);
    if (view == nullptr)
        return;
    const CSize size = ViewSize(*view);
    // The comparisons are strict here: a square view, such as 500 by 500, checks neither item.
    const bool checked = pCmdUI->m_nID == appcmd::kPortrait ? size.cy > size.cx : size.cx > size.cy;
    pCmdUI->SetCheck(checked ? 1 : 0);
}

void CMainFrame::OnShortcuts()
{
    CQvxApp* app = QvxApp();
    if (app == nullptr || app->GetActiveDocInfo() == nullptr || FileOrViewBusy())
        return;
    SECCommandList commands(TRUE);
    SECShortcutTable table;
    SECShortcutDlg dialog(commands, table, this);
    // A cancelled or unchanged dialog ends here, and the local table goes without being saved or
    // applied.
    if (dialog.DoModal() != IDOK || !dialog.m_bChanged)
        return;
    // A table that cannot be written is still used for this session; Save has said why.
    table.Save();
    table.Apply();
}

void CMainFrame::OnUpdateShortcuts(CCmdUI* pCmdUI)
{
    CQvxApp* app = QvxApp();
    pCmdUI->Enable(app != nullptr && app->GetActiveDocInfo() != nullptr && !FileOrViewBusy());
}

void CMainFrame::OnResetLayouts()
{
    const int answer = AfxMessageBox("The bars, toolbars and window layouts go back to their original places: the "
                                     "program closes now and starts with them next time.\n\nDo you wish to continue?",
                                     MB_OKCANCEL | MB_ICONQUESTION);
    if (answer != IDOK)
        return;
    // SaveFrameStateAtClose reads this flag and deletes the stored workspace key after its saving
    // is done. The close is posted, so this handler returns before the frame starts to go.
    mResetOnClose = 1;
    PostMessage(WM_CLOSE);
}

void CMainFrame::OnWriteProfileReport()
{
    const CWZPreferences* prefs = QvxPreferences();
    if (prefs != nullptr && ProfilingEnabled(*prefs))
        CProfiler::WriteReport();
}

// Each table is indexed by the current mode and gives the next one. From mode 0 the displayed
// value command gives 1 and then 0 again, while the statistics command gives 2, then 3, then 2.
int CMainFrame::NextTrackerDisplayMode(UINT id, int mode)
{
    static constexpr int kDisplayedValue[] = {1, 0, 0, 1};
    static constexpr int kStatistics[] = {2, 3, 3, 2};
    // Keeps the table index within 0 to 3; a mode of 7 is treated as 0.
    const int from = mode >= 0 && mode <= 3 ? mode : 0;
    return id == appcmd::kTrackerStatistics ? kStatistics[from] : kDisplayedValue[from];
}

void CMainFrame::OnTrackerDisplayMode(UINT id)
{
    const CWZPreferences* prefs = QvxPreferences();
    if (prefs != nullptr && ProfilingEnabled(*prefs))
        mTrackerDisplayMode = NextTrackerDisplayMode(id, mTrackerDisplayMode);
}

void CMainFrame::OnUpdateProfilerCommand(CCmdUI* pCmdUI)
{
    const CWZPreferences* prefs = QvxPreferences();
    pCmdUI->Enable(prefs != nullptr && ProfilingEnabled(*prefs));
    // Modes 0 and 2 check the displayed value item, and modes from 2 up check the statistics item,
    // so mode 2 checks both. The mark is set even when the item is disabled.
    if (pCmdUI->m_nID == appcmd::kTrackerDisplayedValue)
        pCmdUI->SetCheck(mTrackerDisplayMode == 0 || mTrackerDisplayMode == 2 ? 1 : 0);
    else if (pCmdUI->m_nID == appcmd::kTrackerStatistics)
        pCmdUI->SetCheck(mTrackerDisplayMode >= 2 ? 1 : 0);
}

void CMainFrame::OnChangeDataValue()
{
    if (CDataTree* pane = DataPane())
        pane->EditMenuRow();
}
