/*
 * Builds trees of named nodes whose values are kept as text, saves them to the registry or an ini
 * file and loads them into fresh nodes for comparison. A node gets its name and parent through
 * Create before it accepts values or children, and node calls such as AddValue answer 0 or error
 * bits. SaveTree and LoadTree work through a strategy that turns the names along a node's path
 * into a key or section, so a loading root needs the saved root's name. The ini strategy answers
 * from one reading of the file until something is written through it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/IniFile.h"
#include "platform/core/tests/RegistryTestSupport.h"
#include "uikit/persist/SECPTNStrategy.h"
#include "uikit/persist/SECPersistentTreeNode.h"

namespace {

using Node = SECPersistentTreeNode;

// Since 37 is odd, the bytes repeat only after 256 steps, so a lost or exchanged byte in a block
// of 126 shows. The cast wraps: index 7 gives 270, stored as 14.
std::vector<BYTE> Bytes(size_t count)
{
    std::vector<BYTE> bytes(count);
    for (size_t index = 0; index < count; ++index)
        bytes[index] = static_cast<BYTE>(index * 37 + 11);
    return bytes;
}

// GetValue hands over an array that is freed here with delete[] after the copy. If it fails and
// leaves null and 0, the range is empty and so is the result; the code goes out through the
// parameter.
std::vector<BYTE> ReadBytes(Node& node, const char* name, UINT& code)
{
    BYTE* data = nullptr;
    UINT count = 0;
    code = node.GetValue(name, &data, &count);
    std::unique_ptr<BYTE[]> owned(data);
    return {data, data + count};
}

std::string Text(Node& node, const char* name)
{
    CString value;
    node.GetValue(name, value, "<missing>");
    return value.str();
}

TEST(PersistentTreeTest, CreateAndAddChildCodes)
{
    SECPTNFactory factory;
    Node* root = factory.CreateNode("Root", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Create("Again", nullptr), Node::kAlreadyCreated);
    EXPECT_EQ(root->GetName(), "Root");

    Node* unnamed = factory.CreateNode(RUNTIME_CLASS(SECPersistentTreeNode));
    EXPECT_EQ(unnamed->Create("", root), Node::kNoName);
    EXPECT_EQ(root->AddChild(nullptr), Node::kNoName);

    Node* child = factory.CreateNode("Child", root);
    ASSERT_NE(child, nullptr);
    Node twin;
    EXPECT_EQ(twin.Create("Child", root), Node::kChildExists);
    EXPECT_FALSE(twin.IsCreated());
    EXPECT_EQ(factory.CreateNode("Child", root), nullptr);

    Node loose;
    EXPECT_EQ(loose.AddChild(&twin), Node::kNotCreated);
    EXPECT_EQ(child->GetPathNames(), (std::vector<CString>{"Child", "Root"}));
}

TEST(PersistentTreeTest, ChildAndParentMayDieInEitherOrder)
{
    SECPTNFactory factory;
    Node* root = factory.CreateNode("Root", nullptr);
    {
        // The destructor of this node on the stack has to unlink it from root, or root would keep
        // a pointer to a dead object.
        Node child;
        ASSERT_EQ(child.Create("Temp", root), 0u);
    }
    EXPECT_EQ(root->FindChild("Temp"), nullptr);
    Node* child = factory.CreateNode("Kept", root);
    // Destroying the parent does not destroy its children: Kept lives on with a null parent. root
    // then dangles, so the second DestroyNode may only compare the address with the nodes the
    // factory still holds.
    EXPECT_TRUE(factory.DestroyNode(root));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(factory.DestroyNode(root));
}

TEST(PersistentTreeTest, ValuesKeepOrderAndRefuseOverwrite)
{
    Node node;
    // Two errors are reported in one answer, so the codes are bits and must be tested as such.
    EXPECT_EQ(node.AddValue("", CString("x"), FALSE), Node::kNotCreated | Node::kNoValueName);
    ASSERT_EQ(node.Create("N", nullptr), 0u);
    ASSERT_EQ(node.AddValue("a", CString("old"), FALSE), 0u);
    ASSERT_EQ(node.AddValue("b", 42, FALSE), 0u);
    EXPECT_EQ(node.AddValue("a", CString("new"), FALSE), Node::kValueExists);
    EXPECT_EQ(Text(node, "a"), "old");
    EXPECT_EQ(node.AddValue("a", CString("new"), TRUE), 0u);
    EXPECT_EQ(Text(node, "a"), "new");
    EXPECT_EQ(Text(node, "A"), "<missing>");

    int number = 0;
    EXPECT_EQ(node.GetValue("b", number, 7), 0u);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(node.GetValue("missing", number, 7), Node::kNoValue);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(node.DeleteValue("a"), 0u);
    EXPECT_EQ(node.DeleteValue("a"), Node::kNoValue);
}

TEST(PersistentTreeTest, TextConversions)
{
    Node node;
    ASSERT_EQ(node.Create("N", nullptr), 0u);
    // Of these texts only the three spellings of true count as true, so 1 is false. Numbers are
    // read up to the first character that does not fit: "  -12x" gives -12, and text without
    // digits gives 0. None of this is an error.
    const struct {
        const char* text;
        bool flag;
        long number;
    } cases[] = {{"true", true, 0}, {"True", true, 0}, {"TRUE", true, 0}, {"1", false, 1},
                 {"False", false, 0}, {"  -12x", false, -12}, {"", false, 0}};
    for (const auto& c : cases) {
        node.AddValue("v", CString(c.text), TRUE);
        // The defaults differ from what is expected, so a read that fell back on them would fail.
        bool flag = !c.flag;
        long number = 99;
        EXPECT_EQ(node.GetValue("v", flag, !c.flag), 0u);
        EXPECT_EQ(node.GetValue("v", number, 99L), 0u);
        EXPECT_EQ(flag, c.flag) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
    node.AddValue("b", true, TRUE);
    EXPECT_EQ(Text(node, "b"), "True");
}

TEST(PersistentTreeTest, BinaryValuesSplitAt250Letters)
{
    Node node;
    ASSERT_EQ(node.Create("N", nullptr), 0u);
    // Each byte becomes two letters counted from A, low half first: 0x3C has the halves C = 12 and
    // 3, which give M and D.
    const BYTE one = 0x3C;
    ASSERT_EQ(node.AddValue("one", &one, 1, FALSE), 0u);
    EXPECT_EQ(Text(node, "one"), "MD");

    // 125 bytes make 250 letters and stay whole. One more byte makes 252, stored as a piece of 250
    // and one of 2 with a count beside them and no plain value.
    const auto small = Bytes(125);
    ASSERT_EQ(node.AddValue("small", small.data(), 125, FALSE), 0u);
    EXPECT_EQ(Text(node, "small").size(), 250u);
    EXPECT_EQ(node.FindPair("small_BinCount"), nullptr);

    const auto big = Bytes(126);
    ASSERT_EQ(node.AddValue("big", big.data(), 126, FALSE), 0u);
    EXPECT_EQ(node.FindPair("big"), nullptr);
    EXPECT_EQ(Text(node, "big_BinCount"), "2");
    EXPECT_EQ(Text(node, "big_BinVal0").size(), 250u);
    EXPECT_EQ(Text(node, "big_BinVal1").size(), 2u);

    UINT code = 1;
    EXPECT_EQ(ReadBytes(node, "small", code), small);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ReadBytes(node, "big", code), big);
    EXPECT_EQ(code, 0u);

    // Storing a short value again replaces an earlier split one.
    ASSERT_EQ(node.AddValue("big", &one, 1, TRUE), 0u);
    EXPECT_EQ(ReadBytes(node, "big", code), std::vector<BYTE>{0x3C});
    EXPECT_EQ(node.AddValue("big", &one, 1, FALSE), Node::kValueExists);
}

TEST(PersistentTreeTest, ForeignBinaryTextsGiveClearCodes)
{
    Node node;
    ASSERT_EQ(node.Create("N", nullptr), 0u);
    BYTE* data = nullptr;
    UINT count = 0;
    EXPECT_EQ(node.GetValue("x", nullptr, &count), Node::kNoBuffer);
    EXPECT_EQ(node.AddValue("x", static_cast<const BYTE*>(nullptr), 3, FALSE), Node::kNoBuffer);
    EXPECT_EQ(node.GetValue("x", &data, &count), Node::kNoValue);

    // Letters are taken in pairs: MDA gives one byte and its odd last letter is dropped, while M
    // alone has no pair and fails, as do empty text and letters outside the code.
    const struct {
        const char* text;
        UINT code;
        std::vector<BYTE> bytes;
    } cases[] = {{"MDA", 0, {0x3C}}, {"", Node::kFailed, {}}, {"zz", Node::kFailed, {}}, {"M", Node::kFailed, {}}};
    for (const auto& c : cases) {
        node.AddValue("x", CString(c.text), TRUE);
        UINT code = 1;
        EXPECT_EQ(ReadBytes(node, "x", code), c.bytes) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
    // The count promises two billion pieces, none of which is there; the answer must be kFailed,
    // not a buffer of that size.
    node.AddValue("y_BinCount", CString("2000000000"), TRUE);
    UINT code = 0;
    ReadBytes(node, "y", code);
    EXPECT_EQ(code, Node::kFailed);
}

class PersistentTreeStoreTest : public TempRegistry {
protected:
    // Root R with values, child C with a long value, an empty child E and grandchild G under C.
    void BuildTree()
    {
        mRoot = mFactory.CreateNode("R", nullptr);
        mRoot->AddValue("name", CString("root"), FALSE);
        mRoot->AddValue("count", 3, FALSE);
        Node* child = mFactory.CreateNode("C", mRoot);
        child->AddValue("long", CString(std::string(300, 'q')), FALSE);
        mFactory.CreateNode("E", mRoot);
        mFactory.CreateNode("G", child)->AddValue("g", CString("deep"), FALSE);
    }

    SECPTNFactory mFactory;
    Node* mRoot = nullptr;
};

TEST_F(PersistentTreeStoreTest, RegistryTreeReadsBackAndDropsStaleKeys)
{
    BuildTree();
    SECPTNStrategyRegistry strategy("Software\\Test\\Base");
    // Names run from the node up to the root, as GetPathNames returns them, and the path turns
    // them round below the base key.
    EXPECT_EQ(strategy.BuildKeyPath({"B", "A"}), "Software\\Test\\Base\\A\\B\\");
    ASSERT_TRUE(mRoot->SaveTree(&strategy));

    Node loaded;
    ASSERT_EQ(loaded.Create("R", nullptr), 0u);
    ASSERT_TRUE(loaded.LoadTree(&strategy));
    EXPECT_EQ(Text(loaded, "name"), "root");
    EXPECT_EQ(Text(loaded, "count"), "3");
    EXPECT_EQ(loaded.GetChildNames(), std::vector<CString>{"C"}); // E held nothing: no key
    Node* child = loaded.FindChild("C");
    EXPECT_EQ(Text(*child, "long").size(), 300u);
    EXPECT_EQ(Text(*child->FindChild("G"), "g"), "deep");

    // Saving must delete the key of a child that is gone, with G below it, or the next load would
    // bring C back.
    mFactory.DestroyNode(mRoot->FindChild("C"));
    ASSERT_TRUE(mRoot->SaveTree(&strategy));
    Node again;
    again.Create("R", nullptr);
    ASSERT_TRUE(again.LoadTree(&strategy));
    EXPECT_TRUE(again.GetChildNames().empty());

    Node foreign;
    foreign.Create("Other", nullptr);
    EXPECT_FALSE(foreign.LoadTree(&strategy));
}

TEST_F(PersistentTreeStoreTest, IniTreeKeepsEmptyChildrenAndCutsLongValues)
{
    BuildTree();
    const std::string file = mTemp.File("tree.wsp");
    SECPTNStrategyProfile strategy(file.c_str());
    ASSERT_TRUE(mRoot->SaveTree(&strategy));
    std::string stored;
    qvx::IniFile ini;
    ASSERT_TRUE(ini.Load(file));
    // Children are listed by numbered keys in the parent's section, and each section is named by
    // the path from the root, joined with dots.
    ASSERT_TRUE(ini.Value("R", "ptn_Child1", stored));
    EXPECT_EQ(stored, "C");
    ASSERT_TRUE(ini.Value("R.C.G", "g", stored));

    Node loaded;
    ASSERT_EQ(loaded.Create("R", nullptr), 0u);
    ASSERT_TRUE(loaded.LoadTree(&strategy));
    EXPECT_EQ(Text(loaded, "name"), "root");
    EXPECT_EQ(loaded.GetChildNames(), (std::vector<CString>{"C", "E"}));
    Node* child = loaded.FindChild("C");
    EXPECT_EQ(Text(*child, "long"), std::string(254, 'q'));
    EXPECT_EQ(Text(*child->FindChild("G"), "g"), "deep");
    EXPECT_EQ(loaded.FindPair("ptn_Child1"), nullptr);

    Node empty;
    empty.Create("E", nullptr);
    EXPECT_FALSE(empty.LoadTree(&strategy));
}

TEST_F(PersistentTreeStoreTest, IniTreesLoadFromOneReadingOfTheFile)
{
    // A file of many keys was read again for every key of every node: a minute for 60 KB.
    BuildTree();
    const std::string file = mTemp.File("tree.wsp");
    SECPTNStrategyProfile strategy(file.c_str());
    ASSERT_TRUE(mRoot->SaveTree(&strategy));
    std::vector<CString> childNames, valueNames, values;
    ASSERT_TRUE(strategy.ReadNode({"R"}, childNames, valueNames, values));
    EXPECT_EQ(childNames, (std::vector<CString>{"C", "E"}));

    // Replaced after the first node was read: the rest of the tree still comes from that reading.
    ASSERT_TRUE(qvx::IniFile("[R]\nname=other\n").Save(file));
    Node loaded;
    loaded.Create("R", nullptr);
    ASSERT_TRUE(loaded.LoadTree(&strategy));
    EXPECT_EQ(Text(loaded, "name"), "root");
    Node* child = loaded.FindChild("C");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Text(*child->FindChild("G"), "g"), "deep");

    // A write through the strategy reads the file afresh.
    mFactory.DestroyNode(mRoot->FindChild("C"));
    // The file now holds only name=other, so E can come back only from this save; C would return
    // if the earlier reading were still used.
    ASSERT_TRUE(mRoot->SaveTree(&strategy));
    Node again;
    again.Create("R", nullptr);
    ASSERT_TRUE(again.LoadTree(&strategy));
    EXPECT_EQ(again.GetChildNames(), std::vector<CString>{"E"});
}

TEST_F(PersistentTreeStoreTest, IniTreesLoadAtMost64Levels)
{
    // Every section lists a child named like itself, so the chain is as deep as the reader goes.
    const std::string file = mTemp.File("deep.wsp");
    std::string section = "L";
    std::string text;
    // 70 levels exceed the limit of 64, so the reader's own limit ends the chain and not the data.
    // The first sections are L, L.L and L.L.L.
    for (int level = 1; level <= 70; ++level) {
        text += "[" + section + "]\nv=" + std::to_string(level) + "\nptn_Child1=L\n";
        section += ".L";
    }
    ASSERT_TRUE(qvx::IniFile(text).Save(file));
    SECPTNStrategyProfile strategy(file.c_str());
    Node root;
    root.Create("L", nullptr);
    ASSERT_TRUE(root.LoadTree(&strategy));
    int depth = 0;
    // The root counts as level 1, so a depth of 64 means 63 nodes below it.
    for (Node* node = &root; node != nullptr; node = node->FindChild("L"))
        ++depth;
    EXPECT_EQ(depth, Node::kMaxLoadDepth);
}

} // namespace
