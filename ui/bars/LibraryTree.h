#pragma once
// The tree of one library pane: folders, libraries and their parts. A click on a part copies it into
// the active document; a click on any other item opens or closes it. Each part item owns its index
// entry; libraries are opened on demand for each action and closed after it.

#include "document/Library.h"
#include "objects/WZObject.h"
#include "partlib/LibraryIndex.h"
#include "platform/mfc/ImageList.h"
#include "uikit/treelist/SECTreeBase.h"

#include <memory>
#include <string>
#include <vector>

class CDocInfo;

// What the library trees ask of the program around them.
class ILibraryHost {
public:
    virtual ~ILibraryHost() = default;
    // The document parts go into, or null.
    virtual CDocInfo* ActiveDocument() = 0;
    // Where a new part goes in that document: the middle of its plan view.
    virtual WZVector3 PlacementPoint(CDocInfo& doc) = 0;
    // After a part was added: the views redraw and the plan takes the keyboard.
    virtual void PartAdded(CDocInfo&) {}
    // A part dragged out of a tree: the document's plan view carries it under the pointer (the mouse
    // and keyboard go there) until the release puts it in or Escape drops it. False when no plan view
    // takes it; the part is freed either way.
    virtual bool PlaceByDrag(CDocInfo&, std::unique_ptr<WZObject>) { return false; }
    // A library file changed or the user asked for it: the library panes are listed again.
    virtual void RebuildLibraries() {}
    // The sectional builder opens on the library for the active document.
    virtual void OpenSectionalBuilder(const CString&) {}
    // The active document's Change library command: the library folder chosen in its Options page.
    virtual void ChangeLibrary() {}
    // A status line text kept for a while against ordinary ones (a negative duration in milliseconds).
    virtual void ShowStatus(const CString&, int) {}
    // The program is closing or the session ending: a listing stops between libraries.
    virtual bool ListingStopped() { return false; }
    // Raised while the libraries are listed; start-up goes on once it falls.
    virtual void SetLibraryLoading(bool) {}
};

namespace qvx::ui {

// A library folder's entries as the trees list them: sub-folders, then "*.qvx" libraries, each in
// name order; names beginning with a period and links to folders are left out.
struct FolderEntries {
    std::vector<std::string> folders;
    std::vector<std::string> libraries;
};
FolderEntries ListLibraryFolder(const std::string& folder);

} // namespace qvx::ui

class WZTreeCtrl : public SECTreeCtrl {
public:
    WZTreeCtrl() = default;
    ~WZTreeCtrl() override;

    void SetHost(ILibraryHost* host) { mHost = host; }
    // Gives the window its pictures: the user's "LibIcons.bmp" in the folder, else the drawn ones.
    void CreateImages(const CString& folder);
    // Lists the folder under the item: its sub-folders (names beginning with a period are skipped, links
    // to folders are not followed) and then its "*.qvx" libraries, each with its parts, in name order.
    void AddFolder(HTREEITEM parent, const std::string& folder);
    // One entry of a folder listed under the item, as AddFolder lists each: a sub-folder with what it
    // holds, or a library with its parts; then the folder's items sorted as the user asks.
    void AddSubFolder(HTREEITEM parent, const std::string& folder, const std::string& name);
    void AddLibraryItem(HTREEITEM parent, const std::string& folder, const std::string& fileName);
    void SortFolder(HTREEITEM item, const std::string& folder);
    // Lists a library's parts under the item: from its index while that is current, else by reading
    // the library and writing a new index.
    void AddLibraryFile(HTREEITEM parent, const CString& libraryPath);
    // Says which library is loading, lists its parts under the item and sorts them when the user's
    // library sort value for the file name asks for it.
    void AddLibrary(HTREEITEM parent, const std::string& folder, const std::string& fileName);
    // In the tabbed bar: indexes must be newer than their libraries, none is used while a refresh of
    // the libraries was asked for, and the user's sort values are not read.
    void SetInDockingWindow(bool docking) { mInDockingWindow = docking; }
    // The entry a part item owns, or null.
    const qvx::partlib::LibraryIndexEntry* EntryOf(HTREEITEM item) const;
    // A part item dragged out of the tree: a copy of its part, ready for the active document, goes to
    // the plan, which carries it to where it is dropped. False when nothing was handed over.
    bool DragPartToDrawing(HTREEITEM item);
    // Copies the item's part into the active document count times; the copies added.
    int AddSelectedPartToDrawing(HTREEITEM item, int count);
    // Asks how many copies (starting from the last count asked, which is kept), then adds them.
    int AddMultiplePartsToDrawing(HTREEITEM item);
    // Makes the item's turnout the active document's remembered turnout of its type, which the turnout
    // tool draws; with connect, types 0 and 1 also become the connect tool's choice. The document's
    // remembered turnouts are marked again. False for anything but a turnout found in its library.
    bool UseWithConnectAndDrawTools(HTREEITEM item, bool connect);
    // Every turnout item shows the marked picture of its type while it is the active document's
    // remembered turnout of that type, else its plain one.
    void UpdateItemImages();
    // Asks, then removes the item's part from its library file (rewritten whole, atomically); the
    // panes are listed again. False when nothing was removed.
    bool RemoveSelectedPart(HTREEITEM item);
    // The context menu of the item under the right click, its choice carried out.
    void ShowItemMenu(HTREEITEM item, CPoint screen);
    // The library of the item's part, or of its first child's; empty for a folder.
    CString LibraryOfItem(HTREEITEM item) const;
    // Forgets every item and entry.
    void RemoveAll();
    // The click that activated the pane adds nothing.
    void SetJustActivated() { mJustActivated = true; }
    // What a click on the item does: add its part, or open or close it.
    void ClickItem(HTREEITEM item);

protected:
    // The tree answers its own clicks and drags, wherever it is placed.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // A press on a part keeps the mouse until the release, so that a quick drag out of the tree is
    // still seen as one.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // The item under the pointer of the message being handled, and that point on the screen.
    HTREEITEM ItemAtMessage(CPoint& screen);
    // A press in the tree (client point), before the tree answers it: what a click's release must meet.
    void NotePress(CPoint point);
    void AddFolderAt(HTREEITEM parent, const std::string& folder, int depth);
    void AddSubFolderAt(HTREEITEM parent, const std::string& folder, const std::string& name, int depth);
    void InsertEntries(HTREEITEM parent, const std::vector<qvx::partlib::LibraryIndexEntry>& entries);
    void MarkItems(HTREEITEM first, const CDocInfo& doc);
    // Sorts the item's children by text, all levels down, when the sort value of the name is set.
    void SortAsUserAsks(HTREEITEM item, const std::string& name);

    ILibraryHost* mHost = nullptr;
    CImageList mImages;
    // Where the folder pictures lie beyond their numbers in the strip in use.
    int mFolderIconOffset = 0;
    bool mJustActivated = false;
    // The press being held began a drag: its release is no click.
    bool mDragged = false;
    // The item the held press began on, still under the pointer at the release for a click on it:
    // opening an item scrolls the tree under a pointer that has not moved. None for a press on an
    // item's open box or beside the items.
    HTREEITEM mPressedItem = nullptr;
    bool mInDockingWindow = false;
    CLibrary mLibrary;
    std::vector<std::unique_ptr<qvx::partlib::LibraryIndexEntry>> mEntries;
};
