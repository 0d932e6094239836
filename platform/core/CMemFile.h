#pragma once
// CMemFile: a file in memory. A growable file owns its buffer (malloc'd, so a detached buffer is
// released with free()); an attached buffer with a grow size of 0 is a fixed-size file over the
// caller's memory, and writing past its end throws CMemoryException.

#include "platform/core/CFile.h"

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // With nGrowBytes 0 the file holds nBufferSize bytes to read; otherwise it starts empty.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the buffer to the caller and leaves the file empty.
    BYTE* Detach();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    BOOL IsOpen() const override { return TRUE; }

    // The file's bytes (GetLength() of them).
    const BYTE* GetData() const { return m_lpBuffer; }

private:
    void GrowFile(size_t nNewSize);
    void FreeBuffer();

    BYTE* m_lpBuffer = nullptr;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;
    UINT m_nGrowBytes;
    bool m_bAutoDelete = true;
};
