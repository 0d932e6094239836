/*
 * Puts a stdio stream on top of the descriptor that CFile::Open provides, and adds line reading
 * and writing. Once open, m_pStream owns the descriptor: fclose closes both, so m_fd is set to -1
 * whenever the stream goes away. Most operations start with CheckStream, which throws on a closed
 * file, and report stream failures through ThrowStreamError. Since writes are buffered, an error
 * may surface only at Flush, SetLength or Close.
 */
#include "platform/core/CStdioFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

const char* StreamMode(UINT nOpenFlags)
{
    switch (nOpenFlags & 3) {
    case CFile::modeWrite:
        return "w";
    case CFile::modeReadWrite:
        return "r+";
    default:
        return "r";
    }
}

// Holds the stream's lock for a scope, which getc_unlocked requires. The destructor releases it
// even if growing the line throws.
class StreamLock {
public:
    explicit StreamLock(FILE* stream) : m_stream(stream) { ::flockfile(stream); }
    ~StreamLock() { ::funlockfile(m_stream); }
    StreamLock(const StreamLock&) = delete;
    StreamLock& operator=(const StreamLock&) = delete;

private:
    FILE* m_stream;
};

} // namespace

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream != nullptr) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
        // Keeps the base class, destroyed next, from seeing a descriptor that fclose has already
        // closed.
        m_fd = -1;
    }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_pStream != nullptr)
        Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags, pError))
        return FALSE;
    // The descriptor is already opened (and created or truncated) as asked; "w" here only
    // selects write access for the stream.
    m_pStream = ::fdopen(m_fd, StreamMode(nOpenFlags));
    if (m_pStream == nullptr) {
        // Saved at once, since closing the descriptor in Abort may change errno.
        const int error = errno;
        CFile::Abort();
        if (pError != nullptr) {
            pError->m_cause = CFileException::OsErrorToException(error);
            pError->m_lOsError = error;
            pError->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    return TRUE;
}

void CStdioFile::CheckStream() const
{
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
}

void CStdioFile::ThrowStreamError() const
{
    // errno is read before any other call can alter it; EIO stands in when it is 0. Clearing the
    // stream's flags keeps this error from being reported again by a later call.
    const int error = errno;
    std::clearerr(m_pStream);
    CFileException::ThrowOsError(error ? error : EIO, m_strFileName);
}

BOOL CStdioFile::ReadString(CString& rString)
{
    CheckStream();
    std::string line;
    int ch = 0;
    {
        // One lock for the whole line is cheaper than one per character, and keeps other threads
        // from taking characters out of its middle.
        StreamLock lock(m_pStream);
        while ((ch = ::getc_unlocked(m_pStream)) != EOF && ch != '\n')
            line += static_cast<char>(ch);
    }
    if (ch == EOF) {
        if (std::ferror(m_pStream))
            ThrowStreamError();
        // A last line without "\n" is still returned with TRUE; the next call finds nothing and
        // returns FALSE. A blank line also returns TRUE, because there ch is '\n' and not EOF.
        if (line.empty()) {
            rString.Empty();
            return FALSE;
        }
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = std::move(line);
    return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    CheckStream();
    if (lpsz == nullptr || nMax == 0)
        return nullptr;
    // fgets takes an int, so larger sizes are capped. A line that doesn't fit is continued by the
    // next call.
    const int limit = nMax > static_cast<UINT>(INT32_MAX) ? INT32_MAX : static_cast<int>(nMax);
    if (std::fgets(lpsz, limit, m_pStream) == nullptr) {
        if (std::ferror(m_pStream))
            ThrowStreamError();
        lpsz[0] = '\0';
        return nullptr;
    }
    // Text mode reads "\r\n" as "\n", as the files' writers meant it.
    const size_t length = std::strlen(lpsz);
    // "ab\r\n" has length 4: index 2 becomes '\n' and index 3 the terminator, leaving "ab\n".
    if ((m_nOpenFlags & typeBinary) == 0 && length >= 2 && lpsz[length - 2] == '\r' && lpsz[length - 1] == '\n') {
        lpsz[length - 2] = '\n';
        lpsz[length - 1] = '\0';
    }
    return lpsz;
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    CheckStream();
    if (lpsz != nullptr && std::fputs(lpsz, m_pStream) == EOF)
        ThrowStreamError();
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    CheckStream();
    const size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    // A short count without a stream error is the end of the file and is returned as it is.
    if (n < nCount && std::ferror(m_pStream))
        ThrowStreamError();
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    CheckStream();
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        ThrowStreamError();
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    CheckStream();
    const int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    // Going through the stream keeps its buffer and position in step. With modeReadWrite, C
    // requires a seek or flush between writing and then reading.
    if (::fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    CheckStream();
    const off_t position = ::ftello(m_pStream);
    if (position < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CStdioFile::GetLength() const
{
    CheckStream();
    // Pushes out buffered bytes, which the base class can't see and so would leave out of the
    // length.
    std::fflush(m_pStream);
    return CFile::GetLength();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    CheckStream();
    // Pending bytes must reach the file before its size changes; written afterwards, they could
    // extend a file that was just cut.
    if (std::fflush(m_pStream) != 0)
        ThrowStreamError();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush()
{
    if (m_pStream != nullptr && std::fflush(m_pStream) != 0)
        ThrowStreamError();
}

void CStdioFile::Close()
{
    if (m_pStream == nullptr)
        return;
    FILE* stream = m_pStream;
    // Cleared before fclose, so that the object counts as closed even when the final flush fails
    // and this throws.
    m_pStream = nullptr;
    m_fd = -1;
    if (std::fclose(stream) != 0)
        CFileException::ThrowOsError(errno ? errno : EIO, m_strFileName);
}

void CStdioFile::Abort()
{
    if (m_pStream != nullptr)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_fd = -1;
}
