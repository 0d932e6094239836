// Dragging items between shortcut lists of this process: the drag record, the drop target with its
// insertion mark, and inserting what was dropped.
//
// The drag record (format "SEC_CF_LISTCTRL"): the 16-byte identifier of the process, the image as a
// 32-bit and the item data as a 64-bit little-endian value, the label's length as a 32-bit value and the
// label's bytes. A reader takes only a block of exactly that shape.

#include <cstring>

#include "platform/user/Clipboard.h"
#include "platform/user/Cursor.h"
#include "uikit/controls/SECShortcutListCtrl.h"

namespace {

constexpr size_t kIdSize = sizeof(GUID);
// The label starts at this offset, 16 + 4 + 8 + 4 = 32, so a record with an empty label is 32
// bytes long.
constexpr size_t kFixedSize = kIdSize + 4 + 8 + 4;

// Writes the low byte first whatever the processor's own order: 0x0102 in four bytes becomes 02 01
// 00 00.
void PutInt(unsigned char* out, unsigned long long value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

unsigned long long GetInt(const unsigned char* in, int bytes)
{
    // The bytes are widened to 64 bits before the shift. An unsigned char would otherwise be
    // promoted to int, and shifting that by 32 or more is undefined.
    unsigned long long value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<unsigned long long>(in[i]) << (8 * i);
    return value;
}

}  // namespace

CLIPFORMAT SECShortcutListCtrl::DragFormat()
{
    // Registering the same name again yields the same number, so the source and the target can
    // both call this without sharing a stored value.
    return static_cast<CLIPFORMAT>(::RegisterClipboardFormat("SEC_CF_LISTCTRL"));
}

const GUID& SECShortcutListCtrl::ProcessId()
{
    // One identifier shared by every shortcut list of the process: drops are taken only from it.
    static const GUID id = [] {
        GUID made{};
        CoCreateGuid(&made);
        return made;
    }();
    return id;
}

// Returns an unlocked block that belongs to the caller, or null when the memory could not be had
// or locked.
HGLOBAL SECShortcutListCtrl::EncodeDragItem(const DragItem& item)
{
    const size_t size = kFixedSize + item.label.size();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    auto* out = static_cast<unsigned char*>(::GlobalLock(block));
    if (out == nullptr) {
        ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(out, &item.source, kIdSize);
    // Going through unsigned keeps a negative image intact: -1 is stored as FF FF FF FF and
    // decoded as -1.
    PutInt(out + kIdSize, static_cast<unsigned>(item.image), 4);
    PutInt(out + kIdSize + 4, static_cast<unsigned long long>(item.data), 8);
    PutInt(out + kIdSize + 12, item.label.size(), 4);
    std::memcpy(out + kFixedSize, item.label.data(), item.label.size());
    ::GlobalUnlock(block);
    return block;
}

// Leaves *item untouched when it returns false. The block stays the caller's to free in either
// case.
bool SECShortcutListCtrl::DecodeDragItem(HGLOBAL block, DragItem* item)
{
    const size_t size = block ? ::GlobalSize(block) : 0;
    if (size < kFixedSize)
        return false;
    const auto* in = static_cast<const unsigned char*>(::GlobalLock(block));
    if (in == nullptr)
        return false;
    const unsigned long long length = GetInt(in + kIdSize + 12, 4);
    // The size check above keeps this subtraction from wrapping. A label of 5 bytes needs a block
    // of 37; with 36 or 40 the record is refused.
    const bool whole = length == size - kFixedSize;
    if (whole) {
        std::memcpy(&item->source, in, kIdSize);
        item->image = static_cast<int>(static_cast<unsigned>(GetInt(in + kIdSize, 4)));
        item->data = static_cast<LPARAM>(GetInt(in + kIdSize + 4, 8));
        // The length is passed because the label's bytes carry no terminating zero.
        item->label.assign(reinterpret_cast<const char*>(in + kFixedSize), length);
    }
    ::GlobalUnlock(block);
    return whole;
}

void SECShortcutListCtrl::PrepareDragData(COleDataSource* source, int index)
{
    DragItem item;
    item.source = ProcessId();
    item.image = GetRow(index) ? GetRow(index)->m_nImage : 0;
    item.data = GetItemData(index);
    item.label = GetItemText(index, 0).GetString();
    // The data source takes over the block, so it is not freed here. If encoding fails, nothing is
    // cached and the drag offers no such format.
    if (HGLOBAL block = EncodeDragItem(item))
        source->CacheGlobalData(DragFormat(), block);
}

// The new item goes below the item numbered after; -1 makes it the first. OnDrop takes a negative
// result as failure.
int SECShortcutListCtrl::InsertDragItem(const DragItem& item, int after)
{
    // The image is checked against the list of the current view, since the two lists may hold
    // different numbers of images.
    CImageList* images = GetImageList(IsLargeView() ? LVSIL_NORMAL : LVSIL_SMALL);
    const int imageCount = images && images->m_hImageList ? images->GetImageCount() : 0;
    LVITEMA record{};
    record.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    record.iItem = after + 1;
    record.pszText = const_cast<LPSTR>(item.label.c_str());
    // An image this list does not have shows as its first one.
    record.iImage = item.image >= 0 && item.image < imageCount ? item.image : 0;
    record.lParam = item.data;
    const int index = InsertItem(&record);
    UpdateWindow();
    Invalidate();
    return index;
}

// Gives the index of the item above the gap at the point. With area.top 0, spacing 10, heights of
// 20 and top index 2, items 2 and 3 lie at 10 to 30 and 40 to 60: y = 5 gives 1 and y = 35 gives
// 2. A point on an item counts as below it, so callers run the hit test first.
int SECShortcutListCtrl::GapAbove(CPoint point)
{
    RECT area{};
    GetListArea(&area);
    int above = m_nTopIndex - 1;
    int end = area.top;
    for (int i = m_nTopIndex; i < GetItemCount(); ++i) {
        const int top = end + kItemSpacing;
        if (point.y < top)
            return above;
        above = i;
        end = top + MeasuredHeight(i);
    }
    // Below the last item the answer is that item. An empty list gives -1, which makes
    // InsertDragItem insert at 0.
    return GetItemCount() - 1;
}

int SECShortcutListCtrl::GapBelow(CPoint point)
{
    return std::min(GapAbove(point) + 1, GetItemCount() - 1);
}

// The drop target.
bool SECShortcutListCtrl::ListDropTarget::FromThisProcess() const
{
    // m_sourceId is filled by OnDragEnter, so OnDragOver and OnDrop depend on that call having
    // come first.
    return std::memcmp(&m_sourceId, &ProcessId(), sizeof(GUID)) == 0;
}

void SECShortcutListCtrl::ListDropTarget::EraseMarker()
{
    // An empty rectangle means that no mark is on the screen, which makes repeated calls harmless.
    if (m_pOwner == nullptr || ::IsRectEmpty(&m_rcMarker))
        return;
    CClientDC dc(m_pOwner);
    dc.FillSolidRect(&m_rcMarker, m_pOwner->GetBkColor());
    m_rcMarker = RECT{};
}

DROPEFFECT SECShortcutListCtrl::ListDropTarget::OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint)
{
    // Cleared first, so that a drag without the format cannot pass on an identifier left by an
    // earlier one.
    m_sourceId = GUID{};
    if (!data->IsDataAvailable(DragFormat()))
        return DROPEFFECT_NONE;
    HGLOBAL block = data->GetGlobalData(DragFormat());
    // The identifier alone is needed to choose the effect; the full shape is checked on the drop,
    // by DecodeDragItem.
    if (block != nullptr && ::GlobalSize(block) >= sizeof(GUID)) {
        if (const void* in = ::GlobalLock(block)) {
            std::memcpy(&m_sourceId, in, sizeof(GUID));
            ::GlobalUnlock(block);
        }
    }
    ::GlobalFree(block);
    return FromThisProcess() ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

DROPEFFECT SECShortcutListCtrl::ListDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point)
{
    if (m_pOwner == nullptr || !FromThisProcess())
        return DROPEFFECT_NONE;
    // The old mark goes before the hit test, so that moving from a gap onto an item leaves no mark
    // behind.
    EraseMarker();
    SECShortcutListCtrl& list = *m_pOwner;
    if (list.HitTest(point.x, point.y, nullptr, nullptr) != -1)
        return DROPEFFECT_NONE;
    const DROPEFFECT effect = data->IsDataAvailable(DragFormat()) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    RECT area{};
    list.GetListArea(&area);
    const int left = area.left - list.m_ptScrollOrigin.x;
    RECT mark{left, area.top, left + (area.right - area.left), area.top + kItemSpacing};
    int where = kMarkTop;
    if (list.GetItemCount() > 0) {
        const int above = list.GapAbove(point);
        const int below = list.GapBelow(point);
        // Walks the items as GapAbove does to find the bottom of the upper one; the mark then
        // fills the spacing under it. In the example there, above = 2 gives 0 + 10 + 20 = 30 and a
        // mark from 30 to 40. With above = m_nTopIndex - 1 the loop does not run and the mark
        // takes the first gap.
        int end = area.top;
        for (int i = list.m_nTopIndex; i <= above; ++i)
            end += kItemSpacing + list.MeasuredHeight(i);
        mark.top = end;
        mark.bottom = end + kItemSpacing;
        where = below == 0 ? kMarkTop : above == list.GetItemCount() - 1 ? kMarkEnd : 0;
    }
    CClientDC dc(&list);
    list.DrawDropMarker(&dc, mark, where);
    m_rcMarker = mark;
    return effect;
}

void SECShortcutListCtrl::ListDropTarget::OnDragLeave(CWnd*)
{
    EraseMarker();
}

BOOL SECShortcutListCtrl::ListDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point)
{
    const HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // Erased before the insertion, while the stored rectangle still matches what is on the screen.
    EraseMarker();
    bool inserted = false;
    if (m_pOwner != nullptr && FromThisProcess() && data->IsDataAvailable(DragFormat()) &&
        m_pOwner->HitTest(point.x, point.y, nullptr, nullptr) == -1) {
        DragItem item;
        HGLOBAL block = data->GetGlobalData(DragFormat());
        if (DecodeDragItem(block, &item) && m_pOwner->InsertDragItem(item, m_pOwner->GapAbove(point)) >= 0) {
            // Ends this drag: further OnDragOver calls are refused until OnDragEnter reads an
            // identifier again.
            m_sourceId = GUID{};
            m_pOwner->SECListCtrl::SendNotify(WM_SHORTCUT_ITEMDROP);
            inserted = true;
        }
        ::GlobalFree(block);
    }
    ::SetCursor(previous);
    return inserted;
}
