#pragma once
// Nodes of an n-ary tree: `SECTreeNode` links parent, siblings and first child; `SECTreeNodeX` hides
// one level of the tree from navigation (its children show as children of the level above); `_Node`
// is one item of the tree control.

#include <cstdint>
#include <string>

#include "platform/user/TreeView.h"

class SECTreeNode {
public:
    // Position codes of AddChild besides a child to link after.
    static constexpr std::uintptr_t kFirst = 0;
    static constexpr std::uintptr_t kLast = 1;
    static constexpr std::uintptr_t kLastToo = 2;

    SECTreeNode() = default;
    virtual ~SECTreeNode();
    SECTreeNode(const SECTreeNode&) = delete;
    SECTreeNode& operator=(const SECTreeNode&) = delete;

    virtual SECTreeNode* GetParent() const { return m_pParent; }
    virtual SECTreeNode* GetNextSibling() const { return m_pNextSibling; }
    virtual SECTreeNode* GetPrevSibling() const { return m_pPrevSibling; }
    virtual SECTreeNode* GetFirstChild() const { return m_pFirstChild; }
    virtual void SetParent(SECTreeNode* node) { m_pParent = node; }
    virtual void SetNextSibling(SECTreeNode* node) { m_pNextSibling = node; }
    virtual void SetPrevSibling(SECTreeNode* node) { m_pPrevSibling = node; }
    virtual void SetFirstChild(SECTreeNode* node) { m_pFirstChild = node; }
    virtual BOOL Matches(const void* /*key*/, const SECTreeNode* /*node*/) const { return FALSE; }
    virtual BOOL IsExpanded() const { return FALSE; }
    virtual void SetExpanded(BOOL /*expanded*/) {}

    WORD GetLevel() const;
    int GetDepth() const;
    SECTreeNode* GetRoot();
    SECTreeNode* GetFirstSibling();
    SECTreeNode* GetLastSibling();
    SECTreeNode* GetLastChild() const;
    SECTreeNode* GetFirstLeaf() const;
    SECTreeNode* GetLastDescendant();
    void Unlink();
    // Links `node` as a child: first (kFirst), last (kLast, kLastToo) or after the child `position`.
    BOOL AddChild(SECTreeNode* node, std::uintptr_t position);
    BOOL AddChildAfter(SECTreeNode* node, SECTreeNode* after) { return AddChild(node, reinterpret_cast<std::uintptr_t>(after)); }
    void DeleteChildren();
    void DeleteChildNodes();
    SECTreeNode* GetSibling(int index);
    void MoveUp();
    SECTreeNode* GetNextInTree() const;
    SECTreeNode* GetPrevInTree() const;
    BOOL IsAncestorOf(const SECTreeNode* node) const;
    BOOL IsDescendantOf(const SECTreeNode* node) const;
    BOOL IsSibling(const SECTreeNode* node);
    int GetChildCount() const;
    int GetDescendantCount() const;
    SECTreeNode* FindDescendant(const void* key) const;
    BOOL SetHiddenLevel(WORD level);
    WORD GetHiddenLevel();

    // Raw links, without the hidden level.
    SECTreeNode* RawParent() const { return m_pParent; }
    SECTreeNode* RawNext() const { return m_pNextSibling; }
    SECTreeNode* RawPrev() const { return m_pPrevSibling; }
    SECTreeNode* RawFirstChild() const { return m_pFirstChild; }

protected:
    virtual WORD* HiddenLevelField() { return nullptr; }

private:
    SECTreeNode* m_pParent = nullptr;
    SECTreeNode* m_pNextSibling = nullptr;
    SECTreeNode* m_pPrevSibling = nullptr;
    SECTreeNode* m_pFirstChild = nullptr;
};

class SECTreeNodeX : public SECTreeNode {
public:
    ~SECTreeNodeX() override { m_nHiddenLevel = 0; }
    SECTreeNode* GetParent() const override;
    SECTreeNode* GetNextSibling() const override;
    SECTreeNode* GetPrevSibling() const override;
    SECTreeNode* GetFirstChild() const override;

protected:
    WORD* HiddenLevelField() override { return &m_nHiddenLevel; }

private:
    WORD RootLevel() const;
    WORD m_nHiddenLevel = 0;
};

// One item of the tree control. The item record fields follow the tree-view item layout so that the
// control copies an item into a notification in one go; the label is owned as a string.
class _Node : public SECTreeNodeX {
public:
    static constexpr int kNoImage = -12;
    static constexpr UINT kExDisabled = 0x100;
    static constexpr UINT kExHidden = 0x200;

    _Node();
    ~_Node() override;
    BOOL IsExpanded() const override { return (m_item.state & TVIS_EXPANDED) != 0; }
    void SetExpanded(BOOL expanded) override;
    virtual BOOL Query(int /*a*/, int /*b*/) const { return FALSE; }

    // The stored label, or the mark that the owner supplies it.
    bool IsTextCallback() const { return m_bTextCallback; }
    void SetTextCallback();
    void SetText(const char* text);
    const std::string& GetText() const { return m_strText; }

    TVITEMA m_item{};  // pszText is not used: the label lives in the string below
    int m_bHeadMarked = 0;
    std::string m_strHead;
    std::string m_strTail;
    int m_nHeadWidth = 0;
    UINT m_nExState = 0;
    UINT m_nRowHeight = 0;

private:
    std::string m_strText;
    bool m_bTextCallback = false;
};
