/*
 * Turns failures into heap-allocated exception objects and builds the text shown for them. The
 * AfxThrow helpers create the objects, and OsErrorToException first reduces an errno value to a
 * cause number. GetErrorMessage and ReportError both get their words from the virtual
 * GetErrorText, so a derived class changes the text by overriding that one function. For file and
 * archive exceptions the cause indexes a table of texts, to which WithName appends the file name.
 */
#include "platform/core/CException.h"

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Joins text and name with a colon: "The path is invalid" and "a.txt" give "The path is invalid:
// a.txt". An empty name returns the text alone, so no dangling colon appears.
CString WithName(const char* text, const CString& name)
{
    if (name.IsEmpty())
        return CString(text);
    CString result(text);
    result += ": ";
    result += name;
    return result;
}

} // namespace

// The object may be gone when this returns, so the caller must not touch it afterwards. An
// exception built with bAutoDelete FALSE is left alone.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Set before the buffer check, so the caller gets a defined help context even when the result
    // is FALSE.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    const CString text = GetErrorText();
    // One place is kept for the terminator; the subtraction cannot wrap because zero was refused
    // above. With nMaxError 5, "Out of memory." is cut to its first four characters.
    const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(nMaxError - 1));
    std::memcpy(lpszError, text.GetString(), n);
    lpszError[n] = '\0';
    return TRUE;
}

int CException::ReportError(UINT nType, UINT nMessageID) const
{
    CString text = GetErrorText();
    // The string table is only a fallback: a class whose GetErrorText returns words ignores
    // nMessageID.
    if (text.IsEmpty() && nMessageID != 0)
        StringTable::Lookup(nMessageID, text);
    return AfxMessageBox(text, nType);
}

CString CException::GetErrorText() const
{
    return "An unknown error has occurred.";
}

CString CMemoryException::GetErrorText() const
{
    return "Out of memory.";
}

CString CNotSupportedException::GetErrorText() const
{
    return "The operation is not supported.";
}

CString CInvalidArgException::GetErrorText() const
{
    return "An invalid argument was encountered.";
}

// Several errno values share one cause, so the mapping cannot be reversed; m_lOsError keeps the
// exact value. Unlisted values, including the default -1, become genericException.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

CString CFileException::GetErrorText() const
{
    // Indexed by m_cause, so the order must match the enum in CFileException: badSeek is 9 and
    // selects "The file could not be positioned". A new cause needs its text at the same index.
    static const char* const texts[] = {
        "No error occurred",
        "An unexpected error occurred while accessing the file",
        "The file was not found",
        "The path is invalid",
        "Too many files are open",
        "Access to the file was denied",
        "An invalid file handle was used",
        "The current working directory cannot be removed",
        "The directory is full",
        "The file could not be positioned",
        "A hardware I/O error occurred",
        "A sharing violation occurred",
        "A locking violation occurred",
        "The disk is full",
        "The end of the file was reached unexpectedly",
    };
    // m_cause is a public int and can hold any number; one outside the table gets the
    // genericException text instead of reading past the array.
    const bool known = m_cause >= 0 && m_cause < static_cast<int>(std::size(texts));
    CString text = WithName(known ? texts[m_cause] : texts[genericException], m_strFileName);
    // Zero and the default -1 mean there is no system error to describe. ENOENT would add the
    // system's own wording in parentheses after the file name.
    if (m_lOsError > 0) {
        text += " (";
        text += std::strerror(static_cast<int>(m_lOsError));
        text += ")";
    }
    return text;
}

CString CArchiveException::GetErrorText() const
{
    // Follows the CArchiveException enum, whose numbers differ from those of CFileException:
    // endOfFile is 3 here and 14 there.
    static const char* const texts[] = {
        "No error occurred",
        "An unexpected error occurred while reading or writing the archive",
        "Tried to write to an archive opened for loading",
        "Unexpected end of file while reading the archive",
        "Tried to read from an archive opened for storing",
        "Unexpected file format",
        "Unknown or wrong object class in the archive",
        "Unsupported object version in the archive",
        "The archive buffer is full",
    };
    const bool known = m_cause >= 0 && m_cause < static_cast<int>(std::size(texts));
    return WithName(known ? texts[m_cause] : texts[genericException], m_strFileName);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
