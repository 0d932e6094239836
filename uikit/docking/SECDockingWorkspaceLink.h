#pragma once
// What the workspace manager asks of the docking library: the frame's layout as the tree form of
// SECDockState under "DockState", the bar manager's options under "ToolBarMgr", and hiding the
// library's bars before a workspace is applied. Docked views (dockable frames) are not built:
// their questions answer "none".

#include "uikit/persist/SECWorkspaceDockingLink.h"

class SECDockingWorkspaceLink : public SECWorkspaceDockingLink {
public:
    void SaveDockingState(CFrameWnd* frame, SECPTNFactory& factory, SECPersistentTreeNode& root) override;
    void LoadDockingState(CFrameWnd* frame, SECPersistentTreeNode& root) override;
    void HideControlBars(CFrameWnd* frame) override;

    UINT DockedViewBarId(CFrameWnd*) override { return 0; }
    CWnd* FloatingFrameOf(CFrameWnd*) override { return nullptr; }
    CDocument* OpenDockedDocument(CDocTemplate*, LPCTSTR, UINT) override { return nullptr; }
    CFrameWnd* OpenDockedView(CDocTemplate*, CDocument*, UINT) override { return nullptr; }
    void FloatBar(CWnd* bar, CSize size, CPoint topLeft) override;
    void ActivateDockedFrame(CFrameWnd*) override {}
    BOOL ActivateFirstDockingChild() override { return FALSE; }
    BOOL SwitchMenu(CFrameWnd*) override { return FALSE; }
};
