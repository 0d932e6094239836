/*
 * Saves and restores a frame's docking layout for the workspace manager, and hides or floats
 * single bars for it. Saving and loading both find the frame's bar manager first, make it the
 * owner of a temporary SECDockState, and move the data through that object.
 */
#include "uikit/docking/SECDockingWorkspaceLink.h"

#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECControlBarManager.h"
#include "uikit/docking/SECDockState.h"
#include "uikit/docking/SECFrameDocking.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/persist/SECPersistentTreeNode.h"

namespace {

// Null for other frames or managers; the callers then skip the manager's node but still handle the
// layout.
SECControlBarManager* managerOf(CFrameWnd* frame)
{
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(frame))
        return dynamic_cast<SECControlBarManager*>(sdi->GetToolBarManager());
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(frame))
        return dynamic_cast<SECControlBarManager*>(mdi->GetToolBarManager());
    return nullptr;
}

}  // namespace

void SECDockingWorkspaceLink::SaveDockingState(CFrameWnd* frame, SECPTNFactory& factory, SECPersistentTreeNode& root)
{
    SECControlBarManager* manager = managerOf(frame);
    SECDockState state(manager);
    // A failed GetState leaves out only the layout; the manager's options below are written
    // regardless.
    if (state.GetState(frame))
        state.SaveState(&factory, &root);
    if (manager)
        if (SECPersistentTreeNode* node = factory.CreateNode("ToolBarMgr", &root))
            manager->SaveState(node);
}

void SECDockingWorkspaceLink::LoadDockingState(CFrameWnd* frame, SECPersistentTreeNode& root)
{
    SECControlBarManager* manager = managerOf(frame);
    // The manager's options are loaded before SetState touches the bars, so the layout is applied
    // with them in place.
    if (manager)
        if (SECPersistentTreeNode* node = root.FindChild("ToolBarMgr"))
            manager->LoadState(node);
    SECDockState state(manager);
    // The state gets the frame's own list of dynamic bars before it loads anything; for other
    // frames the pointer stays null.
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(frame))
        state.m_pCreatedBars = &sdi->m_listDynamicBars;
    else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(frame))
        state.m_pCreatedBars = &mdi->m_listDynamicBars;
    if (state.LoadState(&root))
        state.SetState(frame);
}

void SECDockingWorkspaceLink::HideControlBars(CFrameWnd* frame)
{
    if (!frame)
        return;
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;) {
        SECControlBar* bar = AsSECBar(static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos)));
        if (bar && bar->m_hWnd)
            frame->ShowControlBar(bar, FALSE, FALSE);
    }
}

void SECDockingWorkspaceLink::FloatBar(CWnd* bar, CSize size, CPoint topLeft)
{
    auto* sec = dynamic_cast<SECControlBar*>(bar);
    if (!sec)
        return;
    // The size is stored before floating, so the bar already has it when laid out. A bar without a
    // dock site only gets the size.
    sec->m_szFloat = size;
    if (CFrameWnd* site = sec->m_pDockSite)
        SECFrameFloatControlBar(site, sec, topLeft, CBRS_ALIGN_TOP);
}
