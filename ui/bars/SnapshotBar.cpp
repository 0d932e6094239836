/*
 * Lists the document's snapshots in a tree and turns clicks and menu choices into changes of the
 * document. The item data tells the items apart: zero marks the first item, which takes a
 * snapshot, and a running number from 1 marks a snapshot. Snapshots are addressed by the item's
 * text, so those that share a name are handled through that name. The document comes from the host
 * on each action, and after a change the host is told, so that it can fill the tree again.
 */
#include "ui/bars/SnapshotBar.h"

#include "document/CDocInfo.h"
#include "platform/mfc/Menu.h"
#include "ui/bars/BarResources.h"

namespace qvx::bars {

std::vector<CString> SnapshotNames(const CDocInfo& doc)
{
    std::vector<CString> names;
    for (POSITION pos = doc.mSnapshots.GetHeadPosition(); pos != nullptr;) {
        // Records of another type are skipped, while repeated names are kept, so the tree shows
        // one item for each snapshot.
        if (const auto* snapshot = dynamic_cast<const ISnapshotRecord*>(doc.mSnapshots.GetNext(pos)))
            names.push_back(snapshot->GetName());
    }
    return names;
}

int RenameSnapshots(CDocInfo& doc, const CString& from, const CString& to)
{
    int renamed = 0;
    for (POSITION pos = doc.mSnapshots.GetHeadPosition(); pos != nullptr;) {
        auto* snapshot = dynamic_cast<ISnapshotRecord*>(doc.mSnapshots.GetNext(pos));
        if (snapshot == nullptr || snapshot->GetName() != from)
            continue;
        double fieldOfView = 0.0;
        WZVector3 target;
        WZVector3 eye;
        // The view is read out and stored back under the new name, so a rename leaves the camera
        // values as they were.
        snapshot->GetView(fieldOfView, target, eye);
        snapshot->TakeView(to, fieldOfView, target, eye);
        ++renamed;
    }
    // A name that matched nothing leaves the document unmarked.
    if (renamed > 0)
        doc.MarkModified();
    return renamed;
}

int RemoveSnapshots(CDocInfo& doc, const CString& name)
{
    int removed = 0;
    for (POSITION pos = doc.mSnapshots.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on, so the record's own position is kept for the removal, and pos
        // already stands on the next one when the node goes.
        const POSITION at = pos;
        CObject* record = doc.mSnapshots.GetNext(pos);
        const auto* snapshot = dynamic_cast<const ISnapshotRecord*>(record);
        if (snapshot == nullptr || snapshot->GetName() != name)
            continue;
        doc.mSnapshots.RemoveAt(at);
        // The list holds plain pointers, so taking the node out does not free the record.
        delete record;
        ++removed;
    }
    if (removed > 0)
        doc.MarkModified();
    return removed;
}

} // namespace qvx::bars

namespace {

constexpr int kSnapshotImage = 23;

} // namespace

IMPLEMENT_DYNCREATE(CSnapshotBar, SECControlBar)

BEGIN_MESSAGE_MAP(CSnapshotBar, SECControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_NOTIFY(NM_CLICK, CSnapshotBar::kTreeId, OnTreeClick)
    ON_NOTIFY(NM_RCLICK, CSnapshotBar::kTreeId, OnTreeRightClick)
END_MESSAGE_MAP()

int CSnapshotBar::OnCreate(LPCREATESTRUCT create)
{
    if (SECControlBar::OnCreate(create) == -1)
        return -1;
    qvx::bars::LoadBarResources();
    CRect inside;
    GetInsideRect(inside);
    // Returning -1 makes the creation of the bar fail when the tree cannot be made.
    return mTree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT, inside, this, kTreeId) ? 0 : -1;
}

void CSnapshotBar::OnSize(UINT type, int cx, int cy)
{
    SECControlBar::OnSize(type, cx, cy);
    // A size message can arrive before the tree exists, and a minimized or empty bar has no room
    // to lay it out.
    if (mTree.m_hWnd == nullptr || type == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    mTree.MoveWindow(&inside);
}

void CSnapshotBar::FillTree(const CDocInfo* doc, const CString& firstText)
{
    if (m_hWnd == nullptr || mTree.m_hWnd == nullptr)
        return;
    mTree.DeleteAllItems();
    mCount = 0;
    mFirstText = firstText;
    if (doc == nullptr)
        return;
    // Gets no item data, and the zero it keeps is what ClickItem and RunCommand recognise it by.
    mTree.InsertItem(firstText);
    for (const CString& name : qvx::bars::SnapshotNames(*doc)) {
        const HTREEITEM item = mTree.InsertItem(name, kSnapshotImage, kSnapshotImage);
        // Counts before storing, so the first snapshot gets 1 and none can be taken for the first
        // item.
        mTree.SetItemData(item, ++mCount);
    }
}

HTREEITEM CSnapshotBar::ItemAtMessage(CPoint& screen)
{
    const DWORD where = ::GetMessagePos();
    // The position packs two signed 16-bit values. The casts keep coordinates left of or above the
    // main monitor negative: 0xFF9C becomes -100, not 65436.
    screen = CPoint(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    CPoint point = screen;
    mTree.ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = mTree.HitTest(point, &flags);
    // Only the label and the icons count as the item; the empty space beside it and the expand
    // button give null.
    return (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON | TVHT_ONITEMSTATEICON)) != 0 ? item : nullptr;
}

void CSnapshotBar::ClickItem(HTREEITEM item)
{
    CDocInfo* doc = mHost != nullptr ? mHost->ActiveDocument() : nullptr;
    if (doc == nullptr || item == nullptr)
        return;
    if (mTree.GetItemData(item) != 0) {
        Apply(*doc, mTree.GetItemText(item));
        return;
    }
    // When no snapshot was taken the document stays unmarked and the host hears nothing.
    if (doc->TakeSnapshot() == nullptr)
        return;
    doc->MarkModified();
    mHost->SnapshotsChanged(*doc);
}

// Uses the host unchecked, as Rename does: the callers got the document from it, so it is set.
void CSnapshotBar::Apply(CDocInfo& doc, const CString& name)
{
    doc.RestoreSnapshot(name);
    mHost->SnapshotApplied(doc);
}

void CSnapshotBar::Rename(CDocInfo& doc, const CString& name)
{
    CString renamed = name;
    // The old name goes in as the starting text. Cancelling, clearing it or leaving it unchanged
    // ends here without a change.
    if (!mHost->AskName(renamed) || renamed.IsEmpty() || renamed == name)
        return;
    qvx::bars::RenameSnapshots(doc, name, renamed);
    mHost->SnapshotsChanged(doc);
}

void CSnapshotBar::RunCommand(HTREEITEM item, UINT command)
{
    CDocInfo* doc = mHost != nullptr ? mHost->ActiveDocument() : nullptr;
    if (doc == nullptr || item == nullptr || mTree.GetItemData(item) == 0)
        return;
    // Copied before the command runs, since the host may refill the tree in answer to a change and
    // the item would then be gone.
    const CString name = mTree.GetItemText(item);
    switch (command) {
    case kCmdApply:
        Apply(*doc, name);
        return;
    case kCmdChange:
    case kCmdRename:
        Rename(*doc, name);
        return;
    case kCmdRemove:
        if (qvx::bars::RemoveSnapshots(*doc, name) > 0)
            mHost->SnapshotsChanged(*doc);
        return;
    default:
        return;
    }
}

void CSnapshotBar::OnTreeClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    CPoint screen;
    ClickItem(ItemAtMessage(screen));
}

void CSnapshotBar::OnTreeRightClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    CPoint screen;
    const HTREEITEM item = ItemAtMessage(screen);
    // The first item is no snapshot, so it gets no menu.
    if (item == nullptr || mTree.GetItemData(item) == 0)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, kCmdChange, "Change value");
    menu.AppendMenu(MF_STRING, kCmdApply, "Apply snapshot");
    menu.AppendMenu(MF_STRING, kCmdRename, "Rename");
    menu.AppendMenu(MF_STRING, kCmdRemove, "Remove");
    // TPM_RETURNCMD hands back the chosen command instead of posting it. A dismissed menu gives 0,
    // which RunCommand ignores.
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this));
    RunCommand(item, chosen);
}
