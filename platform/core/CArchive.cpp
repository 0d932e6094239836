/*
 * Moves scalars, strings, text lines and object graphs between memory and a CFile through one
 * buffer, in one direction per archive. Scalars use the inline paths in the header and come here
 * only when the buffer runs short; larger blocks go through Write and Read. Objects and classes
 * are numbered in order of first appearance: m_storeMap turns addresses into numbers, m_loadArray
 * turns numbers back into pointers. Loading must therefore repeat the sequence of calls made while
 * storing. Flush or Close has to run before the file position can be relied on, and Close or Abort
 * detaches the archive from the file.
 */
#include "platform/core/CArchive.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr WORD kNullTag = 0;
// Short class references stop at 0x8000 | 0x7FFE = 0xFFFE, since indices from 0x7FFF up take the
// long form. That leaves 0xFFFF free to announce a new class.
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr WORD kBigObjectTag = 0x7FFF;
// Keeps every index clear of bit 31, which the long form uses to tell a class from an object.
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;
// A floor for the constructor's nBufSize, so the default of 4096 still gives 16384 bytes. It also
// guarantees that a single scalar fits in the buffer.
constexpr size_t kMinBufferSize = 16384;
// Long strings are read in pieces, so a corrupt length fails at the end of the data instead of
// allocating for it first.
constexpr size_t kStringChunk = 1 << 20;

// Picks the sequence length from the size of the code point, then spreads its bits six at a time
// over the trailing bytes. For example 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf16ToUtf8(const std::vector<WORD>& units)
{
    std::string out;
    // A lower bound: each unit yields at least one byte, and text outside ASCII makes the string
    // grow further.
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        // A high surrogate counts only together with the low one after it. D83D DE00 becomes
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra ++i skips the second half.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            // A surrogate without its partner has no valid UTF-8 form, so it is replaced by U+FFFD
            // and conversion goes on with the next unit.
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// The lowest address of the calling thread's stack, or 0 when it cannot be told.
std::uintptr_t StackLimit()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* low = nullptr;
    size_t size = 0;
    const int result = pthread_attr_getstack(&attributes, &low, &size);
    // pthread_getattr_np may allocate inside the attributes, so they are destroyed whether or not
    // the stack query worked.
    pthread_attr_destroy(&attributes);
    return result == 0 ? reinterpret_cast<std::uintptr_t>(low) : 0;
}

// Objects nest as deep as their references chain, and every level takes stack: an archive nested
// deeper than the stack allows fails instead of overflowing it.
void CheckStackRoom(const CString& fileName)
{
    constexpr std::uintptr_t kReserve = 256 * 1024;
    // Each thread has its own stack, hence thread_local; the query runs once per thread and later
    // calls only compare addresses.
    thread_local const std::uintptr_t limit = StackLimit();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // The stack grows downwards, so the distance from the current frame to the lowest address is
    // what is left. With an unknown limit (0) the check is skipped.
    if (limit != 0 && here - limit < kReserve)
        AfxThrowArchiveException(CArchiveException::genericException, fileName);
}

// A reference to something already stored: its map index marked with the tag, as a word while it
// fits below the big-index escape, else as the escape followed by a double word.
void WriteStoredIndex(CArchive& ar, DWORD index, WORD tag, DWORD bigTag)
{
    // Class index 5 is written as the word 0x8005. Class index 0x8000 no longer fits and becomes
    // 0x7FFF followed by 0x80008000; the same index for an object is followed by 0x00008000.
    if (index < kBigObjectTag) {
        ar << static_cast<WORD>(tag | index);
        return;
    }
    ar << kBigObjectTag;
    ar << (bigTag | index);
}

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode),
      m_buffer(std::max(static_cast<size_t>(nBufSize > 0 ? nBufSize : 0), kMinBufferSize))
{
    // A null file is accepted here; the first transfer that needs the file then throws from
    // CheckStoring or CheckLoading.
    if (pFile != nullptr)
        m_strFileName = pFile->GetFilePath();
    // Only the pair of cursors for the archive's direction is set. The other pair stays null, so
    // an operator of the wrong direction finds no room or no data, takes the slow path and throws
    // there.
    if (IsStoring()) {
        m_pStoreCur = m_buffer.data();
        m_pStoreEnd = m_buffer.data() + m_buffer.size();
    } else {
        m_pLoadCur = m_pLoadEnd = m_buffer.data();
        // Index 0 is a placeholder with a null object. It makes real indices start at 1, as
        // m_nMapCount does, and lets the null tag resolve to a null pointer without a special
        // case.
        m_loadArray.push_back({nullptr, nullptr, 0});
    }
}

CArchive::~CArchive()
{
    // A loading archive is closed here too, which moves the file position back over bytes that
    // were buffered but not consumed.
    if (m_pFile != nullptr && (m_nMode & bNoFlushOnDelete) == 0) {
        try {
            Close();
        } catch (CException* e) {
            // The library throws exceptions as pointers, so whoever swallows one must release it.
            // Nothing may leave a destructor, hence the catch-all below.
            e->Delete();
        } catch (...) {
        }
    }
    Abort();
}

UINT CArchive::GetObjectSchema()
{
    const UINT nResult = m_nObjectSchema;
    // Resetting the value makes a second call within the same Serialize answer -1. ReadObject sets
    // it before each Serialize and restores the outer object's value afterwards.
    m_nObjectSchema = static_cast<UINT>(-1);
    return nResult;
}

void CArchive::CheckStoring() const
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
    // The file is null after Close or Abort, or when the archive was built without one.
    if (m_pFile == nullptr)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

void CArchive::CheckLoading() const
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
    if (m_pFile == nullptr)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

void CArchive::WriteBuffer()
{
    const size_t n = static_cast<size_t>(m_pStoreCur - m_buffer.data());
    // The cursor is reset before the write, so if the file throws, a later Flush or the destructor
    // does not send the same bytes again.
    m_pStoreCur = m_buffer.data();
    if (n > 0)
        m_pFile->Write(m_buffer.data(), static_cast<UINT>(n));
}

void CArchive::MakeStoreRoom(size_t n)
{
    CheckStoring();
    // Room is made by emptying the whole buffer, so afterwards a request fits exactly when it is
    // no larger than the buffer.
    WriteBuffer();
    if (n > m_buffer.size())
        AfxThrowArchiveException(CArchiveException::bufferFull, m_strFileName);
}

void CArchive::FillLoadBuffer(size_t n)
{
    CheckLoading();
    const size_t have = static_cast<size_t>(m_pLoadEnd - m_pLoadCur);
    if (n > m_buffer.size())
        AfxThrowArchiveException(CArchiveException::bufferFull, m_strFileName);
    // The unread tail moves to the front so that a value split across two file reads becomes
    // contiguous. With 3 bytes left of an 8-byte value, at least 5 more are read behind them. The
    // ranges may overlap, hence memmove.
    std::memmove(m_buffer.data(), m_pLoadCur, have);
    size_t filled = have;
    while (filled < n) {
        // Asks for all the free space rather than just n bytes, to read ahead; the loop covers
        // files that return less than asked.
        const UINT got = m_pFile->Read(m_buffer.data() + filled, static_cast<UINT>(m_buffer.size() - filled));
        if (got == 0)
            break;
        filled += got;
    }
    // The cursors are updated before the end-of-file throw, so the bytes that did arrive stay
    // readable.
    m_pLoadCur = m_buffer.data();
    m_pLoadEnd = m_buffer.data() + filled;
    if (filled < n)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(lpBuf);
    // Buffered bytes come first because they precede the file position. If the loop below is
    // entered, the buffer has been used up.
    size_t done = std::min(static_cast<size_t>(nMax), static_cast<size_t>(m_pLoadEnd - m_pLoadCur));
    if (done > 0)
        std::memcpy(out, m_pLoadCur, done);
    m_pLoadCur += done;
    // Large remainders go straight to the caller; small ones through the buffer.
    while (done < nMax) {
        const size_t want = nMax - done;
        if (want >= m_buffer.size()) {
            const UINT got = m_pFile->Read(out + done, static_cast<UINT>(want));
            if (got == 0)
                break;
            done += got;
            continue;
        }
        const UINT got = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        if (got == 0)
            break;
        // What the file returned beyond the request stays in the buffer for the next call.
        const size_t take = std::min(want, static_cast<size_t>(got));
        std::memcpy(out + done, m_buffer.data(), take);
        done += take;
        m_pLoadCur = m_buffer.data() + take;
        m_pLoadEnd = m_buffer.data() + got;
    }
    return static_cast<UINT>(done);
}

// Turns the short count that Read reports at the end of the data into an exception, for callers
// that cannot use partial data.
void CArchive::ReadExact(void* lpBuf, size_t nCount)
{
    if (Read(lpBuf, static_cast<UINT>(nCount)) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    if (nMax == 0)
        return;
    const size_t room = static_cast<size_t>(m_pStoreEnd - m_pStoreCur);
    if (nMax <= room) {
        std::memcpy(m_pStoreCur, lpBuf, nMax);
        m_pStoreCur += nMax;
        return;
    }
    // Earlier bytes must reach the file before a large block is written past the buffer, or the
    // order would be lost. A smaller block then fits in the emptied buffer.
    WriteBuffer();
    if (nMax >= m_buffer.size()) {
        m_pFile->Write(lpBuf, nMax);
        return;
    }
    std::memcpy(m_pStoreCur, lpBuf, nMax);
    m_pStoreCur += nMax;
}

// Writes neither a terminator nor a line end, and nothing at all for null.
void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz != nullptr)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Collects a line across as many buffer fills as it needs. An empty line returns TRUE with an
// empty string; FALSE means there was not a single byte left.
BOOL CArchive::ReadString(CString& rString)
{
    CheckLoading();
    std::string line;
    bool any = false;
    for (;;) {
        if (m_pLoadCur == m_pLoadEnd) {
            try {
                FillLoadBuffer(1);
            } catch (CArchiveException* e) {
                // Only the end of the data finishes the line normally; other archive errors pass
                // on to the caller.
                if (e->m_cause != CArchiveException::endOfFile)
                    throw;
                e->Delete();
                break;
            }
        }
        any = true;
        const BYTE* start = m_pLoadCur;
        const BYTE* newline = static_cast<const BYTE*>(std::memchr(start, '\n', static_cast<size_t>(m_pLoadEnd - start)));
        const BYTE* stop = newline ? newline : m_pLoadEnd;
        line.append(reinterpret_cast<const char*>(start), static_cast<size_t>(stop - start));
        m_pLoadCur = newline ? newline + 1 : m_pLoadEnd;
        if (newline)
            break;
    }
    // Checked on the assembled line, so a CR and LF that fell into different buffer fills are
    // still both removed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = std::move(line);
    return any ? TRUE : FALSE;
}

// Stops after nMax - 1 bytes or a newline. Unlike the CString form it keeps the newline, and a
// line longer than the buffer continues in the next call. The result is null when no byte was
// read.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == nullptr || nMax == 0)
        return nullptr;
    UINT n = 0;
    while (n + 1 < nMax) {
        char ch = 0;
        if (Read(&ch, 1) != 1)
            break;
        lpsz[n++] = ch;
        if (ch == '\n')
            break;
    }
    lpsz[n] = '\0';
    return n == 0 ? nullptr : lpsz;
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsStoring()) {
        WriteBuffer();
        return;
    }
    // Give back what was buffered but not read, so the file stands right after the archive's data.
    const size_t unread = static_cast<size_t>(m_pLoadEnd - m_pLoadCur);
    // If 16384 bytes were buffered and 100 consumed, the file moves back by 16284.
    if (unread > 0)
        m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
    m_pLoadCur = m_pLoadEnd = m_buffer.data();
}

void CArchive::Close()
{
    Flush();
    Abort();
}

// Drops buffered data and forgets the file without closing it. Null cursors send any later scalar
// operator to the slow path, where the missing file makes it throw.
void CArchive::Abort()
{
    m_pFile = nullptr;
    m_pStoreCur = m_pStoreEnd = nullptr;
    m_pLoadCur = m_pLoadEnd = nullptr;
}

// While loading, each call must be paired with one push_back on m_loadArray, so that the counter
// and the array size stay equal and an index read from the data finds its entry.
DWORD CArchive::NextMapIndex()
{
    if (m_nMapCount >= kMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    return m_nMapCount++;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    if (pClassRef == nullptr || !pClassRef->IsSerializable())
        AfxThrowArchiveException(CArchiveException::badClass, pClassRef ? pClassRef->m_lpszClassName : nullptr);
    // Classes and objects share this map, keyed by address. A stored object must stay alive until
    // storing ends, or another one created at its address would be written as a reference to it.
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        WriteStoredIndex(*this, it->second, kClassTag, kBigClassTag);
        return;
    }
    const size_t nameLength = std::strlen(pClassRef->m_lpszClassName);
    *this << kNewClassTag;
    *this << static_cast<WORD>(pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    *this << static_cast<WORD>(nameLength);
    Write(pClassRef->m_lpszClassName, static_cast<UINT>(nameLength));
    // The class takes its index before the object that introduced it. For the first object of a
    // new class in a fresh archive, the class gets 1 and the object 2; another object of that
    // class then starts with 0x8001.
    m_storeMap.emplace(pClassRef, NextMapIndex());
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (pOb == nullptr) {
        *this << kNullTag;
        return;
    }
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        WriteStoredIndex(*this, it->second, 0, 0);
        return;
    }
    CheckStackRoom(m_strFileName);
    WriteClass(pOb->GetRuntimeClass());
    // Registered before Serialize, so a reference back to this object from within its own data is
    // written as an index instead of recursing forever.
    m_storeMap.emplace(pOb, NextMapIndex());
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Reads one tag and handles both kinds. For an object reference it returns null and passes the
// index out through pObTag; a caller that gives no pObTag accepts only a class.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    CheckLoading();
    WORD wTag = 0;
    *this >> wTag;
    DWORD obTag = 0;
    if (wTag == kBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag & 0xFFFF);

    if ((obTag & kBigClassTag) == 0) {
        if (pObTag == nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    if (wTag == kNewClassTag) {
        WORD wSchema = 0;
        WORD nameLength = 0;
        *this >> wSchema >> nameLength;
        CString name;
        ReadExact(name.GetBufferSetLength(nameLength), nameLength);
        // A name with a 0 byte inside cannot be a class name.
        pClassRef = std::strlen(name) == nameLength ? CRuntimeClass::FromName(name) : nullptr;
        if (pClassRef == nullptr || !pClassRef->IsSerializable())
            AfxThrowArchiveException(CArchiveException::badClass, name);
        // A differing schema is accepted only for classes marked VERSIONABLE_SCHEMA. Their
        // Serialize can ask GetObjectSchema for the stored number, which is the one kept below.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != wSchema && (pClassRef->m_wSchema & VERSIONABLE_SCHEMA) == 0)
            AfxThrowArchiveException(CArchiveException::badSchema, name);
        nSchema = wSchema;
        NextMapIndex();
        m_loadArray.push_back({nullptr, pClassRef, nSchema});
    } else {
        const DWORD nClassIndex = obTag & ~kBigClassTag;
        // The index comes from the data, so it must lie inside the array, must not be the
        // placeholder, and must name a class entry rather than an object.
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || m_loadArray[nClassIndex].pClass == nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        pClassRef = m_loadArray[nClassIndex].pClass;
        nSchema = m_loadArray[nClassIndex].nSchema;
    }
    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass, pClassRef->m_lpszClassName);
    if (pSchema != nullptr)
        *pSchema = nSchema;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == nullptr) {
        // An entry with pClass set is a class and cannot stand for an object. Tag 0 reaches the
        // placeholder and yields null.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].pClass != nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
        CObject* pOb = m_loadArray[obTag].pObject;
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass, pOb->GetRuntimeClass()->m_lpszClassName);
        return pOb;
    }

    CheckStackRoom(m_strFileName);
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass, pClassRef->m_lpszClassName);
    // Nested reads append to m_loadArray and may move it, so the entry is remembered by index and
    // not by address.
    const size_t index = m_loadArray.size();
    try {
        // Entered before Serialize, matching the order in WriteObject, so that cyclic references
        // resolve. An object reached through such a cycle may still be only partly loaded.
        NextMapIndex();
        m_loadArray.push_back({pOb, nullptr, 0});
    } catch (...) {
        delete pOb;
        throw;
    }
    const UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        m_nObjectSchema = nSchemaSave;
        // Clears the entry before the object goes away, so no later reference can return the
        // deleted pointer.
        m_loadArray[index].pObject = nullptr;
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

// Indices follow from the order of calls, so both sides must map the same objects at the same
// points between the other object transfers.
void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring()) {
        if (pOb != nullptr && m_storeMap.find(pOb) == m_storeMap.end())
            m_storeMap.emplace(pOb, NextMapIndex());
        return;
    }
    NextMapIndex();
    m_loadArray.push_back({const_cast<CObject*>(pOb), nullptr, 0});
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wCount = 0;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount = 0;
    *this >> dwCount;
    if (dwCount != 0xFFFFFFFFu)
        return dwCount;
    ULONGLONG qwCount = 0;
    *this >> qwCount;
    return static_cast<DWORD_PTR>(qwCount);
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // The largest value of each width is the escape to the next one, so it cannot stand for
    // itself. 65534 is a single word, while 65535 is 0xFFFF followed by the double word
    // 0x0000FFFF.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu);
    *this << static_cast<ULONGLONG>(dwCount);
}

CArchive& operator<<(CArchive& ar, const CString& str)
{
    const size_t n = static_cast<size_t>(str.GetLength());
    if (n < 0xFF) {
        // A length of 254 takes one byte; 300 takes 0xFF and then the word 300. The word form
        // stops below 0xFFFE because that value marks wide text when read back.
        ar << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else if (n < 0xFFFFFFFFu) {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFFu)
           << static_cast<ULONGLONG>(n);
    }
    ar.Write(str.GetString(), static_cast<UINT>(n));
    return ar;
}

namespace {

// The length prefix of a stored string; bWide tells the UTF-16 form.
ULONGLONG ReadStringLength(CArchive& ar, bool& bWide)
{
    bWide = false;
    BYTE bLength = 0;
    ar >> bLength;
    if (bLength < 0xFF)
        return bLength;
    WORD wLength = 0;
    ar >> wLength;
    // After the wide marker the length starts again from its one-byte form. The bytes FF FE FF 05
    // thus announce five UTF-16 units.
    if (wLength == 0xFFFE) {
        bWide = true;
        ar >> bLength;
        if (bLength < 0xFF)
            return bLength;
        ar >> wLength;
    }
    if (wLength < 0xFFFF)
        return wLength;
    DWORD dwLength = 0;
    ar >> dwLength;
    if (dwLength < 0xFFFFFFFFu)
        return dwLength;
    ULONGLONG qwLength = 0;
    ar >> qwLength;
    return qwLength;
}

} // namespace

CArchive& operator>>(CArchive& ar, CString& str)
{
    bool bWide = false;
    const ULONGLONG length = ReadStringLength(ar, bWide);
    if (!bWide) {
        std::string bytes;
        for (ULONGLONG done = 0; done < length;) {
            const size_t piece = static_cast<size_t>(std::min<ULONGLONG>(length - done, kStringChunk));
            const size_t at = bytes.size();
            bytes.resize(at + piece);
            ar.ReadExact(bytes.data() + at, piece);
            done += piece;
        }
        // The target is assigned only once all pieces have arrived, so a failed read leaves str as
        // it was.
        str = std::move(bytes);
        return ar;
    }
    std::vector<WORD> units;
    // Here the length counts 16-bit units, so each piece takes twice as many bytes from the
    // archive.
    for (ULONGLONG done = 0; done < length;) {
        const size_t piece = static_cast<size_t>(std::min<ULONGLONG>(length - done, kStringChunk));
        const size_t at = units.size();
        units.resize(at + piece);
        ar.ReadExact(units.data() + at, piece * sizeof(WORD));
        done += piece;
    }
    str = Utf16ToUtf8(units);
    return ar;
}

CArchive& operator<<(CArchive& ar, LPCTSTR psz)
{
    return ar << CString(psz);
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // No class is requested, so an object of any serializable class is accepted; the typed
    // operator in the header adds the check. pOb keeps its value if the read throws.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}
