/*
 * Wraps a POSIX descriptor in a class whose operations throw CFileException on failure. Open
 * translates the flags, checks what kind of object it got and only then stores the descriptor in
 * m_fd, where -1 means closed. Reading, writing, seeking and sizing go through CheckOpen first,
 * while Flush, Close and Abort do nothing harmful on a closed file. m_strFileName is kept after
 * closing, so later errors can still name the file. The static functions work on paths and need no
 * open file.
 */
#include "platform/core/CFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

int OpenFlagsToPosix(UINT nOpenFlags)
{
    // Close-on-exec is set for every file, so a program started by exec does not inherit the
    // descriptor.
    int flags = O_CLOEXEC;
    // The low two bits select the access mode; the value 3 matches neither case and opens for
    // reading.
    switch (nOpenFlags & 3) {
    case CFile::modeWrite:
        flags |= O_WRONLY;
        break;
    case CFile::modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    if (nOpenFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        // modeCreate alone empties an existing file; adding modeNoTruncate keeps its contents.
        // modeNoTruncate without modeCreate changes nothing.
        if ((nOpenFlags & CFile::modeNoTruncate) == 0)
            flags |= O_TRUNC;
    }
    return flags;
}

BYTE AttributesOf(const struct stat& st, const char* path)
{
    BYTE attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= CFile::directory;
    // Read-only means that nobody has write permission: mode 0444 qualifies, 0644 does not. It
    // does not tell whether this process may write.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= CFile::readOnly;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // A leading dot marks a hidden name such as ".profile"; the directory entries "." and ".." are
    // excluded.
    if (name[0] == '.' && name[1] != '\0' && std::strcmp(name, "..") != 0)
        attributes |= CFile::hidden;
    return attributes;
}

} // namespace

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    // Open reports failure through an out-parameter, so a local object collects the details and a
    // heap copy is thrown.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // Closes directly instead of calling Close, which can throw and must not do so from a
    // destructor.
    if (m_fd >= 0)
        ::close(m_fd);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening drops the previous file first, without reporting errors from closing it.
    if (m_fd >= 0)
        Abort();
    m_strFileName = lpszFileName;
    m_nOpenFlags = nOpenFlags;
    // Fills the caller's exception object, if there is one, and yields FALSE so that each failing
    // path can return it directly.
    const auto fail = [&](int error) {
        if (pError != nullptr) {
            pError->m_cause = CFileException::OsErrorToException(error);
            pError->m_lOsError = error;
            pError->m_strFileName = m_strFileName;
        }
        return FALSE;
    };
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return fail(ENOENT);
    // Opened without blocking: reading refuses a FIFO or a device instead of waiting forever.
    const int fd = ::open(lpszFileName, OpenFlagsToPosix(nOpenFlags) | O_NONBLOCK, 0666);
    if (fd < 0)
        return fail(errno);
    // Zeroed so that S_ISDIR below is false when fstat fails; that case then ends as accessDenied
    // without a system error.
    struct stat st {};
    const bool readOnly = (nOpenFlags & 3) == modeRead;
    // A read-only open accepts regular files only, while a writing mode may also open a device or
    // FIFO. Directories are refused in every mode.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (readOnly && !S_ISREG(st.st_mode))) {
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (pError != nullptr) {
            pError->m_cause = CFileException::accessDenied;
            pError->m_lOsError = -1;
            pError->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Stored only after all checks, so a failed Open leaves the object closed, although the name
    // and flags are already the new ones.
    m_fd = fd;
    return TRUE;
}

void CFile::ThrowErrno(int error) const
{
    CFileException::ThrowOsError(error, m_strFileName);
}

void CFile::CheckOpen() const
{
    if (m_fd < 0)
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    CheckOpen();
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    // read may deliver less than asked, so the loop continues until the request is met or read
    // returns 0. Asking for 16 bytes of a 10-byte file gets 10, then 0, and returns 10.
    while (done < nCount) {
        const ssize_t n = ::read(m_fd, out + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

// Continues after partial writes until every byte is accepted. If a later part fails, the bytes
// already written stay in the file.
void CFile::Write(const void* lpBuf, UINT nCount)
{
    CheckOpen();
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = ::write(m_fd, in + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // Without this, a write that makes no progress would repeat forever.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    CheckOpen();
    // Values other than current and end count from the beginning.
    const int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    const off_t position = ::lseek(m_fd, static_cast<off_t>(lOff), whence);
    // Sets badSeek directly, because OsErrorToException would turn an errno such as EINVAL into
    // genericException.
    if (position < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetPosition() const
{
    CheckOpen();
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const
{
    CheckOpen();
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    CheckOpen();
    if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush()
{
    if (m_fd < 0)
        return;
    // EINVAL and EROFS come from descriptors that do not support syncing, so they are not treated
    // as lost data.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared before close, so that if an error is thrown the object is already closed and the
    // destructor does not close the same number again.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CString CFile::GetFileName() const
{
    // ReverseFind gives -1 when the character is absent, so a bare name starts at index 0. For
    // "dir/a.txt" the slash is at 3 and Mid(4) gives "a.txt".
    const int slash = std::max(m_strFileName.ReverseFind('/'), m_strFileName.ReverseFind('\\'));
    return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.tar.gz" becomes "a.tar". A dot at index 0 is part of the
    // name, so ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    return GetStatus(m_strFileName, rStatus);
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    struct stat st {};
    if (lpszFileName == nullptr || ::stat(lpszFileName, &st) != 0)
        return FALSE;
    rStatus.m_ctime = st.st_ctime;
    rStatus.m_mtime = st.st_mtime;
    rStatus.m_atime = st.st_atime;
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    rStatus.m_attribute = AttributesOf(st, lpszFileName);
    // realpath allocates the result, which is freed below; if it fails, the path is stored as
    // given and free receives null, which is allowed.
    char* full = ::realpath(lpszFileName, nullptr);
    rStatus.m_szFullName = full ? full : lpszFileName;
    std::free(full);
    return TRUE;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // An existing file at the new name is replaced. The exception names the old path, even when
    // the new one caused the failure.
    if (std::rename(lpszOldName, lpszNewName) != 0)
        CFileException::ThrowOsError(errno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (::unlink(lpszFileName) != 0)
        CFileException::ThrowOsError(errno, lpszFileName);
}
