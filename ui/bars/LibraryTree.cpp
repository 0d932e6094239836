/*
 * Fills a tree with folders, libraries and parts, and takes parts from it into the active drawing.
 * AddFolderAt and AddSubFolderAt call each other down the folder levels, and AddLibrary ends each
 * branch with the parts of one file. A part's row points to its entry in mEntries, while folder
 * and library rows point to nothing, and the clicks and menu commands go by that difference. Mouse
 * input comes in through OnWndMsg and OnChildNotify, which lead to a click, a drag or the menu.
 * Commands that need the part itself open mLibrary, do their work and close it again.
 */
#include "ui/bars/LibraryTree.h"

#include "document/CDocInfo.h"
#include "document/QvxFileState.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "track/turnout/TurnoutMemory.h"
#include "track/turnout/WZTurnoutData.h"
#include "ui/bars/LibraryIcons.h"
#include "ui/bars/PartPlacement.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

using qvx::partlib::LibraryIndexEntry;

namespace {

constexpr std::size_t kMaxEntriesPerFolder = 5000;
constexpr UINT kTextCopiesToAdd = 3619;
constexpr UINT kTextLoading = 5460;
constexpr int kMaxDepth = 16;

} // namespace

namespace qvx::ui {

// Gathers the names in one folder without going deeper. Errors are not thrown: a folder that can't
// be read gives empty lists, and a failure midway keeps the names found so far.
FolderEntries ListLibraryFolder(const std::string& folder)
{
    FolderEntries out;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // The limit counts folders and libraries together, and it cuts before the sort, so the
        // directory's own order decides which names are kept.
        if (out.folders.size() + out.libraries.size() >= kMaxEntriesPerFolder)
            break;
        std::error_code kind;
        const std::string extension = it->path().extension().string();
        // Linked folders are left out, which keeps a link to a parent from sending the listing
        // round in circles. The extension is compared without regard to case, so "Yard.QVX" counts
        // as a library.
        if (it->is_directory(kind) && !it->is_symlink(kind))
            out.folders.push_back(name);
        else if (it->is_regular_file(kind) && ::strcasecmp(extension.c_str(), ".qvx") == 0)
            out.libraries.push_back(name);
    }
    // The order is by character code, so "Zoo" comes before "alpha".
    std::sort(out.folders.begin(), out.folders.end());
    std::sort(out.libraries.begin(), out.libraries.end());
    return out;
}

} // namespace qvx::ui

WZTreeCtrl::~WZTreeCtrl() = default;

void WZTreeCtrl::CreateImages(const CString& folder)
{
    const int offset = qvx::ui::LoadLibraryIcons(mImages, folder, *this);
    // Without a list the tree simply goes on with no pictures.
    if (offset < 0)
        return;
    // Needed before the first row goes in, because AddSubFolderAt adds it to the folder icon
    // numbers at insertion.
    mFolderIconOffset = offset;
    // The tree control uses the list without owning it, so mImages must last as long as the window
    // shows it.
    SetImageList(&mImages, TVSIL_NORMAL);
}

void WZTreeCtrl::InsertEntries(HTREEITEM parent, const std::vector<LibraryIndexEntry>& entries)
{
    for (const LibraryIndexEntry& entry : entries) {
        // Each entry has its own allocation, so its address holds when the vector grows; the row
        // keeps that bare address as its item data.
        mEntries.push_back(std::make_unique<LibraryIndexEntry>(entry));
        const HTREEITEM item = InsertItem(entry.mName, entry.mIcon, entry.mIcon, parent);
        SetItemData(item, reinterpret_cast<LPARAM>(mEntries.back().get()));
    }
}

void WZTreeCtrl::AddFolder(HTREEITEM parent, const std::string& folder)
{
    AddFolderAt(parent, folder, 0);
}

void WZTreeCtrl::AddFolderAt(HTREEITEM parent, const std::string& folder, int depth)
{
    const qvx::ui::FolderEntries entries = qvx::ui::ListLibraryFolder(folder);
    for (const std::string& name : entries.folders) {
        // The depth limit bounds the recursion, and the host is asked before each folder so that a
        // long listing can be broken off.
        if (depth >= kMaxDepth || (mHost != nullptr && mHost->ListingStopped()))
            return;
        AddSubFolderAt(parent, folder, name, depth);
    }
    for (const std::string& name : entries.libraries) {
        if (mHost != nullptr && mHost->ListingStopped())
            return;
        AddLibraryItem(parent, folder, name);
    }
    // Sorting comes last, when the rows of this level are all in. A listing that was stopped
    // returns earlier and keeps the order of insertion.
    SortFolder(parent, folder);
}

void WZTreeCtrl::AddSubFolder(HTREEITEM parent, const std::string& folder, const std::string& name)
{
    AddSubFolderAt(parent, folder, name, 0);
}

void WZTreeCtrl::AddSubFolderAt(HTREEITEM parent, const std::string& folder, const std::string& name, int depth)
{
    // The row goes in first because its contents need it as their parent. For "Track" in "C:/Lib"
    // at depth 0, AddFolderAt then lists "C:/Lib/Track" at depth 1.
    const HTREEITEM item = InsertItem(name.c_str(), qvx::ui::kClosedFolderIcon + mFolderIconOffset,
                                      qvx::ui::kOpenFolderIcon + mFolderIconOffset, parent);
    AddFolderAt(item, folder + "/" + name, depth + 1);
}

void WZTreeCtrl::AddLibraryItem(HTREEITEM parent, const std::string& folder, const std::string& fileName)
{
    const std::string title = std::filesystem::path(fileName).stem().string();
    // The library's own row gets no item data, which is why a click opens or closes it instead of
    // adding something.
    AddLibrary(InsertItem(title.c_str(), qvx::ui::kLibraryItemIcon, qvx::ui::kLibraryItemIcon, parent), folder,
               fileName);
}

void WZTreeCtrl::SortFolder(HTREEITEM item, const std::string& folder)
{
    // Only the last part of the path is the key of the sort setting: "C:/Lib/Track" is looked up
    // as "Track".
    SortAsUserAsks(item, std::filesystem::path(folder).filename().string());
}

void WZTreeCtrl::AddLibrary(HTREEITEM parent, const std::string& folder, const std::string& fileName)
{
    if (mHost != nullptr) {
        qvx::EnsureDocumentFileStrings();
        CString format;
        format.LoadString(kTextLoading);
        CString text;
        // The loaded text serves as a format with a single string argument, so it may hold no
        // other placeholder than one %s.
        text.Format(format, fileName.c_str());
        // Shown before the file is read, as the reading can take a while.
        mHost->ShowStatus(text, -2000);
    }
    AddLibraryFile(parent, CString((folder + "/" + fileName).c_str()));
    // The key here is the file name with its extension, so the library "Track.qvx" and a folder
    // "Track" have separate sort settings.
    SortAsUserAsks(parent, fileName);
}

// Chooses how far a library's index may stand in for the library. A tree outside the docking
// window asks for NotOlder. A docked one asks for StrictlyNewer, or for Never while a refresh from
// the menu is pending.
void WZTreeCtrl::AddLibraryFile(HTREEITEM parent, const CString& libraryPath)
{
    using qvx::partlib::IndexUse;
    IndexUse use = IndexUse::NotOlder;
    if (mInDockingWindow) {
        const CWZPreferences* prefs = CWZPreferences::Instance();
        use = prefs != nullptr && prefs->mFastLibraryUpdate != 0 ? IndexUse::Never : IndexUse::StrictlyNewer;
    }
    InsertEntries(parent, qvx::partlib::IndexedLibraryParts(libraryPath, use));
}

void WZTreeCtrl::SortAsUserAsks(HTREEITEM item, const std::string& name)
{
    CWinApp* app = AfxGetApp();
    if (mInDockingWindow || app == nullptr || name.empty())
        return;
    // A name without a setting reads as 0 and keeps its listing order.
    if (app->GetProfileInt("LibrarySort", name.c_str(), 0) != 0)
        SortChildren(item, true);
}

// Null for no row and for rows without a part, so callers can use it as the test for a part. The
// pointer is good only until RemoveAll.
const LibraryIndexEntry* WZTreeCtrl::EntryOf(HTREEITEM item) const
{
    if (item == nullptr)
        return nullptr;
    return reinterpret_cast<const LibraryIndexEntry*>(GetItemData(item));
}

int WZTreeCtrl::AddSelectedPartToDrawing(HTREEITEM item, int count)
{
    const LibraryIndexEntry* entry = EntryOf(item);
    // A document can only come from a host, so once doc is known not to be null, mHost needs no
    // further check below.
    CDocInfo* doc = mHost != nullptr ? mHost->ActiveDocument() : nullptr;
    if (entry == nullptr || entry->mObjectNumber == 0 || doc == nullptr || count <= 0)
        return 0;
    if (!mLibrary.EnsureOpen(entry->mLibraryPath))
        return 0;
    // Asked once before the loop: each copy is handed the same point.
    const WZVector3 at = mHost->PlacementPoint(*doc);
    int added = 0;
    bool remembered = false;
    {
        // Held for the whole loop, so the copies go in as one run, and released before the library
        // is closed and the host is told.
        CInScopeLock lock(&doc->mDocumentMutex);
        // Cancel on the scale question ends the adding.
        for (int i = 0; i < count; ++i) {
            const WZObject* copy = AddPartToDocument(*doc, mLibrary, entry->mObjectNumber, at);
            if (copy == nullptr)
                break;
            // The call stands to the left of the "or" so that it runs for each copy; the other way
            // round, it would be skipped after the first success.
            remembered = RememberTurnoutSettings(*doc, false, 1.0, copy) || remembered;
            ++added;
        }
    }
    mLibrary.Close();
    if (remembered)
        UpdateItemImages();
    if (added > 0)
        mHost->PartAdded(*doc);
    // May be less than asked for: with a count of 5 and the second copy refused, the answer is 1.
    return added;
}

// Copies the part, lets the host place the copy by dragging, and then remembers its turnout
// settings. The document's mutex is taken for the first and last of these, but not held during the
// drag itself.
bool WZTreeCtrl::DragPartToDrawing(HTREEITEM item)
{
    const LibraryIndexEntry* entry = EntryOf(item);
    CDocInfo* doc = mHost != nullptr ? mHost->ActiveDocument() : nullptr;
    if (entry == nullptr || entry->mObjectNumber == 0 || doc == nullptr || !mLibrary.EnsureOpen(entry->mLibraryPath))
        return false;
    std::unique_ptr<WZObject> part;
    {
        CInScopeLock lock(&doc->mDocumentMutex);
        part = PreparePartCopy(*doc, mLibrary, entry->mObjectNumber);
    }
    mLibrary.Close();
    if (part == nullptr)
        return false;
    // As with a click, a turnout taken from the library becomes the one the Draw Turnout tool lays.
    const WZObject* taken = part.get();
    // The host takes over the object here, and taken is read again below. That needs the host to
    // keep the object alive when it answers true; after false the pointer is not used.
    if (!mHost->PlaceByDrag(*doc, std::move(part)))
        return false;
    bool remembered = false;
    {
        CInScopeLock lock(&doc->mDocumentMutex);
        remembered = RememberTurnoutSettings(*doc, false, 1.0, taken);
    }
    // The row of the turnout the tool now lays carries the mark, as after the menu's choice.
    if (remembered)
        UpdateItemImages();
    return true;
}

int WZTreeCtrl::AddMultiplePartsToDrawing(HTREEITEM item)
{
    CDocInfo* doc = mHost != nullptr ? mHost->ActiveDocument() : nullptr;
    if (EntryOf(item) == nullptr || doc == nullptr)
        return 0;
    CWZPreferences* prefs = CWZPreferences::Instance();
    // The count used last is offered, or 1 without preferences. Refusing the question adds nothing
    // and leaves the saved count as it was.
    int count = prefs != nullptr ? prefs->mMultipleObjectCount : 1;
    if (!doc->Services().PromptInteger(kTextCopiesToAdd, count))
        return 0;
    if (prefs != nullptr)
        prefs->SetMultipleObjectCount(count);
    return AddSelectedPartToDrawing(item, count);
}

bool WZTreeCtrl::UseWithConnectAndDrawTools(HTREEITEM item, bool connect)
{
    const LibraryIndexEntry* entry = EntryOf(item);
    CDocInfo* doc = mHost != nullptr ? mHost->ActiveDocument() : nullptr;
    if (entry == nullptr || entry->mObjectNumber == 0 || doc == nullptr || !mLibrary.EnsureOpen(entry->mLibraryPath))
        return false;
    bool remembered = false;
    // The part belongs to the open library, so its settings have to be taken before Close.
    if (const WZObject* part = mLibrary.FindObjectById(entry->mObjectNumber)) {
        CInScopeLock lock(&doc->mDocumentMutex);
        remembered = RememberTurnoutSettings(*doc, connect, 1.0, part);
    }
    mLibrary.Close();
    if (!remembered)
        return false;
    // The settings live in the document, so it counts as changed although no object was added.
    doc->MarkModified();
    UpdateItemImages();
    return true;
}

void WZTreeCtrl::UpdateItemImages()
{
    // Asking for the child of null gives the first root row. With no active document the pictures
    // stay as they are.
    if (const CDocInfo* doc = mHost != nullptr ? mHost->ActiveDocument() : nullptr)
        MarkItems(GetChildItem(nullptr), *doc);
}

// Walks the rows of one level and goes into each row's children first. Unmarked turnouts get their
// plain picture again, so an earlier mark disappears when another turnout is remembered.
void WZTreeCtrl::MarkItems(HTREEITEM first, const CDocInfo& doc)
{
    for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
        MarkItems(GetChildItem(item), doc);
        const LibraryIndexEntry* entry = EntryOf(item);
        // Besides passing over parts that are no turnouts, this keeps the type within the range
        // used to index mTurnoutSettings.
        if (entry == nullptr || entry->mTurnoutType < 0 || entry->mTurnoutType > 8)
            continue;
        const auto* remembered = dynamic_cast<const WZTurnoutData*>(doc.mTurnoutSettings[entry->mTurnoutType].get());
        // Matched by name within the type, so rows of the same type and name in two libraries are
        // both marked. Type 3 shows image 3, or kIconMarkedTurnout + 3 when marked.
        const bool marked = remembered != nullptr && remembered->name == entry->mName;
        const int image = entry->mTurnoutType + (marked ? qvx::partlib::kIconMarkedTurnout : 0);
        SetItemImage(item, image, image);
    }
}

bool WZTreeCtrl::RemoveSelectedPart(HTREEITEM item)
{
    const LibraryIndexEntry* entry = EntryOf(item);
    if (entry == nullptr || entry->mObjectNumber == 0)
        return false;
    CString question;
    question.Format("Are you sure you want to remove the object \"%s\"?", GetItemText(item, 0).GetString());
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    bool removed = false;
    if (mLibrary.EnsureOpen(entry->mLibraryPath)) {
        if (WZObject* part = mLibrary.FindObjectById(entry->mObjectNumber)) {
            mLibrary.Doc().RemoveObject(part, TRUE, TRUE);
            delete part;
            // Only a successful save counts as removed. Otherwise the index file stays and no new
            // listing is asked for.
            removed = mLibrary.Save();
        }
    }
    mLibrary.Close();
    // Its index lists the part still: the next listing reads the library again.
    if (removed) {
        // The index file may not exist, so a failure to delete it is of no interest.
        std::error_code ignored;
        std::filesystem::remove(qvx::partlib::IndexPathFor(entry->mLibraryPath).GetString(), ignored);
    }
    // Kept to the end because a new listing can reach RemoveAll, which frees the entry used above;
    // nothing after this may touch it.
    if (removed && mHost != nullptr)
        mHost->RebuildLibraries();
    return removed;
}

void WZTreeCtrl::ShowItemMenu(HTREEITEM item, CPoint screen)
{
    enum : UINT {
        kAdd = 34364,
        kAddMultiple = 35236,
        kRemove = 34365,
        kRefresh = 34366,
        kChangeLibrary = 34367,
        kUseWithTurnoutTool = 34368,
        kSectional = 34527,
        kUseWithConnectTools = 34562,
        kSingleTree = 34369,
        kGroupByCategory = 34370,
    };
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // False for empty space as well, where item is null; the menu then has only the commands that
    // need no row.
    const bool part = EntryOf(item) != nullptr;
    if (part) {
        menu.AppendMenu(MF_STRING, kAdd, "Add to drawing");
        menu.AppendMenu(MF_STRING, kAddMultiple, "Add multiple to drawing");
        menu.AppendMenu(MF_STRING, kRemove, "Remove from library");
        if (EntryOf(item)->mTurnoutType < 9) {
            menu.AppendMenu(MF_STRING, kUseWithTurnoutTool, "Use with Draw Turnout Tool");
            menu.AppendMenu(MF_STRING, kUseWithConnectTools, "Use with Connect and Draw Tools");
        }
        menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    }
    const CString library = LibraryOfItem(item);
    if (!library.IsEmpty()) {
        menu.AppendMenu(MF_STRING, kSectional, "Sectional Builder");
        menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    }
    menu.AppendMenu(MF_STRING, kChangeLibrary, "Change library");
    menu.AppendMenu(MF_STRING, kRefresh, "Refresh libraries");
    menu.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    CWZPreferences* prefs = CWZPreferences::Instance();
    // The same rule as in BeginRebuild, so the tick agrees with the form shown: without
    // preferences it is the single tree.
    const bool single = prefs == nullptr || prefs->mSingleTreeLibrary != 0;
    menu.AppendMenu(MF_STRING | (single ? MF_CHECKED : 0), kSingleTree, "Single tree");
    menu.AppendMenu(MF_STRING | (single ? 0 : MF_CHECKED), kGroupByCategory, "Group by category");
    // TPM_RETURNCMD hands the choice back here instead of sending a command message. A menu closed
    // without a choice gives 0, which falls to the default case.
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this));
    switch (chosen) {
    case kAdd:
        AddSelectedPartToDrawing(item, 1);
        return;
    case kAddMultiple:
        AddMultiplePartsToDrawing(item);
        return;
    case kRemove:
        RemoveSelectedPart(item);
        return;
    case kUseWithTurnoutTool:
    case kUseWithConnectTools:
        UseWithConnectAndDrawTools(item, chosen == kUseWithConnectTools);
        return;
    case kRefresh:
        // Set before the new listing is asked for, since AddLibraryFile reads it while listing.
        if (prefs != nullptr)
            prefs->SetFastLibraryUpdate(1);
        if (mHost != nullptr)
            mHost->RebuildLibraries();
        return;
    case kSingleTree:
    case kGroupByCategory:
        // Has to be stored first, as BeginRebuild takes the form of the bar from this preference.
        if (prefs != nullptr)
            prefs->SetSingleTreeLibrary(chosen == kSingleTree ? 1 : 0);
        if (mHost != nullptr)
            mHost->RebuildLibraries();
        return;
    case kChangeLibrary:
        if (mHost != nullptr)
            mHost->ChangeLibrary();
        return;
    case kSectional:
        if (mHost != nullptr)
            mHost->OpenSectionalBuilder(library);
        return;
    default:
        return;
    }
}

CString WZTreeCtrl::LibraryOfItem(HTREEITEM item) const
{
    const qvx::partlib::LibraryIndexEntry* entry = EntryOf(item);
    // A library's row has no entry, so its first child is asked. A folder that starts with another
    // folder or a library finds none there either, and the answer is empty.
    if (entry == nullptr && item != nullptr)
        entry = EntryOf(GetChildItem(item));
    return entry != nullptr ? entry->mLibraryPath : CString();
}

void WZTreeCtrl::ClickItem(HTREEITEM item)
{
    // Each of the two flags swallows one click. They are checked before the null test, so a
    // release away from the pressed row clears them as well.
    if (mDragged) {
        mDragged = false;
        return;
    }
    if (mJustActivated) {
        mJustActivated = false;
        return;
    }
    if (item == nullptr)
        return;
    if (EntryOf(item) != nullptr) {
        AddSelectedPartToDrawing(item, 1);
        return;
    }
    Expand(item, TVE_TOGGLE);
}

HTREEITEM WZTreeCtrl::ItemAtMessage(CPoint& screen)
{
    const DWORD where = ::GetMessagePos();
    // The position comes as two signed 16-bit halves. On a monitor left of the main one x can be
    // 0xFFF6, which must be read as -10 and not as 65526.
    screen = CPoint(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    CPoint point = screen;
    // Only the copy is converted; screen keeps screen coordinates, which the popup menu needs.
    ScreenToClient(&point);
    UINT flags = 0;
    return HitTest(point, &flags);
}

void WZTreeCtrl::NotePress(CPoint point)
{
    // Each press starts afresh, so a drag that was never followed by a click notice can't swallow
    // a later click.
    mDragged = false;
    UINT flags = 0;
    const HTREEITEM item = HitTest(point, &flags);
    // The tree opens or closes the item on the press itself; the release is no click on it.
    mPressedItem = (flags & TVHT_ONITEMBUTTON) != 0 ? nullptr : item;
}

BOOL WZTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (message != WM_NOTIFY || header == nullptr ||
        (header->code != NM_CLICK && header->code != NM_RCLICK && header->code != TVN_BEGINDRAGA))
        return SECTreeCtrl::OnChildNotify(message, wParam, lParam, result);
    if (result != nullptr)
        *result = 0;
    if (header->code == TVN_BEGINDRAGA) {
        // Raised before the drag starts, so that a click notice for the same press adds no second
        // part.
        mDragged = true;
        DragPartToDrawing(reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.hItem);
        return TRUE;
    }
    CPoint screen;
    const HTREEITEM item = ItemAtMessage(screen);
    // Counts as a click only when press and release meet the same row. Otherwise null is passed,
    // which adds nothing but still clears the flags.
    if (header->code == NM_CLICK)
        ClickItem(item == mPressedItem ? item : nullptr);
    else
        ShowItemMenu(item, screen);
    return TRUE;
}

BOOL WZTreeCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_LBUTTONUP && CWnd::GetCapture() == this)
        ::ReleaseCapture();
    // Noted before the base class handles the press, because the tree may open a row or send its
    // click notice from within that call.
    if (message == WM_LBUTTONDOWN)
        NotePress(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    const BOOL handled = SECTreeCtrl::OnWndMsg(message, wParam, lParam, result);
    // Capture keeps the mouse messages coming when the pointer leaves the tree, and is taken only
    // for a press on a part. The window is checked again because handling the press may have
    // destroyed it.
    if (message == WM_LBUTTONDOWN && m_hWnd != nullptr && CWnd::GetCapture() != this && EntryOf(mPressedItem) != nullptr)
        SetCapture();
    return handled;
}

void WZTreeCtrl::RemoveAll()
{
    // The rows go first, as their item data points into mEntries.
    DeleteAllItems();
    mEntries.clear();
}
