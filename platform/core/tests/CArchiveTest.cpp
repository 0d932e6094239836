/*
 * Pins the archive's byte format and the way it fails. Store runs a writer over a memory file and
 * returns the bytes, Load runs a reader over given bytes, and ArchiveFailure reports the cause of
 * a thrown CArchiveException. The tests compare stored bytes with hand-written ones, read them
 * back, or feed in damaged ones and check the cause. Nodes own nothing they point at, so tests
 * that make them rely on the shared Live set and finish with ArNode::FreeAll.
 */
#include "platform/core/Afx.h"

#include "platform/core/tests/ThrownCause.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<BYTE>;

// Graph nodes for the archive tests. They do not own each other; every live node is tracked so a
// test can free whatever a failed load left behind.
class ArNode : public CObject {
    DECLARE_SERIAL(ArNode)
public:
    // Runs before Serialize, so a node whose loading throws halfway is already tracked.
    ArNode() { Live().insert(this); }
    ~ArNode() override { Live().erase(this); }

    // Reading must follow the order of writing. A linked node not seen before is written in full
    // in the middle of this one, before other, so a chain of links recurses once per node.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value << name << link << other;
        } else {
            ar >> value >> name;
            // link is extracted by type and refuses anything but an ArNode, while other goes
            // through a CObject pointer and takes any class.
            ar >> link;
            CObject* p = nullptr;
            ar >> p;
            other = p;
        }
    }

    static std::set<ArNode*>& Live()
    {
        static std::set<ArNode*> live;
        return live;
    }
    // Each destructor erases its node from the set, which moves the loop on; iterating over the
    // set while deleting would break the iterator. No pointers are followed, so cycles do no harm.
    static void FreeAll()
    {
        while (!Live().empty())
            delete *Live().begin();
    }

    int value = 0;
    CString name;
    ArNode* link = nullptr;
    CObject* other = nullptr;
};
// The schema, 2, is stored with the class name and shows up as 0x02 0x00 in the expected bytes
// below.
IMPLEMENT_SERIAL(ArNode, CObject, 2)

class ArLeaf : public ArNode {
    DECLARE_SERIAL(ArLeaf)
};
IMPLEMENT_SERIAL(ArLeaf, ArNode, 2)

// Reads every schema from 1 to 5 and remembers the one it got.
class ArVersioned : public CObject {
    DECLARE_SERIAL(ArVersioned)
public:
    // Stores no data, so an object's record is nothing but its tag and, the first time, its class.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
            schema = ar.GetObjectSchema();
    }
    UINT schema = 0;
};
// The versionable flag lets a stored schema other than 5 reach Serialize; without it, as with
// ArNode, a different schema is refused.
IMPLEMENT_SERIAL(ArVersioned, CObject, 5 | VERSIONABLE_SCHEMA)

namespace {

// The archive buffers what it writes, so it is closed before the file's data is taken. An
// exception from write passes through to the caller.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const BYTE* data = file.GetData();
    return Bytes(data, data + file.GetLength());
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    // The memory file wants writable memory and reads from this copy, so the copy is declared
    // first and outlives it.
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

int ArchiveFailure(const std::function<void()>& f) { return ThrownCause<CArchiveException>(f); }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Leaves out the terminating zero, since stored names and strings carry a length instead.
Bytes Text(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

} // namespace

TEST(CArchive, ScalarsAreLittleEndianInTheirWidths)
{
    const Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE(0x01) << WORD(0x0302) << LONG(-2) << DWORD(0x07060504) << 1 << 2u << short(-1) << 'c';
        ar << 1.5f << 2.0 << true << LONGLONG(-1) << ULONGLONG(0x0102030405060708ull);
    });
    // The widths add up to 51 bytes: int takes four, short two, bool and char one. LONG(-2) is FE
    // FF FF FF, 1.5f is 0x3FC00000 and 2.0 is seven zero bytes followed by 0x40.
    const Bytes expected = {0x01, 0x02, 0x03, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x05, 0x06, 0x07, 0x01, 0, 0, 0,
        0x02, 0, 0, 0, 0xFF, 0xFF, 'c', 0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x01, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        BYTE b = 0;
        WORD w = 0;
        LONG l = 0;
        DWORD d = 0;
        int i = 0;
        unsigned u = 0;
        short s = 0;
        char c = 0;
        float f = 0;
        double g = 0;
        bool t = false;
        LONGLONG ll = 0;
        ULONGLONG ull = 0;
        ar >> b >> w >> l >> d >> i >> u >> s >> c >> f >> g >> t >> ll >> ull;
        EXPECT_EQ(b, 1);
        EXPECT_EQ(w, 0x0302);
        EXPECT_EQ(l, -2);
        EXPECT_EQ(d, 0x07060504u);
        EXPECT_EQ(i, 1);
        EXPECT_EQ(u, 2u);
        EXPECT_EQ(s, -1);
        EXPECT_EQ(c, 'c');
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(g, 2.0);
        EXPECT_TRUE(t);
        EXPECT_EQ(ll, -1);
        EXPECT_EQ(ull, 0x0102030405060708ull);
        EXPECT_TRUE(ar.IsBufferEmpty());
        BYTE extra = 0;
        // With all 51 bytes consumed, even a single byte more must throw.
        EXPECT_EQ(ArchiveFailure([&] { ar >> extra; }), CArchiveException::endOfFile);
    });
}

TEST(CArchive, StringLengthPrefixes)
{
    struct Case {
        int length;
        Bytes prefix;
    };
    // Up to 254 the length is one byte. From 255 on, 0xFF is followed by a two-byte length, and
    // from 65534 on by 0xFFFF and a four-byte one. 65534 cannot use the two-byte form because FF
    // FE FF marks a wide string. 70000 is 0x00011170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        CString s;
        // A repeating alphabet rather than one letter, so shifted or lost bytes change the text.
        for (int i = 0; i < c.length; ++i)
            s += static_cast<char>('a' + i % 26);
        const Bytes bytes = Store([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length)) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix) << c.length;
        Load(bytes, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back, s) << c.length;
        });
    }
}

TEST(CArchive, StringBytesAreKeptAsTheyAre)
{
    // Not valid UTF-8, so any conversion on the way would alter it. The literal is split because
    // the e would otherwise be read as part of the hex escape.
    const CString latin("Stra\xDF" "e \xE9\x80");
    const CString utf8("Straße ☃");
    const Bytes bytes = Store([&](CArchive& ar) { ar << latin << utf8 << "literal"; });
    Load(bytes, [&](CArchive& ar) {
        CString a, b, c;
        ar >> a >> b >> c;
        EXPECT_EQ(a, latin);
        EXPECT_EQ(b, utf8);
        EXPECT_EQ(c, "literal");
    });
}

TEST(CArchive, WideStringsAreReadAsUtf8)
{
    // "Aé☃" and a surrogate pair, in the wide form with a one-byte length.
    const Bytes wide = {0xFF, 0xFE, 0xFF, 0x05, 'A', 0x00, 0xE9, 0x00, 0x03, 0x26, 0x3D, 0xD8, 0x00, 0xDE};
    // The length 5 counts 16-bit units, not characters: the pair D83D DE00 is one character,
    // U+1F600, and becomes the four bytes F0 9F 98 80.
    Load(wide, [](CArchive& ar) {
        CString s;
        ar >> s;
        EXPECT_EQ(s, "Aé☃\xF0\x9F\x98\x80");
    });
    // A length byte of 0xFF means that a two-byte length follows: 0x012C is 300 units, hence 600
    // bytes. The units are all zero, so the result also shows that embedded zeros count towards
    // the length.
    const Bytes wideLong = Concat({{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}, Bytes(600, 0)});
    Load(wideLong, [](CArchive& ar) {
        CString s;
        ar >> s;
        EXPECT_EQ(s.GetLength(), 300);
    });
}

TEST(CArchive, ObjectTagsAndSharedReferences)
{
    ArNode& a = *new ArNode;
    ArNode& b = *new ArNode;
    a.value = 1;
    a.name = "a";
    a.link = &b;
    // A reference to itself works only if an object gets its index before its contents are written
    // or read.
    a.other = &a;
    b.value = 2;
    b.name = "b";
    // Storing a already writes b through a.link, so the &b that follows comes out as a mere index.
    const Bytes bytes = Store([&](CArchive& ar) { ar << &a << &b << static_cast<CObject*>(nullptr); });

    // A new class is written as the tag 0xFFFF, the schema 2, the name length 6 and the name.
    // Later a tag with the top bit set means a new object of a known class, one without it an
    // object already stored, and 0 a null pointer.
    const Bytes nodeClass = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00}, Text("ArNode")});
    const Bytes expected = Concat({
        nodeClass,                          // class index 1
        {0x01, 0, 0, 0, 0x01, 'a'},         // object a, index 2
        {0x01, 0x80},                       // a.link: known class 1, object b, index 3
        {0x02, 0, 0, 0, 0x01, 'b'},
        {0x00, 0x00},                       // b.link
        {0x00, 0x00},                       // b.other
        {0x02, 0x00},                       // a.other: object 2
        {0x03, 0x00},                       // b again
        {0x00, 0x00},                       // null
    });
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        ArNode* pa = nullptr;
        ArNode* pb = nullptr;
        // Starts out non-null, so the check below proves that the null tag was really written to
        // it.
        CObject* pNull = reinterpret_cast<CObject*>(1);
        ar >> pa >> pb >> pNull;
        ASSERT_NE(pa, nullptr);
        EXPECT_EQ(pa->value, 1);
        EXPECT_EQ(pa->name, "a");
        EXPECT_EQ(pa->link, pb);
        EXPECT_EQ(pa->other, pa);
        EXPECT_EQ(pb->name, "b");
        EXPECT_EQ(pNull, nullptr);
    });
    ArNode::FreeAll();
}

TEST(CArchive, LargeGraphUsesTheEscapedIndices)
{
    // A two-byte tag reaches index 0x7FFE, or 32766, which this many nodes exceed. The first leaf
    // is node 40002: the 40002 nodes before it and the class ArNode come first, so the class
    // ArLeaf gets index 40004.
    constexpr int kCount = 45000;
    std::vector<ArNode*> nodes;
    for (int i = 0; i < kCount; ++i) {
        // Leaves appear first after index 0x7FFF, so their class index needs the escape too.
        ArNode* node = i >= 40000 && i % 3 == 0 ? new ArLeaf : new ArNode;
        node->value = i;
        nodes.push_back(node);
    }
    // Mostly backward references (a long forward chain would recurse as deep as it is long).
    const auto linkOf = [](int i) { return i % 7 == 0 ? -1 : static_cast<int>((i * 7919LL + 13) % i); };
    // Node 2000 points ahead to 2001, which is therefore written inside it; node 2001 points back
    // to 1000. The forward steps never follow one another, so the recursion stays shallow.
    const auto otherOf = [](int i) { return i % 1000 == 0 && i + 1 < kCount ? i + 1 : i / 2; };
    for (int i = 0; i < kCount; ++i) {
        nodes[i]->link = linkOf(i) < 0 ? nullptr : nodes[linkOf(i)];
        nodes[i]->other = nodes[otherOf(i)];
    }
    CObArray array;
    for (ArNode* node : nodes)
        array.Add(node);
    const Bytes bytes = Store([&](CArchive& ar) { array.Serialize(ar); });

    // The originals stay alive through the Live set and serve to compare classes by position with
    // the loaded nodes.
    std::vector<ArNode*> stored = nodes;
    nodes.clear();
    Load(bytes, [&](CArchive& ar) {
        CObArray back;
        back.Serialize(ar);
        ASSERT_EQ(back.GetSize(), kCount);
        for (int i = 0; i < kCount; ++i) {
            ArNode* node = DYNAMIC_DOWNCAST(ArNode, back[i]);
            ASSERT_NE(node, nullptr);
            ASSERT_EQ(node->value, i);
            ASSERT_EQ(node->IsKindOf(RUNTIME_CLASS(ArLeaf)), stored[i]->IsKindOf(RUNTIME_CLASS(ArLeaf))) << i;
            // Compares addresses, not values: a reference must lead to the very object that the
            // array holds at that place.
            ASSERT_EQ(node->link, linkOf(i) < 0 ? nullptr : back[linkOf(i)]) << i;
            ASSERT_EQ(node->other, back[otherOf(i)]) << i;
        }
    });
    ArNode::FreeAll();
}

TEST(CArchive, EscapedTagsAtTheIndexLimit)
{
    // Indices 1..0x7FFE go to objects both sides know, so the class gets 0x7FFF and the node 0x8000.
    std::deque<CObList> known(0x7FFE);
    ArNode& n = *new ArNode;
    ArNode& m = *new ArNode;
    // MapObject uses up an index without writing a byte, which reaches the limit without storing
    // 32766 objects.
    const Bytes bytes = Store([&](CArchive& ar) {
        for (CObList& list : known)
            ar.MapObject(&list);
        ar << &n << &n << &m;
    });
    // Nine bytes: four for the value, one for the empty name and two for each null pointer.
    const Bytes node = {0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00};
    // An escaped tag is 0x7FFF followed by a four-byte index whose top bit marks a class:
    // 0x00008000 is the object n, 0x80007FFF the class ArNode.
    const Bytes expected = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00}, Text("ArNode"), node,
        {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00},             // n again: object 0x8000
        {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80}, node});     // m: known class 0x7FFF
    EXPECT_EQ(bytes, expected);

    // The reader must map the same number of objects before reading, or its indices would not
    // match the writer's.
    Load(bytes, [&](CArchive& ar) {
        for (CObList& list : known)
            ar.MapObject(&list);
        CObject* first = ar.ReadObject(nullptr);
        EXPECT_EQ(ar.ReadObject(nullptr), first);
        CObject* second = ar.ReadObject(RUNTIME_CLASS(ArNode));
        EXPECT_NE(second, first);
    });
    ArNode::FreeAll();
}

TEST(CArchive, ListsSerializeTheirCountAndObjects)
{
    ArNode& a = *new ArNode;
    CObList list;
    list.AddTail(&a);
    list.AddTail(static_cast<CObject*>(nullptr));
    list.AddTail(&a);
    // Storing through a pointer writes the class record too, so loading creates a new list that
    // the reader has to delete.
    const Bytes bytes = Store([&](CArchive& ar) { ar << &list; });
    Load(bytes, [](CArchive& ar) {
        CObList* back = nullptr;
        ar >> back;
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->GetCount(), 3);
        POSITION pos = back->GetHeadPosition();
        CObject* first = back->GetNext(pos);
        EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(ArNode)));
        EXPECT_EQ(back->GetNext(pos), nullptr);
        EXPECT_EQ(back->GetNext(pos), first);
        // Deletes only the list; the nodes it points at are left for FreeAll.
        delete back;
    });
    ArNode::FreeAll();
}

TEST(CArchive, ClassAndSchemaChecks)
{
    const Bytes unknown = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x07, 0x00}, Text("NoClass")});
    EXPECT_EQ(ArchiveFailure([&] { Load(unknown, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
        CArchiveException::badClass);

    // Eight bytes of name that begin with "ArNode" and a zero. A comparison that stopped at the
    // zero would wrongly accept the class.
    const Bytes embeddedZero = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x08, 0x00}, Text("ArNode"), {0x00, 0x01}});
    EXPECT_EQ(ArchiveFailure([&] { Load(embeddedZero, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
        CArchiveException::badClass);

    // ArNode is declared with schema 2 and without the versionable flag, so schema 3 is refused.
    const Bytes wrongSchema = Concat({{0xFF, 0xFF, 0x03, 0x00, 0x06, 0x00}, Text("ArNode")});
    EXPECT_EQ(ArchiveFailure([&] { Load(wrongSchema, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
        CArchiveException::badSchema);

    // The second object is only the tag 0x8001, which carries no schema; it must get 3 from the
    // class record read earlier.
    const Bytes versioned = Concat({{0xFF, 0xFF, 0x03, 0x00, 0x0B, 0x00}, Text("ArVersioned"), {0x01, 0x80}});
    Load(versioned, [](CArchive& ar) {
        CObject* first = ar.ReadObject(nullptr);
        CObject* second = ar.ReadObject(RUNTIME_CLASS(ArVersioned));
        EXPECT_EQ(static_cast<ArVersioned*>(first)->schema, 3u);
        EXPECT_EQ(static_cast<ArVersioned*>(second)->schema, 3u);
        delete first;
        delete second;
    });

    // A node where a list is asked for.
    ArNode& node = *new ArNode;
    // The second mention is a bare index. The checks below thus cover both the class of a new
    // object and that of one already loaded.
    const Bytes stored = Store([&](CArchive& ar) { ar << &node << &node; });
    EXPECT_EQ(ArchiveFailure([&] {
        Load(stored, [](CArchive& ar) {
            CObList* list = nullptr;
            ar >> list;
        });
    }),
        CArchiveException::badClass);
    EXPECT_EQ(ArchiveFailure([&] {
        Load(stored, [](CArchive& ar) {
            ArNode* first = nullptr;
            ar >> first;
            CObList* list = nullptr;
            ar >> list;
        });
    }),
        CArchiveException::badClass);
    ArNode::FreeAll();

    // Typed extraction also works for classes declared only dynamic.
    EXPECT_EQ(ArchiveFailure([&] {
        Load(stored, [](CArchive& ar) {
            CException* wrong = nullptr;
            ar >> wrong;
        });
    }),
        CArchiveException::badClass);
    // From here on only the stored bytes are used; the node they came from was freed by the
    // earlier FreeAll.
    ArNode::FreeAll();

    // Class records on their own: the second mention of a class is its index.
    const Bytes classes = Store([](CArchive& ar) {
        ar.SerializeClass(RUNTIME_CLASS(ArLeaf));
        ar.WriteClass(RUNTIME_CLASS(ArLeaf));
    });
    EXPECT_EQ(classes, Concat({{0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00}, Text("ArLeaf"), {0x01, 0x80}}));
    Load(classes, [](CArchive& ar) {
        // The stored class is ArLeaf, which passes because it derives from the ArNode asked for.
        ar.SerializeClass(RUNTIME_CLASS(ArNode));
        UINT schema = 0;
        // Without a class to match, any is accepted, and a class known by its index still reports
        // its stored schema.
        EXPECT_EQ(ar.ReadClass(nullptr, &schema), RUNTIME_CLASS(ArLeaf));
        EXPECT_EQ(schema, 2u);
    });
    EXPECT_EQ(ArchiveFailure([&] { Load(classes, [](CArchive& ar) { ar.SerializeClass(RUNTIME_CLASS(CObList)); }); }),
        CArchiveException::badClass);

    // A class that is not serializable cannot be written.
    CException notSerializable;
    EXPECT_EQ(ArchiveFailure([&] { Store([&](CArchive& ar) { ar << &notSerializable; }); }),
        CArchiveException::badClass);
}

TEST(CArchive, BadIndicesAreRefused)
{
    const Bytes nodeClass = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00}, Text("ArNode")});
    const Bytes node = {0x00, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00};
    // In the last two cases the valid record before the bad tag makes the class index 1 and the
    // node index 2. Thus 0x0001 asks for an object and finds a class, while 0x8002 asks for a
    // class and finds an object.
    const Bytes cases[] = {
        {0x05, 0x00},                          // object never stored
        {0x05, 0x80},                          // class never stored
        {0x00, 0x80},                          // class index 0
        {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80},  // escaped class index never stored
        {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x00},  // escaped object index never stored
        Concat({nodeClass, node, {0x01, 0x00}}), // object reference to a class entry
        Concat({nodeClass, node, {0x02, 0x80}}), // class reference to an object entry
    };
    // Reading goes on until something throws, because the last two cases need one good read first.
    // The loop must end, as running out of data throws as well.
    for (const Bytes& bytes : cases) {
        EXPECT_EQ(ArchiveFailure([&] {
            Load(bytes, [](CArchive& ar) {
                while (true)
                    ar.ReadObject(nullptr);
            });
        }),
            CArchiveException::badIndex);
        ArNode::FreeAll();
    }
    // An object tag where only a class may stand.
    EXPECT_EQ(ArchiveFailure([] { Load({0x01, 0x00}, [](CArchive& ar) { ar.ReadClass(); }); }),
        CArchiveException::badIndex);
}

// a -> b -> c -> a, a also pointing at c, b with a long name; the list holds a and c.
struct CycleGraph {
    ArNode& a;
    ArNode& b;
    ArLeaf& c;
};

// The caller receives references to tracked nodes, which dangle once FreeAll has run.
CycleGraph MakeCycleGraph(CObList& list)
{
    ArNode& a = *new ArNode;
    ArNode& b = *new ArNode;
    ArLeaf& c = *new ArLeaf;
    a.name = "first";
    a.link = &b;
    a.other = &c;
    b.link = &c;
    // 300 characters need the three-byte length prefix, so cut or changed bytes also hit the
    // longer form.
    b.name = CString('x', 300);
    c.other = &a;
    list.AddTail(&a);
    list.AddTail(&c);
    return {a, b, c};
}

TEST(CArchive, EveryTruncationThrows)
{
    CObList list;
    MakeCycleGraph(list);
    const Bytes bytes = Store([&](CArchive& ar) { ar << &list << CString("tail") << 42; });

    // Tries every shorter length, including none at all, so each field and tag is cut at each of
    // its bytes.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const Bytes part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        const int cause = ArchiveFailure([&] {
            Load(part, [](CArchive& ar) {
                CObList* back = nullptr;
                ar >> back;
                // Deleted at once, because the reads below usually throw and the pointer would be
                // lost.
                delete back;
                CString tail;
                int n = 0;
                ar >> tail >> n;
            });
        });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << cut;
        ArNode::FreeAll();
    }
    Load(bytes, [](CArchive& ar) {
        CObList* back = nullptr;
        ar >> back;
        EXPECT_EQ(back->GetCount(), 2);
        delete back;
    });
    ArNode::FreeAll();
}

TEST(CArchive, CorruptedArchivesFailCleanly)
{
    CObList list;
    const CycleGraph graph = MakeCycleGraph(list);
    list.AddTail(&graph.b);
    CStringArray strings;
    strings.Add("one");
    strings.Add(CString('y', 70000));
    const Bytes bytes = Store([&](CArchive& ar) { ar << &list << &strings; });
    // Only the stored bytes matter now; the graph's references and the list's pointers dangle from
    // here and must not be followed.
    ArNode::FreeAll();

    // The fixed seed repeats the same damage on every run, so a reported round number is enough to
    // reproduce a failure.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        Bytes mutated = bytes;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            const size_t at = random() % mutated.size();
            // Half of the changes write 0xFF, the byte that starts new-class tags and the longer
            // length forms, so that those paths are hit often.
            mutated[at] = random() % 2 ? static_cast<BYTE>(random()) : static_cast<BYTE>(0xFF);
        }
        // Nodes are freed through their tracker; whatever else the load returned is freed here.
        CObject* first = nullptr;
        // Kept outside the reading function, so whatever was loaded before an exception can still
        // be freed.
        CObject* second = nullptr;
        const int cause = ArchiveFailure([&] {
            Load(mutated, [&](CArchive& ar) { ar >> first >> second; });
        });
        // Damage may leave a readable archive, so a load without an archive exception, -1, passes
        // too.
        EXPECT_TRUE(cause == -1 || (cause >= CArchiveException::endOfFile && cause <= CArchiveException::bufferFull))
            << "round " << round;
        // Both are asked for their class before anything is deleted, since they may be one and the
        // same object.
        const bool firstIsNode = first != nullptr && first->IsKindOf(RUNTIME_CLASS(ArNode));
        const bool secondIsNode = second != nullptr && second->IsKindOf(RUNTIME_CLASS(ArNode));
        if (!firstIsNode)
            delete first;
        // A damaged tag can make the second read refer back to the first object, which must not be
        // deleted twice.
        if (!secondIsNode && second != first)
            delete second;
        ArNode::FreeAll();
    }
}

struct ArAccel {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

TEST(CArchive, TemplateCollectionsSerializeTheirElements)
{
    CArray<ArAccel, ArAccel&> table;
    ArAccel entry{0x0B, 'S', 57603};
    table.Add(entry);
    table.Add(entry);
    CList<CString, const CString&> names;
    names.AddTail("a");
    names.AddTail("bc");
    CDWordArray numbers;
    numbers.Add(0x01020304);
    CMapStringToString options;
    options.SetAt("reg", "Zeltor");
    const Bytes bytes = Store([&](CArchive& ar) {
        table.Serialize(ar);
        names.Serialize(ar);
        numbers.Serialize(ar);
        ar << &options;
    });
    const Bytes optionRecord = Concat({{0xFF, 0xFF, 0x00, 0x00, 0x12, 0x00}, Text("CMapStringToString"),
        {0x01, 0x00, 0x03}, Text("reg"), {0x06}, Text("Zeltor")});
    // By terms: the table's count and two raw structs, padding included; the names' count, then
    // "a" in two bytes and "bc" in three; the count and one DWORD; and the map's record.
    ASSERT_EQ(bytes.size(), 2 + 2 * sizeof(ArAccel) + 2 + 2 + 3 + 2 + 4 + optionRecord.size());
    // Looks at the end of the data: the six bytes ahead of the map are the count 1 and 0x01020304,
    // lowest byte first.
    EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(optionRecord.size()) - 6, bytes.end()),
        Concat({{0x01, 0x00, 0x04, 0x03, 0x02, 0x01}, optionRecord}));
    Load(bytes, [](CArchive& ar) {
        CArray<ArAccel, ArAccel&> back;
        back.Serialize(ar);
        ASSERT_EQ(back.GetSize(), 2);
        EXPECT_EQ(back[1].cmd, 57603);
        CList<CString, const CString&> backNames;
        backNames.Serialize(ar);
        EXPECT_EQ(backNames.GetTail(), "bc");
        CDWordArray backNumbers;
        backNumbers.Serialize(ar);
        CMapStringToString* backOptions = nullptr;
        ar >> backOptions;
        CString value;
        EXPECT_TRUE(backOptions->Lookup("reg", value));
        EXPECT_EQ(value, "Zeltor");
        delete backOptions;
    });

    // A count far beyond the data fails at the end of the data.
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02, 0x03};
    EXPECT_EQ(ArchiveFailure([&] {
        Load(huge, [](CArchive& ar) {
            CDWordArray back;
            back.Serialize(ar);
        });
    }),
        CArchiveException::endOfFile);

    CPtrArray pointers;
    pointers.Add(&table);
    try {
        Store([&](CArchive& ar) { pointers.Serialize(ar); });
        ADD_FAILURE() << "raw pointers cannot be stored";
    } catch (CNotSupportedException* e) {
        // These exceptions are thrown as pointers, and whoever catches one has to free it.
        e->Delete();
    }
}

TEST(CArchive, ModeAndRawAccess)
{
    const Bytes bytes = Store([](CArchive& ar) {
        ar.Write("abcdef", 6);
        ar.WriteCount(3);
        ar.WriteCount(70000);
        ar.WriteString("line one\r\nline two\n");
        // Reading from a storing archive throws, and the bytes already written stay as they are.
        EXPECT_EQ(ArchiveFailure([&] {
            int n = 0;
            ar >> n;
        }),
            CArchiveException::writeOnly);
    });
    Load(bytes, [](CArchive& ar) {
        // One byte longer than each read and zeroed, so the three characters end in a zero.
        char buffer[4] = {};
        EXPECT_EQ(ar.Read(buffer, 3), 3u);
        EXPECT_EQ(std::string(buffer), "abc");
        EXPECT_EQ(ar.Read(buffer, 3), 3u);
        EXPECT_EQ(ar.ReadCount(), 3u);
        EXPECT_EQ(ar.ReadCount(), 70000u);
        CString line;
        // Both line endings, with and without the carriage return, are taken off the line.
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, "line one");
        EXPECT_TRUE(ar.ReadString(line));
        EXPECT_EQ(line, "line two");
        // At the end of the data, ReadString returns false and Read returns 0, while the
        // extraction operators throw.
        EXPECT_FALSE(ar.ReadString(line));
        EXPECT_EQ(ar.Read(buffer, 3), 0u);
        EXPECT_EQ(ArchiveFailure([&] { ar << 1; }), CArchiveException::readOnly);
    });
}

TEST(CArchive, TheContextIsAnsweredOnlyAsItsOwnType)
{
    struct Reading : CArchiveContext {
        int version = 7;
    };
    struct Other : CArchiveContext {};
    Reading reading;
    Load(Bytes{}, [&](CArchive& ar) {
        EXPECT_EQ(ar.GetContext<Reading>(), nullptr);
        ar.SetContext(&reading);
        ASSERT_EQ(ar.GetContext<Reading>(), &reading);
        EXPECT_EQ(ar.GetContext<Reading>()->version, 7);
        // A context of another type gives null rather than a pointer to the wrong struct.
        EXPECT_EQ(ar.GetContext<Other>(), nullptr);
    });
}

TEST(CArchive, WorksOnDiskFilesAndKeepsThePosition)
{
    const CString path = CString(::testing::TempDir().c_str()) + "qvx_archive_test.bin";
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        // Declared after the file and so destroyed before it, which writes out the buffer while
        // the file is still open.
        CArchive ar(&file, CArchive::store);
        ar << CString("hello") << 7;
    }
    {
        CFile file(path, CFile::modeRead);
        // One length byte, five letters and a four-byte int.
        EXPECT_EQ(file.GetLength(), 10u);
        {
            CArchive ar(&file, CArchive::load);
            CString s;
            ar >> s;
            EXPECT_EQ(s, "hello");
            // The archive may have read ahead through the whole file; closing it moves the file
            // back to offset 6, just behind the string.
            ar.Close();
            int n = 0;
            EXPECT_EQ(ArchiveFailure([&] { ar >> n; }), CArchiveException::genericException) << "closed";
        }
        EXPECT_EQ(file.GetPosition(), 6u) << "closing a loading archive gives back the unread bytes";
    }
    CFile::Remove(path);
}

TEST(CArchive, ObjectsNestedDeeperThanTheStackFailCleanly)
{
    constexpr int kLevels = 300000;
    // Every node's link is a new node: each level recurses once more.
    Bytes bytes = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00}, Text("ArNode")});
    // Seven bytes per level: a zero value, an empty name, and the tag 0x8001 for a new object of
    // the first class. The pointers that would follow each link are left out, since reading must
    // give up on the depth before it gets there.
    const Bytes level = {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x80};
    for (int i = 0; i < kLevels; ++i)
        bytes.insert(bytes.end(), level.begin(), level.end());
    // The cause tells the two failures apart: running out of data would give endOfFile, not
    // genericException.
    EXPECT_EQ(ArchiveFailure([&] { Load(bytes, [](CArchive& ar) { delete ar.ReadObject(nullptr); }); }),
        CArchiveException::genericException);
    ArNode::FreeAll();

    // The chain is built from its tail, so head ends up as the node from which the rest can be
    // reached.
    ArNode* head = new ArNode;
    for (int i = 1; i < kLevels; ++i) {
        ArNode* node = new ArNode;
        node->link = head;
        head = node;
    }
    EXPECT_EQ(ArchiveFailure([&] { Store([&](CArchive& ar) { ar << head; }); }), CArchiveException::genericException);
    ArNode::FreeAll();

    // A chain of a few thousand still goes both ways.
    head = new ArNode;
    for (int i = 1; i < 3000; ++i) {
        ArNode* node = new ArNode;
        node->link = head;
        head = node;
    }
    const Bytes chain = Store([&](CArchive& ar) { ar << head; });
    // Frees the originals first, so that the count of live nodes below covers only the loaded
    // ones.
    ArNode::FreeAll();
    Load(chain, [](CArchive& ar) { ar.ReadObject(nullptr); });
    EXPECT_EQ(ArNode::Live().size(), 3000u);
    ArNode::FreeAll();
}
