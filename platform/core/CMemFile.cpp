/*
 * Keeps a file's contents in one heap block or in a caller's buffer. Write and SetLength pass
 * through GrowFile, which makes room or throws, and then zero whatever gap lies beyond the old
 * end. The position may lie past the file size, but the file size stays within the buffer size.
 * m_bAutoDelete tells whether FreeBuffer may free the block.
 */
#include "platform/core/CMemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    FreeBuffer();
}

void CMemFile::FreeBuffer()
{
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    FreeBuffer();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    // A fixed buffer counts as existing contents, whereas a growable one is only spare room to
    // write into.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_bAutoDelete = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
    // A grow size of 0 would make the emptied file refuse every write.
    if (m_nGrowBytes == 0)
        m_nGrowBytes = 1024;
    return buffer;
}

void CMemFile::GrowFile(size_t nNewSize)
{
    if (nNewSize <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Grow geometrically so that long runs of small writes stay linear.
    size_t capacity = std::max(nNewSize, m_nBufferSize + m_nBufferSize / 2);
    // Rounds up to a multiple of the grow size: with 1024 bytes held and 1025 needed, 1536 becomes
    // 2048.
    capacity = (capacity + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    BYTE* buffer = nullptr;
    if (m_bAutoDelete) {
        buffer = static_cast<BYTE*>(std::realloc(m_lpBuffer, capacity));
    } else {
        // A caller's growable buffer is copied into memory of our own.
        buffer = static_cast<BYTE*>(std::malloc(capacity));
        if (buffer != nullptr && m_lpBuffer != nullptr)
            std::memcpy(buffer, m_lpBuffer, m_nFileSize);
    }
    // The members are still unchanged here and a failed realloc keeps the old block, so the
    // contents survive the exception.
    if (buffer == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = buffer;
    m_nBufferSize = capacity;
    m_bAutoDelete = true;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    const size_t n = std::min(static_cast<size_t>(nCount), m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const size_t end = m_nPosition + nCount;
    GrowFile(end);
    // New memory is uninitialised, so a gap left by Seek is zeroed: with size 10 and position 15,
    // bytes 10 to 14.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    m_nFileSize = std::max(m_nFileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    if (nFrom == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    const LONGLONG position = base + lOff;
    if (position < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    // A position past the end is accepted; Read then returns 0, and the file grows only on a
    // Write.
    m_nPosition = static_cast<size_t>(position);
    return static_cast<ULONGLONG>(position);
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    const size_t length = static_cast<size_t>(dwNewLen);
    // Shortening keeps the capacity, as GrowFile never shrinks.
    GrowFile(length);
    if (length > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, length - m_nFileSize);
    m_nFileSize = length;
    m_nPosition = std::min(m_nPosition, length);
}

void CMemFile::Close()
{
    FreeBuffer();
    m_bAutoDelete = true;
    if (m_nGrowBytes == 0)
        m_nGrowBytes = 1024;
}
