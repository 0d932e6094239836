// Tree nodes: linking, pre-order walks across subtrees, levels with a hidden level, and deletion.

#include <gtest/gtest.h>

#include <vector>

#include "uikit/treelist/SECTreeNode.h"

namespace {

// root - a - a1, a2
//      - b - b1
//      - c
struct Sample {
    Sample()
    {
        root.AddChild(a, SECTreeNode::kLast);
        root.AddChild(b, SECTreeNode::kLast);
        root.AddChild(c, SECTreeNode::kLast);
        a->AddChild(a1, SECTreeNode::kLast);
        a->AddChild(a2, SECTreeNode::kLast);
        b->AddChild(b1, SECTreeNode::kLast);
    }
    _Node root;
    _Node* a = new _Node;
    _Node* b = new _Node;
    _Node* c = new _Node;
    _Node* a1 = new _Node;
    _Node* a2 = new _Node;
    _Node* b1 = new _Node;
};

TEST(TreeNode, PreOrderWalksOnIntoTheEnclosingTree)
{
    Sample s;
    std::vector<SECTreeNode*> order;
    for (SECTreeNode* n = s.root.GetFirstChild(); n; n = n->GetNextInTree())
        order.push_back(n);
    EXPECT_EQ(order, (std::vector<SECTreeNode*>{s.a, s.a1, s.a2, s.b, s.b1, s.c}));
    EXPECT_EQ(s.a2->GetNextInTree(), s.b);  // from a subtree's last node
    EXPECT_EQ(s.c->GetNextInTree(), nullptr);
    EXPECT_EQ(s.b->GetPrevInTree(), s.a2);
    EXPECT_EQ(s.a1->GetPrevInTree(), s.a);
    EXPECT_EQ(s.root.GetPrevInTree(), nullptr);
    EXPECT_EQ(s.root.GetDescendantCount(), 6);
    EXPECT_EQ(s.root.GetLastDescendant(), s.c);
    EXPECT_EQ(s.root.GetFirstLeaf(), s.a1);
}

TEST(TreeNode, LevelsWithAHiddenLevel)
{
    Sample s;
    EXPECT_EQ(s.root.GetLevel(), 0);
    EXPECT_EQ(s.a->GetLevel(), 1);
    EXPECT_EQ(s.a1->GetLevel(), 2);
    s.a1->SetHiddenLevel(1);
    EXPECT_EQ(s.root.GetHiddenLevel(), 1);
    EXPECT_EQ(s.a1->GetLevel(), 1);
    EXPECT_EQ(s.a1->GetParent(), &s.root);
    EXPECT_EQ(s.root.GetFirstChild(), s.a1);
    // The children of the hidden level form one chain; a hidden node without children ends it.
    EXPECT_EQ(s.a2->GetNextSibling(), s.b1);
    EXPECT_EQ(s.b1->GetPrevSibling(), s.a2);
    EXPECT_EQ(s.b1->GetNextSibling(), nullptr);
}

TEST(TreeNode, AddChildPositions)
{
    _Node parent;
    _Node outsider;
    auto* first = new _Node;
    // Without children the position is ignored, even a node that is not a child.
    EXPECT_TRUE(parent.AddChildAfter(first, &outsider));
    auto* second = new _Node;
    EXPECT_FALSE(parent.AddChildAfter(second, &outsider));
    EXPECT_EQ(second->RawParent(), &parent);  // parent link set, not linked
    EXPECT_EQ(parent.GetChildCount(), 1);
    second->SetParent(nullptr);
    EXPECT_TRUE(parent.AddChild(second, SECTreeNode::kLastToo));
    auto* zeroth = new _Node;
    EXPECT_TRUE(parent.AddChild(zeroth, SECTreeNode::kFirst));
    auto* middle = new _Node;
    EXPECT_TRUE(parent.AddChildAfter(middle, first));
    EXPECT_EQ(zeroth->GetSibling(2), middle);
    EXPECT_EQ(parent.GetLastChild(), second);
    middle->MoveUp();
    EXPECT_EQ(zeroth->GetSibling(1), middle);
    zeroth->MoveUp();
    second->MoveUp();
    EXPECT_EQ(parent.GetFirstChild(), zeroth);
}

TEST(TreeNode, UnlinkAndDelete)
{
    Sample s;
    s.a->Unlink();
    EXPECT_EQ(s.root.GetFirstChild(), s.b);
    EXPECT_EQ(s.b->GetPrevSibling(), nullptr);
    EXPECT_TRUE(s.root.IsAncestorOf(s.b1));
    EXPECT_FALSE(s.root.IsAncestorOf(s.a1));
    delete s.a;  // takes a1 and a2 along
    auto* callback = new _Node;
    callback->SetTextCallback();
    s.c->AddChild(callback, SECTreeNode::kLast);
    s.root.DeleteChildNodes();
    EXPECT_EQ(s.root.GetFirstChild(), nullptr);
}

}  // namespace
