/*
 * Keeps elements in individually allocated nodes that the list owns, chained in both directions.
 * Insertions all pass through Link and single removals through Unlink, which together keep the
 * head, the tail and the count in step. A POSITION is just the node's address, so it must not be
 * used once that node has been removed. CTypedPtrList adds no state; it forwards to a pointer list
 * and casts on the way in and out.
 */
#pragma once
// CList: the doubly linked list of the class library. A POSITION designates one node and stays
// valid while other elements are added or removed. Misuse (an empty list's head, a null POSITION)
// throws CInvalidArgException instead of touching memory. Serialize stores the count and then the
// elements (SerializeElements, CArchive.h); loading appends.

#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CObject.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // pPrev is null in the head node and pNext is null in the tail node. Link initialises the
    // members in this order, so reordering them would break it.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(INT_PTR nBlockSize = 10) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return Checked(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return Checked(m_pNodeHead)->data; }
    TYPE& GetTail() { return Checked(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return Checked(m_pNodeTail)->data; }

    // The value is copied out before Unlink deletes the node, which is why this returns by value
    // while GetHead returns a reference. An empty list throws.
    TYPE RemoveHead()
    {
        CNode* node = Checked(m_pNodeHead);
        TYPE value = node->data;
        Unlink(node);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* node = Checked(m_pNodeTail);
        TYPE value = node->data;
        Unlink(node);
        return value;
    }

    // A null neighbour tells Link that the new node becomes that end of the list.
    POSITION AddHead(ARG_TYPE newElement) { return Link(newElement, nullptr, m_pNodeHead); }
    POSITION AddTail(ARG_TYPE newElement) { return Link(newElement, m_pNodeTail, nullptr); }
    // Counted up front, so a list may be added to itself.
    void AddHead(const CList* pNewList)
    {
        // Walks the source backwards so that its order survives: adding [1, 2] in front of [3]
        // first gives [2, 3], then [1, 2, 3].
        CNode* node = pNewList->m_pNodeTail;
        for (INT_PTR n = pNewList->m_nCount; n > 0; --n, node = node->pPrev)
            AddHead(node->data);
    }
    void AddTail(const CList* pNewList)
    {
        CNode* node = pNewList->m_pNodeHead;
        // The count is read once before anything is added. With [1, 2] added to itself, two steps
        // give [1, 2, 1, 2]; walking until null would keep meeting the nodes just added.
        for (INT_PTR n = pNewList->m_nCount; n > 0; --n, node = node->pNext)
            AddTail(node->data);
    }

    void RemoveAll()
    {
        CNode* node = m_pNodeHead;
        while (node != nullptr) {
            // The successor must be read before the node holding it is deleted.
            CNode* next = node->pNext;
            delete node;
            node = next;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPos(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPos(m_pNodeTail); }

    // The element at rPosition; rPosition moves to the next (null after the last).
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* node = Checked(FromPos(rPosition));
        // Moves on before the element is handed out. A loop can therefore save the old position,
        // call GetNext and then remove the saved one while rPosition remains usable.
        rPosition = ToPos(node->pNext);
        return node->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* node = Checked(FromPos(rPosition));
        rPosition = ToPos(node->pNext);
        return node->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* node = Checked(FromPos(rPosition));
        // Mirrors GetNext: after the head element, rPosition becomes null and ends a backward
        // loop.
        rPosition = ToPos(node->pPrev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* node = Checked(FromPos(rPosition));
        rPosition = ToPos(node->pPrev);
        return node->data;
    }

    TYPE& GetAt(POSITION position) { return Checked(FromPos(position))->data; }
    const TYPE& GetAt(POSITION position) const { return Checked(FromPos(position))->data; }
    // Assigns over the stored element; the node stays, so its POSITION remains valid.
    void SetAt(POSITION pos, ARG_TYPE newElement) { Checked(FromPos(pos))->data = newElement; }
    // Deletes the node, so this position and references to its element end here. A null position
    // throws.
    void RemoveAt(POSITION position) { Unlink(Checked(FromPos(position))); }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddHead(newElement);
        CNode* node = FromPos(position);
        // The new node goes between the old predecessor and node; when node is the head, the
        // predecessor is null and Link moves the head.
        return Link(newElement, node->pPrev, node);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddTail(newElement);
        CNode* node = FromPos(position);
        return Link(newElement, node, node->pNext);
    }

    // Searches linearly with the element type's ==, beginning behind startAfter. Passing each
    // result back finds duplicates: in [5, 7, 5], Find(5) gives the first, the next call gives the
    // third, and the one after gives null.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        CNode* node = startAfter ? FromPos(startAfter)->pNext : m_pNodeHead;
        for (; node != nullptr; node = node->pNext) {
            if (node->data == searchValue)
                return ToPos(node);
        }
        return nullptr;
    }
    // Zero-based, walking from the head, so the cost grows with the index. An index outside the
    // list gives null instead of an exception; passing that on to GetAt throws.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* node = m_pNodeHead;
        while (nIndex-- > 0)
            node = node->pNext;
        return ToPos(node);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            // The count goes first because loading depends on it to know how many elements follow.
            ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
            for (CNode* node = m_pNodeHead; node != nullptr; node = node->pNext)
                SerializeElements<TYPE>(ar, &node->data, 1);
            return;
        }
        for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
            // A fresh value for each element keeps data from the previous one out. Elements
            // already appended stay in the list if a later read throws.
            TYPE value{};
            SerializeElements<TYPE>(ar, &value, 1);
            AddTail(value);
        }
    }

private:
    // POSITION and CNode* are the same address under two types; converting neither checks nor
    // transfers ownership.
    static POSITION ToPos(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* FromPos(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
    // Catches null only. A position from another list or of a removed node passes unnoticed, so
    // callers must supply a live one.
    static CNode* Checked(CNode* node)
    {
        if (node == nullptr)
            AfxThrowInvalidArgException();
        return node;
    }

    // Puts a node between prev and next, which must be neighbours or null at an end. In an empty
    // list both are null, so head and tail both become the new node.
    POSITION Link(ARG_TYPE value, CNode* prev, CNode* next)
    {
        // Allocation and copying come before any pointer changes, so an exception here leaves the
        // list as it was.
        CNode* node = new CNode{next, prev, value};
        (prev ? prev->pNext : m_pNodeHead) = node;
        (next ? next->pPrev : m_pNodeTail) = node;
        ++m_nCount;
        return ToPos(node);
    }
    // Joins the two neighbours and then frees the node. Removing the only element stores null in
    // both head and tail. The node must belong to this list, or the count and ends go wrong.
    void Unlink(CNode* node)
    {
        (node->pPrev ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
        delete node;
        --m_nCount;
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

// A list of pointers typed over CObList or CPtrList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // The static_cast is not checked at run time; it relies on each stored pointer really being a
    // TYPE.
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    // Returns the pointer by value, unlike the reference from CList, so an element is replaced
    // through SetAt.
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    // Takes only a list of the same typed class, which keeps pointers of another type from being
    // mixed in.
    void AddHead(const CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(const CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};
