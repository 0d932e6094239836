/*
 * Checks the list, array and map templates together with their named and typed variants. Lists and
 * maps are walked through a POSITION that each step advances and that becomes null at the end,
 * while arrays use indexes. The tests mix changes with positions still in use, and expect bad
 * positions or indexes to throw instead of being clamped.
 */
#include "platform/core/Afx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Contents(const CList<int, int>& list)
{
    std::vector<int> out;
    // GetNext returns the element at pos and then advances pos, so the loop header has no step of
    // its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back(list.GetNext(pos));
    return out;
}

// The exception arrives as a pointer, so the handler must delete it. An exception of another type
// passes through and fails the calling test.
template <class F>
void ExpectInvalidArg(F f)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}

} // namespace

TEST(CList, PositionsSurviveOtherChanges)
{
    CList<int, int> list;
    list.AddTail(2);
    // Kept through the removals and insertions below; it must go on naming the element 3 whatever
    // happens to its neighbours.
    const POSITION three = list.AddTail(3);
    list.AddHead(1);
    list.AddTail(5);
    list.InsertBefore(list.Find(5), 4);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3, 4, 5}));

    list.RemoveAt(list.Find(2));
    list.RemoveHead();
    list.AddHead(0);
    list.InsertAfter(three, 35);
    EXPECT_EQ(list.GetAt(three), 3);
    EXPECT_EQ(Contents(list), (std::vector<int>{0, 3, 35, 4, 5}));

    POSITION back = list.GetTailPosition();
    std::vector<int> reversed;
    while (back != nullptr)
        reversed.push_back(list.GetPrev(back));
    EXPECT_EQ(reversed, (std::vector<int>{5, 4, 35, 3, 0}));

    EXPECT_EQ(list.GetAt(list.FindIndex(2)), 35);
    // Five elements have indexes 0 to 4, so index 5 gives a null position.
    EXPECT_EQ(list.FindIndex(5), nullptr);
    // The search begins after the given position, so it does not find the element at that position
    // itself.
    EXPECT_EQ(list.Find(3, three), nullptr);
    EXPECT_EQ(list.RemoveTail(), 5);
    EXPECT_EQ(list.GetCount(), 4);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    ExpectInvalidArg([&] { list.GetHead(); });
    ExpectInvalidArg([&] { list.RemoveTail(); });
    POSITION none = nullptr;
    ExpectInvalidArg([&] { list.GetNext(none); });
}

TEST(CList, NamedListsAndTypedLists)
{
    CStringList names;
    names.AddTail("b");
    names.AddHead(CString("a"));
    EXPECT_EQ(names.GetHead(), "a");
    EXPECT_NE(names.Find("b"), nullptr);

    CObList objects;
    CObList other;
    // The pointer type picks the overload: a CObject* adds one element, while a CObList* appends
    // that list's contents.
    CObject* first = &other;
    objects.AddTail(first);
    objects.AddTail(static_cast<CObject*>(&other));
    EXPECT_EQ(objects.Find(first), objects.GetHeadPosition());
    // Two elements become four here and eight on the next line. The source's extent must be fixed
    // before copying, or the list would keep chasing its own new tail.
    objects.AddTail(&objects);
    objects.AddHead(&objects);
    EXPECT_EQ(objects.GetCount(), 8) << "a list added to itself doubles once";

    CTypedPtrList<CPtrList, int*> typed;
    int values[2] = {10, 20};
    typed.AddTail(&values[0]);
    typed.AddTail(&values[1]);
    POSITION pos = typed.GetHeadPosition();
    int sum = 0;
    while (pos != nullptr)
        sum += *typed.GetNext(pos);
    EXPECT_EQ(sum, 30);
}

TEST(CArray, GrowInsertRemove)
{
    CDWordArray a;
    a.Add(1);
    a.Add(2);
    // Growing from two to five elements fills the gap with zeros: 1, 2, 0, 0, 9.
    a.SetAtGrow(4, 9);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[3], 0u);
    // Inserts two copies of 7, giving 1, 7, 7, 2, 0, 0, 9. Removing the first three then leaves
    // four elements, starting with 2.
    a.InsertAt(1, 7, 2);
    EXPECT_EQ(a.GetSize(), 7);
    EXPECT_EQ(a[1], 7u);
    EXPECT_EQ(a[3], 2u);
    a.RemoveAt(0, 3);
    EXPECT_EQ(a[0], 2u);
    EXPECT_EQ(a.GetUpperBound(), 3);
    ExpectInvalidArg([&] { a.GetAt(4); });
    // Index 2 is valid, but five elements from there would run past the four that exist.
    ExpectInvalidArg([&] { a.RemoveAt(2, 5); });

    CStringArray s;
    s.Add("x");
    // Inserting beyond the end first extends the array: one element becomes four, with indexes 1
    // and 2 as filler.
    s.InsertAt(3, "y");
    EXPECT_EQ(s.GetSize(), 4);
    EXPECT_EQ(s[3], "y");
    CStringArray copy;
    copy.Copy(s);
    // Copy replaced the contents with four strings; Append adds the same four again.
    copy.Append(s);
    EXPECT_EQ(copy.GetSize(), 8);

    CTypedPtrArray<CObArray, CObList*> lists;
    CObList one;
    lists.Add(&one);
    EXPECT_EQ(lists[0], &one);
}

TEST(CMap, LookupIterateRemove)
{
    CMapStringToString map;
    map.SetAt("b", "2");
    map.SetAt("a", "1");
    map["c"] = "3";
    // Replaces the value of an existing key, so the count stays at three and "a" keeps its place
    // in the walk.
    map.SetAt("a", "one");
    CString value;
    EXPECT_TRUE(map.Lookup("a", value));
    EXPECT_EQ(value, "one");
    EXPECT_FALSE(map.Lookup("z", value));
    EXPECT_EQ(map.GetCount(), 3);

    std::string order;
    POSITION pos = map.GetStartPosition();
    CString key;
    // Returns "b", the first key inserted, and has already moved pos to the next pair. That is why
    // "b" can be removed before the walk goes on.
    map.GetNextAssoc(pos, key, value);
    EXPECT_TRUE(map.RemoveKey("b")) << "removing the current pair keeps the position usable";
    while (pos != nullptr) {
        map.GetNextAssoc(pos, key, value);
        order += std::string(key) + "=" + std::string(value) + ";";
    }
    EXPECT_EQ(order, "a=one;c=3;");
    EXPECT_FALSE(map.RemoveKey("b"));

    CMapWordToPtr words;
    int x = 0;
    words.SetAt(7, &x);
    void* p = nullptr;
    EXPECT_TRUE(words.Lookup(7, p));
    EXPECT_EQ(p, &x);

    CTypedPtrMap<CMapStringToPtr, CString, int*> typed;
    typed.SetAt("x", &x);
    int* q = nullptr;
    // The typed wrapper fills an int* directly, although the underlying map stores void*.
    EXPECT_TRUE(typed.Lookup("x", q));
    EXPECT_EQ(q, &x);
}
