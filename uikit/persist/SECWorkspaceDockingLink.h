#pragma once
// What the workspace manager asks of the docking and toolbar libraries: their subtrees of a
// workspace, hiding bars, docked views, activation of docked frames and the menu switch. Those
// libraries fill it in; without one the manager keeps the main frame and the document frames only.

#include "platform/mfc/AfxWin.h"

class CDocTemplate;
class CDocument;
class SECPTNFactory;
class SECPersistentTreeNode;

class SECWorkspaceDockingLink {
public:
    virtual ~SECWorkspaceDockingLink() = default;

    // "DockState" (when the frame's docking state could be taken), then "ToolBarMgr", below the root.
    virtual void SaveDockingState(CFrameWnd* frame, SECPTNFactory& factory, SECPersistentTreeNode& root) = 0;
    // "ToolBarMgr" first, then "DockState", applied to the frame.
    virtual void LoadDockingState(CFrameWnd* frame, SECPersistentTreeNode& root) = 0;
    // Before a workspace is applied: every bar of the library is hidden.
    virtual void HideControlBars(CFrameWnd* frame) = 0;

    // The id of the docking bar that holds a docked view frame; 0 for any other frame.
    virtual UINT DockedViewBarId(CFrameWnd* frame) = 0;
    // The floating frame around a docked view's bar, or null while the bar is docked.
    virtual CWnd* FloatingFrameOf(CFrameWnd* dockedViewFrame) = 0;
    // A document opened into a docked view in the bar with this id; null when that fails.
    virtual CDocument* OpenDockedDocument(CDocTemplate* docTemplate, LPCTSTR path, UINT barId) = 0;
    // A further docked view frame on an open document; null when that fails.
    virtual CFrameWnd* OpenDockedView(CDocTemplate* docTemplate, CDocument* doc, UINT barId) = 0;
    // Floats the bar with this floating size, its top-left corner at the point (screen).
    virtual void FloatBar(CWnd* bar, CSize size, CPoint topLeft) = 0;

    // Makes a docked view frame the main frame's active frame.
    virtual void ActivateDockedFrame(CFrameWnd* frame) = 0;
    // No frame was active in the workspace: the first document frame that holds a dock bar becomes
    // the active one. False when the main frame is not the docking library's.
    virtual BOOL ActivateFirstDockingChild() = 0;
    // The menu bar shows the child's menu, or the default one for null. False when the main frame is
    // not the docking library's.
    virtual BOOL SwitchMenu(CFrameWnd* child) = 0;
};
