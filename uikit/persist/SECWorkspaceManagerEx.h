#pragma once
// Saves the layout of the main frame (placement, caption, bars, and on request the open documents
// with their frames) as a named workspace and restores it. A workspace is one persistent tree, kept
// in the registry below a base key under its name, or in an INI file of its own (.wsp). The manager
// keeps the list of recently used workspaces and answers the frame's workspace commands.

#include <map>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/mfc/AfxWin.h"
#include "uikit/controls/SECWndPlugIn.h"

class SECPTNFactory;
class SECPTNStrategy;
class SECPersistentTreeNode;
class SECWorkspaceDockingLink;

// The workspace key of the program's registry branch ("Software\<company>\<product>" or the branch
// /reg= chose): "<branch>\Workspace\v9.00.000", or "...\v7.99.017" for the older docking windows.
CString WorkspaceRegistryKey(const CString& branch, bool useDockingWindow1);

class SECWorkspaceManagerEx : public SECWndPlugIn {
    DECLARE_DYNCREATE(SECWorkspaceManagerEx)
public:
    enum : UINT {
        kCmdNew = 43007,
        kCmdOpen = 43008,
        kCmdSave = 43009,
        kCmdClose = 43012,
        kCmdSaveAs = 43013,
        kCmdDelete = 43014,
        kCmdRecentFirst = 43031,
        kCmdRecentLast = 43039,
    };
    static constexpr const char* kRootName = "WorkState_v1_2";
    static constexpr const char* kOldRootName = "WorkState_v1_1";
    static constexpr const char* kInvalidWorkspace = "Invalid workspace. Operation has been cancelled.";
    static constexpr const char* kInvalidName = "Invalid workspace name.";

    SECWorkspaceManagerEx();
    ~SECWorkspaceManagerEx() override;

    // Attaches to the main frame only; the frame is remembered while attached.
    BOOL PlugInTo(CWnd* host) override;
    void UnPlug() override;
    // The docking and toolbar libraries, when the program has them; not owned.
    void SetDockingLink(SECWorkspaceDockingLink* link) { mLink = link; }

    virtual void SetStorageMode(BOOL useRegistry, BOOL useAppSection);
    virtual void Initialize(const CString& baseKey, BOOL useRegistry, HKEY rootKey, BOOL useAppSection);
    virtual BOOL CloseWorkspace();
    virtual BOOL SaveWorkspace(const CString& name);
    virtual BOOL SaveCurrentWorkspace();
    virtual BOOL OpenWorkspace(const CString& name, BOOL quiet);
    virtual BOOL OpenDefaultWorkspace(BOOL useMostRecent, BOOL quiet);
    // The caller deletes it.
    virtual SECPTNStrategy* CreateStrategy(const CString& name);
    virtual BOOL LoadDockingState(SECPersistentTreeNode* root);
    virtual BOOL LoadFrames(SECPersistentTreeNode* root, CFrameWnd*& activeFrame);
    virtual BOOL SaveDockingState(SECPTNFactory* factory, SECPersistentTreeNode* root);
    virtual BOOL SaveFrames(SECPTNFactory* factory, SECPersistentTreeNode* root);
    virtual BOOL AskWorkspaceName(CString& name, BOOL forSaving);
    virtual void OnWorkspaceLoaded(SECPersistentTreeNode* root, const CString& name);
    virtual void OnBeforeSaveTree(SECPTNFactory* factory, SECPersistentTreeNode* root, const CString& name);
    virtual BOOL CloseDocumentFrames();
    virtual BOOL OnCloseControlBars(CPtrList* controlBars, CFrameWnd* frame);
    virtual BOOL RestoreAdditionalView(CDocument* doc, CFrameWnd* frame, SECPersistentTreeNode* node);
    virtual SECPersistentTreeNode* SaveAdditionalView(CDocument* doc, CView* view, CFrameWnd* frame,
                                                      SECPTNFactory* factory, SECPersistentTreeNode* frameNode,
                                                      int number);
    virtual BOOL LoadMainFrame(SECPersistentTreeNode* framesNode);
    virtual BOOL SaveMainFrame(SECPTNFactory* factory, SECPersistentTreeNode* framesNode);
    virtual BOOL LoadChildFrames(SECPersistentTreeNode* framesNode, CFrameWnd*& activeFrame);
    virtual BOOL SaveChildFrames(SECPTNFactory* factory, SECPersistentTreeNode* framesNode, CFrameWnd* activeFrame);
    virtual BOOL LoadChildFrame(SECPersistentTreeNode* node, CDocument*& doc, CFrameWnd*& frame,
                                CFrameWnd*& activeFrame);
    virtual SECPersistentTreeNode* SaveViewFrame(CDocument* doc, CView* view, CFrameWnd* frame,
                                                 CFrameWnd* activeFrame, SECPTNFactory* factory,
                                                 SECPersistentTreeNode* docNode, int number);
    virtual BOOL SaveDockedView(CFrameWnd* frame, SECPersistentTreeNode* node);
    virtual BOOL SaveDockedViewFloating(CFrameWnd* dockedViewFrame, SECPersistentTreeNode* node);
    virtual BOOL PrepareDocumentForSave(CFrameWnd* frame, CDocument* doc);
    virtual CFrameWnd* OpenDocumentFrame(CDocTemplate* docTemplate, const CString& path, CDocument*& doc);
    virtual CDocument* OpenDockedDocument(SECPersistentTreeNode* node, CDocTemplate* docTemplate, const CString& path);
    virtual BOOL RestoreDockedViewFloating(CFrameWnd* frame, SECPersistentTreeNode* node, CDocument* doc);
    virtual BOOL RestoreFirstDockedViewFloating(SECPersistentTreeNode* node, CDocument* doc);
    virtual CFrameWnd* CreateNewFrame(CDocTemplate* docTemplate, CDocument* doc, CFrameWnd* other);
    virtual CFrameWnd* OpenDockedView(SECPersistentTreeNode* node, CDocTemplate* docTemplate, CDocument* doc,
                                      CFrameWnd* frame);
    virtual BOOL ActivateChildFrame(CFrameWnd* frame);
    virtual BOOL ReadRecentList(CStringArray& list);
    virtual CString GetRecentListKey();
    virtual BOOL WriteRecentList(const CStringArray& list);
    virtual int AddToRecentList(const CString& name, CStringArray& list);
    virtual BOOL RemoveFromRecentList(const CString& name);
    virtual BOOL ShowWorkspaceDialog(CString& name, BOOL openMode, BOOL saveMode);
    virtual void ApplyWorkspaceEdits(CStringArray& stored, CStringArray& edited, CStringArray& deleted);
    virtual BOOL AskWorkspaceFile(CString& path, BOOL forSaving);

    BOOL GetCurrentWorkspace(CString& name) const;
    // Whether a name can be a workspace in the current mode: in the registry it becomes a key
    // below the base key, so it may not leave it or be blank.
    BOOL IsValidWorkspaceName(const CString& name) const;
    // Workspace names are keys in the registry mode, and keys compare without case.
    BOOL SameWorkspace(const CString& a, const CString& b) const;

    CFrameWnd* mFrame = nullptr;
    CString mCurrentName;
    BOOL mIsOpen = FALSE;
    CString mFileFilter = "*.wsp";
    CString mBaseKey = "Software\\Varnholt\\DefWorkspace\\";
    HKEY mRootKey = HKEY_CURRENT_USER;
    BOOL mUseRegistry = FALSE;
    BOOL mUseAppSection = FALSE;
    int mChildShowCmd = SW_SHOWNORMAL;
    int mMaxRecent = 8;

protected:
    afx_msg void OnWorkspaceNew() {}
    afx_msg void OnWorkspaceOpen();
    afx_msg void OnWorkspaceSave();
    afx_msg void OnWorkspaceClose();
    afx_msg void OnUpdateWorkspaceClose(CCmdUI* pCmdUI);
    afx_msg void OnWorkspaceSaveAs();
    afx_msg void OnWorkspaceDelete() {}
    afx_msg void OnOpenRecent(UINT nID);
    afx_msg void OnUpdateRecentMenu(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // Reading a tree of either version; null when neither reads.
    SECPersistentTreeNode* LoadWorkspaceTree(SECPTNFactory& factory, SECPTNStrategy& strategy);
    void ShowMainFrame();
    void HideControlBars();
    void ActivateAfterOpen(CFrameWnd* activeFrame);
    void MoveToFrontOfRecentList(const CString& name);
    CString WorkspaceKey(const CString& name) const;
    // All renames, or none when a copy does not read back.
    BOOL RenameWorkspaces(const std::vector<std::pair<CString, CString>>& renames);
    CDocTemplate* FindTemplateFor(SECPersistentTreeNode* node, CString& path);
    void ShowFrameByNode(CFrameWnd* frame, SECPersistentTreeNode* node, CDocTemplate* docTemplate, CDocument* doc,
                         CFrameWnd*& activeFrame);
    void RestoreAdditionalViews(CDocument* doc, CFrameWnd* frame, SECPersistentTreeNode* node);

    SECWorkspaceDockingLink* mLink = nullptr;
};
