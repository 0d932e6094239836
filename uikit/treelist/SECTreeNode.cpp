#include "uikit/treelist/SECTreeNode.h"

SECTreeNode::~SECTreeNode()
{
    DeleteChildren();
}

WORD SECTreeNode::GetLevel() const
{
    WORD level = 0;
    for (const SECTreeNode* n = GetParent(); n; n = n->GetParent())
        ++level;
    return level;
}

int SECTreeNode::GetDepth() const
{
    int depth = 0;
    for (const SECTreeNode* n = m_pParent; n; n = n->m_pParent)
        ++depth;
    return depth;
}

SECTreeNode* SECTreeNode::GetRoot()
{
    SECTreeNode* n = this;
    while (n->m_pParent)
        n = n->m_pParent;
    return n;
}

SECTreeNode* SECTreeNode::GetFirstSibling()
{
    SECTreeNode* n = this;
    while (SECTreeNode* prev = n->GetPrevSibling())
        n = prev;
    return n;
}

SECTreeNode* SECTreeNode::GetLastSibling()
{
    SECTreeNode* n = this;
    while (SECTreeNode* next = n->GetNextSibling())
        n = next;
    return n;
}

SECTreeNode* SECTreeNode::GetLastChild() const
{
    SECTreeNode* child = GetFirstChild();
    return child ? child->GetLastSibling() : nullptr;
}

SECTreeNode* SECTreeNode::GetFirstLeaf() const
{
    if (!m_pFirstChild)
        return nullptr;
    SECTreeNode* n = m_pFirstChild;
    while (SECTreeNode* child = n->GetFirstChild())
        n = child;
    return n;
}

SECTreeNode* SECTreeNode::GetLastDescendant()
{
    SECTreeNode* n = this;
    while (SECTreeNode* last = n->GetLastChild())
        n = last;
    return n;
}

void SECTreeNode::Unlink()
{
    if (m_pNextSibling)
        m_pNextSibling->m_pPrevSibling = m_pPrevSibling;
    if (m_pPrevSibling)
        m_pPrevSibling->m_pNextSibling = m_pNextSibling;
    if (m_pParent && m_pParent->m_pFirstChild == this)
        m_pParent->m_pFirstChild = m_pNextSibling;
    m_pParent = nullptr;
}

BOOL SECTreeNode::AddChild(SECTreeNode* node, std::uintptr_t position)
{
    if (!node)
        return FALSE;
    node->m_pParent = this;
    if (!m_pFirstChild) {
        m_pFirstChild = node;
        node->m_pNextSibling = nullptr;
        node->m_pPrevSibling = nullptr;
        return TRUE;
    }
    if (position == kLast || position == kLastToo) {
        SECTreeNode* last = m_pFirstChild;
        while (last->m_pNextSibling)
            last = last->m_pNextSibling;
        last->m_pNextSibling = node;
        node->m_pPrevSibling = last;
        node->m_pNextSibling = nullptr;
        return TRUE;
    }
    if (position != kFirst) {
        auto* after = reinterpret_cast<SECTreeNode*>(position);
        SECTreeNode* child = m_pFirstChild;
        while (child && child != after)
            child = child->m_pNextSibling;
        if (!child)
            return FALSE;
        node->m_pNextSibling = child->m_pNextSibling;
        node->m_pPrevSibling = child;
        if (child->m_pNextSibling)
            child->m_pNextSibling->m_pPrevSibling = node;
        child->m_pNextSibling = node;
        return TRUE;
    }
    node->m_pPrevSibling = nullptr;
    node->m_pNextSibling = m_pFirstChild;
    m_pFirstChild->m_pPrevSibling = node;
    m_pFirstChild = node;
    return TRUE;
}

void SECTreeNode::DeleteChildren()
{
    while (SECTreeNode* leaf = GetFirstLeaf()) {
        leaf->Unlink();
        delete leaf;
    }
}

void SECTreeNode::DeleteChildNodes()
{
    while (SECTreeNode* child = GetFirstChild()) {
        child->Unlink();
        delete child;
    }
}

SECTreeNode* SECTreeNode::GetSibling(int index)
{
    SECTreeNode* n = GetFirstSibling();
    for (int i = 0; n && i < index; ++i)
        n = n->GetNextSibling();
    return index < 0 ? nullptr : n;
}

void SECTreeNode::MoveUp()
{
    SECTreeNode* prev = m_pPrevSibling;
    if (!prev)
        return;
    SECTreeNode* before = prev->m_pPrevSibling;
    SECTreeNode* after = m_pNextSibling;
    if (before)
        before->m_pNextSibling = this;
    if (after)
        after->m_pPrevSibling = prev;
    m_pPrevSibling = before;
    m_pNextSibling = prev;
    prev->m_pPrevSibling = this;
    prev->m_pNextSibling = after;
    if (m_pParent && m_pParent->m_pFirstChild == prev)
        m_pParent->m_pFirstChild = this;
}

SECTreeNode* SECTreeNode::GetNextInTree() const
{
    if (SECTreeNode* child = GetFirstChild())
        return child;
    if (SECTreeNode* next = GetNextSibling())
        return next;
    for (const SECTreeNode* n = GetParent(); n; n = n->GetParent())
        if (SECTreeNode* next = n->GetNextSibling())
            return next;
    return nullptr;
}

SECTreeNode* SECTreeNode::GetPrevInTree() const
{
    SECTreeNode* prev = GetPrevSibling();
    return prev ? prev->GetLastDescendant() : GetParent();
}

BOOL SECTreeNode::IsAncestorOf(const SECTreeNode* node) const
{
    for (const SECTreeNode* n = node ? node->GetParent() : nullptr; n; n = n->GetParent())
        if (n == this)
            return TRUE;
    return FALSE;
}

BOOL SECTreeNode::IsDescendantOf(const SECTreeNode* node) const
{
    return node && node->IsAncestorOf(this);
}

BOOL SECTreeNode::IsSibling(const SECTreeNode* node)
{
    for (const SECTreeNode* n = GetFirstSibling(); n; n = n->GetNextSibling())
        if (n == node)
            return TRUE;
    return FALSE;
}

int SECTreeNode::GetChildCount() const
{
    int count = 0;
    for (const SECTreeNode* n = GetFirstChild(); n; n = n->GetNextSibling())
        ++count;
    return count;
}

int SECTreeNode::GetDescendantCount() const
{
    int count = 0;
    for (const SECTreeNode* n = GetFirstChild(); n; n = n->GetNextInTree())
        ++count;
    return count;
}

SECTreeNode* SECTreeNode::FindDescendant(const void* key) const
{
    // Pre-order from the first child, so the first leaf is among the first visited.
    SECTreeNode* end = nullptr;
    for (const SECTreeNode* n = this; n; n = n->GetParent())
        if ((end = n->GetNextSibling()))
            break;
    for (SECTreeNode* n = GetFirstChild(); n && n != end; n = n->GetNextInTree())
        if (Matches(key, n))
            return n;
    return nullptr;
}

BOOL SECTreeNode::SetHiddenLevel(WORD level)
{
    if (WORD* field = GetRoot()->HiddenLevelField())
        *field = level;
    return TRUE;
}

WORD SECTreeNode::GetHiddenLevel()
{
    const WORD* field = GetRoot()->HiddenLevelField();
    return field ? *field : 0;
}

WORD SECTreeNodeX::RootLevel() const
{
    const SECTreeNode* root = this;
    while (root->RawParent())
        root = root->RawParent();
    const auto* x = dynamic_cast<const SECTreeNodeX*>(root);
    return x ? x->m_nHiddenLevel : 0;
}

SECTreeNode* SECTreeNodeX::GetParent() const
{
    const WORD level = RootLevel();
    SECTreeNode* parent = RawParent();
    if (level && parent && GetDepth() == level + 1)
        return parent->RawParent();
    return parent;
}

SECTreeNode* SECTreeNodeX::GetFirstChild() const
{
    const WORD level = RootLevel();
    SECTreeNode* child = RawFirstChild();
    if (level && child && level == GetDepth() + 1)
        return child->RawFirstChild();
    return child;
}

SECTreeNode* SECTreeNodeX::GetNextSibling() const
{
    const WORD level = RootLevel();
    if (!level || RawNext() || GetDepth() != level + 1)
        return RawNext();
    const SECTreeNode* hidden = RawParent();
    SECTreeNode* next = hidden ? hidden->RawNext() : nullptr;
    return next ? next->RawFirstChild() : nullptr;
}

SECTreeNode* SECTreeNodeX::GetPrevSibling() const
{
    const WORD level = RootLevel();
    if (!level || RawPrev() || GetDepth() != level + 1)
        return RawPrev();
    const SECTreeNode* hidden = RawParent();
    SECTreeNode* prev = hidden ? hidden->RawPrev() : nullptr;
    if (!prev || !prev->RawFirstChild())
        return nullptr;
    SECTreeNode* last = prev->RawFirstChild();
    while (last->RawNext())
        last = last->RawNext();
    return last;
}

_Node::_Node()
{
    m_item.iImage = kNoImage;
    m_item.iSelectedImage = kNoImage;
}

_Node::~_Node()
{
    DeleteChildren();
}

void _Node::SetExpanded(BOOL expanded)
{
    if (expanded)
        m_item.state |= TVIS_EXPANDED;
    else
        m_item.state &= ~TVIS_EXPANDED;
}

void _Node::SetTextCallback()
{
    m_strText.clear();
    m_bTextCallback = true;
}

void _Node::SetText(const char* text)
{
    m_bTextCallback = false;
    m_strText = text ? text : "";
}
