/*
 * Shows a document's animation phases as a tree and turns clicks on them into starts and stops.
 * Rebuild builds mItems from the current object list and makes one tree row per item, each row
 * holding a pointer into mItems. Those pointers tie the two together: the rows must go before
 * mItems changes. Clicks and the hierarchy switch take the document's mutex first, look groups up
 * by number, and then refresh the row states or the whole tree.
 */
#include "ui/animation/AnimationBar.h"

#include "animation/DocumentAnimation.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "platform/user/ImageList.h"
#include "render3d/OpenGLView.h"

#include <memory>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CAnimationBar, SECControlBar)

BEGIN_MESSAGE_MAP(CAnimationBar, SECControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_NOTIFY(NM_CLICK, CAnimationBar::kTreeId, OnTreeClick)
    ON_NOTIFY(TVN_BEGINLABELEDITA, CAnimationBar::kTreeId, OnTreeBeginLabelEdit)
    ON_NOTIFY(TVN_ENDLABELEDITA, CAnimationBar::kTreeId, OnTreeEndLabelEdit)
    ON_COMMAND(CAnimationBar::kShowHierarchy, ToggleHierarchy)
END_MESSAGE_MAP()

namespace {

constexpr int kImageSize = 16;
constexpr const char* kBusyText = "The animation is busy: click again";

// The state images 1, 2 and 3: a slate square (stopped), a green triangle (running) and an amber
// bar pair (coming to rest), on a transparent ground.
HIMAGELIST MakeStateImages()
{
    user::ImageListData data;
    data.cx = data.cy = kImageSize;
    data.flags = ILC_COLOR32 | ILC_MASK;
    for (int image = 0; image < 3; ++image) {
        std::vector<uint32_t> pixels(kImageSize * kImageSize, 0);
        for (int y = 3; y < 13; ++y) {
            for (int x = 3; x < 13; ++x) {
                // The triangle widens to its middle rows and narrows again: row 3 fills only x =
                // 3, rows 7 and 8 fill x = 3 to 7, row 12 again only x = 3. The bar pair leaves
                // columns 7 and 8 empty.
                const bool inside = image == 0   ? true
                                    : image == 1 ? (x - 3) * 2 <= (y < 8 ? y - 3 : 12 - y) * 2 + 1
                                                 : (x < 7 || x > 8);
                if (inside)
                    pixels[y * kImageSize + x] = image == 0 ? 0xFF5070A0u : image == 1 ? 0xFF10A020u : 0xFFE0A000u;
            }
        }
        data.images.push_back(std::move(pixels));
    }
    return user::CreateImageListFromData(data);
}

void IndexGroups(const CObList& objects, std::unordered_map<int, WZGroup*>& groups)
{
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(objects.GetNext(pos));
        if (object == nullptr || object->GetKind() != qvx::kKindGroup)
            continue;
        auto* group = static_cast<WZGroup*>(object);
        // If a number occurs twice, the group met first keeps it; an outer group is entered before
        // its members.
        groups.try_emplace(group->GetNumber(), group);
        IndexGroups(group->Members(), groups);
    }
}

} // namespace

int CAnimationBar::OnCreate(LPCREATESTRUCT create)
{
    if (SECControlBar::OnCreate(create) == -1)
        return -1;
    CRect inside;
    GetInsideRect(inside);
    const DWORD style = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS;
    if (!mTree.Create(style, inside, this, kTreeId))
        return -1;
    // The tree control does not own its image list, so the bar keeps it in a member for as long as
    // the tree may draw from it.
    mStateImages.Attach(MakeStateImages());
    mTree.SetImageList(&mStateImages, TVSIL_STATE);
    return 0;
}

void CAnimationBar::OnSize(UINT type, int cx, int cy)
{
    SECControlBar::OnSize(type, cx, cy);
    // Size messages can arrive before OnCreate has made the tree.
    if (mTree.m_hWnd == nullptr || type == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    mTree.SetWindowPos(nullptr, inside.left, inside.top, inside.Width(), inside.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
}

void CAnimationBar::OnDestroy()
{
    Clear();
    SECControlBar::OnDestroy();
}

void CAnimationBar::Clear()
{
    // Rows first, items second: each row carries a pointer into mItems, which would dangle if the
    // vector were emptied while the rows remained.
    if (mTree.m_hWnd != nullptr)
        mTree.DeleteAllItems();
    mItems.clear();
    mDoc = nullptr;
    mView = nullptr;
}

void CAnimationBar::Rebuild(CDocInfo* doc, CWnd* view)
{
    // Comes before the null test, so passing no document simply empties the bar.
    Clear();
    if (doc == nullptr || doc->mCurrentList == nullptr)
        return;
    mDoc = doc;
    mView = view;
    mItems = qvx::BuildPhaseTree(*doc->mCurrentList);
    if (mTree.m_hWnd == nullptr)
        return;
    // Drawn and measured once when filled, not after each of thousands of items.
    mTree.SetRedraw(FALSE);
    InsertItems(mItems, TVI_ROOT);
    // Rows are inserted as stopped; this pass then shows the phases already running.
    UpdateItemStates();
    mTree.SetRedraw(TRUE);
}

void CAnimationBar::InsertItems(const std::vector<qvx::PhaseTreeItem>& items, HTREEITEM parent)
{
    // The items come sorted: each goes last among its brothers.
    for (const qvx::PhaseTreeItem& item : items) {
        TVINSERTSTRUCT insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN;
        insert.item.pszText = const_cast<LPSTR>(item.text.GetString());
        // The row keeps the item's address, not a copy. The vectors must therefore not grow,
        // shrink or be reordered while the rows exist.
        insert.item.lParam = reinterpret_cast<LPARAM>(&item);
        insert.item.state = item.isPhase ? INDEXTOSTATEIMAGEMASK(qvx::kPhaseStopped) : 0;
        insert.item.stateMask = TVIS_STATEIMAGEMASK;
        insert.item.cChildren = item.isPhase ? 0 : 1;
        const HTREEITEM inserted = mTree.InsertItem(&insert);
        // A row that could not be made takes its whole branch with it, as its children would have
        // no parent to hang from.
        if (inserted == nullptr)
            continue;
        InsertItems(item.children, inserted);
        // Expanding has an effect only once the children are there, so it follows the recursive
        // call.
        if (!item.isPhase)
            mTree.Expand(inserted, TVE_EXPAND);
    }
}

const qvx::PhaseTreeItem* CAnimationBar::ItemOf(HTREEITEM item) const
{
    return item != nullptr ? reinterpret_cast<const qvx::PhaseTreeItem*>(mTree.GetItemData(item)) : nullptr;
}

qvx::GroupByNumber CAnimationBar::GroupFinder() const
{
    // One walk of the plan's groups, nested ones too, answers every item asked about: a large plan
    // has thousands of phase items.
    auto groups = std::make_shared<std::unordered_map<int, WZGroup*>>();
    if (mDoc != nullptr && mDoc->mCurrentList != nullptr)
        IndexGroups(*mDoc->mCurrentList, *groups);
    // The lambda shares ownership of the map, so the finder can be copied cheaply and outlives
    // this call. It holds plain group pointers as they were at the walk, so a new finder is made
    // for each use instead of being stored.
    return [groups](int number) -> WZGroup* {
        const auto found = groups->find(number);
        return found != groups->end() ? found->second : nullptr;
    };
}

void CAnimationBar::UpdateItemStates()
{
    if (mTree.m_hWnd == nullptr || mDoc == nullptr)
        return;
    UpdateStatesUnder(mTree.GetRootItem(), GroupFinder());
}

void CAnimationBar::UpdateStatesUnder(HTREEITEM first, const qvx::GroupByNumber& groupOf)
{
    for (HTREEITEM item = first; item != nullptr; item = mTree.GetNextSiblingItem(item)) {
        const qvx::PhaseTreeItem* entry = ItemOf(item);
        if (entry != nullptr && entry->isPhase)
            mTree.SetItemState(item, INDEXTOSTATEIMAGEMASK(qvx::PhaseItemState(*entry, groupOf)), TVIS_STATEIMAGEMASK);
        // A row without children yields a null handle, at which the loop in the nested call ends
        // at once.
        UpdateStatesUnder(mTree.GetChildItem(item), groupOf);
    }
}

// Works only in 3D mode. Returns true once the lock was obtained and the click passed on, even if
// no phase was started by it; a group's row is passed on just like a phase's.
bool CAnimationBar::ClickItem(HTREEITEM item, bool shift)
{
    const qvx::PhaseTreeItem* entry = ItemOf(item);
    if (entry == nullptr || mDoc == nullptr || !mDoc->mIn3DMode)
        return false;
    // The calculation thread steps the records under this lock; a click never hangs the program on it.
    if (!mDoc->mDocumentMutex.TryLock(kLockWaitMs)) {
        mDoc->Services().ShowStatusText(kBusyText, 3000);
        return false;
    }
    qvx::DocumentAnimationEvents events(*mDoc);
    const int started = qvx::ClickPhase(*entry, shift, GroupFinder(), &events);
    if (mView != nullptr && mView->m_hWnd != nullptr)
        mView->SetFocus();
    UpdateItemStates();
    // Posted, not sent: the view takes the message from its queue later instead of handling it
    // inside this call, where the mutex is still held.
    if (started > 0 && mView != nullptr && mView->m_hWnd != nullptr)
        mView->PostMessage(kMsgStartMotion, 0, 0);
    mDoc->mDocumentMutex.Unlock();
    return true;
}

void CAnimationBar::OnTreeClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    // A click notification carries no position, so that of the message is used. The casts to short
    // keep coordinates negative on a monitor left of or above the main one: 0xFFF6 becomes -10,
    // not 65526.
    const DWORD where = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    mTree.ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = mTree.HitTest(point, &flags);
    // Only the label and the images count; the expand button, the indent and the empty space
    // beside a label start nothing.
    if (item == nullptr || (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON | TVHT_ONITEMICON)) == 0)
        return;
    ClickItem(item, ::GetKeyState(VK_SHIFT) < 0);
}

void CAnimationBar::OnExtendContextMenu(CMenu* menu)
{
    // Forgets the group of the previous pop-up, so that a menu opened over empty space cannot
    // switch it.
    mMenuGroup = 0;
    if (mTree.m_hWnd == nullptr)
        return;
    const DWORD where = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    mTree.ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM item = mTree.HitTest(point, &flags);
    if (item != nullptr && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON | TVHT_ONITEMICON)) != 0)
        ExtendMenuFor(item, menu);
}

void CAnimationBar::ExtendMenuFor(HTREEITEM item, CMenu* menu)
{
    mMenuGroup = 0;
    const qvx::PhaseTreeItem* entry = ItemOf(item);
    if (entry == nullptr || entry->isPhase || entry->groups.empty() || menu == nullptr)
        return;
    // The first group listed speaks for the branch: its setting gives the tick, and it is the one
    // switched later.
    const WZGroup* group = GroupFinder()(entry->groups.front());
    if (group == nullptr)
        return;
    // Set only once the group is known to exist; while it is 0, ToggleHierarchy does nothing.
    mMenuGroup = group->GetNumber();
    const UINT ticked = qvx::IsShowingHierarchy(*group) ? MF_CHECKED : MF_UNCHECKED;
    menu->InsertMenu(0, MF_BYPOSITION | MF_STRING | ticked, kShowHierarchy, "Show hierarchy");
    menu->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
}

void CAnimationBar::ToggleHierarchy()
{
    // A local copy, because Rebuild goes through Clear, which resets mDoc, and the mutex must be
    // released on the same document.
    CDocInfo* doc = mDoc;
    if (doc == nullptr || mMenuGroup == 0)
        return;
    if (!doc->mDocumentMutex.TryLock(kLockWaitMs)) {
        doc->Services().ShowStatusText(kBusyText, 3000);
        return;
    }
    // The group is looked up again, as it may have left the plan since the menu opened; in that
    // case nothing is changed or marked.
    if (WZGroup* group = GroupFinder()(mMenuGroup)) {
        qvx::ToggleShowHierarchy(*group);
        // The switch is kept in the plan.
        doc->MarkModified();
        // Frees all items and rows, so no row handle or item pointer taken earlier may be used
        // after this. The view is passed by value and so survives the clearing of mView.
        Rebuild(doc, mView);
    }
    doc->mDocumentMutex.Unlock();
}

// A nonzero result keeps the tree from opening its edit box, which happens here when the bar has
// no document.
void CAnimationBar::OnTreeBeginLabelEdit(NMHDR*, LRESULT* result)
{
    *result = mDoc == nullptr ? 1 : 0;
}

void CAnimationBar::OnTreeEndLabelEdit(NMHDR*, LRESULT* result)
{
    // Items keep their phase and group names.
    *result = 0;
}
