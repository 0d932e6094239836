/*
 * Turns window state into a tree of named nodes and back. Saving builds the whole tree in memory
 * and then lets a strategy write it to the registry or a file; opening reads the whole tree before
 * it touches a window, then closes the open documents, restores frames and docking state, and
 * activates a frame last. PlugInTo sets mFrame and UnPlug clears it, so a main frame must be
 * attached before a layout can be captured or applied. mCurrentName and mIsOpen carry the current
 * workspace between commands, and the virtual hooks let a subclass add its own nodes.
 */
#include "uikit/persist/SECWorkspaceManagerEx.h"

#include <algorithm>
#include <memory>

#include "platform/core/StringTable.h"
#include "platform/mfc/DocTemplate.h"
#include "uikit/persist/SECPTNStrategy.h"
#include "uikit/persist/SECPersistentTreeNode.h"
#include "uikit/persist/SECWorkspaceDockingLink.h"
#include "uikit/persist/WorkspaceNames.h"
#include "uikit/persist/WorkspacePlacement.h"
#include "uikit/persist/WorkspaceResources.h"

IMPLEMENT_DYNCREATE(SECWorkspaceManagerEx, SECWndPlugIn)

BEGIN_MESSAGE_MAP(SECWorkspaceManagerEx, SECWndPlugIn)
    ON_COMMAND(SECWorkspaceManagerEx::kCmdNew, OnWorkspaceNew)
    ON_COMMAND(SECWorkspaceManagerEx::kCmdOpen, OnWorkspaceOpen)
    ON_COMMAND(SECWorkspaceManagerEx::kCmdSave, OnWorkspaceSave)
    ON_COMMAND(SECWorkspaceManagerEx::kCmdClose, OnWorkspaceClose)
    ON_UPDATE_COMMAND_UI(SECWorkspaceManagerEx::kCmdClose, OnUpdateWorkspaceClose)
    ON_COMMAND(SECWorkspaceManagerEx::kCmdSaveAs, OnWorkspaceSaveAs)
    ON_COMMAND(SECWorkspaceManagerEx::kCmdDelete, OnWorkspaceDelete)
    ON_COMMAND_RANGE(SECWorkspaceManagerEx::kCmdRecentFirst, SECWorkspaceManagerEx::kCmdRecentLast, OnOpenRecent)
    ON_UPDATE_COMMAND_UI(SECWorkspaceManagerEx::kCmdRecentFirst, OnUpdateRecentMenu)
END_MESSAGE_MAP()

namespace {

// These names are part of the stored format. Loading looks the nodes up by the same text, so
// changing one makes that part of existing workspaces unfindable.
constexpr const char* kFramesNode = "Frames";
constexpr const char* kMainFrameNode = "MainFrame";
constexpr const char* kTitleValue = "Title";

// On a 1920 by 1080 primary screen this gives 0, 0, 1920, 1080. The rectangle starts zeroed, so a
// failed call yields an empty one.
RECT DesktopRect()
{
    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    return desktop;
}

}  // namespace

CString WorkspaceRegistryKey(const CString& branch, bool useDockingWindow1)
{
    CString key = branch;
    while (key.str().ends_with('\\'))
        key = CString(key.str().substr(0, key.str().size() - 1));
    return key + (useDockingWindow1 ? "\\Workspace\\v7.99.017" : "\\Workspace\\v9.00.000");
}

SECWorkspaceManagerEx::SECWorkspaceManagerEx()
{
    uikit::LoadWorkspaceResources();
}

SECWorkspaceManagerEx::~SECWorkspaceManagerEx() = default;

// A host that is not a frame window is refused before the base class attaches, and mFrame is set
// only after attaching succeeded, so a failed call leaves it as it was.
BOOL SECWorkspaceManagerEx::PlugInTo(CWnd* host)
{
    auto* frame = dynamic_cast<CFrameWnd*>(host);
    if (frame == nullptr || !SECWndPlugIn::PlugInTo(frame))
        return FALSE;
    mFrame = frame;
    return TRUE;
}

void SECWorkspaceManagerEx::UnPlug()
{
    // The base class detaches while mFrame is still set, the reverse of the order in PlugInTo.
    SECWndPlugIn::UnPlug();
    mFrame = nullptr;
}

void SECWorkspaceManagerEx::SetStorageMode(BOOL useRegistry, BOOL useAppSection)
{
    // Compares truth, not numbers: 1 and 2 both mean TRUE and must not count as a change. On a
    // real change the current name is dropped, because a registry key name means nothing as a file
    // path and the reverse. No window is closed here.
    if ((useRegistry != FALSE) != (mUseRegistry != FALSE)) {
        mCurrentName.Empty();
        mIsOpen = FALSE;
    }
    mUseRegistry = useRegistry;
    mUseAppSection = useAppSection;
}

void SECWorkspaceManagerEx::Initialize(const CString& baseKey, BOOL useRegistry, HKEY rootKey, BOOL useAppSection)
{
    mBaseKey = baseKey;
    mRootKey = rootKey;
    SetStorageMode(useRegistry, useAppSection);
    // WorkspaceKey simply appends the name. Without the separator, Software\Demo and Layout would
    // give Software\DemoLayout, a sibling of the base key instead of a key below it.
    if (!mBaseKey.str().ends_with('\\'))
        mBaseKey += '\\';
}

BOOL SECWorkspaceManagerEx::GetCurrentWorkspace(CString& name) const
{
    name = mCurrentName;
    return mIsOpen;
}

BOOL SECWorkspaceManagerEx::IsValidWorkspaceName(const CString& name) const
{
    // In file mode the name is a path, so backslashes are allowed and only an empty one is
    // refused.
    if (!mUseRegistry)
        return name.IsEmpty() ? FALSE : TRUE;
    return workspace::IsValidRegistryName(name) ? TRUE : FALSE;
}

BOOL SECWorkspaceManagerEx::SameWorkspace(const CString& a, const CString& b) const
{
    // Layout and layout are one workspace in the registry but two in file mode, where the text
    // must match exactly.
    return (mUseRegistry ? a.CompareNoCase(b) == 0 : a == b) ? TRUE : FALSE;
}

// An override must return a non-null object made with new: SaveWorkspace and OpenWorkspace delete
// it through a unique_ptr, and OpenWorkspace dereferences it untested.
SECPTNStrategy* SECWorkspaceManagerEx::CreateStrategy(const CString& name)
{
    if (mUseRegistry)
        return new SECPTNStrategyRegistry(WorkspaceKey(name), mRootKey);
    return new SECPTNStrategyProfile(name);
}

CString SECWorkspaceManagerEx::WorkspaceKey(const CString& name) const
{
    return mBaseKey + name;
}

// An empty name opens the name dialog, and cancelling it ends the call before anything is built or
// stored. The result tells whether writing succeeded; the name becomes the current one either way.
BOOL SECWorkspaceManagerEx::SaveWorkspace(const CString& givenName)
{
    CString name = givenName;
    if (name.IsEmpty() && (!AskWorkspaceName(name, TRUE) || name.IsEmpty()))
        return FALSE;
    if (!IsValidWorkspaceName(name)) {
        AfxMessageBox(kInvalidName, MB_OK);
        return FALSE;
    }
    // The tree and the recent list reach the settings store together.
    qvx::RegistryBatch batch;
    SECPTNFactory factory;
    SECPersistentTreeNode* root = factory.CreateNode(kRootName, nullptr);
    SaveDockingState(&factory, root);
    SaveFrames(&factory, root);
    // Runs when the standard nodes exist but nothing is written yet, so nodes a subclass adds here
    // are stored with the rest. OnWorkspaceLoaded is the matching place to read them.
    OnBeforeSaveTree(&factory, root, name);
    const std::unique_ptr<SECPTNStrategy> strategy(CreateStrategy(name));
    BOOL saved = root->SaveTree(strategy.get());
    // Saving again under the current name leaves the recent list untouched.
    if (name != mCurrentName) {
        mCurrentName = name;
        MoveToFrontOfRecentList(name);
    }
    mIsOpen = TRUE;
    // The batch ends only after the recent list is written, since the list belongs to it. An error
    // here turns a successful SaveTree into FALSE, but success never hides an earlier failure.
    if (batch.End() != ERROR_SUCCESS)
        saved = FALSE;
    return saved;
}

BOOL SECWorkspaceManagerEx::SaveCurrentWorkspace()
{
    // With no current workspace the name is empty, so this asks for one just as Save As does.
    return SaveWorkspace(mCurrentName);
}

// The list is read from the store, changed and written back each time; no copy is kept in the
// manager.
void SECWorkspaceManagerEx::MoveToFrontOfRecentList(const CString& name)
{
    CStringArray list;
    ReadRecentList(list);
    AddToRecentList(name, list);
    WriteRecentList(list);
}

BOOL SECWorkspaceManagerEx::SaveDockingState(SECPTNFactory* factory, SECPersistentTreeNode* root)
{
    if (factory == nullptr || root == nullptr)
        return FALSE;
    if (mLink != nullptr)
        mLink->SaveDockingState(mFrame, *factory, *root);
    // Having no docking link is not a failure: only a missing factory or root gives FALSE.
    return TRUE;
}

BOOL SECWorkspaceManagerEx::LoadDockingState(SECPersistentTreeNode* root)
{
    if (root == nullptr)
        return FALSE;
    if (mLink != nullptr)
        mLink->LoadDockingState(mFrame, *root);
    return TRUE;
}

// Stores the main frame only. LoadFrames also restores document frames, so a subclass that wants
// them in the tree must add them below the same node, for example with SaveChildFrames.
BOOL SECWorkspaceManagerEx::SaveFrames(SECPTNFactory* factory, SECPersistentTreeNode* root)
{
    if (factory == nullptr || root == nullptr)
        return FALSE;
    SECPersistentTreeNode* frames = factory->CreateNode(kFramesNode, root);
    return frames != nullptr && SaveMainFrame(factory, frames);
}

BOOL SECWorkspaceManagerEx::SaveMainFrame(SECPTNFactory* factory, SECPersistentTreeNode* framesNode)
{
    if (factory == nullptr || framesNode == nullptr || mFrame == nullptr)
        return FALSE;
    SECPersistentTreeNode* node = factory->CreateNode(kMainFrameNode, framesNode);
    if (node == nullptr)
        return FALSE;
    WINDOWPLACEMENT placement{};
    // Windows requires the structure size to be filled in before the call.
    placement.length = sizeof placement;
    if (mFrame->GetWindowPlacement(&placement)) {
        const std::vector<BYTE> bytes = workspace::EncodePlacement(placement);
        node->AddValue(workspace::kPlacementValue, bytes.data(), static_cast<UINT>(bytes.size()), TRUE);
    }
    CString title;
    mFrame->GetWindowText(title);
    node->AddValue(kTitleValue, title, TRUE);
    return TRUE;
}

// Tries WorkState_v1_2 first and then the older WorkState_v1_1. A root that did not load is
// destroyed before the next try, so a partly read tree is never used.
SECPersistentTreeNode* SECWorkspaceManagerEx::LoadWorkspaceTree(SECPTNFactory& factory, SECPTNStrategy& strategy)
{
    for (const char* rootName : {kRootName, kOldRootName}) {
        SECPersistentTreeNode* root = factory.CreateNode(rootName, nullptr);
        if (root != nullptr && root->LoadTree(&strategy))
            return root;
        factory.DestroyNode(root);
    }
    return nullptr;
}

// Each failure returns before the open workspace is touched, yet still shows the main frame, which
// may be hidden at that point. The quiet flag suppresses the message boxes but not the name dialog
// that an empty name brings up.
BOOL SECWorkspaceManagerEx::OpenWorkspace(const CString& givenName, BOOL quiet)
{
    // Copied because a caller may pass mCurrentName itself, which CloseWorkspace empties further
    // down.
    CString name = givenName;
    if (name.IsEmpty() && (!AskWorkspaceName(name, FALSE) || name.IsEmpty())) {
        ShowMainFrame();
        return FALSE;
    }
    if (!IsValidWorkspaceName(name)) {
        if (!quiet)
            AfxMessageBox(kInvalidName, MB_OK);
        ShowMainFrame();
        return FALSE;
    }
    SECPTNFactory factory;
    const std::unique_ptr<SECPTNStrategy> strategy(CreateStrategy(name));
    SECPersistentTreeNode* root = LoadWorkspaceTree(factory, *strategy);
    if (root == nullptr) {
        if (!quiet)
            AfxMessageBox(kInvalidWorkspace, MB_OK);
        // An entry that cannot be read is dropped, so the recent menu does not offer it again.
        RemoveFromRecentList(name);
        ShowMainFrame();
        return FALSE;
    }
    // Must stay after the tree is read, or a bad workspace would cost the user the open documents.
    // The result is not tested, so opening goes on even if a document stays open.
    CloseWorkspace();
    HideControlBars();
    // Stays null when the tree marks no active frame; ActivateAfterOpen handles that case
    // separately.
    CFrameWnd* activeFrame = nullptr;
    LoadFrames(root, activeFrame);
    LoadDockingState(root);
    ActivateAfterOpen(activeFrame);
    // mCurrentName is still empty here because CloseWorkspace cleared it, so a hook must use the
    // name it is given.
    OnWorkspaceLoaded(root, name);
    mIsOpen = TRUE;
    mCurrentName = name;
    {
        qvx::RegistryBatch batch;
        MoveToFrontOfRecentList(name);
    }
    // Only an MDI frame needs this step, as LoadMainFrame placed it hidden. Any other frame
    // already got its saved show state from SetWindowPlacement.
    if (mFrame != nullptr && mFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) && AfxGetApp() != nullptr)
        workspace::ReapplyPlacement(mFrame == nullptr ? nullptr : mFrame->m_hWnd, AfxGetApp()->m_nCmdShow);
    return TRUE;
}

void SECWorkspaceManagerEx::ShowMainFrame()
{
    CWinApp* app = AfxGetApp();
    // SW_HIDE is 0, and applying it would leave the program running without a visible window, so
    // zero or less is replaced by the normal state and stored in the application.
    if (app != nullptr && app->m_nCmdShow <= 0)
        app->m_nCmdShow = SW_SHOWNORMAL;
    workspace::ReapplyPlacement(mFrame == nullptr ? nullptr : mFrame->m_hWnd, app != nullptr ? app->m_nCmdShow : SW_SHOWNORMAL);
}

void SECWorkspaceManagerEx::HideControlBars()
{
    if (mLink != nullptr && mFrame != nullptr)
        mLink->HideControlBars(mFrame);
}

// A bar id of 0 means the frame is not docked and is activated as an ordinary child. When no frame
// was marked active, the link picks the first docking child; without a link nothing is activated.
void SECWorkspaceManagerEx::ActivateAfterOpen(CFrameWnd* activeFrame)
{
    if (activeFrame != nullptr) {
        if (mLink != nullptr && mLink->DockedViewBarId(activeFrame) != 0)
            mLink->ActivateDockedFrame(activeFrame);
        else
            ActivateChildFrame(activeFrame);
        return;
    }
    if (mLink != nullptr && mLink->ActivateFirstDockingChild())
        ActivateChildFrame(nullptr);
}

// An empty recent list, or useMostRecent set to FALSE, leaves the name empty, and OpenWorkspace
// then asks for one.
BOOL SECWorkspaceManagerEx::OpenDefaultWorkspace(BOOL useMostRecent, BOOL quiet)
{
    CString name;
    if (useMostRecent) {
        CStringArray list;
        if (ReadRecentList(list) && list.GetSize() > 0)
            name = list[0];
    }
    return OpenWorkspace(name, quiet);
}

BOOL SECWorkspaceManagerEx::LoadFrames(SECPersistentTreeNode* root, CFrameWnd*& activeFrame)
{
    SECPersistentTreeNode* frames = root == nullptr ? nullptr : root->FindChild(kFramesNode);
    if (frames == nullptr)
        return FALSE;
    // The results of both loaders are ignored, so a missing main frame node does not keep the
    // documents from being restored.
    LoadMainFrame(frames);
    LoadChildFrames(frames, activeFrame);
    return TRUE;
}

BOOL SECWorkspaceManagerEx::LoadMainFrame(SECPersistentTreeNode* framesNode)
{
    SECPersistentTreeNode* node = framesNode == nullptr ? nullptr : framesNode->FindChild(kMainFrameNode);
    if (node == nullptr)
        return FALSE;
    BYTE* data = nullptr;
    UINT count = 0;
    node->GetValue(workspace::kPlacementValue, &data, &count);
    // Takes over the array that GetValue handed out, so it is freed on every way out of the
    // method.
    const std::unique_ptr<BYTE[]> owned(data);
    WINDOWPLACEMENT placement{};
    if (mFrame != nullptr && workspace::DecodePlacement(data, count, placement)) {
        workspace::KeepOnDesktop(placement, DesktopRect());
        CWinApp* app = AfxGetApp();
        // An MDI frame stays hidden until the whole workspace is in place.
        if (mFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) && app != nullptr) {
            // The saved show command is parked in the application: a maximized frame leaves 3 in
            // m_nCmdShow while its placement gets 0. OpenWorkspace later hands the 3 to
            // ReapplyPlacement.
            app->m_nCmdShow = static_cast<int>(placement.showCmd);
            placement.showCmd = SW_HIDE;
        }
        mFrame->SetWindowPlacement(&placement);
    }
    CString title;
    node->GetValue(kTitleValue, title, CString());
    if (mFrame != nullptr)
        mFrame->SetWindowText(title);
    return TRUE;
}

// The name and the open flag are cleared first, so code that runs while windows close already sees
// no open workspace. The layout is not saved here.
BOOL SECWorkspaceManagerEx::CloseWorkspace()
{
    mCurrentName.Empty();
    mIsOpen = FALSE;
    // Both results are taken before they are combined; calling the second method inside the &&
    // would skip the bars whenever the documents failed.
    const BOOL documents = CloseDocumentFrames();
    const BOOL bars = OnCloseControlBars(mFrame == nullptr ? nullptr : &mFrame->m_listControlBars, mFrame);
    return documents && bars;
}

// Gives FALSE only when there is no application object. A frame that refuses to close does not
// change the result.
BOOL SECWorkspaceManagerEx::CloseDocumentFrames()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    // Handles, not pointers: closing one frame may end a document and with it other windows.
    std::vector<HWND> frames;
    for (POSITION tpos = app->GetFirstDocTemplatePosition(); tpos != nullptr;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
        for (POSITION dpos = docTemplate->GetFirstDocPosition(); dpos != nullptr;) {
            CDocument* doc = docTemplate->GetNextDoc(dpos);
            for (POSITION vpos = doc->GetFirstViewPosition(); vpos != nullptr;) {
                CFrameWnd* frame = doc->GetNextView(vpos)->GetParentFrame();
                // A view can sit directly in the main frame, and closing that would end the
                // program.
                if (frame == nullptr || frame == mFrame || frame->m_hWnd == nullptr)
                    continue;
                // Two views in one splitter share a frame, which must be listed and closed once.
                if (std::ranges::find(frames, frame->m_hWnd) == frames.end())
                    frames.push_back(frame->m_hWnd);
            }
        }
    }
    for (HWND frame : frames) {
        // An earlier close may already have destroyed this window. SendMessage waits for the
        // answer, so one frame finishes closing, prompts included, before the next is tried.
        if (::IsWindow(frame))
            ::SendMessage(frame, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

BOOL SECWorkspaceManagerEx::OnCloseControlBars(CPtrList*, CFrameWnd*)
{
    // With this default the result of CloseWorkspace depends on the documents alone.
    return TRUE;
}

void SECWorkspaceManagerEx::OnWorkspaceLoaded(SECPersistentTreeNode*, const CString&) {}

void SECWorkspaceManagerEx::OnBeforeSaveTree(SECPTNFactory*, SECPersistentTreeNode*, const CString&) {}

BOOL SECWorkspaceManagerEx::AskWorkspaceName(CString& name, BOOL forSaving)
{
    // Emptied first so an old name cannot pass for an answer after a cancelled dialog; callers
    // check the result and the name.
    name.Empty();
    if (mUseRegistry)
        return ShowWorkspaceDialog(name, forSaving ? FALSE : TRUE, forSaving);
    return AskWorkspaceFile(name, forSaving);
}

BOOL SECWorkspaceManagerEx::AskWorkspaceFile(CString& path, BOOL forSaving)
{
    CString title;
    CString kind;
    title.LoadString(forSaving ? uikit::kIdsSaveWorkspace : uikit::kIdsOpenWorkspace);
    kind.LoadString(uikit::kIdsWorkspaces);
    // Drops the star and the dot: *.wsp becomes wsp. A filter of two characters or fewer gives no
    // default extension.
    const CString defaultExt = mFileFilter.GetLength() > 2 ? mFileFilter.Mid(2) : CString();
    // The dialog expects pairs of label and pattern separated by bars, with two bars at the end.
    const CString filter = kind + " (" + mFileFilter + ")|" + mFileFilter + "|All Files (*.*)|*.*||";
    DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    // Saving may name a file that does not exist yet; opening may not.
    if (!forSaving)
        flags |= OFN_FILEMUSTEXIST;
    CFileDialog dialog(forSaving ? FALSE : TRUE, defaultExt.IsEmpty() ? nullptr : defaultExt.c_str(), nullptr, flags,
                       filter, mFrame);
    // Only the pointer is stored, so title must live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title.c_str();
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}

void SECWorkspaceManagerEx::OnWorkspaceOpen()
{
    // Passing FALSE for the most recent one leaves the name empty, which brings up the dialog.
    OpenDefaultWorkspace(FALSE, FALSE);
}

void SECWorkspaceManagerEx::OnWorkspaceSave()
{
    SaveWorkspace(mCurrentName);
}

void SECWorkspaceManagerEx::OnWorkspaceClose()
{
    CloseWorkspace();
}

void SECWorkspaceManagerEx::OnUpdateWorkspaceClose(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(mIsOpen);
}

void SECWorkspaceManagerEx::OnWorkspaceSaveAs()
{
    SaveWorkspace(CString());
}

void SECWorkspaceManagerEx::OnOpenRecent(UINT nID)
{
    CStringArray list;
    ReadRecentList(list);
    // The id gives the position in the stored list: 43033 minus 43031 is 2, the third entry. A
    // position past the end becomes an empty name, so the user is asked instead.
    const INT_PTR index = static_cast<INT_PTR>(nID - kCmdRecentFirst);
    OpenWorkspace(index < list.GetSize() ? list[index] : CString(), FALSE);
}

void SECWorkspaceManagerEx::OnUpdateRecentMenu(CCmdUI* pCmdUI)
{
    CMenu* menu = pCmdUI->m_pMenu;
    // Toolbar buttons have no menu, and the later ids need no work because the call for the first
    // one rebuilds the whole group.
    if (menu == nullptr || pCmdUI->m_nID != kCmdRecentFirst)
        return;
    const UINT position = pCmdUI->m_nIndex;
    // Counts down because each deletion moves the items after it up by one.
    for (int item = menu->GetMenuItemCount() - 1; item >= static_cast<int>(position); --item) {
        const UINT id = menu->GetMenuItemID(item);
        if (id >= kCmdRecentFirst && id <= kCmdRecentLast)
            menu->DeleteMenu(static_cast<UINT>(item), MF_BYPOSITION);
    }
    CStringArray list;
    // The ids from 43031 to 43039 leave room for nine entries, so mMaxRecent must not exceed 9.
    const INT_PTR count = ReadRecentList(list) ? std::min<INT_PTR>(list.GetSize(), mMaxRecent) : 0;
    for (INT_PTR index = 0; index < count; ++index) {
        // The ampersand makes the digit the access key, so the first entry reads 1 and then its
        // name.
        const CString text = "&" + CString(std::to_string(index + 1)) + " " + list[index];
        UINT flags = MF_STRING | MF_BYPOSITION;
        if (list[index] == mCurrentName)
            flags |= MF_CHECKED;
        menu->InsertMenu(position + static_cast<UINT>(index), flags, kCmdRecentFirst + static_cast<UINT>(index), text);
    }
    if (count == 0) {
        CString none;
        none.LoadString(uikit::kIdsNoWorkspaces);
        // The grayed entry carries the first recent id. Without an item of that id this handler
        // would not be called for the menu again, and the list could not come back.
        menu->InsertMenu(position, MF_STRING | MF_BYPOSITION | MF_GRAYED, kCmdRecentFirst, none);
    }
    // The update loop goes on after what was inserted.
    const UINT inserted = count == 0 ? 1 : static_cast<UINT>(count);
    // With position 5 and three entries at 5, 6 and 7, the index becomes 7 and the loop's own step
    // moves it to 8. The maximum is read again because the item count has changed.
    pCmdUI->m_nIndex = position + inserted - 1;
    pCmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}
