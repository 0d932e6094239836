/*
 * Combines a hash index for finding keys with a doubly linked chain of pairs that records
 * insertion order. The chain owns the pairs and the index only points at them, so adding and
 * removing must update both. operator[] is the one place where pairs are created; SetAt and
 * loading go through it. Pairs do not move when the index grows, which keeps positions and value
 * references usable until their pair is removed. CTypedPtrMap converts keys and values between the
 * typed and base forms.
 */
#pragma once
// CMap: the hashed map of the class library. Iteration (GetStartPosition / GetNextAssoc) follows
// insertion order, so it is the same from run to run. A POSITION stays valid while other keys are
// added or removed. Serialize stores the count and then each key and value (SerializeElements,
// CArchive.h); loading adds to what the map holds.

#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <unordered_map>

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    // The key is held here as well as in the index, so iteration can return it without a search.
    struct CAssoc {
        CAssoc* pNext;
        CAssoc* pPrev;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_index.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_index.empty(); }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        // The argument type may differ from the stored type, so a KEY is built for the search.
        // When nothing is found, rValue keeps its old content.
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        rValue = it->second->value;
        return TRUE;
    }
    // Returns the key as stored, which matters when keys that compare equal can still differ.
    BOOL LookupKey(ARG_KEY key, KEY& rKey) const
    {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        rKey = it->second->key;
        return TRUE;
    }
    // The value of key, added with a default value when missing.
    VALUE& operator[](ARG_KEY key)
    {
        KEY k(key);
        auto it = m_index.find(k);
        if (it != m_index.end())
            return it->second->value;
        // The new pair becomes the tail, with the old tail as its predecessor; in an empty map it
        // becomes the head too.
        CAssoc* assoc = new CAssoc{nullptr, m_pTail, k, VALUE()};
        (m_pTail ? m_pTail->pNext : m_pHead) = assoc;
        m_pTail = assoc;
        // k is moved only now, after the pair has taken its copy.
        m_index.emplace(std::move(k), assoc);
        return assoc->value;
    }
    // Overwriting an existing key keeps its place in the iteration order; removing and adding it
    // again would move it to the end.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        // The pointer must be fetched before erase, which invalidates the iterator. During
        // iteration, call GetNextAssoc first and then remove the key it returned, as the position
        // has already moved on.
        CAssoc* assoc = it->second;
        m_index.erase(it);
        (assoc->pPrev ? assoc->pPrev->pNext : m_pHead) = assoc->pNext;
        (assoc->pNext ? assoc->pNext->pPrev : m_pTail) = assoc->pPrev;
        delete assoc;
        return TRUE;
    }
    void RemoveAll()
    {
        // Clearing the index frees no pairs, since it holds plain pointers; the loop below deletes
        // them through the chain.
        m_index.clear();
        while (m_pHead != nullptr) {
            CAssoc* next = m_pHead->pNext;
            delete m_pHead;
            m_pHead = next;
        }
        m_pTail = nullptr;
    }

    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
    // The pair at rNextPosition; rNextPosition moves on (null after the last).
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* assoc = reinterpret_cast<CAssoc*>(rNextPosition);
        if (assoc == nullptr)
            AfxThrowInvalidArgException();
        // Key and value are copied out, so changing them does not affect the map.
        rKey = assoc->key;
        rValue = assoc->value;
        rNextPosition = reinterpret_cast<POSITION>(assoc->pNext);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
            // Writes in chain order, so loading into an empty map restores the same iteration
            // order.
            for (CAssoc* assoc = m_pHead; assoc != nullptr; assoc = assoc->pNext) {
                SerializeElements<KEY>(ar, &assoc->key, 1);
                SerializeElements<VALUE>(ar, &assoc->value, 1);
            }
            return;
        }
        // A key already present has its value replaced, so the map may grow by fewer than n pairs.
        for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
            KEY key{};
            VALUE value{};
            SerializeElements<KEY>(ar, &key, 1);
            SerializeElements<VALUE>(ar, &value, 1);
            (*this)[key] = value;
        }
    }

    // reserve takes a number of keys, not of buckets, so GetHashTableSize may report a different
    // figure afterwards.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) { m_index.reserve(hashSize); }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_index.bucket_count()); }

private:
    std::unordered_map<KEY, CAssoc*> m_index;
    CAssoc* m_pHead = nullptr;
    CAssoc* m_pTail = nullptr;
};

// A map of pointers typed over one of the pointer maps.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
public:
    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
    {
        // The base Lookup needs a reference to its own value type, so the result lands here and is
        // cast only when found.
        typename BASE_CLASS::BASE_VALUE value{};
        if (!BASE_CLASS::Lookup(key, value))
            return FALSE;
        rValue = static_cast<VALUE>(value);
        return TRUE;
    }
    VALUE operator[](typename BASE_CLASS::BASE_ARG_KEY key) const
    {
        // Unlike operator[] in CMap, a missing key gives an empty value and adds nothing. The
        // result is a copy, so storing goes through SetAt.
        VALUE value{};
        Lookup(key, value);
        return value;
    }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        // Base-typed temporaries receive the pair, then unchecked casts convert it; the stored
        // pointers must really have the typed KEY and VALUE.
        typename BASE_CLASS::BASE_KEY key{};
        typename BASE_CLASS::BASE_VALUE value{};
        BASE_CLASS::GetNextAssoc(rPosition, key, value);
        rKey = static_cast<KEY>(key);
        rValue = static_cast<VALUE>(value);
    }
};
