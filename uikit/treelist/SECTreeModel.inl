// Items, handles, rows in step with the tree, expansion, selection, hiding, sorting, styles, columns
// and notifications of the tree base (included once by SECTreeBase.cpp).

namespace treelist::detail {

constexpr std::uint32_t kLastIssuableId = 0xFFFEFFFF;  // ids from 0xFFFF0000 would look like insert codes

inline std::uintptr_t Code(HTREEITEM item) { return reinterpret_cast<std::uintptr_t>(item); }

inline bool IsRootCode(HTREEITEM item) { return !item || item == TVI_ROOT; }

// Tree states the list rows mirror.
constexpr UINT kMirroredStates = TVIS_CUT | TVIS_DROPHILITED | TVIS_OVERLAYMASK | TVIS_SELECTED | TVIS_STATEIMAGEMASK;

inline UINT MirroredMask(UINT mask)
{
    UINT out = mask & kMirroredStates;
    if (out & TVIS_OVERLAYMASK)
        out |= TVIS_OVERLAYMASK;
    return out;
}

}  // namespace treelist::detail

template <class TList>
SECTreeBase<TList>::SECTreeBase()
{
    this->m_dwListStyle |= treelist::kReportView | treelist::kShareImageLists;
    MakeRoot();
}

template <class TList>
SECTreeBase<TList>::~SECTreeBase()
{
    m_pStorage.reset();
    m_bDeletingAll = true;
    delete m_pRoot;
    m_pRoot = nullptr;
    m_nodes.clear();
}

template <class TList>
void SECTreeBase<TList>::MakeRoot()
{
    m_pRoot = CreateNode();
    m_pRoot->m_item.hItem = TVI_ROOT;
    m_pRoot->SetExpanded(TRUE);
}

// Handles.
template <class TList>
_Node* SECTreeBase<TList>::GetNode(HTREEITEM item) const
{
    if (treelist::detail::IsRootCode(item))
        return m_pRoot;
    const std::uintptr_t code = treelist::detail::Code(item);
    if (code > treelist::detail::kLastIssuableId)
        return nullptr;
    const auto it = m_nodes.find(static_cast<std::uint32_t>(code));
    return it == m_nodes.end() ? nullptr : it->second;
}

template <class TList>
BOOL SECTreeBase<TList>::IsValidItem(HTREEITEM item) const
{
    return GetNode(item) != nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::HandleOf(const SECTreeNode* node) const
{
    return node ? NodeOf(node)->m_item.hItem : nullptr;
}

template <class TList>
_Node* SECTreeBase<TList>::ParentNode(HTREEITEM item) const
{
    return GetNode(item);
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetItemAt(int row) const
{
    const SECListItem* r = this->GetRow(row);
    return r ? reinterpret_cast<HTREEITEM>(r->m_lParam) : nullptr;
}

template <class TList>
int SECTreeBase<TList>::ItemIndex(HTREEITEM item, int start) const
{
    if (!item || item == TVI_ROOT)
        return -1;
    const LPARAM wanted = reinterpret_cast<LPARAM>(item);
    const int count = this->GetItemCount();
    for (int hint : {m_nRowHint, m_nRowHint + 1, m_nRowHint - 1})
        if (hint >= std::max(0, start) && hint < count && this->m_arrItems[static_cast<size_t>(hint)]->m_lParam == wanted)
            return m_nRowHint = hint;
    for (int i = std::max(0, start); i < count; ++i)
        if (this->m_arrItems[static_cast<size_t>(i)]->m_lParam == wanted)
            return m_nRowHint = i;
    return -1;
}

template <class TList>
int SECTreeBase<TList>::Level(const _Node* node) const
{
    return node ? node->GetLevel() : 0;
}

template <class TList>
bool SECTreeBase<TList>::InheritedEx(const _Node* node, UINT bit) const
{
    for (const SECTreeNode* n = node; n && n != m_pRoot; n = n->RawParent())
        if (NodeOf(n)->m_nExState & bit)
            return true;
    return false;
}

template <class TList>
bool SECTreeBase<TList>::NodeVisible(const _Node* node) const
{
    if (!node || node == m_pRoot)
        return false;
    const WORD hiddenLevel = m_pRoot->GetHiddenLevel();
    if (hiddenLevel && node->GetDepth() == hiddenLevel)
        return false;
    if (node->m_nExState & _Node::kExHidden)
        return false;
    for (const SECTreeNode* p = node->GetParent(); p && p != m_pRoot; p = p->GetParent()) {
        const _Node* parent = NodeOf(p);
        if (!parent->IsExpanded() || (parent->m_nExState & _Node::kExHidden))
            return false;
    }
    return InheritedEx(node, _Node::kExHidden) == false;
}

// Rows in step with the tree.
template <class TList>
SECListItem* SECTreeBase<TList>::MakeRow(const _Node* node)
{
    SECListItem* row = this->CreateRow();
    row->m_lParam = reinterpret_cast<LPARAM>(node->m_item.hItem);
    if (node->m_nRowHeight)
        row->m_nHeight = static_cast<int>(node->m_nRowHeight);
    row->m_nExState = node->m_nExState & (_Node::kExDisabled | _Node::kExHidden);
    row->m_nState = node->m_item.state & treelist::detail::kMirroredStates & ~TVIS_SELECTED & ~TVIS_DROPHILITED;
    return row;
}

template <class TList>
void SECTreeBase<TList>::AppendVisibleSubtree(_Node* node, std::vector<std::unique_ptr<SECListItem>>& rows)
{
    rows.emplace_back(MakeRow(node));
    if (!node->IsExpanded())
        return;
    for (SECTreeNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        _Node* child = NodeOf(c);
        if (!(child->m_nExState & _Node::kExHidden))
            AppendVisibleSubtree(child, rows);
    }
}

template <class TList>
void SECTreeBase<TList>::InsertRowFor(_Node* node)
{
    if (!NodeVisible(node) || ItemIndex(node->m_item.hItem) >= 0)
        return;
    int at = 0;
    const HTREEITEM prev = GetPrevVisibleItem(node->m_item.hItem);
    if (prev)
        at = ItemIndex(prev) + 1;
    std::vector<std::unique_ptr<SECListItem>> rows;
    AppendVisibleSubtree(node, rows);
    at = this->InsertRows(at, std::move(rows));
    m_nRowHint = at;
}

template <class TList>
void SECTreeBase<TList>::InsertChildRows(_Node* node)
{
    const int r = ItemIndex(node->m_item.hItem);
    if (r < 0 && node != m_pRoot)
        return;
    std::vector<std::unique_ptr<SECListItem>> rows;
    for (SECTreeNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        _Node* child = NodeOf(c);
        if (!(child->m_nExState & _Node::kExHidden))
            AppendVisibleSubtree(child, rows);
    }
    const int count = static_cast<int>(rows.size());
    const int at = this->InsertRows(r + 1, std::move(rows));
    if ((m_dwTreeStyleEx & treelist::kTreeExProgressive) && this->m_hWnd) {
        for (int i = 0; i < count; ++i)
            if (++m_nAnimationCounter <= static_cast<int>(m_nAnimationSteps))
                this->UpdateRows(at + i, false, true, true, true);
    }
}

template <class TList>
void SECTreeBase<TList>::RemoveDescendantRows(_Node* node)
{
    const int r = node == m_pRoot ? -1 : ItemIndex(node->m_item.hItem);
    if (r < 0 && node != m_pRoot)
        return;
    int n = 0;
    for (int i = r + 1; i < this->GetItemCount(); ++i) {
        _Node* rowNode = GetNode(GetItemAt(i));
        if (!rowNode || !node->IsAncestorOf(rowNode))
            break;
        ++n;
    }
    if (n == 0)
        return;
    for (int index : std::vector<int>(this->m_arrSelected))
        if (index > r && index <= r + n)
            if (_Node* selected = GetNode(GetItemAt(index)))
                selected->m_item.state &= ~TVIS_SELECTED;
    if ((m_dwTreeStyleEx & treelist::kTreeExProgressive) && this->m_hWnd) {
        const int k = std::max(1, n / static_cast<int>(std::max(1U, m_nAnimationSteps)));
        for (int d = 0; d < n && r + 1 < this->GetItemCount(); ++d) {
            this->DeleteItems(r + 1, 1);
            if (d % k == 0)
                this->UpdateWindow();
        }
        this->UpdateWindow();
        return;
    }
    this->DeleteItems(r + 1, n);
}

template <class TList>
BOOL SECTreeBase<TList>::SyncRows()
{
    // Rows are rebuilt in one pass; row records, focus, anchor, drop highlight and selection follow
    // their items.
    std::unordered_map<LPARAM, std::unique_ptr<SECListItem>> old;
    old.reserve(this->m_arrItems.size());
    for (auto& row : this->m_arrItems)
        old.emplace(row->m_lParam, std::move(row));
    const HTREEITEM focus = GetItemAt(this->m_nFocusItem);
    const HTREEITEM drop = GetItemAt(this->m_nDropHilite);
    const HTREEITEM anchor = GetItemAt(this->m_nAnchorItem);
    std::vector<HTREEITEM> selected;
    for (int index : this->m_arrSelected)
        selected.push_back(GetItemAt(index));
    this->m_arrItems.clear();
    for (SECTreeNode* n = m_pRoot->GetFirstChild(); n; n = n->GetNextInTree()) {
        _Node* node = NodeOf(n);
        if (!NodeVisible(node)) {
            node->m_item.state &= ~TVIS_SELECTED;
            continue;
        }
        const LPARAM key = reinterpret_cast<LPARAM>(node->m_item.hItem);
        const auto it = old.find(key);
        if (it != old.end())
            this->m_arrItems.push_back(std::move(it->second));
        else
            this->m_arrItems.emplace_back(MakeRow(node));
    }
    const int cells = this->GetColumnCount() - 1;
    std::unordered_map<LPARAM, int> rowOf;
    rowOf.reserve(this->m_arrItems.size());
    for (int i = 0; i < this->GetItemCount(); ++i) {
        SECListItem& row = *this->m_arrItems[static_cast<size_t>(i)];
        while (row.GetSubItemCount() < cells)
            row.AddSubItem();
        rowOf.emplace(row.m_lParam, i);
    }
    const auto find = [&](HTREEITEM item) {
        const auto it = rowOf.find(reinterpret_cast<LPARAM>(item));
        return item && it != rowOf.end() ? it->second : -1;
    };
    this->m_nFocusItem = find(focus);
    this->m_nDropHilite = find(drop);
    this->m_nAnchorItem = find(anchor);
    this->m_arrSelected.clear();
    for (HTREEITEM item : selected)
        if (const int row = find(item); row >= 0)
            this->m_arrSelected.push_back(row);
    std::sort(this->m_arrSelected.begin(), this->m_arrSelected.end());
    this->m_nTopIndex = std::max(0, std::min(this->m_nTopIndex, this->GetItemCount() - 1));
    if (this->m_nFocusItem < 0 && this->GetItemCount() > 0 && focus)
        this->SetFocusItem(0, true);
    return TRUE;
}

template <class TList>
bool SECTreeBase<TList>::RowsMatchTree() const
{
    int row = 0;
    for (SECTreeNode* n = m_pRoot ? m_pRoot->GetFirstChild() : nullptr; n; n = n->GetNextInTree()) {
        const _Node* node = NodeOf(n);
        if (!NodeVisible(node))
            continue;
        if (row >= this->GetItemCount() || GetItemAt(row) != node->m_item.hItem)
            return false;
        ++row;
    }
    if (row != this->GetItemCount())
        return false;
    for (int index : this->m_arrSelected)
        if (index < 0 || index >= this->GetItemCount())
            return false;
    return this->m_nFocusItem < this->GetItemCount() && this->m_nDropHilite < this->GetItemCount();
}

template <class TList>
void SECTreeBase<TList>::LayoutAndRepaint()
{
    this->RecalcLayout();
    if (this->m_hWnd)
        this->Invalidate();
}

// Insertion.
template <class TList>
HTREEITEM SECTreeBase<TList>::InsertItem(const TVINSERTSTRUCTA* insert)
{
    if (!insert)
        return nullptr;
    if (!m_pRoot)
        MakeRoot();
    TVINSERTSTRUCTA record = *insert;
    _Node* parent = ParentNode(record.hParent);
    if (!parent || m_nNextId == 0 || m_nNextId > treelist::detail::kLastIssuableId)
        return nullptr;
    std::unique_ptr<_Node> node(CreateNode());
    const std::uint32_t id = m_nNextId;
    node->m_item.hItem = reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(id));
    record.item.mask |= TVIF_HANDLE;
    record.item.hItem = node->m_item.hItem;
    // The new item's fields, as SetItem stores them.
    TVITEMA& item = record.item;
    if (item.mask & TVIF_CHILDREN)
        node->m_item.cChildren = item.cChildren;
    if (item.mask & TVIF_IMAGE)
        node->m_item.iImage = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        node->m_item.iSelectedImage = item.iSelectedImage;
    if (item.mask & TVIF_PARAM)
        node->m_item.lParam = item.lParam;
    if (item.mask & TVIF_STATE)
        node->m_item.state = (item.state & item.stateMask) & ~(TVIS_EXPANDED | TVIS_SELECTED | TVIS_DROPHILITED);
    bool textCallback = false;
    if (item.mask & TVIF_TEXT) {
        textCallback = item.pszText == LPSTR_TEXTCALLBACK;
        if (textCallback)
            node->SetTextCallback();
        else
            node->SetText(item.pszText);
    }
    std::uintptr_t position = SECTreeNode::kLast;
    const std::uintptr_t after = treelist::detail::Code(record.hInsertAfter);
    const auto compareWalk = [&](bool ascending) {
        SECTreeNode* last = nullptr;
        for (SECTreeNode* c = parent->RawFirstChild(); c; c = c->RawNext()) {
            const int cmp = CompareItems(NodeOf(c)->m_item.hItem, node->m_item.hItem);
            if (ascending ? cmp > 0 : cmp < 0)
                break;
            last = c;
        }
        return last ? reinterpret_cast<std::uintptr_t>(last) : SECTreeNode::kFirst;
    };
    m_nodes.emplace(id, node.get());  // the comparison may read the new item
    if (record.hInsertAfter == TVI_FIRST)
        position = SECTreeNode::kFirst;
    else if (record.hInsertAfter == TVI_LAST || record.hInsertAfter == TVI_ROOT || !record.hInsertAfter || after == 0xFFFF0002 || after == 0xFFFF0000)
        position = SECTreeNode::kLast;
    else if (record.hInsertAfter == TVI_SORT || after == 0xFFFF0003)
        position = compareWalk(true);
    else if (after == treelist::kSortDescending)
        position = compareWalk(false);
    else if (after == 0xFFFF0001)
        position = SECTreeNode::kFirst;
    else {
        _Node* sibling = GetNode(record.hInsertAfter);
        if (!sibling || sibling == m_pRoot) {
            if (parent->RawFirstChild()) {
                m_nodes.erase(id);
                return nullptr;
            }
            position = SECTreeNode::kLast;
        } else {
            position = reinterpret_cast<std::uintptr_t>(static_cast<SECTreeNode*>(sibling));
        }
    }
    if (!parent->AddChild(node.get(), position)) {
        m_nodes.erase(id);
        node->SetParent(nullptr);
        return nullptr;
    }
    _Node* linked = node.release();
    ++m_nNextId;
    const bool expanded = (item.mask & TVIF_STATE) && (item.stateMask & TVIS_EXPANDED) && (item.state & TVIS_EXPANDED);
    linked->SetExpanded(expanded ? TRUE : FALSE);
    const HTREEITEM handle = linked->m_item.hItem;
    if (textCallback) {
        TVITEMA owner = item;
        owner.mask = TVIF_TEXT;
        owner.hItem = handle;
        NotifyTreeSetDispInfo(&owner);
        linked = GetNode(handle);
        if (!linked)
            return nullptr;
    }
    if (NodeVisible(linked))
        InsertRowFor(linked);
    if (this->m_nAutoUpdate)
        LayoutAndRepaint();
    return handle;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                         LPARAM data, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.cchTextMax = text && text != LPSTR_TEXTCALLBACK ? static_cast<int>(std::strlen(text)) + 1 : 0;
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = data;
    return InsertItem(&insert);
}

template <class TList>
HTREEITEM SECTreeBase<TList>::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

template <class TList>
HTREEITEM SECTreeBase<TList>::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

template <class TList>
BOOL SECTreeBase<TList>::InsertItems(TVITEMA** items, HTREEITEM parent, int count, bool redraw)
{
    if (!items || count < 1)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        if (!items[i])
            return FALSE;
        TVINSERTSTRUCTA insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item = *items[i];
        insert.item.stateMask &= ~TVIS_EXPANDED;
        const HTREEITEM handle = InsertItem(&insert);
        if (!handle)
            return FALSE;
        items[i]->mask |= TVIF_HANDLE;
        items[i]->hItem = handle;
    }
    if (redraw)
        LayoutAndRepaint();
    return TRUE;
}

// Deletion.
template <class TList>
BOOL SECTreeBase<TList>::DeleteOne(_Node* node)
{
    if (!node || node->RawFirstChild())
        return FALSE;
    const HTREEITEM handle = node->m_item.hItem;
    if (this->m_hWnd && !m_bDeletingAll) {
        const int row = ItemIndex(handle);
        if (row >= 0) {
            node->m_item.state &= ~TVIS_SELECTED;
            this->DeleteItems(row, 1);
        }
    }
    if (this->m_hWnd)
        NotifyDeleteTreeItem(handle);
    // The notification may have deleted the item itself.
    node = GetNode(handle);
    if (!node || node == m_pRoot)
        return TRUE;
    if (node->RawFirstChild())
        return FALSE;
    const int row = ItemIndex(handle);
    if (row >= 0 && !m_bDeletingAll)
        this->DeleteItems(row, 1);
    node->Unlink();
    m_nodes.erase(static_cast<std::uint32_t>(treelist::detail::Code(handle)));
    delete node;
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::RemoveItem(HTREEITEM item)
{
    if (!m_pRoot)
        return TRUE;
    _Node* target = GetNode(item);
    if (!target)
        return FALSE;
    const bool all = target == m_pRoot;
    const HTREEITEM handle = target->m_item.hItem;
    m_bDeletingAll = all;
    // Children before parents, first to last. A notification may delete items too: look the target
    // up again after each step.
    while (true) {
        target = all ? m_pRoot : GetNode(handle);
        if (!target)
            break;
        _Node* leaf = NodeOf(target->GetFirstLeaf());
        if (!leaf)
            break;
        if (!DeleteOne(leaf)) {
            m_bDeletingAll = false;
            return FALSE;
        }
    }
    m_bDeletingAll = false;
    if (!all) {
        _Node* node = GetNode(handle);
        return node ? DeleteOne(node) : TRUE;
    }
    delete m_pRoot;
    m_pRoot = nullptr;
    m_nodes.clear();
    const BOOL answer = TList::DeleteAllItems();
    MakeRoot();
    return answer;
}

template <class TList>
BOOL SECTreeBase<TList>::DeleteItem(HTREEITEM item)
{
    if (!RemoveItem(item))
        return FALSE;
    if (this->GetAutoUpdate())
        LayoutAndRepaint();
    else
        this->UpdateScrollBars();
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::DeleteAllItems()
{
    return DeleteItem(TVI_ROOT);
}

template <class TList>
BOOL SECTreeBase<TList>::MoveItem(HTREEITEM item, HTREEITEM newParent, bool redraw, HTREEITEM after)
{
    _Node* node = GetNode(item);
    _Node* parent = GetNode(newParent);
    if (!node || node == m_pRoot || !parent || parent == node || node->IsAncestorOf(parent))
        return FALSE;
    const HTREEITEM caret = GetSelectedItem();
    node->m_item.state &= ~TVIS_SELECTED;
    this->DeselectAllExcept(-1);
    const bool wasExpanded = node->IsExpanded() != FALSE;
    _Node* oldParent = NodeOf(node->RawParent());
    // Links change first; the rows follow in one pass.
    std::uintptr_t position = SECTreeNode::kLast;
    if (after == TVI_FIRST)
        position = SECTreeNode::kFirst;
    else if (_Node* sibling = (after == TVI_LAST || after == TVI_SORT || treelist::detail::IsRootCode(after)) ? nullptr : GetNode(after)) {
        if (sibling == node || sibling->RawParent() != parent)
            return FALSE;
        position = reinterpret_cast<std::uintptr_t>(static_cast<SECTreeNode*>(sibling));
    }
    node->Unlink();
    if (!parent->AddChild(node, position)) {
        oldParent->AddChild(node, SECTreeNode::kLast);
        SyncRows();
        return FALSE;
    }
    node->SetExpanded(wasExpanded ? TRUE : FALSE);
    SyncRows();
    if (redraw)
        LayoutAndRepaint();
    this->DeselectAllExcept(-1);
    const int caretRow = ItemIndex(caret);
    if (caretRow >= 0)
        this->SetFocusItem(caretRow, true);
    else if (parent != m_pRoot && EnsureVisible(parent->m_item.hItem))
        this->SetFocusItem(ItemIndex(parent->m_item.hItem), true);
    return TRUE;
}

// Navigation.
template <class TList>
HTREEITEM SECTreeBase<TList>::GetNextItem(HTREEITEM item, UINT code)
{
    switch (code) {
    case TVGN_ROOT:
        return GetRootItem(nullptr);
    case TVGN_NEXT:
        return GetNextSiblingItem(item);
    case TVGN_PREVIOUS:
        return GetPrevSiblingItem(item);
    case TVGN_PARENT:
        return GetParentItem(item);
    case TVGN_CHILD:
        return GetChildItem(item);
    case TVGN_FIRSTVISIBLE:
        return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE:
        return GetNextVisibleItem(item);
    case TVGN_PREVIOUSVISIBLE:
        return GetPrevVisibleItem(item);
    case TVGN_DROPHILITE:
        return GetDropHilightItem();
    case TVGN_CARET:
        return GetSelectedItem();
    case 0x20:
        return GetFirstSelectedItem();
    case 0x21:
        return GetNextSelectedItem(item);
    case 0x22:
        return GetPrevSelectedItem(item);
    default:
        return nullptr;
    }
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetChildItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node ? HandleOf(node->GetFirstChild()) : nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetNextSiblingItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node && node != m_pRoot ? HandleOf(node->GetNextSibling()) : nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetPrevSiblingItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node && node != m_pRoot ? HandleOf(node->GetPrevSibling()) : nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetParentItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return nullptr;
    const SECTreeNode* parent = node->GetParent();
    return parent && parent != m_pRoot ? HandleOf(parent) : nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetRootItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    if (!node)
        return nullptr;
    if (node == m_pRoot)
        return HandleOf(m_pRoot->GetFirstChild());
    const SECTreeNode* n = node;
    while (n->GetParent() && n->GetParent() != m_pRoot)
        n = n->GetParent();
    return HandleOf(n);
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetNextTreeItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node ? HandleOf(node->GetNextInTree()) : nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetPrevTreeItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return nullptr;
    const SECTreeNode* prev = node->GetPrevInTree();
    return prev && prev != m_pRoot ? HandleOf(prev) : nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetNextVisibleItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    if (!node)
        return nullptr;
    const int row = ItemIndex(item);
    if (row >= 0)
        return GetItemAt(row + 1);
    for (const SECTreeNode* n = node->GetNextInTree(); n; n = n->GetNextInTree())
        if (NodeVisible(NodeOf(n)))
            return HandleOf(n);
    return nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetPrevVisibleItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return nullptr;
    const int row = ItemIndex(item);
    if (row >= 0)
        return row > 0 ? GetItemAt(row - 1) : nullptr;
    if (NodeVisible(node)) {
        // A visible item without row yet: the last visible item of the subtree before it.
        for (const SECTreeNode* s = node->GetPrevSibling(); s; s = s->GetPrevSibling()) {
            if (NodeOf(s)->m_nExState & _Node::kExHidden)
                continue;
            const SECTreeNode* last = s;
            for (bool deeper = true; deeper;) {
                deeper = false;
                if (!NodeOf(last)->IsExpanded())
                    break;
                for (const SECTreeNode* c = last->GetLastChild(); c; c = c->GetPrevSibling())
                    if (!(NodeOf(c)->m_nExState & _Node::kExHidden)) {
                        last = c;
                        deeper = true;
                        break;
                    }
            }
            return HandleOf(last);
        }
        const SECTreeNode* parent = node->GetParent();
        return parent && parent != m_pRoot ? HandleOf(parent) : nullptr;
    }
    for (const SECTreeNode* n = node->GetPrevInTree(); n && n != m_pRoot; n = n->GetPrevInTree())
        if (NodeVisible(NodeOf(n)))
            return HandleOf(n);
    return nullptr;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetFirstSelectedItem() const
{
    return this->m_arrSelected.empty() ? nullptr : GetItemAt(this->m_arrSelected.front());
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetNextSelectedItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return nullptr;
    int row = ItemIndex(item);
    if (row < 0) {
        for (const SECTreeNode* n = node->GetPrevInTree(); n && n != m_pRoot && row < 0; n = n->GetPrevInTree())
            row = ItemIndex(HandleOf(n));
    }
    const auto it = std::upper_bound(this->m_arrSelected.begin(), this->m_arrSelected.end(), row);
    return it == this->m_arrSelected.end() ? nullptr : GetItemAt(*it);
}

template <class TList>
HTREEITEM SECTreeBase<TList>::GetPrevSelectedItem(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return nullptr;
    int row = ItemIndex(item);
    if (row < 0) {
        row = this->GetItemCount();
        for (const SECTreeNode* n = node->GetNextInTree(); n; n = n->GetNextInTree())
            if (const int r = ItemIndex(HandleOf(n)); r >= 0) {
                row = r;
                break;
            }
    }
    const auto it = std::lower_bound(this->m_arrSelected.begin(), this->m_arrSelected.end(), row);
    return it == this->m_arrSelected.begin() ? nullptr : GetItemAt(*(it - 1));
}

// Item data.
template <class TList>
void SECTreeBase<TList>::CopyRecord(const _Node* node, TVITEMA* out) const
{
    *out = node->m_item;
    out->pszText = node->IsTextCallback() ? LPSTR_TEXTCALLBACK : const_cast<LPSTR>(node->GetText().c_str());
}

template <class TList>
BOOL SECTreeBase<TList>::GetItem(TVITEMA* item, bool copyText, bool askOwner)
{
    _Node* node = item ? GetNode(item->hItem) : nullptr;
    if (!node)
        return FALSE;
    UINT owner = 0;
    if (item->mask & TVIF_CHILDREN) {
        item->cChildren = node->m_item.cChildren;
        if (item->cChildren == I_CHILDRENCALLBACK)
            owner |= TVIF_CHILDREN;
    }
    if (item->mask & TVIF_IMAGE) {
        item->iImage = node->m_item.iImage;
        if (item->iImage == I_IMAGECALLBACK)
            owner |= TVIF_IMAGE;
    }
    if (item->mask & TVIF_SELECTEDIMAGE) {
        item->iSelectedImage = node->m_item.iSelectedImage;
        if (item->iSelectedImage == I_IMAGECALLBACK)
            owner |= TVIF_SELECTEDIMAGE;
    }
    if (item->mask & TVIF_PARAM)
        item->lParam = node->m_item.lParam;
    if (item->mask & TVIF_STATE)
        item->state = node->m_item.state & item->stateMask;
    if (item->mask & TVIF_TEXT) {
        if (node->IsTextCallback()) {
            if (!askOwner) {
                item->pszText = LPSTR_TEXTCALLBACK;
                return TRUE;
            }
            owner |= TVIF_TEXT;
        } else if (copyText) {
            treelist::CopyText(node->GetText(), item->pszText, item->cchTextMax);
        } else {
            item->pszText = const_cast<LPSTR>(node->GetText().c_str());
        }
    }
    if (!askOwner || !owner)
        return TRUE;
    item->lParam = node->m_item.lParam;
    item->mask = owner;
    NotifyTreeGetDispInfo(item);
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SetItem(TVITEMA* item)
{
    _Node* node = item ? GetNode(item->hItem) : nullptr;
    if (!node || node == m_pRoot)
        return FALSE;
    const HTREEITEM handle = node->m_item.hItem;
    UINT owner = 0;
    const UINT oldState = node->m_item.state;
    const int oldImage = node->m_item.iImage;
    if (item->mask & TVIF_CHILDREN) {
        if (node->m_item.cChildren == I_CHILDRENCALLBACK && item->cChildren != I_CHILDRENCALLBACK)
            owner |= TVIF_CHILDREN;
        else
            node->m_item.cChildren = item->cChildren;
    }
    if (item->mask & TVIF_IMAGE) {
        if (node->m_item.iImage == I_IMAGECALLBACK && item->iImage != I_IMAGECALLBACK)
            owner |= TVIF_IMAGE;
        else
            node->m_item.iImage = item->iImage;
    }
    if (item->mask & TVIF_SELECTEDIMAGE) {
        if (node->m_item.iSelectedImage == I_IMAGECALLBACK && item->iSelectedImage != I_IMAGECALLBACK)
            owner |= TVIF_SELECTEDIMAGE;
        else
            node->m_item.iSelectedImage = item->iSelectedImage;
    }
    if (item->mask & TVIF_PARAM)
        node->m_item.lParam = item->lParam;
    if (item->mask & TVIF_STATE)
        node->m_item.state = (node->m_item.state & ~item->stateMask) | (item->state & item->stateMask);
    if (item->mask & TVIF_TEXT) {
        if (item->pszText == LPSTR_TEXTCALLBACK)
            node->SetTextCallback();
        else if (node->IsTextCallback())
            owner |= TVIF_TEXT;
        else
            node->SetText(item->pszText);
    }
    if (owner) {
        TVITEMA copy = *item;
        copy.mask = owner;
        NotifyTreeSetDispInfo(&copy);
        node = GetNode(handle);
        if (!node)
            return FALSE;
    }
    const int row = ItemIndex(handle);
    if (row < 0)
        return TRUE;
    if (item->mask & (TVIF_STATE | TVIF_IMAGE)) {
        LVITEMA rowRecord{};
        rowRecord.iItem = row;
        rowRecord.mask = 0;
        const UINT mirrored = treelist::detail::MirroredMask(item->mask & TVIF_STATE ? item->stateMask : 0);
        if (mirrored) {
            rowRecord.mask |= LVIF_STATE;
            rowRecord.stateMask = mirrored;
            rowRecord.state = node->m_item.state & mirrored;
        }
        if (item->mask & TVIF_IMAGE) {
            rowRecord.mask |= LVIF_IMAGE | LVIF_DI_SETITEM;
            rowRecord.iImage = node->m_item.iImage;
        }
        if (rowRecord.mask && !TList::SetItem(&rowRecord, false))
            return FALSE;
    }
    const UINT changed = oldState ^ node->m_item.state;
    const bool dropChanged = (changed & TVIS_DROPHILITED) != 0;
    if (((item->mask & TVIF_TEXT) || oldImage != node->m_item.iImage || dropChanged || (changed & (TVIS_OVERLAYMASK | TVIS_STATEIMAGEMASK | TVIS_SELECTED | TVIS_BOLD))) &&
        row != this->m_nEditItem) {
        RedrawItem(handle);
        UpdateItem(handle, false, true, false, dropChanged);
    }
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SetItem(UINT mask, HTREEITEM item, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask, LPARAM data)
{
    TVITEMA record{};
    record.mask = mask;
    record.hItem = item;
    record.pszText = const_cast<LPSTR>(text);
    record.iImage = image;
    record.iSelectedImage = selectedImage;
    record.state = state;
    record.stateMask = stateMask;
    record.lParam = data;
    return SetItem(&record);
}

template <class TList>
CString SECTreeBase<TList>::GetItemText(HTREEITEM item, int column)
{
    _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return CString();
    if (column == 0) {
        if (!node->IsTextCallback())
            return CString(node->GetText().c_str(), static_cast<int>(node->GetText().size()));
        std::vector<char> buffer(treelist::kDispInfoCapacity, '\0');
        TVITEMA record{};
        record.mask = TVIF_TEXT;
        record.hItem = item;
        record.pszText = buffer.data();
        record.cchTextMax = static_cast<int>(buffer.size());
        GetItem(&record, true, true);
        if (!record.pszText || record.pszText == LPSTR_TEXTCALLBACK)
            return CString();
        if (record.pszText == buffer.data())
            return CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), buffer.size())));
        return CString(record.pszText);
    }
    if (m_pStorage)
        return m_pStorage->GetText(treelist::detail::Code(item), column);
    const int row = ItemIndex(item);
    const int sub = this->GetColumnSubItem(column);
    return row >= 0 && sub > 0 ? TList::GetItemText(row, sub) : CString();
}

template <class TList>
BOOL SECTreeBase<TList>::SetItemLabel(HTREEITEM item, LPCSTR text)
{
    TVITEMA record{};
    record.mask = TVIF_TEXT | TVIF_HANDLE;
    record.hItem = item;
    record.pszText = const_cast<LPSTR>(text);
    return SetItem(&record);
}

template <class TList>
BOOL SECTreeBase<TList>::SetItemText(HTREEITEM item, int column, LPCSTR text)
{
    _Node* node = GetNode(item);
    if (!node || node == m_pRoot || column < 0)
        return FALSE;
    if (column == 0)
        return SetItemLabel(item, text);
    const int row = ItemIndex(item);
    if (!m_pStorage) {
        const int sub = this->GetColumnSubItem(column);
        return row >= 0 && sub > 0 ? TList::SetItemText(row, sub, text) : FALSE;
    }
    if (column > this->GetColumnCount())
        return FALSE;
    if (!m_pStorage->SetText(treelist::detail::Code(item), column, CString(text ? text : "")))
        return FALSE;
    if (row >= 0) {
        this->m_arrItems[static_cast<size_t>(row)]->m_bDirty = true;
        this->UpdateRows(row, false, true, false, false);
    }
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::GetItemImage(HTREEITEM item, int& image, int& selectedImage)
{
    TVITEMA record{};
    record.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    record.hItem = item;
    if (!GetItem(&record, false, true) || item == TVI_ROOT || !item)
        return FALSE;
    image = record.iImage;
    selectedImage = record.iSelectedImage;
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    return SetItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE, item, nullptr, image, selectedImage, 0, 0, 0);
}

template <class TList>
UINT SECTreeBase<TList>::GetItemState(HTREEITEM item, UINT mask) const
{
    const _Node* node = GetNode(item);
    return node && node != m_pRoot ? node->m_item.state & mask : 0;
}

template <class TList>
BOOL SECTreeBase<TList>::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    return SetItem(TVIF_STATE | TVIF_HANDLE, item, nullptr, 0, 0, state, mask, 0);
}

template <class TList>
LPARAM SECTreeBase<TList>::GetItemData(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node && node != m_pRoot ? node->m_item.lParam : 0;
}

template <class TList>
BOOL SECTreeBase<TList>::SetItemData(HTREEITEM item, LPARAM data)
{
    return SetItem(TVIF_PARAM | TVIF_HANDLE, item, nullptr, 0, 0, 0, 0, data);
}

template <class TList>
UINT SECTreeBase<TList>::SetItemHeight(HTREEITEM item, UINT height)
{
    _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return 0;
    const UINT previous = node->m_nRowHeight;
    node->m_nRowHeight = height;
    if (const int row = ItemIndex(item); row >= 0)
        TList::SetItemHeight(row, static_cast<int>(height));
    return previous;
}

template <class TList>
BOOL SECTreeBase<TList>::ItemHasChildren(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node && node->GetFirstChild();
}

template <class TList>
BOOL SECTreeBase<TList>::ItemReportsChildren(HTREEITEM item)
{
    _Node* node = GetNode(item);
    if (!node || node->GetFirstChild())
        return FALSE;
    if (node->m_item.cChildren != I_CHILDRENCALLBACK)
        return node->m_item.cChildren > 0;
    TVITEMA record{};
    record.mask = TVIF_CHILDREN;
    record.hItem = item;
    GetItem(&record, false, true);
    return record.cChildren > 0;
}

template <class TList>
BOOL SECTreeBase<TList>::IsItemExpanded(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node && node->IsExpanded();
}

template <class TList>
BOOL SECTreeBase<TList>::IsItemVisible(HTREEITEM item) const
{
    return NodeVisible(GetNode(item));
}

template <class TList>
BOOL SECTreeBase<TList>::IsItemSelectedItem(HTREEITEM item) const
{
    const int row = ItemIndex(item);
    return row >= 0 && this->IsSelectedRow(row);
}

template <class TList>
BOOL SECTreeBase<TList>::GetItemRect(HTREEITEM item, RECT* rect, int flag)
{
    const int row = ItemIndex(item);
    return row >= 0 ? this->GetLabelIconRect(row, rect, flag) : FALSE;
}

template <class TList>
int SECTreeBase<TList>::CountChildren(HTREEITEM item, bool recurse, bool expandedOnly) const
{
    const _Node* node = GetNode(item);
    if (!node)
        return 0;
    int count = 0;
    for (const SECTreeNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        ++count;
        if (recurse && (!expandedOnly || NodeOf(c)->IsExpanded()))
            count += CountChildren(HandleOf(c), true, expandedOnly);
    }
    return count;
}

template <class TList>
BOOL SECTreeBase<TList>::SetItemExState(TVITEMA* item, const UINT* exRecord)
{
    _Node* node = item ? GetNode(item->hItem) : nullptr;
    if (!node || node == m_pRoot || !exRecord || !(exRecord[0] & 1))
        return FALSE;
    node->m_nExState = (node->m_nExState & ~exRecord[2]) | (exRecord[1] & exRecord[2]);
    if (const int row = ItemIndex(item->hItem); row >= 0) {
        SECListItem* r = this->GetRow(row);
        r->m_nExState = (r->m_nExState & ~(_Node::kExDisabled | _Node::kExHidden)) | (node->m_nExState & (_Node::kExDisabled | _Node::kExHidden));
    }
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::GetItemExState(TVITEMA* item, UINT* exRecord, bool askOwner)
{
    _Node* node = item ? GetNode(item->hItem) : nullptr;
    if (!node || !exRecord || !(exRecord[0] & 1))
        return TRUE;
    exRecord[1] = 0;
    if (this->m_nExCallbackMask) {
        if (askOwner) {
            exRecord[0] = 1;
            NotifyTreeGetExDispInfo(item, exRecord);
        }
        return TRUE;
    }
    for (UINT bit : {_Node::kExDisabled, _Node::kExHidden})
        if ((exRecord[2] & bit) && InheritedEx(node, bit))
            exRecord[1] |= bit;
    return TRUE;
}

// Expansion.
template <class TList>
BOOL SECTreeBase<TList>::Expand(HTREEITEM item, UINT code, bool updateDisplay, bool force)
{
    _Node* node = GetNode(item);
    if (!node)
        return FALSE;
    const HTREEITEM handle = node == m_pRoot ? TVI_ROOT : node->m_item.hItem;
    if (!force && !node->GetFirstChild() && !ItemReportsChildren(handle))
        return TRUE;
    node = GetNode(handle);
    if (!node)
        return FALSE;
    RECT layoutBefore{};
    this->GetListArea(&layoutBefore);
    if (code == TVE_TOGGLE)
        code = node->IsExpanded() ? TVE_COLLAPSE : TVE_EXPAND;
    if (NotifyItemExpanding(handle, code) == 1)
        return FALSE;
    node = GetNode(handle);
    if (!node)
        return FALSE;
    const bool collapse = (code & 0x7FFF) == TVE_COLLAPSE || code == treelist::kCollapseReset || code == (treelist::kCollapseReset | TVE_COLLAPSE);
    if (collapse) {
        // The invisible root stays expanded, so the top-level items always have rows.
        if (node->IsExpanded() && node != m_pRoot) {
            const HTREEITEM caret = GetSelectedItem();
            _Node* caretNode = GetNode(caret);
            if (caretNode && node != m_pRoot && node->IsAncestorOf(caretNode)) {
                const int itemRow = ItemIndex(handle);
                const int caretRow = ItemIndex(caret);
                NotifySelChanging(itemRow, caretRow, 1);
                if (const int row = ItemIndex(handle); row >= 0) {
                    this->DeselectAllExcept(row);
                    this->SetFocusItem(row, true);
                }
                NotifySelChanged(ItemIndex(handle), ItemIndex(caret), 1);
            }
            node = GetNode(handle);
            if (!node)
                return FALSE;
            node->SetExpanded(FALSE);
            RemoveDescendantRows(node);
        }
        if (code & treelist::kCollapseReset) {
            while (_Node* n = GetNode(handle)) {
                SECTreeNode* child = n->GetFirstChild();
                if (!child || !RemoveItem(HandleOf(child)))
                    break;
            }
        }
    } else if (code == TVE_EXPAND) {
        if (node->IsExpanded())
            return TRUE;
        if (!node->GetFirstChild())
            return FALSE;
        node->SetExpanded(TRUE);
        if (m_dwTreeStyleEx & treelist::kTreeExProgressive)
            m_nAnimationCounter = 0;
        if (node == m_pRoot)
            SyncRows();
        else
            InsertChildRows(node);
    } else {
        return FALSE;
    }
    NotifyItemExpanded(handle, code);
    if (!updateDisplay)
        return TRUE;
    node = GetNode(handle);
    if (node && code == TVE_EXPAND && m_bScrollOnExpand && node != m_pRoot) {
        if (SECTreeNode* last = node->GetLastChild())
            EnsureVisible(HandleOf(last), true);
        const int row = ItemIndex(handle);
        if (row >= 0 && row < this->m_nTopIndex) {
            this->SetTopIndex(row);
            this->SetFocusItem(row, true);
        }
    }
    this->UpdateScrollBars();
    RECT layoutAfter{};
    this->GetListArea(&layoutAfter);
    if (this->m_hWnd) {
        if (std::memcmp(&layoutBefore, &layoutAfter, sizeof(RECT)) == 0 && ItemIndex(handle) >= 0)
            UpdateItem(handle, false, true, true, false);
        else
            this->Invalidate();
    }
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::ExpandRecursive(_Node* node)
{
    const HTREEITEM handle = node == m_pRoot ? TVI_ROOT : node->m_item.hItem;
    // Rows are brought in step once at the end, so each expansion only changes the item.
    if (!node->GetFirstChild() && !ItemReportsChildren(handle))
        return TRUE;
    if (!node->IsExpanded()) {
        if (NotifyItemExpanding(handle, TVE_EXPAND) == 1)
            return FALSE;
        node = GetNode(handle);
        if (!node || !node->GetFirstChild())
            return FALSE;
        node->SetExpanded(TRUE);
        NotifyItemExpanded(handle, TVE_EXPAND);
    }
    std::vector<HTREEITEM> children;
    node = GetNode(handle);
    for (SECTreeNode* c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        children.push_back(HandleOf(c));
    for (HTREEITEM child : children)
        if (_Node* n = GetNode(child))
            ExpandRecursive(n);
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::ExpandAll(HTREEITEM item, bool redraw)
{
    _Node* node = GetNode(item);
    if (!node)
        return FALSE;
    const BOOL answer = ExpandRecursive(node);
    SyncRows();
    if (redraw)
        LayoutAndRepaint();
    return answer;
}

template <class TList>
BOOL SECTreeBase<TList>::CollapseAll(HTREEITEM item, bool redraw)
{
    _Node* node = GetNode(item);
    if (!node)
        return FALSE;
    const HTREEITEM handle = node == m_pRoot ? TVI_ROOT : node->m_item.hItem;
    if (!node->IsExpanded() || !node->GetFirstChild())
        return TRUE;
    std::vector<HTREEITEM> children;
    for (SECTreeNode* c = node->GetFirstChild(); c; c = c->GetNextSibling())
        children.push_back(HandleOf(c));
    for (HTREEITEM child : children)
        if (GetNode(child))
            CollapseAll(child, false);
    // The invisible root stays expanded: collapsing everything leaves the top-level items.
    if (handle != TVI_ROOT)
        Expand(handle, TVE_COLLAPSE, false);
    if (redraw)
        LayoutAndRepaint();
    return TRUE;
}

template <class TList>
HTREEITEM SECTreeBase<TList>::ExpandSelectedItem(UINT code)
{
    const HTREEITEM caret = GetSelectedItem();
    if (!caret)
        return nullptr;
    Expand(caret, code, true);
    return GetNode(caret) ? caret : nullptr;
}

template <class TList>
BOOL SECTreeBase<TList>::EnsureVisible(HTREEITEM item, bool keepParent)
{
    _Node* node = GetNode(item);
    if (!item || !node || node == m_pRoot)
        return FALSE;
    if (ItemIndex(item) < 0) {
        std::vector<HTREEITEM> ancestors;
        for (SECTreeNode* p = node->GetParent(); p && p != m_pRoot; p = p->GetParent())
            ancestors.push_back(HandleOf(p));
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
            _Node* a = GetNode(*it);
            if (!a)
                return FALSE;
            if (!a->IsExpanded() && !Expand(*it, TVE_EXPAND, false))
                return FALSE;
        }
        SyncRows();
        this->UpdateScrollBars();
        if (this->m_hWnd)
            this->Invalidate();
    }
    const int row = ItemIndex(item);
    if (row < 0)
        return FALSE;
    if (keepParent) {
        const int parentRow = ItemIndex(GetParentItem(item));
        return parentRow >= 0 ? this->EnsureRangeVisible(parentRow, row) : FALSE;
    }
    return TList::EnsureVisible(row);
}

template <class TList>
BOOL SECTreeBase<TList>::SelectSetFirstVisible(HTREEITEM item)
{
    if (!EnsureVisible(item))
        return FALSE;
    this->SetTopIndex(ItemIndex(item));
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::Select(HTREEITEM item, UINT code)
{
    if (!EnsureVisible(item))
        return FALSE;
    switch (code) {
    case TVGN_FIRSTVISIBLE:
        return SelectSetFirstVisible(item);
    case TVGN_DROPHILITE:
        return SelectDropTarget(item, true);
    case TVGN_CARET: {
        const int oldRow = this->m_nFocusItem;
        if (NotifySelChanging(ItemIndex(item), oldRow, 2) == 1)
            return FALSE;
        const int row = ItemIndex(item);
        if (row < 0)
            return FALSE;
        this->DeselectAllExcept(row);
        this->SetFocusItem(row, true);
        NotifySelChanged(ItemIndex(item), oldRow, 2);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

template <class TList>
BOOL SECTreeBase<TList>::SelectItem(HTREEITEM item)
{
    if (!EnsureVisible(item))
        return FALSE;
    if (NotifySelChanging(ItemIndex(item), this->m_nFocusItem, 2) == 1)
        return FALSE;
    const int row = ItemIndex(item);
    if (row < 0 || !TList::SelectItem(row, true))
        return FALSE;
    NotifySelChanged(row, this->m_nFocusItem, 2);
    if (!this->IsMultipleSelection())
        return Select(item, TVGN_CARET);
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SelectRange(HTREEITEM a, HTREEITEM b, bool select)
{
    const int ra = ItemIndex(a);
    const int rb = ItemIndex(b);
    if (ra < 0 || rb < 0)
        return FALSE;
    TList::SelectRange(ra, rb, select);
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SelectSubtree(HTREEITEM item)
{
    _Node* node = GetNode(item);
    const int row = ItemIndex(item);
    if (!node || !node->GetFirstChild() || row < 0)
        return FALSE;
    TList::SelectItem(row, true);
    for (int i = row + 1; i < this->GetItemCount(); ++i) {
        _Node* n = GetNode(GetItemAt(i));
        if (!n || !node->IsAncestorOf(n))
            break;
        TList::SelectItem(i, true);
    }
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SelectDropTarget(HTREEITEM item, bool ensureVisible)
{
    if (!item) {
        this->SetDropHilite(-1);
        if (m_nHoverTimer && this->m_hWnd)
            this->KillTimer(m_nHoverTimer);
        m_nHoverTimer = 0;
        return TRUE;
    }
    if (ensureVisible && !EnsureVisible(item))
        return FALSE;
    const int row = ItemIndex(item);
    if (row < 0)
        return FALSE;
    const bool changed = row != this->m_nDropHilite;
    if (changed && this->GetItemTips())
        this->HideTip();
    this->SetDropHilite(row);
    if ((m_dwTreeStyleEx & treelist::kTreeExHoverExpand) && changed && this->m_hWnd) {
        if (m_nHoverTimer)
            this->KillTimer(m_nHoverTimer);
        m_nHoverTimer = this->SetTimer(treelist::kTypeAheadTimer, m_nHoverDelay, nullptr);
    }
    return TRUE;
}

template <class TList>
SECListEdit* SECTreeBase<TList>::EditLabel(HTREEITEM item, int column)
{
    const int row = ItemIndex(item);
    if (!this->HasListStyle(treelist::kEditLabels) || row < 0)
        return nullptr;
    this->m_nCurColumn = column;
    return TList::EditLabel(row, column);
}

template <class TList>
BOOL SECTreeBase<TList>::UpdateItem(HTREEITEM item, bool labelOnly, bool erase, bool toBottom, bool now)
{
    const int row = ItemIndex(item);
    if (row < 0)
        return FALSE;
    this->UpdateRows(row, labelOnly, erase, toBottom, now);
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::RedrawItem(HTREEITEM item)
{
    const int row = ItemIndex(item);
    if (row < 0)
        return FALSE;
    this->m_arrItems[static_cast<size_t>(row)]->m_bDirty = true;
    this->UpdateScrollBars();
    return TRUE;
}

// Hidden and disabled.
template <class TList>
BOOL SECTreeBase<TList>::SetItemHidden(HTREEITEM item, bool hide)
{
    _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return FALSE;
    if (((node->m_nExState & _Node::kExHidden) != 0) == hide)
        return TRUE;
    std::vector<HTREEITEM> subtree{item};
    for (SECTreeNode* n = node->GetFirstChild(); n && node->IsAncestorOf(n); n = n->GetNextInTree())
        subtree.push_back(HandleOf(n));
    for (HTREEITEM h : subtree)
        if (_Node* n = GetNode(h))
            n->m_nExState = hide ? (n->m_nExState | _Node::kExHidden) : (n->m_nExState & ~_Node::kExHidden);
    if (hide) {
        const int row = ItemIndex(item);
        if (row >= 0) {
            node->m_item.state &= ~TVIS_SELECTED;
            RemoveDescendantRows(node);
            if (const int r = ItemIndex(item); r >= 0) {
                TList::SelectItem(r, false);
                this->DeleteItems(r, 1);
            }
        }
    } else if (NodeVisible(node)) {
        InsertRowFor(node);
    }
    if (this->m_hWnd)
        this->Invalidate();
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::ShowAllItems()
{
    for (SECTreeNode* n = m_pRoot->GetFirstChild(); n; n = n->GetNextInTree())
        NodeOf(n)->m_nExState &= ~_Node::kExHidden;
    SyncRows();
    LayoutAndRepaint();
}

template <class TList>
BOOL SECTreeBase<TList>::SetItemDisabled(HTREEITEM item, bool disable)
{
    _Node* node = GetNode(item);
    if (!node || node == m_pRoot)
        return FALSE;
    if (!disable && !(node->m_nExState & _Node::kExDisabled))
        return TRUE;
    node->m_nExState = disable ? (node->m_nExState | _Node::kExDisabled) : (node->m_nExState & ~_Node::kExDisabled);
    if (m_bHideDisabled)
        SetItemHidden(item, InheritedEx(node, _Node::kExDisabled));
    if (const int row = ItemIndex(item); row >= 0)
        this->GetRow(row)->m_nExState = (this->GetRow(row)->m_nExState & ~_Node::kExDisabled) | (node->m_nExState & _Node::kExDisabled);
    UpdateItem(item);
    std::vector<HTREEITEM> children;
    for (SECTreeNode* c = node->GetFirstChild(); c; c = c->GetNextSibling())
        children.push_back(HandleOf(c));
    for (HTREEITEM child : children)
        SetItemDisabled(child, disable);
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::SetHideDisabled(bool on)
{
    m_bHideDisabled = on;
    std::vector<HTREEITEM> disabled;
    for (SECTreeNode* n = m_pRoot->GetFirstChild(); n; n = n->GetNextInTree())
        if (InheritedEx(NodeOf(n), _Node::kExDisabled))
            disabled.push_back(HandleOf(n));
    for (HTREEITEM h : disabled)
        SetItemHidden(h, on);
}

template <class TList>
BOOL SECTreeBase<TList>::IsItemHidden(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node && node != m_pRoot && InheritedEx(node, _Node::kExHidden);
}

template <class TList>
BOOL SECTreeBase<TList>::IsItemDisabled(HTREEITEM item) const
{
    const _Node* node = GetNode(item);
    return node && node != m_pRoot && InheritedEx(node, _Node::kExDisabled);
}

template <class TList>
HTREEITEM SECTreeBase<TList>::NextWith(HTREEITEM item, UINT bit) const
{
    const SECTreeNode* start = item ? GetNode(item) : m_pRoot;
    if (!start)
        return nullptr;
    for (const SECTreeNode* n = start->GetNextInTree(); n; n = n->GetNextInTree())
        if (InheritedEx(NodeOf(n), bit))
            return HandleOf(n);
    return nullptr;
}

template <class TList>
BOOL SECTreeBase<TList>::SetAllItemsDisabled(bool disable)
{
    std::vector<HTREEITEM> items;
    const _Node* first = GetNode(GetFirstVisibleItem());
    for (const SECTreeNode* n = first; n; n = n->GetNextInTree())
        items.push_back(HandleOf(n));
    for (HTREEITEM h : items)
        if (GetNode(h) && !SetItemDisabled(h, disable))
            return FALSE;
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SetHiddenLevel(WORD level)
{
    m_pRoot->SetHiddenLevel(level);
    TList::DeleteAllItems();
    return SyncRows();
}

// Sorting.
template <class TList>
int SECTreeBase<TList>::CompareItems(HTREEITEM a, HTREEITEM b)
{
    const CString ta = GetItemText(a, 0);
    const CString tb = GetItemText(b, 0);
    const std::string fa = treelist::FoldCase(std::string_view(ta.GetString(), static_cast<size_t>(ta.GetLength())));
    const std::string fb = treelist::FoldCase(std::string_view(tb.GetString(), static_cast<size_t>(tb.GetLength())));
    return fa.compare(fb);
}

template <class TList>
BOOL SECTreeBase<TList>::SortNode(_Node* parent, bool recurse, const std::function<int(_Node*, _Node*)>& compare)
{
    std::vector<_Node*> children;
    for (SECTreeNode* c = parent->RawFirstChild(); c; c = c->RawNext())
        children.push_back(NodeOf(c));
    // A stable sort keeps equal items in their order.
    std::stable_sort(children.begin(), children.end(), [&](_Node* a, _Node* b) { return compare(a, b) < 0; });
    for (_Node* c : children)
        c->Unlink();
    for (_Node* c : children)
        parent->AddChild(c, SECTreeNode::kLast);
    if (recurse)
        for (_Node* c : children)
            if (c->RawFirstChild())
                SortNode(c, true, compare);
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::RestoreSelection(const std::vector<HTREEITEM>& selected, HTREEITEM caret)
{
    this->DeselectAllExcept(-1);
    for (HTREEITEM h : selected)
        if (GetNode(h))
            SelectItem(h);
    if (GetNode(caret) && caret)
        Select(caret, TVGN_CARET);
}

template <class TList>
BOOL SECTreeBase<TList>::SortChildren(HTREEITEM item, bool recurse, bool ascending)
{
    _Node* node = GetNode(item);
    if (!node)
        return FALSE;
    std::vector<HTREEITEM> selected;
    for (int index : this->m_arrSelected)
        selected.push_back(GetItemAt(index));
    const HTREEITEM caret = GetSelectedItem();
    // Labels are read once: owner-supplied texts may come through notifications.
    std::unordered_map<_Node*, std::string> keys;
    for (SECTreeNode* n = node->RawFirstChild(); n && (n == node->RawFirstChild() || node->IsAncestorOf(n)); n = n->GetNextInTree()) {
        if (!recurse && n->RawParent() != node)
            continue;
        const CString text = GetItemText(HandleOf(n), 0);
        keys.emplace(NodeOf(n), treelist::FoldCase(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength()))));
    }
    node = GetNode(item);
    if (!node)
        return FALSE;
    SortNode(node, recurse, [&](_Node* a, _Node* b) {
        const int c = keys[a].compare(keys[b]);
        return ascending ? c : -c;
    });
    SyncRows();
    this->RecalcLayout();
    if (this->m_hWnd)
        this->Invalidate();
    RestoreSelection(selected, caret);
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SortChildrenCB(const TVSORTCB* sort, bool recurse)
{
    if (!sort || !sort->lpfnCompare)
        return FALSE;
    _Node* node = GetNode(sort->hParent);
    if (!node)
        return FALSE;
    std::vector<HTREEITEM> selected;
    for (int index : this->m_arrSelected)
        selected.push_back(GetItemAt(index));
    const HTREEITEM caret = GetSelectedItem();
    const TVSORTCB record = *sort;
    SortNode(node, recurse, [&](_Node* a, _Node* b) { return record.lpfnCompare(a->m_item.lParam, b->m_item.lParam, record.lParam); });
    SyncRows();
    this->RecalcLayout();
    if (this->m_hWnd)
        this->Invalidate();
    RestoreSelection(selected, caret);
    return TRUE;
}

// Columns and sub-item texts.
template <class TList>
SECSubItemTextStorage* SECTreeBase<TList>::EnableSubItemTextStorage(bool on)
{
    if (on && !m_pStorage)
        m_pStorage = std::make_unique<SECSubItemTextStorage>();
    else if (!on)
        m_pStorage.reset();
    return m_pStorage.get();
}

template <class TList>
int SECTreeBase<TList>::InsertColumn(int index, const CString& heading, int format, int width, int subItem, int image, bool redraw)
{
    // The tree column stays first.
    if (this->GetColumnCount() > 0)
        index = std::clamp(index, 1, this->GetColumnCount());
    const int at = TList::InsertColumn(index, heading, format, width, subItem, image, false);
    if (at < 0)
        return -1;
    if (m_pStorage && at > 0)
        m_pStorage->InsertColumn(at);
    if (redraw)
        LayoutAndRepaint();
    return at;
}

template <class TList>
BOOL SECTreeBase<TList>::DeleteColumn(int index)
{
    if (index < 0 || index >= this->GetColumnCount() || (index == 0 && this->GetColumnCount() > 1))
        return FALSE;
    if (!TList::DeleteColumn(index))
        return FALSE;
    if (m_pStorage && index > 0)
        m_pStorage->DeleteColumn(index);
    LayoutAndRepaint();
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::DeleteColumnByHeading(const CString& heading)
{
    int position = -1;
    return this->FindColumn(heading, &position, nullptr) ? DeleteColumn(position) : FALSE;
}

template <class TList>
void SECTreeBase<TList>::OnColumnMoved(int from, int to)
{
    // The list base renumbered the columns; the texts move with their column.
    for (auto& row : this->m_arrItems) {
        if (from < 1 || to < 1 || from > row->GetSubItemCount() || to > row->GetSubItemCount())
            continue;
        auto cell = std::move(row->m_arrSubItems[static_cast<size_t>(from - 1)]);
        row->m_arrSubItems.erase(row->m_arrSubItems.begin() + (from - 1));
        row->m_arrSubItems.insert(row->m_arrSubItems.begin() + (to - 1), std::move(cell));
    }
    if (m_pStorage)
        m_pStorage->MoveTextAll(from, to);
}

// Styles.
template <class TList>
DWORD SECTreeBase<TList>::GetTreeStyle() const
{
    DWORD style = m_dwTreeStyle;
    if (this->HasListStyle(treelist::kEditLabels))
        style |= TVS_EDITLABELS;
    if (this->HasListStyle(treelist::kShowSelAlways))
        style |= TVS_SHOWSELALWAYS;
    return style;
}

template <class TList>
BOOL SECTreeBase<TList>::GetTreeStyles(DWORD* style, DWORD* exStyle) const
{
    if (style)
        *style = GetTreeStyle();
    if (exStyle)
        *exStyle = m_dwTreeStyleEx;
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::SetTreeStyle(DWORD style, bool redraw)
{
    m_dwTreeStyle = style & treelist::kTreeKeptBits;
    DWORD list = this->GetListStyle() & ~(treelist::kEditLabels | treelist::kShowSelAlways);
    if (style & TVS_EDITLABELS)
        list |= treelist::kEditLabels;
    if (style & TVS_SHOWSELALWAYS)
        list |= treelist::kShowSelAlways;
    this->SetListStyle(list, redraw);
}

template <class TList>
void SECTreeBase<TList>::SetTreeStyleEx(DWORD exStyle, bool redraw)
{
    m_dwTreeStyleEx = exStyle;
    DWORD remove = 0;
    DWORD add = 0;
    DWORD removeEx = 0;
    DWORD addEx = 0;
    const auto map = [](bool on, DWORD bit, DWORD& set, DWORD& clear) { (on ? set : clear) |= bit; };
    map(!(exStyle & treelist::kTreeExMultiSel), treelist::kSingleSel, add, remove);
    map(!(exStyle & treelist::kTreeExLabelWrap), treelist::kSingleLineLabels, add, remove);
    map(!(exStyle & treelist::kTreeExHeader), treelist::kNoHeader, add, remove);
    map((exStyle & treelist::kTreeExTips) != 0, treelist::kExItemTips, addEx, removeEx);
    const bool buttons = (exStyle & treelist::kTreeExHeaderButtons) && (exStyle & treelist::kTreeExHeader);
    map(!buttons, treelist::kHeaderNotButtons, add, remove);
    const bool drag = (exStyle & treelist::kTreeExHeaderButtons) && (exStyle & treelist::kTreeExHeaderDrag);
    map(drag, treelist::kExHeaderDrag, addEx, removeEx);
    this->ModifyListStyles(remove, add, removeEx, addEx, redraw);
}

template <class TList>
void SECTreeBase<TList>::SetTreeStyles(DWORD style, DWORD exStyle, bool redraw)
{
    SetTreeStyle(style, false);
    SetTreeStyleEx(exStyle, redraw);
}

template <class TList>
BOOL SECTreeBase<TList>::ModifyTreeStyle(DWORD remove, DWORD add, bool redraw)
{
    SetTreeStyle((GetTreeStyle() & ~remove) | add, redraw);
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::ModifyTreeStyleEx(DWORD remove, DWORD add, bool redraw)
{
    SetTreeStyleEx((m_dwTreeStyleEx & ~remove) | add, redraw);
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::ModifyTreeStyles(DWORD remove, DWORD add, DWORD removeEx, DWORD addEx, bool redraw)
{
    ModifyTreeStyle(remove, add, false);
    return ModifyTreeStyleEx(removeEx, addEx, redraw);
}

template <class TList>
void SECTreeBase<TList>::SetLabelWrap(bool wrap)
{
    ModifyTreeStyleEx(wrap ? 0 : treelist::kTreeExLabelWrap, wrap ? treelist::kTreeExLabelWrap : 0, true);
}

template <class TList>
void SECTreeBase<TList>::SetItemTips(bool on)
{
    ModifyTreeStyleEx(on ? 0 : treelist::kTreeExTips, on ? treelist::kTreeExTips : 0, false);
}

template <class TList>
void SECTreeBase<TList>::SetMultipleSelection(bool on)
{
    m_dwTreeStyleEx = on ? (m_dwTreeStyleEx | treelist::kTreeExMultiSel) : (m_dwTreeStyleEx & ~treelist::kTreeExMultiSel);
    TList::SetMultipleSelection(on);
}

template <class TList>
void SECTreeBase<TList>::ShowHeader(bool show, bool buttons)
{
    DWORD ex = m_dwTreeStyleEx & ~(treelist::kTreeExHeader | treelist::kTreeExHeaderButtons);
    if (show)
        ex |= treelist::kTreeExHeader;
    if (buttons)
        ex |= treelist::kTreeExHeaderButtons;
    SetTreeStyleEx(ex, true);
}

template <class TList>
CImageList* SECTreeBase<TList>::SetImageList(CImageList* list, int kind)
{
    CImageList* previous = TList::SetImageList(list, kind);
    IMAGEINFO info{};
    if (kind == LVSIL_NORMAL && list && list->m_hImageList && list->GetImageInfo(0, &info)) {
        UINT width = static_cast<UINT>(info.rcImage.right - info.rcImage.left);
        width += width & 1;
        m_nIndent = std::max(m_nIndent, width);
    }
    return previous;
}

// Creation.
template <class TList>
BOOL SECTreeBase<TList>::CreateEx(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id)
{
    if (this->GetColumnCount() == 0)
        TList::InsertColumn(0, CString(), LVCFMT_CENTER, 0, -1, -1, true);
    return TList::CreateEx(style, exStyle, rect, parent, id);
}

template <class TList>
BOOL SECTreeBase<TList>::CreateFromPlaceholder(UINT id, CWnd* dialog)
{
    CWnd* placeholder = dialog ? dialog->GetDlgItem(static_cast<int>(id)) : nullptr;
    if (!placeholder)
        return FALSE;
    const DWORD style = placeholder->GetStyle();
    DWORD exStyle = placeholder->GetExStyle();
    if (!(style & 0x80))
        exStyle |= treelist::kTreeExTips;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    const HWND before = ::GetWindow(placeholder->m_hWnd, GW_HWNDPREV);
    placeholder->DestroyWindow();
    if (!CreateEx(style, exStyle, rect, dialog, id))
        return FALSE;
    this->SetWindowPos(before ? CWnd::FromHandle(before) : nullptr, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::DDXTreeControl(CDataExchange* dx, UINT id)
{
    if (this->m_hWnd || !dx)
        return;
    if (!CreateFromPlaceholder(id, dx->m_pDlgWnd))
        dx->Fail();
}

template <class TList>
void SECTreeBase<TList>::SplitCreateStyles(CREATESTRUCT* cs)
{
    const DWORD treeBits = static_cast<DWORD>(cs->style) & treelist::kTreeSplitBits;
    const DWORD treeExBits = cs->dwExStyle & treelist::kTreeExSplitBits;
    cs->style &= ~static_cast<LONG>(treeBits);
    cs->dwExStyle &= ~treeExBits;
    ModifyTreeStyle(0, treeBits, false);
    ModifyTreeStyleEx(0, treeExBits, false);
    TList::SplitCreateStyles(cs);
}

// Conversions between rows and items.
template <class TList>
LPARAM SECTreeBase<TList>::GetRowData(int row) const
{
    return GetItemData(GetItemAt(row));
}

template <class TList>
BOOL SECTreeBase<TList>::SetItem(LVITEMA* item, bool redraw)
{
    if (!item || item->iSubItem != 0)
        return TList::SetItem(item, redraw);
    const HTREEITEM handle = GetItemAt(item->iItem);
    if (!handle)
        return FALSE;
    TVITEMA record{};
    record.mask = TVIF_HANDLE;
    record.hItem = handle;
    if (item->mask & LVIF_TEXT) {
        record.mask |= TVIF_TEXT;
        record.pszText = item->pszText;
    }
    if (item->mask & LVIF_IMAGE) {
        record.mask |= TVIF_IMAGE;
        record.iImage = item->iImage;
    }
    if (item->mask & LVIF_PARAM) {
        record.mask |= TVIF_PARAM;
        record.lParam = item->lParam;
    }
    const UINT mirrored = treelist::detail::MirroredMask((item->mask & LVIF_STATE) ? item->stateMask : 0);
    if (mirrored) {
        record.mask |= TVIF_STATE;
        record.stateMask = mirrored;
        record.state = item->state & mirrored;
    }
    if (record.mask != TVIF_HANDLE && !SetItem(&record))
        return FALSE;
    const UINT rest = (item->mask & LVIF_STATE) ? item->stateMask & ~mirrored : 0;
    if (!rest)
        return TRUE;
    const int row = ItemIndex(handle);
    if (row < 0)
        return FALSE;
    LVITEMA remaining{};
    remaining.mask = LVIF_STATE;
    remaining.iItem = row;
    remaining.state = item->state;
    remaining.stateMask = rest;
    return TList::SetItem(&remaining, redraw);
}

template <class TList>
BOOL SECTreeBase<TList>::GetItem(LVITEMA* item, bool copy, bool notify)
{
    if (!item || item->iSubItem != 0)
        return TList::GetItem(item, copy, notify);
    const HTREEITEM handle = GetItemAt(item->iItem);
    _Node* node = GetNode(handle);
    if (!node)
        return FALSE;
    if (item->mask & LVIF_STATE) {
        LVITEMA states{};
        states.mask = LVIF_STATE;
        states.iItem = item->iItem;
        states.stateMask = item->stateMask;
        TList::GetItem(&states, false, false);
        item->state = (states.state & (LVIS_FOCUSED | LVIS_SELECTED | LVIS_DROPHILITED)) |
                      (node->m_item.state & item->stateMask & (TVIS_CUT | TVIS_OVERLAYMASK | TVIS_STATEIMAGEMASK));
    }
    if (item->mask & LVIF_IMAGE)
        item->iImage = node->m_item.iImage;
    if (item->mask & LVIF_PARAM)
        item->lParam = node->m_item.lParam;
    if (item->mask & LVIF_TEXT) {
        TVITEMA record{};
        record.mask = TVIF_TEXT;
        record.hItem = handle;
        record.pszText = item->pszText;
        record.cchTextMax = item->cchTextMax;
        GetItem(&record, copy, notify);
        item->pszText = record.pszText;
    }
    return TRUE;
}

template <class TList>
BOOL SECTreeBase<TList>::SetItemEx(LVITEMA* item, const UINT* exRecord)
{
    if (item && item->iSubItem == 0 && exRecord && (exRecord[0] & 1)) {
        TVITEMA record{};
        record.hItem = GetItemAt(item->iItem);
        return SetItemExState(&record, exRecord);
    }
    return TList::SetItemEx(item, exRecord);
}

template <class TList>
BOOL SECTreeBase<TList>::GetItemEx(LVITEMA* item, UINT* exRecord, bool notify)
{
    if (item && item->iSubItem == 0) {
        TVITEMA record{};
        record.hItem = GetItemAt(item->iItem);
        return GetItemExState(&record, exRecord, notify);
    }
    return TList::GetItemEx(item, exRecord, notify);
}

template <class TList>
bool SECTreeBase<TList>::PeekCellText(int item, int subItem, std::string_view* out)
{
    if (subItem != 0)
        return m_pStorage ? false : TList::PeekCellText(item, subItem, out);
    const _Node* node = GetNode(GetItemAt(item));
    if (!node || node->IsTextCallback())
        return false;
    *out = node->GetText();
    return true;
}

template <class TList>
UINT SECTreeBase<TList>::GetRowState(int item, UINT mask) const
{
    return GetItemState(GetItemAt(item), mask);
}

// Notifications.
template <class TList>
void SECTreeBase<TList>::FillTreeNotify(NMTREEVIEWA* info, int newRow, int oldRow) const
{
    if (const _Node* n = newRow >= 0 ? GetNode(GetItemAt(newRow)) : nullptr)
        CopyRecord(n, &info->itemNew);
    if (const _Node* o = oldRow >= 0 ? GetNode(GetItemAt(oldRow)) : nullptr)
        CopyRecord(o, &info->itemOld);
}

template <class TList>
BOOL SECTreeBase<TList>::NotifySelChanging(int newItem, int oldItem, int cause)
{
    NMTREEVIEWA info{};
    info.action = cause == 0 ? TVC_BYKEYBOARD : cause == 1 ? TVC_BYMOUSE : TVC_UNKNOWN;
    FillTreeNotify(&info, newItem, oldItem);
    return this->Notify(&info.hdr, TVN_SELCHANGINGA) == 1;
}

template <class TList>
void SECTreeBase<TList>::NotifySelChanged(int newItem, int oldItem, int cause)
{
    NMTREEVIEWA info{};
    info.action = cause == 0 ? TVC_BYKEYBOARD : cause == 1 ? TVC_BYMOUSE : TVC_UNKNOWN;
    FillTreeNotify(&info, newItem, oldItem);
    this->Notify(&info.hdr, TVN_SELCHANGEDA);
}

template <class TList>
void SECTreeBase<TList>::NotifyTreeGetDispInfo(TVITEMA* item)
{
    NMTVDISPINFOA info{};
    info.item = *item;
    this->Notify(&info.hdr, TVN_GETDISPINFOA);
    *item = info.item;
}

template <class TList>
void SECTreeBase<TList>::NotifyTreeSetDispInfo(TVITEMA* item)
{
    NMTVDISPINFOA info{};
    info.item = *item;
    this->Notify(&info.hdr, TVN_SETDISPINFOA);
}

template <class TList>
BOOL SECTreeBase<TList>::NotifyItemExpanding(HTREEITEM item, UINT code)
{
    NMTREEVIEWA info{};
    info.action = code;
    if (const _Node* n = GetNode(item))
        CopyRecord(n, &info.itemNew);
    return this->Notify(&info.hdr, TVN_ITEMEXPANDINGA) == 1;
}

template <class TList>
void SECTreeBase<TList>::NotifyItemExpanded(HTREEITEM item, UINT code)
{
    NMTREEVIEWA info{};
    info.action = code;
    if (const _Node* n = GetNode(item)) {
        CopyRecord(n, &info.itemNew);
        info.itemNew.state = n->IsExpanded() ? TVIS_EXPANDED : 0;
    }
    this->Notify(&info.hdr, TVN_ITEMEXPANDEDA);
}

template <class TList>
BOOL SECTreeBase<TList>::NotifyDeleteTreeItem(HTREEITEM item)
{
    TVITEMA record{};
    record.mask = TVIF_HANDLE | TVIF_PARAM;
    record.hItem = item;
    if (!GetItem(&record, false, false))
        return FALSE;
    NMTREEVIEWA info{};
    info.action = TVN_DELETEITEMA;
    info.itemOld = record;
    this->Notify(&info.hdr, TVN_DELETEITEMA);
    if (m_pStorage)
        m_pStorage->RemoveItem(treelist::detail::Code(item));
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::NotifyBeginDrag(int item, int x, int y)
{
    if (!(m_dwTreeStyle & TVS_DISABLEDRAGDROP)) {
        NMTREEVIEWA info{};
        FillTreeNotify(&info, item, -1);
        info.ptDrag = POINT{x, y};
        this->Notify(&info.hdr, TVN_BEGINDRAGA);
    }
    this->m_bItemDrag = false;
}

template <class TList>
void SECTreeBase<TList>::NotifyBeginRDrag(int item, int x, int y)
{
    if (!(m_dwTreeStyle & TVS_DISABLEDRAGDROP)) {
        NMTREEVIEWA info{};
        FillTreeNotify(&info, item, -1);
        info.ptDrag = POINT{x, y};
        this->Notify(&info.hdr, TVN_BEGINRDRAGA);
    }
    this->m_bItemDrag = false;
}

template <class TList>
BOOL SECTreeBase<TList>::NotifyBeginLabelEdit(int item, int subItem)
{
    if (subItem != 0)
        return TList::NotifyBeginLabelEdit(item, subItem);
    const _Node* node = GetNode(GetItemAt(item));
    if (!node)
        return TRUE;
    NMTVDISPINFOA info{};
    CopyRecord(node, &info.item);
    info.item.mask |= TVIF_TEXT;
    return static_cast<BOOL>(this->Notify(&info.hdr, TVN_BEGINLABELEDITA));
}

template <class TList>
BOOL SECTreeBase<TList>::NotifyEndLabelEdit(int item, int subItem, CString* text, bool accept)
{
    if (subItem != 0)
        return TList::NotifyEndLabelEdit(item, subItem, text, accept);
    const _Node* node = GetNode(GetItemAt(item));
    if (!node)
        return FALSE;
    NMTVDISPINFOA info{};
    CopyRecord(node, &info.item);
    info.item.mask |= TVIF_TEXT;
    // The whole edited text, with room for the owner to change it.
    std::vector<char> buffer;
    if (accept && text) {
        const size_t length = static_cast<size_t>(text->GetLength());
        buffer.assign(std::max<size_t>(length + 1, treelist::kDispInfoCapacity), '\0');
        std::copy_n(text->GetString(), length, buffer.begin());
        info.item.pszText = buffer.data();
        info.item.cchTextMax = static_cast<int>(buffer.size());
    } else {
        info.item.pszText = nullptr;
    }
    const LRESULT answer = this->Notify(&info.hdr, TVN_ENDLABELEDITA);
    if (!answer || !accept || !text)
        return FALSE;
    *text = CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), buffer.size())));
    return TRUE;
}

template <class TList>
void SECTreeBase<TList>::OnLabelEdited(int item, int subItem)
{
    if (subItem != 0) {
        TList::OnLabelEdited(item, subItem);
        return;
    }
    static const UINT message = ::RegisterWindowMessage("SECTreeCtrlNotifyEndLabelEditRegMsg");
    CWnd* target = this->GetNotifyWnd();
    if (target && target->m_hWnd && this->m_hWnd)
        target->SendMessage(message, static_cast<WPARAM>(this->GetDlgCtrlID()), reinterpret_cast<LPARAM>(GetItemAt(item)));
}

template <class TList>
void SECTreeBase<TList>::NotifyKeyDown(UINT key)
{
    NMTVKEYDOWN info{};
    info.wVKey = static_cast<WORD>(key);
    this->Notify(&info.hdr, TVN_KEYDOWN);
}

template <class TList>
void SECTreeBase<TList>::NotifyGetDispInfo(LVITEMA* item)
{
    if (item->iSubItem > 0 && (item->mask & LVIF_TEXT) && m_pStorage) {
        m_pStorage->GetText(treelist::detail::Code(GetItemAt(item->iItem)), item->iSubItem, item->pszText, item->cchTextMax);
        return;
    }
    TList::NotifyGetDispInfo(item);
}

template <class TList>
void SECTreeBase<TList>::NotifySetDispInfo(LVITEMA* item)
{
    if (item->iSubItem > 0 && (item->mask & LVIF_TEXT) && m_pStorage && item->pszText != LPSTR_TEXTCALLBACK)
        m_pStorage->SetText(treelist::detail::Code(GetItemAt(item->iItem)), item->iSubItem, CString(item->pszText ? item->pszText : ""));
    TList::NotifySetDispInfo(item);
}
