#include "ui/bars/LibraryTree.h"

#include "document/CDocInfo.h"
#include "ui/bars/PartPlacement.h"

using qvx::partlib::LibraryIndexEntry;

WZTreeCtrl::~WZTreeCtrl() = default;

void WZTreeCtrl::InsertEntries(HTREEITEM parent, const std::vector<LibraryIndexEntry>& entries)
{
    for (const LibraryIndexEntry& entry : entries) {
        mEntries.push_back(std::make_unique<LibraryIndexEntry>(entry));
        const HTREEITEM item = InsertItem(entry.mName, entry.mIcon, entry.mIcon, parent);
        SetItemData(item, reinterpret_cast<LPARAM>(mEntries.back().get()));
    }
}

void WZTreeCtrl::AddLibraryFile(HTREEITEM parent, const CString& libraryPath)
{
    InsertEntries(parent, qvx::partlib::IndexedLibraryParts(libraryPath));
}

const LibraryIndexEntry* WZTreeCtrl::EntryOf(HTREEITEM item) const
{
    if (item == nullptr)
        return nullptr;
    return reinterpret_cast<const LibraryIndexEntry*>(GetItemData(item));
}

int WZTreeCtrl::AddSelectedPartToDrawing(HTREEITEM item, int count)
{
    const LibraryIndexEntry* entry = EntryOf(item);
    CDocInfo* doc = mHost != nullptr ? mHost->ActiveDocument() : nullptr;
    if (entry == nullptr || entry->mObjectNumber == 0 || doc == nullptr || count <= 0)
        return 0;
    if (!mLibrary.EnsureOpen(entry->mLibraryPath))
        return 0;
    const WZVector3 at = mHost->PlacementPoint(*doc);
    int added = 0;
    {
        CInScopeLock lock(&doc->mDocumentMutex);
        for (int i = 0; i < count; ++i)
            if (AddPartToDocument(*doc, mLibrary, entry->mObjectNumber, at) != nullptr)
                ++added;
    }
    mLibrary.Close();
    if (added > 0)
        mHost->PartAdded(*doc);
    return added;
}

void WZTreeCtrl::ClickItem(HTREEITEM item)
{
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

void WZTreeCtrl::RemoveAll()
{
    DeleteAllItems();
    mEntries.clear();
}
