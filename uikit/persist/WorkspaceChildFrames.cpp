// The open documents of a workspace, with every frame and docked view that shows them: written
// below "Frames" as "ChildFrames", and reopened from there through the documents' templates.

#include <map>
#include <memory>
#include <string>

#include "uikit/persist/SECDocTemplateUtils.h"
#include "uikit/persist/SECPersistentTreeNode.h"
#include "uikit/persist/SECWorkspaceDockingLink.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"
#include "uikit/persist/WorkspacePlacement.h"

namespace {

// These names are the stored format, shared by the save and load halves below. Changing one makes
// workspaces already saved lose that value on loading.
constexpr const char* kChildFramesNode = "ChildFrames";
constexpr const char* kPathValue = "DocPathName";
constexpr const char* kDocStringValue = "DocumentString";
constexpr const char* kTemplateIndexValue = "DocTemplateIndex";
constexpr const char* kBarIdValue = "DockedViewBarID";
constexpr const char* kFloatingValue = "DockedViewFloating";
constexpr const char* kFloatingPlacementValue = "DockedViewFloatingWP";
constexpr const char* kActiveValue = "IsActiveChildFrame";
constexpr const char* kVisibleValue = "IsFrameVisible";

CString Numbered(const char* prefix, int number)
{
    return prefix + CString(std::to_string(number));
}

// A view is reopened through the template named by its string, and its ordinal among templates of that name.
void AddTemplateNaming(SECPersistentTreeNode& node, SECDocTemplateUtils& utils, CDocTemplate* docTemplate)
{
    const CString name = utils.TemplateName(docTemplate);
    node.AddValue(kDocStringValue, name, TRUE);
    // A negative ordinal is left out of the node; FindTemplateFor then reads the default 0.
    const int ordinal = utils.GetTemplateOrdinal(docTemplate, name);
    if (ordinal >= 0)
        node.AddValue(kTemplateIndexValue, ordinal, TRUE);
}

void AddPlacement(SECPersistentTreeNode& node, const char* name, CWnd* window)
{
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires the length to be set beforehand. If the call fails or there is
    // no window, no value is written at all, rather than a zeroed placement.
    placement.length = sizeof placement;
    if (window == nullptr || !window->GetWindowPlacement(&placement))
        return;
    const std::vector<BYTE> bytes = workspace::EncodePlacement(placement);
    node.AddValue(name, bytes.data(), static_cast<UINT>(bytes.size()), TRUE);
}

bool ReadPlacement(SECPersistentTreeNode& node, const char* name, WINDOWPLACEMENT& placement)
{
    BYTE* data = nullptr;
    UINT count = 0;
    node.GetValue(name, &data, &count);
    // The array handed out by GetValue belongs to this function from here on and is freed on
    // return, whether or not the decoding succeeds.
    const std::unique_ptr<BYTE[]> owned(data);
    return workspace::DecodePlacement(data, count, placement);
}

// The area a frame's placement is kept on: its parent's client area, or the desktop.
RECT PlacementArea(CWnd* frame)
{
    RECT area{};
    // GetParent also returns the owner of a top-level popup, so the WS_CHILD style decides. The
    // placement of a child window, such as an MDI child frame, is in its parent's client
    // coordinates, and comparing it with the desktop would be wrong.
    HWND parent = ::GetParent(frame->m_hWnd);
    if (parent != nullptr && (::GetWindowLong(frame->m_hWnd, GWL_STYLE) & WS_CHILD) != 0)
        ::GetClientRect(parent, &area);
    else
        ::GetWindowRect(::GetDesktopWindow(), &area);
    return area;
}

// Only the root's name tells the two tree versions apart, so this climbs from whatever node it is
// given until there is no parent.
bool IsOldTree(SECPersistentTreeNode* node)
{
    SECPersistentTreeNode* root = node;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root->GetName() == SECWorkspaceManagerEx::kOldRootName;
}

CView* FirstView(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    return pos == nullptr ? nullptr : doc->GetNextView(pos);
}

// Goes by the names present and does not count up numbers, so gaps in the numbering do no harm. A
// document whose first frame was skipped may hold ViewFrame-1 and no ViewFrame-0.
std::vector<SECPersistentTreeNode*> Children(SECPersistentTreeNode& node)
{
    std::vector<SECPersistentTreeNode*> children;
    for (const CString& name : node.GetChildNames())
        children.push_back(node.FindChild(name));
    return children;
}

}  // namespace

BOOL SECWorkspaceManagerEx::SaveChildFrames(SECPTNFactory* factory, SECPersistentTreeNode* framesNode,
                                            CFrameWnd* activeFrame)
{
    CWinApp* app = AfxGetApp();
    if (factory == nullptr || framesNode == nullptr || app == nullptr)
        return FALSE;
    SECPersistentTreeNode* childFrames = factory->CreateNode(kChildFramesNode, framesNode);
    if (childFrames == nullptr)
        return TRUE;
    // Maps each frame already met to its node, so that a further view in the same frame goes below
    // that node instead of producing a second frame. A frame that could not be saved is kept with
    // a null node: its other views are then dropped by SaveAdditionalView, and the user is not
    // asked to save again on their account.
    std::map<CFrameWnd*, SECPersistentTreeNode*> savedFrames;
    int docNumber = 0;
    int additionalNumber = 0;
    for (POSITION tpos = app->GetFirstDocTemplatePosition(); tpos != nullptr;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
        for (POSITION dpos = docTemplate->GetFirstDocPosition(); dpos != nullptr;) {
            CDocument* doc = docTemplate->GetNextDoc(dpos);
            // Frame numbers restart for each document, while additional views are numbered across
            // all of them. A document with two views in one frame and a third in another gives
            // Document-0 with ViewFrame-0, which holds AdditionalViewPerFrame-0, and ViewFrame-1.
            SECPersistentTreeNode* docNode = factory->CreateNode(Numbered("Document-", docNumber++), childFrames);
            int frameNumber = 0;
            for (POSITION vpos = doc->GetFirstViewPosition(); vpos != nullptr;) {
                CView* view = doc->GetNextView(vpos);
                CFrameWnd* frame = view->GetParentFrame();
                const auto saved = savedFrames.find(frame);
                if (saved != savedFrames.end()) {
                    SaveAdditionalView(doc, view, frame, factory, saved->second, additionalNumber++);
                    continue;
                }
                savedFrames[frame] = SaveViewFrame(doc, view, frame, activeFrame, factory, docNode, frameNumber++);
            }
        }
    }
    return TRUE;
}

SECPersistentTreeNode* SECWorkspaceManagerEx::SaveViewFrame(CDocument* doc, CView* view, CFrameWnd* frame,
                                                            CFrameWnd* activeFrame, SECPTNFactory* factory,
                                                            SECPersistentTreeNode* docNode, int number)
{
    if (factory == nullptr || docNode == nullptr)
        return nullptr;
    SECDocTemplateUtils utils;
    CDocTemplate* docTemplate = utils.FindTemplateForView(doc, view, frame);
    if (docTemplate == nullptr)
        return nullptr;
    // Read before the document is prepared: that step may activate the frame, which shows a hidden
    // one, and the saved state would then be wrong.
    const bool visible = frame->IsWindowVisible() != FALSE;
    PrepareDocumentForSave(frame, doc);
    // An untitled document the user did not save cannot be reopened.
    const CString path = doc->GetPathName();
    if (path.IsEmpty())
        return nullptr;
    SECPersistentTreeNode* node = factory->CreateNode(Numbered("ViewFrame-", number), docNode);
    if (node == nullptr)
        return nullptr;
    node->AddValue(kPathValue, path, TRUE);
    AddTemplateNaming(*node, utils, docTemplate);
    // A docked view's frame sits inside a bar, so its own placement is not kept. SaveDockedView
    // records the bar's ID instead, and the placement of the floating frame if there is one.
    if (mLink == nullptr || mLink->DockedViewBarId(frame) == 0)
        AddPlacement(*node, workspace::kPlacementValue, frame);
    SaveDockedView(frame, node);
    node->AddValue(kActiveValue, frame == activeFrame, TRUE);
    node->AddValue(kVisibleValue, visible, TRUE);
    return node;
}

BOOL SECWorkspaceManagerEx::SaveDockedView(CFrameWnd* frame, SECPersistentTreeNode* node)
{
    const UINT barId = mLink == nullptr || frame == nullptr ? 0 : mLink->DockedViewBarId(frame);
    if (barId == 0 || node == nullptr)
        return FALSE;
    node->AddValue(kBarIdValue, static_cast<int>(barId), TRUE);
    SaveDockedViewFloating(frame, node);
    return TRUE;
}

// The node must not be null; SaveDockedView has checked it. With no floating frame the bar counts
// as docked, and a plain 0 is stored without a placement.
BOOL SECWorkspaceManagerEx::SaveDockedViewFloating(CFrameWnd* dockedViewFrame, SECPersistentTreeNode* node)
{
    CWnd* floating = mLink == nullptr ? nullptr : mLink->FloatingFrameOf(dockedViewFrame);
    if (floating == nullptr) {
        node->AddValue(kFloatingValue, 0, TRUE);
        return TRUE;
    }
    node->AddValue(kFloatingValue, true, TRUE);
    AddPlacement(*node, kFloatingPlacementValue, floating);
    return TRUE;
}

// Stores the template naming only. Path, placement and visibility belong to the frame and are
// already in the parent node.
SECPersistentTreeNode* SECWorkspaceManagerEx::SaveAdditionalView(CDocument* doc, CView* view, CFrameWnd* frame,
                                                                 SECPTNFactory* factory,
                                                                 SECPersistentTreeNode* frameNode, int number)
{
    if (doc == nullptr || view == nullptr || frame == nullptr || factory == nullptr || frameNode == nullptr)
        return nullptr;
    SECDocTemplateUtils utils;
    CDocTemplate* docTemplate = utils.FindTemplateForView(doc, view, frame);
    if (docTemplate == nullptr)
        return nullptr;
    SECPersistentTreeNode* node = factory->CreateNode(Numbered("AdditionalViewPerFrame-", number), frameNode);
    if (node == nullptr)
        return nullptr;
    AddTemplateNaming(*node, utils, docTemplate);
    return node;
}

// ID_FILE_SAVE acts on the active document, so the frame is activated first. SendMessage returns
// only when the command has been handled, which lets the caller read the path straight afterwards.
// The result is TRUE even if the user cancels; SaveViewFrame notices an untitled document by its
// empty path.
BOOL SECWorkspaceManagerEx::PrepareDocumentForSave(CFrameWnd* frame, CDocument* doc)
{
    if (frame != nullptr && doc != nullptr && (doc->IsModified() || doc->GetPathName().IsEmpty())) {
        frame->ActivateFrame();
        frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    }
    return TRUE;
}

BOOL SECWorkspaceManagerEx::LoadChildFrames(SECPersistentTreeNode* framesNode, CFrameWnd*& activeFrame)
{
    SECPersistentTreeNode* childFrames = framesNode == nullptr ? nullptr : framesNode->FindChild(kChildFramesNode);
    if (childFrames == nullptr)
        return FALSE;
    for (SECPersistentTreeNode* docNode : Children(*childFrames)) {
        // Both are carried from one frame node to the next: the first that succeeds opens the
        // document, and later ones add frames to it. They start as null again for each document,
        // otherwise its frames would be attached to the previous one.
        CDocument* doc = nullptr;
        CFrameWnd* frame = nullptr;
        for (SECPersistentTreeNode* frameNode : Children(*docNode))
            LoadChildFrame(frameNode, doc, frame, activeFrame);
    }
    return TRUE;
}

// The path is filled in even when no template is found. A missing ordinal reads as 0.
CDocTemplate* SECWorkspaceManagerEx::FindTemplateFor(SECPersistentTreeNode* node, CString& path)
{
    CString name;
    int ordinal = 0;
    node->GetValue(kDocStringValue, name, CString());
    node->GetValue(kTemplateIndexValue, ordinal, 0);
    node->GetValue(kPathValue, path, CString());
    // Older trees name templates by their file-type name.
    SECDocTemplateUtils utils(IsOldTree(node) ? 0 : 1);
    return utils.FindTemplate(name, ordinal);
}

// A frame is made in one of three ways. With the document already open, a docked view is tried and
// then an ordinary new frame. Otherwise a docked document is tried, and finally the file is opened
// in a normal frame. The docked document finishes in its own branch, without a frame placement;
// the other ways share the steps at the end.
BOOL SECWorkspaceManagerEx::LoadChildFrame(SECPersistentTreeNode* node, CDocument*& doc, CFrameWnd*& frame,
                                           CFrameWnd*& activeFrame)
{
    if (node == nullptr)
        return FALSE;
    CString path;
    CDocTemplate* docTemplate = FindTemplateFor(node, path);
    if (docTemplate == nullptr)
        return FALSE;
    CFrameWnd* newFrame = nullptr;
    if (doc != nullptr) {
        newFrame = OpenDockedView(node, docTemplate, doc, frame);
        if (newFrame == nullptr)
            newFrame = CreateNewFrame(docTemplate, doc, frame);
    } else if (CDocument* docked = OpenDockedDocument(node, docTemplate, path)) {
        doc = docked;
        CView* view = FirstView(docked);
        frame = view == nullptr ? nullptr : view->GetParentFrame();
        if (frame == nullptr)
            return FALSE;
        docTemplate->InitialUpdateFrame(frame, docked, TRUE);
        bool active = false;
        node->GetValue(kActiveValue, active, false);
        if (active)
            activeFrame = frame;
        bool visible = true;
        node->GetValue(kVisibleValue, visible, true);
        // For a floating bar this is the floating frame around it, which has to be shown or hidden
        // as a whole. For a bar docked in the main window it is the main window itself, which must
        // not be hidden along with one view, so the view's own frame is used.
        CWnd* shown = frame->GetParentFrame();
        if (shown == nullptr || shown == AfxGetMainWnd())
            shown = frame;
        shown->ShowWindow(visible ? SW_SHOW : SW_HIDE);
        return TRUE;
    } else {
        newFrame = OpenDocumentFrame(docTemplate, path, doc);
    }
    if (newFrame == nullptr)
        return FALSE;
    ShowFrameByNode(newFrame, node, docTemplate, doc, activeFrame);
    frame = newFrame;
    RestoreAdditionalViews(doc, newFrame, node);
    // Comes last because SetWindowPlacement applies a show command of its own and could bring a
    // hidden frame back. SW_SHOW keeps the current size and position, so a maximized frame stays
    // maximized.
    bool visible = true;
    node->GetValue(kVisibleValue, visible, true);
    newFrame->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void SECWorkspaceManagerEx::ShowFrameByNode(CFrameWnd* frame, SECPersistentTreeNode* node, CDocTemplate* docTemplate,
                                            CDocument* doc, CFrameWnd*& activeFrame)
{
    // FALSE keeps the frame from being shown here, before its placement has been set.
    docTemplate->InitialUpdateFrame(frame, doc, FALSE);
    int showCmd = SW_SHOWNORMAL;
    WINDOWPLACEMENT placement{};
    if (ReadPlacement(*node, workspace::kPlacementValue, placement)) {
        workspace::KeepOnDesktop(placement, PlacementArea(frame));
        frame->SetWindowPlacement(&placement);
        showCmd = static_cast<int>(placement.showCmd);
    }
    bool active = false;
    node->GetValue(kActiveValue, active, false);
    if (active) {
        activeFrame = frame;
        // Kept for ActivateChildFrame, which applies it again once the active frame is activated.
        // Without a readable placement it is SW_SHOWNORMAL.
        mChildShowCmd = showCmd;
    }
}

void SECWorkspaceManagerEx::RestoreAdditionalViews(CDocument* doc, CFrameWnd* frame, SECPersistentTreeNode* node)
{
    for (SECPersistentTreeNode* child : Children(*node))
        RestoreAdditionalView(doc, frame, child);
}

BOOL SECWorkspaceManagerEx::RestoreAdditionalView(CDocument* doc, CFrameWnd* frame, SECPersistentTreeNode* node)
{
    return doc != nullptr && frame != nullptr && node != nullptr;
}

// The document is opened invisibly so that the frame can be placed first. A null path makes MFC
// create a new, empty document. The document can be set although the result is null, when it has
// no view.
CFrameWnd* SECWorkspaceManagerEx::OpenDocumentFrame(CDocTemplate* docTemplate, const CString& path, CDocument*& doc)
{
    doc = docTemplate->OpenDocumentFile(path.IsEmpty() ? nullptr : path.c_str(), FALSE);
    if (doc == nullptr)
        return nullptr;
    CView* view = FirstView(doc);
    return view == nullptr ? nullptr : view->GetParentFrame();
}

namespace {

// Zero means not docked: a missing value, 0 and a negative number such as -1 all end up there.
UINT BarIdOf(SECPersistentTreeNode* node)
{
    int barId = 0;
    node->GetValue(kBarIdValue, barId, 0);
    return barId > 0 ? static_cast<UINT>(barId) : 0;
}

}  // namespace

// Null, whether for lack of a bar ID or of a link or because the link failed, sends LoadChildFrame
// on to opening the file in a normal frame.
CDocument* SECWorkspaceManagerEx::OpenDockedDocument(SECPersistentTreeNode* node, CDocTemplate* docTemplate,
                                                     const CString& path)
{
    const UINT barId = node == nullptr ? 0 : BarIdOf(node);
    if (barId == 0 || mLink == nullptr)
        return nullptr;
    CDocument* doc = mLink->OpenDockedDocument(docTemplate, path.IsEmpty() ? nullptr : path.c_str(), barId);
    if (doc != nullptr)
        RestoreFirstDockedViewFloating(node, doc);
    return doc;
}

CFrameWnd* SECWorkspaceManagerEx::OpenDockedView(SECPersistentTreeNode* node, CDocTemplate* docTemplate,
                                                 CDocument* doc, CFrameWnd*)
{
    const UINT barId = node == nullptr ? 0 : BarIdOf(node);
    if (barId == 0 || mLink == nullptr)
        return nullptr;
    CFrameWnd* frame = mLink->OpenDockedView(docTemplate, doc, barId);
    // The document may have several views by now, so the new frame is passed along to pick out the
    // one just opened.
    if (frame != nullptr)
        RestoreDockedViewFloating(frame, node, doc);
    return frame;
}

BOOL SECWorkspaceManagerEx::RestoreDockedViewFloating(CFrameWnd* frame, SECPersistentTreeNode* node, CDocument* doc)
{
    bool floating = false;
    if (node == nullptr || doc == nullptr || mLink == nullptr)
        return FALSE;
    node->GetValue(kFloatingValue, floating, false);
    if (!floating)
        return FALSE;
    // The view below the frame; the last one when none is, the first one without a frame.
    CView* chosen = nullptr;
    for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;) {
        chosen = doc->GetNextView(pos);
        if (frame == nullptr || frame->IsChild(chosen))
            break;
    }
    // The bar is taken to be two levels above the view: the view's parent is its frame, and the
    // frame's parent is the bar.
    CWnd* parent = chosen == nullptr ? nullptr : chosen->GetParent();
    CWnd* bar = parent == nullptr ? nullptr : parent->GetParent();
    WINDOWPLACEMENT placement{};
    if (bar != nullptr && ReadPlacement(*node, kFloatingPlacementValue, placement)) {
        // The rectangle is split into size and corner: left 100, top 50, right 400, bottom 250
        // gives 300 by 200 at (100, 50).
        const RECT& r = placement.rcNormalPosition;
        mLink->FloatBar(bar, CSize(r.right - r.left, r.bottom - r.top), CPoint(r.left, r.top));
    }
    // TRUE says that the node was marked as floating, not that a bar was found and moved.
    return TRUE;
}

// Used right after a docked document is opened, when its frame is not yet at hand; the null frame
// selects the document's first view.
BOOL SECWorkspaceManagerEx::RestoreFirstDockedViewFloating(SECPersistentTreeNode* node, CDocument* doc)
{
    return RestoreDockedViewFloating(nullptr, node, doc);
}

CFrameWnd* SECWorkspaceManagerEx::CreateNewFrame(CDocTemplate* docTemplate, CDocument* doc, CFrameWnd* other)
{
    if (docTemplate == nullptr || doc == nullptr)
        return nullptr;
    return docTemplate->CreateNewFrame(doc, other);
}

BOOL SECWorkspaceManagerEx::ActivateChildFrame(CFrameWnd* frame)
{
    if (frame != nullptr) {
        // The show command is the one ShowFrameByNode noted for the active frame.
        workspace::ReapplyPlacement(frame->m_hWnd, mChildShowCmd);
        if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(mFrame))
            mdi->MDIActivate(frame);
        else
            frame->ActivateFrame(mChildShowCmd);
    }
    // Runs for a null frame too, and the result reports this menu switch alone, not the
    // activation.
    return mLink != nullptr ? mLink->SwitchMenu(frame) : FALSE;
}
