#pragma once
// CStdioFile: a buffered file for text lines. Lines are read up to "\n"; ReadString(CString&)
// drops the line end ("\n" or "\r\n"), ReadString(buffer) keeps it as "\n" (unless typeBinary).
// WriteString writes the bytes as they are, so a text written with "\n" gets Unix line ends.

#include "platform/core/CFile.h"

#include <cstdio>

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    // Opens the file or throws CFileException.
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    // The next line without its end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);
    // The next line with its "\n" (at most nMax - 1 bytes); null at the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    virtual void WriteString(LPCTSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    BOOL IsOpen() const override { return m_pStream != nullptr; }

    FILE* m_pStream = nullptr;

private:
    void CheckStream() const;
    [[noreturn]] void ThrowStreamError() const;
};
