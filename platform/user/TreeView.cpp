// The tree view ("SysTreeView32"): items in a hierarchy with buttons and lines, state images, label
// editing, expansion and selection told to the parent with the TVN_ codes, keyboard and scrolling.

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "platform/user/ControlImpl.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/State.h"
#include "platform/user/ItemText.h"
#include "platform/user/LabelEdit.h"
#include "platform/user/TreeView.h"

namespace user::detail {

namespace {

// Size of the buffers through which callback text and edited labels pass between the tree and its
// parent window.
constexpr int kTextBuffer = 1024;
constexpr UINT_PTR kEditTimer = 1;
constexpr int kChildrenByItems = -2;  // no count given: the item has children when it holds some

// One item of the tree. The links are plain pointers that own nothing; TreeState::nodes owns the
// items, and an item's address doubles as its HTREEITEM.
struct Node {
    std::string text;
    // Set when the parent supplies the text on request; the stored text is then empty and textOf
    // asks for it.
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int children = kChildrenByItems;
    LPARAM param = 0;
    UINT state = 0;
    // Zero for items directly under the invisible root. It is set once on insertion, since nothing
    // here moves an item to another parent.
    int depth = 0;
    Node* parent = nullptr;
    Node* first = nullptr;
    Node* last = nullptr;
    Node* next = nullptr;
    Node* prev = nullptr;
};

// The state of one tree window, fetched through controlState and freed at WM_NCDESTROY.
struct TreeState {
    // Keyed by the item's own address, so the map both owns the items and tells a live handle from
    // a dead one.
    std::unordered_map<const Node*, std::unique_ptr<Node>> nodes;
    // Parent of the top-level items. It is not in the map, so nodeOf does not find it and parentOf
    // has to stand in for it.
    Node root;
    Node* caret = nullptr;
    Node* drop = nullptr;
    // The rows in display order, with items under collapsed parents left out; the index is the row
    // number. It holds good only while visibleDirty is false, so read it through visibleNodes.
    std::vector<Node*> visible;
    bool visibleDirty = true;
    // The scroll range waits while redrawing is off: a fill of thousands of items sets it once.
    bool scrollDirty = false;
    // Row number of the first row shown in the window, counted in the visible list and not in
    // pixels.
    int top = 0;
    int indent = 19;
    // Zero means that the height is worked out from the font and the image lists.
    int itemHeight = 0;
    HIMAGELIST images[3] = {};
    COLORREF bk = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    bool hasFocus = false;
    // The running label edit and its item are set and cleared together; pendingEdit is an item
    // still waiting for the timer to start its edit.
    HWND edit = nullptr;
    Node* editNode = nullptr;
    Node* pendingEdit = nullptr;
};

HTREEITEM handleOf(const Node* n) { return reinterpret_cast<HTREEITEM>(const_cast<Node*>(n)); }

// A caller's handle, checked against the items that exist.
Node* nodeOf(TreeState* st, HTREEITEM h)
{
    // The handle is only compared as a key and not dereferenced, so an address that has already
    // been deleted simply yields null.
    auto it = st->nodes.find(reinterpret_cast<const Node*>(h));
    return it == st->nodes.end() ? nullptr : it->second.get();
}

// A parent handle: null and TVI_ROOT stand for the invisible root.
Node* parentOf(TreeState* st, HTREEITEM h) { return !h || h == TVI_ROOT ? &st->root : nodeOf(st, h); }

// The header must be the first member of the larger notification structure, because the parent
// casts lParam back to that structure. The call is synchronous: the handler may fill in fields or
// delete items, so callers look their item up again afterwards. Without a parent the result is 0,
// which the asking notifications take as consent.
LRESULT treeNotify(HWND h, UINT code, NMHDR* hdr)
{
    hdr->hwndFrom = h;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
    hdr->code = code;
    HWND parent = GetParent(h);
    return parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// Describes an item for a notification; a null item gives an all-zero record, which stands for "no
// item".
TVITEMA recordOf(const Node* n)
{
    TVITEMA item{};
    if (!n)
        return item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = handleOf(n);
    item.state = n->state;
    item.stateMask = 0xFFFF;
    item.lParam = n->param;
    return item;
}

LRESULT notifyItems(HWND h, UINT code, UINT action, const Node* old, const Node* now)
{
    NMTREEVIEWA nm{};
    nm.action = action;
    nm.itemOld = recordOf(old);
    nm.itemNew = recordOf(now);
    return treeNotify(h, code, &nm.hdr);
}

// Text for drawing, measuring and sorting. For a callback item this sends a notification, so even
// a repaint or a hit test can run the parent's code.
std::string textOf(HWND h, TreeState* st, Node* n)
{
    if (!n->textCallback)
        return n->text;
    char buf[kTextBuffer] = {};
    NMTVDISPINFOA di{};
    di.item = recordOf(n);
    di.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
    di.item.pszText = buf;
    di.item.cchTextMax = kTextBuffer;
    treeNotify(h, TVN_GETDISPINFOA, &di.hdr);
    // The parent may either write into the buffer it was given or point pszText at a string of its
    // own; both answers are read here.
    std::string text = di.item.pszText && di.item.pszText != buf && di.item.pszText != LPSTR_TEXTCALLBACK
                           ? bufferText(di.item.pszText, kTextBuffer)
                           : bufferText(buf, kTextBuffer);
    // With TVIF_DI_SETITEM the parent asks for its answer to be kept, so later calls no longer
    // ask. The handler may have deleted the item, hence the lookup before writing to it.
    if ((di.item.mask & TVIF_DI_SETITEM) && nodeOf(st, handleOf(n)))
        n->text = text, n->textCallback = false;
    return text;
}

// Decides from the items held, from the count that was given, or by asking the parent, depending
// on the children field.
bool hasChildren(HWND h, TreeState* st, Node* n)
{
    if (n->children == kChildrenByItems)
        return n->first != nullptr;
    if (n->children != I_CHILDRENCALLBACK)
        return n->children > 0;
    NMTVDISPINFOA di{};
    di.item = recordOf(n);
    di.item.mask = TVIF_CHILDREN | TVIF_HANDLE | TVIF_PARAM;
    treeNotify(h, TVN_GETDISPINFOA, &di.hdr);
    // The record starts with cChildren at 0, so a parent that does not answer counts as "no
    // children".
    return nodeOf(st, handleOf(n)) && di.item.cChildren > 0;
}

// Rebuilds the row list when it is stale by walking the tree, parents before their children. The
// result is a reference to the cache itself, so a later rebuild changes it under a caller who
// still holds it.
const std::vector<Node*>& visibleNodes(TreeState* st)
{
    if (!st->visibleDirty)
        return st->visible;
    st->visible.clear();
    Node* n = st->root.first;
    while (n) {
        st->visible.push_back(n);
        if ((n->state & TVIS_EXPANDED) && n->first) {
            n = n->first;
            continue;
        }
        // At the end of a sibling list, climb to the nearest ancestor that has a next sibling.
        // With A open over A1 and A2, followed by B, the walk gives A, A1, A2, then climbs from A2
        // to A and goes on to B. Reaching the root ends the walk.
        while (n && !n->next)
            n = n->parent == &st->root ? nullptr : n->parent;
        if (n)
            n = n->next;
    }
    st->visibleDirty = false;
    return st->visible;
}

// Gives -1 for an item hidden under a collapsed parent. The search is linear in the number of
// rows.
int rowOf(TreeState* st, const Node* n)
{
    const auto& v = visibleNodes(st);
    auto it = std::find(v.begin(), v.end(), n);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

int itemHeight(HWND h, TreeState* st)
{
    if (st->itemHeight > 0)
        return st->itemHeight;
    // Without a set height, a font height of 20 gives 23 pixels, and a 32-pixel image in one of
    // the lists raises that to 32.
    int height = std::max(fontHeight(h) + 3, 16);
    for (HIMAGELIST list : st->images)
        height = std::max(height, static_cast<int>(imageSize(list).cy));
    return height;
}

// Counts whole rows only: 100 pixels at 16 per row give 6. The minimum of 1 keeps paging and the
// scroll limits meaningful in a tiny window.
int pageRows(HWND h, TreeState* st)
{
    RECT rc;
    GetClientRect(h, &rc);
    return std::max(1, static_cast<int>(rc.bottom / itemHeight(h, st)));
}

// The extra column at the left exists only when there are lines or buttons to put in it.
bool linesAtRoot(HWND h) { return (styleOf(h) & TVS_LINESATROOT) && (styleOf(h) & (TVS_HASLINES | TVS_HASBUTTONS)); }

// The parts of a row: button column, state icon, image and label.
struct RowParts {
    RECT row;
    RECT button;
    RECT stateIcon;
    RECT icon;
    RECT label;
};

// The one source of row geometry for drawing, hit testing, item rectangles and label editing, so
// the four agree. The row number counts from the start of the list, and a row scrolled out of view
// gets coordinates outside the client area.
RowParts partsOf(HWND h, TreeState* st, Node* n, int row)
{
    RECT rc;
    GetClientRect(h, &rc);
    int ih = itemHeight(h, st);
    int y = (row - st->top) * ih;
    // With an indent of 19, a child at depth 1 starts at x = 19, or at 38 with lines at the root.
    // A top-level item without lines at the root starts at 0, so its button column runs from -19
    // to 0; drawRow and hitTest read that negative left edge as "no button column".
    int x = (n->depth + (linesAtRoot(h) ? 1 : 0)) * st->indent;
    RowParts p{};
    p.row = {0, y, rc.right, y + ih};
    p.button = {x - st->indent, y, x, y + ih};
    // A state image list sets the width; without one, check boxes take 16 pixels. Otherwise the
    // part is empty and the next one starts at the same x.
    SIZE stateSize = st->images[TVSIL_STATE] ? imageSize(st->images[TVSIL_STATE]) : SIZE{(styleOf(h) & TVS_CHECKBOXES) ? 16 : 0, 0};
    p.stateIcon = {x, y, x + stateSize.cx, y + ih};
    SIZE iconSize = imageSize(st->images[TVSIL_NORMAL]);
    p.icon = {p.stateIcon.right, y, p.stateIcon.right + (iconSize.cx ? iconSize.cx + 3 : 0), y + ih};
    HDC dc = GetDC(h);
    // Measure with the control's font, the one paint selects, or the label rectangle would not fit
    // the drawn text.
    HGDIOBJ old = SelectObject(dc, fontOf(h));
    std::string text = textOf(h, st, n);
    SIZE sz{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    // The 4 extra pixels leave room for the 2-pixel inset at which drawRow starts the text.
    p.label = {p.icon.right, y, p.icon.right + sz.cx + 4, y + ih};
    return p;
}

void invalidateRows(HWND h) { InvalidateRect(h, nullptr, TRUE); }

// Passes the row count, page and position to the scroll bar. While redrawing is off it only notes
// the need, and WM_SETREDRAW makes up for it.
void updateScroll(HWND h, TreeState* st)
{
    if (const Window* w = find(h); w != nullptr && w->redrawOff) {
        st->scrollDirty = true;
        return;
    }
    st->scrollDirty = false;
    int n = static_cast<int>(visibleNodes(st).size());
    // The range includes its last value, so 50 rows are given as 0 to 49; an empty tree gives 0 to
    // 0.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, n - 1), static_cast<UINT>(pageRows(h, st)), st->top, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void scrollTo(HWND h, TreeState* st, int top)
{
    int n = static_cast<int>(visibleNodes(st).size());
    // Stops where the last page is full: with 50 rows and 10 to a page, top goes no higher than
    // 40. Callers may therefore pass values far out of range.
    top = std::clamp(top, 0, std::max(0, n - pageRows(h, st)));
    if (top == st->top)
        return;
    // The edit box sits at a fixed place over its row, so the edit is accepted and closed before
    // the rows move under it.
    if (st->edit)
        endLabelEdit(st->edit, true);
    st->top = top;
    invalidateRows(h);
    updateScroll(h, st);
}

// Scrolls by the least amount that shows the row. With 10 rows to a page and top at 0, row 25 sets
// top to 16 and so becomes the last row on the page. A row of -1, an item without a row, is
// ignored.
void ensureRowVisible(HWND h, TreeState* st, int row)
{
    if (row < 0)
        return;
    int page = pageRows(h, st);
    if (row < st->top)
        scrollTo(h, st, row);
    else if (row >= st->top + page)
        scrollTo(h, st, row - page + 1);
}

// Strict: an item is not its own ancestor. The root counts as an ancestor of the items under it,
// and a null item has none.
bool isAncestor(const Node* a, const Node* n)
{
    for (const Node* p = n ? n->parent : nullptr; p; p = p->parent)
        if (p == a)
            return true;
    return false;
}

// Moves the caret to n (null: none), asking the parent with TVN_SELCHANGINGA; false when it refused.
bool select(HWND h, TreeState* st, Node* n, UINT action)
{
    // Selecting the caret item again sends no notifications and does not scroll.
    if (n == st->caret)
        return true;
    Node* old = st->caret;
    // Ask before anything changes, so a refusal needs no undoing. The handler may delete items,
    // which is why the new and the old item are both looked up again below.
    if (notifyItems(h, TVN_SELCHANGINGA, action, old, n))
        return false;
    if (n && !nodeOf(st, handleOf(n)))
        return false;
    if (old && nodeOf(st, handleOf(old)))
        old->state &= ~TVIS_SELECTED;
    st->caret = n;
    if (n) {
        n->state |= TVIS_SELECTED;
        // The caret must have a row, so collapsed ancestors are opened. This sends no expansion
        // notifications and leaves TVIS_EXPANDEDONCE alone.
        for (Node* p = n->parent; p && p != &st->root; p = p->parent)
            if (!(p->state & TVIS_EXPANDED)) {
                p->state |= TVIS_EXPANDED;
                st->visibleDirty = true;
            }
        ensureRowVisible(h, st, rowOf(st, n));
    }
    invalidateRows(h);
    // An old item deleted by a handler is reported as none, since its record can no longer be
    // read.
    notifyItems(h, TVN_SELCHANGEDA, action, old && nodeOf(st, handleOf(old)) ? old : nullptr, n);
    return true;
}

// Expands or collapses n. A TVM_EXPAND tells the parent only until the item has once been
// expanded (TVIS_EXPANDEDONCE); the user's clicks and keys always do.
bool expand(HWND h, TreeState* st, Node* n, UINT code, bool byUser)
{
    // TVE_TOGGLE is the collapse and expand bits together, so it also serves as the mask that
    // strips the modifier flags.
    UINT action = code & TVE_TOGGLE;
    if (!n || !action)
        return false;
    bool open = n->state & TVIS_EXPANDED;
    if (action == TVE_TOGGLE)
        action = open ? TVE_COLLAPSE : TVE_EXPAND;
    // Already in the wanted state: succeed without telling the parent. A collapse with reset goes
    // on even for a closed item, because it still has to clear TVIS_EXPANDEDONCE.
    if ((action == TVE_EXPAND) == open && !(code & TVE_COLLAPSERESET))
        return true;
    // Worked out before the flags change, so that the "expanding" and "expanded" notifications are
    // either both sent or both left out.
    bool tell = byUser || !(n->state & TVIS_EXPANDEDONCE);
    // This must come before the notification. An item whose count was given as 1 passes even while
    // it holds no items, which lets the parent insert them in answer to TVN_ITEMEXPANDINGA.
    if (action == TVE_EXPAND && !hasChildren(h, st, n))
        return false;
    if (tell && notifyItems(h, TVN_ITEMEXPANDINGA, action, nullptr, n))
        return false;
    if (!nodeOf(st, handleOf(n)))
        return false;
    if (action == TVE_EXPAND) {
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        n->state &= ~TVIS_EXPANDED;
        // With the flag cleared, the next TVM_EXPAND tells the parent again.
        if (code & TVE_COLLAPSERESET)
            n->state &= ~TVIS_EXPANDEDONCE;
        // The caret must not stay on a row that has just been hidden, so it moves up to the
        // collapsed item. select opens only the ancestors of that item and not the item itself, so
        // the collapse stands.
        if (isAncestor(n, st->caret))
            select(h, st, n, TVC_UNKNOWN);
    }
    st->visibleDirty = true;
    invalidateRows(h);
    updateScroll(h, st);
    if (tell)
        notifyItems(h, TVN_ITEMEXPANDEDA, action, nullptr, n);
    return true;
}

// Puts an unlinked item after the given sibling, or first when that is null. The sibling must
// already be a child of the same parent; depth is left to the caller.
void link(Node* parent, Node* after, Node* n)
{
    n->parent = parent;
    n->prev = after;
    n->next = after ? after->next : parent->first;
    if (n->next)
        n->next->prev = n;
    else
        parent->last = n;
    if (after)
        after->next = n;
    else
        parent->first = n;
}

// Takes the item out of its sibling list. At either end there is no neighbour to patch, so the
// parent's first or last pointer is moved instead. The item keeps its own parent pointer.
void unlink(Node* n)
{
    Node* parent = n->parent;
    (n->prev ? n->prev->next : parent->first) = n->next;
    (n->next ? n->next->prev : parent->last) = n->prev;
    n->next = n->prev = nullptr;
}

// Copies only the fields named in the mask; used both for new items and for TVM_SETITEMA.
void applyItem(TreeState* st, Node* n, const TVITEMA& item)
{
    if (item.mask & TVIF_TEXT) {
        // LPSTR_TEXTCALLBACK is a marker value and not a string, so it is compared and must not be
        // read. A null text becomes an empty one.
        n->textCallback = item.pszText == LPSTR_TEXTCALLBACK;
        n->text = n->textCallback || !item.pszText ? std::string() : std::string(item.pszText);
    }
    if (item.mask & TVIF_IMAGE)
        n->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        n->selectedImage = item.iSelectedImage;
    // Other negative counts become 0, so a caller cannot hit upon kChildrenByItems by passing -2.
    if (item.mask & TVIF_CHILDREN)
        n->children = item.cChildren == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK : std::max(0, item.cChildren);
    if (item.mask & TVIF_PARAM)
        n->param = item.lParam;
    if (item.mask & TVIF_STATE) {
        // The selected bit is kept out because only select may move it together with the caret.
        // The other masked bits are replaced: state 0x1020 with mask 0xF000 and new state 0x2000
        // becomes 0x2020.
        UINT mask = item.stateMask & ~TVIS_SELECTED;
        UINT was = n->state;
        n->state = (n->state & ~mask) | (item.state & mask);
        // Of the state bits, only the expanded one changes which rows exist.
        if ((was ^ n->state) & TVIS_EXPANDED)
            st->visibleDirty = true;
    }
}

Node* insertItem(HWND h, TreeState* st, const TVINSERTSTRUCTA& ins)
{
    Node* parent = parentOf(st, ins.hParent);
    if (!parent)
        return nullptr;
    auto owned = std::make_unique<Node>();
    Node* n = owned.get();
    n->depth = parent == &st->root ? 0 : parent->depth + 1;
    // Check boxes start unchecked, which is state image 1. It is set before applyItem so that a
    // state given by the caller wins.
    if (styleOf(h) & TVS_CHECKBOXES)
        n->state = INDEXTOSTATEIMAGEMASK(1);
    applyItem(st, n, ins.item);
    // The end of the list is also the fallback when hInsertAfter is unknown or belongs to another
    // parent.
    Node* after = parent->last;
    if (ins.hInsertAfter == TVI_FIRST) {
        after = nullptr;
    } else if (ins.hInsertAfter == TVI_SORT) {
        after = nullptr;
        // Stops at the first sibling with a greater text, ignoring case, so the siblings must
        // already be in order. Equal texts stay in order of insertion: a new "pear" goes after an
        // existing "Pear".
        for (Node* k = parent->first; k && strcasecmp(textOf(h, st, k).c_str(), n->text.c_str()) <= 0; k = k->next)
            after = k;
    } else if (ins.hInsertAfter != TVI_LAST) {
        Node* sibling = nodeOf(st, ins.hInsertAfter);
        if (sibling && sibling->parent == parent)
            after = sibling;
    }
    link(parent, after, n);
    // Moving the owner into the map does not move the item itself, so the pointers set by link
    // stay valid.
    st->nodes.emplace(n, std::move(owned));
    st->visibleDirty = true;
    invalidateRows(h);
    return n;
}

// Deletes from the leaves up, so each parent outlives its children. For the root it only empties
// the tree. deleteItem has to end a label edit and move the caret out of the subtree before
// calling this.
void deleteTree(HWND h, TreeState* st, Node* n)
{
    while (n->first)
        deleteTree(h, st, n->first);
    if (n == &st->root)
        return;
    // Sent while the item is still linked and in the map, so the parent can still query it and
    // release what its lParam refers to.
    notifyItems(h, TVN_DELETEITEMA, 0, n, nullptr);
    unlink(n);
    // These plain pointers would dangle once the map frees the item.
    if (st->drop == n)
        st->drop = nullptr;
    if (st->pendingEdit == n)
        st->pendingEdit = nullptr;
    st->nodes.erase(n);
}

bool deleteItem(HWND h, TreeState* st, HTREEITEM handle)
{
    // A null handle or TVI_ROOT means the root here, so either one clears the whole tree.
    Node* n = parentOf(st, handle);
    if (!n)
        return false;
    // The edit is cancelled while its item still exists, because the closing callback looks that
    // item up and reports it to the parent.
    if (st->edit && (st->editNode == n || isAncestor(n, st->editNode) || n == &st->root))
        endLabelEdit(st->edit, false);
    if (st->caret && (st->caret == n || isAncestor(n, st->caret))) {
        // The caret goes to the next sibling, else the previous one, else the parent, else
        // nowhere. Deleting B from A, B, C selects C; deleting C from A, C selects A.
        Node* target = n == &st->root ? nullptr : n->next ? n->next : n->prev ? n->prev : n->parent == &st->root ? nullptr : n->parent;
        // The parent may refuse the move, or its handler may leave the caret inside the doomed
        // subtree. The items go all the same, so the caret is then dropped without a further
        // notification.
        if (!select(h, st, target, TVC_UNKNOWN) || (st->caret && isAncestor(n, st->caret))) {
            st->caret->state &= ~TVIS_SELECTED;
            st->caret = nullptr;
        }
    }
    deleteTree(h, st, n);
    st->visibleDirty = true;
    // Keeps top on a row that still exists: with top at 20 and 15 rows left it becomes 14.
    st->top = std::clamp(st->top, 0, std::max(0, static_cast<int>(visibleNodes(st).size()) - 1));
    invalidateRows(h);
    updateScroll(h, st);
    return true;
}

// Copies the children into a vector, sorts that and links them again in the new order. The sort is
// stable, so children that compare equal keep their order. Without a compare function the texts
// are compared, ignoring case.
void sortChildren(HWND h, TreeState* st, Node* parent, bool recurse, PFNTVCOMPARE compare, LPARAM param)
{
    std::vector<Node*> kids;
    for (Node* k = parent->first; k; k = k->next)
        kids.push_back(k);
    if (compare)
        std::stable_sort(kids.begin(), kids.end(), [&](Node* a, Node* b) { return compare(a->param, b->param, param) < 0; });
    else
        std::stable_sort(kids.begin(), kids.end(),
                         [&](Node* a, Node* b) { return strcasecmp(textOf(h, st, a).c_str(), textOf(h, st, b).c_str()) < 0; });
    // The list is emptied first because link builds on the parent's first and last pointers; each
    // child is then added after the current last one.
    parent->first = parent->last = nullptr;
    for (Node* k : kids) {
        k->next = k->prev = nullptr;
        link(parent, parent->last, k);
    }
    if (recurse)
        for (Node* k : kids)
            sortChildren(h, st, k, true, compare, param);
    st->visibleDirty = true;
    invalidateRows(h);
}

// Flags that need no starting item are answered first; the others depend on the handle.
Node* nextItem(TreeState* st, UINT flag, HTREEITEM handle)
{
    if (flag == TVGN_ROOT)
        return st->root.first;
    if (flag == TVGN_CARET)
        return st->caret;
    if (flag == TVGN_DROPHILITE)
        return st->drop;
    const auto& v = visibleNodes(st);
    // The first visible item is the top row of the window, but the last one is the end of the
    // whole expanded list, even when that is scrolled out of view.
    if (flag == TVGN_FIRSTVISIBLE)
        return st->top < static_cast<int>(v.size()) ? v[static_cast<size_t>(st->top)] : nullptr;
    if (flag == TVGN_LASTVISIBLE)
        return v.empty() ? nullptr : v.back();
    // Only TVGN_CHILD accepts the root, so asking for the child of a null handle gives the first
    // top-level item.
    Node* n = flag == TVGN_CHILD ? parentOf(st, handle) : nodeOf(st, handle);
    if (!n)
        return nullptr;
    switch (flag) {
    case TVGN_NEXT: return n->next;
    case TVGN_PREVIOUS: return n->prev;
    case TVGN_PARENT: return n->parent == &st->root ? nullptr : n->parent;
    case TVGN_CHILD: return n->first;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        // Next and previous visible follow the row list, on screen or not; an item without a row
        // has neither.
        int row = rowOf(st, n);
        int to = row + (flag == TVGN_NEXTVISIBLE ? 1 : -1);
        return row >= 0 && to >= 0 && to < static_cast<int>(v.size()) ? v[static_cast<size_t>(to)] : nullptr;
    }
    default: return nullptr;
    }
}

// Fills in the flags and the item handle. The button test may ask the parent whether the item has
// children, so even this query can run the parent's code.
Node* hitTest(HWND h, TreeState* st, TVHITTESTINFO& info)
{
    RECT rc;
    GetClientRect(h, &rc);
    POINT p = info.pt;
    info.hItem = nullptr;
    // Above and below are tested before left and right, so a point outside a corner reports only
    // its vertical side.
    info.flags = p.y < 0 ? TVHT_ABOVE : p.y >= rc.bottom ? TVHT_BELOW : p.x < 0 ? TVHT_TOLEFT : p.x >= rc.right ? TVHT_TORIGHT : 0;
    if (info.flags)
        return nullptr;
    const auto& v = visibleNodes(st);
    // With rows of 16 pixels, y = 40 lies two rows below the top one.
    int row = st->top + static_cast<int>(p.y / itemHeight(h, st));
    if (row >= static_cast<int>(v.size())) {
        info.flags = TVHT_NOWHERE;
        return nullptr;
    }
    Node* n = v[static_cast<size_t>(row)];
    RowParts parts = partsOf(h, st, n, row);
    // Tested from right to left, so each branch relies on the earlier ones having failed. Empty
    // parts are skipped by comparing their edges, and what remains counts as indent.
    if (p.x >= parts.label.right)
        info.flags = TVHT_ONITEMRIGHT;
    else if (p.x >= parts.label.left)
        info.flags = TVHT_ONITEMLABEL;
    else if (p.x >= parts.icon.left && parts.icon.right > parts.icon.left)
        info.flags = TVHT_ONITEMICON;
    else if (p.x >= parts.stateIcon.left && parts.stateIcon.right > parts.stateIcon.left)
        info.flags = TVHT_ONITEMSTATEICON;
    else if (p.x >= parts.button.left && parts.button.left >= 0 && (styleOf(h) & TVS_HASBUTTONS) && hasChildren(h, st, n))
        info.flags = TVHT_ONITEMBUTTON;
    else
        info.flags = TVHT_ONITEMINDENT;
    info.hItem = handleOf(n);
    return n;
}

// A dotted line, across or down.
void drawDots(HDC dc, int x0, int y0, int x1, int y1, COLORREF c)
{
    // Sets every second pixel, both ends included where the step lands on them; equal y values
    // select the line across.
    if (y0 == y1)
        for (int x = x0; x <= x1; x += 2)
            SetPixel(dc, x, y0, c);
    else
        for (int y = y0; y <= y1; y += 2)
            SetPixel(dc, x0, y, c);
}

// Relies on paint having selected the font and the transparent background mode.
void drawRow(HWND h, HDC dc, TreeState* st, Node* n, int row)
{
    RowParts p = partsOf(h, st, n, row);
    DWORD style = styleOf(h);
    int mid = (p.row.top + p.row.bottom) / 2;
    COLORREF lineColour = GetSysColor(COLOR_GRAYTEXT);
    bool showsColumn = p.button.left >= 0;
    if ((style & TVS_HASLINES) && showsColumn) {
        int cx = (p.button.left + p.button.right) / 2;
        bool firstAtRoot = n->parent == &st->root && !n->prev;
        // The vertical line comes down from the row above, except for the very first item, and
        // runs on to the bottom only if a sibling follows.
        drawDots(dc, cx, firstAtRoot ? mid : p.row.top, cx, n->next ? p.row.bottom - 1 : mid, lineColour);
        drawDots(dc, cx, mid, p.button.right - 2, mid, lineColour);
        // One column to the left per ancestor, with a line only where that ancestor has a later
        // sibling. At depth 2 with an indent of 19 and lines at the root, the item's own line is
        // at x = 47 and its ancestors' at 28 and 9. A negative column is off the window and ends
        // the loop.
        int ax = cx - st->indent;
        for (Node* a = n->parent; a && a != &st->root && ax >= 0; a = a->parent, ax -= st->indent)
            if (a->next)
                drawDots(dc, ax, p.row.top, ax, p.row.bottom - 1, lineColour);
    }
    if ((style & TVS_HASBUTTONS) && showsColumn && hasChildren(h, st, n)) {
        int cx = (p.button.left + p.button.right) / 2;
        // Right and bottom edges are exclusive, so this is a 9 by 9 box centred on the line, with
        // room for a sign 5 pixels long.
        RECT box{cx - 4, mid - 4, cx + 5, mid + 5};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
        RECT minus{cx - 2, mid, cx + 3, mid + 1};
        FillRect(dc, &minus, GetSysColorBrush(COLOR_WINDOWTEXT));
        // The horizontal bar is already drawn; the upright one turns the minus into a plus for a
        // closed item.
        if (!(n->state & TVIS_EXPANDED)) {
            RECT plus{cx, mid - 2, cx + 1, mid + 3};
            FillRect(dc, &plus, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }
    // Bits 12 to 15 hold the state image number, where 0 means none. It counts from 1 while the
    // image list counts from 0, hence the - 1 below: state 0x2000 draws image 1.
    UINT stateImage = (n->state & TVIS_STATEIMAGEMASK) >> 12;
    if (stateImage && st->images[TVSIL_STATE]) {
        ImageList_Draw(st->images[TVSIL_STATE], static_cast<int>(stateImage) - 1, dc, p.stateIcon.left,
                       mid - imageSize(st->images[TVSIL_STATE]).cy / 2, ILD_TRANSPARENT);
    } else if (stateImage && (style & TVS_CHECKBOXES)) {
        RECT box{p.stateIcon.left + 1, mid - 6, p.stateIcon.left + 14, mid + 7};
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (stateImage == 2 ? DFCS_CHECKED : 0));
    }
    // Without TVS_SHOWSELALWAYS the selection is hidden while the focus is elsewhere. The drop
    // target is highlighted either way.
    bool selected = (n->state & TVIS_SELECTED) && (st->hasFocus || (style & TVS_SHOWSELALWAYS));
    bool highlighted = selected || n == st->drop;
    if (st->images[TVSIL_NORMAL]) {
        // Follows the selected state even when the highlight is hidden for lack of focus.
        int image = (n->state & TVIS_SELECTED) ? n->selectedImage : n->image;
        ImageList_Draw(st->images[TVSIL_NORMAL], image, dc, p.icon.left, mid - imageSize(st->images[TVSIL_NORMAL]).cy / 2,
                       ILD_TRANSPARENT | (n->state & TVIS_OVERLAYMASK));
    }
    if (highlighted)
        FillRect(dc, &p.label, GetSysColorBrush(st->hasFocus || n == st->drop ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, highlighted && (st->hasFocus || n == st->drop) ? GetSysColor(COLOR_HIGHLIGHTTEXT) : colourOr(st->text, COLOR_WINDOWTEXT));
    std::string text = textOf(h, st, n);
    RECT t = p.label;
    t.left += 2;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (st->hasFocus && n == st->caret)
        DrawFocusRect(dc, &p.label);
}

// Fills the background itself, because WM_ERASEBKGND does nothing, then draws only the rows that
// the clip box touches.
void paint(HWND h, HDC dc, RECT rc, TreeState* st)
{
    HBRUSH bk = CreateSolidBrush(colourOr(st->bk, COLOR_WINDOW));
    FillRect(dc, &rc, bk);
    DeleteObject(bk);
    HGDIOBJ old = SelectObject(dc, fontOf(h));
    SetBkMode(dc, TRANSPARENT);
    RECT clip;
    GetClipBox(dc, &clip);
    const auto& v = visibleNodes(st);
    int ih = itemHeight(h, st);
    int first = st->top + std::max(0, static_cast<int>(clip.top / ih));
    // Rounded up so that a partly covered row is drawn; the end is exclusive. With rows of 16
    // pixels and a clip from 20 to 50, the rows from top + 1 to top + 3 are drawn.
    int last = std::min(static_cast<int>(v.size()), st->top + static_cast<int>((clip.bottom + ih - 1) / ih));
    // The item being edited is left out, since the edit box stands in its place.
    for (int row = first; row < last; ++row)
        if (v[static_cast<size_t>(row)] != st->editNode)
            drawRow(h, dc, st, v[static_cast<size_t>(row)], row);
    SelectObject(dc, old);
}

// Starts editing a label and returns the edit window, or null when there is no item, the parent
// refuses or the item has no row. A running edit is accepted first, as the state has room for only
// one.
HWND editLabel(HWND h, TreeState* st, Node* n)
{
    if (st->edit)
        endLabelEdit(st->edit, true);
    if (!n)
        return nullptr;
    char buf[kTextBuffer];
    std::string text = textOf(h, st, n);
    copyItemText(text, buf, kTextBuffer);
    NMTVDISPINFOA di{};
    di.item = recordOf(n);
    di.item.mask |= TVIF_TEXT;
    di.item.pszText = buf;
    di.item.cchTextMax = kTextBuffer;
    // A nonzero answer refuses the edit; the handler may also have deleted the item.
    if (treeNotify(h, TVN_BEGINLABELEDITA, &di.hdr) || !nodeOf(st, handleOf(n)))
        return nullptr;
    // Besides moving the caret, this opens the ancestors and scrolls, so that the row looked up
    // next is in view.
    select(h, st, n, TVC_UNKNOWN);
    int row = rowOf(st, n);
    if (row < 0)
        return nullptr;
    RowParts p = partsOf(h, st, n, row);
    RECT r = p.label;
    // Leaves space to type: a label 30 pixels wide gets a box of 60, one of 100 gets 108.
    r.right = std::max(r.right + 8, r.left + 60);
    st->editNode = n;
    // The callback captures only the window handle and fetches the state anew, so it does not hold
    // on to a state that may be gone when the edit ends.
    st->edit = beginLabelEdit(h, r, text, fontOf(h), [h](bool accept, const std::string& result) {
        if (!IsWindow(h))
            return;
        auto* s = controlState<TreeState>(h);
        Node* node = s->editNode;
        // Cleared before the parent is told, so a handler that sends further messages finds no
        // edit in progress.
        s->edit = nullptr;
        s->editNode = nullptr;
        if (!node || !nodeOf(s, handleOf(node)))
            return;
        invalidateRows(h);
        char out[kTextBuffer];
        copyItemText(result, out, kTextBuffer);
        NMTVDISPINFOA end{};
        end.item = recordOf(node);
        end.item.mask |= TVIF_TEXT;
        // A null text tells the parent that the edit was cancelled.
        end.item.pszText = accept ? out : nullptr;
        end.item.cchTextMax = accept ? kTextBuffer : 0;
        // The new text is kept only when the edit was accepted, the parent agreed with a nonzero
        // answer and the item still exists. It is read back from the buffer, so changes made there
        // by the parent count, and the item stops being a callback item.
        if (treeNotify(h, TVN_ENDLABELEDITA, &end.hdr) && accept && nodeOf(s, handleOf(node))) {
            node->text = bufferText(out, kTextBuffer);
            node->textCallback = false;
            invalidateRows(h);
        }
    });
    // No edit window came about, so the item must not stay marked as edited, or paint would leave
    // out its row.
    if (!st->edit)
        st->editNode = nullptr;
    return st->edit;
}

void toggleCheck(HWND h, Node* n)
{
    UINT image = (n->state & TVIS_STATEIMAGEMASK) >> 12;
    // State image 2 is checked and goes back to 1; any other number, including 0, becomes 2.
    n->state = (n->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
    invalidateRows(h);
}

void plainNotify(HWND h, UINT code)
{
    NMHDR hdr{};
    treeNotify(h, code, &hdr);
}

void mouseDown(HWND h, TreeState* st, UINT msg, POINT p)
{
    if (st->edit)
        endLabelEdit(st->edit, true);
    SetFocus(h);
    TVHITTESTINFO hit{p, 0, nullptr};
    Node* n = hitTest(h, st, hit);
    // A right click is only reported: it neither moves the caret nor expands anything.
    if (msg == WM_RBUTTONDOWN) {
        plainNotify(h, NM_RCLICK);
        return;
    }
    // The button comes first, then the check box, then selection, so expanding or checking by
    // mouse does not itself select the item.
    if (n && (hit.flags & TVHT_ONITEMBUTTON)) {
        expand(h, st, n, TVE_TOGGLE, true);
    } else if (n && (hit.flags & TVHT_ONITEMSTATEICON) && (styleOf(h) & TVS_CHECKBOXES)) {
        toggleCheck(h, n);
    } else if (n && (hit.flags & (TVHT_ONITEM | ((styleOf(h) & TVS_FULLROWSELECT) ? TVHT_ONITEMRIGHT : 0)))) {
        // Noted before select, which makes this item the caret and would make the test true for a
        // first click too.
        bool again = n == st->caret;
        select(h, st, n, TVC_BYMOUSE);
        if (again && (hit.flags & TVHT_ONITEMLABEL) && (styleOf(h) & TVS_EDITLABELS)) {
            st->pendingEdit = n;
            // The edit waits for the double-click time, so that a second click can cancel it and
            // count as a double click.
            SetTimer(h, kEditTimer, GetDoubleClickTime(), nullptr);
        }
    }
    plainNotify(h, NM_CLICK);
}

void keyDown(HWND h, TreeState* st, WPARAM vk)
{
    NMTVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(vk);
    treeNotify(h, TVN_KEYDOWN, &nm.hdr);
    // Read after the notification, because the handler may have changed the tree.
    const auto& v = visibleNodes(st);
    if (v.empty())
        return;
    // Without a caret the keys work from the first row.
    Node* cur = st->caret ? st->caret : v.front();
    int row = std::max(0, rowOf(st, cur));
    int last = static_cast<int>(v.size()) - 1;
    int page = pageRows(h, st);
    Node* to = nullptr;
    switch (vk) {
    case VK_UP: to = v[static_cast<size_t>(std::max(0, row - 1))]; break;
    case VK_DOWN: to = v[static_cast<size_t>(std::min(last, row + 1))]; break;
    // Paging keeps one row of overlap: with 10 rows to a page, row 25 goes to 16 or 34.
    case VK_PRIOR: to = v[static_cast<size_t>(std::max(0, row - page + 1))]; break;
    case VK_NEXT: to = v[static_cast<size_t>(std::min(last, row + page - 1))]; break;
    case VK_HOME: to = v.front(); break;
    case VK_END: to = v.back(); break;
    case VK_LEFT:
        // Left first closes an open item and on the next press moves to its parent; a top-level
        // item stays where it is.
        if ((cur->state & TVIS_EXPANDED) && cur->first)
            expand(h, st, cur, TVE_COLLAPSE, true);
        else if (cur->parent != &st->root)
            to = cur->parent;
        break;
    case VK_RIGHT:
        // Right mirrors this: it first opens the item, then moves to its first child.
        if (!(cur->state & TVIS_EXPANDED))
            expand(h, st, cur, TVE_EXPAND, true);
        else if (cur->first)
            to = cur->first;
        break;
    case VK_ADD: expand(h, st, cur, TVE_EXPAND, true); break;
    case VK_SUBTRACT: expand(h, st, cur, TVE_COLLAPSE, true); break;
    case VK_SPACE:
        if (styleOf(h) & TVS_CHECKBOXES)
            toggleCheck(h, cur);
        break;
    case VK_F2:
        if (styleOf(h) & TVS_EDITLABELS)
            editLabel(h, st, cur);
        break;
    case VK_RETURN: plainNotify(h, NM_RETURN); break;
    default: break;
    }
    if (to)
        select(h, st, to, TVC_BYKEYBOARD);
}

bool getItem(HWND h, TreeState* st, TVITEMA& item)
{
    Node* n = nodeOf(st, item.hItem);
    if (!n)
        return false;
    if (item.mask & TVIF_TEXT)
        copyItemText(textOf(h, st, n), item.pszText, item.cchTextMax);
    if (item.mask & TVIF_IMAGE)
        item.iImage = n->image;
    if (item.mask & TVIF_SELECTEDIMAGE)
        item.iSelectedImage = n->selectedImage;
    // "By items" is turned into 0 or 1 for the caller. I_CHILDRENCALLBACK is returned as it is,
    // without asking the parent.
    if (item.mask & TVIF_CHILDREN)
        item.cChildren = n->children == kChildrenByItems ? (n->first ? 1 : 0) : n->children;
    if (item.mask & TVIF_PARAM)
        item.lParam = n->param;
    if (item.mask & TVIF_STATE)
        item.state = n->state & item.stateMask;
    return true;
}

LRESULT itemRect(HWND h, TreeState* st, BOOL textOnly, RECT* r)
{
    if (!r)
        return FALSE;
    HTREEITEM handle;
    // The caller passes the item handle in the first bytes of the rectangle that receives the
    // answer, so it must be copied out before the rectangle is written.
    std::memcpy(&handle, r, sizeof handle);
    Node* n = nodeOf(st, handle);
    int row = n ? rowOf(st, n) : -1;
    if (row < 0)
        return FALSE;
    RowParts p = partsOf(h, st, n, row);
    *r = textOnly ? p.label : p.row;
    return TRUE;
}

// Handles the TVM_ messages; what is not known here goes to DefWindowProc.
LRESULT treeMessage(HWND h, TreeState* st, UINT msg, WPARAM wp, LPARAM lp)
{
    // lParam is taken as a handle up front, but only the messages that carry one there use it; the
    // others read lParam as a pointer or a value.
    auto handle = reinterpret_cast<HTREEITEM>(lp);
    switch (msg) {
    case TVM_INSERTITEMA: return lp ? reinterpret_cast<LRESULT>(insertItem(h, st, *reinterpret_cast<const TVINSERTSTRUCTA*>(lp))) : 0;
    case TVM_DELETEITEM: return deleteItem(h, st, handle);
    case TVM_EXPAND: return expand(h, st, nodeOf(st, handle), static_cast<UINT>(wp), false);
    case TVM_GETITEMRECT: return itemRect(h, st, static_cast<BOOL>(wp), reinterpret_cast<RECT*>(lp));
    case TVM_GETCOUNT: return static_cast<LRESULT>(st->nodes.size());
    case TVM_GETINDENT: return st->indent;
    case TVM_SETINDENT: st->indent = std::clamp(static_cast<int>(wp), 5, 1000); invalidateRows(h); return 0;
    case TVM_GETIMAGELIST: return wp <= 2 ? reinterpret_cast<LRESULT>(st->images[wp]) : 0;
    case TVM_SETIMAGELIST: {
        if (wp > 2)
            return 0;
        // The previous list goes back to the caller and is not destroyed here.
        HIMAGELIST old = st->images[wp];
        st->images[wp] = reinterpret_cast<HIMAGELIST>(lp);
        invalidateRows(h);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(nextItem(st, static_cast<UINT>(wp), handle));
    case TVM_SELECTITEM: {
        Node* n = nodeOf(st, handle);
        // A null handle clears the caret or the drop target, while a handle that matches no item
        // is an error.
        if (handle && !n)
            return FALSE;
        if (wp == TVGN_CARET)
            return select(h, st, n, TVC_UNKNOWN);
        if (wp == TVGN_DROPHILITE) {
            st->drop = n;
            invalidateRows(h);
            return TRUE;
        }
        if (wp == TVGN_FIRSTVISIBLE && n) {
            scrollTo(h, st, rowOf(st, n));
            return TRUE;
        }
        return FALSE;
    }
    case TVM_GETITEMA: return lp && getItem(h, st, *reinterpret_cast<TVITEMA*>(lp));
    case TVM_SETITEMA: {
        auto* item = reinterpret_cast<const TVITEMA*>(lp);
        Node* n = item ? nodeOf(st, item->hItem) : nullptr;
        if (!n)
            return FALSE;
        applyItem(st, n, *item);
        invalidateRows(h);
        return TRUE;
    }
    case TVM_EDITLABELA: return reinterpret_cast<LRESULT>(editLabel(h, st, nodeOf(st, handle)));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(st->edit);
    case TVM_ENDEDITLABELNOW:
        if (st->edit)
            endLabelEdit(st->edit, !wp);
        return TRUE;
    case TVM_GETVISIBLECOUNT: return pageRows(h, st);
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lp);
        return info ? reinterpret_cast<LRESULT>(hitTest(h, st, *info)) : 0;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        auto* cb = msg == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lp) : nullptr;
        if (msg == TVM_SORTCHILDRENCB && (!cb || !cb->lpfnCompare))
            return FALSE;
        // For the callback form the parent comes from the structure, otherwise from lParam; a null
        // handle sorts the top level.
        Node* parent = parentOf(st, cb ? cb->hParent : handle);
        if (!parent)
            return FALSE;
        sortChildren(h, st, parent, wp != 0, cb ? cb->lpfnCompare : nullptr, cb ? cb->lParam : 0);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        Node* n = nodeOf(st, handle);
        if (!n)
            return FALSE;
        // Opens the ancestors from the inside out, and the parent window may be told and may
        // refuse. In that case the item has no row and nothing scrolls.
        for (Node* p = n->parent; p && p != &st->root; p = p->parent)
            expand(h, st, p, TVE_EXPAND, false);
        ensureRowVisible(h, st, rowOf(st, n));
        return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
        int old = itemHeight(h, st);
        // Only the low word counts, read as signed, so -1 and 0 both return to the computed
        // height.
        st->itemHeight = static_cast<int>(static_cast<SHORT>(wp)) > 0 ? static_cast<int>(static_cast<SHORT>(wp)) : 0;
        invalidateRows(h);
        return old;
    }
    case TVM_GETITEMHEIGHT: return itemHeight(h, st);
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
        COLORREF& c = msg == TVM_SETBKCOLOR ? st->bk : st->text;
        COLORREF old = c;
        // On the message side -1 stands for "default"; inside it is kept as CLR_DEFAULT and turned
        // back on return.
        c = static_cast<COLORREF>(lp) == static_cast<COLORREF>(-1) ? CLR_DEFAULT : static_cast<COLORREF>(lp);
        invalidateRows(h);
        return old == CLR_DEFAULT ? -1 : static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR: return st->bk == CLR_DEFAULT ? -1 : static_cast<LRESULT>(st->bk);
    case TVM_GETTEXTCOLOR: return st->text == CLR_DEFAULT ? -1 : static_cast<LRESULT>(st->text);
    case TVM_GETITEMSTATE: {
        // Here the handle comes in wParam and lParam is the state mask.
        Node* n = nodeOf(st, reinterpret_cast<HTREEITEM>(wp));
        return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lp)) : 0;
    }
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace

LRESULT TreeViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(h, msg, wp, lp, fr))
        return fr;
    auto* st = controlState<TreeState>(h);
    switch (msg) {
    case WM_DESTROY:
        if (st->edit)
            endLabelEdit(st->edit, false);
        // The items go while the window and its state still exist, so the parent gets
        // TVN_DELETEITEMA for each of them. The state itself must last until WM_NCDESTROY.
        deleteTree(h, st, &st->root);
        return DefWindowProc(h, msg, wp, lp);
    case WM_NCDESTROY:
        freeControlState<TreeState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Reports the background as erased; paint fills it, which avoids a flash between the two.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return paintClient(h, [&](HDC dc, RECT rc) { paint(h, dc, rc, st); });
    case WM_SIZE:
        // A taller window may leave top past its limit, so it is clamped again. scrollTo returns
        // early when top stays put, so the new page size has to be passed on separately.
        scrollTo(h, st, st->top);
        updateScroll(h, st);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        st->hasFocus = msg == WM_SETFOCUS;
        invalidateRows(h);
        plainNotify(h, st->hasFocus ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: mouseDown(h, st, msg, pointOf(lp)); return 0;
    case WM_LBUTTONDBLCLK: {
        // The first click may have started the timer for a label edit; the double click cancels
        // it.
        KillTimer(h, kEditTimer);
        st->pendingEdit = nullptr;
        TVHITTESTINFO hit{pointOf(lp), 0, nullptr};
        Node* n = hitTest(h, st, hit);
        NMHDR hdr{};
        // A nonzero answer from the parent suppresses the toggle, and the item is looked up again
        // in case the handler deleted it.
        if (!treeNotify(h, NM_DBLCLK, &hdr) && n && (hit.flags & TVHT_ONITEM) && nodeOf(st, handleOf(n)))
            expand(h, st, n, TVE_TOGGLE, true);
        return 0;
    }
    case WM_TIMER:
        if (wp == kEditTimer) {
            // A window timer repeats until it is killed, and this one should fire once.
            KillTimer(h, kEditTimer);
            Node* n = st->pendingEdit;
            st->pendingEdit = nullptr;
            // Edit only if the caret is still on the clicked item when the time is up.
            if (n && n == st->caret)
                editLabel(h, st, n);
            return 0;
        }
        return DefWindowProc(h, msg, wp, lp);
    case WM_KEYDOWN: keyDown(h, st, wp); return 0;
    case WM_VSCROLL: {
        int page = pageRows(h, st);
        switch (LOWORD(wp)) {
        case SB_LINEUP: scrollTo(h, st, st->top - 1); break;
        case SB_LINEDOWN: scrollTo(h, st, st->top + 1); break;
        case SB_PAGEUP: scrollTo(h, st, st->top - page); break;
        case SB_PAGEDOWN: scrollTo(h, st, st->top + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // wParam carries only 16 bits of the position, so the full value is fetched for long
            // lists.
            SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(h, SB_VERT, &si);
            scrollTo(h, st, si.nTrackPos);
            break;
        }
        case SB_TOP: scrollTo(h, st, 0); break;
        // Any value past the end will do, since scrollTo cuts it back to the last full page.
        case SB_BOTTOM: scrollTo(h, st, 0x3FFFFFFF); break;
        default: break;
        }
        return 0;
    }
    // One notch of 120 moves three rows up; -240 moves six rows down.
    case WM_MOUSEWHEEL: scrollTo(h, st, st->top - static_cast<SHORT>(HIWORD(wp)) / WHEEL_DELTA * 3); return 0;
    case WM_SETREDRAW: {
        // Redrawing must be back on before updateScroll runs, or it would put the work off again.
        const LRESULT result = DefWindowProc(h, msg, wp, lp);
        if (wp && st->scrollDirty)
            updateScroll(h, st);
        return result;
    }
    default: return treeMessage(h, st, msg, wp, lp);
    }
}

}  // namespace user::detail
