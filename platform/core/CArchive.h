#pragma once
// CArchive: the class library's binary archive, byte for byte.
//
// - Scalars are little-endian in their natural width; bool and char are one byte, int and unsigned
//   four, long and long long eight.
// - A CString is its bytes after a length prefix: one byte below 255; 0xFF and a u16 below 0xFFFE;
//   0xFF 0xFFFF and a u32 beyond. Reading also accepts the wide form (0xFF 0xFFFE, then the
//   length again, then UTF-16LE characters, converted to UTF-8).
// - Objects (WriteObject / ReadObject) are tagged: 0 null; 0xFFFF a new class (u16 schema, u16 name
//   length, name) followed by the object's data; 0x8000|i a class seen before; i < 0x7FFF an object
//   stored before; 0x7FFF and a u32 for larger indices (bit 31 marks a class). Classes and objects
//   share one index counter from 1 over the whole archive. An object's data is written where it is
//   first referenced, so a chain of objects that each reference the next recurses as deep as it is
//   long: write long chains from a list of their members first. Nesting deeper than the thread's
//   stack allows throws CArchiveException::genericException, storing or loading.
//
// Errors throw CArchiveException (end of data, bad index, unknown class, wrong schema) or the
// file's CFileException, as pointers. Reading never goes past the data it has. When an object's
// Serialize throws during ReadObject, the half-read object is deleted before the exception passes on.

#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the archive format is little-endian");

// What the code above the class library hands its readers and writers for one transfer (the
// document, the file version ...). The archive only carries it; users derive their own context.
class CArchiveContext {
public:
    virtual ~CArchiveContext() = default;
};

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // The buffer size only tunes speed; lpBuf is not used (the archive keeps its own buffer).
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Flushes a storing archive unless bNoFlushOnDelete; errors are swallowed here (call Close).
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_pLoadCur == m_pLoadEnd; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being read, once; (UINT)-1 after the first call.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read returns fewer bytes only at the end of the data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Text lines: WriteString writes the bytes as they are; ReadString drops the line end.
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

    void Flush();
    void Close();
    void Abort();

    // Objects and classes.
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
        DWORD* pObTag = nullptr);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Gives an object an index without storing it (for objects both sides know).
    void MapObject(const CObject* pOb);
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128) {}
    void SetLoadParams(UINT nGrowBy = 1024) {}

    // Counts: a u16 below 0xFFFF, else 0xFFFF and a u32 (and 0xFFFFFFFF and a u64 beyond).
    DWORD_PTR ReadCount();
    void WriteCount(DWORD_PTR dwCount);

    // The context of the transfer, set by whoever starts it; GetContext answers it as T, or null when
    // none is set or it is of another type.
    void SetContext(CArchiveContext* pContext) { m_pContext = pContext; }
    template <class T>
        requires std::is_base_of_v<CArchiveContext, T>
    T* GetContext() const
    {
        // Readers ask for every record: the exact type answers without a full dynamic cast.
        if (m_pContext != nullptr && typeid(*m_pContext) == typeid(T))
            return static_cast<T*>(m_pContext);
        return dynamic_cast<T*>(m_pContext);
    }
    CString m_strFileName;

    CArchive& operator<<(bool b) { return Put<BYTE>(b ? 1 : 0); }
    CArchive& operator<<(char ch) { return Put(ch); }
    CArchive& operator<<(signed char ch) { return Put(ch); }
    CArchive& operator<<(unsigned char by) { return Put(by); }
    CArchive& operator<<(short w) { return Put(w); }
    CArchive& operator<<(unsigned short w) { return Put(w); }
    CArchive& operator<<(int i) { return Put(i); }
    CArchive& operator<<(unsigned int u) { return Put(u); }
    CArchive& operator<<(long l) { return Put(static_cast<std::int64_t>(l)); }
    CArchive& operator<<(unsigned long l) { return Put(static_cast<std::uint64_t>(l)); }
    CArchive& operator<<(long long l) { return Put(static_cast<std::int64_t>(l)); }
    CArchive& operator<<(unsigned long long l) { return Put(static_cast<std::uint64_t>(l)); }
    CArchive& operator<<(float f) { return Put(f); }
    CArchive& operator<<(double d) { return Put(d); }
    CArchive& operator<<(const void*) = delete;

    CArchive& operator>>(bool& b)
    {
        BYTE by = 0;
        Get(by);
        b = by != 0;
        return *this;
    }
    CArchive& operator>>(char& ch) { return Get(ch); }
    CArchive& operator>>(signed char& ch) { return Get(ch); }
    CArchive& operator>>(unsigned char& by) { return Get(by); }
    CArchive& operator>>(short& w) { return Get(w); }
    CArchive& operator>>(unsigned short& w) { return Get(w); }
    CArchive& operator>>(int& i) { return Get(i); }
    CArchive& operator>>(unsigned int& u) { return Get(u); }
    CArchive& operator>>(long& l) { return GetAs<std::int64_t>(l); }
    CArchive& operator>>(unsigned long& l) { return GetAs<std::uint64_t>(l); }
    CArchive& operator>>(long long& l) { return GetAs<std::int64_t>(l); }
    CArchive& operator>>(unsigned long long& l) { return GetAs<std::uint64_t>(l); }
    CArchive& operator>>(float& f) { return Get(f); }
    CArchive& operator>>(double& d) { return Get(d); }

private:
    struct LoadEntry {
        CObject* pObject;
        CRuntimeClass* pClass; // set for a class entry
        UINT nSchema;
    };

    template <class T>
    CArchive& Put(T value)
    {
        if (static_cast<size_t>(m_pStoreEnd - m_pStoreCur) < sizeof(T))
            MakeStoreRoom(sizeof(T));
        std::memcpy(m_pStoreCur, &value, sizeof(T));
        m_pStoreCur += sizeof(T);
        return *this;
    }
    template <class T>
    CArchive& Get(T& value)
    {
        if (static_cast<size_t>(m_pLoadEnd - m_pLoadCur) < sizeof(T))
            FillLoadBuffer(sizeof(T));
        std::memcpy(&value, m_pLoadCur, sizeof(T));
        m_pLoadCur += sizeof(T);
        return *this;
    }
    template <class STORED, class T>
    CArchive& GetAs(T& value)
    {
        STORED stored{};
        Get(stored);
        value = static_cast<T>(stored);
        return *this;
    }

    // Slow paths: flush a full store buffer, or top up the load buffer to at least n bytes.
    void MakeStoreRoom(size_t n);
    void FillLoadBuffer(size_t n);
    void WriteBuffer();
    // Reads exactly nCount bytes or throws endOfFile.
    void ReadExact(void* lpBuf, size_t nCount);
    void CheckStoring() const;
    void CheckLoading() const;
    DWORD NextMapIndex();

    friend CArchive& operator<<(CArchive& ar, const CString& str);
    friend CArchive& operator>>(CArchive& ar, CString& str);

    CFile* m_pFile;
    CArchiveContext* m_pContext = nullptr;
    UINT m_nMode;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    std::vector<BYTE> m_buffer;
    BYTE* m_pStoreCur = nullptr;
    BYTE* m_pStoreEnd = nullptr;
    const BYTE* m_pLoadCur = nullptr;
    const BYTE* m_pLoadEnd = nullptr;
    DWORD m_nMapCount = 1;
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator>>(CArchive& ar, CString& str);
// A C string is stored as a CString.
CArchive& operator<<(CArchive& ar, LPCTSTR psz);

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// Element transfer of CArray and CList: CObject pointers as objects, CStrings as strings, other
// plain types as their bytes. Types that are none of these throw CNotSupportedException unless
// SerializeElements is specialized for them.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    using Pointee = std::remove_cv_t<std::remove_pointer_t<TYPE>>;
    if constexpr (std::is_pointer_v<TYPE> && std::is_base_of_v<CObject, Pointee>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else if constexpr (std::is_same_v<TYPE, CString>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE>) {
        BYTE* bytes = reinterpret_cast<BYTE*>(pElements);
        size_t left = sizeof(TYPE) * static_cast<size_t>(nCount);
        while (left > 0) {
            const UINT piece = static_cast<UINT>(left < 0x40000000u ? left : 0x40000000u);
            if (ar.IsStoring())
                ar.Write(bytes, piece);
            else if (ar.Read(bytes, piece) != piece)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            bytes += piece;
            left -= piece;
        }
    } else {
        AfxThrowNotSupportedException();
    }
}

// Typed extraction for any class with a run-time class (DECLARE_SERIAL declares its own): the
// object read must be of that class or derived from it, else CArchiveException::badClass.
template <class T>
    requires(std::is_base_of_v<CObject, T> && !std::is_same_v<T, CObject>)
CArchive& operator>>(CArchive& ar, T*& pOb)
{
    pOb = static_cast<T*>(ar.ReadObject(T::GetThisClass()));
    return ar;
}
