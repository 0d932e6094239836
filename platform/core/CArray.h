/*
 * Puts signed, bounds-checked indexing and archive storage on top of one std::vector. Element
 * access by index goes through Checked, while the methods that insert or grow test for negative
 * arguments and resize first. Loading replaces the contents piece by piece through
 * SerializeElements, which picks the transfer by element type. CTypedPtrArray adds no data of its
 * own and only converts between the base array's pointer type and TYPE.
 */
#pragma once
// CArray: the growable array of the class library, over std::vector. Indices outside the array
// throw CInvalidArgException (SetAtGrow and InsertAt grow it instead). Serialize stores the count
// and then the elements (SerializeElements, CArchive.h).

#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CObject.h"

#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    // Copying is explicit, through Copy or Append, so an array cannot be duplicated by accident
    // when passed by value.
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop running up to and including this bound does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        // Shrinking destroys the elements at the tail; growing appends value-initialized ones,
        // which are zero for numbers and null for pointers.
        m_data.resize(static_cast<size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // The capacity stays allocated for reuse; FreeExtra is the call that asks for it to be given
    // back.
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    // The reference points into the vector's storage, so do not hold it across a call that may
    // grow the array.
    TYPE& GetAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        // Setting index 5 in an array of two elements gives it a size of six, with
        // value-initialized elements at 2 to 4.
        if (static_cast<size_t>(nIndex) >= m_data.size())
            m_data.resize(static_cast<size_t>(nIndex) + 1);
        m_data[static_cast<size_t>(nIndex)] = newElement;
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        m_data.push_back(newElement);
        return GetUpperBound();
    }
    // Returns the old size, which is the index of the first appended element.
    INT_PTR Append(const CArray& src)
    {
        const INT_PTR first = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return first;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }

    // Inserting past the end grows the array with default elements first.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowInvalidArgException();
        if (static_cast<size_t>(nIndex) > m_data.size())
            m_data.resize(static_cast<size_t>(nIndex));
        // The value is held outside the vector while the insertion shifts or reallocates the
        // elements.
        const TYPE value = newElement;
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), value);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (nStartIndex < 0)
            AfxThrowInvalidArgException();
        if (static_cast<size_t>(nStartIndex) > m_data.size())
            m_data.resize(static_cast<size_t>(nStartIndex));
        // Inserting from a copy keeps the source iterators valid even when pNewArray is this same
        // array.
        const std::vector<TYPE> copy = pNewArray->m_data;
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // Comparing with the remaining length avoids the overflow that nIndex + nCount could
        // cause. Removing zero elements at the end is allowed; an index beyond the end makes the
        // remainder negative and throws.
        if (nIndex < 0 || nCount < 0 || nCount > GetSize() - nIndex)
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_data.size()));
            SerializeElements<TYPE>(ar, m_data.data(), GetSize());
            return;
        }
        // The count is read before the old contents are cleared, so a failure here leaves the
        // array unchanged. A failure later leaves it partly loaded.
        const DWORD_PTR count = ar.ReadCount();
        m_data.clear();
        // In pieces, so a corrupt count fails at the end of the data before it allocates.
        for (DWORD_PTR done = 0; done < count;) {
            // A count of 150000 loads as 65536, 65536 and 18928 elements.
            const DWORD_PTR piece = count - done < kLoadPiece ? count - done : kLoadPiece;
            m_data.resize(static_cast<size_t>(done + piece));
            // The data pointer is fetched anew for each piece because the resize may have moved
            // the storage.
            SerializeElements<TYPE>(ar, m_data.data() + done, static_cast<INT_PTR>(piece));
            done += piece;
        }
    }

    // Standard iteration.
    auto begin() { return m_data.begin(); }
    auto end() { return m_data.end(); }
    auto begin() const { return m_data.begin(); }
    auto end() const { return m_data.end(); }

protected:
    // Counted in elements, not bytes, so the memory taken per piece grows with the size of TYPE.
    static constexpr DWORD_PTR kLoadPiece = 65536;

    size_t Checked(INT_PTR nIndex) const
    {
        // Negative values are refused before the cast, so the comparison with the unsigned size
        // works on a true index.
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_data.size())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(nIndex);
    }

    std::vector<TYPE> m_data;
};

// An array of pointers typed over CObArray or CPtrArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    // The cast applies to the stored slot, not to a copy of the pointer, so assigning through the
    // returned reference changes the array itself.
    TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    // On a const array this returns the pointer by value; the overload below returns the slot,
    // which makes assignments such as a[i] = p possible.
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};
